// The program's writer of HTML results gives the bytes of the engine's own
// HTML writer, node kind by node kind, and leaves to it what it does not know.

#include <gtest/gtest.h>
#include <libxml/HTMLtree.h>
#include <libxml/dict.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "docwriter/base/GHtml.h"
#include "docwriter/xml/GTagDoc_Engine.h"
#include "docwriter/xml/GTagDoc_Xslt.h"

using namespace orl;

namespace {

using TDoc = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

// An HTML result document: <html><head/><body>…</body></html>, the body
// filled by Fill.
TDoc HtmlDoc(const std::function<void(xmlDocPtr, xmlNodePtr Body)>& Fill) {
    // A document with no document type: the writer refuses one that has it, and OwnWrites takes a
    // refusal as a failure. The owning pointer frees the whole tree, so nodes a test keeps
    // pointers to live as long as the returned document.
    TDoc Doc(htmlNewDocNoDtD(nullptr, nullptr), &xmlFreeDoc);
    xmlNodePtr Html = xmlNewDocNode(Doc.get(), nullptr, BAD_CAST "html", nullptr);
    xmlDocSetRootElement(Doc.get(), Html);
    xmlNewChild(Html, nullptr, BAD_CAST "head", nullptr);
    xmlNodePtr Body = xmlNewChild(Html, nullptr, BAD_CAST "body", nullptr);
    Fill(Doc.get(), Body);
    return Doc;
}

// The reference output. With no encoder on the buffer the text stays there as UTF-8, and format 0
// adds no line breaks or indentation. The bytes are copied out before the close, which frees the
// buffer.
std::string EngineWrites(xmlDocPtr Doc) {
    xmlOutputBufferPtr Buffer = xmlAllocOutputBuffer(nullptr);
    htmlDocContentDumpFormatOutput(Buffer, Doc, "UTF-8", 0);
    std::string Text(reinterpret_cast<const char*>(xmlBufContent(Buffer->buffer)), xmlBufUse(Buffer->buffer));
    xmlOutputBufferClose(Buffer);
    return Text;
}

// Text starts non-empty so that a writer that appended to it, rather than replacing it, would
// differ from the engine's bytes. The check is an EXPECT because an ASSERT can't be used in a
// function that returns a value.
std::string OwnWrites(xmlDocPtr Doc) {
    std::string Text = "left as it was";
    EXPECT_TRUE(tagdoc_engine::WriteHtmlResult(Text, Doc));
    return Text;
}

// xmlNewTextChild takes Text literally, where xmlNewChild would parse it for entity references:
// "&amp;" stays five characters of data. A null Text gives an element without children, while ""
// gives it an empty text node.
xmlNodePtr Element(xmlNodePtr Parent, const char* Name, const char* Text = nullptr) {
    return xmlNewTextChild(Parent, nullptr, BAD_CAST Name, BAD_CAST Text);
}

// xmlNewProp stores the value unparsed, as a text node below the attribute, and appends the
// attribute without looking for one of the same name. Attributes therefore stand in the order of
// the calls.
void Attribute(xmlNodePtr E, const char* Name, const char* Value) { xmlNewProp(E, BAD_CAST Name, BAD_CAST Value); }

}  // namespace

