#pragma once
// Starting an outside program and waiting for its end. The program is
// started directly with an argument vector (never through a shell), so no
// text from a project can change what runs.

#include <functional>
#include <string>
#include <vector>

namespace orl {

// How a started program may show itself, by the values of the Windows show
// commands. Linux cannot ask a program to open its window minimised or
// maximised; what it can do is keep the program off the display: hidden, it
// starts without DISPLAY and WAYLAND_DISPLAY; any other value leaves the
// display to it, as the caller has it.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;

// Runs FileName with Arguments (not including the program name) in
// Directory (the current folder when empty) and waits for it to end. Its
// standard output and error go to OutputFile when one is given (created or
// replaced; their first 16 MiB, and a line saying how much more there was,
// read from a pipe until the program ends), else to /dev/null; its standard
// input is /dev/null. ExitCode is
// the program's exit code, or 128 + the signal that ended it. Raises
// Exception "Error executing \"FileName Arguments\"" (with the reason) when
// the program cannot be started; the result is then never false. ShowCmd:
// SW_HIDE or a value that shows the program (see above). With a time limit
// above 0, a program still running after TimeLimitMs milliseconds is killed
// together with whatever it started (it runs in a process group of its own),
// and the result is false. With a time limit, Stop (when given) is asked
// while the program runs: once it says true, the program is killed the
// same way, and the result is false too.
bool ExecuteAndWait(const std::string& FileName, const std::string& Directory,
                    const std::vector<std::string>& Arguments, int ShowCmd, const std::string& OutputFile,
                    int& ExitCode, long long TimeLimitMs = 0, const std::function<bool()>& Stop = {});
// The same, shown normally.
inline bool ExecuteAndWait(const std::string& FileName, const std::string& Directory,
                           const std::vector<std::string>& Arguments, const std::string& OutputFile, int& ExitCode,
                           long long TimeLimitMs = 0) {
    return ExecuteAndWait(FileName, Directory, Arguments, SW_SHOWNORMAL, OutputFile, ExitCode, TimeLimitMs);
}

}  // namespace orl
