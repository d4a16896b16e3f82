// The parser context: its reactions to tokens, statement counting, decision
// points, the call and routine stacks and the expression-recording triggers.

#include "parser/PContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/PCodElem.h"
#include "model/PObjPool.h"
#include "parser/PAbsPars.h"
#include "parser/PStackError.h"
#include "tests/parser/ParserTestSupport.h"
#include "tests/TestRun.h"

namespace orl::testing_parser {
namespace {

// Records what the context asks of an expression recorder.
class TFakeRecorder : public IExprRecorder {
public:
    // Keeps the calls in order as "start N", the recorded text and "stop", so one vector
    // comparison checks both content and sequence.
    std::vector<std::string> Log;
    bool Running = false;
    TExprType Kind = exNone;

    void StartRecording(TExprType Typ) override {
        Running = true;
        Kind = Typ;
        Log.push_back("start " + std::to_string(static_cast<int>(Typ)));
    }
    void StopRecording() override {
        // A stop is logged only while a recording runs, so repeated stops leave no trace and the
        // log shows real ends alone.
        if (Running) Log.push_back("stop");
        Running = false;
    }
    bool IsRecording() const override { return Running; }
    TExprType ExprType() const override { return Kind; }
    // This and the other empty overrides leave nothing in Log; skipping and identifier updates
    // cannot be checked with this recorder.
    void StartSkipRecording() override {}
    void StopSkipRecording() override {}
    TBaseExpression* LastExpression() const override { return nullptr; }
    void SetLastExpression(TBaseExpression*) override {}
    void AddString(const std::string& Text) override { Log.push_back(Text); }
    void UpdateAfterIdResolved(TAbsBaseElement*) override {}
    void ReplaceAddedObject(TAbsBaseElement*, TAbsBaseElement*) override {}
};

// Uses the plain TAbstractParser, so what is seen comes from the context reacting to single tokens
// and not from grammar rules.
class ContextTest : public ParserRunTest {
protected:
    void Start(const std::string& Text) {
        // A new parser brings a new context, so a test may call Start again for each of its cases.
        // Totals kept in G() carry on across these calls.
        Parser = std::make_unique<TAbstractParser>(G());
        Parser->StartSource(Text);
    }
    // Reads tokens up to and including the first one with this text.
    void ReadTo(const std::string& Text) {
        // The test comes after the read, so asking for a word that is already current finds the
        // next one. Two tests use this to reach a second `inherited` and a second `=`.
        do {
            Parser->GetNextToken();
        } while (Ctx().CurrTokenString() != Text && Ctx().CurrToken() != toEndOfFile);
    }
    TParserContext& Ctx() { return Parser->Context(); }
    // Puts the routine straight on the context's stack, without the work a code parser does when
    // it opens one. It is enough for tests that need an owner for locals or a place to count
    // decision points.
    TModuleBlock* PushBlock() {
        TModuleBlock* block = NewPooledModuleBlock(*TestRun, TLoc{0, 0}, efMain_Block);
        Ctx().SubProgsStack().push_back(std::make_unique<TCurrentSubProg>(block));
        return block;
    }
    std::unique_ptr<TAbstractParser> Parser;
};

TEST_F(ContextTest, LastFoundRemembersThePreviousValueOnlyOnChange) {
    Start("x");
    TPascalVariable* a = NewPooledVariable(*TestRun, "a", TLoc{0, 1}, efLocal_Scope);
    TPascalVariable* b = NewPooledVariable(*TestRun, "b", TLoc{0, 1}, efLocal_Scope);
    Ctx().SetLastFound(a);
    Ctx().SetLastFound(b);
    // Setting b a second time is no change, so the previous value stays a and is not overwritten
    // by b.
    Ctx().SetLastFound(b);
    EXPECT_EQ(Ctx().LastFound(), b);
    EXPECT_EQ(Ctx().PrevLastFound(), a);
    // Null counts as a change like other values, and b moves to the previous slot.
    Ctx().SetLastFound(nullptr);
    EXPECT_EQ(Ctx().PrevLastFound(), b);
}

TEST_F(ContextTest, AssignmentToAnArrayElementAssignsTheArray) {
    Start("a[1] := 2");
    TPascalVariable* array = NewPooledVariable(*TestRun, "a", TLoc{0, 0}, efLocal_Scope);
    array->SetPasTypeKind(ktArrayDyn);
    TPascalVariable* index = NewPooledVariable(*TestRun, "i", TLoc{0, 0}, efLocal_Scope);
    // Stops at the closing bracket, the moment when the index variable is known but the assignment
    // target should be the whole array.
    ReadTo("]");
    Ctx().SetLastFound(array);
    // The index variable is passed in, but the array found last is what gets recorded, because
    // `a[1] := 2` changes a.
    Ctx().SetLastAssigned(index);
    EXPECT_EQ(Ctx().LastAssigned(), array);
}

TEST_F(ContextTest, DecisionPointsOfLogicalOperatorsAndGoto) {
    Start("a and b or c xor d; goto x;");
    TModuleBlock* block = PushBlock();
    ReadTo("x");
    // One point each for and, or, xor and goto gives 4. ReadTo compares whole tokens, so `xor`
    // does not end the read early.
    EXPECT_EQ(block->RawDecisionPoints(), 4);
    Ctx().DecDP();
    EXPECT_EQ(block->RawDecisionPoints(), 3);

    block->SetRawDecisionPoints(0);
    // The count stops at 0 and does not turn negative.
    Ctx().DecDP();
    EXPECT_EQ(block->RawDecisionPoints(), 0);

    // With no routine open there is nowhere to count, and the call is simply ignored.
    Ctx().SubProgsStack().clear();
    EXPECT_NO_THROW(Ctx().IncDP());
}

TEST_F(ContextTest, ForLoopHeaderKinds) {
    Start("for i := 1 to 10 do x");
    // Marks the text as code first, because no statement has been started here that would do so.
    Ctx().SetMajorCodeType(ctCode);
    ReadTo("for");
    EXPECT_TRUE(Ctx().InMinorCodeType(mtForInit1));
    // The limit keyword swaps the two header kinds: Init1 is left as Init2 is entered, so they are
    // not on the stack together. `do` then removes Init2.
    ReadTo("to");
    EXPECT_FALSE(Ctx().InMinorCodeType(mtForInit1));
    EXPECT_TRUE(Ctx().InMinorCodeType(mtForInit2));
    ReadTo("do");
    EXPECT_FALSE(Ctx().InMinorCodeType(mtForInit2));
}

// A statement whose first word was read as it began (its mark taken with
// the word at hand) goes back to the state before that word: no with left
// open, no kind of code the word opened left on the stack, whatever the
// statement read before it failed.
TEST_F(ContextTest, AStatementMarkedAtItsWordGoesBackToTheStateBeforeIt) {
    for (const char* text : {"with A do B := 1;", "if A then B := 1;", "while A do B := 1;", "for A := 1 to 2 do B;",
                             "raise A at B;", "inherited Create(A);"}) {
        Start(std::string("begin ") + text + " end");
        Ctx().SetMajorCodeType(ctCode);
        ReadTo("begin");
        // The state after `begin` and before the statement's first word is what must come back.
        const int kinds = Ctx().MinorCodeTypes().Count();
        const std::int32_t withs = Ctx().NumPendingWith();
        // Reading the word already triggers its effect, such as counting a with or pushing a code
        // kind. The mark is taken after that, so it has to describe the state from before the
        // word.
        Parser->GetNextToken();
        const TParserContext::TStatementMark mark = Ctx().MarkStatementAtItsWord();
        // Reads into the statement so that there is more to undo. The last text has no B, so there
        // the read runs on to the end of the file.
        ReadTo("B");
        Ctx().RestoreStatement(mark);
        EXPECT_EQ(Ctx().MinorCodeTypes().Count(), kinds) << text;
        EXPECT_EQ(Ctx().NumPendingWith(), withs) << text;
    }
}

TEST_F(ContextTest, InheritedFollowedBySemicolonLeavesNoKind) {
    Start("inherited; inherited Create");
    // The token after `inherited` decides: with a semicolon next there is no call to follow and
    // the kind is not pushed; with Create next it is.
    ReadTo("inherited");
    EXPECT_FALSE(Ctx().InMinorCodeType(mtInInherited));
    ReadTo("inherited");
    EXPECT_TRUE(Ctx().InMinorCodeType(mtInInherited));
}

TEST_F(ContextTest, InheritedInConstructorMarksIt) {
    Start("inherited Create");
    TPascalConstructor* ctor = NewPooledConstructor(*TestRun, "Create", TLoc{0, 0}, efModuleGlobal_Scope, false, efPublic_Member);
    // The mark goes to the routine on top of the stack, so the constructor has to be open before
    // `inherited` is read.
    Ctx().SubProgsStack().push_back(std::make_unique<TCurrentSubProg>(ctor));
    ReadTo("inherited");
    EXPECT_TRUE(ctor->InheritedCalled());
}

TEST_F(ContextTest, NewStatementCountsStatements) {
    struct Case {
        const char* Text;
        const char* At;  // current token when the statement starts
        int Counted;
    };
    // The neighbouring tokens decide as much as the word. `Foo;` gives 0 at the start of the text
    // but 1 after then, and `begin` gives 1 before Foo(1) but 0 before end. Assignments and `if`
    // add nothing at this point.
    const Case cases[] = {
        {"Foo(1);", "Foo", 1},
        {"Foo;", "Foo", 0},
        {"x := 1;", "x", 0},
        {"end;", "end", 0},
        {"if x then y;", "if", 0},
        {"if c then Foo;", "Foo", 1},
        {"begin Foo(1) end", "begin", 1},
        {"begin end", "begin", 0},
        {"Foo end", "Foo", 0},
    };
    for (const Case& c : cases) {
        Start(c.Text);
        ReadTo(c.At);
        // The counter is a total for the run and the cases share one run, so the difference is
        // compared and not the value.
        const auto before = G().NumStatements;
        Ctx().NewStatement(ctCode);
        EXPECT_EQ(G().NumStatements - before, static_cast<std::uint64_t>(c.Counted)) << c.Text;
    }
}

TEST_F(ContextTest, NewStatementResetsStatementState) {
    Start("x y");
    // Reading as far as y gives the context a previous token, x; otherwise the reset to toNone
    // would not show.
    ReadTo("y");
    TPascalVariable* v = NewPooledVariable(*TestRun, "v", TLoc{0, 0}, efLocal_Scope);
    Ctx().SetLastFound(v);
    Ctx().StartTypecast(nullptr);
    // The order matters: raise lies above `as`, so removing `as` takes raise with it and raise has
    // to be put back. The inline-var kind on top is not restored.
    for (auto kind : {mtAs, mtRaise, mtInlineVar}) Ctx().PushMinorCodeType(kind);
    Ctx().NewStatement(ctDeclaration);
    EXPECT_EQ(Ctx().LastFound(), nullptr);
    EXPECT_EQ(Ctx().PrevLastFound(), v);
    EXPECT_FALSE(Ctx().AnyTypecast());
    EXPECT_EQ(Ctx().PrevToken(), toNone);
    EXPECT_EQ(Ctx().MajorCodeType(), ctDeclaration);
    // A raise keeps its kind although the pop of `as` cut it away.
    EXPECT_EQ(Ctx().MinorCodeTypes().Items(), (std::vector<TMinorCodeType>{mtRaise}));
}

TEST_F(ContextTest, CallStacks) {
    Start("x");
    // An empty stack answers -1, and a poke on it is ignored, so the second peek still gives -1.
    EXPECT_EQ(Ctx().PeekCallParamIndexStack(), -1);
    Ctx().PokeCallParamIndexStack(3);
    EXPECT_EQ(Ctx().PeekCallParamIndexStack(), -1);
    Ctx().PushCallStack(nullptr);
    // A call and its parameter index sit on two stacks that are pushed and popped together. The
    // poke then overwrites the top index, here from -1 to 2, and adds no entry.
    Ctx().PushCallParamIndexStack(-1);
    Ctx().PokeCallParamIndexStack(2);
    EXPECT_EQ(Ctx().PeekCallParamIndexStack(), 2);
    EXPECT_EQ(Ctx().NumPendingCalls(), 1);
    Ctx().PopCallParamIndexStack();
    Ctx().PopCallStack();
    // Pops are strict where peeks are not: one pop too many on either stack throws.
    EXPECT_THROW(Ctx().PopCallStack(), EUnbalancedStack);
    EXPECT_THROW(Ctx().PopCallParamIndexStack(), EUnbalancedStack);
}

TEST_F(ContextTest, LocalSymbolsNeedAnOpenRoutine) {
    Start("x");
    // The scope is set by hand, which gives a local scope with no routine open, a state in which
    // neither registering nor dropping locals is possible.
    Ctx().SetCurrScope(efLocal_Scope);
    TPascalVariable* v = NewPooledVariable(*TestRun, "v", TLoc{0, 0}, efLocal_Scope);
    EXPECT_THROW(Ctx().RegisterSymbol(v), EUnbalancedStack);
    EXPECT_THROW(Ctx().PopLocals(), EUnbalancedStack);
    TModuleBlock* block = PushBlock();
    Ctx().RegisterSymbol(v);
    // Registering a local does two things: it makes the open routine its owner and counts it in
    // the top entry.
    EXPECT_EQ(v->SubProgOwner(), block);
    EXPECT_EQ(Ctx().TopSubProg()->NumLocalsAdded(), 1);
}

TEST_F(ContextTest, TypeNumbersCountOnAcrossPasses) {
    Start("x");
    EXPECT_EQ(Ctx().GetNextTypeNumber(), "0");
    EXPECT_EQ(Ctx().GetNextTypeNumber(), "1");
    // Starting another pass does not set the counter back, since a restart at "0" would hand out a
    // number that is already taken.
    Ctx().Initiate();
    EXPECT_EQ(Ctx().GetNextTypeNumber(), "2");
}

TEST_F(ContextTest, RecordsAConditionWithQuotedStrings) {
    Start("if 'abc' = x then y");
    auto recorder = std::make_unique<TFakeRecorder>();
    // The context takes ownership of the recorder, so the plain pointer is fetched before the
    // move. It can be used as long as this parser lives.
    TFakeRecorder* log = recorder.get();
    Ctx().SetExprRecorder(std::move(recorder));
    // Turns reporting on before the tokens are read; the next test shows that a constant in an
    // unreported module is otherwise not recorded.
    Ctx().SetReported(true);
    ReadTo("y");
    // The `if` itself is missing because it is what triggers the start, while `then` is still
    // logged before the stop. The string keeps its quotes, so it cannot be confused with an
    // identifier abc.
    const std::vector<std::string> expected{"start " + std::to_string(static_cast<int>(exIfCondition)),
                                            "'abc'", "=", "x", "then", "stop"};
    EXPECT_EQ(log->Log, expected);
}

TEST_F(ContextTest, InterfaceConstantsAreRecordedInUnreportedModules) {
    Start("A = 1; B = 2;");
    auto recorder = std::make_unique<TFakeRecorder>();
    TFakeRecorder* log = recorder.get();
    Ctx().SetExprRecorder(std::move(recorder));
    // Sets the declaration kind by hand, so that `=` is read as the start of a constant's value.
    Ctx().PushMinorDeclType(dtConstDeclaration);
    ReadTo("=");
    EXPECT_FALSE(log->Running);  // not reported, not interfaced
    // The module is still unreported; the scope is the one thing that changes before the second
    // `=`, so it alone accounts for the recording of B.
    Ctx().SetCurrScope(efInterfaced_Scope);
    ReadTo("=");
    EXPECT_TRUE(log->Running);
    EXPECT_EQ(log->Kind, exConstDeclaration);
}

TEST_F(ContextTest, LineStatusOfTokens) {
    // a has its line to itself, while b and c share the next one. The d on a third line makes c
    // the last token of its line without being the last of the text.
    Start("a\nb c\nd");
    ReadTo("a");
    EXPECT_EQ(Ctx().CurrTokenLineStatus(), tsAlone);
    ReadTo("b");
    EXPECT_EQ(Ctx().CurrTokenLineStatus(), tsFirst);
    ReadTo("c");
    EXPECT_EQ(Ctx().CurrTokenLineStatus(), tsLast);
}

}  // namespace
}  // namespace orl::testing_parser

