// Reference registration and usage queries of the base element, and labels.
#include "model/PCodElem.h"

#include "model/PAnalysisGlobals.h"
#include "model/PModelServices.h"
#include "model/PParserContext.h"
#include "model/PUtilCla.h"

namespace orl {

// Keeps the references made to an element and answers usage questions from them. The list is
// created on first demand, and the queries treat a missing list as no references. A new reference
// enters through AddRef and goes to RegisterRef, which turns the parser's current state into kind
// flags and links before handing it to the list. For an assignment, the target's reference has to
// be registered before the source's, because the link back is written into the target's last
// reference. Jump labels divert their own placement before it counts as a reference.
TRefList& TAbsBaseElement::Refs() {
    if (!FRefs) FRefs = std::make_unique<TRefList>(8, 0, NewRefListID());
    return *FRefs;
}

bool TAbsBaseElement::AnyRefWith(TKindType k) const {
    if (!FRefs) return false;
    for (const TRef& r : *FRefs)
        if (r.Kind.Has(k)) return true;
    return false;
}

TRef TAbsBaseElement::FirstRead() const {
    if (!FRefs) return EmptyRef;
    int index;
    return FRefs->FirstRead(index);
}

// Returns a copy, so a change to it takes effect only when written back with SetLastRef.
TRef TAbsBaseElement::LastRef() const {
    if (!FRefs || FRefs->Count() == 0) return EmptyRef;
    return FRefs->GetLocation(FRefs->Count() - 1);
}

// Replaces an existing last reference and never adds one; a value with module -1 is dropped.
void TAbsBaseElement::SetLastRef(const TRef& value) {
    if (!FRefs || FRefs->Count() == 0 || value.Loc.Module == -1) return;
    FRefs->SetLocation(FRefs->Count() - 1, value);
}

TLoc TAbsBaseElement::LastReadLoc() const {
    if (!FRefs) return UndefinedLoc;
    int index;
    return FRefs->LastRead(index).Loc;
}

void TAbsBaseElement::DeleteLastRead() {
    if (FRefs) FRefs->DeleteLastRead();
}

void TAbsBaseElement::ClearRefs() { FRefs.reset(); }

bool TAbsBaseElement::IsSetBetween(const TLoc& startLoc, const TLoc& stopLoc) const {
    if (!FRefs) return false;
    for (const TRef& r : *FRefs)
        if (r.Kind.Has(kfSet) && LocInRange(r.Loc, startLoc, TLoc{startLoc.Module, stopLoc.Line})) return true;
    return false;
}

bool TAbsBaseElement::IsAtLocation(const TLoc& loc) const {
    if (IsDeclaredAtLocation(loc)) return true;
    return FRefs && FRefs->HasRefAtLoc(loc);
}

// An element without references still counts as used when either flag is set.
bool TAbsBaseElement::GetUsed() const {
    return NumRefs() > 0 || HasFlag(efPossiblyUsed) || HasFlag(efMustKeep);
}

bool TAbsBaseElement::GetUsedOutsideUnit() const {
    if (!FRefs) return false;
    const TModIndex own = ModuleIndex();
    for (const TRef& r : *FRefs)
        if (r.Loc.Module != own) return true;
    return false;
}

bool TAbsBaseElement::GetUsedInInterface() const {
    if (!FRefs) return false;
    const TModIndex own = ModuleIndex();
    if (Run() == nullptr || !Run()->SrcModules) return false;
    const TExpandedLine implLine = Run()->SrcModules->ImplementationLine(own);
    for (const TRef& r : *FRefs)
        if (r.Loc.Module == own && r.Loc.Line <= implLine) return true;
    return false;
}

bool TAbsBaseElement::AnyRefThruClassRef() const {
    if (!FRefs) return false;
    for (const TRef& r : *FRefs)
        if (r.Kind.Has(kfRead) && r.Kind.Has(kfClassRef)) return true;
    return false;
}

void TAbsBaseElement::AddRef(const TLoc& loc, TKindSet kind, IParserContext* context) {
    RegisterRef(loc, kind, context);
}

namespace {

// Assignment target tagging: the source reference links to the target, and
// the target's last reference links back unless it already links somewhere.
TAbsBaseElement* TagAssignmentTarget(TAbsBaseElement* self, IParserContext* context) {
    TAbsBaseElement* target = context->LastAssigned();
    if (target != nullptr && target->NumRefs() > 0) {
        TRef last = target->LastRef();
        // The first source keeps the link. In "a := b + c", b is registered first and a links to
        // it; c then still links to a, but a's link stays on b.
        if (last.Tag4() == nullptr) {
            last.SetTag4(self);
            target->SetLastRef(last);
        }
    }
    return target;
}

bool OwnerIsClassOrRecord(const TAbsTypedElement* owner) {
    return owner != nullptr && (owner->PasTypeKind() == ktClass || owner->PasTypeKind() == ktRecord);
}

}  // namespace

// Works on the caller's kind set, so added flags are visible there, while AddRef passes its own
// copy. The owner is marked before the Declared test, so a predefined member also keeps its class
// or record. Without a context, the flags and links drawn from the parser are skipped.
void TAbsBaseElement::RegisterRef(const TLoc& loc, TKindSet& kind, IParserContext* context) {
    // Using a member keeps its class or record.
    if ((IsExactlyField() || IsExactlyFieldInstance() || IsExactlyProperty() || IsExactlyPropertyInstance() ||
         IsMethod()) &&
        OwnerIsClassOrRecord(FOwner))
        FOwner->SetMustKeep(true);
    // Predefined elements keep no references.
    if (!Declared()) return;

    TAbsBaseElement* tag1 = nullptr;
    TAbsBaseElement* tag3 = nullptr;
    TAbsBaseElement* tag4 = nullptr;
    TRefQuestions q;
    if (context != nullptr) {
        q = context->RefQuestions();
        const TToken curr = q.Curr;
        if (curr == toLeftBrack || (curr == toSymbol && q.Next == toLeftBrack)) kind.Include(kfElementFollows);
        // In "p^ := x" the data behind p is written, so p itself is read, not set. After a
        // typecast's closing parenthesis the dereferenced flag is left out, but the set still
        // becomes a read.
        if (curr == toCaret || (curr != toAssignment && q.Next == toCaret)) {
            if (!(curr == toRightPar && kind.Has(kfTypecasted))) kind.Include(kfDereferenced);
            kind.Exclude(kfSet).Include(kfRead);
        }
        if (q.InLoop) kind.Include(kfInLoop);
        if (q.InAnonymousCode) kind.Include(kfInAnonymousCode);
        if (q.InConditionalCode) kind.Include(kfInConditionalCode);
        if (q.InIfCondition) kind.Include(kfInIfCondition);
        if (q.InPropertyDeclaration) kind.Include(kfPropDeclaration);
        if (q.InRepeatCondition) kind.Include(kfInRepeatCondition);
        if (q.InWhileCondition) kind.Include(kfInWhileCondition);

        TAbsSubprog* currSub = context->CurrSubProg();
        // Inside a method of the same owner, a member reached through another expression belongs
        // to a different instance than Self.
        if (IsStrucMember() && currSub != nullptr && currSub->Owner() == FOwner && context->AnySteerType()) {
            TAbsBaseElement* lastFound = context->LastFound();
            if ((lastFound != nullptr && !lastFound->IsExactlyType() && !lastFound->IsExactlyParameter()) ||
                (lastFound == nullptr && context->PrevToken() == toDot))
                kind.Include(kfNotSelf);
        }

        bool safe = false;
        if (kind.Has(kfRead)) {
            if (kind.Has(kfAlsoMemberAccess) && !(IsTyped() && TypeKind() == ktClass)) {
                // A record read for a member access is safe only once it has been set.
                safe = !IsRecord() || (FRefs && FRefs->IsSetNoted());
            } else {
                safe = q.InSafeRef || q.AfterAt || q.InWithHeader || q.InTypedConstDeclaration;
            }
            // Comparing an object variable looks only at the reference, not at the object behind
            // it.
            if (!safe && IsClassOrObjectVariable(this) &&
                (curr == toEquals || curr == toLeftChevron ||
                 curr == toRightChevron))
                safe = true;
        }
        // Taking the address counts as safe even when kind holds no read.
        if (q.AfterAt) {
            kind.Include(kfAfterAt);
            safe = true;
        }
        if (q.AfterAtBeforeBrackets) {
            kind.Include(kfAfterAtBeforeBrackets);
            safe = true;
        }
        if (safe) kind.Include(kfSafeRead);

        if (q.InForInit1)
            kind.Include(kfForInit1);
        else if (q.InForInit2)
            kind.Include(kfForInit2);
        if (q.InExcept) kind.Include(kfInExcept);

        if (kind.Has(kfRead)) {
            if (kind.Has(kfAssignSource)) {
                tag4 = TagAssignmentTarget(this, context);
            } else if (!IsExactlyConstructor() && !IsExactlyType() && q.InAssignmentRight &&
                       context->NumPendingCalls() == 0) {
                kind.Include(kfAssignSource);
                tag4 = TagAssignmentTarget(this, context);
            }
        }
        if (q.InBrackets || curr == toRightBrack) kind.Include(kfInBrackets);
        if (q.InAssignmentLeft) {
            kind.Include(kfInAssignLeftSide);
            // In "T(x) := y" the cast x is written, so the read becomes a set. This has to precede
            // the next kfSet test for x to be marked as assignment target.
            if (kind.Has(kfRead) && kind.Has(kfTypecasted) && !kind.Has(kfAlsoMemberAccess))
                kind.Exclude(kfRead).Include(kfSet);
        }
        if (kind.Has(kfSet)) kind.Include(kfAssignTarget);
        if (q.NextIsTrueFalse) kind.Include(kfBool);
        // With a member access, the parameter receives the member, not this element.
        if (KindIsParamPass(kind) && !kind.Has(kfAlsoMemberAccess)) {
            tag3 = context->CurrParam();
            if (IsExactlyVariable())
                if (Run() != nullptr)
                    if (const TMarkMemoryParameterFn mark = MarkMemoryParameterHook(*Run()); mark != nullptr)
                        mark(*Run(), tag3, kind);
        }
        if (kind.Has(kfTypecasted)) tag1 = context->BottomTypecast();
    }
    // Assigning to a function's name sets its result, so kfSet stays but the subprogram is no
    // assignment target.
    if (IsSubprog()) kind.Exclude(kfAssignTarget);
    if (context != nullptr) {
        if (q.InIfMain)
            kind.Include(kfInIfMain);
        else if (q.InIfElse)
            kind.Include(kfInIfElse);
        // Added last on purpose: the tests above see this flag only if the caller passed it, and
        // an earlier addition would change their outcome for an element followed by a dot.
        if (q.Curr == toDot) kind.Include(kfAlsoMemberAccess);
    }
    Refs().FinalAddReference(this, context, loc, AdjustKindsToParamMode(kind), 0, tag1, nullptr, tag3, tag4);
}

// ---------------------------------------------------------------------------
// TJumpLabel

void TJumpLabel::Clear() {
    TAbsBaseElement::Clear();
    // A negative line means the label has not been placed; IsAtLocation relies on this.
    FLabelLine = -1;
}

void TJumpLabel::Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc, IParserContext* context) {
    // Cast first, so that a source of another class is caught before anything is copied.
    TJumpLabel& src = ElemCastStrict<TJumpLabel>(source);
    TAbsBaseElement::Clone(source, objHandler, loc, context);
    FLabelLine = src.FLabelLine;
}

bool TJumpLabel::IsAtLocation(const TLoc& loc) const {
    return TAbsBaseElement::IsAtLocation(loc) || (FLabelLine >= 0 && LabelLocation() == loc);
}

void TJumpLabel::AddRef(const TLoc& loc, TKindSet kind, IParserContext* context) {
    // "L:" in a statement part places the label; it is no reference.
    if (context != nullptr && context->CurrToken() == toColon) {
        // Placing the label adds no reference, so a label that is never jumped to does not become
        // used by it.
        SetLabelLocation(loc);
        return;
    }
    RegisterRef(loc, kind, context);
}

}  // namespace orl
