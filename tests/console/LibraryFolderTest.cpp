// A library without a program, documented from its folder in one command:
// every unit of the folder and its subfolders, as if a program used them
// all, with the project named after the folder; and what a run did not find,
// named once in one block.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

constexpr long long kTimeLimitMs = 60000;

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

std::size_t Count(const std::string& Text, const std::string& Part) {
    std::size_t n = 0;
    for (std::size_t at = Text.find(Part); at != std::string::npos; at = Text.find(Part, at + 1)) ++n;
    return n;
}

std::string Unit(const std::string& Name, const std::string& Uses = {}, const std::string& Intf = {}) {
    return "unit " + Name + ";\ninterface\n" + (Uses.empty() ? std::string() : "uses " + Uses + ";\n") + Intf +
           "implementation\nend.\n";
}

// Every file below Folder with its size and modification time: what a run
// must leave as it was.
std::map<std::string, std::string> Snapshot(const std::string& Folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(Folder)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        files[e.path().string()] = std::to_string(st.st_size) + "@" + std::to_string(st.st_mtim.tv_sec) + "." +
                                   std::to_string(st.st_mtim.tv_nsec);
    }
    return files;
}

class LibraryFolderTest : public ::testing::Test {
public:
    std::string Lib() const { return Home.Root + "/src/MyLib"; }
    std::string Site(const std::string& Name) const { return Home.OutputRoot() + "/" + Name; }
    void WriteLibrary() const {
        WriteText(Lib() + "/Core/Lib.Core.pas", Unit("Lib.Core", "", "type TCoreThing = class end;\n"));
        // Found whatever the extension's letter case; it uses a unit of
        // another subfolder, found through the library's folders.
        WriteText(Lib() + "/Net/Lib.Net.PAS", Unit("Lib.Net", "Lib.Core", "type TNetThing = class(TCoreThing) end;\n"));
        WriteText(Lib() + "/Lib.Utils.pas", Unit("Lib.Utils", "", "procedure Helper;\n"));
        // A unit named as the folder, used by another: the program that uses
        // them all is named otherwise.
        WriteText(Lib() + "/MyLib.pas", Unit("MyLib", "", "const Version = 1;\n"));
        WriteText(Lib() + "/Lib.Version.pas", Unit("Lib.Version", "MyLib"));
        // A unit of one name in two folders: the first by path is documented.
        WriteText(Lib() + "/a/Dup.pas", Unit("Dup", "", "const InA = 1;\n"));
        WriteText(Lib() + "/b/Dup.pas", Unit("Dup", "", "this is no Pascal\n"));
        // Hidden folders, programs and packages stay out.
        WriteText(Lib() + "/.git/Secret.pas", "this is no Pascal\n");
        WriteText(Lib() + "/Demo.dpr", "program Demo;\nthis is no Pascal\n");
        WriteText(Lib() + "/Pack.dpk", "package Pack;\nthis is no Pascal\n");
        // A file whose name is no unit name is passed over, and said to be.
        WriteText(Lib() + "/my notes.pas", "this is no Pascal\n");
    }
    TConsoleHome Home;
};

TEST_F(LibraryFolderTest, AFolderIsDocumentedAsIfAProgramUsedEveryUnitInIt) {
    WriteLibrary();
    const std::map<std::string, std::string> before = Snapshot(Lib());
    const TProgramResult r = Home.Run({Lib() + "/", "/A-"}, {}, kTimeLimitMs);
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "Analyzing: " + Lib() + " (6 units)\n")) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "Unit Dup found twice, passed over: b/Dup.pas (documented: a/Dup.pas)"))
        << r.Output;
    EXPECT_TRUE(Contains(r.Output, "No unit name, passed over: my notes.pas")) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "Output in " + Site("MyLib") + "\n")) << r.Output;
    // Nothing was missed: no block of files not found.
    EXPECT_FALSE(Contains(r.Output, "not found")) << r.Output;

    // The project is named after the folder; the site has every unit.
    const std::string modules = ReadFileBytes(Site("MyLib") + "/ModuleIndex.htm");
    for (const char* unit : {"Lib.Core", "Lib.Net", "Lib.Utils", "Dup", "MyLib", "Lib.Version"}) EXPECT_TRUE(Contains(modules, unit)) << unit;
    for (const char* unit : {"Secret", "Demo", "Pack", "notes"}) EXPECT_FALSE(Contains(modules, unit)) << unit;
    const std::string classes = ReadFileBytes(Site("MyLib") + "/ClassIndex.htm");
    EXPECT_TRUE(Contains(classes, "TNetThing")) << classes;
    const std::string status = ReadFileBytes(Site("MyLib") + "/_Status.txt");
    EXPECT_TRUE(Contains(status, Lib() + " (and subfolders)")) << status;
    EXPECT_FALSE(Contains(status, "Missing:")) << status;

    // The run wrote nothing into the library's folder.
    EXPECT_EQ(Snapshot(Lib()), before);
}

