// The documentation of a project grows in proportion to its source, whatever
// the shape of its calls, uses, classes and nesting: every tree is bounded in
// depth and nodes, and indented by the style sheet rather than by characters.
// Sizes, not times: each shape at two sizes, the larger twice the smaller.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <regex>

#include "benchmarks/GeneratedProjects.h"
#include "docwriter/site/GSiteRows.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "tests/docwriter/SiteTestSupport.h"
#include "tests/TestRun.h"

using namespace orl;
using namespace orl::testing_site;

namespace {

struct TSiteSize {
    std::uintmax_t Source = 0;
    std::uintmax_t Site = 0;
    std::uintmax_t LargestPage = 0;
    std::string Largest;
    std::string Error;
};

TSiteSize DocumentShape(generated::TShape Shape, int N, const std::string& Tag) {
    TSiteSize Size;
    const std::string Folder = FreshFolder("size_src_" + Tag);
    const std::string Main = generated::WriteProject(Shape, N, Folder);
    Size.Source = generated::SourceBytes(Folder);
    TSiteRun S("size_" + Tag, Main);
    if (!S.Prepare()) {
        Size.Error = S.Export.Driver.Error;
        return Size;
    }
    S.Build();
    for (const auto& E : fs::directory_iterator(S.Site)) {
        // The export is the harness's, written beside the site (a run removes it).
        if (!E.is_regular_file() || E.path().extension() == ".xml") continue;
        Size.Site += E.file_size();
        // The pages of the trees of the whole site draw each unit and class
        // with the branches of its depth, up to a bound of its own
        // (WholeSiteTreeBounds): they are bounded, not in proportion.
        const std::string Page = E.path().filename().string();
        if (Page == "ModuleIndex.htm" || Page == "ClassIndex.htm") continue;
        if (E.path().extension() == ".htm" && E.file_size() > Size.LargestPage) {
            Size.LargestPage = E.file_size();
            Size.Largest = E.path().filename().string();
        }
    }
    fs::remove_all(S.Root);
    fs::remove_all(Folder);
    return Size;
}

// The nodes of a tree block: one line each between its opening and closing.
std::size_t TreeNodes(const std::string& Tree) {
    std::size_t Lines = 0;
    for (std::size_t P = 0; (P = Tree.find("\r\n", P)) != std::string::npos; P += 2) ++Lines;
    return Lines < 2 ? 0 : Lines - 2;
}

}  // namespace

TEST(SiteSize, EveryShapeGrowsInProportionToItsSource) {
    constexpr int kSmall = 30;
    for (const auto& [Shape, Name] : generated::AllShapes()) {
        SCOPED_TRACE(Name);
        const TSiteSize Small = DocumentShape(Shape, kSmall, "small");
        const TSiteSize Large = DocumentShape(Shape, 2 * kSmall, "large");
        ASSERT_EQ(Small.Error, "");
        ASSERT_EQ(Large.Error, "");
        const double SourceGrowth = static_cast<double>(Large.Source) / static_cast<double>(Small.Source);
        const double SiteGrowth = static_cast<double>(Large.Site) / static_cast<double>(Small.Site);
        const double PageGrowth = static_cast<double>(Large.LargestPage) / static_cast<double>(Small.LargestPage);
        std::printf("%-18s source %7ju -> %7ju  site %9ju -> %9ju (%.1fx source)  largest page %7ju -> %7ju %s\n",
                    Name, Small.Source, Large.Source, Small.Site, Large.Site,
                    static_cast<double>(Large.Site) / static_cast<double>(Large.Source), Small.LargestPage,
                    Large.LargestPage, Large.Largest.c_str());
        EXPECT_LE(SiteGrowth, 1.25 * SourceGrowth);
        EXPECT_LE(PageGrowth, 1.25 * SourceGrowth);
        // A tree's node costs the branches of its depth in front of it, and
        // in a tree that grows to the left the blanks that align it: the
        // routines of a mesh of calls, each with two trees of 56 nodes, make
        // the most of that.
        EXPECT_LT(Large.Site, 80 * Large.Source);
    }
}

