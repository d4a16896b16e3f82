#include "docwriter/comments/NComment.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "analysis/PSrcMod.h"
#include "analysis/PUtilSub_Queries.h"
#include "docwriter/xml/GXmlStrm.h"
#include "foundation/AsciiCase.h"
#include "foundation/GString.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"

namespace orl {

namespace {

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
        for (std::size_t i = text.find('<', pos); i != std::string_view::npos; i = text.find('<', i + 1)) {
            if (SameTextAscii(text.substr(i, from.size()), from)) {
                hit = i;
                break;
            }
        }
        if (hit == std::string_view::npos) break;
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

template <std::size_t N>
std::string Convert(std::string_view text, const TMarkup (&table)[N]) {
    std::string out(text);
    if (text.find("<#") == std::string_view::npos && text.find("</#") == std::string_view::npos) return out;
    for (const TMarkup& m : table) out = ReplaceAllNoCase(out, m.From, m.To);
    return out;
}

bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// Banner characters around a marker ("//=== { TFoo } ===", "{ TFoo }"):
// everything that can be part of no type name.
bool IsBannerChar(char c) { return !IsNameChar(c) && c != '<' && c != '>' && c != '.' && c != ','; }

// The name the type of a marker text has in the model: its last dotted part
// (outside a generic parameter list), "TList<T>" counted as "TList<1>";
// empty when the text is not a type name with optional qualifiers and
// generic parameters.
std::string MarkerTypeName(std::string_view text) {
    if (text.empty() || text.size() > 512) return {};
    std::string last;
    bool start = true;  // at the start of an identifier
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            if (start) return {};
            start = true;
            last.clear();
        } else if (c == '<') {
            if (start) return {};
            // The parameters up to the matching '>', counted at its level.
            int depth = 1, count = 1;
            std::size_t j = i + 1;
            for (; j < text.size() && depth > 0; ++j) {
                if (text[j] == '<') ++depth;
                else if (text[j] == '>') --depth;
                else if (text[j] == ',' && depth == 1) ++count;
                else if (!IsNameChar(text[j]) && text[j] != '.' && text[j] != ' ') return {};
            }
            if (depth != 0) return {};
            last += '<' + std::to_string(count) + '>';
            i = j - 1;
            start = false;
            // Only a dot may follow a parameter list.
            if (j < text.size() && text[j] != '.') return {};
        } else if (IsNameChar(c) && !(start && c >= '0' && c <= '9')) {
            last += c;
            start = false;
        } else {
            return {};
        }
    }
    return start ? std::string() : last;
}

// Whether every dotted part of a marker's name is written as a type's name
// is: T, E or I, a capital and a small letter later (TFoo, TOuter.TInner;
// not Self.Items, nor an abbreviation such as ID or EOF).
bool AllPartsTypeShaped(std::string_view written) {
    // Generic parameter lists are no part of the names.
    std::string name;
    int depth = 0;
    for (const char c : written) {
        if (c == '<') ++depth;
        if (depth == 0) name += c;
        if (c == '>' && depth > 0) --depth;
    }
    std::size_t from = 0;
    for (;;) {
        const std::size_t dot = name.find('.', from);
        const std::string_view part =
            std::string_view(name).substr(from, dot == std::string_view::npos ? dot : dot - from);
        if (part.size() < 3 || (part[0] != 'T' && part[0] != 'E' && part[0] != 'I') || part[1] < 'A' || part[1] > 'Z')
            return false;
        if (std::none_of(part.begin() + 2, part.end(), [](char c) { return c >= 'a' && c <= 'z'; })) return false;
        if (dot == std::string_view::npos) return true;
        from = dot + 1;
    }
}

