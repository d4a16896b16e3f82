// Zero-initialisation findings: which assignments mark a field or a local
// string, and how earlier uses in the routine's code weaken or cancel the
// mark.

#include <gtest/gtest.h>

#include "model/PRefList.h"
#include "parser/PCodPars.h"
#include "tests/parser/ParserTestSupport.h"
#include "tests/TestRun.h"

namespace orl::testing_parser {
namespace {

class ZeroInitTest : public ParserRunTest {
protected:
    void SetUp() override { Start(TCompilerVersion::D7); }
    void TearDown() override {
        // The parser was built on the globals of the run, so it has to go before the base class
        // does its own clean-up.
        Parser.reset();
        ParserRunTest::TearDown();
    }
    // Gives the test a fresh run and parser, and may be called repeatedly. The old parser is
    // dropped before StartRun, because it refers to the globals of the previous run. Main must be
    // registered as module 0 before a parser is built for it.
    void Start(TCompilerVersion Target) {
        Parser.reset();
        StartRun(Target);
        Main.Index = 0;
        Main.ModuleName = "Main";
        Services.Modules[0] = &Main;
        Parser = std::make_unique<TCodeParser>(G(), &Main, "Main", nullptr, Uses, Main.Interfaced);
    }
    // The routine being parsed, whose code begins on line 10.
    void Enter(bool Constructor) {
        TAbsSubprog* sub = Constructor ? static_cast<TAbsSubprog*>(NewPooledConstructor(*TestRun, 
                                             "Create", TLoc{0, 9}, efModuleGlobal_Scope, false, efPublic_Member))
                                       : NewPooledProcedure(*TestRun, "Run", TLoc{0, 9}, efModuleGlobal_Scope);
        sub->SetCodeBeginsLoc(TLoc{0, 10});
        // Makes the routine the current one. The check reads from it whether a constructor is
        // being parsed and where its code begins.
        Parser->PushSubProg(sub, false);
    }
    TPascalField* Field(TPascalKindOfType Kind) {
        TPascalField* f = NewPooledField(*TestRun, "FValue", TLoc{0, 2}, efModuleGlobal_Scope, efPrivate_Member, false);
        f->SetPasTypeKind(Kind);
        return f;
    }
    TPascalVariable* LocalString() {
        TPascalVariable* v = NewPooledVariable(*TestRun, "S", TLoc{0, 9}, efLocal_Scope);
        v->SetPasTypeKind(ktAnsiString);
        return v;
    }
    // Earlier references on line 11, then the assignment itself on line 12,
    // whose right side starts with Literal followed by Next.
    void Assign(TAbsBaseElement* V, std::initializer_list<TKindSet> Earlier, const std::string& RightSide) {
        // The order matches real parsing: older references first, then the reference of the
        // assignment being checked.
        for (TKindSet kinds : Earlier) V->Refs().Add(TRef{TLoc{0, 11}, kinds});
        V->Refs().Add(TRef{TLoc{0, 12}, TKindSet{kfSet}});
        Parser->Context().SetLastAssigned(V);
        Parser->StartSource(std::string(12, '\n') + RightSide);
        Parser->GetNextToken();
    }
    // The cast holds for the fields and variables made here; V must not be another kind of
    // element.
    TElementFlags Mark(const TAbsBaseElement* V) const { return static_cast<const TAbsPascalVariable*>(V)->ZeroInit(); }

