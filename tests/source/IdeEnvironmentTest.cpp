/*
 * Checks what is found out about a target compiler's IDE: root folder, registry key, rsvars.bat
 * variables, macro values and user folders. Each test runs on a fixture Wine prefix with its own
 * drive C and on a temporary home, both set process-wide, so the machine's own settings stay out
 * of the results. The macro tests cover three layers: ExpandEnvironmentMacros replaces macros
 * within a text, GetMacroValue picks the source of one value, and GetIdeMacroValue knows the
 * built-in names alone. Delphi 11 serves throughout as the IDE that is not installed.
 */
#include "source/Virelan.DelphiUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "foundation/Virelan.AutoStringList.h"
#include "foundation/Virelan.RegistryUtils.h"
#include "foundation/WinePrefix.h"
#include "foundation/WindowsPath.h"
#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

using V = TCompilerVersion;

const std::string Prefix = std::string(ORTOLANE_FIXTURES_DIR) + "/source/wineprefix";

// Copies the list into a vector, so that a comparison covers content, order and length at once and
// a failure prints the lines.
std::vector<std::string> LinesOf(const IAutoStringList& list) { return {list->begin(), list->end()}; }

// An installed Delphi 12 (RootDir C:\Studio\23.0 with its rsvars.bat) and a
// Delphi 2010 without files, in a Wine prefix; a home folder of our own.
class IdeEnvironment : public ::testing::Test {
protected:
    // The process environment is one of the sources of a macro value, and TearDown does not
    // restore it. Config, which two tests set, and BDSLIB are therefore removed before each test,
    // or an inherited value could answer where a case expects none or another.
    void SetUp() override {
        SetWinePrefix(Prefix);
        SetDriveRoot('C', Prefix + "/drive_c");
        setenv("HOME", home_.Path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
        unsetenv("Config");
        unsetenv("BDSLIB");
    }
    // Prefix, drive root and registry provider belong to the process, not to the fixture, and
    // would otherwise reach tests that run later.
    void TearDown() override {
        SetDriveRoot('C', "");
        SetWinePrefix("");
        SetRegistryProvider(nullptr);
    }
    // The slash at the end is part of the result: cases append folder names directly, and
    // UserFolders expects it for BP7 and D5.
    std::string Documents() const { return home_ / "Documents/"; }

    // GoogleTest builds a new fixture object for each test, so each one gets its own home folder.
    orl::testing::TempFolder home_;
};

TEST_F(IdeEnvironment, RootFolderAndRegistryKeys) {
    EXPECT_EQ(GetIdeRootDir(V::D12Win64), "C:\\Studio\\23.0");
    // Delphi 2010 has a root folder here although none of its files exist, so callers cannot take
    // a root as proof that the IDE's files are there.
    EXPECT_EQ(GetIdeRootDir(V::D2010Win), "C:\\CodeGear\\7.0");
    EXPECT_EQ(GetIdeRootDir(V::D11Win64), "");
    EXPECT_EQ(GetIdeRootDir(V::D5), "");

    // Most of these versions are not in the prefix: the key follows from the version alone,
    // installed or not. The platform plays no part in the number, as D13OSXARM64 with 37.0 shows.
    const std::pair<V, const char*> keys[] = {
        {V::BP7, ""},
        {V::D5, ""},
        {V::D6, "Software\\Borland\\Delphi\\6.0"},
        {V::D8NET, "Software\\Borland\\BDS\\2.0"},
        {V::D2007NET, "Software\\Borland\\BDS\\5.0"},
        {V::D2009Win, "Software\\CodeGear\\BDS\\6.0"},
        {V::DXEWin, "Software\\Embarcadero\\BDS\\8.0"},
        {V::DXE6Android, "Software\\Embarcadero\\BDS\\14.0"},
        {V::D13OSXARM64, "Software\\Embarcadero\\BDS\\37.0"},
    };
    for (const auto& [v, key] : keys) EXPECT_EQ(GetIdeRegistryKey(v), key) << CompilerVersionIdent(v);
}

TEST_F(IdeEnvironment, VariablesOfRsvars) {
    const IAutoStringList list = TAutoStringList::Create();
    // This line is missing from the expected list below: when rsvars.bat is read, its variables
    // replace the old content instead of joining it.
    list->Add("stale");
    GetIdeEnvironmentVariables(V::D12Win32, list);
    EXPECT_EQ(LinesOf(list), (std::vector<std::string>{
                                 "BDS=C:\\Studio\\23.0",
                                 "BDSINCLUDE=C:\\Studio\\23.0\\include",
                                 "FrameworkDir=C:\\Windows\\Microsoft.NET\\Framework\\v4.0.30319",
                                 "Path=C:\\other",
                                 "LANGDIR=EN",
                             }));

    // No IDE, or an IDE without the file: the list stays as it was.
    for (V v : {V::D11Win64, V::D2010Win, V::D5}) {
        const IAutoStringList untouched = TAutoStringList::Create();
        untouched->Add("kept");
        GetIdeEnvironmentVariables(v, untouched);
        EXPECT_EQ(LinesOf(untouched), std::vector<std::string>{"kept"}) << CompilerVersionIdent(v);
    }
}

TEST_F(IdeEnvironment, ExpandsMacrosLoggingFoundOnesOnceAndMissingOnesEachTime) {
    // Without a variables list, Platform comes from the target (Win64 for D11Win64) and Config
    // from this environment entry.
    setenv("Config", "Debug", 1);
    const IAutoStringList log = TAutoStringList::Create();
    // Config is also an IDE variable of Delphi 12, so ask Delphi 11 (not installed).
    EXPECT_EQ(ExpandEnvironmentMacros("..\\$(Platform)\\$(Config)", V::D11Win64, nullptr, log), "..\\Win64\\Debug");
    EXPECT_EQ(LinesOf(log), (std::vector<std::string>{"$(Platform)=Win64", "$(Config)=Debug"}));

    log->Clear();
    // Macro names ignore case, so $(bds) gets the value of $(BDS) and adds no second log line; the
    // one line keeps the first spelling. The unknown $(Nope) and $(NOPE) stay as written and are
    // logged one by one.
    EXPECT_EQ(ExpandEnvironmentMacros("$(BDS);$(bds)\\bin;$(Nope);$(NOPE)", V::D12Win64, nullptr, log),
              "C:\\Studio\\23.0;C:\\Studio\\23.0\\bin;$(Nope);$(NOPE)");
    // A macro not found stays, and is logged for each time it is written.
    EXPECT_EQ(LinesOf(log), (std::vector<std::string>{"$(BDS)=C:\\Studio\\23.0", "Not found: $(Nope)",
                                                      "Not found: $(NOPE)"}));
    log->Clear();
    EXPECT_EQ(ExpandEnvironmentMacros("$(Nope)\\a;$(Nope)\\b", V::D12Win64, nullptr, log), "$(Nope)\\a;$(Nope)\\b");
    EXPECT_EQ(LinesOf(log), (std::vector<std::string>{"Not found: $(Nope)", "Not found: $(Nope)"}));

    // An opening without its closing parenthesis and an empty name are plain text, not macros, and
    // come back unchanged.
    const std::pair<const char*, const char*> unchanged[] = {
        {"$(BDS", "$(BDS"}, {"a$()b", "a$()b"}, {"no macros", "no macros"}, {"", ""}, {"$(", "$("},
    };
    for (const auto& [text, expected] : unchanged)
        EXPECT_EQ(ExpandEnvironmentMacros(text, V::D12Win64, nullptr, nullptr), expected);

    // An inserted value is not expanded again.
    setenv("Loop", "$(Loop)", 1);
    // The value is the macro's own text, so an expansion that scanned its result again would never
    // end.
    EXPECT_EQ(ExpandEnvironmentMacros("$(Loop)", V::D12Win64, nullptr, nullptr), "$(Loop)");
}

TEST_F(IdeEnvironment, SourcesOfAMacroValue) {
    // Config has a different value in each source (FromIde, FromList, FromProcess), so the value
    // returned tells which source answered.
    setenv("Config", "FromProcess", 1);
    setenv("OnlyProcess", "p", 1);
    const IAutoStringList variables = TAutoStringList::Create();
    variables->Add("config=FromList");
    // The spaces around the name do not count: the lookup of "listed" below finds l.
    variables->Add(" Listed =l");
    // The first entry of a name decides. Its empty value sends the lookup on to the environment,
    // which gives fromProcess; the later "second" is never used.
    variables->Add("Empty=");
    variables->Add("Empty=second");
    setenv("Empty", "fromProcess", 1);

    struct Case {
        const char* name;
        V target;
        const char* value;
    };
    const Case cases[] = {
        {"Config", V::D12Win64, "FromIde"},       // the IDE's own variables first
        {"Config", V::D11Win64, "FromList"},      // then the rsvars.bat list
        {"MYLIB", V::D12Win64, "C:\\Libs\\Mine"},
        {"listed", V::D11Win64, "l"},
        {"Empty", V::D11Win64, "fromProcess"},    // an empty list value goes on to the environment
        {"onlyprocess", V::D11Win64, "p"},        // environment names ignore case as on Windows
        {"BDSLIB", V::D12Win64, "C:\\Studio\\23.0\\lib"},
    };
    for (const Case& c : cases) {
        std::string value;
        EXPECT_TRUE(GetMacroValue(c.name, value, c.target, variables)) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
}

TEST_F(IdeEnvironment, BuiltInIdeMacros) {
    struct Case {
        const char* name;
        V target;
        bool known;
        // A std::string, as some expected values are put together at run time from the temporary
        // home folder.
        std::string value;
    };
    const std::string docs = Documents();
    // Several names come in pairs around the version that brings them: profiles from XE2, SDKs
    // from XE4, the catalog from XE8. Values under the documents folder need no installed IDE,
    // unlike those under the root. BDSPROJECTSDIR falls back to the documents folder, as for D4
    // and D11. Config is unknown here even for Delphi 12, though GetMacroValue finds FromIde: the
    // IDE's user variables are not part of this lookup.
    const Case cases[] = {
        {"BDS", V::D12Win64, true, "C:\\Studio\\23.0"},
        {"Delphi", V::D12Win64, true, "C:\\Studio\\23.0"},
        {"BDSBIN", V::D12Win64, true, "C:\\Studio\\23.0\\bin"},
        {"BDSINCLUDE", V::D12Win64, true, "C:\\Studio\\23.0\\include"},
        {"BDS", V::D2010Win, true, "C:\\CodeGear\\7.0"},
        {"BDSLIB", V::D2010Win, false, ""},  // no such macro before XE
        // No IDE installed: nothing is built on an empty root folder.
        {"BDS", V::D11Win64, false, ""},
        {"BDSLIB", V::D11Win64, false, ""},
        {"BDSPROFILESDIR", V::DXEWin, false, ""},
        {"BDSPROFILESDIR", V::DXE2Win32, true, docs + "Embarcadero/Studio/Profiles"},
        {"BDSPLATFORMSDKSDIR", V::DXE3Win32, false, ""},
        {"BDSPLATFORMSDKSDIR", V::DXE4Win32, true, docs + "Embarcadero/Studio/SDKs"},
        {"BDSCatalogRepository", V::DXE7Win32, false, ""},
        {"bdscatalogrepository", V::DXE8Win32, true, docs + "Embarcadero/Studio/16.0/CatalogRepository"},
        {"BDSPROJECTSDIR", V::D12Win64, true, "C:\\Users\\dev\\Documents\\Projects"},
        {"BDSPROJECTSDIR", V::D5, true, "C:\\D5\\Projects"},
        {"BDSPROJECTSDIR", V::D4, true, docs + "Embarcadero/Studio/Projects"},
        {"BDSPROJECTSDIR", V::D11Win64, true, docs + "Embarcadero/Studio/Projects"},
        {"BDSUSERDIR", V::D12Win64, true, docs + "Embarcadero/Studio/23.0"},
        {"PLATFORM", V::D7, true, "Win32"},
        {"Platform", V::DXE2OSX, true, "OSX32"},
        {"PLATFORM", V::D13iOSSim64, true, "iOSSimulator64"},
        {"Config", V::D12Win64, false, ""},
    };
    for (const Case& c : cases) {
        // No case expects this text, so the check below shows that value is overwritten even when
        // the macro is unknown.
        std::string value = "stale";
        EXPECT_EQ(GetIdeMacroValue(c.name, value, c.target), c.known) << c.name << " " << CompilerVersionIdent(c.target);
        EXPECT_EQ(value, c.value) << c.name << " " << CompilerVersionIdent(c.target);
    }
}

TEST_F(IdeEnvironment, UserFolders) {
    const std::string docs = Documents();
    // The folder depends on the version, not on the platform: both DXE5 targets share RAD
    // Studio/12.0. None of these versions needs to be installed, and D7 gets a folder without a
    // version number.
    const std::pair<V, std::string> cases[] = {
        {V::BP7, docs},
        {V::D5, docs},
        {V::D6, docs + "BDS/2.0"},
        {V::D7, docs + "RAD Studio"},
        {V::D8NET, docs + "RAD Studio/2.0"},
        {V::DXE5Win32, docs + "RAD Studio/12.0"},
        {V::DXE5Android, docs + "RAD Studio/12.0"},
        {V::DXE6Win32, docs + "Embarcadero/Studio/14.0"},
        {V::D13Win64, docs + "Embarcadero/Studio/37.0"},
    };
    for (const auto& [v, folder] : cases) EXPECT_EQ(GetBdsUserDir(v), folder) << CompilerVersionIdent(v);
}

}  // namespace
}  // namespace orl
