/*
 * Groups the routines of a growing list by name key and owner, so that questions about a routine's
 * overloads need no walk over the list. The queries first call Follow, which takes in the items
 * appended since the last one, and then read the group. Members keep the list's order.
 */
#include "parser/POverloadIndex.h"

#include "model/PCodElem.h"

namespace orl {

void TOverloadIndex::Follow(const TList& List) {
    // Items are only appended; a list that shrank or is another one is taken
    // in anew.
    if (&List != FList || List.Count() < FIndexed) {
        FList = &List;
        FIndexed = 0;
        FGroups.clear();
        FListed.clear();
    }
    // With 3 items taken in and 5 listed, items 3 and 4 are read. Name key and owner are read here
    // once, so they must not change afterwards.
    for (; FIndexed < List.Count(); ++FIndexed) {
        auto* routine = static_cast<TAbsSubprog*>(List.Get(FIndexed));
        if (routine == nullptr) continue;
        FListed.insert(routine);
        TGroup& group = FGroups[TKey{routine->NameKey(), routine->Owner()}];
        group.Members.push_back(routine);
        // Operators are among Members too, which is why NumOthers subtracts.
        if (routine->IsExactlyOperator()) ++group.Operators;
    }
}

// Routine itself need not be listed: one of the same name key and owner finds the group.
TOverloadIndex::TGroup* TOverloadIndex::Find(const TList& List, const TAbsSubprog* Routine) {
    Follow(List);
    if (Routine == nullptr) return nullptr;
    const auto it = FGroups.find(TKey{Routine->NameKey(), Routine->Owner()});
    return it == FGroups.end() ? nullptr : &it->second;
}

const std::vector<TAbsSubprog*>& TOverloadIndex::Group(const TList& List, const TAbsSubprog* Routine) {
    // Lets a reference be returned where there is no group.
    static const std::vector<TAbsSubprog*> None;
    const TGroup* group = Find(List, Routine);
    return group != nullptr ? group->Members : None;
}

std::size_t TOverloadIndex::NumOperators(const TList& List, const TAbsSubprog* Routine) {
    const TGroup* group = Find(List, Routine);
    return group != nullptr ? group->Operators : 0;
}

std::size_t TOverloadIndex::NumOthers(const TList& List, const TAbsSubprog* Routine) {
    const TGroup* group = Find(List, Routine);
    return group != nullptr ? group->Members.size() - group->Operators : 0;
}

// Asks for this very object, not for one of the same name.
bool TOverloadIndex::Contains(const TList& List, const TAbsSubprog* Routine) {
    Follow(List);
    return FListed.count(Routine) != 0;
}

// Open only moves forward, so members passed are not asked again: with the first two of three
// implemented it stops at 2 and resumes there.
std::size_t TOverloadIndex::FirstUnimplementedAt(const TList& List, const TAbsSubprog* Routine) {
    TGroup* group = Find(List, Routine);
    if (group == nullptr) return 0;
    while (group->Open < group->Members.size() && group->Members[group->Open]->Implemented()) ++group->Open;
    return group->Open;
}

TAbsSubprog* TOverloadIndex::FirstUnimplemented(const TList& List, const TAbsSubprog* Routine) {
    const std::size_t at = FirstUnimplementedAt(List, Routine);
    const std::vector<TAbsSubprog*>& members = Group(List, Routine);
    // The index equals the size when all are implemented, and also when there is no group (0 of
    // 0).
    return at < members.size() ? members[at] : nullptr;
}

}  // namespace orl
