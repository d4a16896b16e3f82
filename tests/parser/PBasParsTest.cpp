// The uses pass and the module frame: unit aliases, progress reports of the
// section loop and the stack of routines being parsed.

#include "parser/PBasPars.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "foundation/Exceptions.h"
#include "parser/PCodPars.h"
#include "tests/parser/ParserHarness.h"
#include "tests/parser/ParserTestSupport.h"
#include "tests/TestRun.h"

namespace orl::testing_parser {
namespace {

// Copies the list by index so that a single EXPECT_EQ checks count, order and spelling together.
// Line numbers are kept as text in such a list too, so they are compared as strings.
std::vector<std::string> Names(const IAutoStringList& List) {
    std::vector<std::string> names;
    for (int i = 0; i < List->Count(); ++i) names.push_back(List->Get(i));
    return names;
}

TEST(UsesPass, UnitAliasesReplaceTheNameAsWritten) {
    TParseRun run(TCompilerVersion::D7);
    // The two alias lists are filled in step: an old name and its replacement share an index.
    // Windows is therefore added twice, once beside WinTypes and once beside WinProcs.
    for (const char* old : {"WinTypes", "WinProcs"}) {
        run.Globals().OldUnitAliases->Add(old);
        run.Globals().NewUnitAliases->Add("Windows");
    }
    run.ParseMain("Old.pas", "unit Old;\ninterface\nuses WinTypes, Messages;\nimplementation\nuses WinProcs;\nend.\n");
    ASSERT_EQ(run.Error(), "");
    // System comes first although the text does not name it. Messages has no alias and passes
    // through unchanged.
    EXPECT_EQ(Names(run.Parser("Old")->UsesIntf()), (std::vector<std::string>{"System", "Windows", "Messages"}));
    // Windows already stands in the interface list, yet it is kept here as well: the two sections
    // are listed independently.
    EXPECT_EQ(Names(run.Parser("Old")->UsesImpl()), (std::vector<std::string>{"Windows"}));
    EXPECT_EQ(Names(run.Parser("Old")->UsesIntfLines()), (std::vector<std::string>{"-1", "2", "2"}));
}

TEST(UsesPass, ProgressIsReportedOnlyWhenTheLineChanged) {
    TParseRun run(TCompilerVersion::D7);
    std::vector<std::pair<int, int>> reports;
    // The callback holds a reference to the vector, so reports has to stay alive until ParseMain
    // has returned.
    run.Globals().UpdateCounterProc = [&](int current, int delta) { reports.emplace_back(current, delta); };
    run.ParseMain("Lines.pas",
                  "unit Lines;\n\ninterface\n\n\nconst\n  A = 1;\n\nimplementation\n\nconst B = 2; type\n  T = "
                  "Integer;\n\nend.\n");
    ASSERT_EQ(run.Error(), "");
    int sum = 0;
    // Checks that the two arguments agree: current counts lines from 1, and delta is the step
    // since the previous report. The text has 14 line breaks, so the deltas add up to 14 and the
    // last current is 15.
    for (auto [current, delta] : reports) {
        sum += delta;
        EXPECT_EQ(current, sum + 1);
    }
    // The last report is made at the end-of-text token, on the line after the
    // text's last line break; no line is reported twice.
    EXPECT_EQ(sum, 14);
    // The first and last reports are left out because they may carry a delta of 0. Writing the
    // bound as i + 1 < size avoids the unsigned wrap-around that size - 1 would give for an empty
    // vector.
    for (std::size_t i = 1; i + 1 < reports.size(); ++i) EXPECT_NE(reports[i].second, 0);
}

// Works on a real TCodeParser with one module, Main, at index 0. Routines are pushed by hand, so
// the stack is tested without parsing any declarations.
class SubProgStackTest : public ParserRunTest {
protected:
    void SetUp() override {
        ParserRunTest::SetUp();
        Make();
    }
    // The parser was built on this run's globals, so it is destroyed before the base fixture ends
    // the run.
    void TearDown() override {
        Parser.reset();
        ParserRunTest::TearDown();
    }
    // Has to be called again after StartRun, because the parser is bound to the G() it was
    // constructed with. The old parser goes first, then the uses lists it was given are emptied.
    // Lists already added to Main are not cleared here.
    void Make() {
        Parser.reset();
        Uses = TModuleUsesLists{};
        Main.Index = 0;
        Services.Modules[0] = &Main;
        Parser = std::make_unique<TCodeParser>(G(), &Main, "Main", nullptr, Uses, Main.Interfaced);
        Parser->StartSource("begin end");
    }
    // Returns a new function on each call, with two value parameters, A and B. Together with a
    // result variable that makes three locals.
    TPascalFunction* Function() {
        TPascalFunction* f = NewPooledFunction(*TestRun, "Calc", TLoc{0, 2}, efModuleGlobal_Scope);
        for (const char* name : {"A", "B"}) {
            TPascalParameter* p = NewPooledParameter(*TestRun, name, TLoc{0, 2}, efLocal_Scope, efValue_Param);
            f->AddParam(p);
        }
        return f;
    }
    // Looks at the top entry alone and dereferences it, so a routine must have been pushed before.
    int PendingLocals() { return Parser->Context().TopSubProg()->NumLocalsAdded(); }

