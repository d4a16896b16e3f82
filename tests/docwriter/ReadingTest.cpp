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
#include "analysis/PModuleQueries.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "tests/HeadlessBrowser.h"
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

    // The suite's own run's: a test that makes a run of its own leaves no
    // run of this thread behind it, whatever order the tests run in.
    static TIdentifierLists& SuiteIds() { return Run->Export.Driver.Handler->Globals().AllIds(); }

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
    TIdentifierLists& Ids = SuiteIds();
    const std::string Page = (*Pages)[PageOf(Ids.TypesList, "Assert", "Checks") + ".htm"];
    ASSERT_FALSE(Page.empty());
    const std::string Members = Page.substr(Page.find("<h2>Members</h2>"));
    for (const char* Title : {"title=\"Checks.Assert.AreEqual(const Integer; const Integer)\"",
                              "title=\"Checks.Assert.AreEqual(const UnicodeString; const UnicodeString)\"",
                              "title=\"Checks.Assert.Fail(const UnicodeString)\""})
        EXPECT_NE(Members.find(Title), std::string::npos) << Title;
}

TEST_F(Reading, ClassesOfOneNameLinkEachOtherTitledByTheirUnits) {
    TIdentifierLists& Ids = SuiteIds();
    const std::string Base = PageOf(Ids.TypesList, "Assert", "Checks");
    const std::string Derived = PageOf(Ids.TypesList, "Assert", "Checks.More");
    ASSERT_FALSE(Base.empty());
    ASSERT_FALSE(Derived.empty());
    EXPECT_NE((*Pages)[Derived + ".htm"].find("<dt>Inherits from<dd><a href=" + Base + ".htm title=Checks.Assert>Assert</a>"),
              std::string::npos)
        << (*Pages)[Derived + ".htm"];
    EXPECT_NE((*Pages)[Base + ".htm"].find("<dt>Inherited by<dd><a href=" + Derived + ".htm title=Checks.More.Assert>Assert</a>"),
              std::string::npos)
        << (*Pages)[Base + ".htm"];
    // Classes of other names keep their names alone.
    const std::string Square = PageOf(Ids.TypesList, "TSquare", "Checks.More");
    EXPECT_NE((*Pages)[Square + ".htm"].find(">TShape</a>"), std::string::npos);
}

// Elements alike in all but one thing a reader must be shown: a class
// constructor beside the ordinary one, conversions that differ by their
// result alone, nested types of one name in two classes, nested routines
// of one name in two routines.
TEST_F(Reading, ElementsAlikeButForTheirKindResultOrOwnerReadApart) {
    const std::string Home = WithoutBreakOpportunities((*Pages)["Home.htm"]);
    for (const char* Shown : {">TRegistry.Create (class constructor)<", ">TRegistry.Destroy (class destructor)<",
                              ">TRegistry.Create<",
                              ">TCheckValue.Implicit(const TCheckValue): Integer<",
                              ">TQuickRun.TStep.Run<", ">TSlowRun.TStep.Run<"})
        EXPECT_NE(Home.find(Shown), std::string::npos) << Shown;
    TIdentifierLists& Ids = SuiteIds();
    const std::string Registry = (*Pages)[PageOf(Ids.TypesList, "TRegistry", "Checks.More") + ".htm"];
    ASSERT_FALSE(Registry.empty());
    const std::string Members = Registry.substr(Registry.find("<h2>Members</h2>"));
    for (const char* Title : {"title=\"Checks.More.TRegistry.Create (class constructor)\"",
                              "title=\"Checks.More.TRegistry.Destroy (class destructor)\""})
        EXPECT_NE(Members.find(Title), std::string::npos) << Title << Members;
    // Titles name what holds the element: its owner types, its routine.
    std::set<std::string> Titles;
    for (const auto& List : {std::cref(Ids.TypesList), std::cref(Ids.StrucProcsList), std::cref(Ids.FuncsList),
                             std::cref(Ids.OperatorsList)})
        for (TAbsElement* E : List.get()->Items())
            if (E != nullptr && Run->Export.Driver.Handler->GetModuleName(E) == "Checks.More")
                Titles.insert(Run->Export.Driver.Handler->GetTitle(E));
    for (const char* Title : {"Checks.More.TQuickRun.TStep", "Checks.More.TSlowRun.TStep",
                              "Checks.More.TQuickRun.TStep.Run", "Checks.More.WaitForOne.Timeout",
                              "Checks.More.WaitForAll.Timeout", "Checks.More.TRegistry"})
        EXPECT_EQ(Titles.count(Title), 1u) << Title;
    std::string All;
    for (const auto& [Name, Page] : *Pages) All += Page;
    for (const char* Title : {"Checks.More.TQuickRun.TStep", "Checks.More.TSlowRun.TStep"})
        EXPECT_TRUE(std::regex_search(All, std::regex(std::string("title=\"?") + Title + "\"?>"))) << Title;
}

