#pragma once
// Room for many small blocks that all go at once, mapped from the system
// apart from the process's heap and given back to it whole.

#include <cstddef>
#include <memory_resource>

namespace orl {

// Each block a mapping of its own, unmapped when given back: the upstream of
// a pool whose chunks are to leave no free blocks behind in the heap.
class TMappedMemory final : public std::pmr::memory_resource {
public:
    // The one the pools share; it holds nothing of its own.
    static TMappedMemory& Instance();

private:
    void* do_allocate(std::size_t Bytes, std::size_t Alignment) override;
    void do_deallocate(void* Block, std::size_t Bytes, std::size_t Alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& Other) const noexcept override { return this == &Other; }
};

// A pool of blocks never given back one by one (a monotonic buffer) whose
// chunks are mappings of their own. The blocks of a large index built
// among longer-lived blocks and dropped whole (the keys and nodes of a hash
// map) then leave no free blocks among those, which the heap could not give
// back: the pages go back to the system when the pool goes.
class TMappedPool final : public std::pmr::monotonic_buffer_resource {
public:
    // First chunk: 64 KB, the next ones growing from it.
    TMappedPool() : std::pmr::monotonic_buffer_resource(64 * 1024, &TMappedMemory::Instance()) {}
};

}  // namespace orl
