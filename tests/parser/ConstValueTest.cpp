// What a constant expression computes to as the climb joins its parts: the
// integers of literal arithmetic and their smallest type, the type a typed
// operand gives what it joins, and nothing known where a part is not.

#include <gtest/gtest.h>

#include <string>

#include "model/PCodElem.h"
#include "parser/PConstValue.h"

namespace orl::test {
namespace {

using TForm = TConstValue::TForm;

// Builds constant values from literals, integers, types and ranges, joins them with Combine or
// puts an operator before them with Prefixed, and checks what is then known of the result. The
// form is checked before a value is read, since only an integer has one to compare. Tests of plain
// integers pass an empty TConstTypes, while the test of typed operands fills it with the types a
// result may take. Expected integers are widened to 128 bits, so signed values and those beyond
// Int64 compare without wrapping.
__int128 Wide(long long V) { return V; }

// Takes a signed 64-bit number, so an operand above Int64's highest value has to come from
// OfIntegerLiteral or from a shift instead.
TConstValue Int(long long V) { return TConstValue::Integer(V); }

TEST(ConstValue, LiteralsInEveryBase) {
    const struct {
        const char* Text;
        long long Value;  // -1: nothing known
    } cases[] = {
        {"4096", 4096}, {"$FF", 255}, {"$7fffFFFF", 0x7FFFFFFF}, {"%1010", 10}, {"&17", 15}, {"1_000", 1000},
        {"", -1},       {"$", -1},    {"12a", -1},               {"%102", -1},  {"&8", -1},
    };
    for (const auto& c : cases) {
        const TConstValue v = TConstValue::OfIntegerLiteral(c.Text);
        // A literal carries no sign, so a negative Value can't clash with a real result and is
        // free to mean that the text is refused: no digits at all, or a digit outside the base, as
        // the 2 in %102 or the 8 in &8.
        if (c.Value < 0) {
            EXPECT_EQ(v.Form(), TForm::Unknown) << c.Text;
        } else {
            ASSERT_EQ(v.Form(), TForm::Integer) << c.Text;
            EXPECT_TRUE(v.Int() == Wide(c.Value)) << c.Text;
        }
    }
    // The unsigned 64-bit type's highest value is one, the next is none.
    EXPECT_EQ(TConstValue::OfIntegerLiteral("18446744073709551615").Form(), TForm::Integer);
    EXPECT_EQ(TConstValue::OfIntegerLiteral("18446744073709551616").Form(), TForm::Unknown);
    // Sixteen F digits are 2^64 - 1, read as a large positive integer and not as -1.
    EXPECT_EQ(TConstValue::OfIntegerLiteral("$FFFFFFFFFFFFFFFF").Form(), TForm::Integer);
}

TEST(ConstValue, LiteralArithmeticAndTheSmallestTypeOfItsValue) {
    const struct {
        long long L;
        TConstOp Op;
        long long R;
        long long Value;
        TPascalKindOfType Kind;
    } cases[] = {
        {4096, TConstOp::Times, 4, 16384, ktInt16},
        {16384, TConstOp::Minus, 1, 16383, ktInt16},
        {1, TConstOp::Shl, 20, 1048576, ktInt32},
        {64, TConstOp::Times, 8, 512, ktInt16},
        {100, TConstOp::Plus, 200, 300, ktInt16},
        {200, TConstOp::Plus, 55, 255, ktUInt8},
        {-7, TConstOp::IntDiv, 2, -3, ktInt8},  // toward zero
        {-7, TConstOp::Mod, 2, -1, ktInt8},     // of the left operand's sign
        {0x8000, TConstOp::Shr, 4, 0x800, ktInt16},
        {0xF0, TConstOp::And, 0x3C, 0x30, ktInt8},
        {0xF0, TConstOp::Or, 0x0F, 0xFF, ktUInt8},
        {0xFF, TConstOp::Xor, 0x0F, 0xF0, ktUInt8},
        {0x7FFFFFFF, TConstOp::Plus, 1, 0x80000000LL, ktUInt32},
        {0xFFFFFFFFLL, TConstOp::Plus, 1, 0x100000000LL, ktInt64},
    };
    // The kind follows from the result alone, not from the operands: $F0 and $3C is 48, which fits
    // ktInt8 although $F0 itself doesn't. Where both signs of a width would do, the signed kind is
    // expected, so 255 is ktUInt8 but 300 is already ktInt16.
    for (const auto& c : cases) {
        const TConstValue v = TConstValue::Combine(c.Op, Int(c.L), Int(c.R), TConstTypes{});
        ASSERT_EQ(v.Form(), TForm::Integer) << c.L << " op " << c.R;
        EXPECT_TRUE(v.Int() == Wide(c.Value)) << c.L << " op " << c.R;
        EXPECT_EQ(TConstValue::KindOfInteger(v.Int()), c.Kind) << c.L << " op " << c.R;
    }
    // 1 shl 63 is beyond Int64, within UInt64.
    const TConstValue top = TConstValue::Combine(TConstOp::Shl, Int(1), Int(63), TConstTypes{});
    ASSERT_EQ(top.Form(), TForm::Integer);
    // The result is 2^63, one more than Int64's highest value.
    EXPECT_EQ(TConstValue::KindOfInteger(top.Int()), ktUInt64);
}

TEST(ConstValue, WhatNoIntegerHoldsIsNothingKnown) {
    const struct {
        long long L;
        TConstOp Op;
        long long R;
    } cases[] = {
        {1, TConstOp::IntDiv, 0}, {1, TConstOp::Mod, 0},  {1, TConstOp::Shl, 64},
        {-1, TConstOp::Shl, 2},   {-8, TConstOp::Shr, 1}, {1, TConstOp::Other, 2},
    };
    // Division by zero, a shift by 64, a shift of a negative number and an operator without
    // integer arithmetic all have to end as Unknown, not as a wrapped or made-up number.
    for (const auto& c : cases)
        EXPECT_EQ(TConstValue::Combine(c.Op, Int(c.L), Int(c.R), TConstTypes{}).Form(), TForm::Unknown)
            << c.L << " op " << c.R;
    const TConstValue big = TConstValue::Combine(TConstOp::Shl, Int(1), Int(62), TConstTypes{});
    // 2^62 times 2^62 is 2^124, which 128 bits still hold. The result has to be refused for
    // passing the 64-bit range, not merely for overflowing the arithmetic.
    EXPECT_EQ(TConstValue::Combine(TConstOp::Times, big, big, TConstTypes{}).Form(), TForm::Unknown);
    EXPECT_EQ(TConstValue::Combine(TConstOp::Plus, Int(1), TConstValue::Unknown(), TConstTypes{}).Form(), TForm::Unknown);
    // A missing operand doesn't count as zero: Nothing plus 1 isn't 1.
    EXPECT_EQ(TConstValue::Combine(TConstOp::Plus, TConstValue::Nothing(), Int(1), TConstTypes{}).Form(), TForm::Unknown);
}

TEST(ConstValue, AQuotientOrARealOperandIsAReal) {
    EXPECT_EQ(TConstValue::Combine(TConstOp::Divide, Int(10), Int(4), TConstTypes{}).Form(), TForm::Real);
    EXPECT_EQ(TConstValue::Combine(TConstOp::Times, TConstValue::Real(), Int(2), TConstTypes{}).Form(), TForm::Real);
    EXPECT_EQ(TConstValue::Combine(TConstOp::IntDiv, TConstValue::Real(), Int(2), TConstTypes{}).Form(), TForm::Unknown);
    // The zero divisor is caught before the rule that a quotient is a real applies.
    EXPECT_EQ(TConstValue::Combine(TConstOp::Divide, Int(1), Int(0), TConstTypes{}).Form(), TForm::Unknown);
}

TEST(ConstValue, SignsAndNot) {
    const TConstValue negated = TConstValue::Prefixed(TConstOp::Minus, Int(128), TConstTypes{});
    ASSERT_EQ(negated.Form(), TForm::Integer);
    // 128 alone needs ktUInt8, but -128 is the lowest ktInt8 value, so the kind has to be taken
    // after the sign is applied.
    EXPECT_EQ(TConstValue::KindOfInteger(negated.Int()), ktInt8);
    const TConstValue inverted = TConstValue::Prefixed(TConstOp::Not, Int(0), TConstTypes{});
    ASSERT_EQ(inverted.Form(), TForm::Integer);
    // Inverting every bit of 0 gives -1 in signed arithmetic, not the highest unsigned value.
    EXPECT_TRUE(inverted.Int() == Wide(-1));
    EXPECT_EQ(TConstValue::Prefixed(TConstOp::Address, Int(1), TConstTypes{}).Form(), TForm::Unknown);
}

TEST(ConstValue, ATypedOperandGivesItsTypeToWhatItJoins) {
    TPascalType int64Type, integerType, byteType, enumType;
    int64Type.SetPasTypeKind(ktInt64);
    integerType.SetPasTypeKind(ktInt32);
    byteType.SetPasTypeKind(ktUInt8);
    enumType.SetPasTypeKind(ktEnum);
    TPascalType uint64Type;
    uint64Type.SetPasTypeKind(ktUInt64);
    // Results are compared by address with these objects, so a widened result must be the very
    // type handed in here, not just one of the same kind.
    const TConstTypes types{&integerType, &int64Type, &uint64Type};
    const TConstValue int64Value = TConstValue::Typed(&int64Type);
    // Int64(1) shl 47, 10 * SIZE_MB
    EXPECT_EQ(TConstValue::Combine(TConstOp::Shl, int64Value, Int(47), types).Type(), &int64Type);
    EXPECT_EQ(TConstValue::Combine(TConstOp::Times, Int(10), int64Value, types).Type(), &int64Type);
    // The wider of two typed operands.
    EXPECT_EQ(TConstValue::Combine(TConstOp::Plus, TConstValue::Typed(&integerType), int64Value, types).Type(),
              &int64Type);
    // A Byte computes as an Integer.
    const TConstValue bytes = TConstValue::Combine(TConstOp::Plus, TConstValue::Typed(&byteType), Int(1), types);
    ASSERT_EQ(bytes.Form(), TForm::Typed);
    EXPECT_EQ(bytes.Type(), &integerType);
    EXPECT_EQ(TConstValue::Prefixed(TConstOp::Minus, TConstValue::Typed(&byteType), types).Type(), &integerType);
    // A quotient is a real; an enumeration's value takes no arithmetic.
    EXPECT_EQ(TConstValue::Combine(TConstOp::Divide, int64Value, Int(2), types).Form(), TForm::Real);
    EXPECT_EQ(TConstValue::Combine(TConstOp::Plus, TConstValue::Typed(&enumType), Int(1), types).Form(),
              TForm::Unknown);
    // A known type doesn't make up for an unknown operand.
    EXPECT_EQ(TConstValue::Combine(TConstOp::Plus, int64Value, TConstValue::Unknown(), types).Form(),
              TForm::Unknown);
    // An untyped value the typed operand's type cannot hold widens it:
    // IOC_IN or SizeOf(T), IOC_IN = $80000000.
    const TConstValue integerValue = TConstValue::Typed(&integerType);
    // $80000000 is 2147483648, one above Integer's highest value, so the result moves up to Int64.
    // $7FFFFFFF in the next check still fits and leaves it Integer.
    EXPECT_EQ(TConstValue::Combine(TConstOp::Or, Int(0x80000000LL), integerValue, types).Type(), &int64Type);
    EXPECT_EQ(TConstValue::Combine(TConstOp::Or, Int(0x7FFFFFFF), integerValue, types).Type(), &integerType);
    // -2147483648 is Integer's lowest value, so the bound itself doesn't widen the type.
    EXPECT_EQ(TConstValue::Combine(TConstOp::Minus, integerValue, Int(-0x80000000LL), types).Type(), &integerType);
    const TConstValue huge = TConstValue::OfIntegerLiteral("$FFFFFFFFFFFFFFFF");
    // 2^64 - 1 is beyond Int64 too, which leaves UInt64 as the type that holds it.
    EXPECT_EQ(TConstValue::Combine(TConstOp::And, int64Value, huge, types).Type(), &uint64Type);
    // 200 fits a Byte, yet the result is Integer, because a Byte operand is raised before the two
    // are joined.
    EXPECT_EQ(TConstValue::Combine(TConstOp::And, TConstValue::Typed(&byteType), Int(200), types).Type(), &integerType);
}

// One integer of a range, which not known (a conditional value's), has no
// value to compute with: whatever joins it is nothing known.
TEST(ConstValue, AnIntegerOfARangeComputesNothing) {
    const TConstValue range = TConstValue::IntegerRange(1, 70000);
    ASSERT_EQ(range.Form(), TForm::IntegerRange);
    EXPECT_TRUE(range.Low() == Wide(1) && range.High() == Wide(70000));
    // The range is tried on both sides of each operator, as neither operand order may let its
    // bounds be computed with.
    for (TConstOp op : {TConstOp::Plus, TConstOp::Times, TConstOp::Shl, TConstOp::Or}) {
        EXPECT_EQ(TConstValue::Combine(op, range, Int(2), TConstTypes{}).Form(), TForm::Unknown);
        EXPECT_EQ(TConstValue::Combine(op, Int(2), range, TConstTypes{}).Form(), TForm::Unknown);
    }
    EXPECT_EQ(TConstValue::Prefixed(TConstOp::Minus, range, TConstTypes{}).Form(), TForm::Unknown);
    // A range of one value is that value.
    const TConstValue one = TConstValue::IntegerRange(5, 5);
    // Equal bounds leave no doubt about the value, so 5..5 has the Integer form and not
    // IntegerRange.
    ASSERT_EQ(one.Form(), TForm::Integer);
    EXPECT_TRUE(one.Int() == Wide(5));
}

}  // namespace
}  // namespace orl::test
