#include "model/PBlock.h"

#include <atomic>

#include "model/PAnalysisGlobals.h"
#include "model/PStructure.h"

namespace orl {

namespace {

// Identity numbers of blocks: process-wide, from 1, never reset between runs.
std::atomic<uint32_t> gNextBlockID{1};

uint32_t CurrentStatementCount() {
    return AnalysisGlobals != nullptr ? static_cast<uint32_t>(AnalysisGlobals->NumStatements) : 0;
}

}  // namespace

TBlock::TBlock() : FID(gNextBlockID.fetch_add(1, std::memory_order_relaxed)) {}

void TBlock::SetStartLoc(const TLoc& Value) {
    FStartLoc = Value;
    if (!Value.IsUndefined() && FNumStatementsStart == 0) FNumStatementsStart = CurrentStatementCount();
}

void TBlock::SetStopLoc(const TLoc& Value) {
    FStopLoc = Value;
    if (!Value.IsUndefined() && FNumStatementsStop == 0) FNumStatementsStop = CurrentStatementCount();
}

TModIndex TStrucBlock::GetModule() const {
    return FStructure != nullptr ? FStructure->StartLoc().Module : TBlock::GetModule();
}

}  // namespace orl
