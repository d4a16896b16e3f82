// The HTML code stream: line spans, numbers and anchors, token classes,
// escaping and the whitespace and line-break rules.

#include <gtest/gtest.h>

#include "docwriter/listings/PHtmlCodestream.h"
#include "tests/docwriter/DocwriterTestSupport.h"

namespace orl {
namespace {

using testing_docwriter::WellFormedError;

std::string Finished(THtmlCodeStream& St) {
    St.Finish();
    return St.TakeText();
}

TEST(CodeStream, FirstTokenStartsLineOneWithItsNumberIdAndAnchor) {
    // The line's id and its anchor both: links into a listing may use either.
    THtmlCodeStream st(true, true, true, nullptr);
    st.Initialize(11);
    st.WriteKeyword("begin");
    st.WriteWhitespace("\r\n  ");
    st.WriteIdentifier("X", {}, true, false);
    EXPECT_EQ(Finished(st),
              "<span id=\"L12\"><span class=\"Ln\">12    <a name=\"L12\"></a></span><span class=\"Kw\">begin</span>"
              "</span>\r\n<span id=\"L13\"><span class=\"Ln\">13    <a name=\"L13\"></a></span>  "
              "<span class=\"Id\">X</span></span>");
    THtmlCodeStream anchors(true, true, false, nullptr);
    anchors.Initialize(11);
    anchors.WriteKeyword("begin");
    EXPECT_EQ(Finished(anchors),
              "<span><span class=\"Ln\">12    <a name=\"L12\"></a></span><span class=\"Kw\">begin</span></span>");
}

TEST(CodeStream, LineNumbersArePaddedToSixAndLongerOnesWrittenWhole) {
    struct Case {
        int Start;
        std::string Number;
    } cases[] = {{0, "1     "}, {41, "42    "}, {99998, "99999 "}, {999999, "1000000"}, {1233456, "1233457"}};
    for (const Case& c : cases) {
        THtmlCodeStream st(false, true, false, nullptr);
        st.Initialize(c.Start);
        st.WriteNumeric("7");
        EXPECT_EQ(Finished(st), "<span><span class=\"Ln\">" + c.Number + "</span><span class=\"Num\">7</span></span>")
            << c.Start;
    }
}

// The comment span closes before the line span, so spans stay nested.
TEST(CodeStream, CommentOverTwoLinesReopensItsClassOnTheNextLine) {
    THtmlCodeStream st(false, true, false, nullptr);
    st.Initialize(0);
    st.WriteComment("{ a\r\nb }");
    const std::string text = Finished(st);
    EXPECT_EQ(WellFormedError(text), "");
    EXPECT_EQ(text,
              "<span><span class=\"Ln\">1     </span><span class=\"Cmt\">{ a</span></span>\r\n"
              "<span><span class=\"Ln\">2     </span><span class=\"Cmt\">b }</span></span>");
}

TEST(CodeStream, TokenTextsAreEscapedExceptKeywordsAndNumbers) {
    THtmlCodeStream st(false, false, false, nullptr);
    st.Initialize(0);
    st.WriteSymbol("'<&>\"'");
    st.WriteComment("{ a<b & c }");
    st.WriteIdentifier("a&b", "ID=\"I3\"", true, false);
    st.WriteConstant("c<d", {}, true, false);
    st.WriteUnhandled("<>");
    const std::string text = Finished(st);
    EXPECT_EQ(text,
              "<span><span class=\"Str\">'&lt;&amp;&gt;&quot;'</span><span class=\"Cmt\">{ a&lt;b &amp; c }</span>"
              "<span class=\"Id\" ID=\"I3\">a&amp;b</span><span class=\"Const\">c&lt;d</span>"
              "<span class=\"Uh\">&lt;&gt;</span></span>");
    EXPECT_EQ(WellFormedError(text), "");
}

TEST(CodeStream, IdentifierClassesFollowNeededAndExposed) {
    THtmlCodeStream st(false, false, false, nullptr);
    st.Initialize(0);
    st.WriteIdentifier("a", {}, false, true);
    st.WriteIdentifier("b", {}, true, true);
    st.WriteConstant("c", {}, false, false);
    st.WriteConstant("d", {}, true, true);
    st.WriteIdentifierURL(" e ", "<a href=\"1.html\">e</a>", true, false);
    st.WriteIdentifierURL("f", "<a href=\"2.html\">f</a>", true, true);
    st.WriteIdentifier("g", "ID=\"I7\"", false, false, true);
    // Each mark says what it means: an element, or a unit of a uses clause.
    const std::string Unused = " title=\"Not used anywhere\"";
    const std::string Exposed = " title=\"Declared in the interface, used only in its own unit\"";
    EXPECT_EQ(Finished(st),
              "<span><span class=\"XId\"" + Unused + ">a</span><span class=\"EId\"" + Exposed +
                  ">b</span><span class=\"XId\"" + Unused + ">c</span><span class=\"EId\"" + Exposed +
                  ">d</span> <span class=\"Id\"><a href=\"1.html\">e</a></span> <span class=\"EId\"" + Exposed +
                  "><a href=\"2.html\">f</a></span><span class=\"XId\" ID=\"I7\" title=\"Not needed: nothing of "
                  "this unit is used here\">g</span></span>");
}

TEST(CodeStream, WhitespaceRulesForCarriageReturns) {
    THtmlCodeStream st(false, false, false, nullptr);
    st.Initialize(0);
    st.WriteIdentifier("x  \r\n", {}, true, false);  // trailing blanks, then a new line
    st.WriteWhitespace(" \rq");                       // CR before another character: dropped
    st.WriteComment("{a\rb}");                        // the same inside a comment
    st.WriteWhitespace("\r");                         // CR as the very last character: kept
    EXPECT_EQ(Finished(st),
              "<span><span class=\"Id\">x</span>  </span>\r\n<span> <span class=\"Cmt\">{ab}</span>\r</span>");
}

TEST(CodeStream, EmptyTokensWriteNothingAndAnEmptyStreamStaysEmpty) {
    THtmlCodeStream st(true, true, true, nullptr);
    st.Initialize(0);
    st.WriteComment("");
    st.WriteKeyword("");
    st.WriteNumeric("");
    st.WriteSymbol("");
    st.WriteUnhandled("");
    st.WriteWhitespace("");
    EXPECT_EQ(Finished(st), "");
}

TEST(CodeStream, NulAndControlCharactersAndBrokenUtf8GiveTheReplacementCharacter) {
    THtmlCodeStream st(false, false, false, nullptr);
    st.Initialize(0);
    st.WriteSymbol(std::string("'a\0b'", 5));
    st.WriteWhitespace(std::string(" \x01 ", 3));
    st.WriteComment("{ \xC3\xA9 \xFF \xC3 }");  // é, a stray byte, a cut sequence
    st.WriteIdentifier("\xED\xA0\x80x", {}, true, false);  // an encoded surrogate
    const std::string text = Finished(st);
    EXPECT_EQ(text,
              "<span><span class=\"Str\">'a\xEF\xBF\xBD" "b'</span> \xEF\xBF\xBD <span class=\"Cmt\">{ \xC3\xA9 "
              "\xEF\xBF\xBD \xEF\xBF\xBD }</span><span class=\"Id\">\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx</span></span>");
    EXPECT_EQ(WellFormedError(text), "");
}

// Each line of a documentation comment is a line of its own, numbered, the
// Def span reopened on it (as written, never "No"); a single line break
// inside it would leave every later line numbered one short.
TEST(CodeStream, DefCommentOpensDefOnEachOfItsLines) {
    THtmlCodeStream st(false, true, false, nullptr);
    st.Initialize(0);
    st.WriteDefComment("{* a\r\n<b> *}\r\n");
    EXPECT_EQ(Finished(st),
              "<span><span class=\"Ln\">1     </span><span class=\"Def\">{* a</span></span>\r\n"
              "<span><span class=\"Ln\">2     </span><span class=\"Def\">&lt;b&gt; *}</span></span>\r\n"
              "<span><span class=\"Ln\">3     </span></span>");
}

// A multi-line string likewise: each of its lines numbered, "Str" reopened.
TEST(CodeStream, MultiLineStringOpensStrOnEachOfItsLines) {
    THtmlCodeStream st(false, true, false, nullptr);
    st.Initialize(0);
    st.WriteSymbol("'''\r\n  <a>\r\n  '''");
    EXPECT_EQ(Finished(st),
              "<span><span class=\"Ln\">1     </span><span class=\"Str\">'''</span></span>\r\n"
              "<span><span class=\"Ln\">2     </span><span class=\"Str\">  &lt;a&gt;</span></span>\r\n"
              "<span><span class=\"Ln\">3     </span><span class=\"Str\">  '''</span></span>");
}

}  // namespace
}  // namespace orl

