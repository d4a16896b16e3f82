#include "predefined/POutsideMembers.h"

#include <cstdint>
#include <numeric>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/AsciiCase.h"
#include "predefined/EmbeddedData.h"
#include "predefined/POutsideRows.h"
#include "predefined/POutsideTables.h"
#include "predefined/POutsideTypes.h"

namespace orl {

namespace {

constexpr std::int32_t kNoAncestor = -1;       // the class has none
constexpr std::int32_t kUnknownAncestor = -2;  // the table has no class of the ancestor's name

struct TOutsideClass {
    std::string_view Name;
    std::string_view Ancestor;  // empty for none
    std::int32_t Parent = kNoAncestor;  // the ancestor's index
    TOutsideIndex::TRange Members;  // its range of the members' index
};

struct TOutsideTable {
    TOutsideRows Text;
    std::vector<TOutsideClass> Classes;
    TOutsideIndex Names;    // indexes of Classes
    TOutsideIndex Members;  // the offsets of the members' names, owned by Classes
};

TOutsideTable ReadTable() {
    constexpr std::string_view kPath = "outside/members.tbl";
    TOutsideTable table;
    table.Text = TOutsideRows(FindEmbeddedFile(kPath).value_or(std::string_view()));
    // A class the table names twice is one, with the latest ancestor.
    std::unordered_map<std::string_view, std::uint32_t, TAsciiNoCaseHash, TAsciiNoCaseEqual> classes;
    std::vector<TOutsideIndex::TOwned> rows;  // the class's index, the member
    ForEachEmbeddedWordRow(kPath, [&](const std::vector<std::string_view>& words) {
        if (words.size() < 2) return;
        const auto [found, added] = classes.try_emplace(words[0], static_cast<std::uint32_t>(table.Classes.size()));
        if (added) table.Classes.push_back({words[0], {}, kNoAncestor, {}});
        table.Classes[found->second].Ancestor = words[1] == "-" ? std::string_view() : words[1];
        for (std::size_t i = 2; i < words.size(); ++i) rows.emplace_back(found->second, table.Text.OffsetOf(words[i]));
    });
    const TOutsideNameKey<TOutsideClass> nameOf{&table.Classes};
    std::vector<std::uint32_t> all(table.Classes.size());
    std::iota(all.begin(), all.end(), 0u);
    table.Names.Build(all, nameOf);
    const std::vector<TOutsideIndex::TRange> ranges = table.Members.Build(
        std::move(rows), table.Classes.size(), TOutsideRowKey{&table.Text});
    for (std::size_t i = 0; i < table.Classes.size(); ++i) {
        TOutsideClass& cls = table.Classes[i];
        cls.Members = ranges[i];
        if (cls.Ancestor.empty()) continue;
        const auto found = table.Names.Find(cls.Ancestor, nameOf);
        cls.Parent = found.empty() ? kUnknownAncestor : static_cast<std::int32_t>(found.front());
    }
    table.Classes.shrink_to_fit();
    return table;
}

const TOutsideTable& Table() { return LeasedOutsideTable(ReadTable); }

}  // namespace

TOutsideMember OutsideClassMember(std::string_view ClassName, std::string_view Member) {
    const TOutsideTable& table = Table();
    const auto found = table.Names.Find(ClassName, TOutsideNameKey<TOutsideClass>{&table.Classes});
    if (found.empty()) {
        // A record of the table of types only (WordRec): the fields and
        // methods that table lists. The library's classes are not read so:
        // Delphi's have members Free Pascal's and Lazarus's lack.
        if (OutsideStructure(ClassName) != TOutsideStructure::Record) return TOutsideMember::Unknown;
        return OutsideMemberType(ClassName, Member).empty() ? TOutsideMember::NotMember : TOutsideMember::Member;
    }
    const TOutsideRowKey memberOf{&table.Text};
    std::int32_t index = static_cast<std::int32_t>(found.front());
    // Along the ancestors, each at most once.
    for (int depth = 0; depth < 64; ++depth) {
        if (index == kUnknownAncestor) return TOutsideMember::Unknown;
        const TOutsideClass& cls = table.Classes[static_cast<std::size_t>(index)];
        if (!table.Members.Find(static_cast<std::uint32_t>(index), cls.Members, Member, memberOf).empty())
            return TOutsideMember::Member;
        if (cls.Parent == kNoAncestor) return TOutsideMember::NotMember;
        index = cls.Parent;
    }
    return TOutsideMember::Unknown;
}

}  // namespace orl
