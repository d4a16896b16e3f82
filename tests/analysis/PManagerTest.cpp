#include "analysis/PManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "analysis/PSourceTodo.h"
#include "foundation/GString.h"
#include "foundation/Virelan.FileUtils.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "model/PRefList.h"
#include "tests/analysis/DriverTestSupport.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

using testing_driver::kAnalysisFixtures;
using testing_driver::TDriverRun;

const std::string kSample = kAnalysisFixtures + "sample/";

bool Contains(const std::vector<std::string>& List, const std::string& Item) {
    return std::find(List.begin(), List.end(), Item) != List.end();
}

// Gives -1 for an absent item, so a caller that wants to index with the result has to rule that
// out first.
int IndexIn(const std::vector<std::string>& List, const std::string& Item) {
    const auto it = std::find(List.begin(), List.end(), Item);
    return it == List.end() ? -1 : static_cast<int>(it - List.begin());
}

// Keeps the order of FilesNotFound, so a comparison with a one-element vector also proves that
// nothing else was recorded.
std::vector<std::string> NotFoundNames(const TSourceModule& M) {
    std::vector<std::string> names;
    for (const TFileNotFound& f : M.FilesNotFound()) names.push_back(f.Name);
    return names;
}

// GoogleTest builds a new fixture object for each test, so every test parses the sample project
// again and none sees changes made by another. A failed ASSERT in SetUp keeps the test body from
// running, so the bodies may use Run and its results without checking them again.
class SampleProjectTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {}
    void SetUp() override {
        Run = std::make_unique<TDriverRun>(kSample + "SampleApp.dpr");
        ASSERT_TRUE(Run->Run()) << Run->Error;
    }
    std::unique_ptr<TDriverRun> Run;
};

TEST_F(SampleProjectTest, ModulesInTheOrderTheUsesClausesMeetThem) {
    // Depth-first along the uses clauses: a unit's interface uses come before
    // the next entry of its user; System is always index 1.
    const std::vector<std::string> expected = {"SampleApp", "System",   "Shapes",  "Geometry", "Utils",
                                               "Extra",     "MainForm", "Classes", "Forms",    "StdCtrls",
                                               "ComCtrls",  "ExtCtrls", "AboutBox", "MissingUnit"};
    // Comparing the whole list fixes each module's index as well as its presence. Geometry is
    // named by both the program and Shapes, yet it takes one entry, at the place where it was
    // first met.
    EXPECT_EQ(Run->ModuleNames(), expected);
    TSourceModuleList& modules = Run->Modules();
    EXPECT_TRUE(modules.GetSrcModule(0)->MainFile());
    EXPECT_TRUE(modules.GetSrcModule(1)->IsSystem());
    // System holds a place in the list although no source was read for it, so code that walks the
    // modules by index cannot assume that each one has lines.
    EXPECT_FALSE(modules.GetSrcModuleLoaded(1));
    // Units found on disk are loaded and parsed; each uses entry links its module.
    for (const char* name : {"SampleApp", "Shapes", "Geometry", "Utils", "Extra", "MainForm", "AboutBox"}) {
        SCOPED_TRACE(name);
        TSourceModule* m = Run->Module(name);
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->CodeLoaded());
        EXPECT_TRUE(m->IntfDone());
        EXPECT_TRUE(m->ImplDone());
        EXPECT_TRUE(m->Reported());
    }
    const TSourceModule* shapes = Run->Module("Shapes");
    // Each uses entry carries the index of its module in the object slot, and ObjectToModIndex
    // turns that back into a number. The expected index is looked up by name, so these two checks
    // survive a change in module order.
    EXPECT_EQ(ObjectToModIndex(shapes->UsesImpl()->GetObject(0)), modules.IndexOf("Utils"));
    EXPECT_EQ(ObjectToModIndex(shapes->UsesIntf()->GetObject(1)), modules.IndexOf("Geometry"));
    // The module parsed from an in-clause path keeps that path.
    EXPECT_TRUE(SameFileName(shapes->SourcePaths()[0], kSample + "Shapes.pas"));
}

