// Bindings of both bounds of the ranges of sets written in statements: an
// assignment's set, an "in" of an if, a while or an until, a call's
// argument. The upper bound is named in the scope the lower one was,
// whatever the lower one left steering: a field of a record, a value of
// another unit's enumeration named through its unit, a typecast, a scoped
// enumeration's value.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

// Runs each row of a table as one test that parses small Pascal units and looks up where the names
// in set ranges bind. The fixture holds no state, so rows don't depend on each other. Markers in
// the Pascal comments tie the two halves together: one like d3 ends the line of a declaration, one
// like u4 ends the line of a use, and a check names an identifier, the declaration's marker and
// the use's marker. A leading exclamation mark turns the check round: the name must not bind to
// that declaration.
class BindingStatementRanges : public ::testing::TestWithParam<TBindCase> {};

// The body has no assertions of its own, so what is tested depends wholly on the row. A new form
// of range needs only a marked line in a row's main text and its checks, as long as the markers
// agree in both places.
TEST_P(BindingStatementRanges, BothBoundsToTheirDeclarations) { ExpectBindings(GetParam()); }

// GoogleTest puts this text into the test's name, so a title must be non-empty, unique within its
// table and made of letters, digits or underscores. A space or a dash in it would be rejected when
// the tests are registered.
std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

// K2 is declared twice on purpose: as a field of TLimits at d10 and as a constant at d3. A bound
// that wrongly stays in the record's scope therefore still finds a K2, and only the marker shows
// the mistake. Lo exists only as a field, so it proves that the lower bound went through the
// record. The parameter, function result, array element and pointer forms all lead to this one
// record. A marker stands for its whole line, so TEnum and its values e0 to e4 share d1.
constexpr const char* kBounds = R"(unit Bounds;
interface
type
  TEnum = (e0, e1, e2, e3, e4); {d1}
  TEnums = set of TEnum;
  TChars = set of AnsiChar;
  TBytes = set of Byte;
  TLimits = record
    Lo: Integer; {d9}
    K2: Integer; {d10}
  end;
const
  K1 = 2; {d2}
  K2 = 7; {d3}
  N = 10; {d4}
  CA = 'a'; {d5}
  CZ = 'z'; {d6}
function Lowest: Integer; {d7}
function Highest: Integer; {d8}
procedure Take(const S: TBytes); {d11}
procedure TakeKinds(S: TEnums; Count: Integer); {d12}
function Limits(I: Integer): TLimits; {d13}
type
  PLimits = ^TLimits;
var
  Table: array[0..1] of TLimits; {d14}
implementation
function Limits(I: Integer): TLimits;
begin
end;
function Lowest: Integer;
begin
  Result := K1;
end;
function Highest: Integer;
begin
  Result := K2;
end;
procedure Take(const S: TBytes);
begin
end;
procedure TakeKinds(S: TEnums; Count: Integer);
begin
end;
end.
)";

// An enumeration of another unit, some of whose values the main unit names
// again as constants of its own.
constexpr const char* kKinds = R"(unit Kinds;
interface
type
  TWatchKind = (xwAdd, xwRemove, xwRename); {k1}
  TWatchKinds = set of TWatchKind;
implementation
end.
)";

// A scoped enumeration, whose values are named through their type.
constexpr const char* kScoped = R"(unit Scoped;
interface
{$SCOPEDENUMS ON}
type
  TScope = (sA, sB, sC, K2); {s1}
  TScopes = set of TScope;
const
  SLow = 1; {s2}
  SHigh = 5; {s3}
implementation
end.
)";

