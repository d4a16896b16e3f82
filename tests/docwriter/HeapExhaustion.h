#pragma once
// Leaves a test's child process without memory: an address-space limit just
// above what it maps now, then every block the heap can still give taken.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace orl::testing_heap {

// Takes every block the heap can give, the largest first, each holding the
// address of the one taken before it: however many the heap has free (a
// process that ran many tests holds many), nothing else need be allocated.
inline void* TakeAllMemory() {
    void* Last = nullptr;
    for (std::size_t Size = 1 << 20; Size >= 2 * sizeof(void*); Size /= 2)
        while (void* Block = std::malloc(Size)) {
            *static_cast<void**>(Block) = Last;
            Last = Block;
        }
    return Last;
}

// Room for what the process maps now and Slack more.
inline void LimitAddressSpaceToWhatIsMapped(std::size_t Slack) {
    rlimit Limit{};
    ::getrlimit(RLIMIT_AS, &Limit);
    long Pages = 0;
    if (FILE* Statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(Statm, "%ld", &Pages) != 1) Pages = 0;
        std::fclose(Statm);
    }
    Limit.rlim_cur = static_cast<rlim_t>(Pages) * ::sysconf(_SC_PAGESIZE) + Slack;
    ::setrlimit(RLIMIT_AS, &Limit);
}

// Runs Child in a process of its own: "exit N" with its result, or how else
// it ended.
template <class TChild>
std::string EndOfChild(TChild&& Child) {
    const pid_t Pid = ::fork();
    if (Pid < 0) return "not forked";
    if (Pid == 0) ::_exit(Child());
    int Status = 0;
    if (::waitpid(Pid, &Status, 0) != Pid) return "not waited for";
    if (WIFSIGNALED(Status)) return "ended by signal " + std::to_string(WTERMSIG(Status));
    return "exit " + std::to_string(WEXITSTATUS(Status));
}

}  // namespace orl::testing_heap
