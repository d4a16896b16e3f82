// Two runs in one process, as the windowed program makes them, start clean:
// two projects for two targets, one after the other, give the same model
// dumps as each run alone in a process of its own.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <thread>

#include "analysis/PRunResult.h"
#include "benchmarks/ModelDump.h"
#include "model/PAnalysisGlobals.h"
#include "model/PStruct.h"
#include "model/PStructure.h"
#include "model/PExpressionToken.h"
#include "model/PKnownNameKeys.h"
#include "model/PModelServices.h"
#include "model/PMathFunctionNames.h"
#include "parser/PFormatAnalyzer.h"
#include "parser/PParserHooks.h"
#include "parser/PParserServices.h"
#include "predefined/PPreDef.h"
#include "predefined/intrinsics/PFuncs.h"
#include "source/PKeyword.h"
#include "tests/analysis/DriverTestSupport.h"
#include "tests/TestRun.h"

extern char** environ;

using namespace orl;
using namespace orl::testing_driver;

namespace {

struct TProjectCase {
    const char* MainFile;
    TCompilerVersion Target;
};

// Different targets: other keywords, predefined environment and intrinsics.
const TProjectCase kCases[] = {
    {"two_runs/classic/Ledger.dpr", TCompilerVersion::D7},
    {"two_runs/modern/Sensors.dpr", TCompilerVersion::D12Win64},
};

constexpr const char* kChildVariable = "ORTOLANE_RUN_ISOLATION_CHILD";

// The numbers of the run's statement blocks, structure by structure (main
// block, else block, case labels): a run numbers its own from 1.
void WriteBlockNumbers(const TCodeHandler& Handler, std::ostream& Out) {
    const TCodeStructures& record = Handler.Structures();
    for (const IStructureList* list : {&record.IfStructures, &record.CaseStructures, &record.ForStructures,
                                       &record.RepeatStructures, &record.TryStructures, &record.WhileStructures}) {
        Out << "blocks";
        for (int i = 0; *list && i < (*list)->Count(); ++i) {
            const TStructure* s = (*list)->Get(i);
            Out << ' ' << s->ID();
            if (const auto* cond = dynamic_cast<const TCondStructure*>(s); cond && cond->ElseBlock())
                Out << '/' << cond->ElseBlock()->ID();
            if (const auto* c = dynamic_cast<const TCaseStructure*>(s))
                for (const auto& label : c->CaseLabels()) Out << ':' << label->ID();
        }
        Out << '\n';
    }
}

std::string DumpOfRun(const TProjectCase& Case) {
    TDriverRun run(kAnalysisFixtures + Case.MainFile, Case.Target);
    if (!run.Run()) return "run failed: " + run.Error;
    std::ostringstream out;
    WriteProjectDump(TRunResult(*run.Handler), out);
    WriteBlockNumbers(*run.Handler, out);
    return out.str();
}

// The run of one case in a fresh process: this test program started again on
// the disabled test below, which writes the dump to a file.
std::string DumpInOwnProcess(int CaseIndex) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("ortolane-run-" + std::to_string(getpid()) + "-" + std::to_string(CaseIndex));
    const std::string setting = std::string(kChildVariable) + "=" + std::to_string(CaseIndex) + ";" + file.string();
    std::vector<std::string> env{setting};
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string(*e).rfind(std::string(kChildVariable) + "=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=RunIsolation.DISABLED_OneRunAlone";
    std::string alsoDisabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {self.data(), filter.data(), alsoDisabled.data(), nullptr};
    // The child's own test report is not part of this test's output.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &quiet, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return "spawn failed";
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(file);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed: " + text.str();
    return text.str();
}

// The first line where two dumps differ, with its number; empty when equal.
std::string FirstDifference(const std::string& Got, const std::string& Expected) {
    std::istringstream got(Got), expected(Expected);
    std::string a, b;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(got, a));
        const bool moreB = static_cast<bool>(std::getline(expected, b));
        if (!moreA && !moreB) return std::string();
        if (moreA != moreB || a != b)
            return "line " + std::to_string(line) + ": got |" + (moreA ? a : "<end>") + "|, alone |" +
                   (moreB ? b : "<end>") + "|";
    }
}

}  // namespace

