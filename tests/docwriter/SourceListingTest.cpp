// Source listings of a parsed fixture project: the golden HTML of a unit, of
// routine and declaration excerpts and of a snippet; identifier links; the
// context keywords; the excerpt cache.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>

#include "analysis/PSrcMod.h"
#include "docwriter/base/NElementIds.h"
#include "docwriter/listings/NSiteBui_Source.h"
#include "docwriter/listings/PHtmlCodestream.h"
#include "docwriter/listings/PSrcList.h"
#include "docwriter/xml/GTagDoc.h"
#include "foundation/Exceptions.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "source/PKeyword.h"
#include "tests/analysis/DriverTestSupport.h"
#include "tests/GoldenFile.h"
#include "tests/docwriter/DocwriterTestSupport.h"
#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

using testing_docwriter::kDocwriterFixtures;
using testing_docwriter::WellFormedError;
using testing_driver::TDriverRun;
using testing::TempFolder;

const std::string kProject = kDocwriterFixtures + "listing/";
const std::string kGolden = kProject + "golden/";

// One parse of the fixture project for all tests of this file; Helpers
// lies in an excluded folder, so it is parsed but not reported.
class ListingProject : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Run = new TDriverRun(kProject + "Listing.dpr");
        Run->Options.SearchDirs = kProject + "lib";
        Run->Options.ExcludedReportDirs = kProject + "lib";
        ASSERT_TRUE(Run->Run()) << Run->Error;
        // As the project run does before it writes the site.
        Run->Handler->ReleaseParseData();
    }
    static void TearDownTestSuite() {
        delete Run;
        Run = nullptr;
    }

    static TAbsElement* Find(const TIdList& List, const std::string& Name) {
        TAbsElement* e = List.FindByNameKey(Run->Handler->Globals().StringTable(), Name);
        EXPECT_NE(e, nullptr) << Name;
        return e;
    }
    static TIdentifierLists& Ids() { return Run->Handler->Globals().AllIds(); }

    TSiteSourceExcerpts MakeExcerpts(const TSourceExcerptOptions& Options) {
        return TSiteSourceExcerpts(*Run->Handler, Options,
                                   [this](TAbsElement* E, TModIndex) {
                                       Linked.push_back(E);
                                       return "<a href=\"" + ElementIds.IdOf(E) + ".html\">" + E->Name() + "</a>";
                                   },
                                   &ElementIds);
    }
    static TSourceExcerptOptions HighlightAll() {
        TSourceExcerptOptions o;
        o.SourceHiLiUnusedID = o.SourceHiLiExposedID = o.SourceHiLiExposedUnUsedID = true;
        return o;
    }

    static void ExpectGolden(const std::string& Name, const std::string& Html) {
        EXPECT_EQ(WellFormedError(Html), "") << Name;
        EXPECT_TRUE(testing_golden::MatchesGoldenFile(kGolden + Name, Html));
    }

    static TDriverRun* Run;
    TElementIds ElementIds;
    std::vector<TAbsElement*> Linked;
};
TDriverRun* ListingProject::Run = nullptr;

TEST_F(ListingProject, UnitListingGolden) {
    auto excerpts = MakeExcerpts(HighlightAll());
    TAbsElement* unit = Find(*Ids().ModulesList, "Shapes");
    const std::string html = excerpts.GetSourceExcerpt(unit, unit->DeclarationBeginsLoc(), unit->DeclarationBeginsLoc(), true, false);
    ExpectGolden("Shapes.pas.html", html);

    // virtual: a keyword in the class, a name after begin.
    EXPECT_NE(html.find("<span class=\"Kw\">virtual</span>"), std::string::npos);
    EXPECT_TRUE(std::regex_search(html, std::regex("<span class=\"Id\"[^>]*>virtual</span> <span class=\"Uh\">:=</span>")));
    EXPECT_EQ(html.find("<span class=\"Kw\">virtual</span> <span class=\"Uh\">:=</span>"), std::string::npos);
    // The excluded call: class "No" and no link; the active one links.
    EXPECT_TRUE(std::regex_search(html, std::regex("<span id=\"L44\">.*<span class=\"No\"[^>]*>OnlyHere</span>")));
    EXPECT_TRUE(std::regex_search(html, std::regex("<span id=\"L48\">.*<a href=\"[0-9A-F]+\\.html\">OnlyHere</a>")));
    // Unused private field, needlessly exposed interface routine.
    EXPECT_TRUE(std::regex_search(html, std::regex("<span class=\"XId\" title=\"Not used anywhere\"><a [^>]*>FUnused</a></span>")));
    EXPECT_TRUE(std::regex_search(html, std::regex("<span id=\"L22\">.*<span class=\"EId\" title=\"Declared in the interface, used only in its own unit\"><a [^>]*>OnlyHere</a></span>")));
    EXPECT_NE(html.find("<span class=\"Str\">'&lt;&amp;&gt;'</span>"), std::string::npos);
    // Uses entries: a unit the interface names but only the implementation
    // uses is exposed without need, a unit not used at all is unused.
    EXPECT_TRUE(std::regex_search(html, std::regex("<span class=\"EId\" title=\"Named in the interface, needed only by the implementation\"><a [^>]*>Tools</a></span>")));
    EXPECT_TRUE(std::regex_search(html, std::regex("<span class=\"XId\" title=\"Not needed: nothing of this unit is used here\"><a [^>]*>Spare</a></span>")));
}

TEST_F(ListingProject, RoutineExcerptLosesItsCommonIndentGolden) {
    auto excerpts = MakeExcerpts(HighlightAll());
    TAbsElement* draw = Find(*Ids().StrucProcsList, "Draw");
    ExpectGolden("TShape.Draw.html",
                 excerpts.GetSourceExcerpt(draw, draw->GetSourceStart(), draw->GetSourceStop(), true, false));
    const std::string decl = excerpts.GetDeclText(draw);
    ExpectGolden("TShape.Draw.decl.html", decl);
    // The declaration line lost its four blanks, and virtual is a keyword there.
    EXPECT_NE(decl.find("<span><span class=\"Kw\">procedure</span>"), std::string::npos);
    EXPECT_NE(decl.find("<span class=\"Kw\">virtual</span>"), std::string::npos);
    EXPECT_EQ(decl.find("ID=\""), std::string::npos);
}

