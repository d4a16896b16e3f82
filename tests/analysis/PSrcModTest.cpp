// Queries on the modules of a parsed project: comments around elements, line
// counts and totals, module lookups.

#include "analysis/PSrcMod.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/WindowsPath.h"
#include "model/PElemUtil.h"
#include "parser/PBasPars.h"
#include "tests/analysis/DriverTestSupport.h"
#include "tests/foundation/TempFolder.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

using testing_driver::kAnalysisFixtures;
using testing_driver::TDriverRun;

class CommentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Run = std::make_unique<TDriverRun>(kAnalysisFixtures + "comments/Comments.dpr");
        ASSERT_TRUE(Run->Run()) << Run->Error;
        M = Run->Modules().GetSrcModule(0);
    }
    // The routine Foo spans lines 7 to 11 (zero-based).
    std::string Comments(bool Over, bool Under, const std::string& Trim = " ", const std::string& Skip = "") {
        return M->GetCommentsForElem(7, 11, false, Over, Under, Trim, Skip);
    }
    std::unique_ptr<TDriverRun> Run;
    TSourceModule* M = nullptr;
};

TEST_F(CommentsTest, BlockAboveTrailingCommentInsideLinesAndBlockBelow) {
    EXPECT_EQ(Comments(true, true),
              "Nearer block line 1\r\nNearer block line 2\r\n\r\n"
              "trailing\r\ninside\r\n"
              "below 1\r\nBelow 2\r\n");
    // Without the walks only the element's own comments remain.
    EXPECT_EQ(Comments(false, false), "trailing\r\ninside\r\n");
    // The same through locations.
    EXPECT_EQ(Run->Modules().CommentsBetween(TLoc{0, 7}, TLoc{0, 11}, false, false, false, " ", ""),
              "trailing\r\ninside\r\n");
}

TEST_F(CommentsTest, SkipWordsDropLinesButKeepTheirLineBreaks) {
    EXPECT_EQ(Comments(true, true, " ", "nearer;BELOW"), "\r\n\r\n\r\ntrailing\r\ninside\r\n\r\n\r\n");
    // An empty item (two adjacent separators) drops every comment line.
    EXPECT_EQ(Comments(false, false, " ", "x;;y"), "\r\n\r\n");
    // An item after ";" keeps its blank and never matches the trimmed text.
    EXPECT_EQ(Comments(false, false, " ", "zzz; inside"), "trailing\r\ninside\r\n");
}

TEST_F(CommentsTest, TrimCharactersGoInTheOrderGiven) {
    EXPECT_EQ(Comments(false, false, "", ""), " trailing\r\n inside\r\n");
    // After the blank, "i" strips the first letter of "inside", then "n" the one after it.
    EXPECT_EQ(Comments(false, false, " in", ""), "trailing\r\nside\r\n");
    // "n" first finds no leading "n"; then "i" strips one letter only.
    EXPECT_EQ(Comments(false, false, " ni", ""), "trailing\r\nnside\r\n");
}

TEST_F(CommentsTest, NothingAboveTheFirstLine) {
    EXPECT_EQ(M->GetCommentsForElem(0, 0, true, true, false, " ", ""), "");
}

TEST(ModuleListTotals, CountsOverReportedModules) {
    TDriverRun run(kAnalysisFixtures + "sample/SampleApp.dpr");
    ASSERT_TRUE(run.Run()) << run.Error;
    const TSourceModuleList& list = run.Modules();
    EXPECT_EQ(list.NumLoaded(), 7);
    // Sample.inc is included by two modules and counts once.
    EXPECT_EQ(list.NumLoadedIncFiles(), 1);
    int lines = 0;
    for (int i = 0; i < list.Count(); ++i)
        if (list.GetSrcModule(i)->Reported()) lines += list.GetSrcModule(i)->NumTotSourceLines();
    EXPECT_EQ(list.NumTotSourceLines(), lines);
    EXPECT_GT(list.GrandTotalLOC(), 0);
    EXPECT_EQ(list.GrandTotalCharsPerLOC(),
              static_cast<int>(std::nearbyint(static_cast<double>(list.GrandTotalChars()) / list.GrandTotalLOC())));
    EXPECT_EQ(list.GetModuleNameByIndex(1), "System");
    EXPECT_EQ(list.GetModuleNameByIndex(-1), "");
    EXPECT_EQ(list.FindModuleIndex("shapes"), list.IndexOf("Shapes"));
    TModIndex index = -1;
    EXPECT_TRUE(list.PathAlreadyExamined(kAnalysisFixtures + "sample/UTILS.PAS", index));
    EXPECT_EQ(index, list.IndexOf("Utils"));
    EXPECT_FALSE(list.LocIsReported(TLoc{1, 0}));
    EXPECT_FALSE(list.LocIsReported(UndefinedLoc));
    EXPECT_TRUE(list.LocIsReported(TLoc{0, 0}));
}

