// Bindings of both bounds of a range, in every place a range is written: a
// set constructor, a typed constant's set, a case label, a subrange type, an
// array's bounds and a variant record's labels. The upper bound is named in
// the scope the lower one was, whatever the lower one is: a call, a literal,
// a typecast, a signed or parenthesised expression, a constant of another
// unit, named through its unit or not.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

// The fixture holds no state of its own: a row of kRangeForms arrives through GetParam and carries
// everything one test needs, the units to parse as well as the bindings to look for. A new place
// or shape of range is covered by adding a row, with no new test body.
class BindingRangeForms : public ::testing::TestWithParam<TBindCase> {};

// The row goes to the harness whole. A check reads as name, marker of the declaring line, marker
// of the using line, so {"K2", "d3", "u3"} wants the K2 on the line ending in {u3} bound to the
// declaration on the line ending in {d3}. A leading "!" turns the check round: that binding must
// be absent.
TEST_P(BindingRangeForms, BothBoundsToTheirDeclarations) { ExpectBindings(GetParam()); }

// GoogleTest appends this string to the test's name, so a row's Title must be unique within the
// table and made of letters, digits or underscores; a space, a dash or a repeated title is
// rejected when the tests are registered.
std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

// Markers are Pascal comments, so they don't affect the parse. A marker stands for its whole line:
// TEnum and e0 to e4 share {d1}, which is why checks for e1 or e3 name d1 as well. Lowest and
// Highest are marked at their interface headings and not at their bodies, so a call has to bind to
// the heading. The numbers keep computed ranges ascending: K1..N - K2 is 2..3, and (K1 + 1)..(N -
// K2) is 3..3. Changing K1, K2 or N means rechecking such ranges in the rows below.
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

// A scoped enumeration, whose values are named through their type.
constexpr const char* kScoped = R"(unit Scoped;
interface
{$SCOPEDENUMS ON}
type
  TScope = (sA, sB, sC, K2); {s1}
const
  SLow = 1; {s2}
  SHigh = 5; {s3}
implementation
end.
)";

