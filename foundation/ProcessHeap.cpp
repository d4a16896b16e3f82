#include "foundation/ProcessHeap.h"

#include <malloc.h>

#include <cstddef>

namespace orl {

void ShareOneHeapAcrossThreads() { ::mallopt(M_ARENA_MAX, 1); }

// glibc's own limit, which it has no call to read back.
constexpr int DefaultMaxFast = 64 * static_cast<int>(sizeof(std::size_t)) / 4;

void UseFastBins(bool On) { ::mallopt(M_MXFAST, On ? DefaultMaxFast : 0); }

}  // namespace orl
