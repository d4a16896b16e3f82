#include "docwriter/base/GHtml.h"

#include <cstdint>

#include "docwriter/base/HtmlEscape.h"
#include "foundation/TextEncoding.h"

namespace orl {

namespace {

// Links and names are written for every reference of every document: the
// encoders append to the text being built instead of making one each. The
// texts come from sources, comments and file names, so they go through the
// code streams' checked escaping: a control character (but TAB, LF and CR)
// or a byte that is no UTF-8 becomes U+FFFD, as in a listing, and no page
// holds a character HTML forbids.
void AppendHtmlEncoded(std::string& Out, std::string_view Text) { AppendHtmlEscaped(Out, Text); }

void AppendHtmlAttrEncoded(std::string& Out, std::string_view Value) {
    // The apostrophe is ASCII: no UTF-8 sequence is cut where it stands.
    for (std::size_t From = 0;;) {
        const std::size_t Quote = Value.find('\'', From);
        AppendHtmlEscaped(Out, Value.substr(From, Quote == std::string_view::npos ? Quote : Quote - From));
        if (Quote == std::string_view::npos) return;
        Out += "&#39;";
        From = Quote + 1;
    }
}

// A text as the body of a JavaScript string in apostrophes: the characters
// that end or escape the string, or end the line, become escapes.
void AppendJsStringEncoded(std::string& Out, std::string_view Text) {
    static const char Hex[] = "0123456789ABCDEF";
    for (std::size_t I = 0; I < Text.size(); ++I) {
        const auto C = static_cast<unsigned char>(Text[I]);
        if (C == '\\' || C == '\'') {
            Out += '\\';
            Out += static_cast<char>(C);
        } else if (C < 0x20 || C == 0x7F) {
            Out += "\\x";
            Out += Hex[C >> 4];
            Out += Hex[C & 15];
        } else if (C == 0xE2 && I + 2 < Text.size() && static_cast<unsigned char>(Text[I + 1]) == 0x80 &&
                   (static_cast<unsigned char>(Text[I + 2]) == 0xA8 || static_cast<unsigned char>(Text[I + 2]) == 0xA9)) {
            // U+2028 and U+2029 end a line in a script as well.
            Out += static_cast<unsigned char>(Text[I + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            I += 2;
        } else {
            Out += static_cast<char>(C);
        }
    }
}

}  // namespace

std::string HtmlEncode(std::string_view Text) {
    std::string Out;
    Out.reserve(Text.size() + Text.size() / 8);
    AppendHtmlEncoded(Out, Text);
    return Out;
}

std::string HtmlAttrEncode(std::string_view Value) {
    std::string Out;
    Out.reserve(Value.size() + 8);
    AppendHtmlAttrEncoded(Out, Value);
    return Out;
}

std::string HtmlDecode(std::string_view Text) {
    static const struct {
        std::string_view Name;
        char Char;
    } Named[] = {{"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
    std::string Out;
    Out.reserve(Text.size());
    for (std::size_t I = 0; I < Text.size(); ++I) {
        if (Text[I] != '&') {
            Out += Text[I];
            continue;
        }
        std::string_view Rest = Text.substr(I + 1);
        bool Done = false;
        for (const auto& N : Named) {
            if (Rest.substr(0, N.Name.size()) == N.Name) {
                Out += N.Char;
                I += N.Name.size();
                Done = true;
                break;
            }
        }
        if (Done) continue;
        if (!Rest.empty() && Rest[0] == '#') {
            bool Hex = Rest.size() > 1 && (Rest[1] == 'x' || Rest[1] == 'X');
            std::size_t J = Hex ? 2 : 1;
            std::uint32_t Code = 0;
            std::size_t Digits = 0;
            for (; J < Rest.size() && Digits < 8; ++J, ++Digits) {
                char C = Rest[J];
                int D = (C >= '0' && C <= '9') ? C - '0'
                        : Hex && (C >= 'a' && C <= 'f') ? C - 'a' + 10
                        : Hex && (C >= 'A' && C <= 'F') ? C - 'A' + 10
                                                       : -1;
                if (D < 0) break;
                Code = Code * (Hex ? 16 : 10) + static_cast<std::uint32_t>(D);
            }
            if (Digits > 0 && J < Rest.size() && Rest[J] == ';') {
                AppendCodePoint(Out, Code == 0 ? U'\uFFFD' : static_cast<char32_t>(Code));
                I += J + 1;
                continue;
            }
        }
        Out += '&';
    }
    return Out;
}

bool IsSafeUrl(std::string_view Url) {
    std::string Scheme;
    for (char C : Url) {
        auto U = static_cast<unsigned char>(C);
        if (U <= 32) continue;  // browsers drop blanks and control characters
        if (C == ':') break;
        if (C == '/' || C == '?' || C == '#' || Scheme.size() > 16) return true;  // no scheme
        Scheme += (C >= 'A' && C <= 'Z') ? static_cast<char>(C + 32) : C;
    }
    return Scheme != "javascript" && Scheme != "vbscript" && Scheme != "livescript" && Scheme != "mocha" &&
           Scheme != "data";
}

std::string MakeAnchor(std::string_view Href, std::string_view Text, bool EncodeText, std::string_view Target,
                       std::string_view Title, std::string_view StatusText, std::string_view CssClass) {
    std::string A;
    if (!IsSafeUrl(Href)) {
        if (EncodeText) AppendHtmlEncoded(A, Text);
        else A.append(Text);
        return A;
    }
    A.reserve(Href.size() + Text.size() + Title.size() + Target.size() + CssClass.size() + 48 +
              (StatusText.empty() ? 0 : StatusText.size() + 110));
    A += "<a href=\"";
    AppendHtmlAttrEncoded(A, Href);
    A += '"';
    // An attribute given a value; none without one.
    const auto Attribute = [&A](std::string_view Opening, std::string_view Value) {
        if (Value.empty()) return;
        A += Opening;
        AppendHtmlAttrEncoded(A, Value);
        A += '"';
    };
    Attribute(" target=\"", Target);
    Attribute(" title=\"", Title);
    if (!StatusText.empty()) {
        // The text is a script string inside an attribute: escaped for the
        // script first, then for the attribute.
        std::string Script;
        AppendJsStringEncoded(Script, StatusText);
        A += " onMouseOver=\"window.status='";
        AppendHtmlAttrEncoded(A, Script);
        A += "';return true;\" onMouseOut=\"window.status=window.defaultStatus; return true;\"";
    }
    Attribute(" class=\"", CssClass);
    A += '>';
    if (EncodeText) AppendHtmlEncoded(A, Text);
    else A.append(Text);
    A += "</a>";
    return A;
}

void AppendNbsp(std::string& Out, int Count) {
    if (Count > 0) Out.reserve(Out.size() + static_cast<std::size_t>(Count) * 6);
    for (int I = 0; I < Count; ++I) Out += "&nbsp;";
}

std::string NbspText(int Count) {
    std::string S;
    AppendNbsp(S, Count);
    return S;
}

}  // namespace orl
