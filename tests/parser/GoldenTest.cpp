// The golden fixtures of the parser: every *.golden file of the folders
// below fixtures/parser is run through the dump its folder calls for and
// compared with the expected dump stored in the same file (GoldenFile.h;
// ORTOLANE_UPDATE_GOLDEN=1 rewrites it).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/GoldenFile.h"
#include "tests/parser/GoldenDumps.h"
#include "tests/parser/GoldenFixture.h"
#include "tests/parser/ParserHarness.h"
#include "tests/parser/StatementProbe.h"

namespace orl::testing_parser {
namespace {

namespace fs = std::filesystem;

using TDump = std::string (*)(const TGoldenFixture&);

std::string PlainModel(const TGoldenFixture& Fixture) { return ModelDump(Fixture); }
// Statements are read by the probe, as designators and expressions only.
std::string ProbedModel(const TGoldenFixture& Fixture) { return ModelDump(Fixture, MakeProbe); }

struct TGoldenFolder {
    const char* Folder;
    TDump Dump;
};

const TGoldenFolder kFolders[] = {
    // Whole units, programs, libraries and packages.
    {"golden", PlainModel},
    // Routine and member headings, classes, records, interfaces, generics.
    {"decl", PlainModel},
    {"typespecs", PlainModel},
    {"typesections", PlainModel},
    {"varsections", PlainModel},
    {"constsections", PlainModel},
    {"designators", ProbedModel},
    {"expressions", ProbedModel},
    {"statements", StatementsDump},
    {"dfm", FormFilesDump},
};

const fs::path& FixtureRoot() {
    static const fs::path root = fs::path(ORTOLANE_FIXTURES_DIR) / "parser";
    return root;
}

std::vector<fs::path> GoldenFilesIn(const fs::path& Dir) {
    std::vector<fs::path> paths;
    if (!fs::is_directory(Dir)) return paths;
    for (const auto& entry : fs::directory_iterator(Dir))
        if (entry.path().extension() == ".golden") paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    return paths;
}

struct TGoldenCase {
    const TGoldenFolder* Folder;
    std::string Path;
};

void PrintTo(const TGoldenCase& Case, std::ostream* Out) { *Out << Case.Path; }

std::vector<TGoldenCase> GoldenCases() {
    std::vector<TGoldenCase> cases;
    for (const TGoldenFolder& folder : kFolders)
        for (const fs::path& path : GoldenFilesIn(FixtureRoot() / folder.Folder))
            cases.push_back({&folder, path.string()});
    return cases;
}

class ParserGolden : public ::testing::TestWithParam<TGoldenCase> {};

TEST_P(ParserGolden, MatchesExpected) {
    const TGoldenFixture fixture = ReadGoldenFixture(GetParam().Path);
    ASSERT_TRUE(fixture.Target.has_value()) << GetParam().Path << ": unknown target " << fixture.TargetName;
    const std::string dump = GetParam().Folder->Dump(fixture);
    EXPECT_TRUE(testing_golden::MatchesExpectedSection(GetParam().Path, dump));
    // A fixture is named fail_ exactly when its run ends with an error.
    const bool namedFail = fs::path(GetParam().Path).filename().string().rfind("fail_", 0) == 0;
    EXPECT_EQ(dump.rfind("error:", 0) == 0, namedFail) << GetParam().Path;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ParserGolden, ::testing::ValuesIn(GoldenCases()),
                         [](const ::testing::TestParamInfo<TGoldenCase>& info) {
                             std::string name = std::string(info.param.Folder->Folder) + "_" +
                                                fs::path(info.param.Path).stem().string();
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

// A folder of golden files the table does not name would never be checked.
TEST(ParserGoldenFolders, EveryFolderOfGoldenFilesHasItsDump) {
    std::set<std::string> known;
    for (const TGoldenFolder& folder : kFolders) {
        known.insert(folder.Folder);
        EXPECT_FALSE(GoldenFilesIn(FixtureRoot() / folder.Folder).empty()) << folder.Folder << " holds no fixture";
    }
    for (const auto& entry : fs::recursive_directory_iterator(FixtureRoot())) {
        if (entry.path().extension() != ".golden") continue;
        const fs::path folder = fs::relative(entry.path().parent_path(), FixtureRoot());
        EXPECT_TRUE(known.count(folder.generic_string()) == 1) << entry.path() << " is in no folder of the table";
    }
}

}  // namespace
}  // namespace orl::testing_parser
