#include "foundation/AsciiCase.h"

#include <gtest/gtest.h>

namespace orl {
namespace {

TEST(AsciiCase, OnlyAsciiLettersFold) {
    struct Case {
        const char* a;
        const char* b;
        int compare;  // sign of CompareTextAscii
    };
    const Case cases[] = {
        {"abc", "ABC", 0},
        {"a", "b", -1},
        {"B", "a", 1},
        {"ab", "abc", -1},
        {"\xC3\xA4", "\xC3\x84", 1},  // ä vs Ä: bytes compared as they are
        {"_", "a", 1},                // folded to 'A' (0x41), below '_' (0x5F)
        {"", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const int r = CompareTextAscii(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.compare);
        EXPECT_EQ(SameTextAscii(c.a, c.b), c.compare == 0);
        if (c.compare == 0) {
            EXPECT_EQ(HashTextAscii(c.a), HashTextAscii(c.b));
        }
    }
    EXPECT_EQ(AsciiUpperCase("mixed \xC3\xA9 Case"), "MIXED \xC3\xA9 CASE");
    EXPECT_EQ(AsciiLowerCase("MIXED \xC3\x89"), "mixed \xC3\x89");
}

// The hash folds eight bytes at a time: every byte value at every place of
// a word and of the tail must fold exactly as AsciiUpperChar does.
TEST(AsciiCase, PrefixSuffixAndSearchFoldOnlyAsciiLetters) {
    struct Case {
        std::string_view text;
        std::string_view part;
        bool starts;
        bool ends;
        std::size_t found;
    };
    constexpr std::size_t npos = std::string_view::npos;
    const Case cases[] = {
        {"Include", "INC", true, false, 0},
        {"include", "", true, true, 0},
        {"", "", true, true, 0},
        {"", "a", false, false, npos},
        {"ab", "abc", false, false, npos},        // longer than the text
        {"System.SysUtils", "sysutils", false, true, 7},
        {"a.b.A.B", "a.b", true, true, 0},
        {"x[y", "X{Y", false, false, npos},       // '[' and '{' differ by 32 but are no letters
        {"\xc3\xa4" "b", "\xc3\x84" "B", false, false, npos},  // nor are UTF-8 letters
        {"{#tag}", "{#TAG}", true, true, 0},
        // The search looks for the first byte in either case, then the rest.
        {"<a<b<span>", "<SPAN>", false, true, 4},
        {"xxAbc", "aBC", false, true, 2},
        {"[ab{ab", "{AB", false, true, 3},   // '[' is no '{' in another case
        {"abcab", "B", false, true, 1},
        {"aaab", "AAB", false, true, 1},      // a first byte met again inside a partial match
        {"<span>;</span", "<span>;</span>", false, false, npos},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StartsWithNoCase(c.text, c.part), c.starts) << c.text << " / " << c.part;
        EXPECT_EQ(EndsWithNoCase(c.text, c.part), c.ends) << c.text << " / " << c.part;
        EXPECT_EQ(FindAsciiNoCase(c.text, c.part), c.found) << c.text << " / " << c.part;
    }
}

TEST(AsciiCase, HashFoldsExactlyTheAsciiLetters) {
    for (std::size_t length : {1u, 3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 21u}) {
        for (std::size_t at = 0; at < length; ++at) {
            for (int c = 1; c < 256; ++c) {
                std::string text(length, 'q');
                text[at] = static_cast<char>(c);
                const std::string upper = AsciiUpperCase(text);
                ASSERT_EQ(HashTextAscii(text), HashTextAscii(upper)) << length << " " << at << " " << c;
                // A byte that is no letter stays apart from its neighbour 32 away.
                const char other = static_cast<char>(c ^ 0x20);
                if (AsciiUpperChar(static_cast<char>(c)) != AsciiUpperChar(other)) {
                    std::string changed = text;
                    changed[at] = other;
                    EXPECT_NE(HashTextAscii(text), HashTextAscii(changed)) << length << " " << at << " " << c;
                }
            }
        }
    }
    // Length counts: a tail of zero bytes is no empty tail.
    EXPECT_NE(HashTextAscii(std::string_view("ab\0", 3)), HashTextAscii("ab"));
}

// The comparison also takes eight bytes at a time: at every place of a word
// and of the tail, every pair of byte values must compare as AsciiUpperChar
// says, whatever the other bytes.
TEST(AsciiCase, SameTextFoldsExactlyTheAsciiLetters) {
    for (std::size_t length : {1u, 3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 21u}) {
        for (std::size_t at = 0; at < length; ++at) {
            for (int c = 0; c < 256; ++c) {
                for (int d : {c, c ^ 0x20, c ^ 0x01, c ^ 0x80, (c + 1) & 0xFF}) {
                    std::string a(length, 'q'), b(length, 'Q');
                    a[at] = static_cast<char>(c);
                    b[at] = static_cast<char>(d);
                    const bool same = AsciiUpperChar(static_cast<char>(c)) == AsciiUpperChar(static_cast<char>(d));
                    ASSERT_EQ(SameTextAscii(a, b), same) << length << " " << at << " " << c << " " << d;
                    ASSERT_EQ(SameTextAscii(b, a), same) << length << " " << at << " " << c << " " << d;
                }
            }
        }
    }
    EXPECT_FALSE(SameTextAscii("abcdefgh", "abcdefg"));
    EXPECT_TRUE(SameTextAscii("", ""));
}

}  // namespace
}  // namespace orl