TEST_F(ListingProject, NestedRoutineExcerptLosesItsIndentGolden) {
    auto excerpts = MakeExcerpts(HighlightAll());
    TAbsElement* inner = Find(*Ids().ProcsList, "Inner");
    const std::string html = excerpts.GetSourceExcerpt(inner, inner->GetSourceStart(), inner->GetSourceStop(), true, false);
    ExpectGolden("Inner.html", html);
    EXPECT_NE(html.find("</span><span class=\"Kw\">procedure</span> "), std::string::npos);
    EXPECT_NE(html.find("</span>  <span class=\"Id\"><a "), std::string::npos);
}

TEST_F(ListingProject, RoutineListsItsLocalRoutinesWhole) {
    // The whole routine, its local routines' lines included, in source mode
    // as in declaration mode.
    auto excerpts = MakeExcerpts(HighlightAll());
    TAbsElement* outer = Find(*Ids().ProcsList, "Outer");
    for (const bool declarationMode : {false, true}) {
        const std::string html =
            excerpts.GetSourceExcerpt(outer, outer->GetSourceStart(), outer->GetSourceStop(), true, declarationMode);
        for (int line = 56; line <= 65 && !declarationMode; ++line)
            EXPECT_NE(html.find("<span id=\"L" + std::to_string(line) + "\">"), std::string::npos) << line << html;
        EXPECT_EQ(html.find("Gap"), std::string::npos) << html;
        EXPECT_NE(html.find("OnlyHere"), std::string::npos) << html;
    }
}

TEST_F(ListingProject, RoutineOfAnIncludeFileIsListedFromItGolden) {
    auto excerpts = MakeExcerpts(HighlightAll());
    TAbsElement* routine = Find(*Ids().ProcsList, "FromInclude");
    const std::string html =
        excerpts.GetSourceExcerpt(routine, routine->GetSourceStart(), routine->GetSourceStop(), true, false);
    ExpectGolden("FromInclude.html", html);
    // Lines of the include file, its excluded line marked.
    EXPECT_TRUE(std::regex_search(html, std::regex("^\r\n<span id=\"L3\">")));
    EXPECT_TRUE(std::regex_search(html, std::regex("<span id=\"L6\">.*<span class=\"No\">OnlyHere</span>")));
    EXPECT_TRUE(std::regex_search(html, std::regex("<span id=\"L8\">.*<a [^>]*>Paint</a>")));
}

TEST(RemoveCommonIndent, BlanksOnlyAndLinesThatHoldCode) {
    struct Case {
        std::vector<std::string> Lines, Expected;
    } cases[] = {
        {{"    a", "      b", "", "    c"}, {"a", "  b", "", "c"}},
        {{"    a", "\t  b"}, {"    a", "\t  b"}},                 // a tab ends the indent: 0
        {{"  ", "    a", "      "}, {"", "a", "  "}},             // whitespace-only lines are cut too
        {{"   ", " \t"}, {"   ", " \t"}},                         // nothing but whitespace: unchanged
        {{"  a", "b", "      c"}, {"  a", "b", "      c"}},
    };
    for (Case& c : cases) {
        TSiteSourceExcerpts::RemoveCommonIndent(c.Lines);
        EXPECT_EQ(c.Lines, c.Expected);
    }
}

TEST_F(ListingProject, LinksGoToReportedModulesOnly) {
    auto excerpts = MakeExcerpts(TSourceExcerptOptions{});
    TAbsElement* program = Find(*Ids().ModulesList, "Listing");
    const std::string html =
        excerpts.GetSourceExcerpt(program, program->DeclarationBeginsLoc(), program->DeclarationBeginsLoc(), false, false);
    ExpectGolden("Listing.dpr.html", html);

    TAbsElement* shapeType = Find(*Ids().TypesList, "TShape");
    TAbsElement* shapesUnit = Find(*Ids().ModulesList, "Shapes");
    EXPECT_NE(html.find("<a href=\"" + ElementIds.IdOf(shapeType) + ".html\">TShape</a>"), std::string::npos);
    EXPECT_NE(html.find("<a href=\"" + ElementIds.IdOf(shapesUnit) + ".html\">Shapes</a>"), std::string::npos);
    // Helpers and Twice belong to a module that is not reported.
    EXPECT_EQ(html.find(">Twice</a>"), std::string::npos);
    EXPECT_EQ(html.find(">Helpers</a>"), std::string::npos);
    EXPECT_NE(html.find(">Twice</span>"), std::string::npos);
    EXPECT_NE(html.find(">Helpers</span>"), std::string::npos);
    // The program's own name in its header is no link.
    EXPECT_EQ(html.find(">Listing</a>"), std::string::npos);
    ASSERT_FALSE(Linked.empty());
    for (TAbsElement* e : Linked) {
        const TSourceModule* m = Run->Modules().GetSrcModule(e->GetModuleIndex());
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->Reported()) << e->Name();
        EXPECT_NE(m->Name(), "Helpers");
    }
}

