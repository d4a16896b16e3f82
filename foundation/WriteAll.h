#pragma once
// Writing a whole buffer to an open descriptor.

#include <string_view>

namespace orl {

// Writes all of `bytes` to fd, again after an interrupted or short write;
// 0, or the errno of the failing write (EIO when one wrote nothing).
int WriteAll(int fd, std::string_view bytes);

}  // namespace orl
