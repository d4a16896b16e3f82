#include "project/StatusWrap.h"

#include <cctype>
#include <string_view>

#include "foundation/TextEncoding.h"

namespace orl {

namespace {

// Where a status line may wrap: a space or a tab (not the other controls).
bool IsWrapBlank(char C) { return C == ' ' || C == '\t'; }
bool IsLetter(char C) { return std::isalpha(static_cast<unsigned char>(C)) != 0; }
bool IsDigit(char C) { return std::isdigit(static_cast<unsigned char>(C)) != 0; }

// Where a path begins: "/", "\" or a drive ("C:\").
bool StartsAPath(std::string_view Token) {
    if (Token.empty()) return false;
    if (Token[0] == '/' || Token[0] == '\\') return true;
    return Token.size() >= 3 && IsLetter(Token[0]) && Token[1] == ':' && (Token[2] == '\\' || Token[2] == '/');
}

// Marks in Whole the characters of Text that no break may come after:
// quoted parts (a quote that opens at the start of a word and is closed
// later; an apostrophe in a word is none) and places, "file(line)" or
// "file(line,column)", back to the start of their path when it holds blanks.
std::vector<bool> UnbreakableParts(const std::string& Text) {
    std::vector<bool> whole(Text.size(), false);
    const size_t n = Text.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = Text[i];
        if ((c == '"' || c == '\'') && (i == 0 || IsWrapBlank(Text[i - 1]) || Text[i - 1] == '(')) {
            const size_t close = Text.find(c, i + 1);
            if (close != std::string::npos) {
                for (size_t k = i; k <= close; ++k) whole[k] = true;
                i = close;
            }
        }
    }
    for (size_t open = Text.find('('); open != std::string::npos; open = Text.find('(', open + 1)) {
        size_t k = open + 1;
        while (k < n && (IsDigit(Text[k]) || Text[k] == ',')) ++k;
        if (k == open + 1 || k >= n || Text[k] != ')' || open == 0 || IsWrapBlank(Text[open - 1])) continue;
        // The file's word, and before it the words of its path that have
        // blanks between them, as long as each holds a delimiter or the
        // path starts with it.
        size_t start = open;
        while (start > 0 && !IsWrapBlank(Text[start - 1])) --start;
        const std::string_view file(Text.data() + start, open - start);
        if (!StartsAPath(file) && (file.find('/') != std::string_view::npos || file.find('\\') != std::string_view::npos)) {
            size_t probe = start;
            for (int words = 0; words < 8 && probe > 0; ++words) {
                size_t end = probe;
                while (end > 0 && IsWrapBlank(Text[end - 1])) --end;
                size_t begin = end;
                while (begin > 0 && !IsWrapBlank(Text[begin - 1])) --begin;
                const std::string_view word(Text.data() + begin, end - begin);
                if (word.empty() || whole[begin] || word.back() == ':' || word.back() == ',' || word.back() == ';')
                    break;
                if (StartsAPath(word)) {
                    start = begin;
                    break;
                }
                probe = begin;
            }
        }
        for (size_t q = start; q <= k; ++q) whole[q] = true;
    }
    return whole;
}

// Where a line of Text may end: after the blank at I (the blank goes), or
// after a hyphen between two letters of a word that is no path or file.
std::vector<bool> BreakPoints(const std::string& Text) {
    const std::vector<bool> whole = UnbreakableParts(Text);
    std::vector<bool> can(Text.size(), false);
    size_t wordStart = 0;
    bool seenText = false;
    for (size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        if (IsWrapBlank(c)) {
            can[i] = seenText && !whole[i];
            wordStart = i + 1;
            continue;
        }
        seenText = true;
        if (c != '-' || whole[i] || i == 0 || i + 1 >= Text.size() || !IsLetter(Text[i - 1]) || !IsLetter(Text[i + 1]))
            continue;
        size_t wordEnd = i;
        while (wordEnd < Text.size() && !IsWrapBlank(Text[wordEnd])) ++wordEnd;
        const std::string_view word(Text.data() + wordStart, wordEnd - wordStart);
        can[i] = word.find_first_of("/\\.:()") == std::string_view::npos;
    }
    return can;
}

}  // namespace

void WrapReportText(std::vector<std::string>& Lines, const std::string& Text, size_t Width) {
    for (const std::string& paragraph : SplitTextLines(Text)) {
        const std::vector<bool> can = BreakPoints(paragraph);
        size_t start = 0;
        while (paragraph.size() - start > Width) {
            // The last break that keeps the line within Width; else the
            // first one (a longer word stays whole).
            size_t cut = std::string::npos;
            for (size_t i = start; i < paragraph.size(); ++i) {
                if (!can[i]) continue;
                const size_t length = (IsWrapBlank(paragraph[i]) ? i : i + 1) - start;
                if (length > Width && cut != std::string::npos) break;
                cut = i;
                if (length >= Width) break;
            }
            if (cut == std::string::npos) break;
            size_t end = IsWrapBlank(paragraph[cut]) ? cut : cut + 1;
            while (end > start && IsWrapBlank(paragraph[end - 1])) --end;
            Lines.push_back(paragraph.substr(start, end - start));
            start = cut + 1;
            while (start < paragraph.size() && IsWrapBlank(paragraph[start])) ++start;
        }
        Lines.push_back(paragraph.substr(start));
    }
}

}  // namespace orl
