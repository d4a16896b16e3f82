// Typed elements and variables: bottom and steering types, variable
// reference bookkeeping, field and property instances.
#include "model/PCodElem.h"

#include <algorithm>
#include <limits>

#include "model/PAnalysisGlobals.h"
#include "model/PInterfaceCalls.h"
#include "model/PModelServices.h"
#include "model/PObjPool.h"
#include "model/PParserContext.h"
#include "model/PUtilCla.h"

namespace orl {

namespace {
// The list accessors below return references, so without an FRare they need a vector that outlives
// the call. This one is const and stays empty, which callers see as "no expressions".
const std::vector<TBaseExpression*> NoExpressions;
}  // namespace

// ---------------------------------------------------------------------------
// TAbsTypedElement

void TAbsTypedElement::Clear() {
    TAbsBaseElement::Clear();
    FBaseType = nullptr;
    FBaseTypeKind = ktUnknown;
    // Expressions, bounds, nested outer type and ProcTypeSub all live in this block, so one reset
    // drops them together; the list accessors then fall back to NoExpressions.
    FRare.reset();
    FPasTypeKind = ktUnknown;
}

// The expression lists are copied as pointers: clone and source share the same expression objects
// afterwards. The base class part runs first, then the typed part is laid over it.
void TAbsTypedElement::Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc,
                             IParserContext* context) {
    TAbsTypedElement& src = ElemCastStrict<TAbsTypedElement>(source);
    TAbsBaseElement::Clone(source, objHandler, loc, context);
    // Goes through the setter, not the field, so that a clone that is itself a type also reports
    // its base type to NoteTypeBaseType.
    SetBaseType(src.FBaseType);
    FBaseTypeKind = src.FBaseTypeKind;
    if (src.FRare) {
        const TTypedExpressions& theirs = src.FRare->Exprs;
        TTypedExpressions& mine = Rare().Exprs;
        mine.Expressions = theirs.Expressions;
        // Expressions is overwritten even by an empty list, but bounds are taken over only when
        // the source has some; otherwise the bounds already held here stay.
        if (!theirs.LowArray.empty()) mine.LowArray = theirs.LowArray;
        if (!theirs.HighArray.empty()) mine.HighArray = theirs.HighArray;
        // Assigned directly, so this step does not add the clone to the outer type's members the
        // way SetNestedOuter would.
        FRare->NestedOuter = src.FRare->NestedOuter;
        FRare->ProcTypeSub = src.FRare->ProcTypeSub;
    } else if (FRare) {
        // A source without a rare block has neither expressions nor an outer type, so leftovers
        // here are emptied. The block itself is kept for reuse.
        FRare->Exprs.Expressions.clear();
        FRare->NestedOuter = nullptr;
        FRare->ProcTypeSub = nullptr;
    }
    FPasTypeKind = src.FPasTypeKind;
}

// A type walks its own alias chain; any other element asks its PasType, and with no type at all
// the basic type for its kind is looked up. With T1 = T2 and T2 = Integer, T1 goes to T2, then to
// Integer, whose PasType is null, and Integer is returned.
TPascalType* TAbsTypedElement::GetBottomType() const {
    // Alias chains are followed to their end; a cycle stops at the type where
    // the walk would repeat itself.
    if (IsExactlyType()) {
        const TPascalType* t = static_cast<const TPascalType*>(this);
        // The tests in the loop catch a type that names itself and a chain that returns to the
        // start. A loop further on, such as A to B to C to B, passes both tests and ends only
        // through this limit.
        for (int guard = 0; guard < MaxOwnerChain; ++guard) {
            TPascalType* next = t->PasType();
            if (next == nullptr || next == t || next == this) break;
            t = next;
        }
        // A type that aliases nothing is its own bottom type, so the result is never null on this
        // path. The cast is needed because the method is const while callers get a mutable type.
        return const_cast<TPascalType*>(t);
    }
    if (PasType() != nullptr) {
        if (TPascalType* b = PasType()->GetBottomType()) return b;
    }
    return BasicTypeOfKindFor(this, FPasTypeKind);
}

// Prefers the base type and falls back to the declared one without storing anything, unlike
// DereferencedType, which writes the fallback into FBaseType.
TPascalType* TAbsTypedElement::GetSteeringType() const { return FBaseType != nullptr ? FBaseType : PasType(); }

void TAbsTypedElement::SetNestedOuter(TPascalType* value) {
    // Stops an element from being added twice to the same outer type, and avoids allocating the
    // rare block just to store null over null.
    if (value == NestedOuter()) return;
    Rare().NestedOuter = value;
    if (value != nullptr) value->AddMember(this);
}

const std::vector<TBaseExpression*>& TAbsTypedElement::Expressions() const {
    return FRare ? FRare->Exprs.Expressions : NoExpressions;
}
const std::vector<TBaseExpression*>& TAbsTypedElement::LowArray() const {
    return FRare ? FRare->Exprs.LowArray : NoExpressions;
}
const std::vector<TBaseExpression*>& TAbsTypedElement::HighArray() const {
    return FRare ? FRare->Exprs.HighArray : NoExpressions;
}
// Creates the rare block if there is none, so use the const accessors above for plain reading.
TTypedExpressions& TAbsTypedElement::MutableExpressions() {
    return Rare().Exprs;
}

// Not a pure getter: the first call fixes the current PasType as the base type, and a later change
// of PasType no longer shows here or in GetSteeringType. The result is null while both are null.
TPascalType* TAbsTypedElement::DereferencedType() {
    if (FBaseType == nullptr) SetBaseType(PasType());
    return FBaseType;
}

void TAbsTypedElement::SetBaseType(TPascalType* t) {
    // Only types are noted, and only for a base type that is non-null and differs from the present
    // one, so setting the same value again has no side effect.
    if (t != nullptr && t != FBaseType && IsExactlyType()) NoteTypeBaseType(static_cast<TPascalType*>(this), t);
    FBaseType = t;
}

