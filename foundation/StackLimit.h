#pragma once
// The stack a program starts with under a shell's ulimit -s: below some
// hundred KiB the main thread overflowed reading its first file and the
// program ended by SIGSEGV without a word.

#include <cstddef>
#include <string>

namespace orl {

// The stack the programs raise a lower soft limit to, where the hard one
// allows: the usual default.
inline constexpr std::size_t kStackBytes = std::size_t{8} << 20;

// The least stack the programs run with; below it they refuse to start.
inline constexpr std::size_t kLeastStackBytes = std::size_t{1} << 20;

// Called first thing in main: raises a soft stack limit below kStackBytes
// to it (or to the hard limit, when lower), and makes that the stack of the
// threads started without a size of their own (the C library took their
// default from the limit the program started with). An empty text; or, when
// even the hard limit is below kLeastStackBytes, the reason the program
// cannot run, one line.
std::string RaiseStackLimit();

}  // namespace orl
