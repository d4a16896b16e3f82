#include "model/PInterfaceCalls.h"

#include <algorithm>
#include <vector>

#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "model/PIdentifiers.h"
#include "model/PModelServices.h"
#include "model/PRefList.h"
#include "model/PUtilCla.h"

namespace orl {

namespace {

bool IsInterfaceType(const TAbsTypedElement* T) {
    return T != nullptr && T->IsExactlyType() &&
           (T->PasTypeKind() == ktInterface || T->PasTypeKind() == ktDispInterface);
}

// The interface's own declaration names its methods (the accessors of its
// properties): those stay the interface's.
bool InDeclarationOf(const TAbsTypedElement* Type, const TLoc& Loc) {
    const TLoc begins = Type->DeclarationBeginsLoc(), ends = Type->DeclarationEndsLoc();
    return Loc.Module == begins.Module && Loc.Line >= begins.Line && Loc.Line <= ends.Line;
}

// Among the implementing class's routines of the name (overloads, its own
// before its ancestors'), the one that takes the interface method's
// parameters; else the one found by name.
TAbsSubprog* MatchingImplementer(const TAbsSubprog* Method, TAbsSubprog* ByName) {
    int depth = 0;
    for (const TAbsTypedElement* t = ByName->Owner(); t != nullptr && t->IsExactlyType() && depth < 64;
         t = t->Owner(), ++depth)
        for (TAbsBaseElement* m : static_cast<const TPascalType*>(t)->Members().Items())
            if (m != nullptr && m->NameKey() == Method->NameKey() && m->IsSubprog() &&
                SameParameters(static_cast<TAbsSubprog*>(m), Method, false))
                return static_cast<TAbsSubprog*>(m);
    return ByName;
}

void MoveToImplementer(TAbsSubprog* Method, TAbsSubprog* Implementer) {
    TRefList* refs = Method->RefsOrNull();
    std::vector<TLoc> moved;
    if (refs != nullptr)
        for (int i = refs->Count() - 1; i >= 0; --i) {
            const TRef r = refs->GetLocation(i);
            // What a property of the interface reads or writes through it
            // was given to the implementer, or to none, as it was met.
            if (r.Kind.Has(kfImplicit) || InDeclarationOf(Method->Owner(), r.Loc)) continue;
            Implementer->Refs().InsertByLine(r);
            moved.push_back(r.Loc);
            refs->Delete(i);
        }
    if (moved.empty()) return;
    for (TAbsSubprog* caller : Method->CallersCopy()) {
        const bool inCaller =
            std::any_of(moved.begin(), moved.end(), [&](const TLoc& L) { return caller->LocWithin(L); });
        if (!inCaller) continue;
        std::vector<TAbsSubprog*>& calls = caller->Calls();
        calls.erase(std::remove(calls.begin(), calls.end(), Method), calls.end());
        std::vector<TAbsSubprog*>& callers = Method->CalledBy();
        callers.erase(std::remove(callers.begin(), callers.end(), caller), callers.end());
        caller->AddCall(Implementer);
    }
}

}  // namespace

void MoveInterfaceCallsToImplementers(TIdentifierLists& Ids) {
    for (TIdList* list : {Ids.StrucProcsList.get(), Ids.StrucFuncsList.get()})
        for (int i = 0; i < list->NumItems(); ++i) {
            auto* method = ElemCast<TAbsSubprog>(list->Item(i));
            if (method == nullptr || !IsInterfaceType(method->Owner())) continue;
            if (method->NumRefs() == 0 && method->NumCalledBy() == 0) continue;
            TAbsSubprog* byName = nullptr;
            if (!FindSoleImplementingMethod(method, byName) || byName == nullptr || byName == method) continue;
            MoveToImplementer(method, MatchingImplementer(method, byName));
        }
}

}  // namespace orl