// In the range L.Lo..K2, Lo must bind to the field at d9 and K2 to the constant at d3, with d10
// ruled out. L.K2..N turns this round, K2 being the field and N the constant at d4, while in
// Limits(1).Lo..Limits(2).K2 the upper bound has its own qualifier and so is the field again.
// Scoped also has a K2 and is listed after Bounds, but its values need their type's name, so a
// plain K2 still means d3. Likewise Kinds.xwAdd..xwRemove goes to k1 and then to Main's own
// constant at m1.
const TBindCase kStatementRanges[] = {
    {"NamesOfThisUnitAndOfAnother",
     {{"Bounds.pas", kBounds}, {"Kinds.pas", kKinds}},
     R"(unit Main;
interface
uses Bounds, Kinds;
const
  xwRemove = Kinds.xwRemove; {m1}
  xwAdd = Kinds.xwAdd; {m2}
procedure Run(var W: TWatchKinds; var S: TEnums; I: Integer);
implementation
procedure Run(var W: TWatchKinds; var S: TEnums; I: Integer);
begin
  W := [xwAdd..xwRemove]; {u1}
  W := [xwAdd..Kinds.xwRename]; {u2}
  W := [Kinds.xwAdd..xwRemove]; {u3}
  W := [Kinds.xwAdd..Kinds.xwRemove]; {u4}
  S := [e1..e3, e4]; {u5}
  if I in [K1..K2] then Exit; {u6}
end;
end.
)",
     {{"xwAdd", "m2", "u1"}, {"xwRemove", "m1", "u1"}, {"!xwRemove", "k1", "u1"}, {"xwAdd", "m2", "u2"},
      {"xwRename", "k1", "u2"}, {"xwAdd", "k1", "u3"}, {"xwRemove", "m1", "u3"}, {"!xwRemove", "k1", "u3"},
      {"xwAdd", "k1", "u4"}, {"xwRemove", "k1", "u4"}, {"!xwRemove", "m1", "u4"}, {"e1", "d1", "u5"},
      {"e3", "d1", "u5"}, {"e4", "d1", "u5"}, {"K1", "d2", "u6"}, {"K2", "d3", "u6"}}},
    {"UnitQualifiedAndSteeringLowerBounds",
     {{"Bounds.pas", kBounds}, {"Scoped.pas", kScoped}},
     R"(unit Main;
interface
uses Bounds, Scoped;
procedure Run(const L: TLimits; var T: TScopes; I: Integer);
implementation
procedure Run(const L: TLimits; var T: TScopes; I: Integer);
begin
  if I in [Bounds.K1..Bounds.K2] then Exit; {u1}
  if I in [Scoped.SLow..Scoped.SHigh] then Exit; {u2}
  if I in [Scoped.SLow..K2] then Exit; {u3}
  if I in [L.Lo..K2] then Exit; {u4}
  T := [TScope.sA..TScope.sC]; {u5}
  T := [TScope.sA..TScope(K2)]; {u6}
  if I in [L.K2..N] then Exit; {u7}
  if I in [Limits(0).Lo..K2] then Exit; {u8}
  if I in [Table[0].Lo..K2] then Exit; {u9}
  if I in [PLimits(@L)^.Lo..K2] then Exit; {u10}
  if I in [TLimits(L).Lo..K2] then Exit; {u11}
  if I in [(L).Lo..K2] then Exit; {u12}
  if I in [Limits(1).Lo..Limits(2).K2] then Exit; {u13}
end;
end.
)",
     {{"K1", "d2", "u1"}, {"K2", "d3", "u1"}, {"SLow", "s2", "u2"}, {"SHigh", "s3", "u2"}, {"SLow", "s2", "u3"},
      {"K2", "d3", "u3"}, {"!K2", "s1", "u3"}, {"Lo", "d9", "u4"}, {"K2", "d3", "u4"}, {"!K2", "d10", "u4"},
      {"TScope", "s1", "u5"}, {"sA", "s1", "u5"}, {"sC", "s1", "u5"}, {"sA", "s1", "u6"}, {"K2", "d3", "u6"},
      {"!K2", "s1", "u6"}, {"K2", "d10", "u7"}, {"!K2", "d3", "u7"}, {"N", "d4", "u7"},
      {"Limits", "d13", "u8"}, {"Lo", "d9", "u8"}, {"K2", "d3", "u8"}, {"!K2", "d10", "u8"}, {"Table", "d14", "u9"},
      {"Lo", "d9", "u9"}, {"K2", "d3", "u9"}, {"!K2", "d10", "u9"}, {"Lo", "d9", "u10"}, {"K2", "d3", "u10"},
      {"!K2", "d10", "u10"}, {"Lo", "d9", "u11"}, {"K2", "d3", "u11"}, {"!K2", "d10", "u11"}, {"K2", "d3", "u12"},
      {"!K2", "d10", "u12"}, {"Lo", "d9", "u13"}, {"K2", "d10", "u13"}, {"!K2", "d3", "u13"}}},
    {"TypecastSignedAndSummedBounds",
     {{"Bounds.pas", kBounds}},
     R"(unit Main;
interface
uses Bounds;
procedure Run(var S: TEnums; E: TEnum; I: Integer; C: AnsiChar);
implementation
procedure Run(var S: TEnums; E: TEnum; I: Integer; C: AnsiChar);
begin
  S := [TEnum(K1)..TEnum(K2)]; {u1}
  if E in [TEnum(0)..TEnum(N - K2)] then Exit; {u2}
  if I in [-K2..-K1] then Exit; {u3}
  if I in [K1 + 1..N - K2] then Exit; {u4}
  if I in [-N..K1 * 2, N] then Exit; {u5}
  if I in [Lowest + 1..Highest - 1] then Exit; {u6}
  if I in [Ord(CA)..Ord(CZ) + 1] then Exit; {u7}
  if C in ['0'..CZ, CA..'z'] then Exit; {u8}
  if E in [Low(TEnum)..Pred(e4)] then Exit; {u9}
  if I in [(K1)..(K2)] then Exit; {u10}
end;
end.
)",
     {{"TEnum", "d1", "u1"}, {"K1", "d2", "u1"}, {"K2", "d3", "u1"}, {"TEnum", "d1", "u2"}, {"N", "d4", "u2"},
      {"K2", "d3", "u2"}, {"K2", "d3", "u3"}, {"K1", "d2", "u3"}, {"K1", "d2", "u4"}, {"N", "d4", "u4"},
      {"K2", "d3", "u4"}, {"N", "d4", "u5"}, {"K1", "d2", "u5"}, {"Lowest", "d7", "u6"}, {"Highest", "d8", "u6"},
      {"CA", "d5", "u7"}, {"CZ", "d6", "u7"}, {"CZ", "d6", "u8"}, {"CA", "d5", "u8"}, {"TEnum", "d1", "u9"},
      {"e4", "d1", "u9"}, {"K1", "d2", "u10"}, {"K2", "d3", "u10"}}},
    {"RangesInArgumentsAndConditions",
     {{"Bounds.pas", kBounds}, {"Kinds.pas", kKinds}},
     R"(unit Main;
interface
uses Bounds, Kinds;
const
  xwRemove = Kinds.xwRemove; {m1}
procedure Run(var S: TEnums; const L: TLimits; I: Integer; C: AnsiChar);
implementation
procedure Run(var S: TEnums; const L: TLimits; I: Integer; C: AnsiChar);
var
  Ok: Boolean;
  W: TWatchKinds;
begin
  Take([K1..K2, N]); {u1}
  TakeKinds([e1..e3], K2); {u2}
  TakeKinds([TEnum(K1)..TEnum(K2)], Ord(e3)); {u3}
  Take([L.Lo..K2]); {u4}
  if (I > 0) and (I in [K1..K2]) then Exit; {u5}
  if not (I in [Lowest..Highest]) then Exit; {u6}
  while I in [K1..N] do Inc(I); {u7}
  repeat Dec(I) until not (I in [K1..K2]); {u8}
  Ok := Boolean(I in [K1..K2]); {u9}
  Ok := Ok and (C in [CA..CZ]); {u10}
  W := W + [Kinds.xwAdd..xwRemove]; {u11}
  S := S - [Succ(e0)..e2]; {u12}
end;
end.
)",
     {{"Take", "d11", "u1"}, {"K1", "d2", "u1"}, {"K2", "d3", "u1"}, {"N", "d4", "u1"}, {"TakeKinds", "d12", "u2"},
      {"e1", "d1", "u2"}, {"e3", "d1", "u2"}, {"K2", "d3", "u2"}, {"TEnum", "d1", "u3"}, {"K1", "d2", "u3"},
      {"K2", "d3", "u3"}, {"e3", "d1", "u3"}, {"Lo", "d9", "u4"}, {"K2", "d3", "u4"}, {"!K2", "d10", "u4"},
      {"K1", "d2", "u5"}, {"K2", "d3", "u5"}, {"Lowest", "d7", "u6"}, {"Highest", "d8", "u6"},
      {"K1", "d2", "u7"}, {"N", "d4", "u7"}, {"K1", "d2", "u8"}, {"K2", "d3", "u8"}, {"K1", "d2", "u9"},
      {"K2", "d3", "u9"}, {"CA", "d5", "u10"}, {"CZ", "d6", "u10"}, {"xwAdd", "k1", "u11"},
      {"xwRemove", "m1", "u11"}, {"!xwRemove", "k1", "u11"}, {"e0", "d1", "u12"}, {"e2", "d1", "u12"}}},
};
// Every row becomes a test of its own, named by its title, so a failure points to one main text,
// for example
// StatementRanges/BindingStatementRanges.BothBoundsToTheirDeclarations/TypecastSignedAndSummedBounds.
// Rows added to the array are picked up here with no further change.
INSTANTIATE_TEST_SUITE_P(StatementRanges, BindingStatementRanges, ::testing::ValuesIn(kStatementRanges), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
