// Identifier hooks, steer types and typecasts of the parser context.

#include <gtest/gtest.h>

#include <string>

#include "model/PCodElem.h"
#include "model/PModelServices.h"
#include "model/PRefList.h"
#include "parser/PAbsPars.h"
#include "parser/PContext.h"
#include "parser/PStackError.h"
#include "parser/PWithStk.h"
#include "tests/parser/ParserTestSupport.h"
#include "tests/TestRun.h"

namespace orl::testing_parser {
namespace {

// Calls the context's hooks directly with prepared elements. A test moves the tokens to the point
// where the parser would call a hook, then hands over the element that the name stands for.
class HooksTest : public ParserRunTest {
protected:
    // The predefined slots point to elements made for this run, so they are emptied before the
    // base fixture ends the run. The parser goes before both.
    void TearDown() override {
        Parser.reset();
        PredefinedSlots(*TestRun).Clear();
        ParserRunTest::TearDown();
    }
    void Start(const std::string& Text) {
        Parser = std::make_unique<TAbstractParser>(G());
        Parser->StartSource(Text);
    }
    // Reads at least one token before comparing, so a call made while the wanted text is current
    // goes on to its next occurrence. End of file ends the loop if the text does not occur.
    void ReadTo(const std::string& Text) {
        do {
            Parser->GetNextToken();
        } while (Ctx().CurrTokenString() != Text && Ctx().CurrToken() != toEndOfFile);
    }
    TParserContext& Ctx() { return Parser->Context(); }
    TPascalType* Type(const char* Name, TPascalKindOfType Kind) {
        TPascalType* t = NewPooledType(*TestRun, Name, TLoc{0, 1}, efModuleGlobal_Scope, Kind);
        t->SetDeclared(true);
        return t;
    }
    TPascalVariable* Var(const char* Name, TPascalType* Typ) {
        TPascalVariable* v = NewPooledVariable(*TestRun, Name, TLoc{0, 2}, efModuleGlobal_Scope);
        v->SetDeclared(true);
        // A null type leaves the variable untyped, which is how the typecast and `is` tests use
        // it.
        if (Typ != nullptr) v->SetPasType(Typ);
        return v;
    }
    // The hooks add their marks to an element's last reference, so a test has to supply one first.
    // It starts as a plain read, and the expected kinds are built on that.
    static void AddRead(TAbsBaseElement* E, TExpandedLine Line) {
        TRef r;
        r.Loc = TLoc{0, Line};
        r.Kind = {kfRead};
        E->Refs().Add(r);
    }
    std::unique_ptr<TAbstractParser> Parser;
};

TEST_F(HooksTest, PushSteerRules) {
    Start("x");
    TPascalType* boolean = Type("Boolean", ktBoolean);
    // Fills the slot for the basic Boolean type. Pushing that same type is then ignored, and the
    // steer stack stays empty.
    PredefinedSlots(*TestRun).BasicTypes[ktBoolean] = boolean;
    TPascalType* record = Type("TRec", ktRecord);
    TPascalType* pointer = Type("PRec", ktPointer);
    pointer->SetBaseType(record);

    Ctx().PushSteer(boolean, puNone);
    EXPECT_FALSE(Ctx().AnySteerType());
    // A pointer type is not pushed as it is: the type it points to goes on the stack, so members
    // are looked up in the record.
    Ctx().PushSteer(pointer, puNone);
    EXPECT_EQ(Ctx().CurrSteerType(), record);
    // Inside a with header, a push that gives no purpose is stored as puWithBlock.
    Ctx().PushMinorCodeType(mtWithHeader);
    Ctx().PushSteer(record, puNone);
    EXPECT_EQ(Ctx().PeekSteerPurpose(), puWithBlock);
    // Replacing the top loses its with-block purpose, so a clear takes it.
    Ctx().ChangeCurrSteerType(pointer);
    // Clearing takes the entry because its purpose changed along with its type.
    Ctx().ClearSteerStack(true);
    EXPECT_FALSE(Ctx().AnySteerType());
    // On an empty stack, changing the top or asking its purpose throws, while PopSteer does
    // nothing.
    EXPECT_THROW(Ctx().ChangeCurrSteerType(record), EUnbalancedStack);
    EXPECT_THROW(Ctx().CurrSteerTypePurpose(), EUnbalancedStack);
    EXPECT_NO_THROW(Ctx().PopSteer());
}

TEST_F(HooksTest, StopTypecastMarksTheVariablesLastReference) {
    struct Case {
        bool IsExpression;
        bool StartingAt;
        TKindSet Expected;
    };
    // The three rows are a cast of the variable itself, the same cast after an @, and a cast of an
    // expression in which the variable appears. kfTypecasted marks the first two and kfInTypecast
    // the last.
    const Case cases[] = {
        {false, false, {kfRead, kfTypecasted}},
        {false, true, {kfRead, kfTypecasted, kfAfterAt}},
        {true, false, {kfRead, kfInTypecast}},
    };
    for (const Case& c : cases) {
        Start("x");
        TPascalType* cls = Type("TFoo", ktClass);
        TPascalVariable* v = Var("V", nullptr);
        AddRead(v, 4);
        // StopTypecast finds the variable through LastFound, so this has to be set before the cast
        // is closed.
        Ctx().SetLastFound(v);
        Ctx().StartTypecast(cls);
        if (c.IsExpression) Ctx().TypecastIsExpression();
        Ctx().TypecastStack().SetTopStartingAt(c.StartingAt);
        Ctx().StopTypecast();
        EXPECT_EQ(v->LastRef().Kind, c.Expected);
        // The reference keeps the target type in its first tag, and the same type becomes the
        // steer type, so a member written after the cast is looked up in TFoo.
        EXPECT_EQ(v->LastRef().Tag1(), cls);
        EXPECT_EQ(Ctx().CurrSteerType(), cls);
        EXPECT_EQ(Ctx().PeekSteerPurpose(), puTypecasted);
        EXPECT_FALSE(Ctx().AnyTypecast());
    }
}

TEST_F(HooksTest, StopTypecastToAPointerSteersToWhatItPointsTo) {
    Start("x");
    TPascalType* record = Type("TRec", ktRecord);
    TPascalType* pointer = Type("PRec", ktPointer);
    pointer->SetBaseType(record);
    // No variable was found before this cast, so there is no reference to mark and the steer type
    // is the only result.
    Ctx().StartTypecast(pointer);
    Ctx().StopTypecast();
    EXPECT_EQ(Ctx().CurrSteerType(), record);
    EXPECT_NO_THROW(Ctx().StopTypecast());  // nothing open: nothing happens
}

TEST_F(HooksTest, BottomTypecastIsTheLowestWithATarget) {
    Start("x");
    TPascalType* a = Type("A", ktClass);
    TPascalType* b = Type("B", ktClass);
    // A cast without a known target still takes a place on the stack. From bottom to top the stack
    // is null, A, B: the lowest entry with a target is A, while the current one is B.
    Ctx().StartTypecast(nullptr);
    Ctx().StartTypecast(a);
    Ctx().StartTypecast(b);
    EXPECT_EQ(Ctx().BottomTypecast(), a);
    EXPECT_EQ(Ctx().CurrTypecast(), b);
}

TEST_F(HooksTest, IsTestMarksTheTestedVariableAndTheType) {
    Start("x is TFoo");
    TPascalType* cls = Type("TFoo", ktClass);
    TPascalVariable* x = Var("X", nullptr);
    AddRead(x, 0);
    ReadTo("is");
    // The hook runs while `is` is the current token, so x is the tested operand and its read is
    // marked as a test.
    Ctx().AfterIdentifierResolved(x);
    EXPECT_TRUE(x->LastRef().Kind.Has(kfIs));
    EXPECT_TRUE(x->LastRef().Kind.Has(kfSafeRead));
    // x has to stay the last found element: when TFoo is resolved next, the hook stores the type
    // on x's reference and not on the type.
    EXPECT_EQ(Ctx().LastFound(), x);
    ReadTo("TFoo");
    Ctx().AfterIdentifierResolved(cls);
    EXPECT_EQ(x->LastRef().Tag1(), cls);
}

TEST_F(HooksTest, ExitIsReferencedWhereItWasWritten) {
    Start("Exit\n\n;");
    TPascalProcedure* exitRoutine = NewPooledProcedure(*TestRun, "Exit", TLoc{1, 0}, efSystem_Scope);
    exitRoutine->SetPreDefined(true);
    // The slot ties this procedure to the predefined Exit. It is filled before the name is
    // resolved.
    PredefinedSlots(*TestRun).Exit = exitRoutine;
    Ctx().SetReported(true);
    ReadTo("Exit");
    ReadTo(";");
    Ctx().AfterIdentifierResolved(exitRoutine);
    ASSERT_EQ(exitRoutine->NumRefs(), 1);
    EXPECT_EQ(exitRoutine->LastRef().Loc, (TLoc{0, 0}));
}

TEST_F(HooksTest, ConstructorCallSetsWhatTheVariableHolds) {
    Start("V := TFoo.Create(");
    TPascalType* cls = Type("TFoo", ktClass);
    TPascalVariable* v = Var("V", cls);
    AddRead(v, 0);
    TPascalConstructor* ctor = NewPooledConstructor(*TestRun, "Create", TLoc{0, 1}, efModuleGlobal_Scope, false, efPublic_Member);
    Ctx().NewStatement(ctCode);
    ReadTo("(");
    // The hook combines three things here: the variable last assigned, the class on the steer
    // stack and the constructor just resolved.
    Ctx().SetLastAssigned(v);
    Ctx().PushSteer(cls, puNone);
    Ctx().AfterIdentifierResolved(ctor);
    // From `V := TFoo.Create(` the variable learns the class it now holds, and its reference keeps
    // the constructor in the second tag.
    EXPECT_EQ(v->LastSetAs(), cls);
    EXPECT_TRUE(v->LastRef().Kind.Has(kfCreated));
    EXPECT_EQ(v->LastRef().Tag2(), ctor);

    // Inside a raise the variable is created but keeps what it held.
    TPascalVariable* w = Var("W", cls);
    AddRead(w, 0);
    Ctx().SetLastAssigned(w);
    // Everything else stays as in the first half, so the difference in LastSetAs comes from the
    // raise alone.
    Ctx().PushMinorCodeType(mtRaise);
    Ctx().AfterIdentifierResolved(ctor);
    EXPECT_EQ(w->LastSetAs(), nullptr);
    EXPECT_TRUE(w->LastRef().Kind.Has(kfCreated));
}

TEST_F(HooksTest, FreeOfAnUnresolvedNameFreesTheWithObject) {
    Start("Free;");
    TPascalType* cls = Type("TFoo", ktClass);
    TPascalVariable* v = Var("V", cls);
    AddRead(v, 0);
    TWithStack with;
    // The with stack names V as the object whose members are in scope, so a bare Free can be taken
    // as V.Free.
    with.Push(v, cls, 1, 0, false, TLoc{0, 0});
    Ctx().NewStatement(ctCode);
    ReadTo("Free");
    Ctx().SetCurrSymbol("Free");
    Ctx().CheckUnresolvedIdentifier(with);
    EXPECT_TRUE(v->LastRef().Kind.Has(kfFreed));

    TPascalVariable* other = Var("Other", cls);
    AddRead(other, 0);
    Ctx().SetCurrSymbol("Create");
    Ctx().CheckUnresolvedIdentifier(with);  // nothing assigned: nothing created
    EXPECT_FALSE(other->LastRef().Kind.Has(kfCreated));
}

TEST_F(HooksTest, ExpectedArgumentCountOfPropertyAccessors) {
    Start("x");
    TPascalProperty* plain = NewPooledProperty(*TestRun, "Count", TLoc{0, 1}, efModuleGlobal_Scope, efPublic_Member, false);
    TPascalProperty* indexed = NewPooledProperty(*TestRun, "Items", TLoc{0, 1}, efModuleGlobal_Scope, efPublic_Member, false);
    // The array kind is what makes the property count as indexed.
    indexed->SetPasTypeKind(ktArrayStat);
    struct Case {
        TPascalProperty* Prop;
        TMinorDeclType Specifier;
        int Expected;
    };
    // A reader takes the index, if there is one; a writer takes the value as well. A plain
    // property thus gives 0 and 1, an indexed one 1 and 2. A kind of declaration that is no
    // accessor gives -1.
    for (const Case& c : {Case{plain, dtPropRead, 0}, Case{indexed, dtPropRead, 1}, Case{plain, dtPropWrite, 1},
                          Case{indexed, dtPropWrite, 2}, Case{plain, dtConstDeclaration, -1}}) {
        Ctx().SetCurrProperty(c.Prop);
        Ctx().PushMinorDeclType(c.Specifier);
        EXPECT_EQ(Ctx().ExpectedNumCallParams(), c.Expected);
        // Popped in each round so that the next specifier is not stacked on the previous one.
        Ctx().PopMinorDeclType(c.Specifier);
    }
    // Pushes a call without pushing a parameter index for it; asked in this state, the context
    // throws instead of answering.
    Ctx().PushCallStack(NewPooledProcedure(*TestRun, "P", TLoc{0, 1}, efModuleGlobal_Scope));
    EXPECT_THROW(Ctx().ExpectedNumCallParams(), EUnbalancedStack);
}

TEST_F(HooksTest, ForInLoopTurnsTheHeaderKind) {
    Start("for x in List do");
    Ctx().SetMajorCodeType(ctCode);
    ReadTo("in");
    // Resolving the name at `in` ends the first part of the header, as `to` does in a counting
    // loop. A null element is enough, so the change does not depend on x being known.
    Ctx().AfterIdentifierResolved(nullptr);
    EXPECT_FALSE(Ctx().InMinorCodeType(mtForInit1));
    EXPECT_TRUE(Ctx().InMinorCodeType(mtForInit2));
}

TEST_F(HooksTest, UnresolvedIndexPushesANilSteerItem) {
    Start("x[");
    ReadTo("[");
    Ctx().AfterIdentifierResolved(nullptr);
    // A nil entry is not the same as an empty stack: AnySteerType is true although the type is
    // null, and puNil tells the two cases apart.
    ASSERT_TRUE(Ctx().AnySteerType());
    EXPECT_EQ(Ctx().CurrSteerType(), nullptr);
    EXPECT_EQ(Ctx().PeekSteerPurpose(), puNil);
}

}  // namespace
}  // namespace orl::testing_parser
