// Runs of one project at once: one makes the site, every other finds the
// output folder in use and says so, naming the run that writes there,
// whatever that run is doing at the moment; never that the folder is
// someone else's.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

// First runs, started together: the one that takes the folder writes its
// site in place and marks it as it starts, and a run that looked at the
// folder just then saw files and no mark. The moment is short, so many
// rounds are run.
TEST(ConcurrentRunsTest, RunsOfOneProjectAtOnceSayTheFolderIsInUse) {
    TConsoleHome Home;
    TChildReaper reaper;
    const std::string root = Home.Root + "/Out", site = root + "/Run";
    WriteText(Home.Root + "/Run.orp", "[General]\nOutputRootDir=" + root + "\n\n[Project]\nPath=" + kSampleDir +
                                          "/SampleApp.dpr\nSearchDirs=" + kSampleDir + "/Lib\n");
    setenv("HOME", Home.Root.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    constexpr int kRuns = 4;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove_all(root);
        std::vector<pid_t> runs;
        for (int i = 0; i < kRuns; ++i)
            runs.push_back(StartProgram(ORTOLANE_ORLCMD, {Home.Root + "/Run.orp", "/Q"},
                                        Home.Root + "/.out" + std::to_string(i)));
        int made = 0;
        for (int i = 0; i < kRuns; ++i) {
            const int status = WaitForProgram(runs[i]);
            const std::string said = ReadFileBytes(Home.Root + "/.out" + std::to_string(i));
            ASSERT_TRUE(WIFEXITED(status)) << said;
            if (WEXITSTATUS(status) == 0) {
                ++made;
                continue;
            }
            // The run it met names itself, unless it ended while this one
            // read its lock (a loaded machine): then it is not known.
            EXPECT_TRUE(said.starts_with("Another run is writing into the output folder " + site + " (ORLCMD, process ") ||
                        said.starts_with("Another run is writing into the output folder " + site + " (unknown run)"))
                << said;
        }
        TChildReaper::WaitForAll();
        EXPECT_GE(made, 1);
        EXPECT_TRUE(fs::exists(site + "/_Ortolane.site"));
        EXPECT_TRUE(fs::exists(site + "/Home.htm"));
        EXPECT_FALSE(fs::exists(root + "/.Run.lock"));
    }
}

}  // namespace
}  // namespace orl::test