TEST(ModuleAges, AgesAndSizesOfAllFiles) {
    TDriverRun run(kAnalysisFixtures + "sample/SampleApp.dpr");
    ASSERT_TRUE(run.Run()) << run.Error;
    TSourceModule& main = *run.Modules().GetSrcModule(0);
    main.LoadAgeSize();
    ASSERT_EQ(main.SourceSizes().size(), 2u);
    EXPECT_GT(main.SourceSizes()[0], 0);
    EXPECT_GT(main.SourceAges()[1], 0);
    // The resource named by {$R *.res} does not exist.
    ASSERT_EQ(main.ExtraSizes().size(), 1u);
    EXPECT_EQ(main.ExtraSizes()[0], -1);
}

TEST(ElementUtilities, OrdinalRanges) {
    struct Case {
        std::int64_t Value;
        TPascalKindOfType Kind;
        bool Out;
    };
    for (const Case& c : {Case{3000000000LL, ktUInt32, false}, Case{4294967296LL, ktUInt32, true},
                          Case{-1, ktUInt64, true}, Case{200, ktInt8, true}, Case{-128, ktInt8, false},
                          Case{INT64_MIN, ktInt64, false}, Case{70000, ktUInt16, true}, Case{-32769, ktInt16, true},
                          Case{-1, ktUnknown, false}})
        EXPECT_EQ(OrdinalOutOfRange(c.Value, c.Kind), c.Out) << c.Value << " " << int(c.Kind);
}

}  // namespace
}  // namespace orl

