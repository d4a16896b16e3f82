#pragma once
// A site built from the sample project: parse, export, default templates in a
// templates folder of the test's own, then the site builder as the project
// handler runs it. Also the checks every page must pass: libxml2's HTML
// parser without errors, and every link inside the site resolving.

#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/xmlerror.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "analysis/PModuleQueries.h"
#include "docwriter/site/NDefaultTemplates.h"
#include "docwriter/site/NSiteBui.h"
#include "foundation/Virelan.FileUtils.h"
#include "options/NOptions.h"
#include "tests/docwriter/ExportTestSupport.h"

namespace orl::testing_site {

namespace fs = std::filesystem;

// The folders this test process made, removed when it ends after every test
// passed (kept after a failure, to look at). Forked document workers end
// without touching them.
struct TFreshFolders {
    pid_t Owner = ::getpid();
    std::vector<fs::path> Dirs;
    ~TFreshFolders() {
        if (::getpid() != Owner || ::testing::UnitTest::GetInstance()->Failed()) return;
        std::error_code Ec;
        for (const fs::path& Dir : Dirs) fs::remove_all(Dir, Ec);
    }
};

inline std::string FreshFolder(const std::string& Name) {
    static TFreshFolders Made;
    fs::path Dir = fs::temp_directory_path() / ("orl_site_" + std::to_string(::getpid()) + "_" + Name);
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    Made.Dirs.push_back(Dir);
    return Dir.string() + "/";
}

struct TSiteRun {
    testing_export::TExportRun Export;
    TQsProjectOptionsHandler OptionsHandler{"", false};
    std::string Root;       // output root; the site goes to Root + "Sample/"
    std::string Templates;  // the templates folder
    std::string Site;
    std::vector<std::string> Captions;
    std::unique_ptr<TSiteBuilder> Builder;

    explicit TSiteRun(const std::string& Name,
                      const std::string& Main = testing_export::kAnalysisFixtures + "sample/SampleApp.dpr")
        : Export(Main) {
        Root = FreshFolder(Name);
        Templates = Root + "templates/";
        Site = Root + "Sample/";
        InstallDefaultTemplates(Templates);
        OptionsHandler.SetDefaults();
        TQsProjectOptions& O = OptionsHandler.ProjectOptions();
        O.UseDefaultTemplates = false;
        O.TemplatesDir = Templates;
        O.PrimaryTemplates = {"Home.xsl",           "Contents.xsl",      "Index.xsl",
                              "Overview.xsl",       "ClassIndex.xsl",    "IdentifierIndex.xsl",
                              "ModuleIndex.xsl",    "SubprogIndex.xsl",  "Settings.xsl"};
        O.HyperlinkConstants = O.HyperlinkFields = O.HyperlinkProperties = O.HyperlinkVariables = true;
        O.HyperlinkOperators = true;
        OptionsHandler.SetOutputRootDir(Root);
    }

    // Parses and exports the sample with the site's options.
    bool Prepare() {
        Export.Options = OptionsHandler.ProjectOptions();
        if (!Export.Run()) return false;
        fs::create_directories(Site);
        return true;
    }

    // The settings of a builder of this run, handed the export (as text; a
    // run parses it while it writes it).
    TSiteBuilderSettings Settings() {
        return TSiteBuilderSettings{
            .CodeHandler = *Export.Driver.Handler,
            .Ids = Export.Ids,
            .Documents = Export.Documents,
            .Options = OptionsHandler,
            .ProjectName = "Sample",
            .MainObj = GetModuleElement(Export.Driver.Handler->Globals(), 0),
            .Export = TXmlExportLoader::OfText(Export.Xml, Site + "Sample.xml"),
            .UpdateCaption = [this](const std::string& H, const std::string& M) { Captions.push_back(H + M); }};
    }

    void MakeBuilder() { Builder = std::make_unique<TSiteBuilder>(Settings()); }

    // The site goes into an output root of its own from here on (the same
    // run again, beside the first site).
    void UseFreshRoot(const std::string& Name) {
        const std::string Other = FreshFolder(Name);
        fs::create_directories(Other + "Sample");
        OptionsHandler.SetOutputRootDir(Other);
        Site = Other + "Sample/";
    }

