// What a run says is what it did: a stop ends it whatever its output waits
// for, a signal after its point of no return does not turn a finished run
// into a stopped one, a failure names what failed and leaves nothing of its
// own, and a folder run documents the library it names, whole, or says why
// not.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Virelan.FileUtils.h"
#include "tests/StartedProgram.h"
#include "tests/console/ConsoleProgram.h"
#include "tests/console/SiteFolders.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

std::string Unit(const std::string& Name, const std::string& Uses = {}) {
    return "unit " + Name + ";\ninterface\n" + (Uses.empty() ? std::string() : "uses " + Uses + ";\n") +
           "procedure P" + Name + ";\nimplementation\nprocedure P" + Name + ";\nbegin\nend;\nend.\n";
}

// A program started with its output to OutFd (standard output and error),
// HOME set to Home, and at most MaxFds descriptors when MaxFds > 0; the
// extra environment in Env ("NAME=value").
pid_t StartOrlcmd(const TConsoleHome& Home, const std::vector<std::string>& Args, int OutFd, rlim_t MaxFds = 0,
                  const std::vector<std::string>& Env = {}) {
    setenv("HOME", Home.Root.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
    unsetenv("XDG_CACHE_HOME");
    std::vector<char*> argv{const_cast<char*>(ORTOLANE_ORLCMD)};
    for (const std::string& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        for (const std::string& e : Env) ::putenv(const_cast<char*>(e.c_str()));
        const int in = ::open("/dev/null", O_RDONLY);
        ::dup2(in, 0);
        ::dup2(OutFd, 1);
        ::dup2(OutFd, 2);
        for (int fd = 3; fd < 1024; ++fd) ::close(fd);
        if (MaxFds > 0) {
            const rlimit limit{MaxFds, MaxFds};
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
        ::execv(ORTOLANE_ORLCMD, argv.data());
        ::_exit(127);
    }
    if (pid > 0) ::setpgid(pid, pid);
    return pid;
}

// Under the sanitizers a check of an object's dynamic type reads its memory
// through a pipe: with no descriptor left the check fails, reports a sound
// object as of no type and ends the run, wherever it was. A run short of
// descriptors is the plain build's to test.
bool SanitizersNeedDescriptors() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

// Runs it to its end with its output into a file; exit code and output.
TProgramResult RunOrlcmd(const TConsoleHome& Home, const std::vector<std::string>& Args, rlim_t MaxFds = 0,
                         const std::vector<std::string>& Env = {}) {
    const std::string out = Home.Root + "/.run-out";
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t pid = StartOrlcmd(Home, Args, fd, MaxFds, Env);
    ::close(fd);
    TProgramResult r;
    const int status = WaitForProgram(pid);
    r.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.Output = ReadFileBytes(out);
    return r;
}

// Waits until Path exists (the program tells it got there): a condition
// the program makes, never a pause taken for one.
bool WaitForFile(const std::string& Path, pid_t Pid) {
    std::error_code ec;
    while (!fs::exists(Path, ec)) {
        int status = 0;
        if (::waitpid(Pid, &status, WNOHANG) == Pid) return false;  // ended without getting there
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class RunOutcomeTest : public ::testing::Test {
protected:
    void SetUp() override { Root = Home.Root + "/Out"; }
    // A project over Units units (each a page), built beside the old site.
    void WriteProject(int Units) const {
        std::string uses;
        for (int i = 0; i < Units; ++i) {
            const std::string name = "Unit" + std::to_string(i);
            WriteText(Src() + "/" + name + ".pas", Unit(name));
            uses += (i > 0 ? ", " : "") + name;
        }
        WriteText(Src() + "/Main.dpr", "program Main;\nuses " + uses + ";\nbegin\nend.\n");
        WriteText(Home.Root + "/Run.orp", "[General]\nOutputRootDir=" + Root + "\nEraseExistingFiles=1\n[Project]\nPath=" +
                                              Src() + "/Main.dpr\n");
    }
    std::string Src() const { return Home.Root + "/src"; }
    std::string Site() const { return Root + "/Run"; }
    std::string Orp() const { return Home.Root + "/Run.orp"; }

    TConsoleHome Home;
    std::string Root;
};

// A pipe that is never read holds the program at its next write; a stop
// ends it all the same, tidy, with the old site kept.
TEST_F(RunOutcomeTest, AStopEndsARunWhoseOutputIsNotRead) {
    TChildReaper reaper;
    WriteProject(3);
    ASSERT_EQ(RunOrlcmd(Home, {Orp(), "/Q"}).ExitCode, 0);
    TChildReaper::WaitForAll();
    const auto site = Snapshot(Site());
    // Enough units for progress lines that fill the pipe many times.
    WriteProject(400);
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        ::fcntl(ends[1], F_SETPIPE_SZ, 4096);
        const pid_t pid = StartOrlcmd(Home, {Orp()}, ends[1]);
        ASSERT_GT(pid, 0);
        // Full, or as good as full: the program is at a write that cannot
        // go on (it writes more than the room left, a line at least).
        for (int queued = 0; queued < 3584;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ASSERT_EQ(::ioctl(ends[0], FIONREAD, &queued), 0);
            ASSERT_NE(::waitpid(pid, nullptr, WNOHANG), pid) << "ended before its output filled the pipe";
        }
        ASSERT_EQ(::kill(pid, signal), 0);
        // Never ending would fail the test rather than hang it.
        int status = 0;
        bool ended = false;
        for (int i = 0; i < 3000 && !ended; ++i) {
            ended = ::waitpid(pid, &status, WNOHANG) == pid;
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!ended) {
            ::kill(-pid, SIGKILL);
            (void)WaitForProgram(pid);
        }
        ::close(ends[0]);
        ::close(ends[1]);
        TChildReaper::WaitForAll();
        ASSERT_TRUE(ended) << "still running 30 s after the signal, its output not read";
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        EXPECT_EQ(StagingFolders(Root, "Run"), std::vector<std::string>());
        EXPECT_FALSE(fs::exists(Root + "/.Run.lock"));
        EXPECT_EQ(Snapshot(Site()), site);
    }
}

// A signal that comes while the new site's mark is written but before the
// run's point of no return stops the run: the old site stays. One that
// comes after it changes nothing: the new site goes in, and the run says it
// finished (exit 0, no word of a stop). The run is held at each point by
// the program's test hook, so the signal comes there, not by timing.
TEST_F(RunOutcomeTest, ASignalAtThePointOfNoReturnGetsTheAnswerTheDiskHas) {
    TChildReaper reaper;
    WriteProject(3);
    ASSERT_EQ(RunOrlcmd(Home, {Orp(), "/Q"}).ExitCode, 0);
    TChildReaper::WaitForAll();
    const std::string hold = Home.Root + "/hold";
    for (const bool after : {false, true}) {
        for (const int signal : {SIGINT, SIGTERM}) {
            SCOPED_TRACE(std::string(strsignal(signal)) + (after ? " after the point" : " before the point"));
            // Each run brings a unit the site has not had.
            static int added = 0;
            const std::string unit = "Added" + std::to_string(++added);
            WriteText(Src() + "/" + unit + ".pas", Unit(unit));
            WriteText(Src() + "/Main.dpr", "program Main;\nuses Unit0, Unit1, Unit2, " + unit + ";\nbegin\nend.\n");
            const auto old = Snapshot(Site());
            std::error_code ec;
            fs::remove_all(hold, ec);
            fs::create_directories(hold);
            const std::string out = Home.Root + "/.hold-out";
            const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            const pid_t pid = StartOrlcmd(Home, {Orp(), "/Q"}, fd, 0, {"ORTOLANE_HOLD_AT_NO_RETURN=" + hold});
            ::close(fd);
            ASSERT_GT(pid, 0);
            // A test that fails midway lets the run go on, never waiting.
            struct TRelease {
                std::string Hold;
                ~TRelease() {
                    WriteText(Hold + "/go-before", "");
                    WriteText(Hold + "/go-after", "");
                }
            } release{hold};
            // A run that went on past the point would not wait there.
            if (!after) WriteText(hold + "/go-after", "");
            ASSERT_TRUE(WaitForFile(hold + "/before", pid)) << ReadFileBytes(out);
            if (!after) ::kill(pid, signal);
            WriteText(hold + "/go-before", "");
            if (after) {
                ASSERT_TRUE(WaitForFile(hold + "/after", pid)) << ReadFileBytes(out);
                ::kill(pid, signal);
                WriteText(hold + "/go-after", "");
            }
            const int status = WaitForProgram(pid);
            TChildReaper::WaitForAll();
            const std::string output = ReadFileBytes(out);
            ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
            EXPECT_EQ(StagingFolders(Root, "Run"), std::vector<std::string>());
            EXPECT_FALSE(fs::exists(Root + "/.Run.lock"));
            const auto now = Snapshot(Site());
            if (after) {
                EXPECT_EQ(WEXITSTATUS(status), 0) << output;
                EXPECT_FALSE(Contains(output, "Stopped")) << output;
                EXPECT_TRUE(Contains(ReadFileBytes(Site() + "/ModuleIndex.htm"), unit));
            } else {
                EXPECT_EQ(WEXITSTATUS(status), 128 + signal) << output;
                EXPECT_TRUE(Contains(output, "Stopped by SIG")) << output;
                EXPECT_EQ(now, old);
            }
        }
    }
}

// A uses list of thousands of units not found, each looked for in
// thousands of search folders, makes no progress report for a long while: a
// stop is obeyed in it all the same, not once every search is done.
TEST_F(RunOutcomeTest, AStopEndsARunSearchingForManyMissingUnits) {
    TChildReaper reaper;
    constexpr int kMany = 12000;  // searched through whole, far longer than the wait below
    std::string uses;
    for (int i = 0; i < kMany; ++i) {
        fs::create_directories(Home.Root + "/dirs/d" + std::to_string(i));
        uses += (i > 0 ? ", Missing" : "Missing") + std::to_string(i);
    }
    const std::string main = Src() + "/Main.dpr";
    WriteText(main, "program Main;\nuses " + uses + ";\nbegin\nend.\n");
    WriteText(Orp(), "[General]\nOutputRootDir=" + Root + "\n[Project]\nPath=" + main + "\nSearchDirs=" + Home.Root +
                         "/dirs<+>\n");
    // The signal goes once the program has read its main file: it is then
    // searching for the units that file names.
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, main.c_str(), IN_CLOSE_NOWRITE), 0);
    const int out = ::open((Home.Root + "/.run-out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t pid = StartOrlcmd(Home, {Orp(), "/Q"}, out);
    ::close(out);
    ASSERT_GT(pid, 0);
    pollfd ready{watch, POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 60000), 1);
    ::close(watch);
    ::kill(pid, SIGTERM);
    int status = 0;
    bool ended = false;
    for (int tries = 0; tries < 2000 && !ended; ++tries) {
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(ended) << "the stop waited for every search";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 143) << ReadFileBytes(Home.Root + "/.run-out");
    EXPECT_FALSE(fs::exists(Site()));
}

// However few descriptors a rerun has, a run stopped for want of them says
// so first: the system's error, that nothing of the site changed and the
// limit, never a refusal of the output folder (as if its mark were bad), of
// the folder the new site is built in, or of the file it was reading (the
// project, the main file) or writing (a page) as if that file were at fault.
TEST_F(RunOutcomeTest, OutOfDescriptorsNoFolderOrMarkIsBlamed) {
    if (SanitizersNeedDescriptors()) GTEST_SKIP() << "the sanitizers' checks need descriptors of their own";
    TChildReaper reaper;
    WriteProject(3);
    ASSERT_EQ(RunOrlcmd(Home, {Orp(), "/Q"}).ExitCode, 0);
    TChildReaper::WaitForAll();
    const auto site = Snapshot(Site());
    bool failed = false, sanitizer = false;
    for (rlim_t limit = 5; limit <= 20; ++limit) {
        SCOPED_TRACE("at most " + std::to_string(limit) + " descriptors");
        const TProgramResult r = RunOrlcmd(Home, {Orp(), "/Q"}, limit);
        TChildReaper::WaitForAll();
        // A sanitizer's runtime needs descriptors of its own to start.
        sanitizer = sanitizer || Contains(r.Output, "Sanitizer");
        if (r.ExitCode == 0 || Contains(r.Output, "Sanitizer")) continue;
        failed = true;
        EXPECT_FALSE(Contains(r.Output, "Refusing")) << r.Output;
        EXPECT_FALSE(Contains(r.Output, "cannot be read")) << r.Output;
        EXPECT_FALSE(Contains(r.Output, "not a mark this program wrote")) << r.Output;
        EXPECT_FALSE(Contains(r.Output, "was replaced as soon as it was made")) << r.Output;
        EXPECT_FALSE(Contains(r.Output, "/proc/self/fd/")) << r.Output;
        EXPECT_FALSE(Contains(r.Output, "Cannot create a folder for the new site")) << r.Output;
        EXPECT_FALSE(Contains(r.Output, "Cannot open the output folder")) << r.Output;
        EXPECT_FALSE(Contains(r.Output, "Cannot open file")) << r.Output;
        EXPECT_FALSE(Contains(r.Output, "Cannot create file")) << r.Output;
        EXPECT_TRUE(r.Output.starts_with("Too many open files: the run could not open ")) << r.Output;
        EXPECT_TRUE(Contains(r.Output, " and stops; nothing of the site was changed (this process may have " +
                                           std::to_string(limit) + " open files at most: raise the limit, with "
                                                                   "ulimit -n, and run again)"))
            << r.Output;
        EXPECT_EQ(Snapshot(Site()), site);
    }
    EXPECT_TRUE(failed || sanitizer);
    // What a run could not remove without descriptors, the next one does.
    ASSERT_EQ(RunOrlcmd(Home, {Orp(), "/Q"}).ExitCode, 0);
    EXPECT_EQ(StagingFolders(Root, "Run"), std::vector<std::string>());
}

// However few descriptors it had, a run that stops for want of them removes
// the folder it was building the new site in, and its lock: nothing of it is
// left for the next run to find.
TEST_F(RunOutcomeTest, ARunOutOfDescriptorsLeavesNoFolderItBuiltIn) {
    if (SanitizersNeedDescriptors()) GTEST_SKIP() << "the sanitizers' checks need descriptors of their own";
    TChildReaper reaper;
    WriteProject(3);
    ASSERT_EQ(RunOrlcmd(Home, {Orp(), "/Q"}).ExitCode, 0);
    TChildReaper::WaitForAll();
    bool failed = false;
    for (rlim_t limit = 5; limit <= 24; ++limit) {
        SCOPED_TRACE("at most " + std::to_string(limit) + " descriptors");
        const TProgramResult r = RunOrlcmd(Home, {Orp(), "/Q"}, limit);
        TChildReaper::WaitForAll();
        if (Contains(r.Output, "Sanitizer")) continue;
        failed = failed || r.ExitCode != 0;
        EXPECT_EQ(StagingFolders(Root, "Run"), std::vector<std::string>()) << r.Output;
        EXPECT_FALSE(fs::exists(Root + "/.Run.lock")) << r.Output;
        EXPECT_TRUE(fs::exists(Site() + "/Index.htm")) << r.Output;
    }
    EXPECT_TRUE(failed);
}

// A folder that cannot be written is named as the user gave it, never as
// the descriptor the run reached it through.
TEST_F(RunOutcomeTest, AFolderThatCannotBeWrittenIsNamedAsGiven) {
    WriteProject(1);
    fs::create_directories(Site());
    if (::mount("tmpfs", Site().c_str(), "tmpfs", MS_RDONLY, "size=1m") != 0)
        GTEST_SKIP() << "mounting is not allowed here (" << strerror(errno) << ")";
    const TProgramResult r = RunOrlcmd(Home, {Orp(), "/Q"});
    ::umount2(Site().c_str(), MNT_DETACH);
    EXPECT_NE(r.ExitCode, 0) << r.Output;
    EXPECT_FALSE(Contains(r.Output, "/proc/self/fd/")) << r.Output;
    EXPECT_TRUE(Contains(r.Output, Site() + "/_Ortolane.site")) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "Read-only file system")) << r.Output;
}

