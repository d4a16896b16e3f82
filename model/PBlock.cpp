/*
 * Records where a block starts and stops together with the statement count at each point, read
 * through a counter pointer that structure blocks take over from a related block.
 */
#include "model/PBlock.h"

#include "model/PAnalysisGlobals.h"
#include "model/PStructure.h"

namespace orl {

namespace {

uint32_t StatementCount(const uint64_t* Counter) { return Counter != nullptr ? static_cast<uint32_t>(*Counter) : 0; }

}  // namespace

void TBlock::SetStartLoc(const TLoc& Value) {
    FStartLoc = Value;
    // Once a nonzero count is held, moving the start changes the location alone.
    if (!Value.IsUndefined() && FNumStatementsStart == 0) FNumStatementsStart = StatementCount(FStatementCounter);
}

void TBlock::SetStopLoc(const TLoc& Value) {
    FStopLoc = Value;
    if (!Value.IsUndefined() && FNumStatementsStop == 0) FNumStatementsStop = StatementCount(FStatementCounter);
}

TStrucBlock::TStrucBlock(TStrucBlock* ParentBlock, TStructure* Structure, bool IsMain)
    : FIsMain(IsMain), FParentBlock(ParentBlock), FStructure(Structure) {
    // An else block finds its structure's main block here; with neither source the counter stays
    // null and counts read 0.
    const TBlock* From = Structure != nullptr && Structure->MainBlock() != nullptr ? Structure->MainBlock() : ParentBlock;
    if (From != nullptr) CountStatementsWith(From->StatementCounter());
}

TModIndex TStrucBlock::GetModule() const {
    return FStructure != nullptr ? FStructure->StartLoc().Module : TBlock::GetModule();
}

}  // namespace orl
