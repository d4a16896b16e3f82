// Statements of newer Delphi that parse where the compiler takes them and
// fail where it does not: raise with an address after an exception made by
// a function called without brackets, and binary literals (Delphi 11 and
// later) with the digit separators of every numeric literal.

#include <gtest/gtest.h>

#include <string>

#include "tests/parser/ParserHarness.h"

namespace orl::testing_parser {
namespace {

TEST(NewerStatements, ParseForTheTargetsThatTakeThem) {
    struct TCase {
        TCompilerVersion Target;
        const char* Statement;
        const char* Error;  // the start of the syntax error, "" for none
    };
    const TCase cases[] = {
        // raise ... at: the exception made by a call without brackets.
        {TCompilerVersion::D13Win32, "raise AcquireExceptionObject at ExceptAddr;", ""},
        {TCompilerVersion::D7, "raise AcquireExceptionObject at ExceptAddr;", ""},
        {TCompilerVersion::D13Win32, "raise Make at Where;", ""},
        {TCompilerVersion::D13Win32, "raise Self.Make at Where;", ""},
        {TCompilerVersion::D13Win32, "raise TObject.Create at Where;", ""},
        {TCompilerVersion::D13Win32, "raise Make() at Where;", ""},
        {TCompilerVersion::D13Win32, "raise Make at Where + 1;", ""},
        // Binary literals, with separators, from Delphi 11 on.
        {TCompilerVersion::D13Win32, "C := %0101_1011;", ""},
        {TCompilerVersion::D11Win32, "C := %01011011 + %1;", ""},
        {TCompilerVersion::D13Win64, "C := %1111_0000_1010_0101 and C;", ""},
        {TCompilerVersion::D104Win32, "C := %0101_1011;", "Syntax error type #118 "},
        {TCompilerVersion::D7, "C := %0101;", "Syntax error type #118 "},
        // Decimal and hexadecimal separators as before.
        {TCompilerVersion::D13Win32, "C := 1_000 + $FF_FF;", ""},
        // Separators anywhere after a literal's first digit or its prefix,
        // trailing and repeated ones too.
        {TCompilerVersion::D11Win32, "C := %_01011;", ""},
        {TCompilerVersion::D11Win32, "C := $_1241_3_;", ""},
        {TCompilerVersion::D11Win32, "C := 123123_ + 1____23_;", ""},
        {TCompilerVersion::D11Win32, "C := Round(12_3_.12_3_ * 1_0.5e1_0);", ""},
        {TCompilerVersion::D11Win32, "C := %__1 or $_FF__;", ""},
        {TCompilerVersion::D104Win32, "C := %_01011;", "Syntax error type #118 "},
        // A "%" with no binary digit after its separators is no literal.
        {TCompilerVersion::D11Win32, "C := %_;", "Syntax error type #118 "},
    };
    for (const TCase& c : cases) {
        TParseRun run(c.Target);
        run.ParseMain("Newer.dpr", std::string("program Newer;\n"
                                               "type\n"
                                               "  TThing = class\n"
                                               "    function Make: TObject;\n"
                                               "    procedure Go;\n"
                                               "  end;\n"
                                               "function Make: TObject; begin Result := nil; end;\n"
                                               "function Where: Pointer; begin Result := nil; end;\n"
                                               "function TThing.Make: TObject; begin Result := nil; end;\n"
                                               "procedure TThing.Go;\n"
                                               "var C: Integer;\n"
                                               "begin\n  C := 0;\n  ") +
                                       c.Statement + "\nend;\nbegin\nend.\n");
        if (*c.Error == 0)
            EXPECT_EQ(run.Error(), "") << c.Statement;
        else
            EXPECT_EQ(run.Error().rfind(c.Error, 0), 0u) << c.Statement << "\n" << run.Error();
    }
}

}  // namespace
}  // namespace orl::testing_parser