// Listings of arbitrary bytes (broken strings and comments, stray quotes,
// control characters, bytes that are not UTF-8) stay well-formed.
#include <random>

#include "docwriter/listings/PSrcList.h"
#include "source/PKeyword.h"

namespace orl {
namespace {

TEST(CodeStream, ArbitraryBytesGiveWellFormedListings) {
    std::mt19937 random(20261218);
    const std::string alphabet = std::string("{}(*)$'#<>&\"\r\n\t /abcXYZ019;:=.\x01\x1f\x7f") + std::string(1, '\0') +
                                 "\xC3\xA9\xFF\x80\xE2";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1), length(0, 40), count(1, 6);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> lines(count(random));
        for (std::string& line : lines)
            for (std::size_t n = length(random); n > 0; --n) line.push_back(alphabet[pick(random)]);
        THtmlCodeStream stream(true, true, true, nullptr);
        WriteCodeSnippet(KeywordSetOf(TCompilerVersion::D13Win64), lines, stream);
        const std::string html = stream.TakeText();
        ASSERT_EQ(testing_docwriter::WellFormedError(html), "") << html;
    }
}

TEST(CodeStream, TakenTextIsTheStreamsOwnBufferNotACopy) {
    // The listing of a large unit is most of its page: taken as a copy, it
    // was held twice at the worker's peak.
    THtmlCodeStream St(true, true, true, nullptr);
    St.Initialize(0);
    for (int I = 0; I < 20000; ++I) {
        St.WriteKeyword("begin");
        St.WriteWhitespace("\r\n");
    }
    St.Finish();
    const char* Held = St.Text().data();
    const std::size_t Size = St.Text().size();
    const std::string Taken = St.TakeText();
    EXPECT_EQ(Taken.data(), Held);
    EXPECT_EQ(Taken.size(), Size);
    EXPECT_TRUE(St.Text().empty());
    // The stream writes on after it, from nothing.
    St.WriteMarkup("end.");
    EXPECT_EQ(St.TakeText(), "end.");
}

TEST(CodeStream, ATokenOfManyKilobytesIsWrittenWholeBetweenTheOthers) {
    // Its room is a buffer beside the text: what it writes there lands in
    // the text, in place, escaped as any token.
    for (const std::size_t Size : {std::size_t{100}, std::size_t{30000}, std::size_t{200000}}) {
        THtmlCodeStream St(false, false, false, nullptr);
        St.Initialize(0);
        St.WriteKeyword("begin");
        const std::string Text = std::string(Size, 'a') + "<&>";
        St.WriteSymbol(Text);
        St.WriteKeyword("end");
        const std::string Html = Finished(St);
        EXPECT_NE(Html.find(std::string(Size, 'a') + "&lt;&amp;&gt;"), std::string::npos) << Size;
        EXPECT_LT(Html.find("begin"), Html.find("&lt;&amp;&gt;")) << Size;
        EXPECT_GT(Html.rfind("end"), Html.find("&lt;&amp;&gt;")) << Size;
    }
}

}  // namespace
}  // namespace orl
