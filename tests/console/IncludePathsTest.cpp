// The paths of include directives, run end to end: Windows paths found in
// any letter case, a file outside the project read as named, a folder named
// where a file should be said to be one (and counted as one), and what is not
// found or includes itself named as written, with the file and line of its
// directive.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"
#include "tests/console/SiteFolders.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

constexpr long long kTimeLimitMs = 60000;

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

class IncludePathsTest : public ::testing::Test {
public:
    std::string Src() const { return Home.Root + "/src"; }
    // Whether a page of the site of the run Name mentions Text.
    bool SiteMentions(const std::string& Name, const std::string& Text) const {
        for (const auto& [file, content] : Snapshot(Home.OutputRoot() + "/" + Name))
            if (file.ends_with(".htm") && Contains(content, Text)) return true;
        return false;
    }
    TConsoleHome Home;
};

// A library's sources name their include files the Windows way, in letter
// cases of their own: each is found, beside the including file or through
// the main file's folder, and its constant is documented.
TEST_F(IncludePathsTest, WindowsPathsAreFoundInAnyLetterCase) {
    const std::string dir = Src() + "/Lib";
    WriteText(dir + "/Inc/Defs.INC", "const kFromDefs = 1;\n");
    WriteText(dir + "/Inc/Sub/Nested.Inc", "const kFromNested = 2;\n");
    WriteText(dir + "/Inc/Outer.inc", "{$I sub\\NESTED.inc}\nconst kFromOuter = 3;\n");
    WriteText(dir + "/Source/Core.pas", "unit Core;\ninterface\n{$I ..\\inc\\defs.inc}\n{$I INC\\outer.INC}\n"
                                        "implementation\nend.\n");
    WriteText(dir + "/Main.dpr", "program Main;\nuses Core in 'source\\core.pas';\n{$I .\\inc\\DEFS.inc}\n"
                                 "begin\nend.\n");
    const TProgramResult r = Home.Run({dir + "/Main.dpr"}, {}, kTimeLimitMs);
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_FALSE(Contains(r.Output, "not found")) << r.Output;
    for (const char* name : {"kFromDefs", "kFromNested", "kFromOuter"}) EXPECT_TRUE(SiteMentions("Main", name)) << name;
}

// What is not found is named as the directive writes it, with the file and
// line of the directive, whichever delimiter it uses.
TEST_F(IncludePathsTest, AnIncludeNotFoundIsNamedAsWritten) {
    const struct {
        const char* Written;
    } cases[] = {{"..\\inc\\gone.inc"}, {"inc/Gone.INC"}, {"../Inc\\gone.inc"}, {"/nowhere/at/all/gone.inc"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Written);
        const std::string dir = Src() + "/NotFound";
        fs::remove_all(dir);
        WriteText(dir + "/Inc/Defs.inc", "const A = 1;\n");
        WriteText(dir + "/Source/Core.pas", std::string("unit Core;\ninterface\n\n{$I ") + c.Written +
                                                "}\nimplementation\nend.\n");
        WriteText(dir + "/Main.dpr", "program Main;\nuses Core in 'Source\\Core.pas';\nbegin\nend.\n");
        const TProgramResult r = Home.Run({dir + "/Main.dpr"}, {}, kTimeLimitMs);
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        EXPECT_TRUE(Contains(r.Output, std::string("Warning: Include file not found: ") + c.Written + " (line 4 of " +
                                           dir + "/Source/Core.pas)\n"))
            << r.Output;
    }
}

// A file outside the project named by its absolute path is read, as a unit
// named with one in its uses clause is. A name without an extension is a
// ".pas" file: a file of that very name is not taken for it, and the
// directive is named as it is written.
TEST_F(IncludePathsTest, AnAbsoluteIncludeOutsideTheProjectIsReadAsNamed) {
    const std::string shared = Home.Root + "/shared";
    WriteText(shared + "/Version", "const kSharedVersion = 7;\n");
    WriteText(shared + "/Build.inc", "const kSharedBuild = 8;\n");
    WriteText(shared + "/Tools.pas", "unit Tools;\ninterface\nconst kSharedTools = 9;\nimplementation\nend.\n");
    const std::string dir = Src() + "/App";
    WriteText(dir + "/Main.dpr", "program Main;\nuses Tools in '" + shared + "/Tools.pas';\n{$I " + shared +
                                     "/Version}\n{$I '" + shared + "/Build.inc'}\nbegin\nend.\n");
    const TProgramResult r = Home.Run({dir + "/Main.dpr"}, {}, kTimeLimitMs);
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "Include file not found: " + shared + "/Version (line 3 of ")) << r.Output;
    for (const char* name : {"kSharedBuild", "kSharedTools"}) EXPECT_TRUE(SiteMentions("Main", name)) << name;
    EXPECT_FALSE(SiteMentions("Main", "kSharedVersion"));
    WriteText(shared + "/Version.pas", "const kPasFirst = 6;\n");
    const TProgramResult withPas = Home.Run({dir + "/Main.dpr"}, {}, kTimeLimitMs);
    ASSERT_EQ(withPas.ExitCode, 0) << withPas.Output;
    EXPECT_FALSE(Contains(withPas.Output, "not found")) << withPas.Output;
    EXPECT_TRUE(SiteMentions("Main", "kPasFirst"));
    EXPECT_FALSE(SiteMentions("Main", "kSharedVersion"));
}

