#include "parser/PInheritedCalls.h"

#include <vector>

#include "model/PCodElem.h"
#include "model/PModelServices.h"
#include "model/POverrideParameters.h"
#include "model/PUtilCla.h"

namespace orl {
namespace {

// Of the members of Type named as Method, the routine with Method's
// parameters, else the one routine whose list an override of it would
// repeat most nearly (TComparison<TKey> for TComparison<T> of a generic
// ancestor);
// else, when the name is no overloaded routine's, the member the lookup
// finds (a method of other parameters is still the one called).
TAbsBaseElement* InheritedIn(const TPascalType& Type, const TAbsSubprog& Method, bool& Found) {
    const TMembers& members = Method.IsClassMethod() ? Type.ClassMembers() : Type.Members();
    TAbsBaseElement* named = nullptr;
    TAbsSubprog* alike = nullptr;
    int nearest = -1, numNearest = 0;
    bool overloaded = false;
    for (TAbsBaseElement* m : members.Items()) {
        if (m == nullptr || m->NameKey() != Method.NameKey()) continue;
        if (!m->IsSubprog()) {
            if (named == nullptr) named = m;
            continue;
        }
        auto* sub = static_cast<TAbsSubprog*>(m);
        overloaded = overloaded || sub->IsOverloaded();
        if (SameParameters(sub, &Method, false)) {
            Found = true;
            return sub;
        }
        if (const int distance = OverrideParameterDistance(&Method, sub);
            distance >= 0 && (nearest < 0 || distance <= nearest)) {
            numNearest = distance == nearest ? numNearest + 1 : 1;
            nearest = distance;
            alike = sub;
        }
        if (named == nullptr) named = sub;
    }
    if (numNearest == 1) {
        Found = true;
        return alike;
    }
    Found = named != nullptr;
    // Among overloads none of Method's parameters: which one is meant is not
    // told.
    return overloaded ? nullptr : named;
}

}  // namespace

void AddBareInheritedCall(TAbsSubprog* Method) {
    if (Method == nullptr || Method->Owner() == nullptr || !Method->Owner()->IsExactlyType()) return;
    // Up the chain from the parent, as CollectOwnerChain walks it, only as
    // far as the first ancestor of a member of the name: the parent, in a
    // deep line of classes that each override the method.
    const TAbsTypedElement* start = Method->Owner();
    int guard = 1;
    for (const TAbsTypedElement* up = start->Owner(); up != nullptr && up != start && guard < MaxOwnerChain;
         up = up->Owner(), ++guard) {
        const auto* type = ElemCast<TPascalType>(const_cast<TAbsTypedElement*>(up));
        if (type == nullptr) continue;
        bool found = false;
        TAbsBaseElement* inherited = InheritedIn(*type, *Method, found);
        if (!found) continue;
        if (inherited == nullptr || !inherited->IsSubprog() || inherited == Method) return;
        Method->AddCall(static_cast<TAbsSubprog*>(inherited));
        return;
    }
}

}  // namespace orl
