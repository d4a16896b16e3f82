/*
 * Checks how project option files are found and read, using small files that each test writes into
 * a temporary folder. The compiler version decides which kind of file is looked for beside the
 * main file, so a test has to write the extension that matches the version it passes. Most tests
 * go through ReadOptions, which calls ReadProjectOptionFile and gathers its outputs in one
 * OptionResult. The last two tests check the choice of extension and the splitting of unit aliases
 * directly.
 */
#include "analysis/PProjectOptionFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

using testing::TempFolder;
using V = TCompilerVersion;

// Holds the outputs of one read. buildConfig is an input as well: it carries the wanted
// configuration in and the one actually used out.
struct OptionResult {
    bool read = false;
    std::string buildConfig, searchPath, unitAliases, defines, namespaces, defaultNamespace;
    std::vector<std::string> switches;
};

OptionResult ReadOptions(V compiler, const std::string& mainPath, const std::string& buildConfig = "") {
    OptionResult r;
    // Set before the call and not marked as stale, because the reader takes it as the requested
    // configuration.
    r.buildConfig = buildConfig;
    // Outputs start filled so that clearing them shows.
    r.searchPath = r.unitAliases = r.defines = r.namespaces = r.defaultNamespace = "stale";
    TStringList switches;
    r.read = ReadProjectOptionFile(compiler, mainPath, r.buildConfig, switches, r.searchPath, r.unitAliases,
                                   r.defines, r.namespaces, r.defaultNamespace);
    for (int i = 0; i < switches.Count(); ++i) r.switches.push_back(switches.Get(i));
    return r;
}

// The values cover a digit other than 0 and 1, both of these, and a word. The same text serves as
// .dof and as .opt, so the difference between the two results comes from the compiler version
// alone.
const char* const kDof =
    "[FileVersion]\r\nVersion=7.0\r\n"
    "[Compiler]\r\nA=8\r\nB=0\r\nC=1\r\nH=1\r\nJ=0\r\nZ=True\r\nShowHints=0\r\nShowWarnings=1\r\n"
    "UnitAliases=WinTypes=Windows;WinProcs=Windows\r\n"
    "[Directories]\r\nConditionals=DEBUG;TRACE\r\nSearchPath=..\\lib;$(DELPHI)\\Source\r\n";

TEST(ProjectOptionFiles, DofReadsSwitchesInLetterOrderThenHintsAndWarnings) {
    TempFolder dir;
    dir.Write("App.dof", kDof);
    const OptionResult r = ReadOptions(V::D7, dir / "App.dpr");
    ASSERT_TRUE(r.read);
    // Only 0 and 1 turn into signs: B=0 gives "B-" and C=1 gives "C+", while A=8 gives "A8" and
    // Z=True stays "ZTrue". ShowHints and ShowWarnings follow after all the letters.
    EXPECT_EQ(r.switches, (std::vector<std::string>{"A8", "B-", "C+", "H+", "J-", "ZTrue", "HINTS-", "WARNINGS+"}));
    EXPECT_EQ(r.defines, "DEBUG;TRACE");
    // The path is handed over as written, so expanding $(DELPHI) and resolving ".." is left to the
    // caller.
    EXPECT_EQ(r.searchPath, "..\\lib;$(DELPHI)\\Source");
    EXPECT_EQ(r.unitAliases, "WinTypes=Windows;WinProcs=Windows");
    // This kind of file sets no namespaces, so the "stale" text must have been replaced by an
    // empty one and not just left alone.
    EXPECT_EQ(r.namespaces, "");
    EXPECT_EQ(r.defaultNamespace, "");
}

TEST(ProjectOptionFiles, OptOfDelphi1SkipsItsUnknownSwitchesAndAliases) {
    TempFolder dir;
    dir.Write("App.opt", kDof);
    const OptionResult r = ReadOptions(V::D1, dir / "App.dpr");
    ASSERT_TRUE(r.read);
    // Of the switches in kDof only A, B and Z are kept for this target; C, H, J, hints and
    // warnings are dropped, and so are the unit aliases.
    EXPECT_EQ(r.switches, (std::vector<std::string>{"A8", "B-", "ZTrue"}));
    EXPECT_EQ(r.defines, "DEBUG;TRACE");
    EXPECT_EQ(r.unitAliases, "");
}

