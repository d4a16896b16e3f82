// Starting an outside program with an argument vector.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "foundation/Exceptions.h"
#include "foundation/Virelan.FileUtils.h"
#include "foundation/Virelan.ShellCommand.h"

namespace orl {
namespace {

TEST(ShellCommand, ArgumentsReachTheProgramUnchangedAndOutputIsKept) {
    char pattern[] = "/tmp/orl-shell-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    int code = -1;
    // Shell characters in an argument stay plain text.
    ASSERT_TRUE(ExecuteAndWait("/bin/echo", dir, {"a b", "$(touch x);", "*"}, dir + "/out.txt", code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFileBytes(dir + "/out.txt"), "a b $(touch x); *\n");
    EXPECT_FALSE(std::filesystem::exists(dir + "/x"));
    // The working folder is the one given.
    ASSERT_TRUE(ExecuteAndWait("/bin/pwd", dir, {}, dir + "/pwd.txt", code));
    EXPECT_EQ(ReadFileBytes(dir + "/pwd.txt"), std::filesystem::canonical(dir).string() + "\n");
    ASSERT_TRUE(ExecuteAndWait("/bin/false", dir, {}, "", code));
    EXPECT_EQ(code, 1);
    std::filesystem::remove_all(dir);
}

TEST(ShellCommand, AHiddenProgramGetsNoDisplay) {
    char pattern[] = "/tmp/orl-shell-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    setenv("DISPLAY", ":77", 1);
    setenv("WAYLAND_DISPLAY", "wayland-7", 1);
    setenv("ORL_SHELL_KEPT", "kept", 1);
    const struct {
        int ShowCmd;
        const char* Seen;
    } cases[] = {
        {SW_HIDE, "[][][kept]\n"},
        {SW_SHOWNORMAL, "[:77][wayland-7][kept]\n"},
    };
    for (const auto& c : cases) {
        int code = -1;
        ASSERT_TRUE(ExecuteAndWait("/bin/sh", dir, {"-c", "echo \"[$DISPLAY][$WAYLAND_DISPLAY][$ORL_SHELL_KEPT]\""},
                                   c.ShowCmd, dir + "/env.txt", code));
        EXPECT_EQ(code, 0);
        EXPECT_EQ(ReadFileBytes(dir + "/env.txt"), c.Seen) << c.ShowCmd;
    }
    // The caller keeps its own display.
    EXPECT_STREQ(getenv("DISPLAY"), ":77");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("ORL_SHELL_KEPT");
    std::filesystem::remove_all(dir);
}

// This program ignores the signal of a file size limit (its own writes
// take the limit as an error); a program it starts gets it back, as a shell
// starts it.
TEST(ShellCommand, AProgramGetsTheFileSizeLimitsSignalBack) {
    char pattern[] = "/tmp/orl-shell-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const auto old = std::signal(SIGXFSZ, SIG_IGN);
    int code = -1;
    ASSERT_TRUE(ExecuteAndWait("/bin/grep", dir, {"^SigIgn:", "/proc/self/status"}, dir + "/out.txt", code));
    std::signal(SIGXFSZ, old);
    const std::string said = ReadFileBytes(dir + "/out.txt");
    ASSERT_EQ(said.rfind("SigIgn:", 0), 0u) << said;
    const unsigned long long ignored = std::stoull(said.substr(7), nullptr, 16);
    EXPECT_EQ(ignored & (1ull << (SIGXFSZ - 1)), 0u) << said;
    std::filesystem::remove_all(dir);
}

TEST(ShellCommand, AProgramThatCannotStartRaises) {
    int code = 0;
    try {
        ExecuteAndWait("/no/such/program", "", {"p.hhp"}, "", code);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message().rfind("Error executing \"/no/such/program p.hhp\"", 0), 0u) << e.Message();
    }
}

// Whether a process is gone: no entry, or one that has ended and waits to be
// reaped (state Z).
bool ProcessEnded(const std::string& Pid) {
    std::ifstream stat("/proc/" + Pid + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

TEST(ShellCommand, AProgramPastItsTimeLimitIsKilledWithWhatItStarted) {
    char pattern[] = "/tmp/orl-shell-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string script = dir + "/hang.sh";
    // The script starts a program of its own and then hangs itself.
    std::ofstream(script) << "#!/bin/sh\nsleep 600 &\necho $! > " << dir << "/child.pid\nsleep 600\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    int code = -1;
    // The limit must leave the script time to start its program and say
    // which: on a busy machine a longer one is tried until it has.
    std::string child;
    for (int limit = 1500; child.empty() && limit <= 96000; limit *= 4) {
        EXPECT_FALSE(ExecuteAndWait(script, dir, {}, "", code, limit));
        EXPECT_EQ(code, 128 + 9);
        child = ReadFileBytes(dir + "/child.pid");
    }
    ASSERT_FALSE(child.empty());
    // A killed process is gone a moment after the signal.
    bool ended = false;
    for (int i = 0; i < 500 && !(ended = ProcessEnded(child.substr(0, child.find('\n')))); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(ended) << child;
    // A program that ends in time is not touched.
    EXPECT_TRUE(ExecuteAndWait("/bin/true", dir, {}, "", code, 60000));
    EXPECT_EQ(code, 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orl
