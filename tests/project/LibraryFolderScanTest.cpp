// What a library folder's run reads of the folder, and the program it
// writes for it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/Exceptions.h"
#include "project/LibraryFolder.h"
#include "project/UnitHeading.h"

namespace orl {
namespace {

namespace fs = std::filesystem;

class LibraryFolderScanTest : public ::testing::Test {
protected:
    LibraryFolderScanTest() {
        char pattern[] = "/tmp/orl-libscan-XXXXXX";
        Root = mkdtemp(pattern);
    }
    ~LibraryFolderScanTest() override {
        std::error_code ec;
        fs::remove_all(Root, ec);
    }
    void Write(const std::string& Relative, const std::string& Text = "unit X;\ninterface\nimplementation\nend.\n") {
        fs::create_directories(fs::path(Root + "/" + Relative).parent_path());
        std::ofstream(Root + "/" + Relative) << Text;
    }
    std::string Root;
};

TEST_F(LibraryFolderScanTest, AFolderTooLargeIsRefusedNotReadToItsEnd) {
    for (int i = 0; i < 30; ++i) Write("d" + std::to_string(i) + "/U" + std::to_string(i) + ".pas");
    EXPECT_EQ(ScanLibraryFolder(Root, 60).Units.size(), 30u);
    try {
        ScanLibraryFolder(Root, 59);
        FAIL() << "no error";
    } catch (const EOwnHandledError& e) {
        EXPECT_EQ(e.Message(), "The folder " + Root + " holds more than 59 files and folders: give the folder of the library");
    }
}

// The units are named with their files, quotes doubled; a path in another
// script makes the program UTF-8; the program is never named as a unit.
TEST_F(LibraryFolderScanTest, TheProgramNamesEveryUnitWithItsFile) {
    Write("Lib/MyLib_Library.pas");
    Write("O'Brien/Caf\xC3\xA9.pas");
    const TLibraryFolder lib = ScanLibraryFolder(Root + "/");
    ASSERT_EQ(lib.Units.size(), 2u);
    const std::string text = LibraryMainText(lib);
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u);
    EXPECT_NE(text.find("  MyLib_Library in '" + Root + "/Lib/MyLib_Library.pas',\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  Caf\xC3\xA9 in '" + Root + "/O''Brien/Caf\xC3\xA9.pas';\r\n"), std::string::npos) << text;
    const std::string name = fs::path(Root).filename().string();
    // The folder's name is made an identifier ("orl-libscan-…" holds "-").
    std::string ident = name;
    for (char& c : ident)
        if (c == '-') c = '_';
    EXPECT_NE(text.find("program " + ident + "_Library;"), std::string::npos) << text;
    EXPECT_EQ(fs::path(LibraryMainPath(lib)).filename(), ident + "_Library.dpr");
    EXPECT_EQ(fs::path(LibraryProjectPath(lib)).filename(), name + ".orp");
}

// A line break in the folder's path is said to be why, not that no unit
// was found; the path is shown with it escaped, the message one line.
TEST_F(LibraryFolderScanTest, AFolderWhosePathHoldsAControlCharacterIsNamedForIt) {
    Write("Odd\nLib/U.pas");
    try {
        ScanLibraryFolder(Root + "/Odd\nLib");
        FAIL() << "no error";
    } catch (const EOwnHandledError& e) {
        EXPECT_EQ(e.Message(), "Cannot document the folder " + Root + "/Odd\\x0ALib" +
                                   ": its path holds a control character, which the lines of its project cannot hold");
    }
}

TEST_F(LibraryFolderScanTest, AProgramNameTakenByAUnitIsNumbered) {
    const std::string name = fs::path(Root).filename().string();
    std::string ident = name;
    for (char& c : ident)
        if (c == '-') c = '_';
    Write(ident + "_Library.pas");
    const TLibraryFolder lib = ScanLibraryFolder(Root);
    EXPECT_NE(LibraryMainText(lib).find("program " + ident + "_Library2;"), std::string::npos);
}

// A subfolder gone by the time the scan reads it is passed over and named:
// the library is never taken whole without it.
TEST_F(LibraryFolderScanTest, AFolderGoneWhileItIsReadIsNamed) {
    Write("a/A1.pas");
    Write("b/B1.pas");
    Write("c/C1.pas");
    const TLibraryFolder lib = ScanLibraryFolder(Root, kLibraryFolderMaxEntries, [this](const std::string& Folder) {
        if (Folder == Root + "/b") fs::remove_all(Folder);
    });
    ASSERT_EQ(lib.Units.size(), 2u);
    EXPECT_EQ(lib.Units[0].Name, "A1");
    EXPECT_EQ(lib.Units[1].Name, "C1");
    EXPECT_EQ(lib.Warnings, std::vector<std::string>{"Folder gone while the library was read, passed over: b"});
}

// A unit whose path its project would misread, or could not hold, is passed
// over and named, never taken for another file.
TEST_F(LibraryFolderScanTest, AUnitWhosePathAProjectWouldMisreadIsPassedOver) {
    Write("Good.pas");
    Write("back\\slash/Odd.pas");
    Write("Caf\xE9.pas");
    const TLibraryFolder lib = ScanLibraryFolder(Root);
    ASSERT_EQ(lib.Units.size(), 1u);
    EXPECT_EQ(lib.Units[0].Name, "Good");
    ASSERT_EQ(lib.Warnings.size(), 2u);
    EXPECT_EQ(lib.Warnings[0], "Passed over: back\\slash/Odd.pas: its path holds a \"\\\", which the paths of a project "
                               "read as a folder delimiter");
    EXPECT_EQ(lib.Warnings[1], "Passed over: Caf\xE9.pas: its path holds bytes that are not UTF-8, and its project and "
                               "program are UTF-8 text");
}

// A folder named as sources are ("Source", "src", "lib", any letter case)
// gives its library the name of the folder above.
TEST_F(LibraryFolderScanTest, ASourcesFolderIsNamedAfterItsLibrary) {
    const struct {
        const char* Folder;
        const char* Name;
    } cases[] = {{"MyLib/Source", "MyLib"}, {"MyLib/SRC", "MyLib"},   {"MyLib/lib", "MyLib"},
                 {"MyLib/Sources", "MyLib"}, {"MyLib", "MyLib"},       {"MyLib/Core", "Core"},
                 {"src/Source", "Source"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Folder);
        Write(std::string(c.Folder) + "/U.pas");
        const TLibraryFolder lib = ScanLibraryFolder(Root + "/" + c.Folder);
        EXPECT_EQ(lib.Name, c.Name);
        EXPECT_EQ(fs::path(LibraryProjectPath(lib)).filename(), std::string(c.Name) + ".orp");
        EXPECT_EQ(LibraryFolderOfProject(LibraryProjectPath(lib), LibrarySearchDirs(lib)), lib.Folder);
    }
}

std::string Shown(const TFirstWords& W) {
    std::string text = std::string(W.Unit ? "unit " : "") + (W.Unknown ? "unknown " : "") + (W.Nothing ? "nothing " : "");
    if (!W.Other.empty()) text += "first " + W.Other;
    return text.ends_with(' ') ? text.substr(0, text.size() - 1) : text;
}

// What can come first past blanks, comments and directives, whichever way
// the conditionals go, as libraries write what comes before a heading.
TEST(FirstSourceWordsTest, ComeWhicheverWayTheConditionalsGo) {
    const struct {
        const char* Text;
        const char* Words;
    } cases[] = {
        {"unit A;", "unit"},
        {"{ licence }\r\n(* more *)\n// line\n{$IFDEF FPC}{$MODE DELPHI}{$ENDIF}\n{$I-}\nUnit A;", "unit"},
        {"(* { *) unit A;", "unit"},
        // An include file that a unit includes twice, a part for each section.
        {"//unit A;\n{$ifdef SECTION_INTERFACE}\ntype\n{$endif}\n{$ifdef SECTION_IMPLEMENTATION}\nfunction F;\n{$endif}\n",
         "nothing first type"},
        // A unit that refuses to be compiled in one setting.
        {"{$IFDEF INCLUDEMODE}\nThis unit must not be included\n{$ENDIF}\nunit A;", "unit first This"},
        {"{$IF Defined(A)}unit A;{$ELSE}program P;{$IFEND}", "unit first program"},
        {"{$IFDEF A}type{$ELSE}const{$ENDIF} unit A;", "first type"},
        {"{$IFNDEF A}{$IFDEF B}x{$ENDIF}{$ELSEIF C}y{$ELSE}unit A;{$ENDIF}", "unit nothing first x"},
        {"{$IFDEF A} S = '{$ENDIF}'; {$ENDIF} unit A;", "unit first S"},
        {"{$i system.pas}", "unknown nothing"},
        {"{$INCLUDE heading.inc} interface", "unknown first interface"},
        {"program P;", "first program"},
        {"'text'", "first '"},
        {"", "nothing"},
        {"  // only a comment", "nothing"},
        {"{ never closed unit A;", "nothing"},
        {"(* never closed unit A;", "nothing"},
    };
    for (const auto& c : cases) EXPECT_EQ(Shown(FirstSourceWords(c.Text)), c.Words) << c.Text;
}

// A file is read in its encoding; one that cannot be read, or whose start
// tells nothing, is left to the parse.
TEST_F(LibraryFolderScanTest, AFileIsNoUnitWhenItsFirstWordIsNotUnit) {
    const std::string utf16 = std::string("\xFF\xFE") + std::string("u\0n\0i\0t\0 \0A\0;\0", 14);
    const struct {
        const char* Name;
        std::string Text;
        const char* Why;
    } cases[] = {
        {"Plain", "unit Plain;\ninterface\nimplementation\nend.\n", ""},
        {"Bom", "\xEF\xBB\xBF{ c }\nunit Bom;", ""},
        {"Wide", utf16, ""},
        // A unit that refuses one setting, and one whose heading is included.
        {"Refuses", "{$IFDEF INCLUDEMODE}\nThis unit must not be included\n{$ENDIF}\nunit Refuses;", ""},
        {"Included", "{$I Included.inc}\ninterface\n", ""},
        {"Inc", "//unit Inc;\n{$ifdef SECTION_INTERFACE}\ntype\n{$endif}\n", "its first word is \"type\", not \"unit\""},
        {"Prog", "program Prog;\nbegin\nend.\n", "its first word is \"program\", not \"unit\""},
        {"Empty", "", "it holds no code"},
        {"Open", "{ a comment never closed\nunit Open;", "it holds no code"},
    };
    for (const auto& c : cases) {
        Write(std::string(c.Name) + ".pas", c.Text);
        EXPECT_EQ(WhyNoUnit(Root + "/" + c.Name + ".pas"), c.Why) << c.Name;
    }
    EXPECT_EQ(WhyNoUnit(Root + "/Absent.pas"), "");
    // A start longer than what is read tells nothing.
    Write("Long.pas", "{" + std::string(300 * 1024, ' ') + "}\nunit Long;");
    EXPECT_EQ(WhyNoUnit(Root + "/Long.pas"), "");

    const TLibraryFolder lib = ScanLibraryFolder(Root);
    std::vector<std::string> names;
    for (const TLibraryUnit& u : lib.Units) names.push_back(u.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Bom", "Included", "Long", "Plain", "Refuses", "Wide"}));
    EXPECT_EQ(lib.Warnings, (std::vector<std::string>{
                                "Not a unit, passed over: Empty.pas (it holds no code)",
                                "Not a unit, passed over: Inc.pas (its first word is \"type\", not \"unit\")",
                                "Not a unit, passed over: Open.pas (it holds no code)",
                                "Not a unit, passed over: Prog.pas (its first word is \"program\", not \"unit\")",
                            }));
    // Those are the files the library's run never takes for a used unit.
    EXPECT_EQ(lib.NotUnits, (std::vector<std::string>{Root + "/Empty.pas", Root + "/Inc.pas", Root + "/Open.pas",
                                                      Root + "/Prog.pas"}));
}

// Of the files a scan passes over, those no unit can be read from are the
// run's to pass over too: a file whose name is no unit name, a script in a
// folder whose name holds a control character. A second unit of a name, or
// a unit in such a folder, is a unit still.
TEST_F(LibraryFolderScanTest, OnlyFilesThatAreNoUnitsAreNamedAsSuch) {
    Write("a/Dup.pas");
    Write("b/Dup.pas");
    Write("my notes.pas");
    Write("Odd\nDir/Kept.pas");
    Write("Odd\nDir/Script.pas", "var X: Integer;\nbegin\nend.\n");
    const TLibraryFolder lib = ScanLibraryFolder(Root);
    ASSERT_EQ(lib.Units.size(), 1u);
    EXPECT_EQ(lib.Units[0].Name, "Dup");
    EXPECT_EQ(lib.Warnings.size(), 3u);
    // The second by path stands behind the first, for the run to take
    // where the first cannot be read.
    ASSERT_EQ(lib.Twins.size(), 1u);
    EXPECT_EQ(lib.Twins[0].File.RelativePath, "b/Dup.pas");
    EXPECT_EQ(TwinWarnings(lib),
              (std::vector<std::string>{"Unit Dup found twice, passed over: b/Dup.pas (documented: a/Dup.pas)"}));
    EXPECT_EQ(lib.NotUnits, (std::vector<std::string>{Root + "/my notes.pas", Root + "/Odd\nDir/Script.pas"}));
}

}  // namespace
}  // namespace orl