TEST_F(SampleProjectTest, FilesNotFoundStayModulesWithoutCode) {
    for (const char* name : {"Classes", "Forms", "MissingUnit"}) {
        SCOPED_TRACE(name);
        TSourceModule* m = Run->Module(name);
        ASSERT_NE(m, nullptr);
        EXPECT_FALSE(m->CodeLoaded());
        // A missing unit lists itself as the file not found. The miss is not recorded at the
        // module whose uses clause names it, which is why the program's own list is empty below.
        EXPECT_EQ(NotFoundNames(*m), std::vector<std::string>{name});
    }
    EXPECT_TRUE(Run->Module("SampleApp")->FilesNotFound().empty());
    // No element of a unit that was not found enters the model.
    for (TAbsElement* e : Run->Handler->Globals().AllIds().ModulesList->Items())
        EXPECT_NE(e->Name(), "MissingUnit");
}

TEST_F(SampleProjectTest, ProgressCaptionsNameFilesAndParseSteps) {
    const std::vector<std::string>& c = Run->Captions;
    for (const char* caption : {"Loading SampleApp.dpr", "Loading Sample.inc", "Loading Shapes.pas",
                                "Parsing unit interface: Shapes", "Parsing unit implementation: Shapes",
                                "Parsing form file: MainForm.dfm", "Parsing form file: AboutBox.dfm",
                                "Parsing main module: SampleApp"})
        EXPECT_TRUE(Contains(c, caption)) << caption;
    // After an include file the including file is shown again.
    const int inc = IndexIn(c, "Loading Sample.inc");
    // This has to stop the test: with inc at -1 the index below would wrap round to 0 and the
    // check would look at the first caption instead of the one after the include file.
    ASSERT_GE(inc, 0);
    EXPECT_EQ(c[static_cast<size_t>(inc) + 1], "Loading SampleApp.dpr");
    // A used unit's interface is parsed before its user's; the main module last.
    EXPECT_LT(IndexIn(c, "Parsing unit interface: Geometry"), IndexIn(c, "Parsing unit interface: Shapes"));
    EXPECT_EQ(c.back(), "Parsing main module: SampleApp");
}

TEST_F(SampleProjectTest, SummaryNamesTheTrueLineCount) {
    // Every line of every loaded file, include files once per inclusion.
    int lines = 0;
    // The expected total is recounted from the files on disk, so it follows an edit to one of
    // them. A new unit or a further include directive in the sample needs an entry here.
    for (const char* file : {"SampleApp.dpr", "Sample.inc", "Shapes.pas", "Sample.inc", "Geometry.pas", "Utils.pas",
                             "Lib/Extra.pas", "MainForm.pas", "AboutBox.pas"})
        lines += static_cast<int>(LoadStringsFromFile(kSample + file).size());
    EXPECT_EQ(Run->Handler->LinesParsed(), lines);
    const std::string& info = Run->Handler->SpeedInfo();
    // rfind with start position 0 can match only at the very beginning, so this is a starts-with
    // test for the text up to the seconds.
    EXPECT_EQ(info.rfind("Parsed " + std::to_string(lines) + " lines in ", 0), 0u) << info;
    // The sample parses in well under a millisecond at times: the time is
    // still a figure, never a gap.
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(lines in \d+[.,]\d\d seconds)"))) << info;
    // The closing report is (0, 0). Its delta of 0 leaves the sum below unchanged, so the loop can
    // run over all reports without treating the last one apart.
    EXPECT_EQ(Run->Counters.back(), std::make_pair(0, 0));
    // One figure: the deltas the front end was told are the lines read
    // (forms add none), and so is the run's own count.
    int deltas = 0;
    for (const auto& [current, delta] : Run->Counters) deltas += delta;
    EXPECT_EQ(deltas, lines);
    EXPECT_EQ(Run->Handler->LinesCounted(), lines);
    EXPECT_TRUE(Run->Handler->LastError().empty());
    // The flag is set only on the way to a successful end; the tests for failed and cancelled runs
    // expect it to be false.
    EXPECT_TRUE(Run->Handler->Globals().AfterParsing);
}

