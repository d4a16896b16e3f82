// What the HTML Help compiler writes goes into its log in the site, up to a
// bound: a compiler that writes on and on, or leaves a process behind that
// does, neither fills the disk nor writes into the site once the run is
// over.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kKept = std::uintmax_t{16} << 20;

struct TCompiler {
    const char* Name;
    const char* Script;  // the compiler, a shell script run in the site's folder
};

void PrintTo(const TCompiler& Compiler, std::ostream* Out) { *Out << Compiler.Name; }

class HelpCompilerOutputTest : public ::testing::TestWithParam<TCompiler> {};

TEST_P(HelpCompilerOutputTest, TheLogKeepsABoundedPartAndNothingWritesAfterTheRun) {
    TConsoleHome Home;
    const std::string compiler = Home.Root + "/hhc.sh", root = Home.Root + "/Out";
    WriteText(compiler, GetParam().Script);
    fs::permissions(compiler, fs::perms::owner_all);
    WriteText(Home.Settings(), "[AppGeneral]\nChmCompilerPath=" + compiler + "\n");
    WriteText(Home.Root + "/Run.orp", "[General]\nOutputRootDir=" + root +
                                          "\nCreateChmProjectFiles=1\nCompileChmProject=1\nJustKeepChmFile=0\n"
                                          "[Project]\nPath=" + kSampleDir + "/SampleApp.dpr\nSearchDirs=" +
                                          kSampleDir + "/Lib\n");
    TChildReaper reaper;
    const TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"}, {}, 120000);
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    const std::string log = root + "/Run/Run.log";
    ASSERT_TRUE(fs::exists(log)) << r.Output;
    const std::uintmax_t size = fs::file_size(log);
    EXPECT_GT(size, kKept);
    EXPECT_LT(size, kKept + 100);
    const std::string text = ReadFileBytes(log);
    EXPECT_TRUE(text.ends_with(" more bytes of output were not kept)\n")) << text.substr(text.size() - 200);
    // A while later, the log is as the run left it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(fs::file_size(log), size);
    EXPECT_TRUE(fs::exists(root + "/Run/Run.chm"));
}

INSTANTIATE_TEST_SUITE_P(
    Compilers, HelpCompilerOutputTest,
    ::testing::Values(
        // 40 MiB of errors, then the help file.
        TCompiler{"WritesMuch", "#!/bin/sh\nhead -c 41943040 /dev/zero | tr '\\0' e >&2\necho compiled > Run.chm\n"},
        // A process left behind that writes on (512 MiB at most, should it
        // be let); the help file made.
        TCompiler{"LeavesAWriterBehind",
                  "#!/bin/sh\nhead -c 536870912 /dev/zero | tr '\\0' w >&2 &\nsleep 1\necho compiled > Run.chm\n"}),
    [](const ::testing::TestParamInfo<TCompiler>& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace orl::test
