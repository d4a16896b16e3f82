/*
 * Turns the embedded target index into entries and loads the intrinsic and System tables that
 * those entries name. The first lookup of a target builds the store, which parses the whole index;
 * later lookups reuse it. The table name in an entry goes to the matching table function, which
 * adds the directory and extension and hands the text to the row parser. Tables are not kept here,
 * so a repeated request parses the text again.
 */
#include "predefined/PTableIndex.h"

#include <string>

#include "predefined/EmbeddedData.h"

namespace orl {
namespace {

constexpr std::string_view kIndexPath = "targets.idx";
constexpr std::string_view kIntrinsicsDir = "intrinsics/";
constexpr std::string_view kSystemDir = "system/";
constexpr std::string_view kTableExtension = ".tbl";

[[noreturn]] void FailIndex(std::uint32_t line, const std::string& what) {
    throw ETableFormatError("Target index \"" + std::string(kIndexPath) + "\", line " + std::to_string(line) + ": " +
                            what);
}

// The words are views into the given text, so that text must outlive them.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r')) ++i;
        const std::size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '\r') ++i;
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

// The name is written only for a real table; for "-" and "?" it stays empty, so callers must look
// at the state first.
void SetState(std::string_view word, TTableState& state, std::string_view& name) {
    if (word == "-") {
        state = TTableState::NoTable;
    } else if (word == "?") {
        state = TTableState::NotConverted;
    } else {
        state = TTableState::Table;
        name = word;
    }
}

// The index, read at once and kept for the process.
class TTableStore {
public:
    // A missing or malformed index throws out of the constructor. The static in Store() then stays
    // unbuilt, and the next call tries again.
    TTableStore() {
        const auto indexText = FindEmbeddedFile(kIndexPath);
        if (!indexText) throw ETableFormatError("The engine holds no target index \"" + std::string(kIndexPath) + "\"");
        Index = ParseTargetIndex(*indexText);
    }

    std::vector<TTargetTables> Index;
};

TPredefinedTable ParsedTable(std::string_view dir, std::string_view name) {
    const std::string path = std::string(dir) + std::string(name);
    const auto text = FindEmbeddedFile(path + std::string(kTableExtension));
    if (!text) throw ETableFormatError("The engine holds no table \"" + path + std::string(kTableExtension) + "\"");
    // Paths in "rows" lines get the extension but not the directory of the current table, so they
    // have to spell out their own, such as "system/" plus a name.
    const TTableFiles files = [](std::string_view file) {
        return FindEmbeddedFile(std::string(file) + std::string(kTableExtension));
    };
    return ParseTable(path + std::string(kTableExtension), *text, files);
}

TTableStore& Store() {
    static TTableStore store;
    return store;
}

}  // namespace

// For example, a line "X abc ?" gives target "X", intrinsic table "abc", and a System table marked
// NotConverted. The entries hold views into the text.
std::vector<TTargetTables> ParseTargetIndex(std::string_view text) {
    std::vector<TTargetTables> index;
    std::uint32_t line = 0;
    while (!text.empty()) {
        const auto eol = text.find('\n');
        const std::string_view content = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        // Blank and comment lines are counted too, so that reported numbers match the file.
        ++line;
        const std::vector<std::string_view> words = Words(content);
        if (words.empty() || words.front().front() == '#') continue;
        if (words.size() != 3) FailIndex(line, "expected a target, its intrinsic table and its System table");
        TTargetTables entry;
        entry.Target = words[0];
        for (const TTargetTables& earlier : index) {
            if (earlier.Target == entry.Target) FailIndex(line, "target \"" + std::string(entry.Target) + "\" twice");
        }
        SetState(words[1], entry.IntrinsicState, entry.Intrinsics);
        SetState(words[2], entry.SystemState, entry.System);
        index.push_back(entry);
    }
    return index;
}

const std::vector<TTargetTables>& TargetTableIndex() {
    return Store().Index;
}

// The ordinal is simply the position in the index, so the order of the index lines decides which
// target gets which tables.
const TTargetTables* TargetTablesOf(int targetOrdinal) {
    const auto& index = TargetTableIndex();
    if (targetOrdinal < 0 || targetOrdinal >= static_cast<int>(index.size())) return nullptr;
    return &index[static_cast<std::size_t>(targetOrdinal)];
}

TPredefinedTable IntrinsicTable(std::string_view name) { return ParsedTable(kIntrinsicsDir, name); }

TPredefinedTable SystemTable(std::string_view name) { return ParsedTable(kSystemDir, name); }

}  // namespace orl
