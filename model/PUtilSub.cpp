/*
 * Finds the routines that overload a given one. The routine's exact class chooses up to three
 * global lists, its name key picks the entries in them, and IsOverloadCandidate tests each entry
 * for directive, owner, generic arity and number of arguments. The public searches share one walk
 * and differ only in when they stop it. The lists belong to the run; only pointers into them are
 * handed out.
 */
#include "model/PUtilSub.h"

#include <string>

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PModelServices.h"
#include "model/PUtilCla.h"

namespace orl {
namespace {

// A routine with generic arguments carries them in its name, while the lists are searched by name
// and arity. The name is cut at the bracket and the count is put in: Map<string,Integer> with two
// arguments becomes map<2>.
std::int32_t CandidateNameKey(TStringTable& Names, const TAbsSubprog* Sub) {
    if (Sub->GenericArgs() == nullptr) return Sub->NameKey();
    std::string name = Sub->Name();
    const auto chevron = name.find('<');
    if (chevron != std::string::npos) name.resize(chevron);
    name = AsciiLowerCase(name) + "<" + std::to_string(Sub->NumGenericArgs()) + ">";
    return Names.AddString(name);
}

// Two routines without an owner fit each other through the first test; a routine without an owner
// and a method never do. The candidate's owner has to be the ancestor, not the other way round.
bool OwnerFits(const TAbsSubprog* C, const TAbsSubprog* R) {
    if (C->Owner() == R->Owner()) return true;
    return C->Owner() != nullptr && R->Owner() != nullptr && IsAncestorOf(C->Owner(), R->Owner());
}

}  // namespace

// Sub must not be null. The pointer returned stays the property of ids.
TIdList* SubprogKindList(const TAbsSubprog* Sub, TIdentifierLists& ids) {
    if (Sub->IsExactlyDestructor()) return ids.DestructorsList.get();
    if (Sub->IsExactlyConstructor()) return ids.ConstructorsList.get();
    if (Sub->IsExactlyOperator()) return ids.OperatorsList.get();
    if (Sub->IsExactlyStrucFunction()) return ids.StrucFuncsList.get();
    if (Sub->IsExactlyFunction()) return ids.FuncsList.get();
    if (Sub->IsExactlyStrucProcedure()) return ids.StrucProcsList.get();
    if (Sub->IsExactlyProcedure()) return ids.ProcsList.get();
    return nullptr;
}

// Constructors, destructors and operators have no sibling here; MakerSiblingList adds the pairing
// of constructors with method functions.
TIdList* SubprogSiblingList(const TAbsSubprog* Sub, TIdentifierLists& ids) {
    if (Sub->IsExactlyStrucFunction()) return ids.StrucProcsList.get();
    if (Sub->IsExactlyFunction()) return ids.ProcsList.get();
    if (Sub->IsExactlyStrucProcedure()) return ids.StrucFuncsList.get();
    if (Sub->IsExactlyProcedure()) return ids.FuncsList.get();
    return nullptr;
}

namespace {

// A constructor and a method function of its name overload each other
// (constructor Create and class function Create(Code: Integer): TResp).
TIdList* MakerSiblingList(const TAbsSubprog* Sub, TIdentifierLists& ids) {
    if (Sub->IsExactlyConstructor()) return ids.StrucFuncsList.get();
    if (Sub->IsExactlyStrucFunction()) return ids.ConstructorsList.get();
    return nullptr;
}

// Hands each overload candidate of Sub's name to Take, in the order of the
// identifier lists, until Take says to stop.
template <class TTake>
void ForEachOverloadCandidate(TAnalysisGlobals& Run, const TAbsSubprog* Sub, int NumArgs, int NumGenericArgs,
                              TTake&& Take) {
    TIdentifierLists& ids = Run.AllIds();
    const std::int32_t key = CandidateNameKey(Run.StringTable(), Sub);
    // The three lists differ for any one routine, so none is walked twice: a method function goes
    // through method functions, method procedures and then constructors.
    for (TIdList* list : {SubprogKindList(Sub, ids), SubprogSiblingList(Sub, ids), MakerSiblingList(Sub, ids)}) {
        if (list == nullptr) continue;
        const TIdPositions* sameName = list->PositionsWithKey(key);
        if (sameName == nullptr) continue;
        for (const int position : *sameName) {
            TAbsElement* element = list->Item(position);
            // The cast is valid because IsOverloadCandidate has rejected whatever is not a
            // routine. Stopping leaves all the lists, not just the current one.
            if (IsOverloadCandidate(element, Sub, NumArgs, NumGenericArgs) &&
                !Take(static_cast<TAbsSubprog*>(element)))
                return;
        }
    }
}

}  // namespace

void GetOverloadCandidates(TAnalysisGlobals& Run, const TAbsSubprog* Sub, int NumArgs, int NumGenericArgs,
                           std::vector<TAbsSubprog*>& List) {
    if (Sub == nullptr) return;
    ForEachOverloadCandidate(Run, Sub, NumArgs, NumGenericArgs, [&List](TAbsSubprog* Candidate) {
        List.push_back(Candidate);
        return true;
    });
}

TAbsSubprog* FirstOverloadCandidate(TAnalysisGlobals& Run, const TAbsSubprog* Sub, int NumArgs, int NumGenericArgs) {
    if (Sub == nullptr) return nullptr;
    TAbsSubprog* first = nullptr;
    ForEachOverloadCandidate(Run, Sub, NumArgs, NumGenericArgs, [&first](TAbsSubprog* Candidate) {
        first = Candidate;
        // Stops the walk at the first hit.
        return false;
    });
    return first;
}

bool IsOverloadCandidate(const TAbsElement* Element, const TAbsSubprog* Sub, int NumArgs, int NumGenericArgs) {
    if (Element == nullptr || Element == Sub || !Element->IsSubprog()) return false;
    const auto* candidate = static_cast<const TAbsSubprog*>(Element);
    // A class constructor or destructor is run, never called.
    if (candidate->IsClassMethod() && (candidate->IsExactlyConstructor() || candidate->IsExactlyDestructor()))
        return false;
    // An overload in a descendant adds to the ancestor's routines of its
    // name, declared with the directive or without.
    if (!candidate->IsOverloaded() && !(Sub->IsOverloaded() && candidate->Owner() != Sub->Owner())) return false;
    if (!OwnerFits(candidate, Sub) || candidate->NumGenericArgs() != NumGenericArgs) return false;
    return SubAcceptsNumArgs(candidate, NumArgs);
}

// Repeated calls add to the same List without looking for repeats, so a routine that fits in two
// calls appears twice.
void CollectOverloadCandidates(TAnalysisGlobals& Run, const TAbsSubprog* Sub, int NumArgs, int NumGenericArgs,
                               std::vector<TAbsSubprog*>& List) {
    GetOverloadCandidates(Run, Sub, NumArgs, NumGenericArgs, List);
}

}  // namespace orl
