#include "predefined/POutsideMembers.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "predefined/EmbeddedData.h"

namespace orl {

namespace {

std::string Lower(std::string_view S) {
    std::string out(S);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

struct TOutsideClass {
    std::string Ancestor;  // lower case; empty for none
    std::unordered_set<std::string> Members;
};

using TOutsideTable = std::unordered_map<std::string, TOutsideClass>;

TOutsideTable ReadTable() {
    TOutsideTable table;
    const std::optional<std::string_view> data = FindEmbeddedFile("outside/members.tbl");
    if (!data) return table;
    std::string_view rest = *data;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> words;
        std::size_t at = 0;
        while (at < line.size()) {
            while (at < line.size() && (line[at] == ' ' || line[at] == '\r' || line[at] == '\0')) ++at;
            const std::size_t from = at;
            while (at < line.size() && line[at] != ' ' && line[at] != '\r' && line[at] != '\0') ++at;
            if (at > from) words.push_back(Lower(line.substr(from, at - from)));
        }
        if (words.size() < 2) continue;
        TOutsideClass& cls = table[words[0]];
        cls.Ancestor = words[1] == "-" ? std::string() : words[1];
        cls.Members.insert(words.begin() + 2, words.end());
    }
    return table;
}

const TOutsideTable& Table() {
    static const TOutsideTable table = ReadTable();
    return table;
}

}  // namespace

TOutsideMember OutsideClassMember(std::string_view ClassName, std::string_view Member) {
    const TOutsideTable& table = Table();
    const std::string member = Lower(Member);
    std::string name = Lower(ClassName);
    // Along the ancestors, each at most once.
    for (int depth = 0; depth < 64; ++depth) {
        const auto found = table.find(name);
        if (found == table.end()) return TOutsideMember::Unknown;
        if (found->second.Members.count(member) != 0) return TOutsideMember::Member;
        if (found->second.Ancestor.empty()) return TOutsideMember::NotMember;
        name = found->second.Ancestor;
    }
    return TOutsideMember::Unknown;
}

}  // namespace orl
