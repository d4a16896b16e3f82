#pragma once
// A stop asked of the process (a signal, the window's Stop) and the run's
// point of no return, as one state: a stop that comes before that point ends
// the run, and the old site stays; once the run is past it (its new site is
// going in place), a stop changes nothing and the run ends as finished. So a
// program's exit code and message always say what is on disk.

namespace orl {

// Notes a stop by Signal (the number the exit code takes; any positive
// number). Safe in a signal handler. False when the run is past its point of
// no return: the stop is not taken, and the caller leaves everything as it
// is. A second stop keeps the first one's number.
bool NoteStop(int Signal) noexcept;
// The stop's number, 0 when none was taken.
int StopNoted() noexcept;
// The run's point of no return: false when a stop came first (the caller
// then stops); true from then on, and no later stop is taken.
bool PassPointOfNoReturn() noexcept;
bool PastPointOfNoReturn() noexcept;
// A new run of the same process: no stop noted, not past the point.
void ResetStopState() noexcept;

// For the tests of the programs as built: with the environment variable
// ORTOLANE_HOLD_AT_NO_RETURN naming a folder, the run holds just before its
// point of no return (Where "before") and just after it ("after"): it makes
// the file <folder>/<Where>, holding its process id, and waits until
// <folder>/go-<Where> is there. A
// signal sent while it holds is thus taken at that point, never by timing.
void HoldForTestAt(const char* Where);

}  // namespace orl
