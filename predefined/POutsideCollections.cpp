#include "predefined/POutsideCollections.h"

#include <charconv>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/AsciiCase.h"
#include "predefined/EmbeddedData.h"

namespace orl {

namespace {

int ToInt(std::string_view S) {
    int value = -1;
    const auto [end, ec] = std::from_chars(S.data(), S.data() + S.size(), value);
    return ec == std::errc() && end == S.data() + S.size() ? value : -1;
}

struct TCollectionMember {
    std::string Name;  // lower case; an indexed property ends in "[]"
    int Arg = -1;
};

struct TCollectionRow {
    int Element = -1;  // -1: no default property
    bool EnumeratesPairs = false;  // a for-in loop over it gives pairs of its arguments
    std::vector<TCollectionMember> Members;
};

// Keyed by the lower-case name and the number of arguments.
using TCollectionTable = std::unordered_map<std::string, TCollectionRow>;

std::string Key(std::string_view Name, int NumArgs) { return AsciiLowerCase(Name) + '/' + std::to_string(NumArgs); }

TCollectionTable ReadTable() {
    TCollectionTable table;
    ForEachEmbeddedWordRow("outside/collections.tbl", [&table](const std::vector<std::string_view>& words) {
        if (words.size() < 3) return;
        const int arity = ToInt(words[1]);
        const int element = words[2] == "-" ? -1 : ToInt(words[2]);
        if (arity <= 0 || element >= arity || (element < 0 && words[2] != "-")) return;
        TCollectionRow row;
        row.Element = element;
        for (std::size_t i = 3; i < words.size(); ++i) {
            // "Value=1": the member gives that argument, not the row's.
            std::string_view name = words[i];
            int arg = element;
            if (name == "in=TPair" && arity == 2) {
                row.EnumeratesPairs = true;
                continue;
            }
            if (const std::size_t eq = name.find('='); eq != std::string_view::npos) {
                arg = ToInt(name.substr(eq + 1));
                name = name.substr(0, eq);
            }
            if (arg < 0 || arg >= arity || name.empty()) return;
            row.Members.push_back({AsciiLowerCase(name), arg});
        }
        if (row.Element < 0 && row.Members.empty()) return;
        table[Key(words[0], arity)] = std::move(row);
    });
    return table;
}

const TCollectionTable& Table() {
    static const TCollectionTable table = ReadTable();
    return table;
}

const TCollectionRow* FindRow(std::string_view GenericName, int NumArgs) {
    const std::size_t chevron = GenericName.find('<');
    if (chevron != std::string_view::npos) GenericName = GenericName.substr(0, chevron);
    const std::size_t dot = GenericName.rfind('.');
    if (dot != std::string_view::npos) GenericName = GenericName.substr(dot + 1);
    const auto found = Table().find(Key(GenericName, NumArgs));
    return found == Table().end() ? nullptr : &found->second;
}

}  // namespace

int OutsideCollectionElementArg(std::string_view GenericName, int NumArgs) {
    const TCollectionRow* row = FindRow(GenericName, NumArgs);
    return row == nullptr ? -1 : row->Element;
}

int OutsideCollectionMemberArg(std::string_view GenericName, int NumArgs, std::string_view Member, bool Indexed) {
    const TCollectionRow* row = FindRow(GenericName, NumArgs);
    if (row == nullptr || Member.empty()) return -1;
    const std::string wanted = AsciiLowerCase(Member) + (Indexed ? "[]" : "");
    for (const TCollectionMember& member : row->Members)
        if (member.Name == wanted) return member.Arg;
    return -1;
}

int OutsideCollectionEnumeratedArg(std::string_view GenericName, int NumArgs, std::string_view Member) {
    const TCollectionRow* row = FindRow(GenericName, NumArgs);
    if (row == nullptr) return -1;
    const std::string wanted = Member.empty() ? std::string("in") : AsciiLowerCase(Member) + ".in";
    for (const TCollectionMember& member : row->Members)
        if (member.Name == wanted) return member.Arg;
    return -1;
}

bool OutsideCollectionEnumeratesPairs(std::string_view GenericName, int NumArgs) {
    const TCollectionRow* row = FindRow(GenericName, NumArgs);
    return row != nullptr && row->EnumeratesPairs;
}

}  // namespace orl
