#pragma once
// The paths of the documents a builder made, in the order made (or sorted):
// their texts one after another in blocks that never move, each path a view
// of its text. A string each (with its own block, a path being longer than
// a string holds in place) took twice the room, and a library of 100,000
// documents holds them to the run's end.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/TextBlocks.h"

namespace orl {

class TDocPathList {
public:
    using const_iterator = std::vector<std::string_view>::const_iterator;

    void Add(std::string_view Path) { FPaths.push_back(FTexts.Keep(Path)); }
    std::size_t size() const { return FPaths.size(); }
    bool empty() const { return FPaths.empty(); }
    std::string_view operator[](std::size_t I) const { return FPaths[I]; }
    const_iterator begin() const { return FPaths.begin(); }
    const_iterator end() const { return FPaths.end(); }
    // The paths in text order.
    void Sort() { std::sort(FPaths.begin(), FPaths.end()); }
    // The paths as they stand (sorted once Sort was called).
    const std::vector<std::string_view>& Views() const { return FPaths; }
    // Copies of the paths, in order.
    std::vector<std::string> Paths() const { return {FPaths.begin(), FPaths.end()}; }

private:
    std::vector<std::string_view> FPaths;
    TTextBlocks FTexts;
};

}  // namespace orl
