// The project file the README and the manual page show works as they say:
// written as shown beside its program, it documents the program with its
// units from the search folders, the symbols it defines, its target and its
// comment type, into the output folder it names.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

constexpr long long kTimeLimitMs = 60000;

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

// The text between Open and Close after the heading Heading of Text; empty
// when there is none.
std::string Between(const std::string& Text, const std::string& Heading, const std::string& Open,
                    const std::string& Close) {
    const std::size_t heading = Text.find(Heading);
    if (heading == std::string::npos) return {};
    const std::size_t open = Text.find(Open, heading);
    if (open == std::string::npos) return {};
    const std::size_t close = Text.find(Close, open + Open.size());
    if (close == std::string::npos) return {};
    return Text.substr(open + Open.size(), close - open - Open.size());
}

std::string Docs(const std::string& File) { return ReadFileBytes(std::string(ORTOLANE_SOURCE_DIR) + "/" + File); }

TEST(DocumentedProjectFile, TheProjectFileTheDocsShowDocumentsItsProgram) {
    const std::string readme = Between(Docs("README.md"), "### A project file", "```ini\n", "```");
    const std::string manual = Between(Docs("docs/man/ORLCMD.1"), ".SH PROJECT FILE", ".nf\n", ".fi\n");
    ASSERT_FALSE(readme.empty());
    // The manual page shows the same file.
    EXPECT_EQ(manual, readme);
    // Both name the keys a project is made of.
    for (const std::string& doc : {Docs("README.md"), Docs("docs/man/ORLCMD.1")}) {
        EXPECT_TRUE(Contains(doc, "[Project] Path") || Contains(doc, "\\fBPath\\fR in the section\n\\fB[Project]\\fR"));
        EXPECT_TRUE(Contains(doc, "[Parser] Defines"));
    }

    TConsoleHome Home;
    const std::string App = Home.Root + "/src/MyApp";
    WriteText(App + "/MyApp.orp", readme);
    WriteText(App + "/MyApp.dpr", "program MyApp;\n\nuses\n  App.Net,\n  App.Log;\n\nbegin\nend.\n");
    // A unit whose declarations stand in conditional branches, its class
    // documented with an XML comment.
    WriteText(App + "/Source/App.Net.pas",
              "unit App.Net;\n\ninterface\n\n{$IFDEF USE_SSL}\ntype\n"
              "  /// <summary>Opens secure connections.</summary>\n  TSslClient = class\n  end;\n{$ENDIF}\n\n"
              "{$IFDEF DEBUG}\nprocedure DebugTrace;\n{$ENDIF}\n{$IFDEF RELEASE}\nprocedure ReleaseOnly;\n{$ENDIF}\n\n"
              "implementation\n\n{$IFDEF DEBUG}\nprocedure DebugTrace;\nbegin\nend;\n{$ENDIF}\n\n"
              "{$IFDEF RELEASE}\nprocedure ReleaseOnly;\nbegin\nend;\n{$ENDIF}\n\nend.\n");
    // Found in a folder below the search folder.
    WriteText(App + "/Source/Logging/App.Log.pas",
              "unit App.Log;\n\ninterface\n\nprocedure WriteLog;\n\nimplementation\n\n"
              "procedure WriteLog;\nbegin\nend;\n\nend.\n");

    // Started elsewhere: the file's relative paths are its folder's.
    const TProgramResult R = Home.Run({App + "/MyApp.orp"}, Home.Root, kTimeLimitMs);
    ASSERT_EQ(R.ExitCode, 0) << R.Output;
    EXPECT_FALSE(Contains(R.Output, "not found")) << R.Output;
    const std::string site = App + "/Output/MyApp/";
    EXPECT_TRUE(Contains(R.Output, "Output in " + App + "/Output/MyApp\n")) << R.Output;

    const std::string routines = ReadFileBytes(site + "SubprogIndex.htm");
    EXPECT_TRUE(Contains(routines, "DebugTrace")) << routines;
    EXPECT_TRUE(Contains(routines, "WriteLog")) << routines;
    EXPECT_FALSE(Contains(routines, "ReleaseOnly")) << routines;
    const std::string classes = ReadFileBytes(site + "ClassIndex.htm");
    EXPECT_TRUE(Contains(classes, "TSslClient")) << classes;
    // The comment read as XML documentation: its summary, not its markup.
    EXPECT_TRUE(Contains(classes, "Opens secure connections.")) << classes;
    EXPECT_FALSE(Contains(classes, "summary")) << classes;
    const std::string settings = ReadFileBytes(site + "Settings.htm");
    EXPECT_TRUE(Contains(settings, "Delphi 12")) << settings;
    EXPECT_TRUE(Contains(settings, "Win64")) << settings;
    EXPECT_TRUE(Contains(settings, "DEBUG")) << settings;
    EXPECT_TRUE(Contains(settings, "USE_SSL")) << settings;
}

}  // namespace
}  // namespace orl::test