// A deep library read with few descriptors: every unit is documented, or
// the run fails naming why; never a part of the library, exit 0, no word.
TEST_F(RunOutcomeTest, AFolderRunWithFewDescriptorsDocumentsAllOrFails) {
    if (SanitizersNeedDescriptors()) GTEST_SKIP() << "the sanitizers' checks need descriptors of their own";
    TChildReaper reaper;
    const std::string lib = Home.Root + "/Deep";
    std::string folder = lib;
    for (int depth = 0; depth < 24; ++depth) {
        folder += "/d" + std::to_string(depth);
        if (depth % 4 == 3) WriteText(folder + "/U" + std::to_string(depth) + ".pas", Unit("U" + std::to_string(depth)));
    }
    const TProgramResult whole = RunOrlcmd(Home, {lib});
    ASSERT_EQ(whole.ExitCode, 0) << whole.Output;
    ASSERT_TRUE(Contains(whole.Output, "(6 units)")) << whole.Output;
    for (rlim_t limit = 8; limit <= 30; limit += 2) {
        SCOPED_TRACE("at most " + std::to_string(limit) + " descriptors");
        const TProgramResult few = RunOrlcmd(Home, {lib}, limit);
        TChildReaper::WaitForAll();
        if (Contains(few.Output, "Sanitizer")) continue;
        if (few.ExitCode == 0 || Contains(few.Output, "Analyzing: ")) {
            EXPECT_TRUE(Contains(few.Output, "Analyzing: " + lib + " (6 units)")) << few.Output;
        }
        if (few.ExitCode != 0) {
            EXPECT_TRUE(Contains(few.Output, "Too many open files")) << few.Output;
        }
    }
}

