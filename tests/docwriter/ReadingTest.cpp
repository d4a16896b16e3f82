// Pages that read apart: rows and links of elements alike in name, the
// search over members without pages of their own, and the marks of a
// listing, on a small library written as real ones write it (two classes
// Assert in two units, the one inheriting from the other; overloads whose
// parameters are open arrays; properties, fields and constants that the
// default options give no page).

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/PManager.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "tests/TestRun.h"
#include "tests/docwriter/DocwriterTestSupport.h"
#include "tests/docwriter/SiteTestSupport.h"

namespace orl {
namespace {

using namespace testing_site;

class Reading : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Run = new TSiteRun("reading", testing_docwriter::kDocwriterFixtures + "reading/Reading.dpr");
        // The default options: fields, properties, constants and variables
        // have no page of their own, only a row on their owner's.
        TQsProjectOptions& O = Run->OptionsHandler.ProjectOptions();
        O.HyperlinkConstants = O.HyperlinkFields = O.HyperlinkProperties = O.HyperlinkVariables = false;
        O.SourceHiLiUnusedID = true;
        ASSERT_TRUE(Run->Prepare()) << Run->Export.Driver.Error;
        Run->Build();
        Pages = new std::map<std::string, std::string>(Run->Pages());
    }
    static void TearDownTestSuite() {
        delete Pages;
        delete Run;
        Pages = nullptr;
        Run = nullptr;
    }

    // The page of the element of that name in that module (of the list).
    static std::string PageOf(const std::unique_ptr<TIdList>& List, const std::string& Name,
                              const std::string& Module) {
        for (TAbsElement* E : List->Items())
            if (E != nullptr && E->Name() == Name && Run->Export.Driver.Handler->GetModuleName(E) == Module)
                return Run->Export.Ids.FindId(E);
        return {};
    }

    static TSiteRun* Run;
    static std::map<std::string, std::string>* Pages;
};

TSiteRun* Reading::Run = nullptr;
std::map<std::string, std::string>* Reading::Pages = nullptr;

// The text of the script literal "Key:"..."" in the search index, its lines
// (written as \n) split.
std::vector<std::string> IndexLines(const std::string& Script, const std::string& Key) {
    const std::size_t At = Script.find("\n" + Key + ":\"");
    if (At == std::string::npos) return {};
    const std::size_t From = At + Key.size() + 3;
    const std::string Text = Script.substr(From, Script.find('"', From) - From);
    std::vector<std::string> Lines;
    for (std::size_t Start = 0;;) {
        const std::size_t End = Text.find("\\n", Start);
        Lines.push_back(Text.substr(Start, End == std::string::npos ? End : End - Start));
        if (End == std::string::npos) return Lines;
        Start = End + 2;
    }
}

TEST_F(Reading, NoTwoItemsOfTheAToZListReadAlike) {
    const std::string Home = WithoutBreakOpportunities((*Pages)["Home.htm"]);
    const std::regex Item("<li><a href=[^>]*>([^<]*)</a><i>([^<]*)</i>(?:<b>([^<]*)</b>)?");
    std::set<std::tuple<std::string, std::string, std::string>> Seen;
    int Count = 0;
    for (auto It = std::sregex_iterator(Home.begin(), Home.end(), Item); It != std::sregex_iterator(); ++It) {
        ++Count;
        const auto Row = std::make_tuple((*It)[1].str(), (*It)[2].str(), (*It)[3].str());
        EXPECT_TRUE(Seen.insert(Row).second) << "two items read " << (*It)[0].str();
    }
    EXPECT_GT(Count, 15);
    // A member with its type, an overload with its parameters, as declared.
    for (const char* Shown : {">TShape.Paint<", ">TCircle.Paint<", ">Assert.AreEqual(const Integer; const Integer)<",
                              ">Assert.AreEqual(const TStrings; const TStrings; const array of Integer)<",
                              ">Assert.Fail(const UnicodeString; const array of const)<", ">Twice<"})
        EXPECT_NE(Home.find(Shown), std::string::npos) << Shown;
}

TEST_F(Reading, OverloadsInTheMembersTableAreToldApartByTheirLinksTitles) {
    TIdentifierLists& Ids = TestRun->AllIds();
    const std::string Page = (*Pages)[PageOf(Ids.TypesList, "Assert", "Checks") + ".htm"];
    ASSERT_FALSE(Page.empty());
    const std::string Members = Page.substr(Page.find("<h2>Members</h2>"));
    for (const char* Title : {"title=\"Checks.Assert.AreEqual(const Integer; const Integer)\"",
                              "title=\"Checks.Assert.AreEqual(const UnicodeString; const UnicodeString)\"",
                              "title=\"Checks.Assert.Fail(const UnicodeString)\""})
        EXPECT_NE(Members.find(Title), std::string::npos) << Title;
}