// Climbs the Owner() links and compares name keys. The element's own name is left out at the
// start; IsClassOrDescendantByName adds that test.
bool TAbsTypedElement::IsDescendantByName(int32_t nameKey) const {
    int guard = 0;
    for (const TAbsTypedElement* o = Owner(); o != nullptr && guard < MaxOwnerChain; o = o->Owner(), ++guard) {
        if (o->NameKey() == nameKey) return true;
        // Ends a chain that leads back to its start; chains that loop elsewhere end at
        // MaxOwnerChain steps.
        if (o == this) break;
    }
    return false;
}

bool TAbsTypedElement::IsClassOrDescendantByName(int32_t nameKey) const {
    return NameKey() == nameKey || IsDescendantByName(nameKey);
}

// True as soon as one variable or field declared with exactly this type has a freed reference.
// Types are compared by pointer, so an element declared through an alias of this type does not
// match.
bool TAbsTypedElement::AnyObjectFreed(const TIdentifierLists& allIds) const {
    // Either list may be absent and is then skipped.
    for (const TIdList* list : {allIds.VarsList.get(), allIds.FieldsList.get()}) {
        if (list == nullptr) continue;
        const int n = list->NumItems();
        for (int i = 0; i < n; ++i) {
            const auto* e = ElemCast<TAbsBaseElement>(list->Item(i));
            // AnyRefs must be tested before the next line, which dereferences the reference list
            // without a check.
            if (e == nullptr || e->PasType() != this || !e->AnyRefs()) continue;
            if (e->RefsOrNull()->IsFreed()) return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// TAbsPascalVariable

void TAbsPascalVariable::Clear() {
    TAbsTypedElement::Clear();
    FLastSetAs = nullptr;
    FFieldInstances.reset();
    FPropertyInstances.reset();
}

// The instance lists are copied as pointers, so the clone lists the very instances created for the
// source, and their owner is not changed here. An empty or absent list in the source leaves the
// clone's own list alone.
void TAbsPascalVariable::Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc,
                               IParserContext* context) {
    TAbsPascalVariable& src = ElemCastStrict<TAbsPascalVariable>(source);
    TAbsTypedElement::Clone(source, objHandler, loc, context);
    FLastSetAs = src.FLastSetAs;
    if (src.FFieldInstances && !src.FFieldInstances->empty())
        FFieldInstances = std::make_unique<std::vector<TAbsPascalVariable*>>(*src.FFieldInstances);
    if (src.FPropertyInstances && !src.FPropertyInstances->empty())
        FPropertyInstances = std::make_unique<std::vector<TAbsPascalVariable*>>(*src.FPropertyInstances);
}

// A type recorded as last set takes precedence over the base and declared types. An FLastSetAs
// that is not itself a type is ignored.
TPascalType* TAbsPascalVariable::GetSteeringType() const {
    if (FLastSetAs != nullptr && FLastSetAs->IsExactlyType()) return static_cast<TPascalType*>(FLastSetAs);
    return TAbsTypedElement::GetSteeringType();
}

bool TAbsPascalVariable::GetUsedOutsideUnit() const { return TAbsBaseElement::GetUsedOutsideUnit(); }

// Besides what the base class finds, one reference that is both a set and a class reference is
// enough; the two marks on separate references do not count.
bool TAbsPascalVariable::AnyRefThruClassRef() const {
    if (TAbsBaseElement::AnyRefThruClassRef()) return true;
    const TRefList* refs = RefsOrNull();
    if (refs == nullptr) return false;
    for (const TRef& r : *refs)
        if (r.Kind.Has(kfSet) && r.Kind.Has(kfClassRef)) return true;
    return false;
}

void TAbsPascalVariable::SetIsForLoopVar(bool v) {
    SetFlag(efIsForLoopVar, v);
    // Clearing the flag leaves the references as they are. When setting it, the call must follow
    // directly on the registration of the loop variable's reference, because only the last one is
    // converted.
    if (!v || NumRefs() == 0) return;
    TRef last = LastRef();
    if (!last.Kind.Has(kfRead)) return;
    // The loop header assigns its variable, so a reference recorded as a read becomes a set. This
    // changes a copy, which is why SetLastRef has to store it back.
    last.Kind.Exclude(kfRead).Include(kfSet);
    SetLastRef(last);
}

void TAbsPascalVariable::SetZeroInit(TElementFlags f) {
    TElementFlagsSet flags = Flags();
    flags.SetGroup(ZeroInitGroup, f);
    SetFlags(flags);
}

int TAbsPascalVariable::CountRefs(TKindType k) const {
    const TRefList* refs = RefsOrNull();
    if (refs == nullptr) return 0;
    int n = 0;
    for (const TRef& r : *refs)
        if (r.Kind.Has(k)) ++n;
    return n;
}

// Rests on the mark RegisterCreated puts on a reference. CopyOwnerSetRefs strips that mark, so
// creating a variable does not make its field instances count as created.
bool TAbsPascalVariable::IsCreated() const { return CountRefs(kfCreated) > 0; }
bool TAbsPascalVariable::IsSet() const { return RefsOrNull() != nullptr && RefsOrNull()->IsSet(); }
bool TAbsPascalVariable::IsPassedAsVarParam() const { return RefsOrNull() != nullptr && RefsOrNull()->HasVarParam(); }
int TAbsPascalVariable::NumSet() const { return RefsOrNull() != nullptr ? RefsOrNull()->GetNumSet() : 0; }

// Looks for an assignment that is not a creation. If the only set reference also carries kfCreated
// the answer is false; one further plain assignment makes it true.
bool TAbsPascalVariable::IsSetPure() const {
    const TRefList* refs = RefsOrNull();
    if (refs == nullptr) return false;
    for (const TRef& r : *refs)
        if (r.Kind.Has(kfSet) && !r.Kind.Has(kfCreated)) return true;
    return false;
}

bool TAbsPascalVariable::IsSetWithoutCondition() const {
    const TRefList* refs = RefsOrNull();
    if (refs == nullptr) return false;
    for (const TRef& r : *refs)
        if (r.IsSetWithoutCondition()) return true;
    return false;
}

// A single kfUnkParam reference is enough to give false, even if there is exactly one read.
// IsUnkRefOnce is the mirror case, with one such reference and no read.
bool TAbsPascalVariable::IsReadOnce() const { return NumReads() == 1 && CountRefs(kfUnkParam) == 0; }
bool TAbsPascalVariable::IsUnkRefOnce() const { return CountRefs(kfUnkParam) == 1 && NumReads() == 0; }

// Both marks must sit on the same reference; NumUnkParam_NoLoop gets its result by subtracting
// this count from the total.
int TAbsPascalVariable::NumUnkParam_Loop() const {
    const TRefList* refs = RefsOrNull();
    if (refs == nullptr) return 0;
    int n = 0;
    for (const TRef& r : *refs)
        if (r.Kind.Has(kfUnkParam) && r.Kind.Has(kfInLoop)) ++n;
    return n;
}

int TAbsPascalVariable::NumUnkParam_NoLoop() const { return NumUnkParam() - NumUnkParam_Loop(); }

// Appends without looking for duplicates; CreateFieldInstance searches the list before it gets
// here. The list is created on first use, as a null pointer stands for no instances.
void TAbsPascalVariable::AddFieldInstance(TAbsPascalVariable* obj) {
    if (!FFieldInstances) {
        FFieldInstances = std::make_unique<std::vector<TAbsPascalVariable*>>();
        FFieldInstances->reserve(8);
    }
    FFieldInstances->push_back(obj);
}

// Does not check for duplicates either: callers look with GetPropertyInstance first, as
// RegisterVariableRef does.
void TAbsPascalVariable::AddPropertyInstance(TAbsPascalVariable* obj) {
    if (!FPropertyInstances) {
        FPropertyInstances = std::make_unique<std::vector<TAbsPascalVariable*>>();
        FPropertyInstances->reserve(8);
    }
    FPropertyInstances->push_back(obj);
}

// Matches by name key, and the first entry with that name settles the result. CreateFieldInstance
// compares the field object instead.
TPascalFieldInstance* TAbsPascalVariable::GetFieldInstance(int32_t nameKey) const {
    if (!FFieldInstances) return nullptr;
    for (TAbsPascalVariable* v : *FFieldInstances)
        if (v->NameKey() == nameKey) return ElemCast<TPascalFieldInstance>(v);
    return nullptr;
}

TPascalPropertyInstance* TAbsPascalVariable::GetPropertyInstance(int32_t nameKey) const {
    if (!FPropertyInstances) return nullptr;
    for (TAbsPascalVariable* v : *FPropertyInstances)
        if (v->NameKey() == nameKey) return ElemCast<TPascalPropertyInstance>(v);
    return nullptr;
}

bool TAbsPascalVariable::HasAnyFields() const { return PasType() != nullptr && PasType()->HasField(); }

// Searches from the end, so the set reference nearest the end of the list gets the extra mark.
// Without a set reference nothing changes.
void TAbsPascalVariable::AddToLatestSet(TKindType kind) {
    TRefList* refs = RefsOrNull();
    if (refs == nullptr) return;
    for (int i = refs->Count() - 1; i >= 0; --i) {
        // A copy is changed and written back with SetLocation; changing the copy alone would have
        // no effect on the list.
        TRef r = refs->GetLocation(i);
        if (!r.Kind.Has(kfSet)) continue;
        r.Kind.Include(kind);
        refs->SetLocation(i, r);
        return;
    }
}

// Must be called right after the creating assignment was registered, as the last reference is
// taken to be that assignment. With no references the method returns early, and theType is not
// marked as instantiated either.
void TAbsPascalVariable::RegisterCreated(TPascalConstructor* theConstructor, TPascalType* theType) {
    TRefList* refs = RefsOrNull();
    if (refs == nullptr || refs->Count() == 0) return;
    TRef r = refs->GetLocation(refs->Count() - 1);
    r.Kind.Include(kfCreated);
    // Tag2 keeps the constructor that was used. CopyOwnerSetRefs clears it in the copies it makes.
    if (theConstructor != nullptr) r.SetTag2(theConstructor);
    refs->SetLocation(refs->Count() - 1, r);
    if (theType != nullptr) theType->SetClassInstantiated(true);
}

// Works on the last reference, so it has to follow the registration of the reference that frees
// the object.
void TAbsPascalVariable::RegisterFreed() {
    TRefList* refs = RefsOrNull();
    if (refs == nullptr || refs->Count() == 0) return;
    TRef r = refs->GetLocation(refs->Count() - 1);
    // A reference that passes the variable as a parameter does not get kfFreed; it only loses its
    // tag and its member access mark.
    if (KindIsParamPass(r.Kind)) {
        r.SetTag2(nullptr);
        r.Kind.Exclude(kfAlsoMemberAccess);
    } else {
        r.Kind.Include(kfFreed);
    }
    refs->SetLocation(refs->Count() - 1, r);
}

void TAbsPascalVariable::CopyOwnerSetRefs(const TLoc& loc) {
    auto* owner = ElemCast<TAbsBaseElement>(Owner());
    if (owner == nullptr) return;
    TRefList& ownerRefs = owner->Refs();
    // The owner's references seen by the last copy need no second look when
    // neither the owner's set references nor the copies were moved or changed
    // since (appends aside) and the place moved on within the module without
    // reaching a set reference it left out: those it copied are still here,
    // and those it left out are still out. The last of them is looked at
    // again: a change of the last reference in place is no edit.
    auto* self = ElemCast<TPascalFieldInstance>(this);
    // These starting values mean a full scan with nothing left out yet; they change only if the
    // remembered state still holds.
    int from = 0;
    TExpandedLine skipped = std::numeric_limits<TExpandedLine>::max();
    if (self != nullptr && NumRefs() > 0) {
        const TPascalFieldInstance::TOwnerSetCopy& seen = self->OwnerSetCopy();
        const TRefList& own = Refs();
        if (ownerRefs.ID() != 0 && own.ID() != 0 && seen.OwnerList == ownerRefs.ID() && seen.OwnList == own.ID() &&
            seen.OwnerEdits == ownerRefs.Edits() &&
            seen.OwnEdits == own.ImplicitSetEdits() && ownerRefs.Edits() != TRefList::kEditsUnknown &&
            own.ImplicitSetEdits() != TRefList::kEditsUnknown && seen.Module == loc.Module && seen.Line <= loc.Line &&
            loc.Line < seen.SkippedLine && seen.OwnerCount <= ownerRefs.Count()) {
            // With 5 owner references seen before and 7 now, the scan covers indexes 6, 5 and 4.
            // The lower bound of 0 covers an owner that had none.
            from = std::max(seen.OwnerCount - 1, 0);
            // Set references below the starting index are not visited again, so the nearest line
            // left out earlier has to be carried over.
            skipped = seen.SkippedLine;
        }
    }
    for (int i = ownerRefs.Count() - 1; i >= from; --i) {
        // Most of the owner's references are passed over: only a copied one is copied.
        const TRef& held = ownerRefs.GetLocation(i);
        if (!held.Kind.Has(kfSet) || held.Loc.Module != loc.Module) continue;
        // A set on the same line as loc is still copied. The smallest line left out is kept,
        // because reaching it ends the shortcut.
        if (held.Loc.Line > loc.Line) {
            skipped = std::min(skipped, held.Loc.Line);
            continue;
        }
        TRef r = held;
        // The copy stands for an assignment of the whole structure, so marks about creation and
        // typecasts, which concern the owner itself, are removed.
        r.Kind.Include(kfImplicit).Exclude(kfCreated).Exclude(kfInTypecast).Exclude(kfTypecasted);
        r.SetTag2(nullptr);
        // Only a variable that already has a reference of its own receives copies. The search for
        // an equal reference keeps repeated scans from inserting duplicates.
        if (NumRefs() > 0 && !Refs().ExistsFromFront(r)) Refs().InsertFirst(r);
    }
    // With no reference of its own nothing was copied: nothing to remember.
    if (self == nullptr || NumRefs() == 0) return;
    TPascalFieldInstance::TOwnerSetCopy& seen = self->OwnerSetCopy();
    // Stored after the loop, so the insertions just made are already part of the remembered state.
    seen.OwnerList = ownerRefs.ID();
    seen.OwnList = Refs().ID();
    seen.OwnerEdits = ownerRefs.Edits();
    seen.OwnEdits = Refs().ImplicitSetEdits();
    seen.OwnerCount = ownerRefs.Count();
    seen.Module = loc.Module;
    seen.Line = loc.Line;
    seen.SkippedLine = skipped;
}

// Takes kind by value, so the adjustments RegisterVariableRef makes to its reference parameter do
// not reach the caller.
void TAbsPascalVariable::AddRef(const TLoc& loc, TKindSet kind, IParserContext* context) {
    RegisterVariableRef(loc, kind, context);
}

// Records one reference and everything that follows from it: the default property behind a
// bracket, a function result being set, the owner's assignments for a field instance, and the
// fields of a structure. It reads the parser's current token and state, so it must run while the
// parser is still at the reference. Note that kind is changed in place.
void TAbsPascalVariable::RegisterVariableRef(const TLoc& loc, TKindSet& kind, IParserContext* context) {
    // The kind as passed in, kept because kind may be altered below. The step that passes an
    // assignment on to the fields uses this one.
    const TKindSet incoming = kind;
    // Member access through a structured variable: the variable is only read.
    if (IsStructureKind(PasTypeKind()) && context != nullptr &&
        (context->CurrToken() == toDot || context->PeekNextTokenNoFill2(0) == toDot)) {
        // In R.A := 1 the assignment concerns A, so R is recorded as a read with member access.
        // The early return also skips the default property, function result and field steps, none
        // of which applies to the part before the dot.
        kind.Exclude(kfSet).Include(kfRead).Include(kfAlsoMemberAccess);
        RegisterRef(loc, kind, context);
        if (IsExactlyFieldInstance()) CopyOwnerSetRefs(loc);
        return;
    }
    if (context != nullptr) {
        if (context->InMinorCodeType(mtInInherited) &&
            (IsExactlyField() || IsExactlyFieldInstance() || IsExactlyProperty()))
            kind.Include(kfNotSelf);
        // In "for X in List" the loop assigns each element to X, so the reference is a set. Since
        // incoming keeps the old kind, this change alone does not spread to the fields of X.
        if (context->InMinorDeclType(dtForLoopHeader) && context->CurrKeyword() == sIn)
            kind.Exclude(kfRead).Include(kfSet);
    }
    // Has to come before CopyOwnerSetRefs, which copies nothing into a variable without a
    // reference of its own.
    RegisterRef(loc, kind, context);

    // Default array property: L[I] reads or writes the property instance.
    TPascalType* type = PasType();
    if (type != nullptr && type->PasTypeKind() == ktClass && type->DefaultProperty() != nullptr &&
        context != nullptr && context->CurrToken() == toLeftBrack) {
        TKindSet k = kind;
        // The direction comes from the side of the assignment, not from the kind of the variable.
        // In L[I] := 5 the property instance is set whatever was recorded for L; outside the left
        // side it counts as read.
        k.Exclude(kfRead).Exclude(kfSet).Include(context->InAssignmentLeft() ? kfSet : kfRead);
        if (context->InAssignmentRight()) k.Include(kfAssignSource);
        TPascalProperty* prop = type->DefaultProperty();
        TPascalPropertyInstance* inst = GetPropertyInstance(prop->NameKey());
        // One instance per variable and property name: the first bracket access creates it and
        // enters it in the run's list, later ones find it again.
        if (inst == nullptr) {
            inst = prop->CreatePropertyInstance(this);
            if (Run() != nullptr) Run()->AllIds().PropertyInstancesList->AddId(inst);
        }
        // Lands in TPascalPropertyInstance::AddRef, which passes the access on to the property's
        // reader or writer.
        inst->AddRef(loc, k, context);
    }

    // An assignment to the function result.
    if ((kind.Has(kfSet) || kind.Has(kfUnkParam)) && SubProgOwner() != nullptr && SubProgOwner()->IsAnyFunction() &&
        context != nullptr && context->CurrSubProg() != nullptr && context->CurrSubProg()->IsAnyFunction()) {
        // The function that owns the variable, which need not be the one being parsed: a nested
        // function that sets the outer function's result adds the location to the outer function.
        auto* func = static_cast<TPascalFunction*>(SubProgOwner());
        const bool isBP7 = Run() != nullptr && Run()->Compiler == TCompilerVersion::BP7;
        // Assigning to the function's own name counts for every compiler version, while Result is
        // recognised only when the compiler is not BP7. Run() is tested first because
        // KnownNameKeys dereferences it.
        if ((Run() != nullptr && NameKey() == KnownNameKeys(*Run()).Result && !isBP7) || NameKey() == func->NameKey())
            func->ResultSetLocations()->AddLocation(loc);
    }

    if (IsExactlyFieldInstance()) CopyOwnerSetRefs(loc);

    // Setting a structured variable implicitly sets its fields.
    if (incoming.Has(kfSet) && IsStructureKind(PasTypeKind()) && FFieldInstances) {
        // A copy is walked, so an instance added to the list during these calls cannot invalidate
        // the iteration. A field that is itself a structure handles its own fields in the same way
        // when its AddRef runs.
        const std::vector<TAbsPascalVariable*> instances = *FFieldInstances;
        for (TAbsPascalVariable* f : instances) f->AddRef(loc, incoming + kfImplicit, context);
    }
}

// ---------------------------------------------------------------------------
// TPascalField

void TPascalField::Clear() {
    TAbsPascalVariable::Clear();
    FCaseBranchIndex = 0;
}

void TPascalField::Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc, IParserContext* context) {
    TPascalField& src = ElemCastStrict<TPascalField>(source);
    TAbsPascalVariable::Clone(source, objHandler, loc, context);
    FCaseBranchIndex = src.FCaseBranchIndex;
}

// A read of a field that belongs to a class gets kfSafeRead: Object Pascal clears an instance's
// memory on creation, so such a field has a defined value before its first assignment. Properties
// also come through here but fail the IsExactlyField test.
void TPascalField::FieldAddRef(const TLoc& loc, TKindSet kind, IParserContext* context) {
    if (IsExactlyField() && Owner() != nullptr && Owner()->PasTypeKind() == ktClass && kind.Has(kfRead))
        kind.Include(kfSafeRead);
    RegisterVariableRef(loc, kind, context);
}

void TPascalField::AddRef(const TLoc& loc, TKindSet kind, IParserContext* context) { FieldAddRef(loc, kind, context); }

bool TPascalField::GetUsedOutsideUnit() const {
    if (TAbsPascalVariable::GetUsedOutsideUnit()) return true;
    // A field shares the fate of its type: once the owner is used outside the unit, the field
    // counts as used there too, without a reference of its own.
    return Owner() != nullptr && Owner()->GetUsedOutsideUnit();
}

bool TPascalField::GetUsedInInterface() const {
    if (TAbsBaseElement::GetUsedInInterface()) return true;
    return Owner() != nullptr && (Owner()->GetUsedOutsideUnit() || Owner()->GetUsedInInterface());
}

// Finds or creates the instance that stands for this field within one variable, so that R1.A and
// R2.A keep separate references. Repeated calls with the same variable return the same object,
// which lets callers use it without checking first.
TPascalFieldInstance* TPascalField::CreateFieldInstance(TAbsPascalVariable* strucVar) {
    if (strucVar->FieldInstances() != nullptr) {
        for (TAbsPascalVariable* v : *strucVar->FieldInstances()) {
            auto* fi = ElemCast<TPascalFieldInstance>(v);
            if (fi != nullptr && fi->StrucField() == this) return fi;
        }
    }
    TElementFlags scope = strucVar->Scope();
    TPascalFieldInstance* inst = NewPooledFieldInstance(*Run(), Name(), strucVar->DeclarationBeginsLoc(), scope);
    // The mark is inherited downwards. If P is a property instance, the instance for P.A gets it
    // from P, and the one for P.A.B gets it from P.A.
    inst->SetHasPropInOwnerChain((strucVar->IsExactlyFieldInstance() &&
                                  static_cast<TPascalFieldInstance*>(strucVar)->HasPropInOwnerChain()) ||
                                 strucVar->IsExactlyPropertyInstance());
    inst->SetPasType(PasType());
    inst->SetPasTypeKind(PasTypeKind());
    // A field of an anonymous type (A: array[0..5] of TExtra) has its
    // element type only here.
    inst->SetBaseType(BaseType());
    inst->SetBaseTypeKind(BaseTypeKind());
    inst->SetOwner(strucVar);
    inst->SetScope(scope);
    inst->SetSubProgOwner(strucVar->SubProgOwner());
    strucVar->AddFieldInstance(inst);
    inst->SetStrucField(this);
    // The new instance points back at this field through its StrucField.
    SetMustKeep(true);
    if (Run() != nullptr) Run()->AllIds().FieldInstancesList->AddId(inst);
    return inst;
}

// ---------------------------------------------------------------------------
// TPascalProperty

void TPascalProperty::Clear() {
    TPascalField::Clear();
    FImplInterfaceProperty = nullptr;
    FReadObj = nullptr;
    FWriteObj = nullptr;
    FIndexSignature.clear();
    FUsedFromOtherUnit = false;
    FIndexOverloaded = false;
}

// Also adapts the base type when the owner was instantiated from a generic type.
// FUsedFromOtherUnit is not taken over, so use of the source does not count as use of the clone.
void TPascalProperty::Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc,
                            IParserContext* context) {
    TPascalProperty& src = ElemCastStrict<TPascalProperty>(source);
    TPascalField::Clone(source, objHandler, loc, context);
    FImplInterfaceProperty = src.FImplInterfaceProperty;
    FReadObj = src.FReadObj;
    FWriteObj = src.FWriteObj;
    FIndexSignature = src.FIndexSignature;
    FIndexOverloaded = src.FIndexOverloaded;
    const TAbsTypedElement* srcOwner = src.Owner();
    const TAbsTypedElement* myOwner = Owner();
    if (srcOwner == nullptr || myOwner == nullptr || srcOwner->GenericParams() == nullptr) return;
    const auto& params = *srcOwner->GenericParams();
    for (size_t i = 0; i < params.size(); ++i) {
        // BaseType() was just copied from the source, so it may still be one of the source owner's
        // type parameters. With parameters K, V and arguments Integer, TItem, a base type V
        // matches at index 1 and becomes TItem.
        if (params[i] != BaseType()) continue;
        if (myOwner->GenericArgs() != nullptr && i < myOwner->GenericArgs()->size())
            SetBaseType((*myOwner->GenericArgs())[i]);
        break;
    }
}

