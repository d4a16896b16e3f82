#include "source/PFile.h"

#include "source/PKeyword.h"

namespace orl {
namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view word) {
    if (text.size() < at + word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (UpperAscii(text[at + i]) != word[i]) return false;
    return true;
}

std::string_view Trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

// Paths compared the way the file system of the sources does: delimiters
// unified, ASCII letter case ignored.
bool SamePath(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] == '\\' ? '/' : UpperAscii(a[i]);
        char y = b[i] == '\\' ? '/' : UpperAscii(b[i]);
        if (x != y) return false;
    }
    return true;
}

constexpr int kTargetD2 = 2;

}  // namespace

bool IsIncludeDirectiveAt(std::string_view Text, int Index, int& NamePos) {
    if (Index < 0) return false;
    const auto at = static_cast<std::size_t>(Index);
    if (StartsWithNoCase(Text, at, "I ") && Text.size() >= at + 4) {
        NamePos = Index + 2;
        return true;
    }
    if (StartsWithNoCase(Text, at, "INCLUDE ") && Text.size() >= at + 9) {
        NamePos = Index + 8;
        return true;
    }
    return false;
}

bool SplitIncludeDirective(std::string_view ModuleName, std::string_view Line, std::string& FileName,
                           std::string& TextBefore, std::string& TextAfter, std::string& Directive) {
    const bool slashComments = KeywordTarget() >= kTargetD2;
    const std::size_t n = Line.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = Line[i];
        if (c == '\'') {
            const std::size_t close = Line.find('\'', i + 1);
            if (close == std::string_view::npos) return false;
            i = close + 1;
            continue;
        }
        if (c == '/' && i + 1 < n && Line[i + 1] == '/' && slashComments) return false;
        const bool brace = c == '{';
        const bool parenStar = c == '(' && i + 1 < n && Line[i + 1] == '*';
        if (!brace && !parenStar) {
            ++i;
            continue;
        }
        const std::string_view closer = brace ? "}" : "*)";
        const std::size_t bodyStart = i + (brace ? 1 : 2);
        int namePos = 0;
        const bool isInclude = bodyStart < n && Line[bodyStart] == '$' &&
                               IsIncludeDirectiveAt(Line, static_cast<int>(bodyStart + 1), namePos);
        if (!isInclude) {
            const std::size_t close = Line.find(closer, bodyStart);
            if (close == std::string_view::npos) return false;
            i = close + closer.size();
            continue;
        }
        const std::size_t close = Line.find(closer, static_cast<std::size_t>(namePos));
        if (close == std::string_view::npos) return false;
        std::string_view name = Trim(Line.substr(namePos, close - namePos));
        if (name.empty()) throw EIncludeBroken("$I-directive broken");
        if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') {
            name = name.substr(1, name.size() - 2);
        } else {
            const std::size_t blank = name.find(' ');
            if (blank != std::string_view::npos) name = name.substr(0, blank);
        }
        if (!name.empty() && name.front() == '*')
            FileName = std::string(ModuleName) + std::string(name.substr(1));
        else
            FileName = std::string(name);
        const std::size_t end = close + closer.size();
        TextBefore = std::string(Line.substr(0, i));
        TextAfter = std::string(Line.substr(end));
        Directive = std::string(Line.substr(i, end - i));
        return true;
    }
    return false;
}

void TIncludeChain::Enter(const std::string& Path) {
    for (const std::string& open : FPaths) {
        if (!SamePath(open, Path)) continue;
        std::string chain;
        for (const std::string& p : FPaths) chain += p + " -> ";
        throw EOwnHandledError("Include file " + Path + " includes itself: " + chain + Path);
    }
    if (Depth() >= kMaxDepth)
        throw EOwnHandledError("Include files nested more than " + std::to_string(kMaxDepth) +
                               " deep at " + Path);
    FPaths.push_back(Path);
}

void TIncludeChain::Leave() {
    if (!FPaths.empty()) FPaths.pop_back();
}

}  // namespace orl
