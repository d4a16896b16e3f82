#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <regex>

#include "docwriter/base/GHtml.h"
#include "analysis/PManager.h"
#include "analysis/PProgress.h"
#include "analysis/PSrcMod.h"
#include "docwriter/hier/PHier.h"
#include "foundation/Exceptions.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "tests/GoldenFile.h"
#include "tests/docwriter/DocwriterTestSupport.h"
#include "tests/docwriter/SiteTestSupport.h"
#include "tests/TestRun.h"

using namespace orl;
using namespace orl::testing_site;

namespace {

TAbsElement* FindElement(TIdList& List, const std::string& Name) {
    for (TAbsElement* E : List.Items())
        if (E && E->Name() == Name) return E;
    return nullptr;
}

TIdentifierLists& Ids() { return TestRun->AllIds(); }

// A page with what changes from run to run or machine to machine fixed.
std::string MaskedPage(std::string Page) {
    Page = std::regex_replace(Page, std::regex("<span class=\"date\">[^<]*</span>"), "<span class=\"date\">(date)</span>");
    Page = std::regex_replace(Page, std::regex("content=\"Ortolane [^\"]*\""), "content=\"Ortolane (version)\"");
    Page = std::regex_replace(Page, std::regex("Ortolane [0-9.]+ on"), "Ortolane (version) on");
    const std::string Folder = testing_export::kAnalysisFixtures;
    for (std::size_t P = Page.find(Folder); P != std::string::npos; P = Page.find(Folder, P))
        Page.replace(P, Folder.size(), "(fixtures)/");
    return Page;
}

// The document pass of the builder on a text of the test's own.
class TTagBuilder : public TSiteBuilder {
public:
    using TSiteBuilder::TSiteBuilder;
    using TSiteBuilder::PreloadClassTree;
    std::string Expand(const std::string& Text, TAbsElement* Obj) {
        TQsTaggedDocProducer P;
        return Expand(P, Text, Obj);
    }
    // As the document pass reads a transformed text: "{#@" stands for a tag
    // of the template (as the XSL pass marks it), "{#!" for one the template
    // built of pieces; "{#" is the export text's (marked as the loaded
    // export marks it).
    std::string ExpandDocument(std::string Text, TAbsElement* Obj, const std::string& DocName = "X.htm") {
        std::string Marked;
        if (MarkTextBraces(Text, Marked)) Text = Marked;
        const std::string TextMark = "{" + std::string(TextBraceMark) + "#";
        for (std::size_t P = Text.find(TextMark + "@"); P != std::string::npos; P = Text.find(TextMark + "@", P))
            Text.replace(P, TextMark.size() + 1, "{#" + TagMark());
        for (std::size_t P = Text.find(TextMark + "!"); P != std::string::npos; P = Text.find(TextMark + "!", P))
            Text.replace(P, TextMark.size() + 1, "{#");
        TQsTaggedDocProducer P;
        P.SetTagMark(TagMark());
        return Expand(P, Text, Obj, DocName);
    }
    std::string Expand(TQsTaggedDocProducer& P, const std::string& Text, TAbsElement* Obj,
                       const std::string& DocName = "X.htm") {
        P.SetObj(Obj);
        P.DocPath = OutputDir() + DocName;
        P.SetOnTag([this](TTaggedDocProducer& S, const std::string& T, std::string& R) {
            DoDocTag(static_cast<TQsTaggedDocProducer&>(S), T, R);
        });
        P.SetDoc(&Text);
        return P.GetContent();
    }
};

// A site of the listing fixture, its library searched but not reported on,
// with or without the source listed.
struct TListingRun : TSiteRun {
    TListingRun(const std::string& Name, bool WithSource)
        : TSiteRun(Name, testing_docwriter::kDocwriterFixtures + "listing/Listing.dpr") {
        const std::string Library = testing_docwriter::kDocwriterFixtures + "listing/lib";
        Export.Driver.Options.SearchDirs = Library;
        Export.Driver.Options.ExcludedReportDirs = Library;
        OptionsHandler.ProjectOptions().IncludeSourceCode = WithSource;
    }
};

}  // namespace

