// The windowed program started under a shell's limits of open files and of
// address space (ulimit -n, ulimit -v): "ORL <project> /AUTO" ends by itself,
// either having made the site or saying on standard error what it lacks,
// with an exit code of its own; never a hang, never the end by a signal of
// a library that found itself short of them.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/KeptEnvironment.h"
#include "tests/gui/OwnDisplay.h"
#include "tests/gui/SampleWindowRun.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

// A sanitizer build maps its shadow memory at start, more address space
// than any limit here.
bool SanitizedBuild() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#else
    return false;
#endif
}

struct TLimits {
    rlim_t SoftFiles = 0, HardFiles = 0;  // open files; no change when 0
    rlim_t MemoryMiB = 0;                 // address space; no limit when 0
    rlim_t SoftStack = 0, HardStack = 0;  // bytes of stack; as they are when 0
    uid_t User = 0;                       // run as that user (and group) when not 0
    rlim_t Processes = 0;                 // processes and threads of the user; no limit when 0
};

class StartLimitsTest : public TSampleWindowRun {
protected:
    StartLimitsTest() : TSampleWindowRun("orl-start-limits") {}
    void SetUp() override {
        TSampleWindowRun::SetUp();
        fs::create_directories(Temp());
    }
    std::string Site() const { return Root + "/Documents/Ortolane/Projects/Output/SampleApp"; }
    std::string Temp() const { return Root + "/tmp"; }
    std::string Output() const { return Root + "/.out"; }
    // "ORL <project> /AUTO" under Limits, offscreen or on Display (whose
    // boxes are answered with Enter), its output and errors to Output(). Its
    // exit code, or 128 + the signal that ended it; 1000 when it was still
    // running after a minute.
    int Run(const TLimits& Limits, const TOwnDisplay* Display = nullptr) const {
        return Start({Project(), "/AUTO"}, Limits, Display);
    }
    // ORL with Args, as Run starts it.
    int Start(const std::vector<std::string>& Args, const TLimits& Limits, const TOwnDisplay* Display = nullptr) const {
        const TKeptEnvironment kept{"HOME", "TMPDIR", "XDG_CONFIG_HOME", "QT_QPA_PLATFORM", "DISPLAY"};
        setenv("HOME", Root.c_str(), 1);
        setenv("TMPDIR", Temp().c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        if (Display != nullptr) {
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            setenv("DISPLAY", Display->Name.c_str(), 1);
        } else {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        }
        const std::string program = ORTOLANE_ORL;
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setpgid(0, 0);
            const int in = ::open("/dev/null", O_RDONLY);
            const int out = ::open(Output().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(out, 2);
            // Every other descriptor closed, as a shell starts a program.
            ::close_range(3, ~0U, 0);
            if (Limits.SoftFiles != 0) {
                const rlimit files{Limits.SoftFiles, Limits.HardFiles};
                if (::setrlimit(RLIMIT_NOFILE, &files) != 0) ::_exit(126);
            }
            if (Limits.SoftStack != 0) {
                const rlimit stack{Limits.SoftStack, Limits.HardStack};
                if (::setrlimit(RLIMIT_STACK, &stack) != 0) ::_exit(126);
            }
            if (Limits.MemoryMiB != 0) {
                const rlimit memory{Limits.MemoryMiB << 20, Limits.MemoryMiB << 20};
                if (::setrlimit(RLIMIT_AS, &memory) != 0) ::_exit(126);
            }
            if (Limits.Processes != 0) {
                const rlimit processes{Limits.Processes, Limits.Processes};
                if (::setrlimit(RLIMIT_NPROC, &processes) != 0) ::_exit(126);
            }
            if (Limits.User != 0 &&
                (::setgroups(0, nullptr) != 0 || ::setgid(Limits.User) != 0 || ::setuid(Limits.User) != 0))
                ::_exit(125);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        // Not started: no process to wait for or to signal (-1 would be every one).
        if (pid < 0) return 1001;
        int status = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (::waitpid(pid, &status, WNOHANG) != pid) {
            if (Display != nullptr) {
                const std::string box = Display->FindWindow("ORL");
                if (!box.empty()) Display->PressKey(box, "Return");
            }
            if (std::chrono::steady_clock::now() > until) {
                ::kill(-pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                WaitForAll(Display ? Display->Server() : 0);
                return 1000;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        WaitForAll(Display ? Display->Server() : 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // No temporary folder of a run left behind (Qt's runtime folder aside).
    void ExpectTempEmpty() const {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(Temp(), ec))
            EXPECT_FALSE(e.path().filename().string().starts_with("ORL-")) << e.path() << "\n" << FileText(Output());
    }

};

// Too few open files for the window, and no raising them: said at once,
// before anything is opened. A soft limit under a higher hard one is raised,
// and the run goes on to its site.
TEST_F(StartLimitsTest, TooFewOpenFilesAreSaidOrRaised) {
    ASSERT_TRUE(Reaping);
    for (const rlim_t files : {rlim_t{12}, rlim_t{20}, rlim_t{40}}) {
        SCOPED_TRACE(std::to_string(files) + " open files");
        const int code = Run({files, files, 0});
        const std::string said = FileText(Output());
        EXPECT_EQ(code, 1) << said;
        EXPECT_TRUE(Contains(said, "Too many open files: the window cannot start and ends (this process may have " +
                                       std::to_string(files) + " open files at most, the window needs 64"))
            << said;
        EXPECT_FALSE(fs::exists(Site())) << said;
        ExpectTempEmpty();
    }
    const int code = Run({12, 4096, 0});
    EXPECT_EQ(code, 0) << FileText(Output());
    EXPECT_TRUE(fs::exists(Site() + "/Home.htm")) << FileText(Output());
    ExpectTempEmpty();
}

// Under a limit of address space the window runs in, it runs (Qt's drawing
// threads no longer take a shell's stack limit each, and none is started
// once the window is up); under one it cannot, it says so at once.
TEST_F(StartLimitsTest, AnAddressSpaceLimitIsRunInOrSaid) {
    ASSERT_TRUE(Reaping);
    if (SanitizedBuild()) GTEST_SKIP() << "a sanitizer build cannot start under an address space limit";
    int code = Run({0, 0, 160});
    EXPECT_EQ(code, 0) << FileText(Output());
    EXPECT_TRUE(fs::exists(Site() + "/Home.htm")) << FileText(Output());
    code = Run({0, 0, 100});
    const std::string said = FileText(Output());
    EXPECT_EQ(code, 1) << said;
    EXPECT_TRUE(Contains(said, "Out of memory: the window cannot start and ends (this process may use 100 MiB of "
                               "memory at most, the window needs "))
        << said;
    ExpectTempEmpty();
}

// On a display, from too little address space to start in up to enough for
// the run: every start ends by itself, by an exit code, having made the site
// or saying that memory ran out (the window's, or the run's in a box
// answered as a user answers it). Below the first limit the system's loader
// cannot map the program's file and libraries, and says so itself.
TEST_F(StartLimitsTest, EveryAddressSpaceLimitEndsByItselfOnADisplay) {
    ASSERT_TRUE(Reaping);
    if (SanitizedBuild()) GTEST_SKIP() << "a sanitizer build cannot start under an address space limit";
    TOwnDisplay display;
    if (!display.Ready()) GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/deps.sh installs them)";
    bool made = false;
    for (rlim_t mib = 104; mib <= 224; mib += 8) {
        SCOPED_TRACE(std::to_string(mib) + " MiB");
        std::error_code ec;
        fs::remove_all(Site(), ec);
        const int code = Run({0, 0, mib}, &display);
        const std::string said = FileText(Output());
        EXPECT_NE(code, 1000) << said;
        EXPECT_LT(code, 128) << said;
        if (code == 0) {
            made = true;
            EXPECT_TRUE(fs::exists(Site() + "/Home.htm")) << said;
        } else {
            EXPECT_TRUE(Contains(said, "Out of memory: the ")) << said;
            EXPECT_FALSE(Contains(said, "Resource temporarily unavailable")) << said;
        }
    }
    EXPECT_TRUE(made);
}

// A stack limit far below the usual one (ulimit -s 64) is raised where
// the hard limit allows, for the window and its run, and the site is made;
// where it does not, the program says so at once. It ended by SIGSEGV.
TEST_F(StartLimitsTest, ASmallStackLimitIsRaisedOrSaid) {
    ASSERT_TRUE(Reaping);
    const rlim_t small = rlim_t{64} << 10;
    int code = Run({0, 0, 0, small, RLIM_INFINITY});
    EXPECT_EQ(code, 0) << FileText(Output());
    EXPECT_TRUE(fs::exists(Site() + "/Home.htm")) << FileText(Output());
    fs::remove_all(Site());
    code = Run({0, 0, 0, small, small});
    const std::string said = FileText(Output());
    EXPECT_EQ(code, 2) << said;
    EXPECT_TRUE(Contains(said, "The stack limit is 64 KiB: this program needs 1024 KiB at least")) << said;
    EXPECT_FALSE(fs::exists(Site())) << said;
}

// The file of the run's options cannot be made where TMPDIR says (a file
// there, or nothing): the run fails naming the folder and the system's
// error, and the program ends by itself once its box is answered. (A folder
// not there was taken for none, its copy made at the file system's root.)
TEST_F(StartLimitsTest, NoTemporaryFolderForTheRunIsNamedWithTheSystemsError) {
    ASSERT_TRUE(Reaping);
    TOwnDisplay display;
    if (!display.Ready()) GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/deps.sh installs them)";
    for (const bool file : {true, false}) {
        SCOPED_TRACE(file ? "a file" : "nothing");
        fs::remove_all(Temp());
        if (file) std::ofstream(Temp()) << "not a folder\n";
        const int code = Run({}, &display);
        const std::string said = FileText(Output());
        EXPECT_NE(code, 1000) << said;
        EXPECT_NE(code, 0) << said;
        EXPECT_LT(code, 128) << said;
        EXPECT_TRUE(Contains(said, "Cannot create a temporary file for the run in " + Temp() + ": ")) << said;
        EXPECT_TRUE(Contains(said, file ? "Not a directory" : "No such file or directory")) << said;
    }
}

// The run's own process (the window's program started again for it) short
// of memory tells the window that memory ran out, wherever it did: also when
// the system had no memory for a thread's stack, never the system's bare
// "Resource temporarily unavailable".
TEST_F(StartLimitsTest, ARunsProcessShortOfMemoryTellsTheWindowSo) {
    ASSERT_TRUE(Reaping);
    if (SanitizedBuild()) GTEST_SKIP() << "a sanitizer build cannot start under an address space limit";
    const std::string settings = Root + "/.config/Virelan/Ortolane/orl.ini";
    bool failed = false;
    for (rlim_t mib = 96; mib <= 136; mib += 4) {
        SCOPED_TRACE(std::to_string(mib) + " MiB");
        std::error_code ec;
        fs::remove_all(Site(), ec);
        const int code = Start({"--run-for-window", settings, Project(), Project(), "/usr/bin/chmcmd", "0"}, {0, 0, mib});
        const std::string said = FileText(Output());
        EXPECT_NE(code, 1000) << said;
        EXPECT_LT(code, 128) << said;
        const std::size_t outcome = said.find("\nR\t");
        if (code == 127 || outcome == std::string::npos || said.compare(outcome, 4, "\nR\t\n") == 0) continue;
        failed = true;
        EXPECT_EQ(said.compare(outcome, 20, "\nR\tOut of memory: th"), 0) << said;
        for (const char* wrong : {"Resource temporarily unavailable", "bad_alloc"})
            EXPECT_FALSE(Contains(said, wrong)) << said;
    }
    EXPECT_TRUE(failed);
}

// Under a limit of processes and threads (ulimit -u), which the system holds
// every user but root to: the window starts and its run makes the site, or
// either one says that limit was met and ends, naming it, never memory. The
// window waited for ever for a thread of Qt's own, before it showed and
// deaf to SIGTERM, and both said memory had run out. Run as a user of the
// case's own, whose processes are the window's alone.
TEST_F(StartLimitsTest, AProcessLimitIsNamedAndNeverWaitedOn) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's own threads count against the limit, and its leak
    // check reports what the display's libraries hold when a start fails.
    GTEST_SKIP() << "the sanitizer's threads and leak report change how a start under a process limit ends";
#endif
    ASSERT_TRUE(Reaping);
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
    TOwnDisplay display;
    if (!display.Ready()) GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/deps.sh installs them)";
    const uid_t user = 61000 + static_cast<uid_t>(::getpid() % 1000);
    ASSERT_EQ(std::system(("chown -R " + std::to_string(user) + ":" + std::to_string(user) + " " + Root).c_str()), 0);
    bool made = false, refused = false;
    for (const rlim_t processes : {2, 3, 4, 5, 6, 7, 8, 10, 12, 16, 64}) {
        SCOPED_TRACE(std::to_string(processes) + " processes and threads");
        std::error_code ec;
        fs::remove_all(Site(), ec);
        TLimits limits;
        limits.User = user;
        limits.Processes = processes;
        const int code = Run(limits, &display);
        const std::string said = FileText(Output());
        ASSERT_NE(code, 1000) << "still running after a minute: " << said;
        EXPECT_LT(code, 128) << said;
        if (code == 0) {
            made = true;
            EXPECT_TRUE(fs::exists(Site() + "/Home.htm")) << said;
            continue;
        }
        refused = true;
        EXPECT_TRUE(Contains(said, "Too many processes: the ")) << said;
        EXPECT_TRUE(Contains(said, "this user may run " + std::to_string(processes) + " processes and threads")) << said;
        EXPECT_TRUE(Contains(said, "ulimit -u")) << said;
        for (const char* wrong : {"Out of memory", "ulimit -v", "Resource temporarily unavailable"})
            EXPECT_FALSE(Contains(said, wrong)) << said;
    }
    EXPECT_TRUE(made);
    EXPECT_TRUE(refused);
}

}  // namespace
}  // namespace orl::test