TEST_F(Reading, TheSearchFindsMembersWithoutPagesOnTheirOwnersPagesAndKeepsOpenArrays) {
    const std::string Script = ReadFileBytes(Run->Site + "_search.js");
    const std::vector<std::string> Names = IndexLines(Script, "n");
    const std::vector<std::string> Files = IndexLines(Script, "p");
    ASSERT_EQ(Names.size(), Files.size()) << Script;
    std::multimap<std::string, std::string> PageByName;
    for (std::size_t I = 0; I < Names.size(); ++I) PageByName.emplace(Names[I], Files[I]);
    TIdentifierLists& Ids = SuiteIds();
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
        // At its row there, which carries its id.
        const std::size_t Hash = From->second.find('#');
        ASSERT_NE(Hash, std::string::npos) << From->second;
        EXPECT_EQ(From->second.substr(0, Hash), R.Page);
        EXPECT_EQ(std::next(From), To);
        ASSERT_EQ(Pages->count(R.Page + ".htm"), 1u);
        const std::string Row = From->second.substr(Hash + 1);
        const std::string& Owner = Pages->at(R.Page + ".htm");
        EXPECT_TRUE(Owner.find("<tr id=\"" + Row + "\">") != std::string::npos ||
                    Owner.find("<tr id=" + Row + ">") != std::string::npos)
            << Row;
    }
    // A parameter's own local has no row: it is no entry.
    EXPECT_EQ(PageByName.count("X"), 0u);
    EXPECT_NE(Script.find("\"(const TStrings; const TStrings; const array of Integer)\""), std::string::npos)
        << Script;
    EXPECT_NE(Script.find("\"(const UnicodeString; const array of const)\""), std::string::npos) << Script;
}

TEST_F(Reading, EveryMarkOfAListingSaysWhatItMeansAndTheListingHasAKey) {
    TIdentifierLists& Ids = SuiteIds();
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


// What a page's layout does wrong in the window it is rendered in, a line
// each (none when all is well): a table, list or listing wider than its
// column or running under the side column, the page wider than the window,
// a name or path of the long lists broken elsewhere than after a dot or a
// slash, and a module's listing that keeps to the column beside the side
// column rather than using the width below it.
const char* const kLayoutFaults = R"JS(
window.addEventListener('load', function () { setTimeout(function () {
  var out = [], main = document.querySelector('main');
  var content = document.querySelector('main > .content') || main;
  var col = content.getBoundingClientRect(), nav = document.querySelector('main > .sidenav');
  var navBox = nav && nav.getClientRects().length ? nav.getBoundingClientRect() : null;
  var limit = navBox ? Math.min(col.right, navBox.left) : col.right;
  content.querySelectorAll('table, pre, dl, ul, p').forEach(function (e) {
    if (!e.getClientRects().length) return;
    var r = e.getBoundingClientRect();
    if (r.right > limit + 1) out.push('wider than its column: ' + e.tagName + '.' + e.className + ' ' + Math.round(r.right) + ' > ' + Math.round(limit));
  });
  var over = document.documentElement.scrollWidth - document.documentElement.clientWidth;
  if (over > 0) out.push('page wider than the window by ' + over);
  // (A part between dots wider than the whole column may break anywhere:
  // nothing else would fit it.)
  document.querySelectorAll('table.rows td a, td.path, ul.index li > a, ul.index li > b').forEach(function (cell) {
    var walker = document.createTreeWalker(cell, NodeFilter.SHOW_TEXT), node, text = '', tops = [], widths = [];
    while ((node = walker.nextNode())) {
      for (var i = 0; i < node.data.length; i++) {
        var r = document.createRange(); r.setStart(node, i); r.setEnd(node, i + 1);
        var b = r.getClientRects(); tops.push(b.length ? Math.round(b[0].top) : null);
        widths.push(b.length ? b[0].width : 0); text += node.data[i];
      }
    }
    var room = cell.closest('td, li').clientWidth;
    for (var j = 1; j < text.length; j++) {
      if (tops[j] === null || tops[j - 1] === null || tops[j] <= tops[j - 1] + 2) continue;
      if ('. /'.indexOf(text[j - 1]) >= 0 || text[j] === ' ') continue;
      var from = j, to = j, part = 0;
      while (from > 0 && '. /'.indexOf(text[from - 1]) < 0) from--;
      while (to < text.length && '. /'.indexOf(text[to]) < 0) to++;
      for (var k = from; k < to; k++) part += widths[k];
      if (part <= room) out.push('broken inside a name: ' + text.slice(0, j) + '|' + text.slice(j));
    }
  });
  // The side column's links of one page read apart (overloads by their
  // parameters).
  var seen = {};
  document.querySelectorAll('.sidenav li a').forEach(function (a) {
    if (seen[a.textContent]) out.push('side column links read alike: ' + a.textContent);
    seen[a.textContent] = 1;
  });
  var listing = document.querySelector('pre.source');
  if (listing && navBox) {
    var l = listing.getBoundingClientRect();
    if (l.right <= navBox.left) out.push('listing keeps beside the side column: ' + Math.round(l.width));
    if (l.top < navBox.bottom - 1) out.push('listing under the side column');
  }
  var p = document.createElement('pre'); p.id = 'faults'; p.textContent = out.join('\n'); document.body.appendChild(p);
}, 100); });
)JS";

