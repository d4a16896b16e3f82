#pragma once
// What the console program prints of itself: the banner and the usage text.

#include <ostream>
#include <string>

namespace orl {

// "Ortolane (64-bits) version <version> <copyright>".
std::string ConsoleBanner();
// The usage text after the banner, the compiler-code table included.
void WriteConsoleUsage(std::ostream& Out);

// Exit codes of the console program.
inline constexpr int ExitOk = 0;
// An error the program reports itself (a bad switch, a missing main file, a
// syntax error in a source or form file …).
inline constexpr int ExitHandledError = 99;
// Any other failure (a file that cannot be written …).
inline constexpr int ExitOtherError = 2;
// Done, the site made, but units of a library folder that the run could not
// read were left out of it (each named, with its file, row and reason).
inline constexpr int ExitUnitsLeftOut = 3;

}  // namespace orl
