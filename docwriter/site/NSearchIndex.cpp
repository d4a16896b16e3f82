#include "docwriter/site/NSearchIndex.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "foundation/ProcessHeap.h"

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

}  // namespace

namespace {

// Bytes written as they are: printable ASCII but the quote, the backslash
// and what could end a script element or start an entity.
bool IsPlain(unsigned char C) { return C >= 0x20 && C < 0x7F && C != '"' && C != '\\' && C != '<' && C != '>' && C != '&'; }

}  // namespace

namespace {

// Text as a JavaScript string literal, quotes included, after what Out holds.
void AppendJsStringLiteral(std::string& Out, const std::string& Text) {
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
}

}  // namespace

std::string JsStringLiteral(const std::string& Text) {
    std::string Out;
    Out.reserve(Text.size() + 2);
    AppendJsStringLiteral(Out, Text);
    return Out;
}

namespace {

// Text as one item of a list joined by line feeds: a control character
// (which no name from a source holds) becomes U+FFFD. Buffer holds the text
// when it had to change.
std::string_view OneLine(std::string_view Text, std::string& Buffer) {
    if (std::none_of(Text.begin(), Text.end(), [](char C) { return static_cast<unsigned char>(C) < 0x20; }))
        return Text;
    Buffer.reserve(Text.size() + 8);
    for (char C : Text) {
        if (static_cast<unsigned char>(C) < 0x20) Buffer += "\xEF\xBF\xBD";
        else Buffer += C;
    }
    return Buffer;
}

std::string Base36(std::size_t N) {
    std::string Digits;
    do {
        Digits.insert(Digits.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[N % 36]);
        N /= 36;
    } while (N > 0);
    return Digits;
}

// As the texts compare once their letters are lower case.
int CompareLower(std::string_view A, std::string_view B) {
    const auto lower = [](char C) {
        const auto U = static_cast<unsigned char>(C);
        return U >= 'A' && U <= 'Z' ? static_cast<unsigned char>(U - 'A' + 'a') : U;
    };
    const std::size_t Common = std::min(A.size(), B.size());
    for (std::size_t I = 0; I < Common; ++I)
        if (const unsigned char X = lower(A[I]), Y = lower(B[I]); X != Y) return X < Y ? -1 : 1;
    return A.size() < B.size() ? -1 : A.size() > B.size() ? 1 : 0;
}

// The places of Texts in text order: Rank[I] is that of Texts[I].
std::vector<std::uint32_t> Ranks(const std::vector<std::string>& Texts) {
    std::vector<std::uint32_t> ByText(Texts.size()), Rank(Texts.size());
    for (std::size_t I = 0; I < Texts.size(); ++I) ByText[I] = static_cast<std::uint32_t>(I);
    std::sort(ByText.begin(), ByText.end(), [&](std::uint32_t A, std::uint32_t B) { return Texts[A] < Texts[B]; });
    for (std::size_t P = 0; P < ByText.size(); ++P) Rank[ByText[P]] = static_cast<std::uint32_t>(P);
    return Rank;
}

// The room the literal of Text takes when nothing in it but its line feeds
// is escaped (names mostly).
std::size_t LiteralRoom(const std::string& Text) {
    return Text.size() + static_cast<std::size_t>(std::count(Text.begin(), Text.end(), '\n')) + 2;
}

}  // namespace

std::uint32_t TSearchEntries::Number(std::string_view Text, std::vector<std::string>& Texts,
                                     std::unordered_map<std::string, std::uint32_t>& Numbers) {
    const auto [It, Added] = Numbers.try_emplace(std::string(Text), static_cast<std::uint32_t>(Texts.size()));
    if (Added) Texts.emplace_back(Text);
    return It->second;
}

