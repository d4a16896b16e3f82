#pragma once
// Ctrl+C (SIGINT), SIGTERM and SIGHUP stop the console program's run as a
// Stop stops the window's: the document workers are ended, the folder the
// new site was built in and the lock are removed, the old site stays as it
// was, and the program ends with 128 + the signal's number.

#include <atomic>
#include <string>

namespace orl {

// Takes the three signals from now on; the processes forked later (the
// eraser, the document workers) inherit the handler and are ended by the
// run, not by the signal.
void InstallStopSignals();
// The stop signal that came before the run's point of no return, 0 when
// none did (a signal after it changes nothing: the run finishes).
int StopSignal();
// True once any stop signal came, after the point of no return too: the
// output then no longer waits for a reader that does not read.
const std::atomic<bool>& StopAsked();
// "SIGINT", "SIGTERM" or "SIGHUP".
std::string StopSignalName(int Signal);
// The engine clears its cancel flag when a parse starts: a signal that came
// before is asked for again at the next report.
void KeepStopRequest();
// Raises ECancelled once a stop signal came: between the steps of a run,
// where no report would notice it before the new site goes in place.
void ThrowIfStopSignalled();
// The end of a run's last step: raises ECancelled when a stop came before
// it, else the run is done and no later signal makes it a stopped one.
void FinishOrStop();

}  // namespace orl
