// Letter case of unit and file names beyond ASCII.

#include <gtest/gtest.h>

#include <string>

#include "foundation/UnicodeCase.h"

namespace orl {
namespace {

TEST(UnicodeCase, FoldsLettersOfEveryScriptAndKeepsOtherBytes) {
    struct Case {
        const char* A;
        const char* B;
        bool Same;
    };
    const Case cases[] = {
        {"SysUtils", "SYSUTILS", true},
        {"\xC3\xBC" "ber", "\xC3\x9C" "BER", true},                          // Latin-1 letters
        {"\xC4\x81" "b", "\xC4\x80" "B", true},                              // Latin Extended-A
        {"\xCE\xB1\xCE\xB2", "\xCE\x91\xCE\x92", true},                      // Greek
        {"\xD0\xBC\xD0\xBE\xD0\xB4", "\xD0\x9C\xD0\x9E\xD0\x94", true},      // Cyrillic
        {"\xC3\xBC" "ber", "uber", false},                                   // no accent folding
        {"a\xFF" "b", "A\xFF" "B", true},                                    // invalid byte kept
        {"a\xFF", "a\xFE", false},
        {"\xC3", "\xC3", true},                                              // cut sequence
        {"\xC0\xAF", "\xC0\xAF", true},                                      // overlong form kept as bytes
        {"", "", true},
        {"abc", "abcd", false},
    };
    for (const Case& c : cases) EXPECT_EQ(SameTextUnicode(c.A, c.B), c.Same) << c.A << " / " << c.B;
    EXPECT_EQ(UnicodeUpperCase("\xC3\xA9t\xC3\xA9 A1_"), "\xC3\x89T\xC3\x89 A1_");
    // ASCII alone, and with a letter beyond it at either end.
    EXPECT_EQ(UnicodeUpperCase("Foo.WinApi_2.pas"), "FOO.WINAPI_2.PAS");
    EXPECT_EQ(UnicodeUpperCase("abc\xC3\xA9"), "ABC\xC3\x89");
    EXPECT_EQ(UnicodeUpperCase("\xC3\xA9z"), "\xC3\x89Z");
}

}  // namespace
}  // namespace orl