TEST_F(ListingProject, HyperlinkSwitchesAndLocalNames) {
    TSourceExcerptOptions noTypes;
    noTypes.HyperlinkTypes = false;
    auto excerpts = MakeExcerpts(noTypes);
    TAbsElement* program = Find(*Ids().ModulesList, "Listing");
    const std::string html =
        excerpts.GetSourceExcerpt(program, program->DeclarationBeginsLoc(), program->DeclarationBeginsLoc(), false, false);
    EXPECT_EQ(html.find(">TShape</a>"), std::string::npos);
    // Without a link the known element carries its id.
    TAbsElement* shapeType = Find(*Ids().TypesList, "TShape");
    EXPECT_NE(html.find("<span class=\"Id\" ID=\"I" + std::to_string(std::stoul(ElementIds.IdOf(shapeType), nullptr, 16)) +
                        "\">TShape</span>"),
              std::string::npos);

    // The local variable named virtual is no link, and neither is Draw's own name.
    auto all = MakeExcerpts(TSourceExcerptOptions{});
    TAbsElement* draw = Find(*Ids().StrucProcsList, "Draw");
    const std::string body = all.GetSourceExcerpt(draw, draw->GetSourceStart(), draw->GetSourceStop(), false, false);
    EXPECT_EQ(body.find(">virtual</a>"), std::string::npos);
    EXPECT_EQ(body.find(">Draw</a>"), std::string::npos);
    EXPECT_NE(body.find(">Area</a>"), std::string::npos);
}

TEST_F(ListingProject, ExcerptCacheReadsEachFileOnceAndNeverServesAnotherFile) {
    auto excerpts = MakeExcerpts(TSourceExcerptOptions{});
    TAbsElement* draw = Find(*Ids().StrucProcsList, "Draw");
    TAbsElement* area = Find(*Ids().StrucFuncsList, "Area");
    TAbsElement* program = Find(*Ids().ModulesList, "Listing");
    excerpts.GetSourceExcerpt(draw, draw->GetSourceStart(), draw->GetSourceStop(), false, false);
    excerpts.GetSourceExcerpt(area, area->GetSourceStart(), area->GetSourceStop(), false, false);
    EXPECT_EQ(excerpts.NotFoundInCache(), 1);
    EXPECT_EQ(excerpts.FoundInCache(), 1);
    const std::string t = excerpts.GetSourceExcerpt(program, program->DeclarationBeginsLoc(),
                                                    program->DeclarationBeginsLoc(), false, false);
    EXPECT_NE(t.find("Listing"), std::string::npos);
    EXPECT_EQ(t.find("FWidth"), std::string::npos);
    const std::string a = excerpts.GetSourceExcerpt(area, area->GetSourceStart(), area->GetSourceStop(), false, false);
    EXPECT_NE(a.find("FWidth"), std::string::npos);
    EXPECT_EQ(excerpts.NotFoundInCache(), 3);
    // Every file is the one the parse read: none is read again, however
    // often the excerpts go from one file to another.
    EXPECT_EQ(excerpts.ReadFromDisk(), 0);
}

TEST_F(ListingProject, NulInALineKeepsTheRestOfTheListing) {
    TSourceModule* shapes = Run->Module("Shapes");
    TAbsElement* unit = Find(*Ids().ModulesList, "Shapes");
    THtmlCodeStream stream(false, true, false, nullptr);
    std::vector<std::string> lines = {std::string("X := 'a\0b'; Y := 1;", 19), "Z := \xFF;"};
    WriteSourceListing(*Run->Handler, lines, Find(*Ids().StrucProcsList, "Draw"), stream, nullptr, nullptr,
                       shapes->ModuleIndex(), 0, TListingOptions{}, lcNone, nullptr);
    const std::string html = stream.TakeText();
    EXPECT_NE(html.find(">Y</span>"), std::string::npos) << html;
    EXPECT_NE(html.find(">Z</span>"), std::string::npos) << html;
    EXPECT_EQ(WellFormedError(html), "") << html;
    (void)unit;
}

// A class declared without a body leaves no class context behind: a
// parameter named Index or Read after it is a name.
TEST_F(ListingProject, DirectiveWordsAfterAClassWithoutABodyAreNames) {
    TSourceModule* shapes = Run->Module("Shapes");
    const std::vector<std::vector<std::string>> listings = {
        {"type", "  EFoo = class(Exception);", "procedure Put(Index: Integer; Read: Boolean);"},
        {"type", "  TBar = class;", "procedure Put(Index: Integer; Read: Boolean);"},
        {"type", "  TBarClass = class of TBar;", "procedure Put(Index: Integer; Read: Boolean);"},
        {"type", "  EFoo = class(Exception) end;", "procedure Put(Index: Integer; Read: Boolean);"},
        {"implementation", "class function TFoo.Make(Index: Integer; Read: Boolean): TFoo;", "begin"},
    };
    for (const auto& lines : listings) {
        THtmlCodeStream stream(false, true, false, nullptr);
        WriteSourceListing(*Run->Handler, lines, Find(*Ids().StrucProcsList, "Draw"), stream, nullptr, nullptr,
                           shapes->ModuleIndex(), 0, TListingOptions{}, lcNone, nullptr);
        const std::string html = stream.TakeText();
        EXPECT_EQ(html.find("Kw\">Index<"), std::string::npos) << lines[1] << "\n" << html;
        EXPECT_EQ(html.find("Kw\">Read<"), std::string::npos) << lines[1] << "\n" << html;
    }
    // Inside a class body the words stay directives.
    THtmlCodeStream stream(false, true, false, nullptr);
    WriteSourceListing(*Run->Handler,
                       {"type", "  TBase = class", "    procedure Abstr; virtual;", "  end;", "  TFoo = class(TObject)",
                        "    property P: Integer index 1 read F;"},
                       Find(*Ids().StrucProcsList, "Draw"), stream, nullptr, nullptr, shapes->ModuleIndex(), 0,
                       TListingOptions{}, lcNone, nullptr);
    const std::string html = stream.TakeText();
    EXPECT_NE(html.find("Kw\">index<"), std::string::npos) << html;
    EXPECT_NE(html.find("Kw\">read<"), std::string::npos) << html;
    EXPECT_NE(html.find("Kw\">virtual<"), std::string::npos) << html;
}

