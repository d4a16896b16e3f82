/*
 * Turns the tokens of a source listing into HTML: one span per line, and inside it one classed
 * span per token. WriteNewLine opens each line and closes the one before, so it comes before the
 * tokens of a line, and Finish closes the last. It also looks up whether the new line is compiled
 * out, a state SpanOn reads for the tokens that follow. The token writers share one pattern: the
 * blanks around the text stay outside the span, the trimmed text goes inside.
 */
#include "docwriter/PHtmlCodestream.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "analysis/PSrcMod.h"

namespace orl {
namespace {

// The cast matters where char is signed: a UTF-8 byte of 128 or more would be negative there and
// count as a blank.
inline bool IsWhite(char C) { return static_cast<unsigned char>(C) <= 32; }

std::string_view Trimmed(std::string_view S) {
    std::size_t b = 0, e = S.size();
    while (b < e && IsWhite(S[b])) ++b;
    while (e > b && IsWhite(S[e - 1])) --e;
    return S.substr(b, e - b);
}

}  // namespace

// ASrcModule may be null: the cursor then has no lines to search and no line is marked as
// excluded.
THtmlCodeStream::THtmlCodeStream(bool ALineAnchors, bool ALineNumbers, bool ALineNumbersID,
                                 const TSourceModule* ASrcModule, int AFileIndex)
    : FLineAnchors(ALineAnchors),
      FLineNumbers(ALineNumbers),
      FLineNumbersID(ALineNumbersID),
      FSrcModule(ASrcModule),
      FLines(ASrcModule != nullptr ? &ASrcModule->CodeLines() : nullptr, AFileIndex) {}

// Maps a zero-based line of the file to its index in the expanded lines, or -1. Queries are
// expected to rise: a repeated one is answered from the last result, misses included, and a
// smaller one restarts the scan from the front.
TExpandedLine TExpandedLineCursor::Find(int LineIndex) {
    if (FLines == nullptr || LineIndex < 0) return -1;
    if (LineIndex == FLastQuery) return FLastResult;
    if (LineIndex < FLastQuery) FCursor = 0;
    FLastQuery = LineIndex;
    FLastResult = Scan(LineIndex);
    return FLastResult;
}

TExpandedLine TExpandedLineCursor::Scan(int LineIndex) {
    const int n = FLines->Count();
    // Starting at LineIndex relies on a line never standing earlier in the expanded list than in
    // its own file.
    for (int i = std::max(FCursor, LineIndex); i < n; ++i) {
        if (FLines->GetFileIndex(i) != FFileIndex) continue;
        const int line = FLines->GetLineIndex(i);
        if (line == LineIndex) {
            FCursor = i;
            return i;
        }
        // Lines of one file are taken to ascend, so a larger one proves the wanted line absent.
        // The cursor stays here, as a later query may want this very line.
        if (line > LineIndex) {
            FCursor = i;
            return -1;
        }
    }
    return -1;
}

void THtmlCodeStream::UpdateLineExcluded() {
    FLineExcluded = false;
    if (FSrcModule == nullptr || FLineNr < 1) return;
    const TExpandedLine line = FLines.Find(FLineNr - 1);
    const TCodeLineStatusArray& status = FSrcModule->LineStatusArray();
    // A line without an expanded index or a status counts as not excluded.
    if (line >= 0 && static_cast<std::size_t>(line) < status.size()) FLineExcluded = status[line] == stInvalid;
}

void THtmlCodeStream::SpanOn(std::string_view CssClass, std::string_view SpanAttr) {
    const std::string_view cls = FLineExcluded ? std::string_view("No") : CssClass;
    // With a class of at most 8 characters the tag takes 13 + 8 + 2 = 23 bytes, which fits the
    // buffer; raise the limit only together with its size.
    if (SpanAttr.empty() && cls.size() <= 8) {
        // The common case in one append.
        char tag[32] = "<span class=\"";
        std::size_t n = 13;
        std::memcpy(tag + n, cls.data(), cls.size());
        n += cls.size();
        tag[n++] = '"';
        tag[n++] = '>';
        Write(std::string_view(tag, n));
        return;
    }
    Write("<span class=\"");
    Write(cls);
    Write('"');
    if (!SpanAttr.empty()) {
        Write(' ');
        Write(SpanAttr);
    }
    Write('>');
}

void THtmlCodeStream::SpanOff() { Write("</span>"); }

void THtmlCodeStream::WriteNewLine(bool AddCRLF) {
    ++FLineNr;
    // Must follow the increment, since the lookup uses the new line number.
    UpdateLineExcluded();
    // The whole line start in one buffer: at most 7 + 2 + 10 + 2 + 17 + 10
    // + 6 + 10 + 6 + 7 characters.
    char buf[96];
    char* p = buf;
    auto put = [&p](std::string_view T) {
        std::memcpy(p, T.data(), T.size());
        p += T.size();
    };
    // The previous line's span ends before the line break; the first line has none to close.
    if (FLineSpanPending) put("</span>");
    if (AddCRLF) put("\r\n");
    char digits[12];
    const auto res = std::to_chars(digits, digits + sizeof digits, FLineNr);
    const std::string_view number(digits, res.ptr - digits);
    if (FLineNumbersID) {
        put("<span id=\"L");
        put(number);
        put("\">");
    } else {
        put("<span>");
    }
    FLineSpanPending = true;
    if (FLineNumbers) {
        put("<span class=\"Ln\">");
        put(number);
        // Pads to six columns: 42 gets four blanks, a number of six or more digits none.
        for (std::size_t i = number.size(); i < 6; ++i) *p++ = ' ';
        if (FLineAnchors) {
            put("<a name=\"L");
            put(number);
            put("\"></a>");
        }
        put("</span>");
    }
    Write(std::string_view(buf, p - buf));
}

void THtmlCodeStream::Finish() {
    if (!FLineSpanPending) return;
    Write("</span>");
    FLineSpanPending = false;
}

// Needed is tested first, so an unneeded identifier gets XId even when it is exposed.
std::string_view THtmlCodeStream::IdentifierClass(std::string_view Plain, bool Needed, bool Exposed) {
    if (!Needed) return "XId";
    if (Exposed) return "EId";
    return Plain;
}

void THtmlCodeStream::EscapedToken(std::string_view S, std::string_view CssClass, std::string_view SpanAttr) {
    WritePreWhiteSpace(S);
    SpanOn(CssClass, SpanAttr);
    WriteEscaped(Trimmed(S));
    Write("</span>");
    WritePostWhiteSpace(S);
}

void THtmlCodeStream::WriteComment(std::string_view S) {
    if (S.empty()) return;
    WritePreWhiteSpace(S);
    SpanOn("Cmt", {});
    std::string escaped;
    AppendHtmlEscaped(escaped, Trimmed(S));
    WriteSafeMultiLines(escaped, "Cmt");
    Write("</span>");
    WritePostWhiteSpace(S);
}

void THtmlCodeStream::WriteConstant(std::string_view S, std::string_view SpanAttr, bool Needed, bool Exposed) {
    EscapedToken(S, IdentifierClass("Const", Needed, Exposed), SpanAttr);
}

void THtmlCodeStream::WriteIdentifier(std::string_view S, std::string_view SpanAttr, bool Needed, bool Exposed) {
    EscapedToken(S, IdentifierClass("Id", Needed, Exposed), SpanAttr);
}

// URL is written as it stands, so it must be finished markup; S only supplies the surrounding
// blanks.
void THtmlCodeStream::WriteIdentifierURL(std::string_view S, std::string_view URL, bool Needed, bool Exposed) {
    WritePreWhiteSpace(S);
    SpanOn(IdentifierClass("Id", Needed, Exposed), {});
    Write(URL);
    Write("</span>");
    WritePostWhiteSpace(S);
}

void THtmlCodeStream::WriteNumeric(std::string_view S) {
    if (S.empty()) return;
    WritePreWhiteSpace(S);
    SpanOn("Num", {});
    WriteSourceText(Trimmed(S));
    Write("</span>");
    WritePostWhiteSpace(S);
}

void THtmlCodeStream::WriteKeyword(std::string_view S) {
    if (S.empty()) return;
    WritePreWhiteSpace(S);
    SpanOn("Kw", {});
    WriteSourceText(Trimmed(S));
    Write("</span>");
    WritePostWhiteSpace(S);
}

void THtmlCodeStream::WriteSymbol(std::string_view S) {
    if (S.empty()) return;
    EscapedToken(S, "Str", {});
}

void THtmlCodeStream::WriteUnhandled(std::string_view S) {
    if (S.empty()) return;
    EscapedToken(S, "Uh", {});
}

void THtmlCodeStream::WriteWhitespace(std::string_view S) { WritePreWhiteSpace(S); }

void THtmlCodeStream::WriteDefComment(std::string_view S) {
    if (S.empty()) return;
    WritePreWhiteSpace(S);
    // Written without SpanOn, so the class stays Def on an excluded line too.
    Write("<span class=\"Def\">");
    WriteEscaped(Trimmed(S));
    Write("</span>");
    WritePostWhiteSpace(S);
}

}  // namespace orl