TEST(ProjectOptionFiles, BdsprojReadsCompleteElementsOnly) {
    TempFolder dir;
    // An element counts only if its value and closing tag are on the same line as its opening tag.
    // The C element and the first R element break across lines to test this.
    dir.Write("App.bdsproj",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
              "<BorlandProject>\r\n"
              "  <Delphi.Personality>\r\n"
              "    <Compiler>\r\n"
              "      <Compiler Name=\"A\">8</Compiler>\r\n"
              "      <Compiler Name=\"B\">False</Compiler>\r\n"
              "      <Compiler Name=\"C\">\r\n"
              "1</Compiler>\r\n"
              "      <Compiler Name=\"R\">\r\n"
              "1</Compiler>\r\n"
              "      <Compiler Name=\"R\">TRUE</Compiler>\r\n"
              "      <Compiler Name=\"Y\">1</Compiler>\r\n"
              "      <Compiler Name=\"ShowHints\">0</Compiler>\r\n"
              "      <Compiler Name=\"UnitAliases\">WinTypes=Borland.Vcl.Windows</Compiler>\r\n"
              "      <Compiler Name=\"NamespacePrefix\">Borland.Vcl</Compiler>\r\n"
              "      <Compiler Name=\"DefaultNamespace\">MyCompany</Compiler>\r\n"
              "    </Compiler>\r\n"
              "    <Directories>\r\n"
              "      <Directories Name=\"SearchPath\">..\\lib</Directories>\r\n"
              "      <Directories Name=\"Conditionals\">NET;DEBUG</Directories>\r\n"
              "    </Directories>\r\n"
              "  </Delphi.Personality>\r\n"
              "</BorlandProject>\r\n");
    const OptionResult r = ReadOptions(V::D2006Win, dir / "App.dpr");
    ASSERT_TRUE(r.read);
    // C is missing because its only element is broken over two lines, while R comes from its
    // second, complete element. True and False in any letter case become signs here, unlike the
    // "ZTrue" of a .dof file.
    EXPECT_EQ(r.switches, (std::vector<std::string>{"A8", "B-", "R+", "Y+", "HINTS-"}));
    EXPECT_EQ(r.defines, "NET;DEBUG");
    EXPECT_EQ(r.searchPath, "..\\lib");
    EXPECT_EQ(r.unitAliases, "WinTypes=Borland.Vcl.Windows");
    EXPECT_EQ(r.namespaces, "Borland.Vcl");
    EXPECT_EQ(r.defaultNamespace, "MyCompany");
}

TEST(ProjectOptionFiles, DprojGivesBackTheConfigurationRead) {
    TempFolder dir;
    // The groups depend on each other in file order. The empty Config becomes Release, that opens
    // the second group, which sets Cfg_2 and Base, and these open the last two groups.
    dir.Write("App.dproj",
              "<Project><PropertyGroup><Config Condition=\"'$(Config)'==''\">Release</Config></PropertyGroup>"
              "<PropertyGroup Condition=\"'$(Config)'=='Release' or '$(Cfg_2)'!=''\">"
              "<Cfg_2>true</Cfg_2><CfgParent>Base</CfgParent><Base>true</Base></PropertyGroup>"
              "<PropertyGroup Condition=\"'$(Base)'!=''\"><DCC_Namespace>System;Vcl</DCC_Namespace>"
              "<DCC_DefaultNamespace>Acme</DCC_DefaultNamespace></PropertyGroup>"
              "<PropertyGroup Condition=\"'$(Cfg_2)'!=''\"><DCC_Define>RELEASE;$(DCC_Define)</DCC_Define>"
              "<DCC_Optimize>true</DCC_Optimize></PropertyGroup></Project>");
    const OptionResult r = ReadOptions(V::D12Win64, dir / "App.dpr");
    ASSERT_TRUE(r.read);
    EXPECT_EQ(r.buildConfig, "Release");
    // DCC_Define has no value before this group, so "RELEASE;$(DCC_Define)" shrinks to "RELEASE",
    // without the reference and without a trailing semicolon.
    EXPECT_EQ(r.defines, "RELEASE");
    EXPECT_EQ(r.namespaces, "System;Vcl");
    EXPECT_EQ(r.defaultNamespace, "Acme");
    EXPECT_EQ(r.switches, (std::vector<std::string>{"O+"}));
}

TEST(ProjectOptionFiles, OptionFileFoundInAnyLetterCase) {
    TempFolder dir;
    // The file is written as Src/APP.DOF and asked for through src\App.dpr, so folder, name and
    // extension all differ in letter case and the separator is a backslash.
    dir.Write("Src/APP.DOF", "[Compiler]\r\nR=1\r\n");
    const OptionResult r = ReadOptions(V::D5, dir / "src\\App.dpr");
    ASSERT_TRUE(r.read);
    EXPECT_EQ(r.switches, (std::vector<std::string>{"R+"}));
}