    // The whole site step, on that many threads or worker processes.
    void Build(int Threads = 0, int Processes = 0) {
        MakeBuilder();
        Builder->SetNumThreads(Threads);
        Builder->SetNumProcesses(Processes);
        Builder->LoadTemplates();
        Builder->BuildSite();
    }

    // Every file of the site, by its path below the site folder.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> Result;
        for (const auto& E : fs::recursive_directory_iterator(Site))
            if (E.is_regular_file())
                Result[fs::relative(E.path(), Site).string()] = ReadFileBytes(E.path().string());
        return Result;
    }

    std::map<std::string, std::string> Pages() const {
        std::map<std::string, std::string> Result;
        for (const auto& E : fs::directory_iterator(Site))
            if (E.path().extension() == ".htm") Result[E.path().filename().string()] = ReadFileBytes(E.path().string());
        return Result;
    }
};

// A site built from a fixture project with the given comment mode, and its
// pages by file name: the site of a test suite, built once.
struct TBuiltSite {
    std::unique_ptr<TSiteRun> Run;
    std::map<std::string, std::string> Pages;
};

inline std::unique_ptr<TBuiltSite> BuildSite(const std::string& Name, const std::string& Main,
                                             TCommentCollectMode Mode) {
    auto S = std::make_unique<TBuiltSite>();
    S->Run = std::make_unique<TSiteRun>(Name, Main);
    S->Run->OptionsHandler.ProjectOptions().CommentsCollectMode = Mode;
    EXPECT_TRUE(S->Run->Prepare()) << S->Run->Export.Driver.Error;
    S->Run->Build();
    S->Pages = S->Run->Pages();
    return S;
}

// A test suite over the site of one fixture project, built once for all its
// tests with plain comments and once with tags; Name names their folders.
template <const std::string& Main, const char* Name>
class TBothModesSiteTest : public ::testing::Test {
protected:
    using TSite = TBuiltSite;
    static void SetUpTestSuite() {
        Plain = BuildSite(Name, Main, TCommentCollectMode::cmNormal);
        Tags = BuildSite(std::string(Name) + "_tags", Main, TCommentCollectMode::cmTags);
    }
    static void TearDownTestSuite() {
        Plain.reset();
        Tags.reset();
    }
    static inline std::unique_ptr<TSite> Plain;
    static inline std::unique_ptr<TSite> Tags;
};

// libxml2's HTML parser's errors for a page; empty when there are none.
// The message of a class document whose template is missing: the element it
// names depends on which document failed first, the words around it do not.
inline void ExpectMissingClassTemplateMessage(const std::string& M, const std::string& Site) {
    EXPECT_NE(M.find("Template Class.xsl missing. Obj: T"), std::string::npos) << M;
    EXPECT_NE(M.find(" FileName: . Current document is " + Site), std::string::npos) << M;
    EXPECT_NE(M.find(" for template Class.xsl while processing "), std::string::npos) << M;
    EXPECT_NE(M.find("(TPascalType)."), std::string::npos) << M;
    EXPECT_NE(M.find(" Documents produced: "), std::string::npos) << M;
}

// The page whose heading is the given (HTML) text; empty when none.
inline std::string PageHeaded(const std::map<std::string, std::string>& Pages, const std::string& Heading) {
    for (const auto& [Name, Page] : Pages)
        if (Page.find("<h1>" + Heading + "</h1>") != std::string::npos) return Name;
    return {};
}

// Every page whose heading is the given (HTML) text, by file name.
inline std::vector<std::string> PagesHeaded(const std::map<std::string, std::string>& Pages,
                                            const std::string& Heading) {
    std::vector<std::string> Names;
    for (const auto& [Name, Page] : Pages)
        if (Page.find("<h1>" + Heading + "</h1>") != std::string::npos) Names.push_back(Name);
    return Names;
}

inline std::vector<std::string> PagesHeaded(const TBuiltSite& S, const std::string& Heading) {
    return PagesHeaded(S.Pages, Heading);
}