// Bounds marks its lines with d, Scoped with s and Main with u, so a marker is unambiguous when
// several units are loaded; keep the prefixes apart when adding a unit. A check gives no position
// within a line, so TEnum written in both bounds needs just one entry. The sharpest case is
// TScope.sA..TScope(K2) at {u12}: K2 is both a constant of Bounds (d3) and a value of TScope (s1).
// The lower bound was selected from TScope, but the upper one's K2 must still be the constant,
// hence the pair {"K2", "d3", "u12"} and {"!K2", "s1", "u12"}.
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
    {"SubrangesOfEveryShape",
     {{"Bounds.pas", kBounds}, {"Scoped.pas", kScoped}},
     R"(unit Main;
interface
uses Bounds, Scoped;
type
  TByCalls = Low(TEnum)..High(TEnum); {u1}
  TByOrd = Ord(e1)..Ord(e3); {u2}
  TBySize = 0..SizeOf(TEnum) - 1; {u3}
  TQualified = Scoped.SLow..Scoped.SHigh; {u4}
  TNegated = -K2..N; {u5}
  TSums = K1 + 1..N - K2; {u6}
  TParens = (K1 + 1)..(N - K2); {u7}
  TMixed = e1..High(TEnum); {u8}
  TSucc = Succ(CA)..Pred(CZ); {u9}
  TInSet = set of Low(TEnum)..e3; {u10}
  TScopedPart = TScope.sB..TScope.sC; {u11}
  TScopedThenConst = TScope.sA..TScope(K2); {u12}
  TRec = record
    Part: K1..N - 1; {u13}
    Flags: set of e1..Pred(e4); {u14}
    Cast: TEnum(K1)..TEnum(K2); {u15}
  end;
var
  Level: e1..e3 = e2; {u16}
procedure Run;
implementation
procedure Run;
var
  Local: Succ(e0)..Pred(e4); {u17}
begin
  var Cells: 0..N - 1; {u18}
  Cells := K1; {u19}
end;
end.
)",
     {{"TEnum", "d1", "u1"}, {"e1", "d1", "u2"}, {"e3", "d1", "u2"},
      {"TEnum", "d1", "u3"}, {"SLow", "s2", "u4"}, {"SHigh", "s3", "u4"}, {"K2", "d3", "u5"}, {"N", "d4", "u5"},
      {"K1", "d2", "u6"}, {"N", "d4", "u6"}, {"K2", "d3", "u6"}, {"K1", "d2", "u7"}, {"N", "d4", "u7"},
      {"K2", "d3", "u7"}, {"e1", "d1", "u8"}, {"TEnum", "d1", "u8"}, {"CA", "d5", "u9"}, {"CZ", "d6", "u9"},
      {"TEnum", "d1", "u10"}, {"e3", "d1", "u10"}, {"TScope", "s1", "u11"}, {"sB", "s1", "u11"},
      {"sC", "s1", "u11"}, {"sA", "s1", "u12"}, {"K2", "d3", "u12"}, {"!K2", "s1", "u12"}, {"K1", "d2", "u13"},
      {"N", "d4", "u13"}, {"e1", "d1", "u14"}, {"e4", "d1", "u14"}, {"TEnum", "d1", "u15"}, {"K1", "d2", "u15"},
      {"K2", "d3", "u15"}, {"e1", "d1", "u16"}, {"e3", "d1", "u16"}, {"e2", "d1", "u16"}, {"e0", "d1", "u17"},
      {"e4", "d1", "u17"}, {"N", "d4", "u18"}, {"K1", "d2", "u19"}}},
    {"VariantLabelsOfEveryShape",
     {{"Bounds.pas", kBounds}, {"Scoped.pas", kScoped}},
     R"(unit Main;
interface
uses Bounds, Scoped;
type
  TByKind = record
    case Kind: TEnum of {u1}
      e0: (A: Integer); {u2}
      e1, e2..e3: (B: TEnum); {u3}
      e4: (C: AnsiChar); {u4}
  end;
  TByNumber = record
    case Integer of
      -1..1: (A: Integer);
      K1..K2: (B: Byte); {u5}
      Ord(e3)..Ord(e4): (C: TEnum); {u6}
      N, N + 1: (D: Word); {u7}
      (N + K1)..(N + K2): (E: Word); {u8}
      SizeOf(TEnum) + N..SizeOf(TEnum) * N: (F: Word); {u9}
      Scoped.SLow * 3..Scoped.SHigh: (G: TEnum); {u10}
  end;
  TByChar = record
    case AnsiChar of
      CA..CZ: (A: Integer); {u11}
      'A'..'Z': (B: TEnum); {u12}
  end;
  TByScope = record
    case TScope of
      TScope.sA..TScope.sB: (A: Integer); {u13}
      TScope.sC: (B: TEnum); {u14}
  end;
  TNested = record
    case Byte of
      0: (case TEnum of e1..e2: (X: TEnum); e3: (Y: Byte)); {u15}
      1: (Z: TEnum); {u16}
  end;
implementation
end.
)",
     {{"TEnum", "d1", "u1"}, {"e0", "d1", "u2"}, {"e1", "d1", "u3"}, {"e2", "d1", "u3"}, {"e3", "d1", "u3"},
      {"TEnum", "d1", "u3"}, {"e4", "d1", "u4"}, {"K1", "d2", "u5"}, {"K2", "d3", "u5"}, {"e3", "d1", "u6"},
      {"e4", "d1", "u6"}, {"TEnum", "d1", "u6"}, {"N", "d4", "u7"}, {"N", "d4", "u8"}, {"K1", "d2", "u8"},
      {"K2", "d3", "u8"}, {"TEnum", "d1", "u9"}, {"N", "d4", "u9"}, {"SLow", "s2", "u10"}, {"SHigh", "s3", "u10"},
      {"TEnum", "d1", "u10"},
      {"CA", "d5", "u11"}, {"CZ", "d6", "u11"}, {"TEnum", "d1", "u12"}, {"TScope", "s1", "u13"},
      {"sA", "s1", "u13"}, {"sB", "s1", "u13"}, {"sC", "s1", "u14"}, {"TEnum", "d1", "u14"}, {"e1", "d1", "u15"},
      {"e2", "d1", "u15"}, {"e3", "d1", "u15"}, {"TEnum", "d1", "u15"}, {"TEnum", "d1", "u16"}}},
    {"UnitQualifiedBounds",
     {{"Bounds.pas", kBounds}, {"Scoped.pas", kScoped}},
     R"(unit Main;
interface
uses Bounds, Scoped;
const
  Least = Scoped.SLow; {u1}
type
  TAlias = Scoped.TScope; {u2}
  TByUnit = array[Scoped.SLow..Scoped.SHigh] of Integer; {u3}
  TToUnit = array[0..Bounds.N - 1] of Scoped.TScope; {u4}
var
  Values: array[Bounds.K1..Bounds.K2] of Integer; {u6}
procedure Run;
implementation
procedure Run;
var
  Local: array[Scoped.SLow..Bounds.N] of Integer; {u7}
begin
  Local[Scoped.SLow] := Bounds.K1; {u8}
end;
end.
)",
     {{"SLow", "s2", "u1"}, {"TScope", "s1", "u2"}, {"SLow", "s2", "u3"}, {"SHigh", "s3", "u3"}, {"N", "d4", "u4"},
      {"TScope", "s1", "u4"}, {"K1", "d2", "u6"}, {"K2", "d3", "u6"}, {"SLow", "s2", "u7"},
      {"N", "d4", "u7"}, {"SLow", "s2", "u8"}, {"K1", "d2", "u8"}}},
};
// Each row becomes a separate test, for example
// RangeForms/BindingRangeForms.BothBoundsToTheirDeclarations/CaseLabels, so one can be run alone
// with a filter. Without this line the parameterised body would have no rows to run on.
INSTANTIATE_TEST_SUITE_P(RangeForms, BindingRangeForms, ::testing::ValuesIn(kRangeForms), TitleOf);