TEST(SiteSize, LongIndexesComeInBlocksOfRowsTheBrowserLaysOutWhenInView) {
    // 450 routines and the main block: three blocks of at most 200 rows under
    // one header, every row once, in name order.
    const std::string Folder = FreshFolder("size_index_src");
    const std::string Main = generated::WriteProject(generated::TShape::FanOut, 449, Folder);
    TSiteRun S("size_index", Main);
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build();
    const std::string Page = ReadFileBytes(S.Site + "SubprogIndex.htm");
    EXPECT_EQ(HtmlErrors(Page), "");
    auto Count = [](const std::string& Text, const std::string& What) {
        std::size_t N = 0;
        for (std::size_t P = Text.find(What); P != std::string::npos; P = Text.find(What, P + 1)) ++N;
        return N;
    };
    EXPECT_EQ(Count(Page, "<thead>"), 1u);
    EXPECT_EQ(Count(Page, "<div class=\"rowblock\">"), 3u);
    std::vector<std::size_t> Rows;
    for (std::size_t P = Page.find("<div class=\"rowblock\">"); P != std::string::npos;) {
        const std::size_t Next = Page.find("<div class=\"rowblock\">", P + 1);
        Rows.push_back(Count(Page.substr(P, Next == std::string::npos ? std::string::npos : Next - P), "<tr>"));
        P = Next;
    }
    EXPECT_EQ(Rows, (std::vector<std::size_t>{200, 200, 51}));
    const std::size_t Q10 = Page.find(">Q10<"), Q9 = Page.find(">Q9<"), Hub = Page.find(">P0<");
    EXPECT_TRUE(Q10 != std::string::npos && Q9 != std::string::npos && Hub != std::string::npos);
    EXPECT_LT(Hub, Q10);
    EXPECT_LT(Q10, Q9);
    fs::remove_all(S.Root);
    fs::remove_all(Folder);
}

namespace {

TAbsElement* Named(const std::unique_ptr<TIdList>& List, const std::string& Name) {
    for (TAbsElement* E : List->Items())
        if (E && E->Name() == Name) return E;
    return nullptr;
}

std::size_t Occurrences(const std::string& Text, const std::string& What) {
    std::size_t N = 0;
    for (std::size_t P = Text.find(What); P != std::string::npos; P = Text.find(What, P + 1)) ++N;
    return N;
}

}  // namespace