// A library that keeps an include file as ".pas" beside its units (its unit
// heading commented out, its parts chosen by the including unit's defines):
// that file is no unit of the library and is named so, while the unit that
// includes it is documented with what it brings in. Used as a unit, it
// failed the whole run as a file that could not be loaded.
TEST_F(LibraryFolderTest, AnIncludeFileKeptAsPasIsNamedAndStillIncluded) {
    const std::string lib = Home.Root + "/src/HtmlLike/source";
    WriteText(lib + "/unicodestringslcl.pas",
              "//unit unicodestringslcl;\n//\n//{$mode objfpc}{$H+}\n//\n//interface\n\n"
              "{$ifdef SECTION_INTERFACE}\ntype\n  { TUnicodeStrings class }\n\n"
              "  TUnicodeStrings = class(TObject)\n  public\n    function Count: Integer;\n  end;\n"
              "{$endif}\n\n//implementation\n\n{$ifdef SECTION_IMPLEMENTATION}\n"
              "function TUnicodeStrings.Count: Integer;\nbegin\n  Result := 0;\nend;\n{$endif}\n\n//end.\n");
    WriteText(lib + "/HtmlMisc.pas",
              "unit HtmlMisc;\n\n{$ifdef FPC}{$mode delphi}{$endif}\n\ninterface\n\n"
              "{$define SECTION_INTERFACE}\n  {$include 'unicodestringslcl.pas'}\n{$undef SECTION_INTERFACE}\n\n"
              "type\n  THtmlStrings = class(TUnicodeStrings)\n  end;\n\nimplementation\n\n"
              "{$define SECTION_IMPLEMENTATION}\n  {$include 'unicodestringslcl.pas'}\n"
              "{$undef SECTION_IMPLEMENTATION}\n\nend.\n");
    WriteText(lib + "/HtmlView.pas", "{ The viewer. }\n{$I-}\nUNIT HtmlView;\ninterface\nuses HtmlMisc;\n"
                                     "type\n  THtmlViewer = class(THtmlStrings)\n  end;\nimplementation\nend.\n");
    const TProgramResult r = Home.Run({lib, "/A-"}, {}, kTimeLimitMs);
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    const std::string warning =
        "Not a unit, passed over: unicodestringslcl.pas (its first word is \"type\", not \"unit\")";
    EXPECT_TRUE(Contains(r.Output, warning)) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "Analyzing: " + lib + " (2 units)\n")) << r.Output;
    EXPECT_FALSE(Contains(r.Output, "Error loading module")) << r.Output;
    EXPECT_FALSE(Contains(r.Output, "not found")) << r.Output;
    const std::string status = ReadFileBytes(Site("HtmlLike") + "/_Status.txt");
    EXPECT_TRUE(Contains(status, warning)) << status;
    const std::string modules = ReadFileBytes(Site("HtmlLike") + "/ModuleIndex.htm");
    EXPECT_TRUE(Contains(modules, "HtmlMisc")) << modules;
    EXPECT_FALSE(Contains(modules, "unicodestringslcl")) << modules;
    // What the include file declares is documented as the including unit's.
    const std::string classes = ReadFileBytes(Site("HtmlLike") + "/ClassIndex.htm");
    for (const char* type : {"TUnicodeStrings", "THtmlStrings", "THtmlViewer"})
        EXPECT_TRUE(Contains(classes, type)) << type;
}

// The documents of the site, the run's time masked.
std::map<std::string, std::string> Documents(const std::string& Site) {
    std::map<std::string, std::string> documents;
    for (const auto& e : fs::directory_iterator(Site))
        if (e.path().extension() == ".htm")
            documents[e.path().filename().string()] = std::regex_replace(
                ReadFileBytes(e.path().string()), std::regex(R"(\d\d/\d\d/\d\d( \d\d:\d\d:\d\d)?)"), "<date>");
    return documents;
}

