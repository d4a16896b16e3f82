// Reference registration: kinds completed from the parser context.
#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

// The tests describe the parser's position in Ctx before they register a reference. Its values
// last from one AddRef to the next, so a later step in a test still sees the earlier settings
// unless it changes them or resets with "Ctx = {}".
class AddRef : public testing_model::ModelRun {
protected:
    TPascalVariable* Var(const char* name, TPascalKindOfType kind = ktInt32, TModIndex module = 3) {
        TPascalVariable* v = NewPooledVariable(*TestRun, name, TLoc{module, 1}, efModuleGlobal_Scope);
        v->SetPasTypeKind(kind);
        Ids().VarsList->AddId(v);
        return v;
    }
    testing_model::TFakeContext Ctx;
};

// The reference is dropped before a list is even made, so RefsOrNull stays null. It still marks
// the owning class as one to keep.
TEST_F(AddRef, PredefinedElementsKeepNoReferencesButKeepTheirOwner) {
    TPascalType* cls = NewPooledType(*TestRun, "TObj", TLoc{1, 0}, efSystem_Scope, ktClass);
    TPascalField* f = NewPooledField(*TestRun, "F", TLoc{1, 0}, efSystem_Scope, efPublic_Member, false);
    f->SetOwner(cls);
    f->AddRef(TLoc{3, 5}, {kfRead}, &Ctx);
    EXPECT_EQ(f->NumRefs(), 0);
    EXPECT_EQ(f->RefsOrNull(), nullptr);
    EXPECT_TRUE(cls->MustKeep());
}

TEST_F(AddRef, DereferenceAndTypecastRules) {
    TPascalVariable* x = Var("X", ktPointer);
    Ctx.Curr = toSymbol;
    Ctx.Next = toCaret;
    // The assignment changes what X points to and not X itself, so the requested kfSet is turned
    // into a read with kfDereferenced.
    x->AddRef(TLoc{3, 5}, {kfSet}, &Ctx);  // X^ := ...
    TRef r = x->LastRef();
    EXPECT_TRUE(r.Kind.Has(kfRead));
    EXPECT_TRUE(r.Kind.Has(kfDereferenced));
    EXPECT_FALSE(r.Kind.Has(kfSet));

    // Ctx.Next is still the caret, but the current token is now the closing parenthesis. The caret
    // applies to the result of the cast, so X is read and not marked as dereferenced.
    Ctx.Curr = toRightPar;  // (T(X))^
    x->AddRef(TLoc{3, 6}, {kfTypecasted}, &Ctx);
    r = x->LastRef();
    EXPECT_TRUE(r.Kind.Has(kfRead));
    EXPECT_FALSE(r.Kind.Has(kfDereferenced));

    // T(X) := ... registered as a read becomes a set.
    Ctx = {};
    // The caller asks for a read, but a typecast on the left side of an assignment is its target.
    // The read flag is removed, and Tag1 keeps the type that was cast to.
    Ctx.AssignLeft = true;
    TPascalType* t = NewPooledType(*TestRun, "T", TLoc{3, 1}, efModuleGlobal_Scope, ktPointer);
    Ctx.Typecast = t;
    x->AddRef(TLoc{3, 7}, {kfRead, kfTypecasted}, &Ctx);
    r = x->LastRef();
    EXPECT_TRUE(r.Kind.Has(kfSet));
    EXPECT_TRUE(r.Kind.Has(kfAssignTarget));
    EXPECT_TRUE(r.Kind.Has(kfInAssignLeftSide));
    EXPECT_FALSE(r.Kind.Has(kfRead));
    EXPECT_EQ(r.Tag1(), t);
}

