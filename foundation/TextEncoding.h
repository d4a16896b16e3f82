#pragma once
// Text encodings of files the engine reads and writes: byte-order-mark
// detection, Windows-1252 ("ANSI") and UTF-16 conversion to and from UTF-8,
// and splitting text into lines. All text in memory is UTF-8.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Exceptions.h"

namespace orl {

// The encoding a text file was read in (or is to be written in).
enum class TTextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

// Bytes that cannot be decoded in the chosen encoding.
class EEncodingError : public Exception {
public:
    using Exception::Exception;
};

// The encoding that the byte-order mark at the start of `bytes` names (ANSI
// when there is none) and the length of that mark.
TTextEncoding DetectEncoding(std::string_view bytes, std::size_t& bomLength);

// The text of a file's bytes as UTF-8: the encoding is taken from the
// byte-order mark and returned in `encoding`. Without a mark, non-ASCII text
// that is valid UTF-8 is read as UTF-8, anything else as Windows-1252.
// Raises EEncodingError when the bytes are not valid in that encoding.
std::string DecodeText(std::string_view bytes, TTextEncoding& encoding);
// The same for bytes the caller gives up: text that reads as it is (ASCII,
// UTF-8) keeps their buffer rather than being copied.
std::string DecodeText(std::string&& bytes, TTextEncoding& encoding);

// `text` (UTF-8) in the given encoding, with its byte-order mark in front when
// `writeBom` is set and the encoding has one. Characters that Windows-1252
// cannot hold become '?'.
std::string EncodeText(std::string_view text, TTextEncoding encoding, bool writeBom);

// Characters of a UTF-8 text: continuation bytes do not count.
int Utf8CharCount(std::string_view S) noexcept;

bool IsValidUtf8(std::string_view text);

// Appends the UTF-8 form of a code point; surrogates and values past U+10FFFF
// give U+FFFD.
void AppendCodePoint(std::string& out, char32_t cp);
// Appends one Windows-1252 byte as UTF-8 (the five bytes the code page leaves
// undefined map to the C1 controls of the same value).
void AppendCp1252(std::string& out, unsigned char byte);
void AppendCp1252Text(std::string& out, std::string_view ansi);
// Appends bytes that should be UTF-8: well-formed sequences are copied, every
// byte that starts none is read as Windows-1252, so stray ANSI bytes stay
// readable and the result is always valid UTF-8.
void AppendUtf8Checked(std::string& out, std::string_view bytes);

// Windows-1252 bytes as UTF-8; every byte has a character.
std::string AnsiToUtf8(std::string_view ansi);
// UTF-8 as Windows-1252; characters it cannot hold (and broken sequences)
// become `replacement`.
std::string Utf8ToAnsi(std::string_view utf8, char replacement = '?');

// UTF-16 code units (in the given byte order) as UTF-8; an unpaired surrogate
// becomes U+FFFD and an odd last byte is ignored.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);
std::string Utf8ToUtf16(std::string_view utf8, bool bigEndian);

// The lines of a text: CR LF, LF and CR each end a line; a line break at the
// very end adds no empty line.
std::vector<std::string> SplitTextLines(std::string_view text);
// The same lines as views into the text.
std::vector<std::string_view> SplitTextLineViews(std::string_view text);

// The lines joined, each followed by CR LF (the last one included).
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

}  // namespace orl
