// Every line of a listing carries the number and the text of its source
// line, whatever spans lines in the source: comments of every form,
// multi-line strings, conditional blocks.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "docwriter/base/NElementIds.h"
#include "docwriter/listings/NSiteBui_Source.h"
#include "foundation/Virelan.FileUtils.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "tests/analysis/DriverTestSupport.h"
#include "tests/docwriter/DocwriterTestSupport.h"
#include "tests/docwriter/LibraryListingCheck.h"
#include "tests/docwriter/ListingLineCheck.h"

namespace orl {
namespace {

using testing_docwriter::kDocwriterFixtures;
using testing_docwriter::WellFormedError;
using testing_driver::TDriverRun;
using testing_listing::CheckListing;
using testing_listing::ListedLines;
using testing_listing::SourceLinesOf;

const std::string kLines = kDocwriterFixtures + "listing/lines/";

// The page listing of a unit of the fixture folder, as the site lists it.
struct TUnitListing {
    std::string Html;
    std::vector<std::string> Source;
    std::string Error;
};

TUnitListing ListUnit(const std::string& Unit) {
    TUnitListing listing;
    TDriverRun run(kLines + Unit + ".pas", TCompilerVersion::D13Win32);
    if (!run.Run()) {
        listing.Error = run.Error;
        return listing;
    }
    run.Handler->ReleaseParseData();
    TAbsElement* module = run.Handler->Globals().AllIds().ModulesList->FindByNameKey(run.Handler->Globals().StringTable(), Unit);
    if (module == nullptr) {
        listing.Error = "no module " + Unit;
        return listing;
    }
    TElementIds ids;
    TSourceExcerptOptions options;
    options.SourceHiLiUnusedID = options.SourceHiLiExposedID = true;
    TSiteSourceExcerpts excerpts(
        *run.Handler, options,
        [&ids](TAbsElement* E, TModIndex) { return "<a href=\"" + ids.IdOf(E) + ".html\">" + E->Name() + "</a>"; }, &ids);
    listing.Html = excerpts.GetSourceExcerpt(module, module->DeclarationBeginsLoc(), module->DeclarationBeginsLoc(),
                                             true, false);
    listing.Source = SourceLinesOf(ReadFileBytes(kLines + Unit + ".pas"));
    return listing;
}

// Each unit holds one form that spans lines; in each, a token of its
// class must open every line it covers, so the form stays marked on all.
TEST(ListingLines, EveryLineKeepsItsNumberAndText) {
    struct TCase {
        const char* Unit;
        int Line;             // a line inside the form, not its first
        const char* Opening;  // what that line starts with after its number
    };
    const TCase cases[] = {
        {"DefComment", 6, "<span class=\"Def\">   over three lines"},
        {"DefComment", 7, "<span class=\"Def\">   with &lt;tags&gt; &amp; entities *}"},
        {"DefComment", 15, "<span class=\"Def\">    over two lines *)"},
        {"BraceComment", 6, "<span class=\"Cmt\">  over two lines }"},
        {"BraceComment", 12, "<span class=\"Cmt\">   over two lines *)"},
        {"MultiLineString", 8, "<span class=\"Str\">    second line with &lt;&amp;&gt;"},
        {"MultiLineString", 9, "<span class=\"Str\">    '''"},
        {"Conditional", 13, "  <span class=\"No\""},
        {"Conditional", 18, "<span class=\"No\">  over two lines }"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Unit);
        const TUnitListing listing = ListUnit(c.Unit);
        ASSERT_EQ(listing.Error, "");
        EXPECT_EQ(WellFormedError(listing.Html), "");
        const auto check = CheckListing(listing.Html, listing.Source);
        EXPECT_EQ(check.Differing, 0u) << (check.Samples.empty() ? "" : check.Samples.front());
        EXPECT_EQ(check.Listed, listing.Source.size());
        const std::string start = "<span id=\"L" + std::to_string(c.Line) + "\"><span class=\"Ln\">";
        const std::size_t at = listing.Html.find(start);
        ASSERT_NE(at, std::string::npos) << c.Line;
        const std::size_t text = listing.Html.find("</span>", at + start.size()) + 7;
        EXPECT_EQ(listing.Html.compare(text, std::string(c.Opening).size(), c.Opening), 0)
            << c.Line << ": " << listing.Html.substr(text, 80);
    }
}

// The checker itself: a line that swallowed the next one, and a line
// number out of step, are told apart from a listing that matches.
TEST(ListingLines, CheckerFindsSwallowedAndMisnumberedLines) {
    const std::vector<std::string> source = {"a", "b & c", "d"};
    const std::string good = "\r\n<span id=\"L1\"><span class=\"Ln\">1     </span>a</span>\r\n"
                             "<span id=\"L2\"><span class=\"Ln\">2     </span><span class=\"Id\">b</span> &amp; c</span>\r\n"
                             "<span id=\"L3\"><span class=\"Ln\">3     </span>d</span>";
    EXPECT_EQ(CheckListing(good, source).Differing, 0u);
    const std::string swallowed = "\r\n<span id=\"L1\"><span class=\"Ln\">1     </span>a\r\nb &amp; c</span>\r\n"
                                  "<span id=\"L2\"><span class=\"Ln\">2     </span>d</span>";
    const auto check = CheckListing(swallowed, source);
    EXPECT_EQ(check.Listed, 2u);
    EXPECT_EQ(check.Differing, 3u);
    const std::string misnumbered = "<span><span class=\"Ln\">1     </span>a</span>\r\n"
                                    "<span><span class=\"Ln\">3     </span>b &amp; c</span>\r\n"
                                    "<span><span class=\"Ln\">3     </span>d</span>";
    EXPECT_EQ(CheckListing(misnumbered, source).Differing, 1u);
    EXPECT_EQ(ListedLines(misnumbered)[1].Text, "b & c");
}

// An excluded branch inside one line: its tokens "No" and its names
// unlinked, the active branch and what follows as ever.
TEST(ListingLines, ExcludedPartOfALineIsShadedAndUnlinked) {
    const TUnitListing listing = ListUnit("Conditional");
    ASSERT_EQ(listing.Error, "");
    struct TCase {
        int Line;
        std::vector<std::string> Names;  // "No", "Link" or "Id", one per Shown
    };
    const TCase cases[] = {
        {19, {"No", "Link"}},          // {$IFDEF NEVER_DEFINED} Shown; {$ELSE} Shown(); {$ENDIF}
        {20, {"Link", "No", "Link"}},  // {$IFNDEF NEVER_DEFINED} Shown(); {$ELSE} Shown; {$ENDIF} Shown;
        {15, {"Link"}},                // the active branch of a block over lines
        {13, {"No"}},                  // an excluded line of that block
    };
    static const std::regex name("<a href=\"[^\"]*\">Shown</a>|<span class=\"(\\w+)\"[^>]*>Shown</span>");
    for (const TCase& c : cases) {
        const std::string start = "<span id=\"L" + std::to_string(c.Line) + "\">";
        const std::size_t at = listing.Html.find(start);
        ASSERT_NE(at, std::string::npos) << c.Line;
        const std::string line = listing.Html.substr(at, listing.Html.find("\r\n", at) - at);
        std::vector<std::string> names;
        for (auto it = std::sregex_iterator(line.begin(), line.end(), name); it != std::sregex_iterator(); ++it)
            names.push_back((*it)[1].matched ? (*it)[1].str() : "Link");
        EXPECT_EQ(names, c.Names) << line;
        // Directives are listed as comments, never shaded.
        EXPECT_EQ(line.find("<span class=\"No\">{$"), std::string::npos) << line;
    }
}

// A real library's System units (Indy, named by ORTOLANE_INDY_DIR): every
// line of every listing as in its file.
TEST(ListingLines, IndySystemListingsMatchTheirFiles) {
    const char* indy = std::getenv("ORTOLANE_INDY_DIR");
    if (indy == nullptr || *indy == '\0') GTEST_SKIP() << "ORTOLANE_INDY_DIR is not set";
    const std::string system = std::string(indy) + "/Lib/System";
    if (!std::filesystem::is_directory(system)) GTEST_SKIP() << system << " is absent";
    // IdStackDotNet is for .NET only and has a surplus $ENDIF of its own.
    const auto check = testing_listing::CheckLibraryListings({"IndySystem", {system}, {"idstackdotnet"}});
    ASSERT_EQ(check.Error, "");
    EXPECT_GT(check.Modules, 20u);
    EXPECT_EQ(check.Differing, 0u) << (check.Report.empty() ? "" : check.Report.front() + "\n" + check.Report[1]);
}

}  // namespace
}  // namespace orl
