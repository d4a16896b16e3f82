/*
 * Keeps the line ranges, nesting and block numbers of control structures, and answers from them
 * where a location lies and whether a loop runs. A new structure hangs itself under its parent's
 * current block, so the parent's else part must be created before anything inside that part is.
 * Stops arrive later, from the start of an else part or from the end of the statement, and the
 * first one given to a main block must survive the second. Range and loop questions therefore give
 * settled answers after the structure has been closed with its stop location.
 */
#include "model/PStructure.h"

#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PExpression.h"
#include "model/PExpressionManager.h"

namespace orl {

// ---------------------------------------------------------------------------
TStructure::TStructure(TStructureClass Class, const TLoc& Loc, TStructure* ParentStructure)
    : FClass(Class), FParentStructure(ParentStructure), FStartLoc(Loc) {
    FLevel = ParentStructure != nullptr ? static_cast<int16_t>(ParentStructure->Level() + 1) : 0;
    // The parent's current block is read once, here. A structure begun after the parent got its
    // else block hangs in that else block; making the else block later does not move earlier
    // children.
    TStrucBlock* ParentBlock = ParentStructure != nullptr ? ParentStructure->CurrentBlock() : nullptr;
    FMainBlock = std::make_unique<TStrucBlock>(ParentBlock, this, true);
    FMainBlock->SetStartLoc(UndefinedLoc);
    if (ParentStructure != nullptr && ParentStructure->FBlockNumbers != nullptr)
        NumberBlocksWith(ParentStructure->FBlockNumbers);
}

void TStructure::NumberBlocksWith(uint32_t* Counter) {
    // A null counter is stored too: blocks that have numbers keep them, and an else block made
    // afterwards takes none.
    FBlockNumbers = Counter;
    if (Counter == nullptr) return;
    FMainBlock->TakeNumber(*Counter);
    // When the constructor makes this call, the object is still a plain TStructure, so the cast
    // gives null. Nothing is lost, as no else block can exist yet.
    if (auto* cond = dynamic_cast<TCondStructure*>(this); cond != nullptr && cond->FElseBlock)
        cond->FElseBlock->TakeNumber(*Counter);
}

TStructure::~TStructure() = default;

void TStructure::SetStopLoc(const TLoc& Value) {
    FStopLoc = Value;
    if (Value.Line < FMainBlock->StartLoc().Line) FMainBlock->SetStartLoc(Value);
    // A main block that CreateElseBlock has already ended keeps that stop; otherwise it would grow
    // over the else part.
    if (FMainBlock->StopLoc().Line == -1) FMainBlock->SetStopLoc(Value);
}

bool TStructure::ObjSetInEveryBranch(const TAbsBaseElement* Obj) const {
    return Obj != nullptr && Obj->IsSetBetween(FStartLoc, FStopLoc);
}

bool TStructure::LocInStructure(const TLoc& Loc) const {
    return Loc.Module == FStartLoc.Module && Loc.Module == FStopLoc.Module && FStartLoc.Line <= Loc.Line &&
           Loc.Line <= FStopLoc.Line;
}

// ---------------------------------------------------------------------------
TCondStructure::~TCondStructure() {
    FElseBlock.reset();  // the else block goes before the main block
}

void TCondStructure::MakeElseBlock() {
    // The else block is a sibling of the main block, with the same parent block. A second call
    // destroys the earlier else block, so pointers to it become invalid.
    FElseBlock = std::make_unique<TStrucBlock>(MainBlock()->ParentBlock(), this, false);
    if (BlockNumbers() != nullptr) FElseBlock->TakeNumber(*BlockNumbers());
}

void TCondStructure::SetStopLoc(const TLoc& Value) {
    TStructure::SetStopLoc(Value);
    if (!FElseBlock) return;
    if (Value.Line < FElseBlock->StartLoc().Line) FElseBlock->SetStartLoc(Value);
    // Unlike the main block's stop, this one is overwritten on each call.
    FElseBlock->SetStopLoc(Value);
}

TStrucBlock* TCondStructure::CurrentBlock() const {
    return HasElseBlock() ? FElseBlock.get() : MainBlock();
}

bool TCondStructure::HasChildren() const {
    if (TStructure::HasChildren()) return true;
    // Both tests are needed: a case structure reports an else part that lives in its last label,
    // while its own FElseBlock is null.
    return HasElseBlock() && FElseBlock && FElseBlock->HasChildren();
}

bool TCondStructure::LocInMainBlock(const TLoc& Loc) const {
    return LocInRange(Loc, MainBlock()->StartLoc(), MainBlock()->StopLoc());
}

void TCondStructure::CreateElseBlock(const TLoc& Loc, TTokenLineStatus TokenStatus) {
    MakeElseBlock();
    TStrucBlock& Main = *MainBlock();
    auto SetMainStop = [&Main](const TLoc& L) {
        // Keeps a stop that was set before the else token was reached.
        if (Main.StopLoc().IsUndefined()) Main.SetStopLoc(L);
    };
    switch (TokenStatus) {
    case tsAlone:
        SetMainStop(PrevLineLoc(Loc));
        FElseBlock->SetStartLoc(NextLineLoc(Loc));
        break;
    case tsFirst:
        SetMainStop(PrevLineLoc(Loc));
        FElseBlock->SetStartLoc(Loc);
        break;
    case tsLast:
        SetMainStop(Loc);
        FElseBlock->SetStartLoc(NextLineLoc(Loc));
        break;
    case tsMiddle:
        SetMainStop(Loc);
        FElseBlock->SetStartLoc(Loc);
        break;
    case tsNone:
        break;
    }
    if (Main.StopLoc().Line < Main.StartLoc().Line) Main.SetStopLoc(Main.StartLoc());
}

bool TCondStructure::LocsInSameBlock(const TLoc& Loc1, const TLoc& Loc2) const {
    if (HasElseBlock() && FElseBlock && LocInRange(Loc1, FElseBlock->StartLoc(), StopLoc()) &&
        LocInRange(Loc2, FElseBlock->StartLoc(), StopLoc()))
        return true;
    return LocInMainBlock(Loc1) && LocInMainBlock(Loc2);
}

// ---------------------------------------------------------------------------
bool TIfStructure::ObjSetInEveryBranch(const TAbsBaseElement* Obj) const {
    // The inherited test comes first because it also rejects a null Obj, which the last test
    // dereferences. Without an else block the answer is false.
    return TStructure::ObjSetInEveryBranch(Obj) && ElseBlock() != nullptr &&
           Obj->IsSetBetween(ElseBlock()->StartLoc(), ElseBlock()->StopLoc());
}

bool TLoopStructure::LocInMainBlock(const TLoc& Loc) const {
    const TLoc& MainStart = MainBlock()->StartLoc();
    return Loc.Line >= MainStart.Line && Loc.Module >= MainStart.Module && Loc.Line <= StopLoc().Line &&
           Loc.Module == StopLoc().Module;
}

// The start value's expression is the first of the loop variable's
// initialising reference, the end value's the second. A constant start
// alone does not make a loop run (1 to N): the end must be known as well.
bool TForStructure::LoopsAtLeastOnce() const {
    if (FLoopVariable == nullptr || FLoopVariable->RefsOrNull() == nullptr || FLoopVariable->Run() == nullptr)
        return false;
    const TAnalysisGlobals& Run = *FLoopVariable->Run();
    // The first reference in the loop that initialises the variable with
    // known bounds. A module's references are in line order, so those in the
    // loop are the latest: they are looked at from the last one back to one
    // before the loop's first line (a loop variable used in thousands of
    // loops of one routine is not read through once per loop).
    const TRefList& refs = *FLoopVariable->RefsOrNull();
    const TBaseExpression* Start = nullptr;
    const TBaseExpression* Stop = nullptr;
    for (int i = refs.Count() - 1; i >= 0; --i) {
        const TRef& R = refs.GetLocation(i);
        // Ends the scan within the loop's own module only; references from other modules are
        // passed over by the LocInStructure test below.
        if (R.Loc.Module == StartLoc().Module && R.Loc.Line < StartLoc().Line) break;
        if (!LocInStructure(R.Loc) || !R.Kind.Has(kfForInit1) || R.Expression1 == 0 || R.Expression2() == 0) continue;
        const TBaseExpression* S = RecordedExpression(Run, R.Expression1);
        const TBaseExpression* E = RecordedExpression(Run, R.Expression2());
        if (S == nullptr || E == nullptr || !S->HasResult() || !E->HasResult()) continue;
        // There is no break here: going backwards, an earlier match replaces a later one, so the
        // loop's first match remains.
        Start = S;
        Stop = E;
    }
    if (Start == nullptr) return false;
    const auto* First = dynamic_cast<const TInt64Expression*>(Start);
    const auto* Last = dynamic_cast<const TInt64Expression*>(Stop);
    // Bounds that have results but are not both integers cannot be compared here and count as
    // running.
    if (First == nullptr || Last == nullptr) return true;
    // Equal bounds run once: 1 to 1 gives true, 1 to 0 false, 1 downto 0 true.
    return FCountsDown ? First->Value() >= Last->Value() : First->Value() <= Last->Value();
}

bool TForStructure::LoopVariableUsed() const {
    if (FLoopVariable == nullptr || FLoopVariable->RefsOrNull() == nullptr) return false;
    // References on lines before the main block's start do not count as use.
    for (const TRef& R : *FLoopVariable->RefsOrNull())
        if (LocInMainBlock(R.Loc)) return true;
    return false;
}

// ---------------------------------------------------------------------------
TExceptionHandler* TTryStructure::AddExceptionHandler(const TLoc& Loc, const std::string& Name, bool CatchesAll) {
    // The handler takes its parent block from CurrentBlock, so the except part must exist first
    // for the handler to hang in it. The returned pointer stays valid as the list grows, since the
    // vector holds pointers.
    FExceptionHandlers.push_back(std::make_unique<TExceptionHandler>(Loc, this, Name, CatchesAll));
    return FExceptionHandlers.back().get();
}

}  // namespace orl
