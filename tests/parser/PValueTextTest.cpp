// Decoding the string a constant's value text stands for.

#include <gtest/gtest.h>

#include <string>

#include "parser/PValueText.h"

namespace orl {
namespace {

TEST(ValueText, StringLiteralsAndCharactersDecode) {
    struct Case {
        const char* Value;
        const char* Expected;
    };
    // A doubled quote gives one quote, #13 joins its neighbours without a plus, and #$41 is
    // hexadecimal 65, the letter A. The empty literal succeeds with an empty result.
    for (const Case& c : {Case{"'%d items'", "%d items"}, Case{"'it''s'", "it's"}, Case{"'a' + 'b'", "ab"},
                          Case{"'a'#13'b'", "a\rb"}, Case{"#$41 + 'x'", "Ax"}, Case{"''", ""}}) {
        std::string text = "unchanged";
        EXPECT_TRUE(DecodeStringValueText(c.Value, text)) << c.Value;
        EXPECT_EQ(text, c.Expected) << c.Value;
    }
}

TEST(ValueText, OtherValueTextsAreNoString) {
    // A failed call leaves the output untouched, even when, as in 'a' +, the first part could be
    // decoded.
    for (const char* value : {"", "5", "A + 'x'", "'a' +", "'open", "(1 + 2) * 3", "'a' - 'b'", "#300", "#"}) {
        std::string text = "unchanged";
        EXPECT_FALSE(DecodeStringValueText(value, text)) << value;
        EXPECT_EQ(text, "unchanged") << value;
    }
}

}  // namespace
}  // namespace orl