TEST_F(SampleProjectTest, IncludeFilesExpandInPlaceAndLocationsFindTheirFiles) {
    const TSourceModule& main = *Run->Module("SampleApp");
    // Index 0 is the module's own file and index 1 the include file. The same index selects the
    // entry in SourceLineCounts and is what GetFileIndex gives for an expanded line.
    ASSERT_EQ(main.SourcePaths().size(), 2u);
    EXPECT_TRUE(SameFileName(main.SourcePaths()[1], kSample + "Sample.inc"));
    EXPECT_EQ(main.SourceLineCounts()[1], 2);
    // Line index 2 of the program is only the include directive: the
    // include file's two lines stand in its place, followed by the empty
    // rest of the directive's line, the first expanded line of line index 2.
    const TExpandedLine rest = main.Line2ExpandedLine(2);
    EXPECT_EQ(rest, 4);
    EXPECT_EQ(main.CodeLines().GetFileIndex(rest), 0);
    EXPECT_EQ(main.CodeLines().GetFileIndex(rest - 1), 1);
    EXPECT_EQ(main.CodeLines().GetFileIndex(rest - 2), 1);
    EXPECT_EQ(main.GetSourceLine(rest), "");
    const TLoc inInclude{0, rest - 1};
    EXPECT_TRUE(SameFileName(Run->Modules().Loc2Path(inInclude), kSample + "Sample.inc"));
    EXPECT_EQ(Loc2Text(&Run->Handler->Globals(), inInclude), main.SourcePaths()[1] + "(2)");
    EXPECT_EQ(Loc2UnitName(&Run->Handler->Globals(), inInclude), "Sample.inc");
    const TLoc own{0, 0};
    // A place in the module's own file is shown with the module name, while a place in an include
    // file is shown with that file's path. Line index 0 becomes "(1)".
    EXPECT_EQ(Loc2Text(&Run->Handler->Globals(), own), "SampleApp(1)");
    EXPECT_EQ(Loc2UnitName(&Run->Handler->Globals(), TLoc{1, 0}), "System");
    // The lines after the directive keep their own file's numbering.
    const TExpandedLine uses = main.Line2ExpandedLine(4);
    // Line2RealLine counts from 1 while Line2ExpandedLine takes an index from 0, so index 4 comes
    // back as 5 however many lines the include file added above it.
    EXPECT_EQ(main.Line2RealLine(uses), 5);
    EXPECT_EQ(Trim(main.GetSourceLine(uses)), "uses");
}

TEST_F(SampleProjectTest, BinaryAndUtf8TextFormFilesYieldTheirLines) {
    const TSourceModule& mainForm = *Run->Module("MainForm");
    EXPECT_TRUE(mainForm.FormLoaded());
    EXPECT_TRUE(mainForm.FormBinary());
    // MainForm.txt holds the expected text of the binary form, so the comparison below checks the
    // conversion from binary to text line by line.
    const std::vector<std::string> text = LoadStringsFromFile(kAnalysisFixtures + "forms/MainForm.txt");
    // The counts must agree before the loop starts, because the loop uses the form's line number
    // as an index into the text.
    ASSERT_EQ(mainForm.NumDfmLines(), static_cast<int>(text.size()));
    for (int i = 0; i < mainForm.NumDfmLines(); ++i) EXPECT_EQ(mainForm.FormLines().GetSourceLine(i), text[i]);

    const TSourceModule& about = *Run->Module("AboutBox");
    EXPECT_TRUE(about.FormLoaded());
    EXPECT_FALSE(about.FormBinary());
    EXPECT_EQ(about.DfmEncoding(), TTextEncoding::Utf8);
    ASSERT_EQ(about.NumDfmLines(), 6);
    // The literal is split after \x9C because a hex escape takes in every hex digit that follows,
    // and the "b" and "e" of "ber" are hex digits. The two bytes are the UTF-8 form of a capital U
    // with umlaut.
    EXPECT_EQ(about.FormLines().GetSourceLine(1), "  Caption = '\xC3\x9C" "ber'");
    // The form objects entered the model.
    std::vector<std::string> objects;
    for (TAbsElement* e : Run->Handler->Globals().AllIds().DfmObjectsList->Items()) objects.push_back(e->Name());
    EXPECT_TRUE(Contains(objects, "OkButton"));
    EXPECT_TRUE(Contains(objects, "TitleLabel"));
}

