// The names in an enumeration's values are referenced as in a constant's
// value: a value before it, a record's member, a routine called, a
// typecast's type, a constant of another unit, plain or through its unit.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class EnumerationValues : public ::testing::TestWithParam<TBindCase> {};
TEST_P(EnumerationValues, NamesInAValueAreReferenced) { ExpectBindings(GetParam()); }

const char* const kOtherUnit = "unit Other;\ninterface\nconst\n  KOther = 3; {d6}\nimplementation\nend.\n";

#define ENUMERATION_VALUE_NAMES                                                                              \
    "unit Main;\n"                                                                                           \
    "interface\n"                                                                                            \
    "uses Other;\n"                                                                                          \
    "type\n"                                                                                                 \
    "  TRec = record {d2}\n"                                                                                \
    "    Kind: Integer; {d3}\n"                                                                              \
    "  end;\n"                                                                                               \
    "const\n"                                                                                                \
    "  KBase = 1; {d4}\n"                                                                                    \
    "  GRec: TRec = (Kind: 2); {d5}\n"                                                                       \
    "function Pick(A: Integer): Integer; {d7}\n"

const TBindCase kEnumerationValues[] = {
    {"EachFormOnALineOfItsOwn",
     {{"Other.pas", kOtherUnit}},
     ENUMERATION_VALUE_NAMES R"(type
  TE = (cA, {d1}
    cB = cA + 2, {u1}
    cC = Pick(1), {u2}
    cD = KBase, {u3}
    cE = Byte(KBase), {u4}
    cF = SizeOf(TRec), {u5}
    cG = SizeOf(GRec.Kind), {u6}
    cH = KOther, {u7}
    cI = Other.KOther, {u8}
    cJ = Ord(High(Byte)) - KBase); {u9}
implementation
function Pick(A: Integer): Integer; begin Result := A; end;
end.
)",
     {{"cA", "d1", "u1"},
      {"Pick", "d7", "u2"},
      {"KBase", "d4", "u3"},
      {"KBase", "d4", "u4"},
      {"TRec", "d2", "u5"},
      {"GRec", "d5", "u6"},
      {"Kind", "d3", "u6"},
      {"KOther", "d6", "u7"},
      {"KOther", "d6", "u8"},
      {"KBase", "d4", "u9"}}},
    // All on one line, as most are written, and in a set's base type.
    {"OnOneLineAndInASet",
     {{"Other.pas", kOtherUnit}},
     ENUMERATION_VALUE_NAMES R"(type
  TE = (cA, cB = cA + 2, cC = Pick(1)); {d1} {u1}
  TS = set of (sA = KBase, sB = Other.KOther); {u2}
implementation
function Pick(A: Integer): Integer; begin Result := A; end;
end.
)",
     {{"cA", "d1", "u1"}, {"Pick", "d7", "u1"}, {"KBase", "d4", "u2"}, {"KOther", "d6", "u2"}}},
    // Other values read inside a type's text: a procedural type's and a
    // method's default parameter, a class's constant, a set's and a
    // subrange's bounds.
    {"OtherValuesInATypesText",
     {{"Other.pas", kOtherUnit}},
     ENUMERATION_VALUE_NAMES R"(type
  TProc = procedure(A: Integer = Other.KOther); {u1}
  TBox = class
  public const
    KIn = Other.KOther; {u2}
  public
    procedure Fill(A: Integer = Other.KOther); {u3}
  end;
  TPart = Other.KOther..Other.KOther + 1; {u4}
implementation
function Pick(A: Integer): Integer; begin Result := A; end;
procedure TBox.Fill(A: Integer); begin end;
end.
)",
     {{"KOther", "d6", "u1"}, {"KOther", "d6", "u2"}, {"KOther", "d6", "u3"}, {"KOther", "d6", "u4"}}},
    // A comma inside an index's or a call's brackets separates no values:
    // the enumeration's values after it are declared, and so is an export
    // after an index written so.
    {"CommasInsideBrackets",
     {},
     R"(unit Main;
interface
const
  KS = 'ab'; {d1}
  KArr: array[0..1, 0..1] of Byte = ((1, 2), (3, 4)); {d2}
function Pick(A, B: Integer): Integer; {d3}
type
  TE = (cA, cB = Ord(KS[1]), cC, {u1} {d4}
    cD = KArr[1, 0], {u2}
    cE = Pick(KArr[0, 1], 2), {u3}
    cF); {d5}
const
  KLast = cF; {u4}
  KThird = cC; {u5}
implementation
function Pick(A, B: Integer): Integer; begin Result := A; end;
procedure Run; {d6}
begin
end;
exports
  Pick index Pick(KArr[0, 1], 2), {u6}
  Run; {u7}
end.
)",
     {{"KS", "d1", "u1"},
      {"KArr", "d2", "u2"},
      {"KArr", "d2", "u3"},
      {"Pick", "d3", "u3"},
      {"cF", "d5", "u4"},
      {"cC", "d4", "u5"},
      {"KArr", "d2", "u6"},
      {"Run", "d6", "u7"}}},
    // A local enumeration, in a routine.
    {"LocalEnumeration",
     {},
     R"(unit Main;
interface
implementation
const
  KBase = 1; {d1}
procedure Run;
type
  TL = (lA = KBase, lB = KBase + 1); {u1}
begin
end;
end.
)",
     {{"KBase", "d1", "u1"}}},
};
INSTANTIATE_TEST_SUITE_P(Forms, EnumerationValues, ::testing::ValuesIn(kEnumerationValues),
                         [](const auto& info) { return std::string(info.param.Title); });

}  // namespace
}  // namespace orl::testing_parser