// Expected bytes come from the linked libxml2 rather than from literals, so what a case fixes is
// agreement with the engine. Both writers read the same tree, which works because WriteHtmlResult
// leaves the tree whole unless its third argument asks for release.
TEST(HtmlResultWriter, WritesTheEnginesBytesForEveryKindOfNode) {
    struct TCase {
        const char* Name;
        std::function<void(xmlDocPtr, xmlNodePtr)> Fill;
    };
    const std::vector<TCase> Cases = {
        {"empty and void elements",
         [](xmlDocPtr, xmlNodePtr B) {
             // A void element such as br has no end tag, while an empty div is written with one.
             // HTML lets p, td, li and option go without theirs, so these check that both writers
             // close them alike. "unknown" is no HTML element, and "SPAN" tests a name in
             // capitals.
             Element(B, "br");
             Element(B, "img");
             Element(B, "div");
             Element(B, "p");
             Element(B, "td");
             Element(B, "li");
             Element(B, "option");
             Element(B, "unknown");
             Element(B, "SPAN");
             xmlNodePtr Col = Element(B, "col");
             Element(Col, "b", "lost");  // a void element's children are not written
         }},
        {"text and its entities",
         [](xmlDocPtr, xmlNodePtr B) {
             // Ampersands and angle brackets are escaped in text, quotes are not. The "&amp;" here
             // is data, so its ampersand is escaped again and the page holds "&amp;amp;".
             Element(B, "p", "a<b>&c \"q\" 'a' & &amp; \t\r\n end");
             // 0x7F is the last character that UTF-8 holds in one byte, the upper edge of the
             // plain ASCII range.
             Element(B, "p", "\x7f kept? ");
             // Characters of two, three and four bytes: U+00DC, U+20AC and U+1F600. The literal is
             // split after \x9C because the "be" that follows would be read as more hex digits of
             // the escape.
             Element(B, "p", "T\xC3\x9C" "ber \xE2\x82\xAC \xF0\x9F\x98\x80");
             Element(B, "p", "");
         }},
        {"script and style content",
         [](xmlDocPtr, xmlNodePtr B) {
             // Text directly in a script or style element goes out raw, since a browser does not
             // decode entities there. The engine compares these names without regard to case,
             // which the spellings "STYLE" and "Script" check.
             Element(B, "script", "if (a < b && c > d) x = '</p>';");
             Element(B, "STYLE", "p > a { content: \"&\"; }");
             xmlNodePtr S = Element(B, "Script");
             // Text and a comment side by side: the raw rule concerns the text, and the comment
             // takes the path of comments anywhere else.
             xmlAddChild(S, xmlNewText(BAD_CAST "a<b"));
             xmlAddChild(S, xmlNewComment(BAD_CAST " c "));
         }},
        {"text written without escaping",
         [](xmlDocPtr Doc, xmlNodePtr B) {
             xmlNodePtr T = xmlNewDocText(Doc, BAD_CAST "<!DOCTYPE html>&nbsp;<b>");
             // libxml2 recognises unescaped text by the address of its name, not by its letters,
             // so this very pointer must be assigned; an equal string would be escaped. It is the
             // mark libxslt gives to text with output escaping disabled.
             T->name = xmlStringTextNoenc;
             xmlAddChild(B, T);
             // The 12 is the byte length of the content. The HTML writer puts a CDATA section out
             // as it stands, without the section's own markers.
             xmlAddChild(B, xmlNewCDataBlock(Doc, BAD_CAST "<raw & kept>", 12));
         }},
        {"comments, instructions and entity references",
         [](xmlDocPtr Doc, xmlNodePtr B) {
             xmlAddChild(B, xmlNewDocComment(Doc, BAD_CAST " a < b & c "));
             // HTML ends an instruction with a plain angle bracket, so the question mark at the
             // end of the data is what makes this one end like a PHP block. The next one has no
             // data, so no space may follow its name.
             xmlAddChild(B, xmlNewDocPI(Doc, BAD_CAST "php", BAD_CAST "echo 1; ?"));
             xmlAddChild(B, xmlNewDocPI(Doc, BAD_CAST "bare", nullptr));
             // xmlNewReference strips the ampersand and the semicolon if they are given, so this
             // node is named "nbsp" and the next "#169". The writer adds both signs back.
             xmlAddChild(B, xmlNewReference(Doc, BAD_CAST "&nbsp;"));
             xmlAddChild(B, xmlNewReference(Doc, BAD_CAST "#169"));
         }},
        {"attribute values and their quotes",
         [](xmlDocPtr, xmlNodePtr B) {
             xmlNodePtr E = Element(B, "span", "x");
             // The quotes depend on the value. Double quotes are usual; a value holding double
             // quotes but no single ones is put in single quotes; one with both kinds stays in
             // double quotes, its inner ones written as &quot;.
             Attribute(E, "class", "a<b>&c");
             Attribute(E, "title", "say \"hi\"");
             Attribute(E, "alt", "it's \"both\"");
             Attribute(E, "data-x", "it's");
             Attribute(E, "data-e", "");
             Attribute(E, "data-c", "t\tn\nr\r" "\xC3\xA9");
             // The engine copies a closed include comment in an attribute unescaped, ampersand and
             // quotes included. The second opening has no end, so its bracket is escaped like any
             // other. The next value does the same for script macros: one closed by a brace, one
             // not.
             Attribute(E, "data-ssi", "<!--#include virtual=\"a&b\" --> & <!-- open");
             Attribute(E, "data-macro", "&{script & more}; & &{ no end");
             // Here the closing marker shares its two dashes with the opening one, the shortest
             // text in which a search for the end succeeds.
             Attribute(E, "data-tail", "<!-->x");
             xmlNodePtr Joined = Element(B, "i");
             // A null value makes an attribute without children, which are then added by hand. The
             // reference in the middle keeps the texts apart, as xmlAddChild merges a text into a
             // text just before it. The writer has to join all three: one &amp; &amp; "two".
             xmlAttrPtr A = xmlNewProp(Joined, BAD_CAST "title", nullptr);
             xmlAddChild(reinterpret_cast<xmlNodePtr>(A), xmlNewText(BAD_CAST "one & "));
             xmlAddChild(reinterpret_cast<xmlNodePtr>(A), xmlNewReference(Joined->doc, BAD_CAST "&amp;"));
             xmlAddChild(reinterpret_cast<xmlNodePtr>(A), xmlNewText(BAD_CAST " \"two\""));
             xmlNodePtr Bare = Element(B, "u");
             xmlNewProp(Bare, BAD_CAST "hidden", nullptr);  // no value at all
         }},
        {"boolean attributes",
         [](xmlDocPtr, xmlNodePtr B) {
             // An attribute HTML counts as boolean is written as its bare name whatever its value,
             // so DISABLED="no" becomes DISABLED. libxml2's list has selected, disabled, checked
             // and nowrap but not hidden, which keeps its value.
             xmlNodePtr E = Element(B, "option", "o");
             Attribute(E, "selected", "selected");
             Attribute(E, "DISABLED", "no");
             Attribute(E, "checked", "");
             Attribute(E, "nowrap", "x");
             Attribute(E, "hidden", "hidden");
         }},
        {"links",
         [](xmlDocPtr, xmlNodePtr B) {
             // Link values lose their leading blanks and are percent-escaped before they are
             // quoted. This one becomes A%20B.htm#L1?x=1&amp;y=%222%22, its fragment and query
             // signs kept.
             Attribute(Element(B, "a", "1"), "href", "  A B.htm#L1?x=1&y=\"2\"");
             Attribute(Element(B, "a", "2"), "HREF", "p\xC3\xA4th/{x}|^`[]\\ %41 <>'()*!~-_.@,+;:=");
             // The name of an a element is a link target and is escaped like one, giving L%201;
             // the same attribute on the div below keeps its space.
             Attribute(Element(B, "a", "3"), "name", "L 1");
             Attribute(Element(B, "div", "4"), "name", "L 1");
             Attribute(Element(B, "img"), "src", "\t\nimg one.png");
             Attribute(Element(B, "form", "5"), "action", "");
             Attribute(Element(B, "a", "6"), "href", "&{macro}x");
             // A link of blanks alone has nothing left once the leading ones are skipped.
             Attribute(Element(B, "link"), "href", "   ");
         }},
        {"nesting",
         [](xmlDocPtr, xmlNodePtr B) {
             xmlNodePtr E = B;
             // A writer that called itself for each level would hold 5000 frames here. The
             // paragraph added to the body afterwards checks that it climbs all the way back,
             // closing each level, before it goes on with the next sibling.
             for (int I = 0; I < 5000; ++I) E = Element(E, I % 2 ? "div" : "span");
             Element(E, "b", "deep");
             Element(B, "p", "after");
         }},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TDoc Doc = HtmlDoc(C.Fill);
        EXPECT_EQ(OwnWrites(Doc.get()), EngineWrites(Doc.get()));
    }
}