// Whether a comment line is only the name of a type, as the editor writes
// it above a class's method implementations ("{ TFoo }", "{ TOuter.TFoo }",
// "{ TList<T> }", also inside a banner: "//=== { TFoo } ==="): a marker that
// describes no element, whatever follows it.
bool IsTypeMarker(std::string_view line, const TAbsElement* elem, const TIdList& types) {
    while (!line.empty() && IsBannerChar(line.front())) line.remove_prefix(1);
    while (!line.empty() && IsBannerChar(line.back())) line.remove_suffix(1);
    const std::string name = MarkerTypeName(line);
    if (name.empty()) return false;
    // A name written as a type's ("{ TOuter.TInner }", "{ TList<T> }") is
    // one even where the type was renamed since.
    if (AllPartsTypeShaped(line)) return true;
    // Pascal names ignore case, and a generic type's marker may name it
    // without its parameters: "{ TxArray }" above the methods of TXArray<T>.
    const auto plain = [](std::string_view n) { return n.substr(0, n.find('<')); };
    std::string scratch;
    const TAbsSubprog* sub = ElemCast<TAbsSubprog>(elem);
    if (sub != nullptr && sub->Owner() != nullptr &&
        SameTextAscii(plain(sub->Owner()->NameView(scratch)), plain(name)))
        return true;
    if (elem == nullptr || elem->Run() == nullptr) return false;
    const TAbsElement* type = types.FindByNameKey(elem->Run()->StringTable(), name);
    // A generic type is keyed by its count of parameters (TList<1>).
    for (int count = 1; type == nullptr && count <= 4 && name.find('<') == std::string::npos; ++count)
        type = types.FindByNameKey(elem->Run()->StringTable(), name + '<' + std::to_string(count) + '>');
    return type != nullptr && type->IsExactlyType();
}

// Drops the marker lines that open the text from From on, with the blank
// lines after them.
void DropTypeMarkers(std::string& out, std::size_t from, const TAbsElement* elem, const TIdList& types) {
    std::size_t at = from;
    while (at < out.size()) {
        std::size_t eol = out.find('\n', at);
        if (eol == std::string::npos) eol = out.size();
        const std::string_view line = TrimView(std::string_view(out).substr(at, eol - at));
        if (!line.empty() && !IsTypeMarker(line, elem, types)) break;
        at = eol == out.size() ? eol : eol + 1;
    }
    if (at != from) out.erase(from, at - from);
}

// Whether a comment line is a ruler, blanks between: drawn with -, =, *, #,
// ~, _, +, /, \, | or ^ or with box-drawing characters (U+2500 to U+257F)
// ("// ------", "{ ====== }", "(*****)"), or a run of one other sign, or a
// few, repeated ("(* &&&&&&&& *)", "{*........*}", "{@********}"): eight
// of one at least, and at least half the line, so that code a comment
// quotes ("'''':", "));") and an ellipsis ("....") stay. It describes
// nothing.
bool IsRuleLine(std::string_view line) {
    bool drawn = true, any = false;
    // The signs of the line other than the drawing characters, by count.
    std::array<int, 128> counts{};
    int signs = 0, kinds = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == ' ' || c == '\t' || c == '\r') continue;
        any = true;
        if (std::string_view("-=*#~_+/\\|^").find(static_cast<char>(c)) != std::string_view::npos) {
            if (counts[c]++ == 0) ++kinds;
            ++signs;
            continue;
        }
        if (c == 0xE2 && i + 2 < line.size() && (static_cast<unsigned char>(line[i + 1]) == 0x94 ||
                                                 static_cast<unsigned char>(line[i + 1]) == 0x95)) {
            i += 2;
            continue;
        }
        // A letter, a digit or any character beyond ASCII is text.
        if (c >= 0x80 || !std::ispunct(c)) return false;
        drawn = false;
        if (counts[c]++ == 0) ++kinds;
        ++signs;
    }
    if (!any) return false;
    if (drawn) return true;
    const int most = *std::max_element(counts.begin(), counts.end());
    return kinds <= 3 && most >= 8 && 2 * most >= signs;
}

bool IsLabelledRuler(std::string_view line);

