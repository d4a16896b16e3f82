// Where a run looks for units, as a user sets it: a search folder with its
// subfolders ("Lib<+>"), the folder of a unit named with its file, and a
// search folder that is not there; and which include files it warns about.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

constexpr long long kTimeLimitMs = 60000;

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

std::string Unit(const std::string& Name, const std::string& Uses = {}, const std::string& Intf = {}) {
    return "unit " + Name + ";\ninterface\n" + (Uses.empty() ? std::string() : "uses " + Uses + ";\n") + Intf +
           "implementation\nend.\n";
}

// The units the run parsed, in the order it parsed their interfaces.
std::vector<std::string> ParsedUnits(const TProgramResult& R) {
    const std::string header = "Parsing unit interface: ";
    std::vector<std::string> units;
    for (const std::string& line : R.Lines)
        if (line.rfind(header, 0) == 0) units.push_back(line.substr(header.size()));
    return units;
}

class SearchFoldersTest : public ::testing::Test {
public:
    std::string Src() const { return Home.Root + "/src"; }
    std::string Status(const std::string& Name) const {
        return ReadFileBytes(Home.OutputRoot() + "/" + Name + "/_Status.txt");
    }
    TConsoleHome Home;
};

// "Lib<+>" searches Lib and every folder below it, each once, outer folders
// first and siblings by name; excluded folders stay unsearched with all
// they hold, excluded files unread. The status report shows the folder
// "with subfolders" in words.
TEST_F(SearchFoldersTest, AFolderMarkedWithSubfoldersIsSearchedWithAllBelowIt) {
    const std::string dir = Src() + "/tree";
    WriteText(dir + "/App.dpr", "program App;\nuses U1, U2, U3, Dup, Hidden, Skipped, Banned;\nbegin\nend.\n");
    WriteText(dir + "/Lib/U1.pas", Unit("U1"));
    WriteText(dir + "/Lib/b/U2.pas", Unit("U2"));
    WriteText(dir + "/Lib/b/deep/er/U3.pas", Unit("U3"));
    // Dup is in two subfolders: the one met first (by name, "a" before "b") wins.
    WriteText(dir + "/Lib/a/Dup.pas", Unit("Dup", "", "const InA = 1;\n"));
    WriteText(dir + "/Lib/b/Dup.pas", Unit("Dup", "", "this is no Pascal\n"));
    WriteText(dir + "/Lib/.git/Hidden.pas", Unit("Hidden"));
    WriteText(dir + "/Lib/skip/Skipped.pas", Unit("Skipped"));
    WriteText(dir + "/Lib/b/Banned.pas", Unit("Banned"));
    // A link back up is no loop: Lib is searched once.
    fs::create_directory_symlink("..", dir + "/Lib/b/up");
    WriteText(dir + "/App.orp", "[Project]\nPath=App.dpr\nSearchDirs=Lib<+>;Lib\\b\nExcludedSearchDirs=Lib\\skip\n"
                                "ExcludedFiles=System.pas;Banned.pas\n");
    const TProgramResult r = Home.Run({dir + "/App.orp"}, {}, kTimeLimitMs);
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_EQ(ParsedUnits(r), (std::vector<std::string>{"U1", "U2", "U3", "Dup"})) << r.Output;
    const std::string status = Status("App");
    EXPECT_TRUE(Contains(status, dir + "/Lib (and subfolders)\r\n")) << status;
    EXPECT_FALSE(Contains(status, "<+>")) << status;
    EXPECT_FALSE(Contains(status, "Warning")) << status;
}

