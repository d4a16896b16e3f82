#pragma once
// The string list's bridge to text encodings: decoding a file's bytes (the
// encoding taken from its byte-order mark, Windows-1252 without one) and
// encoding lines for saving.

#include <string>
#include <string_view>

#include "foundation/StringList.h"

namespace orl {

// UTF-8 text of a file's bytes; Encoding receives what the byte-order mark
// named. Bytes after a UTF-8 mark that are not UTF-8 raise an exception.
std::string DecodeTextBytes(std::string_view Bytes, TEncoding& Encoding);
// Text (UTF-8) in the given encoding, its byte-order mark in front when
// WriteBOM is set and the encoding has one.
std::string EncodeTextBytes(std::string_view Text, TEncoding Encoding, bool WriteBOM);
// Whether Windows-1252 can hold every character of the text.
bool FitsAnsi(std::string_view Text);

}  // namespace orl
