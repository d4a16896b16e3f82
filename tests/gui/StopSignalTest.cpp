// Ctrl+C, SIGTERM and SIGHUP to the windowed program while it runs a
// project: the run is stopped, its process and workers end, its staging
// folder and lock go, the old site stays as it was, and the program ends
// with 128 + the signal. The signal is sent at a moment the run tells of
// (its staging folder appearing, its help compiler starting), and the run
// is held before its site could go in place by a help compiler that never
// ends by itself.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tests/EnvironmentProbe.h"
#include "tests/FolderWatch.h"
#include "tests/MarkListing.h"
#include "tests/StartedProgram.h"
#include "tests/console/SiteFolders.h"
#include "tests/gui/GuiTestSupport.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

class StopSignalTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/orl-signal-XXXXXX";
        Root = mkdtemp(pattern);
        fs::copy(std::string(ORTOLANE_FIXTURES_DIR) + "/analysis/sample", Root + "/sample",
                 fs::copy_options::recursive);
        Plain = FileText(Project());
        Reaping = ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
    }
    void TearDown() override {
        (void)::prctl(PR_SET_CHILD_SUBREAPER, 0);
        WaitForAll();
        std::error_code ec;
        fs::remove_all(Root, ec);
    }
    // Every child and every orphan of theirs ended.
    static void WaitForAll() {
        while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
        }
    }
    std::string Project() const { return Root + "/sample/SampleApp.orp"; }
    std::string OutputRoot() const { return Root + "/Documents/Ortolane/Projects/Output"; }
    std::string Go() const { return Root + "/go"; }
    // The project; Held makes the run's help compiler say it started (the
    // file "started") and wait for the file Go().
    void WriteProject(bool Held) const {
        std::string keys = "OpenInApp=0\nAskBeforeErase=0\nEraseExistingFiles=1\n";
        if (Held) {
            const std::string waiter = Root + "/wait.sh";
            // It notes the files it holds open: what the run starts inherits
            // nothing of the window's.
            std::ofstream(waiter) << "#!/bin/sh\nls -l /proc/$$/fd/ > '" << Root << "/held'\n: > '" << Root
                                  << "/started'\nwhile [ ! -e '" << Go() << "' ]; do sleep 0.01; done\n";
            fs::permissions(waiter, fs::perms::owner_all);
            fs::create_directories(Root + "/.config/Virelan/Ortolane");
            std::ofstream(Root + "/.config/Virelan/Ortolane/orl.ini") << "[AppGeneral]\nChmCompilerPath=" << waiter
                                                                       << "\n";
            keys += "CreateChmProjectFiles=1\nCompileChmProject=1\n";
        }
        std::string text = Plain;
        text.replace(text.find("[General]\n"), 10, "[General]\n" + keys);
        std::ofstream(Project(), std::ios::binary) << text;
    }
    // "ORL <project> /AUTO" in a process group of its own, as a shell
    // starts a job; its output goes to Root/.out.
    pid_t Start() const {
        setenv("HOME", Root.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return StartProgram(ORTOLANE_ORL, {Project(), "/AUTO"}, Root + "/.out", {}, true);
    }
    // Runs to the end, and so do all it started; its exit code, or 1000 +
    // 128 + the signal that ended it.
    int RunToEnd(pid_t Pid) const {
        const int status = WaitForProgram(Pid);
        WaitForAll();
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status) + 1000;
    }

    // What Folder holds, one name a line; Qt's runtime folder, which it
    // makes there when the environment names none, aside.
    static std::string LeftIn(const std::string& Folder) {
        std::string left;
        for (const auto& e : fs::directory_iterator(Folder))
            if (e.path().filename().string().rfind("runtime-", 0) != 0) left += e.path().filename().string() + "\n";
        return left;
    }
    // A child of Pid's, 0 while it has none.
    static pid_t ChildOf(pid_t Pid) {
        std::error_code ec;
        for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(Pid) + "/task", ec)) {
            std::ifstream children(task.path() / "children");
            pid_t child = 0;
            if (children >> child) return child;
        }
        return 0;
    }

    std::string Root, Plain;
    bool Reaping = false;
};

