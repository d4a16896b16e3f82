#pragma once
// One bit for each element number of a run (see TElementIds), which any
// thread may set: what a process has done once for an element, asked for
// without a lock and without a node per element.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace orl {

class TElementBits {
public:
    // Numbers 1 .. Count, all clear.
    void Reset(std::size_t Count);
    // Sets the number's bit: true when it was clear, or when the number is
    // out of range (0, or above Count), which has no bit.
    bool FirstTime(std::uint32_t Number);
    // Whether the number has a bit (1 .. Count).
    bool Covers(std::uint32_t Number) const { return Number != 0 && Number <= FCount; }

private:
    std::unique_ptr<std::atomic<std::uint64_t>[]> FWords;
    std::size_t FCount = 0;
};

}  // namespace orl
