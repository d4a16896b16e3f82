/*
 * Settles which same-named element an identifier in a listing denotes, using its source line, what
 * stands before it and the class in scope. Two lookup tables, filled from the model on first use,
 * give the class whose method covers a line and the result variable named on it. The other
 * functions keep no state and work on elements and references the caller supplies. One group
 * follows a qualifier to its type and member and ranks candidates, a lower rank fitting better.
 * The other moves a call noted on a method to the one its static class would bind, with predicates
 * telling when that applies.
 */
#include "docwriter/listings/NListingBinding.h"

#include <algorithm>

#include "analysis/PManager.h"
#include "docwriter/listings/PSrcList.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PIdentifiers.h"
#include "model/PModelServices.h"
#include "model/PRefList.h"
#include "model/PUtilCla.h"

namespace orl {
namespace {

// Nil on either side gives false, so an unknown static class never counts as related to an owner.
bool IsSameOrAncestor(const TAbsTypedElement* A, const TAbsTypedElement* Of) {
    return A != nullptr && Of != nullptr && (A == Of || IsAncestorOf(A, Of));
}

const TAbsTypedElement* OwnerOf(const TAbsElement* Elem) {
    const auto* base = ElemCast<TAbsBaseElement>(Elem);
    return base != nullptr && Elem->IsMember() ? base->Owner() : nullptr;
}

}  // namespace

// The first call walks the method lists and keeps the spans; later calls only search them, so
// methods entered in the model afterwards are not seen.
const TAbsTypedElement* TEnclosingClasses::At(const TLoc& Loc) {
    if (!FMade) {
        FMade = true;
        const TIdentifierLists& ids = FHandler.Globals().AllIds();
        // Only routines of types are read here, so a line in a plain routine finds no span and
        // yields nil.
        for (const TIdList* list : {ids.StrucProcsList.get(), ids.StrucFuncsList.get(), ids.ConstructorsList.get(),
                                    ids.DestructorsList.get(), ids.OperatorsList.get()}) {
            if (list == nullptr) continue;
            for (TAbsElement* e : list->Items()) {
                if (e == nullptr || !e->IsSubprog() || e->GetModuleIndex() < 0) continue;
                const TAbsTypedElement* owner = OwnerOf(e);
                const TLoc start = e->SourceStart();
                const TLoc stop = e->SourceStop();
                // A span is filed under the module of its start, so a start in another module than
                // the element's own is left out, as are missing or reversed ends, which would
                // spoil the search below.
                if (owner == nullptr || start.IsUndefined() || stop.IsUndefined() || stop.Line < start.Line ||
                    start.Module != e->GetModuleIndex())
                    continue;
                FSpans[start.Module].push_back({start.Line, stop.Line, owner});
            }
        }
        // The binary search below needs each module's spans in order of their first line.
        for (auto& [module, spans] : FSpans)
            std::sort(spans.begin(), spans.end(), [](const TSpan& A, const TSpan& B) { return A.Start < B.Start; });
    }
    const auto found = FSpans.find(Loc.Module);
    if (found == FSpans.end()) return nullptr;
    const std::vector<TSpan>& spans = found->second;
    // Methods do not nest: the last one starting at or before the line is
    // the only one that can hold it.
    auto after = std::upper_bound(spans.begin(), spans.end(), Loc.Line,
                                  [](TExpandedLine Line, const TSpan& S) { return Line < S.Start; });
    // Every span starts after the line, and there is nothing before the first to step back to.
    if (after == spans.begin()) return nullptr;
    --after;
    return Loc.Line <= after->Stop ? after->Class : nullptr;
}

const TAbsElement* TResultVariables::At(const TLoc& Loc) {
    if (!FMade) {
        FMade = true;
        const TIdentifierLists& ids = FHandler.Globals().AllIds();
        for (const TIdList* list : {ids.FuncsList.get(), ids.StrucFuncsList.get(), ids.OperatorsList.get()}) {
            if (list == nullptr) continue;
            for (TAbsElement* e : list->Items()) {
                const auto* function = ElemCast<TPascalFunction>(e);
                const TPascalVariable* result = function != nullptr ? function->ResultVar() : nullptr;
                const TRefList* refs = result != nullptr ? result->RefsOrNull() : nullptr;
                // A function without a result variable, or whose result has no references, adds no
                // lines.
                if (refs == nullptr) continue;
                // A line naming the results of two functions (a one-line
                // local function) keeps the first.
                for (const TRef& r : *refs) FByLine.try_emplace(r.Loc.ModuleLine(), result);
            }
        }
    }
    const auto found = FByLine.find(Loc.ModuleLine());
    return found == FByLine.end() ? nullptr : found->second;
}

// The type test comes first because a type is itself typed: for a class name before the dot, the
// members are those of that class, not of whatever type it may carry.
const TAbsTypedElement* QualifierType(const TAbsElement* Qualifier) {
    if (Qualifier == nullptr || !Qualifier->IsTyped()) return nullptr;
    const auto* typed = static_cast<const TAbsTypedElement*>(Qualifier);
    if (Qualifier->IsExactlyType()) return typed;
    return typed->PasType();
}

// Works in two stages: references on the line itself, then, only for a first occurrence with no
// reference of the qualifier on that line, the lines just above.
TAbsElement* MemberReachedAt(const TAbsElement* Qualifier, const TLoc& Loc, std::int32_t NameKey, int Occurrence) {
    const auto* base = ElemCast<TAbsBaseElement>(Qualifier);
    if (base == nullptr || NameKey == -1) return nullptr;
    const TRefList* refs = base->RefsOrNull();
    if (refs == nullptr) return nullptr;
    TAbsElement* reached = nullptr;
    int seen = 0;
    bool onThisLine = false;
    for (const TRef& r : *refs) {
        if (r.Loc != Loc) continue;
        onThisLine = true;
        if (r.Tag2() != nullptr && r.Tag2()->NameKey() == NameKey) {
            reached = r.Tag2();
            // Occurrence counts from 0. With two matches, 0 stops at the first and 1 at the
            // second; 2 runs off the end and keeps the second.
            if (seen++ == Occurrence) break;
        }
    }
    // The qualifier named on this line reached no member of the name here:
    // the call was left unresolved, and a call of the name on the lines
    // above is another call.
    if (reached != nullptr || Occurrence > 0 || onThisLine) return reached;
    // A member on a line of its own after a call on the lines before
    // (Parallel.ForEach(1, N)<newline>.NumTasks(2)): the nearest reference
    // above it that reaches a member of the name.
    constexpr TExpandedLine kLinesUp = 8;
    for (const TRef& r : *refs)
        if (r.Loc.Module == Loc.Module && r.Loc.Line < Loc.Line && r.Loc.Line >= Loc.Line - kLinesUp &&
            r.Tag2() != nullptr && r.Tag2()->NameKey() == NameKey)
            reached = r.Tag2();
    return reached;
}

const TAbsElement* PropertyOf(const TAbsElement* Elem) {
    if (Elem == nullptr) return nullptr;
    if (Elem->IsExactlyProperty()) return Elem;
    if (Elem->IsExactlyPropertyInstance()) return static_cast<const TPascalPropertyInstance*>(Elem)->Prop();
    return nullptr;
}

bool IsAccessorOf(const TAbsElement* Elem, const TAbsElement* Property) {
    if (Elem == nullptr || Property == nullptr || !Property->IsExactlyProperty() || Elem == Property) return false;
    const TAbsElement* member = Elem;
    // A field instance is compared by the field it stands for as well, so that two instances of
    // one field match each other.
    if (Elem->IsExactlyFieldInstance() && static_cast<const TPascalFieldInstance*>(Elem)->StrucField() != nullptr)
        member = static_cast<const TPascalFieldInstance*>(Elem)->StrucField();
    const auto* prop = static_cast<const TPascalProperty*>(Property);
    for (const TAbsElement* accessor : {static_cast<const TAbsElement*>(prop->ReadObj()),
                                        static_cast<const TAbsElement*>(prop->WriteObj())}) {
        // Either accessor may be nil, as for a property that is only read or only written.
        if (accessor == nullptr) continue;
        if (accessor == Elem || accessor == member) return true;
        if (accessor->IsExactlyFieldInstance() &&
            static_cast<const TPascalFieldInstance*>(accessor)->StrucField() == member)
            return true;
    }
    return false;
}

bool IsLocalNotMember(const TAbsElement* Elem) {
    // A value of a routine's own enumeration is named after its type too
    // (TYamlType.ytScalar).
    if (const auto* value = ElemCast<TPascalConstant>(Elem); value != nullptr && value->IsEnumerated()) return false;
    return (Elem->IsLocal() || Elem->ElemClass() == TElementClass::PascalParameter) && OwnerOf(Elem) == nullptr;
}

// Ranks compare candidates for one site only. In A.Port := Port, the first Port gives the member
// of A's own type 1 and a local 5; the second gives the local 0 and a member of the enclosing
// class 1.
int BindingRank(const TAbsElement* Elem, const TIdentifierSite& Site, const TLoc& Loc,
                const TAbsTypedElement* StaticClass) {
    // A routine's implementation heading names that routine first on its
    // line, though a one-line body calls a namesake after it.
    if (Site.Occurrence == 0 && Elem->IsOfFamily(TElementClass::AbsSubprog)) {
        const auto* sub = static_cast<const TAbsSubprog*>(Elem);
        if (sub->Implemented() && sub->ImplementationBeginsLoc() == Loc) return 0;
    }
    const bool local = Elem->IsLocal() || Elem->ElemClass() == TElementClass::PascalParameter;
    const TAbsTypedElement* owner = OwnerOf(Elem);
    if (Site.AfterDot) {
        // The qualifier's own member before an ancestor's (the heading of
        // procedure TKid.Go; begin inherited Go; end;).
        if (owner != nullptr) return owner == StaticClass ? 1 : IsSameOrAncestor(owner, StaticClass) ? 2 : 3;
        // After a module name the module decides alone, before the local test. Members of types
        // have already left with a rank above.
        if (Site.Qualifier != nullptr && Site.Qualifier->IsExactlyModule())
            return Elem->GetModuleIndex() == Site.Qualifier->GetModuleIndex() ? 1 : 4;
        return local ? 5 : 4;
    }
    // The name a declaration declares comes first on its line; a later one
    // of the same name is a use (lpBlob: LPBLOB).
    if (Elem->IsDeclaredAtLocation(Loc)) return Site.Occurrence == 0 ? 0 : 6;
    if (local) return 0;
    if (owner == nullptr) return 2;
    // With no enclosing class known, a member cannot be told from a global and ties with it.
    if (StaticClass == nullptr) return 2;
    return IsSameOrAncestor(owner, StaticClass) ? 1 : 3;
}

bool IsBelowStaticClass(const TAbsElement* Method, const TAbsTypedElement* StaticClass) {
    if (Method == nullptr || StaticClass == nullptr || !Method->IsMethod()) return false;
    const TAbsTypedElement* owner = OwnerOf(Method);
    return owner != nullptr && owner != StaticClass && IsAncestorOf(StaticClass, owner);
}

// With TBase.Draw overridden by TKid.Draw, a call through TBase noted on TKid.Draw comes back as
// TBase.Draw.
TAbsElement* CalledMethod(TAbsElement* Method, const TAbsTypedElement* StaticClass,
                          const std::vector<TAbsElement*>& Named) {
    if (!IsBelowStaticClass(Method, StaticClass)) return Method;
    const int params = Method->IsSubprog() ? static_cast<const TAbsSubprog*>(Method)->NumParameters() : 0;
    int guard = 0;
    // Climbs from the static class through its owners; the count of 64 ends the walk even if the
    // chain were circular.
    for (const TAbsTypedElement* t = StaticClass; t != nullptr && guard < 64; t = t->Owner(), ++guard) {
        TAbsElement* any = nullptr;
        TAbsElement* same = nullptr;
        for (TAbsElement* e : Named) {
            if (e == nullptr || !e->IsMethod() || OwnerOf(e) != t) continue;
            if (any == nullptr) any = e;
            if (same == nullptr && e->IsSubprog() && static_cast<const TAbsSubprog*>(e)->NumParameters() == params)
                same = e;
        }
        if (same != nullptr) return same;
        // The nearest class that has the name wins even when the parameter count differs; an
        // ancestor with a matching count is not looked at.
        if (any != nullptr) return any;
    }
    return Method;
}

bool ReachedThroughWith(const TAbsElement* Member, const TLoc& Loc) {
    const auto* owner = ElemCast<TAbsBaseElement>(OwnerOf(Member));
    const TRefList* refs = owner != nullptr ? owner->RefsOrNull() : nullptr;
    if (refs == nullptr) return false;
    // Both flags must be on the same reference; an ordinary mention of the class on the line does
    // not count.
    for (const TRef& r : *refs)
        if (r.Loc == Loc && r.Kind.Has(kfImplicit) && r.Kind.Has(kfAlsoMemberAccess)) return true;
    return false;
}

bool CalledOnItsOwnClass(const TAbsElement* Method, const TAbsElement* Standing, const TLoc& Loc) {
    if (Method == Standing || Standing == nullptr || Standing->IsAbstractMethod()) return false;
    const auto* owner = ElemCast<TAbsBaseElement>(OwnerOf(Method));
    const auto* standing = ElemCast<TAbsBaseElement>(Standing);
    // A Standing without references counts as not noted at the line, so the class reference alone
    // then decides.
    return owner != nullptr && owner->AnyRefs() && owner->HasRefAtLoc(Loc) &&
           (standing == nullptr || !standing->AnyRefs() || !standing->HasRefAtLoc(Loc));
}

// The mirror of IsBelowStaticClass: here the owner must lie strictly above. The routine test also
// lets NearestOverride cast Method without checking again.
bool IsAbstractAboveStaticClass(const TAbsElement* Method, const TAbsTypedElement* StaticClass) {
    if (Method == nullptr || StaticClass == nullptr || !Method->IsMethod() || !Method->IsSubprog() ||
        !Method->IsAbstractMethod())
        return false;
    const TAbsTypedElement* owner = OwnerOf(Method);
    return owner != nullptr && owner != StaticClass && IsAncestorOf(owner, StaticClass);
}

TAbsElement* NearestOverride(TAbsElement* Method, const TAbsTypedElement* StaticClass,
                             const std::vector<TAbsElement*>& Named) {
    if (!IsAbstractAboveStaticClass(Method, StaticClass)) return Method;
    const TAbsTypedElement* owner = OwnerOf(Method);
    const auto* called = static_cast<const TAbsSubprog*>(Method);
    int guard = 0;
    // The walk stops before the abstract method's own class. If TShape.Draw is abstract, TBox
    // overrides it and TSmallBox does not, a call through TSmallBox finds nothing there and takes
    // TBox.Draw. Unlike CalledMethod, an override with other parameters is passed over and the
    // climb goes on.
    for (const TAbsTypedElement* t = StaticClass; t != nullptr && t != owner && guard < 64; t = t->Owner(), ++guard)
        for (TAbsElement* e : Named)
            if (e != nullptr && e != Method && e->IsSubprog() && e->IsOverriding() && OwnerOf(e) == t &&
                SameParameters(static_cast<const TAbsSubprog*>(e), called, false))
                return e;
    return Method;
}

}  // namespace orl
