/*
 * Builds the periphery of an analysis run twice in one process and checks that the second build
 * does not depend on the first. BuildOneRun fills the expression manager, the cache of reference
 * lists and the source objects, and the tests read the results back. Pooled objects are created in
 * whichever run TestRun points to, so TestRun has to be switched in step with the globals.
 */
#include "model/PRunPeriphery.h"

#include <gtest/gtest.h>

#include "model/PExpressionManager.h"
#include "model/PListOfRefListsCache.h"
#include "model/PRefList.h"
#include "model/PSourceObjects.h"
#include "model/PStruct.h"
#include "model/PMathFunctionNames.h"
#include "ModelTestSupport.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

using testing_model::ModelRun;

class PeripheryRun : public ModelRun {};

// What one run builds of the periphery; the state frees all of it. Run twice
// under the leak checker, nothing may stay behind.
void BuildOneRun(TAnalysisGlobals& G) {
    CreateRunPeriphery(G);
    RegisterEvaluatorNames(G, G.StringTable());
    TExprManager& M = *G.ExprManager.Get();
    M.SetSelectedReports({rsWARN3});
    for (const char* S : {"a", "+", "'x'"}) M.AddString(S);
    M.MakeExpression(TLoc{3, 1}, exAssignment, 0, nullptr, true);
    M.AddString("7");
    M.MakeExpression(TLoc{3, 2}, exConstDeclaration, -1, nullptr, false);
    M.CommentsBag().MixedOps->Add(std::make_unique<TExprComment>());

    TRefListCache& Cache = *G.UisRefListCache.Get();
    auto Lists = std::make_unique<TListOfRefLists>(true);
    Lists->Add(new TRefList());
    Lists->Add(new TRefList());
    // V is created in *TestRun while the rest is built in G, so the caller has to point TestRun at
    // the same globals first.
    auto* V = NewPooledVariable(*TestRun, "V", TLoc{3, 3}, efLocal_Scope);
    EXPECT_TRUE(Cache.Add(TRefListKey{V, nullptr}, std::move(Lists)));
    // The key is taken: this empty list is refused and the first one stays, so the count read
    // below is 2, not 0.
    EXPECT_FALSE(Cache.Add(TRefListKey{V, nullptr}, std::make_unique<TListOfRefLists>(true)));
    ASSERT_NE(Cache.Find(TRefListKey{V, nullptr}), nullptr);
    EXPECT_EQ(Cache.Find(TRefListKey{V, nullptr})->Count(), 2);
    EXPECT_TRUE(Cache.Find(TRefListKey{V, nullptr})->Cached());
    EXPECT_EQ(Cache.Find(TRefListKey{nullptr, nullptr}), nullptr);

    auto All = TAllSourceObjects::Create(G.StringTable());
    All->AddCodeModule("UnitA", 3)->AddObjRef(V, 2);
    All->AddCodeModule("UnitB", 4);
    All->DeleteCodeModule("UnitB");
}

TEST_F(PeripheryRun, TwoRunsLeaveNothingBehind) {
    BuildOneRun(G());
    EXPECT_EQ(G().ExprManager.Get()->Count(), 3);
    EXPECT_FALSE(G().ExprManager.Get()->SelectedReports().Empty());

    // A second run in the same process, as the driver makes it.
    TestRun = nullptr;
    auto Second = std::make_unique<TAnalysisGlobals>();
    TestRun = Second.get();
    BuildOneRun(*Second);
    EXPECT_EQ(Second->ExprManager.Get()->Count(), 3);
    EXPECT_TRUE(IsEvaluatorFunctionKey(*TestRun, Second->StringTable().GetKey("sqrt")));
    // Cleared before the globals are freed, so that TestRun does not point at a dead run;
    // afterwards the fixture's run is current again.
    TestRun = nullptr;
    Second.reset();
    TestRun = &G();
}

TEST_F(PeripheryRun, ANewRunForgetsTheIntrinsicsOfTheLast) {
    auto* Length = NewPooledFunction(*TestRun, "Length", TLoc{1, 1}, efSystem_Scope);
    ExprIntrinsicSlots(*TestRun).Length = Length;
    CreateRunPeriphery(G());
    EXPECT_EQ(ExprIntrinsicSlots(*TestRun).Length, nullptr);
    // With the slot empty the function counts as a plain call, although it is still named Length:
    // the slot decides, not the name.
    EXPECT_EQ(ObjToExprToken(Length), etSubCall);
}

}  // namespace
}  // namespace orl
