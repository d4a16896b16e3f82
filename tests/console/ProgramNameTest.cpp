// A run's process is named as the program's file, as the system's process
// tools (pgrep, top, killall) find it by that name; its document workers,
// forked from it, carry the same name.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

// The help compiler the run starts near its end writes down the name its
// parent, the run's process, has while it runs.
TEST(ProgramName, TheRunsProcessIsNamedAsTheProgramsFile) {
    TConsoleHome Home;
    const std::string compiler = Home.Root + "/hhc.sh";
    const std::string seen = Home.Root + "/seen.txt";
    std::ofstream(compiler, std::ios::binary)
        << "#!/bin/sh\ncat /proc/$PPID/comm > '" << seen << "'\necho compiled > Run.chm\n";
    ::chmod(compiler.c_str(), 0700);
    WriteText(Home.Settings(), "[AppGeneral]\nChmCompilerPath=" + compiler + "\n");
    WriteText(Home.Root + "/Run.orp", "[General]\nOutputRootDir=" + Home.Root + "/Out\n"
                                      "CreateChmProjectFiles=1\nCompileChmProject=1\n[Project]\nPath=" +
                                          kSampleDir + "/SampleApp.dpr\nSearchDirs=" + kSampleDir + "/Lib\n");
    const TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    // The kernel keeps the first 15 bytes of the name.
    EXPECT_EQ(ReadFileBytes(seen), fs::path(ORTOLANE_ORLCMD).filename().string().substr(0, 15) + "\n");
}

}  // namespace
}  // namespace orl::test
