/*
 * Turns binary form data built with BinaryFormWriter into text and compares the whole output, line
 * ends and indentation included. Tests of a single value wrap it with FormWithProperty and compare
 * with Expected, which spells the same frame as text. Bad input goes through ExpectFormError,
 * which wants an error that names the file and holds a given fragment. That helper calls
 * ObjectResourceToText, which accepts data with or without a resource header, while most other
 * tests call ObjectBinaryToText directly.
 */
#include "analysis/FormFileConverter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/analysis/BinaryFormWriter.h"

namespace orl {
namespace {

using testing::BinaryFormWriter;

// A form with one property P holding the value the callback writes.
template <class WriteValue>
std::string FormWithProperty(WriteValue writeValue) {
    // For well-formed data the callback writes exactly one complete value. The two End calls after
    // it close the property list and the empty child list; if the callback leaves a value open,
    // they are read as part of that value instead.
    BinaryFormWriter w;
    w.Signature().Object("TForm1", "Form1").Prop("P");
    writeValue(w);
    w.End().End();
    return w.Bytes();
}

std::string Expected(const std::string& propertyText) {
    // Only the first line of the value gets its indentation here. A value that spans lines brings
    // its own line breaks and spaces in propertyText.
    return "object Form1: TForm1\r\n  P = " + propertyText + "\r\nend\r\n";
}

TEST(FormFileConverter, ComponentTreeWithHeadingKinds) {
    BinaryFormWriter w;
    w.Signature().Object("TForm1", "Form1");
    w.Prop("Left").Int(0).Prop("Caption").String("Main").Prop("ClientHeight").Int(300);
    // The End here closes the form's property list, so the headings that follow are read as its
    // children.
    w.Prop("OnCreate").Ident("FormCreate").Prop("Visible").False().End();
    w.Object("TButton", "Button1").Prop("Caption").String("Don't").Prop("TabOrder").Int(0).End().End();
    w.Object("TFrame2", "Frame21", BinaryFormWriter::Inline).End().End();
    // A single End closes the panel's properties and leaves its child list open, which makes the
    // label below a child of the panel. The position 2 shows up as [2] in the heading.
    w.Object("TPanel", "Panel1", BinaryFormWriter::Inherited | BinaryFormWriter::ChildPos, 2).End();
    // An empty component name leaves out both the name and the colon in the text.
    w.Object("TLabel", "").End().End();
    // Closes the panel's child list; the next End closes the form's.
    w.End();
    w.End();
    EXPECT_EQ(ObjectBinaryToText(w.Bytes(), "Unit1.dfm"),
              "object Form1: TForm1\r\n"
              "  Left = 0\r\n"
              "  Caption = 'Main'\r\n"
              "  ClientHeight = 300\r\n"
              "  OnCreate = FormCreate\r\n"
              "  Visible = False\r\n"
              "  object Button1: TButton\r\n"
              "    Caption = 'Don'#39't'\r\n"
              "    TabOrder = 0\r\n"
              "  end\r\n"
              "  inline Frame21: TFrame2\r\n"
              "  end\r\n"
              "  inherited Panel1: TPanel [2]\r\n"
              "    object TLabel\r\n"
              "    end\r\n"
              "  end\r\n"
              "end\r\n");
}

TEST(FormFileConverter, InheritedFormWithoutChildren) {
    BinaryFormWriter w;
    w.Signature().Object("TForm2", "Form2", BinaryFormWriter::Inherited).Prop("Tag").Int(-1).End().End();
    EXPECT_EQ(ObjectBinaryToText(w.Bytes(), "Unit2.dfm"), "inherited Form2: TForm2\r\n  Tag = -1\r\nend\r\n");
}

// The bytes are a whole form, while text is just what stands after "P = ". The name serves to tell
// the cases apart in a failure message.
struct ValueCase {
    const char* name;
    std::string bytes;
    std::string text;
};

TEST(FormFileConverter, SingleLineValues) {
    using W = BinaryFormWriter;
    // An extended mantissa holds its leading one bit explicitly: 0xC000000000000000 is 1.5, and
    // exponent 0x3FFF scales it by one. For -2.5 the mantissa is 1.25, the exponent 0x4000 doubles
    // it, and the sign bit makes the word 0xC000. The ANSI byte 0x80 becomes 8364, the euro sign
    // in Windows code page 1252, and a character beyond 16 bits becomes its two surrogates. A
    // quote is written as #39, never doubled. The short binary passes its length, as a plain
    // literal would end at the zero byte.
    const std::vector<ValueCase> cases = {
        {"int8", FormWithProperty([](W& w) { w.Int(-5); }), "-5"},
        {"int16", FormWithProperty([](W& w) { w.Int(-30000); }), "-30000"},
        {"int32", FormWithProperty([](W& w) { w.Int(2000000000); }), "2000000000"},
        {"int64", FormWithProperty([](W& w) { w.Int64(-9000000000000LL); }), "-9000000000000"},
        {"true", FormWithProperty([](W& w) { w.True(); }), "True"},
        {"nil", FormWithProperty([](W& w) { w.Nil(); }), "nil"},
        {"null", FormWithProperty([](W& w) { w.Null(); }), "Null"},
        {"ident", FormWithProperty([](W& w) { w.Ident("clBtnFace"); }), "clBtnFace"},
        {"set", FormWithProperty([](W& w) { w.Set({"akLeft", "akTop"}); }), "[akLeft, akTop]"},
        {"empty set", FormWithProperty([](W& w) { w.Set({}); }), "[]"},
        {"empty list", FormWithProperty([](W& w) { w.List().End(); }), "()"},
        {"empty collection", FormWithProperty([](W& w) { w.Collection().End(); }), "<>"},
        {"short binary", FormWithProperty([](W& w) { w.Binary(std::string("\x01\xAB\x00", 3)); }),
         "{01AB00}"},
        {"empty binary", FormWithProperty([](W& w) { w.Binary(""); }), "{}"},
        // Strings: printable ASCII quoted, everything else as #code (UTF-16 units).
        {"empty string", FormWithProperty([](W& w) { w.String(""); }), "''"},
        {"quote only", FormWithProperty([](W& w) { w.String("'"); }), "#39"},
        {"control chars", FormWithProperty([](W& w) { w.String("a\r\nb"); }), "'a'#13#10'b'"},
        {"ansi", FormWithProperty([](W& w) { w.String("caf\xE9"); }), "'caf'#233"},
        {"ansi euro", FormWithProperty([](W& w) { w.LString("\x80 5"); }), "#8364' 5'"},
        {"utf8", FormWithProperty([](W& w) { w.Utf8String("Gr\xC3\xBC\xC3\x9F" "e"); }), "'Gr'#252#223'e'"},
        {"utf8 astral", FormWithProperty([](W& w) { w.Utf8String("\xF0\x9F\x98\x80"); }), "#55357#56832"},
        {"wide", FormWithProperty([](W& w) { w.WString(u"x\u20AC"); }), "'x'#8364"},
        // Floating point: extended and double fixed with 18 decimals, the
        // others in general form with their suffix.
        {"extended 1.5", FormWithProperty([](W& w) { w.Extended(0xC000000000000000ULL, 0x3FFF); }),
         "1.500000000000000000"},
        {"extended -2.5", FormWithProperty([](W& w) { w.Extended(0xA000000000000000ULL, 0xC000); }),
         "-2.500000000000000000"},
        {"extended 0.1", FormWithProperty([](W& w) { w.Extended(0xCCCCCCCCCCCCCCCDULL, 0x3FFB); }),
         "0.100000000000000000"},
        {"extended zero", FormWithProperty([](W& w) { w.Extended(0, 0); }), "0.000000000000000000"},
        {"double third", FormWithProperty([](W& w) { w.Double(1.0 / 3.0); }), "0.333333333333333300"},
        {"double tiny", FormWithProperty([](W& w) { w.Double(1e-20); }), "0.000000000000000000"},
        {"double huge", FormWithProperty([](W& w) { w.Double(1e20); }), "1E20"},
        {"single", FormWithProperty([](W& w) { w.Single(0.5f); }), "0.5s"},
        {"single inexact", FormWithProperty([](W& w) { w.Single(0.1f); }), "0.100000001490116s"},
        {"currency", FormWithProperty([](W& w) { w.Currency(12345); }), "12345c"},
        {"date", FormWithProperty([](W& w) { w.Date(45000.5); }), "45000.5d"},
        {"date small", FormWithProperty([](W& w) { w.Date(1e-6); }), "1E-6d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ObjectBinaryToText(c.bytes, "Unit1.dfm"), Expected(c.text)) << c.name;
}

TEST(FormFileConverter, LongStringContinuesOnIndentedLines) {
    // 70 characters pass the limit of 64 a line, so the value starts on a new line and splits into
    // 64 and 6, joined by a plus sign.
    const std::string text(70, 'a');
    const std::string bytes = FormWithProperty([&](BinaryFormWriter& w) { w.String(text); });
    EXPECT_EQ(ObjectBinaryToText(bytes, "Unit1.dfm"),
              Expected("\r\n    '" + std::string(64, 'a') + "' +\r\n    '" + std::string(6, 'a') + "'"));
}

TEST(FormFileConverter, LongStringWithCodesCountsThemAsCharacters) {
    // 63 letters, then a line feed: the code is the 64th character and ends the line.
    const std::string text = std::string(63, 'b') + "\n" + "cc";
    // 66 characters in all. The three output characters of #10 count as one, so only the two
    // letters after it move to the second line.
    const std::string bytes = FormWithProperty([&](BinaryFormWriter& w) { w.LString(text); });
    EXPECT_EQ(ObjectBinaryToText(bytes, "Unit1.dfm"),
              Expected("\r\n    '" + std::string(63, 'b') + "'#10 +\r\n    'cc'"));
}

TEST(FormFileConverter, LongBinaryIsWrittenInLinesOf32Bytes) {
    std::string data;
    // Rising byte values make a lost or swapped byte visible in the hex text. 40 bytes give one
    // full line of 32 and one of 8, with the closing brace right behind the last byte.
    for (int i = 0; i < 40; ++i) data += static_cast<char>(i);
    const std::string bytes = FormWithProperty([&](BinaryFormWriter& w) { w.Binary(data); });
    EXPECT_EQ(ObjectBinaryToText(bytes, "Unit1.dfm"),
              Expected("{\r\n"
                       "    000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\r\n"
                       "    2021222324252627}"));
}

TEST(FormFileConverter, ListsAndCollections) {
    BinaryFormWriter w;
    w.Signature().Object("TForm1", "Form1");
    // The first End closes the inner list and the second the outer one, which is why both
    // parentheses follow x on its line.
    w.Prop("Lines.Strings").List().String("one").Int(2).List().Ident("x").End().End();
    w.Prop("Columns").Collection();
    w.Item().Prop("Width").Int(64).End();
    // This End closes the properties of the item. The collection itself stays open until the End
    // on the next line.
    w.Item(3).Prop("Caption").String("x").Prop("Font.Style").Set({"fsBold"}).End();
    w.End();
    w.End().End();
    EXPECT_EQ(ObjectBinaryToText(w.Bytes(), "Unit1.dfm"),
              "object Form1: TForm1\r\n"
              "  Lines.Strings = (\r\n"
              "    'one'\r\n"
              "    2\r\n"
              "    (\r\n"
              "      x))\r\n"
              "  Columns = <\r\n"
              "    item\r\n"
              "      Width = 64\r\n"
              "    end\r\n"
              "    item [3]\r\n"
              "      Caption = 'x'\r\n"
              "      Font.Style = [fsBold]\r\n"
              "    end>\r\n"
              "end\r\n");
}

TEST(FormFileConverter, NamesInUtf8OrAnsiComeOutAsUtf8) {
    BinaryFormWriter w;
    // The component name is valid UTF-8 and passes through unchanged. The lone byte E9 is not, so
    // it is read as ANSI and comes out as C3 A9.
    w.Signature().Object("TForm1", "Fen\xC3\xAAtre").Prop("Caption\xE9").Int(1).End().End();
    EXPECT_EQ(ObjectBinaryToText(w.Bytes(), "Unit1.dfm"),
              "object Fen\xC3\xAAtre: TForm1\r\n  Caption\xC3\xA9 = 1\r\nend\r\n");
}

TEST(FormFileConverter, ResourceHeaderInFrontIsSkipped) {
    BinaryFormWriter form;
    form.Signature().Object("TForm1", "Form1").End().End();
    BinaryFormWriter w;
    // The header is the type bytes FF 0A 00, the name up to its zero byte, a two-byte word and the
    // four-byte size of the form behind it.
    w.Byte(0xFF).Byte(10).Byte(0).Raw("TFORM1").Byte(0).LE(0x1030, 2).LE(form.Bytes().size(), 4);
    w.Raw(form.Bytes());
    EXPECT_EQ(ObjectResourceToText(w.Bytes(), "Unit1.dfm"), "object Form1: TForm1\r\nend\r\n");
    // Without a header the data is taken as it is.
    EXPECT_EQ(ObjectResourceToText(form.Bytes(), "Unit1.dfm"), "object Form1: TForm1\r\nend\r\n");
}

// Every way data can be cut short or damaged ends in an error naming the file.
void ExpectFormError(const std::string& bytes, const std::string& fragment, const char* what) {
    try {
        ObjectResourceToText(bytes, "Broken.dfm");
        // Reached when nothing was thrown. The failure is recorded without leaving the caller, so
        // its remaining cases still run. An exception of another type is not caught here and fails
        // the test.
        ADD_FAILURE() << what << ": no error";
    } catch (const EFormFileError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("\"Broken.dfm\""), std::string::npos) << what << ": " << message;
        EXPECT_NE(message.find(fragment), std::string::npos) << what << ": " << message;
    }
}

TEST(FormFileConverter, EveryTruncationIsAnError) {
    BinaryFormWriter w;
    // The position 300 takes a two-byte integer, so that some prefixes end in the middle of a
    // number.
    w.Signature().Object("TForm1", "Form1", BinaryFormWriter::Inherited | BinaryFormWriter::ChildPos, 300);
    w.Prop("A").LString("text").Prop("B").WString(u"wide").Prop("C").Binary("bin").Prop("D").Set({"x"});
    w.Prop("E").Extended(0xC000000000000000ULL, 0x3FFF).Prop("F").Collection().Item(1).Prop("G").Int(7).End().End();
    w.Prop("H").List().Utf8String("u").End().End();
    w.Object("TButton", "B1").End().End().End();
    const std::string& full = w.Bytes();
    // The complete data has to convert; otherwise the errors below could come from the data itself
    // rather than from the cut.
    ASSERT_NO_THROW(ObjectBinaryToText(full, "Broken.dfm"));
    // Runs from empty input up to the data without its last End byte. The full length is left out
    // because it is valid.
    for (std::size_t n = 0; n < full.size(); ++n)
        ExpectFormError(full.substr(0, n), "offset", ("prefix of " + std::to_string(n) + " bytes").c_str());
}

TEST(FormFileConverter, DamagedDataIsAnError) {
    using W = BinaryFormWriter;
    ExpectFormError("TPF1", "signature", "wrong signature");
    // The offset counts 4 bytes of signature, 7 for the class name, 6 for the form name and 2 for
    // P, each name with its length byte. That puts the type byte 0x30, which is 48, at 19.
    ExpectFormError(FormWithProperty([](W& w) { w.Byte(0x30); }), "unknown value type 48 at offset 19 (at Form1.P)",
                    "unknown value type");
    // Read as a signed 32-bit number, this length is -1.
    ExpectFormError(FormWithProperty([](W& w) { w.Byte(12).LE(0xFFFFFFFF, 4); }), "negative length",
                    "negative length");
    // The largest positive length gets past the check for negative ones and has to be stopped by
    // the amount of data left.
    ExpectFormError(FormWithProperty([](W& w) { w.Byte(12).LE(0x7FFFFFFF, 4); }), "unexpected end of data",
                    "length past the end");
    // The first integer is taken as the item's order index. The second stands where the tag that
    // opens the property list must be.
    ExpectFormError(FormWithProperty([](W& w) { w.Collection().Int(1).Int(2); }), "collection item expected",
                    "collection item without property list");
    // 0xF2 is the prefix with ChildPos alone, so an integer must follow and the identifier is
    // refused. The temporary writer lives until the call ends, which keeps the reference from
    // Bytes valid.
    ExpectFormError(W().Signature().Byte(0xF2).Ident("x").Bytes(), "integer value expected",
                    "child position that is no integer");
    // The explicit length keeps the zero byte inside the string and leaves no zero after the name.
    ExpectFormError(std::string("\xFF\x0A\x00TFORM1", 9), "resource header", "header without name end");
    ExpectFormError(std::string("\xFF\x0B\x00", 3), "resource header", "wrong resource type");
}

TEST(FormFileConverter, CorruptedBytesConvertOrFailCleanly) {
    BinaryFormWriter w;
    w.Signature().Object("TForm1", "Form1").Prop("A").LString("text").Prop("B").WString(u"wide");
    w.Prop("C").Binary("bin").Prop("D").Set({"x", "y"}).Prop("E").Double(2.5);
    w.Prop("F").Collection().Item(1).Prop("G").Int(70000).End().End();
    w.Prop("H").List().Utf8String("u").Int64(1).End().End();
    w.Object("TButton", "B1").Prop("I").Ident("id").End().End().End();
    const std::string& original = w.Bytes();
    // A fixed generator: the same corruptions on every run.
    std::uint32_t state = 12345;
    // Unsigned arithmetic wraps around on overflow, which is well defined, so the sequence is the
    // same on every platform.
    auto next = [&] { return state = state * 1103515245u + 12345u; };
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = original;
        const int flips = 1 + static_cast<int>(next() % 4);
        // Positions start at 4 to leave the signature whole; a damaged one would end the
        // conversion before the rest is read. The same position can come up twice, so a round
        // changes at most the drawn number of bytes.
        for (int k = 0; k < flips; ++k)
            bytes[4 + next() % (bytes.size() - 4)] = static_cast<char>(next() >> 8);
        // Either outcome is accepted, since a changed letter inside a string still leaves valid
        // data. What must not happen is a crash, an endless loop or an exception of another type.
        try {
            ObjectBinaryToText(bytes, "Fuzz.dfm");
        } catch (const EFormFileError& e) {
            EXPECT_NE(std::string(e.what()).find("\"Fuzz.dfm\""), std::string::npos) << e.what();
        }
    }
}

TEST(FormFileConverter, DeepNestingIsAnErrorNotAStackOverflow) {
    const std::string lists = FormWithProperty([](BinaryFormWriter& w) {
        // The lists are never closed, so the depth limit has to strike before the data runs out,
        // or the message would be a different one.
        for (int i = 0; i < 100000; ++i) w.List();
    });
    ExpectFormError(lists, "nesting too deep", "nested lists");

    BinaryFormWriter objects;
    objects.Signature();
    // Each End closes just the property list, so every next heading is read as a child of the one
    // before.
    for (int i = 0; i < 100000; ++i) objects.Object("T", "").End();
    ExpectFormError(objects.Bytes(), "nesting too deep", "nested objects");
}

}  // namespace
}  // namespace orl
