/*
 * Checks how a case statement is modelled as a chain of nested branches. A label after the first
 * lives in the else block of the label before it, so the ends, levels and parent blocks of the
 * labels depend on one another. The tests build a case, close it or add an else part, and read the
 * block borders back; others ask about assignments per branch and the selector's enum type. The
 * last test covers a separate collector that groups locations by object address and needs no run.
 */
#include "model/PStructure.h"

#include <gtest/gtest.h>

#include "foundation/ListErrors.h"
#include "foundation/StringList.h"
#include "model/PCaseLoc.h"
#include "ModelTestSupport.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

using testing_model::ModelRun;

constexpr TModIndex M = 3;
TLoc L(int Line) { return TLoc{M, Line}; }

class CaseRun : public ModelRun {};

// case on line 10, labels on 11, 13 and 15, end on 17.
struct TThreeLabels {
    // The labels point back at Case, which is left open here: a test ends the last branch with
    // SetStopLoc or CreateElseBlock.
    explicit TThreeLabels(TStructure* Parent = nullptr) : Case(L(10), Parent) {
        for (int Line : {11, 13, 15}) Labels.push_back(TCaseLabel::Create(L(Line), Case));
    }
    TCaseStructure Case;
    std::vector<TCaseLabel*> Labels;
};

TEST_F(CaseRun, LabelGeometryAfterTheEnd) {
    TIfStructure Outer(L(5), nullptr);
    TThreeLabels T(&Outer);
    T.Case.SetStopLoc(L(17));

    const int Level = T.Case.Level();
    EXPECT_EQ(Level, 1);
    // A branch ends on the line before whatever follows it: 13 - 1 = 12, 15 - 1 = 14, and 17 - 1 =
    // 16 for the last.
    const int MainStops[] = {12, 14, 16};
    for (int I = 0; I < 3; ++I) {
        SCOPED_TRACE(I);
        TCaseLabel& Label = *T.Labels[static_cast<size_t>(I)];
        // The three labels end together, because a label includes its else block and with it the
        // labels after it.
        EXPECT_EQ(Label.StopLoc().Line, 16);
        EXPECT_EQ(Label.MainBlock()->StartLoc().Line, 11 + 2 * I);
        EXPECT_EQ(Label.MainBlock()->StopLoc().Line, MainStops[I]);
        // The first label shares the case's level 1; the nested ones have 2 and 3.
        EXPECT_EQ(Label.Level(), Level + I);
        EXPECT_EQ(Label.ParentStructure(), &T.Case);
        EXPECT_EQ(Label.ParentCase(), &T.Case);
    }
    EXPECT_EQ(T.Labels[0]->ElseBlock()->StartLoc().Line, 13);
    EXPECT_EQ(T.Labels[0]->ElseBlock()->StopLoc().Line, 16);
    EXPECT_EQ(T.Labels[2]->ElseBlock(), nullptr);
    EXPECT_EQ(T.Case.MainBlock()->StartLoc().Line, 11);
    EXPECT_EQ(T.Case.MainBlock()->StopLoc().Line, 16);
    EXPECT_FALSE(T.Case.HasElseBlock());
    EXPECT_FALSE(T.Case.CoversAllValues());
}

TEST_F(CaseRun, LaterLabelsAndNestedStructuresKeepAParentBlock) {
    TThreeLabels T;
    // The first label sits in the case's main block, every later one in the
    // else block of the label before it.
    EXPECT_EQ(T.Labels[0]->ParentBlock(), T.Case.MainBlock());
    EXPECT_EQ(T.Labels[1]->ParentBlock(), T.Labels[0]->ElseBlock());
    EXPECT_EQ(T.Labels[2]->ParentBlock(), T.Labels[1]->ElseBlock());
    for (TCaseLabel* Label : T.Labels) EXPECT_NE(Label->ParentBlock(), nullptr);

    // A structure inside a branch goes to the label's main block.
    TIfStructure InBranch(L(16), T.Labels[2]);
    EXPECT_EQ(InBranch.ParentBlock(), T.Labels[2]->MainBlock());

    // The case's else part lives in the last label; what begins there finds it.
    T.Case.CreateElseBlock(L(17), tsAlone);
    EXPECT_TRUE(T.Case.HasElseBlock());
    // The case itself answers nullptr although HasElseBlock is true, so the block must be reached
    // through the last label or CurrentBlock.
    EXPECT_EQ(T.Case.ElseBlock(), nullptr);
    ASSERT_NE(T.Labels[2]->ElseBlock(), nullptr);
    EXPECT_EQ(T.Case.CurrentBlock(), T.Labels[2]->ElseBlock());
    TWhileStructure InElse(L(18), &T.Case);
    EXPECT_EQ(InElse.ParentBlock(), T.Labels[2]->ElseBlock());
    EXPECT_EQ(T.Labels[2]->MainBlock()->StopLoc().Line, 16);
    // With tsAlone the block starts on the line after the given 17.
    EXPECT_EQ(T.Labels[2]->ElseBlock()->StartLoc().Line, 18);
}

