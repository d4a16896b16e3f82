// A stop is obeyed whatever the parse is doing, also in a block of many
// statements whose calls cost much to resolve, and in one statement of
// hundreds of thousands of references to one field (on one line, each of
// them merged into its variable's references after the parse): SIGTERM sent
// once the run says it parses the main module ends it within moments with
// the exit code of a stopped run. The program's output is a terminal (so
// that each line is written as it is made); the test reads it as it comes.

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/console/ConsoleProgram.h"
#include "tests/console/SiteFolders.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

// A program using Units units, each declaring an overload of P that takes a
// record type of its own, and calling P once with a variable of each type.
void WriteOverloadsProject(const std::string& Dir, int Units) {
    std::string main = "program M;\nuses\n", vars = "var\n", calls = "begin\n";
    for (int i = 0; i < Units; ++i) {
        const std::string n = std::to_string(i);
        WriteText(Dir + "/U" + n + ".pas", "unit U" + n + ";\ninterface\ntype\n  TR" + n +
                                               " = record X: Integer; end;\nprocedure P(const A: TR" + n +
                                               "); overload;\nimplementation\nprocedure P(const A: TR" + n +
                                               ");\nbegin\nend;\nend.\n");
        main += "  U" + n + (i + 1 < Units ? ",\n" : ";\n");
        vars += "  V" + n + ": TR" + n + ";\n";
        calls += "  P(V" + n + ");\n";
    }
    WriteText(Dir + "/M.dpr", main + vars + calls + "end.\n");
}

// The program started with its output and errors on a new terminal, in a
// process group of its own; Master is the terminal's other end.
pid_t StartOnTerminal(const std::vector<std::string>& Args, int& Master) {
    int slave = -1;
    if (::openpty(&Master, &slave, nullptr, nullptr, nullptr) != 0) return -1;
    std::vector<char*> argv{const_cast<char*>(ORTOLANE_ORLCMD)};
    for (const std::string& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        ::close(Master);
        ::dup2(slave, 1);
        ::dup2(slave, 2);
        ::execv(ORTOLANE_ORLCMD, argv.data());
        ::_exit(127);
    }
    ::close(slave);
    return pid;
}

// Runs the project Orp (output root Root, the run named Run) again and
// again, each time sending SIGTERM AfterMs ms after its output first holds
// Wanted; a run that ended before is no case, nor one the signal reached
// once the new site was going in place. Counts the runs signalled and
// those stopped, each checked as a stopped run.
void ExpectStopsPromptly(const TConsoleHome& Home, const std::string& Orp, const std::string& Root,
                         const std::string& Run, const std::string& Wanted, std::initializer_list<int> AfterMs) {
    setenv("HOME", Home.Root.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
    int signalled = 0, stopped = 0;
    for (const int afterMs : AfterMs) {
        SCOPED_TRACE(std::to_string(afterMs) + " ms after \"" + Wanted + "\"");
        int master = -1;
        const pid_t pid = StartOnTerminal({Orp}, master);
        ASSERT_GT(pid, 0);
        // Reads the terminal until the deadline passes or the run ends;
        // true once the output holds Wanted.
        std::string output;
        const auto read = [&](TClock::time_point Deadline, const std::string& Text) {
            char buffer[4096];
            while (TClock::now() < Deadline) {
                if (!Text.empty() && output.find(Text) != std::string::npos) return true;
                pollfd p{master, POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0) continue;
                const ssize_t n = ::read(master, buffer, sizeof buffer);
                if (n <= 0) return false;  // the run has ended: its terminal is closed
                output.append(buffer, static_cast<std::size_t>(n));
            }
            return false;
        };
        const auto tail = [&] { return output.substr(output.size() > 2000 ? output.size() - 2000 : 0); };
        const bool seen = read(TClock::now() + std::chrono::seconds(120), Wanted);
        read(TClock::now() + std::chrono::milliseconds(afterMs), {});
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) {
            ::waitpid(pid, nullptr, 0);
            ::close(master);
            continue;
        }
        ++signalled;
        const auto sent = TClock::now();
        ::kill(pid, SIGTERM);
        // A hang guard, well above what the run takes: the figure is
        // measured by the benchmarks, not here.
        const auto deadline = sent + std::chrono::seconds(10);
        int status = 0;
        pid_t ended = 0;
        while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 && TClock::now() < deadline)
            read(std::min(deadline, TClock::now() + std::chrono::milliseconds(20)), {});
        if (ended == 0) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        ::close(master);
        TChildReaper::WaitForAll();
        ASSERT_TRUE(seen) << tail();
        ASSERT_NE(ended, 0) << "still running 10 s after SIGTERM";
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        // A signal that came once the new site was going in place changes
        // nothing: the run finished, its site whole. No case either.
        if (WEXITSTATUS(status) == 0 && fs::exists(Root + "/" + Run + "/Index.htm") &&
            output.find("Stopped by SIGTERM") == std::string::npos)
            continue;
        ++stopped;
        EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM) << tail();
        EXPECT_NE(output.find("Stopped by SIGTERM"), std::string::npos) << tail();
        EXPECT_EQ(StagingFolders(Root, Run), std::vector<std::string>());
        EXPECT_FALSE(fs::exists(Root + "/" + Run + "/Index.htm"));
    }
    EXPECT_GT(signalled, 0);
    EXPECT_GT(stopped, 0) << "no stop came before the run's point of no return";
}