// Always makes a new instance, unlike CreateFieldInstance. The caller has to look for an existing
// one first and enter the result in the run's property instance list, as RegisterVariableRef does.
TPascalPropertyInstance* TPascalProperty::CreatePropertyInstance(TAbsPascalVariable* strucVar) {
    TElementFlags scope = strucVar->Scope();
    TPascalPropertyInstance* inst = NewPooledPropertyInstance(*Run(), Name(), strucVar->DeclarationBeginsLoc(), scope);
    inst->SetPasType(PasType());
    inst->SetPasTypeKind(PasTypeKind());
    inst->SetOwner(strucVar);
    inst->SetScope(scope);
    inst->SetSubProgOwner(strucVar->SubProgOwner());
    strucVar->AddPropertyInstance(inst);
    inst->SetProp(this);
    inst->SetBaseType(BaseType());
    SetMustKeep(true);
    return inst;
}

// Null when the property has no owner, when no member of that name is found, or when the member
// found is not a property.
TAbsBaseElement* TPascalProperty::FindOverriddenProperty() const {
    std::vector<TAbsTypedElement*> chain;
    if (Owner() == nullptr) return nullptr;
    CollectOwnerChain(Owner(), chain);
    TAbsTypedElement* found = nullptr;
    TAbsBaseElement* m = FindSameNamedMemberInTypes(this, chain, 1, found);
    // Only a property of that name counts as the one redeclared here.
    return m != nullptr && m->IsOfFamily(TElementClass::PascalProperty) ? m : nullptr;
}

