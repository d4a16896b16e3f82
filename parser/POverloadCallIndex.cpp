/*
 * Sorts the routines of one name by the types of their first four parameters, so that an
 * argument's candidates come from a map lookup. Group brings the kept entry for a list and name
 * key up to date, anew or by additions, and Index files one routine at a time into it. Candidates,
 * Count and ClosedOf only read such an entry, so Group has to run first.
 */
#include "parser/POverloadCallIndex.h"

#include <algorithm>
#include <iterator>

#include "model/PCodElem.h"
#include "model/PIdList.h"

namespace orl {

namespace {

// Adds the routine at Position of List to Group.
void Index(TOverloadCallIndex::TGroup& Group, const TIdList& List, int Position,
           TOverloadCallIndex::TClassify Classify) {
    const TAbsElement* element = List.Item(Position);
    if (element == nullptr || !element->IsSubprog()) return;
    const auto* sub = static_cast<const TAbsSubprog*>(element);
    if (!Group.AnyRoutine) {
        Group.Owner = sub->Owner();
        Group.Module = sub->GetModuleIndex();
        Group.AnyRoutine = true;
    }
    // Once false, these stay false; routines without parameters count here too, as the early
    // return comes later.
    Group.OneOwner = Group.OneOwner && sub->Owner() == Group.Owner;
    Group.OneModule = Group.OneModule && sub->GetModuleIndex() == Group.Module;
    // Ascending: a routine given parameters since it was indexed comes
    // before the routines appended after it.
    const auto insert = [Position](std::vector<int>& Into) {
        // Putting 3 into 1, 4, 6 gives 1, 3, 4, 6; Candidates merges these lists and needs them
        // sorted.
        Into.insert(std::upper_bound(Into.begin(), Into.end(), Position), Position);
    };
    if (sub->NumParameters() == 0) {
        Group.Bare.push_back(Position);
        return;
    }
    // A bare routine is given its owner's place when it is indexed again
    // with its parameters.
    insert(Group.ByOwner[sub->Owner()]);
    // With two parameters, places 0 and 1 are classified and 2 and 3 go to Open; of six parameters
    // the last two are not looked at.
    const int parameters = std::min(sub->NumParameters(), TOverloadCallIndex::Positions);
    for (int p = 0; p < TOverloadCallIndex::Positions; ++p) {
        TOverloadCallIndex::TAt& at = Group.At[static_cast<std::size_t>(p)];
        if (p >= parameters) {
            insert(at.Open);
            continue;
        }
        const TOverloadCallIndex::TFirstParam param = Classify(sub, p);
        if (param.Closed != 0) {
            ++at.ClosedCount[static_cast<std::size_t>(param.Closed)];
            // The routine indexed last, which need not be the one at the highest position.
            at.ClosedAt[static_cast<std::size_t>(param.Closed)] = Position;
        } else {
            insert(at.Open);
        }
        // One list at most per parameter, ByName going before Type, so no position stands in both.
        std::vector<int>* into = param.ByName ? &at.ByName : param.Type != nullptr ? &at.ByType[param.Type] : nullptr;
        if (into != nullptr) insert(*into);
    }
}

}  // namespace

const TOverloadCallIndex::TGroup& TOverloadCallIndex::Group(const TIdList& List, std::int32_t Key,
                                                            const TIdPositions& Positions,
                                                            const TDeclarations& Declarations, TClassify Classify) {
    // A key seen for the first time gets an empty group whose Made is false, which leads to the
    // full build below.
    TGroup& group = FGroups[TKey{&List, Key}];
    const TDeclarations& made = group.Declarations;
    const bool sameParameters = made.Parameters == Declarations.Parameters;
    if (group.Made && group.Size == Positions.size() && sameParameters && group.Changes == List.Changes() &&
        made.Types == Declarations.Types)
        return group;
    // Made when no declaration was open, with the entries as they are and no
    // type declared since, the group takes what was appended and what was
    // given parameters since.
    const bool extend = group.Made && made.Open == 0 && group.Changes == List.Changes() &&
                        made.Types == Declarations.Types && group.Size <= Positions.size();
    if (!extend) group = TGroup{};
    if (extend && !sameParameters) {
        std::vector<int> bare;
        // Emptied before the loop because Index puts those still without parameters back into
        // group.Bare, which must not grow while it is walked.
        bare.swap(group.Bare);
        for (const int position : bare) Index(group, List, position, Classify);
    }
    // With 3 positions indexed and 5 now, only the last two are read; after a reset Size is 0 and
    // all are.
    const int* from = Positions.begin() + group.Size;
    for (const int* at = from; at != Positions.end(); ++at) Index(group, List, *at, Classify);
    group.Size = Positions.size();
    group.Changes = List.Changes();
    // Open is kept as well: a group made inside an open declaration is not extended later, but
    // made anew at the next change.
    group.Declarations = Declarations;
    group.Made = true;
    return group;
}

void TOverloadCallIndex::Candidates(const TGroup& Group, int Parameter, const TPascalType* Type,
                                    std::vector<int>& Out) {
    Out.clear();
    const TAt& at = Group.At[static_cast<std::size_t>(Parameter)];
    const auto found = at.ByType.find(Type);
    if (found == at.ByType.end()) {
        Out = at.ByName;
        return;
    }
    // Positions 2, 7 by type and 4 by name give 2, 4, 7, without duplicates since the two lists
    // share none.
    std::merge(found->second.begin(), found->second.end(), at.ByName.begin(), at.ByName.end(),
               std::back_inserter(Out));
}

// Leaves out the ByName routines, and does not check that Type is closed. The result points into
// Group, and is nil when no parameter there has that type.
const std::vector<int>* TOverloadCallIndex::ClosedOf(const TGroup& Group, int Parameter, const TPascalType* Type) {
    const TAt& at = Group.At[static_cast<std::size_t>(Parameter)];
    const auto found = at.ByType.find(Type);
    return found != at.ByType.end() ? &found->second : nullptr;
}

std::size_t TOverloadCallIndex::Count(const TGroup& Group, int Parameter, const TPascalType* Type) {
    const TAt& at = Group.At[static_cast<std::size_t>(Parameter)];
    const auto found = at.ByType.find(Type);
    return at.ByName.size() + (found != at.ByType.end() ? found->second.size() : 0);
}

}  // namespace orl
