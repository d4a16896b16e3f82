// A site whose export keeps references apart from its tree was chosen for
// the built-in templates: it is made of their texts as built in, whatever
// the templates folder holds by the time it is read, and its pages are those
// the whole tree gives with those templates.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <string>

#include "docwriter/site/NDefaultTemplates.h"
#include "docwriter/xml/GTagDoc_Xslt.h"
#include "foundation/Virelan.FileUtils.h"
#include "tests/docwriter/SiteTestSupport.h"

using namespace orl;
using namespace orl::testing_site;

namespace {

std::map<std::string, std::string> Masked(std::map<std::string, std::string> Pages) {
    static const std::regex Date(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d|\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)");
    for (auto& [Name, Text] : Pages) Text = std::regex_replace(Text, Date, "DATE");
    return Pages;
}

}  // namespace

TEST(BuiltInTemplatesSite, IsMadeOfTheBuiltInTextsWhateverTheFolderHoldsLater) {
    TSiteRun Run("builtin_whole");
    ASSERT_TRUE(Run.Prepare()) << Run.Export.Driver.Error;
    ASSERT_TRUE(HoldsDefaultXslTemplates(Run.Templates));
    Run.Build();
    const auto Whole = Masked(Run.Pages());
    ASSERT_GT(Whole.size(), 10u);

    // The folder changes once the export was told to keep references apart.
    const auto Change = [&](const std::string& Name, const std::string& From, const std::string& To) {
        std::string Text = ReadFileBytes(Run.Templates + Name);
        ASSERT_NE(Text.find(From), std::string::npos) << Name;
        WriteFileBytes(Run.Templates + Name, Text.replace(Text.find(From), From.size(), To));
    };
    Change("Home.xsl", "</xsl:stylesheet>", "<xsl:template match=\"/\"><p>changed</p></xsl:template></xsl:stylesheet>");
    Change("Common.xsl", "<h2>Referenced</h2>", "<h2>Changed</h2>");
    // The references kept apart; and the records' names and ids too, as a
    // run with the built-in templates loads its export.
    for (const bool NamesApart : {false, true}) {
        SCOPED_TRACE(NamesApart ? "names apart" : "references apart");
        Run.UseFreshRoot(NamesApart ? "builtin_names" : "builtin_kept");
        TSiteBuilderSettings Settings = Run.Settings();
        auto Loader = std::make_unique<TXmlExportLoader>(Run.Site + "Sample.xml");
        Loader->KeepReferencesApart();
        if (NamesApart) Loader->KeepNamesApart();
        Loader->Feed(Run.Export.Xml);
        Settings.Export = std::move(Loader);
        Run.Builder = std::make_unique<TSiteBuilder>(std::move(Settings));
        Run.Builder->LoadTemplates();
        Run.Builder->BuildSite();
        const auto Kept = Masked(Run.Pages());
        bool Referenced = false;
        for (const auto& [Name, Text] : Kept) Referenced = Referenced || Text.find("<h2>Referenced</h2>") != std::string::npos;
        EXPECT_TRUE(Referenced);
        EXPECT_EQ(Kept.size(), Whole.size());
        for (const auto& [Name, Text] : Whole) {
            const auto It = Kept.find(Name);
            ASSERT_NE(It, Kept.end()) << Name;
            EXPECT_TRUE(It->second == Text) << Name;
        }
    }
}
