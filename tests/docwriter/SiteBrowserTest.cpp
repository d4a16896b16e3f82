// The site as a reader meets it: pages rendered by headless Chromium, which
// must report nothing on the console and show a page with content.

#include <gtest/gtest.h>

#include <cstdlib>

#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "tests/docwriter/SiteTestSupport.h"

using namespace orl;
using namespace orl::testing_site;

namespace {

std::string Browser() {
    for (const char* Name : {"chromium", "chromium-browser"}) {
        std::string Probe = std::string("command -v ") + Name + " >/dev/null 2>&1";
        if (std::system(Probe.c_str()) == 0) return Name;
    }
    return {};
}

struct TRendered {
    int Status = -1;
    std::string Dom;
    std::string Log;
};

// Renders a page with a fresh profile; the DOM after scripts ran, and the log.
TRendered Render(const std::string& Browser, const std::string& Page, const std::string& Work) {
    static int Count = 0;
    const std::string Tag = Work + "r" + std::to_string(++Count);
    const std::string Command = "timeout 120 " + Browser +
                                " --headless --no-sandbox --disable-gpu --disable-background-networking"
                                " --disable-component-update --disable-sync --no-first-run"
                                " --user-data-dir=" + Tag + "_profile --enable-logging=stderr --v=0"
                                " --dump-dom 'file://" + Page + "' > " + Tag + ".dom 2> " + Tag + ".log";
    TRendered R;
    R.Status = std::system(Command.c_str());
    R.Dom = ReadFileBytes(Tag + ".dom");
    R.Log = ReadFileBytes(Tag + ".log");
    return R;
}

}  // namespace

TEST(SiteInBrowser, HomeClassAndModulePagesRenderWithoutConsoleMessages) {
    const std::string Chromium = Browser();
    if (Chromium.empty()) GTEST_SKIP() << "Chromium is not installed (scripts/deps.sh installs it)";
    TSiteRun S("browser");
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build();
    TAbsElement* Circle = nullptr;
    for (TAbsElement* E : AnalysisGlobals->AllIds().TypesList->Items())
        if (E->Name() == "TCircle") Circle = E;
    ASSERT_NE(Circle, nullptr);
    const std::string Work = FreshFolder("browser_work");
    const std::vector<std::pair<std::string, std::string>> Pages = {
        {"Home.htm", "<h1>Sample</h1>"},
        {S.Export.Ids.FindId(Circle) + ".htm", "<h1>TCircle</h1>"},
        {S.Export.Ids.FindId(GetModuleElement(0)) + ".htm", "<h1>SampleApp</h1>"},
        {"Index.htm", "<h1>Index</h1>"},
        {"SubprogIndex.htm", "<h1>Routines</h1>"},
    };
    for (const auto& [Name, Heading] : Pages) {
        TRendered R = Render(Chromium, S.Site + Name, Work);
        ASSERT_EQ(R.Status, 0) << Name << "\n" << R.Log;
        EXPECT_NE(R.Dom.find(Heading), std::string::npos) << Name << "\n" << R.Dom.substr(0, 2000);
        EXPECT_NE(R.Dom.find("class=\"nav\""), std::string::npos) << Name;
        EXPECT_EQ(R.Log.find(":CONSOLE"), std::string::npos) << Name << "\n" << R.Log;
    }
}