// The folder's name names the project whether or not the path ends in a
// delimiter; two runs give the same site.
TEST_F(LibraryFolderTest, TwoRunsOfAFolderGiveTheSameDocuments) {
    WriteLibrary();
    ASSERT_EQ(Home.Run({Lib(), "/Q"}, {}, kTimeLimitMs).ExitCode, 0);
    const std::map<std::string, std::string> first = Documents(Site("MyLib"));
    const TProgramResult again = Home.Run({Lib() + "/", "/Q"}, {}, kTimeLimitMs);
    ASSERT_EQ(again.ExitCode, 0) << again.Output;
    EXPECT_EQ(again.Output, "");
    const std::map<std::string, std::string> second = Documents(Site("MyLib"));
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

// The library's project the cache keeps is this program's own: left empty or
// cut short (a run ended while writing it, a full disk), it is made again as
// for a first run, keeping every value it still holds, so that the user's
// options before the cut stay; the next run documents the library as the
// first did. Kept as it was, the run failed naming it, and every run after.
TEST_F(LibraryFolderTest, ACachedProjectLeftEmptyOrCutShortIsMadeAgain) {
    WriteLibrary();
    ASSERT_EQ(Home.Run({Lib(), "/Q"}, {}, kTimeLimitMs).ExitCode, 0);
    std::string project;
    for (const auto& e : fs::recursive_directory_iterator(Home.Root + "/.cache"))
        if (e.path().filename() == "MyLib.orp") project = e.path().string();
    ASSERT_FALSE(project.empty());
    // The user's own choices, early in the file and late in it.
    std::string whole = ReadFileBytes(project);
    ASSERT_TRUE(Contains(whole, "\r\nDescription=\r\n")) << whole;
    whole.replace(whole.find("\r\nDescription=\r\n"), 15, "\r\nDescription=Mine");
    ASSERT_TRUE(Contains(whole, "\r\nDefines=\r\n")) << whole;
    whole.replace(whole.find("\r\nDefines=\r\n"), 11, "\r\nDefines=MINE");
    const std::size_t searchDirs = whole.find("SearchDirs=" + Lib() + "<+>");
    ASSERT_NE(searchDirs, std::string::npos) << whole;
    const std::size_t path = whole.find("\r\nPath=");
    ASSERT_NE(path, std::string::npos) << whole;
    const std::string mainLine = whole.substr(path, whole.find("\r\n", path + 2) + 2 - path);
    const struct {
        const char* Name;
        std::size_t Length;  // of the file's start kept
        bool KeepsDescription, KeepsDefines;
    } cases[] = {
        {"Empty", 0, false, false},
        {"CutInItsMainFile", path + 12, true, false},
        {"CutInItsSearchFolder", searchDirs + 20, true, false},
        {"CutAfterItsDefines", whole.find("Defines=MINE") + 14, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteText(project, whole.substr(0, c.Length));
        const TProgramResult r = Home.Run({Lib(), "/Q"}, {}, kTimeLimitMs);
        EXPECT_EQ(r.ExitCode, 0) << r.Output;
        EXPECT_EQ(r.Output, "");
        EXPECT_TRUE(Contains(ReadFileBytes(Site("MyLib") + "/ModuleIndex.htm"), "Lib.Version"));
        const std::string made = ReadFileBytes(project);
        EXPECT_TRUE(Contains(made, mainLine)) << made;
        EXPECT_TRUE(Contains(made, "\r\nSearchDirs=" + Lib() + "<+>\r\n")) << made;
        EXPECT_TRUE(Contains(made, "\r\nCompleteParsing=0\r\n")) << made;
        EXPECT_EQ(Contains(made, "\r\nDescription=Mine\r\n"), c.KeepsDescription) << made;
        EXPECT_EQ(Contains(made, "\r\nDefines=MINE\r\n"), c.KeepsDefines) << made;
    }
}

// An excluded folder is passed over with what lies below it, in a folder run
// as in a project run whose units are found by searching the library's
// folder and the folders below: the folder run documented sub/deeper's units
// although the search below sub passed them over.
TEST_F(LibraryFolderTest, AnExcludedFolderIsLeftOutWithWhatLiesBelowIt) {
    WriteText(Lib() + "/Lib.Top.pas", Unit("Lib.Top"));
    WriteText(Lib() + "/sub/Lib.Sub.pas", Unit("Lib.Sub"));
    WriteText(Lib() + "/sub/deeper/Lib.Deeper.pas", Unit("Lib.Deeper"));
    WriteText(Lib() + "/sub/deeper/still/Lib.Deepest.pas", Unit("Lib.Deepest"));
    const auto left = [&](const std::string& Site, const TProgramResult& R) {
        const std::string modules = ReadFileBytes(Site + "/ModuleIndex.htm");
        EXPECT_TRUE(Contains(modules, "Lib.Top")) << modules;
        for (const char* unit : {"Lib.Sub", "Lib.Deeper", "Lib.Deepest"}) EXPECT_FALSE(Contains(modules, unit)) << unit;
        // Left out, not missed.
        EXPECT_FALSE(Contains(R.Output, "not found")) << R.Output;
    };

    ASSERT_EQ(Home.Run({Lib(), "/Q"}, {}, kTimeLimitMs).ExitCode, 0);
    std::string project;
    for (const auto& e : fs::recursive_directory_iterator(Home.Root + "/.cache"))
        if (e.path().filename() == "MyLib.orp") project = e.path().string();
    ASSERT_FALSE(project.empty());
    std::string whole = ReadFileBytes(project);
    ASSERT_TRUE(Contains(whole, "\r\nExcludedSearchDirs=\r\n")) << whole;
    whole.replace(whole.find("\r\nExcludedSearchDirs=\r\n"), 24, "\r\nExcludedSearchDirs=" + Lib() + "/sub\r\n");
    WriteText(project, whole);
    {
        SCOPED_TRACE("folder run");
        const TProgramResult r = Home.Run({Lib()}, {}, kTimeLimitMs);
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        left(Site("MyLib"), r);
    }
    {
        SCOPED_TRACE("project run");
        const std::string app = Home.Root + "/src/App";
        WriteText(app + "/App.dpr", "program App;\nuses Lib.Top, Lib.Sub, Lib.Deeper, Lib.Deepest;\nbegin\nend.\n");
        WriteText(app + "/App.orp", "[Project]\nPath=App.dpr\nSearchDirs=" + Lib() + "<+>\nExcludedSearchDirs=" + Lib() +
                                        "/sub\n");
        const TProgramResult r = Home.Run({app + "/App.orp"}, {}, kTimeLimitMs);
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        const std::string modules = ReadFileBytes(Site("App") + "/ModuleIndex.htm");
        EXPECT_TRUE(Contains(modules, "Lib.Top")) << modules;
        for (const char* unit : {"Lib.Sub", "Lib.Deeper", "Lib.Deepest"}) EXPECT_FALSE(Contains(modules, unit)) << unit;
    }
}

// The page of the element whose heading is Title.
std::string PageOf(const std::string& Site, const std::string& Title) {
    for (const auto& e : fs::directory_iterator(Site))
        if (const std::string page = ReadFileBytes(e.path().string()); Contains(page, "<h1>" + Title + "</h1>"))
            return page;
    return {};
}

// Each unit of a library is read as it is written, whichever kind most of the
// library writes: XML documentation comments as XML (the summary is text, its
// references links), plain comments as plain text; the status report says
// so. A library that mixes the two loses neither.
TEST_F(LibraryFolderTest, AFolderRunReadsEachUnitInTheCommentTypeItIsWrittenIn) {
    const std::string xmlUnit =
        "type\n  TWidget = class\n  public\n"
        "    /// <summary>Draws the widget; see <see cref=\"TGadget\"/>.</summary>\n"
        "    /// <remarks>Twice when scaled.</remarks>\n"
        "    /// <param name=\"Scale\">How large.</param>\n"
        "    procedure Draw(Scale: Integer);\n  end;\n"
        "  /// <summary>A gadget.</summary>\n  TGadget = class\n  end;\n";
    struct Case {
        const char* Library;
        int PlainUnits;  // beside the one unit of XML comments
    };
    for (const Case c : {Case{"MostlyXml", 0}, Case{"MostlyPlain", 12}}) {
        SCOPED_TRACE(c.Library);
        TConsoleHome home;
        const std::string lib = home.Root + "/src/" + c.Library;
        WriteText(lib + "/Doc.Core.pas", Unit("Doc.Core", "", xmlUnit));
        WriteText(lib + "/Doc.Extra.pas", Unit("Doc.Extra", "", "{ Plain here: <b> is text. }\nprocedure Extra;\n"));
        for (int i = 0; i < c.PlainUnits; ++i) {
            const std::string name = "Doc.Plain" + std::to_string(i);
            WriteText(lib + "/" + name + ".pas", Unit(name, "", "{ Does step " + std::to_string(i) + ". }\nprocedure Step;\n"));
        }
        const TProgramResult r = home.Run({lib, "/Q"}, {}, kTimeLimitMs);
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        const std::string site = home.OutputRoot() + "/" + c.Library;
        const std::string status = ReadFileBytes(site + "/_Status.txt");
        EXPECT_TRUE(Contains(status, "Comment type:             each unit as it is written: XML tags where it holds "
                                     "XML documentation comments (/// <summary>), Normal elsewhere\r\n"))
            << status;
        const std::string draw = PageOf(site, "TWidget.Draw");
        ASSERT_FALSE(draw.empty());
        EXPECT_TRUE(Contains(draw, "Draws the widget; see ")) << draw;
        EXPECT_TRUE(Contains(draw, "Twice when scaled.")) << draw;
        for (const char* raw : {"&lt;see", "&lt;summary", "&lt;/summary", "&lt;remarks", "&lt;param"})
            EXPECT_FALSE(Contains(draw, raw)) << raw << "\n" << draw;
        EXPECT_TRUE(Contains(ReadFileBytes(site + "/Settings.htm"), "Comments were read as each unit is written"));
        const std::string extra = PageOf(site, "Extra");
        ASSERT_FALSE(extra.empty());
        EXPECT_TRUE(Contains(extra, "Plain here: &lt;b&gt; is text.")) << extra;
    }

    // The library's project: one made by an earlier release (without the
    // key) reads so from its next run on; one whose comment type the user
    // chose (the key 0) keeps that type.
    TConsoleHome plainHome;
    const std::string plain = plainHome.Root + "/src/Plain";
    WriteText(plain + "/Plain.Core.pas", Unit("Plain.Core", "", "{ Draws it. }\nprocedure Draw;\n"));
    ASSERT_EQ(plainHome.Run({plain, "/Q"}, {}, kTimeLimitMs).ExitCode, 0);
    std::string project;
    for (const auto& e : fs::recursive_directory_iterator(plainHome.Root + "/.cache"))
        if (e.path().filename() == "Plain.orp") project = e.path().string();
    ASSERT_FALSE(project.empty());
    const std::string written = ReadFileBytes(project);
    ASSERT_TRUE(Contains(written, "CommentsAsWritten=1\r\n")) << written;
    const auto statusAfterRunOf = [&](const std::string& text) {
        WriteText(project, text);
        EXPECT_EQ(plainHome.Run({plain, "/Q"}, {}, kTimeLimitMs).ExitCode, 0);
        return ReadFileBytes(plainHome.OutputRoot() + "/Plain/_Status.txt");
    };
    std::string before = written;
    before.erase(before.find("CommentsAsWritten=1\r\n"), std::string("CommentsAsWritten=1\r\n").size());
    EXPECT_TRUE(Contains(statusAfterRunOf(before), "Comment type:             each unit as it is written"));
    EXPECT_TRUE(Contains(ReadFileBytes(project), "CommentsAsWritten=1\r\n"));
    std::string chosen = written;
    chosen.replace(chosen.find("CommentsAsWritten=1"), 19, "CommentsAsWritten=0");
    EXPECT_TRUE(Contains(statusAfterRunOf(chosen), "Comment type:             Normal\r\n"));
    EXPECT_TRUE(Contains(ReadFileBytes(project), "CommentsAsWritten=0\r\n"));
}

// A project of the user's own reads every unit in its comment type, as the
// project says: XML documentation comments in a Normal project keep their tags.
TEST_F(LibraryFolderTest, AProjectReadsEveryUnitInItsOwnCommentType) {
    const std::string dir = Home.Root + "/src/app";
    WriteText(dir + "/Doc.Core.pas",
              Unit("Doc.Core", "", "type\n  /// <summary>A gadget.</summary>\n  /// <remarks>Small.</remarks>\n"
                                   "  TGadget = class\n  end;\n"));
    WriteText(dir + "/App.dpr", "program App;\nuses Doc.Core;\nbegin\nend.\n");
    ASSERT_EQ(Home.Run({dir + "/App.dpr", "/Q"}, {}, kTimeLimitMs).ExitCode, 0);
    const std::string status = ReadFileBytes(Home.OutputRoot() + "/App/_Status.txt");
    EXPECT_TRUE(Contains(status, "Comment type:             Normal\r\n")) << status;
    const std::string gadget = PageOf(Home.OutputRoot() + "/App", "TGadget");
    EXPECT_TRUE(Contains(gadget, "&lt;/summary&gt;")) << gadget;
}

TEST_F(LibraryFolderTest, AFolderWithoutUnitsIsAClearError) {
    WriteText(Lib() + "/readme.txt", "no units here\n");
    WriteText(Lib() + "/App.dpr", "program App;\nbegin\nend.\n");
    const TProgramResult r = Home.Run({Lib()}, {}, kTimeLimitMs);
    EXPECT_EQ(r.ExitCode, 99) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "No unit (.pas file) found in the folder " + Lib() + " or its subfolders"))
        << r.Output;
    EXPECT_FALSE(fs::exists(Site("MyLib")));
}

