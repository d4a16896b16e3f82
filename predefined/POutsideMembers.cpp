#include "predefined/POutsideMembers.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/AsciiCase.h"
#include "predefined/EmbeddedData.h"
#include "predefined/POutsideTypes.h"

namespace orl {

namespace {

struct TOutsideClass {
    std::string Ancestor;  // lower case; empty for none
    std::unordered_set<std::string> Members;
};

using TOutsideTable = std::unordered_map<std::string, TOutsideClass>;

TOutsideTable ReadTable() {
    TOutsideTable table;
    ForEachEmbeddedWordRow("outside/members.tbl", [&table](const std::vector<std::string_view>& words) {
        if (words.size() < 2) return;
        TOutsideClass& cls = table[AsciiLowerCase(words[0])];
        cls.Ancestor = words[1] == "-" ? std::string() : AsciiLowerCase(words[1]);
        for (std::size_t i = 2; i < words.size(); ++i) cls.Members.insert(AsciiLowerCase(words[i]));
    });
    return table;
}

const TOutsideTable& Table() {
    static const TOutsideTable table = ReadTable();
    return table;
}

}  // namespace

TOutsideMember OutsideClassMember(std::string_view ClassName, std::string_view Member) {
    const TOutsideTable& table = Table();
    const std::string member = AsciiLowerCase(Member);
    std::string name = AsciiLowerCase(ClassName);
    // Along the ancestors, each at most once.
    for (int depth = 0; depth < 64; ++depth) {
        const auto found = table.find(name);
        if (found == table.end()) {
            // A record of the table of types only (WordRec): the fields and
            // methods that table lists. The library's classes are not read
            // so: Delphi's have members Free Pascal's and Lazarus's lack.
            if (depth > 0 || OutsideStructure(name) != TOutsideStructure::Record) return TOutsideMember::Unknown;
            return OutsideMemberType(name, member).empty() ? TOutsideMember::NotMember : TOutsideMember::Member;
        }
        if (found->second.Members.count(member) != 0) return TOutsideMember::Member;
        if (found->second.Ancestor.empty()) return TOutsideMember::NotMember;
        name = found->second.Ancestor;
    }
    return TOutsideMember::Unknown;
}

}  // namespace orl
