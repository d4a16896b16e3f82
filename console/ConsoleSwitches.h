#pragma once
// The command line of the console program: the switch values from the
// second argument on, as the run takes them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "source/Virelan.DelphiUtils.h"

namespace orl {

struct TConsoleSwitches {
    TCompilerVersion Compiler = kDefaultCompiler;
    bool CompilerGiven = false;
    std::uint8_t FormMode = 0;  // 0 none, 1 source files only, 2 source and form files
    bool FormModeGiven = false;
    std::int32_t FilesParsed = -1;  // -1 none, else the ordinal of TFilesParsed
    bool FilesParsedGiven = false;
    bool Quiet = false;
    std::string BuildConfig;
    bool BuildConfigGiven = false;
    // The last "/PRIO=" value; applied by the caller, not handed to the run.
    std::optional<std::int32_t> Priority;
    // What was passed over, one line each, for the program to say: an
    // argument that is no switch, a "/PRIO=" value that names no priority.
    std::vector<std::string> Ignored;
    // Worker processes for the documents; 0 makes one per core. No switch
    // sets it: the benchmarks compare counts through it.
    int DocumentProcesses = 0;
};

// Parses Args[1..] in order (Args[0] is the project or source path); an
// argument that is no switch is ignored and named in Ignored. Every argument
// beginning with "/Q" is quiet; a "/F" whose third character is not A, R or M
// (or that has none) leaves the files parsed as they are. Raises
// EOwnHandledError "Invalid switch /C" for an unknown compiler code (see
// CompilerFromSwitchCode), or "Invalid switch " + the argument for a "/A"
// whose third character is neither "+" nor "-" and for a "/PRIO=" value that is no number. A
// valid "/PRIO=" is handed to ApplyPriority at once when given.
TConsoleSwitches ParseConsoleSwitches(const std::vector<std::string>& Args,
                                      void (*ApplyPriority)(std::int32_t) = nullptr);

// The priority of the current process from a priority-class value: the
// classes idle (0x40), below normal (0x4000), normal (0x20), above normal
// (0x8000), high (0x80) and real time (0x100) become nice values 19, 10, 0,
// -5, -10 and -20; a value from -20 to 19 is taken as a nice value itself;
// anything else changes nothing. The platform's answer is ignored (raising
// the priority needs privileges).
void SetProcessPriority(std::int32_t Value);
// The nice value SetProcessPriority gives Value; none when it changes nothing.
std::optional<int> NiceValueOfPriority(std::int32_t Value);

}  // namespace orl
