// The programs the run starts (the help compiler) see the environment the
// user gave it, whatever the user's own C library tunables are.

#include <gtest/gtest.h>

#include <string>

#include "foundation/Virelan.FileUtils.h"
#include "tests/EnvironmentProbe.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

TEST(ChildEnvironment, TheHelpCompilerSeesTheUsersOwnTunables) {
    for (const std::optional<std::string>& Own : kUsersTunables) {
        SCOPED_TRACE(Own ? "\"" + *Own + "\"" : std::string("none"));
        TConsoleHome Home;
        const TEnvironmentValue Tunables("GLIBC_TUNABLES", Own);
        const std::string compiler = Home.Root + "/hhc.sh";
        const std::string seen = Home.Root + "/seen.txt";
        WriteEnvironmentProbe(compiler, seen);
        WriteText(Home.Settings(), "[AppGeneral]\nChmCompilerPath=" + compiler + "\n");
        WriteText(Home.Root + "/Run.orp", "[General]\nOutputRootDir=" + Home.Root + "/Out\n"
                                          "CreateChmProjectFiles=1\nCompileChmProject=1\n[Project]\nPath=" +
                                              kSampleDir + "/SampleApp.dpr\nSearchDirs=" + kSampleDir + "/Lib\n");
        const TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        EXPECT_EQ(ReadFileBytes(seen), ProbedAsTheUsers(Own));
    }
}

}  // namespace
}  // namespace orl::test