namespace orl {
namespace {

// Every spelling of an include directive is expanded, also one that follows
// other code or directives on its line.
TEST(ModuleLoading, IncludeDirectivesInEveryForm) {
    TDriverRun run(kAnalysisFixtures + "includeforms/Main.dpr");
    ASSERT_TRUE(run.Run()) << run.Error;
    const TSourceModule* m = run.Modules().GetSrcModule(0);
    ASSERT_NE(m, nullptr);
    std::vector<std::string> names;
    for (const std::string& path : m->SourcePaths()) names.push_back(ExtractFileName(path));
    EXPECT_EQ(names, (std::vector<std::string>{"Main.dpr", "Lower.inc", "Paren.inc", "Long.inc", "After.inc",
                                               "Cond.inc"}));
    EXPECT_TRUE(m->FilesNotFound().empty());
}

TEST(ModuleNamespaces, AUnitFoundUnderAProjectNamespaceTakesTheQualifiedName) {
    TDriverRun run(kAnalysisFixtures + "namespaces/Main.dpr");
    run.Options.Namespaces = "Vcl";
    ASSERT_TRUE(run.Run()) << run.Error;
    TSourceModuleList& list = run.Modules();
    // The list keeps the name the module was created with.
    const int dialogs = list.IndexOf("Dialogs");
    ASSERT_GE(dialogs, 0);
    TSourceModule* m = list.GetSrcModule(dialogs);
    EXPECT_EQ(m->Name(), "Vcl.Dialogs");
    EXPECT_EQ(m->Namespace(), "Vcl.Dialogs");
    EXPECT_TRUE(m->CodeLoaded());
    EXPECT_EQ(list.GetSrcModule(0)->Uses().UsesIntfNamespaces->Get(1), "Vcl.Dialogs");
    // Another unit naming it with its namespace gets a module that only
    // stands for the first one: the file is loaded once.
    const int alias = list.IndexOf("Vcl.Dialogs");
    ASSERT_GE(alias, 0);
    TSourceModule* second = list.GetSrcModule(alias);
    EXPECT_FALSE(second->CodeLoaded());
    EXPECT_EQ(second->ModuleIndex(), dialogs);
    const TSourceModule* other = run.Module("Other");
    EXPECT_EQ(ObjectToModIndex(other->UsesIntf()->GetObject(1)), dialogs);
}

// Lib.Core.Base uses Variants (a unit of the compiler's library, not among the
// sources) beside its sibling Lib.Core.Variants, which uses Lib.Core.Base.
// The native compilers complete a short name through the unit scope names of
// the project and options only, so Variants stays a unit not found; the .NET
// compilers try the naming unit's own namespace first and meet the sibling,
// a circular reference.
struct UnitScopeCase {
    TCompilerVersion Target;
    bool OwnNamespaceFirst;
};

class UnitScopeNames : public ::testing::TestWithParam<UnitScopeCase> {};

TEST_P(UnitScopeNames, OwnNamespaceCompletesOnlyForDotNet) {
    TDriverRun run(kAnalysisFixtures + "unitscope/Main.dpr", GetParam().Target);
    run.Options.Namespaces = "System";
    const bool ok = run.Run();
    if (GetParam().OwnNamespaceFirst) {
        ASSERT_FALSE(ok);
        EXPECT_NE(run.Error.find("Circular reference between "), std::string::npos) << run.Error;
        EXPECT_NE(run.Error.find("Lib.Core.Variants.pas"), std::string::npos) << run.Error;
        EXPECT_NE(run.Error.find("Lib.Core.Base.pas"), std::string::npos) << run.Error;
        return;
    }
    ASSERT_TRUE(ok) << run.Error;
    const TSourceModule* base = run.Module("Lib.Core.Base");
    ASSERT_NE(base, nullptr);
    const TSourceModule* used = run.Modules().GetSrcModule(ObjectToModIndex(base->UsesIntf()->GetObject(1)));
    ASSERT_NE(used, nullptr);
    EXPECT_EQ(used->Name(), "Variants");
    EXPECT_FALSE(used->CodeLoaded());
    const TSourceModule* sibling = run.Module("Lib.Core.Variants");
    ASSERT_NE(sibling, nullptr);
    EXPECT_TRUE(sibling->CodeLoaded());
}

INSTANTIATE_TEST_SUITE_P(Targets, UnitScopeNames,
                         ::testing::Values(UnitScopeCase{TCompilerVersion::D7, false},
                                           UnitScopeCase{TCompilerVersion::D2007Win, false},
                                           UnitScopeCase{TCompilerVersion::D11Win32, false},
                                           UnitScopeCase{TCompilerVersion::D8NET, true},
                                           UnitScopeCase{TCompilerVersion::D2007NET, true}),
                         [](const auto& info) { return std::string(CompilerVersionIdent(info.param.Target)); });

}  // namespace
}  // namespace orl

#include "analysis/PModuleQueries.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "model/PObjPool.h"

