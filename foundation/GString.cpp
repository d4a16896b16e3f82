#include "foundation/GString.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/AsciiCase.h"
#include "foundation/GSList.h"
#include "foundation/Virelan.AutoStringList.h"

namespace orl {

namespace {

constexpr std::size_t npos = std::string_view::npos;

inline int Pos1(std::size_t p) noexcept { return p == npos ? 0 : static_cast<int>(p) + 1; }

// Next code point of UTF-8 text at i (advancing i); a broken byte is its own value.
char32_t NextChar(std::string_view s, std::size_t& i) noexcept {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t len = 1;
    char32_t cp = b0;
    if (b0 >= 0xC0 && b0 < 0xE0) { len = 2; cp = b0 & 0x1F; }
    else if (b0 >= 0xE0 && b0 < 0xF0) { len = 3; cp = b0 & 0x0F; }
    else if (b0 >= 0xF0 && b0 < 0xF8) { len = 4; cp = b0 & 0x07; }
    if (len == 1 || i + len > s.size()) {
        ++i;
        return b0;
    }
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return b0;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += len;
    return cp;
}

// Upper case of the letters users meet in identifiers and paths: ASCII,
// Latin-1, Latin Extended-A, Greek and Cyrillic.
char32_t UpperChar(char32_t c) noexcept {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c < 0xB5) return c;
    if (c == 0xB5) return 0x39C;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x131) return 'I';
        if (c == 0x17F) return 'S';
        const bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddPairs) return (c % 2 == 0) ? c - 1 : c;
        if (c == 0x138 || c == 0x149) return c;
        return (c % 2 == 1) ? c - 1 : c;
    }
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;
    if (c == 0x3C2) return 0x3A3;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    return c;
}

// Whether Sub matches S at byte i with letter case folded; end receives the
// byte after the match.
bool MatchNoCaseAt(std::string_view S, std::size_t i, std::string_view Sub, std::size_t& end) noexcept {
    std::size_t j = 0;
    while (j < Sub.size()) {
        if (i >= S.size()) return false;
        if (UpperChar(NextChar(S, i)) != UpperChar(NextChar(Sub, j))) return false;
    }
    end = i;
    return true;
}

// First occurrence of Sub in S with letter case folded: byte offset and end.
std::size_t FindNoCase(std::string_view S, std::string_view Sub, std::size_t& end) noexcept {
    if (Sub.empty()) {
        end = 0;
        return 0;
    }
    for (std::size_t i = 0; i < S.size();) {
        if (MatchNoCaseAt(S, i, Sub, end)) return i;
        NextChar(S, i);
    }
    return npos;
}

}  // namespace

int CharPos(char C, std::string_view S) noexcept { return Pos1(S.find(C)); }

std::string BeforeChar(char C, std::string_view S) { return std::string(S.substr(0, S.find(C))); }

std::string BeforeCharNoCase(char C, std::string_view S) {
    std::size_t end = 0;
    const std::size_t p = FindNoCase(S, std::string_view(&C, 1), end);
    return std::string(S.substr(0, p));
}

std::string BeforeText(std::string_view Sub, std::string_view S) {
    if (Sub.empty()) return std::string(S);
    return std::string(S.substr(0, S.find(Sub)));
}

std::string BeforeTextNoCase(std::string_view Sub, std::string_view S) {
    if (Sub.empty()) return std::string(S);
    std::size_t end = 0;
    return std::string(S.substr(0, FindNoCase(S, Sub, end)));
}

std::string AfterChar(char C, std::string_view S) {
    const std::size_t p = S.find(C);
    return p == npos ? std::string() : std::string(S.substr(p + 1));
}

std::string AfterTextNoCase(std::string_view Sub, std::string_view S) {
    if (Sub.empty()) return {};
    std::size_t end = 0;
    return FindNoCase(S, Sub, end) == npos ? std::string() : std::string(S.substr(end));
}

