// Pending calls of overloaded routines: literal values of arguments, the
// elements of identifier arguments, and the stack of nested calls.

#include "parser/POverloa.h"

#include <gtest/gtest.h>

#include <locale>

#include "tests/parser/ParserTestSupport.h"
#include "tests/TestRun.h"

namespace orl::testing_parser {
namespace {

TEST(OverloadCallParam, LiteralValues) {
    struct TCase {
        TOverloadParamDataType Type;
        const char* Text;
        std::int64_t Int;
        long double Float;
    } cases[] = {
        {tpInteger, "42", 42, 0},
        {tpInteger, "-7", -7, 0},
        {tpInteger, "$FF", 255, 0},
        {tpInteger, "9223372036854775807", INT64_MAX, 0},
        {tpInteger, "2+3", 5, 0},          // not a literal: the evaluator's value
        {tpInteger, "nonsense", 0, 0},     // neither: the value stays
        {tpFloat, "1.5", 0, 1.5L},
        {tpFloat, "2.5E2", 0, 250.0L},
        {tpFloat, "x.y", 0, 0},
        {tpAnsiString, "12", 0, 0},        // strings keep no value
    };
    for (const TCase& c : cases) {
        TOverloadCallParam param(TLoc{0, 1});
        param.SetDataType(c.Type);
        param.SetValue(c.Text);
        EXPECT_EQ(param.IntValue(), c.Int) << c.Text;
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
    param.SetValue("1.5");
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
    one->SetValue("1");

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