// A first run that fails leaves no folder behind: no site of nothing that
// a later run would ask to erase.
TEST_F(RunOutcomeTest, AFailedFirstRunLeavesNoSiteFolder) {
    WriteText(Src() + "/Bad.dpr", "program Bad;\nbegin\n  X.Y = 1;\nend.\n");
    WriteText(Src() + "/README.md", "# A library\n\nNothing to parse.\n");
    for (const char* file : {"Bad.dpr", "README.md"}) {
        SCOPED_TRACE(file);
        const TProgramResult r = RunOrlcmd(Home, {Src() + "/" + file, "/Q"});
        EXPECT_EQ(r.ExitCode, 99) << r.Output;
        EXPECT_FALSE(fs::exists(Home.OutputRoot() + "/" + fs::path(file).stem().string())) << r.Output;
        EXPECT_FALSE(fs::exists(Home.OutputRoot() + "/." + fs::path(file).stem().string() + ".lock"));
    }
}

// A first run that fails out of descriptors, however far it got, leaves no
// folder behind either (nor its lock).
TEST_F(RunOutcomeTest, AFirstRunOutOfDescriptorsLeavesNoSiteFolder) {
    if (SanitizersNeedDescriptors()) GTEST_SKIP() << "the sanitizers' checks need descriptors of their own";
    TChildReaper reaper;
    WriteProject(3);
    bool failed = false;
    for (rlim_t limit = 5; limit <= 16; ++limit) {
        SCOPED_TRACE("at most " + std::to_string(limit) + " descriptors");
        const TProgramResult r = RunOrlcmd(Home, {Orp(), "/Q"}, limit);
        TChildReaper::WaitForAll();
        if (Contains(r.Output, "Sanitizer")) continue;
        if (r.ExitCode == 0) {
            fs::remove_all(Site());
            continue;
        }
        failed = true;
        EXPECT_FALSE(fs::exists(Site())) << r.Output;
        EXPECT_FALSE(fs::exists(Root + "/.Run.lock")) << r.Output;
    }
    EXPECT_TRUE(failed);
    // A folder it built in and could not remove without descriptors (hidden,
    // no site), the next run removes.
    ASSERT_EQ(RunOrlcmd(Home, {Orp(), "/Q"}).ExitCode, 0);
    EXPECT_EQ(StagingFolders(Root, "Run"), std::vector<std::string>());
}

