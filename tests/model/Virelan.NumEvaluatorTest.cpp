/*
 * Runs arithmetic expressions given as text through TNumEvaluator and through EvalFloatExpression
 * and EvalIntExpression, and compares the values and the error state. Two tables drive the broad
 * checks, one of texts with a value and one of failing texts; the remaining tests cover rounding,
 * reuse, operator words, extreme input, text output and name keys. With the class the order is
 * SetExpression, a read such as AsFloat, then LastError, because the tests rely on the code only
 * after a read.
 */
#include "model/Virelan.NumEvaluator.h"

#include "foundation/Virelan.StringTable.h"
#include "source/PSourceRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace orl {
namespace {

// Some rows worth tracing: 1+2 shl 2 is 9 because shl binds before +, so 1+8. 6 Or 3 And 1 is 7
// because And goes first, leaving 6 or 1. -1 shr 60 is 15 because zero bits are shifted in and 4
// of the 64 one bits remain. 1 shl 65 is 2 because the count wraps at 64.
struct ValueCase {
    const char* text;
    double value;
};

// Precedence, associativity, integer operators, functions and number forms.
const ValueCase kValueCases[] = {
    {"2+3*4", 14}, {"2^3^2", 512}, {"-2^2", -4}, {"2^-2", 0.25}, {"(1+2)*3", 9},
    {"10-4-3", 3}, {"100/10/5", 2}, {" 1 +\t2 ", 3}, {"+5", 5}, {"--3", 3},
    {"7 div 2", 3}, {"-7 div 2", -3}, {"7 mod 3", 1}, {"-7 mod 3", -1}, {"7 DIV 2", 3},
    {"1 shl 4", 16}, {"-1 shr 60", 15}, {"1 shl 65", 2}, {"6 and 3", 2}, {"6 or 3", 7},
    {"6 xor 3", 5}, {"6 Or 3 And 1", 7}, {"1+2 shl 2", 9},
    {"not(0)", -1}, {"hi(258)", 1}, {"lo(258)", 2}, {"round(2.5)", 2}, {"round(3.5)", 4},
    {"round(-2.5)", -2}, {"trunc(-2.7)", -2}, {"int(-2.7)", -2}, {"frac(-2.75)", -0.75},
    {"pi", 3.141592653589793}, {"SQRT(16)", 4}, {"sqr(-3)", 9}, {"sin(pi)", 0},
    {"cos(0)", 1}, {"exp(0)", 1}, {"ln(1)", 0}, {"arctan(0)", 0}, {"2*pi", 2 * 3.141592653589793},
    {".5", 0.5}, {"1.5e2", 150}, {"25e-1", 2.5}, {"1E+3", 1000}, {"5.", 5},
    {"1e-13", 0},  // magnitudes up to 1e-12 become exactly 0
};

TEST(NumEvaluator, ValuesWithoutError) {
    for (const auto& c : kValueCases) {
        SCOPED_TRACE(c.text);
        TNumEvaluator e;
        e.SetExpression(c.text);
        // The comparison allows 4 units in the last place, which is next to nothing around 0:
        // sin(pi) must give 0, not the 1.2e-16 of plain floating point.
        EXPECT_DOUBLE_EQ(e.AsFloat(), c.value);
        EXPECT_EQ(e.LastError(), 0);
        // Starts as true, so the check below holds only if the call clears it.
        bool err = true;
        EXPECT_DOUBLE_EQ(EvalFloatExpression(c.text, err), c.value);
        EXPECT_FALSE(err);
    }
}

struct ErrorCase {
    const char* text;
    int code;  // expected LastError; -1: any non-zero code
};

const ErrorCase kErrorCases[] = {
    {"abs(1)", -1},  // a name the function table lacks
    // A name the table lacks pushes nothing: the stack checks end with 155.
    {"abs", TNumEvaluator::ErrMalformed},
    {"foo", TNumEvaluator::ErrMalformed},
    {"2 + Foo * 3", TNumEvaluator::ErrMalformed},
    {"Foo + 1", TNumEvaluator::ErrMalformed},
    {"-foo", TNumEvaluator::ErrMalformed},
    {"2*", TNumEvaluator::ErrMalformed},
    {"(1", TNumEvaluator::ErrMalformed},
    {"1 = 1", TNumEvaluator::ErrMalformed},
    {"1,2", TNumEvaluator::ErrMalformed},
    {"$10", -1},
    {"1 ? 2", -1},
    {"sin 1", -1},
    {"sin(1", TNumEvaluator::ErrNoRightParen},
    {"7 div 0", TNumEvaluator::ErrMalformed},  // 154 first, then the missing value
    {"7 mod 0", TNumEvaluator::ErrMalformed},
    {"1.2.3", TNumEvaluator::ErrBadNumber},
    {"1e", TNumEvaluator::ErrBadNumber},
    {"2e*3", -1},
    {"1e+", -1},
    {"*", -1},
    {")", -1},
    {"   ", -1},
};

TEST(NumEvaluator, MalformedOrFailingExpressionsSetAnErrorAndTerminate) {
    for (const auto& c : kErrorCases) {
        SCOPED_TRACE(c.text);
        TNumEvaluator e;
        e.SetExpression(c.text);
        e.AsFloat();
        // A row with -1 pins the failure but leaves the choice of code open.
        if (c.code == -1)
            EXPECT_NE(e.LastError(), 0);
        else
            EXPECT_EQ(e.LastError(), c.code);
        bool err = false;
        EvalIntExpression(c.text, err);
        EXPECT_TRUE(err);
        // Cleared again so that the second call has to set it by itself.
        err = false;
        EvalFloatExpression(c.text, err);
        EXPECT_TRUE(err);
    }
}

TEST(NumEvaluator, EmptyTextAndIntegerRounding) {
    TNumEvaluator e;
    EXPECT_EQ(e.AsInt64(), 0);
    EXPECT_EQ(e.LastError(), TNumEvaluator::ErrEmpty);

    bool err = true;
    // Empty text is 0 without an error here, while the class reports ErrEmpty; blanks alone are an
    // error in both.
    EXPECT_EQ(EvalIntExpression("", err), 0);
    EXPECT_FALSE(err);
    // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(EvalIntExpression("2.5", err), 2);
    EXPECT_FALSE(err);
    EXPECT_EQ(EvalIntExpression("3.5", err), 4);
    EXPECT_EQ(EvalIntExpression("-1 shr 60", err), 15);
    EXPECT_FALSE(err);
}

TEST(NumEvaluator, FloatDivisionByZeroIsAValueButHasNoIntegerValue) {
    TNumEvaluator e;
    e.SetExpression("1/0");
    EXPECT_TRUE(std::isinf(e.AsFloat()));
    EXPECT_EQ(e.LastError(), 0);
    e.SetExpression("ln(-1)");
    EXPECT_TRUE(std::isnan(e.AsFloat()));
    EXPECT_EQ(e.LastError(), 0);

    // Without an integer of its own a value rounds to the smallest 64-bit
    // integer, and that is no error.
    e.SetExpression("1/0");
    EXPECT_EQ(e.AsInt64(), INT64_MIN);
    EXPECT_EQ(e.LastError(), 0);
    // Infinities of either sign, NaN and values beyond 64 bits share this one result, so the sign
    // of -1/0 is lost.
    for (const char* text : {"1/0", "-1/0", "ln(-1)", "1e300", "round(1/0)", "trunc(1e300)", "(1/0) div 1"}) {
        bool err = true;
        EXPECT_EQ(EvalIntExpression(text, err), INT64_MIN) << text;
        EXPECT_FALSE(err) << text;
    }
}

TEST(NumEvaluator, ReadsEvaluateAfreshWithoutLeftovers) {
    TNumEvaluator e;
    e.SetExpression("(1");
    e.AsFloat();
    EXPECT_NE(e.LastError(), 0);
    e.SetExpression("2+3");
    EXPECT_DOUBLE_EQ(e.AsFloat(), 5);
    EXPECT_EQ(e.LastError(), 0);
    // A second read without a new SetExpression must not find remains of the first on the stack.
    EXPECT_DOUBLE_EQ(e.AsFloat(), 5);
}

TEST(NumEvaluator, WordOperatorsAreReplacedInsideWordsToo) {
    TNumEvaluator e;
    e.SetExpression("a XOR b or c Div d");
    // XOR must be matched as a whole; replacing its "or" first would leave "x]".
    EXPECT_EQ(e.Expression(), "a @ b ] c & d");
    e.SetExpression("random");
    // The "and" inside "random" turns into "[", so a name holding an operator word does not
    // survive SetExpression.
    EXPECT_EQ(e.Expression(), "r[om");
}

TEST(NumEvaluator, HostileInputTerminates) {
    TNumEvaluator e;
    e.SetExpression(std::string(100000, '('));
    e.AsFloat();
    EXPECT_NE(e.LastError(), 0);
    // Two signs as in --3 evaluate, but 5000 of them must end in an error.
    e.SetExpression(std::string(5000, '-') + "1");
    e.AsFloat();
    EXPECT_NE(e.LastError(), 0);
    e.SetExpression("1e999999999999");
    EXPECT_TRUE(std::isinf(e.AsFloat()));
    e.SetExpression("1e-999999999999");
    EXPECT_DOUBLE_EQ(e.AsFloat(), 0);
    e.SetExpression(std::string("1") + '\0' + "+2");
    e.AsFloat();  // an embedded NUL ends the text
}

TEST(NumEvaluator, AsStringUsesDecimalPoint) {
    TNumEvaluator e;
    e.SetExpression("3/2");
    EXPECT_EQ(e.AsString(), "1.5");
    e.SetExpression("10^20");
    EXPECT_EQ(e.AsString(), "1E20");
    e.SetExpression("1/3");
    // Output stops at 15 significant digits.
    EXPECT_EQ(e.AsString(), "0.333333333333333");
}

TEST(NumEvaluator, FunctionNameKeys) {
    TSourceRun run;
    TStringTable t(false);
    // Added before registration and in capitals, to show that the lookup ignores case and
    // registration reuses the key.
    const int absKey = t.AddString("ABS");
    const int otherKey = t.AddString("Other");
    RegisterEvaluatorNames(run, t);
    // A name already present keeps its single key.
    EXPECT_EQ(t.GetKey("abs"), absKey);
    EXPECT_TRUE(IsEvaluatorFunctionKey(run, absKey));
    EXPECT_TRUE(IsEvaluatorFunctionKey(run, t.GetKey("Trunc")));
    EXPECT_TRUE(IsEvaluatorFunctionKey(run, t.GetKey("pi")));
    EXPECT_FALSE(IsEvaluatorFunctionKey(run, otherKey));
    EXPECT_FALSE(IsEvaluatorFunctionKey(run, TStringTable::NoKey));
    EXPECT_FALSE(IsEvaluatorFunctionKey(run, 0));
}

}  // namespace
}  // namespace orl
