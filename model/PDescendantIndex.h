#pragma once
// The entries of one identifier list whose owner descends from a given type,
// found without walking every same-named entry's ancestors. The owners of
// the list's entries and all their ancestors are numbered in depth-first
// order along their owner links, so that the descendants of a type are one
// range of numbers; the entries are held sorted by name and owner number, so
// that a type's same-named descendants' entries are one range found by a
// binary search. A query costs the entries it finds, not the name's entries
// over the whole run times the depth of their classes: a run of many classes
// that each override a method of the name (Create, Destroy, Assign) lists
// every class's overriders in time linear in them.
//
// Made once the parse is over, when no owner changes any more; it answers for
// the list as it was when made. A type whose owner chain runs into a cycle is
// not numbered: the caller walks the chains then, as the walk knows where a
// cycle ends it.

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace orl {

class TAbsTypedElement;
class TIdList;

class TDescendantIndex {
public:
    explicit TDescendantIndex(const TIdList& List);

    // Appends to Out the positions of the list's entries of name key Key whose
    // owner descends from Type (not Type itself), ascending, and answers true;
    // false, appending nothing, when Type's chain is not numbered.
    bool Below(const TAbsTypedElement* Type, int32_t Key, std::vector<int>& Out) const;

private:
    struct TNumber {
        int32_t First = -1;  // the type's own number; -1 when not numbered
        int32_t Last = -1;   // the last number of its subtree
    };
    struct TEntry {
        int32_t Key;
        int32_t Owner;  // the owner's number
        int32_t Position;
    };
    std::unordered_map<const TAbsTypedElement*, TNumber> FNumbers;
    std::vector<TEntry> FEntries;  // by key, owner number, position
    bool FUsable = true;           // false when a chain is longer than any walk would follow
};

}  // namespace orl
