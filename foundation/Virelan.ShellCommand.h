#pragma once
// Starting an outside program and waiting for its end. The program is
// started directly with an argument vector (never through a shell), so no
// text from a project can change what runs.

#include <string>
#include <vector>

namespace orl {

// Runs FileName with Arguments (not including the program name) in
// Directory (the current folder when empty) and waits for it to end. Its
// standard output and error go to OutputFile when one is given (created or
// replaced), else to /dev/null; its standard input is /dev/null. ExitCode is
// the program's exit code, or 128 + the signal that ended it. Raises
// Exception "Error executing \"FileName Arguments\"" (with the reason) when
// the program cannot be started; the result is then never false.
bool ExecuteAndWait(const std::string& FileName, const std::string& Directory,
                    const std::vector<std::string>& Arguments, const std::string& OutputFile, int& ExitCode);

// The same with a time limit: a program still running after TimeLimitMs
// milliseconds is killed together with whatever it started (it runs in a
// process group of its own), and the result is false. A limit of 0 or less
// waits without limit.
bool ExecuteAndWait(const std::string& FileName, const std::string& Directory,
                    const std::vector<std::string>& Arguments, const std::string& OutputFile, int& ExitCode,
                    long long TimeLimitMs);

}  // namespace orl
