#pragma once
// The HTML code stream: every output line inside a line span (optionally
// with the id L<n>, a line-number span and an anchor), every token inside a
// span whose CSS class tells its kind. With a source module, the tokens of a
// line that conditional compilation excludes get the class "No".
//
// A line of a listing with numbers, ids and anchors, line 12 holding begin:
//   <span id="L12"><span class="Ln">12    <a name="L12"></a></span><span class="Kw">begin</span>
// followed by </span> CR LF once line 13 starts. The writer of the whole text
// closes the last line span.

#include <string_view>

#include "docwriter/listings/PAbstractCodeStream.h"
#include "model/PSrcLoc.h"

namespace orl {

class TCodeLines;
class TSourceModule;

// The expanded line of a line of one of a module's files (the first, like
// TCodeLines::IndexOf), fast for the ascending queries of a listing: a
// file's line k never stands before expanded line k, and a file's lines come
// in order, so each query goes on from the last one.
class TExpandedLineCursor {
public:
    TExpandedLineCursor(const TCodeLines* Lines, int FileIndex) : FLines(Lines), FFileIndex(FileIndex) {}
    // -1 when the line has no expanded line (or there are no lines).
    TExpandedLine Find(int LineIndex);

private:
    TExpandedLine Scan(int LineIndex);

    const TCodeLines* FLines;
    int FFileIndex;
    int FCursor = 0;
    int FLastQuery = -1;
    TExpandedLine FLastResult = -1;
};

class THtmlCodeStream : public TAbstractCodeStream {
public:
    // ASrcModule is not owned and may be nil; when set, its line statuses
    // decide the class "No". The stream's line numbers are the one-based
    // lines of the module's file AFileIndex (0 its main file, else one of
    // its include files, as in its source paths).
    THtmlCodeStream(bool ALineAnchors, bool ALineNumbers, bool ALineNumbersID, const TSourceModule* ASrcModule,
                    int AFileIndex = 0);

    void SpanOn(std::string_view CssClass, std::string_view SpanAttr) override;
    void SpanOff() override;
    void WriteNewLine(bool AddCRLF) override;

    // Token writers: leading whitespace of S, the span with the trimmed
    // token text, </span>, trailing whitespace of S. Those marked "skips
    // empty" write nothing at all for an empty S.
    void WriteComment(std::string_view S);     // "Cmt", escaped, multi-line; skips empty
    // Unit: the identifier names a unit (in a uses clause), which a mark
    // tells of otherwise than of an element.
    void WriteConstant(std::string_view S, std::string_view SpanAttr, bool Needed, bool Exposed);
    void WriteIdentifier(std::string_view S, std::string_view SpanAttr, bool Needed, bool Exposed, bool Unit = false);
    // URL is the finished link HTML, written unchanged; S gives only its whitespace.
    void WriteIdentifierURL(std::string_view S, std::string_view URL, bool Needed, bool Exposed, bool Unit = false);
    // The title of a marked identifier (XId, EId), as the listing's legend
    // says it; empty for any other.
    static std::string_view MarkTitle(bool Needed, bool Exposed, bool Unit);
    void WriteNumeric(std::string_view S);     // "Num", not escaped; skips empty
    void WriteKeyword(std::string_view S);     // "Kw", not escaped; skips empty
    void WriteSymbol(std::string_view S);      // "Str" (literals), escaped; skips empty
    void WriteUnhandled(std::string_view S);   // "Uh", escaped; skips empty
    void WriteWhitespace(std::string_view S);  // no span: the leading whitespace only
    // A comment in the "Def" span, each of its lines an output line of its
    // own with the span reopened; never turned into "No".
    void WriteDefComment(std::string_view S);

    // The tokens written next stand in a part of their line that
    // conditional compilation excludes ("No", as on an excluded line).
    void SetTokensExcluded(bool On) { FTokensExcluded = On; }

    // Closes the last line span (the end of every listing); nothing when no
    // line was started, so an empty listing stays empty.
    void Finish();

    // The class of an identifier: "XId" when not needed, "EId" when exposed,
    // else Plain.
    static std::string_view IdentifierClass(std::string_view Plain, bool Needed, bool Exposed);

private:
    void UpdateLineExcluded();
    void EscapedToken(std::string_view S, std::string_view CssClass, std::string_view SpanAttr);

    bool FLineAnchors;
    bool FLineNumbers;
    bool FLineNumbersID;
    bool FLineSpanPending = false;
    const TSourceModule* FSrcModule;
    TExpandedLineCursor FLines;
    // Whether the current output line is excluded (looked up once per line).
    bool FLineExcluded = false;
    bool FTokensExcluded = false;
    bool Excluded() const { return FLineExcluded || FTokensExcluded; }
};

}  // namespace orl
