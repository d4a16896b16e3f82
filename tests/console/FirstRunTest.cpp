// Two first runs at once, of two projects, by a user whose default templates
// folder is still empty: each finds every template (the one that installs
// them puts them in place all at once), and both make their sites.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "foundation/Virelan.FileUtils.h"
#include "tests/StartedProgram.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

TEST(FirstRun, TwoAtOnceBothFindEveryTemplate) {
    for (int attempt = 0; attempt < 12; ++attempt) {
        SCOPED_TRACE(attempt);
        TConsoleHome home;
        TChildReaper reaper;
        pid_t runs[2] = {-1, -1};
        for (int i = 0; i < 2; ++i) {
            const std::string name = "P" + std::to_string(i);
            WriteText(home.Root + "/" + name + ".orp", "[Project]\nPath=" + kSampleDir + "/SampleApp.dpr\nSearchDirs=" +
                                                           kSampleDir + "/Lib\n");
        }
        setenv("HOME", home.Root.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DOCUMENTS_DIR");
        for (int i = 0; i < 2; ++i) {
            const std::string orp = home.Root + "/P" + std::to_string(i) + ".orp";
            const std::string out = home.Root + "/P" + std::to_string(i) + ".out";
            runs[i] = StartProgram(ORTOLANE_ORLCMD, {orp, "/Q"}, out);
        }
        for (int i = 0; i < 2; ++i) {
            ASSERT_GT(runs[i], 0);
            const int status = WaitForProgram(runs[i]);
            const std::string output = ReadFileBytes(home.Root + "/P" + std::to_string(i) + ".out");
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
            EXPECT_EQ(output, "");
            EXPECT_TRUE(fs::exists(home.OutputRoot() + "/P" + std::to_string(i) + "/SubprogIndex.htm"));
        }
        TChildReaper::WaitForAll();
    }
}

}  // namespace
}  // namespace orl::test