// A ruler line, or a ruler that a label splits (see IsLabelledRuler).
bool IsRulerLike(std::string_view line) { return IsRuleLine(line) || IsLabelledRuler(line); }

// Drops the ruler lines that open or close the text from From on, with the
// blank lines beside them: a comment of rulers alone is none.
void DropRuleLines(std::string& out, std::size_t from) {
    auto lineEnd = [&](std::size_t at) {
        const std::size_t eol = out.find('\n', at);
        return eol == std::string::npos ? out.size() : eol;
    };
    std::size_t at = from;
    while (at < out.size()) {
        const std::size_t eol = lineEnd(at);
        const std::string_view line = TrimView(std::string_view(out).substr(at, eol - at));
        if (!line.empty() && !IsRulerLike(line)) break;
        at = eol == out.size() ? eol : eol + 1;
    }
    if (at != from) out.erase(from, at - from);
    // From the end: the last line, while it is blank or a ruler.
    for (;;) {
        std::size_t end = out.size();
        while (end > from && (out[end - 1] == '\n' || out[end - 1] == '\r' || out[end - 1] == ' ' ||
                              out[end - 1] == '\t'))
            --end;
        if (end == from) {
            out.erase(from);
            return;
        }
        const std::size_t nl = out.rfind('\n', end - 1);
        const std::size_t start = nl == std::string::npos || nl < from ? from : nl + 1;
        if (!IsRulerLike(std::string_view(out).substr(start, end - start))) return;
        out.erase(start);
    }
}

// The lines of the text from From on: where each begins and ends.
std::vector<std::pair<std::size_t, std::size_t>> LinesFrom(const std::string& out, std::size_t from) {
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    for (std::size_t at = from; at < out.size();) {
        std::size_t eol = out.find('\n', at);
        if (eol == std::string::npos) eol = out.size();
        lines.emplace_back(at, eol);
        at = eol == out.size() ? eol : eol + 1;
    }
    return lines;
}

// A banner above the element's own comment ("{----", "  FLOATS", " ----}"
// and then "{ Rounds it. }") heads a part of the file: a text that opens
// with a ruler and has another ruler before more text loses everything up
// to that ruler, banner after banner.
void DropBanners(std::string& out, std::size_t from) {
    for (int banners = 0; banners < 64; ++banners) {
        const auto lines = LinesFrom(out, from);
        auto text = [&](std::size_t i) {
            return TrimView(std::string_view(out).substr(lines[i].first, lines[i].second - lines[i].first));
        };
        std::size_t first = 0;
        while (first < lines.size() && text(first).empty()) ++first;
        if (first == lines.size() || !IsRuleLine(text(first))) return;
        // The ruler that closes the banner: the first after its text.
        std::size_t close = first + 1;
        while (close < lines.size() && (text(close).empty() || IsRuleLine(text(close)))) ++close;
        while (close < lines.size() && !IsRuleLine(text(close))) ++close;
        if (close == lines.size()) return;
        std::size_t after = close + 1;
        while (after < lines.size() && (text(after).empty() || IsRuleLine(text(after)))) ++after;
        if (after == lines.size()) return;  // the banner is the element's own comment
        out.erase(from, lines[after].first - from);
    }
}

// The bytes of the ruler character at Pos (see IsRuleLine); 0 when there is
// none.
std::size_t RuleCharAt(std::string_view line, std::size_t pos) {
    const unsigned char c = static_cast<unsigned char>(line[pos]);
    if (std::string_view("-=*#~_+/\\|^").find(static_cast<char>(c)) != std::string_view::npos) return 1;
    if (c == 0xE2 && pos + 2 < line.size() &&
        (static_cast<unsigned char>(line[pos + 1]) == 0x94 || static_cast<unsigned char>(line[pos + 1]) == 0x95))
        return 3;
    return 0;
}