// A failed run names what it did not find as missed before it failed: it
// did not go on without them.
TEST_F(RunOutcomeTest, AFailedRunDoesNotSayItWentOn) {
    WriteText(Src() + "/A.pas", "unit A;\ninterface\nuses Gone;\nimplementation\nend.\n");
    WriteText(Src() + "/Main.dpr", "program Main;\nuses A;\nbegin\n  X.Y = 1;\nend.\n");
    const TProgramResult r = RunOrlcmd(Home, {Src() + "/Main.dpr"});
    EXPECT_EQ(r.ExitCode, 99) << r.Output;
    EXPECT_FALSE(Contains(r.Output, "went on")) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "Warning: 1 unit not found before the run failed\n  unit Gone, used by A\n"))
        << r.Output;
}

// A project whose main file is a folder says so, and how a folder is
// documented.
TEST_F(RunOutcomeTest, AProjectWhoseMainFileIsAFolderSaysSo) {
    WriteText(Src() + "/Source/U.pas", Unit("U"));
    WriteText(Orp(), "[General]\nOutputRootDir=" + Root + "\n[Project]\nPath=" + Src() + "/Source\n");
    const TProgramResult r = RunOrlcmd(Home, {Orp()});
    EXPECT_EQ(r.ExitCode, 99) << r.Output;
    EXPECT_FALSE(Contains(r.Output, "Cannot find")) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "The main source file " + Src() + "/Source is a folder")) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "(.dpr, .dpk, .pas)")) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "run ORLCMD " + Src() + "/Source")) << r.Output;
}

