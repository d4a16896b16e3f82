// Project set-up: search folders, exclusions, namespaces and the IDE's
// library paths turned into the run's settings.

#include <gtest/gtest.h>

#include <map>

#include "analysis/PManager.h"
#include "foundation/GSList.h"
#include "foundation/Virelan.FileUtils.h"
#include "foundation/Virelan.RegistryUtils.h"
#include "source/PNamspac.h"
#include "tests/analysis/DriverTestSupport.h"
#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

using testing_driver::kAnalysisFixtures;
using testing_driver::TDriverRun;
using V = TCompilerVersion;

const std::string kSample = kAnalysisFixtures + "sample/";

TEST(LibraryRegistryKey, PerTarget) {
    const std::map<V, std::string> expected = {
        {V::BP7, ""},
        {V::D1, ""},
        {V::D3, "Software\\Borland\\Delphi\\3.0\\Library"},
        {V::D7, "Software\\Borland\\Delphi\\7.0\\Library"},
        {V::D2005NET, "Software\\Borland\\BDS\\3.0\\Library .NET"},
        {V::D2007Win, "Software\\Borland\\BDS\\5.0\\Library"},
        {V::DXEWin, "Software\\Embarcadero\\BDS\\8.0\\Library"},
        {V::DXE7iOSDev, "Software\\Embarcadero\\BDS\\15.0\\Library\\iOSDevice"},
        {V::DXE8iOSDev, "Software\\Embarcadero\\BDS\\16.0\\Library\\iOSDevice32"},
        {V::D11Android, "Software\\Embarcadero\\BDS\\22.0\\Library\\Android32"},
        {V::D13Win64, "Software\\Embarcadero\\BDS\\37.0\\Library\\Win64"},
    };
    for (const auto& [target, key] : expected) EXPECT_EQ(GetLibraryRegistryKey(target), key) << Ordinal(target);
}

// A registry that holds one library path per key.
class FakeRegistry : public IRegistryProvider {
public:
    std::map<std::string, std::string> Values;  // key + "|" + name -> text
    bool KeyExists(HKEY, std::string_view key) const override {
        for (const auto& [k, v] : Values)
            if (k.rfind(std::string(key) + "|", 0) == 0) return true;
        return false;
    }
    std::optional<TRegistryValue> ReadValue(HKEY, std::string_view key, std::string_view name) const override {
        const auto it = Values.find(std::string(key) + "|" + std::string(name));
        if (it == Values.end()) return std::nullopt;
        TRegistryValue v;
        v.Type = REG_SZ;
        v.Text = it->second;
        return v;
    }
};

class SetupTest : public ::testing::Test {
protected:
    void TearDown() override { SetRegistryProvider(nullptr); }
    std::vector<std::string> SearchDirs(TDriverRun& Run) {
        TStringList list;
        SemicolonTextToStrings(Run.Handler->Globals().SearchDirs, list, false);
        return {list.begin(), list.end()};
    }
};

TEST_F(SetupTest, SearchFoldersInOrderWithoutRepeats) {
    TDriverRun run(kSample + "SampleApp.dpr");
    run.Options.ProjSettingsMode = false;
    run.Options.SearchDirs = "Lib;" + kSample + "Lib;Lib";
    run.Start();
    // The main file's folder, then the project's folders made absolute
    // (without a project file against the main file's folder); a folder
    // given twice appears once, at its first place.
    const std::vector<std::string> dirs = SearchDirs(run);
    ASSERT_EQ(dirs.size(), 2u);
    EXPECT_TRUE(SameFileName(dirs[0], ExtractFileDir(kSample + "SampleApp.dpr")));
    EXPECT_TRUE(SameFileName(dirs[1], kSample + "Lib"));
}

TEST_F(SetupTest, TheIdeLibraryAndBrowsingPathsComeLast) {
    auto registry = std::make_shared<FakeRegistry>();
    registry->Values["Software\\Embarcadero\\BDS\\37.0\\Library\\Win64|Search Path"] = "/ide/lib";
    registry->Values["Software\\Embarcadero\\BDS\\37.0\\Library\\Win64|Browsing Path"] = "/ide/source";
    registry->Values["Software\\Borland\\Delphi\\3.0\\Library|SearchPath"] = "/d3/lib";
    SetRegistryProvider(registry);

    TDriverRun run(kSample + "SampleApp.dpr", V::D13Win64);
    run.Options.ProjSettingsMode = false;
    run.Options.AppendDelphiLibPath = true;
    run.Options.AppendDelphiBrowsingPath = true;
    run.Start();
    std::vector<std::string> dirs = SearchDirs(run);
    ASSERT_EQ(dirs.size(), 3u);
    EXPECT_EQ(dirs[1], "/ide/lib");
    EXPECT_EQ(dirs[2], "/ide/source");

    // Delphi 3 names the value without the blank.
    TDriverRun d3(kSample + "SampleApp.dpr", V::D3);
    d3.Options.ProjSettingsMode = false;
    d3.Options.AppendDelphiLibPath = true;
    d3.Start();
    dirs = SearchDirs(d3);
    ASSERT_EQ(dirs.size(), 2u);
    EXPECT_EQ(dirs[1], "/d3/lib");
}

