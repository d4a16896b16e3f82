/*
 * Keeps one atomic bit per number, so that of several threads asking about the same number in
 * range only one gets true.
 */
#include "docwriter/site/NElementBits.h"

namespace orl {

void TElementBits::Reset(std::size_t Count) {
    // Bit Count itself is used: a Count of 64 needs word 1.
    const std::size_t Words = Count / 64 + 1;
    FWords = std::make_unique<std::atomic<std::uint64_t>[]>(Words);
    for (std::size_t I = 0; I < Words; ++I) FWords[I].store(0, std::memory_order_relaxed);
    FCount = Count;
}

bool TElementBits::FirstTime(std::uint32_t Number) {
    if (Number == 0 || Number > FCount) return true;
    const std::uint64_t Bit = std::uint64_t{1} << (Number % 64);
    return (FWords[Number / 64].fetch_or(Bit, std::memory_order_relaxed) & Bit) == 0;
}

}  // namespace orl
