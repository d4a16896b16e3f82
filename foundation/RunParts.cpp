#include "foundation/RunParts.h"

#include <atomic>

namespace orl::detail {

std::size_t NewRunPartIndex() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

}  // namespace orl::detail
