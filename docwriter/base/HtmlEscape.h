#pragma once
// The one HTML escaping of the writers: of listings, links, names, rows and
// help contents alike. Texts come from sources, comments and file names: a
// control character (but TAB, LF and CR) or a byte that is no UTF-8 becomes
// U+FFFD on the way, so that no page holds a character HTML forbids.

#include <string>
#include <string_view>

namespace orl {

// U+FFFD, written for a character that a page may not hold.
inline constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";

// HTML escaping of text (& < > " only; bytes
// that are not valid UTF-8 and control characters other than TAB, LF and CR
// become U+FFFD). The pointer forms write at Out, which has room for six
// bytes per byte of S (escaped) or three (safe), and return the new end.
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
