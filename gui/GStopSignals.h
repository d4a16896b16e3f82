#pragma once
// Ctrl+C (SIGINT), SIGTERM and SIGHUP end the windowed program as closing
// its window does, once the run under way is stopped: the run's process
// ends its workers and removes its staging folder and lock, the old site
// stays as it was, and the program ends with 128 + the signal's number.
// The handler only writes the signal's number to a pipe; the window's
// thread reads it there.

#include <QObject>
#include <QSocketNotifier>
#include <functional>

namespace orl {

class TStopSignals : public QObject {
public:
    // Takes the three signals from now on; OnSignal is called on the
    // window's thread, once, at the first of them.
    explicit TStopSignals(std::function<void()> OnSignal);
    ~TStopSignals() override;
    TStopSignals(const TStopSignals&) = delete;
    TStopSignals& operator=(const TStopSignals&) = delete;
    // The first signal that came, 0 when none did: also one that came
    // before the window's thread took it from the pipe.
    int Signal() const;

private:
    int FSignal = 0;
    std::function<void()> FOnSignal;
    QSocketNotifier* FNotifier = nullptr;
};

}  // namespace orl
