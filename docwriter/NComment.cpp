#include "docwriter/NComment.h"

#include "analysis/PSrcMod.h"
#include "analysis/PUtilSub_Queries.h"
#include "docwriter/GXmlStrm.h"
#include "foundation/AsciiCase.h"
#include "foundation/GString.h"
#include "model/PCodElem.h"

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

}  // namespace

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
    if (elem == nullptr || !elem->Declared()) return {};
    const TAbsSubprog* sub = ElemCast<TAbsSubprog>(elem);
    std::string result;

    if (sub == nullptr || options.SubprogMode != TCommentSubProgMode::spImplementation) {
        const TLoc start = elem->DeclarationBeginsLoc();
        // A class's comment belongs to its header line, never to its members.
        const bool classHeader = elem->IsExactlyType() && elem->TypeKind() == ktClass;
        const TExpandedLine endLine = classHeader ? start.Line : elem->DeclarationEndsLine();
        result = Trim(modules.CommentsBetween(start, MakeLoc(start.Module, endLine), options.ShowFromIncludes,
                                              options.AlsoOver, options.AlsoUnder, options.TrimChars, options.SkipWords));
    }

    if (sub != nullptr && !(sub->ImplementationBeginsLoc() == sub->DeclarationBeginsLoc()) &&
        options.SubprogMode != TCommentSubProgMode::spDeclaration) {
        const TLoc start = sub->ImplementationBeginsLoc();
        TExpandedLine endLine = sub->CodeBeginsLoc().Line - 1;
        if (sub->NumLocalSubprogs() != 0) {
            if (const TAbsSubprog* nested = FirstNestedSubprog(modules.Run(), sub))
                endLine = nested->DeclarationBeginsLine() - 1;
        }
        if (!result.empty()) result += "\r\n";
        if (!start.IsUndefined() && start.Line != -1 && endLine != -1) {
            result += Trim(modules.CommentsBetween(start, MakeLoc(start.Module, endLine), options.ShowFromIncludes,
                                                   options.AlsoOver, false, options.TrimChars, options.SkipWords));
        }
    }

    result = Trim(result);
    // Most elements have no comment, and most comments no markup.
    if (result.find('#') == std::string::npos) return result;
    return ConvertUrlTags(ConvertCodeTags(ConvertImageTags(result)));
}

std::string GetCommentXmlText(const TSourceModuleList& modules, const TAbsElement* elem,
                              const TCommentOptions& options) {
    std::string text = GetCommentText(modules, elem, options);
    static constexpr std::string_view Open = "<summary>";
    static constexpr std::string_view Close = "</summary>";
    if (text.size() > 18 && std::string_view(text).substr(0, Open.size()) == Open) {
        text.erase(0, Open.size());
        const std::size_t close = text.find(Close);
        if (close != std::string::npos && close + Close.size() == text.size()) {
            text.erase(close);
            text = Trim(text);
        }
    }
    std::string encoded = TXmlStreamWriter::GetXmlEncodedValue(text);
    if (options.UpperFirst && !encoded.empty() && encoded[0] >= 'a' && encoded[0] <= 'z')
        encoded[0] = static_cast<char>(encoded[0] - 'a' + 'A');
    return encoded;
}

bool GetCommentXmlElements(const TSourceModuleList& modules, const TAbsElement* elem, const TCommentOptions& options,
                           std::vector<std::string>& names, std::vector<std::string>& values) {
    return SplitXmlElements(GetCommentText(modules, elem, options), names, values);
}

}  // namespace orl