std::string BeforeLastChar(char C, std::string_view S) { return std::string(S.substr(0, S.rfind(C))); }

std::string AfterLastChar(char C, std::string_view S) {
    const std::size_t p = S.rfind(C);
    return p == npos ? std::string(S) : std::string(S.substr(p + 1));
}

int PosText(std::string_view Sub, std::string_view S) noexcept {
    if (Sub.empty()) return 0;
    return Pos1(FindAsciiNoCase(S, Sub));
}

int PosTextFrom(std::string_view Sub, std::string_view S, int Index) noexcept {
    if (Sub.empty() || S.empty()) return 0;
    if (Index < 1) Index = 1;
    if (static_cast<std::size_t>(Index) > S.size()) return 0;
    const int found = PosText(Sub, S.substr(static_cast<std::size_t>(Index) - 1));
    return found == 0 ? 0 : Index + found - 1;
}

std::string CopyFrom(std::string_view S, int Index) {
    if (Index < 1) Index = 1;
    if (static_cast<std::size_t>(Index) > S.size()) return {};
    return std::string(S.substr(static_cast<std::size_t>(Index) - 1));
}

std::string ExtractFirstItem(std::string& S, char Delim) {
    const std::size_t p = S.find(Delim);
    if (p == npos) {
        std::string all;
        all.swap(S);
        return all;
    }
    std::string item = S.substr(0, p);
    S.erase(0, p + 1);
    return item;
}

int CountDelimitedItems(std::string_view S, char Delim) noexcept {
    if (S.empty()) return 0;
    if (S.size() <= 2) return 1;
    return 1 + static_cast<int>(std::count(S.begin() + 1, S.end() - 1, Delim));
}

std::string ExtractDelimitedItem(std::string_view S, char Delim, int N) {
    std::size_t start = 0;
    while (start < S.size() && S[start] >= 1 && static_cast<unsigned char>(S[start]) <= ' ') ++start;
    if (N < 1) return std::string(S);
    std::size_t begin = start;
    for (int item = 1; item < N; ++item) {
        const std::size_t p = S.find(Delim, begin);
        if (p == npos) return std::string(S);
        begin = p + 1;
    }
    const std::size_t end = S.find(Delim, begin);
    return std::string(S.substr(begin, end == npos ? npos : end - begin));
}

std::string GetNthDelimitedItem(int N, std::string_view S, char Delim) {
    if (N < 1) return {};
    const std::string text = Trim(S);
    std::size_t begin = 0;
    for (int item = 1; item < N; ++item) {
        const std::size_t p = text.find(Delim, begin);
        if (p == npos) break;  // fewer items: the last one
        begin = p + 1;
    }
    const std::size_t end = text.find(Delim, begin);
    return text.substr(begin, end == npos ? npos : end - begin);
}

std::vector<std::string> GetAllNthDelimitedItems(std::string_view S, char Delim) {
    const int count = CountDelimitedItems(S, Delim);
    std::vector<std::string> items;
    if (count <= 0) return items;
    items.reserve(static_cast<std::size_t>(count));
    const std::string text = Trim(S);
    std::size_t begin = 0;
    for (int item = 1; item <= count; ++item) {
        const std::size_t end = text.find(Delim, begin);
        items.push_back(text.substr(begin, end == npos ? npos : end - begin));
        // Past the last item every further one is the last again.
        if (end != npos) begin = end + 1;
    }
    return items;
}

std::vector<std::string> SplitDelimitedItems(std::string_view S, char Delim) {
    std::vector<std::string> items;
    std::size_t begin = 0;
    while (begin < S.size()) {
        const std::size_t p = S.find(Delim, begin);
        if (p == npos) {
            items.emplace_back(S.substr(begin));
            break;
        }
        items.emplace_back(S.substr(begin, p - begin));
        begin = p + 1;
    }
    return items;
}