void TSearchEntries::Add(std::string_view Name, std::string_view QualifiedName, std::string_view Kind,
                         std::string_view Module, std::string_view Page, std::string_view Signature) {
    std::string B1, B2, B3, B4;
    Name = OneLine(Name, B1);
    QualifiedName = OneLine(QualifiedName, B2);
    Page = OneLine(Page, B3);
    Signature = OneLine(Signature, B4);
    TRow Row{};
    Row.NameInQualified = QualifiedName.size() >= Name.size() &&
                          QualifiedName.substr(QualifiedName.size() - Name.size()) == Name;
    Row.QualifiedSize = static_cast<std::uint32_t>(QualifiedName.size());
    Row.NameSize = static_cast<std::uint32_t>(Name.size());
    Row.PageSize = static_cast<std::uint32_t>(Page.size());
    Row.SignatureSize = static_cast<std::uint32_t>(Signature.size());
    const std::size_t Size = QualifiedName.size() + (Row.NameInQualified ? 0 : Name.size()) + Page.size() + Signature.size();
    char* At = FTexts.Room(Size);
    Row.Text = At;
    At = std::copy(QualifiedName.begin(), QualifiedName.end(), At);
    if (!Row.NameInQualified) At = std::copy(Name.begin(), Name.end(), At);
    At = std::copy(Page.begin(), Page.end(), At);
    std::copy(Signature.begin(), Signature.end(), At);
    Row.Kind = Number(Kind, FKinds, FKindNumbers) & 0x7FFFFFFFu;
    Row.Module = Module.empty() ? kNone : Number(Module, FModules, FModuleNumbers);
    FRows.push_back(Row);
}

std::string SearchIndexScript(const std::vector<TSearchEntry>& Entries, const std::string& Extension) {
    TSearchEntries Packed;
    Packed.Reserve(Entries.size());
    for (const TSearchEntry& E : Entries) Packed.Add(E);
    return SearchIndexScript(std::move(Packed), Extension);
}

