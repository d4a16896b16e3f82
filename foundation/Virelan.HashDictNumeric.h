#pragma once
// Hash dictionary keyed by unsigned 64-bit numbers, with untyped data that it
// may own. Iteration visits the entries in ascending key order, so that
// whatever is built from an iteration comes out the same every run.

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>

#include "foundation/ObjectDeleter.h"

namespace orl {

// Returns false to stop the iteration at this entry.
using TNumericIterateFunc = std::function<bool(std::uint64_t Key, void* Data)>;

class THashDictionaryNumeric {
public:
    // NumBins is a size hint. OwnsObjects needs a deleter.
    explicit THashDictionaryNumeric(std::uint32_t NumBins, bool OwnsObjects = false, TObjectDeleter Deleter = nullptr);
    THashDictionaryNumeric(const THashDictionaryNumeric&) = delete;
    THashDictionaryNumeric& operator=(const THashDictionaryNumeric&) = delete;
    ~THashDictionaryNumeric();

    std::uint32_t NumItems() const noexcept { return static_cast<std::uint32_t>(FMap.size()); }
    bool OwnsObjects() const noexcept { return FOwnsObjects; }
    void SetOwnsObjects(bool Value);

    // Adds when the key is absent and returns true; an existing entry keeps
    // its data and the caller keeps the new data.
    bool AddUnique(std::uint64_t Key, void* Data);
    // Adds or replaces; an owned former value is freed.
    void AddOrReplace(std::uint64_t Key, void* Data);
    bool GetData(std::uint64_t Key, void*& Data) const;
    bool ExistsKey(std::uint64_t Key) const { return FMap.count(Key) != 0; }
    // Removes the entry without freeing its data; nothing when absent.
    void DeleteNode(std::uint64_t Key);
    // Removes the entry and frees its data when the dictionary owns it.
    void DeleteNodeAndObj(std::uint64_t Key);
    // Moves OldKey's data to NewKey when OldKey is present and NewKey absent;
    // otherwise nothing.
    void RenameKey(std::uint64_t OldKey, std::uint64_t NewKey);
    // Drops every entry (freeing owned data).
    void Clear();
    // Visits the entries in ascending key order; returns the key at which the
    // function returned false, nothing when it accepted every entry.
    std::optional<std::uint64_t> Iterate(const TNumericIterateFunc& Func) const;

private:
    void FreeData(void* Data) const {
        if (FOwnsObjects && Data != nullptr) FDeleter(Data);
    }

    bool FOwnsObjects = false;
    TObjectDeleter FDeleter;
    std::unordered_map<std::uint64_t, void*> FMap;
};

}  // namespace orl
