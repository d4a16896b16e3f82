#include "analysis/PProgress.h"

#include "foundation/Exceptions.h"
#include "foundation/StopState.h"

namespace orl {

std::atomic<bool> CancelRequested{false};

void CheckCancelRequested(TRunStop& Stop, std::string* LastError) {
    if (!Stop.Take()) return;
    ECancelled e;
    if (LastError != nullptr) *LastError = e.Message();
    throw e;
}

void CheckStopBetweenReports(TRunStop& Stop) {
    if (StopNoted() != 0) Stop.Request();
    CheckCancelRequested(Stop, nullptr);
}

}  // namespace orl