TEST_F(CaseRun, ElseStatusDecidesWhereTheLastBranchEnds) {
    TThreeLabels First;
    First.Case.CreateElseBlock(L(17), tsFirst);
    EXPECT_EQ(First.Labels[2]->StopLoc().Line, 16);
    EXPECT_EQ(First.Case.MainBlock()->StopLoc().Line, 16);
    EXPECT_EQ(First.Labels[2]->ElseBlock()->StartLoc().Line, 17);

    TCaseStructure NoLabel(L(10), nullptr);  // broken source: else without a label
    // With no label to take the else part, the case holds the block itself.
    NoLabel.CreateElseBlock(L(11), tsAlone);
    EXPECT_TRUE(NoLabel.HasElseBlock());
    EXPECT_NE(NoLabel.ElseBlock(), nullptr);
}

TEST_F(CaseRun, LocsInSameBlockAndEveryBranch) {
    TThreeLabels T;
    T.Case.CreateElseBlock(L(17), tsAlone);
    T.Case.SetStopLoc(L(19));
    EXPECT_TRUE(T.Case.LocsInSameBlock(L(5), L(6)));  // before the first label
    EXPECT_TRUE(T.Case.LocsInSameBlock(L(13), L(14)));

    auto* X = NewPooledVariable(*TestRun, "X", L(1), efLocal_Scope);
    auto Set = [X](int Line) {
        TRef R;
        R.Loc = L(Line);
        R.Kind = {kfSet};
        X->Refs().Add(R);
    };
    // One assignment for each labelled branch: 11-12, 13-14 and 15-16. The else part starts at 18
    // and has none yet.
    for (int Line : {12, 14, 16}) Set(Line);
    EXPECT_FALSE(T.Case.ObjSetInEveryBranch(X));  // not in the else part
    Set(18);
    EXPECT_TRUE(T.Case.ObjSetInEveryBranch(X));
}

TEST_F(CaseRun, SelectorTypeFromTheFirstTypedConstant) {
    TCaseStructure Case(L(10), nullptr);
    TCaseLabel* Label = TCaseLabel::Create(L(11), Case);
    auto* Plain = NewPooledConstant(*TestRun, "Plain", L(2), efLocal_Scope, ktInt32);
    auto* Color = NewPooledType(*TestRun, "TColor", L(1), efInterfaced_Scope, ktEnum);
    auto* Shape = NewPooledType(*TestRun, "TShape", L(1), efInterfaced_Scope, ktEnum);
    auto* Red = NewPooledConstant(*TestRun, "Red", L(1), efInterfaced_Scope, ktEnum);
    Red->SetOwner(Color);
    auto* Box = NewPooledConstant(*TestRun, "Box", L(1), efInterfaced_Scope, ktEnum);
    Box->SetOwner(Shape);

    // Plain has no owning enum type, so the selector type stays open.
    Label->AddCaseList(Plain, Plain);
    EXPECT_EQ(Case.SelectorType(), nullptr);
    Label->AddCaseList(Red, Red);
    EXPECT_EQ(Case.SelectorType(), Color);
    // Box belongs to TShape, but the first type found stands.
    Label->AddCaseList(Box, Box);
    EXPECT_EQ(Case.SelectorType(), Color);
    // A single value is stored as a range with equal ends, so index 1 is Red in both lists.
    ASSERT_EQ(Label->CaseListsLow().size(), 3u);
    EXPECT_EQ(Label->CaseListsHigh()[1], Red);

    TStringList SL;
    Case.DebugDisplay(TestRun, SL, 0);
    EXPECT_NE(SL.IndexOf("SelectorType: TColor"), -1);
    EXPECT_NE(SL.IndexOf("CaseLabel[0]:"), -1);
    EXPECT_NE(SL.IndexOf("  CaseListsLow[1]=Red"), -1);
}

TEST(BadCaseElements, LocationsCollectPerElement) {
    auto Bad = TBadCaseElements::Create();
    // The addresses of A and B stand for two elements; the numbers stored in them do not matter.
    int A = 0, B = 0;
    Bad->AddLocation("first", L(1), &A);
    Bad->AddLocation("other", L(2), &B);
    Bad->AddLocation("second", L(3), &A);
    ASSERT_EQ(Bad->Count(), 2);
    EXPECT_EQ(Bad->GetObject(0), &A);
    const auto& Locs = Bad->GetElement(0).BadCaseLocations();
    ASSERT_EQ(Locs.size(), 2u);
    EXPECT_EQ(Locs[0].Caption, "first");
    EXPECT_EQ(Locs[1].Location, L(3));
    // Valid indexes run from 0 to Count - 1, so with two entries 2 is already out of range.
    EXPECT_THROW(Bad->GetElement(2), EListError);
    EXPECT_THROW(Bad->GetElement(-1), EListError);
    EXPECT_THROW(Bad->Delete(2), EListError);

    // A deleted element starts a new entry at the end when it comes back.
    Bad->Delete(0);
    ASSERT_EQ(Bad->Count(), 1);
    Bad->AddLocation("again", L(4), &A);
    // B moved down to index 0 and kept its first location, so this is its second; A's new entry at
    // index 1 has one.
    Bad->AddLocation("more", L(5), &B);
    ASSERT_EQ(Bad->Count(), 2);
    EXPECT_EQ(Bad->GetObject(1), &A);
    EXPECT_EQ(Bad->GetElement(1).BadCaseLocations().size(), 1u);
    EXPECT_EQ(Bad->GetElement(0).BadCaseLocations().size(), 2u);
}

}  // namespace
}  // namespace orl