bool IsLineBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A ruler that a label splits, set off by blanks within a line of text:
// "-- BG ---------------------------------- 12.03.2006 --", the initials
// and the date of the author above every routine of a unit. It describes
// nothing, and goes as a ruler line does. Ten ruler characters at least in
// one run, which no sentence writes.
bool IsLabelledRuler(std::string_view line) {
    constexpr int MinRun = 10;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t begin = at;
        int chars = 0;
        for (std::size_t n; at < line.size() && (n = RuleCharAt(line, at)) != 0; at += n) ++chars;
        if (chars == 0) {
            ++at;
            continue;
        }
        if (chars >= MinRun && begin > 0 && IsLineBlank(line[begin - 1]) && at < line.size() && IsLineBlank(line[at]))
            return true;
    }
    return false;
}

// A ruler drawn at the start or the end of a line of text, set off by a
// blank ("TZipItem implementation =====", "---- Files ----") is a section
// banner's, and goes as a ruler line does: three ruler characters at least,
// so that a dash of a list or an operator ("- item", "a -- b") stays.
void TrimRuleRuns(std::string& line) {
    constexpr int MinRun = 3;
    std::size_t begin = 0, end = line.size();
    while (begin < end && IsLineBlank(line[begin])) ++begin;
    while (end > begin && IsLineBlank(line[end - 1])) --end;
    // At the start: the run, then a blank.
    std::size_t at = begin;
    int chars = 0;
    while (at < end) {
        const std::size_t n = RuleCharAt(line, at);
        if (n == 0) break;
        at += n;
        ++chars;
    }
    if (chars >= MinRun && at < end && IsLineBlank(line[at])) {
        std::size_t text = at;
        while (text < end && IsLineBlank(line[text])) ++text;
        line.erase(begin, text - begin);
        end -= text - begin;
    }
    // At the end: a blank, then the run (the box-drawing characters read
    // from their lead byte back).
    std::size_t start = end;
    chars = 0;
    while (start > begin) {
        std::size_t lead = start - 1;
        if (static_cast<unsigned char>(line[lead]) >= 0x80 && lead >= 2) lead -= 2;
        const std::size_t n = RuleCharAt(line, lead);
        if (n == 0 || lead + n != start) break;
        start = lead;
        ++chars;
    }
    if (chars >= MinRun && start > begin && IsLineBlank(line[start - 1])) {
        std::size_t text = start;
        while (text > begin && IsLineBlank(line[text - 1])) --text;
        line.erase(text, end - text);
    }
}

// A ruler inside the text separates nothing a reader needs: it goes, as the
// rulers around the text do, and so does one that opens or closes a line.
void DropInnerRuleLines(std::string& out, std::size_t from) {
    const auto lines = LinesFrom(out, from);
    for (std::size_t i = lines.size(); i-- > 0;) {
        const std::string_view line = TrimView(std::string_view(out).substr(lines[i].first, lines[i].second - lines[i].first));
        if (!IsRulerLike(line)) {
            std::string trimmed = out.substr(lines[i].first, lines[i].second - lines[i].first);
            const std::size_t size = trimmed.size();
            TrimRuleRuns(trimmed);
            if (trimmed.size() != size) out.replace(lines[i].first, size, trimmed);
            continue;
        }
        const std::size_t end = lines[i].second < out.size() ? lines[i].second + 1 : lines[i].second;
        out.erase(lines[i].first, end - lines[i].first);
    }
}

// The type markers, banners and rulers of the text from From on, the
// markers and rulers around it in any order ("{ ==== }", "{ TFoo }",
// "{ ==== }").
void DropNonDescriptions(std::string& out, std::size_t from, const TAbsElement* elem, const TIdList& types) {
    DropBanners(out, from);
    for (std::size_t size = std::string::npos; size != out.size();) {
        size = out.size();
        DropTypeMarkers(out, from, elem, types);
        DropRuleLines(out, from);
    }
    DropInnerRuleLines(out, from);
}

