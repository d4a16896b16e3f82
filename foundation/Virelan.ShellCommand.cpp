#include "foundation/Virelan.ShellCommand.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// The most of a program's output its output file keeps: the rest is read
// and dropped, and a line at the end says how much there was. A help
// compiler that wrote without end filled the disk at a gigabyte a second,
// inside the site being built.
constexpr std::size_t kKeptOutputBytes = std::size_t{16} << 20;

// The program's output, read from its pipe into the output file.
class TOutputKeeper {
public:
    TOutputKeeper(int File, int Pipe) : FFile(File), FPipe(Pipe) {}
    ~TOutputKeeper() {
        if (FPipe >= 0) close(FPipe);
        if (FFile >= 0) close(FFile);
    }
    TOutputKeeper(const TOutputKeeper&) = delete;
    TOutputKeeper& operator=(const TOutputKeeper&) = delete;
    // Whether the pipe is still open (a writer may write to it).
    bool Open() const { return FPipe >= 0; }
    // Takes what comes within WaitMs milliseconds.
    void Take(int WaitMs) {
        pollfd p{FPipe, POLLIN, 0};
        if (poll(&p, 1, WaitMs) > 0) Drain();
    }
    // Takes what is there now, writes the line about what was dropped and
    // closes the file. (A program the program started may hold the pipe on:
    // its end is not waited for.)
    void Finish() {
        Drain();
        if (FDropped > 0) {
            const std::string note = "\n(" + std::to_string(FDropped) + " more bytes of output were not kept)\n";
            (void)!write(FFile, note.data(), note.size());
        }
    }

private:
    // A megabyte at most at a time: a program that writes without end
    // leaves the caller time to look at its clock and its Stop.
    void Drain() {
        char buffer[65536];
        for (int reads = 0; FPipe >= 0 && reads < 16; ++reads) {
            const ssize_t n = read(FPipe, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) return;
            if (n <= 0) {
                close(FPipe);
                FPipe = -1;
                return;
            }
            std::size_t at = 0;
            const std::size_t count = static_cast<std::size_t>(n);
            while (at < count && FKept < kKeptOutputBytes) {
                const ssize_t w = write(FFile, buffer + at, std::min(count - at, kKeptOutputBytes - FKept));
                if (w < 0 && errno == EINTR) continue;
                // A file that takes no more (a full disk, a size limit): the
                // rest is dropped.
                if (w <= 0) {
                    FKept = kKeptOutputBytes;
                    break;
                }
                at += static_cast<std::size_t>(w);
                FKept += static_cast<std::size_t>(w);
            }
            FDropped += count - at;
        }
    }

    int FFile;
    int FPipe;
    std::size_t FKept = 0;
    unsigned long long FDropped = 0;
};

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
    // The output file is this process's to write, from the program's pipe
    // (a relative name is the program's folder's, as the program saw it).
    int file = -1;
    int output[2] = {-1, -1};
    const auto failed = [&](int Error) {
        for (int fd : {report[0], report[1], file, output[0], output[1]})
            if (fd >= 0) close(fd);
        throw Exception("Error executing \"" + CommandText(FileName, Arguments) + "\": " + std::strerror(Error));
    };
    if (!OutputFile.empty()) {
        const std::string path =
            OutputFile.front() == '/' || Directory.empty() ? OutputFile : Directory + "/" + OutputFile;
        file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (file < 0) failed(errno);
        if (pipe2(output, O_CLOEXEC) != 0) failed(errno);
    }
    const pid_t pid = fork();
    if (pid < 0) failed(errno);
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
        const int out = output[1] >= 0 ? output[1] : open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0) FailChild(report[1], errno);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        execve(FileName.c_str(), argv.data(), envp.data());
        FailChild(report[1], errno);
    }
    close(report[1]);
    TOutputKeeper kept(file, output[0]);
    if (output[1] >= 0) {
        close(output[1]);
        fcntl(output[0], F_SETFL, fcntl(output[0], F_GETFL) | O_NONBLOCK);
    }
    int childError = 0;
    ssize_t n;
    do n = read(report[0], &childError, sizeof childError);
    while (n < 0 && errno == EINTR);
    close(report[0]);
    int status = 0;
    bool inTime = true;
    if (TimeLimitMs <= 0) {
        for (;;) {
            const pid_t done = kept.Open() ? waitpid(pid, &status, WNOHANG) : waitpid(pid, &status, 0);
            if (done == pid || (done < 0 && errno != EINTR)) break;
            if (kept.Open()) kept.Take(50);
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
            if (kept.Open())
                kept.Take(static_cast<int>(pause.count()));
            else
                std::this_thread::sleep_for(pause);
            if (pause < std::chrono::milliseconds(50)) pause *= 2;
        }
    }
    if (file >= 0) kept.Finish();
    if (n == static_cast<ssize_t>(sizeof childError))
        throw Exception("Error executing \"" + CommandText(FileName, Arguments) + "\": " + std::strerror(childError));
    ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 0;
    return inTime;
}

}  // namespace orl