TEST_F(StopSignalTest, ASignalledWindowStopsItsRunAndLeavesTheOldSite) {
    ASSERT_TRUE(Reaping);
    WriteProject(false);
    ASSERT_EQ(RunToEnd(Start()), 0) << FileText(Root + "/.out");
    const std::string site = OutputRoot() + "/SampleApp";
    const auto before = Snapshot(site);
    ASSERT_TRUE(before.count("Home.htm"));
    const struct {
        int Signal;
        bool Group;  // to the whole job, as Ctrl+C in a terminal sends it
        bool Late;   // once the documents are made, else as the staging folder appears
    } cases[] = {{SIGTERM, false, false}, {SIGINT, true, false}, {SIGHUP, false, true}, {SIGINT, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.Signal)) + (c.Group ? " to the job" : " to the program") +
                     (c.Late ? ", documents made" : ", staging folder made"));
        WriteProject(true);
        std::error_code ec;
        fs::remove(Go(), ec);
        fs::remove(Root + "/started", ec);
        pid_t pid = -1;
        const std::string wanted = c.Late ? "started" : ".SampleApp.new-";
        TOnEntryMade stop(
            c.Late ? Root : OutputRoot(), [wanted](const std::string& Name) { return Name.rfind(wanted, 0) == 0; },
            [&](const std::string&) {
                // The help compiler is never let go on: the stop ends it.
                ::kill(c.Group ? -pid : pid, c.Signal);
            });
        ASSERT_TRUE(stop.Watching());
        pid = Start();
        ASSERT_GT(pid, 0);
        const int code = RunToEnd(pid);
        ASSERT_TRUE(stop.Acted()) << FileText(Root + "/.out");
        EXPECT_EQ(code, 128 + c.Signal) << FileText(Root + "/.out");
        if (c.Late) {
            // The help compiler the run started holds nothing of the
            // window's copy of the options (nor does any worker before it).
            const std::string held = FileText(Root + "/held");
            EXPECT_NE(held.find(" 0 -> "), std::string::npos) << held;
            for (const char* copy : {"memfd:", "(deleted)"}) EXPECT_EQ(held.find(copy), std::string::npos) << held;
        }
        EXPECT_EQ(StagingFolders(OutputRoot(), "SampleApp"), std::vector<std::string>());
        EXPECT_FALSE(fs::exists(OutputRoot() + "/.SampleApp.lock"));
        // The window's failed run tells how it ended in the status report
        // (as a Stop does); the site is the old one.
        auto after = Snapshot(site);
        EXPECT_NE(after["_Status.txt"].find("Cancelled by user"), std::string::npos) << after["_Status.txt"];
        after["_Status.txt"] = before.at("_Status.txt");
        // The mark lists what it listed; the report's size and time are new.
        EXPECT_EQ(orl::testing::MarkListing(after["_Ortolane.site"]), orl::testing::MarkListing(before.at("_Ortolane.site")));
        after["_Ortolane.site"] = before.at("_Ortolane.site");
        for (const auto& [name, bytes] : before) {
            const auto found = after.find(name);
            EXPECT_TRUE(found != after.end() && found->second == bytes)
                << name << (found == after.end() ? " gone" : " changed");
        }
        for (const auto& [name, bytes] : after) EXPECT_TRUE(before.count(name)) << name << " added";
    }
    WriteProject(false);
    EXPECT_EQ(RunToEnd(Start()), 0) << FileText(Root + "/.out");
    // The reports the stopped runs wrote are the program's: erased, not kept
    // apart as a user's.
    for (const auto& entry : fs::directory_iterator(OutputRoot()))
        EXPECT_EQ(entry.path().filename().string().find(".kept-"), std::string::npos) << entry.path();
}

// A window killed outright cannot stop its run: the run's process, told by
// the system that its window is gone, stops itself all the same.
TEST_F(StopSignalTest, ARunWhoseWindowIsKilledStopsItself) {
    ASSERT_TRUE(Reaping);
    WriteProject(false);
    ASSERT_EQ(RunToEnd(Start()), 0) << FileText(Root + "/.out");
    const std::string site = OutputRoot() + "/SampleApp";
    auto before = Snapshot(site);
    WriteProject(true);
    // The window's copy of the options, in a temporary folder of its own,
    // goes with the run that read it: the killed window cannot remove it.
    const std::string temp = Root + "/tmp";
    fs::create_directories(temp);
    const orl::test::TEnvironmentValue tmpdir("TMPDIR", temp);
    pid_t pid = -1;
    TOnEntryMade kill(
        OutputRoot(), [](const std::string& Name) { return Name.rfind(".SampleApp.new-", 0) == 0; },
        [&](const std::string&) { ::kill(pid, SIGKILL); });
    ASSERT_TRUE(kill.Watching());
    pid = Start();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(RunToEnd(pid), 128 + SIGKILL + 1000);
    ASSERT_TRUE(kill.Acted());
    EXPECT_EQ(LeftIn(temp), "");
    EXPECT_EQ(StagingFolders(OutputRoot(), "SampleApp"), std::vector<std::string>());
    EXPECT_FALSE(fs::exists(OutputRoot() + "/.SampleApp.lock"));
    auto after = Snapshot(site);
    after["_Status.txt"] = before["_Status.txt"];
    EXPECT_EQ(orl::testing::MarkListing(after["_Ortolane.site"]), orl::testing::MarkListing(before["_Ortolane.site"]));
    after["_Ortolane.site"] = before["_Ortolane.site"];
    EXPECT_TRUE(after == before);
}

