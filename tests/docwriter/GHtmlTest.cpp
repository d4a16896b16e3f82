// HTML anchors: the pieces in their order, and every text that comes from
// sources kept from breaking out of its attribute or script string.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docwriter/base/GHtml.h"
#include "docwriter/base/NUtils.h"
#include "docwriter/hier/PHier.h"

namespace orl {
namespace {

const std::string kOut = " onMouseOut=\"window.status=window.defaultStatus; return true;\"";

TEST(MakeAnchor, PiecesInOrderAndEveryTextEncoded) {
    struct TCase {
        const char* Href;
        const char* Text;
        bool EncodeText;
        const char* Target;
        const char* Title;
        const char* StatusText;
        const char* CssClass;
        std::string Expected;
    };
    const TCase cases[] = {
        {"A.htm", "A<B>", true, "", "", "", "", "<a href=\"A.htm\">A&lt;B&gt;</a>"},
        {"A.htm", "<b>A</b>", false, "", "", "", "", "<a href=\"A.htm\"><b>A</b></a>"},
        {"A.htm", "A", true, "main", "The A", "Go to A", "Id",
         "<a href=\"A.htm\" target=\"main\" title=\"The A\" onMouseOver=\"window.status='Go to A';return true;\"" +
             kOut + " class=\"Id\">A</a>"},
        {"A.htm", "A", true, "", "", "Status", "",
         "<a href=\"A.htm\" onMouseOver=\"window.status='Status';return true;\"" + kOut + ">A</a>"},
        // Apostrophes and backslashes would end or escape the script string,
        // double quotes and ampersands the attribute.
        {"A.htm", "A", true, "", "", "O'Brien \\ \"x\" & <y>", "",
         "<a href=\"A.htm\" onMouseOver=\"window.status='O\\&#39;Brien \\\\ &quot;x&quot; &amp; &lt;y&gt;';return "
         "true;\"" +
             kOut + ">A</a>"},
        // Line breaks would end the script line.
        {"A.htm", "A", true, "", "", "one\r\ntwo\xE2\x80\xA8three", "",
         "<a href=\"A.htm\" onMouseOver=\"window.status='one\\x0D\\x0Atwo\\u2028three';return true;\"" + kOut +
             ">A</a>"},
        {"A.htm", "A", true, "", "T\"x'", "", "",
         "<a href=\"A.htm\" title=\"T&quot;x&#39;\">A</a>"},
        // A script address gives the text alone.
        {"javascript:alert(1)", "A&B", true, "", "", "S", "", "A&amp;B"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(MakeAnchor(c.Href, c.Text, c.EncodeText, c.Target, c.Title, c.StatusText, c.CssClass), c.Expected)
            << c.Text << " / " << c.StatusText;
}

// Text from a source or a file name may hold any byte: a control character
// HTML forbids, or a byte that is no UTF-8, becomes U+FFFD in text and in
// attribute values alike; TAB, LF and CR and every valid character stay.
TEST(HtmlEncode, ControlCharactersAndBrokenBytesBecomeTheReplacementCharacter) {
    const std::string R = "\xEF\xBF\xBD";
    struct TCase {
        std::string In, Text, Attr;
    };
    const TCase cases[] = {
        {"a\x16" "5", "a" + R + "5", "a" + R + "5"},
        {std::string("\x00\x01\x1F", 3), R + R + R, R + R + R},
        {"t\tl\nc\r", "t\tl\nc\r", "t\tl\nc\r"},
        {"O'<\x0B>&\"", "O'&lt;" + R + "&gt;&amp;&quot;", "O&#39;&lt;" + R + "&gt;&amp;&quot;"},
        {"\xFF'\xC3\x28", R + "'" + R + "(", R + "&#39;" + R + "("},
        {"\xC3\xA9\xE2\x82\xAC'\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC'\xF0\x9F\x98\x80",
         "\xC3\xA9\xE2\x82\xAC&#39;\xF0\x9F\x98\x80"},
        {"''", "''", "&#39;&#39;"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(HtmlEncode(c.In), c.Text) << c.In;
        EXPECT_EQ(HtmlAttrEncode(c.In), c.Attr) << c.In;
    }
    EXPECT_EQ(MakeAnchor("A.htm", "x\x16", true, {}, "t\x01"), "<a href=\"A.htm\" title=\"t" + R + "\">x" + R + "</a>");
}

TEST(MakeAnchor, StatusTextSurvivesTheAttributeAsOneScriptString) {
    const std::string text = "it's \\' \"q\" </a> ' + alert(1) + '";
    const std::string a = MakeAnchor("A.htm", "A", true, {}, {}, text);
    const std::string open = "onMouseOver=\"";
    const std::size_t from = a.find(open) + open.size();
    const std::string script = HtmlDecode(a.substr(from, a.find('"', from) - from));
    // The browser reads the decoded attribute: one string literal, then the
    // fixed ending.
    ASSERT_EQ(script.rfind("window.status='", 0), 0u) << script;
    std::string body;
    std::size_t i = std::string("window.status='").size();
    for (; i < script.size() && script[i] != '\''; ++i) {
        if (script[i] == '\\') ++i;
        body += script[i];
    }
    EXPECT_EQ(body, text);
    EXPECT_EQ(script.substr(i), "';return true;");
}

TEST(NbspText, CountTimesTheEntity) {
    EXPECT_EQ(NbspText(3), "&nbsp;&nbsp;&nbsp;");
    EXPECT_EQ(NbspText(0), "");
    EXPECT_EQ(NbspText(-2), "");
}

}  // namespace
}  // namespace orl

namespace orl {
namespace {

TEST(TreeDrawing, PrefixesAndSuffixesDrawEachDepth) {
    // Flags[i]: a later sibling follows at depth i (index 0 is unused).
    struct Case {
        int Len;
        std::vector<bool> Flags;
        bool Straight;
        int Level;
        std::string Prefix, Suffix;
    } Cases[] = {
        {0, {false}, false, 0, "", ""},
        {1, {false, true}, false, 0, "&nbsp;&#9500;", "&#9508;&nbsp;"},
        {1, {false, false}, false, 0, "&nbsp;&#9492;", "&#9496;&nbsp;"},
        {3, {false, true, false, true}, false, 0, "&nbsp;&#9474;&nbsp;&nbsp;&nbsp;&#9500;",
         "&#9508;&nbsp;&nbsp;&nbsp;&#9474;&nbsp;"},
        // A straight chain: the columns down to Level drawn as ended.
        {3, {false, true, true, true}, true, 2, "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&#9500;",
         "&#9508;&nbsp;&#9474;&nbsp;&#9474;&nbsp;"},
        {2, {false, true, true}, true, 2, "&nbsp;&nbsp;&nbsp;&#9492;", "&#9508;&nbsp;&#9474;&nbsp;"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Len);
        EXPECT_EQ(HtmlTreePrefix(C.Len, C.Flags, C.Straight, C.Level), C.Prefix);
        EXPECT_EQ(HtmlUpTreeSuffix(C.Len, C.Flags), C.Suffix);
        if (!C.Straight) {
            EXPECT_EQ(TreePrefix(C.Len, C.Flags), C.Prefix);
        }
        EXPECT_EQ(UpTreeSuffix(C.Len, C.Flags), C.Suffix);
    }
    // Flags shorter than the depth read as no later sibling.
    EXPECT_EQ(HtmlTreePrefix(2, {}, false, 0), "&nbsp;&nbsp;&nbsp;&#9492;");
}

}  // namespace
}  // namespace orl