// Which comments of its lines an element of an enumeration shares with
// the other: the comment above "TBorder = (bTop, bLeft);" is the type's,
// not its first value's; "TSide = (sLeft, // the left side" on the first of
// the type's lines gives the comment after it to sLeft, not to the type.
struct TEnumCommentShare {
    bool Over = true;       // the comment lines above the element
    bool StartLine = true;  // the comment after code on its first line
};

TEnumCommentShare EnumCommentShare(const TSourceModuleList& modules, const TAbsElement* elem) {
    TEnumCommentShare share;
    const TAbsElement* type = nullptr;
    const TAbsElement* value = nullptr;
    if (const auto* c = ElemCast<TPascalConstant>(elem); c != nullptr && c->IsEnumerated()) {
        type = c->PasType();
        value = elem;
    } else if (elem->IsExactlyType() && elem->TypeKind() == ktEnum) {
        type = elem;
    }
    if (type == nullptr || !type->IsExactlyType() || type->TypeKind() != ktEnum) return share;
    const TLoc typeStart = type->DeclarationBeginsLoc();
    const bool severalLines = type->DeclarationEndsLine() > typeStart.Line;
    if (value != nullptr) {
        if (value->DeclarationBeginsLoc().Module != typeStart.Module || value->DeclarationBeginsLine() != typeStart.Line)
            return share;
        // A value on the type's own line: what is above is the type's, and so
        // is the comment after a type written on one line.
        share.Over = false;
        share.StartLine = severalLines;
        return share;
    }
    // The type: the comment after its first line is its first value's when
    // the values run on over further lines and the first stands there.
    if (!severalLines) return share;
    // The first value: the one of ordinal 0 owned by the type (the list is
    // in the order of the names by now).
    const TIdList& consts = *modules.Run().AllIds().ConstsList;
    for (const TAbsElement* e : consts.Items()) {
        const auto* c = ElemCast<TPascalConstant>(e);
        if (c == nullptr || !c->IsEnumerated() || c->EnumOrdinal() != 0 || (c->Owner() != type && c->PasType() != type))
            continue;
        share.StartLine = !(c->DeclarationBeginsLine() == typeStart.Line && c->DeclarationBeginsLoc().Module == typeStart.Module);
        break;
    }
    return share;
}

}  // namespace

bool BeginsWithXmlDocTag(std::string_view afterSlashes) {
    std::size_t tag = 0;
    while (tag < afterSlashes.size() && (afterSlashes[tag] == ' ' || afterSlashes[tag] == '\t')) ++tag;
    for (const std::string_view name : {"<summary", "<param ", "<returns", "<remarks"})
        if (SameTextAscii(afterSlashes.substr(tag, name.size()), name)) return true;
    return false;
}

bool IsXmlDocCommentText(std::string_view text) {
    return !text.empty() && text.front() == '/' && BeginsWithXmlDocTag(text.substr(1));
}

bool ModuleWritesXmlDocComments(const TSourceModuleList& modules, int moduleIndex) {
    const TSourceModule* m = modules.GetSrcModule(moduleIndex);
    if (m == nullptr) return false;
    for (const TCodeComment& c : m->CodeLines().Comments())
        if (IsXmlDocCommentText(c.Text)) return true;
    return false;
}