// Folders whose names differ only in letter case are two folders, in
// every list of folders a project holds: both searched ("lib;Lib"), only
// the one named excluded from the search ("test" beside "Test", with its
// subfolders or not) or from the report ("Lib"). A name spelled otherwise
// than the only folder there still names that folder, as a unit's file is
// found.
TEST_F(SearchFoldersTest, FoldersWhoseNamesDifferOnlyInLetterCaseAreTwo) {
    struct TCase {
        const char* Name;
        std::vector<std::string> Folders;  // the k-th holding the unit U<k>
        std::string Keys;
        std::vector<std::string> Parsed;
        std::vector<std::string> Reported;
    };
    const TCase cases[] = {
        {"both searched", {"lib", "Lib"}, "SearchDirs=lib;Lib\n", {"U0", "U1"}, {"U0", "U1"}},
        {"the one named excluded", {"test", "Test"}, "SearchDirs=test;Test\nExcludedSearchDirs=test\n", {"U1"}, {"U1"}},
        {"the one named excluded with its subfolders",
         {"test", "Test", "Test/sub"},
         "SearchDirs=test;Test;Test/sub\nExcludedSearchDirs=test<+>\n",
         {"U1", "U2"},
         {"U1", "U2"}},
        {"another spelling of the only folder", {"Test"}, "SearchDirs=Test\nExcludedSearchDirs=test\n", {}, {}},
        {"the one named not reported", {"lib", "Lib"}, "SearchDirs=lib;Lib\n[General]\nIdExcludeDirs=Lib\n", {"U0", "U1"}, {"U0"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string dir = Src() + "/" + std::to_string(&c - cases);
        std::string uses;
        for (std::size_t k = 0; k < c.Folders.size(); ++k) {
            const std::string unit = "U" + std::to_string(k);
            WriteText(dir + "/" + c.Folders[k] + "/" + unit + ".pas", Unit(unit));
            uses += (uses.empty() ? "" : ", ") + unit;
        }
        WriteText(dir + "/App.dpr", "program App;\nuses " + uses + ";\nbegin\nend.\n");
        WriteText(dir + "/App.orp", "[Project]\nPath=App.dpr\n" + c.Keys);
        const TProgramResult r = Home.Run({dir + "/App.orp"}, {}, kTimeLimitMs);
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        EXPECT_EQ(ParsedUnits(r), c.Parsed) << r.Output;
        // A unit left out with its folder is not missing; the others are found.
        EXPECT_FALSE(Contains(r.Output, "not found")) << r.Output;
        const std::string index = ReadFileBytes(Home.OutputRoot() + "/App/ModuleIndex.htm");
        for (std::size_t k = 0; k < c.Folders.size(); ++k) {
            const std::string unit = "U" + std::to_string(k);
            const bool reported = std::find(c.Reported.begin(), c.Reported.end(), unit) != c.Reported.end();
            EXPECT_EQ(Contains(index, ">" + unit + "<"), reported) << unit << "\n" << index;
        }
    }
}

// A folder marked "<+>" that the run met before without its subfolders (the
// project's own folder, the same folder listed unmarked, or a folder below
// it) still brings in every folder below it: all of them were left out.
TEST_F(SearchFoldersTest, AFolderMarkedAfterItWasMetStillBringsInItsSubfolders) {
    const struct {
        const char* Name;
        const char* SearchDirs;
    } cases[] = {{"TheProjectsFolder", ".<+>"},
                 {"TheProjectsFolderByPath", "%<+>"},
                 {"ListedBefore", "Lib;Lib<+>"},
                 {"ASubfolderListedBefore", "Lib\\b;Lib<+>"},
                 {"TwiceMarked", "Lib<+>;Lib<+>"},
                 {"ThroughDotDot", "Lib\\b;Lib\\b\\..<+>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string dir = Src() + "/" + c.Name;
        WriteText(dir + "/App.dpr", "program App;\nuses U1, U2, U3;\nbegin\nend.\n");
        WriteText(dir + "/Lib/U1.pas", Unit("U1"));
        WriteText(dir + "/Lib/b/U2.pas", Unit("U2"));
        WriteText(dir + "/Lib/b/deep/U3.pas", Unit("U3"));
        std::string searchDirs = c.SearchDirs;
        if (const std::size_t at = searchDirs.find('%'); at != std::string::npos) searchDirs.replace(at, 1, dir);
        WriteText(dir + "/App.orp", "[Project]\nPath=App.dpr\nSearchDirs=" + searchDirs + "\n");
        const TProgramResult r = Home.Run({dir + "/App.orp", "/Q"}, {}, kTimeLimitMs);
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        EXPECT_EQ(r.Output, "");
        const std::string status = Status("App");
        EXPECT_FALSE(Contains(status, "not found")) << status;
        EXPECT_TRUE(Contains(ReadFileBytes(Home.OutputRoot() + "/App/ModuleIndex.htm"), "U3")) << status;
    }
}

// A unit named with its file shows the run where the units named after it
// are: U3 beside U2 in sub is found, also by a unit that U2's user names.
TEST_F(SearchFoldersTest, TheFolderOfAUnitNamedWithItsFileIsSearchedForTheUnitsAfterIt) {
    const std::string dir = Src() + "/inclause";
    WriteText(dir + "/App.dpr", "program App;\nuses U2 in 'sub\\U2.pas', U3;\nbegin\nend.\n");
    WriteText(dir + "/sub/U2.pas", Unit("U2"));
    WriteText(dir + "/sub/U3.pas", Unit("U3"));
    const TProgramResult r = Home.Run({dir + "/App.dpr"}, {}, kTimeLimitMs);
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_EQ(ParsedUnits(r), (std::vector<std::string>{"U2", "U3"})) << r.Output;
}

// A folder that has the name of a unit's file is no unit, nor one that has
// the name of a form file a form: what they stand for is counted apart from
// the files not found, each named by the folder's path, as a folder named
// as an include file is; a unit whose file is in a search folder after such
// a folder is found there.
TEST_F(SearchFoldersTest, AFolderNamedAsAUnitsOrAFormsFileIsSaidToBeAFolder) {
    const std::string dir = Src() + "/folders";
    WriteText(dir + "/App.dpr", "program App;\nuses Beside, Named in 'sub\\Named.pas', Later, Gone;\nbegin\nend.\n");
    fs::create_directories(dir + "/Beside.pas");
    fs::create_directories(dir + "/sub/Named.pas");
    fs::create_directories(dir + "/Lib/Later.pas");
    WriteText(dir + "/Lib2/Later.pas", "unit Later;\ninterface\nimplementation\n{$R *.dfm}\nend.\n");
    fs::create_directories(dir + "/Lib2/Later.dfm");
    WriteText(dir + "/App.orp", "[Project]\nPath=App.dpr\nSearchDirs=Lib;Lib2\n");
    const TProgramResult r = Home.Run({dir + "/App.orp", "/A+"}, {}, kTimeLimitMs);
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_EQ(ParsedUnits(r), (std::vector<std::string>{"Later"})) << r.Output;
    const std::string counts =
        "1 unit not found, 2 folders named as units, 1 folder named as a form file; the run went on without them";
    const std::string block = counts + "\n  unit Gone, used by App\n  folder " + dir + "/Beside.pas, used by App\n  folder " +
                              dir + "/sub/Named.pas, used by App\n  folder " + dir + "/Lib2/Later.dfm, for Later\n";
    EXPECT_TRUE(Contains(r.Output, "Warning: " + block)) << r.Output;
    const std::string status = Status("App");
    EXPECT_TRUE(Contains(status, "Missing:                  " + counts + "\r\n")) << status;
    EXPECT_TRUE(Contains(status, "folder " + dir + "/Beside.pas, used by App\r\n")) << status;
}

// A folder's name with a tab and a line break in it is shown escaped in
// every line that names it, on the console and in the status report, as the
// messages of files that cannot be opened show it: the warnings of folders
// named as units and include files, of include files not found, of search
// folders not found, and the paths the run and its report start with, each
// stay one line. They were printed as they stand.
TEST_F(SearchFoldersTest, AControlCharacterInAFoldersNameIsShownEscapedInEveryLine) {
    const std::string dir = Src() + "/s\trc\nx";
    const std::string shown = Src() + "/s\\x09rc\\x0Ax";
    WriteText(dir + "/App.dpr", "program App;\nuses Unit1;\n{$I Sub}\n{$I Gone.inc}\nbegin\nend.\n");
    fs::create_directories(dir + "/Unit1.pas");
    fs::create_directories(dir + "/Sub");
    WriteText(dir + "/App.orp", "[Project]\nPath=App.dpr\nSearchDirs=NotThere\n");
    const TProgramResult r = Home.Run({dir + "/App.orp"}, {}, kTimeLimitMs);
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_EQ(r.Output.find('\t'), std::string::npos) << r.Output;
    for (const std::string& line : {"Loading ORL project: " + shown + "/App.orp\n",
                                    "Warning: Search folder not found: " + shown + "/NotThere\n",
                                    "Warning: Include file Sub (line 3 of " + shown +
                                        "/App.dpr) is a folder, not a file: " + shown + "/Sub\n",
                                    "Warning: Include file not found: Gone.inc (line 4 of " + shown + "/App.dpr)\n",
                                    "  folder " + shown + "/Unit1.pas, used by App\n"})
        EXPECT_TRUE(Contains(r.Output, line)) << line << "\n" << r.Output;
    const std::string status = Status("App");
    EXPECT_EQ(status.find('\t'), std::string::npos) << status;
    for (const std::string& line : {"Project:                  " + shown + "/App.orp\r\n",
                                    "folder " + shown + "/Unit1.pas, used by App\r\n"})
        EXPECT_TRUE(Contains(status, line)) << line << "\n" << status;
    // The main file run on its own.
    const TProgramResult alone = Home.Run({dir + "/App.dpr"}, {}, kTimeLimitMs);
    ASSERT_EQ(alone.ExitCode, 0) << alone.Output;
    EXPECT_TRUE(Contains(alone.Output, "\nAnalyzing: " + shown + "/App.dpr\n")) << alone.Output;
    EXPECT_TRUE(Contains(Status("App"), "Main source file:         " + shown + "/App.dpr\r\n")) << Status("App");
    // An output root with a tab in its name: where the run copies and
    // writes the site is said escaped too.
    WriteText(dir + "/Tab.orp", "[General]\nOutputRootDir=" + Home.Root + "/o\tx\n[Project]\nPath=App.dpr\n");
    const TProgramResult tab = Home.Run({dir + "/Tab.orp"}, {}, kTimeLimitMs);
    ASSERT_EQ(tab.ExitCode, 0) << tab.Output;
    EXPECT_EQ(tab.Output.find('\t'), std::string::npos) << tab.Output;
    EXPECT_TRUE(Contains(tab.Output, "\nCopied site.css to folder " + Home.Root + "/o\\x09x/Tab/\n")) << tab.Output;
    EXPECT_TRUE(Contains(tab.Output, "\nOutput in " + Home.Root + "/o\\x09x/Tab\n")) << tab.Output;
}

// A search folder that is not there is a warning naming it, on the console
// and in the status report; the run goes on.
TEST_F(SearchFoldersTest, ASearchFolderThatDoesNotExistIsWarnedAbout) {
    const std::string dir = Src() + "/missing";
    WriteText(dir + "/App.dpr", "program App;\nbegin\nend.\n");
    fs::create_directories(dir + "/There");
    WriteText(dir + "/App.orp", "[Project]\nPath=App.dpr\nSearchDirs=There;NotThere<+>;..\\Gone\n");
    const TProgramResult r = Home.Run({dir + "/App.orp"}, {}, kTimeLimitMs);
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    const std::string notThere = "Search folder not found: " + dir + "/NotThere";
    const std::string gone = "Search folder not found: " + Src() + "/Gone";
    EXPECT_TRUE(Contains(r.Output, "\nWarning: " + notThere + "\n")) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "\nWarning: " + gone + "\n")) << r.Output;
    EXPECT_FALSE(Contains(r.Output, dir + "/There\n")) << r.Output;
    const std::string status = Status("App");
    EXPECT_TRUE(Contains(status, "\r\nWarnings:                 " + notThere + "\r\n" + std::string(26, ' ') + gone +
                                     "\r\n"))
        << status;
}

// A search folder that cannot be searched (a file, a pipe, a link that
// leads round in a loop, a link to nothing) is warned about as not found,
// with why when something of its name is there, itself or with its
// subfolders, and the units are found in the folders named after it: a unit
// looked for through the looping link is no file there that cannot be
// opened.
TEST_F(SearchFoldersTest, ASearchFolderThatIsNoFolderIsPassedOver) {
    const struct {
        const char* Name;
        const char* Listed;  // how the project lists the bad folder
        const char* Why;     // said after it, when something of its name is there
    } cases[] = {{"File", "Bad", " (it is a file)"},
                 {"Pipe", "Bad", " (it is not a folder)"},
                 {"Loop", "Bad", " (Too many levels of symbolic links)"},
                 {"LoopWithSubfolders", "Bad<+>", " (Too many levels of symbolic links)"},
                 {"Dangling", "Bad", ""},
                 {"DanglingWithSubfolders", "Bad<+>", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string dir = Src() + "/" + c.Name;
        WriteText(dir + "/App.dpr", "program App;\nuses Used;\nbegin\nend.\n");
        WriteText(dir + "/Lib/Used.pas", Unit("Used", "Deeper"));
        WriteText(dir + "/Lib/Deeper.pas", Unit("Deeper"));
        const std::string bad = dir + "/Bad";
        const std::string kind = c.Name;
        if (kind == "File")
            WriteText(bad, Unit("Used"));
        else if (kind == "Pipe")
            ASSERT_EQ(mkfifo(bad.c_str(), 0644), 0);
        else if (kind.starts_with("Loop"))
            fs::create_directory_symlink(bad, bad);
        else
            fs::create_directory_symlink(dir + "/Gone", bad);
        WriteText(dir + "/App.orp", std::string("[Project]\nPath=App.dpr\nSearchDirs=") + c.Listed + ";Lib\n");
        const TProgramResult r = Home.Run({dir + "/App.orp"}, {}, kTimeLimitMs);
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        EXPECT_EQ(ParsedUnits(r), (std::vector<std::string>{"Deeper", "Used"})) << r.Output;
        EXPECT_TRUE(Contains(r.Output, "\nWarning: Search folder not found: " + bad + c.Why + "\n")) << r.Output;
        EXPECT_FALSE(Contains(r.Output, "Error")) << r.Output;
    }
}

// A missing folder named again is warned about once, where first named; a
// line of many missing folders gives one warning each, in its order.
TEST_F(SearchFoldersTest, AMissingSearchFolderNamedAgainIsOneWarning) {
    const std::string dir = Src() + "/repeated";
    WriteText(dir + "/App.dpr", "program App;\nbegin\nend.\n");
    fs::create_directories(dir + "/There");
    std::string folders = "Gone;There;Gone;NotThere;gone;Gone";
    for (int i = 0; i < 200; ++i) folders += ";Absent" + std::to_string(i) + ";Gone";
    WriteText(dir + "/App.orp", "[Project]\nPath=App.dpr\nSearchDirs=" + folders + "\n");
    const TProgramResult r = Home.Run({dir + "/App.orp"}, {}, kTimeLimitMs);
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    std::vector<std::string> warnings;
    for (const std::string& line : r.Lines)
        if (line.rfind("Warning: Search folder not found: ", 0) == 0) warnings.push_back(line.substr(34));
    std::vector<std::string> expected = {dir + "/Gone", dir + "/NotThere", dir + "/gone"};
    for (int i = 0; i < 200; ++i) expected.push_back(dir + "/Absent" + std::to_string(i));
    EXPECT_EQ(warnings, expected) << r.Output;
}

// An include directive in a branch that conditional compilation leaves out
// asks for no file; a missing file that several units include is one
// warning, where it was first missed, with the number of those units.
TEST_F(SearchFoldersTest, MissingIncludesAreWarnedOnceAndOnlyInActiveCode) {
    const std::string dir = Src() + "/includes";
    WriteText(dir + "/App.dpr", "program App;\nuses U1, U2;\n{$IFDEF NEVER}\n{$I notthere.inc}\n{$ENDIF}\n"
                                "{$I gone.inc}\nbegin\nend.\n");
    WriteText(dir + "/U1.pas", Unit("U1", "", "{$I Gone.inc}\n{$I gone.inc}\n{$IFNDEF MSWINDOWS}{$I posix.inc}{$ENDIF}\n"));
    WriteText(dir + "/U2.pas", Unit("U2", "", "{$IFDEF MSWINDOWS}\n{$I gone.inc}\n{$ELSE}\n{$I other.inc}\n{$ENDIF}\n"));
    const TProgramResult r = Home.Run({dir + "/App.dpr", "/CD12W64"}, {}, kTimeLimitMs);
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    const std::string warning = "Include file not found: gone.inc (line 6 of " + dir + "/App.dpr; missed by 3 units)";
    std::vector<std::string> warnings;
    for (const std::string& line : r.Lines)
        if (line.rfind("Warning: ", 0) == 0) warnings.push_back(line);
    // Then the block of what the run did not find, which names it once too.
    EXPECT_EQ(warnings, (std::vector<std::string>{"Warning: " + warning,
                                                  "Warning: 1 include file not found; the run went on without them"}))
        << r.Output;
    EXPECT_TRUE(Contains(r.Output, "not found; the run went on without them\n"
                                   "  include file gone.inc, included by App, U1 and U2\n"))
        << r.Output;
    const std::string status = Status("App");
    EXPECT_TRUE(Contains(status, "\r\nWarnings:                 " + warning + "\r\n\r\n")) << status;
}

// A library without a program, documented as the README says: through its
// package, or through a program that uses every unit and a project that
// searches the library's folder with its subfolders.
TEST_F(SearchFoldersTest, ALibraryWithoutAProgramIsDocumentedThroughAPackageOrAProgramOfItsUnits) {
    const std::string lib = Src() + "/MyLib";
    WriteText(lib + "/Source/Lib.Core.pas", Unit("Lib.Core"));
    WriteText(lib + "/Source/util/Lib.Utils.pas", Unit("Lib.Utils", "Lib.Core"));
    WriteText(lib + "/Source/net/Lib.Net.pas", Unit("Lib.Net", "Lib.Utils"));
    WriteText(lib + "/MyLib.dpk", "package MyLib;\nrequires\n  rtl;\ncontains\n  Lib.Core in 'Source\\Lib.Core.pas',\n"
                                  "  Lib.Utils in 'Source\\util\\Lib.Utils.pas',\n"
                                  "  Lib.Net in 'Source\\net\\Lib.Net.pas';\nend.\n");
    const TProgramResult package = Home.Run({lib + "/MyLib.dpk"}, {}, kTimeLimitMs);
    ASSERT_EQ(package.ExitCode, 0) << package.Output;
    EXPECT_EQ(ParsedUnits(package), (std::vector<std::string>{"Lib.Core", "Lib.Utils", "Lib.Net"})) << package.Output;
    const std::string doc = Src() + "/DocAll";
    WriteText(doc + "/DocAll.dpr", "program DocAll;\nuses Lib.Core, Lib.Utils, Lib.Net;  // every unit of the library\n"
                                   "begin\nend.\n");
    WriteText(doc + "/DocAll.orp", "[Project]\nPath=DocAll.dpr\nSearchDirs=..\\MyLib\\Source<+>\n");
    const TProgramResult program = Home.Run({doc + "/DocAll.orp"}, {}, kTimeLimitMs);
    ASSERT_EQ(program.ExitCode, 0) << program.Output;
    EXPECT_EQ(ParsedUnits(program), (std::vector<std::string>{"Lib.Core", "Lib.Utils", "Lib.Net"})) << program.Output;
    EXPECT_FALSE(Contains(program.Output, "Warning")) << program.Output;
}

}  // namespace
}  // namespace orl::test