TEST_F(SetupTest, WithoutAnIdeNothingIsAppended) {
    SetRegistryProvider(std::make_shared<FakeRegistry>());
    TDriverRun run(kSample + "SampleApp.dpr", V::D13Win64);
    run.Options.ProjSettingsMode = false;
    run.Options.AppendDelphiLibPath = true;
    run.Options.AppendDelphiBrowsingPath = true;
    run.Start();
    EXPECT_EQ(SearchDirs(run).size(), 1u);
    EXPECT_TRUE(run.Handler->EnvVarsFromBat()->SL().Count() == 0);
}

TEST_F(SetupTest, ProjectRelativePathsExclusionsAndNamespaces) {
    TDriverRun run("..\\sample\\SampleApp.dpr");
    run.Options.ProjSettingsMode = false;
    run.Options.ExcludedReportDirs = "lib<+>;Other";
    run.Options.Namespaces = "System;Vcl;System";
    run.Handler = std::make_unique<TCodeHandler>(nullptr, false, nullptr, nullptr, nullptr, false);
    // The project file lives in a folder beside the sample.
    run.Handler->BeforeWork(kAnalysisFixtures + "forms/Project.orp", run.BuildConfig, run.Options, true, false, "");
    EXPECT_TRUE(SameFileName(run.Handler->MainPath(), kSample + "SampleApp.dpr"));
    const TStringList& excluded = run.Handler->Globals().ExcludedReportDirs->SL();
    ASSERT_EQ(excluded.Count(), 2);
    EXPECT_TRUE(SameFileName(excluded.Get(0), kAnalysisFixtures + "forms/lib"));
    EXPECT_NE(excluded.GetObject(0), nullptr);
    EXPECT_EQ(excluded.GetObject(1), nullptr);
    TNamespaceHandler& ns = *run.Handler->Globals().NamespaceHandler.Get();
    EXPECT_EQ(ns.OptionsNamespacesAsString(), "System;Vcl");
    // The parse finds the program through the project-relative path.
    run.Handler->Parse();
    EXPECT_EQ(run.Handler->SrcModules().GetSrcModule(0)->Name(), "SampleApp");
}

TEST_F(SetupTest, AnUpperCaseDprojExtensionIsNotReadAsAProjectFile) {
    TDriverRun run(kSample + "SampleApp.DPROJ");
    run.Start();
    EXPECT_EQ(ExtractFileName(run.Handler->MainPath()), "SampleApp.DPROJ");
}

TEST_F(SetupTest, TheProgramsOptionFileAddsDefinesFirst) {
    TDriverRun run(kSample + "SampleApp.dpr");
    run.Options.GlobDefines = "MINE";
    run.Start();
    EXPECT_EQ(run.Handler->GlobDefines(), "DEBUG;SAMPLE_BASE;MINE");
}

}  // namespace
}  // namespace orl

namespace orl {
namespace {

// The switches of the program's option file take the place of the
// project's: a ".dof" of an old target gives only the switches it sets; from
// 2007 on the option file starts from the project's list and changes it.
TEST(OptionFileSwitches, ReplaceTheProjectsList) {
    testing::TempFolder dir;
    dir.Write("App.dpr", "program App;\nbegin\nend.\n");
    dir.Write("App.dof", "[Compiler]\nA=0\nR=1\n");
    TDriverRun old(dir / "App.dpr", V::D7);
    old.Options.ProjSettingsMode = true;
    old.Start();
    EXPECT_EQ(old.Handler->UsedSwitches().Lines(), (std::vector<std::string>{"A-", "R+"}));

    TDriverRun without(dir / "App.dpr", V::D7);
    without.Options.ProjSettingsMode = false;
    without.Start();
    EXPECT_GT(without.Handler->UsedSwitches().Count(), 2);

    TDriverRun recent(kSample + "SampleApp.dpr", V::D11Win32);
    recent.Options.ProjSettingsMode = true;
    recent.Start();
    TDriverRun own(kSample + "SampleApp.dpr", V::D11Win32);
    own.Options.ProjSettingsMode = false;
    own.Start();
    EXPECT_EQ(recent.Handler->UsedSwitches().Count(), own.Handler->UsedSwitches().Count());
}

}  // namespace
}  // namespace orl