// The target has to be registered first: when B arrives as the source, Ctx.Assigned leads to A,
// and A's last reference receives the link back. Tag4 then points from each one to the other.
TEST_F(AddRef, AssignmentLinksSourceAndTarget) {
    TPascalVariable* a = Var("A");
    TPascalVariable* b = Var("B");
    Ctx.AssignLeft = true;
    a->AddRef(TLoc{3, 10}, {kfSet}, &Ctx);  // A := B
    Ctx.AssignLeft = false;
    Ctx.AssignRight = true;
    Ctx.Assigned = a;
    b->AddRef(TLoc{3, 10}, {kfRead}, &Ctx);
    EXPECT_TRUE(b->LastRef().Kind.Has(kfAssignSource));
    EXPECT_EQ(b->LastRef().Tag4(), a);
    EXPECT_EQ(a->LastRef().Tag4(), b);

    // A second source leaves the target's link as it was.
    TPascalVariable* c = Var("C");
    // As in A := B + C: A stays linked to B, its first source, while C still points to A.
    c->AddRef(TLoc{3, 10}, {kfRead}, &Ctx);
    EXPECT_EQ(a->LastRef().Tag4(), b);
    EXPECT_EQ(c->LastRef().Tag4(), a);

    // Inside F(B) on the right side a call is pending: no assignment source.
    Ctx.PendingCalls = 1;
    // AssignRight and Assigned are still set from above, but B's value goes to F and not straight
    // to A, so it must not count as the source.
    b->AddRef(TLoc{3, 11}, {kfRead, kfValParam}, &Ctx);
    EXPECT_FALSE(b->LastRef().Kind.Has(kfAssignSource));
}

// Each row changes one part of an otherwise empty context and registers a plain read, so the
// expected flag must come from that context. A new variable and context for each row keep flags
// from carrying over.
TEST_F(AddRef, ContextFlagsTable) {
    struct Case {
        const char* What;
        void (*Setup)(testing_model::TFakeContext&);
        TKindType Expected;
    };
    // The lambdas capture nothing, which lets them convert to the plain function pointer in Setup.
    // "index follows" needs two tokens, the symbol as the current one and the bracket as the next.
    const Case cases[] = {
        {"loop", [](testing_model::TFakeContext& c) { c.Loop = true; }, kfInLoop},
        {"anonymous", [](testing_model::TFakeContext& c) { c.MinorCode = {mtInAnonymous}; }, kfInAnonymousCode},
        {"conditional", [](testing_model::TFakeContext& c) { c.Conditional = true; }, kfInConditionalCode},
        {"if condition", [](testing_model::TFakeContext& c) { c.MinorCode = {mtIfCondition}; }, kfInIfCondition},
        {"property decl", [](testing_model::TFakeContext& c) { c.MinorDecl = {dtPropRead}; }, kfPropDeclaration},
        {"repeat", [](testing_model::TFakeContext& c) { c.MinorCode = {mtRepeatCondition}; }, kfInRepeatCondition},
        {"while", [](testing_model::TFakeContext& c) { c.MinorCode = {mtWhileCondition}; }, kfInWhileCondition},
        {"after @", [](testing_model::TFakeContext& c) { c.MinorCode = {mtAfterAt}; }, kfSafeRead},
        {"with header", [](testing_model::TFakeContext& c) { c.MinorCode = {mtWithHeader}; }, kfSafeRead},
        {"for init 1", [](testing_model::TFakeContext& c) { c.MinorCode = {mtForInit1}; }, kfForInit1},
        {"for init 2", [](testing_model::TFakeContext& c) { c.MinorCode = {mtForInit2}; }, kfForInit2},
        {"except", [](testing_model::TFakeContext& c) { c.MinorCode = {mtInExcept}; }, kfInExcept},
        {"brackets", [](testing_model::TFakeContext& c) { c.Curr = toRightBrack; }, kfInBrackets},
        {"index follows", [](testing_model::TFakeContext& c) { c.Curr = toSymbol; c.Next = toLeftBrack; }, kfElementFollows},
        {"true/false next", [](testing_model::TFakeContext& c) { c.TrueFalseNext = true; }, kfBool},
        {"then branch", [](testing_model::TFakeContext& c) { c.IfMain = true; }, kfInIfMain},
        {"else branch", [](testing_model::TFakeContext& c) { c.IfElse = true; }, kfInIfElse},
        {"dot", [](testing_model::TFakeContext& c) { c.Curr = toDot; }, kfAlsoMemberAccess},
    };
    int line = 20;
    for (const Case& c : cases) {
        TPascalVariable* v = Var("V");
        testing_model::TFakeContext ctx;
        c.Setup(ctx);
        v->AddRef(TLoc{3, line++}, {kfRead}, &ctx);
        EXPECT_TRUE(v->LastRef().Kind.Has(c.Expected)) << c.What;
    }
    // The counter-check: in an untouched context a read does not get kfSafeRead.
    TPascalVariable* plain = Var("Plain");
    plain->AddRef(TLoc{3, 5}, {kfRead}, &Ctx);
    EXPECT_FALSE(plain->LastRef().Kind.Has(kfSafeRead));
}