TEST(SiteSize, TreesStopAtTheirDepthAndTheLastNodeLinksOn) {
    // The depth a reader meets, stated here rather than read from the code
    // under test: ten levels below the root, fifty nodes below its children.
    constexpr int kLevels = 10;
    constexpr int kDeepNodes = 50;
    // A chain 30 long: call and class trees show kLevels levels below
    // their root; the node at the bound says "..." and
    // links to its own document. A node's line draws its depth's branches:
    // the bound keeps each tree small.
    const std::string Folder = FreshFolder("size_trees_src");
    TSiteRun Calls("size_trees_calls", generated::WriteProject(generated::TShape::CallChain, 30, Folder + "calls"));
    ASSERT_TRUE(Calls.Prepare()) << Calls.Export.Driver.Error;
    Calls.MakeBuilder();
    Calls.Builder->LoadTemplates();
    Calls.Builder->BuildSite();
    TIdentifierLists& Ids = TestRun->AllIds();
    const std::string Down = Calls.Builder->GetCallsHier(Named(Ids.ProcsList, "P0"));
    const std::string Up = Calls.Builder->GetCalledByHier(Named(Ids.ProcsList, "P29"));
    struct TCase {
        const char* Name;
        std::string Tree, Last, Beyond;
    };
    const std::vector<TCase> CallCases = {
        {"calls", Down, ">P" + std::to_string(kLevels) + "</a>...\r\n", ">P" + std::to_string(kLevels + 1) + "<"},
        {"called by", Up, ">P" + std::to_string(29 - kLevels) + "</a>...&#9496;",
         ">P" + std::to_string(28 - kLevels) + "<"},
    };
    for (const TCase& C : CallCases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(TreeNodes(C.Tree), static_cast<std::size_t>(kLevels + 1)) << C.Tree;
        EXPECT_NE(C.Tree.find(C.Last), std::string::npos) << C.Tree;
        EXPECT_EQ(C.Tree.find(C.Beyond), std::string::npos) << C.Tree;
        EXPECT_LT(C.Tree.size(), 4096u) << C.Tree;
    }
    fs::remove_all(Calls.Root);

    // A mesh of 60 routines, each calling the next five: the transitive tree
    // of the first shows its five calls and at most kDeepNodes nodes
    // below them, those whose calls are left out ending in "...".
    TSiteRun Mesh("size_trees_mesh", generated::WriteProject(generated::TShape::CallMesh, 60, Folder + "mesh"));
    ASSERT_TRUE(Mesh.Prepare()) << Mesh.Export.Driver.Error;
    Mesh.MakeBuilder();
    Mesh.Builder->LoadTemplates();
    Mesh.Builder->BuildSite();
    TIdentifierLists& MeshIds = TestRun->AllIds();
    for (const bool CalledBy : {false, true}) {
        SCOPED_TRACE(CalledBy ? "called by" : "calls");
        TAbsElement* Root = Named(MeshIds.ProcsList, CalledBy ? "P59" : "P0");
        const std::string Tree =
            CalledBy ? Mesh.Builder->GetCalledByHier(Root) : Mesh.Builder->GetCallsHier(Root);
        EXPECT_EQ(TreeNodes(Tree), static_cast<std::size_t>(1 + 5 + kDeepNodes)) << Tree;
        EXPECT_NE(Tree.find("</a>..."), std::string::npos) << Tree;
        EXPECT_EQ(HtmlErrors("<html><body>" + Tree + "</body></html>"), "") << Tree;
    }
    fs::remove_all(Mesh.Root);

    TSiteRun Chain("size_trees_classes", generated::WriteProject(generated::TShape::ClassChain, 30, Folder + "classes"));
    ASSERT_TRUE(Chain.Prepare()) << Chain.Export.Driver.Error;
    Chain.MakeBuilder();
    Chain.Builder->LoadTemplates();
    Chain.Builder->BuildSite();
    TIdentifierLists& ClassIds = TestRun->AllIds();
    // Ancestors of the last class: the root side of the chain (TObject and
    // the first classes), "..." for those cut out, the parent and the class;
    // descendants of the first: kLevels levels.
    for (const TClassHierMode Mode : {TClassHierMode::Up, TClassHierMode::UpDown}) {
        const std::string Ancestors = Chain.Builder->GetClassHier(Named(ClassIds.TypesList, "TC29"), Mode);
        EXPECT_EQ(TreeNodes(Ancestors), static_cast<std::size_t>(kLevels + 1)) << Ancestors;
        EXPECT_EQ(Ancestors.rfind(std::string(TreeOpen) + "TObject\r\n", 0), 0u) << Ancestors;
        const std::string LastKept = ">TC" + std::to_string(kLevels - 4) + "</a>";
        const std::string FirstCut = ">TC" + std::to_string(kLevels - 3) + "<";
        const std::size_t Kept = Ancestors.find(LastKept + "\r\n");
        ASSERT_NE(Kept, std::string::npos) << Ancestors;
        // The next line stands for the classes cut out.
        const std::size_t CutLine = Kept + LastKept.size() + 2;
        const std::string Next = Ancestors.substr(CutLine, Ancestors.find("\r\n", CutLine) - CutLine);
        EXPECT_EQ(Next.substr(Next.size() - 10), "&#9492;...") << Ancestors;
        EXPECT_EQ(Ancestors.find(FirstCut), std::string::npos) << Ancestors;
        EXPECT_NE(Ancestors.find(">TC28</a>\r\n"), std::string::npos) << Ancestors;
        EXPECT_NE(Ancestors.find("&#9492;" + std::string(TreeEmphOpen) + "TC29" + TreeEmphClose), std::string::npos)
            << Ancestors;
        // A straight chain: no branch to a sibling.
        EXPECT_EQ(Ancestors.find("&#9500;"), std::string::npos) << Ancestors;
    }
    const std::string Descendants =
        Chain.Builder->GetClassHier(Named(ClassIds.TypesList, "TC0"), TClassHierMode::Down);
    EXPECT_EQ(TreeNodes(Descendants), static_cast<std::size_t>(kLevels + 1)) << Descendants;
    EXPECT_NE(Descendants.find(">TC" + std::to_string(kLevels) + "</a>...\r\n"), std::string::npos)
        << Descendants;
    // The tree of all classes, drawn once for the site, shows every one.
    const std::string All = Chain.Builder->GetClassHier(nullptr, TClassHierMode::Total);
    EXPECT_NE(All.find(">TC29</a>"), std::string::npos) << All;
    EXPECT_EQ(All.find("..."), std::string::npos) << All;
    fs::remove_all(Chain.Root);

    // Uses: a module's page shows kLevels levels, the tree of the whole
    // site from the main module every unit.
    TSiteRun Units("size_trees_units", generated::WriteProject(generated::TShape::UnitChain, 30, Folder + "units"));
    ASSERT_TRUE(Units.Prepare()) << Units.Export.Driver.Error;
    TCodeHandler& H = *Units.Export.Driver.Handler;
    const std::string Page = WriteModuleUsesHierarchy(GetModuleElement(H.Globals(), 0), 0, nullptr, H);
    EXPECT_EQ(TreeNodes(Page), static_cast<std::size_t>(kLevels + 1)) << Page;
    EXPECT_NE(Page.find(";U" + std::to_string(30 - kLevels) + "...\r\n"), std::string::npos) << Page;
    const std::string Site = WriteModuleUsesHierarchy(GetModuleElement(H.Globals(), 0), 0, nullptr, H,
                                                       WholeSiteTreeBounds);
    EXPECT_EQ(TreeNodes(Site), 31u) << Site;
    EXPECT_NE(Site.find("&#9492;U0\r\n"), std::string::npos) << Site;
    fs::remove_all(Units.Root);
    fs::remove_all(Folder);
}