namespace orl {
namespace {

TEST(ModuleQueries, SearchFoldersText) {
    EXPECT_EQ(SearchFoldersText(""), "");
    EXPECT_EQ(SearchFoldersText("a<+>;b"), "a (and subfolders);b;");
    EXPECT_EQ(SearchFoldersText("c:\\x<+>tail;d;"), "c:\\x (and subfolders);d;");
}

TEST(ModuleQueries, ModuleElementsBlocksAndUses) {
    TDriverRun run(kAnalysisFixtures + "sample/SampleApp.dpr");
    ASSERT_TRUE(run.Run()) << run.Error;
    const TAnalysisGlobals& G = run.Handler->Globals();
    TAbsElement* main = GetModuleElement(G, 0);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->Name(), "SampleApp");
    EXPECT_EQ(GetModuleElement(G, 999), nullptr);
    EXPECT_TRUE(ModuleHasMainBlock(G, main));
    EXPECT_FALSE(ModuleHasInitialization(G, main));
    const TSourceModule& shapes = *run.Module("Shapes");
    EXPECT_EQ(FindModuleNamedElement(shapes, *run.Handler->Globals().AllIds().ModulesList),
              GetModuleElement(G, shapes.ModuleIndex()));
    // The main module counts as used by every module.
    EXPECT_EQ(ModuleIsUsedBy(0, shapes), 1);
    // A module that names no other module uses none.
    EXPECT_EQ(ModuleIsUsedBy(run.Modules().IndexOf("MainForm"), *run.Module("Extra")), 0);
}

TEST(ElementUtilities, KnownControlTypesByAncestry) {
    TDriverRun run(kAnalysisFixtures + "sample/SampleApp.dpr");
    ASSERT_TRUE(run.Run()) << run.Error;
    TPascalType* label = NewPooledType(*TestRun, "TLabel", TLoc{0, 3}, efInterfaced_Scope, ktClass);
    TPascalType* mine = NewPooledType(*TestRun, "TMyCaption", TLoc{0, 4}, efInterfaced_Scope, ktClass);
    mine->SetOwner(label);
    TPascalType* plain = NewPooledType(*TestRun, "TPlainThing", TLoc{0, 5}, efInterfaced_Scope, ktClass);
    EXPECT_TRUE(IsKnownControlType(run.Handler->Globals().StringTable(), label));
    EXPECT_TRUE(IsKnownControlType(run.Handler->Globals().StringTable(), mine));
    EXPECT_FALSE(IsKnownControlType(run.Handler->Globals().StringTable(), plain));
    EXPECT_FALSE(IsKnownControlType(run.Handler->Globals().StringTable(), nullptr));

    // The form object of a field: same name, same module.
    TIdList& forms = *run.Handler->Globals().AllIds().DfmObjectsList;
    TAbsElement* ok = nullptr;
    for (TAbsElement* e : forms.Items())
        if (e->Name() == "OkButton") ok = e;
    ASSERT_NE(ok, nullptr);
    TPascalVariable* field = NewPooledVariable(*TestRun, "OkButton", TLoc{ok->ModuleIndex(), 9}, efModuleGlobal_Scope);
    TAbsElement* found = nullptr;
    EXPECT_TRUE(FindNamesakeInModule(field, forms, found));
    EXPECT_EQ(found, ok);
    TPascalVariable* elsewhere = NewPooledVariable(*TestRun, "OkButton", TLoc{0, 9}, efModuleGlobal_Scope);
    EXPECT_FALSE(FindNamesakeInModule(elsewhere, forms, found));
    EXPECT_EQ(found, nullptr);
}

}  // namespace
}  // namespace orl