// The property's own reference is recorded first, then its accessors are served. FieldAddRef
// receives a copy, so the accessors see the kind as it was passed in.
void TPascalProperty::AddRef(const TLoc& loc, TKindSet kind, IParserContext* context) {
    FieldAddRef(loc, kind, context);
    AddAccessorRefs(loc, kind, context);
}

namespace {

// The property whose accessors are being served (an accessor that names its
// own property must not recurse); a thread's own, as runs may parse on
// threads of their own side by side.
thread_local const TPascalProperty* ServedProperty = nullptr;

// A property access is written without a call, so the edge from the current routine to the
// accessor is added here. Fields have no edge, and neither does an access outside any routine. The
// accessor must not be null.
void AddCallEdge(TAbsBaseElement* accessor, IParserContext* context) {
    if (context == nullptr || !accessor->IsSubprog()) return;
    TAbsSubprog* caller = context->CurrSubProg();
    if (caller == nullptr) return;
    caller->AddCall(static_cast<TAbsSubprog*>(accessor));
}

// Accepts null. A true result also means the accessor is a method, which the cast to TAbsSubprog
// in ServeInterfaceAccessor relies on.
bool IsInterfaceAccessor(const TAbsBaseElement* accessor) {
    if (accessor == nullptr || !(accessor->IsExactlyStrucProcedure() || accessor->IsExactlyStrucFunction()))
        return false;
    const TAbsTypedElement* owner = accessor->Owner();
    return owner != nullptr && owner->IsExactlyType() &&
           (owner->PasTypeKind() == ktInterface || owner->PasTypeKind() == ktDispInterface);
}

// An accessor of an interface serves the one class of the run that
// implements the interface, known only after the last unit: the reference
// goes to the class found so far, else the interface's accessor holds it, and
// it is noted for MoveInterfaceCallsToImplementers to settle.
void ServeInterfaceAccessor(TAbsBaseElement* accessor, const TLoc& loc, TKindSet kinds, IParserContext* context) {
    auto* own = static_cast<TAbsSubprog*>(accessor);
    TAbsSubprog* holder = nullptr;
    // Without exactly one known implementing method the interface's own accessor holds the
    // reference for the time being.
    if (!FindSoleImplementingMethod(accessor, holder) || holder == nullptr) holder = own;
    const int before = holder->NumRefs();
    holder->AddRef(loc, kinds, context);
    // The call edge is added only for a method of a class; while the interface's accessor is the
    // holder, no edge is made here.
    if (holder != own) AddCallEdge(holder, context);
    // If AddRef did not lengthen the list, LastRef would be some earlier reference, so there is
    // nothing to note.
    if (holder->NumRefs() == before || accessor->Run() == nullptr) return;
    TAbsSubprog* caller = context != nullptr ? context->CurrSubProg() : nullptr;
    // Uses the location as the holder stored it, together with the holder and the caller, so the
    // noted entry matches the reference just added.
    NoteInterfaceAccessorServed(*accessor->Run(), own, holder, caller, holder->LastRef().Loc);
}

}  // namespace

