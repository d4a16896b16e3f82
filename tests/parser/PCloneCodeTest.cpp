// The clone-code token stream: token codes, statement starts after then and
// else, dropped starts, identifiers replaced by what they denote, the cut
// into module runs, routines and statements, and closing the last pieces.

#include "parser/PCloneCode.h"

#include <gtest/gtest.h>

#include "tests/parser/ParserTestSupport.h"
#include "tests/TestRun.h"

namespace orl::testing_parser {
namespace {

// Code 0 means that a token does not enter the stream, as with begin, end, var, semicolons and
// comments. Integers and floats share 35 and both string kinds share 49, so code that differs just
// in its literals gives the same stream. A symbol without a keyword is an identifier, code 22.
TEST(CloneTokenCode, CodesOfTokensAndKeywords) {
    struct TCase {
        TToken Token;
        TCodeKind Keyword;
        int Code;
    } cases[] = {
        {toSymbol, sNone, 22},      {toSymbol, sIf, 23},         {toSymbol, sThen, 50},  {toSymbol, sElse, 16},
        {toSymbol, sXor, 56},       {toSymbol, sAdd, 1},         {toSymbol, sBegin, 0},  {toSymbol, sEnd, 0},
        {toSymbol, sVar, 0},        {toAssignment, sNone, 4},    {toInteger, sNone, 35}, {toFloat, sNone, 35},
        {toAnsiString, sNone, 49},  {toUnicodeString, sNone, 49}, {toSemicolon, sNone, 0}, {toComment, sNone, 0},
        {toRightPar, sNone, 45},    {toLeftChevron, sNone, 28},  {toDoubleDot, sNone, 13},
        // The keyword of a non-symbol token does not matter.
        {toComma, sIf, 9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CloneTokenCode(c.Token, c.Keyword), c.Code) << int(c.Token) << " " << int(c.Keyword);
}

// Feeds tokens to the manager by hand, without a parser. The tests therefore have to give the
// signals themselves, and in the right order: SetNewSub for a routine, SetNewStatement before a
// statement's first token, SetLastObject after an identifier.
class CloneStreamTest : public ParserRunTest {
protected:
    void SetUp() override {
        ParserRunTest::SetUp();
        Sub = NewPooledProcedure(*TestRun, "Run", TLoc{0, 1}, efModuleGlobal_Scope);
    }
    TPascalVariable* Var(const char* Name, TPascalType* Type) {
        TPascalVariable* v = NewPooledVariable(*TestRun, Name, TLoc{0, 1}, efLocal_Scope);
        v->SetPasType(Type);
        return v;
    }
    // Copies the first NumTokens() entries and no more, so a comparison does not depend on how
    // long the underlying buffer is.
    std::vector<std::uint64_t> Stream() const {
        return {M.Tokens().begin(), M.Tokens().begin() + static_cast<std::ptrdiff_t>(M.NumTokens())};
    }
    // Passes on the fixture's current Sub, so a test that changes routine must assign Sub as well
    // as call SetNewSub. Module comes last here but first in AddToken.
    void Add(TToken Token, TCodeKind Keyword = sNone, TExpandedLine Line = 1, TModIndex Module = 0) {
        M.AddToken(Module, Line, Sub, Token, Keyword);
    }
    // if A then B := 1 else C := 2;
    void AddIfStatement(TAbsBaseElement* A, TAbsBaseElement* B, TAbsBaseElement* C) {
        // The signal is given before the token, because the next counted token takes it as the
        // start of a statement.
        M.SetNewStatement(true);
        Add(toSymbol, sIf);
        Add(toSymbol);
        // Must follow the identifier's own token closely: it rewrites an entry that is already in
        // the stream, looking back no further than two entries.
        M.SetLastObject(A);
        Add(toSymbol, sThen);
        Add(toSymbol);
        M.SetLastObject(B);
        Add(toAssignment);
        Add(toInteger);
        Add(toSymbol, sElse);
        Add(toSymbol, sNone, 2);
        M.SetLastObject(C);
        Add(toAssignment, sNone, 2);
        Add(toInteger, sNone, 2);
        Add(toSemicolon, sNone, 2);
    }

    TCloneCodeManager M;
    TAbsSubprog* Sub = nullptr;
};

TEST_F(CloneStreamTest, IfStatementGivesCodesIdentitiesAndStatementStarts) {
    TPascalType* integer = NewPooledType(*TestRun, "Integer", TLoc{1, 0}, efSystem_Scope, ktInt32);
    TPascalType* boolean = NewPooledType(*TestRun, "Boolean", TLoc{1, 0}, efSystem_Scope, ktBoolean);
    M.SetNewSub(Sub);
    AddIfStatement(Var("A", boolean), Var("B", integer), Var("C", integer));
    const std::uint64_t boolId = M.ElementId(boolean), intId = M.ElementId(integer);
    // Identities begin above the token codes, so a number in the stream is either a code or an
    // element and cannot be mistaken for the other.
    EXPECT_GE(boolId, kFirstCloneElementId);
    // A variable is replaced by the identity of its type, so B and C both appear as intId. The
    // closing semicolon has code 0 and adds nothing, which leaves 10 entries.
    EXPECT_EQ(Stream(), (std::vector<std::uint64_t>{23, boolId, 50, intId, 4, 35, 16, intId, 4, 35}));

    ASSERT_EQ(M.Modules().size(), 1u);
    ASSERT_EQ(M.Modules()[0]->Subs().size(), 1u);
    const auto& stats = M.Modules()[0]->Subs()[0]->Stats();
    ASSERT_EQ(stats.size(), 3u);
    EXPECT_EQ(stats[0]->Start(), 0u);
    // Positions count from 0: if, A and then take 0 to 2, so B is at 3; its assignment, the number
    // and else take 4 to 6, so C is at 7.
    EXPECT_EQ(stats[1]->Start(), 3u);  // B after then
    EXPECT_EQ(stats[2]->Start(), 7u);  // C after else
    EXPECT_EQ(stats[2]->Line(), 2);
    // Stop is inclusive. The first statement ends with `then` at 2 and the second with `else` at
    // 6, the entries just before the next start.
    EXPECT_EQ(stats[0]->Stop(), 2u);
    EXPECT_EQ(stats[1]->Stop(), 6u);
}

TEST_F(CloneStreamTest, FieldsAndPropertiesStandForTheirDeclarationAndUnresolvedStaysIdentifier) {
    TPascalType* integer = NewPooledType(*TestRun, "Integer", TLoc{1, 0}, efSystem_Scope, ktInt32);
    TPascalField* field = NewPooledField(*TestRun, "FCount", TLoc{0, 2}, efModuleGlobal_Scope, efPrivate_Member, false);
    TPascalFieldInstance* instance = NewPooledFieldInstance(*TestRun, "FCount", TLoc{0, 2}, efLocal_Scope);
    // The link to the declared field decides the identity: the stream gets the field itself and
    // not its type, although the type is set too.
    instance->SetStrucField(field);
    instance->SetPasType(integer);
    M.SetNewSub(Sub);
    Add(toSymbol);
    M.SetLastObject(instance);
    Add(toAssignment);
    Add(toSymbol);
    Add(toDot);
    M.SetLastObject(Var("X", integer));  // the identifier is the second last entry
    Add(toSymbol);
    Add(toPlus);
    Add(toInteger);
    M.SetLastObject(Var("Y", integer));  // no identifier among the last two: unchanged
    // The trace is FCount, assignment 4, X by its type, dot 12, an identifier left at 22, plus 40
    // and number 35. Y changed nothing, because the last two entries were the plus and the number.
    EXPECT_EQ(Stream(), (std::vector<std::uint64_t>{M.ElementId(field), 4, M.ElementId(integer), 12, 22, 40, 35}));
    EXPECT_NE(M.ElementId(field), M.ElementId(integer));
}

TEST_F(CloneStreamTest, StartSignalledAfterASingleTokenIsDropped) {
    // No SetNewStatement is needed here: the first counted token of a new routine starts a
    // statement by itself.
    M.SetNewSub(Sub);
    Add(toSymbol);            // starts statement 1 and marks the start as just taken
    M.SetNewStatement(true);  // a second start after one counted token
    Add(toSymbol);            // dropped: no statement starts here
    Add(toAssignment);
    M.SetNewStatement(true);
    Add(toSemicolon);         // a code-0 token clears any pending start
    Add(toSymbol);
    const auto& stats = M.Modules()[0]->Subs()[0]->Stats();
    // Neither later signal led to a start, so the statement at 0 is still the only one.
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0]->Start(), 0u);
}

TEST_F(CloneStreamTest, ModuleRunsRoutinesAndClosingTheLastPieces) {
    TAbsSubprog* other = NewPooledProcedure(*TestRun, "Other", TLoc{0, 9}, efModuleGlobal_Scope);
    M.SetNewSub(Sub);
    Add(toSymbol, sNone, 1, 0);
    Add(toAssignment, sNone, 1, 0);
    // Both steps are needed: Sub is what Add passes with each token, and SetNewSub tells the
    // manager that a routine begins.
    Sub = other;
    M.SetNewSub(other);
    Add(toSymbol, sNone, 9, 0);
    Add(toSymbol, sNone, 3, 5);  // another module
    Add(toSymbol, sNone, 10, 0);  // the first module again: a second run
    // Pieces follow the order of the tokens and are not merged by module index, so returning to
    // module 0 opens a third piece instead of extending the first.
    ASSERT_EQ(M.Modules().size(), 3u);
    const TCloneModule& first = *M.Modules()[0];
    EXPECT_EQ(first.Start(), 0u);
    // Entries 0 and 1 belong to Run and entry 2 to Other. Module 5 begins at entry 3, which closes
    // the first run at 2 together with its routines and statements.
    EXPECT_EQ(first.Stop(), 2u);
    ASSERT_EQ(first.Subs().size(), 2u);
    EXPECT_EQ(first.Subs()[0]->Stop(), 1u);
    EXPECT_EQ(first.Subs()[0]->Stats()[0]->Stop(), 1u);
    // Start and Stop are both 2; as Stop is inclusive, that is one token.
    EXPECT_EQ(first.Subs()[1]->NumTokens(), 1u);
    EXPECT_EQ(M.Modules()[1]->ModIndex(), 5);
    EXPECT_EQ(M.Modules()[2]->ModIndex(), 0);

    // The last pieces are open until closed: they count no tokens rather
    // than a wrapped-around number.
    const TCloneModule& last = *M.Modules()[2];
    EXPECT_FALSE(last.Closed());
    EXPECT_EQ(last.NumTokens(), 0u);
    // Closes the open module, routine and statement at the last entry. The final run holds just
    // entry 4, so Start and Stop are equal and the count is 1.
    M.Finish();
    EXPECT_TRUE(last.Closed());
    EXPECT_EQ(last.Stop(), 4u);
    EXPECT_EQ(last.NumTokens(), 1u);
    EXPECT_EQ(last.Subs().back()->NumTokens(), 1u);
}

TEST_F(CloneStreamTest, IdentitiesAreTheSameInEveryRun) {
    auto runOnce = [&] {
        // The pools are reset before anything is made, so the lambda creates its own routine and
        // types and does not use the fixture's Sub.
        ResetObjectPools(*TestRun);
        TCloneCodeManager manager;
        TAbsSubprog* sub = NewPooledProcedure(*TestRun, "Run", TLoc{0, 1}, efModuleGlobal_Scope);
        // Elements made in a different order of addresses do not matter.
        TPascalType* t1 = NewPooledType(*TestRun, "T1", TLoc{0, 1}, efModuleGlobal_Scope, ktInt32);
        TPascalType* t2 = NewPooledType(*TestRun, "T2", TLoc{0, 1}, efModuleGlobal_Scope, ktInt32);
        // Identities are handed out at first use, not at creation: T2 was made second but is used
        // first, so it gets 57 and T1 gets 58. The repeated T2 gets 57 again.
        for (TPascalType* t : {t2, t1, t2}) {
            manager.AddToken(0, 1, sub, toSymbol, sNone);
            manager.SetLastObject(Var("V", t));
        }
        // Copies the values out, since the manager is destroyed when the lambda returns.
        return std::vector<std::uint64_t>(manager.Tokens().begin(), manager.Tokens().begin() + 3);
    };
    const auto first = runOnce();
    EXPECT_EQ(first, (std::vector<std::uint64_t>{57, 58, 57}));
    EXPECT_EQ(runOnce(), first);
}

TEST_F(CloneStreamTest, InstalledManagerIsTheRecorderUntilTheRunEnds) {
    TCloneCodeManager* manager = InstallCloneCodeManager(G());
    EXPECT_EQ(CloneCodeRecorder(G()), manager);
    EXPECT_EQ(RunCloneCodeManager(G()), manager);
    // The run's handle decides whether there is a recorder: after the reset the lookup gives null,
    // and the raw manager pointer is not used again.
    G().CloneCodeManager.Reset();
    EXPECT_EQ(CloneCodeRecorder(G()), nullptr);
}

}  // namespace
}  // namespace orl::testing_parser