TEST(ProjectOptionFiles, MissingOrBrokenFilesGiveFalseAndEmptyResults) {
    TempFolder dir;
    // The closing tags of PropertyGroup and Project are left out, so the XML is not well-formed.
    // The Borland Pascal case also points at this file, which its target must not look for.
    dir.Write("Broken.dproj", "<Project><PropertyGroup><Config>Debug</Config>");
    struct Case {
        const char* name;
        V compiler;
        std::string mainPath;
    };
    const std::vector<Case> cases = {
        {"no dof", V::D7, dir / "App.dpr"},
        {"no bdsproj", V::D2005NET, dir / "App.dpr"},
        {"no dproj", V::D11Win32, dir / "App.dpr"},
        {"not well-formed dproj", V::D11Win32, dir / "Broken.dpr"},
        {"Borland Pascal has none", V::BP7, dir / "Broken.dpr"},
    };
    for (const auto& c : cases) {
        const OptionResult r = ReadOptions(c.compiler, c.mainPath, "Debug");
        EXPECT_FALSE(r.read) << c.name;
        // A failed read hands the requested configuration back unchanged, whereas the other texts
        // are cleared from "stale" to empty.
        EXPECT_EQ(r.buildConfig, "Debug") << c.name;
        for (const std::string* out : {&r.searchPath, &r.unitAliases, &r.defines, &r.namespaces, &r.defaultNamespace})
            EXPECT_EQ(*out, "") << c.name;
        EXPECT_TRUE(r.switches.empty()) << c.name;
    }
}

TEST(ProjectOptionFiles, ExtensionByTarget) {
    // The pairs sit at the points where the format changes: .opt for D1, .dof for D2 and D7,
    // .bdsproj from D8NET to D2006NET, and .dproj from D2007 on. An empty extension means that the
    // target has no option file.
    const std::vector<std::pair<V, std::string>> cases = {
        {V::BP7, ""},           {V::D1, ".opt"},         {V::D2, ".dof"},       {V::D7, ".dof"},
        {V::D8NET, ".bdsproj"}, {V::D2005Win, ".bdsproj"}, {V::D2006NET, ".bdsproj"}, {V::D2007Win, ".dproj"},
        {V::D2007NET, ".dproj"}, {V::D13OSXARM64, ".dproj"},
    };
    for (const auto& [compiler, ext] : cases) EXPECT_EQ(ProjectOptionFileExt(compiler), ext) << ext;
}

TEST(ProjectOptionFiles, UnitAliasesSplitIntoParallelLowerCaseLists) {
    struct Case {
        std::string text;
        std::vector<std::string> names, targets;
    };
    // Only the first equals sign splits, so "A=B=C" gives "a" and "b=c". An alias without a target
    // gets an empty one, which keeps both lists equally long. A trailing semicolon adds an empty
    // pair, but blank text adds nothing.
    const std::vector<Case> cases = {
        {"WinTypes=Windows;WinProcs=Windows;", {"wintypes", "winprocs", ""}, {"windows", "windows", ""}},
        {"  DbiTypes=BDE  ", {"dbitypes"}, {"bde"}},
        {"NoTarget;A=B=C", {"notarget", "a"}, {"", "b=c"}},
        {"", {}, {}},
        {"   ", {}, {}},
    };
    for (const auto& c : cases) {
        const IAutoStringList names = TAutoStringList::Create();
        const IAutoStringList targets = TAutoStringList::Create();
        // Both lists start with an entry to show that ParseUnitAliases appends and does not clear
        // them. An alias and its target share the same index, so callers should pass lists of
        // equal length.
        names->Add("kept");
        targets->Add("kept");
        ParseUnitAliases(c.text, names, targets);
        std::vector<std::string> expectedNames{"kept"}, expectedTargets{"kept"};
        expectedNames.insert(expectedNames.end(), c.names.begin(), c.names.end());
        expectedTargets.insert(expectedTargets.end(), c.targets.begin(), c.targets.end());
        EXPECT_EQ(std::vector<std::string>(names->SL().begin(), names->SL().end()), expectedNames) << c.text;
        EXPECT_EQ(std::vector<std::string>(targets->SL().begin(), targets->SL().end()), expectedTargets) << c.text;
    }
}

}  // namespace
}  // namespace orl
