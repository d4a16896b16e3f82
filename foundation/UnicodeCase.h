#pragma once
// Letter case of names that may hold letters beyond ASCII (unit and file
// names): UTF-8 text is folded letter by letter with the Unicode simple
// upper-case mapping. Bytes that are not valid UTF-8 are kept as they are.

#include <string>
#include <string_view>

namespace orl {

// The text with every letter in upper case; ASCII-only text costs one copy.
std::string UnicodeUpperCase(std::string_view Utf8);

// True when a and b are equal with letter case folded.
bool SameTextUnicode(std::string_view a, std::string_view b);

}  // namespace orl
