/*
 * Hands out indexes from an atomic counter, so concurrent callers get different numbers, and
 * aborts once kMaxRunParts are used up.
 */
#include "foundation/RunParts.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace orl::detail {

std::size_t NewRunPartIndex() {
    static std::atomic<std::size_t> next{0};
    const std::size_t index = next++;
    if (index >= kMaxRunParts) {
        std::fputs("More kinds of run state than kMaxRunParts\n", stderr);
        std::abort();
    }
    return index;
}

}  // namespace orl::detail
