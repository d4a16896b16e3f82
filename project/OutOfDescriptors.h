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
// limit of open files when that was the shortage.
std::string OutOfDescriptorsMessage(int Error, const std::string& What);

}  // namespace orl
