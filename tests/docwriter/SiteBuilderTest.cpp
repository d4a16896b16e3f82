#include <gtest/gtest.h>

#include "docwriter/GHtml.h"
#include "model/PCodElem.h"
#include "model/PAnalysisGlobals.h"
#include "model/PIdList.h"
#include "predefined/PTypes.h"
#include "tests/docwriter/SiteTestSupport.h"

using namespace orl;
using namespace orl::testing_site;

namespace {

// One site of the sample project for the tests that only read it.
TSiteRun& SampleSite() {
    static TSiteRun* Run = [] {
        auto* R = new TSiteRun("sample");
        if (!R->Prepare()) ADD_FAILURE() << R->Export.Driver.Error;
        R->Build();
        return R;
    }();
    return *Run;
}

}  // namespace

TEST(SiteBuilder, MakesThePrimaryDocumentsAndOnePerQueuedElement) {
    TSiteRun& S = SampleSite();
    auto Pages = S.Pages();
    for (const char* Name : {"Home.htm", "Contents.htm", "Index.htm", "Overview.htm", "ClassIndex.htm",
                             "IdentifierIndex.htm", "ModuleIndex.htm", "SubprogIndex.htm", "Settings.htm"})
        EXPECT_TRUE(Pages.count(Name)) << Name;
    for (TAbsElement* E : S.Export.Documents)
        EXPECT_TRUE(Pages.count(S.Export.Ids.FindId(E) + ".htm")) << E->Name();
    EXPECT_EQ(static_cast<std::size_t>(S.Builder->NumProduced()), Pages.size());
    EXPECT_EQ(S.Builder->ProducedDocs().size(), Pages.size());
    EXPECT_TRUE(fs::exists(S.Site + "site.css"));
    EXPECT_TRUE(fs::exists(S.Site + "site.js"));
    EXPECT_FALSE(fs::exists(S.Site + "Home.xsl"));
    // No stylesheet was written anywhere.
    for (const auto& E : fs::recursive_directory_iterator(S.Root)) {
        if (E.path().extension() == ".xsl") EXPECT_EQ(E.path().parent_path().string() + "/", S.Templates);
    }
}

TEST(SiteBuilder, EveryPageParsesAndEveryLinkResolves) {
    TSiteRun& S = SampleSite();
    auto Pages = S.Pages();
    ASSERT_GT(Pages.size(), 20u);
    for (const auto& [Name, Page] : Pages) {
        EXPECT_EQ(HtmlErrors(Page), "") << Name;
        EXPECT_EQ(Page.find("{#"), std::string::npos) << Name << ": a tag was left";
        for (const std::string& Raw : Links(Page)) {
            std::string Link = HtmlDecode(Raw);
            EXPECT_TRUE(IsSafeUrl(Link)) << Name << ": " << Link;
            if (Link.find("://") != std::string::npos) {
                ADD_FAILURE() << Name << " links outside the site: " << Link;
                continue;
            }
            std::string File = Link.substr(0, Link.find('#'));
            std::string Anchor = Link.find('#') == std::string::npos ? "" : Link.substr(Link.find('#') + 1);
            std::string Target = File.empty() ? Name : File;
            ASSERT_TRUE(fs::exists(S.Site + Target)) << Name << " links to a missing " << Link;
            if (!Anchor.empty()) {
                std::string TargetPage = Target == Name ? Page : ReadFileBytes(S.Site + Target);
                EXPECT_TRUE(Anchors(TargetPage).count(Anchor)) << Name << " links to a missing anchor " << Link;
            }
        }
    }
}

