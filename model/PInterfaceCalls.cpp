#include "model/PInterfaceCalls.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "model/PIdentifiers.h"
#include "model/PModelServices.h"
#include "model/PRefList.h"
#include "model/PUtilCla.h"
#include "source/PSourceRun.h"

namespace orl {

namespace {

struct TClausePlaceHash {
    std::size_t operator()(const std::pair<const TAbsSubprog*, std::int64_t>& P) const noexcept {
        return std::hash<const void*>()(P.first) ^ (std::hash<std::int64_t>()(P.second) * 0x9E3779B97F4A7C15ull);
    }
};

bool IsInterfaceType(const TAbsTypedElement* T) {
    return T != nullptr && T->IsExactlyType() &&
           (T->PasTypeKind() == ktInterface || T->PasTypeKind() == ktDispInterface);
}

// The interface's own declaration names its methods (the accessors of its
// properties): those stay the interface's.
bool InDeclarationOf(const TAbsTypedElement* Type, const TLoc& Loc) {
    const TLoc begins = Type->DeclarationBeginsLoc(), ends = Type->DeclarationEndsLoc();
    if (Loc.Module == begins.Module && Loc.Line >= begins.Line && Loc.Line <= ends.Line) return true;
    if (!Type->IsExactlyType()) return false;
    for (const TAbsBaseElement* m : static_cast<const TPascalType*>(Type)->Members().Items()) {
        if (m == nullptr || !m->IsExactlyProperty()) continue;
        const TLoc from = m->DeclarationBeginsLoc(), to = m->DeclarationEndsLoc();
        if (Loc.Module == from.Module && Loc.Line >= from.Line && Loc.Line <= std::max(from.Line, to.Line)) return true;
    }
    return false;
}

// Caller no longer calls From unless one of From's references still stands
// in it.
void DropCallUnlessStillMade(TAbsSubprog* Caller, TAbsSubprog* From) {
    if (const TRefList* refs = From->RefsOrNull())
        for (int i = 0; i < refs->Count(); ++i)
            if (Caller->LocWithin(refs->GetLocation(i).Loc)) return;
    std::vector<TAbsSubprog*>& calls = Caller->Calls();
    calls.erase(std::remove(calls.begin(), calls.end(), From), calls.end());
    std::vector<TAbsSubprog*>& callers = From->CalledBy();
    callers.erase(std::remove(callers.begin(), callers.end(), Caller), callers.end());
}

// Moves To's references that Take accepts from From to To, and the calls of
// the routines they stand in.
template <class F>
void MoveRefs(TAbsSubprog* From, TAbsSubprog* To, F&& Take) {
    TRefList* refs = From->RefsOrNull();
    std::vector<TLoc> moved;
    if (refs != nullptr)
        for (int i = refs->Count() - 1; i >= 0; --i) {
            const TRef r = refs->GetLocation(i);
            if (!Take(r)) continue;
            To->Refs().InsertByLine(r);
            moved.push_back(r.Loc);
            refs->Delete(i);
        }
    if (moved.empty()) return;
    for (TAbsSubprog* caller : From->CallersCopy()) {
        const bool inCaller =
            std::any_of(moved.begin(), moved.end(), [&](const TLoc& L) { return caller->LocWithin(L); });
        if (!inCaller) continue;
        DropCallUnlessStillMade(caller, From);
        caller->AddCall(To);
    }
}

// The qualifier's references at Loc that note From as the member reached
// through them note To.
void RetargetReached(TAbsBaseElement* Qualifier, const TLoc& Loc, TAbsSubprog* From, TAbsSubprog* To) {
    TRefList* refs = Qualifier != nullptr ? Qualifier->RefsOrNull() : nullptr;
    for (int i = refs != nullptr ? refs->Count() - 1 : -1; i >= 0; --i) {
        TRef r = refs->GetLocation(i);
        if (r.Loc != Loc || r.Tag2() != From) continue;
        r.SetTag2(To);
        refs->SetLocation(i, r);
    }
}

// The routine of Type (or of its ancestors) named as Like that takes Like's
// parameters; nil when none does.
TAbsSubprog* SameRoutineIn(const TAbsTypedElement* Type, const TAbsSubprog* Like) {
    int depth = 0;
    for (const TAbsTypedElement* t = Type; t != nullptr && t->IsExactlyType() && depth < 64; t = t->Owner(), ++depth)
        for (TAbsBaseElement* m : static_cast<const TPascalType*>(t)->Members().Items())
            if (m != nullptr && m->NameKey() == Like->NameKey() && m->IsSubprog() &&
                SameParameters(static_cast<TAbsSubprog*>(m), Like, false))
                return static_cast<TAbsSubprog*>(m);
    return nullptr;
}

// Gives the accessor's reference a property of the interface made to the
// accessor of the one class of the whole run that implements the interface,
// or to none when there is no single such class; the routine it stands in
// calls the class's accessor, and no longer the one that held it unless
// another of its references does.
void SettleServedAccessor(const TInterfaceCallsGiven::TServed& S) {
    TAbsSubprog* sole = nullptr;
    TAbsSubprog* to = nullptr;
    if (FindSoleImplementingMethod(S.Accessor, sole) && sole != nullptr) {
        to = SameRoutineIn(sole->Owner(), S.Accessor);
        if (to == nullptr) to = sole;
    }
    if (to == S.Holder) return;
    TRefList* refs = S.Holder->RefsOrNull();
    if (refs == nullptr) return;
    int at = -1;
    for (int i = refs->Count() - 1; i >= 0 && at < 0; --i) {
        const TRef r = refs->GetLocation(i);
        if (r.Loc == S.Loc && r.Kind.Has(kfImplicit)) at = i;
    }
    if (at < 0) return;
    const TRef moved = refs->GetLocation(at);
    refs->Delete(at);
    if (to != nullptr) to->Refs().InsertByLine(moved);
    if (S.Caller == nullptr) return;
    if (to != nullptr) S.Caller->AddCall(to);
    if (S.Holder != S.Accessor) DropCallUnlessStillMade(S.Caller, S.Holder);
}

}  // namespace

void NoteInterfaceAccessorServed(TSourceRun& Run, TAbsSubprog* Accessor, TAbsSubprog* Holder, TAbsSubprog* Caller,
                                 const TLoc& Loc) {
    Run.Parts().Get<TInterfaceCallsGiven>().Accessors.push_back({Accessor, Holder, Caller, Loc});
}

void NoteInterfaceCallGiven(TSourceRun& Run, TAbsSubprog* Method, TAbsSubprog* Given, const TLoc& Loc,
                            TAbsBaseElement* Qualifier) {
    Run.Parts().Get<TInterfaceCallsGiven>().Calls.push_back({Method, Given, Loc, Qualifier});
}

void NoteResolutionClause(TSourceRun& Run, TAbsSubprog* Method, const TLoc& Loc) {
    Run.Parts().Get<TInterfaceCallsGiven>().Clauses.push_back({Method, Loc});
}

void MoveInterfaceCallsToImplementers(TSourceRun& Run, TIdentifierLists& Ids, const std::function<void()>& StopPoint) {
    // Calls given to a class while it was the only one read that implements
    // the interface, where the whole run has more: the interface's again
    // (the routine of its own that the class's overload chosen stands for).
    TInterfaceCallsGiven& given = Run.Parts().Get<TInterfaceCallsGiven>();
    for (const TInterfaceCallsGiven::TGiven& g : given.Calls) {
        if (StopPoint) StopPoint();
        const auto* intf = ElemCast<TPascalType>(g.Method->Owner());
        TPascalType* sole = nullptr;
        if (intf == nullptr || FindSoleImplementingClass(intf, *Ids.TypesList, sole)) continue;
        const auto* cls = ElemCast<TPascalType>(g.Given->Owner());
        if (cls == nullptr) continue;
        int depth = 0;
        for (const TAbsTypedElement* t = cls; t != nullptr && t->IsExactlyType() && depth < 64; t = t->Owner(), ++depth)
            for (TAbsBaseElement* m : static_cast<const TPascalType*>(t)->Members().Items()) {
                auto* sub = ElemCast<TAbsSubprog>(m);
                if (sub == nullptr || sub->NameKey() != g.Method->NameKey() || !sub->HasRefAtLoc(g.Loc)) continue;
                TAbsSubprog* back = SameRoutineIn(intf, sub);
                MoveRefs(sub, back != nullptr ? back : g.Method,
                         [&](const TRef& r) { return r.Loc == g.Loc && !r.Kind.Has(kfImplicit); });
                // The qualifier's reference names the member it reaches,
                // which the listing follows: the interface's again too.
                RetargetReached(g.Qualifier, g.Loc, sub, back != nullptr ? back : g.Method);
            }
    }
    given.Calls.clear();
    given.Calls.shrink_to_fit();
    for (const TInterfaceCallsGiven::TServed& s : given.Accessors) SettleServedAccessor(s);
    given.Accessors.clear();
    given.Accessors.shrink_to_fit();
    // Where the resolution clauses name each method, looked up by reference.
    std::unordered_set<std::pair<const TAbsSubprog*, std::int64_t>, TClausePlaceHash> clausePlaces;
    clausePlaces.reserve(given.Clauses.size());
    for (const TInterfaceCallsGiven::TClause& c : given.Clauses) clausePlaces.emplace(c.Method, c.Loc.ModuleLine());
    // Calls of an interface's method that one class of the whole run
    // implements, read before that class: the class's.
    for (TIdList* list : {Ids.StrucProcsList.get(), Ids.StrucFuncsList.get()})
        for (int i = 0; i < list->NumItems(); ++i) {
            if (StopPoint) StopPoint();
            auto* method = ElemCast<TAbsSubprog>(list->Item(i));
            if (method == nullptr || !IsInterfaceType(method->Owner())) continue;
            if (method->NumRefs() == 0) continue;
            TAbsSubprog* byName = nullptr;
            if (!FindSoleImplementingMethod(method, byName) || byName == nullptr || byName == method) continue;
            TAbsSubprog* same = SameRoutineIn(byName->Owner(), method);
            // What a property of the interface reads or writes through it
            // was given to the implementer, or to none, as it was met; the
            // interface's own declaration names its own methods, and so do
            // the resolution clauses of the classes implementing it.
            MoveRefs(method, same != nullptr ? same : byName, [&](const TRef& r) {
                return !r.Kind.Has(kfImplicit) && !InDeclarationOf(method->Owner(), r.Loc) &&
                       clausePlaces.count({method, r.Loc.ModuleLine()}) == 0;
            });
        }
    given.Clauses.clear();
    given.Clauses.shrink_to_fit();
}

}  // namespace orl