// A page without its <wbr> elements, the places where a long name may break
// (HTML5's, which the HTML4 parser does not know); they show nothing.
inline std::string WithoutBreakOpportunities(const std::string& Page) {
    static const std::regex Breaks("</?wbr\\s*/?>");
    return std::regex_replace(Page, Breaks, "");
}

// The HTML parser knows the elements of HTML 4: those of HTML 5 that the
// pages are made of (header, nav, main, footer) are read as divisions.
inline std::string WithHtml4Sections(const std::string& Page) {
    static const std::regex Sections("<(/?)(header|nav|main|footer)\\b");
    return std::regex_replace(WithoutBreakOpportunities(Page), Sections, "<$1div");
}

inline std::string HtmlErrors(const std::string& Html5Page) {
    std::string Messages;
    const std::string Page = WithHtml4Sections(Html5Page);
    htmlParserCtxtPtr Ctxt = htmlNewParserCtxt();
    htmlDocPtr Doc = htmlCtxtReadMemory(Ctxt, Page.data(), static_cast<int>(Page.size()), "page.htm", "UTF-8",
                                        HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    if (Doc == nullptr) Messages = "not parsed";
    // Every error the parser met is counted, not only the last.
    if (Ctxt->errNo != 0 || Ctxt->wellFormed == 0) {
        const xmlError* E = xmlCtxtGetLastError(Ctxt);
        Messages += "line " + std::to_string(E ? E->line : 0) + ": " + (E && E->message ? E->message : "error");
    }
    if (Doc) xmlFreeDoc(Doc);
    htmlFreeParserCtxt(Ctxt);
    return Messages;
}

// A page as the HTML parser reads it, every cell that spans rows given to
// each of them (a copy without the span in each row below, in its column),
// written out again, end tags and quotes in place: two pages that show the
// same rows cell for cell, with end tags or without, with or without spans,
// read the same, and a row reads as one run of text.
inline std::string AsRead(const std::string& Html) {
    const std::string Page = WithoutBreakOpportunities(Html);
    htmlDocPtr Doc =
        htmlReadMemory(Page.data(), static_cast<int>(Page.size()), "page.htm", "UTF-8",
                       HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NOIMPLIED);
    if (Doc == nullptr) return "not parsed";
    const auto Cells = [](xmlNodePtr Row) {
        std::vector<xmlNodePtr> Result;
        for (xmlNodePtr C = Row->children; C != nullptr; C = C->next)
            if (C->type == XML_ELEMENT_NODE &&
                (xmlStrEqual(C->name, BAD_CAST "td") || xmlStrEqual(C->name, BAD_CAST "th")))
                Result.push_back(C);
        return Result;
    };
    const std::function<void(xmlNodePtr)> Walk = [&](xmlNodePtr N) {
        // The rows of N (a table or its body); what else it holds is walked.
        std::vector<xmlNodePtr> Rows;
        for (xmlNodePtr C = N->children; C != nullptr; C = C->next)
            if (C->type == XML_ELEMENT_NODE && xmlStrEqual(C->name, BAD_CAST "tr"))
                Rows.push_back(C);
            else if (C->type == XML_ELEMENT_NODE)
                Walk(C);
        // Per row, the copies of cells from above by their column.
        std::vector<std::map<std::size_t, xmlNodePtr>> Taken(Rows.size());
        for (std::size_t R = 0; R < Rows.size(); ++R) {
            // Blanks between cells (of indented output) are no part of them.
            for (xmlNodePtr C = Rows[R]->children, Next; C != nullptr; C = Next) {
                Next = C->next;
                if (xmlIsBlankNode(C)) {
                    xmlUnlinkNode(C);
                    xmlFreeNode(C);
                }
            }
            std::vector<xmlNodePtr> Placed;  // in the order of their columns
            std::size_t Col = 0;
            for (xmlNodePtr Cell : Cells(Rows[R])) {
                for (; Taken[R].count(Col) != 0; ++Col) Placed.push_back(Taken[R][Col]);
                Placed.push_back(Cell);
                xmlChar* Span = xmlGetProp(Cell, BAD_CAST "rowspan");
                const int Rowspan = Span ? std::atoi(reinterpret_cast<const char*>(Span)) : 1;
                xmlFree(Span);
                xmlUnsetProp(Cell, BAD_CAST "rowspan");
                for (int K = 1; K < Rowspan && R + K < Rows.size(); ++K) Taken[R + K][Col] = xmlCopyNode(Cell, 1);
                ++Col;
            }
            for (const auto& [At, Cell] : Taken[R])
                if (At >= Col) Placed.push_back(Cell);
            for (xmlNodePtr Cell : Placed) {
                xmlUnlinkNode(Cell);
                xmlAddChild(Rows[R], Cell);
            }
        }
    };
    Walk(reinterpret_cast<xmlNodePtr>(Doc));
    // In UTF-8, as the page is: the writer would give characters beyond
    // ASCII as references where no element names the encoding.
    xmlOutputBufferPtr Out = xmlAllocOutputBuffer(nullptr);
    htmlDocContentDumpFormatOutput(Out, Doc, "UTF-8", 0);
    xmlOutputBufferFlush(Out);
    std::string Result(reinterpret_cast<const char*>(xmlOutputBufferGetContent(Out)), xmlOutputBufferGetSize(Out));
    xmlOutputBufferClose(Out);
    xmlFreeDoc(Doc);
    return Result;
}

// A page's main part as a reader sees it: from its heading to its footer,
// the text without markup, entities read, blanks of any kind as one.
inline std::string ShownText(const std::string& Page) {
    const std::size_t Heading = Page.find("<h1>");
    std::string Text = Heading == std::string::npos ? Page : Page.substr(Heading);
    Text = Text.substr(0, Text.find("<footer"));
    Text = std::regex_replace(Text, std::regex("<[^>]*>"), " ");
    for (const auto& [Entity, Char] : std::map<std::string, std::string>{
             {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#9500;", ""}, {"&#9492;", ""}, {"&nbsp;", " "},
             {"&amp;", "&"}})
        for (std::size_t P = Text.find(Entity); P != std::string::npos; P = Text.find(Entity, P))
            Text.replace(P, Entity.size(), Char);
    Text = std::regex_replace(Text, std::regex("\\s+"), " ");
    return Text;
}

// The crumbs of an element's page (where it is: its module, the types or the
// routine it is declared in, its name) as ShownText gives them.
inline std::string ShownCrumbs(const std::string& Page) {
    const std::string Open = "<nav aria-label=\"Where\">";
    const std::size_t Start = Page.find(Open);
    if (Start == std::string::npos) return "(no crumbs)";
    const std::size_t End = Page.find("</nav>", Start);
    return ShownText("<h1>" + Page.substr(Start + Open.size(), End - Start - Open.size()));
}

// The text between two headings of a shown page ("Ancestors", "Descendants");
// To empty: to the end.
inline std::string ShownSection(const std::string& Text, const std::string& From, const std::string& To) {
    const std::size_t Start = Text.find(" " + From + " ");
    if (Start == std::string::npos) return "(no " + From + ")";
    const std::size_t End = To.empty() ? std::string::npos : Text.find(" " + To + " ", Start + From.size() + 2);
    return Text.substr(Start + From.size() + 2,
                       End == std::string::npos ? std::string::npos : End - Start - From.size() - 2);
}

// Every href and src of a page, quoted or bare (the rows of long tables).
inline std::vector<std::string> Links(const std::string& Page) {
    std::vector<std::string> Result;
    static const std::regex Attr(R"re((?:href|src)=(?:"([^"]*)"|([^\s"'=<>`]+)))re");
    for (std::sregex_iterator It(Page.begin(), Page.end(), Attr), End; It != End; ++It)
        Result.push_back((*It)[1].matched ? (*It)[1].str() : (*It)[2].str());
    return Result;
}

inline std::set<std::string> Anchors(const std::string& Page) {
    std::set<std::string> Result;
    static const std::regex Attr(R"re((?:id|name)="([^"]*)")re");
    for (std::sregex_iterator It(Page.begin(), Page.end(), Attr), End; It != End; ++It) Result.insert((*It)[1]);
    return Result;
}

}  // namespace orl::testing_site
