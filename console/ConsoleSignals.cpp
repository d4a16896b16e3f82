#include "console/ConsoleSignals.h"

#include <atomic>
#include <csignal>

#include "analysis/PProgress.h"
#include "foundation/Exceptions.h"
#include "foundation/StopState.h"

namespace orl {

namespace {

// Lock-free atomics alone are touched by the handler.
std::atomic<bool> Asked{false};

extern "C" void OnStopSignal(int Signal) {
    Asked = true;
    // Past the point of no return the run finishes: the new site is going in.
    if (NoteStop(Signal)) CancelRequested = true;
}

}  // namespace

void InstallStopSignals() {
    struct sigaction stop {};
    stop.sa_handler = &OnStopSignal;
    stop.sa_flags = SA_RESTART;
    sigemptyset(&stop.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(s, &stop, nullptr);
}

int StopSignal() { return StopNoted(); }

const std::atomic<bool>& StopAsked() { return Asked; }

std::string StopSignalName(int Signal) {
    switch (Signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "signal " + std::to_string(Signal);
    }
}

void KeepStopRequest() {
    if (StopNoted() != 0) CancelRequested = true;
}

void ThrowIfStopSignalled() {
    if (StopNoted() != 0) throw ECancelled();
}

void FinishOrStop() {
    if (!PassPointOfNoReturn()) throw ECancelled();
}

}  // namespace orl
