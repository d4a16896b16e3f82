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

#include <cstddef>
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
    // The same for the entries whose owner is an ancestor of Type (not Type
    // itself), ascending, when the name has no more entries than Type has
    // ancestors: they are looked at, each asked of in constant time; false,
    // appending nothing, when it has more or Type's chain is not numbered
    // (a walk up its chain is then the cheaper, or the only, way).
    bool Above(const TAbsTypedElement* Type, int32_t Key, std::vector<int>& Out) const;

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
    struct TByKey {
        bool operator()(const TEntry& E, int32_t K) const { return E.Key < K; }
        bool operator()(int32_t K, const TEntry& E) const { return K < E.Key; }
    };
    std::unordered_map<const TAbsTypedElement*, TNumber> FNumbers;
    std::vector<TEntry> FEntries;  // by key, owner number, position
    std::vector<int32_t> FLastOf;   // by a type's number: the last number of its subtree
    std::vector<int32_t> FDepthOf;  // by a type's number: how many ancestors it has
    bool FUsable = true;           // false when a chain is longer than any walk would follow
};

}  // namespace orl