// The window's copy of a run's options has no name: a window and its run
// killed the moment the run's process is there, before it could read them,
// leave nothing in the temporary folder (they left a folder with the copy,
// one for each such run).
TEST_F(StopSignalTest, AWindowAndRunKilledBeforeTheOptionsAreReadLeaveNoTemporaryFile) {
    ASSERT_TRUE(Reaping);
    WriteProject(false);
    const std::string temp = Root + "/tmp";
    fs::create_directories(temp);
    const orl::test::TEnvironmentValue tmpdir("TMPDIR", temp);
    const pid_t pid = Start();
    ASSERT_GT(pid, 0);
    pid_t run = 0;
    for (int i = 0; i < 3000000 && run == 0 && ::waitpid(pid, nullptr, WNOHANG) == 0; ++i) run = ChildOf(pid);
    ASSERT_GT(run, 0);
    ::kill(run, SIGKILL);
    ::kill(pid, SIGKILL);
    EXPECT_EQ(RunToEnd(pid), 128 + SIGKILL + 1000);
    EXPECT_EQ(LeftIn(temp), "");
    EXPECT_FALSE(fs::exists(OutputRoot() + "/SampleApp/Home.htm"));
}

// The run's process held by its test hook just before and just after its
// point of no return (the new site's mark written): a signal there either
// stops the run, the old site kept, or changes nothing, the new site in
// place and the run finished. The program's exit code says which.
TEST_F(StopSignalTest, ASignalAtThePointOfNoReturnGetsTheAnswerTheDiskHas) {
    ASSERT_TRUE(Reaping);
    WriteProject(false);
    ASSERT_EQ(RunToEnd(Start()), 0) << FileText(Root + "/.out");
    const std::string site = OutputRoot() + "/SampleApp";
    const std::string hold = Root + "/hold";
    setenv("ORTOLANE_HOLD_AT_NO_RETURN", hold.c_str(), 1);
    const struct {
        bool After;
        bool ToWindow;  // to the window, which stops its run; else to the run's process
    } cases[] = {{false, false}, {true, false}, {true, true}};
    for (const auto& c : cases) {
        const bool after = c.After;
        SCOPED_TRACE(std::string(after ? "after the point" : "before the point") +
                     (c.ToWindow ? ", to the window" : ", to the run"));
        const auto old = Snapshot(site);
        // The new site is the folder it was built in: another folder.
        struct stat oldFolder {};
        ASSERT_EQ(::stat(site.c_str(), &oldFolder), 0);
        std::error_code ec;
        fs::remove_all(hold, ec);
        fs::create_directories(hold);
        // A test that fails midway lets the run go on, never waiting.
        struct TRelease {
            std::string Hold;
            ~TRelease() {
                std::ofstream(Hold + "/go-before");
                std::ofstream(Hold + "/go-after");
            }
        } release{hold};
        // A run that went on past the point would not wait there.
        if (!after) std::ofstream(hold + "/go-after");
        const pid_t pid = Start();
        ASSERT_GT(pid, 0);
        const std::string at = hold + (after ? "/after" : "/before");
        const auto waitFor = [&](const std::string& Path) {
            while (!fs::exists(Path, ec)) {
                if (::waitpid(pid, nullptr, WNOHANG) == pid) return false;
                ::usleep(2000);
            }
            return true;
        };
        if (after) {
            ASSERT_TRUE(waitFor(hold + "/before"));
            std::ofstream(hold + "/go-before");
        }
        ASSERT_TRUE(waitFor(at));
        // The signal goes to the run's process, which wrote its id there.
        const pid_t run = std::stoi(FileText(at));
        ::kill(c.ToWindow ? pid : run, SIGTERM);
        std::ofstream(hold + (after ? "/go-after" : "/go-before"));
        if (!after && !c.ToWindow) {
            // The window's run failed: its box waits to be confirmed, which
            // no one can do here; once it has waited, the window is ended
            // as a user's stop signal ends it.
            while (::kill(run, 0) == 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) ::usleep(2000);
            ::sleep(2);
            EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), 0) << FileText(Root + "/.out");
            ::kill(pid, SIGTERM);
        }
        const int code = RunToEnd(pid);
        EXPECT_EQ(StagingFolders(OutputRoot(), "SampleApp"), std::vector<std::string>());
        EXPECT_FALSE(fs::exists(OutputRoot() + "/.SampleApp.lock"));
        const std::string report = FileText(site + "/_Status.txt");
        if (after) {
            EXPECT_EQ(code, 0) << FileText(Root + "/.out");
            EXPECT_EQ(report.find("Error:"), std::string::npos) << report;
            struct stat newFolder {};
            ASSERT_EQ(::stat(site.c_str(), &newFolder), 0);
            EXPECT_NE(newFolder.st_ino, oldFolder.st_ino);
        } else {
            EXPECT_NE(code, 0) << FileText(Root + "/.out");
            EXPECT_EQ(Snapshot(site), old);
            struct stat folder {};
            ASSERT_EQ(::stat(site.c_str(), &folder), 0);
            EXPECT_EQ(folder.st_ino, oldFolder.st_ino);
        }
    }
    unsetenv("ORTOLANE_HOLD_AT_NO_RETURN");
}

