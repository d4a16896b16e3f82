#pragma once
// Control structures of routine code, as the parser builds them: if, for,
// while, repeat, try (with its on-handlers) and case statements, each with a
// main block and, where the statement has one, an else block. A case statement
// is a chain of labels, each label an if whose else block holds the rest of
// the case.
//
// Ownership: a structure owns its blocks; a try owns its handlers and a case
// its labels; every other structure is owned by the run's code-structure
// record (TCodeStructures), so all of them go with the run.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/PBlock.h"
#include "model/PGlobals_Model.h"
#include "model/PSrcLoc.h"

namespace orl {

class TAbsBaseElement;
class TAnalysisGlobals;
class TAbsElement;
class TAbsPascalVariable;
class TPascalType;
class TCaseStructure;

// Exact class of a structure (for the Is...Structure questions, which do not
// count descendants).
enum class TStructureClass : uint8_t {
    If, For, Repeat, While, ExceptionHandler, Try, CaseLabel, Case
};

class TStructure {
public:
    virtual ~TStructure();
    TStructure(const TStructure&) = delete;
    TStructure& operator=(const TStructure&) = delete;

    TStructureClass StructureClass() const noexcept { return FClass; }
    // Nesting depth: 0 without a parent structure.
    int16_t Level() const noexcept { return FLevel; }
    void SetLevel(int16_t Value) noexcept { FLevel = Value; }
    TStrucBlock* MainBlock() const noexcept { return FMainBlock.get(); }
    TStructure* ParentStructure() const noexcept { return FParentStructure; }
    const TLoc& StartLoc() const noexcept { return FStartLoc; }
    void SetStartLoc(const TLoc& Value) noexcept { FStartLoc = Value; }
    const TLoc& StopLoc() const noexcept { return FStopLoc; }
    virtual void SetStopLoc(const TLoc& Value);
    // The main block's number.
    uint32_t ID() const noexcept { return FMainBlock->ID(); }
    // The run's block counter: the blocks made so far take their numbers
    // (main before else), those made later theirs as they are made. A
    // structure nested in another has its parent's from the start.
    void NumberBlocksWith(uint32_t* Counter);
    uint32_t* BlockNumbers() const noexcept { return FBlockNumbers; }
    TModIndex Module() const noexcept { return FStartLoc.Module; }
    TStrucBlock* ParentBlock() const noexcept { return FMainBlock->ParentBlock(); }

    // The block into which a structure that begins now goes.
    virtual TStrucBlock* CurrentBlock() const { return FMainBlock.get(); }
    virtual bool HasChildren() const { return FMainBlock->HasChildren(); }
    virtual bool HasElseBlock() const { return false; }
    virtual bool LocInMainBlock(const TLoc& Loc) const = 0;
    // Obj is written somewhere in every branch.
    virtual bool ObjSetInEveryBranch(const TAbsBaseElement* Obj) const;
    virtual void DebugDisplay(const TAnalysisGlobals* Run, TStringList& SL, int Indent) const;

    bool IsCaseStructure() const noexcept { return FClass == TStructureClass::Case; }
    bool IsForStructure() const noexcept { return FClass == TStructureClass::For; }
    bool IsIfStructure() const noexcept { return FClass == TStructureClass::If; }
    bool IsRepeatStructure() const noexcept { return FClass == TStructureClass::Repeat; }
    bool IsWhileStructure() const noexcept { return FClass == TStructureClass::While; }
    bool IsCaseLabel() const noexcept { return FClass == TStructureClass::CaseLabel; }
    // Loc's module is that of start and stop, its line between theirs.
    bool LocInStructure(const TLoc& Loc) const;

protected:
    TStructure(TStructureClass Class, const TLoc& Loc, TStructure* ParentStructure);
    // Stores the stop without adjusting any block.
    void StoreStopLoc(const TLoc& Value) noexcept { FStopLoc = Value; }
    void DebugDisplayOwnLines(const TAnalysisGlobals* Run, TStringList& SL, int Indent) const;

private:
    TStructureClass FClass;
    int16_t FLevel = 0;
    std::unique_ptr<TStrucBlock> FMainBlock;
    TStructure* FParentStructure;
    TLoc FStartLoc;
    TLoc FStopLoc = UndefinedLoc;
    uint32_t* FBlockNumbers = nullptr;
};

// A structure with an optional else part (else, except, finally, the rest of
// a case after a label).
class TCondStructure : public TStructure {
public:
    ~TCondStructure() override;

