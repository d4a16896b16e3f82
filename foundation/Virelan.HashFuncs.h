#pragma once
// The library's string hash.

#include <cstdint>
#include <string_view>

namespace orl {

// h := h * 33 + c over the UTF-16 code units of the text (decoded from
// UTF-8; a broken byte counts as one unit of its own value), in 32 bits with
// wrap-around, starting at 5381.
std::uint32_t DJBHash(std::string_view S) noexcept;

}  // namespace orl
