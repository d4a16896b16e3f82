// Golden dumps of declarations: every fixture under fixtures/parser/decl
// (routine and member headings, classes, records, interfaces, generics ...)
// is parsed and its model dump compared with the dump stored in the file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/parser/ParserHarness.h"

namespace orl::testing_parser {
namespace {

std::vector<std::string> DeclFixtures() {
    std::vector<std::string> paths;
    const std::filesystem::path dir = std::filesystem::path(ORTOLANE_FIXTURES_DIR) / "parser" / "decl";
    if (!std::filesystem::is_directory(dir)) return paths;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".golden") paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

class DeclGoldenDump : public ::testing::TestWithParam<std::string> {};

TEST_P(DeclGoldenDump, MatchesExpected) {
    const std::string problem = CheckGoldenFixture(GetParam());
    EXPECT_TRUE(problem.empty()) << problem;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DeclGoldenDump, ::testing::ValuesIn(DeclFixtures()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = std::filesystem::path(info.param).stem().string();
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

}  // namespace
}  // namespace orl::testing_parser
