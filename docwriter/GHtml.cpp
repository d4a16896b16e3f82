/*
 * Converts text to and from HTML character references and builds links from the encoded pieces.
 * MakeAnchor relies on three of the others: HtmlEncode for the shown text, HtmlAttrEncode for the
 * attribute values, and IsSafeUrl to decide whether a link is made at all. The encoders work byte
 * by byte; the characters they replace are ASCII, so multi-byte UTF-8 sequences pass through
 * unchanged.
 */
#include "docwriter/GHtml.h"

#include <cstdint>

#include "foundation/TextEncoding.h"

namespace orl {

// Expects raw text: encoding a second time turns "&amp;" into "&amp;amp;".
std::string HtmlEncode(std::string_view Text) {
    std::string Out;
    Out.reserve(Text.size() + Text.size() / 8);
    for (char C : Text) {
        switch (C) {
            case '&': Out += "&amp;"; break;
            case '<': Out += "&lt;"; break;
            case '>': Out += "&gt;"; break;
            case '"': Out += "&quot;"; break;
            default: Out += C;
        }
    }
    return Out;
}

std::string HtmlAttrEncode(std::string_view Value) {
    std::string Out;
    Out.reserve(Value.size() + 8);
    for (char C : Value) {
        // The apostrophe is handled here because HtmlEncode leaves it alone; with it encoded, the
        // value fits between quotes of either kind.
        if (C == '\'') Out += "&#39;";
        else if (C == '&' || C == '<' || C == '>' || C == '"') Out += HtmlEncode(std::string_view(&C, 1));
        else Out += C;
    }
    return Out;
}

// Decodes in a single pass and does not look at its own output again, so "&amp;lt;" gives "&lt;"
// and not "<".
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
            // Eight digits, hexadecimal or decimal, fit in 32 bits, so Code cannot overflow. A
            // ninth digit stands where the semicolon must be, and the reference stays as text.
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
        // Whatever is no complete reference keeps its "&", and the following characters are copied
        // by the next rounds.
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
        // The longest name compared below has ten letters, so a longer run before the colon can be
        // let through early.
        if (C == '/' || C == '?' || C == '#' || Scheme.size() > 16) return true;  // no scheme
        Scheme += (C >= 'A' && C <= 'Z') ? static_cast<char>(C + 32) : C;
    }
    return Scheme != "javascript" && Scheme != "vbscript" && Scheme != "livescript" && Scheme != "mocha" &&
           Scheme != "data";
}

std::string MakeAnchor(std::string_view Href, std::string_view Text, bool EncodeText, std::string_view Target,
                       std::string_view Title, std::string_view /*StatusText*/, std::string_view CssClass) {
    std::string Shown = EncodeText ? HtmlEncode(Text) : std::string(Text);
    // A refused address still shows its text, just without a link around it.
    if (!IsSafeUrl(Href)) return Shown;
    std::string A = "<a href=\"" + HtmlAttrEncode(Href) + "\"";
    if (!Target.empty()) A += " target=\"" + HtmlAttrEncode(Target) + "\"";
    if (!Title.empty()) A += " title=\"" + HtmlAttrEncode(Title) + "\"";
    if (!CssClass.empty()) A += " class=\"" + HtmlAttrEncode(CssClass) + "\"";
    A += ">";
    A += Shown;
    A += "</a>";
    return A;
}

std::string NbspText(int Count) {
    std::string S;
    for (int I = 0; I < Count; ++I) S += "&nbsp;";
    return S;
}

}  // namespace orl
