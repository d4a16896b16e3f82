/*
 * Turns source tokens into HTML spans, line by line. A token writer first writes the leading
 * whitespace, which may start a new line, then the span, then the trailing whitespace.
 * WriteNewLine closes the line span before it, raises the line counter and looks up whether the
 * new line is excluded; span classes chosen after that depend on the answer. Finish must come
 * last, since the line span stays open until the next line starts.
 */
#include "docwriter/listings/PHtmlCodestream.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "docwriter/base/HtmlEscape.h"
#include "analysis/PSrcMod.h"
#include "foundation/GString.h"

namespace orl {

// The stream keeps a pointer to the module and to its code lines, so both must outlive it. Without
// a module the cursor gets no lines and no line counts as excluded.
THtmlCodeStream::THtmlCodeStream(bool ALineAnchors, bool ALineNumbers, bool ALineNumbersID,
                                 const TSourceModule* ASrcModule, int AFileIndex)
    : FLineAnchors(ALineAnchors),
      FLineNumbers(ALineNumbers),
      FLineNumbersID(ALineNumbersID),
      FSrcModule(ASrcModule),
      FLines(ASrcModule != nullptr ? &ASrcModule->CodeLines() : nullptr, AFileIndex) {}

TExpandedLine TExpandedLineCursor::Find(int LineIndex) {
    if (FLines == nullptr || LineIndex < 0) return -1;
    if (LineIndex == FLastQuery) return FLastResult;
    // The cursor only helps when going forward; a query for an earlier line starts the search
    // again from 0. FLastQuery begins at -1, which no query reaching this point can equal.
    if (LineIndex < FLastQuery) FCursor = 0;
    FLastQuery = LineIndex;
    FLastResult = Scan(LineIndex);
    return FLastResult;
}

TExpandedLine TExpandedLineCursor::Scan(int LineIndex) {
    return FLines->FindFrom(std::max(FCursor, LineIndex), FFileIndex, LineIndex, FCursor);
}

void THtmlCodeStream::UpdateLineExcluded() {
    FLineExcluded = false;
    if (FSrcModule == nullptr || FLineNr < 1) return;
    const TExpandedLine line = FLines.Find(FLineNr - 1);
    FLineExcluded = FSrcModule->LineStatus(line) == stInvalid;
}

namespace {

inline char* Put(char* p, std::string_view T) {
    std::memcpy(p, T.data(), T.size());
    return p + T.size();
}

// <span class="C" Attr> at p (room for 17 + C + Attr bytes).
inline char* PutSpanOn(char* p, std::string_view CssClass, std::string_view SpanAttr) {
    // The fixed characters are 13 here, then the closing quote, a blank and the ">": 16, within
    // the 17 that callers reserve. Nothing is checked here, so a longer tag needs a larger figure
    // in each caller.
    p = Put(p, "<span class=\"");
    p = Put(p, CssClass);
    *p++ = '"';
    if (!SpanAttr.empty()) {
        *p++ = ' ';
        p = Put(p, SpanAttr);
    }
    *p++ = '>';
    return p;
}

}  // namespace

void THtmlCodeStream::SpanOn(std::string_view CssClass, std::string_view SpanAttr) {
    // The room is measured on the class really written, which may be "No" instead of CssClass.
    const std::string_view cls = Excluded() ? std::string_view("No") : CssClass;
    FText.Commit(PutSpanOn(FText.Room(17 + cls.size() + SpanAttr.size()), cls, SpanAttr));
}

void THtmlCodeStream::SpanOff() { Write("</span>"); }

void THtmlCodeStream::WriteNewLine(bool AddCRLF) {
    // Markup follows: the place to hand a piece on.
    FText.DrainIfDue();
    // The counter rises before the lookup, because UpdateLineExcluded reads FLineNr as the line
    // now starting.
    ++FLineNr;
    UpdateLineExcluded();
    // The whole line start in one piece of room (at most 96 bytes with
    // numbers of 11 characters).
    char* p = FText.Room(128);
    auto put = [&p](std::string_view T) {
        std::memcpy(p, T.data(), T.size());
        p += T.size();
    };
    // The old line span closes before the CR LF, so the break stands between two line spans and in
    // neither.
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
        // Pads to six columns: 12 gets four blanks, while a number of six or more characters gets
        // none.
        for (std::size_t i = number.size(); i < 6; ++i) *p++ = ' ';
        if (FLineAnchors) {
            put("<a name=\"L");
            put(number);
            put("\"></a>");
        }
        put("</span>");
    }
    FText.Commit(p);
}

void THtmlCodeStream::Finish() {
    if (!FLineSpanPending) return;
    Write("</span>");
    // With the flag cleared, a second call adds nothing.
    FLineSpanPending = false;
}

std::string_view THtmlCodeStream::IdentifierClass(std::string_view Plain, bool Needed, bool Exposed) {
    // Needed is tested first, so a name both unneeded and exposed is "XId"; MarkTitle keeps the
    // same order so that class and title agree.
    if (!Needed) return "XId";
    if (Exposed) return "EId";
    return Plain;
}

void THtmlCodeStream::EscapedToken(std::string_view S, std::string_view CssClass, std::string_view SpanAttr) {
    WritePreWhiteSpace(S);
    const std::string_view text = TrimView(S);
    // Chosen only after the leading whitespace, as a line break in it changes the line that
    // Excluded() answers for.
    const std::string_view cls = Excluded() ? std::string_view("No") : CssClass;
    // One piece of room for the whole token: the opening tag, six bytes for each byte of text and
    // 7 for "</span>". The text is not split at line breaks, so a token that spans lines must not
    // come this way.
    char* p = FText.Room(17 + cls.size() + SpanAttr.size() + text.size() * 6 + 7);
    p = PutSpanOn(p, cls, SpanAttr);
    p = WriteHtmlEscaped(p, text);
    FText.Commit(Put(p, "</span>"));
    WritePostWhiteSpace(S);
}

