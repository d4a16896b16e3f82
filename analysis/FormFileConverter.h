#pragma once
// Conversion of a binary form file (the streamed component tree that the IDE
// stores as "TPF0" data, optionally behind a 16-bit resource header) into the
// text form the IDE writes: "object Name: TClass" headings, properties
// indented by two blanks per level, strings quoted with #nnn for control and
// non-ASCII characters, binary data as hex lines in braces, collections as
// "item ... end", sets in brackets, lists in parentheses, "end" lines.

#include <string>
#include <string_view>

#include "foundation/Exceptions.h"

namespace orl {

// A binary form file that is malformed or ends too early. The message names
// the file, the byte offset and what was being read.
class EFormFileError : public Exception {
public:
    using Exception::Exception;
};

// The text form of binary form data that starts with the signature "TPF0".
// The result is UTF-8 (plain ASCII unless names hold other characters), every
// line ended by CR LF. Bytes after the root object are ignored. `fileName`
// only names the file in error messages. Raises EFormFileError.
std::string ObjectBinaryToText(std::string_view data, const std::string& fileName);

// The same for data that may start with a resource header (byte FF, resource
// type 10, a zero-terminated name, flags and size) in front of "TPF0", the way
// binary form files are stored on disk. Raises EFormFileError.
std::string ObjectResourceToText(std::string_view data, const std::string& fileName);

}  // namespace orl
