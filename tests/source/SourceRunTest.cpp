/*
 * Drives the source layer with two runs for different targets and compares what each gives back.
 * RecordingRun fills in the two hooks needed here, module lookup by name and the report of a
 * repeated statement. The fixture prepares both runs, then each test sends the same kind of
 * request through one and the other: keywords and tokenizers, statement buffers, namespace
 * handlers and file searches. The inputs are chosen so that an answer taken from the wrong run
 * differs from the expected one.
 */
#include "source/PSourceRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "source/PCodTok.h"
#include "source/PFile.h"
#include "source/PKeyword.h"
#include "source/PNamspac.h"
#include "source/PTokBuf.h"

namespace orl {
namespace {

namespace fs = std::filesystem;

// A run of the source layer alone that knows one module and records the
// repeated statements reported to it.
class RecordingRun : public TSourceRun {
public:
    explicit RecordingRun(std::string module) : FModule(std::move(module)) {}
    // The one known module has index 0 and any other name gives -1; the comparison is exact,
    // letter case included.
    int ModuleIndexOf(const std::string& name) const override { return name == FModule ? 0 : -1; }
    void AddDuplicateLine(int moduleIndex, int line, int previousLine) override {
        Duplicates.emplace_back(moduleIndex, line, previousLine);
    }
    // Each entry holds the module index, the line of the repeat and the line of the earlier
    // statement, in that order.
    std::vector<std::tuple<int, int, int>> Duplicates;

private:
    std::string FModule;
};

class ReportedModule : public IDuplicateStatementSink {
public:
    // Differs from the 0 that ModuleIndexOf returns, so a report carrying 5 shows that the index
    // came from this sink.
    int ModuleIndex() const override { return 5; }
    std::string GetSourceLine(int) const override { return "x"; }
};

// Two runs used side by side in one process, each for another target with
// other settings: whatever the source layer reads comes from the run it was
// handed, never from the one made or used last.
class TwoSourceRuns : public ::testing::Test {
protected:
    void SetUp() override {
        // The target has to be set before InitializeKeywords, which receives nothing but the run
        // and picks the keyword set by its target.
        Old.Compiler = TCompilerVersion::BP7;
        New.Compiler = TCompilerVersion::D13Win64;
        InitializeKeywords(Old);
        InitializeKeywords(New);
    }

