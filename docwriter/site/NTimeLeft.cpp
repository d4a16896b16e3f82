#include "docwriter/site/NTimeLeft.h"

#include <algorithm>
#include <cmath>

namespace orl {

void TTimeLeftEstimate::Done(std::uint32_t NowMs) {
    FTimes[FCount % Window] = NowMs;
    ++FCount;
}

long long TTimeLeftEstimate::Estimate(double Queued, std::uint32_t NowMs) const {
    if (FCount < 2) return -1;
    // The span from the oldest finish in the window to now holds the
    // documents finished after it.
    const std::size_t span = std::min(FCount - 1, Window - 1);
    const std::uint32_t oldest = FTimes[(FCount - 1 - span) % Window];
    const double perDoc = static_cast<double>(static_cast<std::uint32_t>(NowMs - oldest)) / static_cast<double>(span);
    return static_cast<long long>(std::nearbyint(std::max(Queued, 0.0) * perDoc));
}

}  // namespace orl
