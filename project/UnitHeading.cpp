#include "project/UnitHeading.h"

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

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

enum class TItemKind { Word, Open, Branch, Close, Include };

struct TItem {
    TItemKind Kind;
    std::string Word;
};

// The kind of the directive whose text (past "$") is Body.
TItemKind DirectiveKind(std::string_view Body) {
    std::size_t end = 0;
    while (end < Body.size() && WordPart(static_cast<unsigned char>(Body[end]))) ++end;
    const std::string_view name = Body.substr(0, end);
    for (const char* open : {"IF", "IFDEF", "IFNDEF", "IFOPT"})
        if (SameTextAscii(name, open)) return TItemKind::Open;
    if (SameTextAscii(name, "ELSE") || SameTextAscii(name, "ELSEIF")) return TItemKind::Branch;
    if (SameTextAscii(name, "ENDIF") || SameTextAscii(name, "IFEND")) return TItemKind::Close;
    if (SameTextAscii(name, "INCLUDE")) return TItemKind::Include;
    // "$I+" and "$I-" are a switch; "$I name" includes a file.
    if (SameTextAscii(name, "I")) {
        const std::string_view rest = Body.substr(end);
        return !rest.empty() && (rest[0] == '+' || rest[0] == '-') ? TItemKind::Word : TItemKind::Include;
    }
    return TItemKind::Word;  // any other directive: passed over
}

// The words and the directives that decide which come first, in order, up
// to the first word outside every conditional.
std::vector<TItem> HeadItems(std::string_view Text) {
    std::vector<TItem> items;
    std::size_t at = 0;
    int depth = 0;  // of the conditionals open
    const auto directive = [&items, &depth](std::string_view Body) {
        if (Body.empty() || Body[0] != '$') return;
        const TItemKind kind = DirectiveKind(Body.substr(1));
        if (kind == TItemKind::Open) ++depth;
        if (kind == TItemKind::Close && depth > 0) --depth;
        if (kind != TItemKind::Word) items.push_back({kind, {}});
    };
    while (at < Text.size()) {
        const char c = Text[at];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
            ++at;
        } else if (c == '{') {
            const std::size_t end = Text.find('}', at + 1);
            if (end == std::string_view::npos) break;
            directive(Text.substr(at + 1, end - at - 1));
            at = end + 1;
        } else if (Text.substr(at, 2) == "(*") {
            const std::size_t end = Text.find("*)", at + 2);
            if (end == std::string_view::npos) break;
            directive(Text.substr(at + 2, end - at - 2));
            at = end + 2;
        } else if (Text.substr(at, 2) == "//") {
            const std::size_t end = Text.find('\n', at + 2);
            if (end == std::string_view::npos) return items;
            at = end + 1;
        } else {
            std::size_t end = at + 1;
            if (WordStart(static_cast<unsigned char>(c)))
                while (end < Text.size() && WordPart(static_cast<unsigned char>(Text[end]))) ++end;
            items.push_back({TItemKind::Word, std::string(Text.substr(at, end - at))});
            // Outside every conditional the first word is the only one.
            if (depth == 0) return items;
            // Past it, only the directives that close or part the
            // conditionals it is in matter, and the words of other ways; a
            // string's text is passed over whole.
            if (c == '\'') {
                end = Text.find('\'', at + 1);
                if (end == std::string_view::npos) return items;
                ++end;
            }
            at = end;
        }
    }
    return items;
}

// What comes first in Items from At on, up to the close or branch of the
// conditional it is in (left as At), for the ways that reach At with no
// word yet when Through. Returns whether a way goes on with no word.
bool FirstOf(const std::vector<TItem>& Items, std::size_t& At, TFirstWords& Result, bool Through) {
    while (At < Items.size()) {
        const TItem& item = Items[At];
        if (item.Kind == TItemKind::Close || item.Kind == TItemKind::Branch) break;
        ++At;
        if (item.Kind == TItemKind::Open) {
            // One branch or another, or none when there is no "else".
            bool any = false, hasElse = false;
            for (;;) {
                any |= FirstOf(Items, At, Result, Through);
                if (At >= Items.size()) break;
                const bool close = Items[At].Kind == TItemKind::Close;
                ++At;
                if (close) break;
                hasElse = true;
            }
            Through = any || (Through && !hasElse);
            continue;
        }
        if (!Through) continue;  // the rest of a way that has met its word
        if (item.Kind == TItemKind::Include) {
            Result.Unknown = true;  // an included file may hold the heading, or nothing
        } else if (SameTextAscii(item.Word, "unit")) {
            Result.Unit = true;
            Through = false;
        } else {
            if (Result.Other.empty()) Result.Other = item.Word;
            Through = false;
        }
    }
    return Through;
}

}  // namespace

TFirstWords FirstSourceWords(std::string_view Text) {
    const std::vector<TItem> items = HeadItems(Text);
    TFirstWords result;
    bool through = true;
    for (std::size_t at = 0;;) {
        through = FirstOf(items, at, result, through);
        if (at >= items.size()) break;
        ++at;  // a close or a branch with no conditional open: passed over
    }
    result.Nothing = through;
    return result;
}

namespace {

// The mark at the start of a text in an encoding the run does not read
// (UTF-32 either way, UTF-7, GB18030, UTF-EBCDIC): what follows cannot be
// told from code here, and the run, which cannot read it, names it so.
bool HasUnreadEncodingMark(std::string_view Head) {
    using namespace std::string_view_literals;
    for (const std::string_view mark : {"\xFF\xFE\x00\x00"sv, "\x00\x00\xFE\xFF"sv, "\x84\x31\x95\x33"sv, "\xDD\x73\x66\x73"sv})
        if (Head.starts_with(mark)) return true;
    return Head.size() >= 4 && Head.starts_with("+/v") && std::string_view("89+/").find(Head[3]) != std::string_view::npos;
}

}  // namespace

std::string WhyNoUnit(const std::string& Path) {
    std::string head(kHeadLimit, '\0');
    {
        std::ifstream in(Path, std::ios::binary);
        if (!in) return {};
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        if (in.bad()) return {};
        head.resize(static_cast<std::size_t>(in.gcount()));
    }
    if (HasUnreadEncodingMark(head)) return {};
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
    const TFirstWords first = FirstSourceWords(text);
    if (first.Unit || first.Unknown || (first.Nothing && !whole)) return {};
    if (first.Other.empty()) return "it holds no code";
    // The word is the file's text: shown on one line, and short.
    std::string shown = first.Other;
    if (shown.size() > 40) {
        std::size_t cut = 40;
        while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
        shown = shown.substr(0, cut) + "...";
    }
    return "its first word is \"" + ControlCharsAsHex(shown) + "\", not \"unit\"";
}

}  // namespace orl
