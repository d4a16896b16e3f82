// Pending calls of overloaded routines: literal values of arguments, the
// elements of identifier arguments, and the stack of nested calls.

#include "parser/POverloa.h"

#include <gtest/gtest.h>

#include <locale>

#include "foundation/NumberLiteral.h"
#include "tests/parser/ParserTestSupport.h"
#include "tests/TestRun.h"

namespace orl::testing_parser {
namespace {

// What the parser gives an argument of an integer or real literal: the
// literal's value as the scanner's text reads, negated after a minus.
void SetLiteral(TOverloadCallParam& Param, const char* Text, bool Negative) {
    if (Param.DataType() == tpInteger) {
        if (const auto literal = ReadIntegerLiteral(Text)) Param.SetIntegerValue(*literal, Negative);
    } else if (Param.DataType() == tpFloat) {
        if (const auto value = ReadRealLiteral(Text)) Param.SetRealValue(Negative ? -*value : *value);
    }
}

TEST(OverloadCallParam, LiteralValues) {
    struct TCase {
        TOverloadParamDataType Type;
        const char* Text;
        bool Negative;
        std::int64_t Int;
        bool Unsigned;
        long double Float;
    } cases[] = {
        {tpInteger, "42", false, 42, false, 0},
        {tpInteger, "7", true, -7, false, 0},
        {tpInteger, "$FF", false, 255, false, 0},
        {tpInteger, "$FF", true, -255, false, 0},
        {tpInteger, "%101", false, 5, false, 0},
        {tpInteger, "1_000", false, 1000, false, 0},
        {tpInteger, "9223372036854775807", false, INT64_MAX, false, 0},
        {tpInteger, "9223372036854775808", true, INT64_MIN, false, 0},
        {tpInteger, "$FFFFFFFFFFFFFFFF", false, -1, false, 0},  // the full pattern
        // A decimal literal beyond Int64's range is a UInt64's value.
        {tpInteger, "9223372036854775808", false, INT64_MIN, true, 0},
        {tpInteger, "18446744073709551615", false, -1, true, 0},
        // None: below Int64's, beyond 64 bits, or no literal.
        {tpInteger, "9223372036854775809", true, 0, false, 0},
        {tpInteger, "18446744073709551616", false, 0, false, 0},
        {tpInteger, "2+3", false, 0, false, 0},
        {tpInteger, "nonsense", false, 0, false, 0},
        {tpFloat, "1.5", false, 0, false, 1.5L},
        {tpFloat, "2.5", true, 0, false, -2.5L},
        {tpFloat, "2.5E2", false, 0, false, 250.0L},
        {tpFloat, "1.5e3", false, 0, false, 1500.0L},
        {tpFloat, "2_500.25", false, 0, false, 2500.25L},
        {tpFloat, "x.y", false, 0, false, 0},
        {tpFloat, "inf", false, 0, false, 0},
        {tpAnsiString, "12", false, 0, false, 0},  // strings keep no value
    };
    for (const TCase& c : cases) {
        TOverloadCallParam param(TLoc{0, 1});
        param.SetDataType(c.Type);
        SetLiteral(param, c.Text, c.Negative);
        EXPECT_EQ(param.IntValue(), c.Int) << c.Text;
        EXPECT_EQ(param.UnsignedValue(), c.Unsigned) << c.Text;
        EXPECT_EQ(param.FloatValue(), c.Float) << c.Text;
    }
}

TEST(OverloadCallParam, FloatsReadWithADotWhateverTheLocale) {
    std::locale previous = std::locale::global(std::locale::classic());
    try {
        std::locale::global(std::locale("de_DE.UTF-8"));
    } catch (const std::runtime_error&) {
        // The comma locale is not installed; the classic one still checks the reading.
    }
    TOverloadCallParam param(TLoc{0, 1});
    param.SetDataType(tpFloat);
    SetLiteral(param, "1.5", false);
    std::locale::global(previous);
    EXPECT_EQ(param.FloatValue(), 1.5L);
}

class OverloadCallsTest : public ParserRunTest {};

TEST_F(OverloadCallsTest, NestedCallsAndTheirArguments) {
    TAbsSubprog* f = NewPooledFunction(*TestRun, "F", TLoc{0, 1}, efModuleGlobal_Scope);
    TAbsSubprog* g = NewPooledFunction(*TestRun, "G", TLoc{0, 2}, efModuleGlobal_Scope);
    TAbsSubprog* caller = NewPooledProcedure(*TestRun, "Run", TLoc{0, 3}, efModuleGlobal_Scope);
    TPascalVariable* x = NewPooledVariable(*TestRun, "X", TLoc{0, 4}, efLocal_Scope);
    TOverloadCallsStack stack;
    IOverloadCalls& calls = stack;

    // F(G(1), X): F's call opens first, G's inside it.
    calls.PushCall(f, caller, TLoc{0, 6}, 0);
    EXPECT_TRUE(calls.ExistsCall(f, caller));
    EXPECT_FALSE(calls.ExistsCall(f, nullptr));
    calls.PushCall(g, caller, TLoc{0, 6}, 0);
    ASSERT_EQ(stack.Peek()->CalledSub(), g);
    TOverloadCallParam* one = stack.Peek()->AddParam(TLoc{0, 5});
    one->SetDataType(tpInteger);
    SetLiteral(*one, "1", false);

    std::unique_ptr<TOverloadCall> inner = stack.Pop();
    ASSERT_EQ(inner->Params().size(), 1u);
    EXPECT_EQ(inner->Params()[0]->IntValue(), 1);
    EXPECT_FALSE(calls.ExistsCall(g, caller));

    TOverloadCallParam* second = stack.Peek()->AddParam(TLoc{0, 5});
    second->SetDataType(tpIdentifier);
    second->AddObj(x, 3);
    ASSERT_EQ(stack.Peek()->Params().size(), 1u);
    EXPECT_EQ(second->Objs(), std::vector<TAbsBaseElement*>{x});
    EXPECT_EQ(second->ObjsRefIndex(), std::vector<int>{3});
    EXPECT_EQ(stack.Pop()->CalledSub(), f);
    EXPECT_TRUE(stack.Empty());
    EXPECT_EQ(stack.Pop(), nullptr);
}

}  // namespace
}  // namespace orl::testing_parser
