/*
 * Keeps one atomic that moves from 0 either to a signal's number or to kPast; the
 * compare-and-exchange lets just one of a stop and the point of no return win, and only
 * ResetStopState goes back to 0.
 */
#include "foundation/StopState.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace orl {

namespace {

// 0: running; a positive number: the stop taken; kPast: past the point of
// no return.
constexpr int kPast = -1;
std::atomic<int> State{0};
// A signal handler may only use atomics that need no lock.
static_assert(std::atomic<int>::is_always_lock_free);

}  // namespace

bool NoteStop(int Signal) noexcept {
    int seen = 0;
    if (State.compare_exchange_strong(seen, Signal)) return true;
    // A failed exchange puts the value found into seen: after stop 2, a stop 15 returns true and
    // State stays 2.
    return seen != kPast;
}

int StopNoted() noexcept {
    const int s = State.load();
    return s > 0 ? s : 0;
}

bool PassPointOfNoReturn() noexcept {
    int seen = 0;
    return State.compare_exchange_strong(seen, kPast) || seen == kPast;
}

bool PastPointOfNoReturn() noexcept { return State.load() == kPast; }

void ResetStopState() noexcept { State.store(0); }

void HoldForTestAt(const char* Where) {
    const char* folder = std::getenv("ORTOLANE_HOLD_AT_NO_RETURN");
    if (folder == nullptr || folder[0] != '/') return;
    const std::string here = std::string(folder) + "/" + Where, go = std::string(folder) + "/go-" + Where;
    // Made whole under another name, so that it is never seen empty.
    const std::string part = here + ".part";
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const std::string pid = std::to_string(::getpid()) + "\n";
        (void)!::write(fd, pid.data(), pid.size());
        ::close(fd);
        ::rename(part.c_str(), here.c_str());
    }
    struct stat st {};
    // Looks again every 2 ms, with no time limit.
    const timespec pause{0, 2000000};
    while (::stat(go.c_str(), &st) != 0) ::nanosleep(&pause, nullptr);
}

}  // namespace orl
