#pragma once
// A run the system refuses a descriptor (or the memory for one) has found
// nothing wrong with the folders it was opening: its message names the
// system's error and the limit, never the folder, the site's mark or the
// folder it builds in as the fault.

#include <string>

namespace orl {

// Whether Error (an errno value) is the system's shortage of descriptors or
// memory rather than anything about the file it was asked for.
bool IsOutOfDescriptors(int Error);

// The whole sentence for such a failure: the system's error first, what the
// run could not open (What, e.g. "the mark of the site /out/Run"), and the
// limit of open files when that was the shortage; for memory, that memory
// ran out while opening it (see OutOfMemoryMessage).
std::string OutOfDescriptorsMessage(int Error, const std::string& What);

// From a handler: rethrows the failure being handled, except a file the run
// could not open or create for such a shortage before its point of no return
// (nothing of the site changed yet), which is said as above instead of as a
// fault of that file.
[[noreturn]] void RethrowOutOfDescriptorsSaid();

}  // namespace orl