// A long listing asks whether to stop as it goes, and ends when told.
TEST_F(ListingProject, ALongListingEndsWhenStopped) {
    std::vector<std::string> lines(3000, "  X := X + 1; Y := Z;");
    for (const int allowed : {0, 2}) {
        THtmlCodeStream stream(false, true, false, nullptr);
        TListingOptions options;
        int asked = 0;
        options.Stopped = [&asked, allowed] { return ++asked > allowed; };
        EXPECT_THROW(WriteSourceListing(*Run->Handler, lines, Find(*Ids().StrucProcsList, "Draw"), stream, nullptr,
                                        nullptr, Run->Module("Shapes")->ModuleIndex(), 0, options, lcNone, nullptr),
                     ECancelled);
        EXPECT_EQ(asked, allowed + 1);
    }
    THtmlCodeStream stream(false, true, false, nullptr);
    TListingOptions options;
    options.Stopped = [] { return false; };
    WriteSourceListing(*Run->Handler, lines, Find(*Ids().StrucProcsList, "Draw"), stream, nullptr, nullptr,
                       Run->Module("Shapes")->ModuleIndex(), 0, options, lcNone, nullptr);
    EXPECT_EQ(WellFormedError(stream.TakeText()), "");
}

// A drained listing is the same listing in pieces, each cut where an output
// line's markup starts: made safe for a page piece by piece (no "{" that a
// "#" follows), it is what the whole text becomes.
TEST_F(ListingProject, ADrainedListingIsTheListingInPiecesCutWhereALineStarts) {
    const std::vector<std::string> lines = {"begin", "  X := 'a{'; {", "  #Tag} Y := Z; { comment", "", "  #x } (* {",
                                            "#y *) Z := X; // {#Tag}", "  Result := '\xC3\xA9';", "end;"};
    const TModIndex module = Run->Module("Shapes")->ModuleIndex();
    TAbsElement* draw = Find(*Ids().StrucProcsList, "Draw");
    auto listing = [&](THtmlCodeStream& Stream) {
        WriteSourceListing(*Run->Handler, lines, draw, Stream, nullptr, nullptr, module, 0, TListingOptions{}, lcNone,
                           nullptr);
        Stream.Finish();
    };
    THtmlCodeStream whole(true, true, true, nullptr);
    listing(whole);
    const std::string expected = whole.TakeText();
    for (const std::size_t bytes : {std::size_t{1}, std::size_t{40}, std::size_t{200}, expected.size() + 1}) {
        std::vector<std::string> pieces;
        THtmlCodeStream stream(true, true, true, nullptr);
        stream.SetDrain([&](std::string& Text) { pieces.push_back(std::exchange(Text, {})); }, bytes);
        listing(stream);
        const std::string rest = stream.TakeText();
        std::string joined, safe;
        for (const std::string& piece : pieces) {
            EXPECT_GE(piece.size(), bytes);
            joined += piece;
            safe += NoTagText(piece);
            // The next piece begins with a line's markup.
            EXPECT_EQ(expected.substr(joined.size()).find_first_not_of("\r\n"), expected.find('<', joined.size()) - joined.size())
                << bytes;
        }
        EXPECT_EQ(joined + rest, expected) << bytes;
        EXPECT_EQ(safe + NoTagText(rest), NoTagText(expected)) << bytes;
        EXPECT_NE(NoTagText(expected), expected) << "the line comment's tag is text";
        EXPECT_EQ(pieces.empty(), bytes > expected.size()) << bytes;
        if (bytes == 1) {
            EXPECT_EQ(pieces.size() + 1, lines.size()) << "a piece a line";
        }
    }
}

TEST_F(ListingProject, SevenDigitLineNumbersGolden) {
    THtmlCodeStream stream(true, true, true, nullptr);
    WriteSourceListing(*Run->Handler, {"begin", "  X := 1;", "end;"}, Find(*Ids().StrucProcsList, "Draw"), stream,
                       nullptr, nullptr, Run->Module("Shapes")->ModuleIndex(), 999998, TListingOptions{}, lcNone,
                       nullptr);
    ExpectGolden("LineNumbers.html", stream.TakeText());
}

TEST_F(ListingProject, CodeSnippetGolden) {
    auto excerpts = MakeExcerpts(TSourceExcerptOptions{});
    const std::string html = excerpts.GetCodeSnippet(
        "    type T = class\r\n      procedure Go; virtual;\r\n    end;\r\n    (*$R+*) {* a <def> *}\r\n    begin\r\n"
        "      virtual := '<&>'; { {$IFDEF X} }\r\n    end;");
    ExpectGolden("Snippet.html", html);
    EXPECT_EQ(html.find("<a "), std::string::npos);
}

TEST_F(ListingProject, EnumerationValueShowsItsTypeLink) {
    auto excerpts = MakeExcerpts(TSourceExcerptOptions{});
    TAbsElement* red = Find(*Ids().ConstsList, "clRed");
    TAbsElement* color = Find(*Ids().TypesList, "TColor");
    const std::string link = "<span class=\"Id\"><a href=\"" + ElementIds.IdOf(color) + ".html\">TColor</a></span>";
    EXPECT_EQ(excerpts.GetDeclText(red),
              "\r\n<span><span class=\"Const\">clRed</span> <span class=\"Uh\">(</span>" + link +
                  "<span class=\"Uh\">)</span></span>\r\n");
    EXPECT_EQ(excerpts.GetEnumeratedDecl(red, true), "\r\n<span>" + link + "</span>\r\n");
}

TEST_F(ListingProject, EmptyExcerpts) {
    auto abstractMethod = MakeExcerpts(TSourceExcerptOptions{});
    TAbsElement* abstr = Find(*Ids().StrucProcsList, "Abstr");
    EXPECT_EQ(abstractMethod.GetSourceExcerpt(abstr, abstr->DeclarationBeginsLoc(), abstr->DeclarationEndsLoc(), false,
                                              false),
              "");
    EXPECT_NE(abstractMethod.GetDeclText(abstr), "");

    auto excerpts = MakeExcerpts(TSourceExcerptOptions{});
    TAbsElement* draw = Find(*Ids().StrucProcsList, "Draw");
    EXPECT_EQ(excerpts.GetSourceExcerpt(draw, draw->GetSourceStop(), draw->GetSourceStart(), false, false), "");
    THtmlCodeStream stream(false, false, false, nullptr);
    WriteCodeSnippet(kNoKeywordSet, {}, stream);
    EXPECT_EQ(stream.TakeText(), "");
}

