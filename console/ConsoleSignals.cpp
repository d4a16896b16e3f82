#include "console/ConsoleSignals.h"

#include <atomic>
#include <csignal>

#include "analysis/PProgress.h"
#include "foundation/Exceptions.h"

namespace orl {

namespace {

// Lock-free atomics alone are touched by the handler.
std::atomic<int> Signalled{0};

extern "C" void OnStopSignal(int Signal) {
    int none = 0;
    Signalled.compare_exchange_strong(none, Signal);
    CancelRequested = true;
}

}  // namespace

void InstallStopSignals() {
    struct sigaction stop {};
    stop.sa_handler = &OnStopSignal;
    stop.sa_flags = SA_RESTART;
    sigemptyset(&stop.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(s, &stop, nullptr);
}

int StopSignal() { return Signalled.load(); }

std::string StopSignalName(int Signal) {
    switch (Signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "signal " + std::to_string(Signal);
    }
}

void KeepStopRequest() {
    if (Signalled.load(std::memory_order_relaxed) != 0) CancelRequested = true;
}

void ThrowIfStopSignalled() {
    if (Signalled.load() != 0) throw ECancelled();
}

}  // namespace orl
