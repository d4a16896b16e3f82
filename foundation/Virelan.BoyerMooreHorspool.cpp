/*
 * Prepares a pattern once and walks its matches through successive texts, with FNext carrying the
 * position between calls.
 */
#include "foundation/Virelan.BoyerMooreHorspool.h"

#include <algorithm>

namespace orl {

void TBmhSearcher::SetPattern(std::string_view value) {
    if (value.empty() || value == FPattern) return;
    // The searcher holds iterators into FPattern, so it must go before the text changes and be
    // rebuilt afterwards.
    FSearcher.reset();
    FPattern.assign(value);
    FSearcher.emplace(FPattern.cbegin(), FPattern.cend());
}

void TBmhSearcher::SetSearched(std::string_view value) {
    FSearched.assign(value);
    FNext = 0;
}

int TBmhSearcher::FindFirst() { return SearchFrom(0); }

int TBmhSearcher::FindNext() { return SearchFrom(FNext); }

int TBmhSearcher::SearchFrom(std::size_t start) {
    if (!FSearcher || start + FPattern.size() > FSearched.size()) {
        // Parking at the end makes further FindNext calls return -1 until the text is set again or
        // FindFirst restarts.
        FNext = FSearched.size();
        return -1;
    }
    const auto begin = FSearched.cbegin() + static_cast<std::ptrdiff_t>(start);
    const auto [first, last] = (*FSearcher)(begin, FSearched.cend());
    if (first == FSearched.cend()) {
        FNext = FSearched.size();
        return -1;
    }
    const auto offset = static_cast<std::size_t>(first - FSearched.cbegin());
    // Pattern "aa" in "aaaa" is found at 0 and 2, not at 1.
    FNext = offset + FPattern.size();  // matches do not overlap
    return static_cast<int>(offset);
}

}  // namespace orl