// A run of its own (after the shared run of the suite above has ended).
// A unit replaced after the parse (an editor saving it, a checkout) is
// listed as it was parsed: the pages show one text of each file, the
// declarations and the listing alike; new text or binary bytes never reach
// them.
TEST(ExcerptCache, AFileChangedAfterTheParseIsListedAsParsed) {
    // A copy of the project whose unit changes between two excerpts, in a
    // folder of this process's own: runs of the test at the same time (other
    // builds, repeated runs) never share it.
    const orl::testing::TempFolder folder;
    const std::filesystem::path& dir = folder.Path();
    const std::string unit = (dir / "Small.pas").string();
    std::ofstream(unit, std::ios::binary) << "unit Small;\r\ninterface\r\nprocedure P;\r\nimplementation\r\nprocedure P;\r\nbegin\r\nend;\r\nend.\r\n";
    TDriverRun run(unit);
    ASSERT_TRUE(run.Run()) << run.Error;
    TElementIds ids;
    TSiteSourceExcerpts excerpts(*run.Handler, TSourceExcerptOptions{}, nullptr, &ids);
    TAbsElement* p = run.Handler->Globals().AllIds().ProcsList->FindByNameKey(run.Handler->Globals().StringTable(), "P");
    ASSERT_NE(p, nullptr);
    const std::string before = excerpts.GetSourceExcerpt(p, p->GetSourceStart(), p->GetSourceStop(), false, false);
    ASSERT_NE(before.find("begin"), std::string::npos) << before;
    const std::string replacements[] = {
        // Of another size: seen changed whatever the granularity of the clock.
        "unit Small;\r\ninterface\r\nprocedure P;\r\nimplementation\r\nprocedure P;\r\nbegin {changed}\r\nend;\r\nend.\r\n",
        std::string("\x7F" "ELF\x02\x01\x01\0\0\0\xFF\xFE\x80\r\n", 15) + std::string(64, '\xE9'),
    };
    for (const std::string& replacement : replacements) {
        std::ofstream(unit, std::ios::binary | std::ios::trunc) << replacement;
        TSiteSourceExcerpts later(*run.Handler, TSourceExcerptOptions{}, nullptr, &ids);
        for (TSiteSourceExcerpts* e : {&excerpts, &later}) {
            EXPECT_EQ(e->GetSourceExcerpt(p, p->GetSourceStart(), p->GetSourceStop(), false, false), before);
            EXPECT_EQ(e->SourceLineOf(p->GetSourceStart()), "procedure P;");
            EXPECT_EQ(e->ReadFromDisk(), 0);
        }
    }
}

// A listing of more names than the excerpts object keeps answers for (it
// drops them and makes them again as names come) marks every name as the
// element it is, names met before the answers were dropped included.
TEST(ExcerptNames, EveryNameOfAListingOfManyNamesIsItsOwnElement) {
    const orl::testing::TempFolder folder;
    const std::string unit = (folder.Path() / "Many.dpr").string();
    constexpr int kNames = 40000;
    {
        std::ofstream out(unit, std::ios::binary);
        out << "program Many;\r\nvar\r\n  Shared: Integer;\r\n";
        for (int i = 0; i < kNames; ++i) out << "  V" << i << ": Integer;\r\n";
        out << "begin\r\n";
        for (int i = 0; i < kNames; ++i) out << "  V" << i << " := Shared;\r\n";
        out << "end.\r\n";
    }
    TDriverRun run(unit);
    ASSERT_TRUE(run.Run()) << run.Error;
    run.Handler->ReleaseParseData();
    TElementIds ids;
    TSiteSourceExcerpts excerpts(*run.Handler, TSourceExcerptOptions{}, nullptr, &ids);
    const TStringTable& names = run.Handler->Globals().StringTable();
    TAbsElement* module = run.Handler->Globals().AllIds().ModulesList->FindByNameKey(names, "Many");
    ASSERT_NE(module, nullptr);
    const std::string html = excerpts.GetSourceExcerpt(module, {}, {}, true, false);
    const TIdList& vars = *run.Handler->Globals().AllIds().VarsList;
    const auto idAttribute = [&](const std::string& Name) {
        TAbsElement* e = vars.FindByNameKey(names, Name);
        return e == nullptr ? std::string("none") : "ID=\"I" + std::to_string(ids.NumberOf(e)) + "\"";
    };
    // The listing's lines by number: line 4 + i declares Vi, line 5 +
    // kNames + i assigns Shared to it.
    std::vector<std::string_view> lines(2 * kNames + 8);
    for (std::size_t from = 0; from < html.size();) {
        std::size_t end = html.find("\r\n", from);
        if (end == std::string::npos) end = html.size();
        const std::string_view text(html.data() + from, end - from);
        constexpr std::string_view open = "<span id=\"L";
        if (text.starts_with(open)) {
            const std::size_t number = std::stoul(std::string(text.substr(open.size(), 8)));
            if (number < lines.size()) lines[number] = text;
        }
        from = end + 2;
    }
    const auto line = [&](int Number) { return std::string(lines[static_cast<std::size_t>(Number)]); };
    const std::string shared = idAttribute("Shared");
    int wrong = 0;
    for (int i = 0; i < kNames; ++i) {
        const std::string own = idAttribute("V" + std::to_string(i));
        const std::string declared = line(4 + i), assigned = line(5 + kNames + i);
        if (declared.find(own) == std::string::npos || assigned.find(own) == std::string::npos ||
            assigned.find(shared) == std::string::npos)
            ADD_FAILURE() << "V" << i << ": " << declared << " | " << assigned << (++wrong > 3 ? "" : "");
        if (wrong > 3) break;
    }
}

