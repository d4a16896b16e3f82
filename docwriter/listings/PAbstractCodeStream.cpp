#include "docwriter/listings/PAbstractCodeStream.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "foundation/GString.h"

namespace orl {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// 0: copied as is; 1: escaped (& < > "); 2: control character that XML
// cannot hold; 3: a byte of 128 or more (checked as UTF-8).
constexpr std::array<std::uint8_t, 256> MakeKinds() {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 32; ++c) t[c] = 2;
    t['\t'] = t['\n'] = t['\r'] = 0;
    t['&'] = t['<'] = t['>'] = t['"'] = 1;
    for (int c = 128; c < 256; ++c) t[c] = 3;
    return t;
}
constexpr auto kKinds = MakeKinds();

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

template <bool Escape>
char* WriteChecked(char* p, std::string_view S) {
    const std::size_t n = S.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = S[i];
        const std::uint8_t kind = kKinds[static_cast<unsigned char>(c)];
        if (kind == 0 || (kind == 1 && !Escape)) {
            *p++ = c;
            ++i;
            continue;
        }
        if (kind == 3) {
            const std::size_t len = Utf8SequenceLength(S, i);
            if (len != 0) {
                for (std::size_t k = 0; k < len; ++k) *p++ = S[i + k];
                i += len;
                continue;
            }
        }
        std::string_view with = kReplacement;
        if (kind == 1) {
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

template <bool Escape>
void AppendChecked(std::string& Out, std::string_view S) {
    // Most names and tokens need no change at all.
    bool plain = true;
    for (const char c : S) {
        const std::uint8_t kind = kKinds[static_cast<unsigned char>(c)];
        if (kind != 0 && !(kind == 1 && !Escape)) {
            plain = false;
            break;
        }
    }
    if (plain) {
        Out.append(S);
        return;
    }
    const std::size_t old = Out.size();
    Out.resize(old + S.size() * (Escape ? 6 : 3));
    char* end = WriteChecked<Escape>(Out.data() + old, S);
    Out.resize(static_cast<std::size_t>(end - Out.data()));
}

}  // namespace

void AppendHtmlEscaped(std::string& Out, std::string_view S) { AppendChecked<true>(Out, S); }
void AppendSafeText(std::string& Out, std::string_view S) { AppendChecked<false>(Out, S); }
char* WriteHtmlEscaped(char* Out, std::string_view S) { return WriteChecked<true>(Out, S); }
char* WriteSafeText(char* Out, std::string_view S) { return WriteChecked<false>(Out, S); }

void TCodeText::Grow(std::size_t N) {
    std::size_t cap = std::max<std::size_t>(FCap * 2, 256);
    while (cap - FSize < N) cap *= 2;
    auto data = std::make_unique_for_overwrite<char[]>(cap);
    if (FSize > 0) std::memcpy(data.get(), FData.get(), FSize);
    FData = std::move(data);
    FCap = cap;
}

std::string TCodeText::Take() {
    std::string s(View());
    FSize = 0;
    return s;
}

void TAbstractCodeStream::Initialize(TRealLine StartLineNr) {
    FLineNr = StartLineNr;
    FAnyWritten = false;
}

void TAbstractCodeStream::WriteSourceText(std::string_view S) {
    FText.Commit(WriteChecked<false>(FText.Room(S.size() * 3), S));
}
void TAbstractCodeStream::WriteEscaped(std::string_view S) {
    FText.Commit(WriteChecked<true>(FText.Room(S.size() * 6), S));
}

namespace {

// Calls Text(part) for the parts of S between line breaks and Break() at
// every CR LF; a CR before anything else is dropped, a CR at the very end
// of S is part of the text.
template <class TextF, class BreakF>
void SplitAtLineBreaks(std::string_view S, TextF&& Text, BreakF&& Break) {
    std::size_t run = 0;
    for (;;) {
        const void* cr = std::memchr(S.data() + run, '\r', S.size() - run);
        if (cr == nullptr) break;
        const std::size_t i = static_cast<const char*>(cr) - S.data();
        if (i + 1 == S.size()) break;
        Text(S.substr(run, i - run));
        if (S[i + 1] == '\n') {
            Break();
            run = i + 2;
        } else {
            run = i + 1;
        }
    }
    Text(S.substr(run));
}

}  // namespace

void TAbstractCodeStream::WriteMultiLines(std::string_view S, std::string_view CssClass) {
    SplitAtLineBreaks(
        S, [&](std::string_view Part) { WriteSourceText(Part); },
        [&] {
            SpanOff();
            WriteNewLine(true);
            SpanOn(CssClass, {});
        });
}

void TAbstractCodeStream::WriteSafeMultiLines(std::string_view S, std::string_view CssClass) {
    SplitAtLineBreaks(
        S, [&](std::string_view Part) { FText.Append(Part); },
        [&] {
            SpanOff();
            WriteNewLine(true);
            SpanOn(CssClass, {});
        });
}

void TAbstractCodeStream::WriteSafeMultiLinesReopening(std::string_view S, std::string_view Reopen) {
    SplitAtLineBreaks(
        S, [&](std::string_view Part) { FText.Append(Part); },
        [&] {
            Write("</span>");
            WriteNewLine(true);
            Write(Reopen);
        });
}

void TAbstractCodeStream::WriteWhiteRun(std::string_view S, std::size_t From, std::size_t To) {
    // Whitespace only (codes 0 to 32): blanks, tabs and LF are copied, CR LF
    // breaks the line, other control characters become U+FFFD.
    char* p = FText.Room((To - From) * 3);
    for (std::size_t i = From; i < To; ++i) {
        const char c = S[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            *p++ = c;
        } else if (c != '\r') {
            std::memcpy(p, kReplacement.data(), kReplacement.size());
            p += kReplacement.size();
        } else if (i + 1 == S.size()) {
            *p++ = '\r';
        } else if (i + 1 < To && S[i + 1] == '\n') {
            FText.Commit(p);
            WriteNewLine(true);
            ++i;
            p = FText.Room((To - i) * 3);
        }
    }
    FText.Commit(p);
}

void TAbstractCodeStream::WritePreWhiteSpace(std::string_view S) {
    if (S.empty()) return;
    if (!FAnyWritten) {
        FAnyWritten = true;
        WriteNewLine(false);
    }
    std::size_t end = 0;
    while (end < S.size() && IsBlank(S[end])) ++end;
    if (end > 0) WriteWhiteRun(S, 0, end);
}

void TAbstractCodeStream::WritePostWhiteSpace(std::string_view S) {
    std::size_t start = S.size();
    while (start > 0 && IsBlank(S[start - 1])) --start;
    if (start < S.size()) WriteWhiteRun(S, start, S.size());
}

}  // namespace orl
