/*
 * Checks the evaluator of conditional expressions by giving it texts and comparing the Boolean it
 * returns with the expected one. Most tests list rows in a table, and a helper builds a fresh
 * evaluator for each row from the target version, the listed true expressions and an optional
 * lookup of declared names. Defined symbols are not part of the evaluator: they reach it through a
 * callback on each call, so one evaluator can serve changing symbol sets. The last test relies on
 * that by keeping a single evaluator across many calls. A false result stands both for a false
 * condition and for a text that can't be decided.
 */
#include "source/IfExpression.h"

#include <gtest/gtest.h>

#include <set>

#include "source/AsciiText.h"

namespace orl {
namespace {

using V = TCompilerVersion;

// The text members are plain pointers, so a row built from a std::string is valid only while that
// string lives.
struct Case {
    const char* expression;
    V target;
    const char* defined;  // blank-separated symbols
    bool expected;
};

// Leaving out the last two arguments gives an evaluator with no listed expressions and an empty
// lookup, which is how the table rows run.
bool Evaluate(const Case& c, const std::vector<std::string>& trueExpressions = {},
              TIfExpressionEvaluator::NameTest isDeclared = {}) {
    // The comparator must accept string views, because the callback below calls count with one on
    // a set of strings.
    std::set<std::string, ascii::LessText> defined;
    for (std::string_view w : ascii::Words(c.defined)) defined.emplace(w);
    const TIfExpressionEvaluator evaluator(c.target, trueExpressions, std::move(isDeclared));
    return evaluator.Evaluate(c.expression, [&](std::string_view s) { return defined.count(s) != 0; });
}

void RunCases(const std::vector<Case>& cases) {
    // A mismatch doesn't stop the loop, so one run shows every failing row, each named by its
    // expression and target.
    for (const Case& c : cases)
        EXPECT_EQ(Evaluate(c), c.expected) << c.expression << " on " << CompilerVersionIdent(c.target);
}

TEST(IfExpression, VersionComparisons) {
    // Versions compare as numbers, not as text: 20 equals 20.0, 3E1 reads as 30, and 20 + 16 is
    // added up before the relation is tested. The rows for D2007Win sit on the boundary 18.5,
    // where < must fail and <= must hold.
    RunCases({
        {"CompilerVersion >= 20.0", V::D2009Win, "", true},
        {"CompilerVersion >= 20.0", V::D2007Win, "", false},
        {"RTLVersion < 18.5", V::D2007Win, "", false},
        {"RTLVersion <= 18.5", V::D2007Win, "", true},
        {"CompilerVersion<>20", V::D2010Win, "", true},
        {"CompilerVersion = 21", V::D2010Win, "", true},
        {"CompilerVersion>21", V::D2010Win, "", false},
        {"compilerversion >= 36", V::D13Win32, "", true},
        {"CompilerVersion >= 20 + 16", V::D12Win32, "", true},
        {"CompilerVersion > 3E1", V::D102Win32, "", true},
    });
}

TEST(IfExpression, PrecedenceAndNegation) {
    // With only A defined, "A or B and C" is true read as A or (B and C), but would be false read
    // as (A or B) and C; the row with explicit parentheses pins that second result. In "not
    // Defined(A) or Defined(B)", not takes only the first operand, giving False or False.
    RunCases({
        {"Defined(MSWINDOWS) and (CompilerVersion >= 22)", V::DXEWin, "MSWINDOWS", true},
        // not applies to the whole group.
        {"not (Defined(A) and Defined(B))", V::D13Win64, "A", true},
        {"not (Defined(A) and Defined(B))", V::D13Win64, "A B", false},
        // and binds tighter than or.
        {"Defined(A) or Defined(B) and Defined(C)", V::D13Win64, "A", true},
        {"Defined(B) and Defined(C) or Defined(A)", V::D13Win64, "A", true},
        {"(Defined(A) or Defined(B)) and Defined(C)", V::D13Win64, "A", false},
        {"not Defined(A) or Defined(B)", V::D13Win64, "A", false},
        {"not not Defined(A)", V::D13Win64, "A", true},
        {"Defined(A) xor Defined(B)", V::D13Win64, "A B", false},
        {"Defined(A) xor Defined(B)", V::D13Win64, "B", true},
        {"defined(a)", V::D13Win64, "A", true},
        {"True", V::D13Win64, "", true},
        {"Defined(A) = False", V::D13Win64, "", true},
    });
}

// Shifts bind as the other multiplicative operators: tighter than the signs
// and relations around them, left to right among themselves.
TEST(IfExpression, ShiftsAreMultiplicative) {
    // The sums tell the readings apart: 1 shl 2 + 1 is 4 + 1 = 5, where a looser shift would give
    // 1 shl 3 = 8. Likewise 32 shr 2 shr 1 is 8 shr 1 = 4 from the left, but 32 shr 1 = 16 from
    // the right.
    RunCases({
        {"1 shl 4 = 16", V::D13Win64, "", true},
        {"(1 shl 4) = 16", V::D13Win64, "", true},
        {"$100 shr 4 = 16", V::D13Win64, "", true},
        {"1 shl 2 + 1 = 5", V::D13Win64, "", true},
        {"1 + 1 shl 2 = 5", V::D13Win64, "", true},
        {"2 * 2 shl 1 = 8", V::D13Win64, "", true},
        {"32 shr 2 shr 1 = 4", V::D13Win64, "", true},
        {"CompilerVersion shl 1 >= 72", V::D13Win64, "", true},
        {"not (1 shl 3 < 8) and Defined(A)", V::D13Win64, "A", true},
        {"1 shl 64 = 0", V::D13Win64, "", false},  // beyond the width: undecided
        {"1 shl", V::D13Win64, "", false},
    });
}

// The operators of one level join from the left, each level's with values
// that tell the two readings apart (10 - 5 - 5 is 0 read from the left, 10
// from the right); a relation chained to another is no expression.
TEST(IfExpression, OperatorsOfOneLevelJoinFromTheLeft) {
    // 100 div 10 div 5 is 10 div 5 = 2, while the other grouping gives 100 div 2 = 50. The chained
    // relation is false because it is refused, not because of its value: with parentheses, (True =
    // False) = False comes out true.
    RunCases({
        {"10 - 5 - 5 = 0", V::D13Win64, "", true},
        {"10 - 5 + 5 = 10", V::D13Win64, "", true},
        {"1 - 2 - 3 = -4", V::D13Win64, "", true},
        {"CompilerVersion - 30 - 7 = 0", V::D13Win64, "", true},
        {"100 div 10 div 5 = 2", V::D13Win64, "", true},
        {"100 mod 7 mod 3 = 2", V::D13Win64, "", true},
        {"3 * 8 div 5 = 4", V::D13Win64, "", true},
        {"8 / 4 / 2 = 1", V::D13Win64, "", true},
        {"8 / 4 * 2 = 4", V::D13Win64, "", true},
        {"64 shr 2 shr 1 = 8", V::D13Win64, "", true},
        {"1 shl 4 shr 2 = 4", V::D13Win64, "", true},
        {"True = False = False", V::D13Win64, "", false},
        {"(True = False) = False", V::D13Win64, "", true},
        {"True = (False = False)", V::D13Win64, "", true},
    });
}

// A hexadecimal number of more digits than eight is read whole.
TEST(IfExpression, WideHexadecimalNumbersAreReadWhole) {
    // $100000000 is 2 to the power 32, so keeping only its last eight digits would turn it into 0
    // and fail the first row. The last row has seventeen digits but still fits, so digits can't
    // simply be counted to detect overflow.
    RunCases({
        {"$100000000 > $FFFFFFFF", V::D13Win64, "", true},
        {"$0000000010 = 16", V::D13Win64, "", true},
        {"$7FFFFFFFFFFFFFFF > $7FFFFFFF", V::D13Win64, "", true},
        {"$00000001FFFFFFFF = $1FFFFFFFF", V::D13Win64, "", true},
        {"$00000000000000010 = 16", V::D13Win64, "", true},  // leading zeros count for nothing
    });
}

TEST(IfExpression, PointerSizeFollowsTheTargetWhateverTheBlanks) {
    RunCases({
        {"SizeOf(Pointer) = 8", V::D13Win64, "", true},
        {"SizeOf(Pointer)=8", V::D13Win64, "", true},
        {"SizeOf( Pointer ) = 8", V::D13Win64, "", true},
        {"SizeOf(Pointer) = 8", V::D13Win32, "", false},
        {"SizeOf(Pointer) = 4", V::D13Win32, "", true},
        {"SizeOf(Pointer) = 8", V::D12Android64, "", true},
        {"SizeOf(LongInt) < SizeOf(NativeInt)", V::D11Linux64, "", true},
        {"SizeOf(LongInt) = SizeOf(NativeInt)", V::D7, "", true},
        {"SizeOf(Integer) = SizeOf(Pointer)", V::DXE2Win64, "", false},
        {"SizeOf(Int64) = SizeOf(Pointer)", V::DXE2Win64, "", true},
        {"SizeOf(Int64) = SizeOf(Pointer)", V::DXE2Win32, "", false},
        {"SizeOf(Extended) = 10", V::D13Win32, "", false},  // unknown type: undecided
    });
}

TEST(IfExpression, UndecidableOrMalformedExpressionsAreFalse) {
    // Undecided isn't the same as False inside an expression: "MyConst > 3" and its negation both
    // give false, and a true left side of or doesn't rescue an unknown right side. Relations bind
    // loosest, so "Defined(A) and CompilerVersion >= 22" tries to join a Boolean with a number
    // first.
    RunCases({
        {"MyConst > 3", V::D13Win64, "", false},
        {"not (MyConst > 3)", V::D13Win64, "", false},
        {"Defined(A) or Foo", V::D13Win64, "A", false},
        {"Defined(A", V::D13Win64, "A", false},
        {"not Defined(A", V::D13Win64, "", false},
        {"Declared(", V::D13Win64, "", false},
        {"Declared(Foo", V::D13Win64, "", false},
        {"Defined()", V::D13Win64, "", false},
        {"Defined(A) and", V::D13Win64, "A", false},
        {"(Defined(A)", V::D13Win64, "A", false},
        {"Defined(A))", V::D13Win64, "A", false},
        {"CompilerVersion = 36 = True", V::D12Win32, "", false},
        {"Defined(A) and CompilerVersion >= 22", V::D13Win64, "A", false},  // Boolean and number
        {"CompilerVersion >= 'x'", V::D13Win64, "", false},
        {"CompilerVersion div 0 = 1", V::D13Win64, "", false},
        {"Defined(A) # 1", V::D13Win64, "A", false},
        {"'unterminated", V::D13Win64, "", false},
        {"", V::D13Win64, "", false},
    });
}

TEST(IfExpression, DeepNestingFailsInsteadOfOverflowing) {
    // Read in full this text would be True, so the false result shows that the evaluator gave up
    // at some depth rather than recursing on.
    const std::string deep = std::string(100000, '(') + "True" + std::string(100000, ')');
    EXPECT_FALSE(Evaluate({deep.c_str(), V::D13Win64, "", false}));
    std::string nots;
    // A chain of not nests without a single parenthesis, so the depth limit has to cover this path
    // too.
    for (int i = 0; i < 100000; ++i) nots += "not ";
    nots += "False";
    EXPECT_FALSE(Evaluate({nots.c_str(), V::D13Win64, "", false}));
    // Fifty levels must still be read, which keeps the limit from being set too low.
    const std::string shallow = std::string(50, '(') + "True" + std::string(50, ')');
    EXPECT_TRUE(Evaluate({shallow.c_str(), V::D13Win64, "", false}));
}

TEST(IfExpression, DeclaredAsksTheLookup) {
    // The lookup receives a dotted name such as System.RTLVersion whole and without surrounding
    // blanks, since SameText here forgives only case.
    const auto isDeclared = [](std::string_view name) {
        return ascii::SameText(name, "RTLVersion") || ascii::SameText(name, "System.RTLVersion");
    };
    const Case cases[] = {
        {"Declared(RTLVersion)", V::D13Win64, "", true},
        {"Declared( rtlversion )", V::D13Win64, "", true},
        {"Declared(System.RTLVersion)", V::D13Win64, "", true},
        {"not Declared(Undeclared)", V::D13Win64, "", true},
        {"Declared(Undeclared)", V::D13Win64, "", false},
        {"Declared()", V::D13Win64, "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Evaluate(c, {}, isDeclared), c.expected) << c.expression;
    // Without a lookup nothing is declared.
    EXPECT_FALSE(Evaluate(cases[0]));
}

TEST(IfExpression, ProjectExpressionsCountAsTrue) {
    // Neither X nor Y is defined in any row, so the rows holding "Defined(X) and Defined(Y)" are
    // true only through this list. A match may also be a part of a larger expression: in
    // "Defined(Z) or Defined(X) and Defined(Y)" the right operand of or is the listed one.
    // Operators then apply as usual, so "not SomeFlag" is false.
    const std::vector<std::string> listed = {"MyConst > 3", "SomeFlag", "Defined(X) and Defined(Y)"};
    const Case cases[] = {
        {"MyConst > 3", V::D13Win64, "", true},
        {"MYCONST>3", V::D13Win64, "", true},  // same tokens, other case and blanks
        {"(MyConst > 3) and Defined(A)", V::D13Win64, "A", true},
        {"(MyConst > 3) and Defined(A)", V::D13Win64, "", false},
        {"not SomeFlag", V::D13Win64, "", false},
        {"MyConst > 4", V::D13Win64, "", false},
        {"Defined(X) and Defined(Y)", V::D13Win64, "", true},
        {"Defined(Z) or Defined(X) and Defined(Y)", V::D13Win64, "", true},
    };
    for (const Case& c : cases) EXPECT_EQ(Evaluate(c, listed), c.expected) << c.expression;
}

// One evaluator answers the same texts over and over (an include file's, in
// every module): each answer follows the symbols of the moment, malformed
// texts stay false, and more distinct texts than it keeps read alike.
TEST(IfExpression, RepeatedTextsFollowTheStateOfTheMoment) {
    const TIfExpressionEvaluator evaluator(V::D13Win64, {});
    std::set<std::string, ascii::LessText> defined;
    // Captures the set by reference, so later changes to it show in the next answer without a new
    // evaluator.
    const auto isDefined = [&](std::string_view s) { return defined.count(s) != 0; };
    // Round 0 defines nothing, round 1 only A and round 2 only B; an answer remembered from an
    // earlier round, instead of just the parsed text, would fail here.
    for (int round = 0; round < 3; ++round) {
        defined.clear();
        if (round == 1) defined.emplace("A");
        if (round == 2) defined.emplace("B");
        EXPECT_EQ(evaluator.Evaluate("Defined(A) and not Defined(B)", isDefined), round == 1) << round;
        EXPECT_EQ(evaluator.Evaluate("Defined(A) or Defined(B)", isDefined), round != 0) << round;
        EXPECT_FALSE(evaluator.Evaluate("Defined(A) and (", isDefined)) << round;
    }
    defined = {"A"};
    // Each pass adds two new texts, 10000 in all. No S symbol is ever defined, so the first is
    // true through A alone and the second is false; mixing up two kept texts would show as a
    // swapped answer.
    for (int i = 0; i < 5000; ++i) {
        const std::string n = std::to_string(i);
        ASSERT_TRUE(evaluator.Evaluate("Defined(A) or Defined(S" + n + ")", isDefined)) << i;
        ASSERT_FALSE(evaluator.Evaluate("Defined(S" + n + ")", isDefined)) << i;
    }
}

}  // namespace
}  // namespace orl
