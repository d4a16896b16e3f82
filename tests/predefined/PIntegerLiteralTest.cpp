/*
 * Checks that an integer literal gets the smallest type that holds its value, trying the signed
 * type of each width before the unsigned one. ClassifyIntegerLiteral takes the text and a flag for
 * a minus token in front of it, and GetIntegerLiteralKind gives the answer as a kt value. Text
 * that is no integer, or whose value fits no type, gives UInt64, so that answer alone does not
 * prove the literal was valid.
 */
#include "predefined/PIntegerLiteral.h"

#include <gtest/gtest.h>

#include <string>

namespace orl {
namespace {

using K = TIntegerLiteralKind;

struct LiteralCase {
    const char* text;
    // True when a minus stands before the literal as a token of its own; the text may also carry a
    // sign.
    bool negated;
    K kind;
};

void PrintTo(const LiteralCase& c, std::ostream* os) { *os << (c.negated ? "-" : "") << '"' << c.text << '"'; }

class IntegerLiteralKind : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(IntegerLiteralKind, IsTheSmallestTypeThatHoldsTheValue) {
    EXPECT_EQ(ClassifyIntegerLiteral(GetParam().text, GetParam().negated), GetParam().kind);
}

TEST(IntegerLiteralKind, AnswersAsKindsOfType) {
    EXPECT_EQ(GetIntegerLiteralKind("300"), ktInt16);
    EXPECT_EQ(GetIntegerLiteralKind("$FFFFFFFF"), ktUInt32);
    // The minus is applied before the type is chosen: -128 fits Int8, whereas a plain 128 needs
    // UInt8.
    EXPECT_EQ(GetIntegerLiteralKind("128", true), ktInt8);
    EXPECT_EQ(GetIntegerLiteralKind("x"), ktUInt64);
}

// With the flag set, 255 becomes -255, which is below -128 and so needs Int16. $FFFFFFFFFFFFFFFF
// negated lies below the Int64 range and falls back to UInt64. Leading zeros do not count towards
// the width, and leading blanks are accepted while a trailing blank makes the text no integer.
INSTANTIATE_TEST_SUITE_P(
    Literals, IntegerLiteralKind,
    ::testing::Values(
        // Range boundaries, signed type of each width first.
        LiteralCase{"0", false, K::Int8}, LiteralCase{"127", false, K::Int8}, LiteralCase{"128", false, K::UInt8},
        LiteralCase{"255", false, K::UInt8}, LiteralCase{"256", false, K::Int16},
        LiteralCase{"32767", false, K::Int16}, LiteralCase{"32768", false, K::UInt16},
        LiteralCase{"65535", false, K::UInt16}, LiteralCase{"65536", false, K::Int32},
        LiteralCase{"2147483647", false, K::Int32}, LiteralCase{"2147483648", false, K::UInt32},
        LiteralCase{"4294967295", false, K::UInt32}, LiteralCase{"4294967296", false, K::Int64},
        LiteralCase{"9223372036854775807", false, K::Int64},
        LiteralCase{"9223372036854775808", false, K::UInt64},
        LiteralCase{"18446744073709551615", false, K::UInt64},
        LiteralCase{"18446744073709551616", false, K::UInt64},
        // Signs in the text and a minus token before it.
        LiteralCase{"-128", false, K::Int8}, LiteralCase{"-129", false, K::Int16},
        LiteralCase{"-2147483648", false, K::Int32}, LiteralCase{"-2147483649", false, K::Int64},
        LiteralCase{"-9223372036854775808", false, K::Int64},
        LiteralCase{"-9223372036854775809", false, K::UInt64}, LiteralCase{"+200", false, K::UInt8},
        LiteralCase{"128", true, K::Int8}, LiteralCase{"255", true, K::Int16},
        LiteralCase{"0", true, K::Int8}, LiteralCase{"-5", true, K::Int8},
        LiteralCase{"2147483648", true, K::Int32},
        // Hexadecimal digits are unsigned values.
        LiteralCase{"$FF", false, K::UInt8}, LiteralCase{"$7FFFFFFF", false, K::Int32},
        LiteralCase{"$FFFFFFFF", false, K::UInt32}, LiteralCase{"$FFFFFFFFFFFFFFFF", false, K::UInt64},
        LiteralCase{"$8000000000000000", false, K::UInt64},
        LiteralCase{"$7FFFFFFFFFFFFFFF", false, K::Int64}, LiteralCase{"$10000000000000000", false, K::UInt64},
        LiteralCase{"$00000000000000000001", false, K::Int8}, LiteralCase{"0x1f", false, K::Int8},
        LiteralCase{"X80", false, K::UInt8}, LiteralCase{"-$80", false, K::Int8},
        LiteralCase{"$80", true, K::Int8}, LiteralCase{"$FFFFFFFFFFFFFFFF", true, K::UInt64},
        LiteralCase{"   42", false, K::Int8},
        // Not integers.
        LiteralCase{"", false, K::UInt64}, LiteralCase{"$", false, K::UInt64}, LiteralCase{"-", false, K::UInt64},
        LiteralCase{"12 ", false, K::UInt64}, LiteralCase{"1_000", false, K::UInt64},
        LiteralCase{"1e3", false, K::UInt64}, LiteralCase{"$G1", false, K::UInt64},
        LiteralCase{"0x", false, K::UInt64}, LiteralCase{"12a", false, K::UInt64}));

}  // namespace
}  // namespace orl
