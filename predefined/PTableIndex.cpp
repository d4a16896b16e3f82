#include "predefined/PTableIndex.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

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

// Every table of the embedded data, each parsed on its first use (a run
// needs the tables of one target only).
struct TLazyTables {
    std::map<std::string, std::pair<std::string_view, std::string_view>, std::less<>> Texts;  // name -> path, text
    std::map<std::string, TPredefinedTable, std::less<>> Parsed;
};

struct TTableStore {
    std::vector<TTargetTables> Index;
    TLazyTables Intrinsics;
    TLazyTables Systems;
    std::mutex Lock;  // runs on several threads may ask for tables at once

    TTableStore() {
        const auto indexText = FindEmbeddedFile(kIndexPath);
        if (!indexText) throw ETableFormatError("The engine holds no target index \"" + std::string(kIndexPath) + "\"");
        Index = ParseTargetIndex(*indexText);
        for (const TEmbeddedFile& file : EmbeddedFiles()) {
            const std::string_view path = file.Path;
            if (path.size() <= kTableExtension.size() ||
                path.substr(path.size() - kTableExtension.size()) != kTableExtension)
                continue;
            const std::string_view stem = path.substr(0, path.size() - kTableExtension.size());
            if (stem.substr(0, kIntrinsicsDir.size()) == kIntrinsicsDir) {
                const std::string name(stem.substr(kIntrinsicsDir.size()));
                Intrinsics.Texts.emplace(name, std::make_pair(path, std::string_view(file.Data)));
            } else if (stem.substr(0, kSystemDir.size()) == kSystemDir) {
                const std::string name(stem.substr(kSystemDir.size()));
                Systems.Texts.emplace(name, std::make_pair(path, std::string_view(file.Data)));
            }
        }
    }
};

TTableStore& Store() {
    static TTableStore store;
    return store;
}

// Parsed tables stay in the map for the life of the process, so the
// reference handed out stays valid.
const TPredefinedTable& FindTable(TLazyTables& tables, std::string_view dir, std::string_view name) {
    std::lock_guard<std::mutex> guard(Store().Lock);
    if (const auto parsed = tables.Parsed.find(name); parsed != tables.Parsed.end()) return parsed->second;
    const auto it = tables.Texts.find(name);
    if (it == tables.Texts.end())
        throw ETableFormatError("The engine holds no table \"" + std::string(dir) + std::string(name) +
                                std::string(kTableExtension) + "\"");
    return tables.Parsed.emplace(it->first, ParseTable(it->second.first, it->second.second)).first->second;
}

}  // namespace

std::vector<TTargetTables> ParseTargetIndex(std::string_view text) {
    std::vector<TTargetTables> index;
    std::uint32_t line = 0;
    while (!text.empty()) {
        const auto eol = text.find('\n');
        const std::string_view content = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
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

const TTargetTables* TargetTablesOf(int targetOrdinal) {
    const auto& index = TargetTableIndex();
    if (targetOrdinal < 0 || targetOrdinal >= static_cast<int>(index.size())) return nullptr;
    return &index[static_cast<std::size_t>(targetOrdinal)];
}

const TPredefinedTable& IntrinsicTable(std::string_view name) {
    return FindTable(Store().Intrinsics, kIntrinsicsDir, name);
}

const TPredefinedTable& SystemTable(std::string_view name) {
    return FindTable(Store().Systems, kSystemDir, name);
}

}  // namespace orl
