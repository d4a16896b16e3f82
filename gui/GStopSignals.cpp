#include "gui/GStopSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace orl {

namespace {

int Pipe[2] = {-1, -1};
// The first signal, kept by the handler itself: the window may end for
// another reason (its run ended, stopped by the same Ctrl+C) before its
// thread reads the pipe, and the program must end with the signal all the same.
volatile std::sig_atomic_t First = 0;

extern "C" void OnStopSignal(int Signal) {
    const int saved = errno;
    if (First == 0) First = Signal;
    const unsigned char number = static_cast<unsigned char>(Signal);
    (void)!::write(Pipe[1], &number, 1);
    errno = saved;
}

}  // namespace

TStopSignals::TStopSignals(std::function<void()> OnSignal) : FOnSignal(std::move(OnSignal)) {
    if (Pipe[0] < 0 && ::pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    // From now on: nothing of signals an earlier taker was left with.
    First = 0;
    for (unsigned char stale = 0; ::read(Pipe[0], &stale, 1) == 1;) {
    }
    FNotifier = new QSocketNotifier(Pipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, [this] {
        unsigned char number = 0;
        while (::read(Pipe[0], &number, 1) == 1) {
            if (FSignal != 0) continue;
            FSignal = number;
            if (FOnSignal) FOnSignal();
        }
    });
    struct sigaction stop {};
    stop.sa_handler = &OnStopSignal;
    stop.sa_flags = SA_RESTART;
    sigemptyset(&stop.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(s, &stop, nullptr);
}

int TStopSignals::Signal() const { return FSignal != 0 ? FSignal : static_cast<int>(First); }

TStopSignals::~TStopSignals() {
    // From here the signals end the program as they would have.
    for (int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
}

}  // namespace orl
