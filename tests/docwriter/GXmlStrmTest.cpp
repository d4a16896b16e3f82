/*
 * Pins down the exact output of the XML writer and of the helpers that clean up XML fragments. A
 * writer gathers its document in a buffer, which Text() and Bytes() read. Once a file or sink is
 * attached the buffer drains there as elements are added, and CloseFile() hands over what is left.
 * The large-output tests therefore write the same document twice, once streamed and once through
 * SaveToFile() or Bytes(), and demand identical bytes. The last tests need no writer: they feed
 * fragments, many of them malformed, to SplitXmlElements and MakeWellFormedContent.
 */
#include "docwriter/xml/GXmlStrm.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include "docwriter/base/HtmlEscape.h"
#include "tests/docwriter/XmlCheck.h"
#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

const std::string Bom = "\xEF\xBB\xBF";

TEST(XmlStreamWriter, PrologAndPreambleByEncoding) {
    // The first flag sets standalone to yes or no, and the second decides whether the XML
    // declaration is written. The byte order mark depends on the encoding alone: UTF-8 has it even
    // without a declaration, Ansi has none.
    EXPECT_EQ(TXmlStreamWriter(true, true).Bytes(),
              Bom + "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\r\n");
    EXPECT_EQ(TXmlStreamWriter(false, true, TTextEncoding::Ansi).Bytes(),
              "<?xml version=\"1.0\" encoding=\"iso-8859-1\" standalone=\"no\"?>\r\n");
    EXPECT_EQ(TXmlStreamWriter(true, false).Bytes(), Bom);
    const std::string utf16 = TXmlStreamWriter(true, true, TTextEncoding::Utf16LE).Bytes();
    // The length 4 is needed because the expected bytes end in a zero, the high byte of '<' in
    // UTF-16LE, which would otherwise end the literal.
    EXPECT_EQ(utf16.substr(0, 4), std::string("\xFF\xFE<\0", 4));
}

TEST(XmlStreamWriter, IndentsTwoSpacesPerOpenElementAndClosesWithoutNames) {
    TXmlStreamWriter w(true, false);
    w.BeginElement("Items");
    // The two attribute strings are joined as they are, so the second brings its own leading
    // space.
    w.BeginElement("Item", "kind=\"Class\"", " id=\"1\"");
    w.AddElement("Name", "TShape");
    // An empty value writes no line at all. An element that must appear without content needs
    // AddEmptyElement, or a BeginElement and EndElement pair, which gives two lines.
    w.AddElement("Empty", "");
    w.AddEmptyElement("Item", "id=\"2\"");
    w.BeginElement("Loc", "type=\"\" modid=\"3\" line=\"4\"");
    w.EndElement();
    w.AddComment("note");
    w.EndElement();
    w.EndElement();
    w.EndElement();  // nothing open: nothing written
    // Text() leaves out the byte order mark that Bytes() puts in front.
    EXPECT_EQ(w.Text(),
              "<Items>\r\n"
              "  <Item kind=\"Class\" id=\"1\">\r\n"
              "    <Name>TShape</Name>\r\n"
              "    <Item id=\"2\"/>\r\n"
              "    <Loc type=\"\" modid=\"3\" line=\"4\">\r\n"
              "    </Loc>\r\n"
              "    <!-- note -->\r\n"
              "  </Item>\r\n"
              "</Items>\r\n");
    EXPECT_EQ(w.Indentation(), 0);
    EXPECT_EQ(w.Depth(), 0);
}

