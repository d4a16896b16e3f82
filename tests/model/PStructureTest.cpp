/*
 * Checks single structures and their blocks: nesting, where the main and else parts begin and end,
 * numbering, statement counts and questions about control flow. Most structures live on the stack
 * and get their locations by hand, in the order main start, else part, stop, because the later
 * calls adjust what the earlier ones set. The loop and branch questions combine those line ranges
 * with the references recorded on a variable. For loop bounds the references carry the ids of
 * expressions held by the run's expression manager.
 */
#include "model/PStructure.h"

#include <gtest/gtest.h>

#include "foundation/StringList.h"
#include "model/PExpressionManager.h"
#include "model/PRunPeriphery.h"
#include "model/PStruct.h"
#include "ModelTestSupport.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

using testing_model::ModelRun;

// Nearly all locations share this module, so the tests differ by line alone; one check uses M + 1
// to show that the module counts too.
constexpr TModIndex M = 3;
TLoc L(int Line) { return TLoc{M, Line}; }

class StructureRun : public ModelRun {
protected:
    void SetUp() override {
        ModelRun::SetUp();
        CreateRunPeriphery(G());
    }
    TPascalVariable* Var(const std::string& Name) { return NewPooledVariable(*TestRun, Name, L(1), efLocal_Scope); }
    // An expression id of 0 stands for no expression, which is what the defaults give.
    static void AddRef(TAbsBaseElement* E, int Line, TKindSet Kind, uint32_t Expression1 = 0,
                       uint32_t Expression2 = 0) {
        TRef R;
        R.Loc = L(Line);
        R.Kind = Kind;
        R.Expression1 = Expression1;
        R.SetExpression2(Expression2);
        E->Refs().Add(R);
    }
};

TEST_F(StructureRun, LevelsAndParentBlocks) {
    TIfStructure Top(L(10), nullptr);
    EXPECT_EQ(Top.Level(), 0);
    EXPECT_EQ(Top.ParentBlock(), nullptr);
    EXPECT_TRUE(Top.MainBlock()->IsMain());
    EXPECT_EQ(Top.MainBlock()->Structure(), &Top);

    // Top has just its main block at this point, so the nested loop belongs there. Once
    // CreateElseBlock has run, the else block is the current one and takes the next nested
    // structure.
    TWhileStructure InMain(L(11), &Top);
    EXPECT_EQ(InMain.Level(), 1);
    EXPECT_EQ(InMain.ParentBlock(), Top.MainBlock());

    Top.CreateElseBlock(L(14), tsAlone);
    TForStructure InElse(L(15), &Top);
    EXPECT_EQ(InElse.ParentBlock(), Top.ElseBlock());
    EXPECT_TRUE(Top.ElseBlock()->IsElse());
    EXPECT_EQ(Top.CurrentBlock(), Top.ElseBlock());
}

// One else token and the block limits it must produce. The status tells how the token shares its
// line with other code, which decides whether the line itself belongs to the main part, to the
// else part, to both or to neither.
struct ElseCase {
    TTokenLineStatus status;
    int elseLine;
    int mainStart;
    int presetMainStop;  // -1: not set before
    int expectMainStop;
    int expectElseStart;  // -1: undefined
};

const ElseCase kElseCases[] = {
    {tsAlone, 30, 29, -1, 29, 31},
    {tsFirst, 30, 25, -1, 29, 30},
    {tsLast, 30, 25, -1, 30, 31},
    {tsMiddle, 30, 25, -1, 30, 30},
    {tsLast, 30, 31, -1, 31, 31},    // the main stop is raised to its start
    {tsAlone, 30, 25, 27, 27, 31},   // a main stop set before stays
    {tsNone, 30, 25, 27, 27, -1},
};

TEST_F(StructureRun, CreateElseBlockSplitsMainAndElse) {
    for (const auto& c : kElseCases) {
        SCOPED_TRACE(::testing::Message() << "status " << int(c.status) << " main start " << c.mainStart);
        TIfStructure If(L(c.mainStart - 1), nullptr);
        If.MainBlock()->SetStartLoc(L(c.mainStart));
        // A preset stop has to be in place before CreateElseBlock, which fills in the main stop if
        // none is set.
        if (c.presetMainStop != -1) If.MainBlock()->SetStopLoc(L(c.presetMainStop));
        If.CreateElseBlock(L(c.elseLine), c.status);
        EXPECT_EQ(If.MainBlock()->StopLoc().Line, c.expectMainStop);
        EXPECT_EQ(If.ElseBlock()->StartLoc().Line, c.expectElseStart);
        // The else block is a sibling of the main block, not nested in it.
        EXPECT_EQ(If.ElseBlock()->ParentBlock(), If.MainBlock()->ParentBlock());
    }
}

