// The site as a reader meets it: pages rendered by headless Chromium, which
// must report nothing on the console and show a page with content.

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "benchmarks/GeneratedProjects.h"
#include "tests/HeadlessBrowser.h"
#include "tests/docwriter/SiteTestSupport.h"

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
    for (TAbsElement* E : AnalysisGlobals->AllIds().TypesList->Items())
        if (E->Name() == "TCircle") Circle = E;
    ASSERT_NE(Circle, nullptr);
    const std::string Work = FreshFolder("browser_work");
    const std::vector<std::pair<std::string, std::string>> Pages = {
        {"Home.htm", "<h1>Sample</h1>"},
        {S.Export.Ids.FindId(Circle) + ".htm", "<h1>TCircle</h1>"},
        {S.Export.Ids.FindId(GetModuleElement(S.Export.Driver.Handler->Globals(), 0)) + ".htm", "<h1>SampleApp</h1>"},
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
                                   Words + "';b.dispatchEvent(new Event('input'));</script></body>";
        Html.replace(Html.rfind("</body>"), 7, Typing);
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
