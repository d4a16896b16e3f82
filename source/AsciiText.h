#pragma once
// Small text helpers for directive and switch texts. Pascal names compare
// without regard to case, folding only the ASCII letters A to Z.

#include <string>
#include <string_view>
#include <vector>

#include "foundation/AsciiCase.h"
#include "foundation/GString.h"

namespace orl::ascii {

constexpr char Upper(char c) { return AsciiUpperChar(c); }
inline std::string Upper(std::string_view s) { return AsciiUpperCase(s); }
inline bool SameText(std::string_view a, std::string_view b) { return SameTextAscii(a, b); }
inline int CompareText(std::string_view a, std::string_view b) { return CompareTextAscii(a, b); }

struct LessText {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return CompareTextAscii(a, b) < 0; }
};

// Blanks as foundation defines them: any character 0 to 32.
using orl::IsBlank;
constexpr std::string_view Trim(std::string_view s) { return TrimView(s); }

// Words separated by runs of blanks.
inline std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsBlank(s[i])) ++i;
        const std::size_t start = i;
        while (i < s.size() && !IsBlank(s[i])) ++i;
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

// Items of a text separated by Delimiter, each trimmed; empty items are left out.
inline std::vector<std::string> SplitTrimmed(std::string_view s, char delimiter) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= s.size()) {
        std::size_t end = s.find(delimiter, start);
        if (end == std::string_view::npos) end = s.size();
        const std::string_view item = Trim(s.substr(start, end - start));
        if (!item.empty()) items.emplace_back(item);
        start = end + 1;
    }
    return items;
}

}  // namespace orl::ascii