// Control characters and bytes that are no UTF-8 (which the engine's writer
// drops or passes on) are U+FFFD in a result's texts and attribute values,
// as in every text the writers of the pages write.
TEST(HtmlResultWriter, WritesControlCharactersAsEveryPageWriterDoes) {
    // The pieces are separate literals because b, c, d and e are hex digits and would extend the
    // escapes before them. 0xFF occurs nowhere in valid UTF-8; the other three are control
    // characters.
    const std::string Odd = "a\x01" "b\x1f" "c\xFF" "d\x0b" "e";
    const std::string Shown = "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD" "d\xEF\xBF\xBD" "e";
    // The engine's output is not compared here, since this is where the two writers differ on
    // purpose. The same string serves as text and as attribute value, so both paths are checked at
    // once.
    TDoc Doc = HtmlDoc([&](xmlDocPtr, xmlNodePtr B) { Attribute(Element(B, "p", Odd.c_str()), "title", Odd.c_str()); });
    const std::string Page = OwnWrites(Doc.get());
    EXPECT_NE(Page.find("<p title=\"" + Shown + "\">" + Shown + "</p>"), std::string::npos) << Page;
    // The encoder is held to the same expected string, so its rule and the writer's can't drift
    // apart unnoticed.
    EXPECT_EQ(HtmlEncode(Odd), Shown);
}

