// Bindings of both bounds of a range, in every place a range is written: a
// set constructor, a typed constant's set, a case label, a subrange type and
// an array's bounds. The upper bound is named in the scope the lower one
// was, whatever the lower one is: a call, a literal, a typecast, a signed
// expression or a constant of another unit.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingRangeForms : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingRangeForms, BothBoundsToTheirDeclarations) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

constexpr const char* kBounds = R"(unit Bounds;
interface
type
  TEnum = (e0, e1, e2, e3, e4); {d1}
  TEnums = set of TEnum;
  TChars = set of AnsiChar;
const
  K1 = 2; {d2}
  K2 = 7; {d3}
  N = 10; {d4}
  CA = 'a'; {d5}
  CZ = 'z'; {d6}
function Lowest: Integer; {d7}
function Highest: Integer; {d8}
implementation
function Lowest: Integer;
begin
  Result := K1;
end;
function Highest: Integer;
begin
  Result := K2;
end;
end.
)";

const TBindCase kRangeForms[] = {
    {"SetConstructors",
     {{"Bounds.pas", kBounds}},
     R"(unit Main;
interface
uses Bounds;
procedure Run(var S: TEnums; var C: TChars; var I: Integer);
implementation
procedure Run(var S: TEnums; var C: TChars; var I: Integer);
begin
  S := [Low(TEnum)..High(TEnum)]; {u1}
  S := [TEnum(0)..TEnum(3)]; {u2}
  if I in [K1..K2] then Exit; {u3}
  if I in [-1..N-1] then Exit; {u4}
  C := [CA..CZ, 'A'..'Z']; {u5}
  if I in [Ord(e1)..Ord(e3)] then Exit; {u6}
  if I in [K1..N - K2] then Exit; {u7}
  if I in [Lowest..Highest, K1] then Exit; {u8}
end;
end.
)",
     {{"TEnum", "d1", "u1"}, {"TEnum", "d1", "u2"}, {"K1", "d2", "u3"}, {"K2", "d3", "u3"}, {"N", "d4", "u4"},
      {"CA", "d5", "u5"}, {"CZ", "d6", "u5"}, {"e1", "d1", "u6"}, {"e3", "d1", "u6"}, {"K1", "d2", "u7"},
      {"N", "d4", "u7"}, {"K2", "d3", "u7"}, {"Lowest", "d7", "u8"}, {"Highest", "d8", "u8"}, {"K1", "d2", "u8"}}},
    {"TypedConstantSets",
     {{"Bounds.pas", kBounds}},
     R"(unit Main;
interface
uses Bounds;
const
  All: TEnums = [Low(TEnum)..High(TEnum)]; {u1}
  Some: TEnums = [TEnum(0)..TEnum(3)]; {u2}
  Letters: TChars = [CA..CZ]; {u3}
  Mixed: TEnums = [e0, e2..e4]; {u4}
implementation
end.
)",
     {{"TEnum", "d1", "u1"}, {"TEnum", "d1", "u2"}, {"CA", "d5", "u3"}, {"CZ", "d6", "u3"}, {"e0", "d1", "u4"},
      {"e2", "d1", "u4"}, {"e4", "d1", "u4"}}},
    {"CaseLabels",
     {{"Bounds.pas", kBounds}},
     R"(unit Main;
interface
uses Bounds;
procedure Run(E: TEnum; I: Integer; C: AnsiChar);
implementation
procedure Run(E: TEnum; I: Integer; C: AnsiChar);
begin
  case I of
    K1..K2: Exit; {u1}
    -1..N-1: Exit; {u2}
    Ord(e1)..Ord(e3): Exit; {u3}
  end;
  case E of
    TEnum(0)..TEnum(1): Exit; {u4}
    e2..e4: Exit; {u5}
  end;
  case C of
    CA..CZ: Exit; {u6}
  end;
end;
end.
)",
     {{"K1", "d2", "u1"}, {"K2", "d3", "u1"}, {"N", "d4", "u2"}, {"e1", "d1", "u3"}, {"e3", "d1", "u3"},
      {"TEnum", "d1", "u4"}, {"e2", "d1", "u5"}, {"e4", "d1", "u5"}, {"CA", "d5", "u6"}, {"CZ", "d6", "u6"}}},
    {"SubrangesAndArrayBounds",
     {{"Bounds.pas", kBounds}},
     R"(unit Main;
interface
uses Bounds;
type
  TPart = K1..K2; {u1}
  TSigned = -1..N-1; {u2}
  TLetters = CA..CZ; {u3}
  TSome = e1..e3; {u4}
  TCast = TEnum(0)..TEnum(3); {u5}
  TByK = array[K1..K2] of Integer; {u6}
  TByN = array[0..N-1] of Integer; {u7}
  TByEnum = array[Low(TEnum)..High(TEnum)] of Integer; {u8}
  TByCast = array[TEnum(0)..TEnum(3)] of Integer; {u9}
  TBySome = array[e1..e3] of Integer; {u10}
implementation
end.
)",
     {{"K1", "d2", "u1"}, {"K2", "d3", "u1"}, {"N", "d4", "u2"}, {"CA", "d5", "u3"}, {"CZ", "d6", "u3"},
      {"e1", "d1", "u4"}, {"e3", "d1", "u4"}, {"TEnum", "d1", "u5"}, {"K1", "d2", "u6"}, {"K2", "d3", "u6"},
      {"N", "d4", "u7"}, {"TEnum", "d1", "u8"}, {"TEnum", "d1", "u9"}, {"e1", "d1", "u10"},
      {"e3", "d1", "u10"}}},
    {"ArrayBoundsOfEveryShape",
     {{"Bounds.pas", kBounds}},
     R"(unit Main;
interface
uses Bounds;
type
  TGrid = array[0..1, K1..K2] of TEnum; {u1}
  TByType = array[TEnum, Boolean] of Integer; {u2}
  TBytes = array[0..SizeOf(TEnum) - 1] of Byte; {u3}
  TParens = array[(K1 + 1)..(N - K2)] of Integer; {u4}
procedure Run;
implementation
procedure Run;
type
  TLocal = array[e1..High(TEnum)] of Integer; {u5}
var
  Local: array[Low(TEnum)..e3] of Integer; {u6}
begin
  var Cells: array[0..N - 1] of Integer; {u7}
  Cells[0] := K1; {u8}
  Local[e1] := K2; {u9}
end;
end.
)",
     {{"K1", "d2", "u1"}, {"K2", "d3", "u1"}, {"TEnum", "d1", "u1"}, {"TEnum", "d1", "u2"}, {"TEnum", "d1", "u3"},
      {"K1", "d2", "u4"}, {"N", "d4", "u4"}, {"K2", "d3", "u4"}, {"e1", "d1", "u5"}, {"TEnum", "d1", "u5"},
      {"TEnum", "d1", "u6"}, {"e3", "d1", "u6"}, {"N", "d4", "u7"}, {"K1", "d2", "u8"}, {"e1", "d1", "u9"},
      {"K2", "d3", "u9"}}},
};
INSTANTIATE_TEST_SUITE_P(RangeForms, BindingRangeForms, ::testing::ValuesIn(kRangeForms), TitleOf);

// A typed constant's value is written as the source gives it: a range of
// names as a range of literals is, its bounds joined by ".." alone.
TEST(RangeValueText, RangesOfNamesAreWrittenAsRangesOfLiterals) {
    TParseRun run(TCompilerVersion::D13Win32);
    run.AddUnit("Bounds.pas", kBounds);
    run.ParseMain("Main.pas", R"(unit Main;
interface
uses Bounds;
const
  Letters: TChars = [CA..CZ, 'A'..'Z'];
  Some: TEnums = [e0, e2..e4];
  Cast: TEnums = [TEnum(0)..TEnum(3)];
  Mixed: set of Byte = [1..5, K1..K2, 0..N - 1];
implementation
end.
)");
    ASSERT_EQ(run.Error(), "");
    const std::string dump = run.Dump();
    for (const char* value : {"[CA..CZ, 'A'..'Z']", "[e0, e2..e4]", "[TEnum(0)..TEnum(3)]", "[1..5, K1..K2, 0..N - 1]"})
        EXPECT_NE(dump.find(value), std::string::npos) << value << "\n" << dump;
}

}  // namespace
}  // namespace orl::testing_parser