TEST_F(Reading, ClassesOfOneNameLinkEachOtherByTheirUnits) {
    TIdentifierLists& Ids = TestRun->AllIds();
    const std::string Base = PageOf(Ids.TypesList, "Assert", "Checks");
    const std::string Derived = PageOf(Ids.TypesList, "Assert", "Checks.More");
    ASSERT_FALSE(Base.empty());
    ASSERT_FALSE(Derived.empty());
    EXPECT_NE((*Pages)[Derived + ".htm"].find("<dt>Inherits from<dd><a href=" + Base + ".htm>Checks.Assert</a>"),
              std::string::npos)
        << (*Pages)[Derived + ".htm"];
    EXPECT_NE((*Pages)[Base + ".htm"].find("<dt>Inherited by<dd><a href=" + Derived + ".htm>Checks.More.Assert</a>"),
              std::string::npos)
        << (*Pages)[Base + ".htm"];
    // Classes of other names keep their names alone.
    const std::string Square = PageOf(Ids.TypesList, "TSquare", "Checks.More");
    EXPECT_NE((*Pages)[Square + ".htm"].find(">TShape</a>"), std::string::npos);
}

TEST_F(Reading, TheSearchFindsMembersWithoutPagesOnTheirOwnersPagesAndKeepsOpenArrays) {
    const std::string Script = ReadFileBytes(Run->Site + "_search.js");
    const std::vector<std::string> Names = IndexLines(Script, "n");
    const std::vector<std::string> Files = IndexLines(Script, "p");
    ASSERT_EQ(Names.size(), Files.size()) << Script;
    std::multimap<std::string, std::string> PageByName;
    for (std::size_t I = 0; I < Names.size(); ++I) PageByName.emplace(Names[I], Files[I]);
    TIdentifierLists& Ids = TestRun->AllIds();
    const std::string Assert = PageOf(Ids.TypesList, "Assert", "Checks");
    const std::string Module = PageOf(Ids.ModulesList, "Checks", "");
    ASSERT_FALSE(Module.empty());
    const struct {
        const char* Name;
        std::string Page;
    } Rows[] = {{"FullName", Assert}, {"Hits", Assert}, {"FHits", Assert}, {"Limit", Assert},
                {"MaxChecks", Module}, {"CheckCount", Module}};
    for (const auto& R : Rows) {
        SCOPED_TRACE(R.Name);
        const auto [From, To] = PageByName.equal_range(R.Name);
        ASSERT_NE(From, To) << Script;
        EXPECT_EQ(From->second, R.Page);
        EXPECT_EQ(std::next(From), To);
        EXPECT_EQ(Pages->count(R.Page + ".htm"), 1u);
    }
    // A parameter's own local has no row: it is no entry.
    EXPECT_EQ(PageByName.count("X"), 0u);
    EXPECT_NE(Script.find("\"(const TStrings; const TStrings; const array of Integer)\""), std::string::npos)
        << Script;
    EXPECT_NE(Script.find("\"(const UnicodeString; const array of const)\""), std::string::npos) << Script;
}

TEST_F(Reading, EveryMarkOfAListingSaysWhatItMeansAndTheListingHasAKey) {
    TIdentifierLists& Ids = TestRun->AllIds();
    const std::string Page = (*Pages)[PageOf(Ids.ModulesList, "Checks", "") + ".htm"];
    const std::string Listing = Page.substr(Page.find("<pre class=\"Code source\">"));
    const std::regex Mark("<span class=\"(XId|EId)\"([^>]*)>");
    std::set<std::string> Kinds;
    for (auto It = std::sregex_iterator(Listing.begin(), Listing.end(), Mark); It != std::sregex_iterator(); ++It) {
        Kinds.insert((*It)[1].str());
        EXPECT_NE((*It)[2].str().find(" title=\""), std::string::npos) << (*It)[0].str();
    }
    // Twice and CheckCount are used only in their unit, MaxChecks nowhere.
    EXPECT_EQ(Kinds, (std::set<std::string>{"EId", "XId"})) << Listing;
    EXPECT_NE(Listing.find("title=\"Declared in the interface, used only in its own unit\">CheckCount<"),
              std::string::npos);
    EXPECT_NE(Listing.find("title=\"Not used anywhere\">MaxChecks<"), std::string::npos);
    EXPECT_NE(Page.find("<p class=\"legend\">"), std::string::npos);
    EXPECT_EQ(HtmlErrors(Page), "");
    // A unit named but not needed says so as a unit.
    const std::string More = (*Pages)[PageOf(Ids.ModulesList, "Checks.More", "") + ".htm"];
    EXPECT_NE(More.find("title=\"Not needed: nothing of this unit is used here\">"), std::string::npos) << More;
}

}  // namespace
}  // namespace orl