void THtmlCodeStream::WriteComment(std::string_view S) {
    if (S.empty()) return;
    WritePreWhiteSpace(S);
    SpanOn("Cmt", {});
    std::string escaped;
    AppendHtmlEscaped(escaped, TrimView(S));
    // Split after escaping, so the parts are copied as they are and not escaped twice.
    WriteSafeMultiLines(escaped, "Cmt");
    Write("</span>");
    WritePostWhiteSpace(S);
}

std::string_view THtmlCodeStream::MarkTitle(bool Needed, bool Exposed, bool Unit) {
    if (!Needed) return Unit ? "Not needed: nothing of this unit is used here" : "Not used anywhere";
    if (Exposed)
        return Unit ? "Named in the interface, needed only by the implementation"
                    : "Declared in the interface, used only in its own unit";
    return {};
}

namespace {

// The attributes of a marked identifier's span: its own, then the mark's title.
std::string_view WithMarkTitle(std::string& Out, std::string_view SpanAttr, std::string_view Title) {
    // The result may point into Out, so the caller's string must live until the span is written.
    // ID="I7" with the title Not used anywhere gives ID="I7" title="Not used anywhere".
    if (Title.empty() || Title.size() > 80) return SpanAttr;
    Out.assign(SpanAttr);
    if (!Out.empty()) Out += ' ';
    Out += "title=\"";
    Out += Title;
    Out += '"';
    return Out;
}

}  // namespace

void THtmlCodeStream::WriteConstant(std::string_view S, std::string_view SpanAttr, bool Needed, bool Exposed) {
    std::string Attr;
    // In excluded code the class becomes "No", so a title explaining XId or EId is left out.
    EscapedToken(S, IdentifierClass("Const", Needed, Exposed),
                 WithMarkTitle(Attr, SpanAttr, Excluded() ? std::string_view() : MarkTitle(Needed, Exposed, false)));
}

void THtmlCodeStream::WriteIdentifier(std::string_view S, std::string_view SpanAttr, bool Needed, bool Exposed,
                                      bool Unit) {
    std::string Attr;
    EscapedToken(S, IdentifierClass("Id", Needed, Exposed),
                 WithMarkTitle(Attr, SpanAttr, Excluded() ? std::string_view() : MarkTitle(Needed, Exposed, Unit)));
}

void THtmlCodeStream::WriteIdentifierURL(std::string_view S, std::string_view URL, bool Needed, bool Exposed,
                                         bool Unit) {
    WritePreWhiteSpace(S);
    std::string Attr;
    SpanOn(IdentifierClass("Id", Needed, Exposed), WithMarkTitle(Attr, {}, Excluded() ? std::string_view() : MarkTitle(Needed, Exposed, Unit)));
    // Not escaped here: the caller must pass markup that is complete and already escaped.
    Write(URL);
    Write("</span>");
    WritePostWhiteSpace(S);
}

void THtmlCodeStream::WriteNumeric(std::string_view S) {
    if (S.empty()) return;
    WritePreWhiteSpace(S);
    SpanOn("Num", {});
    // Only made valid, not escaped, so callers must pass no text that holds "<" or "&".
    WriteSourceText(TrimView(S));
    Write("</span>");
    WritePostWhiteSpace(S);
}

void THtmlCodeStream::WriteKeyword(std::string_view S) {
    if (S.empty()) return;
    WritePreWhiteSpace(S);
    const std::string_view text = TrimView(S);
    const std::string_view cls = Excluded() ? std::string_view("No") : std::string_view("Kw");
    char* p = PutSpanOn(FText.Room(17 + cls.size() + text.size() * 3 + 7), cls, {});
    p = WriteSafeText(p, text);
    FText.Commit(Put(p, "</span>"));
    WritePostWhiteSpace(S);
}

void THtmlCodeStream::WriteSymbol(std::string_view S) {
    if (S.empty()) return;
    const std::string_view text = TrimView(S);
    // Looks at the trimmed text, so a break before or after the literal does not count; the
    // whitespace writers deal with those.
    if (text.find('\r') == std::string_view::npos) {
        EscapedToken(S, "Str", {});
        return;
    }
    // A multi-line string: each of its lines is a line of the listing.
    WritePreWhiteSpace(S);
    SpanOn("Str", {});
    std::string escaped;
    AppendHtmlEscaped(escaped, text);
    WriteSafeMultiLines(escaped, "Str");
    Write("</span>");
    WritePostWhiteSpace(S);
}

void THtmlCodeStream::WriteUnhandled(std::string_view S) {
    if (S.empty()) return;
    // Operators and punctuation have a class of their own, for style sheets
    // that give them a look.
    EscapedToken(S, "Uh", {});
}

// For a token of blanks alone the leading whitespace is all of S; writing the trailing whitespace
// too would put it out twice.
void THtmlCodeStream::WriteWhitespace(std::string_view S) { WritePreWhiteSpace(S); }

void THtmlCodeStream::WriteDefComment(std::string_view S) {
    if (S.empty()) return;
    WritePreWhiteSpace(S);
    constexpr std::string_view open = "<span class=\"Def\">";
    // Written raw rather than through SpanOn, which would put "No" in place of "Def" on an
    // excluded line.
    Write(open);
    // Each line of the comment is a line of the listing, or every line
    // after it would be numbered short.
    std::string escaped;
    AppendHtmlEscaped(escaped, TrimView(S));
    WriteSafeMultiLinesReopening(escaped, open);
    Write("</span>");
    WritePostWhiteSpace(S);
}

}  // namespace orl
