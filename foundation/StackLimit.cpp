/*
 * Lifts the soft stack limit as far as needed and allowed, refuses when the result is still too
 * small, then makes it the default stack size of new threads.
 */
#include "foundation/StackLimit.h"

#include <pthread.h>
#include <sys/resource.h>

namespace orl {

std::string RaiseStackLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= kStackBytes)
        return {};
    const rlim_t had = limit.rlim_cur;
    // A hard limit of 4 MiB gives wanted = 4 MiB, not 8.
    const rlim_t wanted = limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= kStackBytes ? kStackBytes : limit.rlim_max;
    limit.rlim_cur = wanted;
    // On failure the old value goes back, so that the check below judges the limit really in
    // force.
    if (wanted > had && ::setrlimit(RLIMIT_STACK, &limit) != 0) limit.rlim_cur = had;
    if (limit.rlim_cur < kLeastStackBytes)
        return "The stack limit is " + std::to_string(had >> 10) + " KiB: this program needs " +
               std::to_string(kLeastStackBytes >> 10) + " KiB at least (raise the limit, with ulimit -s, and run again)";
    // The main thread's stack grows to the new limit; new threads get it too.
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) == 0) {
        if (::pthread_attr_setstacksize(&attributes, limit.rlim_cur) == 0)
            (void)::pthread_setattr_default_np(&attributes);
        ::pthread_attr_destroy(&attributes);
    }
    return {};
}

}  // namespace orl