bool IsXmlDocComment(std::string_view collected) {
    for (std::size_t from = 0; from < collected.size();) {
        std::size_t end = collected.find('\n', from);
        if (end == std::string_view::npos) end = collected.size();
        std::string_view line = collected.substr(from, end - from);
        while (!line.empty() && (line.front() == '/' || line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (BeginsWithXmlDocTag(line)) return true;
        from = end + 1;
    }
    return false;
}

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

void GetCommentText(const TSourceModuleList& modules, const TAbsElement* elem, const TCommentOptions& options,
                    std::string& out) {
    out.clear();
    if (elem == nullptr || !elem->Declared()) return;
    const TAbsSubprog* sub = ElemCast<TAbsSubprog>(elem);
    const TIdList& types = *modules.Run().AllIds().TypesList;

    // Each part is trimmed where it was appended.
    if (sub == nullptr || options.SubprogMode != TCommentSubProgMode::spImplementation) {
        const TLoc start = elem->DeclarationBeginsLoc();
        // A class's comment belongs to its header line, never to its members;
        // nor is an enumeration's the comments of its values.
        const bool classHeader =
            elem->IsExactlyType() && (elem->TypeKind() == ktClass || elem->TypeKind() == ktEnum);
        const TExpandedLine endLine = classHeader ? start.Line : elem->DeclarationEndsLine();
        const TEnumCommentShare share = EnumCommentShare(modules, elem);
        modules.AppendCommentsBetween(out, start, MakeLoc(start.Module, endLine), options.ShowFromIncludes,
                                      options.AlsoOver && share.Over, options.AlsoUnder, options.TrimChars,
                                      options.SkipWords, share.StartLine);
        DropNonDescriptions(out, 0, elem, types);
        TrimFrom(out, 0);
    }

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
            const std::size_t from = out.size();
            modules.AppendCommentsBetween(out, start, MakeLoc(start.Module, endLine), options.ShowFromIncludes,
                                          options.AlsoOver, false, options.TrimChars, options.SkipWords);
            DropNonDescriptions(out, from, elem, types);
            TrimFrom(out, from);
        }
    }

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

void GetCommentXmlText(const TSourceModuleList& modules, const TAbsElement* elem, const TCommentOptions& options,
                       std::string& text, std::string& out) {
    GetCommentText(modules, elem, options, text);
    static constexpr std::string_view Open = "<summary>";
    static constexpr std::string_view Close = "</summary>";
    std::string_view shown = text;
    std::string summary;
    if (shown.size() > 18 && shown.substr(0, Open.size()) == Open) {
        shown.remove_prefix(Open.size());
        const std::size_t close = shown.find(Close);
        if (close != std::string_view::npos && close + Close.size() == shown.size()) {
            // The rulers that open or close a summary describe nothing.
            summary = shown.substr(0, close);
            DropRuleLines(summary, 0);
            DropInnerRuleLines(summary, 0);
            shown = TrimView(summary);
        }
    }
    out.clear();
    TXmlStreamWriter::AppendXmlEncodedValue(out, shown);
    if (options.UpperFirst && !out.empty() && out[0] >= 'a' && out[0] <= 'z')
        out[0] = static_cast<char>(out[0] - 'a' + 'A');
}

namespace {

// The rulers that open or close the text of each element (<summary> //
// </summary>) describe nothing, as in a plain comment.
bool SplitDescribingElements(const std::string& text, std::vector<std::string>& names,
                             std::vector<std::string>& values) {
    if (!SplitXmlElements(text, names, values)) return false;
    for (std::string& value : values) {
        DropRuleLines(value, 0);
        DropInnerRuleLines(value, 0);
    }
    return true;
}

}  // namespace

bool GetCommentXmlElements(const TSourceModuleList& modules, const TAbsElement* elem, const TCommentOptions& options,
                           std::vector<std::string>& names, std::vector<std::string>& values) {
    if (SplitDescribingElements(GetCommentText(modules, elem, options), names, values)) return true;
    // A plain comment above the implementation ("// TList<T>") spoils no
    // documentation comment of the declaration: that one stays alone.
    if (options.SubprogMode != TCommentSubProgMode::spBoth || ElemCast<TAbsSubprog>(elem) == nullptr) return false;
    TCommentOptions declaration = options;
    declaration.SubprogMode = TCommentSubProgMode::spDeclaration;
    const std::string text = GetCommentText(modules, elem, declaration);
    std::vector<std::string> declNames, declValues;
    if (text.empty() || !SplitDescribingElements(text, declNames, declValues)) return false;
    names = std::move(declNames);
    values = std::move(declValues);
    return true;
}

}  // namespace orl