// A used unit, an include file and a form file that are not there are named
// once, each with the module that wanted it, on the console and in the
// status report; the run goes on.
TEST_F(LibraryFolderTest, WhatARunDidNotFindIsNamedOnceWithWhoWantedIt) {
    const std::string dir = Home.Root + "/src/app";
    WriteText(dir + "/App.dpr", "program App;\nuses Gone, Here;\nbegin\nend.\n");
    WriteText(dir + "/Here.pas", "unit Here;\ninterface\nuses Gone;\n{$I missing.inc}\nimplementation\n"
                                 "{$R *.dfm}\nend.\n");
    const TProgramResult r = Home.Run({dir + "/App.dpr", "/A+"}, {}, kTimeLimitMs);
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    const std::string block = "Warning: 1 unit, 1 include file, 1 form file not found; the run went on without them\n"
                              "  unit Gone, used by App and Here\n"
                              "  include file missing.inc, included by Here\n"
                              "  form file Here.dfm, for Here\n";
    EXPECT_TRUE(Contains(r.Output, block)) << r.Output;
    EXPECT_EQ(Count(r.Output, "not found; the run went on"), 1u) << r.Output;
    const std::string status = ReadFileBytes(Home.OutputRoot() + "/App/_Status.txt");
    EXPECT_TRUE(Contains(status, "Missing:                  1 unit, 1 include file, 1 form file not found; the run "
                                 "went on without them\r\n"
                                 "                          unit Gone, used by App and Here\r\n"
                                 "                          include file missing.inc, included by Here\r\n"
                                 "                          form file Here.dfm, for Here\r\n\r\n"))
        << status;
    // Quiet: nothing printed, the report the same.
    const TProgramResult quiet = Home.Run({dir + "/App.dpr", "/A+", "/Q"}, {}, kTimeLimitMs);
    ASSERT_EQ(quiet.ExitCode, 0) << quiet.Output;
    EXPECT_EQ(quiet.Output, "");
    EXPECT_TRUE(Contains(ReadFileBytes(Home.OutputRoot() + "/App/_Status.txt"), "unit Gone, used by App and Here"));
}

