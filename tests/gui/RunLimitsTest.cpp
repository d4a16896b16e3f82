// The windowed program started as a shell may start it: under a file size
// limit, or with standard descriptors closed. "ORL <project> /AUTO" ends by
// itself, says what went wrong naming the file, and leaves nothing of its
// run beside the site.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/console/SiteFolders.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/OwnDisplay.h"
#include "tests/gui/SampleWindowRun.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

class RunLimitsTest : public TSampleWindowRun {
protected:
    RunLimitsTest() : TSampleWindowRun("orl-limits") {}
    std::string OutputRoot() const { return Root + "/Documents/Ortolane/Projects/Output"; }
    std::string Output() const { return Root + "/.out"; }
    // "ORL <project> /AUTO" in a process group of its own, its output and
    // errors to Output() but for the descriptors Closed, under a file size
    // limit of MaxFileSize bytes (none when 0). Its exit code, or 128 + the
    // signal that ended it; 1000 when it was still running after a minute.
    // A run that fails shows its box and waits for it: on Display (when
    // given) the box is answered with Enter, as a user answers it.
    int Run(const std::vector<int>& Closed, rlim_t MaxFileSize, const TOwnDisplay* Display = nullptr) const {
        setenv("HOME", Root.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        if (Display != nullptr) {
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            setenv("DISPLAY", Display->Name.c_str(), 1);
        } else {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        }
        const std::string program = ORTOLANE_ORL, project = Project(), automatic = "/AUTO";
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(project.c_str()),
                        const_cast<char*>(automatic.c_str()), nullptr};
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setpgid(0, 0);
            const int in = ::open("/dev/null", O_RDONLY);
            const int out = ::open(Output().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(in, 0);
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::close(in);
            ::close(out);
            for (int fd : Closed) ::close(fd);
            if (MaxFileSize != 0) {
                const rlimit limit{MaxFileSize, MaxFileSize};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            ::execv(program.c_str(), argv);
            ::_exit(127);
        }
        int status = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool answered = false;
        while (::waitpid(pid, &status, WNOHANG) != pid) {
            if (Display != nullptr && !answered) {
                const std::string box = Display->FindWindow("ORL");
                if (!box.empty()) answered = Display->PressKey(box, "Return");
            }
            if (std::chrono::steady_clock::now() > until) {
                ::kill(-pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                WaitForAll(Server);
                return 1000;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        WaitForAll(Server);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    void ExpectNothingLeftBeside() const {
        EXPECT_FALSE(fs::exists(OutputRoot() + "/.SampleApp.lock"));
        EXPECT_EQ(StagingFolders(OutputRoot(), "SampleApp"), std::vector<std::string>());
    }

    pid_t Server = 0;  // a display server of the test's, when it has one
};

// A write over the limit fails as on a full disk: the run's process is not
// killed by the limit's signal, the window's run fails naming the file, and
// the old site stays as it was.
TEST_F(RunLimitsTest, AFileSizeLimitIsAnErrorNamingTheFile) {
    ASSERT_TRUE(Reaping);
    TOwnDisplay display;
    if (!display.Ready()) GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/deps.sh installs them)";
    Server = display.Server();
    ASSERT_EQ(Run({}, 0), 0) << FileText(Output());
    const std::string site = OutputRoot() + "/SampleApp";
    const auto before = Snapshot(site);
    const int code = Run({}, 4096, &display);
    const std::string said = FileText(Output());
    EXPECT_NE(code, 1000) << said;
    EXPECT_NE(code, 0) << said;
    EXPECT_LT(code, 128) << said;
    EXPECT_NE(said.find("File too large"), std::string::npos) << said;
    EXPECT_EQ(said.find("ended abnormally"), std::string::npos) << said;
    auto after = Snapshot(site);
    // The failed run's report is the one file it writes in place.
    after["_Status.txt"] = before.at("_Status.txt");
    after["_Ortolane.site"] = before.at("_Ortolane.site");
    EXPECT_EQ(after, before);
    ExpectNothingLeftBeside();
}

// Closed standard descriptors are no numbers for the run's pipes and files
// to take: the run ends by itself and puts its site in place.
TEST_F(RunLimitsTest, ARunWithStandardDescriptorsClosedEndsAsAnyOther) {
    ASSERT_TRUE(Reaping);
    for (const std::vector<int>& closed : {std::vector<int>{0}, {1}, {2}, {0, 1, 2}}) {
        SCOPED_TRACE(std::to_string(closed.size()) + " closed, the first " + std::to_string(closed[0]));
        std::error_code ec;
        fs::remove_all(OutputRoot(), ec);
        EXPECT_EQ(Run(closed, 0), 0) << FileText(Output());
        EXPECT_TRUE(fs::exists(OutputRoot() + "/SampleApp/Home.htm"));
        ExpectNothingLeftBeside();
    }
}

}  // namespace
}  // namespace orl::test
