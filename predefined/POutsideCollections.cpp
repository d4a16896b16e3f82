#include "predefined/POutsideCollections.h"

#include <charconv>
#include <string>
#include <unordered_map>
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

struct TCollectionRow {
    int Element = -1;
    // Lower case; an indexed property ends in "[]".
    std::vector<std::string> Members;
};

// Keyed by the lower-case name and the number of arguments.
using TCollectionTable = std::unordered_map<std::string, TCollectionRow>;

std::string Key(std::string_view Name, int NumArgs) { return AsciiLowerCase(Name) + '/' + std::to_string(NumArgs); }

TCollectionTable ReadTable() {
    TCollectionTable table;
    ForEachEmbeddedWordRow("outside/collections.tbl", [&table](const std::vector<std::string_view>& words) {
        if (words.size() < 3) return;
        const int arity = ToInt(words[1]), element = ToInt(words[2]);
        if (arity <= 0 || element < 0 || element >= arity) return;
        TCollectionRow& row = table[Key(words[0], arity)];
        row.Element = element;
        for (std::size_t i = 3; i < words.size(); ++i) row.Members.push_back(AsciiLowerCase(words[i]));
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
    for (const std::string& member : row->Members)
        if (member == wanted) return row->Element;
    return -1;
}

}  // namespace orl