TEST(XmlStreamWriter, ValueElementsEncodeAndCloseWithTheFirstWord) {
    TXmlStreamWriter w(true, false);
    // Values are taken as raw text, so an entity already in the input is escaped again: "&amp;"
    // becomes "&amp;amp;". A caller must not escape beforehand.
    w.AddElement("Comments", "a<b & \"c\" 'd' > &amp;");
    // The name may carry attributes, and the end tag then uses only the part before the first
    // space.
    w.AddElement("Text lang=\"en\"", "x");
    // The final false turns escaping off, so the caller answers for the markup in the value.
    w.AddElement("Raw", "<b>kept</b>", "", false);
    w.AddElement("Lines", "one\r\ntwo");
    EXPECT_EQ(w.Text(),
              "<Comments>a&lt;b &amp; &quot;c&quot; &apos;d&apos; &gt; &amp;amp;</Comments>\r\n"
              "<Text lang=\"en\">x</Text>\r\n"
              "<Raw><b>kept</b></Raw>\r\n"
              "<Lines>one\r\ntwo</Lines>\r\n");
}

// What XML 1.0 cannot hold is U+FFFD, as in every page: a text from a
// source reads the same in the export (and the descriptions made from it)
// and in a listing.
TEST(XmlStreamWriter, ValuesShowWhatXmlForbidsAsTheReplacementCharacter) {
    const std::string R = "\xEF\xBF\xBD";
    struct Case {
        std::string In;
        std::string Out;
    };
    // No input holds markup characters or quotes, so one expected text serves all four functions
    // below. U+FFFE is a complete three-byte sequence and gives one replacement, while the
    // surrogate's three bytes are each broken and give three. The literal before "ber" is split
    // because the hex escape would otherwise swallow the letters b and e.
    const Case cases[] = {
        {"plain", "plain"},
        {std::string("a\0b", 3), "a" + R + "b"},
        {"tab\there\x01\x1F", "tab\there" + R + R},
        {"\xC3\xBC" "ber", "\xC3\xBC" "ber"},                 // UTF-8 stays
        {"bad\xFFzz\xC3", "bad" + R + "zz" + R},              // each broken byte
        {"\xEF\xBF\xBE|\xEF\xBF\xBF", R + "|" + R},             // U+FFFE, U+FFFF: one each
        {"\xEF\xBF\xBD", R},                                 // U+FFFD itself
        {"\xED\xA0\x80x", R + R + R + "x"},                  // a surrogate
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},              // beyond the BMP
        {"\xC0\xAF", R + R},                                 // overlong
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TXmlStreamWriter::GetXmlEncodedValue(c.In), c.Out) << c.In;
        // The pages' rule is the same one.
        std::string page;
        AppendSafeText(page, c.In);
        EXPECT_EQ(page, c.Out) << c.In;
        std::string chars;
        TXmlStreamWriter::AppendXmlChars(chars, c.In);
        EXPECT_EQ(chars, c.Out) << c.In;
        EXPECT_EQ(MakeWellFormedContent(c.In), c.Out) << c.In;
    }
}

TEST(XmlStreamWriter, CommentsNeverHoldTwoDashes) {
    TXmlStreamWriter w(true, false);
    w.AddComment("a--b-");
    // XML forbids "--" inside a comment and a dash right before its end. A space goes between the
    // two dashes and after the last one, which with the usual space before "-->" makes two.
    EXPECT_EQ(w.Text(), "<!-- a- -b-  -->\r\n");
}

TEST(XmlStreamWriter, AttachedFileGetsEverythingInOrder) {
    orl::testing::TempFolder tmp;
    TXmlStreamWriter w(true, true);
    w.BeginElement("Items");
    // The file is attached with an element already open, so the declaration and the "Items" tag
    // waiting in the buffer must still reach it first.
    w.AttachFile(tmp / "x.xml");
    for (int i = 0; i < 30000; ++i) w.AddElement("Name", "element number " + std::to_string(i));
    w.EndElement();
    // Size() counts the whole document, byte order mark and drained bytes included, not just what
    // the buffer still holds.
    const std::size_t size = w.Size();
    w.CloseFile();
    const std::string bytes = orl::testing::TempFolder::Read(tmp / "x.xml");
    EXPECT_EQ(bytes.size(), size);
    EXPECT_EQ(bytes.substr(0, 3), Bom);
    EXPECT_TRUE(testing_xml::LoadsWithoutErrors(bytes));

    TXmlStreamWriter same(true, true);
    same.BeginElement("Items");
    for (int i = 0; i < 30000; ++i) same.AddElement("Name", "element number " + std::to_string(i));
    same.EndElement();
    EXPECT_EQ(same.Bytes(), bytes);
    same.SaveToFile(tmp / "y.xml");
    EXPECT_EQ(orl::testing::TempFolder::Read(tmp / "y.xml"), bytes);
}

