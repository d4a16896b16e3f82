#include "docwriter/base/HtmlEscape.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace orl {
namespace {

constexpr std::string_view kReplacement = kReplacementChar;

// 0: copied as is; 1: escaped (& < >); 2: control character that XML
// cannot hold; 3: a byte of 128 or more (checked as UTF-8); 4: the double
// quote, escaped but in a page's text.
constexpr std::array<std::uint8_t, 256> MakeKinds() {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 32; ++c) t[c] = 2;
    t['\t'] = t['\n'] = t['\r'] = 0;
    t['&'] = t['<'] = t['>'] = 1;
    t['"'] = 4;
    for (int c = 128; c < 256; ++c) t[c] = 3;
    return t;
}
constexpr auto kKinds = MakeKinds();

// What is escaped: nothing (safe text), & < > (a page's text), or & < > and
// the double quote (text that may stand in an attribute).
enum TEscape { kSafe, kText, kAll };

// Whether a byte of that kind is copied as is.
template <TEscape Escape>
constexpr bool Kept(std::uint8_t Kind) {
    return Kind == 0 || ((Kind == 1 || Kind == 4) && Escape == kSafe) || (Kind == 4 && Escape == kText);
}

// Length of the valid UTF-8 sequence at S[i] (lead byte of 128 or more); 0
// when the bytes are no valid sequence (overlong forms and surrogates
// included).
std::size_t Utf8SequenceLength(std::string_view S, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(S[k]); };
    const unsigned char c = b(i);
    const std::size_t left = S.size() - i;
    auto cont = [&](std::size_t k) { return i + k < S.size() && (b(i + k) & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF) return left >= 2 && cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (left < 3 || !cont(1) || !cont(2)) return 0;
        if (c == 0xE0 && b(i + 1) < 0xA0) return 0;
        if (c == 0xED && b(i + 1) >= 0xA0) return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (left < 4 || !cont(1) || !cont(2) || !cont(3)) return 0;
        if (c == 0xF0 && b(i + 1) < 0x90) return 0;
        if (c == 0xF4 && b(i + 1) >= 0x90) return 0;
        return 4;
    }
    return 0;
}

// Whether the three bytes at S[i] are U+FFFE or U+FFFF.
bool IsNonCharacterFFFx(std::string_view S, std::size_t i) {
    return static_cast<unsigned char>(S[i]) == 0xEF && static_cast<unsigned char>(S[i + 1]) == 0xBF &&
           (static_cast<unsigned char>(S[i + 2]) & 0xFE) == 0xBE;
}

}  // namespace

TSourceSequence SourceSequenceAt(std::string_view S, std::size_t I) {
    const std::size_t len = Utf8SequenceLength(S, I);
    if (len == 0) return {1, false};
    if (len == 3 && IsNonCharacterFFFx(S, I)) return {3, false};
    return {len, true};
}

namespace {

template <TEscape Escape>
char* WriteChecked(char* p, std::string_view S) {
    const std::size_t n = S.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = S[i];
        const std::uint8_t kind = kKinds[static_cast<unsigned char>(c)];
        if (Kept<Escape>(kind)) {
            *p++ = c;
            ++i;
            continue;
        }
        if (kind == 3) {
            const TSourceSequence seq = SourceSequenceAt(S, i);
            if (seq.Kept)
                for (std::size_t k = 0; k < seq.Length; ++k) *p++ = S[i + k];
            else
                p = std::copy(kReplacement.begin(), kReplacement.end(), p);
            i += seq.Length;
            continue;
        }
        std::string_view with = kReplacement;
        if (kind == 1 || kind == 4) {
            switch (c) {
                case '&': with = "&amp;"; break;
                case '<': with = "&lt;"; break;
                case '>': with = "&gt;"; break;
                default: with = "&quot;"; break;
            }
        }
        std::memcpy(p, with.data(), with.size());
        p += with.size();
        ++i;
    }
    return p;
}

// Whether S is written as it is: no byte of it is escaped or replaced
// (bytes of 128 or more are looked at as UTF-8).
template <TEscape Escape>
bool IsPlain(std::string_view S) {
    for (std::size_t i = 0; i < S.size();) {
        const std::uint8_t kind = kKinds[static_cast<unsigned char>(S[i])];
        if (kind == 3) {
            const TSourceSequence seq = SourceSequenceAt(S, i);
            if (!seq.Kept) return false;
            i += seq.Length;
            continue;
        }
        if (!Kept<Escape>(kind)) return false;
        ++i;
    }
    return true;
}

template <TEscape Escape>
void AppendChecked(std::string& Out, std::string_view S) {
    // Most names and tokens need no change at all.
    if (IsPlain<Escape>(S)) {
        Out.append(S);
        return;
    }
    const std::size_t old = Out.size();
    Out.resize(old + S.size() * (Escape == kSafe ? 3 : 6));
    char* end = WriteChecked<Escape>(Out.data() + old, S);
    Out.resize(static_cast<std::size_t>(end - Out.data()));
}

}  // namespace

void AppendHtmlEscaped(std::string& Out, std::string_view S) { AppendChecked<kAll>(Out, S); }
void AppendSafeText(std::string& Out, std::string_view S) { AppendChecked<kSafe>(Out, S); }
char* WriteHtmlEscaped(char* Out, std::string_view S) { return WriteChecked<kAll>(Out, S); }
char* WriteSafeText(char* Out, std::string_view S) { return WriteChecked<kSafe>(Out, S); }
void AppendPageText(std::string& Out, std::string_view S) { AppendChecked<kText>(Out, S); }
bool IsPlainPageText(std::string_view S) { return IsPlain<kText>(S); }

}  // namespace orl
