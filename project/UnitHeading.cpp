#include "project/UnitHeading.h"

#include <fstream>

#include "foundation/AsciiCase.h"
#include "foundation/GString.h"
#include "foundation/TextEncoding.h"

namespace orl {

namespace {

bool WordStart(unsigned char C) { return C == '_' || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C >= 0x80; }
bool WordPart(unsigned char C) { return WordStart(C) || (C >= '0' && C <= '9'); }

// The start of a file is read, never all of it: a heading comes after a
// licence comment at most, and a file of any size costs no more.
constexpr std::size_t kHeadLimit = 256 * 1024;

}  // namespace

std::string FirstSourceWord(std::string_view Text) {
    std::size_t at = 0;
    while (at < Text.size()) {
        const char c = Text[at];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
            ++at;
        } else if (c == '{') {  // a comment or a directive
            const std::size_t end = Text.find('}', at + 1);
            if (end == std::string_view::npos) return {};
            at = end + 1;
        } else if (Text.substr(at, 2) == "(*") {
            const std::size_t end = Text.find("*)", at + 2);
            if (end == std::string_view::npos) return {};
            at = end + 2;
        } else if (Text.substr(at, 2) == "//") {
            const std::size_t end = Text.find('\n', at + 2);
            if (end == std::string_view::npos) return {};
            at = end + 1;
        } else if (WordStart(static_cast<unsigned char>(c))) {
            std::size_t end = at + 1;
            while (end < Text.size() && WordPart(static_cast<unsigned char>(Text[end]))) ++end;
            return std::string(Text.substr(at, end - at));
        } else {
            return std::string(1, c);
        }
    }
    return {};
}

std::string WhyNoUnit(const std::string& Path) {
    std::string head(kHeadLimit, '\0');
    {
        std::ifstream in(Path, std::ios::binary);
        if (!in) return {};
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        if (in.bad()) return {};
        head.resize(static_cast<std::size_t>(in.gcount()));
    }
    const bool whole = head.size() < kHeadLimit;
    // A UTF-16 text cut at an odd byte would decode its last unit wrong.
    if (!whole && (head.size() & 1) != 0) head.pop_back();
    std::string text;
    try {
        TTextEncoding encoding{};
        text = DecodeText(std::move(head), encoding);
    } catch (const std::exception&) {
        return {};
    }
    const std::string word = FirstSourceWord(text);
    if (SameTextAscii(word, "unit")) return {};
    if (word.empty()) return whole ? "it holds no code" : std::string();
    // The word is the file's text: shown on one line, and short.
    std::string shown = word;
    if (shown.size() > 40) {
        std::size_t cut = 40;
        while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
        shown = shown.substr(0, cut) + "...";
    }
    return "its first word is \"" + ControlCharsAsHex(shown) + "\", not \"unit\"";
}

}  // namespace orl
