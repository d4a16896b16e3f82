// A library folder that keeps scripts and include files as ".pas" beside its
// units (a test suite's scripts, named as the run-time units they exercise):
// the run of the folder never takes one for the source of a unit a unit of
// the library uses. Taken, such a file ended the whole run as a module that
// could not be loaded, and no site was made.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

constexpr long long kTimeLimitMs = 60000;

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

// The documents of the site, the run's time masked.
std::map<std::string, std::string> Documents(const std::string& Site) {
    std::map<std::string, std::string> documents;
    for (const auto& e : fs::directory_iterator(Site))
        if (e.path().extension() == ".htm")
            documents[e.path().filename().string()] = std::regex_replace(
                ReadFileBytes(e.path().string()), std::regex(R"(\d\d/\d\d/\d\d( \d\d:\d\d:\d\d)?)"), "<date>");
    return documents;
}

std::string Escaped(const std::string& Text) { return std::regex_replace(Text, std::regex(R"([.\\/()])"), R"(\$&)"); }

// The page that a link of Page leads to, the link titled Title, or showing
// Text; empty when there is none.
std::string LinkTitled(const std::string& Page, const std::string& Title) {
    std::smatch m;
    const std::regex link("<a href=\"([0-9A-F]+\\.htm)\" title=\"" + Escaped(Title) + "\">");
    return std::regex_search(Page, m, link) ? m[1].str() : std::string();
}
std::string LinkShowing(const std::string& Page, const std::string& Text) {
    std::smatch m;
    const std::regex link("<a href=\"([0-9A-F]+\\.htm)\">" + Escaped(Text) + "</a>");
    return std::regex_search(Page, m, link) ? m[1].str() : std::string();
}

class LibraryFolderScriptsTest : public ::testing::Test {
public:
    std::string Lib() const { return Home.Root + "/src/ScriptLib"; }
    std::string Site() const { return Home.OutputRoot() + "/ScriptLib"; }
    void WriteLibrary() const {
        // Uses a run-time unit the library does not hold, a unit of the
        // library that a script's name shadows, and a run-time unit that a
        // program's name shadows; includes a ".pas" of another folder.
        WriteText(Lib() + "/Core/Lib.User.pas",
                  "unit Lib.User;\ninterface\nuses Variants, Shadowed, Tool;\n{$I Common.pas}\n"
                  "type\n  TUser = class(TShadowed)\n  end;\nimplementation\nend.\n");
        WriteText(Lib() + "/Inc/Common.pas", "const\n  CommonValue = 7;\n");
        // The scripts' folder is searched before the units'.
        WriteText(Lib() + "/Scripts/Variants.pas", "function Twice(X: Integer): Integer;\nbegin\n  Result := 2 * X;\nend;\n");
        WriteText(Lib() + "/Scripts/Shadowed.pas", "var Count: Integer;\nbegin\n  Count := 1;\nend.\n");
        WriteText(Lib() + "/Scripts/Tool.pas", "program Tool;\nbegin\nend.\n");
        WriteText(Lib() + "/Units/Shadowed.pas", "unit Shadowed;\ninterface\ntype\n  TShadowed = class\n  end;\nimplementation\nend.\n");
    }
    TConsoleHome Home;
};

TEST_F(LibraryFolderScriptsTest, ScriptsAreNeverTakenForTheUnitsTheLibraryUses) {
    WriteLibrary();
    const TProgramResult r = Home.Run({Lib(), "/A-"}, {}, kTimeLimitMs);
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_FALSE(Contains(r.Output, "Error loading module")) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "Analyzing: " + Lib() + " (2 units)\n")) << r.Output;
    for (const char* warning : {"Inc/Common.pas (its first word is \"const\", not \"unit\")",
                                "Scripts/Shadowed.pas (its first word is \"var\", not \"unit\")",
                                "Scripts/Tool.pas (its first word is \"program\", not \"unit\")",
                                "Scripts/Variants.pas (its first word is \"function\", not \"unit\")"})
        EXPECT_TRUE(Contains(r.Output, "Warning: Not a unit, passed over: " + std::string(warning) + "\n")) << warning;
    // The run-time units are outside the run, as any unit found nowhere.
    EXPECT_TRUE(Contains(r.Output, "Warning: 2 units not found; the run went on without them\n"
                                   "  unit Tool, used by Lib.User\n  unit Variants, used by Lib.User\n"))
        << r.Output;

    const std::string modules = ReadFileBytes(Site() + "/ModuleIndex.htm");
    EXPECT_TRUE(Contains(modules, "Lib.User")) << modules;
    EXPECT_TRUE(Contains(modules, "Shadowed")) << modules;
    for (const char* script : {"Variants", "Tool", "Common"}) EXPECT_FALSE(Contains(modules, script)) << script;
    // Shadowed is the unit of Units/, and its class the one TUser descends from.
    const std::string userPage = LinkShowing(modules, "Lib.User");
    ASSERT_FALSE(userPage.empty()) << modules;
    const std::string user = ReadFileBytes(Site() + "/" + userPage);
    const std::string shadowedUnit = LinkTitled(user, Lib() + "/Units/Shadowed.pas");
    ASSERT_FALSE(shadowedUnit.empty()) << user;
    EXPECT_EQ(shadowedUnit, LinkShowing(modules, "Shadowed")) << modules;
    const std::string shadowedClass = LinkTitled(user, "Shadowed.TShadowed");
    ASSERT_FALSE(shadowedClass.empty()) << user;
    EXPECT_TRUE(Contains(ReadFileBytes(Site() + "/" + shadowedClass), "<h1>TShadowed")) << shadowedClass;
    const std::string userClassPage = LinkTitled(user, "Lib.User.TUser");
    ASSERT_FALSE(userClassPage.empty()) << user;
    const std::string userClass = ReadFileBytes(Site() + "/" + userClassPage);
    EXPECT_EQ(LinkTitled(userClass, "Shadowed.TShadowed"), shadowedClass) << userClass;
    // The include file is read where it is included.
    EXPECT_TRUE(Contains(user, ">CommonValue</a>")) << user;

    // Run again by its project, kept in the cache, the library makes the
    // same site.
    std::string project;
    for (const auto& e : fs::recursive_directory_iterator(Home.Root + "/.cache"))
        if (e.path().filename() == "ScriptLib.orp") project = e.path().string();
    ASSERT_FALSE(project.empty());
    const std::map<std::string, std::string> first = Documents(Site());
    const TProgramResult again = Home.Run({project, "/A-"}, {}, kTimeLimitMs);
    ASSERT_EQ(again.ExitCode, 0) << again.Output;
    EXPECT_FALSE(Contains(again.Output, "Error loading module")) << again.Output;
    EXPECT_EQ(Documents(Site()), first);
}

// Any other project's unit found as a file that is no unit still ends the
// run, naming the file: there the search folders are the user's, and such a
// file in them is to be mended.
TEST_F(LibraryFolderScriptsTest, AProjectsUnitFoundAsAScriptStillEndsTheRun) {
    WriteLibrary();
    const std::string app = Home.Root + "/src/App";
    WriteText(app + "/App.dpr", "program App;\nuses Lib.User;\nbegin\nend.\n");
    WriteText(app + "/App.orp", "[Project]\nPath=App.dpr\nSearchDirs=" + Lib() + "<+>\n");
    const TProgramResult r = Home.Run({app + "/App.orp", "/A-"}, {}, kTimeLimitMs);
    EXPECT_NE(r.ExitCode, 0) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "Error loading module Variants from " + Lib() + "/Scripts/Variants.pas at row 1.")) << r.Output;
}

}  // namespace
}  // namespace orl::test