// Text of sources in the status report shows its control characters
// escaped: `cat _Status.txt` gives the terminal no command.
TEST_F(RunOutcomeTest, TheStatusReportShowsControlCharactersEscaped) {
    WriteText(Src() + "/Main.dpr", std::string("program Main;\n{$I 'a\x1B]0;owned\x07-\x7F-\xC2\x9B" "31m-") +
                                       std::string(1, '\0') + "z.inc'}\nbegin\nend.\n");
    const TProgramResult r = RunOrlcmd(Home, {Src() + "/Main.dpr", "/Q"});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    const std::string report = ReadFileBytes(Home.OutputRoot() + "/Main/_Status.txt");
    ASSERT_TRUE(Contains(report, "\\x1B]0;owned\\x07-\\x7F-\\u009B31m-")) << report;
    for (size_t i = 0; i < report.size(); ++i) {
        const auto c = static_cast<unsigned char>(report[i]);
        const bool lineEnd = (c == '\r' && i + 1 < report.size() && report[i + 1] == '\n') || c == '\n';
        EXPECT_TRUE(lineEnd || c == '\t' || (c >= 0x20 && c != 0x7F)) << "byte " << int(c) << " at " << i;
        if (c == 0xC2 && i + 1 < report.size()) {
            EXPECT_FALSE(static_cast<unsigned char>(report[i + 1]) <= 0x9F) << "C1 control at " << i;
        }
    }
}

}  // namespace
}  // namespace orl::test