// A project file Run.orp in Home's root for the main file Main, its sites
// under Root.
std::string WriteRunProject(const TConsoleHome& Home, const std::string& Main, const std::string& Root) {
    const std::string orp = Home.Root + "/Run.orp";
    WriteText(orp, "[General]\nOutputRootDir=" + Root + "\nCreateChmProjectFiles=0\nCompileChmProject=0\n[Project]\nPath=" +
                       Main + "\n");
    return orp;
}

TEST(StopInLongParseTest, SigtermDuringTheMainModulesCallsEndsTheRunPromptly) {
    TConsoleHome home;
    TChildReaper reaper;
    const std::string src = home.Root + "/src", root = home.Root + "/Out";
    WriteOverloadsProject(src, 1600);
    // The main module's block comes once its last unit is parsed; the
    // signal goes at moments after that, in the block or past it.
    ExpectStopsPromptly(home, WriteRunProject(home, src + "/M.dpr", root), root, "Run",
                        "Parsing unit implementation: U1599", {20, 100, 300});
}

// One statement of Terms terms, each a field of one object (A.F + A.F ...),
// or as many assignments of the field to itself on one line.
void WriteOneLineProject(const std::string& Path, int Terms, bool Assignments) {
    std::string text = "program M;\ntype\n  TA = class F: Integer; end;\nvar\n  A: TA;\n  X: Integer;\nbegin\n  ";
    text.reserve(text.size() + static_cast<std::size_t>(Terms) * 12 + 16);
    if (!Assignments) text += "X := A.F";
    for (int i = Assignments ? 0 : 1; i < Terms; ++i) text += Assignments ? "A.F := A.F; " : " + A.F";
    text += Assignments ? "\nend.\n" : ";\nend.\n";
    WriteText(Path, text);
}

TEST(StopInLongParseTest, SigtermDuringOneLineOfManyFieldReferencesEndsTheRunPromptly) {
    for (const bool assignments : {false, true}) {
        SCOPED_TRACE(assignments ? "A.F := A.F; again and again" : "X := A.F + A.F + ...");
        TConsoleHome home;
        TChildReaper reaper;
        const std::string root = home.Root + "/Out";
        std::filesystem::create_directories(home.Root + "/src");
        WriteOneLineProject(home.Root + "/src/M.dpr", assignments ? 200000 : 400000, assignments);
        ExpectStopsPromptly(home, WriteRunProject(home, home.Root + "/src/M.dpr", root), root, "Run",
                            "Parsing main module: M", {0, 100, 400});
    }
}

}  // namespace
}  // namespace orl::test
