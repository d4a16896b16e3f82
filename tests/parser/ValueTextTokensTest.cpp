// A declaration's value text is written from every token its reading takes,
// whichever reader takes it (a typecast's arguments read by the designator,
// a dereference after a parenthesis read as a selector): "<>" and "<=" are
// one operator wherever they stand, a "^" after an operand is glued to it,
// a character's "^" to its character; a hint after the value is no part of
// it. Each row is a text the model's dump holds.

#include "tests/parser/ParserHarness.h"

#include <gtest/gtest.h>

namespace orl::testing_parser {
namespace {

constexpr const char* kUnit = R"(unit Main;
interface
type
  PRec = ^TRec;
  TRec = record
    Kind: Integer;
    Next: PRec;
  end;
function MakeRec(A: Integer): TRec;
const
  A = 1;
  B = 2;
  &Begin = 3;
  CastUnequal = Byte(A <> B);
  CastAtMost = Byte(A<=B);
  ParenDeref = SizeOf((PRec(nil))^.Kind);
  CallDeref = SizeOf(MakeRec(1).Next^.Kind);
  CastDeref = SizeOf(PRec(nil)^.Next^);
  AtLeast = Ord(A >= B);
  Controls = ^M + ^[;
  Signs = SizeOf(TRec) div 2 - -1;
  Words = not (A in [1, 2]);
  Escaped = &Begin + 1;
  Hinted = (A shl 2) or B deprecated 'use B';
implementation
function MakeRec(A: Integer): TRec; begin end;
end.
)";

struct TTextCase {
    const char* Title;
    const char* Expected;  // a text the dump holds
};

class ValueTextTokens : public ::testing::TestWithParam<TTextCase> {
protected:
    static void SetUpTestSuite() {
        Run = std::make_unique<TParseRun>(TCompilerVersion::D13Win32);
        Run->ParseMain("Main.pas", kUnit);
        Text = Run->Dump();
    }
    static void TearDownTestSuite() { Run.reset(); }
    static std::unique_ptr<TParseRun> Run;
    static std::string Text;
};
std::unique_ptr<TParseRun> ValueTextTokens::Run;
std::string ValueTextTokens::Text;

TEST_P(ValueTextTokens, TextIsWrittenAsTheSourceWritesIt) {
    ASSERT_EQ(Run->Error(), "");
    EXPECT_NE(Text.find(GetParam().Expected), std::string::npos) << GetParam().Expected << "\n" << Text;
}

const TTextCase kCases[] = {
    {"UnequalInACast", " value='Byte(A <> B)' "},
    {"AtMostInACast", " value='Byte(A <= B)' "},
    {"DereferenceAfterParenthesis", " value='SizeOf((PRec(nil))^.Kind)' "},
    {"DereferenceAfterCall", " value='SizeOf(MakeRec(1).Next^.Kind)' "},
    {"DereferenceInACast", " value='SizeOf(PRec(nil)^.Next^)' "},
    {"AtLeastInACall", " value='Ord(A >= B)' "},
    {"ControlCharacters", " value='^M + ^[' "},
    {"SignAfterOperator", " value='SizeOf(TRec) div 2 - -1' "},
    {"WordOperators", " value='not (A in [1, 2])' "},
    {"EscapedName", " value='&Begin + 1' "},
    {"HintLeftOut", "Hinted @Main:24 kind=ktInt8 value='(A shl 2) or B' "},
};
INSTANTIATE_TEST_SUITE_P(Forms, ValueTextTokens, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TTextCase>& Info) { return std::string(Info.param.Title); });

}  // namespace
}  // namespace orl::testing_parser