TEST_F(AddRef, ParameterPassesAndMemoryHook) {
    TPascalProcedure* freeAndNil = NewPooledProcedure(*TestRun, "FreeAndNil", TLoc{3, 1}, efInterfaced_Scope);
    TPascalParameter* p = NewPooledParameter(*TestRun, "Obj", TLoc{3, 1}, efLocal_Scope, efUntypedVar_Param);
    p->SetSubProgOwner(freeAndNil);
    freeAndNil->AddParam(p);
    // The hook gets the formal parameter from Ctx.Param and the kinds by reference, so what it
    // includes ends up in the stored reference. Here a kfVarParam pass to FreeAndNil gains
    // kfFreed.
    MarkMemoryParameterHook(*TestRun) = [](TSourceRun&, TAbsElement* param, TKindSet& kind) {
        if (param != nullptr) kind.Include(kfFreed);
    };
    TPascalVariable* obj = Var("Obj1", ktClass);
    Ctx.Param = p;
    obj->AddRef(TLoc{3, 30}, {kfVarParam}, &Ctx);
    // Must be cleared before the passes below: Ctx.Param is still set, so the hook would mark
    // those as freed too.
    MarkMemoryParameterHook(*TestRun) = nullptr;
    TRef r = obj->LastRef();
    EXPECT_EQ(r.Tag3(), p);
    EXPECT_TRUE(r.Kind.Has(kfFreed));

    // Value passes read, out passes set.
    TPascalVariable* v = Var("V2");
    // The way of passing wins over the requested access: kfSet with kfValParam is stored as a
    // read, and kfRead with kfOutParam as a set.
    v->AddRef(TLoc{3, 31}, {kfSet, kfValParam}, &Ctx);
    EXPECT_TRUE(v->LastRef().Kind.Has(kfRead));
    EXPECT_FALSE(v->LastRef().Kind.Has(kfSet));
    v->AddRef(TLoc{3, 32}, {kfRead, kfOutParam}, &Ctx);
    EXPECT_TRUE(v->LastRef().Kind.Has(kfSet));
    EXPECT_TRUE(v->IsPassedAsOutParam());
}

TEST_F(AddRef, VariableMemberAccessForInAndCreation) {
    TPascalType* cls = NewPooledType(*TestRun, "TFoo", TLoc{3, 1}, efInterfaced_Scope, ktClass);
    TPascalVariable* x = Var("X", ktClass);
    x->SetPasType(cls);
    Ctx.Curr = toSymbol;
    Ctx.Next = toDot;
    // A dot follows, so X is only read to reach its member, even though the caller asked for a
    // set.
    x->AddRef(TLoc{3, 40}, {kfSet}, &Ctx);  // X.Free
    TRef r = x->LastRef();
    EXPECT_TRUE(r.Kind.Has(kfRead));
    EXPECT_TRUE(r.Kind.Has(kfAlsoMemberAccess));
    EXPECT_FALSE(r.Kind.Has(kfSet));

    Ctx = {};
    Ctx.AssignLeft = true;
    x->AddRef(TLoc{3, 41}, {kfSet}, &Ctx);  // X := TFoo.Create
    TPascalConstructor* ctor = NewPooledConstructor(*TestRun, "Create", TLoc{3, 2}, efInterfaced_Scope, false, efPublic_Member);
    // RegisterCreated adds to the last reference and makes none of its own, so the assignment to X
    // has to be registered first. It stores the constructor in Tag2 and marks the class as
    // instantiated; RegisterFreed below works on the last reference too.
    x->RegisterCreated(ctor, cls);
    EXPECT_TRUE(x->LastRef().Kind.Has(kfCreated));
    EXPECT_EQ(x->LastRef().Tag2(), ctor);
    EXPECT_TRUE(cls->ClassInstantiated());
    EXPECT_FALSE(x->IsSetPure());
    x->RegisterFreed();
    EXPECT_TRUE(x->LastRef().Kind.Has(kfFreed));

    TPascalVariable* item = Var("Item");
    Ctx = {};
    // In a "for Item in" header the loop gives Item its value, so the requested read is stored as
    // a set.
    Ctx.MinorDecl = {dtForLoopHeader};
    Ctx.Keyword = sIn;
    item->AddRef(TLoc{3, 42}, {kfRead}, &Ctx);
    EXPECT_TRUE(item->LastRef().Kind.Has(kfSet));
    EXPECT_FALSE(item->LastRef().Kind.Has(kfRead));

    TPascalVariable* i = Var("I");
    i->AddRef(TLoc{3, 43}, {kfRead}, &Ctx);
    i->SetIsForLoopVar(true);
    EXPECT_TRUE(i->LastRef().Kind.Has(kfSet));

    TPascalVariable* once = Var("Once");
    // AddRef also accepts no context at all. The kfUnkParam reference that follows keeps the
    // variable from counting as read once.
    once->AddRef(TLoc{3, 44}, {kfRead}, nullptr);
    once->AddRef(TLoc{3, 45}, {kfUnkParam}, nullptr);
    EXPECT_FALSE(once->IsReadOnce());
}

