#pragma once
// The window's copy of a run's options, handed to the run's process as the
// descriptor of a file that has no name: nothing of it is ever named in the
// temporary folder, so a window or a run killed at any moment leaves none
// behind.

#include <string>
#include <string_view>

namespace orl {

// A file holding Bytes, without a name: in TempFolder where its file system
// makes such files, else in memory. Its descriptor closes at exec; the
// caller lets the run's process have it. Raises EOwnHandledError naming
// TempFolder and the system's error.
int MakeOptionsCopy(std::string_view Bytes, const std::string& TempFolder);

// The whole copy, read from its start; the descriptor is closed then, so
// that the run's workers and what it starts do not hold it. Raises
// EFileError naming ShownName (what the user knows the options as).
std::string TakeOptionsCopy(int Fd, const std::string& ShownName);

}  // namespace orl
