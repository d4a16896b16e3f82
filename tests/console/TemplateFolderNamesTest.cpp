// A templates folder whose path has a space or another character that an
// address escapes (a home folder "My Documents", a folder "100% mine") is
// read as any other: its stylesheets find the files they include, the
// built-in templates and a user's own alike.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

constexpr long long kTimeLimitMs = 60000;

// A page without the time it was made at: the two runs may fall in
// different seconds.
std::string Undated(const std::string& Page) {
    static const std::regex Date("<span class=\"date\">[^<]*</span>");
    return std::regex_replace(Page, Date, "<span class=\"date\"></span>");
}

// Each folder name once as the home's (so the built-in templates' folder's)
// and once as a user's templates folder beside it: a space and a percent
// sign are escaped in an address, a "#" or "?" would start its fragment or
// query, where each include was looked for beside the folder before.
TEST(TemplateFolderNames, AFolderWithASpaceOrAPercentInItsPathMakesTheSite) {
    for (const std::string Folder : {"My Home 100%", "C# work", "what?now", "a#b?c%23d"}) {
        SCOPED_TRACE(Folder);
        TConsoleHome Home;
        TChildReaper Reaper;
        // The home a folder of such a name below the one made for the
        // test, which goes at the end.
        struct TInner {
            TConsoleHome& Home;
            const std::string Outer = Home.Root;
            ~TInner() { Home.Root = Outer; }
        } Inner{Home};
        Home.Root += "/" + Folder;
        fs::create_directories(Home.Root);
        // Both projects named alike, their sites in folders of their own.
        auto Run = [&](const std::string& Sub, const std::string& Extra) {
            const std::string Path = Home.Root + "/" + Sub + "/P.orp";
            WriteText(Path, "[General]\nOutputRootDir=" + Home.Root + "/" + Sub + "/Out put\n" + Extra +
                                "\n[Project]\nPath=" + kSampleDir + "/SampleApp.dpr\nSearchDirs=" + kSampleDir +
                                "/Lib\n");
            const TProgramResult R = Home.Run({Path, "/Q"}, {}, kTimeLimitMs);
            EXPECT_EQ(R.ExitCode, 0) << Sub << ": " << R.Output;
            EXPECT_EQ(R.Output, "") << Sub;
            return Home.Root + "/" + Sub + "/Out put/P/";
        };
        const std::string Default = Run("built in", "");
        EXPECT_TRUE(fs::exists(Default + "SubprogIndex.htm"));
        // A user's own templates: the built-in set, one comment changed.
        const std::string Own = Home.Root + "/My Templates " + Folder;
        fs::create_directories(Own);
        fs::copy(Home.Documents() + "/Ortolane/Templates/Default", Own, fs::copy_options::recursive);
        WriteFileBytes(Own + "/Class.xsl", ReadFileBytes(Own + "/Class.xsl") + "<!-- mine -->\n");
        const std::string User = Run("own", "UseDefaultTemplates=0\nTemplatesDir=" + Own);
        // The elements' pages are the built-in templates' pages.
        int Pages = 0;
        for (const auto& Entry : fs::directory_iterator(Default)) {
            const std::string Name = Entry.path().filename().string();
            if (Name.empty() || Name[0] < '0' || Name[0] > '9') continue;
            ++Pages;
            EXPECT_EQ(Undated(ReadFileBytes(User + Name)), Undated(ReadFileBytes(Default + Name))) << Name;
        }
        EXPECT_GT(Pages, 10);
    }
}

}  // namespace
}  // namespace orl::test

namespace orl::test {
namespace {

// A template named in the project is the file of exactly that name:
// "index.xsl" beside "Index.xsl" makes index.htm from itself, not from the
// other. Another spelling stands for a file only where none is spelled so.
TEST(TemplateFileNames, ATemplateNamedIsTheFileOfExactlyThatNameFirst) {
    const auto stylesheet = [](const std::string& Text) {
        return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
               "<xsl:template match=\"/\"><html><body>" +
               Text + "</body></html></xsl:template></xsl:stylesheet>\n";
    };
    struct TCase {
        const char* Named;
        std::vector<std::string> There;
        const char* Page;
        const char* MadeFrom;
    };
    const TCase cases[] = {
        {"index.xsl", {"Index.xsl", "index.xsl"}, "index.htm", "index.xsl"},
        {"Index.xsl", {"Index.xsl", "index.xsl"}, "Index.htm", "Index.xsl"},
        {"INDEX.xsl", {"Index.xsl"}, "INDEX.htm", "Index.xsl"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Named);
        TConsoleHome Home;
        const std::string templates = Home.Root + "/templates";
        for (const std::string& name : c.There) WriteText(templates + "/" + name, stylesheet("from " + name));
        for (const char* other : {"Module.xsl", "Subprog.xsl"}) WriteText(templates + "/" + other, stylesheet(other));
        WriteText(Home.Root + "/src/Main.dpr", "program Main;\nbegin\nend.\n");
        WriteText(Home.Root + "/P.orp", "[Project]\nPath=src/Main.dpr\n[General]\nUseDefaultTemplates=0\nTemplatesDir=" +
                                            templates + "\nPrimaryTemplates1=" + c.Named + "\n");
        const TProgramResult R = Home.Run({Home.Root + "/P.orp", "/Q"}, {}, kTimeLimitMs);
        ASSERT_EQ(R.ExitCode, 0) << R.Output;
        const std::string page = ReadFileBytes(Home.OutputRoot() + "/P/" + c.Page);
        EXPECT_NE(page.find(std::string("<body>from ") + c.MadeFrom + "</body>"), std::string::npos) << page;
    }
}

}  // namespace
}  // namespace orl::test
