// The type of an untyped constant is that of its value as the compiler
// computes it: literal arithmetic and untyped constants named are of the
// smallest integer type that holds the value, a typed operand (a typecast, a
// constant of a type, a function of an integer type the compiler computes)
// gives the result its type, and a part not known leaves the type unknown; a
// routine's arguments and a conditional value's condition give it none. A
// class's or a record's own constants are found inside
// its declaration: in later constants, array bounds, default values of
// parameters and property index specifiers. Run end to end, the export kept.

#include <gtest/gtest.h>

#include <string>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

constexpr const char* kSizes = R"(unit Sizes;

interface

const
  SIZE_MB = Int64(1048576);
  BACKUP_MAXFILESIZE = 10 * SIZE_MB;
  RESEED_MAX = Int64(1) shl 47;
  Small = 100;
  Sum = Small + 200;
  Lit = 64 * 8;
  Outside = 2 * WM_USER;
  Quotient = Small / 4;
  Bytes = Byte(1) + 1;
  Parenthesised = (Small);
  Bits = SizeOf(Small) * 8;

type
  TKind = (kA, kB);
  TBox = class
  strict private
    const
      MaxContents = 4096;
      MaxLen = MaxContents * 4 - 1;
      Count = 8;
      PointBytes = Count * 4;
      KeySize = PointBytes;
      Big = MaxContents * MaxContents * 256;
      First = kB;
  private
    FBuf: array[0..Count - 1] of Byte; { bound }
    procedure Fill(N: Integer = Count); { default }
    function GetItem(I: Integer): Integer;
  public
    type
      TInner = record
      const
        Size = 4;
      var
        Data: array[0..Size] of Byte; { own record }
        Buf: array[0..MaxContents div 1024] of Byte; { outer }
      end;
    property Item: Integer index Count read GetItem; { index }
  end;
  TPair = record A, B: Integer; end;

const
  Letters: array[0..2] of Char = ('a', 'b', 'c');
  TextFirst = 'a' + Chr(66);
  CallFirst = Chr(65) + 'b';
  CallAlone = Chr(65);
  LastLetter = High(Letters);
  TextOfCondition = if SizeOf(TPair) > 4 then 'yes' else 'no';
  NumberOfCondition = if 'a' < 'b' then 1 else 2;
  SmallFirst = if Small > 4 then 1 else 300;
  LargeFirst = if Small > 4 then 300 else 1;
  NegativeFirst = if Small > 4 then -1 else 200;
  NegativeSecond = if Small > 4 then 200 else -1;
  CharFirst = if Small > 4 then 'a' else 'bc';
  StringFirst = if Small > 4 then 'bc' else 'a';
  IntegerFirst = if Small > 4 then 1 else 2.5;
  RealFirst = if Small > 4 then 2.5 else 1;
  UnknownFirst = if Small > 4 then WM_USER else 1;
  UnknownSecond = if Small > 4 then 1 else WM_USER;
  UpperA = Char('A');
  TypedCharFirst = if Small > 4 then UpperA else 'bc';
  TypedCharSecond = if Small > 4 then 'bc' else UpperA;
  TextOrNumber = if Small > 4 then 1 else 'a';
  NumberOrText = if Small > 4 then 'a' else 1;
  NestedInThen = if Small > 4 then (if Small > 8 then 1 else 70000) else 2;
  NestedInElse = if Small > 4 then 2 else (if Small > 8 then 1 else 70000);
  NestedBare = if Small > 4 then if Small > 8 then 1 else 70000 else 2;
  NestedTwice = if Small > 4 then (if Small > 8 then (if Small > 16 then 1 else 70000) else 2) else 3;
  ConditionInParentheses = if (Small > 4) then 1 else 300;
  BranchesInParentheses = if Small > 4 then (1) else (300);
  WholeInParentheses = (if Small > 4 then 1 else 300);
  NestedOfText = if Small > 4 then (if Small > 8 then 'a' else 'bc') else 'd';
  NestedUnknown = if Small > 4 then (if Small > 8 then 1 else WM_USER) else 2;

implementation

procedure TBox.Fill(N: Integer);
begin
end;

function TBox.GetItem(I: Integer): Integer;
begin
  Result := MaxLen + KeySize;
end;

end.
)";

int LineOf(const std::string& Text, const std::string& Marker) {
    const std::size_t at = Text.find(Marker);
    if (at == std::string::npos) return -1;
    int line = 1;
    for (std::size_t i = 0; i < at; ++i) line += Text[i] == '\n';
    return line;
}

class ConstantValueTypes : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Home = std::make_unique<TConsoleHome>();
        const std::string dir = Home->Root + "/src";
        WriteText(dir + "/Sizes.pas", kSizes);
        WriteText(dir + "/Main.dpr", "program Main;\n\nuses\n  Sizes in 'Sizes.pas';\n\nbegin\nend.\n");
        WriteText(Home->Root + "/Main.orp", "[General]\nOutputRootDir=" + Home->Root +
                                                "/Out\nKeepXML=1\nHyperlinkConstants=1\n[Project]\nPath=" + dir +
                                                "/Main.dpr\n");
        Result = Home->Run({Home->Root + "/Main.orp", "/Q"});
        Xml = ReadFileBytes(Home->Root + "/Out/Main/Main.xml");
    }
    static void TearDownTestSuite() { Home.reset(); }

    static std::unique_ptr<TConsoleHome> Home;
    static TProgramResult Result;
    static std::string Xml;
};
std::unique_ptr<TConsoleHome> ConstantValueTypes::Home;
TProgramResult ConstantValueTypes::Result;
std::string ConstantValueTypes::Xml;