TEST_F(StructureRun, SetStopLocAdjustsBlocks) {
    TIfStructure If(L(19), nullptr);
    If.MainBlock()->SetStartLoc(L(20));
    // The stop on 18 lies before the main start on 20, so both ends of the main block are pulled
    // back to 18 and the block does not start after its structure ends.
    If.SetStopLoc(L(18));
    EXPECT_EQ(If.MainBlock()->StartLoc().Line, 18);
    EXPECT_EQ(If.MainBlock()->StopLoc().Line, 18);

    TIfStructure WithElse(L(10), nullptr);
    WithElse.MainBlock()->SetStartLoc(L(11));
    WithElse.CreateElseBlock(L(12), tsAlone);
    WithElse.SetStopLoc(L(15));
    EXPECT_EQ(WithElse.MainBlock()->StopLoc().Line, 11);
    EXPECT_EQ(WithElse.ElseBlock()->StartLoc().Line, 13);
    EXPECT_EQ(WithElse.ElseBlock()->StopLoc().Line, 15);
    EXPECT_TRUE(WithElse.LocsInSameBlock(L(13), L(15)));
    EXPECT_TRUE(WithElse.LocsInSameBlock(L(11), L(11)));
    EXPECT_FALSE(WithElse.LocsInSameBlock(L(11), L(14)));
    EXPECT_TRUE(WithElse.CoversAllValues());
}

TEST_F(StructureRun, BlockNumbersAndStatementCounts) {
    // Blocks are numbered by their run's counter, in the order they are
    // made, once they reach it: a structure handed to the run's record, one
    // nested in it, a label of a case, an else part made later.
    {
        TCodeStructures Record;
        Record.Initialize();
        // Counting starts at 1, because an ID of 0 marks a block without a number.
        uint32_t Next = 1;
        // The record keeps a pointer to the counter, so it must be set before the first structure
        // is added.
        Record.BlockNumbers = &Next;
        auto* Outer = Record.AddStructure(std::make_unique<TIfStructure>(L(1), nullptr));
        auto* Inner = Record.AddStructure(std::make_unique<TWhileStructure>(L(2), Outer));
        auto* Case = Record.AddStructure(std::make_unique<TCaseStructure>(L(3), Inner));
        TCaseLabel* Label = TCaseLabel::Create(L(4), *Case);
        // Number 5 goes to the else block of the oldest structure: the time of creation counts,
        // not the place in the source.
        Outer->CreateElseBlock(L(6), tsAlone);
        EXPECT_EQ(Outer->ID(), 1u);
        EXPECT_EQ(Inner->ID(), 2u);
        EXPECT_EQ(Case->ID(), 3u);
        EXPECT_EQ(Label->ID(), 4u);
        EXPECT_EQ(Outer->ElseBlock()->ID(), 5u);
        EXPECT_EQ(Next, 6u);
    }
    TBlock A;
    TBlock B;
    EXPECT_EQ(A.ID(), 0u);
    uint32_t Next = 7;
    A.TakeNumber(Next);
    // A second call changes nothing: A keeps 7 and the counter stays at 8, so a number once given
    // out stays stable.
    A.TakeNumber(Next);
    EXPECT_EQ(A.ID(), 7u);
    EXPECT_EQ(Next, 8u);

    // Without the run's counter a block counts nothing.
    G().NumStatements = 5;
    B.SetStartLoc(L(3));
    EXPECT_EQ(B.NumStatementsStart(), 0u);
    // The counter is passed by address, so the block reads its value at the moment a start or stop
    // is set.
    A.CountStatementsWith(&G().NumStatements);
    // An undefined start must not use up the one reading of the counter; the next real start takes
    // it.
    A.SetStartLoc(UndefinedLoc);
    EXPECT_EQ(A.NumStatementsStart(), 0u);
    A.SetStartLoc(L(3));
    G().NumStatements = 9;
    A.SetStartLoc(L(4));  // taken once
    // The stop reads 9 and the start had read 5, which makes 4 statements. Had the second
    // SetStartLoc read the counter again, the result would be 0.
    A.SetStopLoc(L(8));
    EXPECT_EQ(A.NumStatementsStart(), 5u);
    EXPECT_EQ(A.NumStatements(), 4u);
}

