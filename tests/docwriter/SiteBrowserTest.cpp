// The site as a reader meets it: pages rendered by headless Chromium, which
// must report nothing on the console and show a page with content.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "benchmarks/GeneratedProjects.h"
#include "docwriter/site/NSearchIndex.h"
#include "tests/HeadlessBrowser.h"
#include "tests/docwriter/DocwriterTestSupport.h"
#include "tests/docwriter/SiteTestSupport.h"
#include "tests/TestRun.h"

using namespace orl;
using namespace orl::testing_site;
using orl::test::Browser;
using orl::test::Render;
using orl::test::TRendered;

TEST(SiteInBrowser, HomeClassAndModulePagesRenderWithoutConsoleMessages) {
    const std::string Chromium = Browser();
    if (Chromium.empty()) GTEST_SKIP() << "Chromium is not installed (scripts/deps.sh installs it)";
    TSiteRun S("browser");
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build();
    TAbsElement* Circle = nullptr;
    for (TAbsElement* E : TestRun->AllIds().TypesList->Items())
        if (E->Name() == "TCircle") Circle = E;
    ASSERT_NE(Circle, nullptr);
    const std::string Work = FreshFolder("browser_work");
    const std::vector<std::pair<std::string, std::string>> Pages = {
        {"Index.htm", "<h1>Sample</h1>"},
        {S.Export.Ids.FindId(Circle) + ".htm", "<h1>TCircle</h1>"},
        {S.Export.Ids.FindId(GetModuleElement(S.Export.Driver.Handler->Globals(), 0)) + ".htm", "<h1>SampleApp</h1>"},
        {"Home.htm", "<h1>A-Z</h1>"},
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

TEST(SiteInBrowser, TheFilterOfALongIndexHidesRowsAndWholeBlocks) {
    const std::string Chromium = Browser();
    if (Chromium.empty()) GTEST_SKIP() << "Chromium is not installed (scripts/deps.sh installs it)";
    // 449 leaf routines, the routine calling them and the main block: three
    // blocks of rows, all of one kind but the main block, all of one module.
    // Typing "q44" leaves Q44 and Q440 to Q448, all in the last block; the
    // first two blocks are hidden whole.
    const std::string Folder = FreshFolder("browser_filter_src");
    TSiteRun S("browser_filter", generated::WriteProject(generated::TShape::FanOut, 449, Folder));
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build();
    const std::string Page = S.Site + "SubprogIndex.htm";
    const std::string Work = FreshFolder("browser_filter_work");
    // Words of the name alone, and with words of the kind and the module,
    // whose cells the rows shown share with rows above them, hidden.
    for (const char* Words : {"q44", "q44 procedure gen"}) {
        SCOPED_TRACE(Words);
        std::string Html = ReadFileBytes(Page);
        const std::string Typing = std::string("<script>var b=document.querySelector('input.filter');b.value='") +
                                   Words + "';b.dispatchEvent(new Event('input'));</script>";
        // At the page's end, which ends its body.
        Html += Typing;
        WriteFileBytes(S.Site + "Typed.htm", Html);
        TRendered R = Render(Chromium, S.Site + "Typed.htm", Work);
        ASSERT_EQ(R.Status, 0) << R.Log;
        EXPECT_EQ(R.Log.find(":CONSOLE"), std::string::npos) << R.Log;
        std::size_t Shown = 0, Hidden = 0, HiddenBlocks = 0;
        for (std::size_t P = R.Dom.find("<tr"); P != std::string::npos; P = R.Dom.find("<tr", P + 1)) {
            const std::string Tag = R.Dom.substr(P, R.Dom.find('>', P) - P);
            (Tag.find("hidden") != std::string::npos ? Hidden : Shown) += 1;
        }
        for (std::size_t P = R.Dom.find("<div class=\"rowblock\""); P != std::string::npos;
             P = R.Dom.find("<div class=\"rowblock\"", P + 1))
            HiddenBlocks += R.Dom.substr(P, R.Dom.find('>', P) - P).find("hidden") != std::string::npos;
        EXPECT_EQ(Shown, 1u + 10u);  // the header and the ten rows
        EXPECT_EQ(Hidden, 441u);     // every other row
        EXPECT_EQ(HiddenBlocks, 2u);
        EXPECT_NE(R.Dom.find(">Q448</a>"), std::string::npos);
        // Each row shown has its own kind and module, though in the page the
        // rows of a run share one cell of each, which the first row of its
        // block holds (hidden here): the name, the kind, the module, the
        // description.
        const std::size_t Body = R.Dom.find("<div class=\"rowblock\"");
        std::vector<std::string> ShownRows;
        for (std::size_t P = R.Dom.find("<tr", Body); P != std::string::npos; P = R.Dom.find("<tr", P + 1)) {
            const std::string Row = R.Dom.substr(P, R.Dom.find("</tr>", P) - P);
            if (Row.substr(0, Row.find('>')).find("hidden") == std::string::npos) ShownRows.push_back(Row);
        }
        ASSERT_EQ(ShownRows.size(), 10u);
        const std::regex ShownRow(R"re(<tr><td><a href="[0-9A-F]+\.htm">Q44[0-9]?</a></td><td>Procedure</td>)re"
                                  R"re(<td><a href="[0-9A-F]+\.htm">Gen</a></td>)re"
                                  R"re(<td>Q44[0-9]? adds one to its value and hands it on\.</td>)re");
        for (const std::string& Row : ShownRows) EXPECT_TRUE(std::regex_match(Row, ShownRow)) << Row;
    }
    fs::remove_all(S.Root);
    fs::remove_all(Folder);
    fs::remove_all(Work);
}

// Runs of one kind and of one module that begin and end apart, in one block
// of twelve rows: R0 to R2 of kind K0, R3 to R7 of K1, R8 to R11 of K2; R0
// and R1 in module M0, R2 to R9 in M1, R10 and R11 in M2. Whatever the filter
// leaves, each row shown reads its own kind and module, in their columns.
TEST(SiteInBrowser, TheFilterGivesEachRowShownTheCellsItsRunShares) {
    const std::string Chromium = Browser();
    if (Chromium.empty()) GTEST_SKIP() << "Chromium is not installed (scripts/deps.sh installs it)";
    const std::string Site = FreshFolder("browser_spans");
    ASSERT_TRUE(InstallDefaultTemplates(Site));
    const auto KindOf = [](int Row) { return Row < 3 ? 0 : Row < 8 ? 1 : 2; };
    const auto ModuleOf = [](int Row) { return Row < 2 ? 0 : Row < 10 ? 1 : 2; };
    std::string Rows;
    for (int Row = 0; Row < 12; ++Row) {
        Rows += "<tr><td>" + std::string(Row == 2 || Row == 5 || Row == 9 ? "pick" : "row") + std::to_string(Row);
        const auto Cell = [&](auto Of, const char* Prefix) {
            if (Row > 0 && Of(Row - 1) == Of(Row)) return;
            int Span = 1;
            while (Row + Span < 12 && Of(Row + Span) == Of(Row)) ++Span;
            Rows += "<td rowspan=" + std::to_string(Span) + ">" + Prefix + std::to_string(Of(Row));
        };
        Cell(KindOf, "K");
        Cell(ModuleOf, "M");
        Rows += "<td>d" + std::to_string(Row);
    }
    const std::string Page = "<!DOCTYPE html><html><head><link rel=\"stylesheet\" href=\"site.css\"></head><body>"
                             "<div class=\"records filterable\"><div class=\"rowblock\"><table class=\"list rows\">"
                             "<tbody>" + Rows + "</tbody></table></div></div><script src=\"site.js\"></script>";
    struct TCase {
        const char* Words;
        std::vector<int> Shown;
    };
    const std::vector<TCase> Cases = {
        {"pick", {2, 5, 9}},          // rows inside runs of both, and at a run's start
        {"k1 m1", {3, 4, 5, 6, 7}},   // words only the shared cells hold
        {"m2 d11", {11}},             // the last row of a run
        {"", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    const std::string Work = FreshFolder("browser_spans_work");
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Words);
        WriteFileBytes(Site + "Typed.htm", Page + "<script>var b=document.querySelector('input.filter');b.value='" +
                                               C.Words + "';b.dispatchEvent(new Event('input'));</script></body></html>");
        TRendered R = Render(Chromium, Site + "Typed.htm", Work);
        ASSERT_EQ(R.Status, 0) << R.Log;
        EXPECT_EQ(R.Log.find(":CONSOLE"), std::string::npos) << R.Log;
        std::vector<int> Shown;
        for (std::size_t P = R.Dom.find("<tr"); P != std::string::npos; P = R.Dom.find("<tr", P + 1)) {
            const std::string Row = R.Dom.substr(P, R.Dom.find("</tr>", P) - P);
            if (Row.substr(0, Row.find('>')).find("hidden") != std::string::npos) continue;
            std::smatch M;
            ASSERT_TRUE(std::regex_search(Row, M, std::regex(R"re(>(?:pick|row)(\d+)</td>)re"))) << Row;
            const int Number = std::stoi(M[1]);
            Shown.push_back(Number);
            // With every row shown, the runs may keep their shared cells.
            if (std::string(C.Words).empty()) continue;
            EXPECT_EQ(Row.substr(Row.find("</td>") + 5), "<td>K" + std::to_string(KindOf(Number)) + "</td><td>M" +
                                                             std::to_string(ModuleOf(Number)) + "</td><td>d" +
                                                             std::to_string(Number) + "</td>")
                << Row;
        }
        EXPECT_EQ(Shown, C.Shown);
    }
}

namespace {

// A copy of a page of the site with Script run at its end, as if the reader
// did what it does; rendered with a virtual time budget, so that the search
// index loads and a page the script opens is the one dumped.
TRendered RenderWith(const std::string& Chromium, const std::string& Site, const std::string& Page,
                     const std::string& Script, const std::string& Work, const std::string& Size = "1280,900") {
    std::string Html = ReadFileBytes(Site + Page);
    // site.js loads search.js after the page: the script runs once the
    // search box is there.
    // At the page's end, which ends its body.
    Html += "<script>var w_=setInterval(function(){if(!document.querySelector('.search input'))return;"
            "clearInterval(w_);" + Script + "},10);</script>";
    WriteFileBytes(Site + "Typed.htm", Html);
    return Render(Chromium, Site + "Typed.htm", Work, "--virtual-time-budget=5000 --window-size=" + Size);
}

// Script run once the box lists results.
std::string WhenListed(const std::string& Script) {
    return "var t=setInterval(function(){if(document.querySelector('.results li[role=option]')){clearInterval(t);" +
           Script + "}},10);";
}

std::string TypeScript(const std::string& Text) {
    return "var b=document.querySelector('.search input');b.focus();b.value='" + Text +
           "';b.dispatchEvent(new Event('input'));";
}

struct TResult {
    std::string Page, Name, Qualified, Kind, Module;
};

// The results the search box lists, in their order; the last item (the
// count) apart.
std::vector<TResult> Results(const std::string& Dom, std::string* Count = nullptr) {
    std::vector<TResult> Found;
    const std::size_t From = Dom.find("<ul class=\"results\"");
    if (From == std::string::npos) return Found;
    const std::string List = Dom.substr(From, Dom.find("</ul>", From) - From);
    const std::regex Item(R"re(<li role="option"><a href="([^"]*)"><b>([^<]*)</b>(?:<span class="q">([^<]*)</span>)?)re"
                          R"re(<i>([^<]*)</i>(?:<span class="m">([^<]*)</span>)?</a></li>)re");
    for (std::sregex_iterator It(List.begin(), List.end(), Item), End; It != End; ++It)
        Found.push_back({(*It)[1], (*It)[2], (*It)[3].matched ? (*It)[3].str() : (*It)[2].str(), (*It)[4], (*It)[5]});
    std::smatch M;
    if (Count != nullptr && std::regex_search(List, M, std::regex(R"re(<li class="count">([^<]*)</li>)re")))
        *Count = M[1];
    return Found;
}

std::string Heading(const std::string& Page) {
    std::smatch M;
    return std::regex_search(Page, M, std::regex("<h1>([^<]*)</h1>")) ? M[1].str() : std::string();
}

}  // namespace

// The box of every page finds elements by the start or any part of their
// names or qualified names, letter case aside, lists each with its kind and
// module, and opens the page of the one chosen: with Enter (the first, or the
// one the arrow keys chose) or a click. The index loads from the file system.
TEST(SiteInBrowser, TheSearchBoxFindsElementsByNameAndOpensTheirPages) {
    const std::string Chromium = Browser();
    if (Chromium.empty()) GTEST_SKIP() << "Chromium is not installed (scripts/deps.sh installs it)";
    TSiteRun S("browser_search");
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build();
    ASSERT_TRUE(fs::exists(S.Site + "_search.js"));
    ASSERT_TRUE(fs::exists(S.Site + "search.js"));
    // The index is among the files the run says it wrote (its site's mark
    // lists them, for the next run to erase).
    const std::vector<std::string>& Written = S.Builder->CopiedFiles();
    EXPECT_NE(std::find(Written.begin(), Written.end(), S.Site + "_search.js"), Written.end());
    const std::string Work = FreshFolder("browser_search_work");
    for (const auto& [Name, Page] : S.Pages())
        if (Name != "Typed.htm") {
            EXPECT_NE(Page.find("<script src=\"site.js\"></script>"), std::string::npos) << Name;
        }
    // site.js loads search.js, on an element's page too, whose top bar it
    // also gives the site's links.
    {
        std::string Element;
        for (const auto& [Name, Page] : S.Pages())
            if (Page.find("<p class=\"kind\">Class</p>") != std::string::npos) Element = Name;
        ASSERT_FALSE(Element.empty());
        EXPECT_EQ(ReadFileBytes(S.Site + Element).find("<nav class=\"nav\""), std::string::npos);
        TRendered R = RenderWith(Chromium, S.Site, Element, TypeScript("TCircle"), Work);
        ASSERT_EQ(R.Status, 0) << R.Log;
        EXPECT_EQ(R.Log.find(":CONSOLE"), std::string::npos) << R.Log;
        EXPECT_FALSE(Results(R.Dom).empty()) << R.Dom.substr(0, 3000);
        EXPECT_NE(R.Dom.find("<header><a href=\"Index.htm\">Sample</a><nav class=\"nav\" aria-label=\"Site\">"
                             "<a href=\"Index.htm\">Home</a><a href=\"Contents.htm\">Contents</a>"),
                  std::string::npos) << R.Dom.substr(0, 3000);
        EXPECT_NE(R.Dom.find("<a href=\"Settings.htm\">Settings</a></nav>"), std::string::npos);
    }
    struct TCase {
        const char* Typed;
        TResult First;  // its page by its heading
    };
    const std::vector<TCase> Cases = {
        {"TCircle", {"TCircle", "TCircle", "TCircle", "Class", "Shapes"}},
        {"tcirc", {"TCircle", "TCircle", "TCircle", "Class", "Shapes"}},           // a start, any case
        {"IRCL", {"Circle", "Circle", "Circle", "Variable", "SampleApp"}},         // a part (TCircle is next)
        {"circle.are", {"TCircle.Area", "Area", "TCircle.Area", "Function", "Shapes"}},  // of the qualified name
        {"shapes.tsq", {"TSquare", "TSquare", "TSquare", "Class", "Shapes"}},      // with the module's name
        {"Midpoint", {"Midpoint", "Midpoint", "Midpoint", "Function", "Geometry"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Typed);
        TRendered R = RenderWith(Chromium, S.Site, "Index.htm", TypeScript(C.Typed), Work);
        ASSERT_EQ(R.Status, 0) << R.Log;
        EXPECT_EQ(R.Log.find(":CONSOLE"), std::string::npos) << R.Log;
        const std::vector<TResult> Found = Results(R.Dom);
        ASSERT_FALSE(Found.empty()) << R.Dom.substr(0, 3000);
        EXPECT_EQ(Found[0].Name, C.First.Name);
        EXPECT_EQ(Found[0].Qualified, C.First.Qualified);
        EXPECT_EQ(Found[0].Kind, C.First.Kind);
        EXPECT_EQ(Found[0].Module, C.First.Module);
        EXPECT_EQ(Heading(ReadFileBytes(S.Site + Found[0].Page)), C.First.Page) << Found[0].Page;
    }
    // Names that are the text itself come first, each with its own page.
    {
        TRendered R = RenderWith(Chromium, S.Site, "Index.htm", TypeScript("paint"), Work);
        std::string Count;
        const std::vector<TResult> Found = Results(R.Dom, &Count);
        ASSERT_GE(Found.size(), 3u);
        std::set<std::string> Quals, Pages;
        for (std::size_t I = 0; I < 3; ++I) {
            EXPECT_EQ(Found[I].Name, "Paint");
            Quals.insert(Found[I].Qualified);
            Pages.insert(Found[I].Page);
        }
        EXPECT_EQ(Quals, (std::set<std::string>{"TCircle.Paint", "TShape.Paint", "TSquare.Paint"}));
        EXPECT_EQ(Pages.size(), 3u);
        EXPECT_EQ(Count, std::to_string(Found.size()) + " found");
    }
    {
        TRendered R = RenderWith(Chromium, S.Site, "Index.htm", TypeScript("zzqq"), Work);
        std::string Count;
        EXPECT_TRUE(Results(R.Dom, &Count).empty());
        EXPECT_EQ(Count, "Nothing found");
    }
    // Opening: Enter at once (before the index is there), Enter on the
    // result the arrows chose, a click.
    const std::string Enter = "b.dispatchEvent(new KeyboardEvent('keydown',{key:'Enter'}));";
    const std::string Down = "b.dispatchEvent(new KeyboardEvent('keydown',{key:'ArrowDown'}));";
    struct TOpen {
        std::string Script;
        std::string Heading;
    };
    const std::vector<TOpen> Opens = {
        {TypeScript("tsquare") + Enter, "TSquare"},
        {TypeScript("circle.area") + Enter, "TCircle.Area"},
        // The second result (the first is TCircle).
        {TypeScript("tcircle") + WhenListed(Down + Down + Enter), ""},
        {TypeScript("midpoint") + WhenListed("document.querySelector('.results a').click();"), "Midpoint"},
    };
    for (const TOpen& O : Opens) {
        SCOPED_TRACE(O.Script);
        TRendered R = RenderWith(Chromium, S.Site, "SubprogIndex.htm", O.Script, Work);
        ASSERT_EQ(R.Status, 0) << R.Log;
        if (!O.Heading.empty()) {
            EXPECT_EQ(Heading(R.Dom), O.Heading);
            continue;
        }
        // The second result of "tcircle" (the arrows, then Enter).
        TRendered List = RenderWith(Chromium, S.Site, "Index.htm", TypeScript("tcircle"), Work);
        const std::vector<TResult> Found = Results(List.Dom);
        ASSERT_GE(Found.size(), 2u);
        EXPECT_EQ(Heading(R.Dom), Heading(ReadFileBytes(S.Site + Found[1].Page)));
        EXPECT_NE(Heading(R.Dom), "TCircle");
    }
}

// Names from sources are data in the index: a name that holds the end of a
// script, quotes, backslashes, a line separator or bytes that are no UTF-8
// reaches the results as the text it is, and nothing else runs.
TEST(SiteInBrowser, TheSearchIndexCarriesAnyNameAsText) {
    const std::string Chromium = Browser();
    if (Chromium.empty()) GTEST_SKIP() << "Chromium is not installed (scripts/deps.sh installs it)";
    const std::string Site = FreshFolder("browser_search_names");
    ASSERT_TRUE(InstallDefaultTemplates(Site));
    const std::vector<std::pair<std::string, std::string>> Names = {
        // as in the source; as the page's text shows it (the DOM's serialisation)
        {"x</script><script>document.title='run'</script>", "x&lt;/script&gt;&lt;script&gt;document.title='run'&lt;/script&gt;"},
        {"x\"q'uote", "x\"q'uote"},
        {"x\\b\\\\s", "x\\b\\\\s"},
        {"x\xE2\x80\xA8line\xE2\x80\xA9", "x\xE2\x80\xA8line\xE2\x80\xA9"},
        {"x\xFF\xC3", "x\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"x\nline", "x\xEF\xBF\xBDline"},  // the index's lists are lines
        {"x&amp;\xC3\xA9\xF0\x9F\x98\x80", "x&amp;amp;\xC3\xA9\xF0\x9F\x98\x80"},
    };
    std::vector<TSearchEntry> Entries;
    for (std::size_t I = 0; I < Names.size(); ++I)
        Entries.push_back({Names[I].first, Names[I].first, "Function", "M</script>", "P" + std::to_string(I)});
    const std::string Index = SearchIndexScript(Entries, "htm");
    for (char C : Index) ASSERT_TRUE(C == '\n' || (C >= 0x20 && C < 0x7F)) << static_cast<int>(C);
    EXPECT_EQ(Index.find('<'), std::string::npos);
    WriteFileBytes(Site + "_search.js", Index);
    WriteFileBytes(Site + "Page.htm", "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>t</title>"
                                      "<link rel=\"stylesheet\" href=\"site.css\"></head><body><div class=\"search\" "
                                      "role=\"search\" hidden><input type=\"search\"></div><div class=\"main\"></div>"
                                      "<script src=\"search.js\"></script></body></html>");
    const std::string Work = FreshFolder("browser_search_names_work");
    TRendered R = RenderWith(Chromium, Site, "Page.htm", TypeScript("x"), Work);
    ASSERT_EQ(R.Status, 0) << R.Log;
    EXPECT_EQ(R.Log.find(":CONSOLE"), std::string::npos) << R.Log;
    EXPECT_NE(R.Dom.find("<title>t</title>"), std::string::npos);
    const std::vector<TResult> Found = Results(R.Dom);
    ASSERT_EQ(Found.size(), Names.size()) << R.Dom;
    std::multiset<std::string> Shown, Expected;
    for (const TResult& F : Found) {
        Shown.insert(F.Name);
        EXPECT_EQ(F.Module, "M&lt;/script&gt;");
    }
    for (const auto& N : Names) Expected.insert(N.second);
    EXPECT_EQ(Shown, Expected);
}

// An element's page says where it is: its module, then the type it is a
// member of, each a link, then itself. A type's page lists its members, a
// module's page its declarations, in a column beside the page where the
// window is wide, and in a closed block below the heading where it is not.
TEST(SiteInBrowser, PagesShowWhereTheyAreAndListTheMembersBeside) {
    const std::string Chromium = Browser();
    if (Chromium.empty()) GTEST_SKIP() << "Chromium is not installed (scripts/deps.sh installs it)";
    TSiteRun S("browser_nav");
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build();
    TAbsElement* Circle = nullptr;
    for (TAbsElement* E : TestRun->AllIds().TypesList->Items())
        if (E->Name() == "TCircle") Circle = E;
    ASSERT_NE(Circle, nullptr);
    const std::string CirclePage = S.Export.Ids.FindId(Circle) + ".htm";
    const std::string ShapesPage = S.Export.Ids.FindId(GetModuleElement(S.Export.Driver.Handler->Globals(),
                                                                        Circle->ModuleIndex())) + ".htm";
    const std::string CircleHtml = ReadFileBytes(S.Site + CirclePage);
    std::smatch M;
    ASSERT_TRUE(std::regex_search(CircleHtml, M, std::regex(R"re(<td><a href="?([0-9A-F]+\.htm)"?>Area</a>)re")));
    const std::string AreaPage = M[1];
    const std::string Crumbs = "<nav aria-label=\"Where\"><a href=\"" + ShapesPage +
                               "\">Shapes</a> \xE2\x80\xBA <a href=\"" + CirclePage +
                               "\">TCircle</a> \xE2\x80\xBA <span aria-current=\"page\">Area</span></nav>";
    EXPECT_NE(ReadFileBytes(S.Site + AreaPage).find(Crumbs), std::string::npos) << ReadFileBytes(S.Site + AreaPage);
    EXPECT_NE(CircleHtml.find("<nav aria-label=\"Where\"><a href=\"" + ShapesPage +
                              "\">Shapes</a> \xE2\x80\xBA <span aria-current=\"page\">TCircle</span></nav>"),
              std::string::npos);

    // The links of the page's table, in its order.
    const auto TableLinks = [](const std::string& Html, const std::string& From) {
        std::vector<std::string> Links;
        const std::size_t Start = Html.find(From);
        if (Start == std::string::npos) return Links;
        const std::string Part = Html.substr(Start, Html.find("<h2", Start) - Start);  // to the next section
        // (The long tables' rows are written without the quotes and end tags
        // HTML lets go.)
        const std::regex Link(R"re(<tr><td><a href="?([0-9A-F]+\.htm)"?>)re");
        for (std::sregex_iterator It(Part.begin(), Part.end(), Link), End; It != End; ++It) Links.push_back((*It)[1]);
        return Links;
    };
    const std::string Work = FreshFolder("browser_nav_work");
    struct TCase {
        std::string Page, Title, Table;
    };
    for (const TCase& C : {TCase{CirclePage, "Members", "data-nav=\"Members\""},
                           TCase{ShapesPage, "Declarations", "data-nav=\"Declarations\""}}) {
        SCOPED_TRACE(C.Page);
        const std::vector<std::string> Expected = TableLinks(ReadFileBytes(S.Site + C.Page), C.Table);
        ASSERT_GE(Expected.size(), 3u);
        for (const char* Size : {"1280,900", "390,844"}) {
            SCOPED_TRACE(Size);
            const bool Wide = std::string(Size) == "1280,900";
            TRendered R = RenderWith(Chromium, S.Site, C.Page, "", Work, Size);
            ASSERT_EQ(R.Status, 0) << R.Log;
            EXPECT_EQ(R.Log.find(":CONSOLE"), std::string::npos) << R.Log;
            const std::size_t Nav = R.Dom.find("<details class=\"sidenav\"");
            ASSERT_NE(Nav, std::string::npos);
            const std::string Block = R.Dom.substr(Nav, R.Dom.find("</details>", Nav) - Nav);
            EXPECT_EQ(Block.find(" open=") != std::string::npos, Wide) << Block.substr(0, 200);
            EXPECT_NE(Block.find("<summary>" + C.Title + " (" + std::to_string(Expected.size()) + ")</summary>"),
                      std::string::npos) << Block.substr(0, 300);
            std::multiset<std::string> Listed;
            const std::regex Link(R"re(<li><a href="([0-9A-F]+\.htm)"[ >])re");
            for (std::sregex_iterator It(Block.begin(), Block.end(), Link), End; It != End; ++It) Listed.insert((*It)[1]);
            EXPECT_EQ(Listed, std::multiset<std::string>(Expected.begin(), Expected.end()));
            // Beside the page's content, or below its heading.
            const std::string Place = Wide ? "<main class=\"with-nav\"><div class=\"beside\"><details"
                                           : "</h1><details class=\"sidenav\"";
            EXPECT_NE(R.Dom.find(Place), std::string::npos);
        }
    }
}

// The uses tree of the whole program, written as nested lists, looks as the
// trees written as lines do: every name two character positions in from its
// parent's, one a line, at both widths.
TEST(SiteInBrowser, TheWholeProgramsUsesTreeIndentsEachLevelByTwoCharacters) {
    const std::string Chromium = Browser();
    if (Chromium.empty()) GTEST_SKIP() << "Chromium is not installed (scripts/deps.sh installs it)";
    const std::string Folder = FreshFolder("browser_uses_src");
    TSiteRun S("browser_uses", generated::WriteProject(generated::TShape::UnitMesh, 12, Folder));
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build();
    const std::string Work = FreshFolder("browser_uses_work");
    // For each item: its depth, how many character pairs its name stands in
    // from the root's, and how far below the root's it is.
    const std::string Script =
        "var t=document.querySelector('ul.htree'),root=t.querySelector('li'),m=document.createElement('span');"
        "m.textContent='00';root.appendChild(m);var w=m.getBoundingClientRect().width;m.remove();"
        "var r0=root.firstElementChild.getBoundingClientRect(),out=[];"
        "t.querySelectorAll('li').forEach(function(li,i){var d=0;for(var p=li.parentElement;p!==t;p=p.parentElement)"
        "if(p.tagName==='LI')d++;var b=li.firstElementChild.getBoundingClientRect();"
        "out.push(d+':'+Math.round((b.left-r0.left)/w*100)/100+':'+Math.round((b.top-r0.top)*100)/100+':'+i);});"
        "var o=document.createElement('pre');o.id='tree-facts';o.textContent=out.join(' ');document.body.appendChild(o);";
    for (const char* Size : {"1280,900", "1920,1080"}) {
        SCOPED_TRACE(Size);
        TRendered R = RenderWith(Chromium, S.Site, "ModuleIndex.htm", Script, Work, Size);
        ASSERT_EQ(R.Status, 0) << R.Log;
        EXPECT_EQ(R.Log.find(":CONSOLE"), std::string::npos) << R.Log;
        const std::size_t From = R.Dom.find("<pre id=\"tree-facts\">");
        ASSERT_NE(From, std::string::npos) << R.Dom.substr(0, 2000);
        const std::string Facts = R.Dom.substr(From + 21, R.Dom.find("</pre>", From) - From - 21);
        const std::regex Fact(R"re((\d+):([-0-9.]+):([-0-9.]+):(\d+))re");
        std::vector<double> Tops;
        int Deepest = 0;
        for (std::sregex_iterator It(Facts.begin(), Facts.end(), Fact), End; It != End; ++It) {
            const int Depth = std::stoi((*It)[1]), Index = std::stoi((*It)[4]);
            Deepest = std::max(Deepest, Depth);
            EXPECT_NEAR(std::stod((*It)[2]), Depth, 0.05) << "item " << Index;  // two characters a level
            Tops.push_back(std::stod((*It)[3]));
        }
        ASSERT_GT(Tops.size(), 12u) << Facts;
        EXPECT_GE(Deepest, 3) << Facts;
        // One a line, the lines evenly spaced.
        const double Pitch = (Tops.back() - Tops.front()) / static_cast<double>(Tops.size() - 1);
        EXPECT_GT(Pitch, 8.0);
        for (std::size_t I = 0; I < Tops.size(); ++I)
            EXPECT_NEAR(Tops[I] - Tops.front(), Pitch * static_cast<double>(I), 1.0) << "item " << I;
    }
    fs::remove_all(S.Root);
    fs::remove_all(Folder);
}

// At a phone's width (390 px) no page is wider than the window, the tables
// take its width without a blank column (the description's, which is hidden
// there) and no heading is broken inside its word.
TEST(SiteInBrowser, AtPhoneWidthNoTableHasABlankColumnOrASplitHeading) {
    const std::string Chromium = Browser();
    if (Chromium.empty()) GTEST_SKIP() << "Chromium is not installed (scripts/deps.sh installs it)";
    TSiteRun S("browser_narrow");
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build();
    TAbsElement* Circle = nullptr;
    for (TAbsElement* E : TestRun->AllIds().TypesList->Items())
        if (E->Name() == "TCircle") Circle = E;
    ASSERT_NE(Circle, nullptr);
    // Per visible table with a header: the share of its width its visible
    // header cells leave blank, and the headings laid out on more than one
    // line.
    const std::string Measure =
        "var out=[];document.querySelectorAll('main table.list').forEach(function(t){"
        "if(!t.getClientRects().length||!t.tHead)return;var row=t.tHead.rows[0],w=t.getBoundingClientRect().width,"
        "used=0,split=[];Array.prototype.forEach.call(row.cells,function(c){if(!c.getClientRects().length)return;"
        "used+=c.getBoundingClientRect().width;var r=document.createRange();r.selectNodeContents(c);var tops={};"
        "Array.prototype.forEach.call(r.getClientRects(),function(x){tops[Math.round(x.top)]=1;});"
        "if(Object.keys(tops).length>1)split.push(c.textContent);});"
        "out.push(Math.round(100*(w-used)/w)+' '+split.join('|'));});"
        "var wide=document.documentElement.scrollWidth-document.documentElement.clientWidth;"
        "var p=document.createElement('pre');p.id='measure';p.textContent=out.join(';');document.body.appendChild(p);"
        "var q=document.createElement('pre');q.id='overflow';q.textContent=wide;document.body.appendChild(q);";
    const std::string Work = FreshFolder("browser_narrow_work");
    for (const std::string& Page : {std::string("Home.htm"), std::string("Index.htm"), std::string("Contents.htm"),
                                    std::string("Overview.htm"), std::string("Settings.htm"),
                                    std::string("IdentifierIndex.htm"), std::string("SubprogIndex.htm"),
                                    std::string("ClassIndex.htm"), std::string("ModuleIndex.htm"),
                                    S.Export.Ids.FindId(Circle) + ".htm"}) {
        SCOPED_TRACE(Page);
        TRendered R = RenderWith(Chromium, S.Site, Page, Measure, Work, "390,844");
        ASSERT_EQ(R.Status, 0) << R.Log;
        std::smatch M;
        ASSERT_TRUE(std::regex_search(R.Dom, M, std::regex("<pre id=\"measure\">([^<]*)</pre>")));
        const std::string Tables = M[1];
        // Nor is the page wider than the window.
        ASSERT_TRUE(std::regex_search(R.Dom, M, std::regex("<pre id=\"overflow\">([^<]*)</pre>")));
        EXPECT_EQ(M[1].str(), "0") << "pixels wider than the window";
        // (The first page, the A-Z list, the contents and the settings have
        // no table with headings.)
        if (Page == "Home.htm" || Page == "Index.htm" || Page == "Contents.htm" || Page == "Settings.htm") continue;
        ASSERT_FALSE(Tables.empty());
        std::size_t From = 0;
        while (From <= Tables.size()) {
            const std::size_t To = std::min(Tables.find(';', From), Tables.size());
            const std::string Table = Tables.substr(From, To - From);
            const std::size_t Space = Table.find(' ');
            EXPECT_LE(std::stoi(Table.substr(0, Space)), 1) << "% left blank: " << Table;
            EXPECT_EQ(Table.substr(Space + 1), "") << "headings split: " << Table;
            From = To + 1;
        }
    }
}

// With the default options a property, a field or an operator has no page of
// its own: the search lists it with its kind and its owner, and opens its
// owner's page at its row, which the page shows as the one aimed at, in view
// below the top bar.
TEST(SiteInBrowser, ASearchForAMemberWithoutAPageOpensItsRow) {
    const std::string Chromium = Browser();
    if (Chromium.empty()) GTEST_SKIP() << "Chromium is not installed (scripts/deps.sh installs it)";
    TSiteRun S("browser_rows", std::string(ORTOLANE_FIXTURES_DIR) + "/docwriter/searchrows/SearchRows.dpr");
    TQsProjectOptions& O = S.OptionsHandler.ProjectOptions();
    O.HyperlinkConstants = O.HyperlinkFields = O.HyperlinkProperties = O.HyperlinkVariables = false;
    O.HyperlinkOperators = false;
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build();
    const std::string Work = FreshFolder("browser_rows_work");
    const std::string Enter = "b.dispatchEvent(new KeyboardEvent('keydown',{key:'Enter'}));";
    struct TCase {
        const char* Typed;
        TResult First;  // its page: the owner's, by its heading
    };
    const TCase Cases[] = {
        {"Count", {"TWriter", "Count", "TWriter.Count", "Property", "Rows"}},
        {"fcount", {"TWriter", "FCount", "TWriter.FCount", "Field", "Rows"}},
        {"Add", {"TVector", "Add", "TVector.Add", "Operator", "Rows"}},
        {"Answer", {"Rows", "Answer", "Answer", "Constant", "Rows"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Typed);
        TRendered R = RenderWith(Chromium, S.Site, "Index.htm", TypeScript(C.Typed), Work);
        ASSERT_EQ(R.Status, 0) << R.Log;
        EXPECT_EQ(R.Log.find(":CONSOLE"), std::string::npos) << R.Log;
        const std::vector<TResult> Found = Results(R.Dom);
        ASSERT_FALSE(Found.empty()) << R.Dom.substr(0, 3000);
        EXPECT_EQ(Found[0].Name, C.First.Name);
        EXPECT_EQ(Found[0].Qualified, C.First.Qualified);
        EXPECT_EQ(Found[0].Kind, C.First.Kind);
        EXPECT_EQ(Found[0].Module, C.First.Module);
        const std::size_t Hash = Found[0].Page.find('#');
        ASSERT_NE(Hash, std::string::npos) << Found[0].Page;
        const std::string File = Found[0].Page.substr(0, Hash), Row = Found[0].Page.substr(Hash + 1);
        const std::string Owner = ReadFileBytes(S.Site + File);
        EXPECT_EQ(Heading(Owner), C.First.Page) << File;
        // Enter opens the owner's page.
        TRendered Opened = RenderWith(Chromium, S.Site, "Index.htm", TypeScript(C.Typed) + Enter, Work);
        ASSERT_EQ(Opened.Status, 0) << Opened.Log;
        EXPECT_EQ(Heading(Opened.Dom), C.First.Page);
        // At that address the row is the page's target, in view below the
        // top bar, and names the element.
        WriteFileBytes(S.Site + "Typed.htm",
                       Owner + "<script>addEventListener('load',function(){var t=document.querySelector(':target'),"
                               "r=t?t.getBoundingClientRect():null,h=document.querySelector('header')"
                               ".getBoundingClientRect();document.title=t?t.id+'|'+t.cells[0].textContent+'|'+"
                               "(r.top>=h.bottom&&r.bottom<=innerHeight):'none';});</script>");
        TRendered Aimed = Render(Chromium, S.Site + "Typed.htm#" + Row, Work,
                                 "--virtual-time-budget=3000 --window-size=1280,900");
        ASSERT_EQ(Aimed.Status, 0) << Aimed.Log;
        EXPECT_NE(Aimed.Dom.find("<title>" + Row + "|" + C.First.Name + "|true</title>"), std::string::npos)
            << Aimed.Dom.substr(0, 600);
    }
}

namespace {

// A site of a unit whose listing holds a line of 300 characters and a
// routine and a unit each used by one whose name is wider than the box of
// its tree, with its module's and routine's pages.
struct TWideSite {
    TSiteRun S{"browser_wide", testing_docwriter::kDocwriterFixtures + "widelines/WideLines.dpr"};
    std::string ModulePage, SumPage;
    bool Make() {
        if (!S.Prepare()) return false;
        S.Build();
        for (TAbsElement* E : TestRun->AllIds().ProcsList->Items())
            if (E->Name() == "Sum") SumPage = S.Export.Ids.FindId(E) + ".htm";
        for (int M = 0; M < 4; ++M)
            if (TAbsElement* E = GetModuleElement(S.Export.Driver.Handler->Globals(), M); E && E->Name() == "Wide.Lines")
                ModulePage = S.Export.Ids.FindId(E) + ".htm";
        return !SumPage.empty() && !ModulePage.empty();
    }
};

// The text of the element with that id of a rendered page.
std::string Measured(const std::string& Dom, const std::string& Id) {
    std::smatch M;
    return std::regex_search(Dom, M, std::regex("<pre id=\"" + Id + "\">([^<]*)</pre>")) ? M[1].str() : "(none)";
}

}  // namespace

// No line of a module's listing is drawn under another element: at the
// widths where the declarations stand in a column beside the page, the
// visible part of each line in view, the line of 300 characters among
// them, is neither crossed by another element's box nor covered at any
// point, with the listing's start just below the top bar, with the long
// line in the middle of the window and at the listing's end.
TEST(SiteInBrowser, NoLineOfAListingIsDrawnUnderAnotherElement) {
    const std::string Chromium = Browser();
    if (Chromium.empty()) GTEST_SKIP() << "Chromium is not installed (scripts/deps.sh installs it)";
    TWideSite W;
    ASSERT_TRUE(W.Make()) << W.S.Export.Driver.Error;
    const std::string Measure = R"js(
var pre=document.querySelector('pre.source'),lines=pre.querySelectorAll('span[id^="L"]'),out=[],seen=0,longest=null;
lines.forEach(function(l){if(!longest||l.textContent.length>longest.textContent.length)longest=l;});
function clip(r,c){var a=Math.max(r.left,c.left),t=Math.max(r.top,c.top),b=Math.min(r.right,c.right),u=Math.min(r.bottom,c.bottom);
return b>a&&u>t?{left:a,top:t,right:b,bottom:u}:null;}
function shown(e){if(e.checkVisibility&&!e.checkVisibility({contentVisibilityAuto:true}))return null;
var r=e.getBoundingClientRect();if(!(r.width>0&&r.height>0))return null;
for(var p=e.parentElement;p&&r;p=p.parentElement){var s=getComputedStyle(p);
if(s.overflowX!='visible'||s.overflowY!='visible')r=clip(r,p.getBoundingClientRect());}return r;}
function check(where){
var p=pre.getBoundingClientRect(),h=document.querySelector('header').getBoundingClientRect();
var c={left:p.left+pre.clientLeft,top:Math.max(p.top+pre.clientTop,h.bottom),right:p.left+pre.clientLeft+pre.clientWidth,
bottom:Math.min(p.top+pre.clientTop+pre.clientHeight,innerHeight)};
var others=[];document.querySelectorAll('body *').forEach(function(e){if(pre.contains(e)||e.contains(pre))return;
var r=shown(e);if(r)others.push([e,r]);});
lines.forEach(function(l){var g=document.createRange();g.selectNodeContents(l);
Array.prototype.forEach.call(g.getClientRects(),function(r){var v=clip(r,c);if(!v)return;seen++;
others.forEach(function(o){if(clip(v,o[1]))out.push(where+' '+l.id+' crossed by '+o[0].tagName+'.'+o[0].className);});
for(var x=v.left+1;x<v.right;x+=12){var e=document.elementFromPoint(x,(v.top+v.bottom)/2);
if(e&&!pre.contains(e))out.push(where+' '+l.id+' at '+Math.round(x)+' under '+e.tagName+'.'+e.className);}});});}
var top=pre.getBoundingClientRect().top+scrollY-document.querySelector('header').getBoundingClientRect().height-8;
scrollTo(0,top);check('start');
longest.scrollIntoView({block:'center'});check('long');
scrollTo(0,document.documentElement.scrollHeight);check('end');
var m=document.createElement('pre');m.id='measure';m.textContent=seen+'|'+longest.textContent.length+'|'+out.slice(0,8).join(';');
document.body.appendChild(m);)js";
    const std::string Work = FreshFolder("browser_wide_work");
    for (const char* Size : {"1280,900", "1920,1080"}) {
        SCOPED_TRACE(Size);
        TRendered R = RenderWith(Chromium, W.S.Site, W.ModulePage, Measure, Work, Size);
        ASSERT_EQ(R.Status, 0) << R.Log;
        EXPECT_EQ(R.Log.find(":CONSOLE"), std::string::npos) << R.Log;
        // The declarations stand beside the page at this width.
        ASSERT_NE(R.Dom.find("<details class=\"sidenav\" aria-label=\"Declarations\" open=\"\">"), std::string::npos);
        const std::string Found = Measured(R.Dom, "measure");
        const std::size_t Bar = Found.find('|'), Bar2 = Found.find('|', Bar + 1);
        ASSERT_NE(Bar2, std::string::npos) << Found;
        EXPECT_GT(std::stoi(Found.substr(0, Bar)), 100) << "line boxes looked at";
        // (The line's number and its blanks before it, then the 300
        // characters.)
        EXPECT_GE(std::stoi(Found.substr(Bar + 1, Bar2 - Bar - 1)), 300);
        EXPECT_EQ(Found.substr(Bar2 + 1), "") << "covered lines";
    }
}

// A tree that grows to the left (a routine's callers, a unit's users) ends
// its lines in one column at its root: where one line is wider than the
// tree's box, the box opens there, with the root and the end of every
// name in view, at either width.
TEST(SiteInBrowser, ATreeThatGrowsToTheLeftOpensAtItsRoot) {
    const std::string Chromium = Browser();
    if (Chromium.empty()) GTEST_SKIP() << "Chromium is not installed (scripts/deps.sh installs it)";
    TWideSite W;
    ASSERT_TRUE(W.Make()) << W.S.Export.Driver.Error;
    const auto Measure = [](const std::string& Heading) {
        return R"js(
var h=Array.prototype.find.call(document.querySelectorAll('h2'),function(x){return x.textContent==')js" + Heading +
               R"js(';});
var t=h.nextElementSibling,p=t.tagName=='PRE'?t:t.querySelector('pre'),s=t.scrollWidth>t.clientWidth?t:p;
var b=s.getBoundingClientRect(),l=b.left+s.clientLeft,r=l+s.clientWidth,out=[];
p.querySelectorAll('a,font.HierIdEmp').forEach(function(e){var x=e.getBoundingClientRect();
if(x.right>r+1||x.right<l)out.push(e.textContent+' ends at '+Math.round(x.right)+' of '+Math.round(l)+'-'+Math.round(r));});
var root=p.querySelector('font.HierIdEmp').getBoundingClientRect();if(root.left<l-1)out.push('root starts out of view');
var m=document.createElement('pre');m.id='measure';m.textContent=(s.scrollWidth>s.clientWidth)+'|'+out.join(';');
document.body.appendChild(m);)js";
    };
    const std::string Work = FreshFolder("browser_uptree_work");
    const struct {
        std::string Page, Heading;
    } Cases[] = {{W.SumPage, "Called by"}, {W.ModulePage, "Used by"}};
    for (const auto& C : Cases) {
        for (const char* Size : {"1280,900", "1920,1080"}) {
            SCOPED_TRACE(C.Heading + " " + Size);
            TRendered R = RenderWith(Chromium, W.S.Site, C.Page, Measure(C.Heading), Work, Size);
            ASSERT_EQ(R.Status, 0) << R.Log;
            EXPECT_EQ(R.Log.find(":CONSOLE"), std::string::npos) << R.Log;
            // The tree is wider than its box, and its box shows its root and
            // the end of each of its names.
            EXPECT_EQ(Measured(R.Dom, "measure"), "true|");
        }
    }
}
