#include "foundation/OutOfMemory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "foundation/StopState.h"

namespace orl {

std::string OutOfMemoryMessage(const std::string& What) {
    std::string text = "Out of memory: the run ran out of memory";
    if (!What.empty()) text += " while " + What;
    text += PastPointOfNoReturn() ? " and stops" : " and stops; nothing of the site was changed";
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        text += " (this process may use " + std::to_string(limit.rlim_cur >> 20) +
                " MiB of memory at most: raise the limit, with ulimit -v, and run again)";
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
        int size = std::snprintf(text, sizeof text, "Out of memory: the run ran out of memory%s",
                                 PastPointOfNoReturn() ? " and stops" : " and stops; nothing of the site was changed");
        rlimit limit{};
        if (size > 0 && ::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            size += std::snprintf(text + size, sizeof text - static_cast<std::size_t>(size),
                                  " (this process may use %llu MiB of memory at most: raise the limit, with ulimit -v, "
                                  "and run again)",
                                  static_cast<unsigned long long>(limit.rlim_cur >> 20));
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
