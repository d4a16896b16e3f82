#pragma once
// A virtual X display of a test's own (Xvfb), on which the built windowed
// program runs as a user sees it: its boxes can be found by their title,
// photographed and answered with a key, as a user answers them.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/Virelan.FileUtils.h"
#include "foundation/Virelan.ShellCommand.h"
#include "tests/StartedProgram.h"

namespace orl::test {

class TOwnDisplay {
public:
    TOwnDisplay() {
        if (!std::filesystem::exists("/usr/bin/Xvfb") || !std::filesystem::exists("/usr/bin/xdotool")) return;
        int fds[2];
        if (::pipe(fds) != 0) return;
        FServer = ::fork();
        if (FServer == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
                    "tcp", "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // The server writes its display number once it accepts clients.
        std::string number;
        char c = 0;
        while (FServer > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) Name = ":" + number;
    }
    ~TOwnDisplay() {
        if (FServer <= 0) return;
        ::kill(FServer, SIGTERM);
        WaitForProgram(FServer);
    }
    TOwnDisplay(const TOwnDisplay&) = delete;
    TOwnDisplay& operator=(const TOwnDisplay&) = delete;

    bool Ready() const { return !Name.empty(); }
    // The display server's process, a child of the test's.
    pid_t Server() const { return FServer; }

    // The id of a visible window whose title is exactly Title; empty when
    // none shows now.
    std::string FindWindow(const std::string& Title) const {
        std::string out;
        Tool({"xdotool", "search", "--onlyvisible", "--name", "^" + Title + "$"}, &out);
        return out.substr(0, out.find('\n'));
    }
    // The whole screen as a PNG file at Path.
    bool Photograph(const std::string& Path) const {
        return Tool({"import", "-display", Name, "-window", "root", Path});
    }
    // A key pressed on the window, as a user presses it there.
    bool PressKey(const std::string& Window, const std::string& Key) const {
        return Tool({"xdotool", "windowfocus", "--sync", Window}) && Tool({"xdotool", "key", "--clearmodifiers", Key});
    }
    // Whether a window of that id still exists.
    bool Exists(const std::string& Window) const { return Tool({"xdotool", "getwindowname", Window}); }

    std::string Name;

private:
    bool Tool(const std::vector<std::string>& Args, std::string* Out = nullptr) const {
        setenv("DISPLAY", Name.c_str(), 1);
        char pattern[] = "/tmp/orl-display-XXXXXX";
        const int fd = ::mkstemp(pattern);
        if (fd >= 0) ::close(fd);
        const std::vector<std::string> rest(Args.begin() + 1, Args.end());
        std::string program = Args[0];
        if (program.find('/') == std::string::npos) program = "/usr/bin/" + program;
        int code = -1;
        ExecuteAndWait(program, "/tmp", rest, pattern, code);
        if (Out != nullptr) *Out = ReadFileBytes(pattern);
        ::unlink(pattern);
        return code == 0;
    }

    pid_t FServer = -1;
};

}  // namespace orl::test
