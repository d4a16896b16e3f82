#pragma once
// The one HTML escaping of the writers: of listings, links, names, rows and
// help contents alike. Texts come from sources, comments and file names: a
// control character (but TAB, LF and CR), U+FFFE, U+FFFF or a byte that is
// no UTF-8 becomes U+FFFD on the way, so that no page holds a character HTML
// forbids, and the export (which XML 1.0 binds) holds the same text.

#include <string>
#include <string_view>

namespace orl {

// U+FFFD, written for a character that a page may not hold.
inline constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";

// The one rule for a text from a source in the pages and in the export
// alike, for the bytes from S[I] on (a byte of 128 or more): Length bytes
// that stand as they are (Kept), or that are written as one U+FFFD. A byte
// that starts no valid UTF-8 sequence is one U+FFFD of its own; U+FFFE and
// U+FFFF, which XML 1.0 cannot hold, are one U+FFFD each. Control
// characters but TAB, LF and CR are one U+FFFD each too (the callers test
// those bytes themselves, by table).
struct TSourceSequence {
    std::size_t Length;
    bool Kept;
};
TSourceSequence SourceSequenceAt(std::string_view S, std::size_t I);

// HTML escaping of text (& < > " only; bytes that are not valid UTF-8,
// U+FFFE, U+FFFF and control characters other than TAB, LF and CR become
// U+FFFD, see SourceSequenceAt). The pointer forms write at Out, which has
// room for six bytes per byte of S (escaped) or three (safe), and return the
// new end.
char* WriteHtmlEscaped(char* Out, std::string_view S);
char* WriteSafeText(char* Out, std::string_view S);
void AppendHtmlEscaped(std::string& Out, std::string_view S);
// The same without escaping.
void AppendSafeText(std::string& Out, std::string_view S);

// A text node of a transformation's result as a page holds it: & < > as
// entities, a double quote as it is, and control characters and bytes that
// are no UTF-8 as above. The writers of the result and of its rows write
// every text through it.
void AppendPageText(std::string& Out, std::string_view S);
// Whether AppendPageText writes S as it is.
bool IsPlainPageText(std::string_view S);

}  // namespace orl