TEST(SiteBuilder, SampleSiteHasEveryDocumentAndEveryPageParsesWithLinksResolving) {
    TSiteRun S("sample");
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build();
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
    for (const auto& E : fs::recursive_directory_iterator(S.Root)) {
        // No stylesheet was written anywhere but in the templates folder.
        if (E.path().extension() == ".xsl") { EXPECT_EQ(E.path().parent_path().string() + "/", S.Templates); }
    }
    EXPECT_NE(std::find(S.Captions.begin(), S.Captions.end(), "All documents processed"), S.Captions.end());

    ASSERT_GT(Pages.size(), 20u);
    for (const auto& [Name, Page] : Pages) {
        EXPECT_EQ(HtmlErrors(Page), "") << Name;
        EXPECT_EQ(Page.find("{#"), std::string::npos) << Name << ": a tag was left";
        for (const std::string& Raw : Links(Page)) {
            std::string Link = HtmlDecode(Raw);
            EXPECT_TRUE(IsSafeUrl(Link)) << Name << ": " << Link;
            ASSERT_EQ(Link.find("://"), std::string::npos) << Name << " links outside the site: " << Link;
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

    // Golden pages: a class and the first page.
    TAbsElement* Circle = FindElement(*Ids().TypesList, "TCircle");
    ASSERT_NE(Circle, nullptr);
    const std::string Golden = testing_docwriter::kDocwriterFixtures + "site/";
    EXPECT_TRUE(testing_golden::MatchesGoldenFile(Golden + "TCircle.htm",
                                                  MaskedPage(Pages[S.Export.Ids.FindId(Circle) + ".htm"])));
    EXPECT_TRUE(testing_golden::MatchesGoldenFile(Golden + "Index.htm", MaskedPage(Pages["Index.htm"])));
}

// A routine's page points at its lines in its module's listing, where the
// code stands once on the site; code of an include file, which that listing
// does not show, is listed on the routine's page.
TEST(SiteBuilder, RoutinePagesPointAtTheirLinesInTheModuleListing) {
    for (const bool WithSource : {true, false}) {
        SCOPED_TRACE(WithSource ? "with source" : "without source");
        TListingRun S(WithSource ? "srcref" : "srcref_none", WithSource);
        ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
        S.Build(1);
        auto Pages = S.Pages();
        auto PageOf = [&](TAbsElement* E) { return Pages[S.Export.Ids.FindId(E) + ".htm"]; };
        TAbsElement* Shapes = FindElement(*Ids().ModulesList, "Shapes");
        ASSERT_NE(Shapes, nullptr);
        const std::string ModulePage = PageOf(Shapes);
        const std::string ModuleFile = S.Export.Ids.FindId(Shapes) + ".htm";
        struct TCase {
            TIdList* List;
            const char* Name;
            int First, Last;  // lines of Shapes.pas; 0: listed on the page
            int Declared;     // the line of the declaration, in its file
        };
        const TCase Cases[] = {
            {Ids().StrucProcsList.get(), "Draw", 38, 49, 15},
            {Ids().StrucFuncsList.get(), "Area", 51, 54, 16},
            {Ids().ProcsList.get(), "Outer", 56, 65, 56},
            {Ids().ProcsList.get(), "FromInclude", 0, 0, 3},
        };
        for (const TCase& C : Cases) {
            SCOPED_TRACE(C.Name);
            TAbsElement* E = FindElement(*C.List, C.Name);
            ASSERT_NE(E, nullptr);
            const std::string Page = PageOf(E);
            ASSERT_FALSE(Page.empty());
            // The declaration's line: linked to the listing when the module's
            // page lists the file that holds it.
            const std::string Declared = "line " + std::to_string(C.Declared);
            const std::string DeclaredAt =
                C.First == 0     ? Declared + " of ShapesExtra.inc"
                : WithSource ? "<a href=\"" + ModuleFile + "#L" + std::to_string(C.Declared) + "\">" + Declared +
                                   "</a> of Shapes.pas"
                             : Declared + " of Shapes.pas";
            EXPECT_NE(Page.find("</pre><p>Declared at " + DeclaredAt + "</p>"), std::string::npos)
                << Page;
            if (!WithSource) {
                EXPECT_EQ(Page.find("<h2>Source</h2>"), std::string::npos) << Page;
                EXPECT_EQ(Page.find("<h2>Source</h2><p>"), std::string::npos) << Page;
                continue;
            }
            if (C.First == 0) {
                // The include file's own lines, on the page.
                EXPECT_EQ(Page.find("<h2>Source</h2><p>"), std::string::npos) << Page;
                EXPECT_TRUE(std::regex_search(Page, std::regex("<h2>Source</h2><pre class=\"Code source\">\r\n<span id=\"L3\">")))
                    << Page;
                continue;
            }
            const std::string Line = std::to_string(C.First);
            EXPECT_NE(Page.find("<h2>Source</h2><p><a href=\"" + ModuleFile + "#L" + Line + "\">Lines " +
                                Line + "-" + std::to_string(C.Last) + "</a> of Shapes.pas</p>"),
                      std::string::npos)
                << Page;
            EXPECT_EQ(Page.find("class=\"Code source\""), std::string::npos) << Page;
            // The line pointed at is the routine's heading in the listing.
            const std::size_t At = ModulePage.find("<span id=\"L" + Line + "\">");
            ASSERT_NE(At, std::string::npos);
            const std::string Heading = ModulePage.substr(At, ModulePage.find("\r\n", At) - At);
            EXPECT_NE(Heading.find(C.Name), std::string::npos) << Heading;
        }
    }
}

// A reference's line links to that line of the module's listing, unless the
// listing does not show it (an include file's line, or no source listed).
TEST(SiteBuilder, ReferenceRowsPointAtTheirLinesInTheModuleListing) {
    for (const bool WithSource : {true, false}) {
        SCOPED_TRACE(WithSource ? "with source" : "without source");
        TListingRun S(WithSource ? "refrows" : "refrows_none", WithSource);
        ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
        S.Build(1);
        auto Pages = S.Pages();
        TAbsElement* Shapes = FindElement(*Ids().ModulesList, "Shapes");
        ASSERT_NE(Shapes, nullptr);
        const std::string ModuleFile = S.Export.Ids.FindId(Shapes) + ".htm";
        const struct {
            TIdList* List;
            const char* Name;
            int Line;
            bool Linked;
        } Cases[] = {
            {Ids().FieldsList.get(), "FWidth", 31, true},
            {Ids().FieldsList.get(), "FWidth", 53, true},
            {Ids().VarsList.get(), "Paint", 8, false},  // in ShapesExtra.inc
        };
        for (const auto& C : Cases) {
            SCOPED_TRACE(std::string(C.Name) + " " + std::to_string(C.Line));
            TAbsElement* E = FindElement(*C.List, C.Name);
            ASSERT_NE(E, nullptr);
            const std::string& Page = Pages[S.Export.Ids.FindId(E) + ".htm"];
            const std::string Line = std::to_string(C.Line);
            // The line among the lines of its row (its cell written lean,
            // its end the next cell's start).
            const std::string Shown = C.Linked && WithSource
                                          ? "<a href=" + ModuleFile + "#L" + Line + ">" + Line + "</a>"
                                          : Line;
            const std::regex Cell("<td>(?:(?:<a [^>]*>[^<]*</a>|[0-9]+), )*" + Shown + "(?:, |<td>)");
            EXPECT_TRUE(std::regex_search(Page, Cell)) << Page;
        }
    }
}

TEST(SiteBuilder, OneThreadManyThreadsAndWorkerProcessesMakeTheSameFiles) {
    TSiteRun S("threads");
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build(1);
    const auto One = S.Pages();
    const auto OneFiles = S.Files();
    ASSERT_GT(One.size(), 20u);
    struct TCase {
        const char* Name;
        int Threads;
        int Processes;
    };
    for (const TCase& C : {TCase{"eight threads", 8, 0}, TCase{"three processes", 1, 3},
                           TCase{"sixteen processes", 1, 16}, TCase{"more processes than documents", 1, 64}}) {
        SCOPED_TRACE(C.Name);
        // The same run again into an output root of its own.
        const std::string FirstSite = S.Site;
        S.UseFreshRoot(std::string("threads_") + std::to_string(C.Threads) + "_" + std::to_string(C.Processes));
        S.Build(C.Threads, C.Processes);
        EXPECT_EQ(S.Builder->NumProduced(), static_cast<int>(One.size()));
        auto Many = S.Files();
        ASSERT_EQ(OneFiles.size(), Many.size());
        for (const auto& [Name, Bytes] : OneFiles) {
            ASSERT_TRUE(Many.count(Name)) << Name;
            EXPECT_EQ(Bytes, Many[Name]) << Name;
        }
        // Every document listed as made, under its full path.
        std::vector<std::string> Expected;
        for (const auto& [Name, Page] : One) Expected.push_back(S.Site + Name);
        std::sort(Expected.begin(), Expected.end());
        EXPECT_EQ(S.Builder->ProducedDocs().Paths(), Expected);
        S.Site = FirstSite;
    }
}

// Worker processes' site has its search index made while they work, of the
// documents queued when they start. A document queued later, by a link to
// its element, is in the index as on one thread.
TEST(SiteBuilder, ADocumentQueuedByALinkIsInTheSearchIndexOfWorkerProcesses) {
    TSiteRun S("search_late");
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    // TShape's page then comes only of the links to it (TCircle's ancestor).
    const auto Shape = std::find_if(S.Export.Documents.begin(), S.Export.Documents.end(),
                                    [](const TAbsElement* E) { return E->Name() == "TShape"; });
    ASSERT_NE(Shape, S.Export.Documents.end());
    const std::string Page = S.Export.Ids.FindId(*Shape);
    S.Export.Documents.erase(Shape);
    S.Build(1);
    ASSERT_TRUE(fs::exists(S.Site + Page + ".htm"));
    const std::string One = ReadFileBytes(S.Site + "_search.js");
    // The pages, one a line of the literal p:"...".
    const std::size_t From = One.find("p:\"");
    ASSERT_NE(From, std::string::npos) << One;
    const std::string Pages = "\\n" + One.substr(From + 3, One.find('"', From + 3) - From - 3) + "\\n";
    EXPECT_NE(Pages.find("\\n" + Page + "\\n"), std::string::npos) << Pages;
    for (int Processes : {3, 16}) {
        SCOPED_TRACE(Processes);
        S.UseFreshRoot("search_late_" + std::to_string(Processes));
        S.Build(1, Processes);
        ASSERT_TRUE(fs::exists(S.Site + Page + ".htm"));
        EXPECT_EQ(ReadFileBytes(S.Site + "_search.js"), One);
    }
}

TEST(SiteBuilder, ModulePagesComeFirstTheLargestFileFirst) {
    // A module's page lists its whole file: the longest documents start
    // first, so that none is left running alone at the end.
    TSiteRun S("heaviest_first");
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    std::map<std::string, std::int64_t> ModuleSizes;
    for (TAbsElement* E : S.Export.Documents)
        if (E->IsExactlyModule() && E->ModuleIndex() >= 0) {
            const TSourceModule* M = S.Export.Driver.Handler->SrcModules().GetSrcModule(E->ModuleIndex());
            ASSERT_NE(M, nullptr);
            ASSERT_FALSE(M->SourceSizes().empty());
            ModuleSizes[E->QualifiedName()] = M->SourceSizes()[0];
        }
    ASSERT_GE(ModuleSizes.size(), 3u);
    S.Build(1);
    // The elements in the order their documents were started.
    std::vector<std::string> Made;
    for (const std::string& C : S.Captions)
        if (C.rfind("Creating ", 0) == 0 && C.find(" for ") != std::string::npos)
            Made.push_back(C.substr(C.find(" for ") + 5));
    ASSERT_GT(Made.size(), ModuleSizes.size());
    std::int64_t Last = INT64_MAX;
    for (std::size_t I = 0; I < ModuleSizes.size(); ++I) {
        SCOPED_TRACE(Made[I]);
        ASSERT_TRUE(ModuleSizes.count(Made[I])) << "not a module page";
        EXPECT_LE(ModuleSizes[Made[I]], Last);
        Last = ModuleSizes[Made[I]];
    }
}

TEST(SiteBuilder, ATemplateTagOfTheElementIsExpandedForEveryDocument) {
    // A template may take its element through a tag of the XSL pass as well
    // as through the parameters: its text then differs per document, and
    // no document gets another's, nor in worker processes, which share the
    // stylesheets that are the same for every document.
    for (const auto& [Threads, Processes] : {std::pair{1, 0}, std::pair{3, 0}, std::pair{1, 3}}) {
        TSiteRun S("self_tag_" + std::to_string(Threads) + "_" + std::to_string(Processes));
        ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
        std::string T = ReadFileBytes(S.Templates + "Class.xsl");
        const std::string Anchor = "<dl class=\"facts\">";
        const std::size_t At = T.find(Anchor);
        ASSERT_NE(At, std::string::npos);
        T.insert(At + Anchor.size(), "<dt>Self</dt><dd class=\"selftag\">{#selfID}</dd>");
        WriteFileBytes(S.Templates + "Class.xsl", T);
        S.Build(Threads, Processes);
        int Tagged = 0;
        // (The facts are written lean, their values bare.)
        for (const auto& [Name, Page] : S.Pages()) {
            const std::size_t P = Page.find("<dd class=selftag>");
            if (P == std::string::npos) continue;
            ++Tagged;
            const std::size_t From = P + std::string("<dd class=selftag>").size();
            EXPECT_EQ(Page.substr(From, Page.find('<', From) - From) + ".htm", Name);
        }
        EXPECT_GE(Tagged, 2) << Threads << " " << Processes;
    }
}

TEST(SiteBuilder, TheLongestIndexPagesStartFirst) {
    // The indexes of the whole model are the longest documents: the largest
    // of the fixed ones start before the others, and before every element's
    // document. (A list the user gave keeps its order: see
    // FailuresGiveTheirMessagesAndErrorFiles.) The fixed list is the default
    // templates': their folder is below a home of the test's own.
    TSiteRun S("longest_index_first");
    struct THome {
        std::optional<std::string> Home, Config;
        explicit THome(const std::string& Folder) {
            if (const char* H = std::getenv("HOME")) Home = H;
            if (const char* C = std::getenv("XDG_CONFIG_HOME")) Config = C;
            setenv("HOME", Folder.c_str(), 1);
            unsetenv("XDG_CONFIG_HOME");
        }
        ~THome() {
            if (Home) setenv("HOME", Home->c_str(), 1); else unsetenv("HOME");
            if (Config) setenv("XDG_CONFIG_HOME", Config->c_str(), 1);
        }
    } Home(S.Root + "home");
    S.OptionsHandler.ProjectOptions().UseDefaultTemplates = true;
    S.OptionsHandler.ProjectOptions().PrimaryTemplates.clear();
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build(1);
    std::vector<std::string> Started;
    for (const std::string& C : S.Captions)
        if (C.rfind("Creating ", 0) == 0 && C != "Creating documents" && C.rfind("Creating XML", 0) != 0)
            Started.push_back(C.find(" for ") == std::string::npos ? C.substr(9) : std::string("element"));
    const std::vector<std::string> Expected = {"IdentifierIndex.htm", "Home.htm",        "SubprogIndex.htm",
                                               "Contents.htm",        "Overview.htm",    "ClassIndex.htm",
                                               "ModuleIndex.htm",     "Index.htm",       "Settings.htm"};
    ASSERT_GT(Started.size(), Expected.size());
    EXPECT_EQ(std::vector<std::string>(Started.begin(), Started.begin() + Expected.size()), Expected);
}

// Own templates with no primary template listed: no fixed page is made,
// the elements' documents are.
TEST(SiteBuilder, OwnTemplatesWithoutPrimaryTemplatesMakeNoFixedPages) {
    TSiteRun S("no_primary_templates");
    S.OptionsHandler.ProjectOptions().PrimaryTemplates.clear();
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build(1);
    const std::map<std::string, std::string> Pages = S.Pages();
    for (const char* Fixed : {"Home.htm", "Contents.htm", "Index.htm", "Overview.htm", "ClassIndex.htm",
                              "IdentifierIndex.htm", "ModuleIndex.htm", "SubprogIndex.htm", "Settings.htm"})
        EXPECT_EQ(Pages.count(Fixed), 0u) << Fixed;
    EXPECT_FALSE(Pages.empty());
    for (const std::string& C : S.Captions) EXPECT_EQ(C.find("primary templates"), std::string::npos) << C;
}

TEST(SiteBuilder, FailuresGiveTheirMessagesAndErrorFiles) {
    {
        TSiteRun S("no_templates");
        ASSERT_TRUE(S.Prepare());
        for (const auto& E : fs::directory_iterator(S.Templates)) fs::remove(E.path());
        S.MakeBuilder();
        try {
            S.Builder->LoadTemplates();
            FAIL() << "no error";
        } catch (const EOwnHandledError& E) {
            EXPECT_EQ(std::string(E.what()), "No XSL templates found in " + S.Templates);
        }
    }
    {
        TSiteRun S("no_class_template");
        ASSERT_TRUE(S.Prepare());
        fs::remove(S.Templates + "Class.xsl");
        S.MakeBuilder();
        S.Builder->SetNumThreads(1);
        S.Builder->LoadTemplates();
        try {
            S.Builder->BuildSite();
            FAIL() << "no error";
        } catch (const EOwnHandledError& E) {
            ExpectMissingClassTemplateMessage(E.what(), S.Site);
        }
    }
    // A template list naming a missing template: the message counts every
    // document written, whatever the number of threads, and names the error
    // files, which hold the last stylesheet made (its tags as written).
    for (int Threads : {1, 8}) {
        TSiteRun S("missing_listed_" + std::to_string(Threads));
        S.OptionsHandler.ProjectOptions().PrimaryTemplates = {"Home.xsl", "Contents.xsl", "Missing.xsl", "Index.xsl"};
        ASSERT_TRUE(S.Prepare());
        S.MakeBuilder();
        S.Builder->SetNumThreads(Threads);
        S.Builder->LoadTemplates();
        try {
            S.Builder->BuildSite();
            FAIL() << "no error";
        } catch (const EOwnHandledError& E) {
            const std::string M = E.what();
            const std::size_t Written = S.Pages().size();
            // On one thread the pages before it are made first; on more, a
            // failure gives up the documents under way, and the error file
            // is there when an XSL pass had completed.
            if (Threads == 1) {
                EXPECT_GE(Written, 2u);
            }
            const bool ErrorFile = fs::exists(S.Site + "_ErrorTemp.txt");
            if (Threads == 1) {
                EXPECT_TRUE(ErrorFile);
            }
            EXPECT_EQ(M, "Template Missing.xsl missing. FileName: Missing.xsl. Current document is " + S.Site +
                             "Missing.htm for template Missing.xsl" +
                             (ErrorFile ? " See the files " + S.Site + "_Error*.txt for more information." : "") +
                             " Documents produced: " + std::to_string(Written))
                << Threads;
            EXPECT_EQ(S.Builder->NumProduced(), static_cast<int>(Written));
            if (ErrorFile) {
                const std::string ErrorTemp = ReadFileBytes(S.Site + "_ErrorTemp.txt");
                EXPECT_NE(ErrorTemp.find("<xsl:stylesheet"), std::string::npos);
                EXPECT_EQ(ErrorTemp.find("{#" + S.Builder->TagMark()), std::string::npos);
            }
        }
    }
    // A stylesheet that does not compile fails its first document, on one
    // thread as in worker processes (which share the stylesheets compiled
    // before they are forked: one that fails there is left to its document).
    for (const auto& [Template, Processes] :
         {std::pair{"Home.xsl", 0}, std::pair{"Home.xsl", 3}, std::pair{"Class.xsl", 3}}) {
        SCOPED_TRACE(std::string(Template) + " " + std::to_string(Processes));
        TSiteRun S("broken_stylesheet_" + std::string(Template) + std::to_string(Processes));
        ASSERT_TRUE(S.Prepare());
        WriteFileBytes(S.Templates + Template, "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n<xsl:template match=\"/\">\n");
        S.MakeBuilder();
        S.Builder->SetNumThreads(1);
        S.Builder->SetNumProcesses(Processes);
        S.Builder->LoadTemplates();
        try {
            S.Builder->BuildSite();
            FAIL() << "no error";
        } catch (const EXsltError& E) {
            const std::string M = E.what();
            EXPECT_EQ(M.rfind(std::string("The XSL template ") + Template + " cannot be loaded: line ", 0), 0u) << M;
            EXPECT_NE(M.find(std::string(" for template ") + Template), std::string::npos) << M;
            EXPECT_NE(M.find(" See the files " + S.Site + "_Error*.txt for more information. Documents produced: "),
                      std::string::npos)
                << M;
            if (std::string(Template) == "Home.xsl") {
                EXPECT_NE(M.find(". Current document is " + S.Site + "Home.htm for template Home.xsl See the files "),
                          std::string::npos)
                    << M;
            }
            EXPECT_EQ(ReadFileBytes(S.Site + "_ErrorTemp.txt").substr(0, 15), "<xsl:stylesheet");
        }
    }
    {
        TSiteRun S("cancelled");
        ASSERT_TRUE(S.Prepare());
        S.MakeBuilder();
        S.Builder->SetNumThreads(1);
        S.Builder->LoadTemplates();
        CancelRequested = true;
        try {
            S.Builder->BuildSite();
            FAIL() << "no error";
        } catch (const ECancelled& E) {
            EXPECT_EQ(std::string(E.what()), "Cancelled by user. Documents produced: 0");
        }
        EXPECT_TRUE(S.Builder->IsCancelled());
        EXPECT_FALSE(CancelRequested);
    }
    // The export is loaded while the documents are made ready, for threads
    // as for worker processes: its failure ends the run before any document.
    for (int Processes : {0, 4}) {
        SCOPED_TRACE(Processes);
        TSiteRun S("broken_export_" + std::to_string(Processes));
        ASSERT_TRUE(S.Prepare());
        S.Export.Xml = "<Items><Item id=\"1\"></Items>";
        S.MakeBuilder();
        S.Builder->SetNumProcesses(Processes);
        S.Builder->LoadTemplates();
        try {
            S.Builder->BuildSite();
            FAIL() << "no error";
        } catch (const EXsltError& E) {
            EXPECT_EQ(std::string(E.what()).rfind("Cannot load " + S.Site + "Sample.xml: line 1: ", 0), 0u) << E.what();
            EXPECT_EQ(ReadFileBytes(S.Site + "_ErrorPars.txt"), std::string(E.what()) + "\r\n");
        }
        EXPECT_TRUE(S.Pages().empty());
    }
    {
        // A Stop while the export was parsed: no document is made from it.
        TSiteRun S("stopped_export");
        ASSERT_TRUE(S.Prepare());
        TSiteBuilderSettings Settings = S.Settings();
        Settings.Export = std::make_unique<TXmlExportLoader>(S.Site + "Sample.xml", [] { return true; });
        Settings.Export->Feed(S.Export.Xml);
        S.Builder = std::make_unique<TSiteBuilder>(std::move(Settings));
        S.Builder->LoadTemplates();
        try {
            S.Builder->BuildSite();
            FAIL() << "no error";
        } catch (const ECancelled& E) {
            EXPECT_EQ(std::string(E.what()), "Cancelled by user. Documents produced: 0");
        }
        EXPECT_TRUE(S.Builder->IsCancelled());
        EXPECT_TRUE(S.Pages().empty());
    }
}

TEST(SiteBuilder, TagCodesAreMatchedByTheirBeginning) {
    TSiteRun S("tag_codes");
    ASSERT_TRUE(S.Prepare());
    S.MakeBuilder();
    TAbsElement* Circle = FindElement(*Ids().TypesList, "TCircle");
    const std::string CircleId = S.Export.Ids.FindId(Circle);
    struct Case {
        std::string Name;
        int Code;
        bool HasElem;
        int Number;
        bool Bad;
    };
    const std::vector<Case> Cases = {
        {"DocName", 1, false, 0, false},      {"docname", 1, false, 0, false},     {"DocNameX", 1, false, 0, false},
        {"DocPath", 2, false, 0, false},      {"Extension", 3, false, 0, false},   {"Sources", 4, false, 0, false},
        {"Initialization", 22, false, 0, false}, {"IdName", 7, false, 0, false},  {"Finalization", 23, false, 0, false},
        {"MainCode", 24, false, 0, false},    {"DeclByID" + CircleId, 6, true, 0, false},
        {"DeclByIDzz", 6, false, 0, true},    {"DeclByID", 6, false, 0, true},     {"DeclByIDFFFFFF", 6, false, 0, false},
        {"DeclByID0000000000" + CircleId, 6, true, 0, false}, {"DeclByID100000000", 6, false, 0, true},
        {"Decl", 5, false, 0, false},         {"DeclLine", 32, false, 0, false},   {"EnumValues", 33, false, 0, false},
        {"DfmHier", 25, false, 0, false},    {"TotalHier", 8, false, 0, false},
        {"FullUpDownHier", 9, false, 0, false}, {"FullUpHier", 10, false, 0, false}, {"UpHier", 11, false, 0, false},
        {"DownHier", 12, false, 0, false},    {"UpDownHier", 13, false, 0, false}, {"AllModCallsHier", 26, true, 0, false},
        {"ModCallsHier3", 27, false, 3, false}, {"ModCallsHier12", 27, false, 1, false}, {"ModCallsHier", 27, false, 0, true},
        {"ModCalledByHier2", 28, false, 2, false}, {"ModCalledByHierX", 28, false, 0, true},
        {"CallsHier", 29, false, 0, false},   {"CalledByHier", 30, false, 0, false}, {"IMGON", 14, false, 0, false},
        {"IMGOFF", 15, false, 0, false},      {"CODEON", 16, false, 0, false},     {"CODEOFF", 17, false, 0, false},
        {"URLAON", 18, false, 0, false},      {"URLAOFF", 19, false, 0, false},    {"URLBON", 20, false, 0, false},
        {"URLBOFF", 21, false, 0, false},     {"Unknown", 0, false, 0, false},     {"Doc", 0, false, 0, false},
    };
    for (const Case& C : Cases) {
        TAbsElement* Elem = nullptr;
        int Number = -1;
        bool Bad = false;
        EXPECT_EQ(static_cast<int>(S.Builder->GetTagCode(C.Name, Elem, Number, Bad)), C.Code) << C.Name;
        EXPECT_EQ(Elem != nullptr, C.HasElem) << C.Name;
        EXPECT_EQ(Number, C.Number) << C.Name;
        EXPECT_EQ(Bad, C.Bad) << C.Name;
    }
}

TEST(SiteBuilder, TagsFromCommentsFailOnlyThemselvesAndNeverWriteScriptLinks) {
    TSiteRun S("tags");
    ASSERT_TRUE(S.Prepare());
    TTagBuilder B(S.Settings());
    TAbsElement* Draw = nullptr;
    for (TAbsElement* E : Ids().StrucProcsList->Items())
        if (E->Name() == "Draw") Draw = E;
    ASSERT_NE(Draw, nullptr);
    struct Case {
        std::string Text, Expected;
    };
    const std::vector<Case> Cases = {
        {"{#Unknown extra}", "{#Unknown}"},
        {"{#docname}|{#Extension}", "X.htm|htm"},
        {"{#URLAON}http://x.org/?a=1&amp;b=\"2\"{#URLAOFF}text{#URLBOFF}",
         "<a href=\"http://x.org/?a=1&amp;b=&quot;2&quot;\">text</a>"},
        {"{#URLAON} JavaScript:alert(1){#URLAOFF}text{#URLBOFF}", "<a>text</a>"},
        {"{#IMGON}p&quot; onerror=&quot;x.png{#IMGOFF}", "<img src=\"p&quot; onerror=&quot;x.png\" alt=\"\">"},
        {"{#IMGON}javascript:x{#IMGOFF}!", "!"},
        {"{#URLAON} and the rest stays", "&#123;#URLAON} and the rest stays"},
        // The template's CODEON without a CODEOFF hides the rest.
        {"a{#CODEON} and the rest goes", "a"},
        {"x{#URLBOFF}", "x"},
        {"{# IdName }", "TShape.Draw"},
    };
    for (const Case& C : Cases) EXPECT_EQ(B.Expand(C.Text, Draw), C.Expected) << C.Text;
    std::string Code = B.Expand("{#CODEON}x := 1;{#CODEOFF}", Draw);
    EXPECT_EQ(Code.rfind("<pre class=\"Code\">", 0), 0u) << Code;
    EXPECT_NE(Code.find("<span class=\"Num\">1</span>"), std::string::npos) << Code;
    EXPECT_EQ(Code.substr(Code.size() - 6), "</pre>");
    // The comment markup's tags in the text of a document: a pair works
    // within one text; one cut off or without partner is text, and never
    // hides what follows (rows of an index after a cut description).
    const std::vector<Case> TextCases = {
        {"{#@IdName}: {#IdName} {#Source} {#DocPath} {#", "TShape.Draw: &#123;#IdName} &#123;#Source} &#123;#DocPath} &#123;#"},
        {"<td>{#CODEON}cut</td><td>P2</td><td>x{#CODEON}1{#CODEOFF}</td>",
         "<td>&#123;#CODEON}cut</td><td>P2</td><td>x<pre class=\"Code\">"},
        {"{#CODEON}a{#@IdName}b{#CODEOFF}", "&#123;#CODEON}aTShape.Drawb&#123;#CODEOFF}"},
        {"x{#URLBOFF}{#CODEOFF}{#IMGOFF}", "x&#123;#URLBOFF}&#123;#CODEOFF}&#123;#IMGOFF}"},
        {"{#URLAON}http://x.org/{#URLAOFF}{#URLBON}t{#URLBOFF}", "<a href=\"http://x.org/\">t</a>"},
        {"{#URLAON}http://x.org/{#URLAOFF}t</td>", "&#123;#URLAON}http://x.org/&#123;#URLAOFF}t</td>"},
        {"{#IMGON}p.png{#IMGOFF}", "<img src=\"p.png\" alt=\"\">"},
        {"{#ModCallsHier} {#ModCalledByHierX}|", "&#123;#ModCallsHier} &#123;#ModCalledByHierX}|"},
        // Inside the template's code block only the template's CODEOFF ends it.
        {"{#@CODEON}a {#CODEOFF}{#IMGON} b{#@CODEOFF}!", "<pre class=\"Code\">"},
        {"{#@CODEON} the template's own, not closed", ""},
        // Built by the template: a tag, whatever it is made of.
        {"{#!DeclByID" + S.Export.Ids.FindId(Draw) + "}|{#!IdName}", "\r\n<span><span class=\"Kw\">procedure</span>"},
        {"{#!IdName}{#IdName}", "TShape.Draw&#123;#IdName}"},
    };
    for (const Case& C : TextCases) {
        const std::string Out = B.ExpandDocument(C.Text, Draw);
        EXPECT_EQ(Out.substr(0, C.Expected.size()), C.Expected) << C.Text << "\n" << Out;
        EXPECT_EQ(Out.find("{#"), std::string::npos) << C.Text << "\n" << Out;
    }
    // The template's own tree tag without its depth, and its declaration tag
    // whose id is no hexadecimal number, fail the document, as the number
    // reading fails.
    const std::vector<Case> Failing = {
        {"{#ModCallsHier}", "'' is not a valid integer value"},
        {"{#@ModCalledByHierX}", "'X' is not a valid integer value"},
        {"a {#DeclByIDzz} b", "'$zz' is not a valid integer value"},
        {"{#@DeclByID}", "'$' is not a valid integer value"},
    };
    for (const Case& C : Failing) {
        try {
            const std::string Out = C.Text.find("{#@") != std::string::npos ? B.ExpandDocument(C.Text, Draw)
                                                                          : B.Expand(C.Text, Draw);
            ADD_FAILURE() << C.Text << " gave " << Out;
        } catch (const Exception& E) {
            EXPECT_EQ(E.what(), C.Expected) << C.Text;
        }
    }
    // The same in a comment's text is text.
    EXPECT_EQ(B.ExpandDocument("a {#DeclByIDzz} b", Draw), "a &#123;#DeclByIDzz} b");
    const std::string InTemplateCode = B.ExpandDocument("{#@CODEON}a {#CODEOFF}{#IMGON} b{#@CODEOFF}!", Draw);
    EXPECT_NE(InTemplateCode.find("CODEOFF"), std::string::npos) << InTemplateCode;
    EXPECT_EQ(InTemplateCode.substr(InTemplateCode.size() - 7), "</pre>!") << InTemplateCode;
    // Paths and names written into a page are HTML: a run named by a hostile
    // project file name gives no element.
    const std::string Hostile = "x\"><img src=x onerror=alert(1)>{#Source}.htm";
    EXPECT_EQ(B.ExpandDocument("{#@DocName}|{#@IdName}", nullptr, Hostile),
              "x&quot;&gt;&lt;img src=x onerror=alert(1)&gt;&#123;#Source}.htm|"
              "x&quot;&gt;&lt;img src=x onerror=alert(1)&gt;&#123;#Source}.htm");
    const std::string Path = B.ExpandDocument("{#@DocPath}", nullptr, Hostile);
    EXPECT_EQ(Path.find('<'), std::string::npos) << Path;
    EXPECT_EQ(Path.find('"'), std::string::npos) << Path;
    EXPECT_NE(Path.find("x&quot;&gt;&lt;img"), std::string::npos) << Path;
    // The whole class tree with the element emphasized: "-" for no class.
    B.PreloadClassTree();
    TAbsElement* Circle = FindElement(*Ids().TypesList, "TCircle");
    const std::string Whole = B.ExpandDocument("{#@FullUpDownHier}", Circle);
    EXPECT_NE(Whole.find("HierIdEmp\">TCircle"), std::string::npos) << Whole;
    EXPECT_NE(Whole.find(">TShape</a>"), std::string::npos) << Whole;
    EXPECT_EQ(B.ExpandDocument("{#@FullUpDownHier}", Draw), "-");
    EXPECT_EQ(B.ExpandDocument("{#@FullUpDownHier}", nullptr), "-");

    std::string Calls = B.Expand("{#CallsHier}", Draw);
    EXPECT_EQ(Calls.rfind(std::string(TreeOpen) + TreeEmphOpen + "TShape.Draw" + TreeEmphClose + "\r\n", 0), 0u)
        << Calls;
    EXPECT_NE(Calls.find(">Paint</a>"), std::string::npos) << Calls;
}

TEST(SiteBuilder, HierarchiesOfTheSampleProject) {
    TSiteRun S("hier");
    ASSERT_TRUE(S.Prepare());
    S.MakeBuilder();
    TCodeHandler& H = *S.Export.Driver.Handler;
    TAbsElement* Main = GetModuleElement(H.Globals(), 0);
    TAbsElement* Utils = FindElement(*Ids().ModulesList, "Utils");
    TAbsElement* Shapes = FindElement(*Ids().ModulesList, "Shapes");
    ASSERT_TRUE(Main && Utils && Shapes);
    auto Lines = [](const std::string& Tree) {
        std::vector<std::string> Result;
        std::size_t Start = 0;
        for (std::size_t P; (P = Tree.find("\r\n", Start)) != std::string::npos; Start = P + 2)
            Result.push_back(Tree.substr(Start, P - Start));
        return Result;
    };
    // Uses: the root emphasized, without a link; depth 1 lists only direct uses.
    std::string Uses = WriteModuleUsesHierarchy(Main, 0, nullptr, H);
    auto UsesLines = Lines(Uses);
    ASSERT_GE(UsesLines.size(), 3u) << Uses;
    EXPECT_EQ(UsesLines[0], "<pre><font class=\"HierId\">");
    EXPECT_EQ(UsesLines[1], std::string(TreeEmphOpen) + "SampleApp" + TreeEmphClose);
    EXPECT_EQ(UsesLines.back(), "</font></pre>");
    // Each child after a branch: the last one after the last branch.
    for (std::size_t I = 2; I + 1 < UsesLines.size(); ++I)
        EXPECT_TRUE(UsesLines[I].rfind("&nbsp;&#9500;", 0) == 0 || UsesLines[I].rfind("&nbsp;&#9492;", 0) == 0 ||
                    UsesLines[I].rfind("&nbsp;&#9474;", 0) == 0 || UsesLines[I].rfind("&nbsp;&nbsp;", 0) == 0)
            << UsesLines[I];
    // Depth 1: the root's children, none deeper.
    std::string Shallow = WriteModuleUsesHierarchy(Main, 1, nullptr, H);
    const auto ShallowLines = Lines(Shallow);
    for (std::size_t I = 2; I + 1 < ShallowLines.size(); ++I)
        EXPECT_TRUE(ShallowLines[I].rfind("&nbsp;&#9500;", 0) == 0 || ShallowLines[I].rfind("&nbsp;&#9492;", 0) == 0)
            << ShallowLines[I];
    EXPECT_EQ(ShallowLines[ShallowLines.size() - 2].rfind("&nbsp;&#9492;", 0), 0u) << Shallow;
    EXPECT_LE(ShallowLines.size(), UsesLines.size());
    // Used by: grows to the left; a module nobody uses gives "-".
    std::string UsedBy = WriteModuleUsedByHierarchy(Utils, 0, nullptr, H);
    EXPECT_EQ(UsedBy.rfind(TreeOpen, 0), 0u) << UsedBy;
    EXPECT_NE(UsedBy.find("Shapes"), std::string::npos) << UsedBy;
    // Right-aligned: every line as wide as the widest, the branches behind
    // the names, the root's without any.
    const auto UsedByLines = Lines(UsedBy);
    ASSERT_GE(UsedByLines.size(), 4u) << UsedBy;
    for (std::size_t I = 1; I + 1 < UsedByLines.size(); ++I)
        EXPECT_EQ(VisibleLength(UsedByLines[I]), VisibleLength(UsedByLines[1])) << UsedBy;
    EXPECT_EQ(UsedByLines[1].find("&#9496;"), std::string::npos) << UsedBy;
    EXPECT_NE(UsedByLines[UsedByLines.size() - 2].find("&#9496;&nbsp;"), std::string::npos) << UsedBy;
    EXPECT_EQ(WriteModuleUsedByHierarchy(Main, 0, nullptr, H), "-");
    // With the users gathered once, as the documents have them, every
    // module's tree reads the same, its marks of modules used elsewhere too.
    const TModuleUsers Users = CollectModuleUsers(H);
    for (TAbsElement* M : Ids().ModulesList->Items()) {
        if (M == nullptr) continue;
        for (const int Depth : {0, 1, 2}) {
            EXPECT_EQ(WriteModuleUsedByHierarchy(M, Depth, nullptr, H, &Users),
                      WriteModuleUsedByHierarchy(M, Depth, nullptr, H))
                << M->Name() << " " << Depth;
        }
    }
    // Links go through the link function.
    std::string Linked = WriteModuleUsesHierarchy(Shapes, 0, [](TAbsElement* E) { return "[" + E->Name() + "]"; }, H);
    EXPECT_NE(Linked.find("[Utils]"), std::string::npos) << Linked;
    // No form in a unit without one.
    EXPECT_EQ(WriteDfmHierarchy(Utils, nullptr, H), "-");
    // The flags are cleared after every tree: the same tree twice is the same.
    EXPECT_EQ(WriteModuleUsesHierarchy(Main, 0, nullptr, H), Uses);

    // Class trees.
    S.Builder->LoadTemplates();
    S.Builder->BuildSite();
    TAbsElement* Shape = FindElement(*Ids().TypesList, "TShape");
    TAbsElement* Circle = FindElement(*Ids().TypesList, "TCircle");
    std::string Up = S.Builder->GetClassHier(Circle, TClassHierMode::Up);
    auto UpLines = Lines(Up);
    ASSERT_GE(UpLines.size(), 4u) << Up;
    EXPECT_NE(UpLines[UpLines.size() - 2].find("HierIdEmp\">TCircle"), std::string::npos) << Up;
    EXPECT_NE(UpLines[UpLines.size() - 3].find(">TShape</a>"), std::string::npos) << Up;
    // Up the tree a straight chain: TObject without a prefix, each class
    // below after blanks and the last branch.
    EXPECT_EQ(UpLines[1], "TObject") << Up;
    EXPECT_EQ(UpLines[UpLines.size() - 2].rfind(std::string(UpLines.size() == 5 ? "&nbsp;&nbsp;" : "") +
                                                    "&nbsp;&#9492;" + TreeEmphOpen + "TCircle",
                                                0),
              0u)
        << Up;
    EXPECT_EQ(Up.find("&#9500;"), std::string::npos) << Up;
    std::string Down = S.Builder->GetClassHier(Shape, TClassHierMode::Down);
    auto DownLines = Lines(Down);
    ASSERT_EQ(DownLines.size(), 5u) << Down;
    EXPECT_EQ(DownLines[1], std::string(TreeEmphOpen) + "TShape" + TreeEmphClose);
    EXPECT_EQ(DownLines[2].rfind("&nbsp;&#9500;<a ", 0), 0u) << Down;
    EXPECT_EQ(DownLines[3].rfind("&nbsp;&#9492;<a ", 0), 0u) << Down;
    EXPECT_EQ(S.Builder->GetClassHier(Circle, TClassHierMode::Down),
              std::string(TreeOpen) + TreeEmphOpen + "TCircle" + TreeEmphClose + "\r\n" + TreeClose);
    TAbsElement* Twice = FindElement(*Ids().FuncsList, "Twice");
    EXPECT_EQ(S.Builder->GetClassHier(Twice, TClassHierMode::Up), "-");
    EXPECT_EQ(S.Builder->GetClassHier(nullptr, TClassHierMode::Up), "-");
}

TEST(SiteBuilder, DefaultTemplatesAreInstalledOnlyIntoAnEmptyFolder) {
    const std::string Dir = FreshFolder("install") + "Templates/Default/";
    EXPECT_TRUE(InstallDefaultTemplates(Dir));
    std::size_t Xsl = 0;
    for (const auto& E : fs::directory_iterator(Dir)) Xsl += E.path().extension() == ".xsl";
    EXPECT_EQ(Xsl, 17u);  // 16 templates and the part they share
    WriteFileBytes(Dir + "Home.xsl", "mine");
    EXPECT_FALSE(InstallDefaultTemplates(Dir));
    EXPECT_EQ(ReadFileBytes(Dir + "Home.xsl"), "mine");
}

TEST(SiteBuilder, PagesCarryNoScriptWhenTheProjectLeavesScriptsOut) {
    TSiteRun S("no_js");
    S.OptionsHandler.ProjectOptions().IncludeJS = false;
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build();
    auto Pages = S.Pages();
    ASSERT_FALSE(Pages.empty());
    // Every page writes the site's links itself, which an element's page
    // leaves to site.js where there are scripts.
    for (const auto& [Name, Page] : Pages) {
        EXPECT_EQ(Page.find("<script"), std::string::npos) << Name;
        EXPECT_NE(Page.find("<nav class=\"nav\" aria-label=\"Site\"><a href=\"Index.htm\""), std::string::npos) << Name;
        EXPECT_NE(Page.find("<a href=\"Settings.htm\""), std::string::npos) << Name;
    }
    // Nor is the search index written, which only a script reads.
    EXPECT_FALSE(fs::exists(S.Site + "_search.js"));
}

// The main document a run opens (Index. and the extension) is the site's
// first page: it leads to every other primary page, and every page's name
// of the site leads back to it. The A-Z list is Home.
TEST(SiteBuilder, TheFirstPageIsIndexAndEveryPageLeadsToIt) {
    TSiteRun S("first_page");
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build();
    auto Pages = S.Pages();
    const std::string& First = Pages["Index.htm"];
    EXPECT_NE(First.find("<h1>Sample</h1>"), std::string::npos) << First;
    const std::vector<std::string> Linked = Links(First);
    for (const char* Name : {"Contents.htm", "Overview.htm", "ModuleIndex.htm", "ClassIndex.htm", "SubprogIndex.htm",
                             "IdentifierIndex.htm", "Home.htm", "Settings.htm"})
        EXPECT_NE(std::find(Linked.begin(), Linked.end(), Name), Linked.end()) << Name;
    EXPECT_NE(Pages["Home.htm"].find("<h1>A-Z</h1>"), std::string::npos);
    EXPECT_NE(Pages["Home.htm"].find("<p class=\"letters\">"), std::string::npos);
    for (const auto& [Name, Page] : Pages)
        EXPECT_NE(Page.find("<header><a href=\"Index.htm\">"), std::string::npos) << Name;
}