// A run parses the export as it is written: the sink must see exactly the
// bytes of the file, in pieces that end lines, and the buffer and the pieces
// must stay small (the parser holds a few pieces at once, each a copy, at a
// small library's peak memory).
TEST(XmlStreamWriter, ASinkGetsTheBytesOfTheFileInPiecesThatEndLines) {
    struct Case {
        const char* Name;
        bool WithFile;
        TTextEncoding Encoding;
    };
    for (const Case& c : {Case{"sink alone", false, TTextEncoding::Utf8}, Case{"sink and file", true, TTextEncoding::Utf8},
                          Case{"UTF-16", false, TTextEncoding::Utf16LE}}) {
        SCOPED_TRACE(c.Name);
        orl::testing::TempFolder tmp;
        std::vector<std::string> pieces;
        std::size_t largestBuffer = 0;
        TXmlStreamWriter w(true, true, c.Encoding);
        w.BeginElement("Items");
        if (c.WithFile) w.AttachFile(tmp / "x.xml");
        // Each piece is copied, since a string_view does not own its bytes.
        w.AttachSink([&pieces](std::string_view bytes) { pieces.emplace_back(bytes); });
        // Most lines take 40 bytes in UTF-8, about 2.4 million in all, or some 18 times the
        // 131072-byte limit checked below. Fewer elements might fit one piece and prove nothing
        // about draining.
        for (int i = 0; i < 60000; ++i) {
            w.AddElement("Name", "element \xC3\xBC number " + std::to_string(i));
            largestBuffer = std::max(largestBuffer, w.Text().size());
        }
        w.EndElement();
        w.CloseFile();
        EXPECT_TRUE(w.Text().empty());
        EXPECT_GT(pieces.size(), 1u);
        EXPECT_LE(largestBuffer, std::size_t{1} << 17);
        std::string all;
        for (const std::string& piece : pieces) {
            // UTF-16 pieces may be twice as long: an ASCII character grows from one byte to two,
            // while the two-byte \xC3\xBC stays at two.
            EXPECT_LE(piece.size(), (std::size_t{1} << 17) * (c.Encoding == TTextEncoding::Utf8 ? 1 : 2));
            const std::string end = c.Encoding == TTextEncoding::Utf8 ? "\r\n" : std::string("\r\0\n\0", 4);
            EXPECT_EQ(piece.substr(piece.size() - end.size()), end);
            all += piece;
        }
        TXmlStreamWriter same(true, true, c.Encoding);
        same.BeginElement("Items");
        for (int i = 0; i < 60000; ++i) same.AddElement("Name", "element \xC3\xBC number " + std::to_string(i));
        same.EndElement();
        same.SaveToFile(tmp / "y.xml");
        EXPECT_EQ(all, orl::testing::TempFolder::Read(tmp / "y.xml"));
        if (c.Encoding == TTextEncoding::Utf8) {
            EXPECT_EQ(all.size(), w.Size());
        }
        if (c.WithFile) {
            EXPECT_EQ(orl::testing::TempFolder::Read(tmp / "x.xml"), all);
        }
    }
}

