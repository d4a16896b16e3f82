// Golden dumps: every fixture under fixtures/parser/golden is parsed and its
// model dump compared with the expected dump stored in the same file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/parser/ParserHarness.h"

namespace orl::testing_parser {
namespace {

std::vector<std::string> GoldenFixtures() {
    std::vector<std::string> paths;
    const std::filesystem::path dir = std::filesystem::path(ORTOLANE_FIXTURES_DIR) / "parser" / "golden";
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".golden") paths.push_back(entry.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

class GoldenDump : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenDump, MatchesExpected) {
    const std::string problem = CheckGoldenFixture(GetParam());
    EXPECT_TRUE(problem.empty()) << problem;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenDump, ::testing::ValuesIn(GoldenFixtures()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = std::filesystem::path(info.param).stem().string();
                             std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(
                                 static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

}  // namespace
}  // namespace orl::testing_parser