// Passes an access to the property on to the members behind it, marked implicit because the source
// does not name them. Reading serves the reader, setting serves the writer, and a kind with both
// marks serves both.
void TPascalProperty::AddAccessorRefs(const TLoc& loc, TKindSet kind, IParserContext* context) {
    if (ServedProperty == this) return;
    // The outer value is kept and put back at the end, because an accessor's AddRef may lead to
    // another property that sets ServedProperty for itself.
    const TPascalProperty* previous = ServedProperty;
    ServedProperty = this;
    const TKindSet k = kind + kfImplicit;
    if (kind.Has(kfRead) && FReadObj != nullptr) {
        FReadObj->AddRef(loc, k, context);
        AddCallEdge(FReadObj, context);
    }
    if (kind.Has(kfSet) && FWriteObj != nullptr) {
        if (FWriteObj->IsSubprog()) {
            // A setter is called, not assigned. With "write SetP", P := 1 gives SetP an implicit
            // read; with "write FP", the field FP gets an implicit set.
            FWriteObj->AddRef(loc, ReplaceKind(k, kfSet, kfRead), context);
            AddCallEdge(FWriteObj, context);
        } else if (FWriteObj->IsExactlyField()) {
            FWriteObj->AddRef(loc, k, context);
        }
    }
    if (ModuleIndex() != loc.Module) FUsedFromOtherUnit = true;
    ServedProperty = previous;
}

