// What a library folder's run does with units below subfolders whose names
// hold what the folders of a project read otherwise ("$(", ";", "<+>", a
// blank at an end), as the README says: the program names each unit with
// its own path, where those mean nothing, so each is documented; a unit
// whose path holds a "\\" or bytes that are not UTF-8 is passed over and
// named. And under /Q the block of units left out is printed all the same.

#include <gtest/gtest.h>

#include <string>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

constexpr long long kTimeLimitMs = 60000;

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

std::string Unit(const std::string& Name) { return "unit " + Name + ";\ninterface\nimplementation\nend.\n"; }

TEST(LibraryUnitPaths, UnitsBelowFoldersOfMarksAProjectReadsAreDocumentedAndABackslashIsPassedOver) {
    TConsoleHome Home;
    const std::string lib = Home.Root + "/src/Marks";
    WriteText(lib + "/Good.pas", Unit("Good"));
    const struct {
        const char* Folder;
        const char* Unit;
    } documented[] = {{"a$(X)", "U1"}, {"b;c", "U2"}, {"d<+>", "U3"}, {"e ", "U4"}, {" f", "U5"}};
    for (const auto& d : documented) WriteText(lib + "/" + d.Folder + "/" + d.Unit + ".pas", Unit(d.Unit));
    WriteText(lib + "/g\\h/U6.pas", Unit("U6"));
    WriteText(lib + "/bad\xff/U7.pas", Unit("U7"));
    const TProgramResult r = Home.Run({lib}, {}, kTimeLimitMs);
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "Analyzing: " + lib + " (6 units)\n")) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "Warning: Passed over: g\\h/U6.pas: its path holds a \"\\\"")) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "Warning: Passed over: bad\\xFF/U7.pas: its path holds bytes that are not UTF-8"))
        << r.Output;
    const std::string modules = ReadFileBytes(Home.OutputRoot() + "/Marks/ModuleIndex.htm");
    for (const auto& d : documented) EXPECT_TRUE(Contains(modules, std::string(">") + d.Unit + "<")) << d.Folder;
    for (const char* unit : {">U6<", ">U7<"}) EXPECT_FALSE(Contains(modules, unit)) << unit;
}

TEST(LibraryUnitPaths, AQuietRunStillNamesTheUnitsItLeftOut) {
    TConsoleHome Home;
    const std::string lib = Home.Root + "/src/Quiet";
    WriteText(lib + "/Good.pas", Unit("Good"));
    WriteText(lib + "/Bad.pas", "unit Bad;\ninterface\nbegin\nimplementation\nend.\n");
    const TProgramResult r = Home.Run({lib, "/Q"}, {}, kTimeLimitMs);
    EXPECT_EQ(r.ExitCode, 3) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "Warning: 1 unit left out: the run could not read it, and the site is made of "
                                   "the others\n  Bad.pas: Syntax error"))
        << r.Output;
    // Nothing else: no banner, no progress, no warning as it is met.
    EXPECT_FALSE(Contains(r.Output, "Analyzing")) << r.Output;
    EXPECT_FALSE(Contains(r.Output, "Left out, the run could not read it")) << r.Output;
}

}  // namespace
}  // namespace orl::test