TEST(SplitXmlElements, CasesOfTheSplitter) {
    struct Case {
        const char* Text;
        bool WellFormed;
        std::vector<std::string> Names;
        std::vector<std::string> Values;
    };
    // A name is everything between the angle brackets, attributes and a space before the slash
    // included, and text outside elements is dropped. Nested markup stays raw in the value. The
    // first matching end tag closes an element, with no count of nesting: "<a><a>x</a></a>" yields
    // "<a>x", and the leftover "</a>" makes the result false.
    const Case cases[] = {
        {"", true, {}, {}},
        {"no tags at all", true, {}, {}},
        {"<summary>Draws it</summary>", true, {"summary"}, {"Draws it"}},
        {"<br/>", true, {"br"}, {""}},
        {"<br />", true, {"br "}, {""}},
        {"before <a>1</a> between <b>2</b> after", true, {"a", "b"}, {"1", "2"}},
        {"<param name=\"X\">the x</param>", true, {"param name=\"X\""}, {"the x"}},
        {"<a>x <i>y</i> z</a>", true, {"a"}, {"x <i>y</i> z"}},
        {"<a>x </b> y</a>", true, {"a"}, {"x </b> y"}},
        {"<summary>never closed", false, {}, {}},
        {"</a>", false, {}, {}},
        {"<a <b>", false, {}, {}},
        {"<a>x < y", false, {}, {}},
        {"<a><a>x</a></a>", false, {"a"}, {"<a>x"}},
        {"< >text", true, {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names, values;
        EXPECT_EQ(SplitXmlElements(c.Text, names, values), c.WellFormed) << c.Text;
        // After a failure the lists are compared only where the case names some, as elements split
        // off before the error are kept.
        if (c.WellFormed || !c.Names.empty()) {
            EXPECT_EQ(names, c.Names) << c.Text;
            EXPECT_EQ(values, c.Values) << c.Text;
        }
    }
}

TEST(MakeWellFormedContent, KeepsPairedTagsAndEscapesTheRest) {
    struct Case {
        const char* In;
        const char* Out;
    };
    // A tag survives only if it is well formed and paired or self-closing; otherwise it turns into
    // text, and its end tag with it. In "<a><b>x</a>" only the unpaired inner tag is escaped. A
    // bare "&" inside an attribute, a repeated attribute or a prefixed name costs the whole tag.
    // "&nbsp;" is not predefined in XML and "&#0;" names a forbidden character, so both have their
    // ampersand escaped.
    const Case cases[] = {
        {"plain text", "plain text"},
        {"<b>bold</b> and <i>it</i>", "<b>bold</b> and <i>it</i>"},
        {"a & b &amp; &#65; &#x1F600; &nbsp; &#0;", "a &amp; b &amp; &#65; &#x1F600; &amp;nbsp; &amp;#0;"},
        {"x < y > z", "x &lt; y &gt; z"},
        {"<summary>open", "&lt;summary&gt;open"},
        {"</b> stray", "&lt;/b&gt; stray"},
        {"<a><b>x</a>", "<a>&lt;b&gt;x</a>"},
        {"<a href=\"u?x=1&amp;y=2\">l</a>", "<a href=\"u?x=1&amp;y=2\">l</a>"},
        {"<a href=\"u?x=1&y=2\">l</a>", "&lt;a href=\"u?x=1&amp;y=2\"&gt;l&lt;/a&gt;"},
        {"<a b>x</a>", "&lt;a b&gt;x&lt;/a&gt;"},
        {"<a x='1' x='2'>x</a>", "&lt;a x='1' x='2'&gt;x&lt;/a&gt;"},
        {"<ns:a>x</ns:a>", "&lt;ns:a&gt;x&lt;/ns:a&gt;"},
        {"<br/><hr />", "<br/><hr />"},
        {"<!-- c --> <![CDATA[x]]>", "&lt;!-- c --&gt; &lt;![CDATA[x]]&gt;"},
        {"<1a>x</1a>", "&lt;1a&gt;x&lt;/1a&gt;"},
    };
    for (const Case& c : cases) {
        const std::string out = MakeWellFormedContent(c.In);
        EXPECT_EQ(out, c.Out) << c.In;
        // The result may be bare text or several elements, so it is wrapped in one root, which an
        // XML document must have.
        EXPECT_TRUE(testing_xml::LoadsWithoutErrors("<r>" + out + "</r>")) << out;
    }
}

}  // namespace
}  // namespace orl
