/*
 * Checks how the bytes of a form file become UTF-8 text, from the lowest step to the highest. The
 * first tests cover the byte order mark and the guess at the stream format, the next ones the
 * conversion of text and binary forms held in memory, and the last ones loading from disk,
 * including the errors. Text and binary input are held to the same expected result, lines ending
 * in CR LF, so the two paths can be compared directly.
 */
#include "analysis/FormFileText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/FormFileConverter.h"
#include "foundation/Exceptions.h"
#include "tests/analysis/BinaryFormWriter.h"
#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

using testing::BinaryFormWriter;
using testing::TempFolder;

TEST(FormFileText, ByteOrderMarks) {
    struct Case {
        std::string bytes;
        std::size_t length;
        std::optional<TTextEncoding> encoding;
    };
    // Cases with zero bytes pass an explicit length, since a plain literal would end at the first
    // zero. FF FE 00 00 counts as one mark of 4 bytes, while FF FE followed by "o" and 00 is a
    // mark of 2 bytes with text after it.
    const std::vector<Case> cases = {
        {"\xFF\xFE", 2, TTextEncoding::Utf16LE},
        {"\xFE\xFF", 2, TTextEncoding::Utf16BE},
        {"\xEF\xBB\xBF", 3, TTextEncoding::Utf8},
        {"\xEF\xBB\xBFo", 3, TTextEncoding::Utf8},
        {std::string("\xFF\xFE\x00\x00", 4), 4, TTextEncoding::Utf16LE},
        {std::string("\x00\x00\xFE\xFF", 4), 4, TTextEncoding::Utf16BE},
        {std::string("\xFF\xFEo\x00", 4), 2, TTextEncoding::Utf16LE},
        {"obje", 0, std::nullopt},
        {"\xFF", 0, std::nullopt},  // one byte: no mark is looked for
        {"", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        // Starts with a value no case expects, so the cases without a mark show that the call
        // clears it.
        std::optional<TTextEncoding> encoding = TTextEncoding::Ansi;
        EXPECT_EQ(DetectStreamBom(c.bytes, encoding), c.length) << c.bytes;
        EXPECT_EQ(encoding, c.encoding) << c.bytes;
    }
}

TEST(FormFileText, StreamFormats) {
    using F = TStreamOriginalFormat;
    const std::vector<std::pair<std::string, F>> cases = {
        {"TPF0\x06TForm1", F::sofBinary},  {"\xFF\x0A\x00", F::sofBinary},
        {"object Form1: TForm1", F::sofText}, {"Inherited Form1: TForm1", F::sofText},
        {"  object X: T", F::sofText},       {"\r\nobject X: T", F::sofText},
        {"\xEF\xBB\xBFobject", F::sofUTF8Text}, {"unit Unit1;", F::sofUnknown},
        {"", F::sofUnknown},
    };
    for (const auto& [bytes, format] : cases) EXPECT_EQ(TestStreamFormat(bytes), format) << bytes;
}

TEST(FormFileText, TextFormsInEveryEncodingGiveUtf8Lines) {
    // The literal is split before the "e" because that letter is a hex digit and would otherwise
    // be read as part of the \x9F escape.
    const std::string utf8Text = "object Form1: TForm1\r\n  Caption = 'Gr\xC3\xBC\xC3\x9F" "e'\r\nend\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        TTextEncoding encoding;
    };
    const std::vector<Case> cases = {
        {"ansi", "object Form1: TForm1\r\n  Caption = 'Gr\xFC\xDF" "e'\r\nend\r\n", TTextEncoding::Ansi},
        {"utf8 with mark", "\xEF\xBB\xBF" + utf8Text, TTextEncoding::Utf8},
        {"utf8 without mark", utf8Text, TTextEncoding::Utf8},
        {"utf16le", EncodeText(utf8Text, TTextEncoding::Utf16LE, true), TTextEncoding::Utf16LE},
        {"utf16be", EncodeText(utf8Text, TTextEncoding::Utf16BE, true), TTextEncoding::Utf16BE},
    };
    for (const auto& c : cases) {
        const TFormFileText form = FormBytesToText(c.bytes, "Unit1.dfm");
        EXPECT_EQ(form.Text, utf8Text) << c.name;
        EXPECT_FALSE(form.Binary) << c.name;
        EXPECT_EQ(form.Encoding, c.encoding) << c.name;
    }
}

TEST(FormFileText, BinaryFormGivesTheSameTextAsItsTextForm) {
    BinaryFormWriter w;
    // Each object takes two End calls, one for its properties and one for its child objects.
    // Form1's second End therefore comes only after Button1 is complete.
    w.Signature().Object("TForm1", "Form1").Prop("Caption").String("Main").End();
    w.Object("TButton", "Button1").Prop("OnClick").Ident("Button1Click").End().End().End();
    const std::string text =
        "object Form1: TForm1\r\n"
        "  Caption = 'Main'\r\n"
        "  object Button1: TButton\r\n"
        "    OnClick = Button1Click\r\n"
        "  end\r\n"
        "end\r\n";
    const TFormFileText binary = FormBytesToText(w.Bytes(), "Unit1.dfm");
    EXPECT_TRUE(binary.Binary);
    EXPECT_EQ(binary.Text, text);
    EXPECT_EQ(binary.Text, FormBytesToText(text, "Unit1.dfm").Text);
}

TEST(FormFileText, LoadingFindsTheFileInAnyLetterCase) {
    TempFolder dir;
    BinaryFormWriter w;
    w.Signature().Object("TForm1", "Form1").End().End();
    dir.Write("Forms/Unit1.dfm", w.Bytes());
    const TFormFileText form = LoadFormFileText(dir / "FORMS\\unit1.DFM");
    EXPECT_TRUE(form.Binary);
    EXPECT_EQ(form.Text, "object Form1: TForm1\r\nend\r\n");
}

TEST(FormFileText, BinaryFormFileAsStoredOnDisk) {
    const std::string forms = std::string(ORTOLANE_FIXTURES_DIR) + "/analysis/forms/";
    const TFormFileText form = LoadFormFileText(forms + "MainForm.dfm");
    EXPECT_TRUE(form.Binary);
    EXPECT_EQ(form.Encoding, TTextEncoding::Ansi);
    EXPECT_EQ(form.Text, TempFolder::Read(forms + "MainForm.txt"));
}

TEST(FormFileText, LoadingErrorsNameTheFile) {
    TempFolder dir;
    const std::string missing = dir / "Missing.dfm";
    const std::string notAForm = dir.Write("Unit2.dfm", "unit Unit2;");
    // Starts like a binary form but stops after the class name, so it fails during conversion,
    // whereas Unit2.dfm is not recognised as a form at all.
    const std::string damaged = dir.Write("Unit3.dfm", "TPF0\x06TForm3");
    for (const std::string& path : {missing, notAForm, damaged}) {
        try {
            LoadFormFileText(path);
            // Does not leave the test, so the remaining paths are still tried.
            ADD_FAILURE() << path << ": no error";
        } catch (const EOwnHandledError& e) {
            // Searching backwards from position 0 can match only at the start, so the result is 0
            // exactly when the message begins with this prefix.
            EXPECT_EQ(std::string(e.what()).rfind("Error loading " + path + ": ", 0), 0u) << e.what();
        }
    }
}

}  // namespace
}  // namespace orl
