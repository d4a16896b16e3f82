#pragma once
// The sample project in a folder of its own, for tests that start the
// windowed program on it as a shell would ("ORL <project> /AUTO" under
// limits, with descriptors closed): the project neither opens its site nor
// asks before erasing, and every process the program leaves is reaped.

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/gui/GuiTestSupport.h"

namespace orl::test {

class TSampleWindowRun : public ::testing::Test {
protected:
    // Prefix: the start of the test's folder's name under /tmp.
    explicit TSampleWindowRun(std::string Prefix) : FPrefix(std::move(Prefix)) {}

    void SetUp() override {
        std::string pattern = "/tmp/" + FPrefix + "-XXXXXX";
        Root = mkdtemp(pattern.data());
        std::filesystem::copy(std::string(ORTOLANE_FIXTURES_DIR) + "/analysis/sample", Root + "/sample",
                              std::filesystem::copy_options::recursive);
        std::string text = FileText(Project());
        text.replace(text.find("[General]\n"), 10, "[General]\nOpenInApp=0\nAskBeforeErase=0\nEraseExistingFiles=1\n");
        std::ofstream(Project(), std::ios::binary) << text;
        Reaping = ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
    }
    void TearDown() override {
        (void)::prctl(PR_SET_CHILD_SUBREAPER, 0);
        WaitForAll();
        std::error_code ec;
        std::filesystem::remove_all(Root, ec);
    }
    // Reaps every process of the run, orphans of the program included; the
    // display server (Keep), a child too, lives on.
    static void WaitForAll(pid_t Keep = 0) {
        for (;;) {
            const pid_t pid = ::waitpid(-1, nullptr, Keep > 0 ? WNOHANG : 0);
            if (pid > 0 || (pid < 0 && errno == EINTR)) continue;
            if (pid < 0 || !OthersLive(Keep)) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Whether a child other than Keep is still there.
    static bool OthersLive(pid_t Keep) {
        std::error_code ec;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
            std::ifstream children(task.path() / "children");
            for (pid_t child = 0; children >> child;)
                if (child != Keep) return true;
        }
        return false;
    }
    std::string Project() const { return Root + "/sample/SampleApp.orp"; }

    std::string Root;
    bool Reaping = false;

private:
    std::string FPrefix;
};

}  // namespace orl::test