TEST_F(StructureRun, ExactClassQuestionsAndLoopBlocks) {
    TCaseStructure Case(L(10), nullptr);
    TCaseLabel* Label = TCaseLabel::Create(L(11), Case);
    EXPECT_FALSE(Label->IsIfStructure());
    EXPECT_TRUE(Label->IsCaseLabel());
    EXPECT_TRUE(Case.IsCaseStructure());

    TTryStructure Try(L(5), nullptr);
    EXPECT_EQ(Try.ExceptLoc().Line, -1);
    EXPECT_EQ(Try.FinallyLoc().Line, -1);
    // Just the line is given; the module comes from the statement's own location, so the result
    // equals L(9).
    Try.SetExceptLine(9);
    EXPECT_EQ(Try.ExceptLoc(), L(9));
    // Handlers hang below the else block of the try, so that block is made before the first
    // handler is added.
    Try.CreateElseBlock(L(9), tsAlone);
    TExceptionHandler* On = Try.AddExceptionHandler(L(10), "EFoo", false);
    EXPECT_EQ(On->ParentBlock(), Try.ElseBlock());
    EXPECT_EQ(On->Level(), 1);

    // A loop's main block reaches to the statement's end.
    TWhileStructure While(L(20), nullptr);
    While.MainBlock()->SetStartLoc(L(21));
    While.MainBlock()->SetStopLoc(L(22));
    While.SetStopLoc(L(25));
    EXPECT_TRUE(While.LocInMainBlock(L(24)));
    EXPECT_FALSE(While.LocInMainBlock(L(20)));
    EXPECT_FALSE(While.LocInMainBlock(L(26)));
    EXPECT_TRUE(While.LocInStructure(L(20)));
    EXPECT_FALSE(While.LocInStructure(TLoc{M + 1, 21}));
}

TEST_F(StructureRun, ObjSetInEveryBranchOfAnIf) {
    TIfStructure If(L(10), nullptr);
    If.MainBlock()->SetStartLoc(L(11));
    If.CreateElseBlock(L(12), tsAlone);
    If.SetStopLoc(L(14));

    TPascalVariable* Both = Var("Both");
    AddRef(Both, 11, {kfSet});
    AddRef(Both, 13, {kfSet});
    TPascalVariable* MainOnly = Var("MainOnly");
    AddRef(MainOnly, 11, {kfSet});
    AddRef(MainOnly, 13, {kfRead});
    EXPECT_TRUE(If.ObjSetInEveryBranch(Both));
    EXPECT_FALSE(If.ObjSetInEveryBranch(MainOnly));

    // Without an else part there is a path that sets nothing, so the answer is false whatever the
    // references say.
    TIfStructure NoElse(L(10), nullptr);
    NoElse.SetStopLoc(L(14));
    EXPECT_FALSE(NoElse.ObjSetInEveryBranch(Both));
}

TEST_F(StructureRun, ForLoopQuestions) {
    TExprManager& Exprs = *G().ExprManager.Get();
    // MakeExpression builds one expression from the strings added since the previous call and
    // returns an object whose id the references store.
    Exprs.AddString("1");
    const uint32_t WithResult = Exprs.MakeExpression(L(10), exAssignmentForLoop, 0, nullptr, true)->ID();
    // The operands are plain names, so this expression has no known value.
    Exprs.AddString("a");
    Exprs.AddString("+");
    Exprs.AddString("b");
    const uint32_t NoResult = Exprs.MakeExpression(L(10), exAssignmentForLoop, 0, nullptr, true)->ID();

    TForStructure For(L(10), nullptr);
    For.MainBlock()->SetStartLoc(L(11));
    For.SetStopLoc(L(13));
    EXPECT_FALSE(For.LoopsAtLeastOnce());  // no loop variable

    TPascalVariable* I = Var("I");
    For.SetLoopVariable(I);
    AddRef(I, 5, {kfSet, kfForInit1}, WithResult);  // outside the statement
    AddRef(I, 10, {kfSet, kfForInit1});             // without expression
    // The three references each miss one condition: the first lies outside the loop, the second
    // has no expression, the third has one without a known result. They also do not count as use
    // of the loop variable.
    AddRef(I, 10, {kfSet, kfForInit1}, NoResult);
    EXPECT_FALSE(For.LoopsAtLeastOnce());
    EXPECT_FALSE(For.LoopVariableUsed());

    AddRef(I, 12, {kfRead});
    EXPECT_TRUE(For.LoopVariableUsed());
}

