/*
 * Serves each block as a private anonymous mapping of its own, and unmaps it when the block is
 * given back. Both sides round the size with WholePages, so the length unmapped is the length
 * mapped.
 */
#include "foundation/MappedPool.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>

namespace orl {

namespace {

std::size_t WholePages(std::size_t Bytes) {
    // Asked of the system once. With pages of 4096, 1 byte gives 4096 and 4097 give 8192.
    static const auto Page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return (Bytes + Page - 1) / Page * Page;
}

}  // namespace

TMappedMemory& TMappedMemory::Instance() {
    static TMappedMemory Memory;
    return Memory;
}

void* TMappedMemory::do_allocate(std::size_t Bytes, std::size_t Alignment) {
    // A mapping starts on a page, which no block asks more of.
    if (Alignment > WholePages(1)) throw std::bad_alloc();
    void* Block = ::mmap(nullptr, WholePages(Bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (Block == MAP_FAILED) throw std::bad_alloc();
    return Block;
}

void TMappedMemory::do_deallocate(void* Block, std::size_t Bytes, std::size_t) {
    ::munmap(Block, WholePages(Bytes));
}

}  // namespace orl
