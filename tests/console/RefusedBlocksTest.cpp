// A document worker that libxml2 and libxslt are refused blocks in ends in
// the run's report of memory that ran out, naming the page it was making,
// however the worker ends: by the libraries' own report of it, or by a
// signal when one of them wrote into a block it was refused. The console
// program is built for this with the libraries' blocks refused on request in
// its workers (tests/programs/RefusingWorkers.cpp).

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>

#include "tests/console/ConsoleProgram.h"
#include "tests/console/SiteFolders.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

struct TCase {
    const char* Granted;  // blocks each worker is granted before the first refused
    bool Touched;         // the libraries write into the first block refused
};

void PrintTo(const TCase& Case, std::ostream* Out) {
    *Out << Case.Granted << " blocks granted" << (Case.Touched ? ", the first refused written into" : "");
}

class RefusedBlocksTest : public ::testing::TestWithParam<TCase> {
protected:
    void SetUp() override {
        // A sanitizer build reports a worker's fault before the fault ends
        // it: here the worker ends by the signal, as in the program users run.
        if (const char* Options = std::getenv("ASAN_OPTIONS")) SavedAsanOptions = Options;
        setenv("ASAN_OPTIONS", (SavedAsanOptions + (SavedAsanOptions.empty() ? "" : ":") + "handle_segv=0").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("ORTOLANE_TEST_REFUSE_AFTER");
        unsetenv("ORTOLANE_TEST_REFUSED_TOUCHED");
        if (SavedAsanOptions.empty()) unsetenv("ASAN_OPTIONS");
        else setenv("ASAN_OPTIONS", SavedAsanOptions.c_str(), 1);
    }
    std::string SavedAsanOptions;
    TConsoleHome Home;
};

TEST_P(RefusedBlocksTest, AWorkerRefusedBlocksEndsTheRunAsMemoryThatRanOut) {
    TChildReaper reaper;
    const std::string sources = Home.Root + "/src", root = Home.Root + "/Out", project = Home.Root + "/Run.orp";
    fs::copy(kSampleDir, sources, fs::copy_options::recursive);
    WriteText(project, "[General]\nOutputRootDir=" + root + "\n\n[Project]\nPath=" + sources +
                           "/SampleApp.dpr\nSearchDirs=" + sources + "/Lib\n");
    setenv("HOME", Home.Root.c_str(), 1);
    setenv("ORTOLANE_TEST_REFUSE_AFTER", GetParam().Granted, 1);
    setenv("ORTOLANE_TEST_REFUSED_TOUCHED", GetParam().Touched ? "1" : "0", 1);
    const std::string out = Home.Root + "/.out";
    const pid_t pid = StartProgram(ORTOLANE_ORLCMD_REFUSING_WORKERS, {project, "/Q"}, out, {}, true);
    ASSERT_GT(pid, 0);
    int status = 0;
    bool inTime = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (::waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > until) {
            inTime = false;
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    TChildReaper::WaitForAll();
    const std::string output = ReadFileBytes(out);
    EXPECT_TRUE(inTime) << output;
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_NE(WEXITSTATUS(status), 0) << output;
    EXPECT_TRUE(output.starts_with("Out of memory: the run ran out of memory while making " + root + "/Run/"))
        << output;
    for (const char* wrong : {"signal", "exit code", "worker process", "bad_alloc", "_Error"})
        EXPECT_FALSE(Contains(output, wrong)) << output;
    // A first run: no site, no lock, no staging folder.
    EXPECT_FALSE(fs::exists(root + "/Run")) << output;
    EXPECT_FALSE(fs::exists(root + "/.Run.lock"));
    EXPECT_EQ(StagingFolders(root, "Run"), std::vector<std::string>());
}

// From a worker's first block on, within its first page, and pages later.
// Well below what the busiest of eight workers takes for the sample's site
// (some 6,000 blocks, the stylesheets being compiled before they fork), so
// that some worker is refused however the pages are shared out.
INSTANTIATE_TEST_SUITE_P(Blocks, RefusedBlocksTest,
                         ::testing::Values(TCase{"0", false}, TCase{"0", true}, TCase{"200", true},
                                           TCase{"1500", false}, TCase{"1500", true}, TCase{"3000", true}),
                         [](const ::testing::TestParamInfo<TCase>& Info) {
                             return std::string("After") + Info.param.Granted +
                                    (Info.param.Touched ? "Touched" : "Said");
                         });

}  // namespace
}  // namespace orl::test
