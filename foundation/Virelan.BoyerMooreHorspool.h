#pragma once
// Exact, case-sensitive search of a byte pattern in a byte text with the
// Boyer-Moore-Horspool method. The pattern is set once and searched in many
// texts (one per source line); matches do not overlap. Patterns may have any
// length.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orl {

class TBmhSearcher;
using IBmhSearcher = std::shared_ptr<TBmhSearcher>;

class TBmhSearcher {
public:
    TBmhSearcher() = default;
    // The searcher refers to its own pattern text, so it stays in one place.
    TBmhSearcher(const TBmhSearcher&) = delete;
    TBmhSearcher& operator=(const TBmhSearcher&) = delete;

    static IBmhSearcher Create() { return std::make_shared<TBmhSearcher>(); }

    const std::string& Pattern() const { return FPattern; }
    // Ignored when empty or equal to the current pattern.
    void SetPattern(std::string_view value);
    const std::string& Searched() const { return FSearched; }
    // The text to search; the next FindNext starts at its beginning.
    void SetSearched(std::string_view value);

    // 0-based offset of the first match in Searched, -1 when none (or no pattern).
    int FindFirst();
    // The next match behind the previous one, -1 when none is left.
    int FindNext();

private:
    int SearchFrom(std::size_t start);

    using Searcher = std::boyer_moore_horspool_searcher<std::string::const_iterator>;
    std::string FPattern;
    std::optional<Searcher> FSearcher;
    std::string FSearched;
    std::size_t FNext = 0;
};

}  // namespace orl
