#pragma once
// Whole messages over a stream socket between this program's processes.

#include <cstddef>
#include <string_view>

namespace orl {

// Sends every byte, going on after interruptions; false when the other end
// is gone (no SIGPIPE is raised) or on an error.
bool SendAll(int Fd, std::string_view Bytes);
// Reads exactly Size bytes into Data; false at the other end's close or on
// an error.
bool ReceiveAll(int Fd, void* Data, std::size_t Size);

}  // namespace orl
