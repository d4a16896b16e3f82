#pragma once
// Whether this kernel makes pages ready on request (MADV_POPULATE_WRITE,
// Linux 5.14 on): the heap's prefaulter works only then.

#include <sys/mman.h>

namespace orl::test {

inline bool KernelPrefaults() {
    void* Area = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (Area == MAP_FAILED) return false;
    const bool Can = madvise(Area, 4096, 23 /* MADV_POPULATE_WRITE */) == 0;
    munmap(Area, 4096);
    return Can;
}

}  // namespace orl::test
