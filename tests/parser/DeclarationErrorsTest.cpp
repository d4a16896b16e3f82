// Syntax errors of expressions, type denoters and the type, variable
// and constant sections, among them the constructs a target does not know
// yet (or no longer).

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "model/PCodElem.h"
#include "tests/parser/StatementProbe.h"

namespace orl::testing_parser {
namespace {

struct TErrorCase {
    const char* Name;
    TCompilerVersion Target;
    const char* Declarations;  // text between "interface" and "implementation"
    int Error;                 // 0: parsed without error
    int Row = 0;               // the row the error names; 0: not checked
};

const TErrorCase kCases[] = {
    {"EnumValueBeforeD6", TCompilerVersion::D5, "type TE = (a, b = 5, c);", 4},
    {"EnumValueOnD6", TCompilerVersion::D6, "type TE = (a, b = 5, c);", 0},
    {"InitialValueOnD1", TCompilerVersion::D1, "var X: Integer = 1;", 251},
    {"InitialValueOnD2", TCompilerVersion::D2, "var X: Integer = 1;", 0},
    {"InitialValueOfThreadVar", TCompilerVersion::D7, "threadvar X: Integer = 1;", 251},
    {"AbsoluteThreadVar", TCompilerVersion::D7, "var Y: Integer; threadvar X: Integer absolute Y;", 252},
    {"ObjectOnDotNet", TCompilerVersion::D8NET, "type TObj = object end;", 238},
    {"ObjectOnWin32", TCompilerVersion::D2007Win, "type TObj = object end;", 0},
    {"ClassWithoutDeclaredType", TCompilerVersion::D7, "var X: class end;", 235},
    {"InterfaceWithoutDeclaredType", TCompilerVersion::D7, "var X: interface end;", 237},
    {"ConstSectionStartsWithReservedWord", TCompilerVersion::D7, "const begin", 108},
    {"TypedResourceString", TCompilerVersion::D7, "resourcestring S: string = 'x';", 106},
    {"ReservedWordAsEnumValue", TCompilerVersion::D7, "type TE = (a, begin);", 112},
    {"BadTokenInEnumeration", TCompilerVersion::D7, "type TE = (a := 1);", 113},
    {"TypeSectionStartsWithReservedWord", TCompilerVersion::D7, "type var", 246},
    {"VarSectionStartsWithReservedWord", TCompilerVersion::D7, "var const", 254},
    {"BadTokenInVarSection", TCompilerVersion::D7, "var := 1;", 255},
    {"BadTokenInTypeDenoter", TCompilerVersion::D7, "type T = := ;", 240},
    {"StringWithInitialValueBeforeD103", TCompilerVersion::D102Win32, "var S: string := 'a';", 231},
    {"TypeOfReservedWord", TCompilerVersion::D7, "type T = type of begin;", 233},
    {"TypeOfInterface", TCompilerVersion::D7, "type T = type of interface;", 0},
    {"BadTokenInConstExpression", TCompilerVersion::D7, "const A = 1 := 2;", 111},
    // An ancestor list that is never closed is reported where it breaks,
    // not at the end of the file.
    {"SemicolonInClassAncestorList", TCompilerVersion::D7, "type\n  T = class(;\n  end;\n  R = record X: Integer; end;", 103, 4},
    {"SemicolonInInterfaceAncestorList", TCompilerVersion::D7, "type\n  I = interface(IUnknown;\n  end;", 103, 4},
    {"ClosedAncestorList", TCompilerVersion::D7, "type\n  T = class(TObject)\n  end;", 0},
};

void PrintTo(const TErrorCase& Case, std::ostream* Out) { *Out << Case.Name; }

class DeclarationErrors : public ::testing::TestWithParam<TErrorCase> {};

TEST_P(DeclarationErrors, RaisesTheErrorOfItsTarget) {
    const TErrorCase& c = GetParam();
    TParseRun run(c.Target);
    run.ParseMain("Errs.pas", std::string("unit Errs;\ninterface\n") + c.Declarations + "\nimplementation\nend.\n");
    if (c.Error == 0) {
        EXPECT_EQ(run.Error(), "");
    } else {
        EXPECT_NE(run.Error().find("Syntax error type #" + std::to_string(c.Error) + " "), std::string::npos)
            << run.Error();
        if (c.Row != 0) {
            EXPECT_NE(run.Error().find("row " + std::to_string(c.Row)), std::string::npos) << run.Error();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DeclarationErrors, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TErrorCase>& info) { return info.param.Name; });

// Constructs in code, read by the statement probe in a program's main block.
const TErrorCase kCodeCases[] = {
    {"IsNotBeforeD13", TCompilerVersion::D12Win64, "X := O is not TObject;", 301},
    {"IsNotOnD13", TCompilerVersion::D13Win64, "X := O is not TObject;", 0},
    {"AnonymousFunctionBeforeD2009", TCompilerVersion::D2007Win, "P := function: Integer begin end;", 116},
    {"AnonymousProcedureBeforeD2009", TCompilerVersion::D2007Win, "P := procedure begin end;", 117},
    {"AnonymousProcedureOnD2009", TCompilerVersion::D2009Win, "P := procedure begin end;", 0},
    {"InlineStringWithValueBeforeD103", TCompilerVersion::D102Win32, "var S: string := 'a';", 231},
    {"InlineStringWithValueOnD103", TCompilerVersion::D103Win32, "var S: string := 'a';", 0},
    {"EndInArgumentOnD1", TCompilerVersion::D1, "X := Odd(1 end;", 115},
    {"EndInArgumentOnD2", TCompilerVersion::D2, "X := Odd(1 end;", 0},
};

class CodeErrors : public ::testing::TestWithParam<TErrorCase> {};

TEST_P(CodeErrors, RaisesTheErrorOfItsTarget) {
    const TErrorCase& c = GetParam();
    TParseRun run(c.Target);
    run.SetParserFactory(MakeProbe);
    run.ParseMain("Code.dpr", std::string("program Code;\nvar X: Boolean; O: TObject; P: Pointer;\nbegin\n") +
                                  c.Declarations + "\nend.\n");
    if (c.Error == 0) {
        EXPECT_EQ(run.Error(), "");
    } else {
        EXPECT_NE(run.Error().find("Syntax error type #" + std::to_string(c.Error) + " "), std::string::npos)
            << run.Error();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CodeErrors, ::testing::ValuesIn(kCodeCases),
                         [](const ::testing::TestParamInfo<TErrorCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace orl::testing_parser
