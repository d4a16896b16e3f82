// The table of syntax errors and the messages the errors are shown with.

#include "parser/PSyntaxErrors.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "foundation/Exceptions.h"
#include "parser/PAbsPars.h"
#include "parser/PDfmPars.h"
#include "tests/parser/ParserTestSupport.h"

namespace orl::testing_parser {
namespace {

TEST(SyntaxErrorTable, NumbersAndNamesAreUniqueWithinEachParser) {
    // The parser is part of the key because the two parsers number independently: 1 and 258 occur
    // in both.
    std::set<std::pair<TSyntaxErrorParser, int>> numbers;
    std::set<std::pair<TSyntaxErrorParser, std::string>> names;
    for (const TSyntaxErrorEntry& entry : SyntaxErrorTable()) {
        // The second member of insert's result is false when the pair was already there, which is
        // how a duplicate row shows up.
        EXPECT_TRUE(numbers.insert({entry.Parser, entry.Number}).second) << "number " << entry.Number;
        EXPECT_TRUE(names.insert({entry.Parser, entry.Name}).second) << entry.Name;
        EXPECT_GT(entry.Number, 0) << entry.Name;
        const std::string text = entry.Text;
        // Three texts cover the whole table: one for the form rows, one for the load failure, and
        // one shared by the remaining source rows.
        if (entry.Parser == TSyntaxErrorParser::Form)
            EXPECT_EQ(text, kFormSyntaxErrorText) << entry.Name;
        else if (entry.Number == syntax_error::LoadFailure)
            EXPECT_EQ(text, kLoadFailureText);
        else
            EXPECT_EQ(text, kSourceSyntaxErrorText) << entry.Name;
    }
}

TEST(SyntaxErrorTable, RowsHoldTheNumbersTheParsersRaise) {
    struct Case {
        TSyntaxErrorParser Parser;
        int Number;
        const char* Name;
    };
    // Numbers 1 and 258 are looked up for both parsers. For 258 the names differ, so a lookup that
    // ignored the parser would fail here.
    for (const Case& c : {Case{TSyntaxErrorParser::Source, 1, "EofInBrackets"},
                          Case{TSyntaxErrorParser::Source, 6, "SemicolonExpected"},
                          Case{TSyntaxErrorParser::Source, 12, "LoadFailure"},
                          Case{TSyntaxErrorParser::Source, 50, "StrictWithoutScope"},
                          Case{TSyntaxErrorParser::Source, 257, "ThreadVarInRoutine"},
                          Case{TSyntaxErrorParser::Source, 301, "IsNotTooEarly"},
                          Case{TSyntaxErrorParser::Source, 258, "UntypedInlineVarOutsideStatement"},
                          Case{TSyntaxErrorParser::Form, 1, "EofInBrackets"},
                          Case{TSyntaxErrorParser::Form, 258, "CollectionEntryNotItem"},
                          Case{TSyntaxErrorParser::Form, 266, "EofInComponent"}}) {
        const TSyntaxErrorEntry* entry = FindSyntaxError(c.Parser, c.Number);
        ASSERT_NE(entry, nullptr) << c.Number;
        EXPECT_STREQ(entry->Name, c.Name);
    }
    // This constant has the same value as the source row found above as
    // UntypedInlineVarOutsideStatement. As a number occurs once per parser, a lookup of 258 yields
    // that one row for both uses.
    EXPECT_EQ(syntax_error::ResultOfAnonymousProcedure, 258);
    // The numbering has gaps, and a number without a row gives null, so a caller has to check
    // before reading Text.
    EXPECT_EQ(FindSyntaxError(TSyntaxErrorParser::Source, 17), nullptr);
    EXPECT_EQ(FindSyntaxError(TSyntaxErrorParser::Form, 3), nullptr);
}

TEST(SyntaxErrorTable, TextsAreTheMessagesFirstLines) {
    // One record serves all four messages. Between them just Number and Text change, and finally
    // File, so the differences in wording come from the text of the row.
    ESyntaxError::TDetails details;
    details.Number = 50;
    details.Text = FindSyntaxError(TSyntaxErrorParser::Source, 50)->Text;
    details.Module = "A";
    details.File = "/src/A.pas";
    details.Row = 7;
    details.Token = "strict";
    details.Detail = "\r\n\r\nmore";
    EXPECT_EQ(ESyntaxError::Format(details), "Syntax error type #50 (strict) at /src/A.pas row 7\r\n\r\nmore");
    details.Number = 262;
    details.Text = FindSyntaxError(TSyntaxErrorParser::Form, 262)->Text;
    EXPECT_EQ(ESyntaxError::Format(details), "DFM Syntax error #262 (strict) at /src/A.pas row 7\r\n\r\nmore");
    details.Number = 12;
    details.Text = FindSyntaxError(TSyntaxErrorParser::Source, 12)->Text;
    // The load failure text names the module and has no place for the token or the detail, so
    // "strict" and "more" do not appear.
    EXPECT_EQ(ESyntaxError::Format(details),
              "Error loading module A from /src/A.pas at row 7.\r\nCheck that the file format is ANSI or UTF8.");
    // An empty file name takes the word "from" away with it, instead of leaving a gap in the
    // sentence.
    details.File.clear();
    EXPECT_EQ(ESyntaxError::Format(details), "Error loading module A at row 7.\r\nCheck that the file format is ANSI or UTF8.");
}

// Each value here looks like a placeholder. They must come out literally: a File of "{row}" stays
// "{row}" and does not become 3, so inserted text may not be searched again.
TEST(SyntaxErrorTable, FieldValuesAreNeverReadAsFields) {
    ESyntaxError::TDetails details;
    details.Number = 7;
    details.Text = kSourceSyntaxErrorText;
    details.File = "{row}";
    details.Row = 3;
    details.Token = "{file}";
    details.Detail = "{detail}";
    EXPECT_EQ(ESyntaxError::Format(details), "Syntax error type #7 ({file}) at {row} row 3{detail}");
}

class RaisedSyntaxErrorTest : public ParserRunTest {};

TEST_F(RaisedSyntaxErrorTest, CarriesNumberPlaceAndTokenAndShowsTheMessageAsBefore) {
    TAbstractParser parser(G());
    parser.StartSource("unit A;\nuses B C;");
    // Six reads pass "unit", "A", ";", "uses" and "B" and stop on "C", which stands on the second
    // line. That gives the token and the row 2 expected below.
    for (int i = 0; i < 6; ++i) parser.GetNextToken();
    ASSERT_EQ(parser.Context().CurrTokenString(), "C");
    const std::string expected = parser.SyntaxErrorMessage(syntax_error::BadTokenAfterUnitName);
    // rfind with position 0 tests for a prefix, so whatever follows the compiler line is left
    // open. The source has no file name, hence the two blanks between "at" and "row".
    EXPECT_EQ(expected.rfind("Syntax error type #23 (C) at  row 2\r\n\r\nFormat: ANSI\r\nCompiler: Delphi 7\r\n", 0),
              0u)
        << expected;
    try {
        parser.SyntaxError(syntax_error::BadTokenAfterUnitName);
        FAIL() << "no error raised";
    } catch (const ESyntaxError& e) {
        EXPECT_EQ(e.Number(), 23);
        EXPECT_EQ(e.Row(), 2);
        EXPECT_EQ(e.Token(), "C");
        EXPECT_EQ(e.Message(), expected);
        // A copy, as an error passed between threads is, shows the same.
        const ESyntaxError copy = e;
        EXPECT_EQ(std::string(copy.what()), expected);
        // Caught as the general user error, it is still the whole message.
        const EOwnHandledError& general = e;
        EXPECT_EQ(general.Message(), expected);
        // Passed on with the module named, it still says what and where.
        const ESyntaxError passedOn = e.Appended(" in A");
        EXPECT_EQ(passedOn.Message(), expected + " in A");
        EXPECT_EQ(passedOn.Number(), 23);
        EXPECT_EQ(passedOn.Row(), 2);
        EXPECT_EQ(e.Message(), expected);
    }
}

TEST_F(RaisedSyntaxErrorTest, AFinishedMessagePassedOnStaysAsItIs) {
    // An error built from a finished text does not read the text back, so its number is 0 although
    // the message says #6.
    const ESyntaxError e("Syntax error type #6 (x) at a.pas row 1 in A");
    EXPECT_EQ(e.Message(), "Syntax error type #6 (x) at a.pas row 1 in A");
    EXPECT_EQ(e.Number(), 0);
}

}  // namespace
}  // namespace orl::testing_parser