    TFakeServices Services;
    TFakeSourceModule Main;
    TModuleUsesLists Uses;
    std::unique_ptr<TCodeParser> Parser;
};

TEST_F(SubProgStackTest, PushRegistersResultAndParameters) {
    Parser->PushSubProg(Function(), false);
    // The result variable plus A and B give 3.
    EXPECT_EQ(PendingLocals(), 3);
    EXPECT_EQ(Parser->Context().CurrScope(), efLocal_Scope);
    Parser->PushSubProg(Function(), true);  // possibly overloaded: parameters wait
    // The count belongs to the second entry, which holds just its result variable; the 3 locals of
    // the first entry are not included.
    EXPECT_EQ(PendingLocals(), 1);
}

TEST_F(SubProgStackTest, NoResultVariableOnBP7) {
    StartRun(TCompilerVersion::BP7);
    Make();
    TPascalFunction* f = Function();
    Parser->PushSubProg(f, false);
    // With this compiler version no result variable is registered, which leaves A and B.
    EXPECT_EQ(PendingLocals(), 2);
    // Changing to the same function registers its parameters again on the existing entry, so the
    // count goes from 2 to 4.
    Parser->ChangeSubProg(f);
    EXPECT_EQ(PendingLocals(), 4);
}

TEST_F(SubProgStackTest, NestedRoutineGetsItsOwnerAndPopClosesIt) {
    TModuleBlock* block = NewPooledModuleBlock(*TestRun, TLoc{0, 0}, efMain_Block);
    // WithCode, Begins and Ends are parallel lists: index 0 in each describes this block, so the
    // three must grow together.
    Main.WithCode.push_back(block);
    Main.Begins.push_back(0);
    Main.Ends.push_back(0);
    Parser->PushSubProg(block, false);
    TPascalFunction* inner = Function();
    Parser->PushSubProg(inner, false);
    EXPECT_EQ(inner->SubProgOwner(), block);
    // Makes `begin` the current token before the inner routine is closed; the second read moves to
    // `end` for closing the block.
    Parser->GetNextToken();
    Parser->PopSubProg(true);
    // The block is still open after the first pop, so the scope stays local. It turns to module
    // level once the stack is empty.
    EXPECT_EQ(Parser->Context().CurrScope(), efLocal_Scope);
    Parser->GetNextToken();
    Parser->PopSubProg(true);
    EXPECT_EQ(Parser->Context().CurrScope(), efModuleGlobal_Scope);
    EXPECT_EQ(block->CodeEndsLoc(), (TLoc{0, 0}));
    EXPECT_EQ(Main.Ends, (std::vector<TExpandedLine>{0}));
    Parser->PopSubProg(true);  // nothing open: only the scope is set
    EXPECT_EQ(Parser->Context().CurrScope(), efModuleGlobal_Scope);
}

}  // namespace
}  // namespace orl::testing_parser

