// The texts of source files as the site shows them, run end to end: each
// file found is its own text (files told apart by letter case only are two
// files).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"
#include "tests/console/SiteFolders.h"

namespace orl::test {
namespace {

constexpr long long kTimeLimitMs = 60000;

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

class SourceTextsTest : public ::testing::Test {
public:
    std::string Src() const { return Home.Root + "/src"; }
    // The pages of the site of the run Name that hold Text.
    std::vector<std::string> PagesWith(const std::string& Name, const std::string& Text) const {
        std::vector<std::string> pages;
        for (const auto& [file, content] : Snapshot(Home.OutputRoot() + "/" + Name))
            if (file.ends_with(".htm") && Contains(content, Text)) pages.push_back(file);
        return pages;
    }
    TConsoleHome Home;
};

// a.inc and A.INC are two files: each unit gets the text of the file its
// directive names, whichever is read first, and one including the other
// includes another file, not itself.
TEST_F(SourceTextsTest, IncludeFilesToldApartByLetterCaseOnlyAreTwoFiles) {
    const struct {
        const char* Name;
        const char* Uses;
        const char* LowerInc;  // a.inc
        const char* UpperInc;  // A.INC
        const char* Other;     // b.inc
    } cases[] = {
        {"lower read first", "U1, U2", "const LowerConst = 1;\n", "const UpperConst = 2;\n", ""},
        {"upper read first", "U2, U1", "const LowerConst = 1;\n", "const UpperConst = 2;\n", ""},
        {"one includes the other", "U1", "{$I A.INC}\nconst LowerConst = 1;\n", "const UpperConst = 2;\n", ""},
        {"through a third", "U1", "{$I b.inc}\nconst LowerConst = 1;\n", "const UpperConst = 2;\n",
         "{$I A.INC}\nconst OtherConst = 3;\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string dir = Src() + "/Cases";
        std::filesystem::remove_all(dir);
        WriteText(dir + "/a.inc", c.LowerInc);
        WriteText(dir + "/A.INC", c.UpperInc);
        if (*c.Other != 0) WriteText(dir + "/b.inc", c.Other);
        WriteText(dir + "/U1.pas", "unit U1;\ninterface\n{$I a.inc}\nimplementation\nend.\n");
        WriteText(dir + "/U2.pas", "unit U2;\ninterface\n{$I A.INC}\nimplementation\nend.\n");
        WriteText(dir + "/Main.dpr", std::string("program Main;\nuses ") + c.Uses + ";\nbegin\nend.\n");
        const TProgramResult r = Home.Run({dir + "/Main.dpr"}, {}, kTimeLimitMs);
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        EXPECT_FALSE(Contains(r.Output, "itself")) << r.Output;
        EXPECT_FALSE(Contains(r.Output, "not found")) << r.Output;
        for (const char* name : {"LowerConst", "UpperConst"}) EXPECT_FALSE(PagesWith("Main", name).empty()) << name;
        if (*c.Other != 0) EXPECT_FALSE(PagesWith("Main", "OtherConst").empty());
    }
}

}  // namespace
}  // namespace orl::test