// The start value is the first expression of the initialising reference,
// the end value the second: both must be known, and a start beyond the end
// runs the loop no time.
TEST_F(StructureRun, ForLoopRunsAtLeastOnceOnlyWithBothBoundsKnown) {
    TExprManager& Exprs = *G().ExprManager.Get();
    // Makes a one-token expression and returns its id, ready to serve as a bound.
    auto number = [&](const char* Text) {
        Exprs.AddString(Text);
        return Exprs.MakeExpression(L(10), exAssignmentForLoop, 0, nullptr, true)->ID();
    };
    const uint32_t one = number("1"), ten = number("10"), five = number("5");
    // Hexadecimal bounds wider than 32 bits are read whole: 2^32 is beyond
    // $7FFFFFFF, and $FFFFFFFFFFFFFFFF is -1.
    const uint32_t maxInt = number("$7FFFFFFF"), twoTo32 = number("$100000000"),
                   minusOne = number("$FFFFFFFFFFFFFFFF"), zero = number("0");
    Exprs.AddString("N");
    Exprs.AddString("+");
    Exprs.AddString("1");
    const uint32_t unknown = Exprs.MakeExpression(L(10), exToCondition, 0, nullptr, true)->ID();
    // Start and Stop are expression ids, not the bounds themselves, so the 0 in the "start only"
    // case means that the end is missing.
    struct TCase {
        const char* Name;
        uint32_t Start, Stop;
        bool Down, Expected;
    } cases[] = {
        {"1 to 10", one, ten, false, true},      {"1 to N + 1", one, unknown, false, false},
        {"5 to 1", five, one, false, false},     {"10 downto 1", ten, one, true, true},
        {"1 downto 10", one, ten, true, false},  {"5 to 5", five, five, false, true},
        {"start only", one, 0, false, false},
        {"$7FFFFFFF to $100000000", maxInt, twoTo32, false, true},
        {"$100000000 downto $7FFFFFFF", twoTo32, maxInt, true, true},
        {"$100000000 to $7FFFFFFF", twoTo32, maxInt, false, false},
        {"$FFFFFFFFFFFFFFFF to 0", minusOne, zero, false, true},
    };
    // The comparison includes equality, so 5 to 5 runs once, and it turns round for a loop that
    // counts down. Read as 32 bits, $100000000 would become 0 and the case from $7FFFFFFF would
    // wrongly fail; read as unsigned, the -1 case would start beyond its end.
    for (const TCase& c : cases) {
        TForStructure For(L(10), nullptr);
        For.MainBlock()->SetStartLoc(L(11));
        For.SetStopLoc(L(13));
        For.SetCountsDown(c.Down);
        // A fresh variable for each case keeps references of earlier cases out of the answer.
        TPascalVariable* I = Var("I");
        For.SetLoopVariable(I);
        AddRef(I, 10, {kfSet, kfForInit1}, c.Start, c.Stop);
        EXPECT_EQ(For.LoopsAtLeastOnce(), c.Expected) << c.Name;
    }
}

// A variable that counts many loops of one routine: each loop is decided by
// the first initialising reference inside it, whatever comes before or after.
TEST_F(StructureRun, ForLoopIsDecidedByItsOwnFirstInitialisation) {
    TExprManager& Exprs = *G().ExprManager.Get();
    auto number = [&](const char* Text) {
        Exprs.AddString(Text);
        return Exprs.MakeExpression(L(10), exAssignmentForLoop, 0, nullptr, true)->ID();
    };
    const uint32_t one = number("1"), ten = number("10"), five = number("5");
    TPascalVariable* I = Var("I");
    AddRef(I, 3, {kfSet, kfForInit1}, five, one);  // an earlier loop that runs no time
    AddRef(I, 4, {kfRead});
    AddRef(I, 10, {kfSet, kfForInit1}, one, ten);
    AddRef(I, 12, {kfSet, kfForInit1}, five, one);  // later inside, not the first
    AddRef(I, 12, {kfRead});
    TForStructure For(L(10), nullptr);
    For.MainBlock()->SetStartLoc(L(11));
    For.SetStopLoc(L(13));
    For.SetLoopVariable(I);
    EXPECT_TRUE(For.LoopsAtLeastOnce());
    AddRef(I, 20, {kfSet, kfForInit1}, five, one);  // a later loop
    EXPECT_TRUE(For.LoopsAtLeastOnce());

    TForStructure Earlier(L(3), nullptr);
    Earlier.MainBlock()->SetStartLoc(L(3));
    Earlier.SetStopLoc(L(4));
    Earlier.SetLoopVariable(I);
    EXPECT_FALSE(Earlier.LoopsAtLeastOnce());
}

TEST_F(StructureRun, DebugDisplayOfATopLevelIf) {
    // With an undefined location the display must leave out its "Start: " lines, which the loop
    // below checks on all lines.
    TIfStructure If(UndefinedLoc, nullptr);
    TStringList SL;
    If.DebugDisplay(TestRun, SL, 2);
    // An assertion rather than an expectation, since the fixed indexes below need at least four
    // lines.
    ASSERT_GE(SL.Count(), 4);
    // Just the beginning is compared, because the text after the @ is not fixed by this test.
    EXPECT_EQ(SL[0].rfind("TIfStructure @", 0), 0u);
    EXPECT_EQ(SL[1], "  Level: 0");
    for (int I = 0; I < SL.Count(); ++I) EXPECT_EQ(SL[I].find("Start: "), std::string::npos) << SL[I];
    EXPECT_EQ(SL[2], "  MainBlock:");
    EXPECT_EQ(SL[SL.Count() - 1], "  CoversAllValues: 0");
}

}  // namespace
}  // namespace orl
