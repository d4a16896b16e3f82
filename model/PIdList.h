#pragma once
// Ordered list of elements of one family (the global identifier lists of a
// run). The list refers to pooled elements without owning them. Lookup by
// name returns the element appended first; a side index by name key keeps
// that rule without a linear scan. Elements renamed after they were listed
// are moved within the index from a shared log of renames, so lookups
// between renames never rebuild the index.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/PIdPositions.h"

namespace orl {

class TAbsElement;
class TSourceRun;
class TStringTable;
struct TRenameLog;
class TAbsTypedElement;

class TIdList {
public:
    TIdList();

    // Appends without any check (an element may be listed twice).
    void AddId(TAbsElement* id);
    // Appends unless this very object is already listed.
    void AddFirstId(TAbsElement* id);
    // The first element (lowest index) whose name is IdName, letter case of the
    // ASCII letters ignored; nullptr when none or the name was never interned.
    TAbsElement* FindByNameKey(const TStringTable& names, std::string_view idName) const;
    // The same by a name key of the case-insensitive table.
    TAbsElement* FindByKey(int32_t nameKey) const;
    // The positions of every entry with that name key, ascending (an element
    // listed twice appears twice); nullptr when none.
    const TIdPositions* PositionsWithKey(int32_t nameKey) const;
    // The same for the entries of that name key whose owner is Owner.
    const TIdPositions* PositionsWithOwnerAndKey(const TAbsTypedElement* owner, int32_t nameKey) const;
    // Drops the nil entries, keeping the order of the others.
    void RemoveNilPointers();
    // Orders the entries by the text of name, owner name ("@" without owner)
    // and module name, letter case ignored; equal keys end in the reverse of
    // their order before the sort.
    void Sort();

    // Counts the changes that move, drop or rename entries (all but
    // appends): a side index by position made at one count is stale at
    // another. Read after a lookup by key, which applies the renames.
    uint64_t Changes() const { return FChanges; }

    int NumItems() const { return static_cast<int>(FItems.size()); }
    std::string Name(int index) const;
    TAbsElement* Item(int index) const { return FItems[static_cast<size_t>(index)]; }
    // Overwrites an entry (removal passes set entries to nullptr first).
    void SetItem(int index, TAbsElement* id);
    const std::vector<TAbsElement*>& Items() const { return FItems; }

private:
    void RebuildMembers() const;
    // Makes the index current: applies the renames logged since it was last
    // current, or builds it anew when it was never made or was dropped.
    void UpdateIndex() const;
    void RebuildIndex() const;
    void UpdateOwnerIndex() const;
    void RebuildOwnerIndex() const;

    struct TOwnerKey {
        const void* Owner;
        int32_t Key;
        bool operator==(const TOwnerKey&) const = default;
    };
    struct TOwnerKeyHash {
        size_t operator()(const TOwnerKey& k) const noexcept {
            return std::hash<const void*>()(k.Owner) ^ (static_cast<size_t>(static_cast<uint32_t>(k.Key)) * 0x9E3779B97F4A7C15ull);
        }
    };
    template <class TMap, class TKey>
    void MoveEntries(TMap& index, const TAbsElement* element, const TKey& from, const TKey& to) const;

    std::vector<TAbsElement*> FItems;
    mutable uint64_t FChanges = 0;
    // Identity set for AddFirstId, made on first use and kept up to date by
    // appends from then on.
    mutable std::unordered_set<const TAbsElement*> FMembers;
    mutable bool FMembersValid = false;
    // Name key -> positions of all entries of that key, ascending; made on
    // the first lookup and kept up to date by appends and logged renames:
    // lists that are only appended to and walked cost no index.
    mutable std::unordered_map<int32_t, TIdPositions> FAllByKey;
    mutable bool FIndexValid = false;
    mutable uint64_t FIndexGeneration = 0;  // renames applied, counted from the log's start
    // (Owner, name key) -> positions, made and kept the same way; only the
    // lists searched for the members of one type build it.
    mutable std::unordered_map<TOwnerKey, TIdPositions, TOwnerKeyHash> FByOwnerKey;
    mutable bool FOwnerIndexValid = false;
    mutable uint64_t FOwnerIndexGeneration = 0;
    // The rename log of the run of the elements listed, taken from the first
    // element of a run appended (a list holds the elements of one run).
    TRenameLog* FLog = nullptr;
};

// Called whenever an element that stands in an identifier list changes its
// name key (Owner: its owner, nullptr when it has none) or its owner: the
// lists of its run move the element within their indexes on the next lookup
// (an element of no run is followed by no list).
void NoteIdListNameKeyChange(const TAbsElement* element, int32_t oldKey, int32_t newKey, const void* owner);
void NoteIdListOwnerChange(const TAbsElement* element, const void* oldOwner, const void* newOwner);
// Forgets the renames of the run noted so far and gives their memory back: a
// list whose index is older rebuilds it at its next lookup. For a run that
// starts over with the same state, and once the parse is done.
void ForgetIdListRenames(TSourceRun& Run);

}  // namespace orl
