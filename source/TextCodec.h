#pragma once
// The few text conversions the tokenizers need in their hot paths:
// Windows-1252 bytes to UTF-8, UTF-8 validation with a fallback, and code
// points to UTF-8. Whole-text conversions live in foundation/TextEncoding.h.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orl::textcodec {

// Appends the UTF-8 form of one Windows-1252 byte (the five bytes the code
// page leaves undefined map to the C1 controls of the same value).
void AppendCp1252(std::string& out, unsigned char byte);

// Appends the UTF-8 form of a code point; surrogates and values past U+10FFFF
// give U+FFFD.
void AppendCodePoint(std::string& out, std::uint32_t codePoint);

// Appends bytes that should be UTF-8. Well-formed sequences are copied; every
// byte that starts no well-formed sequence is read as Windows-1252, so stray
// ANSI bytes stay readable and the result is always valid UTF-8.
void AppendUtf8Checked(std::string& out, const char* data, std::size_t size);

// Appends bytes read as Windows-1252.
void AppendCp1252Text(std::string& out, const char* data, std::size_t size);

}  // namespace orl::textcodec
