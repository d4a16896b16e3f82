#include "project/FolderEraser.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "foundation/SocketIo.h"
#include "project/RunFolder.h"
#include "project/SiteMark.h"
#include <utility>

namespace orl {

namespace {

// Every descriptor but Keep: standard input and output go to /dev/null.
void CloseInherited(int Keep) {
    const int Null = ::open("/dev/null", O_RDWR);
    for (int Fd = 0; Fd <= 2; ++Fd)
        if (Null >= 0 && Null != Fd) ::dup2(Null, Fd);
    std::vector<int> Open;
    if (DIR* D = ::opendir("/proc/self/fd")) {
        while (const dirent* E = ::readdir(D)) {
            char* End = nullptr;
            const long Fd = std::strtol(E->d_name, &End, 10);
            if (End != E->d_name && *End == 0 && Fd > 2 && Fd != Keep) Open.push_back(static_cast<int>(Fd));
        }
        ::closedir(D);  // its own descriptor is in the list, closed already then
    } else {
        for (int Fd = 3; Fd < 1024; ++Fd)
            if (Fd != Keep) Open.push_back(Fd);
    }
    for (int Fd : Open) ::close(Fd);
}

// The erasing process: a folder per message (its length, 4 bytes, and the
// folder's path, a zero byte and the output folder's, and a zero byte and
// the folder's device and inode as the run moved it), an answer back for
// each one erased (the length, 4 bytes, and what could not be erased),
// until the parent's end closes.
[[noreturn]] void EraserMain(int Fd) {
    CloseInherited(Fd);
    ::signal(SIGPIPE, SIG_IGN);
    // The parent goes on once none of its descriptors is held here.
    const char Ready = 'R';
    if (!SendAll(Fd, std::string_view(&Ready, 1))) ::_exit(0);
    std::string Folder;
    for (;;) {
        std::uint32_t Length = 0;
        if (!ReceiveAll(Fd, &Length, sizeof Length)) break;
        Folder.resize(Length);
        if (!ReceiveAll(Fd, Folder.data(), Length)) break;
        const size_t Zero = Folder.find('\0');
        const size_t Second = Zero == std::string::npos ? Zero : Folder.find('\0', Zero + 1);
        TFolderId Moved;
        if (Second != std::string::npos) {
            unsigned long long Dev = 0, Ino = 0;
            if (std::sscanf(Folder.c_str() + Second + 1, "%llu %llu", &Dev, &Ino) == 2)
                Moved = {static_cast<dev_t>(Dev), static_cast<ino_t>(Ino)};
        }
        std::string Failures;
        try {
            Failures = Zero == std::string::npos
                           ? RetireOldSite(Folder, std::string())
                           : RetireOldSite(Folder.substr(0, Zero), Folder.substr(Zero + 1, Second - Zero - 1), Moved);
        } catch (const std::exception& E) {
            Failures = E.what() + std::string("\n");  // left as a leftover: the next run tries again
        }
        std::uint32_t Size = static_cast<std::uint32_t>(Failures.size());
        std::string Answer(sizeof Size, '\0');
        std::memcpy(Answer.data(), &Size, sizeof Size);
        if (!SendAll(Fd, Answer + Failures)) {
            // The parent has ended: the rest is erased all the same.
        }
    }
    ::_exit(0);
}

// A process asked to end after a stop is given this long before it is
// killed, and a killed one this long to be gone: one in a system call on a
// disk that does not answer dies only when the call returns, and is given up
// (it writes nothing more). A stop thus ends the program within 2 s.
constexpr auto kStopGrace = std::chrono::milliseconds(300);
constexpr auto kKilledWait = std::chrono::milliseconds(1000);
// How often a wait looks whether a stop was asked.
constexpr int kStopLookMs = 20;

std::string HowItEnded(int Status) {
    if (WIFSIGNALED(Status)) {
        const char* name = ::strsignal(WTERMSIG(Status));
        return "killed by signal " + std::to_string(WTERMSIG(Status)) + (name != nullptr ? std::string(", ") + name : "");
    }
    return "ended with exit code " + std::to_string(WEXITSTATUS(Status));
}

std::string Joined(const std::deque<std::string>& Folders) {
    std::string text;
    for (const std::string& f : Folders) text += (text.empty() ? "" : ", ") + f;
    return text;
}

}  // namespace

TFolderEraserProcess::TFolderEraserProcess(std::function<bool()> StopAsked) : FStopAsked(std::move(StopAsked)) {
    int Ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Ends) != 0) return;
    const pid_t Pid = ::fork();
    if (Pid == 0) {
        ::close(Ends[0]);
        EraserMain(Ends[1]);
    }
    ::close(Ends[1]);
    if (Pid < 0) {
        ::close(Ends[0]);
        return;
    }
    char Ready = 0;
    if (!ReceiveAll(Ends[0], &Ready, 1) || Ready != 'R') {
        ::close(Ends[0]);
        (void)::waitpid(Pid, nullptr, 0);
        return;
    }
    FPid = Pid;
    FSocket = Ends[0];
}

TFolderEraserProcess::~TFolderEraserProcess() { End(); }