// The lines the parse read are the lines a read of the file gives: every
// kind of line break, a break after the last line, a byte-order mark.
TEST(ExcerptCache, KeptLinesAreTheFilesLinesWhateverTheBreaks) {
    const orl::testing::TempFolder folder;
    const std::string unit = (folder.Path() / "Breaks.pas").string();
    const std::string text = "\xEF\xBB\xBFunit Breaks;\r\ninterface\rprocedure P;\nimplementation\r\n\n"
                             "procedure P;\r\rbegin // \xC3\xA9\n\r\nend;\r\nend.\r\n\r\n";
    std::ofstream(unit, std::ios::binary) << text;
    TDriverRun run(unit);
    ASSERT_TRUE(run.Run()) << run.Error;
    run.Handler->ReleaseParseData();
    TElementIds ids;
    TSiteSourceExcerpts kept(*run.Handler, TSourceExcerptOptions{}, nullptr, &ids);
    TAbsElement* p = run.Handler->Globals().AllIds().ProcsList->FindByNameKey(run.Handler->Globals().StringTable(), "P");
    TAbsElement* module = run.Handler->Globals().AllIds().ModulesList->FindByNameKey(run.Handler->Globals().StringTable(), "Breaks");
    ASSERT_NE(p, nullptr);
    ASSERT_NE(module, nullptr);
    const auto excerptsOf = [&](TSiteSourceExcerpts& E) {
        return E.GetSourceExcerpt(module, {}, {}, true, false) + "|" +
               E.GetSourceExcerpt(p, p->GetSourceStart(), p->GetSourceStop(), true, false) + "|" +
               E.GetDeclText(p) + "|" + E.SourceLineOf(p->GetSourceStart());
    };
    const std::string fromParse = excerptsOf(kept);
    EXPECT_EQ(kept.ReadFromDisk(), 0);
    // The file read from disk, as a file the run does not keep is read.
    run.Handler->Globals().SourceTexts = std::make_unique<TSourceTexts>();
    TSiteSourceExcerpts read(*run.Handler, TSourceExcerptOptions{}, nullptr, &ids);
    EXPECT_EQ(excerptsOf(read), fromParse);
    EXPECT_EQ(read.ReadFromDisk(), 1);
    EXPECT_NE(fromParse.find("begin"), std::string::npos) << fromParse;
}

