#include "docwriter/site/NSearchIndex.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace orl {

namespace {

// The next code point of Text from I (advanced past it); a byte that starts
// no well-formed UTF-8 sequence gives U+FFFD and is passed alone.
std::uint32_t NextCodePoint(const std::string& Text, std::size_t& I) {
    const auto Byte = [&](std::size_t At) { return static_cast<unsigned char>(Text[At]); };
    const unsigned char B = Byte(I);
    if (B < 0x80) {
        ++I;
        return B;
    }
    int Length = 0;
    std::uint32_t Cp = 0, Min = 0;
    if ((B & 0xE0) == 0xC0) Length = 2, Cp = B & 0x1F, Min = 0x80;
    else if ((B & 0xF0) == 0xE0) Length = 3, Cp = B & 0x0F, Min = 0x800;
    else if ((B & 0xF8) == 0xF0) Length = 4, Cp = B & 0x07, Min = 0x10000;
    if (Length == 0 || I + Length > Text.size()) {
        ++I;
        return 0xFFFD;
    }
    for (int K = 1; K < Length; ++K) {
        if ((Byte(I + K) & 0xC0) != 0x80) {
            ++I;
            return 0xFFFD;
        }
        Cp = (Cp << 6) | (Byte(I + K) & 0x3F);
    }
    if (Cp < Min || Cp > 0x10FFFF || (Cp >= 0xD800 && Cp <= 0xDFFF)) {
        ++I;
        return 0xFFFD;
    }
    I += Length;
    return Cp;
}

void AppendEscape(std::string& Out, std::uint32_t Unit) {
    static const char Hex[] = "0123456789abcdef";
    Out += "\\u";
    for (int Shift = 12; Shift >= 0; Shift -= 4) Out += Hex[(Unit >> Shift) & 0xF];
}

std::string Lower(const std::string& S) {
    std::string R = S;
    for (char& C : R)
        if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
    return R;
}

}  // namespace

namespace {

// Bytes written as they are: printable ASCII but the quote, the backslash
// and what could end a script element or start an entity.
bool IsPlain(unsigned char C) { return C >= 0x20 && C < 0x7F && C != '"' && C != '\\' && C != '<' && C != '>' && C != '&'; }

}  // namespace

std::string JsStringLiteral(const std::string& Text) {
    std::string Out;
    Out.reserve(Text.size() + 2);
    Out += '"';
    for (std::size_t I = 0; I < Text.size();) {
        // A run of plain bytes in one append: the index's lists are long.
        std::size_t End = I;
        while (End < Text.size() && IsPlain(static_cast<unsigned char>(Text[End]))) ++End;
        if (End > I) {
            Out.append(Text, I, End - I);
            I = End;
            continue;
        }
        const std::uint32_t Cp = NextCodePoint(Text, I);
        if (Cp == '\n') {
            Out += "\\n";  // the index's lists are lines
        } else if (Cp < 0x10000) {
            AppendEscape(Out, Cp);
        } else {
            AppendEscape(Out, 0xD800 + ((Cp - 0x10000) >> 10));
            AppendEscape(Out, 0xDC00 + ((Cp - 0x10000) & 0x3FF));
        }
    }
    Out += '"';
    return Out;
}

namespace {

// A text for a list joined by line feeds: a control character (which no
// name from a source holds) becomes U+FFFD, so that every text is one item.
void MakeOneLine(std::string& Text) {
    if (std::none_of(Text.begin(), Text.end(), [](char C) { return static_cast<unsigned char>(C) < 0x20; })) return;
    std::string Out;
    Out.reserve(Text.size() + 8);
    for (char C : Text) {
        if (static_cast<unsigned char>(C) < 0x20) Out += "\xEF\xBF\xBD";
        else Out += C;
    }
    Text = std::move(Out);
}

std::string Base36(std::size_t N) {
    std::string Digits;
    do {
        Digits.insert(Digits.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[N % 36]);
        N /= 36;
    } while (N > 0);
    return Digits;
}

}  // namespace

