/*
 * Wraps a small state machine around the run's expression manager. StartRecording fixes location
 * and kind, AddString and UpdateAfterIdResolved feed tokens and resolved identifiers, and
 * StopRecording picks a Finish method by kind. That method builds the expression through MakeExpr
 * and writes its number into reference slots. FMainObj and the last expression can outlive one
 * recording, so that a follow-up index, array bound or loop limit attaches to the same element.
 * Number 0 means no expression throughout.
 */
#include "parser/PExprRecorder.h"

#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PExpression.h"
#include "model/PExpressionManager.h"
#include "model/PRefList.h"
#include "parser/PContext.h"

namespace orl {

TExprManager* TExprRecorder::Manager() const { return FContext.Run().ExprManager.Get(); }

// A start during a running recording is ignored, so the outer expression goes on. Nothing is
// recorded either while skipping is on, without a manager or with no report selected.
void TExprRecorder::StartRecording(TExprType Typ) {
    TExprManager* manager = Manager();
    if (FIsRecording || FSkipRecording || manager == nullptr || manager->SelectedReports().Empty()) return;
    FIsRecording = true;
    FLoc = FContext.Location();
    FResolvedObj = nullptr;
    FResolvedObjRefIndex = 0;
    // Compares with the kind of the previous recording, so FExprType may be overwritten only after
    // this. In the three follow-up cases FMainObj survives: the limit of a for loop, for example,
    // still finds the loop's main object.
    const bool continues = (Typ == exIndex && FExprType == exIndex) ||
                           (Typ == exArrayLowDeclaration && FExprType == exArrayHighDeclaration) ||
                           (Typ == exToCondition && FExprType == exAssignmentForLoop);
    if (!continues) {
        FMainObj = nullptr;
        FLastExpression = nullptr;
        FLastExpressionIndex = 0;
    }
    FExprType = Typ;
}

// A running recording is finished first and yields its expression; after that StartRecording does
// nothing until StopSkipRecording.
void TExprRecorder::StartSkipRecording() {
    StopRecording();
    FSkipRecording = true;
}

void TExprRecorder::AddString(const std::string& Text) {
    if (TExprManager* manager = Manager(); FIsRecording && manager != nullptr) manager->AddString(Text);
}

// The flag drops before the Finish methods run, and a call without a running recording changes
// nothing. FExprType keeps its value, which the next StartRecording and UpdateAfterIdResolved
// still read.
void TExprRecorder::StopRecording() {
    if (!FIsRecording) return;
    FIsRecording = false;
    // The token that ended the expression is no part of it.
    if (TExprManager* manager = Manager()) manager->DeleteLastAdded();
    switch (FExprType) {
    case exAssignment: FinishAssignment(true); break;
    case exAssignmentForLoop: FinishAssignment(false); break;
    case exDefaultParam: FinishDefaultParam(); break;
    case exIndex: FinishIndex(); break;
    case exParam: FinishParam(); break;
    case exToCondition: FinishToCondition(); break;
    default: FinishOther(); break;
    }
}

// Returns false when no expression came out, and the callers then skip their linking. On success
// the number is the last position in the manager's list, and objects already known to the
// expression get it in their references at once.
bool TExprRecorder::MakeExpr(std::int32_t ParamIndex, TAbsElement* ObjBefore) {
    TExprManager* manager = Manager();
    if (manager == nullptr) return false;
    FLastExpression = manager->MakeExpression(FLoc, FExprType, ParamIndex, ObjBefore, FContext.Reported());
    FLastExpressionIndex = static_cast<std::uint32_t>(manager->Count() - 1);
    if (FLastExpression == nullptr) {
        FLastExpressionIndex = 0;
        return false;
    }
    FLastExpression->SetStructure(FContext.CurrStructure());
    if (FLastExpression->IsExpression()) LinkExpressionObjects();
    return true;
}

void TExprRecorder::LinkExpressionObjects() {
    auto* expression = static_cast<TExpression*>(FLastExpression);
    for (TAbsElement* obj : expression->RawObjects())
        if (obj != nullptr) LinkExpressionToRefs(obj);
}

void TExprRecorder::LinkExpressionToRefs(TAbsElement* Element) {
    if (Element == nullptr || !Element->IsAbsBaseElement() || FLastExpression == nullptr) return;
    auto* base = static_cast<TAbsBaseElement*>(Element);
    const int count = base->NumRefs();
    for (int i = count - 1; i >= 0; --i) {
        const TRef& ref = base->Refs().GetLocation(i);
        if (ref.Loc.Module != FLoc.Module) continue;
        if (ref.Loc.Line < FLoc.Line) break;
        if (ref.Loc.Line == FLoc.Line) SetRefExpression(base, i);
    }
}

// A reference has three slots for expression numbers. Successive indexes 7, 8 and 9 fill slots
// one, two and three, and a further index replaces the third. A loop limit takes the second or
// third slot if one is empty; other kinds leave a reference alone once its first slot is filled.
void TExprRecorder::SetRefExpression(TAbsBaseElement* Element, int RefIndex) {
    if (Element == nullptr || RefIndex < 0 || RefIndex >= Element->NumRefs()) return;
    const std::uint32_t number = FLastExpressionIndex;
    // For an index, the element found most recently besides Element itself may be the one being
    // indexed. Its last reference gets the same number if an element follows there and its first
    // slot is empty.
    TAbsBaseElement* indexed = nullptr;
    if (FExprType == exIndex) {
        indexed = FContext.LastFound();
        if (indexed == Element) indexed = FContext.PrevLastFound();
        if (indexed == Element) indexed = nullptr;
    }
    TRef ref = Element->Refs().GetLocation(RefIndex);
    if (ref.Expression1 != 0) {
        if (FExprType == exIndex) {
            if (ref.Expression2() == 0)
                ref.SetExpression2(number);
            else
                ref.SetExpression3(number);
        } else if (FExprType == exToCondition) {
            if (ref.Expression2() == 0)
                ref.SetExpression2(number);
            else if (ref.Expression3() == 0)
                ref.SetExpression3(number);
        }
    } else {
        ref.Expression1 = number;
        if (indexed != nullptr && indexed->NumRefs() > 0) {
            TRef last = indexed->LastRef();
            if (last.IsElementFollows() && last.Expression1 == 0) {
                last.Expression1 = number;
                indexed->SetLastRef(last);
            }
        }
    }
    // GetLocation's result was copied into ref, so the changes take effect only through this
    // write.
    Element->Refs().SetLocation(RefIndex, ref);
}

// True before the first token of the expression has arrived; a missing manager or list counts as
// nothing added.
bool TExprRecorder::NoStringsAdded() const {
    TExprManager* manager = Manager();
    return manager == nullptr || !manager->AddedStrings() || manager->AddedStrings()->Count() == 0;
}

void TExprRecorder::ReleaseResolvedObj() {
    // At the end of an index the current token is the comma in A[I, J], while in A[I][J] the next
    // bracket is one token ahead.
    if (FContext.CurrToken() != toComma && FContext.PeekNextTokenNoFill2(0) != toLeftBrack) FResolvedObj = nullptr;
}

// FResolvedObj is the element resolved before the first token was added, and its reference index
// is -1 if it had no references then. The for-loop kind passes false because UpdateAfterIdResolved
// sets FMainObj itself.
void TExprRecorder::FinishAssignment(bool SetMain) {
    if (!MakeExpr(0, FResolvedObj) || FResolvedObj == nullptr) return;
    if (FResolvedObjRefIndex != -1) SetRefExpression(FResolvedObj, FResolvedObjRefIndex);
    if (SetMain) FMainObj = FResolvedObj;
    ReleaseResolvedObj();
}

// The first pending identifier stands for the parameter. Its owning subprogram goes to MakeExpr
// and becomes the main object, while the expression is added to the parameter's own list if it is
// typed.
void TExprRecorder::FinishDefaultParam() {
    TAbsBaseElement* pending = nullptr;
    if (const IVirList& ids = FContext.PendingIds(); ids && ids->Count() > 0)
        pending = static_cast<TAbsBaseElement*>((*ids)[0]);
    TAbsSubprog* owner = pending != nullptr ? pending->SubProgOwner() : nullptr;
    if (!MakeExpr(FContext.PeekCallParamIndexStack(), owner) || pending == nullptr) return;
    if (pending->IsTyped())
        static_cast<TAbsTypedElement*>(pending)->MutableExpressions().Expressions.push_back(FLastExpression);
    if (owner != nullptr) FMainObj = owner;
}

// The first index of a run starts with no main object, so the resolved element is promoted to it
// near the end. A following index then reaches that element's newest reference through FMainObj.
void TExprRecorder::FinishIndex() {
    const std::uint32_t previous = FLastExpressionIndex;
    if (FResolvedObj != nullptr && FResolvedObjRefIndex != -1 && previous != 0) {
        const std::uint32_t made = FLastExpressionIndex;
        FLastExpressionIndex = previous;
        SetRefExpression(FResolvedObj, FResolvedObjRefIndex);
        FLastExpressionIndex = made;
    }
    if (!MakeExpr(0, FMainObj)) return;
    if (FMainObj != nullptr && FMainObj->NumRefs() > 0) SetRefExpression(FMainObj, FMainObj->NumRefs() - 1);
    if (FResolvedObj != nullptr && FResolvedObjRefIndex != -1) SetRefExpression(FResolvedObj, FResolvedObjRefIndex);
    if (FMainObj == nullptr) FMainObj = FResolvedObj;
    ReleaseResolvedObj();
}

void TExprRecorder::FinishParam() { MakeExpr(FContext.PeekCallParamIndexStack(), FMainObj); }

// FMainObj comes from the preceding for-loop assignment. Its last reference may already hold the
// start value's number, in which case the limit goes into the next empty slot.
void TExprRecorder::FinishToCondition() {
    if (!MakeExpr(0, FResolvedObj)) return;
    if (FMainObj != nullptr && FMainObj->NumRefs() > 0) SetRefExpression(FMainObj, FMainObj->NumRefs() - 1);
}

void TExprRecorder::FinishOther() {
    if (!MakeExpr(0, FResolvedObj)) return;
    const IVirList& ids = FContext.PendingIds();
    if (!ids) return;
    // One expression can serve several names: with two typed pending identifiers, both receive the
    // same pointer. Kinds other than the two array bounds and constants are attached to no list
    // here.
    for (std::int64_t i = 0; i < ids->Count(); ++i) {
        auto* element = static_cast<TAbsBaseElement*>((*ids)[i]);
        if (element == nullptr || !element->IsTyped()) continue;
        TTypedExpressions& lists = static_cast<TAbsTypedElement*>(element)->MutableExpressions();
        if (FExprType == exArrayHighDeclaration)
            lists.HighArray.push_back(FLastExpression);
        else if (FExprType == exArrayLowDeclaration)
            lists.LowArray.push_back(FLastExpression);
        else if (FExprType == exConstDeclaration)
            lists.Expressions.push_back(FLastExpression);
    }
}

// An element resolved before any token was added is the target, so it is kept aside with its
// newest reference. Later ones belong to the expression and go to the manager.
void TExprRecorder::ResolvedInAssignment(TAbsBaseElement* Obj) {
    if (NoStringsAdded()) {
        FResolvedObj = Obj;
        FResolvedObjRefIndex = Obj->NumRefs() - 1;
        return;
    }
    if (TExprManager* manager = Manager()) manager->SetObject(Obj);
}

void TExprRecorder::ResolvedInParam(TAbsBaseElement* Obj) {
    // Has to be asked before SetObject touches the manager. A subprogram resolved this early
    // becomes the main object that FinishParam hands to MakeExpr.
    const bool first = NoStringsAdded();
    if (TExprManager* manager = Manager()) manager->SetObject(Obj);
    if (first && Obj->IsSubprog()) FMainObj = Obj;
}

void TExprRecorder::UpdateAfterIdResolved(TAbsBaseElement* Obj) {
    if (Obj == nullptr) return;
    if (FIsRecording) {
        switch (FExprType) {
        case exAssignment: case exAssignmentForLoop: case exIndex:
            ResolvedInAssignment(Obj);
            break;
        case exDefaultParam: case exParam:
            ResolvedInParam(Obj);
            break;
        default:
            if (TExprManager* manager = Manager()) manager->SetObject(Obj);
        }
    }
    if (FExprType == exAssignmentForLoop) FMainObj = Obj;
    // An identifier may be resolved after its expression was built. It is then filled in late and
    // its references linked, and clearing the last expression keeps the next identifier from being
    // put into it too.
    if (FLastExpression != nullptr && FLastExpression->IsExpression()) {
        static_cast<TExpression*>(FLastExpression)->LateSetObject(Obj);
        LinkExpressionToRefs(Obj);
        FLastExpression = nullptr;
        FLastExpressionIndex = 0;
    }
}

// Searches from the newest entry and replaces one match, so earlier uses of the same object keep
// the old pointer.
void TExprRecorder::ReplaceAddedObject(TAbsBaseElement* OldObj, TAbsBaseElement* NewObj) {
    TExprManager* manager = Manager();
    if (manager == nullptr || !manager->AddedStrings()) return;
    TStringList& added = manager->AddedStrings()->SL();
    for (int i = added.Count() - 1; i >= 0; --i)
        if (added.GetObject(i) == OldObj) {
            added.PutObject(i, NewObj);
            return;
        }
}

}  // namespace orl
