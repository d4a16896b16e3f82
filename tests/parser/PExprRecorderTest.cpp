// The expression recorder: when it records, how the expression's number
// reaches the references of its identifiers (target, other identifiers on
// the line, further index expressions), what declarations receive, and the
// skip mode.

#include "parser/PExprRecorder.h"

#include <gtest/gtest.h>

#include "model/PExpressionManager.h"
#include "model/PRefList.h"
#include "parser/PCodPars.h"
#include "tests/parser/ParserTestSupport.h"
#include "tests/TestRun.h"

namespace orl::testing_parser {
namespace {

class ExprRecorderTest : public ParserRunTest {
protected:
    void SetUp() override {
        ParserRunTest::SetUp();
        Main.ModuleName = "Main";
        Services.Modules[0] = &Main;
        Parser = std::make_unique<TCodeParser>(G(), &Main, "Main", nullptr, Uses, Main.Interfaced);
        Manager = new TExprManager(G());
        G().ExprManager.Reset(Manager, [](TExprManager* m) { delete m; });
        Manager->SetSelectedReports(TExprSelectedReports{rsWARN3});
        // The current location is line 4 of module 0.
        Parser->StartSource("\n\n\n\nX");
        Parser->GetNextToken();
        Recorder = std::make_unique<TExprRecorder>(Parser->Context());
    }
    void TearDown() override {
        Recorder.reset();
        Parser.reset();
        ParserRunTest::TearDown();
    }
    TPascalVariable* Var(const char* Name) { return NewPooledVariable(*TestRun, Name, TLoc{0, 1}, efModuleGlobal_Scope); }
    // An identifier of the expression: referenced on line 4, then resolved.
    void Identifier(TPascalVariable* V) {
        V->Refs().Add(TRef{TLoc{0, 4}, TKindSet{kfRead}});
        Recorder->UpdateAfterIdResolved(V);
    }
    void Text(const char* S) { Recorder->AddString(S); }

    TFakeServices Services;
    TFakeSourceModule Main;
    TModuleUsesLists Uses;
    std::unique_ptr<TCodeParser> Parser;
    TExprManager* Manager = nullptr;
    std::unique_ptr<TExprRecorder> Recorder;
};

TEST_F(ExprRecorderTest, NothingIsRecordedWithoutASelectedReport) {
    Manager->SetSelectedReports(TExprSelectedReports{});
    Recorder->StartRecording(exAssignment);
    EXPECT_FALSE(Recorder->IsRecording());
    Recorder->StopRecording();
    EXPECT_EQ(Manager->Count(), 1);  // only the placeholder
}

TEST_F(ExprRecorderTest, AssignmentTiesTargetAndOperandsToTheExpression) {
    TPascalVariable* a = Var("A");
    TPascalVariable* b = Var("B");
    TPascalVariable* c = Var("C");
    Recorder->StartRecording(exAssignment);
    Identifier(a);  // the target: resolved before any text of the right side
    Text("B");
    Identifier(b);
    Text("+");
    Text("C");
    Identifier(c);
    Text(";");
    Recorder->StopRecording();
    const std::uint32_t number = Recorder->LastExpressionIndex();
    ASSERT_GT(number, 0u);
    EXPECT_EQ(a->LastRef().Expression1, number);
    EXPECT_EQ(b->LastRef().Expression1, number);
    EXPECT_EQ(c->LastRef().Expression1, number);
    EXPECT_EQ(Recorder->MainObj(), a);
}

TEST_F(ExprRecorderTest, FurtherIndexExpressionsFillTheNextFreeNumber) {
    // I is used on the expressions' line and already tied to expression 7.
    TPascalVariable* i = Var("I");
    i->Refs().Add(TRef{TLoc{0, 4}, TKindSet{kfRead}, nullptr, nullptr, nullptr, nullptr, 7, 0, 0});
    std::uint32_t expected[3] = {7, 0, 0};
    // The second index fills Expression2, the third and fourth Expression3.
    for (int round = 0; round < 3; ++round) {
        Recorder->StartRecording(exIndex);
        Text("I");
        Recorder->UpdateAfterIdResolved(i);
        Text("+");
        Text("1");
        Text("]");
        Recorder->StopRecording();
        const std::uint32_t number = Recorder->LastExpressionIndex();
        ASSERT_GT(number, 0u);
        expected[round == 0 ? 1 : 2] = number;
        const TRef ref = i->Refs().GetLocation(0);
        EXPECT_EQ(ref.Expression1, expected[0]) << round;
        EXPECT_EQ(ref.Expression2(), expected[1]) << round;
        EXPECT_EQ(ref.Expression3(), expected[2]) << round;
    }
}

TEST_F(ExprRecorderTest, ConditionNumbersDoNotOverwriteAFullReference) {
    TPascalVariable* n = Var("N");
    n->Refs().Add(TRef{TLoc{0, 4}, TKindSet{kfRead}, nullptr, nullptr, nullptr, nullptr, 1, 2, 3});
    Recorder->StartRecording(exToCondition);
    Text("N");
    Recorder->UpdateAfterIdResolved(n);
    Text("do");
    Recorder->StopRecording();
    const TRef ref = n->LastRef();
    EXPECT_EQ(ref.Expression1, 1u);
    EXPECT_EQ(ref.Expression2(), 2u);
    EXPECT_EQ(ref.Expression3(), 3u);
}

TEST_F(ExprRecorderTest, ConstantsAndArrayBoundsReceiveTheirExpressions) {
    struct TCase {
        TExprType Kind;
        int Expressions, Low, High;
    } cases[] = {{exConstDeclaration, 1, 0, 0}, {exArrayLowDeclaration, 0, 1, 0}, {exArrayHighDeclaration, 0, 0, 1}};
    for (const TCase& c : cases) {
        TPascalConstant* constant = NewPooledConstant(*TestRun, "K", TLoc{0, 4}, efModuleGlobal_Scope, ktInt32);
        Parser->Context().PendingIds()->Clear();
        Parser->Context().PendingIds()->Add(constant);
        Recorder->StartRecording(c.Kind);
        Text("10");
        Text(";");
        Recorder->StopRecording();
        EXPECT_EQ(static_cast<int>(constant->Expressions().size()), c.Expressions) << int(c.Kind);
        EXPECT_EQ(static_cast<int>(constant->LowArray().size()), c.Low) << int(c.Kind);
        EXPECT_EQ(static_cast<int>(constant->HighArray().size()), c.High) << int(c.Kind);
    }
}

TEST_F(ExprRecorderTest, SkipModeEndsTheRecordingAndRefusesNewOnes) {
    Recorder->StartRecording(exIfCondition);
    Text("X");
    Text("then");
    Recorder->StartSkipRecording();
    EXPECT_FALSE(Recorder->IsRecording());
    EXPECT_GT(Recorder->LastExpressionIndex(), 0u);  // the running recording was finished
    Recorder->StartRecording(exIfCondition);
    EXPECT_FALSE(Recorder->IsRecording());
    Recorder->StopSkipRecording();
    Recorder->StartRecording(exIfCondition);
    EXPECT_TRUE(Recorder->IsRecording());
}

}  // namespace
}  // namespace orl::testing_parser