std::string SearchIndexScript(std::vector<TSearchEntry> Entries, const std::string& Extension) {
    for (TSearchEntry& E : Entries) {
        MakeOneLine(E.Name);
        MakeOneLine(E.QualifiedName);
        MakeOneLine(E.Page);
        MakeOneLine(E.Signature);
    }
    std::vector<std::string> Keys;
    Keys.reserve(Entries.size());
    std::vector<std::size_t> Order(Entries.size());
    for (std::size_t I = 0; I < Entries.size(); ++I) {
        Order[I] = I;
        Keys.push_back(Lower(Entries[I].Name));
    }
    std::sort(Order.begin(), Order.end(), [&](std::size_t A, std::size_t B) {
        const TSearchEntry &X = Entries[A], &Y = Entries[B];
        if (const int C = Keys[A].compare(Keys[B])) return C < 0;
        if (const int C = X.QualifiedName.compare(Y.QualifiedName)) return C < 0;
        if (const int C = X.Page.compare(Y.Page)) return C < 0;
        return X.Name < Y.Name;
    });
    // Each part below is given back as soon as the script holds it: a large
    // library's index is made while the documents are, at the run's peak.
    std::vector<std::string>().swap(Keys);
    // The kinds and the modules in name order; each entry names them by
    // index, looked up once per distinct text.
    // (An empty kind is one of the kinds; an empty module is none.)
    const auto numbered = [&](std::string TSearchEntry::*Field, bool EmptyCounts, std::vector<int>& Of) {
        std::vector<std::string_view> Names;
        std::unordered_map<std::string_view, int> Index;
        for (const TSearchEntry& E : Entries)
            if (EmptyCounts || !(E.*Field).empty())
                if (Index.emplace(E.*Field, 0).second) Names.push_back(E.*Field);
        std::sort(Names.begin(), Names.end());
        for (std::size_t I = 0; I < Names.size(); ++I) Index[Names[I]] = static_cast<int>(I);
        Of.resize(Entries.size(), -1);
        for (std::size_t I = 0; I < Entries.size(); ++I)
            if (const auto It = Index.find(Entries[I].*Field); It != Index.end()) Of[I] = It->second;
        return Names;
    };
    std::vector<int> KindOf, ModuleOf;
    const std::vector<std::string_view> Kinds = numbered(&TSearchEntry::Kind, true, KindOf);
    const std::vector<std::string_view> Modules = numbered(&TSearchEntry::Module, false, ModuleOf);
    std::string Out = "window.ORL_SEARCH={v:2,x:" + JsStringLiteral(Extension) + ",\nk:[";
    for (std::size_t N = 0; N < Kinds.size(); ++N) {
        if (N > 0) Out += ',';
        Out += JsStringLiteral(std::string(Kinds[N]));
    }
    Out += "],\nm:[";
    for (std::size_t N = 0; N < Modules.size(); ++N) {
        if (N > 0) Out += ',';
        Out += JsStringLiteral(std::string(Modules[N]));
    }
    // A qualified name made of another entry's and the name is written as
    // that entry's place: most members are named after their type's page.
    std::unordered_map<std::string_view, std::size_t> PlaceOfQualified;
    PlaceOfQualified.reserve(Order.size());
    for (std::size_t P = 0; P < Order.size(); ++P) PlaceOfQualified.emplace(Entries[Order[P]].QualifiedName, P);
    std::string Names, Pages, Numbers, Texts, Signatures;
    for (std::size_t P = 0; P < Order.size(); ++P) {
        const TSearchEntry& E = Entries[Order[P]];
        if (P > 0) {
            Names += '\n';
            Pages += '\n';
            Numbers += ',';
        }
        Names += E.Name;
        Pages += E.Page;
        Numbers += Base36(static_cast<std::size_t>(KindOf[Order[P]])) + ',';
        if (!E.Module.empty()) Numbers += Base36(static_cast<std::size_t>(ModuleOf[Order[P]]));
        Numbers += ',';
        std::size_t Owner = 0;  // 0: the name itself
        if (!E.QualifiedName.empty() && E.QualifiedName != E.Name) {
            const std::string_view Q = E.QualifiedName;
            if (Q.size() > E.Name.size() + 1 && Q.substr(Q.size() - E.Name.size()) == E.Name &&
                Q[Q.size() - E.Name.size() - 1] == '.') {
                auto It = PlaceOfQualified.find(Q.substr(0, Q.size() - E.Name.size() - 1));
                if (It != PlaceOfQualified.end() && It->second != P) Owner = It->second + 1;
            }
            if (Owner == 0) {
                if (!Texts.empty()) Texts += ",\n";
                Texts += std::to_string(P);
                Texts += ':';
                Texts += JsStringLiteral(E.QualifiedName);
            }
        }
        Numbers += Base36(Owner);
        if (!E.Signature.empty()) {
            if (!Signatures.empty()) Signatures += ",\n";
            Signatures += std::to_string(P);
            Signatures += ':';
            Signatures += JsStringLiteral(E.Signature);
        }
    }
    decltype(PlaceOfQualified)().swap(PlaceOfQualified);
    std::vector<TSearchEntry>().swap(Entries);
    const auto Append = [&Out](std::string_view Before, std::string& Part, bool AsLiteral) {
        Out += Before;
        if (AsLiteral) Out += JsStringLiteral(Part);
        else Out += Part;
        std::string().swap(Part);
    };
    Append("],\nn:", Names, true);
    Append(",\np:", Pages, true);
    Append(",\na:", Numbers, true);
    Append(",\nq:{", Texts, false);
    Append("},\ns:{", Signatures, false);
    Out += "}};\n";
    return Out;
}

}  // namespace orl
