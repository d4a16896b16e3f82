#pragma once
// The one compare and update path of the golden tests. A golden file holds
// either the expected output alone, or a fixture whose expected output
// follows its "#### expected" line. A test compares its output through
// MatchesGoldenFile or MatchesExpectedSection; with ORTOLANE_UPDATE_GOLDEN=1
// in the environment a golden whose content differs (or that is missing) is
// rewritten with the output instead of failing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace orl::testing_golden {

inline bool UpdateRequested() {
    const char* update = std::getenv("ORTOLANE_UPDATE_GOLDEN");
    return update != nullptr && std::string(update) == "1";
}

// The bytes of a file; nothing when it cannot be read.
inline std::optional<std::string> ReadGolden(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where a fixture's expected output starts: after its "#### expected" line
// (the whole file counts as the part before when it has none).
struct TExpectedSplit {
    std::size_t Marker;  // start of the "#### expected" line, or the file's size
    std::size_t Text;    // start of the expected output
};

inline TExpectedSplit SplitAtExpected(const std::string& All) {
    std::size_t at = All.rfind("#### expected", 0) == 0 ? 0 : All.find("\n#### expected");
    if (at == std::string::npos) return {All.size(), All.size()};
    if (at != 0) ++at;
    const std::size_t eol = All.find('\n', at);
    return {at, eol == std::string::npos ? All.size() : eol + 1};
}

// The expected output of a fixture file, line ends as written.
inline std::string ExpectedSection(const std::string& All) { return All.substr(SplitAtExpected(All).Text); }

inline void RewriteGoldenFile(const std::string& Path, const std::string& Actual) {
    const std::filesystem::path parent = std::filesystem::path(Path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent);
    std::ofstream(Path, std::ios::binary | std::ios::trunc) << Actual;
}

// Rewrites the expected output of a fixture; the part before stays as it is.
inline void RewriteExpectedSection(const std::string& Path, const std::string& Actual) {
    const std::string all = ReadGolden(Path).value_or(std::string());
    RewriteGoldenFile(Path, all.substr(0, SplitAtExpected(all).Marker) + "#### expected\n" + Actual);
}

// The first line where two texts differ, with a few lines of each around it.
inline std::string FirstDifference(const std::string& Expected, const std::string& Actual) {
    auto lines = [](const std::string& Text) {
        std::vector<std::string> result;
        std::istringstream in(Text);
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    };
    const std::vector<std::string> e = lines(Expected), a = lines(Actual);
    std::size_t at = 0;
    while (at < e.size() && at < a.size() && e[at] == a[at]) ++at;
    if (at == e.size() && at == a.size()) return "the texts differ in their line ends or final line end";
    auto excerpt = [at](const std::vector<std::string>& Lines) {
        std::string text;
        const std::size_t from = at >= 2 ? at - 2 : 0;
        for (std::size_t i = from; i < std::min(Lines.size(), at + 4); ++i)
            text += (i == at ? "> " : "  ") + Lines[i] + "\n";
        return at >= Lines.size() ? text + "> (end)\n" : text;
    };
    return "first difference at line " + std::to_string(at + 1) + "\n--- expected\n" + excerpt(e) +
           "--- actual\n" + excerpt(a);
}

namespace detail {

inline ::testing::AssertionResult Compare(const std::string& Path, const std::optional<std::string>& Expected,
                                          const std::string& Actual, void (*Rewrite)(const std::string&,
                                                                                     const std::string&)) {
    if (Expected && *Expected == Actual) return ::testing::AssertionSuccess();
    if (UpdateRequested()) {
        Rewrite(Path, Actual);
        return ::testing::AssertionSuccess();
    }
    if (!Expected)
        return ::testing::AssertionFailure() << "missing " << Path << " (ORTOLANE_UPDATE_GOLDEN=1 writes it)";
    return ::testing::AssertionFailure() << Path << " differs (ORTOLANE_UPDATE_GOLDEN=1 rewrites it): "
                                         << FirstDifference(*Expected, Actual) << "--- whole actual output\n"
                                         << (Actual.size() <= 8000 ? Actual : Actual.substr(0, 8000) + "...\n");
}

}  // namespace detail

// Actual against a golden file that holds the expected output alone.
inline ::testing::AssertionResult MatchesGoldenFile(const std::string& Path, const std::string& Actual) {
    return detail::Compare(Path, ReadGolden(Path), Actual, RewriteGoldenFile);
}

// Actual against the expected output of a fixture file.
inline ::testing::AssertionResult MatchesExpectedSection(const std::string& Path, const std::string& Actual) {
    std::optional<std::string> all = ReadGolden(Path);
    if (all) all = ExpectedSection(*all);
    return detail::Compare(Path, all, Actual, RewriteExpectedSection);
}

}  // namespace orl::testing_golden