// Assignments to the result variable and to the function's name share one list of locations on the
// function, which therefore grows from 1 to 2. The second way adds no reference, since it is not a
// call.
TEST_F(AddRef, ResultAssignmentAndTarget) {
    TPascalFunction* f = NewPooledFunction(*TestRun, "Calc", TLoc{3, 50}, efInterfaced_Scope);
    f->SetImplemented(true);
    TPascalVariable* result = f->ResultVar();
    result->SetSubProgOwner(f);
    Ctx.Sub = f;
    Ctx.AssignLeft = true;
    result->AddRef(TLoc{3, 52}, {kfSet}, &Ctx);
    EXPECT_EQ(f->ResultSetLocations()->Count(), 1);

    // The function's own name assigned inside it sets the result, no reference.
    f->AddRef(TLoc{3, 53}, {kfSet}, &Ctx);
    EXPECT_EQ(f->ResultSetLocations()->Count(), 2);
    EXPECT_EQ(f->NumRefs(), 0);

    // Borland Pascal 7 has no Result variable, so under this target the assignment adds no
    // location and the count stays at 2.
    G().Compiler = TCompilerVersion::BP7;
    result->AddRef(TLoc{3, 54}, {kfSet}, &Ctx);
    EXPECT_EQ(f->ResultSetLocations()->Count(), 2);
}

// The same read of Later is dropped while the context says code and the routine has no
// implementation yet, but kept once the context says declaration.
TEST_F(AddRef, RoutineReferencesOutsideRoutinesAndConditions) {
    TPascalProcedure* p = NewPooledProcedure(*TestRun, "Later", TLoc{3, 60}, efInterfaced_Scope);
    Ctx.Major = ctCode;
    p->AddRef(TLoc{3, 10}, {kfRead}, &Ctx);  // in code outside any routine, before its implementation
    EXPECT_EQ(p->NumRefs(), 0);
    Ctx.Major = ctDeclaration;
    p->AddRef(TLoc{3, 11}, {kfRead}, &Ctx);
    EXPECT_EQ(p->NumRefs(), 1);
    EXPECT_FALSE(p->LastRef().Kind.Has(kfAssignTarget));

    TPascalFunction* f = NewPooledFunction(*TestRun, "IsOk", TLoc{3, 61}, efInterfaced_Scope);
    // A loop condition needs a value, so a reference there counts as a call that uses the
    // function's result.
    Ctx.MinorCode = {mtWhileCondition};
    f->AddRef(TLoc{3, 62}, {kfRead}, &Ctx);
    EXPECT_TRUE(f->CalledAsFunc());
}

