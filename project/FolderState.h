#pragma once
// What a folder holds, to tell afterwards what a run made there: every
// entry by its relative path, in order, and the stamps of those stamped.
// A run takes the listing of its output folder before it writes and holds
// it to the end, the site's tens of thousands of names: kept in one buffer
// of names and a slot of a few bytes each (as a map of strings it was some
// hundred bytes an entry, in the parent and in every worker forked from it).

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <sys/types.h>

namespace orl {

struct TEntryStamp {
    dev_t Dev = 0;
    ino_t Ino = 0;
    long long MtimeNs = 0;
    long long Size = 0;
    bool IsFolder = false;
};

class TFolderState {
    struct TSlot {
        std::uint32_t At = 0;      // of the name in FNames
        std::uint32_t Length = 0;
        std::uint32_t Stamp = 0;   // in FStamps, or kUnstamped
        bool IsFolder = false;
    };
    static constexpr std::uint32_t kUnstamped = UINT32_MAX;

public:
    // Entries are added in any order, then Seal puts them in order of path.
    void Add(std::string_view Path, const TEntryStamp& Stamp, bool Stamped);
    void Seal();

    bool empty() const { return FSlots.empty(); }
    std::size_t size() const { return FSlots.size(); }
    // The entry's stamp (of an unstamped one, whether it is a folder only);
    // nil when Path is not listed.
    const TEntryStamp* Find(std::string_view Path) const;
    std::size_t count(std::string_view Path) const { return Find(Path) != nullptr ? 1 : 0; }
    // Raises std::out_of_range when Path is not listed.
    TEntryStamp at(std::string_view Path) const;

    // Iterates (path, stamp) pairs in order of path.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::pair<std::string, TEntryStamp>;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = value_type;
        const_iterator() = default;
        const_iterator(const TFolderState* Of, std::size_t At) : FOf(Of), FAt(At) {}
        value_type operator*() const { return {std::string(FOf->PathAt(FAt)), FOf->StampAt(FAt)}; }
        const_iterator& operator++() {
            ++FAt;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator Was = *this;
            ++FAt;
            return Was;
        }
        bool operator==(const const_iterator& Other) const { return FAt == Other.FAt; }

    private:
        const TFolderState* FOf = nullptr;
        std::size_t FAt = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, FSlots.size()}; }

    std::string_view PathAt(std::size_t I) const { return {FNames.data() + FSlots[I].At, FSlots[I].Length}; }
    TEntryStamp StampAt(std::size_t I) const;

private:
    std::string FNames;
    std::vector<TSlot> FSlots;
    std::vector<TEntryStamp> FStamps;
};

}  // namespace orl