// ---------------------------------------------------------------------------
// Instances

std::string TPascalFieldInstance::GetQualifiedName() const {
    // Recurses through the owners, so field B in field A of variable R yields R's qualified name
    // followed by ".A.B".
    if (Owner() != nullptr) return Owner()->GetQualifiedName() + "." + Name();
    return Name();
}

void TPascalFieldInstance::Clear() {
    TPascalVariable::Clear();
    // The remembered state describes reference lists as they were before the clearing, so it must
    // not survive it.
    FOwnerSetCopy = {};
    FStrucField = nullptr;
    FHasPropInOwnerChain = false;
}

void TPascalFieldInstance::Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc,
                                 IParserContext* context) {
    TPascalFieldInstance& src = ElemCastStrict<TPascalFieldInstance>(source);
    TPascalVariable::Clone(source, objHandler, loc, context);
    // The owner copy state is not taken over, because it names the source's own reference list;
    // the clone's first copy then works from its own state.
    FStrucField = src.FStrucField;
}

// Using a structure as a whole uses its fields, so an instance counts as used when it or any owner
// up the chain is.
bool TPascalFieldInstance::GetUsed() const { return TAbsBaseElement::GetUsed() || AnyOwnerUsed(); }

bool TPascalFieldInstance::AnyOwnerUsed() const {
    int guard = 0;
    for (const TAbsBaseElement* o = Owner(); o != nullptr && guard < MaxOwnerChain; o = o->Owner(), ++guard) {
        if (o == this) break;
        if (o->GetUsed()) return true;
    }
    return false;
}

