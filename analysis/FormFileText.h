#pragma once
// Reading a module's form file as text lines: byte-order mark, the test
// whether the content is a binary or a text form, and the conversion of a
// binary form into the text form the form-file parser reads.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/TextEncoding.h"

namespace orl {

// What the start of a form file's content (after any byte-order mark) shows.
enum class TStreamOriginalFormat { sofUnknown, sofBinary, sofText, sofUTF8Text };

// The byte-order mark among the first two, three or four bytes of a file:
// FF FE and FE FF (UTF-16, 2 bytes), EF BB BF (UTF-8, 3 bytes), FF FE 00 00
// and 00 00 FE FF (taken as UTF-16, 4 bytes). Its length, 0 and no encoding
// when there is none.
std::size_t DetectBomOfBytes(std::string_view firstBytes, std::optional<TTextEncoding>& encoding);

// DetectBomOfBytes on the first four bytes of `content` (three or two when it
// is that short; a content of 0 or 1 byte has no mark).
std::size_t DetectStreamBom(std::string_view content, std::optional<TTextEncoding>& encoding);

// Binary: the signature "TPF0" or a resource header (first byte FF);
// UTF-8 text: a UTF-8 byte-order mark; text: a first character that can begin
// a text form (o, O, i, I or a blank); unknown otherwise.
TStreamOriginalFormat TestStreamFormat(std::string_view content);

struct TFormFileText {
    std::string Text;  // UTF-8, lines ended by CR LF: what the form lines load
    bool Binary = false;
    TTextEncoding Encoding = TTextEncoding::Ansi;  // of the file as read
};

// The text form of a form file's bytes. Text forms are decoded by their
// byte-order mark (without one: UTF-8 when valid, else Windows-1252); binary
// forms are converted. `fileName` names the file in errors. Raises
// EFormFileError for damaged binary data, EEncodingError for undecodable text
// and EOwnHandledError for content that is no form.
TFormFileText FormBytesToText(std::string_view bytes, const std::string& fileName);

// Reads the form file (Windows paths and any letter case accepted, three
// tries) and returns FormBytesToText of it. Every failure is raised as
// EOwnHandledError "Error loading <path>: <reason>".
TFormFileText LoadFormFileText(const std::string& formPath);

}  // namespace orl
