#include "foundation/TextEncoding.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace orl {
namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    TTextEncoding encoding;
    std::string text;
};

TEST(TextEncoding, DecodesByByteOrderMark) {
    const DecodeCase cases[] = {
        {"utf8 bom", "\xEF\xBB\xBFZ\xC3\xA9", TTextEncoding::Utf8, "Z\xC3\xA9"},
        {"utf16le bom with surrogate pair", std::string("\xFF\xFE" "A\0\xE9\0\x3D\xD8\x00\xDE", 10),
         TTextEncoding::Utf16LE, "A\xC3\xA9\xF0\x9F\x98\x80"},
        {"utf16be bom", std::string("\xFE\xFF\0A\0\xE9", 6), TTextEncoding::Utf16BE, "A\xC3\xA9"},
        {"unpaired surrogate", std::string("\xFF\xFE\x00\xD8" "A\0", 6), TTextEncoding::Utf16LE,
         "\xEF\xBF\xBD" "A"},
        {"ansi euro, e acute, undefined 0x81", "\x80\xE9\x81", TTextEncoding::Ansi,
         "\xE2\x82\xAC\xC3\xA9\xC2\x81"},
        {"ansi quotes and ligature", "\x93x\x94\x8C", TTextEncoding::Ansi,
         "\xE2\x80\x9Cx\xE2\x80\x9D\xC5\x92"},
        {"no bom, plain ascii", "unit A;", TTextEncoding::Ansi, "unit A;"},
        {"empty", "", TTextEncoding::Ansi, ""},
        {"no bom, valid utf8", "x := 'Gr\xC3\xBC\xC3\x9F" "e';", TTextEncoding::Utf8,
         "x := 'Gr\xC3\xBC\xC3\x9F" "e';"},
        {"no bom, ansi that is no utf8", "'Gr\xFC\xDF" "e'", TTextEncoding::Ansi,
         "'Gr\xC3\xBC\xC3\x9F" "e'"},
    };
    for (const auto& c : cases) {
        TTextEncoding enc;
        EXPECT_EQ(DecodeText(c.bytes, enc), c.text) << c.name;
        EXPECT_EQ(enc, c.encoding) << c.name;
        // Bytes given up decode alike, whether their buffer is kept or not.
        TTextEncoding given;
        EXPECT_EQ(DecodeText(std::string(c.bytes), given), c.text) << c.name;
        EXPECT_EQ(given, c.encoding) << c.name;
    }
}

TEST(TextEncoding, RejectsBrokenUtf8AfterBom) {
    const std::string broken[] = {
        "\xEF\xBB\xBF\xE9t\xE9",         // ANSI bytes behind a UTF-8 mark
        "\xEF\xBB\xBF\xC0\xAF",          // overlong "/"
        "\xEF\xBB\xBF\xED\xA0\x80",      // encoded surrogate
        "\xEF\xBB\xBF" "ab\xE2\x82",     // cut short at the end
    };
    for (const auto& bytes : broken) {
        TTextEncoding enc;
        EXPECT_THROW(DecodeText(bytes, enc), EEncodingError) << bytes;
        EXPECT_THROW(DecodeText(std::string(bytes), enc), EEncodingError) << bytes;
    }
}

TEST(TextEncoding, EncodeThenDecodeKeepsTheText) {
    const std::string text = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC\r\n";
    for (auto enc : {TTextEncoding::Ansi, TTextEncoding::Utf8, TTextEncoding::Utf16LE, TTextEncoding::Utf16BE}) {
        TTextEncoding found;
        EXPECT_EQ(DecodeText(EncodeText(text, enc, true), found), text);
        EXPECT_EQ(found, enc);
    }
    EXPECT_EQ(EncodeText("x", TTextEncoding::Utf8, false), "x");
}

TEST(TextEncoding, AnsiReplacesWhatWindows1252CannotHold) {
    EXPECT_EQ(Utf8ToAnsi("a\xE4\xB8\xAD" "b\xC3\xA9"), "a?b\xE9");
    EXPECT_EQ(Utf8ToAnsi("a\xFF" "b"), "a?b");
}

