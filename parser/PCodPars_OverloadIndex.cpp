// Calls of routines with many overloads whose arguments are all of known
// types: the overload chosen from the few that take one argument's type
// exactly, as full scoring would choose it.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "model/PIdentifiers.h"
#include "model/PModelServices.h"
#include "model/PUtilSub.h"
#include "model/PUtilCla.h"
#include "model/PUtilTyp.h"
#include "parser/PCodPars.h"
#include "parser/POverloadMatch.h"
#include "parser/PSymbolFinder.h"
#include "parser/PUsesPlaces.h"

namespace orl {
namespace {

// The run-time library's integer types of one kind are one type (see
// ArgumentTypeMatches): the index keys them as the basic type of the kind.
const TPascalType* IndexedType(const TPascalType* Type) {
    if (Type == nullptr || !Type->PreDefined() || !IsIntegerKind(Type->PasTypeKind())) return Type;
    const TPascalType* basic = BasicTypeOfKindFor(Type, Type->PasTypeKind());
    return basic != nullptr ? basic : Type;
}

// A parameter's type as the index keys on it: an argument of a type of
// known kind matches a parameter exactly only with the same unaliased type,
// or by name one of unknown kind.
TOverloadCallIndex::TFirstParam ParamKey(const TAbsSubprog* Sub, int Position) {
    const TPascalParameter* param = Sub->GetParam(Position);
    const TPascalType* type = IndexedType(UnaliasedOverloadType(param->PasType()));
    if (type == nullptr) return {};
    if (type->PasTypeKind() == ktUnknown) return {nullptr, true};
    const TPascalType* closed = ClosedOverloadParam(param);
    return {type, false, closed == nullptr ? 0 : ClosedOverloadType(closed) == TClosedKind::Record ? 1 : 2};
}

// Where the routines of a called name stand, in its kind's list and in its
// siblings' list, and how many they are in all.
struct TNamePositions {
    TIdList* Lists[2];
    const TIdPositions* Positions[2] = {nullptr, nullptr};
    std::size_t Total = 0;
};

TNamePositions PositionsOfName(const TAbsSubprog* Called, TIdentifierLists& Ids) {
    TNamePositions at{{SubprogKindList(Called, Ids), SubprogSiblingList(Called, Ids)}};
    for (int l = 0; l < 2; ++l) {
        if (at.Lists[l] == nullptr) continue;
        at.Positions[l] = at.Lists[l]->PositionsWithKey(Called->NameKey());
        if (at.Positions[l] != nullptr) at.Total += at.Positions[l]->size();
    }
    return at;
}

}  // namespace

// The scoring below the passes that only drop takes the first candidate
// whose parameters all match their arguments exactly. For arguments that
// are all values of types of known kind (no literals, no arrays, nothing
// untyped or unresolved) those passes drop no such candidate, and where
// every overload has one owner and, owning none, one module, none hides
// another; the first exact match in the candidates' order is then the
// choice, and the index finds it among the few overloads that take one of
// the arguments' types (an exact match takes every one). Routines of units, owning none, of several
// modules drop one another only by sight (see DropOutOfSight): a routine
// of a unit out of sight, or hidden by one of the same parameters of a
// unit listed later, which takes the same arguments and so is among the
// few, is passed over.
TAbsSubprog* TCodeParser::ExactOverloadByIndex(const TOverloadCall& Call) {
    const auto& params = Call.Params();
    const int numArgs = static_cast<int>(params.size());
    TAbsSubprog* called = Call.CalledSub();
    // A unit-qualified call (U.F(..)) chooses among that unit's routines
    // alone, which the full scoring keeps to.
    if (Call.UnitQualified()) return nullptr;
    if (numArgs == 0 || called == nullptr || called->GenericArgs() != nullptr || called->HasGenericArgs() ||
        called->NumGenericArgs() != 0)
        return nullptr;
    if (!std::all_of(params.begin(), params.end(), [](const auto& P) { return IsIndexableOverloadArgument(*P); }))
        return nullptr;
    const std::int32_t key = called->NameKey();
    const TNamePositions at = PositionsOfName(called, FRun.AllIds());
    TIdList* const(&lists)[2] = at.Lists;
    const TIdPositions* const(&positions)[2] = at.Positions;
    const std::size_t total = at.Total;
    if (total == 0 || total < static_cast<std::size_t>(std::max(FRun.OverloadIndexMinSet, 0))) return nullptr;

    const auto exact = [&](const TAbsSubprog* Sub) { return OverloadTakesExactly(Sub, params); };
    // An exact match that a var parameter would still refuse is left to
    // the full scoring.
    const auto varRefuses = [&](const TAbsSubprog* Sub) { return OverloadVarRefuses(Sub, params); };
    // The arguments' types as the index keys on them, and for each list the
    // argument that the fewest of its routines take.
    const int keyed = std::min(numArgs, TOverloadCallIndex::Positions);
    const TPascalType* argTypes[TOverloadCallIndex::Positions] = {};
    for (int a = 0; a < keyed; ++a)
        argTypes[a] = IndexedType(UnaliasedOverloadType(params[static_cast<std::size_t>(a)]->ResultingType()));
    const auto fewest = [&](const TOverloadCallIndex::TGroup& Group) {
        int best = 0;
        std::size_t least = TOverloadCallIndex::Count(Group, 0, argTypes[0]);
        for (int a = 1; a < keyed && least > 1; ++a)
            if (const std::size_t n = TOverloadCallIndex::Count(Group, a, argTypes[a]); n < least) {
                least = n;
                best = a;
            }
        return best;
    };
    const auto candidates = [&](int List, std::vector<int>& Out) {
        const TOverloadCallIndex::TGroup& group =
            FOverloadCallIndex.Group(*lists[List], key, *positions[List], FDeclarations, ParamKey);
        const int a = fewest(group);
        TOverloadCallIndex::Candidates(group, a, argTypes[a], Out);
    };
    std::vector<int> found;
    bool spread = false;  // routines of units of several modules
    for (int l = 0; l < 2; ++l) {
        if (positions[l] == nullptr) continue;
        const TOverloadCallIndex::TGroup& group =
            FOverloadCallIndex.Group(*lists[l], key, *positions[l], FDeclarations, ParamKey);
        if (!group.OneOwner || group.Owner != called->Owner()) return nullptr;
        if (group.Owner == nullptr && (!group.OneModule || group.Module != called->GetModuleIndex())) spread = true;
    }
    if (!spread) {
        for (int l = 0; l < 2; ++l) {
            if (positions[l] == nullptr) continue;
            candidates(l, found);
            for (const int position : found) {
                TAbsElement* element = lists[l]->Item(position);
                if (!IsOverloadCandidate(element, called, numArgs, 0)) continue;
                auto* sub = static_cast<TAbsSubprog*>(element);
                if (exact(sub)) return varRefuses(sub) ? nullptr : sub;
            }
        }
        // The called routine itself comes after its overloads.
        if (SubAcceptsNumArgs(called, numArgs) && exact(called)) return varRefuses(called) ? nullptr : called;
        return nullptr;
    }
    // The few candidates in their order, the called routine last.
    std::vector<TAbsSubprog*> few;
    for (int l = 0; l < 2; ++l) {
        if (positions[l] == nullptr) continue;
        candidates(l, found);
        for (const int position : found)
            if (TAbsElement* element = lists[l]->Item(position); IsOverloadCandidate(element, called, numArgs, 0))
                few.push_back(static_cast<TAbsSubprog*>(element));
    }
    if (SubAcceptsNumArgs(called, numArgs)) few.push_back(called);
    // A routine of the environment is in sight everywhere: left to the
    // full scoring.
    if (std::any_of(few.begin(), few.end(), [](const TAbsSubprog* Sub) { return Sub->PreDefined(); })) return nullptr;
    const TUsesPlaces& places = Finder().UsesPlaces();
    const auto place = [&](const TAbsSubprog* Sub) -> long {
        return Sub->GetModuleIndex() == FModIndex ? static_cast<long>(places.Count())
                                                  : places.Of(Sub->GetModuleIndex());
    };
    for (TAbsSubprog* sub : few) {
        if (!exact(sub)) continue;
        const long at = place(sub);
        if (at < 0) continue;
        if (std::any_of(few.begin(), few.end(), [&](const TAbsSubprog* Other) {
                return Other != sub && place(Other) > at && SameParameters(sub, Other, false);
            }))
            continue;
        return varRefuses(sub) ? nullptr : sub;
    }
    return nullptr;
}

}  // namespace orl