// A run that fails in its parse still names what it did not find until
// then, before the error, and does not say it went on without it. (A run
// of the library's folder would leave the unit out instead.)
TEST_F(LibraryFolderTest, AFailedRunStillNamesWhatItDidNotFind) {
    const std::string dir = Home.Root + "/src/failing";
    WriteText(dir + "/A.pas", Unit("A", "Gone"));
    WriteText(dir + "/B.pas", "unit B;\ninterface\nuses A;\nimplementation\nprocedure P;\nbegin\n  X.Y = 1;\nend;\nend.\n");
    WriteText(dir + "/Main.dpr", "program Main;\nuses A, B;\nbegin\nend.\n");
    const TProgramResult r = Home.Run({dir + "/Main.dpr"}, {}, kTimeLimitMs);
    EXPECT_EQ(r.ExitCode, 99) << r.Output;
    const std::size_t block = r.Output.find("Warning: 1 unit not found before the run failed\n  unit Gone, used by A\n");
    const std::size_t error = r.Output.find("Syntax error");
    ASSERT_NE(block, std::string::npos) << r.Output;
    ASSERT_NE(error, std::string::npos) << r.Output;
    EXPECT_LT(block, error);
}

// Many files missed by many modules: the block stays bounded, naming a few
// modules per file and counting the files it does not name.
TEST_F(LibraryFolderTest, AManyFilesNotFoundBlockIsBounded) {
    const std::string dir = Home.Root + "/src/many";
    std::string uses;
    for (int i = 0; i < 60; ++i) uses += (i > 0 ? ", Gone" : "Gone") + std::to_string(100 + i);
    for (int u = 0; u < 5; ++u) WriteText(dir + "/U" + std::to_string(u) + ".pas", Unit("U" + std::to_string(u), uses));
    const TProgramResult r = Home.Run({dir}, {}, kTimeLimitMs);
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "Warning: 60 units not found; the run went on without them\n"
                                   "  unit Gone100, used by U0, U1, U2 and 2 more\n"))
        << r.Output;
    EXPECT_TRUE(Contains(r.Output, "  unit Gone139, used by U0, U1, U2 and 2 more\n  and 20 more (20 units)\n"))
        << r.Output;
    EXPECT_FALSE(Contains(r.Output, "Gone140")) << r.Output;
}