// A typed constant's value is written as the source gives it: a range of
// names as a range of literals is, its bounds joined by ".." alone.
TEST(RangeValueText, RangesOfNamesAreWrittenAsRangesOfLiterals) {
    // This test drives the parser directly because it examines the printed value text, not the
    // links between names. The target is given explicitly, so the expected text is tied to one
    // compiler version.
    TParseRun run(TCompilerVersion::D13Win32);
    // Bounds is registered before the main unit is parsed, since Main uses it for TChars, TEnums
    // and the names in the ranges.
    run.AddUnit("Bounds.pas", kBounds);
    // No line carries a marker here, as no binding is checked. Letters and Mixed put ranges of
    // names beside ranges of literals in one constructor, so a difference in how the two are
    // written would show within a single value.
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
    // A fatal assertion stops the test here on a parse error, so the error is reported alone and
    // not followed by a missing-text failure for every value.
    ASSERT_EQ(run.Error(), "");
    // One dump serves all the searches below.
    const std::string dump = run.Dump();
    // The match is exact, spacing included: "CA .. CZ" would fail, while the blanks around the
    // minus in 0..N - 1 are required. The search covers the whole dump and isn't tied to a
    // constant's name, so the expected strings must stay distinct for each to vouch for its own
    // constant. A miss doesn't end the loop, and its message gives the wanted text followed by the
    // dump.
    for (const char* value : {"[CA..CZ, 'A'..'Z']", "[e0, e2..e4]", "[TEnum(0)..TEnum(3)]", "[1..5, K1..K2, 0..N - 1]"})
        EXPECT_NE(dump.find(value), std::string::npos) << value << "\n" << dump;
}

}  // namespace
}  // namespace orl::testing_parser