TEST(RunIsolation, DISABLED_OneRunAlone) {
    const char* setting = std::getenv(kChildVariable);
    ASSERT_NE(setting, nullptr);
    const std::string text = setting;
    const std::size_t semicolon = text.find(';');
    const int index = std::stoi(text.substr(0, semicolon));
    std::ofstream out(text.substr(semicolon + 1), std::ios::binary);
    out << DumpOfRun(kCases[index]);
}

TEST(RunIsolation, TwoProjectsForTwoTargetsInOneProcessMatchSeparateProcesses) {
    const std::string alone0 = DumpInOwnProcess(0);
    const std::string alone1 = DumpInOwnProcess(1);
    ASSERT_NE(alone0.find("module 0 Ledger"), std::string::npos) << alone0.substr(0, 400);
    ASSERT_NE(alone1.find("module 0 Sensors"), std::string::npos) << alone1.substr(0, 400);

    // One after the other in this process, then the first once more.
    EXPECT_EQ(FirstDifference(DumpOfRun(kCases[0]), alone0), "");
    EXPECT_EQ(FirstDifference(DumpOfRun(kCases[1]), alone1), "");
    EXPECT_EQ(FirstDifference(DumpOfRun(kCases[0]), alone0), "");
}

// Two runs alive at once: both are set up before either parses, and the
// first ends before the second is dumped. Each gives what it gives alone.
TEST(RunIsolation, TwoProjectsAliveTogetherMatchSeparateProcesses) {
    const std::string alone0 = DumpInOwnProcess(0);
    const std::string alone1 = DumpInOwnProcess(1);
    auto first = std::make_unique<TDriverRun>(kAnalysisFixtures + kCases[0].MainFile, kCases[0].Target);
    TDriverRun second(kAnalysisFixtures + kCases[1].MainFile, kCases[1].Target);
    first->Start();
    second.Start();
    ASSERT_NO_THROW(second.Handler->Parse());
    ASSERT_NO_THROW(first->Handler->Parse());
    std::ostringstream dump0;
    WriteProjectDump(TRunResult(*first->Handler), dump0);
    WriteBlockNumbers(*first->Handler, dump0);
    first.reset();
    std::ostringstream dump1;
    WriteProjectDump(TRunResult(*second.Handler), dump1);
    WriteBlockNumbers(*second.Handler, dump1);
    EXPECT_EQ(FirstDifference(dump0.str(), alone0), "");
    EXPECT_EQ(FirstDifference(dump1.str(), alone1), "");
}

// Two runs on two threads at the same time, each from set-up to dump.
TEST(RunIsolation, TwoProjectsOnTwoThreadsMatchSeparateProcesses) {
    const std::string alone0 = DumpInOwnProcess(0);
    const std::string alone1 = DumpInOwnProcess(1);
    for (int round = 0; round < 3; ++round) {
        std::string dump0, dump1;
        std::thread other([&dump1] { dump1 = DumpOfRun(kCases[1]); });
        dump0 = DumpOfRun(kCases[0]);
        other.join();
        EXPECT_EQ(FirstDifference(dump0, alone0), "") << "round " << round;
        EXPECT_EQ(FirstDifference(dump1, alone1), "") << "round " << round;
    }
}

// What a run sets up for itself: its keyword set, name keys, predefined slots
// and routines, hooks and services. The run's own, while it lasts.
struct TRunSetUp {
    int KeywordTarget;
    bool BeginReserved;
    bool ExitKnown;
    bool RootClassKnown;
    bool ResultKeyed;
    bool ExceptionKeyed;
    bool FreeAndNilKeyed;
    bool ServicesInstalled;
    bool MemoryHookInstalled;
    bool IntegerPredefined;
    bool AbsIsEvaluatorFunction;
};

