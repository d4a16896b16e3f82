/*
 * Keeps an ordered list of elements with two lookup indexes, one by name key and one by owner plus
 * name key, both built when first searched. Renames and owner changes go into one log per run,
 * which the lists of that run share through a pointer. An index remembers the log generation it
 * has reached, and the next lookup replays the entries after it, or rebuilds when they are gone.
 * Appends extend a built index in place, while overwriting, removing or sorting entries drops it.
 */
#include "model/PIdList.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>

#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PModelServices.h"

namespace orl {

namespace {

struct TNameKeyChange {
    const TAbsElement* Element;
    int32_t OldKey;
    int32_t NewKey;
    const void* OldOwner;
    const void* NewOwner;
};

}  // namespace

// The renames of a run's listed elements in order (a part of the run).
// Generation = Base + the entries held; the log is emptied once it holds
// MaxChanges entries, and a list whose index is older than Base rebuilds it.
struct TRenameLog {
    static constexpr size_t MaxChanges = 1 << 18;
    uint64_t Base = 0;
    std::vector<TNameKeyChange> Changes;
    uint64_t Generation() const { return Base + Changes.size(); }
};

namespace {

void NoteChange(const TNameKeyChange& change) {
    if (change.Element->Run() == nullptr) return;
    TRenameLog& log = change.Element->Run()->Parts().Get<TRenameLog>();
    // Raising Base by the dropped count keeps Generation growing. With 262144 entries on Base 0,
    // the next change makes Base 262144 and Generation 262145: an index at 262144 can still replay
    // it, one at 262143 must rebuild.
    if (log.Changes.size() >= TRenameLog::MaxChanges) {
        log.Base += log.Changes.size();
        log.Changes.clear();
    }
    log.Changes.push_back(change);
}

// Elements of another class and elements without an owner both give nullptr, so they share the
// nullptr owner in the owner index.
const void* OwnerOf(const TAbsElement* e) {
    const auto* base = ElemCast<TAbsBaseElement>(e);
    return base != nullptr ? base->Owner() : nullptr;
}

}  // namespace

void NoteIdListNameKeyChange(const TAbsElement* element, int32_t oldKey, int32_t newKey, const void* owner) {
    NoteChange({element, oldKey, newKey, owner, owner});
}

// Takes the name key as it stands now for both sides, so a rename made along with the owner change
// needs its own entry, in the order the two happened.
void NoteIdListOwnerChange(const TAbsElement* element, const void* oldOwner, const void* newOwner) {
    NoteChange({element, element->NameKey(), element->NameKey(), oldOwner, newOwner});
}

// Swapping with an empty vector releases the capacity, which clear() would keep. An index that had
// reached the end of the log now stands exactly at Base and remains current.
void ForgetIdListRenames(TSourceRun& Run) {
    TRenameLog& log = Run.Parts().Get<TRenameLog>();
    log.Base += log.Changes.size();
    std::vector<TNameKeyChange>().swap(log.Changes);
}

TIdList::TIdList() { FItems.reserve(64); }

void TIdList::RebuildIndex() const {
    // Renames no longer in the log may have moved entries between keys.
    ++FChanges;
    // Nil entries get no key but still take a position: for {a, nil, b} with a and b both of key
    // 7, the entry becomes 7 -> {0, 2}. Walking upwards keeps the positions ascending.
    FAllByKey.clear();
    for (int i = 0; i < NumItems(); ++i)
        if (const TAbsElement* e = FItems[static_cast<size_t>(i)]) FAllByKey[e->NameKey()].push_back(i);
    FIndexValid = true;
    // The keys just read already include the logged renames, so replay starts after the present
    // end of the log.
    FIndexGeneration = FLog != nullptr ? FLog->Generation() : 0;
}

// Moves the positions of one element between two keys and keeps both ascending. If from holds {1,
// 2, 5}, the element stands at 2 and 5, and to holds {3}, then from keeps {1} and to becomes {2,
// 3, 5}.
template <class TMap, class TKey>
void TIdList::MoveEntries(TMap& index, const TAbsElement* element, const TKey& from, const TKey& to) const {
    auto source = index.find(from);
    if (source == index.end()) return;
    std::vector<int> oldPositions(source->second.begin(), source->second.end());
    std::vector<int> moved;
    std::erase_if(oldPositions, [&](int i) {
        if (FItems[static_cast<size_t>(i)] != element) return false;
        moved.push_back(i);
        return true;
    });
    // The log serves the whole run, so the element may not be in this list. Returning here also
    // avoids creating an empty entry under the new key, on which FindByKey would call front().
    if (moved.empty()) return;
    if (oldPositions.empty()) index.erase(source);
    else source->second.Assign(oldPositions.data(), oldPositions.data() + oldPositions.size());
    // Inserting the new key may rehash the map and invalidate source, so the old entry is finished
    // with first.
    TIdPositions& target = index[to];
    std::vector<int> newPositions(target.begin(), target.end());
    const size_t middle = newPositions.size();
    newPositions.insert(newPositions.end(), moved.begin(), moved.end());
    std::inplace_merge(newPositions.begin(), newPositions.begin() + static_cast<std::ptrdiff_t>(middle),
                       newPositions.end());
    target.Assign(newPositions.data(), newPositions.data() + newPositions.size());
}

void TIdList::UpdateIndex() const {
    if (FLog == nullptr) {
        if (!FIndexValid) RebuildIndex();
        return;
    }
    const TRenameLog& log = *FLog;
    if (!FIndexValid || FIndexGeneration < log.Base) {
        RebuildIndex();
        return;
    }
    // Up to date: nothing is written, so any number of threads may look up.
    if (FIndexGeneration == log.Generation()) return;
    // Order matters: for 3 -> 8 followed by 8 -> 5, replaying backwards would leave the element
    // under 8. Subtracting Base turns a generation into an index: g 103 with Base 100 is
    // Changes[3].
    for (uint64_t g = FIndexGeneration; g < log.Generation(); ++g) {
        const TNameKeyChange& c = log.Changes[static_cast<size_t>(g - log.Base)];
        if (c.OldKey != c.NewKey) MoveEntries(FAllByKey, c.Element, c.OldKey, c.NewKey);
    }
    // Counted once per batch, even if no entry of this list moved.
    ++FChanges;
    FIndexGeneration = log.Generation();
}

void TIdList::RebuildOwnerIndex() const {
    FByOwnerKey.clear();
    for (int i = 0; i < NumItems(); ++i)
        if (const TAbsElement* e = FItems[static_cast<size_t>(i)]) FByOwnerKey[{OwnerOf(e), e->NameKey()}].push_back(i);
    FOwnerIndexValid = true;
    FOwnerIndexGeneration = FLog != nullptr ? FLog->Generation() : 0;
}

// Works like UpdateIndex but with a generation of its own, since either index may lag behind the
// other. FChanges is left alone here.
void TIdList::UpdateOwnerIndex() const {
    if (FLog == nullptr) {
        if (!FOwnerIndexValid) RebuildOwnerIndex();
        return;
    }
    const TRenameLog& log = *FLog;
    if (!FOwnerIndexValid || FOwnerIndexGeneration < log.Base) {
        RebuildOwnerIndex();
        return;
    }
    if (FOwnerIndexGeneration == log.Generation()) return;
    for (uint64_t g = FOwnerIndexGeneration; g < log.Generation(); ++g) {
        const TNameKeyChange& c = log.Changes[static_cast<size_t>(g - log.Base)];
        const TOwnerKey from{c.OldOwner, c.OldKey};
        const TOwnerKey to{c.NewOwner, c.NewKey};
        if (!(from == to)) MoveEntries(FByOwnerKey, c.Element, from, to);
    }
    FOwnerIndexGeneration = log.Generation();
}

// The result points into the map, so a later rebuild, or a move that empties the entry,
// invalidates it. A nullptr owner finds the entries without an owner.
const TIdPositions* TIdList::PositionsWithOwnerAndKey(const TAbsTypedElement* owner, int32_t nameKey) const {
    UpdateOwnerIndex();
    auto it = FByOwnerKey.find({owner, nameKey});
    return it != FByOwnerKey.end() ? &it->second : nullptr;
}

void TIdList::RebuildMembers() const {
    FMembers.clear();
    for (TAbsElement* e : FItems)
        if (e != nullptr) FMembers.insert(e);
    FMembersValid = true;
}

void TIdList::AddId(TAbsElement* id) {
    if (FLog == nullptr && id != nullptr && id->Run() != nullptr) {
        // The indexes made so far hold no element of the run: its renames
        // until now concern none of them.
        FLog = &id->Run()->Parts().Get<TRenameLog>();
        FIndexGeneration = FOwnerIndexGeneration = FLog->Generation();
    }
    // Changes logged before this append concern the entries before it.
    if (FIndexValid && id != nullptr) UpdateIndex();
    if (FOwnerIndexValid && id != nullptr) UpdateOwnerIndex();
    FItems.push_back(id);
    if (id == nullptr) return;
    id->MarkInIdList();
    // The new position is the highest, so appending it keeps the entry ascending.
    if (FIndexValid) FAllByKey[id->NameKey()].push_back(NumItems() - 1);
    if (FOwnerIndexValid) FByOwnerKey[{OwnerOf(id), id->NameKey()}].push_back(NumItems() - 1);
    if (FMembersValid) FMembers.insert(id);
}

const TIdPositions* TIdList::PositionsWithKey(int32_t nameKey) const {
    UpdateIndex();
    auto it = FAllByKey.find(nameKey);
    return it != FAllByKey.end() ? &it->second : nullptr;
}

// Compares by address, not by name. The set holds no nil, so a nullptr id is appended at every
// call.
void TIdList::AddFirstId(TAbsElement* id) {
    if (!FMembersValid) RebuildMembers();
    if (FMembers.count(id) != 0) return;
    AddId(id);
}

TAbsElement* TIdList::FindByKey(int32_t nameKey) const {
    const TIdPositions* positions = PositionsWithKey(nameKey);
    return positions != nullptr ? FItems[static_cast<size_t>(positions->front())] : nullptr;
}

TAbsElement* TIdList::FindByNameKey(const TStringTable& names, std::string_view idName) const {
    const int32_t key = names.GetKey(idName);
    if (key == -1) return nullptr;
    return FindByKey(key);
}

// Only marks the indexes and the set as stale, so a pass that overwrites many entries pays for one
// rebuild at the next lookup. The index must be in range.
void TIdList::SetItem(int index, TAbsElement* id) {
    ++FChanges;
    FItems[static_cast<size_t>(index)] = id;
    if (id != nullptr) id->MarkInIdList();
    // No generation needs setting here, as the rebuild forced below takes it from the log.
    if (FLog == nullptr && id != nullptr && id->Run() != nullptr) FLog = &id->Run()->Parts().Get<TRenameLog>();
    FIndexValid = false;
    FOwnerIndexValid = false;
    FMembersValid = false;
}

// Closing the gaps shifts later positions, so the indexes cannot be kept: in {a, nil, b}, b goes
// from 2 to 1.
void TIdList::RemoveNilPointers() {
    ++FChanges;
    FItems.erase(std::remove(FItems.begin(), FItems.end(), nullptr), FItems.end());
    FIndexValid = false;
    FOwnerIndexValid = false;
    FMembersValid = false;
}

std::string TIdList::Name(int index) const { return FItems[static_cast<size_t>(index)]->Name(); }

// Reads every entry, so nil entries must be removed beforehand. A name Foo with owner TBar in
// module Unit1 gives the key "footbarunit1", and without an owner "foo@unit1".
void TIdList::Sort() {
    const size_t n = FItems.size();
    // Each key is the lower-case name, owner name (or "@") and module name,
    // kept in one buffer: a string of its own for each was most of the time.
    std::string text;
    // Offsets rather than views, because text may reallocate while it grows; views are taken once
    // it is complete.
    std::vector<std::pair<size_t, size_t>> keys(n);  // start and length in text
    std::unordered_map<TModIndex, std::string> moduleNames;
    std::string scratch;
    const auto append = [&text](std::string_view part) {
        for (char c : part) text += AsciiLowerChar(c);
    };
    for (size_t i = 0; i < n; ++i) {
        const TAbsElement* e = FItems[i];
        const size_t start = text.size();
        append(e->NameView(scratch));
        const auto* base = ElemCast<TAbsBaseElement>(e);
        if (base != nullptr && base->Owner() != nullptr)
            append(base->Owner()->NameView(scratch));
        else
            text += '@';
        auto module = moduleNames.find(e->ModuleIndex());
        if (module == moduleNames.end())
            module = moduleNames.emplace(e->ModuleIndex(), GetModuleNameByIndex(e->Run(), e->ModuleIndex())).first;
        append(module->second);
        keys[i] = {start, text.size() - start};
    }
    const auto key = [&](size_t i) { return std::string_view(text).substr(keys[i].first, keys[i].second); };
    // Sorts positions instead of elements, so that the old position can break ties: of equal keys
    // at 1 and 4, 4 comes first. As no two positions are equal, the result is fully determined
    // although std::sort is not stable.
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    // Equal keys end in the reverse of their previous order.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int c = key(a).compare(key(b));
        return c != 0 ? c < 0 : a > b;
    });
    std::vector<TAbsElement*> sorted(n);
    for (size_t i = 0; i < n; ++i) sorted[i] = FItems[order[i]];
    FItems.swap(sorted);
    // The positions change but the elements listed do not, so the member set stays valid.
    ++FChanges;
    FIndexValid = false;
    FOwnerIndexValid = false;
}

}  // namespace orl