namespace orl {

// A call that no overload takes exactly, all of whose arguments are values
// of known types or literals, is weighed against the overloads whose
// parameters may take its arguments: for the place where they are fewest,
// those whose parameter is of no closed type, and of those of a closed
// type the ones of the argument's own record type, or of its class and
// that class's ancestors; or, where fewer, the routines of the called
// method's class and its ancestors (not those of every class with a method
// of the name). Every overload left out is of another class or has a
// parameter that its argument rules out (see ClosedOverloadType): the
// scoring drops it at the latest when it weighs the arguments' kinds, and
// it decides nothing before (see ChooseOverload).
bool TCodeParser::NarrowOverloadCandidates(const TOverloadCall& Call, std::vector<TAbsSubprog*>& Out) {
    const auto& params = Call.Params();
    const int numArgs = static_cast<int>(params.size());
    TAbsSubprog* called = Call.CalledSub();
    if (Call.UnitQualified() || numArgs == 0 || called == nullptr || called->GenericArgs() != nullptr ||
        called->HasGenericArgs() || called->NumGenericArgs() != 0)
        return false;
    if (!std::all_of(params.begin(), params.end(), [](const auto& P) { return IsNarrowingOverloadArgument(*P); }))
        return false;
    // Candidates of classes of one line, each a type, so that their order
    // by descent is the same among a few of them as among all.
    int depth = 0;
    for (const TAbsTypedElement* o = called->Owner(); o != nullptr; o = o->Owner())
        if (!o->IsExactlyType() || ++depth > MaxOwnerChain) return false;
    const std::int32_t key = called->NameKey();
    const TNamePositions at = PositionsOfName(called, FRun.AllIds());
    TIdList* const(&lists)[2] = at.Lists;
    const TIdPositions* const(&positions)[2] = at.Positions;
    const std::size_t total = at.Total;
    if (total == 0 || total < static_cast<std::size_t>(std::max(FRun.OverloadIndexMinSet, 0))) return false;

    const int keyed = std::min(numArgs, TOverloadCallIndex::Positions);
    // For each place, the closed types whose parameters may take the
    // argument there (its record type, or its class and the ancestors);
    // usable where the argument is a value or a literal of known form.
    struct TPlace {
        std::vector<const TPascalType*> Types;
        bool Usable = false;
    };
    std::array<TPlace, TOverloadCallIndex::Positions> places;
    for (int a = 0; a < keyed; ++a) {
        const TOverloadCallParam& arg = *params[static_cast<std::size_t>(a)];
        TPlace& place = places[static_cast<std::size_t>(a)];
        if (arg.DataType() == tpIdentifier) {
            const TPascalType* type = UnaliasedOverloadType(arg.ResultingType());
            const TClosedKind kind = ClosedOverloadType(type);
            if (kind == TClosedKind::Record) place.Types.push_back(type);
            // The class and its ancestors, as IsAncestorOf walks them.
            if (kind == TClosedKind::Class) {
                place.Types.push_back(type);
                int guard = 0;
                for (const TAbsTypedElement* up = type->Owner(); up != nullptr && up != type && guard < MaxOwnerChain;
                     up = up->Owner(), ++guard)
                    if (up->IsExactlyType()) {
                        const auto* ancestor = static_cast<const TPascalType*>(up);
                        if (ClosedOverloadType(ancestor) == TClosedKind::Class) place.Types.push_back(ancestor);
                    }
            }
        } else if (arg.DataType() == tpUnknown) {
            continue;
        }
        place.Usable = true;
    }
    // Whether the argument at A may go to closed parameters of kind Kind
    // other than those of its place's types: the group's one routine of
    // that kind tells for all of them.
    const auto kindMayTake = [&](const TOverloadCallIndex::TGroup& Group, TIdList& List, int A, int Kind) {
        const TOverloadCallIndex::TAt& at = Group.At[static_cast<std::size_t>(A)];
        if (at.ClosedCount[static_cast<std::size_t>(Kind)] == 0) return false;
        const TOverloadCallParam& arg = *params[static_cast<std::size_t>(A)];
        if (arg.DataType() == tpIdentifier) {
            const TClosedKind argKind = ClosedOverloadType(UnaliasedOverloadType(arg.ResultingType()));
            if ((argKind == TClosedKind::Record && Kind == 1) || (argKind == TClosedKind::Class && Kind == 2))
                return false;
        }
        const auto* sample =
            static_cast<const TAbsSubprog*>(List.Item(at.ClosedAt[static_cast<std::size_t>(Kind)]));
        return sample == nullptr || !ArgumentMisfitsParam(arg, sample->GetParam(A));
    };
    // The owners whose routines a call of the routine may call: its own
    // and its ancestors, as IsAncestorOf walks them.
    std::vector<const TAbsTypedElement*> owners{called->Owner()};
    if (const TAbsTypedElement* own = called->Owner(); own != nullptr) {
        int guard = 0;
        for (const TAbsTypedElement* up = own->Owner(); up != nullptr && up != own && guard < MaxOwnerChain;
             up = up->Owner(), ++guard)
            owners.push_back(up);
    }
    // Of each list, the place whose candidates are fewest, or the owners'
    // routines where those are fewer still.
    int chosen[2] = {-1, -1};
    bool byOwner[2] = {false, false};
    bool fewer = false;  // than all the routines of the name
    for (int l = 0; l < 2; ++l) {
        if (positions[l] == nullptr) continue;
        const TOverloadCallIndex::TGroup& group =
            FOverloadCallIndex.Group(*lists[l], key, *positions[l], FDeclarations, ParamKey);
        std::size_t least = 0;
        for (int a = 0; a < keyed; ++a) {
            if (!places[static_cast<std::size_t>(a)].Usable || kindMayTake(group, *lists[l], a, 1) ||
                kindMayTake(group, *lists[l], a, 2))
                continue;
            std::size_t n = group.At[static_cast<std::size_t>(a)].Open.size();
            for (const TPascalType* type : places[static_cast<std::size_t>(a)].Types)
                if (const std::vector<int>* closed = TOverloadCallIndex::ClosedOf(group, a, type)) n += closed->size();
            if (chosen[l] < 0 || n < least) {
                chosen[l] = a;
                least = n;
            }
        }
        std::size_t owned = 0;
        for (const TAbsTypedElement* owner : owners)
            if (const auto found = group.ByOwner.find(owner); found != group.ByOwner.end()) owned += found->second.size();
        if (chosen[l] < 0 || owned < least) {
            byOwner[l] = true;
            least = owned;
        }
        fewer = fewer || least + group.Bare.size() < positions[l]->size();
    }
    if (!fewer) return false;
    // Whether a routine's parameter at A is of no closed type, of one of
    // the place's types, or takes the argument all the same.
    const auto mayTake = [&](const TAbsSubprog* Sub, int A) {
        if (!places[static_cast<std::size_t>(A)].Usable || A >= Sub->NumParameters()) return true;
        const TPascalType* closed = ClosedOverloadParam(Sub->GetParam(A));
        if (closed == nullptr) return true;
        const auto& types = places[static_cast<std::size_t>(A)].Types;
        return std::find(types.begin(), types.end(), closed) != types.end() ||
               !ArgumentMisfitsParam(*params[static_cast<std::size_t>(A)], Sub->GetParam(A));
    };
    const auto mayTakeAll = [&](const TAbsSubprog* Sub) {
        for (int a = 0; a < keyed; ++a)
            if (!mayTake(Sub, a)) return false;
        return true;
    };
    Out.clear();
    std::vector<int> found;
    for (int l = 0; l < 2; ++l) {
        if (positions[l] == nullptr) continue;
        const TOverloadCallIndex::TGroup& group =
            FOverloadCallIndex.Group(*lists[l], key, *positions[l], FDeclarations, ParamKey);
        found.clear();
        if (byOwner[l]) {
            for (const TAbsTypedElement* owner : owners)
                if (const auto of = group.ByOwner.find(owner); of != group.ByOwner.end())
                    found.insert(found.end(), of->second.begin(), of->second.end());
        } else {
            const int a = chosen[l];
            found = group.At[static_cast<std::size_t>(a)].Open;
            for (const TPascalType* type : places[static_cast<std::size_t>(a)].Types)
                if (const std::vector<int>* closed = TOverloadCallIndex::ClosedOf(group, a, type))
                    found.insert(found.end(), closed->begin(), closed->end());
        }
        found.insert(found.end(), group.Bare.begin(), group.Bare.end());
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        for (const int position : found)
            if (TAbsElement* element = lists[l]->Item(position);
                IsOverloadCandidate(element, called, numArgs, 0) && mayTakeAll(static_cast<TAbsSubprog*>(element)))
                Out.push_back(static_cast<TAbsSubprog*>(element));
    }
    // The called routine itself comes after its overloads.
    if (SubAcceptsNumArgs(called, numArgs) && mayTakeAll(called)) Out.push_back(called);
    return true;
}

}  // namespace orl