// The uses tree of the whole program, on the modules' index, lists every
// entry in its place, each level nested in the one above: its size follows
// the entries, not their depth (a line drawing its depth's branches in
// front of each name made it the entries times their depth).
TEST(SiteSize, TheWholeProgramsUsesTreeGrowsWithItsEntriesAlone) {
    std::vector<double> PerEntry;
    for (const int N : {40, 80}) {
        SCOPED_TRACE(N);
        const std::string Folder = FreshFolder("size_uses_src_" + std::to_string(N));
        TSiteRun Units("size_uses_" + std::to_string(N),
                       generated::WriteProject(generated::TShape::UnitChain, N, Folder));
        ASSERT_TRUE(Units.Prepare()) << Units.Export.Driver.Error;
        Units.Build();
        const std::string Page = ReadFileBytes(Units.Site + "ModuleIndex.htm");
        const std::size_t From = Page.find("<h2>Uses of the main file</h2>");
        ASSERT_NE(From, std::string::npos);
        const std::string Tree = Page.substr(From, Page.find("</div>", From) - From);
        // The program, then every unit one level below the one before.
        EXPECT_EQ(Occurrences(Tree, "<li>"), static_cast<std::size_t>(N + 1)) << Tree.substr(0, 2000);
        EXPECT_EQ(Occurrences(Tree, "<ul>"), static_cast<std::size_t>(N)) << Tree.substr(0, 2000);
        for (const int U : {0, N / 2, N - 1})
            EXPECT_NE(Tree.find(">U" + std::to_string(U) + "</a>"), std::string::npos) << U;
        EXPECT_EQ(Tree.find("&#9474;"), std::string::npos);  // no branches written as text
        PerEntry.push_back(static_cast<double>(Tree.size()) / (N + 1));
        fs::remove_all(Units.Root);
        fs::remove_all(Folder);
    }
    ASSERT_EQ(PerEntry.size(), 2u);
    EXPECT_LT(PerEntry[1], PerEntry[0] * 1.1) << PerEntry[0] << " bytes an entry at 40, " << PerEntry[1] << " at 80";
}

