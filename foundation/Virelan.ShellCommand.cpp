#include "foundation/Virelan.ShellCommand.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>
#include <thread>

#include "foundation/Exceptions.h"

namespace orl {

namespace {

std::string CommandText(const std::string& FileName, const std::vector<std::string>& Arguments) {
    std::string text = FileName;
    for (const std::string& a : Arguments) text += " " + a;
    return text;
}

[[noreturn]] void FailChild(int ReportFd, int Error) {
    (void)!write(ReportFd, &Error, sizeof Error);
    _exit(127);
}

}  // namespace

bool ExecuteAndWait(const std::string& FileName, const std::string& Directory,
                    const std::vector<std::string>& Arguments, int ShowCmd, const std::string& OutputFile,
                    int& ExitCode, long long TimeLimitMs, const std::function<bool()>& Stop) {
    ExitCode = 0;
    std::vector<std::string> argStore;
    argStore.push_back(FileName);
    argStore.insert(argStore.end(), Arguments.begin(), Arguments.end());
    std::vector<char*> argv;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The environment is made before the fork: after it, in a process with
    // threads, only async-signal-safe calls are allowed.
    std::vector<char*> envp;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry(*e);
        if (ShowCmd == SW_HIDE && (entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY="))) continue;
        envp.push_back(*e);
    }
    envp.push_back(nullptr);

    // The child reports a failed start through this pipe; a successful exec
    // closes it (close-on-exec) without a word.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        throw Exception("Error executing \"" + CommandText(FileName, Arguments) + "\": " + std::strerror(errno));
    const pid_t pid = fork();
    if (pid < 0) {
        const int e = errno;
        close(report[0]);
        close(report[1]);
        throw Exception("Error executing \"" + CommandText(FileName, Arguments) + "\": " + std::strerror(e));
    }
    if (pid == 0) {
        close(report[0]);
        // A group of its own, so that a program past its time limit is
        // killed with everything it started.
        setpgid(0, 0);
        // The program meets a file size limit as a shell would start it: the
        // run's own writes take it as an error, not the programs it starts.
        signal(SIGXFSZ, SIG_DFL);
        if (!Directory.empty() && chdir(Directory.c_str()) != 0) FailChild(report[1], errno);
        const int in = open("/dev/null", O_RDONLY);
        const int out = OutputFile.empty() ? open("/dev/null", O_WRONLY)
                                           : open(OutputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0) FailChild(report[1], errno);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        execve(FileName.c_str(), argv.data(), envp.data());
        FailChild(report[1], errno);
    }
    close(report[1]);
    int childError = 0;
    ssize_t n;
    do n = read(report[0], &childError, sizeof childError);
    while (n < 0 && errno == EINTR);
    close(report[0]);
    int status = 0;
    bool inTime = true;
    if (TimeLimitMs <= 0) {
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    } else {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(TimeLimitMs);
        auto pause = std::chrono::milliseconds(1);
        while (true) {
            const pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid || (done < 0 && errno != EINTR)) break;
            if (Clock::now() >= deadline || (Stop && Stop())) {
                inTime = false;
                kill(-pid, SIGKILL);
                kill(pid, SIGKILL);
                while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
                break;
            }
            std::this_thread::sleep_for(pause);
            if (pause < std::chrono::milliseconds(50)) pause *= 2;
        }
    }
    if (n == static_cast<ssize_t>(sizeof childError))
        throw Exception("Error executing \"" + CommandText(FileName, Arguments) + "\": " + std::strerror(childError));
    ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 0;
    return inTime;
}

}  // namespace orl
