#pragma once
// A copy of the sample project in a home folder of its own, and the built
// windowed program run on it: unattended, or on a display of the test's
// own as a user meets it, its box photographed and answered.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Virelan.ShellCommand.h"
#include "tests/StartedProgram.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/OwnDisplay.h"

namespace orl::test {

inline const std::string kSampleDir = std::string(ORTOLANE_FIXTURES_DIR) + "/analysis/sample";

// A copy of the sample project in its own home folder.
struct TSampleHome {
    // GeneralKeys go into the project's [General] section.
    explicit TSampleHome(const std::string& GeneralKeys = std::string()) {
        char pattern[] = "/tmp/orl-run-XXXXXX";
        Root = mkdtemp(pattern);
        std::filesystem::copy(kSampleDir, Root + "/sample", std::filesystem::copy_options::recursive);
        if (GeneralKeys.empty()) return;
        std::string text = FileText(Project());
        text.replace(text.find("[General]\n"), 10, "[General]\n" + GeneralKeys);
        std::ofstream(Project(), std::ios::binary) << text;
    }
    ~TSampleHome() {
        std::error_code ec;
        std::filesystem::remove_all(Root, ec);
    }
    std::string Project() const { return Root + "/sample/SampleApp.orp"; }
    std::string Output() const { return Root + "/Documents/Ortolane/Projects/Output/SampleApp"; }
    // The program's exit code; -1 when it ran past TimeLimitMs (above 0).
    int Run(const char* Program, const std::vector<std::string>& Args, long long TimeLimitMs = 0) const {
        setenv("HOME", Root.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        unsetenv("LC_ALL");
        setenv("LC_TIME", "C", 1);
        int code = -1;
        if (!ExecuteAndWait(Program, Root, Args, Root + "/.stdout", code, TimeLimitMs)) return -1;
        return code;
    }
    // The built windowed program with Args on Display, as a user meets it:
    // when a box titled "ORL" shows, whether the program still waits after
    // a while, a photograph of the screen (into ORTOLANE_SCREENSHOT_DIR as
    // Shot, when set), then Enter on the box. Two minutes at most.
    struct TBoxedRun {
        int ExitCode = -1;
        bool BoxShown = false;
        bool WaitedForBox = false;
    };
    TBoxedRun RunOnDisplay(const TOwnDisplay& Display, const std::vector<std::string>& Args,
                           const std::string& Shot) const {
        setenv("HOME", Root.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("DISPLAY", Display.Name.c_str(), 1);
        unsetenv("LC_ALL");
        setenv("LC_TIME", "C", 1);
        TBoxedRun r;
        const pid_t pid = StartProgram(ORTOLANE_ORL, Args, Root + "/.stdout");
        int status = 0;
        bool ended = false;
        std::string box;
        for (int i = 0; i < 1200 && !ended && box.empty(); ++i) {
            ended = ::waitpid(pid, &status, WNOHANG) == pid;
            if (!ended) box = Display.FindWindow("ORL");
            if (box.empty() && !ended) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        r.BoxShown = !box.empty();
        if (r.BoxShown) {
            // The run has ended; the box keeps the program.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            r.WaitedForBox = ::waitpid(pid, &status, WNOHANG) == 0;
            if (const char* shots = std::getenv("ORTOLANE_SCREENSHOT_DIR"))
                Display.Photograph(std::string(shots) + "/" + Shot + ".png");
            Display.PressKey(box, "Return");
            for (int i = 0; i < 600 && !ended; ++i) {
                ended = ::waitpid(pid, &status, WNOHANG) == pid;
                if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        if (!ended) {
            ::kill(pid, SIGKILL);
            WaitForProgram(pid);
            return r;
        }
        r.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return r;
    }
    std::string Root;
};

}  // namespace orl::test