// A plain constant cannot be changed by the routine it is passed to, so a var pass is stored as a
// value pass and a read. A typed constant has storage of its own and keeps kfVarParam.
TEST_F(AddRef, ConstantsAreOnlyRead) {
    TPascalConstant* c = NewPooledConstant(*TestRun, "Max", TLoc{3, 1}, efInterfaced_Scope, ktInt32);
    c->AddRef(TLoc{3, 70}, {kfVarParam}, &Ctx);
    EXPECT_TRUE(c->LastRef().Kind.Has(kfValParam));
    EXPECT_TRUE(c->LastRef().Kind.Has(kfRead));
    EXPECT_FALSE(c->LastRef().Kind.Has(kfVarParam));
    TPascalConstant* typed = NewPooledConstant(*TestRun, "Tbl", TLoc{3, 2}, efInterfaced_Scope, ktInt32);
    typed->SetTypedConstant(true);
    typed->AddRef(TLoc{3, 71}, {kfVarParam}, &Ctx);
    EXPECT_TRUE(typed->LastRef().Kind.Has(kfVarParam));
}

TEST_F(AddRef, UsageQueries) {
    TPascalVariable* v = Var("Used", ktInt32, 3);
    EXPECT_EQ(v->LastReadLoc(), UndefinedLoc);
    EXPECT_FALSE(v->Used());
    // The mark alone makes the variable used, without any reference. It is taken back so that the
    // checks below rest on references only.
    v->SetPossiblyUsed(true);
    EXPECT_TRUE(v->Used());
    v->SetPossiblyUsed(false);
    Modules->ImplementationLines[3] = 100;
    v->AddRef(TLoc{3, 150}, {kfRead}, nullptr);
    EXPECT_FALSE(v->GetUsedInInterface());
    EXPECT_FALSE(v->UsedOutsideUnit());
    v->AddRef(TLoc{4, 10}, {kfRead}, nullptr);
    EXPECT_FALSE(v->GetUsedInInterface());
    EXPECT_TRUE(v->UsedOutsideUnit());
    v->AddRef(TLoc{3, 50}, {kfSet}, nullptr);
    EXPECT_TRUE(v->GetUsedInInterface());
    // The module counts as well as the lines: the set at {3, 50} is within 40 to 60 of module 3,
    // but not of module 4. The last read stays {4, 10}, because the later reference is a set.
    EXPECT_TRUE(v->IsSetBetween(TLoc{3, 40}, TLoc{3, 60}));
    EXPECT_FALSE(v->IsSetBetween(TLoc{4, 40}, TLoc{4, 60}));
    EXPECT_EQ(v->LastReadLoc(), (TLoc{4, 10}));
    EXPECT_TRUE(v->IsAtLocation(TLoc{4, 10}));
}

}  // namespace
}  // namespace orl

namespace orl {
namespace {

using Freed = testing_model::ModelRun;

// A field of the type is not enough, nor is a read of it; the class counts as freed once that read
// is marked by RegisterFreed. The search goes through the run's identifiers, so the field is found
// from its type alone.
TEST_F(Freed, AnyObjectFreedFindsFieldsAndVariablesOfTheType) {
    TPascalType* cls = MakeClass("TRes");
    TPascalType* holder = MakeClass("THolder");
    TPascalField* f = MakeField(holder, "FRes", efPrivate_Member, ktClass);
    f->SetPasType(cls);
    EXPECT_FALSE(cls->AnyObjectFreed(Ids()));
    f->AddRef(TLoc{3, 40}, {kfRead}, nullptr);
    EXPECT_FALSE(cls->AnyObjectFreed(Ids()));
    f->RegisterFreed();
    EXPECT_TRUE(cls->AnyObjectFreed(Ids()));

    // A release passed on as an argument only drops the constructor tag.
    TPascalVariable* v = NewPooledVariable(*TestRun, "V", TLoc{3, 41}, efLocal_Scope);
    // Because the last reference is a kfVarParam pass, RegisterFreed does not add kfFreed to it.
    v->AddRef(TLoc{3, 42}, {kfVarParam}, nullptr);
    v->RegisterFreed();
    EXPECT_FALSE(v->LastRef().Kind.Has(kfFreed));
}

}  // namespace
}  // namespace orl