    // Each run knows a different module, so a name lookup that reached the other run would give
    // the opposite answer.
    RecordingRun Old{"Vcl.Forms"};
    RecordingRun New{"Vcl.Grids"};
};

TEST_F(TwoSourceRuns, EachReadsItsOwnKeywordSet) {
    TSourceRun fresh;  // has chosen none
    const struct {
        const TSourceRun* Run;
        // The target's ordinal, or -1 for a run whose keywords were never initialized; the check
        // of "begin" below relies on that sign.
        int Target;
        TCodeKind Strict;
        bool UnicodeTokenizer;
    } cases[] = {
        {&Old, Ordinal(TCompilerVersion::BP7), sNone, false},
        {&New, Ordinal(TCompilerVersion::D13Win64), sStrict, true},
        {&fresh, -1, sNone, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Target);
        EXPECT_EQ(KeywordTarget(*c.Run), c.Target);
        EXPECT_EQ(GetKeywordKind(*c.Run, "strict"), c.Strict);
        EXPECT_EQ(IsReservedWord(*c.Run, "begin"), c.Target >= 0);
        auto tokenizer = CreateTokenizer(RunKeywords(*c.Run));
        // The cast gives null for any other tokenizer class, so this tests which class the keyword
        // set led to.
        EXPECT_EQ(dynamic_cast<TUTF8Tokenizer*>(tokenizer.get()) != nullptr, c.UnicodeTokenizer);
    }
}

TEST_F(TwoSourceRuns, StatementBuffersKeyAndReportIntoTheirOwnRun) {
    TUTF8Tokenizer oldText, newText;
    oldText.Initialize("Alpha;\nAlpha;\n", RunKeywords(Old));
    newText.Initialize("Beta;\nBeta;\n", RunKeywords(New));
    auto oldBuf = std::make_unique<TStatementBuf>(&oldText, &Old);
    auto newBuf = std::make_unique<TStatementBuf>(&newText, &New);
    ReportedModule module;
    for (TStatementBuf* buf : {oldBuf.get(), newBuf.get()}) {
        buf->SetReported(true);
        buf->SetSrcMod(&module);
    }
    TToken t;
    // Keys are made from the lower-case spelling, so Alpha is stored as "alpha".
    EXPECT_EQ(Old.StringTable().GetString(oldBuf->PeekNextStringKey(t)), "alpha");
    EXPECT_EQ(New.StringTable().GetString(newBuf->PeekNextStringKey(t)), "beta");
    // A key of -1 means the text was never entered, so neither buffer wrote into the other run's
    // table.
    EXPECT_EQ(Old.StringTable().GetKey("beta"), -1);
    EXPECT_EQ(New.StringTable().GetKey("alpha"), -1);

    TCodeKind k;
    int line;
    for (TStatementBuf* buf : {oldBuf.get(), newBuf.get()}) {
        // The body must run before the test: after the first buffer t still holds toEndOfFile, and
        // a loop that tested first would skip the second buffer.
        do buf->Next(t, k, line);
        while (t != toEndOfFile);
    }
    const std::vector<std::tuple<int, int, int>> once = {{5, 1, 0}};
    EXPECT_EQ(Old.Duplicates, once);
    EXPECT_EQ(New.Duplicates, once);

    // A buffer outside a run keys nothing.
    TUTF8Tokenizer loose;
    loose.Initialize("Gamma", RunKeywords(New));
    TStatementBuf looseBuf(&loose, nullptr);
    EXPECT_EQ(looseBuf.PeekNextStringKey(t), -1);
}

TEST_F(TwoSourceRuns, NamespaceHandlersAskTheirOwnRunsModules) {
    TNamespaceHandler oldNames(nullptr, &Old), newNames(nullptr, &New), none;
    const struct {
        TNamespaceHandler* Names;
        const char* Unit;
        bool Skip;  // stands for a module of the run
    } cases[] = {
        {&oldNames, "Forms", true},  // Vcl.Forms of the old run
        {&newNames, "Forms", false},
        {&newNames, "Grids", true},
        {&oldNames, "Grids", false},
        {&none, "Forms", false},
    };
    for (const auto& c : cases) {
        c.Names->DeclaredNamespaces().Add("Vcl");
        // Reset for each row, so that a result left by the previous handler cannot pass for this
        // one.
        bool skip = false;
        int index = -1;
        c.Names->LoadPossibleNamespaces(c.Unit, skip, index);
        EXPECT_EQ(skip, c.Skip) << c.Unit;
        if (c.Skip) {
            EXPECT_EQ(index, 0) << c.Unit;
        }
    }
}

TEST_F(TwoSourceRuns, FileLookupsFollowTheirOwnRunsTargetAndExcludedFolders) {
    // The process id keeps test processes running at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("orl_two_runs_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "main");
    fs::create_directories(root / "lib");
    // The first eight characters of LongUnitName spell LongUnit, so only a target that shortens
    // names finds this file. The temporary stream closes at the end of the statement, so the text
    // is on disk before any search.
    std::ofstream(root / "main" / "LongUnit.pas") << "unit LongUnit;\n";
    std::ofstream(root / "lib" / "Shared.pas") << "unit Shared;\n";
    const std::string main = (root / "main").string(), lib = (root / "lib").string();
    New.ExcludedSearchDirs->Add(lib);  // the new run leaves the library out

    auto find = [&](const TSourceRun& run, const std::string& name, bool& excluded) {
        TStringList dirs;
        dirs.Add(main);
        dirs.Add(lib);
        std::string found;
        return FindSourceFile(run, name, main, dirs, nullptr, found, false, true, excluded);
    };
    bool excluded = false;
    // BP7 cuts unit names to eight characters; the newer target does not.
    EXPECT_TRUE(find(Old, "LongUnitName", excluded));
    EXPECT_FALSE(find(New, "LongUnitName", excluded));
    EXPECT_TRUE(find(Old, "Shared", excluded));
    EXPECT_FALSE(excluded);
    EXPECT_FALSE(find(New, "Shared", excluded));
    // The flag tells a file left out because of its folder from one that does not exist.
    EXPECT_TRUE(excluded);
    // The checks above use EXPECT, which carries on after a failure, so a failed check still
    // reaches this cleanup.
    fs::remove_all(root);
}

}  // namespace
}  // namespace orl
