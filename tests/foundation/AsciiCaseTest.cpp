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

}  // namespace
}  // namespace orl
