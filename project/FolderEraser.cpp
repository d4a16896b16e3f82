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

}  // namespace

TFolderEraserProcess::TFolderEraserProcess() {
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
    if (FSocket >= 0) ::close(FSocket);
    FSocket = -1;
    // Nothing of the program outlives it: the process ends once it has
    // erased what it was handed, and is waited for.
    if (FPid > 0)
        while (::waitpid(FPid, nullptr, 0) < 0 && errno == EINTR) {
        }
    FPid = -1;
}

bool TFolderEraserProcess::Hand(const std::string& Folder, const std::string& OutputDir, const TFolderId& Moved) {
    std::string Paths = OutputDir.empty() && Moved.Ino == 0 ? Folder : Folder + '\0' + OutputDir;
    if (Moved.Ino != 0)
        Paths += '\0' + std::to_string(static_cast<unsigned long long>(Moved.Dev)) + " " +
                 std::to_string(static_cast<unsigned long long>(Moved.Ino));
    if (FSocket < 0 || Paths.size() > UINT32_MAX) return false;
    std::string Message(sizeof(std::uint32_t), '\0');
    const auto Length = static_cast<std::uint32_t>(Paths.size());
    std::memcpy(Message.data(), &Length, sizeof Length);
    Message += Paths;
    if (!SendAll(FSocket, Message)) return false;
    ++FHanded;
    return true;
}

bool TFolderEraserProcess::WaitErased(int Ms) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point End = Clock::now() + std::chrono::milliseconds(Ms < 0 ? 0 : Ms);
    while (FErased < FHanded) {
        const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(End - Clock::now()).count();
        if (Ms >= 0 && Left < 0) return false;
        pollfd P{FSocket, POLLIN, 0};
        const int Ready = ::poll(&P, 1, Ms < 0 ? -1 : static_cast<int>(Left));
        if (Ready < 0 && errno == EINTR) continue;
        if (Ready <= 0) return false;
        char Done[4096];
        const ssize_t N = ::read(FSocket, Done, sizeof Done);
        if (N < 0 && errno == EINTR) continue;
        if (N <= 0) return false;  // it has ended
        FReplies.append(Done, static_cast<size_t>(N));
        for (;;) {
            std::uint32_t Size = 0;
            if (FReplies.size() < sizeof Size) break;
            std::memcpy(&Size, FReplies.data(), sizeof Size);
            if (FReplies.size() < sizeof Size + Size) break;
            FFailures += FReplies.substr(sizeof Size, Size);
            FReplies.erase(0, sizeof Size + Size);
            ++FErased;
        }
    }
    return true;
}

std::string TFolderEraserProcess::TakeFailures() { return std::exchange(FFailures, std::string()); }

}  // namespace orl
