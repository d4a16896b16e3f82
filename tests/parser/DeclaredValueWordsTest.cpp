// Where a declaration's value ends and which words it holds, in each place
// one is read: a constant's value holds "string" (SizeOf(string)), a name
// "On", an address (@Fill) and a "library" hint; it closes its own brackets
// (an enumeration's value Pick(1, Ord(On)) goes on past the comma inside
// the call); a property's index ends at its "read" or "write". Each row is
// a text the model's dump holds: a value as kept, what the place read.

#include "tests/parser/ParserHarness.h"

#include <gtest/gtest.h>

namespace orl::testing_parser {
namespace {

constexpr const char* kWords = R"(unit Main;
interface
type
  TSwitch = (Off, On);
  TCode = (cA = 1, cB = Pick(1, Ord(On)), cC);
  TBox = class
  private
    function GetItem(I: Integer): Integer;
    procedure SetItem(I: Integer; V: Integer);
  public
    property Item: Integer index 3 write SetItem;
    property Other: Integer index 4 read GetItem;
  end;
function Pick(A, B: Integer): Integer;
procedure Fill;
const
  Width = SizeOf(string) * 2;
  Turned = On;
  Address = @Fill;
  Hinted = 4 library;
  Nested = (1, (2, 3));
implementation
end.
)";

struct TWordsCase {
    const char* Title;
    const char* Expected;  // a text the dump holds
};

class DeclaredValueWords : public ::testing::TestWithParam<TWordsCase> {
protected:
    static void SetUpTestSuite() {
        Run = std::make_unique<TParseRun>(TCompilerVersion::D13Win32);
        Run->ParseMain("Main.pas", kWords);
        Text = Run->Dump();
    }
    static void TearDownTestSuite() { Run.reset(); }
    static std::unique_ptr<TParseRun> Run;
    static std::string Text;
};
std::unique_ptr<TParseRun> DeclaredValueWords::Run;
std::string DeclaredValueWords::Text;

TEST_P(DeclaredValueWords, ValueEndsWhereItsPlaceSays) {
    ASSERT_EQ(Run->Error(), "");
    EXPECT_NE(Text.find(GetParam().Expected), std::string::npos) << GetParam().Expected << "\n" << Text;
}

const TWordsCase kCases[] = {
    {"StringIsAType", "Width @Main:17 type=Integer kind=ktInt32 value='SizeOf(string) * 2' "},
    {"OnIsAName", "Turned @Main:18 type=TSwitch kind=ktEnum value='On' "},
    {"AddressTaken", "Address @Main:19 value='@Fill' "},
    {"LibraryIsAHint", "Hinted @Main:20 kind=ktInt8 value='4' flags={efDeclared efInterfaced_Scope} dirs={pdLibrary}\n"},
    {"OwnBracketsClosed", "Nested @Main:21 kind=ktInt8 value='(1, (2, 3))' "},
    // No name after the comma inside the call is taken for the next value.
    {"CommaInsideCallGoesOn", "interfaced: TSwitch Off On TCode cA cB cC TBox "},
    // The accessor after a property's index is read as its accessor.
    {"IndexEndsAtWrite", "SetItem @Main:9 owner=TBox code=-..- flags={efDeclared efModuleGlobal_Scope "
                         "efPrivate_Member}\n    ref Main:11 {kfRead kfPropDeclaration}\n"},
    {"IndexEndsAtRead", "GetItem @Main:8 owner=TBox code=-..- flags={efDeclared efModuleGlobal_Scope "
                        "efPrivate_Member efCalledAsFunc}\n    ref Main:12 {kfRead kfPropDeclaration}\n"},
};
INSTANTIATE_TEST_SUITE_P(Places, DeclaredValueWords, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TWordsCase>& Info) { return std::string(Info.param.Title); });

}  // namespace
}  // namespace orl::testing_parser
