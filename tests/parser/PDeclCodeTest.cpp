// The declaration grammar that runs inside code: anonymous methods keep
// their parameters to themselves, asm blocks register reads of known names,
// and on clauses of try..except make handlers that catch everything only
// when that is known.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/PCodElem.h"
#include "model/PModelServices.h"
#include "model/PStructure.h"
#include "parser/PCodPars.h"
#include "predefined/PTypes.h"
#include "tests/parser/ParserTestSupport.h"
#include "tests/TestRun.h"

namespace orl::testing_parser {
namespace {

// Opens the inherited FPendingTry list to the tests, so that a test can put a TTryStructure there
// by hand and call ParseOnClause without parsing the try statement around it.
class TTestParser : public TCodeParser {
public:
    using TCodeParser::TCodeParser;
    // The entries are untyped, non-owning pointers. The tests push the address of a structure on
    // their own stack and clear the list before that structure goes out of scope.
    std::vector<void*>& PendingTry() { return FPendingTry; }
};

// Drives single parse methods on a hand-built parser instead of parsing a module. Whatever a full
// parse would have set up (scope, enclosing routine, open try, known symbols) must be put in place
// by each test before the call.
class DeclCodeTest : public ParserRunTest {
protected:
    // The order matters: the run has to be started before G() is handed to the parser, and Main
    // must sit in slot 0 because the finder and the context are both told that their module index
    // is 0.
    void SetUp() override {
        ParserRunTest::SetUp();
        StartRun(TCompilerVersion::D13Win32);
        Main.Index = 0;
        Main.ModuleName = "Main";
        Services.Modules[0] = &Main;
        Parser = std::make_unique<TTestParser>(G(), &Main, "Main", nullptr, Uses, Main.Interfaced);
        Parser->Finder().SetModIndex(0);
        Parser->Context().SetMyModIndex(0);
        // The expectation on the list of empty handlers in the last test depends on this being
        // reported code.
        Parser->SetReported(true);
        Parser->Context().SetCurrScope(efModuleGlobal_Scope);
    }
    // The parser goes first, while the run, the module and the predefined slots it was built on
    // still exist.
    void TearDown() override {
        Parser.reset();
        PredefinedSlots(*TestRun).Clear();
        ParserRunTest::TearDown();
    }
    // Positions the parser on the first token of Text.
    void Start(const std::string& Text) {
        // A string made from a literal dies when Start returns, but the test goes on parsing after
        // that. The copy in the member keeps the text alive until the next Start.
        Source = Text;
        Parser->StartSource(Source);
        Parser->GetNextToken();
    }
    // Makes a declared class that can be found by name. The ancestor is stored as the owner of the
    // type, so following the owners walks up the inheritance chain.
    TPascalType* Class(const char* Name, TPascalType* Ancestor) {
        TPascalType* t = NewPooledType(*TestRun, Name, TLoc{0, 1}, efModuleGlobal_Scope, ktClass);
        t->SetDeclared(true);
        t->SetOwner(Ancestor);
        G().AllIds().TypesList->AddId(t);
        Parser->Finder().AddSymbol(t);
        return t;
    }
    // The variable takes the scope that is current at the call: global in a bare test, local once
    // a routine has been pushed. It is only listed here; making it known to the finder is left to
    // the caller.
    TPascalVariable* Var(const char* Name) {
        TPascalVariable* v = NewPooledVariable(*TestRun, Name, TLoc{0, 1}, Parser->Context().CurrScope());
        v->SetDeclared(true);
        G().AllIds().VarsList->AddId(v);
        return v;
    }

