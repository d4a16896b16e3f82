#pragma once
// The estimate of the time the documents still queued will take, from the
// pace of the documents finished last. The first documents (the indexes and
// other primary pages) take far longer each than the element documents that
// follow; a pace taken over the whole run would put the end minutes too late
// early on.

#include <array>
#include <cstddef>
#include <cstdint>

namespace orl {

class TTimeLeftEstimate {
public:
    // One more document finished at NowMs (a steady millisecond clock).
    void Done(std::uint32_t NowMs);
    // Milliseconds for Queued more documents at the pace of the last ones
    // finished; -1 until two have finished.
    long long Estimate(double Queued, std::uint32_t NowMs) const;
    void Reset() { FCount = 0; }

    // The documents the pace is taken over.
    static constexpr std::size_t Window = 256;

private:
    std::array<std::uint32_t, Window> FTimes{};
    std::size_t FCount = 0;
};

}  // namespace orl
