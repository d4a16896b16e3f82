// The golden tests' compare and update path: what passes, what fails with
// which report, and what the update rewrites (the fixture's part before its
// expected output never).

#include "tests/GoldenFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

using testing_golden::MatchesExpectedSection;
using testing_golden::MatchesGoldenFile;

// Sets or clears the update switch for one scope.
class TUpdateSwitch {
public:
    explicit TUpdateSwitch(const char* Value) {
        if (const char* old = std::getenv("ORTOLANE_UPDATE_GOLDEN")) FOld = old;
        if (Value != nullptr)
            setenv("ORTOLANE_UPDATE_GOLDEN", Value, 1);
        else
            unsetenv("ORTOLANE_UPDATE_GOLDEN");
    }
    ~TUpdateSwitch() {
        if (FOld)
            setenv("ORTOLANE_UPDATE_GOLDEN", FOld->c_str(), 1);
        else
            unsetenv("ORTOLANE_UPDATE_GOLDEN");
    }

private:
    std::optional<std::string> FOld;
};

const char kFixture[] = "#### main A.dpr\nprogram A;\n#### expected\nline 1\nline 2\n";

TEST(GoldenFile, ComparesWithoutTheSwitchAndReportsTheFirstDifferentLine) {
    TUpdateSwitch off(nullptr);
    testing::TempFolder dir;
    const std::string whole = dir.Write("whole.txt", "a\nb\nc\n");
    EXPECT_TRUE(MatchesGoldenFile(whole, "a\nb\nc\n"));
    const auto differs = MatchesGoldenFile(whole, "a\nB\nc\n");
    ASSERT_FALSE(differs);
    EXPECT_NE(std::string(differs.message()).find("first difference at line 2"), std::string::npos)
        << differs.message();
    // One more line, or a missing final line end, is a difference too.
    EXPECT_FALSE(MatchesGoldenFile(whole, "a\nb\nc\nd\n"));
    EXPECT_FALSE(MatchesGoldenFile(whole, "a\nb\nc"));
    const auto missing = MatchesGoldenFile(dir / "none.txt", "x");
    ASSERT_FALSE(missing);
    EXPECT_EQ(std::string(missing.message()).rfind("missing ", 0), 0u) << missing.message();
    EXPECT_FALSE(std::filesystem::exists(dir / "none.txt"));

    const std::string fixture = dir.Write("f.golden", kFixture);
    EXPECT_TRUE(MatchesExpectedSection(fixture, "line 1\nline 2\n"));
    EXPECT_FALSE(MatchesExpectedSection(fixture, "line 1\n"));
    // The sources before the expected output are no part of it.
    EXPECT_FALSE(MatchesExpectedSection(fixture, "program A;\nline 1\nline 2\n"));
    EXPECT_EQ(testing::TempFolder::Read(fixture), kFixture);
}

TEST(GoldenFile, TheSwitchRewritesOnlyTheExpectedOutput) {
    testing::TempFolder dir;
    const std::string fixture = dir.Write("f.golden", kFixture);
    const std::string bare = dir.Write("bare.golden", "#### main B.pas\nunit B;\n");
    {
        // Any other value leaves the files alone.
        TUpdateSwitch other("yes");
        EXPECT_FALSE(MatchesExpectedSection(fixture, "new\n"));
    }
    TUpdateSwitch on("1");
    EXPECT_TRUE(MatchesExpectedSection(fixture, "new\n"));
    EXPECT_EQ(testing::TempFolder::Read(fixture), "#### main A.dpr\nprogram A;\n#### expected\nnew\n");
    // A fixture without expected output gets the section.
    EXPECT_TRUE(MatchesExpectedSection(bare, "dump\n"));
    EXPECT_EQ(testing::TempFolder::Read(bare), "#### main B.pas\nunit B;\n#### expected\ndump\n");
    // A missing whole-file golden is written, with its folders.
    EXPECT_TRUE(MatchesGoldenFile(dir / "sub/new.txt", "text"));
    EXPECT_EQ(testing::TempFolder::Read(dir / "sub/new.txt"), "text");
}

}  // namespace
}  // namespace orl