std::string SearchIndexScript(TSearchEntries Entries, const std::string& Extension) {
    using TRow = TSearchEntries::TRow;
    const std::vector<TRow>& Rows = Entries.FRows;
    // By name (letter case aside), qualified name and page: each entry's
    // place P in the lists.
    std::vector<std::uint32_t> Order(Rows.size());
    for (std::size_t I = 0; I < Order.size(); ++I) Order[I] = static_cast<std::uint32_t>(I);
    std::sort(Order.begin(), Order.end(), [&](std::uint32_t A, std::uint32_t B) {
        const TRow &X = Rows[A], &Y = Rows[B];
        if (const int C = CompareLower(X.Name(), Y.Name())) return C < 0;
        if (const int C = X.Qualified().compare(Y.Qualified())) return C < 0;
        if (const int C = X.Page().compare(Y.Page())) return C < 0;
        return X.Name() < Y.Name();
    });
    // The kinds and the modules in name order; each entry names them by
    // index. (An empty kind is one of the kinds; an empty module is none.)
    const std::vector<std::uint32_t> KindRank = Ranks(Entries.FKinds), ModuleRank = Ranks(Entries.FModules);
    const auto listed = [](std::string& Out, const std::vector<std::string>& Texts,
                           const std::vector<std::uint32_t>& Rank) {
        std::vector<const std::string*> ByRank(Texts.size());
        for (std::size_t I = 0; I < Texts.size(); ++I) ByRank[Rank[I]] = &Texts[I];
        for (std::size_t N = 0; N < ByRank.size(); ++N) {
            if (N > 0) Out += ',';
            Out += JsStringLiteral(*ByRank[N]);
        }
    };
    std::string Out = "window.ORL_SEARCH={v:2,x:" + JsStringLiteral(Extension) + ",\nk:[";
    listed(Out, Entries.FKinds, KindRank);
    Out += "],\nm:[";
    listed(Out, Entries.FModules, ModuleRank);
    // A qualified name made of another entry's and the name is written as
    // that entry's place: most members are named after their type's page.
    // The places by qualified name, the first of each text first.
    std::vector<std::uint32_t> ByQualified(Order.size());
    for (std::size_t P = 0; P < ByQualified.size(); ++P) ByQualified[P] = static_cast<std::uint32_t>(P);
    std::stable_sort(ByQualified.begin(), ByQualified.end(), [&](std::uint32_t A, std::uint32_t B) {
        return Rows[Order[A]].Qualified() < Rows[Order[B]].Qualified();
    });
    const auto placeOf = [&](std::string_view Qualified) -> std::size_t {
        const auto It = std::lower_bound(ByQualified.begin(), ByQualified.end(), Qualified,
                                         [&](std::uint32_t P, std::string_view Q) { return Rows[Order[P]].Qualified() < Q; });
        return It != ByQualified.end() && Rows[Order[*It]].Qualified() == Qualified ? *It : std::string::npos;
    };
    std::string Names, Pages, Numbers, Texts, Signatures;
    {
        // Each part's room at once (the numbers' at most): grown by
        // doubling, the parts took half as much again beside the entries,
        // the script's peak.
        std::size_t NameBytes = 0, PageBytes = 0, SignatureBytes = 0;
        for (const TRow& R : Rows) {
            NameBytes += R.NameSize + 1, PageBytes += R.PageSize + 1;
            if (R.SignatureSize != 0) SignatureBytes += R.SignatureSize + 16;
        }
        Names.reserve(NameBytes);
        Pages.reserve(PageBytes);
        Signatures.reserve(SignatureBytes);
        const std::size_t NumberDigits = Base36(Entries.FKinds.size()).size() + Base36(Entries.FModules.size()).size() +
                                         Base36(Rows.size() + 1).size() + 3;
        Numbers.reserve(Rows.size() * NumberDigits);
    }
    for (std::size_t P = 0; P < Order.size(); ++P) {
        const TRow& E = Rows[Order[P]];
        const std::string_view Name = E.Name(), Q = E.Qualified();
        if (P > 0) {
            Names += '\n';
            Pages += '\n';
            Numbers += ',';
        }
        Names += Name;
        Pages += E.Page();
        Numbers += Base36(KindRank[E.Kind]) + ',';
        if (E.Module != TSearchEntries::kNone) Numbers += Base36(ModuleRank[E.Module]);
        Numbers += ',';
        std::size_t Owner = 0;  // 0: the name itself
        if (!Q.empty() && Q != Name) {
            if (Q.size() > Name.size() + 1 && Q.substr(Q.size() - Name.size()) == Name &&
                Q[Q.size() - Name.size() - 1] == '.') {
                const std::size_t Place = placeOf(Q.substr(0, Q.size() - Name.size() - 1));
                if (Place != std::string::npos && Place != P) Owner = Place + 1;
            }
            if (Owner == 0) {
                if (!Texts.empty()) Texts += ",\n";
                Texts += std::to_string(P);
                Texts += ':';
                Texts += JsStringLiteral(std::string(Q));
            }
        }
        Numbers += Base36(Owner);
        if (E.SignatureSize != 0) {
            if (!Signatures.empty()) Signatures += ",\n";
            Signatures += std::to_string(P);
            Signatures += ':';
            Signatures += JsStringLiteral(std::string(E.Signature()));
        }
    }
    // Each part is given back as soon as the script holds it: a large
    // library's index is made while the documents are, at the run's peak.
    std::vector<std::uint32_t>().swap(ByQualified);
    std::vector<std::uint32_t>().swap(Order);
    Entries = TSearchEntries();
    // Their pages too: the script's room is taken in one piece, which the
    // entries' blocks freed between others cannot hold.
    GiveBackFreePages();
    Out.reserve(Out.size() + LiteralRoom(Names) + LiteralRoom(Pages) + LiteralRoom(Numbers) + Texts.size() +
                Signatures.size() + 64);
    const auto Append = [&Out](std::string_view Before, std::string& Part, bool AsLiteral) {
        Out += Before;
        if (AsLiteral) AppendJsStringLiteral(Out, Part);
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