    TFakeServices Services;
    TFakeSourceModule Main;
    TModuleUsesLists Uses;
    std::unique_ptr<TCodeParser> Parser;
};

TEST_F(ZeroInitTest, LiteralsAssignedToFieldsAndStrings) {
    // The token after the literal matters: "0;" is a whole right side, while "0)" is an argument.
    // An earlier assignment cancels the mark, and an earlier pass as a parameter of unknown kind
    // weakens it to the probable one. Fields need a constructor, local strings do not.
    struct TCase {
        const char* Name;
        bool Constructor;
        bool IsField;
        TPascalKindOfType Kind;
        const char* RightSide;
        std::initializer_list<TKindSet> Earlier;
        TElementFlags Expected;
    } cases[] = {
        {"zero in constructor", true, true, ktInt32, "0;", {}, efZeroInitField},
        {"0.0 in constructor", true, true, ktDouble, "0.0;", {}, efZeroInitField},
        {"empty string field", true, true, ktAnsiString, "'';", {}, efZeroInitField},
        {"other number", true, true, ktInt32, "5;", {}, efNone},
        {"ordinary method", false, true, ktInt32, "0;", {}, efNone},
        {"argument, not the right side", true, true, ktInt32, "0)", {}, efNone},
        {"variant field takes no 0", true, true, ktVariant, "0;", {}, efNone},
        {"assigned earlier", true, true, ktInt32, "0;", {TKindSet{kfSet}}, efNone},
        {"passed earlier", true, true, ktInt32, "0;", {TKindSet{kfRead, kfUnkParam}}, efProbably_ZeroInitField},
        {"local string", false, false, ktAnsiString, "'';", {}, efZeroInitString},
        {"local string passed earlier", false, false, ktAnsiString, "'';", {TKindSet{kfUnkParam}},
         efProbably_ZeroInitString},
        {"local string not empty", false, false, ktAnsiString, "'x';", {}, efNone},
    };
    for (const TCase& c : cases) {
        // A new run for each case keeps references and pushed routines of the previous case from
        // affecting the next.
        Start(TCompilerVersion::D7);
        Enter(c.Constructor);
        TAbsBaseElement* v = c.IsField ? static_cast<TAbsBaseElement*>(Field(c.Kind)) : LocalString();
        Assign(v, c.Earlier, c.RightSide);
        Parser->CheckZeroFieldInit();
        EXPECT_EQ(Mark(v), c.Expected) << c.Name;
    }
}

TEST_F(ZeroInitTest, EarlierUsesBeforeTheRoutinesCodeDoNotCount) {
    Enter(true);
    TPascalField* f = Field(ktInt32);
    f->Refs().Add(TRef{TLoc{0, 3}, TKindSet{kfSet}});  // before line 10: another routine
    Assign(f, {}, "0;");
    Parser->CheckZeroFieldInit();
    EXPECT_EQ(Mark(f), efZeroInitField);
}

TEST_F(ZeroInitTest, TargetsWithoutTheFinding) {
    // The same inputs are marked under D7, so the results here depend on the target alone: no
    // field finding for BP7 and no string finding for D1.
    Start(TCompilerVersion::BP7);
    Enter(true);
    TPascalField* f = Field(ktInt32);
    Assign(f, {}, "0;");
    Parser->CheckZeroFieldInit();
    EXPECT_EQ(Mark(f), efNone);

    Start(TCompilerVersion::D1);
    Enter(false);
    TPascalVariable* s = LocalString();
    Assign(s, {}, "'';");
    Parser->CheckZeroFieldInit();
    EXPECT_EQ(Mark(s), efNone);
}

TEST_F(ZeroInitTest, FalseAndUnassigned) {
    Enter(true);
    // Called with the token after False current; False is the last found
    // element then, not the field.
    struct TFalseCase {
        const char* Name;
        const char* Text;  // from the assignment operator on
        int Reads;         // tokens read after the first
        TElementFlags Expected;
    } falseCases[] = {
        {"whole right side", ":= False;", 2, efZeroInitField},
        {"before end", ":= False end", 2, efZeroInitField},
        {"start of an expression", ":= False or", 2, efNone},
        {"end of an expression", "or False;", 2, efNone},
    };
    for (const TFalseCase& c : falseCases) {
        // A new field per case, since Assign adds a reference that would count as an earlier
        // assignment in the next one.
        TPascalField* flag = Field(ktBoolean);
        Assign(flag, {}, c.Text);
        // Assign has read the first token. In ":= False;" two more reads pass False and stop on
        // the semicolon, so the check has to look back at the tokens on both sides of False.
        for (int i = 0; i < c.Reads; ++i) Parser->GetNextToken();
        // With no last found element, the field can be reached only as the last assigned one.
        Parser->Context().SetLastFound(nullptr);
        Parser->CheckFalseFieldInit();
        EXPECT_EQ(Mark(flag), c.Expected) << c.Name;
    }

    TPascalField* variant = Field(ktVariant);
    Assign(variant, {}, "Unassigned;");
    // Unlike the check for False, this one runs while the word itself is the current token, so no
    // further reads are needed.
    Parser->CheckUnassignedFieldInit();
    EXPECT_EQ(Mark(variant), efZeroInitField);

    // Unassigned marks a variant but not a number, the reverse of the literal 0 in the table of
    // cases above.
    TPascalField* number = Field(ktInt32);
    Assign(number, {}, "Unassigned;");
    Parser->CheckUnassignedFieldInit();
    EXPECT_EQ(Mark(number), efNone);
}

}  // namespace
}  // namespace orl::testing_parser
