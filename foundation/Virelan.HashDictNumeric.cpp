/*
 * Keeps untyped pointers under 64-bit keys in an unordered_map and, while it owns them, hands them
 * to the deleter when they are replaced, deleted with their object or cleared. Ownership is tested
 * at the time of freeing, so SetOwnsObjects also governs entries added before it was called. The
 * destructor goes through Clear and follows the same rule.
 */
#include "foundation/Virelan.HashDictNumeric.h"

#include <algorithm>
#include <vector>

#include "foundation/Exceptions.h"

namespace orl {

THashDictionaryNumeric::THashDictionaryNumeric(std::uint32_t NumBins, bool OwnsObjects, TObjectDeleter Deleter)
    : FDeleter(Deleter) {
    // FDeleter is initialised before this call, so the constructor's arguments pass the same check
    // as later changes.
    SetOwnsObjects(OwnsObjects);
    // A hint of 100 reserves room for 50 entries; it affects rehashing only, not how many entries
    // fit.
    FMap.reserve(NumBins / 2);
}

THashDictionaryNumeric::~THashDictionaryNumeric() { Clear(); }

void THashDictionaryNumeric::SetOwnsObjects(bool Value) {
    // This check lets FreeData call FDeleter without testing it for null.
    if (Value && FDeleter == nullptr) throw Exception("An owning dictionary needs a deleter for its data");
    FOwnsObjects = Value;
}

bool THashDictionaryNumeric::AddUnique(std::uint64_t Key, void* Data) { return FMap.try_emplace(Key, Data).second; }

void THashDictionaryNumeric::AddOrReplace(std::uint64_t Key, void* Data) {
    auto [it, added] = FMap.try_emplace(Key, Data);
    if (added) return;
    // Storing the same pointer again must not free it, or the entry would keep a dangling pointer.
    if (it->second != Data) FreeData(it->second);
    it->second = Data;
}

bool THashDictionaryNumeric::GetData(std::uint64_t Key, void*& Data) const {
    const auto it = FMap.find(Key);
    if (it == FMap.end()) return false;
    Data = it->second;
    return true;
}

void THashDictionaryNumeric::DeleteNode(std::uint64_t Key) { FMap.erase(Key); }

void THashDictionaryNumeric::DeleteNodeAndObj(std::uint64_t Key) {
    const auto it = FMap.find(Key);
    if (it == FMap.end()) return;
    void* data = it->second;
    FMap.erase(it);
    FreeData(data);
}

void THashDictionaryNumeric::RenameKey(std::uint64_t OldKey, std::uint64_t NewKey) {
    const auto it = FMap.find(OldKey);
    // Equal keys also end here, because the new key is then already present.
    if (it == FMap.end() || FMap.count(NewKey) != 0) return;
    void* data = it->second;
    FMap.erase(it);
    FMap.emplace(NewKey, data);
}

void THashDictionaryNumeric::Clear() {
    if (FOwnsObjects)
        for (auto& [key, data] : FMap) FreeData(data);
    FMap.clear();
}

std::optional<std::uint64_t> THashDictionaryNumeric::Iterate(const TNumericIterateFunc& Func) const {
    // Working from a copy of the keys keeps the loop valid when Func changes the map; entries
    // added meanwhile are not visited.
    std::vector<std::uint64_t> keys;
    keys.reserve(FMap.size());
    for (const auto& entry : FMap) keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    for (std::uint64_t key : keys) {
        // The function may delete entries it has seen; look each one up again.
        const auto it = FMap.find(key);
        if (it == FMap.end()) continue;
        if (!Func(key, it->second)) return key;
    }
    return std::nullopt;
}

}  // namespace orl