TEST(SiteSize, RecordsWrittenInDeclarationsAreLinkedAsTypes) {
    // A record written in a declaration ("@T" and a number) is a type like
    // any other: linked, with a page of its own, when types are linked, and
    // neither when they are not. Nested deep, the site stays in proportion.
    const std::string Folder = FreshFolder("size_anonymous_src");
    auto Nested = [](int Levels) {
        std::string Type = "Integer";
        for (int I = 0; I < Levels; ++I) Type = "record\n    F" + std::to_string(I) + ": " + Type + ";\n  end";
        return Type;
    };
    auto Write = [&](const std::string& Name, int Levels) {
        WriteFileBytes(Folder + Name + ".dpr", "program " + Name + ";\n\ntype\n  TNamed = record\n    A: Integer;\n  end;\n\n"
                                                   "var\n  N: TNamed;\n  V: " + Nested(Levels) + ";\n\nbegin\nend.\n");
        return Folder + Name + ".dpr";
    };
    std::uintmax_t Sizes[2] = {};
    const int Levels[2] = {10, 60};
    for (const bool linkTypes : {true, false}) {
        for (int K = 0; K < 2; ++K) {
            SCOPED_TRACE(std::to_string(Levels[K]) + (linkTypes ? " linked" : " not linked"));
            TSiteRun S("size_anonymous" + std::to_string(K), Write("Anon" + std::to_string(K), Levels[K]));
            // Fields as by default: each field linked is a page the user asked for.
            S.OptionsHandler.ProjectOptions().HyperlinkFields = false;
            S.OptionsHandler.ProjectOptions().HyperlinkTypes = linkTypes;
            ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
            S.Build();
            int Named = 0;
            bool Linked = false;
            Sizes[K] = 0;
            // The records' pages are named by what holds them (V, F0 ...),
            // never by the run's own names.
            std::vector<std::string> AnonymousPages;
            const auto Pages = S.Pages();
            for (const auto& [Name, Page] : Pages) {
                Sizes[K] += Page.size();
                EXPECT_EQ(Page.find("@T"), std::string::npos) << Name;
                if (Page.find("<h1>TNamed</h1>") != std::string::npos)
                    ++Named;
                else if (Page.find("<p class=\"kind\">Type</p><h1>") != std::string::npos)
                    AnonymousPages.push_back(Name);
            }
            for (const auto& [Name, Page] : Pages)
                for (const std::string& A : AnonymousPages)
                    Linked = Linked || (Name != A && (Page.find("href=\"" + A + "\"") != std::string::npos ||
                                                      Page.find("href=" + A + ">") != std::string::npos));
            const int Anonymous = static_cast<int>(AnonymousPages.size());
            EXPECT_EQ(Named, linkTypes ? 1 : 0);
            EXPECT_EQ(Anonymous, linkTypes ? Levels[K] : 0);
            EXPECT_EQ(Linked, linkTypes);
            fs::remove_all(S.Root);
        }
        const double SourceAdded = static_cast<double>(Nested(60).size() - Nested(10).size());
        std::printf("anonymous records, types %s: %ju bytes for 50 more levels (%.0f bytes of source)\n",
                    linkTypes ? "linked" : "not linked", Sizes[1] - Sizes[0], SourceAdded);
    }
    fs::remove_all(Folder);
}