namespace orl::testing_parser {
namespace {

// The syntax-error type a call raises; 0 when it raises none.
template <class F>
int ErrorTypeOf(F&& Call) {
    // Catches just EOwnHandledError, so a different exception still reaches the test framework and
    // fails the test.
    try {
        Call();
    } catch (const EOwnHandledError& e) {
        const std::string message = e.Message();
        // The type is read from the digits after the first '#': a message ending in "#12" gives
        // 12. Without a '#' the answer is -1, which keeps an untyped error distinct from 0, no
        // error.
        const auto hash = message.find('#');
        return hash == std::string::npos ? -1 : std::stoi(message.substr(hash + 1));
    }
    return 0;
}

// Adds nothing to the fixture; the derived class gives the error tests a suite name of their own.
class ModuleErrorTest : public SubProgStackTest {};

TEST_F(ModuleErrorTest, ImplementationUsesPassOfAProjectFile) {
    EXPECT_EQ(ErrorTypeOf([&] { Parser->ParseForUses("program P; begin end.", false, true, false); }),
              syntax_error::ImplementationUsesOfProject);
    EXPECT_EQ(ErrorTypeOf([&] { Parser->ParseForUses("package P; end.", false, false, true); }),
              syntax_error::ImplementationUsesOfProject);
}

TEST_F(ModuleErrorTest, AsmInTheUsesPassOnDotNetTargets) {
    // The asm block stands before the uses clause, so a pass that read on past it would add X to
    // the list.
    const char* text = "program P;\nasm\nend;\nuses X;\nbegin end.";
    // The target version belongs to the run, so each version needs a new run and a new parser.
    StartRun(TCompilerVersion::D2006NET);
    Make();
    EXPECT_EQ(ErrorTypeOf([&] { Parser->ParseForUses(text, true, true, false); }), syntax_error::AsmOnDotNet);
    StartRun(TCompilerVersion::D2006Win);
    Make();
    EXPECT_EQ(ErrorTypeOf([&] { Parser->ParseForUses(text, true, true, false); }), 0);
    EXPECT_EQ(Parser->UsesIntf()->Count(), 1);  // the pass ended at asm
}

TEST_F(ModuleErrorTest, InterfaceOfAFileWithoutModuleHeading) {
    EXPECT_EQ(ErrorTypeOf([&] { Parser->ParseInterface("begin end.", 0, false, false); }),
              syntax_error::BadModuleHeading);
}

TEST_F(ModuleErrorTest, ThreadVarInsideARoutine) {
    // Replaces the "begin end" text loaded by Make. The first token must then be read, since
    // ParseCodeBlock starts from the current token.
    Parser->StartSource("threadvar X: Integer;");
    Parser->GetNextToken();
    // The open routine is what makes threadvar an error; the next test parses the same declaration
    // with none open.
    Parser->PushSubProg(Function(), false);
    EXPECT_EQ(ErrorTypeOf([&] { Parser->ParseCodeBlock(); }), syntax_error::ThreadVarInRoutine);
}

TEST_F(ModuleErrorTest, ThreadVarAtUnitLevelIsAVarSection) {
    Parser->StartSource("threadvar X: Integer; begin");
    Parser->GetNextToken();
    EXPECT_EQ(ErrorTypeOf([&] { Parser->ParseCodeBlock(); }), 0);
    // The section must take its declaration kind off the stack when it ends, and leave `begin`
    // current for whoever parses the code that follows.
    EXPECT_FALSE(Parser->Context().InMinorDeclType(dtThreadVarDeclaration));
    EXPECT_EQ(Parser->Context().CurrKeyword(), sBegin);
}

}  // namespace
}  // namespace orl::testing_parser