TEST(HtmlResultWriter, WritesAnEmptyDocumentAndTopLevelTextAsTheEngine) {
    TDoc Empty(htmlNewDocNoDtD(nullptr, nullptr), &xmlFreeDoc);
    EXPECT_EQ(OwnWrites(Empty.get()), EngineWrites(Empty.get()));
    TDoc Loose(htmlNewDocNoDtD(nullptr, nullptr), &xmlFreeDoc);
    // A text directly below the document is not well-formed, but a stylesheet can produce one. The
    // casts work because libxml2's document and node structures begin with the same fields.
    xmlAddChild(reinterpret_cast<xmlNodePtr>(Loose.get()), xmlNewDocText(Loose.get(), BAD_CAST "a<b"));
    xmlAddChild(reinterpret_cast<xmlNodePtr>(Loose.get()), xmlNewDocNode(Loose.get(), nullptr, BAD_CAST "p", nullptr));
    EXPECT_EQ(OwnWrites(Loose.get()), EngineWrites(Loose.get()));
    // The literal shows that top-level text is escaped too and that one line break ends the page,
    // after the last node.
    EXPECT_EQ(OwnWrites(Loose.get()), "a&lt;b<p></p>\n");
}

// A tree freed once written lets its large texts go as they are written:
// the same bytes, the large texts of its own gone from the nodes, the small
// ones, those held in a node or in the document's dictionary left.
TEST(HtmlResultWriter, ReleasingTheTextsWritesTheSameBytesAndFreesOnlyLargeTextsOfItsOwn) {
    // Both are far above the five bytes of "small", so the test doesn't depend on the exact size
    // at which a text counts as large. The ending of Escaped needs escaping, while the other is
    // written raw, so release is checked on both paths.
    const std::string Large(5000, 'x'), Escaped = std::string(6000, 'y') + "<&>";
    xmlNodePtr Own = nullptr, Raw = nullptr, Small = nullptr, Shared = nullptr;
    TDoc Doc = HtmlDoc([&](xmlDocPtr D, xmlNodePtr B) {
        // The document takes over this dictionary and xmlFreeDoc releases it with the tree.
        D->dict = xmlDictCreate();
        Own = xmlNewDocText(D, BAD_CAST Escaped.c_str());
        // Each text gets a new element of its own. Next to another text xmlAddChild could merge
        // the two and free the added node, leaving the kept pointer dangling.
        xmlAddChild(Element(B, "p"), Own);
        Raw = xmlNewDocText(D, BAD_CAST Large.c_str());
        Raw->name = xmlStringTextNoenc;
        xmlAddChild(Element(B, "div"), Raw);
        Small = xmlNewDocText(D, BAD_CAST "small");
        xmlAddChild(Element(B, "span"), Small);
        Shared = xmlNewDocText(D, nullptr);
        // The content belongs to the dictionary, which may hand the same string to other nodes.
        // Freeing it through the node would corrupt the dictionary, so the release must tell it
        // from a text the node owns, though both are 5000 bytes long.
        Shared->content = const_cast<xmlChar*>(xmlDictLookup(D->dict, BAD_CAST Large.c_str(), -1));
        xmlAddChild(Element(B, "em"), Shared);
    });
    std::string Kept, Released;
    ASSERT_TRUE(tagdoc_engine::WriteHtmlResult(Kept, Doc.get()));
    // The releasing run must come second: it empties the large nodes, and a later run would find
    // their texts gone.
    ASSERT_TRUE(tagdoc_engine::WriteHtmlResult(Released, Doc.get(), true));
    EXPECT_EQ(Released, Kept);
    EXPECT_NE(Kept.find("<div>" + Large + "</div>"), std::string::npos);
    EXPECT_EQ(Own->content, nullptr);
    EXPECT_EQ(Raw->content, nullptr);
    ASSERT_NE(Small->content, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(Small->content), "small");
    EXPECT_NE(Shared->content, nullptr);
    // The dictionary's text is the dictionary's to free.
}