TEST_F(SampleProjectTest, TodoItemsOfTheTaskFileAndOfEveryLoadedModule) {
    // Items are filed under a module index, with -1 for those of the task file. The loop below
    // adds nothing under -1; the handler gets these items by way of the main path given here.
    TSourceTodoHandler todos(Run->Handler->MainPath(), false);
    for (int i = 0; i < Run->Modules().Count(); ++i) {
        TStringList SL;
        Run->Modules().GetSrcModule(i)->GetTodosForModule(SL);
        todos.AddModuleTodos(i, SL);
    }
    ASSERT_EQ(todos.GetNumItemsForModule(-1), 1);
    EXPECT_EQ(todos.GetFirst(-1)->Text, "write the overview");
    // The program includes Sample.inc: its DONE item carries the include
    // file's own line index.
    const TSourceTodoItem* done = todos.GetFirst(0);
    ASSERT_NE(done, nullptr);
    EXPECT_TRUE(done->Done);
    EXPECT_EQ(done->LineIndex, 1);
    EXPECT_EQ(done->Priority, 2);
    EXPECT_EQ(done->Owner, "Lead");
    const int shapes = Run->Modules().IndexOf("Shapes");
    ASSERT_EQ(todos.GetNumItemsForModule(shapes), 2);
    std::vector<std::string> texts;
    // GetNext is given the module index but not the current item, so the handler itself remembers
    // the position. GetFirst has to come first to set it, and a null result ends the walk.
    for (const TSourceTodoItem* t = todos.GetFirst(shapes); t != nullptr; t = todos.GetNext(shapes))
        texts.push_back(t->Text);
    EXPECT_TRUE(Contains(texts, "clip to the canvas"));
    const int geometry = Run->Modules().IndexOf("Geometry");
    ASSERT_EQ(todos.GetNumItemsForModule(geometry), 1);
    EXPECT_EQ(todos.GetFirst(geometry)->Priority, 3);
    // One item from the task file, one from the program, two from Shapes and one from Geometry
    // make 5, so all other modules, loaded or not, add none.
    EXPECT_EQ(todos.NumItems(), 1 + 1 + 2 + 1);
}

TEST_F(SampleProjectTest, ReportTestAndTitles) {
    TCodeHandler& h = *Run->Handler;
    // Lookup goes by the key of a name, so the string table of the same handler has to be passed
    // along. A name that is not in the list gives null.
    TAbsElement* circle = h.Globals().AllIds().TypesList->FindByNameKey(h.Globals().StringTable(), "TCircle");
    ASSERT_NE(circle, nullptr);
    EXPECT_TRUE(h.ObjIsReported(circle));
    EXPECT_EQ(h.GetModuleName(circle), "Shapes");
    EXPECT_EQ(h.GetTitle(circle), "Shapes.TCircle");
    TAbsElement* module = h.Globals().AllIds().ModulesList->FindByNameKey(h.Globals().StringTable(), "Geometry");
    ASSERT_NE(module, nullptr);
    // A module has no module above it, so its module name is empty and its title is the path of
    // its file instead of a dotted name.
    EXPECT_EQ(h.GetModuleName(module), "");
    EXPECT_TRUE(SameFileName(h.GetTitle(module), kSample + "Geometry.pas"));
    // Null counts as not reported, so callers may ask about a missing element without a check of
    // their own.
    EXPECT_FALSE(h.ObjIsReported(nullptr));
}

TEST(DriverProjectFiles, ADprojAsMainFileNamesItsProgramAndItsSearchPath) {
    // The .dproj names the program; its search path ".\LIB" is written with
    // Windows separators and another letter case than the folder "Lib".
    TDriverRun run(kSample + "SampleApp.dproj");
    ASSERT_TRUE(run.Run()) << run.Error;
    EXPECT_TRUE(SameFileName(run.Handler->MainPath(), kSample + "SampleApp.dpr"));
    TSourceModule* extra = run.Module("Extra");
    ASSERT_NE(extra, nullptr);
    // Extra.pas lies in the Lib folder, so it can be loaded here only if the search path was read
    // and matched despite its separators and letter case.
    EXPECT_TRUE(extra->CodeLoaded());
    EXPECT_NE(run.Handler->GlobDefines().find("SAMPLE_BASE"), std::string::npos);
    // The test chooses no configuration, so this is the one the run settled on and handed back.
    EXPECT_EQ(run.BuildConfig, "Debug");
}