TRunSetUp SetUpOfCurrentRun() {
    TRunSetUp s{};
    s.KeywordTarget = KeywordTarget(*TestRun);
    s.BeginReserved = IsReservedWord(*TestRun, "begin");
    s.ExitKnown = PredefinedSlots(*TestRun).Exit != nullptr && WellKnownRoutine(*TestRun, wrExit) != nullptr;
    s.RootClassKnown = PredefinedSlots(*TestRun).RootClassType != nullptr;
    s.ResultKeyed = KnownNameKeys(*TestRun).Result >= 0;
    s.ExceptionKeyed = KnownKey(*TestRun, TKnownName::Exception) >= 0;
    s.FreeAndNilKeyed = FreeAndNilNameKey(*TestRun) >= 0;
    s.ServicesInstalled = ParserServices(*TestRun) != nullptr;
    s.MemoryHookInstalled = MarkMemoryParameterHook(*TestRun) != nullptr;
    s.IntegerPredefined = PredefinedByName(*TestRun, "Integer") != nullptr;
    s.AbsIsEvaluatorFunction =
        TestRun != nullptr && IsEvaluatorFunctionKey(*TestRun, TestRun->StringTable().AddString("abs"));
    return s;
}

// A run's state is made with the run: the next run (here one that has set up
// nothing yet) finds none of it, whatever the last run's target was.
TEST(RunIsolation, ANewRunStartsWithNoneOfTheLastRunsSetUp) {
    for (const TProjectCase& c : kCases) {
        SCOPED_TRACE(c.MainFile);
        {
            TDriverRun run(kAnalysisFixtures + c.MainFile, c.Target);
            ASSERT_TRUE(run.Run()) << run.Error;
            const TRunSetUp during = SetUpOfCurrentRun();
            EXPECT_EQ(during.KeywordTarget, Ordinal(c.Target));
            EXPECT_TRUE(during.BeginReserved);
            EXPECT_TRUE(during.ExitKnown);
            EXPECT_TRUE(during.RootClassKnown);
            EXPECT_TRUE(during.ResultKeyed);
            EXPECT_TRUE(during.ExceptionKeyed);
            EXPECT_TRUE(during.FreeAndNilKeyed);
            EXPECT_TRUE(during.ServicesInstalled);
            EXPECT_TRUE(during.MemoryHookInstalled);
            EXPECT_TRUE(during.IntegerPredefined);
            EXPECT_TRUE(during.AbsIsEvaluatorFunction);
        }
        TAnalysisGlobals next;
        next.Compiler = c.Target;
        TestRun = &next;
        const TRunSetUp fresh = SetUpOfCurrentRun();
        EXPECT_EQ(fresh.KeywordTarget, -1);
        EXPECT_FALSE(fresh.BeginReserved);
        EXPECT_FALSE(fresh.ExitKnown);
        EXPECT_FALSE(fresh.RootClassKnown);
        EXPECT_FALSE(fresh.ResultKeyed);
        EXPECT_FALSE(fresh.ExceptionKeyed);
        EXPECT_FALSE(fresh.FreeAndNilKeyed);
        EXPECT_FALSE(fresh.ServicesInstalled);
        EXPECT_FALSE(fresh.MemoryHookInstalled);
        EXPECT_FALSE(fresh.IntegerPredefined);
        EXPECT_FALSE(fresh.AbsIsEvaluatorFunction);
        EXPECT_EQ(CloneCodeRecorder(next), nullptr);
        EXPECT_EQ(ExprIntrinsicSlots(*TestRun).Length, nullptr);
        for (const TAbsSubprog* f : FormatFunctions(next)) EXPECT_EQ(f, nullptr);
        TestRun = nullptr;
    }
}