// A refusal returns false and leaves Text as it was, so a caller can still give the same document
// and string to the engine's writer.
TEST(HtmlResultWriter, LeavesNamespacesAndDocumentTypesToTheEngine) {
    TDoc WithNs = HtmlDoc([](xmlDocPtr, xmlNodePtr B) {
        xmlNodePtr Svg = Element(B, "svg");
        // xmlNewNs declares the namespace on the element, and xmlSetNs puts the element itself
        // into it.
        xmlSetNs(Svg, xmlNewNs(Svg, BAD_CAST "http://www.w3.org/2000/svg", BAD_CAST "s"));
    });
    TDoc WithDtd = HtmlDoc([](xmlDocPtr Doc, xmlNodePtr) {
        xmlCreateIntSubset(Doc, BAD_CAST "html", BAD_CAST "-//W3C//DTD HTML 4.01//EN", nullptr);
    });
    for (xmlDocPtr Doc : {WithNs.get(), WithDtd.get()}) {
        std::string Text = "left as it was";
        EXPECT_FALSE(tagdoc_engine::WriteHtmlResult(Text, Doc));
        EXPECT_EQ(Text, "left as it was");
    }
}

// Through whole transformations: the same pages with either writer, for the
// output forms the writer takes and those it leaves to the engine.
TEST(HtmlResultWriter, TransformationsGiveTheSamePagesWithEitherWriter) {
    auto Doc = TXmlExportDocument::LoadFromMemory(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Items><Item id=\"1\"><Name>T\xC3\x9C" "ber&lt;1&gt; &amp; \"x\"</Name>"
        "</Item></Items>",
        "run.xml");
    // Body also closes the stylesheet, so each output element can stand between Open and Body, as
    // a direct child of the stylesheet, where XSLT requires it.
    const std::string Body =
        "<xsl:template match=\"/\"><xsl:text disable-output-escaping=\"yes\">&lt;!DOCTYPE html&gt;&#10;</xsl:text>"
        "<html><head><title><xsl:value-of select=\"//Name\"/></title><script>var a = 1 &lt; 2;</script></head>"
        "<body><a href=\"{//Name}.htm\" title=\"{//Name}\"><xsl:value-of select=\"//Name\"/></a><br/>"
        "<input type=\"checkbox\" checked=\"checked\"/><p/><xsl:comment> c </xsl:comment></body></html>"
        "</xsl:template></xsl:stylesheet>";
    const std::string Open = "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">";
    const std::vector<std::string> Outputs = {
        "<xsl:output method=\"html\" encoding=\"UTF-8\" indent=\"no\"/>",
        "<xsl:output method=\"html\" encoding=\"utf-8\" indent=\"no\"/>",
        "<xsl:output method=\"html\" indent=\"no\"/>",
        "<xsl:output method=\"html\"/>",
        "<xsl:output method=\"html\" encoding=\"ISO-8859-1\" indent=\"no\"/>",
        "<xsl:output method=\"html\" indent=\"no\" doctype-public=\"-//W3C//DTD HTML 4.01//EN\"/>",
        "<xsl:output method=\"xml\" indent=\"no\"/>",
        "",
    };
    for (const std::string& Output : Outputs) {
        SCOPED_TRACE(Output);
        const std::string Sheet = Open + Output + Body;
        const std::string Own = XsltTransform(*Doc, Sheet, "/tmp/Page.xsl");
        // The switch holds for later transformations until it is set again, so it is turned back
        // on before the next round and the tests that follow.
        SetXsltOwnHtmlWriter(false);
        const std::string Engine = XsltTransform(*Doc, Sheet, "/tmp/Page.xsl");
        SetXsltOwnHtmlWriter(true);
        EXPECT_EQ(Own, Engine);
        // Two empty pages would be equal as well; the T of the name shows that something was
        // written.
        EXPECT_NE(Own.find("T"), std::string::npos);
    }
    const std::string Page = XsltTransform(*Doc, Open + Outputs[0] + Body, "/tmp/Page.xsl");
    // The literal pins what comparing the writers can't. A meta tag opens the head. In the link Ü
    // is %C3%9C, the space %20 and the quotes %22, while the ampersand and angle brackets become
    // entities. The title has double quotes inside, hence single ones around it. The script stays
    // raw and checked stands bare.
    EXPECT_EQ(Page,
              "<!DOCTYPE html>\n<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"
              "<title>T\xC3\x9C" "ber&lt;1&gt; &amp; \"x\"</title><script>var a = 1 < 2;</script></head><body>"
              "<a href=\"T%C3%9Cber&lt;1&gt;%20&amp;%20%22x%22.htm\" title='T\xC3\x9C" "ber&lt;1&gt; &amp; \"x\"'>"
              "T\xC3\x9C" "ber&lt;1&gt; &amp; \"x\"</a><br><input type=\"checkbox\" checked><p></p><!-- c --></body>"
              "</html>\n");
}