TEST(ListingContext, DirectiveWordsAreKeywordsOnlyInTheirContexts) {
    struct Case {
        const char* Word;
        TListingContext Context;
        bool Keyword;
    } cases[] = {
        {"virtual", lcClass, true},   {"Virtual", lcBlock, false},  {"read", lcClass, true},
        {"read", lcNone, false},      {"name", lcExports, true},    {"name", lcClass, false},
        {"stdcall", lcRoutine, true}, {"stdcall", lcClass, true},   {"stdcall", lcBlock, false},
        {"index", lcExports, true},   {"index", lcClass, true},     {"absolute", lcRoutine, true},
        {"absolute", lcDeclSection, false}, {"requires", lcNone, true}, {"overload", lcClass, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsContextKeyword(c.Word, c.Context), c.Keyword) << c.Word << int(c.Context);
}

TEST(ListingContext, ReservedWordsMoveTheContext) {
    struct Case {
        TListingContext Before;
        const char* Word;
        TListingContext After;
    } cases[] = {
        {lcNone, "class", lcClass},        {lcClass, "end", lcNone},        {lcBlock, "END", lcBlock},
        {lcClass, "function", lcClass},    {lcNone, "function", lcRoutine}, {lcClass, "var", lcClass},
        {lcBlock, "const", lcDeclSection}, {lcClass, "label", lcDeclSection}, {lcNone, "exports", lcExports},
        {lcRoutine, "begin", lcBlock},     {lcClass, "if", lcClass},
        // A class without a body (E = class(Exception);) has no end: the
        // next section closes it.
        {lcClass, "implementation", lcNone}, {lcClass, "initialization", lcNone},
        {lcClass, "finalization", lcNone},
    };
    for (const Case& c : cases) {
        TListingContext ctx = c.Before;
        UpdateListingContext(c.Word, ctx);
        EXPECT_EQ(ctx, c.After) << c.Word;
    }
}

// Two routines whose parameters share a name and are each used on many
// lines (looked up through the sorted references): every occurrence in a
// routine, its implementation heading included, is its own parameter.
TEST(ListingParameters, ManyReferencesAndTheHeadingFindTheRoutinesOwnParameter) {
    TempFolder dir;
    std::string text = "unit Params;\r\ninterface\r\nprocedure First(R: Integer);\r\nprocedure Second(R: Integer);\r\n"
                       "implementation\r\nvar\r\n  G: Integer;\r\n";
    for (const char* routine : {"First", "Second"}) {
        text += "procedure " + std::string(routine) + "(R: Integer);\r\nbegin\r\n";
        for (int i = 0; i < 40; ++i) text += "  G := G + R;\r\n";
        text += "end;\r\n";
    }
    text += "end.\r\n";
    const std::string unit = dir.Write("Params.pas", text);
    TDriverRun run(unit);
    ASSERT_TRUE(run.Run()) << run.Error;
    TElementIds ids;
    TSiteSourceExcerpts excerpts(*run.Handler, TSourceExcerptOptions{}, nullptr, &ids);
    for (const char* routine : {"First", "Second"}) {
        TAbsElement* sub = run.Handler->Globals().AllIds().ProcsList->FindByNameKey(run.Handler->Globals().StringTable(), routine);
        ASSERT_NE(sub, nullptr) << routine;
        const TAbsElement* param = nullptr;
        for (TAbsElement* p : run.Handler->Globals().AllIds().ParamsList->Items())
            if (p != nullptr && p->Name() == "R" && static_cast<TAbsBaseElement*>(p)->SubProgOwner() == sub) param = p;
        ASSERT_NE(param, nullptr) << routine;
        ASSERT_GT(static_cast<const TAbsBaseElement*>(param)->NumRefs(), 16);
        const std::string own = "ID=\"I" + std::to_string(std::stoul(ids.IdOf(param), nullptr, 16)) + "\">R<";
        const std::string html = excerpts.GetSourceExcerpt(sub, sub->GetSourceStart(), sub->GetSourceStop(), false, false);
        std::size_t found = 0;
        for (std::size_t at = html.find(own); at != std::string::npos; at = html.find(own, at + 1)) ++found;
        EXPECT_EQ(found, 41u) << routine << ": the heading and 40 lines\n" << html.substr(0, 600);
    }
}


// The candidates made ahead for the names with many elements (one parameter
// name in many routines, also a generic type's name, spelt in several ways)
// and shared by every excerpts object give the listings and links of those
// each object makes on first use.
TEST(ListingCandidates, MadeAheadAndSharedAnswerAsMadeOnFirstUse) {
    TempFolder dir;
    std::string text = "unit Many;\r\ninterface\r\ntype\r\n  Item<T> = record V: T; end;\r\n";
    for (int i = 0; i < 12; ++i) text += "procedure P" + std::to_string(i) + "(Item: Integer);\r\n";
    text += "var\r\n  G: Integer;\r\n  B: Item<Integer>;\r\nimplementation\r\n";
    for (int i = 0; i < 12; ++i) {
        text += "procedure P" + std::to_string(i) + "(Item: Integer);\r\nbegin\r\n";
        for (int j = 0; j < 20; ++j) text += j % 3 == 0 ? "  G := G + ITEM;\r\n" : "  G := G + Item;\r\n";
        text += "  P" + std::to_string((i + 1) % 12) + "(item);\r\nend;\r\n";
    }
    text += "end.\r\n";
    const std::string unit = dir.Write("Many.pas", text);
    TDriverRun run(unit);
    ASSERT_TRUE(run.Run()) << run.Error;
    run.Handler->ReleaseParseData();
    TAbsElement* module = run.Handler->Globals().AllIds().ModulesList->FindByNameKey(run.Handler->Globals().StringTable(), "Many");
    ASSERT_NE(module, nullptr);
    TElementIds ids;
    struct TSeen {
        std::string Html;
        std::vector<TAbsElement*> Linked;
    };
    const auto list = [&](int How) {
        TSeen seen;
        auto link = [&](TAbsElement* E, TModIndex) {
            seen.Linked.push_back(E);
            return "<a href=\"" + ids.IdOf(E) + ".html\">" + E->Name() + "</a>";
        };
        TSiteSourceExcerpts made(*run.Handler, TSourceExcerptOptions{}, link, &ids);
        TSiteSourceExcerpts shared(*run.Handler, TSourceExcerptOptions{}, link, &ids);
        if (How > 0) made.PrepareCandidates();
        if (How > 1) shared.ShareNameIndex(made);
        TSiteSourceExcerpts& used = How > 1 ? shared : made;
        seen.Html = used.GetSourceExcerpt(module, {}, {}, true, false);
        return seen;
    };
    const TSeen onFirstUse = list(0);
    ASSERT_NE(onFirstUse.Html.find("ITEM"), std::string::npos);
    EXPECT_GT(onFirstUse.Linked.size(), 24u);
    for (int how : {1, 2}) {
        const TSeen seen = list(how);
        EXPECT_TRUE(seen.Html == onFirstUse.Html) << how;
        EXPECT_EQ(seen.Linked, onFirstUse.Linked) << how;
    }
}

// The answers kept for a name's text serve every later listing of the
// object: a routine's parameter named like parameters of a few routines
// (the name index's own range), of more (a list indexed by location) or
// like the unit itself (a module among the candidates) is its own in its
// routine's excerpt after the whole unit was listed, and each excerpt reads
// as one made by an object that listed nothing before.
TEST(ListingCandidates, KeptAnswersServeLaterListingsAsFreshOnes) {
    TempFolder dir;
    const struct {
        const char* Name;
        int Routines;
    } names[] = {{"Item", 8}, {"Value", 9}, {"Kept", 2}, {"Solo", 1}};
    std::string decls, bodies;
    for (const auto& n : names)
        for (int i = 0; i < n.Routines; ++i) {
            const std::string heading =
                "procedure " + std::string(n.Name) + "P" + std::to_string(i) + "(" + n.Name + ": Integer);\r\n";
            decls += heading;
            bodies += heading + "begin\r\n";
            for (int j = 0; j < 3; ++j) bodies += "  G := G + " + std::string(n.Name) + ";\r\n";
            bodies += "end;\r\n";
        }
    const std::string unit = dir.Write("Kept.pas", "unit Kept;\r\ninterface\r\n" + decls +
                                                        "implementation\r\nvar\r\n  G: Integer;\r\n" + bodies +
                                                        "end.\r\n");
    TDriverRun run(unit);
    ASSERT_TRUE(run.Run()) << run.Error;
    run.Handler->ReleaseParseData();
    const TStringTable& table = run.Handler->Globals().StringTable();
    TAbsElement* module = run.Handler->Globals().AllIds().ModulesList->FindByNameKey(table, "Kept");
    ASSERT_NE(module, nullptr);
    TElementIds ids;
    auto link = [&ids](TAbsElement* E, TModIndex) {
        return "<a href=\"" + ids.IdOf(E) + ".html\">" + E->Name() + "</a>";
    };
    TSiteSourceExcerpts kept(*run.Handler, TSourceExcerptOptions{}, link, &ids);
    ASSERT_NE(kept.GetSourceExcerpt(module, {}, {}, true, false).find("Value"), std::string::npos);
    for (const auto& n : names)
        for (int i = 0; i < n.Routines; ++i) {
            const std::string routine = std::string(n.Name) + "P" + std::to_string(i);
            TAbsElement* sub = run.Handler->Globals().AllIds().ProcsList->FindByNameKey(table, routine);
            ASSERT_NE(sub, nullptr) << routine;
            const TAbsElement* param = nullptr;
            for (TAbsElement* p : run.Handler->Globals().AllIds().ParamsList->Items())
                if (p != nullptr && p->Name() == n.Name && static_cast<TAbsBaseElement*>(p)->SubProgOwner() == sub)
                    param = p;
            ASSERT_NE(param, nullptr) << routine;
            const std::string html =
                kept.GetSourceExcerpt(sub, sub->GetSourceStart(), sub->GetSourceStop(), false, false);
            const std::string own =
                "ID=\"I" + std::to_string(std::stoul(ids.IdOf(param), nullptr, 16)) + "\">" + n.Name + "<";
            std::size_t found = 0;
            for (std::size_t at = html.find(own); at != std::string::npos; at = html.find(own, at + 1)) ++found;
            EXPECT_EQ(found, 4u) << routine << ": the heading and 3 lines\n" << html;
            TSiteSourceExcerpts fresh(*run.Handler, TSourceExcerptOptions{}, link, &ids);
            EXPECT_EQ(fresh.GetSourceExcerpt(sub, sub->GetSourceStart(), sub->GetSourceStop(), false, false), html)
                << routine;
        }
}

// The listing of a unit of a few hundred kilobytes goes to the page in
// pieces as it is made, as a larger one's does: kept whole to its end, it
// was then copied behind the page's text, and the worker making the page
// held both (a unit of 80 KB of source lists in 750 KB).
TEST(ListingPieces, AUnitOfAFewHundredKilobytesIsListedInPieces) {
    TempFolder dir;
    std::string source = "unit Counted;\n\ninterface\n\nprocedure Count;\n\nimplementation\n\n"
                         "var\n  Total: Integer;\n\nprocedure Count;\nbegin\n";
    for (int i = 0; i < 3000; ++i) source += "  Total := Total + " + std::to_string(i) + ";\n";
    source += "end;\n\nend.\n";
    const std::string path = dir.Write("Counted.pas", source);
    TDriverRun run(path, TCompilerVersion::D13Win32);
    ASSERT_TRUE(run.Run()) << run.Error;
    run.Handler->ReleaseParseData();
    TAbsElement* module =
        run.Handler->Globals().AllIds().ModulesList->FindByNameKey(run.Handler->Globals().StringTable(), "Counted");
    ASSERT_NE(module, nullptr);
    TElementIds ids;
    TSiteSourceExcerpts excerpts(
        *run.Handler, TSourceExcerptOptions{},
        [&ids](TAbsElement* E, TModIndex) { return "<a href=\"" + ids.IdOf(E) + ".html\">" + E->Name() + "</a>"; },
        &ids);
    const TLoc at = module->DeclarationBeginsLoc();
    const std::string whole = excerpts.GetSourceExcerpt(module, at, at, true, false);
    ASSERT_GT(whole.size(), std::size_t{256} << 10);
    std::vector<std::string> pieces;
    const std::string rest = excerpts.GetSourceExcerpt(module, at, at, true, false, [&](std::string& Text) {
        pieces.push_back(std::exchange(Text, {}));
    });
    std::string joined;
    for (const std::string& piece : pieces) {
        EXPECT_LE(piece.size(), std::size_t{128} << 10);
        joined += piece;
    }
    EXPECT_GE(pieces.size(), 3u);
    EXPECT_LE(rest.size(), std::size_t{128} << 10);
    EXPECT_EQ(joined + rest, whole);
}

}  // namespace
}  // namespace orl

