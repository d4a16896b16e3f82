#include "project/RemovalThreads.h"
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <system_error>

namespace orl {

namespace {

// Files held at most at once: far below any limit of open files, and far
// more than the releasing threads free while one is unlinked.
constexpr std::size_t kMostHeld = 256;
// A releasing thread is woken for this many files at once: woken for each,
// it freed one and slept again, and the wake-ups took nearly half of the
// unlinking threads' time.
constexpr std::size_t kBatch = 16;

}  // namespace

TFileReleasers::TFileReleasers(std::size_t Expected) {
    const std::size_t threads = std::min<std::size_t>(15, Expected / 256);
    try {
        for (std::size_t t = 0; t < threads; ++t) FThreads.emplace_back([this] { Release(); });
    } catch (const std::system_error&) {
        // Fewer threads to be had: those there are do it.
    }
}

TFileReleasers::~TFileReleasers() {
    {
        const std::lock_guard<std::mutex> guard(FLock);
        FDone = true;
    }
    FReady.notify_all();
    for (std::thread& t : FThreads) t.join();
}

int TFileReleasers::Unlink(int DirFd, const char* Name) {
    // O_PATH opens nothing of the file (a pipe or a device is not opened),
    // and with O_NOFOLLOW a link is held as the link.
    const int held = FThreads.empty() ? -1 : ::openat(DirFd, Name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    const int error = ::unlinkat(DirFd, Name, 0) == 0 ? 0 : errno;
    if (held >= 0) {
        std::unique_lock<std::mutex> guard(FLock);
        if (FHeld.size() < kMostHeld) {
            FHeld.push_back(held);
            const bool wake = FHeld.size() % kBatch == 0;
            guard.unlock();
            if (wake) FReady.notify_one();
        } else {
            guard.unlock();
            ::close(held);
        }
    }
    return error;
}

void TFileReleasers::Release() {
    int batch[kBatch];
    for (;;) {
        std::size_t n = 0;
        {
            std::unique_lock<std::mutex> guard(FLock);
            // The last files, fewer than a batch, once the unlinks are done.
            FReady.wait(guard, [this] { return FHeld.size() >= kBatch || FDone; });
            if (FHeld.empty()) return;
            for (; n < kBatch && !FHeld.empty(); ++n) {
                batch[n] = FHeld.front();
                FHeld.pop_front();
            }
            // More than this thread takes: another is woken for them.
            if (FHeld.size() >= kBatch) FReady.notify_one();
        }
        for (std::size_t i = 0; i < n; ++i) ::close(batch[i]);
    }
}

}  // namespace orl