// Libraries documented through their folders of sources are named after
// the folder above; two of one name never replace each other's site in
// silence.
TEST_F(LibraryFolderTest, LibrariesDocumentedThroughTheirSourceFoldersKeepApart) {
    const std::string first = Home.Root + "/a/MyLib/Source", second = Home.Root + "/b/MyLib/Source",
                      other = Home.Root + "/c/Other/src";
    WriteText(first + "/First.pas", Unit("First"));
    WriteText(second + "/Second.pas", Unit("Second"));
    WriteText(other + "/Third.pas", Unit("Third"));
    TProgramResult r = Home.Run({first, "/Q"}, {}, kTimeLimitMs);
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    ASSERT_TRUE(Contains(ReadFileBytes(Site("MyLib") + "/ModuleIndex.htm"), "First"));
    r = Home.Run({other, "/Q"}, {}, kTimeLimitMs);
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_TRUE(Contains(ReadFileBytes(Site("Other") + "/ModuleIndex.htm"), "Third"));
    EXPECT_FALSE(fs::exists(Site("Source")));
    EXPECT_FALSE(fs::exists(Site("src")));
    // The second MyLib would replace the first one's site: refused, named.
    const auto before = Snapshot(Site("MyLib"));
    r = Home.Run({second, "/Q"}, {}, kTimeLimitMs);
    EXPECT_EQ(r.ExitCode, 99) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "Refusing the output folder " + Site("MyLib") + ": it holds the site of the folder " +
                                       first + ", another library of the same name"))
        << r.Output;
    EXPECT_EQ(Snapshot(Site("MyLib")), before);
    // The first is run again as before.
    r = Home.Run({first, "/Q"}, {}, kTimeLimitMs);
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    // Once the first library is gone, the second takes its site, and says so.
    fs::remove_all(Home.Root + "/a");
    r = Home.Run({second}, {}, kTimeLimitMs);
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "Warning: The site " + Site("MyLib") + " documented the folder " + first +
                                       ", which is no longer there"))
        << r.Output;
    EXPECT_TRUE(Contains(ReadFileBytes(Site("MyLib") + "/ModuleIndex.htm"), "Second"));
}