// A directive naming a folder is told that it names a folder, not a file
// (as a device is told it is no regular file), with the directive's file and
// line, and the folder as found; in a branch left out it asks for nothing.
TEST_F(IncludePathsTest, AnIncludeNamingAFolderSaysItIsAFolder) {
    const std::string dir = Src() + "/Folder";
    WriteText(dir + "/Settings/Defs.inc", "const A = 1;\n");
    const struct {
        const char* Written;
        std::string Folder;
    } cases[] = {{"Settings", dir + "/Settings"},
                 {"settings", dir + "/Settings"},
                 {".\\SETTINGS", dir + "/Settings"},
                 {"'Settings/'", dir + "/Settings/"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Written);
        WriteText(dir + "/Main.dpr", std::string("program Main;\n{$IFDEF NEVER}\n{$I Gone}\n{$ENDIF}\n{$I ") + c.Written +
                                         "}\nbegin\nend.\n");
        const TProgramResult r = Home.Run({dir + "/Main.dpr"}, {}, kTimeLimitMs);
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        std::string written = c.Written;
        if (written.front() == '\'') written = written.substr(1, written.size() - 2);
        EXPECT_TRUE(Contains(r.Output, "Warning: Include file " + written + " (line 5 of " + dir +
                                           "/Main.dpr) is a folder, not a file: " + c.Folder + "\n"))
            << r.Output;
        EXPECT_FALSE(Contains(r.Output, "Include file not found")) << r.Output;
        EXPECT_FALSE(Contains(r.Output, "Gone")) << r.Output;
        // The closing summary counts it as what it is, not as a file not found.
        EXPECT_TRUE(Contains(r.Output, "Warning: 1 folder named as an include file; the run went on without them\n"
                                       "  folder " + written + ", included by Main\n"))
            << r.Output;
        EXPECT_FALSE(Contains(r.Output, "not found")) << r.Output;
    }
}

// The run's summary counts what its warnings say, on the console and in the
// status report alike: a folder several units name is one folder named as an
// include file, apart from the files not found, and its warning keeps the
// folder's path whole while it counts the units.
TEST_F(IncludePathsTest, TheSummaryCountsAFolderApartFromFilesNotFound) {
    const std::string dir = Src() + "/Counted";
    WriteText(dir + "/Config/Defs.inc", "const A = 1;\n");
    WriteText(dir + "/Core.pas", "unit Core;\ninterface\n{$I Config}\n{$I Missing.inc}\nimplementation\nend.\n");
    WriteText(dir + "/Tools.pas", "unit Tools;\ninterface\n{$I Config}\nimplementation\nend.\n");
    WriteText(dir + "/Main.dpr", "program Main;\nuses Core, Tools;\n{$I Missing.inc}\nbegin\nend.\n");
    const TProgramResult r = Home.Run({dir + "/Main.dpr"}, {}, kTimeLimitMs);
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    const std::string folder =
        "Include file Config (line 3 of " + dir + "/Core.pas) is a folder, not a file: " + dir + "/Config";
    EXPECT_TRUE(Contains(r.Output, "Warning: " + folder + " (named by 2 units)\n")) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "Warning: Include file not found: Missing.inc (line 3 of " + dir +
                                       "/Main.dpr; missed by 2 units)\n"))
        << r.Output;
    const std::string counts = "1 include file not found, 1 folder named as an include file; the run went on without them";
    EXPECT_TRUE(Contains(r.Output, "Warning: " + counts + "\n  include file Missing.inc, included by Main and Core\n"
                                   "  folder Config, included by Core and Tools\n"))
        << r.Output;
    EXPECT_FALSE(Contains(r.Output, "2 include files")) << r.Output;
    const std::string status = ReadFileBytes(Home.OutputRoot() + "/Main/_Status.txt");
    const std::string indent(26, ' ');
    EXPECT_TRUE(Contains(status, "Missing:                  " + counts + "\r\n" + indent +
                                     "include file Missing.inc, included by Main and Core\r\n" + indent +
                                     "folder Config, included by Core and Tools\r\n"))
        << status;
    EXPECT_FALSE(Contains(status, "2 include files")) << status;
}

