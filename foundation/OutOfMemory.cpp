#include "foundation/OutOfMemory.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "foundation/StopState.h"

namespace orl {

namespace {

// The sentence's parts, which the handler at termination writes without
// allocating.
constexpr char RanOut[] = "Out of memory: the run ran out of memory";
constexpr char LimitBefore[] = " (this process may use ";
constexpr char LimitAfter[] = " MiB of memory at most: raise the limit, with ulimit -v, and run again)";

const char* Outcome() { return PastPointOfNoReturn() ? " and stops" : " and stops; nothing of the site was changed"; }

// The process's limit of memory in MiB, when one is set (ulimit -v).
bool LimitMiB(unsigned long long& MiB) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
    MiB = static_cast<unsigned long long>(limit.rlim_cur >> 20);
    return true;
}

std::string Sentence(const std::string& What) {
    std::string text = RanOut;
    if (!What.empty()) text += " while " + What;
    text += Outcome();
    if (unsigned long long mib = 0; LimitMiB(mib)) text += LimitBefore + std::to_string(mib) + LimitAfter;
    return text;
}

// Room set aside as the program starts for the report itself: it is made
// where the allocation failed, the run's model still held, and its few
// hundred bytes may not be had then.
constexpr std::size_t kSentenceRoom = 64 << 10;
std::atomic<void*> SentenceRoom{std::malloc(kSentenceRoom)};

}  // namespace

bool GiveBackRoomForTheReport() {
    void* room = SentenceRoom.exchange(nullptr);
    std::free(room);
    return room != nullptr;
}

std::string OutOfMemoryMessage(const std::string& What) {
    try {
        return Sentence(What);
    } catch (const std::bad_alloc&) {
        if (!GiveBackRoomForTheReport()) throw;
    }
    return Sentence(What);
}

bool ProcessLimitApplies(unsigned long long& Limit) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NPROC, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
    // The system does not hold root to it.
    if (::getuid() == 0) return false;
    Limit = static_cast<unsigned long long>(limit.rlim_cur);
    return true;
}

bool ThreadStackRoomFree() {
    rlimit stack{};
    std::size_t size = std::size_t{8} << 20;
    if (::getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY && stack.rlim_cur > 0)
        size = static_cast<std::size_t>(stack.rlim_cur);
    void* room = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) return false;
    ::munmap(room, size);
    return true;
}

std::string ThreadNotStartedMessage() {
    unsigned long long limit = 0;
    if (!ProcessLimitApplies(limit) || !ThreadStackRoomFree()) return OutOfMemoryMessage("starting a thread");
    std::string text = "Too many processes: the run could not start a thread (this user may run " +
                       std::to_string(limit) +
                       " processes and threads at once: raise the limit, with ulimit -u, or end some of them, and run "
                       "again); the run stops";
    if (!PastPointOfNoReturn()) text += " and nothing of the site was changed";
    return text;
}

namespace {

std::atomic<std::terminate_handler> PreviousHandler{nullptr};
std::atomic<int> TerminationExitCode{1};

// Whether the heap can give no more: a small block is not to be had.
bool HeapExhausted() {
    void* probe = std::malloc(64 << 10);
    std::free(probe);
    return probe == nullptr;
}

// Whether std::terminate was called for want of memory: with no exception
// at all when not even the exception could be made, or for std::bad_alloc
// thrown where nothing catches it (the program's first steps).
bool EndedForWantOfMemory() {
    const std::exception_ptr current = std::current_exception();
    if (!current) return HeapExhausted();
    try {
        std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
        return true;
    } catch (...) {
    }
    return false;
}

[[noreturn]] void TerminateSayingOutOfMemory() {
    if (EndedForWantOfMemory()) {
        char text[320];
        unsigned long long mib = 0;
        int size = LimitMiB(mib) ? std::snprintf(text, sizeof text, "%s%s%s%llu%s", RanOut, Outcome(), LimitBefore,
                                                 mib, LimitAfter)
                                 : std::snprintf(text, sizeof text, "%s%s", RanOut, Outcome());
        if (size > 0 && static_cast<std::size_t>(size) < sizeof text - 1) {
            text[size++] = '\n';
            [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, static_cast<std::size_t>(size));
        }
        ::_exit(TerminationExitCode.load());
    }
    if (const std::terminate_handler previous = PreviousHandler.load()) previous();
    std::abort();
}

}  // namespace

void SayOutOfMemoryAtTermination(int ExitCode) {
    TerminationExitCode.store(ExitCode);
    const std::terminate_handler previous = std::set_terminate(TerminateSayingOutOfMemory);
    if (previous != TerminateSayingOutOfMemory) PreviousHandler.store(previous);
}

}  // namespace orl
