#include "analysis/PProgress.h"

#include "foundation/Exceptions.h"
#include "foundation/StopState.h"

namespace orl {

std::atomic<bool> CancelRequested{false};
std::atomic<std::int32_t> ProgressValue{0};
std::atomic<std::int32_t> ProgressTotal{0};

void CheckCancelRequested(std::string* LastError) {
    if (!CancelRequested.exchange(false)) return;
    ECancelled e;
    if (LastError != nullptr) *LastError = e.Message();
    throw e;
}

void CheckStopBetweenReports() {
    if (StopNoted() != 0) CancelRequested = true;
    CheckCancelRequested(nullptr);
}

}  // namespace orl
