#pragma once
// Statement blocks: ranges of locations inside a routine. A structure block
// (main or else part of a control structure) also knows the structures that
// begin directly in it and the block that contains its structure.

#include <cstdint>
#include <vector>

#include "model/PSrcLoc.h"

namespace orl {

class TAnalysisGlobals;
class TStringList;
class TStructure;

class TBlock {
public:
    // Unnumbered (0) until its run numbers it; both locations undefined.
    TBlock() = default;
    virtual ~TBlock() = default;
    TBlock(const TBlock&) = delete;
    TBlock& operator=(const TBlock&) = delete;

    // Identity number within its run, counted from 1 in the order the run's
    // blocks were made (TCodeStructures::BlockNumbers); 0 until numbered.
    uint32_t ID() const noexcept { return FID; }
    // Takes the next number of the run's counter, once.
    void TakeNumber(uint32_t& Next) noexcept {
        if (FID == 0) FID = Next++;
    }
    const TLoc& StartLoc() const noexcept { return FStartLoc; }
    const TLoc& StopLoc() const noexcept { return FStopLoc; }
    // A defined location also records the run's statement count (the counter
    // given below, 0 without one), the first time only.
    void SetStartLoc(const TLoc& Value);
    void SetStopLoc(const TLoc& Value);
    uint32_t NumStatementsStart() const noexcept { return FNumStatementsStart; }
    uint32_t NumStatementsStop() const noexcept { return FNumStatementsStop; }
    // Statements between start and stop (modulo 2^32).
    uint32_t NumStatements() const noexcept { return FNumStatementsStop - FNumStatementsStart; }
    TModIndex Module() const { return GetModule(); }
    // The run's statement counter the locations record.
    const uint64_t* StatementCounter() const noexcept { return FStatementCounter; }
    void CountStatementsWith(const uint64_t* Counter) noexcept { FStatementCounter = Counter; }

    virtual TModIndex GetModule() const { return FStartLoc.Module; }
    virtual void DebugDisplay(const TAnalysisGlobals* Run, TStringList& SL, int Indent) const;

private:
    uint32_t FID = 0;
    TLoc FStartLoc = UndefinedLoc;
    TLoc FStopLoc = UndefinedLoc;
    uint32_t FNumStatementsStart = 0;
    uint32_t FNumStatementsStop = 0;
    const uint64_t* FStatementCounter = nullptr;
};

using TStructuresArray = std::vector<TStructure*>;

class TStrucBlock : public TBlock {
public:
    // Counts statements with the counter of the structure's main block, or of
    // the parent block for the main block itself.
    TStrucBlock(TStrucBlock* ParentBlock, TStructure* Structure, bool IsMain);

    // The structures that begin directly in this block, in source order (not
    // owned: the code-structure record owns structures).
    TStructuresArray& ChildStructures() noexcept { return FChildStructures; }
    const TStructuresArray& ChildStructures() const noexcept { return FChildStructures; }
    bool HasChildren() const noexcept { return !FChildStructures.empty(); }
    bool IsMain() const noexcept { return FIsMain; }
    bool IsElse() const noexcept { return !FIsMain; }
    void SetIsMain(bool Value) noexcept { FIsMain = Value; }
    // The block holding this block's structure; nullptr at the top.
    TStrucBlock* ParentBlock() const noexcept { return FParentBlock; }
    TStructure* Structure() const noexcept { return FStructure; }

    // The module of the structure's start.
    TModIndex GetModule() const override;
    void DebugDisplay(const TAnalysisGlobals* Run, TStringList& SL, int Indent) const override;

private:
    TStructuresArray FChildStructures;
    bool FIsMain;
    TStrucBlock* FParentBlock;
    TStructure* FStructure;
};

}  // namespace orl
