/*
 * Checks how TParserOptions is filled from a project ini file and written back to one. Defaults
 * builds a complete set of options, ReadFile and ReadText lay a file's values over such a set,
 * Write stores a set on disk, and ExpectEqual compares two sets field by field. Reading starts
 * from the defaults, so a key the file lacks shows up as a default value. Tests that need files
 * make a temporary folder of their own, so no test depends on a project file left by another.
 */
#include "source/PParserOptions.h"

#include <gtest/gtest.h>

#include "foundation/MemIniFile.h"
#include "foundation/Virelan.IniFile.h"
#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

using V = TCompilerVersion;

// The switch list has to exist before SetDefaultSwitches, which writes through the GlobSwitches
// pointer. Passing true to SetDefaults resets the main source path as well.
TParserOptions Defaults() {
    TParserOptions options;
    options.CreateSwitchList();
    SetDefaultSwitches(*options.GlobSwitches);
    options.SetDefaults(true);
    return options;
}

// With readMainSourcePath false the Path key of the file is passed over and MainSourcePath keeps
// what Defaults gave it.
TParserOptions ReadFile(const std::string& path, bool readMainSourcePath = true) {
    TParserOptions options = Defaults();
    const TMemIniFile ini(path);
    options.ReadFromIni(ini, readMainSourcePath);
    return options;
}

// Reuses one file name, so a second call with the same folder replaces the text of the first. The
// options are returned by value and keep what they read.
TParserOptions ReadText(const orl::testing::TempFolder& folder, const std::string& text) {
    return ReadFile(folder.Write("project.orp", text));
}

// Compares the switch lists by their lines, since two sets hold separate list objects. An option
// without a line here could be lost in a round trip unnoticed, so a new field needs one. Pass
// false for compareNamespaces when one side never went through ReadFromIni: reading can fill in
// namespaces that depend on the compiler.
void ExpectEqual(const TParserOptions& a, const TParserOptions& b, bool compareNamespaces = true) {
    EXPECT_EQ(a.Compiler, b.Compiler);
    EXPECT_EQ(a.BuildConfig, b.BuildConfig);
    EXPECT_EQ(a.FilesParsedMode, b.FilesParsedMode);
    EXPECT_EQ(a.MainSourcePath, b.MainSourcePath);
    EXPECT_EQ(a.ProjSettingsMode, b.ProjSettingsMode);
    EXPECT_EQ(a.SearchDirs, b.SearchDirs);
    EXPECT_EQ(a.ExcludedSearchDirs, b.ExcludedSearchDirs);
    EXPECT_EQ(a.ExcludedFiles, b.ExcludedFiles);
    EXPECT_EQ(a.AppendDelphiBrowsingPath, b.AppendDelphiBrowsingPath);
    EXPECT_EQ(a.AppendDelphiLibPath, b.AppendDelphiLibPath);
    EXPECT_EQ(a.GlobUnitAliases, b.GlobUnitAliases);
    EXPECT_EQ(a.GlobDefines, b.GlobDefines);
    // ASSERT returns from this helper when either list is missing, so the next comparison can
    // dereference both pointers. The fields after it then go uncompared, but the calling test runs
    // on.
    ASSERT_TRUE(a.GlobSwitches && b.GlobSwitches);
    EXPECT_EQ(a.GlobSwitches->Lines(), b.GlobSwitches->Lines());
    EXPECT_EQ(a.ExcludedReportDirs, b.ExcludedReportDirs);
    EXPECT_EQ(a.IFExpressions, b.IFExpressions);
    if (compareNamespaces) {
        EXPECT_EQ(a.Namespaces, b.Namespaces);
    }
    EXPECT_EQ(a.AllowMultiByte, b.AllowMultiByte);
    EXPECT_EQ(a.BreakOnMissingInc, b.BreakOnMissingInc);
    EXPECT_EQ(a.DefaultNamespace, b.DefaultNamespace);
    EXPECT_EQ(a.FilesParsed, b.FilesParsed);
    EXPECT_EQ(a.CompleteParsing, b.CompleteParsing);
}

// The ini file starts from what the path already holds, so keys that WriteToIni leaves alone are
// still there after UpdateFile. StaleSwitchKeysAreRemoved depends on this.
void Write(const TParserOptions& options, const std::string& path, bool writeMainSourcePath = true) {
    TExtendedIniFile ini(path);
    options.WriteToIni(ini, writeMainSourcePath);
    ini.UpdateFile();
}