// A page written out as it is made (site:flush()) is the page the whole tree
// gives: whatever the place of the calls, the texts joined across them, the
// elements left open by one and closed later, an element whose children all
// went out before its end, a call inside a variable's fragment, and a page
// whose head the meta tag goes into, where nothing may go out early.
TEST(HtmlResultWriter, APageWrittenOutAsItIsMadeIsThePageOfTheWholeTree) {
    auto Doc = TXmlExportDocument::LoadFromMemory(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Items><Item id=\"1\"><Name>A&lt;1&gt;</Name></Item>"
        "<Item id=\"2\"><Name>B &amp; \"2\"</Name></Item><Item id=\"3\"><Name>C\xC3\x9C</Name></Item></Items>",
        "run.xml");
    // Without exclude-result-prefixes the site namespace would be copied onto the literal elements
    // of the page.
    const std::string Open =
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
        "xmlns:site=\"urn:ortolane:site\" exclude-result-prefixes=\"site\">"
        "<xsl:output method=\"html\" encoding=\"UTF-8\" indent=\"no\"/><xsl:template match=\"/\">";
    const std::string Close = "</xsl:template></xsl:stylesheet>";
    // The xsl:if has no content, so whatever the function returns, the instruction adds nothing to
    // the page; it is there for the call alone.
    const std::string F = "<xsl:if test=\"site:flush()\"/>";
    // The call comes after the row is closed but inside the loop, so the table and its body are
    // still open each time.
    const std::string Rows = "<xsl:for-each select=\"//Item\"><tr><td><a href=\"{Name}.htm\"><xsl:value-of "
                             "select=\"Name\"/></a></td><td><xsl:value-of select=\"@id\"/></td></tr>" + F +
                             "</xsl:for-each>";
    const std::vector<std::pair<const char*, std::string>> Cases = {
        {"rows of a table, each written out",
         "<xsl:text disable-output-escaping=\"yes\">&lt;!DOCTYPE html&gt;&lt;title&gt;t&lt;/title&gt;</xsl:text>"
         "<main><h1>x</h1><table class=\"list\"><tbody>" + Rows + "</tbody></table></main><footer>f</footer>"},
        {"at the top level",
         "a &lt; b" + F + "<p>one</p>" + F + "c &amp; d" + F + "<div><p>two</p></div>" + F},
        {"texts joined across the calls",
         "<div>one &lt; " + F + "two &amp; " + F + "<xsl:value-of select=\"//Item[2]/Name\"/>" + F +
         "<xsl:text disable-output-escaping=\"yes\">&lt;b&gt;</xsl:text>" + F + "three</div>"},
        {"elements opened by one call and closed before the next",
         "<div class=\"a\"><ul>" + F + "<li>1</li>" + F + "</ul><ul><li>2</li>" + F + "</ul></div><div>" + F +
         "</div><p>" + F + "</p><td><b>x</b>" + F + "</td><span>" + F + "</span>"},
        {"in a variable's fragment",
         "<xsl:variable name=\"v\"><p>in</p>" + F + "<p>fragment</p></xsl:variable><div><xsl:copy-of "
         "select=\"$v\"/>" + F + "<xsl:copy-of select=\"$v\"/></div>"},
        {"a page whose head takes the meta tag",
         "<html><head><title>t</title></head><body>" + F + "<table>" + Rows + "</table></body></html>"},
        {"inside a void element", "<p><br>" + F + "</br></p>"},
    };
    for (const auto& [Name, Body] : Cases) {
        SCOPED_TRACE(Name);
        std::string Whole = Body;
        // Cuts every call out of the sheet, giving the same template built as one tree. Each pass
        // shortens the string, so the loop ends.
        for (std::size_t At; (At = Whole.find(F)) != std::string::npos;) Whole.replace(At, F.size(), "");
        const std::string Expected = XsltTransform(*Doc, Open + Whole + Close, "/tmp/Page.xsl");
        EXPECT_EQ(XsltTransform(*Doc, Open + Body + Close, "/tmp/Page.xsl"), Expected);
        // With the engine's writer in charge the calls must be harmless as well, and the page is
        // still held to the same expected text.
        SetXsltOwnHtmlWriter(false);
        EXPECT_EQ(XsltTransform(*Doc, Open + Body + Close, "/tmp/Page.xsl"), Expected);
        SetXsltOwnHtmlWriter(true);
    }
}