TEST(SiteSize, NamesDeclaredInOneLongListShowTheirDeclarationAndKeepTheTablesShort) {
    // "var V0, V1, ... V799: TKind;" on one line: each name's page shows its
    // declaration as written, the whole list; the table of the record's
    // members gives each field its name and type alone, so that table grows
    // with the names, not with their square.
    const std::string Folder = FreshFolder("size_long_list_src");
    auto Write = [&](const std::string& Name, int Count) {
        std::string Vars, Fields;
        for (int I = 0; I < Count; ++I) {
            Vars += (I ? ", V" : "V") + std::to_string(I);
            Fields += (I ? ", F" : "F") + std::to_string(I);
        }
        WriteFileBytes(Folder + Name + ".dpr", "program " + Name + ";\n\ntype\n  TKind = (kA, kB);\n  TRec = record\n    " +
                                                   Fields + ": TKind;\n  end;\n\nvar\n  " + Vars +
                                                   ": TKind;\n  Short: TKind;\n\nbegin\nend.\n");
        return Folder + Name + ".dpr";
    };
    std::uintmax_t TableSizes[2] = {};
    const int Counts[2] = {200, 800};
    for (int K = 0; K < 2; ++K) {
        SCOPED_TRACE(Counts[K]);
        TSiteRun S("size_long_list" + std::to_string(K), Write("List" + std::to_string(K), Counts[K]));
        S.OptionsHandler.ProjectOptions().HyperlinkVariables = true;
        S.OptionsHandler.ProjectOptions().HyperlinkFields = true;
        ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
        S.Build();
        const auto Pages = S.Pages();
        TableSizes[K] = Pages.at(PageHeaded(Pages, "TRec")).size();
        // The page of a name of a long list: its declaration as written.
        const std::string V7 = Pages.at(PageHeaded(Pages, "V7"));
        EXPECT_NE(V7.find(">V8<"), std::string::npos);
        const std::string F7 = Pages.at(PageHeaded(Pages, "TRec.F7"));
        EXPECT_NE(F7.find(">F8<"), std::string::npos);
        const std::string Short = Pages.at(PageHeaded(Pages, "Short"));
        EXPECT_NE(Short.find("Short"), std::string::npos);
        fs::remove_all(S.Root);
    }
    // Four times the names: about four times the table, not sixteen.
    EXPECT_LT(static_cast<double>(TableSizes[1]), 6.0 * static_cast<double>(TableSizes[0]));
    fs::remove_all(Folder);
}

TEST(SiteSize, AVariableReferencedAllOverKeepsItsPageSmall) {
    // Each routine writes Hot on ten lines: 1,500 and 3,000 references. The
    // page lists the first MaxReferenceRows and counts the rest in one row
    // for the program, so twice the references leave it the same size but for that
    // count and the longer names of the routines listed.
    std::vector<std::string> Pages;
    for (const int Routines : {150, 300}) {
        const std::string Folder = FreshFolder("size_hot_src");
        TSiteRun S("size_hot", generated::WriteProject(generated::TShape::HotVariable, Routines, Folder));
        ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
        S.Build();
        std::string Page;
        for (const auto& E : fs::directory_iterator(S.Site))
            if (E.path().extension() == ".htm") {
                std::string Text = ReadFileBytes(E.path().string());
                if (Text.find("<p class=\"kind\">Variable</p><h1>Hot</h1>") != std::string::npos) Page = std::move(Text);
            }
        ASSERT_NE(Page, "");
        EXPECT_EQ(HtmlErrors(Page), "");
        const std::string Table = Page.substr(Page.find("<h2>Referenced</h2>"));
        // A routine's ten lines in one row, the rows under one module cell
        // (written lean).
        const std::string Listed = Table.substr(0, Table.find("<tr class=more>"));
        EXPECT_EQ(Occurrences(Listed, "<tr>"), 1 + MaxReferenceRows / 10);  // and the header's
        // A row's first line, then one after each comma.
        EXPECT_EQ(Occurrences(Listed, "<tr>") - 1 + Occurrences(Listed, ", "), MaxReferenceRows);
        EXPECT_EQ(Occurrences(Table, "<tr class=more>"), 1u);
        EXPECT_NE(Table.find(std::to_string(Routines * 10 - MaxReferenceRows) + " more references in the module's listing"),
                  std::string::npos);
        Pages.push_back(Page);
        fs::remove_all(S.Root);
        fs::remove_all(Folder);
    }
    EXPECT_LT(Pages[1].size(), Pages[0].size() * 21 / 20);
}