// A file that includes itself is named as its directive writes the name,
// as every other include warning names it: a "/" stays a "/". Through a
// link to itself (symbolic or hard) it includes itself as well: nothing is
// inserted, where its text went in once more, and two such links made a
// chain the run ended on as a file including itself through others.
TEST_F(IncludePathsTest, AFileIncludingItselfIsNamedAsWritten) {
    const std::string dir = Src() + "/Itself";
    const struct {
        std::vector<std::string> Written;  // the directives of Self.inc, from its line 2
        std::string Main;                  // how the main file includes it
        char Links;                        // the names written are 's' symbolic, 'h' hard links to it
    } cases[] = {{{"Inc/Self.inc"}, "Inc/Self.inc", 0},
                 {{"./Inc/Self.inc"}, "./Inc/Self.inc", 0},
                 {{"Inc\\Self.inc"}, "Inc\\Self.inc", 0},
                 {{"Inc/Alias.inc"}, "Inc/Self.inc", 's'},
                 {{"Inc/Hard.inc"}, "Inc/Self.inc", 'h'},
                 {{"Inc/One.inc", "Inc/Two.inc"}, "Inc/Self.inc", 's'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Written.front());
        fs::remove_all(dir);
        std::string self = "const A = 1;\n";
        for (const std::string& written : c.Written) self += "{$I " + written + "}\n";
        WriteText(dir + "/Inc/Self.inc", self);
        for (const std::string& written : c.Written) {
            if (c.Links == 's') fs::create_symlink("Self.inc", dir + "/" + written);
            if (c.Links == 'h') fs::create_hard_link(dir + "/Inc/Self.inc", dir + "/" + written);
        }
        WriteText(dir + "/Main.dpr", "program Main;\n{$I " + c.Main + "}\nbegin\nend.\n");
        const TProgramResult r = Home.Run({dir + "/Main.dpr"}, {}, kTimeLimitMs);
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        for (std::size_t i = 0; i < c.Written.size(); ++i) {
            const std::string warning = "Include file includes itself, nothing inserted: " + c.Written[i] + " (line " +
                                        std::to_string(i + 2) + " of " + dir + "/Inc/Self.inc)";
            EXPECT_TRUE(Contains(r.Output, "Warning: " + warning + "\n")) << r.Output;
            EXPECT_TRUE(Contains(ReadFileBytes(Home.OutputRoot() + "/Main/_Status.txt"), warning));
        }
    }
}

// An include file named without a folder is the one beside the unit that
// includes it, as the compiler takes it, before any of that name in a
// search folder listed earlier; a name the unit's folder lacks is still
// found along the search folders. Each unit documents its own constant.
TEST_F(IncludePathsTest, APlainIncludeNameIsTheFileBesideItsUnitFirst) {
    const std::string dir = Src() + "/Own";
    for (const char* unit : {"A", "B"}) {
        const std::string name = std::string("U") + unit;
        WriteText(dir + "/" + unit + "/Defs.inc", std::string("const kFrom") + unit + " = 1;\n");
        WriteText(dir + "/" + unit + "/" + name + ".pas",
                  "unit " + name + ";\ninterface\n{$I Defs.inc}\n{$I Shared.inc}\nimplementation\nend.\n");
    }
    WriteText(dir + "/B/Shared.inc", "{ nothing }\n");
    WriteText(dir + "/Main.dpr", "program Main;\nuses UA, UB;\nbegin\nend.\n");
    WriteText(dir + "/Main.orp", "[Project]\nPath=" + dir + "/Main.dpr\nSearchDirs=" + dir + "/B;" + dir + "/A\n");
    const TProgramResult r = Home.Run({dir + "/Main.orp"}, {}, kTimeLimitMs);
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_FALSE(Contains(r.Output, "not found")) << r.Output;
    for (const char* name : {"kFromA", "kFromB"}) EXPECT_TRUE(SiteMentions("Main", name)) << name;
}

}  // namespace
}  // namespace orl::test
