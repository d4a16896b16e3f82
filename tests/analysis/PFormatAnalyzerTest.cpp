// Recording of Format calls: which calls count, the format text and the
// kinds of the arguments.

#include "parser/PFormatAnalyzer.h"

#include <gtest/gtest.h>

#include "model/PKnownNameKeys.h"
#include "model/PModelServices.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/parser/ParserTestSupport.h"
#include "tests/TestRun.h"

namespace orl::testing_parser {
namespace {

// Sets up a run with three named modules, of which index 5 is the SysUtils unit. The first number
// of a TLoc is the module index, so a location decides both where a function is declared and
// whether a call lies in a reported module. Main is module 0; Other is module 2 and is not
// reported.
class FormatAnalyzerTest : public ParserRunTest {
protected:
    void SetUp() override {
        ParserRunTest::SetUp();
        auto modules = std::make_unique<orl::testing_model::TFakeModules>();
        modules->Names = {{0, "Main"}, {2, "Other"}, {5, "System.SysUtils"}};
        G().SrcModules = std::move(modules);
        Main.Index = 0;
        Services.Modules[0] = &Main;
        Other.Index = 2;
        Other.Reported = false;
        Services.Modules[2] = &Other;
    }
    void TearDown() override {
        // ArgumentKinds puts a pooled type into the PChar slot. The slots are emptied while the
        // run is still there, before the base class takes it down.
        PredefinedSlots(G()).Clear();
        ParserRunTest::TearDown();
    }
    TPascalType* Type(const char* Name, TPascalKindOfType Kind) {
        return NewPooledType(*TestRun, Name, TLoc{1, 0}, efSystem_Scope, Kind);
    }
    TPascalVariable* Var(const char* Name, TPascalType* Typ) {
        TPascalVariable* v = NewPooledVariable(*TestRun, Name, TLoc{0, 3}, efLocal_Scope);
        v->SetPasType(Typ);
        return v;
    }
    TFakeServices Services;
    TFakeSourceModule Main, Other;
};

TEST_F(FormatAnalyzerTest, OnlyTheSysUtilsFormatInReportedCodeIsRecorded) {
    TPascalFunction* format = NewPooledFunction(*TestRun, "Format", TLoc{5, 10}, efInterfaced_Scope);
    TPascalFunction* otherFormat = NewPooledFunction(*TestRun, "Format", TLoc{2, 10}, efInterfaced_Scope);
    RememberIfFormatFunction(G(), format);
    RememberIfFormatFunction(G(), otherFormat);
    // Remembering the same function twice must not use a second slot, and the namesake from module
    // 2 must not use one at all, so slot 1 stays null.
    RememberIfFormatFunction(G(), format);
    EXPECT_EQ(FormatFunctions(G())[0], format);
    EXPECT_EQ(FormatFunctions(G())[1], nullptr);
    // Both conditions have to hold: the function is the remembered one and the call lies in a
    // reported module. Each of the three checks below breaks one of them or passes no function.
    EXPECT_TRUE(IsFormatFunctionCall(G(), format, TLoc{0, 7}));
    EXPECT_FALSE(IsFormatFunctionCall(G(), format, TLoc{2, 7}));  // module not reported
    EXPECT_FALSE(IsFormatFunctionCall(G(), otherFormat, TLoc{0, 7}));
    EXPECT_FALSE(IsFormatFunctionCall(G(), nullptr, TLoc{0, 7}));
}

TEST_F(FormatAnalyzerTest, FormatTextFromLiteralsAndConstants) {
    TPascalConstant* fmt = NewPooledConstant(*TestRun, "SFmt", TLoc{0, 1}, efModuleGlobal_Scope, ktUnicodeString);
    // The constant keeps its value as a key into the run's string table, so the text has to be
    // added there first.
    fmt->SetValueKey(G().StringTableCS().AddString("x=%d"));
    TPascalVariable* v = Var("S", Type("string", ktUnicodeString));

    // BeginFormatCall appends a record, and AddFormatString then works on the last one. It must
    // come first, or the text would go to an earlier call.
    BeginFormatCall(G(), nullptr, TLoc{0, 5});
    AddFormatString(G(), toSymbol, fmt, "SFmt");
    EXPECT_EQ(FormatCalls(G()).back().Format, "x=%d");

    BeginFormatCall(G(), nullptr, TLoc{0, 6});
    // A variable's value is not known, so the format stays empty; the name "S" must not be taken
    // for the text.
    AddFormatString(G(), toSymbol, v, "S");
    EXPECT_EQ(FormatCalls(G()).back().Format, "");

    // The literal's text survives whether the variable comes before or after it, and the plus sign
    // adds nothing to it.
    for (bool literalFirst : {true, false}) {
        BeginFormatCall(G(), nullptr, TLoc{0, 7});
        if (literalFirst) AddFormatString(G(), toAnsiString, nullptr, "a=%s");
        AddFormatString(G(), toSymbol, v, "S");
        if (!literalFirst) AddFormatString(G(), toAnsiString, nullptr, "a=%s");
        AddFormatString(G(), toPlus, nullptr, "+");
        EXPECT_EQ(FormatCalls(G()).back().Format, "a=%s") << literalFirst;
    }
    // One call for the constant, one for the variable and two from the loop.
    EXPECT_EQ(FormatCalls(G()).size(), 4u);
}

TEST_F(FormatAnalyzerTest, ArgumentKinds) {
    TPascalType* integer = Type("Integer", ktInt32);
    TPascalType* text = Type("string", ktUnicodeString);
    TPascalType* chr = Type("Char", ktWideChar);
    TPascalType* pchar = Type("PChar", ktPWideChar);
    pchar->SetBaseType(chr);
    PredefinedSlots(*TestRun).PChar = pchar;
    TPascalVariable* count = Var("Count", integer);
    TPascalVariable* name = Var("Name", text);
    TPascalVariable* p = Var("P", pchar);
    p->SetBaseType(chr);

    struct Case {
        std::vector<TToken> Tokens;
        std::vector<TAbsElement*> Objs;
        TFormatArgType Expected;
    };
    // Operators can change the kind: Count alone is an integer, but with toDiv it becomes a float.
    // P alone is a pointer to a string, with a caret it is a string, and added to an integer
    // literal it counts as an integer.
    const std::vector<Case> cases = {
        {{toSymbol}, {count}, atInteger},
        {{toSymbol}, {name}, atString},
        {{toFloat}, {nullptr}, atFloat},
        {{toSymbol, toDiv, toInteger}, {count, nullptr, nullptr}, atFloat},
        {{toInteger, toPlus, toSymbol}, {nullptr, nullptr, p}, atInteger},
        {{toSymbol}, {p}, atPointerToString},
        {{toSymbol, toCaret}, {p, nullptr}, atString},
        {{toAnsiString}, {nullptr}, atString},
    };
    BeginFormatCall(G(), nullptr, TLoc{0, 9});
    for (std::size_t i = 0; i < cases.size(); ++i) {
        TSegment segment{cases[i].Tokens, cases[i].Objs};
        // All segments go into the one open call, with the row's index as the argument's position,
        // so the records line up with the cases.
        segment.SetFormatArgType(G(), static_cast<int>(i));
    }
    const auto& args = FormatCalls(G()).back().Args;
    ASSERT_EQ(args.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(args[i].Typ, cases[i].Expected) << "argument " << i;

    // An empty segment leaves the argument alone; a function gives its result's kind.
    TSegment().SetFormatArgType(G(), 0);
    EXPECT_EQ(FormatCalls(G()).back().Args[0].Typ, atInteger);
    TPascalFunction* f = NewPooledFunction(*TestRun, "Ratio", TLoc{0, 1}, efModuleGlobal_Scope);
    f->ResultVar()->SetPasType(Type("Double", ktDouble));
    // A call with empty parentheses is judged by the type of the function's result variable, here
    // Double. It overwrites the atInteger that argument 0 held until now.
    TSegment{{toSymbol, toLeftPar, toRightPar}, {f, nullptr, nullptr}}.SetFormatArgType(G(), 0);
    EXPECT_EQ(FormatCalls(G()).back().Args[0].Typ, atFloat);
}

// Each run keeps its own calls: what one run records, another run does not
// see, whichever of them is the current one.
TEST_F(FormatAnalyzerTest, NothingIsRecordedInAnotherRun) {
    TAnalysisGlobals other;
    // The second run is passed explicitly while G() remains the fixture's own, so a record kept in
    // shared state would show up in the wrong list.
    BeginFormatCall(other, nullptr, TLoc{0, 1});
    AddFormatString(other, toAnsiString, nullptr, "x");
    EXPECT_TRUE(FormatCalls(G()).empty());
    ASSERT_EQ(FormatCalls(other).size(), 1u);
    EXPECT_EQ(FormatCalls(other)[0].Format, "x");
    BeginFormatCall(G(), nullptr, TLoc{0, 2});
    // The check in the other direction: beginning a call in G() leaves the other run with its
    // single record.
    EXPECT_EQ(FormatCalls(other).size(), 1u);
}

}  // namespace
}  // namespace orl::testing_parser