// At a laptop's window (1280 px) and a desktop's (1920 px) every table fits
// its column, names and paths break only after a dot or a slash, a module's
// listing takes the width below the side column, and the side column's
// overloads read apart.
TEST_F(Reading, PagesFitTheirColumnsAtALaptopsWidthAndADesktops) {
    const std::string Chromium = test::Browser();
    if (Chromium.empty()) GTEST_SKIP() << "Chromium is not installed (scripts/deps.sh installs it)";
    TIdentifierLists& Ids = SuiteIds();
    const std::string Runner = PageOf(Ids.ModulesList, "Checks.Loggers.Graphical.Runner", "");
    const std::string RunnerClass =
        PageOf(Ids.TypesList, "TGraphicalRunnerWithAVeryLongNameIndeed", "Checks.Loggers.Graphical.Runner");
    ASSERT_FALSE(Runner.empty());
    ASSERT_FALSE(RunnerClass.empty());
    const std::string Work = FreshFolder("reading_layout");
    for (const std::string& Page : {std::string("Home.htm"), std::string("ModuleIndex.htm"),
                                    std::string("SubprogIndex.htm"), std::string("IdentifierIndex.htm"),
                                    std::string("ClassIndex.htm"), Runner + ".htm", RunnerClass + ".htm",
                                    PageOf(Ids.TypesList, "Assert", "Checks") + ".htm"}) {
        for (const char* Size : {"1280,900", "1920,1080"}) {
            SCOPED_TRACE(Page + " at " + Size);
            const std::string Copy = "Layout_" + Page;
            WriteFileBytes(Run->Site + Copy, (*Pages)[Page] + "<script>" + kLayoutFaults + "</script>");
            const test::TRendered R = test::Render(Chromium, Run->Site + Copy, Work,
                                                   std::string("--virtual-time-budget=3000 --window-size=") + Size);
            ASSERT_EQ(R.Status, 0) << R.Log;
            std::smatch M;
            ASSERT_TRUE(std::regex_search(R.Dom, M, std::regex("<pre id=\"faults\">([^<]*)</pre>"))) << R.Dom;
            EXPECT_EQ(M[1].str(), "");
        }
    }
    // The module's page has its side column beside the content, and the
    // listing below it.
    EXPECT_NE((*Pages)[Runner + ".htm"].find("data-nav="), std::string::npos);
}

// Made while worker processes make the pages (from the documents queued) or
// at the end (from those made), the index is the same, members included.
// (Last of the suite: its run is the current one from here on.)
TEST_F(Reading, TheSearchIndexMadeAheadIsTheOneMadeAtTheEnd) {
    TSiteRun Ahead("reading_ahead", testing_docwriter::kDocwriterFixtures + "reading/Reading.dpr");
    Ahead.OptionsHandler.ProjectOptions() = Run->OptionsHandler.ProjectOptions();
    Ahead.OptionsHandler.SetOutputRootDir(Ahead.Root);
    ASSERT_TRUE(Ahead.Prepare()) << Ahead.Export.Driver.Error;
    Ahead.Build(0, 2);
    const std::string Script = ReadFileBytes(Ahead.Site + "_search.js");
    EXPECT_NE(Script.find("\\nFullName\\n"), std::string::npos) << Script;
    EXPECT_EQ(Script, ReadFileBytes(Run->Site + "_search.js"));
}

}  // namespace
}  // namespace orl
