#include "console/ConsoleOutput.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>

namespace orl {

namespace {

constexpr size_t kBufferSize = 4096;
// A descriptor that may block is given no more at once than a pipe or a
// terminal with room takes whole.
constexpr size_t kChunk = 512;
// How often a wait for the reader looks whether a stop came.
constexpr int kWaitMs = 50;

}  // namespace

TConsoleOutputBuf::TConsoleOutputBuf(int Fd, const std::atomic<bool>& Stopped) : FFd(Fd), FStopped(Stopped) {
    FBuffer.reserve(kBufferSize);
    FLineBuffered = ::isatty(Fd) == 1;
    struct stat st {};
    if (::fstat(Fd, &st) != 0 || S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)) return;  // a file never blocks long
    // A pipe, a FIFO or a terminal opened again is a description of this
    // program's own: not blocking it leaves the shell's blocking.
    if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
        const std::string self = "/proc/self/fd/" + std::to_string(Fd);
        FOwnFd = ::open(self.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (FOwnFd >= 0) {
            struct stat own {};
            // Only the same pipe or terminal, never a file that took its name.
            if (::fstat(FOwnFd, &own) != 0 || own.st_dev != st.st_dev || own.st_ino != st.st_ino ||
                own.st_rdev != st.st_rdev) {
                ::close(FOwnFd);
                FOwnFd = -1;
            }
        }
    }
    // A socket, or a pipe that cannot be opened again: written as it is,
    // each piece once the reader has room for it.
    if (FOwnFd < 0) FWaitFirst = true;
}

TConsoleOutputBuf::~TConsoleOutputBuf() {
    sync();
    if (FOwnFd >= 0) ::close(FOwnFd);
}

void TConsoleOutputBuf::WriteOut(const char* S, size_t N) {
    const int fd = FOwnFd >= 0 ? FOwnFd : FFd;
    while (N > 0 && !FDropping) {
        if (FWaitFirst || FOwnFd >= 0) {
            // Waits until the reader takes more; a stop ends the wait and
            // drops what is left (also all that follows).
            pollfd p{fd, POLLOUT, 0};
            if (FWaitFirst) {
                const int ready = ::poll(&p, 1, kWaitMs);
                if (ready == 0 || (ready < 0 && errno == EINTR)) {
                    if (FStopped.load()) FDropping = true;
                    continue;
                }
            }
        }
        const ssize_t n = ::write(fd, S, FWaitFirst ? std::min(N, kChunk) : N);
        if (n > 0) {
            S += n;
            N -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            if (FStopped.load()) FDropping = true;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (FStopped.load()) {
                FDropping = true;
                break;
            }
            pollfd p{fd, POLLOUT, 0};
            (void)::poll(&p, 1, kWaitMs);
            continue;
        }
        // The reader gone (ORLCMD … | head): the output is lost, the run goes on.
        break;
    }
}

TConsoleOutputBuf::int_type TConsoleOutputBuf::overflow(int_type C) {
    if (traits_type::eq_int_type(C, traits_type::eof())) return traits_type::not_eof(C);
    FBuffer += traits_type::to_char_type(C);
    if (FBuffer.size() >= kBufferSize || (FLineBuffered && C == '\n')) sync();
    return C;
}

std::streamsize TConsoleOutputBuf::xsputn(const char* S, std::streamsize N) {
    FBuffer.append(S, static_cast<size_t>(N));
    if (FBuffer.size() >= kBufferSize || (FLineBuffered && std::string_view(S, static_cast<size_t>(N)).find('\n') !=
                                                               std::string_view::npos))
        sync();
    return N;
}

int TConsoleOutputBuf::sync() {
    if (!FBuffer.empty()) WriteOut(FBuffer.data(), FBuffer.size());
    FBuffer.clear();
    return 0;
}

}  // namespace orl