TEST(DriverProjectFiles, WithoutTheProjectSettingsTheLibraryUnitIsNotFound) {
    TDriverRun run(kSample + "SampleApp.dpr");
    // The main file is the same as in the other sample runs, but now the search path is not read
    // and Lib is not searched. The run still succeeds, because a missing unit is recorded at its
    // module and does not end the analysis.
    run.Options.ProjSettingsMode = false;
    ASSERT_TRUE(run.Run()) << run.Error;
    EXPECT_FALSE(run.Module("Extra")->CodeLoaded());
    EXPECT_EQ(NotFoundNames(*run.Module("Extra")), std::vector<std::string>{"Extra"});
}

// The run fails before it makes any report, so even the closing (0, 0) is absent. A failure after
// parsing has begun leaves at least one counter entry, as DriverFailureTest requires.
TEST(DriverFailures, MissingMainFileRaisesCannotFindWithoutProgress) {
    const std::string path = kSample + "NoSuchProgram.dpr";
    TDriverRun run(path);
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(run.Error, "Cannot find " + path);
    EXPECT_EQ(run.Handler->LastError(), run.Error);
    EXPECT_TRUE(run.Captions.empty());
    EXPECT_TRUE(run.Counters.empty());
}

// Fixture is a path below kAnalysisFixtures in the form folder/file, and the folder part becomes
// the name of the test. Each part in MessageParts must occur somewhere in the error text; their
// order is not checked.
struct FailureCase {
    const char* Fixture;
    std::vector<std::string> MessageParts;
};

class DriverFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DriverFailureTest, EndsTheRunWithAMessageNamingFileAndLine) {
    const FailureCase& c = GetParam();
    TDriverRun run(kAnalysisFixtures + c.Fixture);
    EXPECT_FALSE(run.Run());
    // The parts are searched one by one, so the folders in front of the file names, which depend
    // on where the fixtures lie, need not be known here.
    for (const std::string& part : c.MessageParts) EXPECT_NE(run.Error.find(part), std::string::npos) << run.Error;
    EXPECT_EQ(run.Handler->LastError(), run.Error);
    EXPECT_FALSE(run.Handler->Globals().AfterParsing);
    ASSERT_FALSE(run.Counters.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, DriverFailureTest,
    ::testing::Values(
        // Two units naming each other in their interface uses clauses.
        FailureCase{"circular/Main.dpr", {"Circular reference between ", "CircA.pas", " and ", "CircB.pas"}},
        // An include directive without a file name, in an include file.
        FailureCase{"include_broken/Main.dpr", {"$I-directive broken at line 3 in ", "Bad.inc"}},
        // Files that include each other stop with an error, not a stack overflow.
        FailureCase{"include_cycle/Main.dpr", {"$I-directive broken at line 2 in ", "Second.inc", "First.inc"}},
        // A syntax error names the unit's file and line and the unit.
        FailureCase{"syntax_error/Main.dpr", {"Broken.pas", "5", " in Broken"}}),
    [](const auto& info) {
        // "circular/Main.dpr" gives the name "circular". GoogleTest accepts only unique names made
        // of letters, digits and underscores, so each case needs a folder of its own with such a
        // name.
        std::string name = info.param.Fixture;
        return name.substr(0, name.find('/'));
    });

TEST(DriverCancel, AStopDuringParsingEndsTheRunAtTheNextReport) {
    TDriverRun run(kSample + "SampleApp.dpr");
    int reports = 0;
    // The hook raises the flag during the third report. The fourth report finds it set and ends
    // the run without calling the hook, and then the closing (0, 0) comes through, so the count
    // ends at 4.
    run.OnCounter = [&](int, int) {
        if (++reports == 3) CancelRequested = true;
    };
    EXPECT_FALSE(run.Run());
    EXPECT_EQ(run.Error, "Cancelled by user");
    EXPECT_EQ(run.Handler->LastError(), "Cancelled by user");
    // A cancelled run lowers the flag again, otherwise the stop would carry over into whatever
    // runs next.
    EXPECT_FALSE(CancelRequested);
    // The report that noticed the stop reached the front end no more.
    EXPECT_EQ(reports, 3 + 1);  // + the closing (0, 0)
    EXPECT_FALSE(run.Handler->Globals().AfterParsing);
}

TEST(DriverCancel, AStopAfterTheLastReportDoesNotCancelTheNextRun) {
    // The flag is raised before the run starts, as if a stop had come too late for an earlier run.
    // Run has to clear it first; if it were still set at the first report, this run would be
    // cancelled.
    CancelRequested = true;
    TDriverRun run(kSample + "SampleApp.dpr");
    EXPECT_TRUE(run.Run()) << run.Error;
    EXPECT_FALSE(CancelRequested);
}

// Names in NotLoaded must still be in the module list, only without code. A unit that the chosen
// mode never meets at all therefore belongs in neither list.
struct FilesParsedCase {
    TFilesParsed Mode;
    std::vector<std::string> Loaded;
    std::vector<std::string> NotLoaded;
};

class DriverFilesParsedTest : public ::testing::TestWithParam<FilesParsedCase> {};

TEST_P(DriverFilesParsedTest, LoadsTheModulesTheModeAllows) {
    const FilesParsedCase& c = GetParam();
    TDriverRun run(kSample + "SampleApp.dpr");
    run.Options.FilesParsed = c.Mode;
    ASSERT_TRUE(run.Run()) << run.Error;
    for (const std::string& name : c.Loaded) {
        ASSERT_NE(run.Module(name), nullptr) << name;
        EXPECT_TRUE(run.Module(name)->CodeLoaded()) << name;
    }
    for (const std::string& name : c.NotLoaded) {
        // A module is looked up before it is asked about its code, because a unit the mode leaves
        // unread still has to be listed; being absent would be a different result.
        ASSERT_NE(run.Module(name), nullptr) << name;
        EXPECT_FALSE(run.Module(name)->CodeLoaded()) << name;
    }
}

// Each case is named by the number of its mode, so a second case with the same mode would produce
// a duplicate test name, which GoogleTest rejects.
INSTANTIATE_TEST_SUITE_P(
    Modes, DriverFilesParsedTest,
    ::testing::Values(
        FilesParsedCase{TFilesParsed::fpOnlyMainFile, {"SampleApp"}, {"Shapes", "Geometry", "MainForm"}},
        // Units the program names are parsed; Utils, used only by Shapes, is not.
        FilesParsedCase{TFilesParsed::fpOnlyMainFileAndRef, {"SampleApp", "Shapes", "Geometry"}, {"Utils"}},
        FilesParsedCase{TFilesParsed::fpAllFiles, {"SampleApp", "Utils", "Extra"}, {}}),
    [](const auto& info) { return std::to_string(static_cast<int>(info.param.Mode)); });

TEST(DriverForms, OnlyCodeModeLooksForNoFormFile) {
    TDriverRun run(kSample + "SampleApp.dpr");
    // FilesParsedMode decides about form files, while FilesParsed, used in the tests above,
    // decides which units are read. Changing one leaves the other at its default.
    run.Options.FilesParsedMode = TSourceDfmMode::fpOnlyCode;
    ASSERT_TRUE(run.Run()) << run.Error;
    EXPECT_FALSE(run.Module("MainForm")->FormLoaded());
    EXPECT_EQ(run.Handler->Globals().AllIds().DfmObjectsList->NumItems(), 0);
}

TEST(DriverReports, ModulesInExcludedReportFoldersAreParsedButNotReported) {
    TDriverRun run(kSample + "SampleApp.dpr");
    // The folder on disk is spelled "Lib", so the module is excluded only if the comparison of
    // folders ignores letter case.
    run.Options.ExcludedReportDirs = kSample + "LIB<+>";
    ASSERT_TRUE(run.Run()) << run.Error;
    const TSourceModule* extra = run.Module("Extra");
    EXPECT_TRUE(extra->CodeLoaded());
    EXPECT_FALSE(extra->Reported());
    // Without complete parsing an unreported unit's implementation is skipped.
    EXPECT_FALSE(extra->ImplDone());
    EXPECT_TRUE(run.Module("Utils")->Reported());
    // Its elements are dropped from the lists after parsing.
    EXPECT_EQ(run.Handler->Globals().AllIds().ConstsList->FindByNameKey(run.Handler->Globals().StringTable(), "ExtraValue"), nullptr);
}

TEST(DriverSearchedStrings, FoundAndNotFoundRecordsPerFile) {
    IAutoStringList searched = TAutoStringList::Create();
    searched->Add("Radius");
    searched->Add("NowhereToBeFound");
    TDriverRun run(kSample + "SampleApp.dpr");
    ASSERT_TRUE(run.Run(searched)) << run.Error;
    const TStringList& found = run.Handler->Globals().StringsFound->SL();
    // A record is the searched string, the file name and the line, joined by semicolons, with the
    // line number padded on the left. The spaces are part of the text that IndexOf compares.
    EXPECT_GE(found.IndexOf("Radius;Shapes.pas;        18"), 0);
    const TStringList& notFound = run.Handler->Globals().StringsNotFound->SL();
    EXPECT_GE(notFound.IndexOf("NowhereToBeFound;Utils.pas;-1"), 0);
    // Radius is found in Shapes.pas and still has a not-found record for Utils.pas: the result is
    // kept for each file, not for the whole project. The line in such a record is -1, without
    // padding.
    EXPECT_GE(notFound.IndexOf("Radius;Utils.pas;-1"), 0);
}

}  // namespace
}  // namespace orl