// Names Linux allows that a project would read otherwise are refused,
// naming the folder and why, and never taken for another folder.
TEST_F(LibraryFolderTest, AFolderNameAProjectWouldMisreadIsRefusedForIt) {
    const struct {
        std::string Name;
        std::string Why;
    } cases[] = {{"back\\slash", "which the paths of a project read as a folder delimiter"},
                 {"$(HOME)", "which the folders of a project read as the start of a variable"},
                 {"caf\xE9", "bytes that are not UTF-8"},
                 // A project's folders are a list: ";" parts it, "<+>" marks
                 // one taken with its subfolders, and each is trimmed.
                 {"semi;colon", "which the folders of a project read as the end of one folder"},
                 {"amp&lt;", "which the folders of a project read as the end of one folder"},
                 {"plus<+>sub", "which the folders of a project read as the mark of a folder taken with its"},
                 {"trailing ", "which the folders of a project drop"}};
    // The folder a "\\" would name otherwise is there too.
    WriteText(Home.Root + "/src/back/slash/Other.pas", Unit("Other"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string folder = Home.Root + "/src/" + c.Name;
        WriteText(folder + "/U.pas", Unit("U"));
        const TProgramResult r = Home.Run({folder}, {}, kTimeLimitMs);
        EXPECT_EQ(r.ExitCode, 99) << r.Output;
        EXPECT_TRUE(Contains(r.Output, "Cannot document the folder " + Home.Root + "/src/")) << r.Output;
        EXPECT_TRUE(Contains(r.Output, c.Why)) << r.Output;
        EXPECT_FALSE(Contains(r.Output, "Invalid UTF-8")) << r.Output;
        EXPECT_FALSE(Contains(r.Output, "Analyzing")) << r.Output;
        EXPECT_FALSE(fs::exists(Site("slash")));
    }
    // A line break in the name is shown escaped: the message stays one line,
    // and no line of the name's own making follows it.
    const std::string broken = Home.Root + "/src/two\nOutput in " + Home.Root;
    WriteText(broken + "/U.pas", Unit("U"));
    WriteText(Lib() + "/sub\nWarning: x/V.pas", Unit("V"));
    WriteText(Lib() + "/W.pas", Unit("W"));
    for (const std::string& folder : {broken, Lib()}) {
        const TProgramResult r = Home.Run({folder}, {}, kTimeLimitMs);
        EXPECT_FALSE(Contains(r.Output, "\nOutput in " + Home.Root + ": ")) << r.Output;
        EXPECT_FALSE(Contains(r.Output, "\nWarning: x/")) << r.Output;
    }
    EXPECT_TRUE(Contains(Home.Run({broken}, {}, kTimeLimitMs).Output, "two\\x0AOutput in "));
}

// A source file documented on its own is the main file of a project made
// for it: a path of it that the project would read otherwise is refused,
// naming the file and why, never taken for another file.
TEST_F(LibraryFolderTest, ASourceFilePathAProjectWouldMisreadIsRefusedForIt) {
    const struct {
        std::string Folder;
        std::string Why;
    } cases[] = {{"back\\slash", "which the paths of a project read as a folder delimiter"},
                 {"$(HOME)", "which a project reads as the start of a variable"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Folder);
        const std::string main = Home.Root + "/src/" + c.Folder + "/P.dpr";
        WriteText(main, "program P;\nuses U;\nbegin\nend.\n");
        WriteText(Home.Root + "/src/" + c.Folder + "/U.pas", Unit("U"));
        const TProgramResult r = Home.Run({main}, {}, kTimeLimitMs);
        EXPECT_EQ(r.ExitCode, 99) << r.Output;
        EXPECT_TRUE(Contains(r.Output, "Refusing the source file " + main + ": ")) << r.Output;
        EXPECT_TRUE(Contains(r.Output, c.Why)) << r.Output;
        EXPECT_FALSE(Contains(r.Output, "Cannot find")) << r.Output;
        EXPECT_FALSE(fs::exists(Site("P")));
    }
}

// A project file in a folder whose name holds a "\\" is that file: the
// project's Windows reading of its path names another one (here a decoy of
// another program) or none, and neither is run in its place.
TEST_F(LibraryFolderTest, AProjectFilePathAProjectWouldMisreadIsRefusedForIt) {
    const std::string own = Home.Root + "/src/back\\slash";
    const std::string decoy = Home.Root + "/src/back/slash";
    WriteText(own + "/P.dpr", "program P;\nbegin\nend.\n");
    WriteText(own + "/P.orp", "[Project]\nPath=P.dpr\n");
    for (const bool withDecoy : {true, false}) {
        SCOPED_TRACE(withDecoy ? "beside a decoy" : "alone");
        if (withDecoy) {
            WriteText(decoy + "/Decoy.dpr", "program Decoy;\nbegin\nend.\n");
            WriteText(decoy + "/P.orp", "[Project]\nPath=Decoy.dpr\n");
        } else {
            fs::remove_all(decoy);
        }
        const TProgramResult r = Home.Run({own + "/P.orp"}, {}, kTimeLimitMs);
        EXPECT_EQ(r.ExitCode, 99) << r.Output;
        EXPECT_TRUE(Contains(r.Output, "Refusing the project file " + own + "/P.orp: ")) << r.Output;
        EXPECT_TRUE(Contains(r.Output, "which the paths of a project read as a folder delimiter")) << r.Output;
        EXPECT_FALSE(Contains(r.Output, "Decoy")) << r.Output;
        EXPECT_FALSE(Contains(r.Output, "Cannot find")) << r.Output;
        EXPECT_FALSE(fs::exists(Site("P")));
    }
}

// A "\\" in the file's own name, beside the file its Windows reading names:
// the file is refused for its name, the other never run in its place.
TEST_F(LibraryFolderTest, AFileWhoseOwnNameHoldsABackslashIsNotTakenForAnother) {
    const std::string dir = Home.Root + "/src/two";
    WriteText(dir + "/A\\B.dpr", "program P;\nbegin\nend.\n");
    WriteText(dir + "/A\\B.orp", "[Project]\nPath=A\\B.dpr\n");
    WriteText(dir + "/A/B.dpr", "program Decoy;\nbegin\nend.\n");
    WriteText(dir + "/A/B.orp", "[Project]\nPath=B.dpr\n");
    for (const std::string kind : {"project", "source"}) {
        SCOPED_TRACE(kind);
        const std::string given = dir + (kind == "project" ? "/A\\B.orp" : "/A\\B.dpr");
        const TProgramResult r = Home.Run({given}, {}, kTimeLimitMs);
        EXPECT_EQ(r.ExitCode, 99) << r.Output;
        EXPECT_TRUE(Contains(r.Output, "Refusing the " + kind + " file " + given + ": the run's name \"A\\B\" holds a "
                                       "path delimiter")) << r.Output;
        EXPECT_FALSE(Contains(r.Output, "Decoy")) << r.Output;
        EXPECT_FALSE(fs::exists(Site("B")));
    }
}

}  // namespace
}  // namespace orl::test