    TStrucBlock* ElseBlock() const noexcept { return FElseBlock.get(); }
    void SetStopLoc(const TLoc& Value) override;
    TStrucBlock* CurrentBlock() const override;
    bool HasChildren() const override;
    bool HasElseBlock() const override { return FElseBlock != nullptr; }
    bool LocInMainBlock(const TLoc& Loc) const override;
    void DebugDisplay(const TAnalysisGlobals* Run, TStringList& SL, int Indent) const override;

    // Starts the else part at the token on Loc; TokenStatus says where that
    // token stands on its line, which decides where the main part ends.
    virtual void CreateElseBlock(const TLoc& Loc, TTokenLineStatus TokenStatus);
    virtual bool CoversAllValues() const { return false; }
    // Both locations lie in the else part, or both in the main part.
    virtual bool LocsInSameBlock(const TLoc& Loc1, const TLoc& Loc2) const;

protected:
    TCondStructure(TStructureClass Class, const TLoc& Loc, TStructure* ParentStructure)
        : TStructure(Class, Loc, ParentStructure) {}
    void MakeElseBlock();
    friend class TStructure;
    void DebugDisplayCondLines(const TAnalysisGlobals* Run, TStringList& SL, int Indent) const;

private:
    std::unique_ptr<TStrucBlock> FElseBlock;
};

class TIfStructure : public TCondStructure {
public:
    TIfStructure(const TLoc& Loc, TStructure* ParentStructure)
        : TCondStructure(TStructureClass::If, Loc, ParentStructure) {}
    bool ObjSetInEveryBranch(const TAbsBaseElement* Obj) const override;
    bool CoversAllValues() const override { return HasElseBlock(); }

protected:
    TIfStructure(TStructureClass Class, const TLoc& Loc, TStructure* ParentStructure)
        : TCondStructure(Class, Loc, ParentStructure) {}
};

// A loop's main block reaches to the end of the statement.
class TLoopStructure : public TCondStructure {
public:
    bool LocInMainBlock(const TLoc& Loc) const override;

protected:
    using TCondStructure::TCondStructure;
};

class TForStructure : public TLoopStructure {
public:
    TForStructure(const TLoc& Loc, TStructure* ParentStructure)
        : TLoopStructure(TStructureClass::For, Loc, ParentStructure) {}

    TAbsPascalVariable* LoopVariable() const noexcept { return FLoopVariable; }
    void SetLoopVariable(TAbsPascalVariable* Value) noexcept { FLoopVariable = Value; }
    bool LoopVariableBadCondition() const noexcept { return FLoopVariableBadCondition; }
    void SetLoopVariableBadCondition(bool Value) noexcept { FLoopVariableBadCondition = Value; }

    // Whether the loop counts down (downto).
    bool CountsDown() const noexcept { return FCountsDown; }
    void SetCountsDown(bool Value) noexcept { FCountsDown = Value; }

    // Both bounds of the loop have recorded expressions with a result, and
    // where both are integers the start value does not lie beyond the end.
    bool LoopsAtLeastOnce() const;
    // A reference of the loop variable lies in the loop body.
    bool LoopVariableUsed() const;
    void DebugDisplay(const TAnalysisGlobals* Run, TStringList& SL, int Indent) const override;

private:
    TAbsPascalVariable* FLoopVariable = nullptr;
    bool FLoopVariableBadCondition = false;
    bool FCountsDown = false;
};

class TRepeatStructure : public TLoopStructure {
public:
    TRepeatStructure(const TLoc& Loc, TStructure* ParentStructure)
        : TLoopStructure(TStructureClass::Repeat, Loc, ParentStructure) {}
};

class TWhileStructure : public TLoopStructure {
public:
    TWhileStructure(const TLoc& Loc, TStructure* ParentStructure)
        : TLoopStructure(TStructureClass::While, Loc, ParentStructure) {}
};

// An on-clause of an except part.
class TExceptionHandler : public TCondStructure {
public:
    TExceptionHandler(const TLoc& Loc, TStructure* ParentStructure, const std::string& Name, bool CatchesAll)
        : TCondStructure(TStructureClass::ExceptionHandler, Loc, ParentStructure),
          FCatchesAll(CatchesAll), FName(Name) {}

    bool CatchesAll() const noexcept { return FCatchesAll; }
    void SetCatchesAll(bool Value) noexcept { FCatchesAll = Value; }
    // The exception type name of the clause.
    const std::string& Name() const noexcept { return FName; }

private:
    bool FCatchesAll;
    std::string FName;
};

class TTryStructure : public TCondStructure {
public:
    TTryStructure(const TLoc& Loc, TStructure* ParentStructure)
        : TCondStructure(TStructureClass::Try, Loc, ParentStructure) {}