#include "model/PBlock.h"
#include "model/PStructure.h"

namespace orl::testing_parser {
namespace {

TEST_F(ContextTest, StructureStackAnswersWhereTheCodeIs) {
    Start("x");
    // Structures live in the test and the context gets pointers to them. The loop refers to outer,
    // so it is declared later and destroyed first.
    TIfStructure outer(TLoc{0, 1}, nullptr);
    TForStructure loop(TLoc{0, 2}, &outer);
    EXPECT_FALSE(Ctx().InConditionalCode());
    // A structure passed in is pushed and null pops the top one, so one method both opens and
    // closes.
    Ctx().SetCurrStructure(&outer);
    EXPECT_TRUE(Ctx().InConditionalCode());
    EXPECT_TRUE(Ctx().InIfMain());
    EXPECT_FALSE(Ctx().InLoop());
    Ctx().SetCurrStructure(&loop);
    EXPECT_TRUE(Ctx().InLoop());
    // This question looks through the whole stack: the loop is on top, but the if beneath it still
    // makes the code conditional.
    EXPECT_TRUE(Ctx().InConditionalCode());
    EXPECT_FALSE(Ctx().InIfMain());  // the top structure is the loop
    ASSERT_NE(loop.ParentBlock(), nullptr);
    // The loop is entered as a child in the block of the if that encloses it.
    EXPECT_EQ(loop.ParentBlock()->ChildStructures(), (TStructuresArray{&loop}));
    // Takes off the loop and leaves the if on top, which then gets its else block; from there on
    // code counts as being in the else part.
    Ctx().SetCurrStructure(nullptr);
    outer.CreateElseBlock(TLoc{0, 3}, tsAlone);
    EXPECT_TRUE(Ctx().InIfElse());
    Ctx().SetCurrStructure(nullptr);
    EXPECT_EQ(Ctx().CurrStructure(), nullptr);
    // Popping from an empty stack throws, although asking for the current structure merely gives
    // null.
    EXPECT_THROW(Ctx().SetCurrStructure(nullptr), EUnbalancedStack);
}

// The context answers a reference's questions in one call; each answer must be
// what the questions asked one by one (the interface's own composition) give.
TEST_F(ContextTest, RefQuestionsAgreeWithTheQuestionsAskedOneByOne) {
    // Compares two implementations on the same object in the same state. The qualified name skips
    // virtual dispatch and runs the interface's own version, and the trace text tells which state
    // a mismatch came from.
    const auto expectSame = [&](const std::string& where) {
        SCOPED_TRACE(where);
        EXPECT_EQ(Ctx().RefQuestions(), Ctx().IParserContext::RefQuestions());
    };
    // Every token of a statement: assignment sides, the next token, True/False ahead.
    Start("a[i] := b + True; c(d, False); e := f^ <> nil;");
    // The body runs before the test, so the end-of-file token is compared as well.
    do {
        Parser->GetNextToken();
        expectSame("token " + Ctx().CurrTokenString());
    } while (Ctx().CurrToken() != toEndOfFile);

    // Starts from a new context, so no kinds left by the first text mix with those pushed below.
    Start("x y");
    Parser->GetNextToken();
    // Goes through the enum by value from mtUnknown to mtWithBlock, so a kind added after
    // mtWithBlock is not covered until the bound is moved. Popping at once keeps the kinds apart.
    for (int code = mtUnknown; code <= mtWithBlock; ++code) {
        Ctx().PushMinorCodeType(static_cast<TMinorCodeType>(code));
        expectSame("code kind " + std::to_string(code));
        Ctx().PopMinorCodeType(static_cast<TMinorCodeType>(code));
    }
    // The same walk for declaration kinds, with the same dependence on the first and last enum
    // values.
    for (int decl = dtUnknown; decl <= dtTypeSpecification; ++decl) {
        Ctx().PushMinorDeclType(static_cast<TMinorDeclType>(decl));
        expectSame("declaration kind " + std::to_string(decl));
        Ctx().PopMinorDeclType(static_cast<TMinorDeclType>(decl));
    }

    // Structures: an if without and with else, a loop inside it, a case.
    TIfStructure branch(TLoc{0, 1}, nullptr);
    TWhileStructure loop(TLoc{0, 2}, &branch);
    TCaseStructure choice(TLoc{0, 3}, &loop);
    Ctx().SetCurrStructure(&branch);
    expectSame("if");
    Ctx().SetCurrStructure(&loop);
    expectSame("while in if");
    Ctx().SetCurrStructure(&choice);
    expectSame("case in while");
    // Two pops, for the case and the loop, bring the if back to the top before its else block is
    // made.
    Ctx().SetCurrStructure(nullptr);
    Ctx().SetCurrStructure(nullptr);
    branch.CreateElseBlock(TLoc{0, 4}, tsAlone);
    expectSame("if with else");
    Ctx().SetCurrStructure(nullptr);
    // The empty stack is checked last, where both versions have to cope without a current
    // structure.
    expectSame("no structure");
}

}  // namespace
}  // namespace orl::testing_parser
