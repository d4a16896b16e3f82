#pragma once
// Whether a ".pas" file of a library folder is a unit: libraries keep
// include files under that extension too (their text a part of a unit's,
// with no heading of its own), and such a file is no module to use.

#include <string>
#include <string_view>

namespace orl {

// The first word of Pascal source Text (UTF-8), past blanks, comments and
// compiler directives; a character that begins no word is returned alone.
// Empty when the text holds nothing else, or when a comment is still open
// at its end.
std::string FirstSourceWord(std::string_view Text);

// Why the file at Path is no unit: its first word, read from the start of
// the file in its encoding, is not "unit". Empty when it is one, and when
// the file cannot be read or its start tells nothing: the parse then says
// what it finds.
std::string WhyNoUnit(const std::string& Path);

}  // namespace orl