namespace orl {

// The candidates of a call are its name's entries in the two lists that
// accept its arguments: the lists' changes and the name's entries there
// tell whether they are the same; the entries that had no parameters tell
// whether a parameter list read since gave one of them some (the index
// group counts them anew after each); a type declared may have moved a
// parameter's type, and a unit listed since may hide an overload.
bool TCodeParser::OverloadChoiceStamp(const TOverloadCall& Call, TOverloadChoiceMemo::TStamp& Stamp) {
    const TAbsSubprog* called = Call.CalledSub();
    if (Call.UnitQualified() || called == nullptr || FDeclarations.Open != 0 || called->GenericArgs() != nullptr ||
        called->HasGenericArgs() || called->NumGenericArgs() != 0)
        return false;
    const TNamePositions at = PositionsOfName(called, FRun.AllIds());
    if (at.Total == 0 || at.Total < static_cast<std::size_t>(std::max(FRun.OverloadIndexMinSet, 0))) return false;
    Stamp = {};
    for (int l = 0; l < 2; ++l) {
        if (at.Positions[l] == nullptr) continue;
        const TOverloadCallIndex::TGroup& group =
            FOverloadCallIndex.Group(*at.Lists[l], called->NameKey(), *at.Positions[l], FDeclarations, ParamKey);
        const auto list = static_cast<std::size_t>(l);
        Stamp.Changes[list] = at.Lists[l]->Changes();
        Stamp.Entries[list] = at.Positions[l]->size();
        Stamp.Bare[list] = group.Bare.size();
    }
    Stamp.Types = FDeclarations.Types;
    Stamp.Units = Finder().UsesPlaces().Count();
    return true;
}

}  // namespace orl