// Pins the defaults as literal texts, so a changed default constant fails here even though
// CompilerValues, which compares with the constants, would still pass.
TEST(ParserOptions, EmptyFileGivesTheDefaults) {
    orl::testing::TempFolder folder;
    const TParserOptions options = ReadText(folder, "");
    EXPECT_EQ(options.Compiler, V::D13Win64);
    EXPECT_EQ(Ordinal(options.Compiler), 119);
    EXPECT_EQ(options.ExcludedFiles, "System.pas");
    EXPECT_EQ(options.ExcludedReportDirs, "$(BDS)<+>");
    EXPECT_EQ(options.Namespaces, "System;Winapi;Vcl;Xml;Data;Datasnap;Web;Soap");
    EXPECT_EQ(options.GlobUnitAliases, "WinTypes=Windows;WinProcs=Windows;DbiTypes=BDE;DbiProcs=BDE;DbiErrs=BDE");
    EXPECT_TRUE(options.ProjSettingsMode);
    EXPECT_EQ(options.GlobSwitches->Count(), static_cast<int>(std::size(DefaultSwitchLines)));
}

// The Compiler key holds the ordinal of the enumeration value. It also selects two other defaults:
// 19 gives DXE2Win64 with the default namespaces, 18 gives DXE2Win32 without them, and 10 gives
// D2005NET with the .NET unit aliases. A number outside the enumeration or a text such as "seven"
// falls back to D13Win64, along with the namespaces and aliases of that compiler.
TEST(ParserOptions, CompilerValues) {
    struct Case {
        const char* value;
        V compiler;
        bool defaultNamespaces;
        bool dotNetAliases;
    };
    const Case cases[] = {
        {"18", V::DXE2Win32, false, false},
        {"19", V::DXE2Win64, true, false},
        {"88", V::D104OSX64, true, false},  // targets no longer offered
        {"89", V::D104iOSDev64, true, false},
        {"98", V::D11OSX64, true, false},
        {"99", V::D11iOSDev64, true, false},
        {"109", V::D12OSX, true, false},
        {"10", V::D2005NET, false, true},
        {"8", V::D8NET, false, true},
        {"0", V::BP7, false, false},
        {"127", V::D13Win64, true, false},  // outside the enumeration: the default
        {"-1", V::D13Win64, true, false},
        {"255", V::D13Win64, true, false},
        {"seven", V::D13Win64, true, false},
    };
    orl::testing::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const TParserOptions options = ReadText(folder, std::string("[Parser]\nCompiler=") + c.value + "\n");
        EXPECT_EQ(options.Compiler, c.compiler);
        EXPECT_EQ(options.Namespaces, c.defaultNamespaces ? DefaultNamespaces : "");
        EXPECT_EQ(options.GlobUnitAliases, c.dotNetAliases ? DefaultDotNetUnitAliases : DefaultUnitAliases);
    }
    // Namespaces of the file win over the default.
    EXPECT_EQ(ReadText(folder, "[General]\nNamespaces=Vcl\n").Namespaces, "Vcl");
    // Aliases of the file win over the .NET default.
    EXPECT_EQ(ReadText(folder, "[Parser]\nCompiler=10\nUnitAliases=A=B\n").GlobUnitAliases, "A=B");
}