// The run's process waits for the process that erases old sites, but never
// longer than a stop may take: with that process stopped (SIGSTOP, as a disk
// that does not answer holds it), a stop signal to the window still ends the
// window, its run and the eraser, mid-build (the old site stays) or while the
// old site is erased (the new one is in place). The run's process waited for
// ever, and outlived the window.
TEST_F(StopSignalTest, AStopEndsTheRunWhileItsEraserDoesNotAnswer) {
    ASSERT_TRUE(Reaping);
    WriteProject(false);
    ASSERT_EQ(RunToEnd(Start()), 0) << FileText(Root + "/.out");
    const std::string site = OutputRoot() + "/SampleApp";
    const std::string hold = Root + "/hold";
    setenv("ORTOLANE_HOLD_AT_NO_RETURN", hold.c_str(), 1);
    for (const bool after : {false, true}) {
        SCOPED_TRACE(after ? "while the old site is erased" : "mid-build");
        struct stat oldFolder {};
        ASSERT_EQ(::stat(site.c_str(), &oldFolder), 0);
        std::error_code ec;
        fs::remove_all(hold, ec);
        fs::create_directories(hold);
        const pid_t pid = Start();
        ASSERT_GT(pid, 0);
        pid_t run = 0, eraser = 0, live = pid;
        // A case that fails lets everything go, never waiting.
        struct TRelease {
            std::string Hold;
            const pid_t& Window;
            const pid_t& Eraser;
            ~TRelease() {
                std::ofstream(Hold + "/go-before");
                std::ofstream(Hold + "/go-after");
                if (Eraser > 0) ::kill(Eraser, SIGKILL);
                if (Window > 0) ::kill(-Window, SIGKILL);
            }
        } release{hold, live, eraser};
        const auto waitFor = [&](const std::string& Path) {
            while (!fs::exists(Path, ec)) {
                if (::waitpid(pid, nullptr, WNOHANG) == pid) return false;
                ::usleep(2000);
            }
            return true;
        };
        if (after) {
            ASSERT_TRUE(waitFor(hold + "/before"));
            std::ofstream(hold + "/go-before");
        }
        const std::string at = hold + (after ? "/after" : "/before");
        ASSERT_TRUE(waitFor(at));
        run = std::stoi(FileText(at));
        eraser = ChildOf(run);
        ASSERT_GT(eraser, 0);
        ASSERT_EQ(::kill(eraser, SIGSTOP), 0);
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        // Mid-build, the stop must reach the run before it is let go to its
        // point of no return: let go at once, a busy machine let it pass that
        // point first, and it then waited at the next hold, which this case
        // never opens. The window passes the stop on as soon as it takes it.
        if (!after) ::sleep(2);
        std::ofstream(hold + (after ? "/go-after" : "/go-before"));
        int status = 0;
        bool ended = false;
        for (int i = 0; i < 2000 && !ended; ++i) {
            ended = ::waitpid(pid, &status, WNOHANG) == pid;
            if (!ended) ::usleep(10000);
        }
        ASSERT_TRUE(ended) << "the window still runs 20 s after SIGTERM: " << FileText(Root + "/.out");
        live = 0;
        WaitForAll();
        EXPECT_TRUE(::kill(run, 0) != 0 && errno == ESRCH) << "the run's process outlives the window";
        EXPECT_TRUE(::kill(eraser, 0) != 0 && errno == ESRCH) << "the eraser outlives the window";
        EXPECT_FALSE(fs::exists(OutputRoot() + "/.SampleApp.lock"));
        struct stat folder {};
        ASSERT_EQ(::stat(site.c_str(), &folder), 0);
        if (after) {
            EXPECT_NE(folder.st_ino, oldFolder.st_ino);  // the new site
        } else {
            EXPECT_EQ(folder.st_ino, oldFolder.st_ino);
            EXPECT_EQ(StagingFolders(OutputRoot(), "SampleApp"), std::vector<std::string>());
        }
        eraser = 0;
    }
    unsetenv("ORTOLANE_HOLD_AT_NO_RETURN");
    // The next run erases what a stopped erase left.
    WriteProject(false);
    EXPECT_EQ(RunToEnd(Start()), 0) << FileText(Root + "/.out");
    EXPECT_EQ(StagingFolders(OutputRoot(), "SampleApp"), std::vector<std::string>());
}

}  // namespace
}  // namespace orl::test
