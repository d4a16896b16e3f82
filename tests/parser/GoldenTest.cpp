// Golden dumps: every fixture under fixtures/parser/golden is parsed and its
// model dump compared with the expected dump stored in the same file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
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

// The expected dump of a fixture, read back from the file.
std::string ExpectedDump(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    const auto marker = all.find("#### expected\n");
    return marker == std::string::npos ? std::string() : all.substr(marker + 14);
}

TEST_P(GoldenDump, MatchesExpected) {
    const std::string problem = CheckGoldenFixture(GetParam());
    EXPECT_TRUE(problem.empty()) << problem;
    // A fixture is named fail_ exactly when its parse ends with an error.
    const bool namedFail = std::filesystem::path(GetParam()).filename().string().rfind("fail_", 0) == 0;
    EXPECT_EQ(ExpectedDump(GetParam()).rfind("error:", 0) == 0, namedFail) << GetParam();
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