std::string PadRight(std::string_view S, int Len, char Ch) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < S.size(); ++chars) NextChar(S, i);
    std::string r(S);
    if (static_cast<int>(chars) < Len) r.append(static_cast<std::size_t>(Len) - chars, Ch);
    return r;
}

std::string CharString(char Ch, int Len) { return Len <= 0 ? std::string() : std::string(static_cast<std::size_t>(Len), Ch); }

void FillWideChars(char* Dest, int Count, char Ch) noexcept {
    if (Dest != nullptr && Count > 0) std::memset(Dest, Ch, static_cast<std::size_t>(Count));
}

std::string ReplaceChar(std::string_view S, char OldChar, char NewChar) {
    std::string r(S);
    std::replace(r.begin(), r.end(), OldChar, NewChar);
    return r;
}

std::string ReplaceText(std::string_view S, std::string_view From, std::string_view To) {
    if (From.empty()) return std::string(S);
    std::string r;
    r.reserve(S.size());
    size_t start = 0;
    for (size_t at = S.find(From); at != std::string_view::npos; at = S.find(From, start)) {
        r.append(S.substr(start, at - start)).append(To);
        start = at + From.size();
    }
    r.append(S.substr(start));
    return r;
}

std::string RemoveChars(std::string_view S, std::string_view Chars) {
    std::string r;
    r.reserve(S.size());
    for (char c : S)
        if (Chars.find(c) == npos) r += c;
    return r;
}

std::string Trim(std::string_view S) { return std::string(TrimView(S)); }

void TrimFrom(std::string& S, std::size_t From) {
    std::size_t e = S.size();
    while (e > From && IsBlank(S[e - 1])) --e;
    S.resize(e);
    std::size_t b = From;
    while (b < e && IsBlank(S[b])) ++b;
    S.erase(From, b - From);
}

bool IsGUID(std::string_view S) noexcept {
    if (S.size() != 38 || S.front() != '{' || S.back() != '}') return false;
    for (std::size_t i = 1; i < 37; ++i) {
        const char c = S[i];
        if (i == 9 || i == 14 || i == 19 || i == 24) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

bool HasNonAsciiChar(std::string_view S) noexcept {
    return std::any_of(S.begin(), S.end(), [](char c) { return static_cast<unsigned char>(c) >= 128; });
}

bool IsAscii(std::string_view S) noexcept { return !HasNonAsciiChar(S); }

namespace {
constexpr bool IsControlChar(char C) noexcept { return static_cast<unsigned char>(C) < 0x20 || C == 0x7F; }
}  // namespace

bool HasControlChar(std::string_view S) noexcept { return std::any_of(S.begin(), S.end(), IsControlChar); }

std::string ControlCharsAsHex(std::string_view S) {
    std::string out;
    out.reserve(S.size());
    for (const char c : S) {
        if (!IsControlChar(c)) {
            out += c;
            continue;
        }
        char code[8];
        std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned char>(c));
        out += code;
    }
    return out;
}

std::string RemoveDuplicateItems(std::string_view S) {
    TStringList list;
    AddTrimmedUniqueItems(S, list);
    return StringsToSemicolonText(list);
}

std::string FloatToStrDot(double Value) {
    if (std::isnan(Value)) return "NAN";
    if (std::isinf(Value)) return Value > 0 ? "INF" : "-INF";
    char Buf[40];
    std::snprintf(Buf, sizeof Buf, "%.15G", Value);
    std::string S = Buf;
    const auto E = S.find('E');
    if (E == std::string::npos) return S;
    std::string Exp = S.substr(E + 1);
    std::string Sign;
    if (!Exp.empty() && (Exp[0] == '+' || Exp[0] == '-')) {
        if (Exp[0] == '-') Sign = "-";
        Exp.erase(0, 1);
    }
    while (Exp.size() > 1 && Exp[0] == '0') Exp.erase(0, 1);
    return S.substr(0, E) + "E" + Sign + Exp;
}

}  // namespace orl
