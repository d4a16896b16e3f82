// The texts of source files as the site shows them, run end to end: each
// file found is its own text (files told apart by letter case only are two
// files), and a text reads the same in a listing, a description and the
// export, whatever characters it holds.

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

// Control characters, U+FFFE and U+FFFF and bytes that are no UTF-8 in a
// comment read as U+FFFD each, in the listing and in the description made
// from the export alike: one text, not "A?B?C" beside "ABC".
TEST_F(SourceTextsTest, ACommentReadsTheSameInTheListingAndTheDescription) {
    const std::string rep = "\xEF\xBF\xBD";
    const struct {
        const char* Name;
        std::string Written, Shown;
    } cases[] = {
        {"C0 controls", "A\x01" "B\x1B" "C", "A" + rep + "B" + rep + "C"},
        {"U+FFFE and U+FFFF", "D\xEF\xBF\xBE" "E\xEF\xBF\xBF" "F", "D" + rep + "E" + rep + "F"},
        {"a NUL", std::string("G\0H", 3), "G" + rep + "H"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string dir = Src() + "/Texts";
        std::filesystem::remove_all(dir);
        // UTF-8 with its byte-order mark: the text is read as written.
        WriteText(dir + "/Texts.pas", "\xEF\xBB\xBFunit Texts;\r\ninterface\r\n\r\n{ Marked " + c.Written +
                                          " }\r\nprocedure Marked;\r\n\r\nimplementation\r\n\r\nprocedure Marked;\r\n"
                                          "begin\r\nend;\r\n\r\nend.\r\n");
        WriteText(dir + "/Main.dpr", "program Main;\r\nuses Texts;\r\nbegin\r\n  Marked;\r\nend.\r\n");
        const TProgramResult r = Home.Run({dir + "/Main.dpr", "/Q"}, {}, kTimeLimitMs);
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        const std::vector<std::string> shown = PagesWith("Main", "Marked " + c.Shown);
        // The listing of the unit and the routine's own page with its
        // description, at least.
        EXPECT_GE(shown.size(), 2u);
        std::string stripped;
        for (const char ch : c.Shown)
            if (static_cast<unsigned char>(ch) < 0x80) stripped += ch;
        EXPECT_EQ(PagesWith("Main", "Marked " + stripped), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace orl::test
