/*
 * Builds up listing text in a byte buffer and keeps the line counter in step with the breaks
 * written. Texts are cut at CR LF; at each cut the open span is closed, WriteNewLine called and
 * the span opened again, so a derived stream decides what a line start looks like. Writers ask
 * FText for room for the worst case, fill it and commit the real end, and nothing else may write
 * to FText between those two steps.
 */
#include "docwriter/listings/PAbstractCodeStream.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "docwriter/base/HtmlEscape.h"
#include "foundation/GString.h"

namespace orl {

std::string TCodeText::Take() {
    FSide.reset();
    // Room handed out but not committed is cut off here, so only committed text leaves.
    FData.resize(FSize);
    std::string S = std::move(FData);
    FData = std::string();
    FSize = 0;
    return S;
}

void TAbstractCodeStream::Initialize(TRealLine StartLineNr) {
    // FText is not cleared: a listing may follow markup already written.
    FLineNr = StartLineNr;
    FAnyWritten = false;
}

void TAbstractCodeStream::WriteSourceText(std::string_view S) {
    // Three bytes of room for one, since a single bad byte may become U+FFFD, three bytes in
    // UTF-8.
    FText.Commit(WriteSafeText(FText.Room(S.size() * 3), S));
}
void TAbstractCodeStream::WriteEscaped(std::string_view S) {
    FText.Commit(WriteHtmlEscaped(FText.Room(S.size() * 6), S));
}

namespace {

// Calls Text(part) for the parts of S between line breaks and Break() at
// every CR LF; a CR before anything else is dropped, a CR at the very end
// of S is part of the text.
template <class TextF, class BreakF>
void SplitAtLineBreaks(std::string_view S, TextF&& Text, BreakF&& Break) {
    // With a, CR, LF, b, CR, c, CR: the CR at 1 gives "a" and a break (run = 3), the one at 4
    // gives "b" (run = 5), and the one at 6 ends the loop, leaving "c" with its CR.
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
            std::memcpy(p, kReplacementChar.data(), kReplacementChar.size());
            p += kReplacementChar.size();
        } else if (i + 1 == S.size()) {
            *p++ = '\r';
        } else if (i + 1 < To && S[i + 1] == '\n') {
            // WriteNewLine takes room of its own and may hand the text on, so what p has written
            // is committed first and p is fetched anew afterwards.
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
        // Token writers call this before opening their span, so the markup of line one stands
        // outside it.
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