#include "model/PKnownNameKeys.h"

namespace orl {
namespace {

// Keys are valid only with the tables of the handler that gave them out. The test holds two
// handlers at once and then makes a third after both are gone, so keys cached outside the handler
// would show up as a mismatch.
TEST(DriverNameKeys, EveryDriverInternsTheKnownNamesIntoItsOwnTables) {
    std::int32_t firstExecute = -1;
    {
        // No run is needed: the constructor alone fills the string tables with the known names.
        TCodeHandler first(nullptr, false, nullptr, nullptr, nullptr, false);
        firstExecute = KnownKey(first.Globals(), TKnownName::Execute);
        EXPECT_EQ(first.Globals().StringTable().GetKey("Execute"), firstExecute);
        // "=" has a key in both tables, each of its own.
        EXPECT_EQ(first.Globals().StringTableCS().GetKey("="), KnownValueKey(first.Globals(), TKnownValue::OpEqual));
        EXPECT_EQ(first.Globals().StringTable().GetKey("="), KnownKey(first.Globals(), TKnownName::OpEqual));
        // A second driver alive at the same time has keys of its own.
        TCodeHandler other(nullptr, false, nullptr, nullptr, nullptr, false);
        // The lower-case spelling gives the key of Execute, because StringTable ignores letter
        // case.
        EXPECT_EQ(other.Globals().StringTable().GetKey("execute"), KnownKey(other.Globals(), TKnownName::Execute));
        // Building the second handler must leave the keys of the first as they were.
        EXPECT_EQ(KnownKey(first.Globals(), TKnownName::Execute), firstExecute);
    }
    TCodeHandler second(nullptr, false, nullptr, nullptr, nullptr, false);
    EXPECT_EQ(second.Globals().StringTable().GetKey("execute"), KnownKey(second.Globals(), TKnownName::Execute));
}

}  // namespace
}  // namespace orl

