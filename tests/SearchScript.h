#pragma once
// A site's "_search.js" read back as the search box reads it: the columns of
// its rows, for tests that check what a row says against the site.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace orl::test {

// The string literal at S[At] (a quote), decoded; At is moved past it. The
// index escapes all but printable ASCII as \uXXXX; the fixtures' names are
// ASCII, which a \u escape here gives back as one byte.
inline std::string SearchLiteral(const std::string& S, std::size_t& At) {
    std::string Out;
    for (++At; At < S.size() && S[At] != '"'; ++At) {
        if (S[At] != '\\') {
            Out += S[At];
            continue;
        }
        const char C = S[++At];
        if (C == 'n') {
            Out += '\n';
        } else if (C == 'u') {
            Out += static_cast<char>(std::stoi(S.substr(At + 1, 4), nullptr, 16));
            At += 4;
        } else {
            Out += C;
        }
    }
    ++At;
    return Out;
}

inline std::vector<std::string> SplitText(const std::string& Text, char By) {
    std::vector<std::string> Parts;
    std::size_t From = 0;
    for (std::size_t At; (At = Text.find(By, From)) != std::string::npos; From = At + 1)
        Parts.push_back(Text.substr(From, At - From));
    Parts.push_back(Text.substr(From));
    return Parts;
}

// The index's columns: a row's name, page ("<id>" or "<id>#<row id>") and
// three numbers in base 36 (its kind's place in Kinds, its module's place in
// Modules or nothing, its owner's row plus one or 0); the texts given apart
// for rows whose qualified name is not their owners' joined (by row).
struct TSearchScript {
    std::vector<std::string> Names, Pages, Numbers, Kinds, Modules;
    std::map<std::size_t, std::string> Texts;
};

inline TSearchScript ReadSearchScript(const std::string& Script) {
    const auto List = [&](const std::string& Key) {
        std::vector<std::string> Items;
        std::size_t At = Script.find("\n" + Key + ":[");
        if (At == std::string::npos) return Items;
        for (At += Key.size() + 3; At < Script.size() && Script[At] == '"';) {
            Items.push_back(SearchLiteral(Script, At));
            if (At < Script.size() && Script[At] == ',') ++At;
        }
        return Items;
    };
    const auto Field = [&](const std::string& Key) {
        std::size_t At = Script.find("\n" + Key + ":\"");
        if (At == std::string::npos) return std::string();
        At += Key.size() + 2;
        return SearchLiteral(Script, At);
    };
    TSearchScript S;
    S.Kinds = List("k");
    S.Modules = List("m");
    S.Names = SplitText(Field("n"), '\n');
    S.Pages = SplitText(Field("p"), '\n');
    S.Numbers = SplitText(Field("a"), ',');
    if (std::size_t At = Script.find("\nq:{"); At != std::string::npos) {
        for (At += 4; At < Script.size() && Script[At] != '}';) {
            const std::size_t Colon = Script.find(':', At);
            const std::size_t Index = std::stoul(Script.substr(At, Colon - At));
            At = Colon + 1;
            S.Texts[Index] = SearchLiteral(Script, At);
            if (At < Script.size() && Script[At] == ',') ++At;
        }
    }
    return S;
}

}  // namespace orl::test