// A text handed on in pieces holds no more than a piece while its lines are
// short; a line longer than that (one line of a hundred thousand
// statements), which cannot be cut, gets the room the whole text was to
// take at once instead of growing by doubling, and a piece given up to the
// page is taken, not copied.
TEST(CodeTextDrain, ALineLongerThanAPieceTakesTheWholeRoomAtOnce) {
    using orl::TCodeText;
    const std::size_t Piece = 1 << 20, Whole = 16 << 20;
    TCodeText Text;
    std::vector<std::string> Pieces;
    Text.SetDrain([&](std::string& T) { Pieces.push_back(std::move(T)); }, Piece);
    Text.Reserve(Whole);
    EXPECT_LT(Text.Capacity(), 2 * Piece);
    // Short lines: handed on at each line's start once a piece is full.
    const std::string Line(100, 'a');
    for (std::size_t I = 0; I < 30000; ++I) {
        Text.Append(Line);
        Text.DrainIfDue();
        ASSERT_LT(Text.Capacity(), 2 * Piece);
    }
    EXPECT_FALSE(Pieces.empty());
    // One line of four pieces, with no place to cut it.
    for (std::size_t I = 0; I < 4 * Piece / Line.size(); ++I) Text.Append(Line);
    EXPECT_EQ(Text.Capacity(), Whole);
    const std::size_t Before = Pieces.size();
    Text.DrainIfDue();
    ASSERT_EQ(Pieces.size(), Before + 1);
    EXPECT_GE(Pieces.back().size(), 4 * Piece);
    // The next piece has its room again, not the whole.
    EXPECT_LT(Text.Capacity(), 2 * Piece);
}

TEST(CodeTextDrain, APieceGivenUpGoesToThePageUncopied) {
    using orl::TTaggedDocProducer;
    TTaggedDocProducer P;
    std::string Doc = "<p>{#Listing}</p>";
    P.SetDoc(&Doc);
    const char* Kept = nullptr;
    P.SetOnTag([&](TTaggedDocProducer& S, const std::string&, std::string&) {
        ASSERT_TRUE(S.TakesReplacementPieces());
        std::string Big(3 << 20, 'x');
        Kept = Big.data();
        S.WriteReplacementPiece(std::move(Big));
    });
    bool Seen = false;
    const orl::TTaggedDocProducer::TPartsReady Ready = [&](std::vector<std::string>& Got) {
        for (const std::string& Part : Got)
            if (Part.size() == (3u << 20)) Seen = Seen || Part.data() == Kept;
        Got.clear();
    };
    std::string Out;
    std::vector<std::string> Parts;
    P.GetContentInto(Out, Parts, Ready);
    for (const std::string& Part : Parts)
        if (Part.size() == (3u << 20)) Seen = Seen || Part.data() == Kept;
    EXPECT_TRUE(Seen);
}