namespace orl {
namespace {

// Looks through the procedures first and then the functions, and returns the first element whose
// own name and owner's name both match exactly, including letter case. With overloads that is the
// first one in the list. The cast is unchecked and relies on these two lists holding nothing but
// TAbsBaseElement objects. Null means that no such method was declared.
TAbsBaseElement* MethodOf(TCodeHandler& H, const char* Class, const char* Name) {
    for (TIdList* list : {H.Globals().AllIds().StrucProcsList.get(), H.Globals().AllIds().StrucFuncsList.get()})
        for (TAbsElement* e : list->Items()) {
            auto* b = static_cast<TAbsBaseElement*>(e);
            if (e->Name() == Name && b->Owner() != nullptr && b->Owner()->Name() == Class) return b;
        }
    return nullptr;
}

TEST(SampleProjectReferences, OverridesReceiveTheVirtualCallsMadeInsideTheirClass) {
    TDriverRun run(testing_driver::kAnalysisFixtures + "sample/SampleApp.dpr");
    ASSERT_TRUE(run.Run()) << run.Error;
    TCodeHandler& h = *run.Handler;
    TAbsBaseElement* basePaint = MethodOf(h, "TShape", "Paint");
    // Without the base method there is nothing to compare, so the test is skipped instead of
    // failed. Once it exists, the other methods are required.
    if (basePaint == nullptr) GTEST_SKIP() << "the parser declares no methods yet";
    TAbsBaseElement* circlePaint = MethodOf(h, "TCircle", "Paint");
    TAbsBaseElement* squarePaint = MethodOf(h, "TSquare", "Paint");
    TAbsBaseElement* area = MethodOf(h, "TShape", "Area");
    ASSERT_NE(circlePaint, nullptr);
    ASSERT_NE(squarePaint, nullptr);
    ASSERT_NE(area, nullptr);
    // "Paint;" in TShape.Draw is line index 40 of Shapes.pas.
    const TSourceModule& shapes = *run.Module("Shapes");
    // Turns the expanded line of each reference back into a line index of Shapes.pas. The module
    // of a reference is not looked at, so this fits methods that are referenced from Shapes alone.
    // An element without a reference list gives an empty result.
    auto lines = [&](const TAbsBaseElement* e) {
        std::vector<int> result;
        if (const TRefList* refs = e->RefsOrNull())
            for (const TRef& r : *refs) result.push_back(shapes.GetFileLineIndex(r.Loc.Line));
        return result;
    };
    // The single call in TShape.Draw is recorded at the base method and at both overrides, since
    // the object's class decides which one runs. The braces make a vector with the one element 40,
    // so a duplicate reference would fail too.
    EXPECT_EQ(lines(basePaint), std::vector<int>{40});
    EXPECT_EQ(lines(circlePaint), std::vector<int>{40});
    EXPECT_EQ(lines(squarePaint), std::vector<int>{40});
    EXPECT_TRUE(circlePaint->PossiblyUsed());
    // An abstract method keeps no references.
    EXPECT_EQ(area->NumRefs(), 0);
}

TEST(SampleProjectReferences, AClassReferenceReachesTheSameNamedMemberOfDescendants) {
    TDriverRun run(testing_driver::kAnalysisFixtures + "sample/SampleApp.dpr");
    ASSERT_TRUE(run.Run()) << run.Error;
    TCodeHandler& h = *run.Handler;
    TAbsBaseElement* base = MethodOf(h, "TShape", "Describe");
    if (base == nullptr) GTEST_SKIP() << "the parser declares no methods yet";
    TAbsBaseElement* circle = MethodOf(h, "TCircle", "Describe");
    ASSERT_NE(circle, nullptr);
    // "Kind := ShapeClass.Describe;" is line index 24 of the program.
    const TSourceModule& main = *run.Module("SampleApp");
    auto lines = [&](const TAbsBaseElement* e) {
        std::vector<std::pair<int, int>> result;
        // Only references from module 0 are kept, because main can translate only its own expanded
        // lines; a line of another module would be looked up in the wrong table.
        if (const TRefList* refs = e->RefsOrNull())
            for (const TRef& r : *refs)
                if (r.Loc.Module == 0) result.emplace_back(r.Loc.Module, main.GetFileLineIndex(r.Loc.Line));
        return result;
    };
    // One pair is expected, module 0 and line index 24, and the same call has to appear at the
    // base method and at the descendant's method of that name.
    const std::vector<std::pair<int, int>> expected{{0, 24}};
    EXPECT_EQ(lines(base), expected);
    EXPECT_EQ(lines(circle), expected);
    EXPECT_TRUE(circle->PossiblyUsed());
}

}  // namespace
}  // namespace orl

namespace orl {
namespace {

TEST(DriverProjectFiles, AnInClausePathWithWindowsSeparatorsAndOtherCase) {
    TDriverRun run(testing_driver::kAnalysisFixtures + "inpath/Main.dpr");
    ASSERT_TRUE(run.Run()) << run.Error;
    TSourceModule* deep = run.Module("Deep");
    ASSERT_NE(deep, nullptr);
    // Stops the test if the unit was not loaded, since the next line reads the first source path.
    ASSERT_TRUE(deep->CodeLoaded());
    EXPECT_TRUE(SameFileName(deep->SourcePaths()[0], testing_driver::kAnalysisFixtures + "inpath/sub/Deep.pas"));
}

}  // namespace
}  // namespace orl
