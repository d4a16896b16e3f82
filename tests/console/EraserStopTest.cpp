// The process that erases the old site is waited for, but never longer than
// a stop may take: with it stopped (SIGSTOP, as a disk that does not answer
// holds it), a stop signal still ends the program at once, mid-build or while
// the old site is erased. One that dies before it has erased what it was
// handed is a failure named as such, and what it left is erased by the next
// run. The run is held at its point of no return (see HoldForTestAt), and the
// eraser is acted on once the old site is in its socket, never by timing.

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <linux/sockios.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "foundation/Virelan.FileUtils.h"
#include "tests/StartedProgram.h"
#include "tests/console/ConsoleProgram.h"
#include "tests/console/SiteFolders.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

// The first child of Pid (the oldest: the eraser is forked before anything
// else); -1 when it has none.
pid_t FirstChild(pid_t Pid) {
    // Of any of its threads: the one that started the child need not be the
    // first (under a sanitizer it is not).
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(Pid) + "/task", ec)) {
        std::ifstream in(task.path() / "children");
        pid_t child = -1;
        if (in >> child && child > 0) return child;
    }
    return -1;
}

// The bytes waiting in the socket of process Pid (its only one): what it was
// handed and has not read yet; -1 when that cannot be told.
long QueuedInSocketOf(pid_t Pid) {
    const std::string fds = "/proc/" + std::to_string(Pid) + "/fd";
    DIR* d = ::opendir(fds.c_str());
    if (d == nullptr) return -1;
    int target = -1;
    while (const dirent* e = ::readdir(d)) {
        std::error_code ec;
        const fs::path link = fs::read_symlink(fds + "/" + e->d_name, ec);
        if (!ec && link.string().rfind("socket:", 0) == 0) target = std::atoi(e->d_name);
    }
    ::closedir(d);
    if (target < 0) return -1;
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, Pid, 0));
    if (pidfd < 0) return -1;
    const int fd = static_cast<int>(::syscall(SYS_pidfd_getfd, pidfd, target, 0));
    ::close(pidfd);
    if (fd < 0) return -1;
    int queued = -1;
    if (::ioctl(fd, SIOCINQ, &queued) != 0) queued = -1;
    ::close(fd);
    return queued;
}

ino_t Inode(const std::string& Path) {
    struct stat st {};
    return ::lstat(Path.c_str(), &st) == 0 ? st.st_ino : 0;
}

bool Gone(pid_t Pid) { return ::kill(Pid, 0) != 0 && errno == ESRCH; }

