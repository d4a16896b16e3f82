/*
 * Checks that registering the evaluator's function names in a string table lets the run recognise
 * them by key, and that other keys are rejected.
 */
#include "model/PMathFunctionNames.h"

#include <gtest/gtest.h>

#include "foundation/Virelan.StringTable.h"
#include "source/PSourceRun.h"

namespace orl {
namespace {

TEST(MathFunctionNames, FunctionNameKeys) {
    TSourceRun run;
    TStringTable t(false);
    // Added before registration and in capitals, so that registering must reuse this key.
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