TEST_F(ConstantValueTypes, TheTypeIsTheComputedValues) {
    ASSERT_EQ(Result.ExitCode, 0) << Result.Output;
    const struct {
        const char* Name;
        const char* TypeName;  // null: none
    } cases[] = {
        {"BACKUP_MAXFILESIZE", "Int64"},
        {"RESEED_MAX", "Int64"},
        {"Sum", "Signed 16-bit Integer"},
        {"Lit", "Signed 16-bit Integer"},
        {"Outside", nullptr},
        {"Quotient", "Float"},
        {"Bytes", "Integer"},
        {"Parenthesised", "Signed 8-bit Integer"},
        {"Bits", "Integer"},
        {"MaxLen", "Signed 16-bit Integer"},
        {"PointBytes", "Signed 8-bit Integer"},
        {"KeySize", "Signed 8-bit Integer"},
        {"Big", "Signed 64-bit Integer"},
        // Of the value, whatever the order of its operands: a routine's
        // arguments give it no type, nor does a conditional value's
        // condition.
        {"TextFirst", "UnicodeString"},
        {"CallFirst", "UnicodeString"},
        {"CallAlone", nullptr},
        {"LastLetter", nullptr},
        {"TextOfCondition", "UnicodeString"},
        {"NumberOfCondition", "Signed 8-bit Integer"},
        // A conditional value is of the type its two values have in
        // common, whichever comes first.
        {"SmallFirst", "Signed 16-bit Integer"},
        {"LargeFirst", "Signed 16-bit Integer"},
        {"NegativeFirst", "Signed 16-bit Integer"},
        {"NegativeSecond", "Signed 16-bit Integer"},
        {"CharFirst", "UnicodeString"},
        {"StringFirst", "UnicodeString"},
        {"IntegerFirst", "Float"},
        {"RealFirst", "Float"},
        {"UnknownFirst", nullptr},
        {"UnknownSecond", nullptr},
        {"UpperA", "Char"},
        {"TypedCharFirst", "UnicodeString"},
        {"TypedCharSecond", "UnicodeString"},
        {"TextOrNumber", nullptr},
        {"NumberOrText", nullptr},
        // A conditional value inside another, in parentheses or not, gives
        // it its own values' common type; parentheses change no type.
        {"NestedInThen", "Signed 32-bit Integer"},
        {"NestedInElse", "Signed 32-bit Integer"},
        {"NestedBare", "Signed 32-bit Integer"},
        {"NestedTwice", "Signed 32-bit Integer"},
        {"ConditionInParentheses", "Signed 16-bit Integer"},
        {"BranchesInParentheses", "Signed 16-bit Integer"},
        {"WholeInParentheses", "Signed 16-bit Integer"},
        {"NestedOfText", "UnicodeString"},
        {"NestedUnknown", nullptr},
    };
    for (const auto& c : cases) {
        const std::string record = ExportRecordOf(Xml, c.Name);
        ASSERT_FALSE(record.empty()) << c.Name;
        if (c.TypeName == nullptr)
            EXPECT_EQ(record.find("<TypeName>"), std::string::npos) << c.Name << ":\n" << record;
        else
            EXPECT_NE(record.find(std::string("<TypeName>") + c.TypeName + "</TypeName>"), std::string::npos)
                << c.Name << ":\n" << record;
    }
}

// A constant whose value is a value of an enumeration is of that type.
TEST_F(ConstantValueTypes, AnEnumerationsValueGivesItsType) {
    ASSERT_EQ(Result.ExitCode, 0) << Result.Output;
    const std::size_t at = Xml.find("<Name>TKind</Name>");
    ASSERT_NE(at, std::string::npos);
    const std::size_t item = Xml.rfind("<Item ", at);
    const std::size_t id = Xml.find(" id=\"", item) + 5;
    const std::string typeId = Xml.substr(id, Xml.find('"', id) - id);
    const std::string record = ExportRecordOf(Xml, "First");
    EXPECT_NE(record.find("<TypeID>" + typeId + "</TypeID>"), std::string::npos) << record;
}

TEST_F(ConstantValueTypes, AClassesOwnConstantsAreFoundInsideItsDeclaration) {
    ASSERT_EQ(Result.ExitCode, 0) << Result.Output;
    const struct {
        const char* Name;
        const char* Marker;  // the line that uses it
    } cases[] = {
        {"MaxContents", "MaxLen = MaxContents"},
        {"Count", "PointBytes = Count"},
        {"PointBytes", "KeySize = PointBytes"},
        {"Count", "{ bound }"},
        {"Count", "{ default }"},
        {"Count", "{ index }"},
        {"Size", "{ own record }"},
        {"MaxContents", "{ outer }"},
    };
    for (const auto& c : cases) {
        const std::string record = ExportRecordOf(Xml, c.Name);
        ASSERT_FALSE(record.empty()) << c.Name;
        const int line = LineOf(kSizes, c.Marker);
        EXPECT_NE(record.find("line=\"" + std::to_string(line) + "\""), std::string::npos)
            << c.Name << " is not referenced at line " << line << " (" << c.Marker << "):\n"
            << record;
    }
}

}  // namespace
}  // namespace orl::test
