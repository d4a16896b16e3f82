#include "predefined/POutsideCollections.h"

#include <charconv>
#include <string>
#include <unordered_map>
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

std::string Key(std::string_view Name, int NumArgs) { return Lower(Name) + '/' + std::to_string(NumArgs); }

TCollectionTable ReadTable() {
    TCollectionTable table;
    const std::optional<std::string_view> data = FindEmbeddedFile("outside/collections.tbl");
    if (!data) return table;
    std::string_view rest = *data;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string_view> words;
        std::size_t at = 0;
        while (at < line.size()) {
            while (at < line.size() && (line[at] == ' ' || line[at] == '\r' || line[at] == '\0')) ++at;
            const std::size_t from = at;
            while (at < line.size() && line[at] != ' ' && line[at] != '\r' && line[at] != '\0') ++at;
            if (at > from) words.push_back(line.substr(from, at - from));
        }
        if (words.size() < 3) continue;
        const int arity = ToInt(words[1]), element = ToInt(words[2]);
        if (arity <= 0 || element < 0 || element >= arity) continue;
        TCollectionRow& row = table[Key(words[0], arity)];
        row.Element = element;
        for (std::size_t i = 3; i < words.size(); ++i) row.Members.push_back(Lower(words[i]));
    }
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
    const std::string wanted = Lower(Member) + (Indexed ? "[]" : "");
    for (const std::string& member : row->Members)
        if (member == wanted) return row->Element;
    return -1;
}

}  // namespace orl