void TFolderEraserProcess::End() {
    if (FSocket >= 0) {
        // Nothing more is handed: the process ends once it has erased what
        // it has (its answers are read until then), or a stop ends it.
        ::shutdown(FSocket, SHUT_WR);
        Await(-1, true);
        if (FSocket >= 0) ::close(FSocket);
        FSocket = -1;
    }
    // Nothing of the program outlives it: its end is waited for.
    if (FPid > 0 && !ReapWithin(Stopping() ? kKilledWait : std::chrono::milliseconds(-1))) Kill("stopped");
    FPid = -1;
}

bool TFolderEraserProcess::Hand(const std::string& Folder, const std::string& OutputDir, const TFolderId& Moved) {
    std::string Paths = OutputDir.empty() && Moved.Ino == 0 ? Folder : Folder + '\0' + OutputDir;
    if (Moved.Ino != 0)
        Paths += '\0' + std::to_string(static_cast<unsigned long long>(Moved.Dev)) + " " +
                 std::to_string(static_cast<unsigned long long>(Moved.Ino));
    if (FSocket < 0 || FPid <= 0 || Paths.size() > UINT32_MAX) return false;
    std::string Message(sizeof(std::uint32_t), '\0');
    const auto Length = static_cast<std::uint32_t>(Paths.size());
    std::memcpy(Message.data(), &Length, sizeof Length);
    Message += Paths;
    if (!SendAll(FSocket, Message)) return false;
    ++FHanded;
    FPending.push_back(Folder);
    return true;
}

bool TFolderEraserProcess::WaitErased(int Ms) { return Await(Ms, false); }

bool TFolderEraserProcess::Await(int Ms, bool UntilEnd) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point End = Clock::now() + std::chrono::milliseconds(Ms < 0 ? 0 : Ms);
    std::optional<Clock::time_point> killAt;
    while (FSocket >= 0 && (UntilEnd || FErased < FHanded)) {
        const Clock::time_point now = Clock::now();
        if (!killAt && Stopping()) killAt = now + kStopGrace;
        if (killAt && now >= *killAt) {
            Kill("stopped");
            return FPending.empty();
        }
        auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(End - now).count();
        if (Ms >= 0 && Left < 0) return false;
        if (Ms < 0) Left = -1;
        // A wait that a stop may end looks at it now and then.
        if (FStopAsked && (Left < 0 || Left > kStopLookMs)) Left = kStopLookMs;
        pollfd P{FSocket, POLLIN, 0};
        const int Ready = ::poll(&P, 1, static_cast<int>(Left));
        if (Ready < 0 && errno == EINTR) continue;
        if (Ready < 0) return false;
        if (Ready == 0) continue;
        char Done[4096];
        const ssize_t N = ::read(FSocket, Done, sizeof Done);
        if (N < 0 && errno == EINTR) continue;
        if (N > 0) {
            Answered(Done, static_cast<size_t>(N));
            continue;
        }
        // It has ended: by itself once it was told that nothing more comes,
        // else before it was done (killed).
        ::close(FSocket);
        FSocket = -1;
        if (!ReapWithin(Stopping() ? kKilledWait : std::chrono::milliseconds(-1))) Kill("stopped");
    }
    return FErased >= FHanded;
}

void TFolderEraserProcess::Answered(const char* Data, size_t Size) {
    FReplies.append(Data, Size);
    for (;;) {
        std::uint32_t Length = 0;
        if (FReplies.size() < sizeof Length) break;
        std::memcpy(&Length, FReplies.data(), sizeof Length);
        if (FReplies.size() < sizeof Length + Length) break;
        FFailures += FReplies.substr(sizeof Length, Length);
        FReplies.erase(0, sizeof Length + Length);
        ++FErased;
        if (!FPending.empty()) FPending.pop_front();
    }
}

bool TFolderEraserProcess::ReapWithin(std::chrono::milliseconds Bound) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + Bound;
    while (FPid > 0) {
        int Status = 0;
        // A wait that a stop may end looks at it now and then.
        const pid_t r = ::waitpid(FPid, &Status, Bound.count() >= 0 || FStopAsked ? WNOHANG : 0);
        if (r == FPid) {
            Reaped(Status);
            return true;
        }
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            FPid = -1;  // not this process's child any more
            return true;
        }
        if (Bound.count() >= 0 ? Clock::now() >= until : Stopping()) return false;
        const timespec pause{0, 5'000'000};
        ::nanosleep(&pause, nullptr);
    }
    return true;
}

void TFolderEraserProcess::Reaped(int Status) {
    FPid = -1;
    // Its end by itself after the last answer (everything erased) is no
    // failure; any other end leaves what it had not erased.
    const bool whole = WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
    if (!FPending.empty() && !whole)
        FEndedEarly = "The process that erases the old site ended before it was done (" + HowItEnded(Status) +
                      "): " + Joined(FPending) + " is left as it is, and the next run erases it";
    FPending.clear();
    FErased = FHanded;
}

void TFolderEraserProcess::Kill(const char* Why) {
    // What it had not erased stays, and the next run erases it.
    for (const std::string& f : FPending) FFailures += f + ": its erase was " + Why + " with the run\n";
    FPending.clear();
    FErased = FHanded;
    if (FSocket >= 0) ::close(FSocket);
    FSocket = -1;
    if (FPid <= 0) return;
    ::kill(FPid, SIGKILL);
    // Given up when it is not gone in time: it ends when its call returns.
    if (!ReapWithin(kKilledWait)) FPid = -1;
}

std::string TFolderEraserProcess::TakeFailures() { return std::exchange(FFailures, std::string()); }

}  // namespace orl
