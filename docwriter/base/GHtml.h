#pragma once
// HTML anchors and the escaping every writer of links uses. Attribute values
// are always quoted and escaped, and a link to a script URL is never written:
// titles, targets and addresses may come from source comments.

#include <string>
#include <string_view>

namespace orl {

// Text content: & < > and the double quote become entities.
std::string HtmlEncode(std::string_view Text);
// An attribute value for double quotes: as HtmlEncode, and the apostrophe too.
std::string HtmlAttrEncode(std::string_view Value);
// Undoes the five entities HtmlAttrEncode writes and numeric character
// references; other text stays.
std::string HtmlDecode(std::string_view Text);
// False for addresses a browser would run as script: javascript:, vbscript:,
// livescript:, mocha: and data: (letter case, blanks and control characters
// inside the scheme ignored, as browsers ignore them).
bool IsSafeUrl(std::string_view Url);

// <a href="Href" [target] [title] [status handlers] [class]>Text</a>. Text is
// HTML-encoded when EncodeText; every attribute value is encoded. A StatusText
// is shown in the status bar while the pointer is over the link
// (onMouseOver/onMouseOut), escaped as a script string and then as an
// attribute value. An unsafe Href gives the text alone, without an anchor.
std::string MakeAnchor(std::string_view Href, std::string_view Text, bool EncodeText, std::string_view Target = {},
                       std::string_view Title = {}, std::string_view StatusText = {},
                       std::string_view CssClass = {});

// Count times "&nbsp;"; empty for 0 or less.
std::string NbspText(int Count);
// The same, appended to Out.
void AppendNbsp(std::string& Out, int Count);

}  // namespace orl
