/*
 * Implements two hash dictionaries of untyped pointers, one keyed by text and one by number pairs.
 * The text dictionary's public methods choose the case-folding or the exact map and pass it to
 * shared templates, which keep a small list of entries per key. Data leave through FreeData, which
 * calls the deleter only for an owning dictionary and a non-null pointer.
 */
#include "foundation/Virelan.Dictionary.h"

#include "foundation/Exceptions.h"
#include "foundation/PointerList.h"
#include "foundation/StringList.h"

namespace orl {

namespace {

// Checked at construction because FreeData calls the deleter without testing it.
void CheckOwnership(bool OwnsObjects, TObjectDeleter Deleter) {
    if (OwnsObjects && Deleter == nullptr) throw Exception("An owning dictionary needs a deleter for its data");
}

}  // namespace

// --- TVirDictionaryString ---

TVirDictionaryString::TVirDictionaryString(bool CaseSensitive, bool OwnsObjects, std::uint32_t NumInitialBuckets,
                                           TObjectDeleter Deleter)
    : FCaseSensitive(CaseSensitive), FOwnsObjects(OwnsObjects), FDeleter(Deleter) {
    CheckOwnership(OwnsObjects, Deleter);
    // CaseSensitive only decides which map gets the reservation; the operations choose their map
    // by their own name, whatever the flag says.
    if (CaseSensitive) FCase.reserve(NumInitialBuckets / 2);
    else FNoCase.reserve(NumInitialBuckets / 2);
}

TVirDictionaryString::~TVirDictionaryString() { Clear(); }

template <class Map>
void TVirDictionaryString::AddTo(Map& map, std::string_view Key, void* Data) {
    // Adding A, B and C under one key leaves the order A, C, B. Each entry keeps its own spelling,
    // since the map's key holds just the first one.
    TEntries& entries = map.try_emplace(std::string(Key)).first->second;
    // Behind the first entry, in front of the later ones.
    entries.insert(entries.empty() ? entries.end() : entries.begin() + 1, TEntry{std::string(Key), Data});
    // Counts entries, not keys, so a key added twice counts as two.
    ++FNumItems;
}

template <class Map>
bool TVirDictionaryString::FindIn(const Map& map, std::string_view Key, void*& Data) {
    const auto it = map.find(Key);
    if (it == map.end()) return false;
    // A key's list is never empty while it is in the map, because DeleteFrom and RenameIn drop the
    // key with its last entry; front() relies on this. On a miss Data is left untouched.
    Data = it->second.front().Data;
    return true;
}

template <class Map>
bool TVirDictionaryString::DeleteFrom(Map& map, std::string_view Key) {
    const auto it = map.find(Key);
    if (it == map.end()) return false;
    // The pointer is taken out first and freed last, when the entry is gone and the count is
    // right, so the deleter runs on a consistent dictionary.
    void* data = it->second.front().Data;
    it->second.erase(it->second.begin());
    if (it->second.empty()) map.erase(it);
    --FNumItems;
    FreeData(data);
    return true;
}

template <class Map>
void TVirDictionaryString::SetIn(Map& map, std::string_view Key, void* Data) {
    // Just the entry a lookup would meet is replaced; further entries under the same key keep
    // their data.
    const auto it = map.find(Key);
    if (it == map.end()) {
        AddTo(map, Key, Data);
        return;
    }
    void*& data = it->second.front().Data;
    // Setting the pointer already stored must not free it, or the entry would be left dangling.
    if (data != Data) FreeData(data);
    data = Data;
}

template <class Map>
void TVirDictionaryString::RenameIn(Map& map, std::string_view OldKey, std::string_view NewKey) {
    const auto it = map.find(OldKey);
    // In the case-folding map a new key differing only in ASCII case is found as the old one, so
    // such a rename changes nothing.
    if (it == map.end() || map.find(NewKey) != map.end()) return;
    // Moves only the first entry; others stay under the old key. Nothing is freed and FNumItems
    // stays the same, as the data merely change keys.
    void* data = it->second.front().Data;
    it->second.erase(it->second.begin());
    // Must come before the insertion below, which may rehash the map and invalidate the iterator.
    if (it->second.empty()) map.erase(it);
    map.try_emplace(std::string(NewKey)).first->second.push_back({std::string(NewKey), data});
}

void TVirDictionaryString::AddUnique(std::string_view Key, void* Data) { AddTo(FNoCase, Key, Data); }

bool TVirDictionaryString::GetData(std::string_view Key, void*& Data) const { return FindIn(FNoCase, Key, Data); }

bool TVirDictionaryString::DeleteKey(std::string_view Key) { return DeleteFrom(FNoCase, Key); }
void TVirDictionaryString::AddOrSetValue(std::string_view Key, void* Data) { SetIn(FNoCase, Key, Data); }
void TVirDictionaryString::RenameKey(std::string_view OldKey, std::string_view NewKey) {
    RenameIn(FNoCase, OldKey, NewKey);
}

void TVirDictionaryString::AddUniqueCS(std::string_view Key, void* Data) { AddTo(FCase, Key, Data); }

bool TVirDictionaryString::GetDataCS(std::string_view Key, void*& Data) const { return FindIn(FCase, Key, Data); }

bool TVirDictionaryString::DeleteKeyCS(std::string_view Key) { return DeleteFrom(FCase, Key); }
void TVirDictionaryString::AddOrSetValueCS(std::string_view Key, void* Data) { SetIn(FCase, Key, Data); }
void TVirDictionaryString::RenameKeyCS(std::string_view OldKey, std::string_view NewKey) {
    RenameIn(FCase, OldKey, NewKey);
}

void TVirDictionaryString::Clear() {
    // The walk serves only to free data, so a dictionary that does not own them goes straight to
    // emptying the maps.
    if (FOwnsObjects) {
        for (auto& [key, entries] : FNoCase)
            for (const TEntry& e : entries) FreeData(e.Data);
        for (auto& [key, entries] : FCase)
            for (const TEntry& e : entries) FreeData(e.Data);
    }
    FNoCase.clear();
    FCase.clear();
    FNumItems = 0;
}

void TVirDictionaryString::Iterate(const TStringIterateProc& Proc) const {
    // Keys come in the hash map's unspecified order, the entries of one key in lookup order. Proc
    // must not add or delete entries, since that can invalidate the running loop.
    for (const auto& [key, entries] : FNoCase)
        for (const TEntry& e : entries) Proc(e.Key, e.Data);
    for (const auto& [key, entries] : FCase)
        for (const TEntry& e : entries) Proc(e.Key, e.Data);
}

void TVirDictionaryString::CopyToList(TStringList& List) const {
    Iterate([&List](const std::string& key, void* data) { List.AddObject(key, data); });
}

// --- TVirDictionaryDualNumeric ---

TVirDictionaryDualNumeric::TVirDictionaryDualNumeric(bool OwnsObjects, std::uint32_t NumInitialBuckets,
                                                     TObjectDeleter Deleter)
    : FOwnsObjects(OwnsObjects), FDeleter(Deleter) {
    CheckOwnership(OwnsObjects, Deleter);
    FMap.reserve(NumInitialBuckets / 2);
}

TVirDictionaryDualNumeric::~TVirDictionaryDualNumeric() { Clear(); }

bool TVirDictionaryDualNumeric::AddUnique(std::uint64_t Key1, std::uint64_t Key2, void* Data) {
    // When the pair exists, Data is neither stored nor freed, even by an owning dictionary: on
    // false it remains the caller's to deal with.
    return FMap.try_emplace(TKey{Key1, Key2}, Data).second;
}

void TVirDictionaryDualNumeric::AddOrSetValue(std::uint64_t Key1, std::uint64_t Key2, void* Data) {
    auto [it, added] = FMap.try_emplace(TKey{Key1, Key2}, Data);
    if (added) return;
    // As in the text dictionary, storing the same pointer again must not free it.
    if (it->second != Data) FreeData(it->second);
    it->second = Data;
}

bool TVirDictionaryDualNumeric::GetData(std::uint64_t Key1, std::uint64_t Key2, void*& Data) const {
    const auto it = FMap.find(TKey{Key1, Key2});
    if (it == FMap.end()) return false;
    Data = it->second;
    return true;
}

bool TVirDictionaryDualNumeric::DeleteKey(std::uint64_t Key1, std::uint64_t Key2) {
    const auto it = FMap.find(TKey{Key1, Key2});
    if (it == FMap.end()) return false;
    // Saved before the erase destroys the entry; the deleter then runs with the pair already gone.
    void* data = it->second;
    FMap.erase(it);
    FreeData(data);
    return true;
}

void TVirDictionaryDualNumeric::RenameKey(std::uint64_t OldKey1, std::uint64_t OldKey2, std::uint64_t NewKey1,
                                          std::uint64_t NewKey2) {
    const auto it = FMap.find(TKey{OldKey1, OldKey2});
    // Renaming a pair to itself also ends here, because the new pair is found present.
    if (it == FMap.end() || FMap.count(TKey{NewKey1, NewKey2}) != 0) return;
    void* data = it->second;
    // The pointer is carried over without being freed, so ownership stays with the dictionary.
    FMap.erase(it);
    FMap.emplace(TKey{NewKey1, NewKey2}, data);
}

void TVirDictionaryDualNumeric::Clear() {
    if (FOwnsObjects)
        for (auto& [key, data] : FMap) FreeData(data);
    FMap.clear();
}

void TVirDictionaryDualNumeric::Iterate(const TDualNumericIterateProc& Proc) const {
    for (const auto& [key, data] : FMap) Proc(key.first, key.second, data);
}

void TVirDictionaryDualNumeric::CopyToList(TList& List) const {
    // Copies pointers only: an owning dictionary still frees the data later, so the list must not
    // outlive its use of them.
    for (const auto& [key, data] : FMap) List.Add(data);
}

}  // namespace orl