class EraserStopTest : public ::testing::Test {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        // Under the sanitizers the program frees its run and so waits for
        // the erase itself, on a thread: there is no eraser process to stop.
        GTEST_SKIP() << "no eraser process under the sanitizers";
#endif
        Root = Home.Root + "/Out";
        Site = Root + "/Run";
        Hold = Home.Root + "/hold";
        fs::create_directories(Hold);
        WriteText(Home.Root + "/Run.orp", "[General]\nOutputRootDir=" + Root + "\nEraseExistingFiles=1\n[Project]\nPath=" +
                                              kSampleDir + "/SampleApp.dpr\nSearchDirs=" + kSampleDir + "/Lib\n");
        // The old site.
        const TProgramResult first = Home.Run({Home.Root + "/Run.orp", "/Q"}, {}, 120000);
        ASSERT_EQ(first.ExitCode, 0) << first.Output;
        TChildReaper::WaitForAll();
        OldSite = Inode(Site);
    }
    void TearDown() override {
        unsetenv("ORTOLANE_HOLD_AT_NO_RETURN");
        // Whatever a failed case left stopped goes.
        if (Eraser > 0 && !Gone(Eraser)) {
            ::kill(Eraser, SIGKILL);
            ::kill(Eraser, SIGCONT);
        }
        if (Program > 0 && !Gone(Program)) ::kill(-Program, SIGKILL);
    }
    // Starts the program held at its point of no return (Where), and waits
    // until it holds there; the eraser's process id is then Eraser.
    void StartHeldAt(const std::string& Where) {
        setenv("HOME", Home.Root.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DOCUMENTS_DIR");
        setenv("ORTOLANE_HOLD_AT_NO_RETURN", Hold.c_str(), 1);
        Program = StartProgram(ORTOLANE_ORLCMD, {Home.Root + "/Run.orp", "/Q"}, Home.Root + "/.out", {}, true);
        ASSERT_GT(Program, 0);
        // It holds just before the point too.
        if (Where == "after") Go("before");
        const auto until = Clock::now() + std::chrono::seconds(120);
        while (!fs::exists(Hold + "/" + Where) && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(fs::exists(Hold + "/" + Where));
        Eraser = FirstChild(Program);
        ASSERT_GT(Eraser, 0);
    }
    void Go(const std::string& Where) const { WriteText(Hold + "/go-" + Where, ""); }
    // Waits until the stopped eraser has the old site in its socket.
    void WaitUntilHanded() const {
        const auto until = Clock::now() + std::chrono::seconds(60);
        while (QueuedInSocketOf(Eraser) <= 0 && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_GT(QueuedInSocketOf(Eraser), 0) << "the old site was never handed to the eraser";
    }
    // The program's wait status once it ended, within Seconds; -1 (and the
    // program killed) when it had not ended by then.
    int WaitEnded(int Seconds) {
        const auto until = Clock::now() + std::chrono::seconds(Seconds);
        int status = 0;
        while (Clock::now() < until) {
            const pid_t r = ::waitpid(Program, &status, WNOHANG);
            if (r == Program) {
                Program = -1;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Ended here, before the case's reaper waits for every process (a
        // process id never found is no id: -1 would signal every process).
        if (Eraser > 0) ::kill(Eraser, SIGKILL);
        if (Program > 0) ::kill(-Program, SIGKILL);
        (void)::waitpid(Program, &status, 0);
        Program = -1;
        return -1;
    }
    std::string Output() const { return ReadFileBytes(Home.Root + "/.out"); }

    TConsoleHome Home;
    std::string Root, Site, Hold;
    ino_t OldSite = 0;
    pid_t Program = -1, Eraser = -1;
};

// Mid-build (the last step before the new site goes in): the stop is the
// run's outcome, the old site stays, and no process of the run is left.
TEST_F(EraserStopTest, AStopMidBuildEndsTheRunWhileItsEraserDoesNotAnswer) {
    TChildReaper reaper;
    ASSERT_TRUE(reaper.Adopting);
    ASSERT_NO_FATAL_FAILURE(StartHeldAt("before"));
    ASSERT_EQ(::kill(Eraser, SIGSTOP), 0);
    ASSERT_EQ(::kill(Program, SIGTERM), 0);
    Go("before");
    const int status = WaitEnded(20);
    ASSERT_NE(status, -1) << "still running 20 s after SIGTERM: " << Output();
    ASSERT_TRUE(WIFEXITED(status)) << Output();
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM) << Output();
    EXPECT_TRUE(Contains(Output(), "Stopped by SIGTERM")) << Output();
    EXPECT_EQ(Inode(Site), OldSite);
    EXPECT_TRUE(fs::exists(Site + "/Home.htm"));
    EXPECT_EQ(StagingFolders(Root, "Run"), std::vector<std::string>());
    EXPECT_FALSE(fs::exists(Root + "/.Run.lock"));
    TChildReaper::WaitForAll();
    EXPECT_TRUE(Gone(Eraser)) << "the eraser outlives the program";
}

// While the old site is erased (the new one in place): the program ends at
// once, with the new site; what the eraser had not erased is reported and
// stays for the next run, which erases it.
TEST_F(EraserStopTest, AStopWhileTheOldSiteIsErasedEndsTheProgramAndTheNextRunFinishesTheErase) {
    TChildReaper reaper;
    ASSERT_TRUE(reaper.Adopting);
    ASSERT_NO_FATAL_FAILURE(StartHeldAt("after"));
    ASSERT_EQ(::kill(Eraser, SIGSTOP), 0);
    Go("after");
    WaitUntilHanded();
    ASSERT_EQ(::kill(Program, SIGTERM), 0);
    const int status = WaitEnded(20);
    ASSERT_NE(status, -1) << "still running 20 s after SIGTERM: " << Output();
    ASSERT_TRUE(WIFEXITED(status)) << Output();
    // The signal came once the new site was going in: the run finished.
    EXPECT_EQ(WEXITSTATUS(status), 0) << Output();
    const std::vector<std::string> left = StagingFolders(Root, "Run");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(Contains(Output(), "Not all of the old site could be erased (the next run tries again):\n" + left[0] +
                                       ": its erase was stopped with the run\n"))
        << Output();
    EXPECT_NE(Inode(Site), OldSite);  // the new site
    EXPECT_FALSE(fs::exists(Root + "/.Run.lock"));
    TChildReaper::WaitForAll();
    EXPECT_TRUE(Gone(Eraser)) << "the eraser outlives the program";

    unsetenv("ORTOLANE_HOLD_AT_NO_RETURN");
    const TProgramResult next = Home.Run({Home.Root + "/Run.orp", "/Q"}, {}, 120000);
    EXPECT_EQ(next.ExitCode, 0) << next.Output;
    EXPECT_EQ(next.Output, "");
    TChildReaper::WaitForAll();
    EXPECT_EQ(StagingFolders(Root, "Run"), std::vector<std::string>());
}

// Killed with the old site handed to it: the run fails naming that, the new
// site stays in place, and the next run erases what is left.
TEST_F(EraserStopTest, AnEraserThatDiesBeforeItIsDoneIsTheRunsFailure) {
    TChildReaper reaper;
    ASSERT_TRUE(reaper.Adopting);
    ASSERT_NO_FATAL_FAILURE(StartHeldAt("after"));
    ASSERT_EQ(::kill(Eraser, SIGSTOP), 0);
    Go("after");
    WaitUntilHanded();
    ASSERT_EQ(::kill(Eraser, SIGKILL), 0);
    const int status = WaitEnded(60);
    ASSERT_NE(status, -1) << Output();
    ASSERT_TRUE(WIFEXITED(status)) << Output();
    EXPECT_EQ(WEXITSTATUS(status), 2) << Output();
    const std::vector<std::string> left = StagingFolders(Root, "Run");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(Contains(Output(), "Error: The process that erases the old site ended before it was done (killed by "
                                   "signal 9, Killed): " +
                                       left[0] + " is left as it is, and the next run erases it"))
        << Output();
    EXPECT_NE(Inode(Site), OldSite);  // the new site
    EXPECT_TRUE(fs::exists(Site + "/Home.htm"));
    EXPECT_FALSE(fs::exists(Root + "/.Run.lock"));

    unsetenv("ORTOLANE_HOLD_AT_NO_RETURN");
    const TProgramResult next = Home.Run({Home.Root + "/Run.orp", "/Q"}, {}, 120000);
    EXPECT_EQ(next.ExitCode, 0) << next.Output;
    TChildReaper::WaitForAll();
    EXPECT_EQ(StagingFolders(Root, "Run"), std::vector<std::string>());
}

}  // namespace
}  // namespace orl::test
