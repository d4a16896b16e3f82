#include "analysis/PProgress.h"

#include "foundation/Exceptions.h"

namespace orl {

std::atomic<bool> CancelRequested{false};

void CheckCancelRequested(std::string* LastError) {
    if (!CancelRequested.exchange(false)) return;
    ECancelled e;
    if (LastError != nullptr) *LastError = e.Message();
    throw e;
}

}  // namespace orl