    // Lines of the except and finally keywords; -1 without that part.
    TExpandedLine ExceptLine() const noexcept { return FExceptLine; }
    void SetExceptLine(TExpandedLine Value) noexcept { FExceptLine = Value; }
    TExpandedLine FinallyLine() const noexcept { return FFinallyLine; }
    void SetFinallyLine(TExpandedLine Value) noexcept { FFinallyLine = Value; }
    TLoc ExceptLoc() const noexcept { return TLoc{StartLoc().Module, FExceptLine}; }
    TLoc FinallyLoc() const noexcept { return TLoc{StartLoc().Module, FFinallyLine}; }

    const std::vector<std::unique_ptr<TExceptionHandler>>& ExceptionHandlers() const noexcept {
        return FExceptionHandlers;
    }
    // Makes an on-clause of this try's except part; the try owns it.
    TExceptionHandler* AddExceptionHandler(const TLoc& Loc, const std::string& Name, bool CatchesAll);
    void DebugDisplay(const TAnalysisGlobals* Run, TStringList& SL, int Indent) const override;

private:
    TExpandedLine FExceptLine = -1;
    TExpandedLine FFinallyLine = -1;
    std::vector<std::unique_ptr<TExceptionHandler>> FExceptionHandlers;
};

// One branch of a case statement: its main block holds the branch, its else
// block everything after it.
class TCaseLabel : public TIfStructure {
public:
    // Makes the next label of ParentCase, which owns it. The previous label
    // ends on the line before Loc and gets its else block there.
    static TCaseLabel* Create(const TLoc& Loc, TCaseStructure& ParentCase);

    bool Empty() const noexcept { return FEmpty; }
    void SetEmpty(bool Value) noexcept { FEmpty = Value; }
    TCaseStructure* ParentCase() const noexcept { return FParentCase; }
    const std::vector<TAbsElement*>& CaseListsLow() const noexcept { return FCaseListsLow; }
    const std::vector<TAbsElement*>& CaseListsHigh() const noexcept { return FCaseListsHigh; }

    void CreateLabelElseBlock(const TLoc& Loc, TTokenLineStatus TokenStatus);
    // One item of the label's case list (Higher equals Lower for a single
    // value). The first bound that is a constant owned by a type gives the
    // case its selector type.
    void AddCaseList(TAbsElement* Lower, TAbsElement* Higher);
    void SetStopLoc(const TLoc& Value) override;
    void DebugDisplay(const TAnalysisGlobals* Run, TStringList& SL, int Indent) const override;

private:
    TCaseLabel(const TLoc& Loc, TCaseStructure& ParentCase);

    bool FEmpty = false;
    TCaseStructure* FParentCase;
    std::vector<TAbsElement*> FCaseListsLow;
    std::vector<TAbsElement*> FCaseListsHigh;
};

class TCaseStructure : public TCondStructure {
public:
    // The main block starts on the line after Loc.
    TCaseStructure(const TLoc& Loc, TStructure* ParentStructure);
    ~TCaseStructure() override;

    // The labels in source order, owned.
    const std::vector<std::unique_ptr<TCaseLabel>>& CaseLabels() const noexcept { return FCaseLabels; }
    TCaseLabel* LastLabel() const noexcept { return FCaseLabels.empty() ? nullptr : FCaseLabels.back().get(); }
    TPascalType* SelectorType() const noexcept { return FSelectorType; }
    void SetSelectorType(TPascalType* Value) noexcept { FSelectorType = Value; }

    void SetStopLoc(const TLoc& Value) override;
    // The else part of a case lives in its last label's else block.
    TStrucBlock* CurrentBlock() const override;
    bool HasElseBlock() const override;
    bool ObjSetInEveryBranch(const TAbsBaseElement* Obj) const override;
    void CreateElseBlock(const TLoc& Loc, TTokenLineStatus TokenStatus) override;
    bool LocsInSameBlock(const TLoc& Loc1, const TLoc& Loc2) const override;
    void DebugDisplay(const TAnalysisGlobals* Run, TStringList& SL, int Indent) const override;

private:
    friend class TCaseLabel;
    std::vector<std::unique_ptr<TCaseLabel>> FCaseLabels;
    TPascalType* FSelectorType = nullptr;
};

}  // namespace orl