// Switch keys are numbered from 1 and read until a number is missing. Here 1 and 2 are applied, 3
// is absent, and so Switches4=Q+ is not reached and the default Q- stays.
TEST(ParserOptions, SwitchKeysChangeSingleSettingsUpToTheFirstGap) {
    orl::testing::TempFolder folder;
    const TParserOptions options =
        ReadText(folder, "[Parser]\nSwitches1=R+\nSwitches2=WARN GARBAGE OFF\nSwitches4=Q+\n");
    TSwitchList expected;
    SetDefaultSwitches(expected);
    SetSwitchValue(expected, "R", "+");
    SetSwitchValue(expected, "WARN", "GARBAGE OFF");
    EXPECT_EQ(*options.GlobSwitches, expected);
    // A setting replaces the default line of its switch instead of adding one, so the count stays
    // that of DefaultSwitchLines. NOSUCH is no known switch: it adds no line and, unlike a gap,
    // does not end the reading, as Switches5 after it still takes effect.
    EXPECT_TRUE(options.GlobSwitches->Contains("Q-"));

    // Unusual but valid lines: long names, alignment numbers, any letter case.
    const TParserOptions more = ReadText(
        folder, "[Parser]\nSwitches1=  rangechecks on\nSwitches2=A16\nSwitches3=SCOPEDENUMS ON\nSwitches4=NOSUCH ON\n"
                "Switches5=CODEALIGN 8\n");
    EXPECT_TRUE(more.GlobSwitches->Contains("R+"));
    EXPECT_TRUE(more.GlobSwitches->Contains("A16"));
    EXPECT_TRUE(more.GlobSwitches->Contains("SCOPEDENUMS ON"));
    EXPECT_TRUE(more.GlobSwitches->Contains("CODEALIGN 8"));
    EXPECT_EQ(more.GlobSwitches->Count(), static_cast<int>(std::size(DefaultSwitchLines)));
}

// Flags are numbers, and any value other than 0 counts as set, so both 2 and -1 give true. An
// enumeration value out of range and a flag that is no number give the default, while a key
// present with an empty value gives an empty text.
TEST(ParserOptions, HandWrittenValues) {
    orl::testing::TempFolder folder;
    const std::string path = folder.Write("project.orp",
                                          "[General]\nProjSettingsMode=0\nIdExcludeDirs=\n"
                                          "[Project]\nPath=C:\\src\\Main.dpr\nAppendDelphiLibPath=2\n"
                                          "AppendDelphiBrowsingPath=-1\nExcludedFiles=\n"
                                          "[Parser]\nFilesParsedMode=5\nFilesParsed=2\nCompleteParsing=yes\n"
                                          "BreakOnMissingInc=1\nDefines=A;B\nIFExpressions=X > 1\n");
    const TParserOptions options = ReadFile(path);
    EXPECT_FALSE(options.ProjSettingsMode);
    EXPECT_EQ(options.ExcludedReportDirs, "");  // present but empty is no default
    EXPECT_EQ(options.ExcludedFiles, "");
    EXPECT_EQ(options.MainSourcePath, "C:\\src\\Main.dpr");
    EXPECT_TRUE(options.AppendDelphiLibPath);
    EXPECT_TRUE(options.AppendDelphiBrowsingPath);
    EXPECT_EQ(options.FilesParsedMode, TSourceDfmMode::fpFormAndCode);  // out of range
    EXPECT_EQ(options.FilesParsed, TFilesParsed::fpOnlyMainFile);
    EXPECT_FALSE(options.CompleteParsing);  // not a number: the default
    EXPECT_TRUE(options.BreakOnMissingInc);
    EXPECT_EQ(options.GlobDefines, "A;B");
    EXPECT_EQ(options.IFExpressions, "X > 1");

    // The template options never take the main source path.
    TParserOptions asTemplate = Defaults();
    asTemplate.MainSourcePath = "kept";
    asTemplate.ReadFromIni(TMemIniFile(path), false);
    EXPECT_EQ(asTemplate.MainSourcePath, "kept");
}

// Namespaces are left out because the written set was not read from a file, whereas the set read
// back may have had them filled in for its compiler.
TEST(ParserOptions, DefaultsRoundTrip) {
    orl::testing::TempFolder folder;
    const std::string path = folder / "defaults.orp";
    const TParserOptions written = Defaults();
    Write(written, path);
    ExpectEqual(ReadFile(path), written, false);
}

