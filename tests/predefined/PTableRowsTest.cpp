/*
 * Feeds short handwritten texts to ParseTable and checks the rows it builds, then checks that bad
 * text is refused with an ETableFormatError that says where the trouble is. The reader goes from
 * top to bottom: comments and blank lines give no row but count as lines, and the names of owners
 * and outer types are looked up among the rows above. Rows taken from another file come in through
 * a lookup function handed to ParseTable, and without one such a reference is an error. One test
 * damages real rows at random to show that the reader either accepts a line or refuses it with
 * that same error.
 */
#include "predefined/PTableRows.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include <random>

#include "predefined/EmbeddedData.h"

#include "predefined/intrinsics/PFuncs.h"

namespace orl {
namespace {

// Twelve lines of text give ten rows, as the comment and the blank line give none; the row at
// index i therefore stands on line i + 3. The method row is written as two literals without a line
// break between them and is a single line to the reader.
TEST(TableRows, ReadsEveryAttributeOfTheFormat) {
    const std::string_view text =
        "# a comment\n"
        "\n"
        "root TObject kind=ktClass\n"
        "type TRec kind=ktRecord gen=2 base=Pointer basekind=ktPointer intr\n"
        "type TInner kind=ktRecord outer=trec\n"
        "field FCount :Integer owner=TInner scope=private dir=platform\n"
        "method Create kind=ikConstructor class (const A: Integer; uvar B; C: Byte = default) :TObject "
        "owner=TObject scope=pubOrPub dir=overload,virtual slot=Free\n"
        "const RTLVersion kind=ktUnknown value=\"say \\\"hi\\\" \\\\ there\" intr\n"
        "const Empty kind=ktInt32\n"
        "var Self2 :TObject dir=absolute\n"
        "func Eof (uvar F = default; out X: Int64; uout Y; uconst Z) :Boolean dir=overload intr slot=Eof_Untyped\n"
        "proc Nothing ()\n";
    const TPredefinedTable t = ParseTable("sample.tbl", text);
    // Has to end the test on a mismatch, because the checks below index the rows directly.
    ASSERT_EQ(t.Rows().size(), 10u);
    const auto& rows = t.Rows();

    EXPECT_EQ(rows[0].Op, TRowOp::RootType);
    EXPECT_EQ(rows[0].Line, 3u);

    EXPECT_EQ(rows[1].GenericCount, 2);
    EXPECT_EQ(rows[1].BaseType, "Pointer");
    EXPECT_EQ(rows[1].BaseKind, "ktPointer");
    // A kind is kept twice, as the word from the text and as the enumerator it names.
    EXPECT_EQ(rows[1].BaseKindOfType, ktPointer);
    EXPECT_EQ(rows[1].KindOfType, ktRecord);
    EXPECT_TRUE(rows[1].Intrinsic);
    EXPECT_EQ(rows[2].OuterRow, 1) << "outer names compare ignoring case";

    // Owners are stored as row positions: TInner is the third row and so 2.
    EXPECT_EQ(rows[3].OwnerRow, 2);
    EXPECT_EQ(rows[3].TypeName, "Integer");
    EXPECT_EQ(rows[3].Scope, TRowScope::Private);
    // Compared as a whole, so a directive bit that the row doesn't name would fail here too.
    EXPECT_EQ(rows[3].Directives, rdPlatform);

    const TTableRow& m = rows[4];
    EXPECT_EQ(m.Kind, "ikConstructor");
    EXPECT_EQ(m.IdKind, ikConstructor);
    EXPECT_TRUE(m.ClassMethod);
    EXPECT_EQ(m.OwnerRow, 0) << "a root row can own members";
    EXPECT_EQ(m.Scope, TRowScope::PubOrPub);
    EXPECT_EQ(m.Directives, rdOverload | rdVirtual);
    // The text says slot=Free, without the wr prefix of the enumerator it stands for.
    EXPECT_EQ(m.Slot, static_cast<std::int16_t>(wrFree));
    EXPECT_EQ(m.TypeName, "TObject");
    const auto mp = t.Params(m);
    ASSERT_EQ(mp.size(), 3u);
    EXPECT_EQ(mp[0].Mode, TRowParamMode::Const);
    EXPECT_EQ(mp[0].TypeName, "Integer");
    EXPECT_EQ(mp[1].Mode, TRowParamMode::UntypedVar);
    // The u in front of var, const or out marks a parameter without a type, and the type name
    // stays empty.
    EXPECT_TRUE(mp[1].TypeName.empty());
    EXPECT_FALSE(mp[1].HasDefault);
    EXPECT_EQ(mp[2].Mode, TRowParamMode::Value);
    // The text "= default" sets a flag and gives no actual default value.
    EXPECT_TRUE(mp[2].HasDefault);

    EXPECT_TRUE(rows[5].HasValue);
    EXPECT_EQ(rows[5].Value, "say \"hi\" \\ there");
    // A constant may leave out value=, though it can't leave out kind=.
    EXPECT_FALSE(rows[6].HasValue);
    EXPECT_EQ(rows[7].Directives, rdAbsolute);

    const auto fp = t.Params(rows[8]);
    ASSERT_EQ(fp.size(), 4u);
    EXPECT_EQ(fp[0].Mode, TRowParamMode::UntypedVar);
    EXPECT_TRUE(fp[0].HasDefault);
    EXPECT_EQ(fp[1].Mode, TRowParamMode::Out);
    EXPECT_EQ(fp[2].Mode, TRowParamMode::UntypedOut);
    EXPECT_EQ(fp[3].Mode, TRowParamMode::UntypedConst);
    EXPECT_EQ(rows[8].Slot, static_cast<std::int16_t>(wrEof_Untyped));

    // An empty pair of brackets is a valid list for a routine without parameters; leaving the
    // brackets out is refused.
    EXPECT_EQ(t.Params(rows[9]).size(), 0u);
    EXPECT_EQ(rows[9].Slot, kNoSlot);
}

// Two types share a name above the constant, and owner=hinst picks the nearer one, row 1, ignoring
// case. FindLast gives the same row, so a member and a later lookup agree on the type.
TEST(TableRows, OwnerIsTheLatestEarlierTypeOfThatName) {
    const TPredefinedTable t = ParseTable("t",
                                          "type HINST kind=ktUnknown\n"
                                          "type HINST kind=ktUInt64\n"
                                          "const A kind=ktUnknown owner=hinst\n"
                                          "type Later kind=ktEnum\n");
    EXPECT_EQ(t.Rows()[2].OwnerRow, 1);
    EXPECT_EQ(t.FindLast("hinst"), 1);
    EXPECT_EQ(t.FindLast("nothing"), -1);
}

// Type slots are written like routine slots in the text but lead to the kSlot constants.
TEST(TableRows, TypeSlotsHaveTheirOwnNumbers) {
    const TPredefinedTable t = ParseTable("t",
                                          "type TMethod kind=ktRecord slot=TMethod\n"
                                          "type TInterfacedObject kind=ktClass slot=TInterfacedObject\n");
    EXPECT_EQ(t.Rows()[0].Slot, kSlotTMethod);
    EXPECT_EQ(t.Rows()[1].Slot, kSlotTInterfacedObject);
}

struct MalformedCase {
    const char* row;
    // A part of the expected message, looked up anywhere in the text, so wording around it may
    // change freely.
    const char* message;
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of MalformedCase. It
// makes a failing case show its row text.
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.row; }

class MalformedRow : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedRow, IsRefusedNamingTableAndLine) {
    // Two lines before the bad row, so the line number is checked too.
    const std::string text = std::string("# header\nvar Good :Integer\n") + GetParam().row + "\n";
    // The exception is caught by hand because its message is checked as well as its type. An
    // exception of another type passes through and fails the test.
    try {
        ParseTable("system/Broken.tbl", text);
        FAIL() << "accepted: " << GetParam().row;
    } catch (const ETableFormatError& e) {
        const std::string msg = e.Message();
        EXPECT_NE(msg.find("Table \"system/Broken.tbl\", line 3: "), std::string::npos) << msg;
        EXPECT_NE(msg.find(GetParam().message), std::string::npos) << msg;
    }
}

// Some cases differ by one step of the same check: kind=Class fails for its prefix, kind=ktWobbly
// has the right prefix but names nothing known. The case outer=Good relies on the variable Good in
// the line put before each row, a name that exists but is no type. Tests are named by position,
// since the rows contain spaces and signs that a test name can't have; inserting a case renumbers
// those after it.
INSTANTIATE_TEST_SUITE_P(
    TableRows, MalformedRow,
    ::testing::Values(MalformedCase{"frob X", "unknown op \"frob\""},
                      MalformedCase{"var", "needs an op and a name"},
                      MalformedCase{"func F :Integer", "needs a parameter list"},
                      MalformedCase{"const C", "needs kind="},
                      MalformedCase{"method M ()", "needs kind="},
                      MalformedCase{"type T kind=Class", "must be ktXxx"},
                      MalformedCase{"method M kind=ktClass ()", "must be ikXxx"},
                      MalformedCase{"var V (X: Integer)", "does not fit a var row"},
                      MalformedCase{"const C kind=ktInt32 :Integer", "does not fit a const row"},
                      MalformedCase{"func F (X: Integer", "without closing ')'"},
                      MalformedCase{"func F (wobble X)", "unknown parameter mode \"wobble\""},
                      MalformedCase{"func F (uvar X: Integer)", "untyped parameter \"X\" has a type"},
                      MalformedCase{"func F (X;)", "empty parameter"},
                      MalformedCase{"func F (1X)", "bad parameter name"},
                      MalformedCase{"const C kind=ktInt32 value=\"abc", "without closing quote"},
                      MalformedCase{"const C kind=ktInt32 value=\"a\\x\"", "bad escape"},
                      MalformedCase{"const C kind=ktInt32 value=abc", "must be quoted"},
                      MalformedCase{"field F :Integer owner=Nope", "owner \"Nope\" is no earlier type row"},
                      MalformedCase{"type T kind=ktRecord outer=Good", "outer type \"Good\" is no earlier type row"},
                      MalformedCase{"proc P () dir=inline", "unknown directive \"inline\""},
                      MalformedCase{"proc P () slot=Nowhere", "unknown slot \"Nowhere\""},
                      MalformedCase{"var V :Integer :Byte", "given twice"},
                      MalformedCase{"type T kind=ktRecord gen=0", "bad generic parameter count"},
                      MalformedCase{"field F scope=friendly", "unknown scope"},
                      MalformedCase{"var V colour=red", "unknown attribute"},
                      MalformedCase{"var V bogus", "unknown attribute"},
                      MalformedCase{"type T kind=ktWobbly", "unknown kind \"ktWobbly\""},
                      MalformedCase{"method M kind=ikWobbly ()", "unknown identifier kind"},
                      MalformedCase{"type T kind=ktPointer basekind=ktNope", "unknown base kind"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Damaged rows (a character replaced, dropped or doubled) are either read or
// refused with the table's error; the reader never runs past a row's end.
TEST(TableRows, DamagedRowsAreReadOrRefusedCleanly) {
    const auto text = FindEmbeddedFile("system/D13OSX64.tbl");
    ASSERT_TRUE(text.has_value());
    std::vector<std::string> rows;
    std::string_view rest = *text;
    // Takes up to 400 lines from the start of the table as raw material. A last line without a
    // line break is taken whole, and the empty remainder then ends the loop.
    while (!rest.empty() && rows.size() < 400) {
        const auto eol = rest.find('\n');
        rows.emplace_back(rest.substr(0, eol));
        rest = eol == std::string_view::npos ? std::string_view{} : rest.substr(eol + 1);
    }
    // The fixed seed, together with plain remainders in place of the library's distributions,
    // gives the same damage on every platform, so a failure can be repeated.
    std::mt19937 random(12345);
    // Mostly characters that mean something in the format, such as quotes, brackets and
    // separators. There is no line break among them, so the damaged text stays one line and the
    // line number below holds.
    const std::string alphabet = " ()\":;=,\\\t<>#aZ0_-";
    int refused = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string row = rows[random() % rows.size()];
        // A blank line has no character to damage, and the remainder by its size would divide by
        // zero.
        if (row.empty()) continue;
        const std::size_t at = random() % row.size();
        switch (random() % 3) {
            case 0: row[at] = alphabet[random() % alphabet.size()]; break;
            case 1: row.erase(at, 1); break;
            // Doubles the character in place; at 1 in "var", this gives "vaar".
            default: row.insert(at, 1, row[at]); break;
        }
        // An owner row of the damaged text may name a type the one-row table lacks.
        try {
            ParseTable("damaged", "type TObject kind=ktClass\n" + row + "\n");
        } catch (const ETableFormatError& e) {
            ++refused;
            // A refusal has to name the right table and line even when the text is damaged.
            // Exceptions of other types are not caught and fail the test.
            EXPECT_NE(e.Message().find("Table \"damaged\", line 2: "), std::string::npos) << e.Message();
        }
    }
    // Shows that the damage was strong enough for the refusing branch to run at all.
    EXPECT_GT(refused, 0);
}


// Tables that take rows from other files: the rows stand where the "rows" line
// stands, owners resolve within the table that uses them, and bad references
// are refused with the table, the line and the shared file named.
TEST(TableRows, SharedRowsStandForTheLinesTheyName) {
    const std::map<std::string, std::string, std::less<>> files = {
        {"base", "# base\ntype TA kind=ktRecord\nfield X :Integer owner=TA\nfunc F (A: Byte) :Byte intr\n"
                 "rows other 2\n"},
    };
    const TTableFiles lookup = [&files](std::string_view path) -> std::optional<std::string_view> {
        const auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        // The view points into the map's own string, so the map has to outlive any use of it.
        return std::string_view(it->second);
    };
    // Ranges are taken in the order written and may repeat: "3-4 3" brings in X, F and X again.
    // With TA before and V after them that makes five rows.
    const TPredefinedTable t = ParseTable("derived", "# d\ntype TA kind=ktClass\nrows base 3-4 3\nvar V :TA\n", lookup);
    ASSERT_EQ(t.Rows().size(), 5u);
    EXPECT_EQ(t.Rows()[1].Name, "X");
    EXPECT_EQ(t.Rows()[1].OwnerRow, 0) << "the owner is the using table's TA";
    EXPECT_EQ(t.Rows()[1].Line, 3u) << "a shared row keeps its own line";
    EXPECT_EQ(t.Rows()[2].Name, "F");
    // Parameters come along with a shared row and are read through the table that uses it.
    EXPECT_EQ(t.Params(t.Rows()[2]).size(), 1u);
    EXPECT_EQ(t.Rows()[3].Name, "X");
    EXPECT_EQ(t.Rows()[4].Name, "V");

    const auto refused = [&](const std::string& text, const std::string& message) {
        try {
            ParseTable("derived", text, lookup);
            // Records the failure and goes on, so the remaining refusals are still tried.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const ETableFormatError& e) {
            EXPECT_NE(e.Message().find(message), std::string::npos) << e.Message();
        }
    };
    refused("var A :Byte\nrows base 1\n", "line 2, shared row base line 1: a shared line must be a row");
    refused("rows base 5\n", "a shared line must be a row");
    // The shared file has five lines, so a range up to 9 is refused as a whole and not cut short.
    refused("rows base 2-9\n", "outside \"base\"");
    // A range that runs backwards counts as outside the file and does not pass as an empty one.
    refused("rows base 3-2\n", "outside");
    refused("rows base x\n", "bad line range");
    refused("rows nowhere 1\n", "no table file \"nowhere\"");
    refused("rows base\n", "names a file and at least one line range");
    try {
        // Without the third argument there is nowhere to look up "base", and the reference is
        // refused, not skipped.
        ParseTable("plain", "rows base 2\n");
        ADD_FAILURE() << "a reference without table files was accepted";
    } catch (const ETableFormatError& e) {
        EXPECT_NE(e.Message().find("no table files"), std::string::npos) << e.Message();
    }
}

}  // namespace
}  // namespace orl