void TPascalPropertyInstance::Clear() {
    TPascalVariable::Clear();
    FProp = nullptr;
}

void TPascalPropertyInstance::AddRef(const TLoc& loc, TKindSet kind, IParserContext* context) {
    TKindSet k = kind;
    // Records the access directly, without the extra steps of RegisterVariableRef. A copy is
    // handed over so that the accessors still get the kind as it came in.
    RegisterRef(loc, k, context);
    if (FProp != nullptr) AddAccessorRefs(loc, kind, context);
}

// The counterpart of TPascalProperty::AddAccessorRefs for an access through a particular variable.
// It also settles interface accessors and updates the field instance behind the property. FProp
// must be set, which AddRef checks.
void TPascalPropertyInstance::AddAccessorRefs(const TLoc& loc, TKindSet kind, IParserContext* context) {
    const TKindSet k = kind + kfImplicit;
    auto* strucVar = ElemCast<TAbsPascalVariable>(Owner());
    auto serveField = [&](TAbsBaseElement* accessor, TKindSet kinds) {
        accessor->AddRef(loc, kinds, context);
        // For X.P with "read FP", both the field FP and the instance X.FP get the implicit
        // reference. The cast holds because serveField is called only for accessors that are
        // exactly fields.
        if (strucVar != nullptr) static_cast<TPascalField*>(accessor)->CreateFieldInstance(strucVar)->AddRef(loc, kinds, context);
    };
    if (kind.Has(kfRead)) {
        TAbsBaseElement* reader = FProp->ReadObj();
        // Tested before the general routine case, since an interface method is a routine too and
        // would otherwise keep the reference on the interface.
        if (IsInterfaceAccessor(reader)) {
            ServeInterfaceAccessor(reader, loc, k, context);
        } else if (reader != nullptr && reader->IsSubprog()) {
            reader->AddRef(loc, k, context);
            AddCallEdge(reader, context);
        } else if (reader != nullptr && reader->IsExactlyField()) {
            serveField(reader, k);
        }
    }
    if (kind.Has(kfSet)) {
        TAbsBaseElement* writer = FProp->WriteObj();
        if (IsInterfaceAccessor(writer)) {
            // As with any setter, the method is called, so the set mark is replaced by a read.
            ServeInterfaceAccessor(writer, loc, ReplaceKind(k, kfSet, kfRead), context);
        } else if (writer != nullptr && writer->IsSubprog()) {
            writer->AddRef(loc, ReplaceKind(k, kfSet, kfRead), context);
            AddCallEdge(writer, context);
        } else if (writer != nullptr && writer->IsExactlyField()) {
            serveField(writer, k);
        }
    }
    if (ModuleIndex() != loc.Module) FProp->SetUsedFromOtherUnit(true);
}

