// Control characters in what the console prints are shown escaped, never
// handed to the terminal; other text, UTF-8 included, passes unchanged.

#include <gtest/gtest.h>

#include <sstream>

#include "console/ConsoleText.h"

namespace orl {
namespace {

TEST(ConsoleText, ControlCharactersAreShownEscaped) {
    const struct {
        const char* Name;
        std::string In;
        std::string Out;
    } cases[] = {
        {"Plain", "Loading Main.pas\n", "Loading Main.pas\n"},
        {"TitleAndClear", "x\x1B]0;pwned\x07\x1B[2Jy", "x\\x1B]0;pwned\\x07\\x1B[2Jy"},
        {"TabStays", "a\tb", "a\tb"},
        {"CrLfIsOneBreak", "line one.\r\nline two", "line one.\nline two"},
        {"LoneCr", "50%\rdone", "50%\\x0Ddone"},
        {"CrAtTheEnd", "end\r", "end\\x0D"},
        {"NulAndDel", std::string("a\0b\x7F", 4), "a\\x00b\\x7F"},
        {"Utf8Stays", "M\xC3\xBCller \xE2\x82\xAC \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80", "M\xC3\xBCller \xE2\x82\xAC \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"},
        {"C1ControlsInUtf8", "a\xC2\x9B" "2Jb\xC2\x85", "a\\u009B2Jb\\u0085"},
        {"NoBreakSpaceStays", "a\xC2\xA0" "b", "a\xC2\xA0" "b"},
        {"RawC1Byte", "a\x9B" "2J", "a\\x9B2J"},
        {"CutCharacter", "a\xE2\x82" "b", "a\\xE2\\x82b"},
        {"CutAtTheEnd", "a\xE2", "a\\xE2"},
        {"Overlong", "\xC0\xAF\xE0\x80\xAF", "\\xC0\\xAF\\xE0\\x80\\xAF"},
        {"Surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
    };
    for (const auto& c : cases) EXPECT_EQ(EscapeControlCharacters(c.In), c.Out) << c.Name;
}

// A stream writes a character in pieces as it likes: a character split
// between writes comes out whole.
TEST(ConsoleText, CharactersSplitBetweenWritesStayWhole) {
    std::stringbuf target;
    {
        TControlEscapingBuf filter(&target);
        std::ostream out(&filter);
        out << "\xE2\x82";
        out << "\xAC \r";
        out << "\n\x1B";
        out << "[0m";
    }
    EXPECT_EQ(target.str(), "\xE2\x82\xAC \n\\x1B[0m");
}

}  // namespace
}  // namespace orl