namespace orl {
namespace {

// Two units include one file under different conditions: the second takes
// the text the first loaded, and each gets its own processed lines (code,
// blanks where excluded, a tab expanded, a nested include expanded).
TEST(ModuleLoading, UnitsSharingAnIncludeFileKeepTheirOwnLines) {
    TDriverRun run(kAnalysisFixtures + "sharedinclude/Main.dpr");
    ASSERT_TRUE(run.Run()) << run.Error;
    auto linesOf = [&](const std::string& Name) {
        const TSourceModule* m = run.Modules().GetSrcModule(run.Modules().IndexOf(Name));
        std::vector<std::string> lines;
        if (m == nullptr) return lines;
        for (int i = 0; i < m->CodeLines().Count(); ++i)
            if (m->CodeLines().GetFileIndex(i) > 0) lines.push_back(m->CodeLines().GetSourceLine(i));
        return lines;
    };
    EXPECT_EQ(linesOf("UnitA"), (std::vector<std::string>{" ", "const C = 1;", " ", std::string(16, ' '), " ",
                                                          "  const T = 3;", "const N = 4; ", " ", "            ",
                                                          " ", ""}));
    EXPECT_EQ(linesOf("UnitB"), (std::vector<std::string>{" ", "", " ", "const C = (2);  ", " ", "  const T = 3;",
                                                          "const N = 4; ", " ", "const M = 5;", " ", ""}));
}

// A unit that is nowhere keeps only what the missing-files report names:
// its uses and form lines are empty, and the unit that names it lists it.
TEST(MissingModule, AUnitNotFoundIsNamedAndHoldsNoListsOfItsOwn) {
    testing::TempFolder dir;
    dir.Write("Here.pas", "unit Here;\ninterface\nuses Gone;\nimplementation\nend.\n");
    dir.Write("Main.dpr", "program Main;\nuses Here, Nowhere;\nbegin\nend.\n");
    TDriverRun run(dir / "Main.dpr");
    ASSERT_TRUE(run.Run()) << run.Error;
    for (const char* name : {"Gone", "Nowhere"}) {
        const TSourceModule* m = run.Module(name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_FALSE(m->CodeLoaded()) << name;
        ASSERT_EQ(m->FilesNotFound().size(), 1u) << name;
        EXPECT_EQ(m->FilesNotFound()[0].Name, name);
        EXPECT_EQ(m->UsesIntf()->Count(), 0) << name;
        EXPECT_EQ(m->UsesImpl()->Count(), 0) << name;
        EXPECT_EQ(m->StatusUsesIntf()->Count(), 0) << name;
        EXPECT_EQ(m->NumDfmLines(), 0) << name;
        EXPECT_EQ(m->FormLines().Count(), 0) << name;
    }
    EXPECT_EQ(run.Module("Here")->UsesIntf()->Get(1), "Gone");  // after System
    EXPECT_EQ(run.Modules().GetSrcModule(0)->UsesIntf()->Count(), 3);
}

// A unit that is nowhere reads as one of no files, whatever it was named
// with; a unit found beside it keeps its file, its include file not found
// and the warning naming it.
TEST(MissingModule, AUnitNotFoundHasNoFilesAndAFoundOneKeepsItsOwn) {
    testing::TempFolder dir;
    dir.Write("Here.pas", "unit Here;\ninterface\nuses Gone;\n{$I none.inc}\nimplementation\nend.\n");
    dir.Write("Main.dpr", "program Main;\nuses Here, Nowhere, Away in 'sub\\Away.pas';\nbegin\nend.\n");
    TDriverRun run(dir / "Main.dpr");
    ASSERT_TRUE(run.Run()) << run.Error;
    for (const char* name : {"Gone", "Nowhere", "Away"}) {
        const TSourceModule* m = run.Module(name);
        ASSERT_NE(m, nullptr) << name;
        ASSERT_EQ(m->FilesNotFound().size(), 1u) << name;
        EXPECT_EQ(m->FilesNotFound()[0].Kind, TMissingKind::Unit) << name;
        EXPECT_TRUE(m->SourcePaths().empty()) << name;
        EXPECT_TRUE(m->SourceLineCounts().empty()) << name;
        EXPECT_TRUE(m->ExtraPaths().empty()) << name;
        EXPECT_TRUE(m->Warnings().empty()) << name;
        EXPECT_EQ(m->FormPath(), "") << name;
        EXPECT_EQ(m->NumTotSourceLines(), 0) << name;
        EXPECT_EQ(m->CodeLines().Count(), 0) << name;
        EXPECT_EQ(m->GetExpandedLinePath(0), "") << name;
    }
    EXPECT_EQ(run.Module("Nowhere")->MainFilePath(), "");
    // Named with its file: the errors that name it give that file.
    EXPECT_TRUE(run.Module("Away")->MainFilePath().ends_with("Away.pas")) << run.Module("Away")->MainFilePath();

    const TSourceModule* here = run.Module("Here");
    ASSERT_NE(here, nullptr);
    ASSERT_EQ(here->SourcePaths().size(), 1u);
    EXPECT_EQ(here->MainFilePath(), here->SourcePaths()[0]);
    EXPECT_TRUE(SameFileName(here->SourcePaths()[0], dir / "Here.pas")) << here->SourcePaths()[0];
    EXPECT_EQ(here->SourceLineCounts(), std::vector<int>{6});
    ASSERT_EQ(here->FilesNotFound().size(), 1u);
    EXPECT_EQ(here->FilesNotFound()[0].Name, "none.inc");
    EXPECT_EQ(here->FilesNotFound()[0].NamedAtLine, 4);
    ASSERT_EQ(here->Warnings().size(), 1u);
    EXPECT_TRUE(here->Warnings()[0].starts_with("Include file not found: none.inc (line 4 of "))
        << here->Warnings()[0];
    EXPECT_EQ(here->WarningFiles(), std::vector<std::string>{"none.inc"});
}

// The modules share the search folders they start with, and a folder one
// of them adds is its own: a unit named with its file (A in 'sub\A.pas')
// lets the unit that names it find the units it names after it there (Q),
// and no unit of another (X, beside them, used by P2, is not found).
TEST(ModuleSearch, AFolderOneUnitAddsIsSearchedForItsOwnUnitsAlone) {
    testing::TempFolder dir;
    dir.Write("Main.dpr", "program Main;\nuses P1, P2, P3;\nbegin\nend.\n");
    dir.Write("P1.pas", "unit P1;\ninterface\nuses A in 'sub\\A.pas', Q;\nimplementation\nend.\n");
    dir.Write("P2.pas", "unit P2;\ninterface\nuses X;\nimplementation\nend.\n");
    dir.Write("P3.pas", "unit P3;\ninterface\nuses B in 'sub\\B.pas';\nimplementation\nend.\n");
    for (const char* name : {"A", "Q", "X", "B"})
        dir.Write(std::string("sub/") + name + ".pas",
                  std::string("unit ") + name + ";\ninterface\nimplementation\nend.\n");
    TDriverRun run(dir / "Main.dpr");
    ASSERT_TRUE(run.Run()) << run.Error;
    for (const char* name : {"P1", "P2", "P3", "A", "Q", "B"}) {
        const TSourceModule* m = run.Module(name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_EQ(m->SourcePaths().size(), 1u) << name;
        EXPECT_TRUE(m->FilesNotFound().empty()) << name;
    }
    EXPECT_TRUE(SameFileName(run.Module("Q")->SourcePaths()[0], dir / "sub/Q.pas")) << run.Module("Q")->SourcePaths()[0];
    const TSourceModule* x = run.Module("X");
    ASSERT_NE(x, nullptr);
    EXPECT_TRUE(x->SourcePaths().empty());
    ASSERT_EQ(x->FilesNotFound().size(), 1u);
    EXPECT_EQ(x->FilesNotFound()[0].Kind, TMissingKind::Unit);
}

// Units named with their files, some in folders the run searches (as a
// folder run names every unit), some elsewhere: a unit the program names
// after them is looked for in the search folders first, then in those
// files' folders in the order they were named, and only in those named
// before it (Q0, named before B, is not found beside B); a unit that another
// names (R3, named by L1) is not looked for in the program's folders.
TEST(ModuleSearch, FoldersOfUnitsNamedWithTheirFilesFollowTheSearchFoldersInTheOrderNamed) {
    testing::TempFolder dir;
    dir.Write("Main.dpr", "program Main;\nuses A in 'one\\A.pas', L1 in 'lib\\a\\L1.pas', Q, Q0, B in 'two\\B.pas',\n"
                          "  L2 in 'lib\\b\\L2.pas', R, S, T, V;\nbegin\nend.\n");
    const auto unit = [](const std::string& Name, const std::string& Uses = {}) {
        return "unit " + Name + ";\ninterface\n" + (Uses.empty() ? std::string() : "uses " + Uses + ";\n") +
               "implementation\nend.\n";
    };
    dir.Write("lib/a/L1.pas", unit("L1", "R3"));
    for (const std::string path : {"one/A.pas", "two/B.pas", "lib/b/L2.pas", "one/Q.pas", "two/Q.pas", "two/Q0.pas",
                                   "two/R.pas", "lib/b/S.pas", "one/S.pas", "lib/a/T.pas", "two/T.pas", "two/V.pas",
                                   "one/V.pas", "two/R3.pas"}) {
        const std::string name = ExtractFileName(path);
        dir.Write(path, unit(name.substr(0, name.size() - 4)));
    }
    TDriverRun run(dir / "Main.dpr");
    run.Options.SearchDirs = dir / "lib<+>";
    ASSERT_TRUE(run.Run()) << run.Error;
    const std::vector<std::pair<const char*, const char*>> found = {
        {"A", "one/A.pas"}, {"L1", "lib/a/L1.pas"}, {"Q", "one/Q.pas"},  {"B", "two/B.pas"}, {"L2", "lib/b/L2.pas"},
        {"R", "two/R.pas"}, {"S", "lib/b/S.pas"},   {"T", "lib/a/T.pas"}, {"V", "one/V.pas"}};
    for (const auto& [name, path] : found) {
        const TSourceModule* m = run.Module(name);
        ASSERT_NE(m, nullptr) << name;
        ASSERT_EQ(m->SourcePaths().size(), 1u) << name;
        EXPECT_TRUE(SameFileName(m->SourcePaths()[0], dir / path)) << name << ": " << m->SourcePaths()[0];
    }
    for (const char* name : {"Q0", "R3"}) {
        const TSourceModule* m = run.Module(name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_TRUE(m->SourcePaths().empty()) << name << ": " << m->SourcePaths()[0];
    }
}

}  // namespace
}  // namespace orl
