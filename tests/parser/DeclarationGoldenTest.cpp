// Golden dumps of designators, expressions, type denoters and the
// type, variable and constant sections: every fixture of these folders is
// parsed and its model dump compared with the expected dump in the file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/parser/StatementProbe.h"

namespace orl::testing_parser {
namespace {

std::vector<std::string> DeclarationFixtures() {
    std::vector<std::string> paths;
    const std::filesystem::path root = std::filesystem::path(ORTOLANE_FIXTURES_DIR) / "parser";
    for (const char* folder :
         {"designators", "expressions", "typespecs", "typesections", "varsections", "constsections"}) {
        const std::filesystem::path dir = root / folder;
        if (!std::filesystem::is_directory(dir)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().extension() == ".golden") paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string FixtureName(const std::string& Path) {
    const std::filesystem::path p(Path);
    std::string name = p.parent_path().filename().string() + "_" + p.stem().string();
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
                    '_');
    return name;
}

class DeclarationGolden : public ::testing::TestWithParam<std::string> {};

TEST_P(DeclarationGolden, MatchesExpected) {
    // Statements of the code folders are read by the probe.
    const std::string folder = std::filesystem::path(GetParam()).parent_path().filename().string();
    const bool code = folder == "designators" || folder == "expressions";
    const std::string problem = CheckGoldenFixture(GetParam(), code ? TParseRun::TParserFactory(MakeProbe)
                                                                   : TParseRun::TParserFactory());
    EXPECT_TRUE(problem.empty()) << problem;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DeclarationGolden, ::testing::ValuesIn(DeclarationFixtures()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return FixtureName(info.param); });

}  // namespace
}  // namespace orl::testing_parser
