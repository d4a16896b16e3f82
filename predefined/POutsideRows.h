#pragma once
// Rows of the embedded tables of outside units, read in place: a row is the
// 32-bit offset of its key word in the table's bytes (which live for the
// whole process), the words after it on its line are its values, and rows
// are found through an open-addressed index by their keys, ASCII letter case
// folded. No name is copied or lower-cased into the heap: the tables hold
// tens of thousands of rows that every run reads.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/AsciiCase.h"

namespace orl {

class TOutsideRows {
public:
    TOutsideRows() = default;
    explicit TOutsideRows(std::string_view Text) : FText(Text) {}

    // The offset of a word of the table (a view into its bytes).
    std::uint32_t OffsetOf(std::string_view Word) const {
        return static_cast<std::uint32_t>(Word.data() - FText.data());
    }
    // The word that begins at the offset.
    std::string_view WordAt(std::uint32_t Offset) const;
    // The word after Word on its line; empty at the line's end.
    std::string_view NextWord(std::string_view Word) const;
    // The word after the row's key.
    std::string_view ValueOf(std::uint32_t Row) const { return NextWord(WordAt(Row)); }

private:
    std::string_view FText;
};

// The key of a row: its first word.
struct TOutsideRowKey {
    const TOutsideRows* Text;
    std::string_view operator()(std::uint32_t Row) const { return Text->WordAt(Row); }
};

// The key of an index into a vector of named items: the item's name.
template <typename T>
struct TOutsideNameKey {
    const std::vector<T>* Items;
    std::string_view operator()(std::uint32_t Index) const { return (*Items)[Index].Name; }
};

// Entries (rows, or the indexes of a table's classes) of one or more owners
// (a class's members), found by key: each owner's entries lie together, its
// entries of one key together in the order given, and a slot of an
// open-addressed table (linear probing, at most seven keys in ten slots)
// gives the first of them.
class TOutsideIndex {
public:
    using TOwned = std::pair<std::uint32_t, std::uint32_t>;  // the owner (counted from 0), the entry
    struct TRange {
        std::uint32_t First = 0;
        std::uint32_t Count = 0;
    };

    // Indexes the entries of Owners owners, given in the table's order;
    // keyOf(entry) is an entry's key. Returns where each owner's entries
    // lie, for Find.
    template <typename KeyOf>
    std::vector<TRange> Build(std::vector<TOwned> Owned, std::size_t Owners, KeyOf keyOf);
    // The same for the entries of one owner.
    template <typename KeyOf>
    void Build(std::span<const std::uint32_t> Entries, KeyOf keyOf) {
        std::vector<TOwned> owned;
        owned.reserve(Entries.size());
        for (const std::uint32_t entry : Entries) owned.emplace_back(0, entry);
        FAll = Build(std::move(owned), 1, keyOf).front();
    }

    // The owner's entries (its range, from Build) whose key is Key, letter
    // case ignored, in the order given.
    template <typename KeyOf>
    std::span<const std::uint32_t> Find(std::uint32_t Owner, TRange Range, std::string_view Key, KeyOf keyOf) const;
    // The same for an index of one owner.
    template <typename KeyOf>
    std::span<const std::uint32_t> Find(std::string_view Key, KeyOf keyOf) const {
        return Find(0, FAll, Key, keyOf);
    }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    static std::uint64_t Hash(std::uint32_t Owner, std::string_view Key) noexcept;
    std::vector<std::uint32_t> FEntries;
    std::vector<std::uint32_t> FSlots;  // a power of two of them
    TRange FAll;
};

template <typename KeyOf>
std::vector<TOutsideIndex::TRange> TOutsideIndex::Build(std::vector<TOwned> Owned, std::size_t Owners, KeyOf keyOf) {
    struct THashed {
        std::uint64_t Hash;
        std::uint32_t Owner;
        std::uint32_t Entry;
    };
    std::vector<THashed> hashed;
    hashed.reserve(Owned.size());
    for (const auto& [owner, entry] : Owned) hashed.push_back({Hash(owner, keyOf(entry)), owner, entry});
    Owned = {};
    // By owner, then by key (by its hash first); entries of one key keep
    // their order.
    std::stable_sort(hashed.begin(), hashed.end(), [&keyOf](const THashed& a, const THashed& b) {
        if (a.Owner != b.Owner) return a.Owner < b.Owner;
        if (a.Hash != b.Hash) return a.Hash < b.Hash;
        return CompareTextAscii(keyOf(a.Entry), keyOf(b.Entry)) < 0;
    });
    std::vector<TRange> ranges(Owners);
    FEntries.clear();
    FEntries.reserve(hashed.size());
    std::size_t keys = 0;
    for (std::size_t i = 0; i < hashed.size(); ++i) {
        FEntries.push_back(hashed[i].Entry);
        TRange& range = ranges[hashed[i].Owner];
        if (range.Count++ == 0) range.First = static_cast<std::uint32_t>(i);
        if (i == 0 || hashed[i].Owner != hashed[i - 1].Owner || hashed[i].Hash != hashed[i - 1].Hash ||
            !SameTextAscii(keyOf(hashed[i].Entry), keyOf(hashed[i - 1].Entry)))
            ++keys;
    }
    std::size_t size = 2;
    while (size * 7 < keys * 10) size *= 2;
    FSlots.assign(size, kEmpty);
    for (std::size_t i = 0; i < hashed.size(); ++i) {
        if (i > 0 && hashed[i].Owner == hashed[i - 1].Owner && hashed[i].Hash == hashed[i - 1].Hash &&
            SameTextAscii(keyOf(hashed[i].Entry), keyOf(hashed[i - 1].Entry)))
            continue;
        std::size_t slot = hashed[i].Hash & (size - 1);
        while (FSlots[slot] != kEmpty) slot = (slot + 1) & (size - 1);
        FSlots[slot] = static_cast<std::uint32_t>(i);
    }
    return ranges;
}

template <typename KeyOf>
std::span<const std::uint32_t> TOutsideIndex::Find(std::uint32_t Owner, TRange Range, std::string_view Key,
                                                   KeyOf keyOf) const {
    if (FSlots.empty() || Range.Count == 0) return {};
    const std::size_t mask = FSlots.size() - 1;
    const std::uint32_t end = Range.First + Range.Count;
    for (std::size_t slot = Hash(Owner, Key) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t first = FSlots[slot];
        if (first == kEmpty) return {};
        // A slot of another owner's key, or of another key of this owner's.
        if (first < Range.First || first >= end || !SameTextAscii(keyOf(FEntries[first]), Key)) continue;
        std::uint32_t last = first + 1;
        while (last < end && SameTextAscii(keyOf(FEntries[last]), Key)) ++last;
        return std::span<const std::uint32_t>(FEntries).subspan(first, last - first);
    }
}

// A whole number a table writes (an arity, an argument's place); -1 where
// the word is no such number.
inline int TableNumber(std::string_view Word) {
    int value = -1;
    const auto [end, ec] = std::from_chars(Word.data(), Word.data() + Word.size(), value);
    return ec == std::errc() && end == Word.data() + Word.size() ? value : -1;
}

}  // namespace orl
