#include "foundation/ProcessHeap.h"

#include <malloc.h>

namespace orl {

void ShareOneHeapAcrossThreads() { ::mallopt(M_ARENA_MAX, 1); }

}  // namespace orl