// ---------------------------------------------------------------------------
// TPascalParameter

void TPascalParameter::SetParamType(TElementFlags f) {
    TElementFlagsSet flags = Flags();
    flags.SetGroup(ParamKindGroup, f);
    SetFlags(flags);
}

bool TPascalParameter::IsUntyped() const {
    const TElementFlags t = ParamType();
    return t == efUntypedConst_Param || t == efUntypedVar_Param || t == efUntypedOut_Param;
}

bool TPascalParameter::AnyVarOrOut() const {
    const TElementFlags t = ParamType();
    return t == efVar_Param || t == efUntypedVar_Param || t == efOut_Param || t == efUntypedOut_Param;
}

// Name and parameter kind must agree first, then the types are compared from the strictest test to
// the loosest: same type object, alias, base type, and finally base kind.
bool TPascalParameter::SameOverloadParam(const TPascalParameter& param) const {
    if (NameKey() != param.NameKey() || !SameParamType(param)) return false;
    if (PasType() == nullptr && param.PasType() == nullptr && PasTypeKind() == param.PasTypeKind()) return true;
    if (PasType() != nullptr && PasType() == param.PasType()) return true;
    if (PasType() != nullptr && param.PasType() != nullptr && PasType()->IsTypeAlias(param.PasType())) return true;
    // Once either side has a base type, this comparison decides: a parameter with a base type
    // never equals one without.
    if (BaseType() != nullptr || param.BaseType() != nullptr) return BaseType() == param.BaseType();
    // Two unknown kinds are not taken as equal, since nothing is known that would make them match.
    return BaseTypeKind() == param.BaseTypeKind() && BaseTypeKind() != ktUnknown;
}

// Zero-based position, found by object identity rather than by name; -1 when there is no routine,
// no parameter list or no match.
int TPascalParameter::ParamIndex() const {
    const TAbsSubprog* sub = SubProgOwner();
    if (sub == nullptr || sub->ParamsOrNull() == nullptr) return -1;
    const auto& params = *sub->ParamsOrNull();
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i] == this) return static_cast<int>(i);
    return -1;
}

// Only ktInterface counts here, while IsInterfaceAccessor also accepts ktDispInterface.
bool TPascalParameter::SubprogBelongsToInterface() const {
    const TAbsSubprog* sub = SubProgOwner();
    return sub != nullptr && sub->Owner() != nullptr && sub->Owner()->IsExactlyType() &&
           sub->Owner()->PasTypeKind() == ktInterface;
}

// Builds a text in declaration style, for instance "var " before the name and " : Integer" after
// it. A parameter without a type gets no type part.
std::string TPascalParameter::GetExtendedName() const {
    std::string prefix;
    switch (ParamType()) {
        case efConst_Param: case efUntypedConst_Param: prefix = "const "; break;
        case efVar_Param: case efUntypedVar_Param: prefix = "var "; break;
        case efOut_Param: case efUntypedOut_Param: prefix = "out "; break;
        default: break;
    }
    std::string s = prefix + TAbsPascalVariable::GetExtendedName();
    if (PasType() != nullptr) s += " : " + PasType()->Name();
    return s;
}

// A method's heading appears again in the implementation, so places inside that second heading
// count as the parameter's location too.
bool TPascalParameter::IsAtLocation(const TLoc& loc) const {
    return TAbsBaseElement::IsAtLocation(loc) || InRoutineHeading(loc);
}

bool TPascalParameter::InRoutineHeading(const TLoc& loc) const {
    const TAbsSubprog* sub = SubProgOwner();
    if (sub == nullptr) return false;
    return LocNotBefore(loc, sub->ImplementationBeginsLoc()) && loc.Module == sub->CodeBeginsLoc().Module &&
           loc.Line <= sub->CodeBeginsLoc().Line;
}

// ---------------------------------------------------------------------------
// TPascalConstant

void TPascalConstant::Clear() {
    TAbsPascalVariable::Clear();
    FEnumOrdinal = 0;
    FScopedEnumValue = false;
    FValueKey = -1;
    // FIntValue is reset to 0, which is also a legitimate value, so this kind is what tells that
    // no integer value is held.
    FIntValueKind = TIntValue::None;
    FIntValue = 0;
}

void TPascalConstant::Clone(TAbsElement& source, IObjectHandler* objHandler, const TLoc& loc,
                            IParserContext* context) {
    TPascalConstant& src = ElemCastStrict<TPascalConstant>(source);
    TAbsPascalVariable::Clone(source, objHandler, loc, context);
    FEnumOrdinal = src.FEnumOrdinal;
    FScopedEnumValue = src.FScopedEnumValue;
    FValueKey = src.FValueKey;
    FIntValueKind = src.FIntValueKind;
    FIntValue = src.FIntValue;
}

void TPascalConstant::AddRef(const TLoc& loc, TKindSet kind, IParserContext* context) {
    // A true constant can only be read.
    if (!TypedConstant()) {
        // Passing a true constant cannot change it, so a var parameter mark becomes a value
        // parameter mark, and the next line turns any set into a read. Typed constants skip both
        // and keep the kind they came with.
        if (kind.Has(kfVarParam)) kind.Exclude(kfVarParam).Include(kfValParam);
        kind.Exclude(kfSet).Include(kfRead);
    }
    RegisterVariableRef(loc, kind, context);
}

bool TPascalConstant::GetUsedInInterface() const {
    if (TAbsBaseElement::GetUsedInInterface()) return true;
    // An enumeration value has its type as owner and counts as used along with it. Other constants
    // need a use of their own.
    return IsEnumerated() && Owner() != nullptr && (Owner()->GetUsedOutsideUnit() || Owner()->GetUsedInInterface());
}

}  // namespace orl
