#pragma once
// Hash dictionaries keyed by text (with a case-insensitive and a
// case-sensitive family of operations) and by a pair of 64-bit numbers. Data
// are untyped pointers; an owning dictionary frees them through its deleter
// when an entry is deleted or the dictionary cleared or freed.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/AsciiCase.h"
#include "foundation/ObjectDeleter.h"

namespace orl {

class TList;
class TStringList;

using TStringIterateProc = std::function<void(const std::string& Key, void* Data)>;
using TDualNumericIterateProc = std::function<void(std::uint64_t Key1, std::uint64_t Key2, void* Data)>;

class TVirDictionaryString {
public:
    // NumInitialBuckets is a size hint. OwnsObjects needs a deleter.
    TVirDictionaryString(bool CaseSensitive, bool OwnsObjects, std::uint32_t NumInitialBuckets,
                         TObjectDeleter Deleter = nullptr);
    TVirDictionaryString(const TVirDictionaryString&) = delete;
    TVirDictionaryString& operator=(const TVirDictionaryString&) = delete;
    ~TVirDictionaryString();

    bool CaseSensitive() const noexcept { return FCaseSensitive; }
    std::uint32_t NumItems() const noexcept { return FNumItems; }

    // Case-insensitive family: keys compare with ASCII letter case folded.
    // AddUnique adds without looking for the key: the caller knows it is
    // new. A key added more than once is there as often; lookups and deletes
    // take the entry added first, then the most recently added of the
    // others (the first entry of a bucket stays in place, later ones go in
    // front of its chain).
    void AddUnique(std::string_view Key, void* Data);
    bool GetData(std::string_view Key, void*& Data) const;
    bool ExistsKey(std::string_view Key) const { return FNoCase.find(Key) != FNoCase.end(); }
    bool DeleteKey(std::string_view Key);
    // Adds or replaces (an owned former value is freed).
    void AddOrSetValue(std::string_view Key, void* Data);
    // Moves the entry of OldKey to NewKey; nothing when OldKey is absent or
    // NewKey present.
    void RenameKey(std::string_view OldKey, std::string_view NewKey);

    // Case-sensitive family: keys compare exactly. The families keep separate
    // entries; a dictionary is meant to be used through one of them.
    void AddUniqueCS(std::string_view Key, void* Data);
    bool GetDataCS(std::string_view Key, void*& Data) const;
    bool ExistsKeyCS(std::string_view Key) const { return FCase.find(Key) != FCase.end(); }
    bool DeleteKeyCS(std::string_view Key);
    void AddOrSetValueCS(std::string_view Key, void* Data);
    void RenameKeyCS(std::string_view OldKey, std::string_view NewKey);

    // Drops every entry (freeing owned data).
    void Clear();
    void FreeNodes() { Clear(); }
    // Visits every entry, the keys in the spelling they were added with.
    void Iterate(const TStringIterateProc& Proc) const;
    // Appends every key with its data as the line's object.
    void CopyToList(TStringList& List) const;

private:
    // The entries of one key in the order a lookup meets them (the first
    // added, then the others newest first), each with the key as it was
    // spelt.
    struct TEntry {
        std::string Key;
        void* Data;
    };
    using TEntries = std::vector<TEntry>;
    using TNoCaseMap = std::unordered_map<std::string, TEntries, TAsciiNoCaseHash, TAsciiNoCaseEqual>;
    using TCaseMap = std::unordered_map<std::string, TEntries, TExactHash, TExactEqual>;
    template <class Map>
    void AddTo(Map& map, std::string_view Key, void* Data);
    template <class Map>
    static bool FindIn(const Map& map, std::string_view Key, void*& Data);
    template <class Map>
    bool DeleteFrom(Map& map, std::string_view Key);
    template <class Map>
    void SetIn(Map& map, std::string_view Key, void* Data);
    template <class Map>
    void RenameIn(Map& map, std::string_view OldKey, std::string_view NewKey);
    void FreeData(void* Data) const {
        if (FOwnsObjects && Data != nullptr) FDeleter(Data);
    }

    bool FCaseSensitive;
    bool FOwnsObjects;
    TObjectDeleter FDeleter;
    TNoCaseMap FNoCase;
    TCaseMap FCase;
    std::uint32_t FNumItems = 0;
};

class TVirDictionaryDualNumeric {
public:
    TVirDictionaryDualNumeric(bool OwnsObjects, std::uint32_t NumInitialBuckets, TObjectDeleter Deleter = nullptr);
    TVirDictionaryDualNumeric(const TVirDictionaryDualNumeric&) = delete;
    TVirDictionaryDualNumeric& operator=(const TVirDictionaryDualNumeric&) = delete;
    ~TVirDictionaryDualNumeric();

    std::uint32_t NumItems() const noexcept { return static_cast<std::uint32_t>(FMap.size()); }
    // Adds when the pair is absent and returns true; an existing entry keeps its data.
    bool AddUnique(std::uint64_t Key1, std::uint64_t Key2, void* Data);
    void AddOrSetValue(std::uint64_t Key1, std::uint64_t Key2, void* Data);
    bool GetData(std::uint64_t Key1, std::uint64_t Key2, void*& Data) const;
    bool ExistsKey(std::uint64_t Key1, std::uint64_t Key2) const { return FMap.count({Key1, Key2}) != 0; }
    bool DeleteKey(std::uint64_t Key1, std::uint64_t Key2);
    void RenameKey(std::uint64_t OldKey1, std::uint64_t OldKey2, std::uint64_t NewKey1, std::uint64_t NewKey2);
    void Clear();
    void Iterate(const TDualNumericIterateProc& Proc) const;
    // Appends every entry's data.
    void CopyToList(TList& List) const;

private:
    using TKey = std::pair<std::uint64_t, std::uint64_t>;
    struct TKeyHash {
        std::size_t operator()(const TKey& k) const noexcept {
            return std::hash<std::uint64_t>{}(k.first * 0x9E3779B97F4A7C15ull ^ k.second);
        }
    };
    void FreeData(void* Data) const {
        if (FOwnsObjects && Data != nullptr) FDeleter(Data);
    }

    bool FOwnsObjects;
    TObjectDeleter FDeleter;
    std::unordered_map<TKey, void*, TKeyHash> FMap;
};

}  // namespace orl