    TFakeServices Services;
    TFakeSourceModule Main;
    TModuleUsesLists Uses;
    std::unique_ptr<TTestParser> Parser;
    std::string Source;
};

TEST_F(DeclCodeTest, AnonymousMethodParametersStayInTheirOwnScope) {
    TPascalProcedure* outer = NewPooledProcedure(*TestRun, "Outer", TLoc{0, 1}, efModuleGlobal_Scope);
    Parser->PushSubProg(outer, false);
    TPascalVariable* outerX = Var("X");
    Parser->Context().RegisterSymbol(outerX);
    // Makes the outer X findable before the method is parsed, so there is a symbol for the inner X
    // to hide and for the last lookup to find again.
    Parser->Finder().PushPendingLocalSymbols();

    Start("procedure(X: Integer) begin end;");
    Parser->ParseAnonymousMethod(false);

    // The parse stops on the semicolon after the method's end and leaves it for the caller, with
    // no further read pending.
    EXPECT_EQ(Parser->Context().CurrToken(), toSemicolon);
    EXPECT_FALSE(Parser->Context().ReadNextToken());
    EXPECT_EQ(Parser->Context().CurrSubProg(), outer);
    EXPECT_EQ(Parser->Context().CurrScope(), efLocal_Scope);
    // The method's X is gone with the method; the outer X is found again.
    bool isSelf = false;
    EXPECT_EQ(Parser->Finder().FindSymbol(Key("X"), isSelf, nullptr, -1, false, false), outerX);
    // Nothing of the method became a local of the enclosing routine.
    EXPECT_EQ(Parser->Context().TopSubProg()->PendingLocals()->Count(), 0);
    // Looks in the run-wide list, since the finder no longer gives the inner X once its method is
    // closed.
    TPascalParameter* param = nullptr;
    for (TAbsElement* e : G().AllIds().ParamsList->Items())
        if (e != nullptr && e->Name() == "X") param = ElemCast<TPascalParameter>(e);
    ASSERT_NE(param, nullptr);
    ASSERT_NE(param->SubProgOwner(), nullptr);
    EXPECT_NE(param->SubProgOwner(), outer);
    // The owners form two steps: the parameter belongs to the anonymous method, and that method
    // belongs to Outer.
    EXPECT_EQ(param->SubProgOwner()->SubProgOwner(), outer);
    Parser->PopSubProg(true);
}

TEST_F(DeclCodeTest, AnonymousMethodWithDirectivesRecordsNothing) {
    TPascalProcedure* outer = NewPooledProcedure(*TestRun, "Outer", TLoc{0, 1}, efModuleGlobal_Scope);
    Parser->PushSubProg(outer, false);
    // The closing parenthesis stands in for the end of an argument list, the place where such a
    // function has no semicolon after it. The overload directive must be consumed without entering
    // the routine in the overload list.
    Start("function: Integer overload begin end)");
    Parser->ParseAnonymousMethod(true);
    EXPECT_EQ(Parser->Context().CurrTokenString(), ")");
    EXPECT_EQ(Parser->Overloaded()->L().Count(), 0);
    EXPECT_EQ(Parser->Context().CurrSubProg(), outer);
    Parser->PopSubProg(true);
}

TEST_F(DeclCodeTest, AsmBlocksReadKnownNamesAndKnowLocalLabelsNamedEnd) {
    TPascalVariable* myVar = Var("MyVar");
    Parser->Finder().AddSymbol(myVar);
    Start("asm\n  mov eax, MyVar\n@end:\n  jmp @end\n  mov ecx, ebx\nend;");
    Parser->ParseAsmBlock();
    EXPECT_EQ(Parser->Context().CurrKeyword(), sEnd);
    EXPECT_EQ(Parser->Context().CurrLine(), 5);
    ASSERT_NE(myVar->RefsOrNull(), nullptr);
    // Exactly one reference: the register operands and the label add none to MyVar.
    ASSERT_EQ(myVar->RefsOrNull()->Count(), 1);
    EXPECT_TRUE(myVar->RefsOrNull()->GetKind(0).Has(kfAsmCode));

    // Here the label and the closing end share a line, so line breaks can't be what tells them
    // apart.
    Start("asm @end end;");
    Parser->ParseAsmBlock();
    EXPECT_EQ(Parser->Context().CurrKeyword(), sEnd);
    EXPECT_EQ(Parser->Context().CurrTokenString(), "end");
}

// HandlerName is the caught type, not the variable: "on E: EConvertError" gives EConvertError.
// Name becomes part of the test name and so must be unique and alphanumeric.
struct THandlerCase {
    const char* Name;
    const char* Clause;
    const char* HandlerName;
    bool CatchesAll;
};

class OnClauses : public DeclCodeTest, public ::testing::WithParamInterface<THandlerCase> {};

TEST_P(OnClauses, CatchAllOnlyWhenKnown) {
    const THandlerCase& c = GetParam();
    TPascalType* root = RootClassType(*TestRun);
    ASSERT_NE(root, nullptr);
    TPascalType* exception = Class("Exception", root);
    Class("EConvertError", exception);
    // Built without the Class helper on purpose: it is neither marked as declared nor added to the
    // finder. EOdd's chain therefore ends in TMissing and never reaches the root class.
    TPascalType* missing = NewPooledType(*TestRun, "TMissing", UndefinedLoc, efModuleGlobal_Scope, ktClass);
    Class("EOdd", missing);

    TPascalProcedure* outer = NewPooledProcedure(*TestRun, "Outer", TLoc{0, 1}, efModuleGlobal_Scope);
    Parser->PushSubProg(outer, false);
    TTryStructure tryStructure(TLoc{0, 1}, nullptr);
    Parser->PendingTry().push_back(&tryStructure);
    Start(c.Clause);
    Parser->ParseOnClause();
    ASSERT_EQ(tryStructure.ExceptionHandlers().size(), 1u);
    const TExceptionHandler& handler = *tryStructure.ExceptionHandlers()[0];
    EXPECT_EQ(handler.Name(), c.HandlerName);
    // Exception and the root class catch everything. EConvertError is known to be narrower, and
    // for EOdd and ENowhere the answer is not known, so all three must give false.
    EXPECT_EQ(handler.CatchesAll(), c.CatchesAll);
    Parser->PendingTry().clear();
    Parser->PopSubProg(true);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OnClauses,
    ::testing::Values(THandlerCase{"Exception", "on Exception do ;", "Exception", true},
                      THandlerCase{"Descendant", "on E: EConvertError do ;", "EConvertError", false},
                      THandlerCase{"ForeignRoot", "on TObject do ;", "TObject", true},
                      // An ancestry that ends in an undeclared type proves nothing.
                      THandlerCase{"UnresolvedAncestry", "on EOdd do ;", "EOdd", false},
                      THandlerCase{"Undeclared", "on ENowhere do ;", "ENowhere", false}),
    [](const ::testing::TestParamInfo<THandlerCase>& info) { return std::string(info.param.Name); });

TEST_F(DeclCodeTest, ExceptionVariableIsTypedFlaggedAndSet) {
    TPascalType* exception = Class("Exception", RootClassType(*TestRun));
    TPascalType* convert = Class("EConvertError", exception);
    TPascalProcedure* outer = NewPooledProcedure(*TestRun, "Outer", TLoc{0, 1}, efModuleGlobal_Scope);
    Parser->PushSubProg(outer, false);
    TTryStructure tryStructure(TLoc{0, 1}, nullptr);
    Parser->PendingTry().push_back(&tryStructure);
    Start("on E: EConvertError do\n  ;\non Exception do ;");
    Parser->ParseOnClause();
    TPascalVariable* e = nullptr;
    for (TAbsElement* v : G().AllIds().VarsList->Items())
        if (v != nullptr && v->Name() == "E") e = ElemCast<TPascalVariable>(v);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->ExceptionVar());
    EXPECT_EQ(e->PasType(), convert);
    ASSERT_NE(e->RefsOrNull(), nullptr);
    // Entering the handler gives E its value, so its first reference counts as a write although no
    // assignment is in the source.
    EXPECT_TRUE(e->RefsOrNull()->GetKind(0).Has(kfSet));
    // The second clause on its own line closes the first at the line before.
    Parser->GetNextToken();
    ASSERT_EQ(Parser->Context().CurrTokenString(), "on");
    Parser->ParseOnClause();
    ASSERT_EQ(tryStructure.ExceptionHandlers().size(), 2u);
    EXPECT_EQ(tryStructure.ExceptionHandlers()[0]->StopLoc().Line, 1);
    // Both handlers are empty; reported code lists them.
    ASSERT_TRUE(Parser->Structures().EmptyOn);
    // Handlers whose body is a lone semicolon count as empty, including the first, whose semicolon
    // is on the next line.
    EXPECT_EQ(Parser->Structures().EmptyOn->Count(), 2);
    EXPECT_TRUE(tryStructure.ExceptionHandlers()[1]->CatchesAll());
    Parser->PendingTry().clear();
    Parser->PopSubProg(true);
}

}  // namespace
}  // namespace orl::testing_parser
