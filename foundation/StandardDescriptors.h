#pragma once
// The three standard descriptors of a program started with one of them
// closed ("ORLCMD P.orp 2>&-").

namespace orl {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// nothing the program opens later (a socket to a worker, a file of the site)
// takes that number and gets what is written to standard output or error.
// Called first thing in main, before anything else opens a descriptor.
void OpenClosedStandardDescriptors();

}  // namespace orl
