#pragma once
// Leaves a test's child process without memory: an address-space limit just
// above what it maps now, then every block the heap can still give taken.

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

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

}  // namespace orl::testing_heap