// Thousands of rows, each written out as it is made, give the page of the
// whole tree.
TEST(HtmlResultWriter, ManyRowsWrittenOutAsTheyAreMadeGiveThePageOfTheWholeTree) {
    std::string Items;
    for (int I = 0; I < 20000; ++I)
        Items += "<Item id=\"" + std::to_string(I) + "\"><Name>N&lt;" + std::to_string(I) + "</Name></Item>";
    auto Doc = TXmlExportDocument::LoadFromMemory("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Items>" + Items +
                                                      "</Items>",
                                                  "run.xml");
    // After is placed behind each row, inside the loop: empty for the whole tree, the call for the
    // page written in parts.
    const auto Sheet = [](const std::string& After) {
        return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
               "xmlns:site=\"urn:ortolane:site\" exclude-result-prefixes=\"site\">"
               "<xsl:output method=\"html\" encoding=\"UTF-8\" indent=\"no\"/><xsl:template match=\"/\"><table>"
               "<xsl:for-each select=\"//Item\"><tr><td><a href=\"{@id}.htm\"><xsl:value-of select=\"Name\"/></a>"
               "</td><td class=\"n\"><xsl:value-of select=\"@id\"/></td></tr>" +
               After + "</xsl:for-each></table></xsl:template></xsl:stylesheet>";
    };
    const std::string Whole = XsltTransform(*Doc, Sheet(""), "/tmp/Page.xsl");
    EXPECT_EQ(XsltTransform(*Doc, Sheet("<xsl:if test=\"site:flush()\"/>"), "/tmp/Page.xsl"), Whole);
    // Guards against two pages that are equal but cut short: the last item has to be there,
    // escaped, followed by the table's end and the final line break.
    EXPECT_NE(Whole.find("<tr><td><a href=\"19999.htm\">N&lt;19999</a></td><td class=\"n\">19999</td></tr></table>\n"),
              std::string::npos);
}

// Past a part written out, a node this writer leaves to the engine's (an
// element of a namespace) fails the page, never a page cut or written twice.
TEST(HtmlResultWriter, APageWrittenOutInPartThatOnlyTheEngineCouldFinishFails) {
    auto Doc = TXmlExportDocument::LoadFromMemory("<?xml version=\"1.0\"?><Items/>", "run.xml");
    // When the call runs, the div is open and its first paragraph complete. The namespaced element
    // comes after that, so the engine can no longer be given the page from its start.
    const std::string Sheet =
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
        "xmlns:site=\"urn:ortolane:site\" exclude-result-prefixes=\"site\">"
        "<xsl:output method=\"html\" encoding=\"UTF-8\" indent=\"no\"/><xsl:template match=\"/\"><div><p>a</p>"
        "<xsl:if test=\"site:flush()\"/><xsl:element name=\"s:svg\" namespace=\"http://www.w3.org/2000/svg\"/>"
        "</div></xsl:template></xsl:stylesheet>";
    EXPECT_THROW(XsltTransform(*Doc, Sheet, "/tmp/Page.xsl"), EXsltError);
    // Nor does the part written stay in the page's text.
    std::string Page = "before";
    // The string starts with other text so that the check below can tell a cleared string from one
    // that was left alone: on failure the caller's earlier text goes too.
    EXPECT_THROW(TXslStylesheet::Compile(Sheet, "/tmp/Page.xsl")->TransformInto(Page, *Doc), EXsltError);
    EXPECT_EQ(Page, "");
}
