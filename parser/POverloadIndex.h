#pragma once
// The parser's list of overloaded routines grouped by name and owner, so
// that a unit declaring thousands of overloads of one name does not walk the
// whole list for each of them. The list stays the record (its order, its
// repeats); the index follows it, taking in what was appended since it was
// last asked, and answers as a walk of the list in its order would.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/PointerList.h"

namespace orl {

class TAbsSubprog;
class TAbsTypedElement;

class TOverloadIndex {
public:
    // The routines of the list with Routine's name and owner, in list order
    // (repeats kept); empty for none.
    const std::vector<TAbsSubprog*>& Group(const TList& List, const TAbsSubprog* Routine);
    // How many of them are operators, and how many are not.
    std::size_t NumOperators(const TList& List, const TAbsSubprog* Routine);
    std::size_t NumOthers(const TList& List, const TAbsSubprog* Routine);
    // Whether the list holds Routine.
    bool Contains(const TList& List, const TAbsSubprog* Routine);
    // The first routine of Routine's group that is not implemented, from
    // where the last such search stopped: routines are implemented once and
    // for good, so the ones passed stay passed. Null for none.
    TAbsSubprog* FirstUnimplemented(const TList& List, const TAbsSubprog* Routine);
    // Index into Group of FirstUnimplemented (the group's size for none).
    std::size_t FirstUnimplementedAt(const TList& List, const TAbsSubprog* Routine);

private:
    struct TKey {
        std::int32_t NameKey;
        const TAbsTypedElement* Owner;
        bool operator==(const TKey&) const = default;
    };
    struct THashKey {
        std::size_t operator()(const TKey& K) const noexcept {
            return std::hash<const void*>()(K.Owner) * 31 + static_cast<std::size_t>(K.NameKey);
        }
    };
    struct TGroup {
        std::vector<TAbsSubprog*> Members;
        std::size_t Operators = 0;
        std::size_t Open = 0;  // members before it are implemented
    };

    void Follow(const TList& List);
    TGroup* Find(const TList& List, const TAbsSubprog* Routine);

    int FIndexed = 0;  // the list's items taken in
    const TList* FList = nullptr;
    std::unordered_map<TKey, TGroup, THashKey> FGroups;
    std::unordered_set<const TAbsSubprog*> FListed;
};

}  // namespace orl