TEST(TextEncoding, SplitsLinesAtEveryKindOfBreak) {
    using Lines = std::vector<std::string>;
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\nc\r\n", {"a", "b", "c"}},
        {"a\n\n", {"a", ""}},
        {"\r\n", {""}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\rb\rc", {"a", "b", "c"}},
        {"a\r\rb\n", {"a", "", "b"}},
        {"one\ntwo\r\nthree\rfour", {"one", "two", "three", "four"}},
    };
    for (const auto& [text, lines] : cases) EXPECT_EQ(SplitTextLines(text), lines) << text;
    EXPECT_EQ(JoinLinesCrLf({"a", ""}), "a\r\n\r\n");
}

// Characters, not bytes: multi-byte characters on either side of and across
// the eight-byte steps the count takes through ASCII text.
// ASCII is skipped eight bytes at a time: a byte above 0x7F must be seen
// wherever it stands, in the first, a middle or the last word, or in the
// bytes after the last whole word.
TEST(TextEncoding, NonAsciiFoundAtEveryPosition) {
    for (std::size_t len = 1; len <= 26; ++len)
        for (std::size_t pos = 0; pos < len; ++pos) {
            std::string ansi(len, 'a');
            ansi[pos] = '\xE9';  // e acute in Windows-1252, a broken sequence in UTF-8
            std::string utf8 = ansi;
            utf8.replace(pos, 1, "\xC3\xA9");
            const std::string where = std::to_string(len) + "/" + std::to_string(pos);
            EXPECT_EQ(AnsiToUtf8(ansi), utf8) << where;
            EXPECT_FALSE(IsValidUtf8(ansi)) << where;
            EXPECT_TRUE(IsValidUtf8(utf8)) << where;
            TTextEncoding enc;
            EXPECT_EQ(DecodeText(ansi, enc), utf8) << where;
            EXPECT_EQ(enc, TTextEncoding::Ansi) << where;
            EXPECT_EQ(DecodeText(utf8, enc), utf8) << where;
            EXPECT_EQ(enc, TTextEncoding::Utf8) << where;
            EXPECT_EQ(DecodeText(std::string(ansi), enc), utf8) << where;
            EXPECT_EQ(enc, TTextEncoding::Ansi) << where;
            EXPECT_EQ(DecodeText(std::string(utf8), enc), utf8) << where;
            EXPECT_EQ(enc, TTextEncoding::Utf8) << where;
        }
}

// A converted source is kept for the whole run: its string holds the text
// and next to no room beyond it, however many of its bytes grow (a euro
// sign takes three bytes, an e acute two).
TEST(TextEncoding, AnsiTextConvertedWithoutSpareRoom) {
    std::string ansi;
    for (int i = 0; i < 4000; ++i) ansi += i % 3 == 0 ? "x := '\x80';\r\n" : "{ caf\xE9 }\r\n";
    const std::string utf8 = AnsiToUtf8(ansi);
    EXPECT_GT(utf8.size(), ansi.size());
    EXPECT_LE(utf8.capacity(), utf8.size() + 16);
    EXPECT_EQ(utf8.substr(0, 11), "x := '\xE2\x82\xAC';");
}

TEST(TextEncoding, CountsUtf8Characters) {
    const std::pair<std::string_view, int> cases[] = {
        {"", 0},
        {"abcdefgh", 8},
        {"abcdefghijk", 11},
        {"\xC3\xA9", 1},                              // é
        {"abcdefg\xC3\xA9xyz", 11},                   // é across the first step
        {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", 3},  // three euro signs
        {"procedure P; // \xF0\x9F\x98\x80 ok", 20},   // a four-byte character
    };
    for (const auto& [text, chars] : cases) EXPECT_EQ(Utf8CharCount(text), chars) << text;
    // Every length of text, with a two-byte character starting at every place
    // and a three-byte one at its end: the words and the tail count alike.
    for (std::size_t length = 1; length <= 20; ++length)
        for (std::size_t at = 0; at + 1 < length; ++at) {
            std::string text(length, 'x');
            text[at] = '\xC3';
            text[at + 1] = '\xA9';
            EXPECT_EQ(Utf8CharCount(text), static_cast<int>(length) - 1) << length << " " << at;
            if (at + 4 < length) {
                text.replace(length - 3, 3, "\xE2\x82\xAC");
                EXPECT_EQ(Utf8CharCount(text), static_cast<int>(length) - 3) << length << " " << at;
            }
        }
}

}  // namespace
}  // namespace orl
