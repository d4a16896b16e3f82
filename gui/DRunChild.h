#pragma once
// The run of a project in a process of its own, started by the window: a
// fresh process of one thread, so that, like the console program, it makes
// the documents in worker processes and uses the heap without contention,
// and ends without freeing the run's model. It reports progress, the erase
// question and the outcome to the window (DRunProtocol.h) and stops at
// SIGUSR1 as at Stop; SIGINT, SIGTERM and SIGHUP stop it too (a Ctrl+C
// that reached the whole job, the window gone), and it then ends with 128 +
// the signal's number.

#include <sys/types.h>

#include <string>
#include <vector>

namespace orl {

struct TRunChildArgs {
    std::string SettingsPath;     // the window's orl.ini
    std::string ProjectPath;      // empty for a project never saved
    // The source file a project never saved was opened for; empty otherwise.
    std::string SourcePath;
    std::string OptionsPath;      // the project's options as the window has them
    std::string ChmCompilerPath;
    bool AskBeforeErase = false;  // the window asks (not under /AUTO)
    // The options are the window's copy, a file without a name inherited as
    // this descriptor (DRunOptionsCopy.h), in place of OptionsPath.
    int OptionsFd = -1;
};

// The first argument of the program that makes it a run process.
inline constexpr const char* RunChildSwitch = "--run-for-window";

// The arguments after the switch; false when they do not fit.
bool ParseRunChildArgs(int Argc, char** Argv, TRunChildArgs& Args);
std::vector<std::string> RunChildArguments(const TRunChildArgs& Args);

// In the run's process before it starts the program (async-signal-safe): it
// is stopped by SIGTERM once Window ends, and ends at once if Window already
// has, whoever took it over (init, or a subreaper such as a session manager
// or a container's first process, which the run would otherwise outlive its
// window under).
void EndWithWindow(pid_t Window) noexcept;

// Runs the project, writing to OutFd and reading answers from InFd; the exit
// code is 0 once the outcome was reported (whatever it was), 128 + the
// signal after a stop signal other than SIGUSR1.
int RunProjectForWindow(const TRunChildArgs& Args, int InFd, int OutFd);

}  // namespace orl