// A key lost in writing or reading comes back as its default, so a value proves something here
// only if it differs from that default, as false does for ProjSettingsMode. A new option should be
// set here to such a value.
TEST(ParserOptions, EveryKeyRoundTrips) {
    TParserOptions written = Defaults();
    written.Compiler = V::D103OSX64;
    written.BuildConfig = "Release";
    written.FilesParsedMode = TSourceDfmMode::fpOnlyCode;
    written.MainSourcePath = "C:\\Projects\\Main.dpr";
    written.ProjSettingsMode = false;
    written.SearchDirs = "..\\lib<+>;C:\\Shared";
    written.ExcludedSearchDirs = "C:\\Old<+>";
    written.ExcludedFiles = "System.pas;SysInit.pas";
    written.AppendDelphiBrowsingPath = true;
    written.AppendDelphiLibPath = true;
    written.GlobUnitAliases = "A=B";
    written.GlobDefines = "DEBUG;TRACE";
    SetSwitchValue(*written.GlobSwitches, "R", "+");
    SetSwitchValue(*written.GlobSwitches, "ALIGN", "16");
    SetSwitchValue(*written.GlobSwitches, "WARN", "SYMBOL_PLATFORM OFF");
    written.ExcludedReportDirs = "$(BDS)<+>;C:\\Vendor";
    written.IFExpressions = "MyConst > 3;Declared(Foo)";
    written.Namespaces = "System;Vcl";
    written.AllowMultiByte = true;
    written.BreakOnMissingInc = true;
    written.DefaultNamespace = "MyCompany";
    written.FilesParsed = TFilesParsed::fpOnlyMainFileAndRef;
    written.CompleteParsing = true;

    orl::testing::TempFolder folder;
    const std::string path = folder / "all.orp";
    Write(written, path);
    ExpectEqual(ReadFile(path), written);

    // Without the main source path the key is not written.
    const std::string noPath = folder / "nopath.orp";
    Write(written, noPath, false);
    EXPECT_FALSE(TMemIniFile(noPath).ValueExists("Project", "Path"));
}

// Reading goes on to the first gap, so keys left over from a longer list would be taken as
// settings: a surviving key numbered one past the written list would switch R on again. Writing
// must therefore remove the numbered keys beyond the list.
TEST(ParserOptions, StaleSwitchKeysAreRemoved) {
    orl::testing::TempFolder folder;
    std::string text = "[Parser]\n";
    for (int n = 1; n <= 200; ++n) text += "Switches" + std::to_string(n) + "=R+\n";
    // None of these belongs to the numbering: the first lies below 1, the second has leading
    // zeros, the third has no number.
    text += "Switches0=x\nSwitches007=y\nSwitchesX=z\n";
    const std::string path = folder.Write("stale.orp", text);

    const TParserOptions written = Defaults();
    Write(written, path);
    const TMemIniFile ini(path);
    const int count = written.GlobSwitches->Count();
    EXPECT_TRUE(ini.ValueExists("Parser", "Switches" + std::to_string(count)));
    EXPECT_FALSE(ini.ValueExists("Parser", "Switches" + std::to_string(count + 1)));
    EXPECT_FALSE(ini.ValueExists("Parser", "Switches200"));
    // Keys that are no switch keys of the list stay.
    EXPECT_TRUE(ini.ValueExists("Parser", "Switches0"));
    EXPECT_TRUE(ini.ValueExists("Parser", "Switches007"));
    EXPECT_TRUE(ini.ValueExists("Parser", "SwitchesX"));
    ExpectEqual(ReadFile(path), written, false);
}

// Each set of options owns its switch list. CopyTo and SetDefaults change the lines inside the
// existing list, so a pointer to it taken earlier stays good, and later changes to the source do
// not reach the copy.
TEST(ParserOptions, CopiesAndDefaults) {
    TParserOptions source = Defaults();
    source.GlobDefines = "X";
    SetSwitchValue(*source.GlobSwitches, "R", "+");

    TParserOptions dest;
    dest.CreateSwitchList();
    const TSwitchList* destList = dest.GlobSwitches.get();
    source.CopyTo(dest);
    EXPECT_EQ(dest.GlobSwitches.get(), destList);  // its own list, with a copy of the lines
    ExpectEqual(dest, source);
    SetSwitchValue(*source.GlobSwitches, "R", "-");
    EXPECT_TRUE(dest.GlobSwitches->Contains("R+"));

    // SetDefaults keeps the main source path unless asked and the list object.
    dest.MainSourcePath = "main.dpr";
    dest.SetDefaults(false);
    EXPECT_EQ(dest.MainSourcePath, "main.dpr");
    EXPECT_EQ(dest.GlobDefines, "");
    EXPECT_EQ(dest.GlobSwitches.get(), destList);
    EXPECT_TRUE(dest.GlobSwitches->Contains("R-"));
    dest.SetDefaults(true);
    EXPECT_EQ(dest.MainSourcePath, "");
}

}  // namespace
}  // namespace orl
