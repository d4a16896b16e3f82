/*
 * Collects the comment text that belongs to a source element and turns it into plain or
 * XML-encoded documentation text. The element's line ranges are looked up in the module list, each
 * part found is trimmed and stripped of a bare owner-type marker, and tags such as <#CODE> are
 * then rewritten as placeholders. The XML variants start from that same converted text. The
 * overloads with output parameters do the work in strings the caller can reuse, while those
 * returning a string wrap them.
 */
#include "docwriter/NComment.h"

#include "analysis/PSrcMod.h"
#include "analysis/PUtilSub_Queries.h"
#include "docwriter/GXmlStrm.h"
#include "foundation/AsciiCase.h"
#include "foundation/GString.h"
#include "model/PCodElem.h"

namespace orl {

namespace {

// One replacement: From is matched without regard to ASCII case, To is inserted exactly as
// written. Opening and closing tags are separate entries, so an unpaired tag is converted too.
struct TMarkup {
    std::string_view From;
    std::string_view To;
};

constexpr TMarkup ImageMarkup[] = {{"<#IMG>", "{#IMGON}"}, {"</#IMG>", "{#IMGOFF}"}};
constexpr TMarkup CodeMarkup[] = {{"<#CODE>", "{#CODEON}"}, {"</#CODE>", "{#CODEOFF}"}};
constexpr TMarkup UrlMarkup[] = {
    {"<#URLA>", "{#URLAON}"}, {"</#URLA>", "{#URLAOFF}"}, {"<#URLB>", "{#URLBON}"}, {"</#URLB>", "{#URLBOFF}"}};

// Every occurrence of `from`, letter case ignored, replaced by `to`.
std::string ReplaceAllNoCase(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        std::size_t hit = std::string_view::npos;
        // Each '<' is a candidate start, so the case-insensitive comparison runs only there. This
        // relies on every From beginning with '<'.
        for (std::size_t i = text.find('<', pos); i != std::string_view::npos; i = text.find('<', i + 1)) {
            if (SameTextAscii(text.substr(i, from.size()), from)) {
                hit = i;
                break;
            }
        }
        if (hit == std::string_view::npos) break;
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        // The search resumes behind the match in the source text, so inserted replacement text is
        // never scanned again within this pass.
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

template <std::size_t N>
std::string Convert(std::string_view text, const TMarkup (&table)[N]) {
    std::string out(text);
    // Every From in the tables starts with "<#" or "</#", so text with neither is returned
    // unchanged without a pass per entry.
    if (text.find("<#") == std::string_view::npos && text.find("</#") == std::string_view::npos) return out;
    for (const TMarkup& m : table) out = ReplaceAllNoCase(out, m.From, m.To);
    return out;
}

// Whether the text is only the name of the routine's own type, as the
// editor writes it above a class's method implementations ("{ TFoo }"), also
// with the types it is nested in or its generic parameters ("{ TOuter.TFoo }",
// "{ TList<T> }"): a marker, no description.
bool IsOwnTypeMarker(std::string_view text, const TAbsSubprog* sub) {
    const TAbsTypedElement* owner = sub->Owner();
    if (owner == nullptr || text.empty() || text.size() > 512) return false;
    // Generic parameters are cut at the first '<': "TList<T>" is compared as "TList".
    if (text.back() == '>') {
        const std::size_t open = text.find('<');
        if (open == std::string_view::npos) return false;
        text = text.substr(0, open);
    }
    // Declared here because the view in name may point into it, so it has to live as long as name
    // does.
    std::string scratch;
    const std::string_view name = owner->NameView(scratch);
    if (text.size() < name.size() || !SameTextAscii(text.substr(text.size() - name.size()), name)) return false;
    const std::string_view qualifiers = text.substr(0, text.size() - name.size());
    if (qualifiers.empty()) return true;
    if (qualifiers.back() != '.') return false;
    // Identifiers joined by dots before it, nothing else.
    bool start = true;
    // The final dot is left out of the loop. start is true wherever an identifier has to begin,
    // which rejects a leading digit or an empty part. For "TOuter.TFoo" the loop reads "TOuter"
    // and ends with start false, so the text counts as a marker.
    for (const char c : qualifiers.substr(0, qualifiers.size() - 1)) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        if (c == '.') {
            if (start) return false;
            start = true;
        } else if (letter || (!start && c >= '0' && c <= '9')) {
            start = false;
        } else {
            return false;
        }
    }
    // Still true when the last part was empty, as for ".TFoo" or "A..TFoo"; those are kept as
    // ordinary text.
    return !start;
}

// Drops the text from From on when it is only that marker.
void DropOwnTypeMarker(std::string& out, std::size_t from, const TAbsSubprog* sub) {
    // The size test keeps substr from throwing when from lies past the end.
    if (sub != nullptr && from <= out.size() && IsOwnTypeMarker(std::string_view(out).substr(from), sub)) out.resize(from);
}

}  // namespace

// Only the AlsoOver and AlsoUnder switches depend on module; the other settings are shared.
// UpperFirst and FirstCharUpper both come from CommentsUpperFirst.
TCommentOptions MakeCommentOptions(const TQsProjectOptions& options, bool module) {
    TCommentOptions c;
    c.UpperFirst = options.CommentsUpperFirst;
    c.CollectMode = options.CommentsCollectMode;
    c.HtmlEncode = options.HtmlEncode;
    c.ShowFromIncludes = options.ShowCommentsFromIncludes;
    c.SubprogMode = options.CommentsSubprogMode;
    c.AlsoOver = module ? options.CommentsAlsoOverModule : options.CommentsAlsoOverElement;
    c.AlsoUnder = module ? options.CommentsAlsoUnderModule : options.CommentsAlsoUnderElement;
    c.FirstCharUpper = options.CommentsUpperFirst;
    c.TrimChars = options.CommentsTrimChars;
    c.SkipWords = options.CommentsSkipWords;
    return c;
}

std::string ConvertImageTags(std::string_view text) { return Convert(text, ImageMarkup); }
std::string ConvertCodeTags(std::string_view text) { return Convert(text, CodeMarkup); }
std::string ConvertUrlTags(std::string_view text) { return Convert(text, UrlMarkup); }

std::string GetCommentText(const TSourceModuleList& modules, const TAbsElement* elem, const TCommentOptions& options) {
    std::string result;
    GetCommentText(modules, elem, options, result);
    return result;
}

// Clears out first, so a null or undeclared element yields an empty string. The two SubprogMode
// tests are independent: a routine whose mode is neither spImplementation nor spDeclaration gets
// the declaration's comments followed by the implementation's. Elements that are not routines
// ignore the mode.
void GetCommentText(const TSourceModuleList& modules, const TAbsElement* elem, const TCommentOptions& options,
                    std::string& out) {
    out.clear();
    if (elem == nullptr || !elem->Declared()) return;
    const TAbsSubprog* sub = ElemCast<TAbsSubprog>(elem);

    // Each part is trimmed where it was appended.
    if (sub == nullptr || options.SubprogMode != TCommentSubProgMode::spImplementation) {
        const TLoc start = elem->DeclarationBeginsLoc();
        // A class's comment belongs to its header line, never to its members;
        // nor is an enumeration's the comments of its values.
        const bool classHeader =
            elem->IsExactlyType() && (elem->TypeKind() == ktClass || elem->TypeKind() == ktEnum);
        const TExpandedLine endLine = classHeader ? start.Line : elem->DeclarationEndsLine();
        modules.AppendCommentsBetween(out, start, MakeLoc(start.Module, endLine), options.ShowFromIncludes,
                                      options.AlsoOver, options.AlsoUnder, options.TrimChars, options.SkipWords);
        TrimFrom(out, 0);
        DropOwnTypeMarker(out, 0, sub);
    }

    // When both locations are equal there is no separate implementation, and reading it would add
    // the same comments twice.
    if (sub != nullptr && !(sub->ImplementationBeginsLoc() == sub->DeclarationBeginsLoc()) &&
        options.SubprogMode != TCommentSubProgMode::spDeclaration) {
        const TLoc start = sub->ImplementationBeginsLoc();
        TExpandedLine endLine = sub->CodeBeginsLoc().Line - 1;
        if (sub->NumLocalSubprogs() != 0) {
            if (const TAbsSubprog* nested = FirstNestedSubprog(modules.Run(), sub))
                endLine = nested->DeclarationBeginsLine() - 1;
        }
        if (!out.empty()) out += "\r\n";
        if (!start.IsUndefined() && start.Line != -1 && endLine != -1) {
            // Taken after the line break is added, so trimming and marker removal touch only the
            // implementation's part.
            const std::size_t from = out.size();
            modules.AppendCommentsBetween(out, start, MakeLoc(start.Module, endLine), options.ShowFromIncludes,
                                          options.AlsoOver, false, options.TrimChars, options.SkipWords);
            TrimFrom(out, from);
            DropOwnTypeMarker(out, from, sub);
        }
    }

    // Also removes the line break left at the end when the implementation contributed nothing.
    TrimFrom(out, 0);
    // Most elements have no comment, and most comments no markup.
    if (out.find('#') == std::string::npos) return;
    out = ConvertUrlTags(ConvertCodeTags(ConvertImageTags(out)));
}

std::string GetCommentXmlText(const TSourceModuleList& modules, const TAbsElement* elem,
                              const TCommentOptions& options) {
    std::string text, encoded;
    GetCommentXmlText(modules, elem, options, text, encoded);
    return encoded;
}

// text and out must be different strings: shown still views text while out is cleared and filled.
void GetCommentXmlText(const TSourceModuleList& modules, const TAbsElement* elem, const TCommentOptions& options,
                       std::string& text, std::string& out) {
    GetCommentText(modules, elem, options, text);
    static constexpr std::string_view Open = "<summary>";
    static constexpr std::string_view Close = "</summary>";
    std::string_view shown = text;
    // The two tags take 9 and 10 characters, so 19 is the shortest text that can hold both. They
    // are dropped only if the first closing tag ends the text; "<summary>a</summary> b" stays
    // whole.
    if (shown.size() > 18 && shown.substr(0, Open.size()) == Open) {
        shown.remove_prefix(Open.size());
        const std::size_t close = shown.find(Close);
        if (close != std::string_view::npos && close + Close.size() == shown.size())
            shown = TrimView(shown.substr(0, close));
    }
    out.clear();
    TXmlStreamWriter::AppendXmlEncodedValue(out, shown);
    // Done after encoding, which is harmless: an encoded first character starts with '&' and is
    // not a lowercase letter.
    if (options.UpperFirst && !out.empty() && out[0] >= 'a' && out[0] <= 'z')
        out[0] = static_cast<char>(out[0] - 'a' + 'A');
}

// Splits the converted text itself, without the encoding or capitalising that GetCommentXmlText
// applies.
bool GetCommentXmlElements(const TSourceModuleList& modules, const TAbsElement* elem, const TCommentOptions& options,
                           std::vector<std::string>& names, std::vector<std::string>& values) {
    return SplitXmlElements(GetCommentText(modules, elem, options), names, values);
}

}  // namespace orl
