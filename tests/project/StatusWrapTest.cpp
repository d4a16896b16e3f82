// The error text of the status report wrapped to 60 columns: breaks at
// word boundaries only, places and quoted parts whole, nothing lost.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/StatusWrap.h"

namespace orl {
namespace {

// Drives WrapReportText with a table of texts and checks each result in two ways. Wrapped gathers
// the lines for one text, which are compared with the lines written out in the table. They are
// then joined again and, with Unblanked applied to both sides, compared with the text they came
// from. The second check does not depend on the table's expected lines.
std::vector<std::string> Wrapped(const std::string& Text) {
    std::vector<std::string> lines;
    WrapReportText(lines, Text, 60);
    return lines;
}

// The text without its blanks: what wrapping must keep, character for
// character.
std::string Unblanked(const std::string& Text) {
    std::string out;
    // Newlines count as blanks here because a wrap may put a line end where a blank stood. Hyphens
    // are kept, so one lost at a break still shows.
    for (const char c : Text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') out += c;
    return out;
}

// The lengths are chosen close to the limit. "Can't read ... is gone" fills exactly 60 columns,
// while "not" would end at column 61 and so moves down. The quoted path takes 50 columns, which
// after "Cannot open " would reach 62, so it moves as a whole. The hyphenated word breaks after
// "that-" at column 59, as "goes-" would end at 64.
TEST(StatusWrap, BreaksAtWordBoundariesKeepingPlacesAndQuotesWhole) {
    const struct {
        const char* Name;
        std::string Text;
        // Compared exactly, so a blank left at a break or a lost indent fails the case.
        std::vector<std::string> Lines;
    } cases[] = {
        {"a short line stays as it is", "Identifier expected", {"Identifier expected"}},
        {"blanks, as close to the column as they come (sixty fill it)",
         "The template Class.xsl names a tag that this program does not know at all",
         {"The template Class.xsl names a tag that this program does", "not know at all"}},
        {"an apostrophe in a word opens no quoted part",
         "Can't read the file because the folder that holds it is gone and nothing was made",
         {"Can't read the file because the folder that holds it is gone", "and nothing was made"}},
        {"a quote never closed leaves the rest breakable",
         "Unterminated string 'abc starts here and runs on to the end of the line in this file",
         {"Unterminated string 'abc starts here and runs on to the end", "of the line in this file"}},
        {"a quoted part stays whole",
         "Cannot open \"/home/user/My Projects/Some Library/Geometry.pas\" for reading",
         {"Cannot open", "\"/home/user/My Projects/Some Library/Geometry.pas\" for", "reading"}},
        {"a place with blanks and hyphens in its path stays whole",
         "Error in /home/user/my-projects/Some Library/Geometry.pas(120): Identifier expected but ';' found",
         {"Error in", "/home/user/my-projects/Some Library/Geometry.pas(120):", "Identifier expected but ';' found"}},
        {"a hyphen in a file name is no break",
         "Syntax error in the unit that the file Geometry-Shapes-And-Lines.pas(12) declares here",
         {"Syntax error in the unit that the file", "Geometry-Shapes-And-Lines.pas(12) declares here"}},
        {"a hyphen between letters breaks",
         "The folder holds a very-long-hyphenated-compound-word-that-goes-on-and-on here",
         {"The folder holds a very-long-hyphenated-compound-word-that-", "goes-on-and-on here"}},
        {"a longer word stays whole",
         "x /a/very/long/path/without/any/blank/at/all/that/goes/past/the/column/File.pas end",
         {"x", "/a/very/long/path/without/any/blank/at/all/that/goes/past/the/column/File.pas", "end"}},
        {"an indented line keeps its indent and gives no empty line",
         "    indented text that goes on long enough to be wrapped past the sixtieth column",
         {"    indented text that goes on long enough to be wrapped", "past the sixtieth column"}},
        {"line breaks of the text stay", "first line\nsecond line", {"first line", "second line"}},
    };
    for (const auto& c : cases) {
        // Puts the case's name into the message of a failure below.
        SCOPED_TRACE(c.Name);
        const std::vector<std::string> lines = Wrapped(c.Text);
        EXPECT_EQ(lines, c.Lines);
        std::string joined;
        // Joined with nothing between, since Unblanked would drop a separator anyway.
        for (const std::string& line : lines) joined += line;
        EXPECT_EQ(Unblanked(joined), Unblanked(c.Text));
    }
}

}  // namespace
}  // namespace orl
