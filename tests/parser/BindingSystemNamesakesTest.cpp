// Bindings of the run's routines named like a System routine (Pos, Trunc,
// UpCase): System is always the first unit a module sees, so a unit of the
// run that declares the name hides System's wherever its uses clause puts
// it, unqualified or qualified by the unit's name, overloaded or not, and
// inside the declaring unit itself. Where the run's unit is not used, or the
// name is qualified by System, System's routine is meant and nothing of the
// run is linked.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingSystemNamesakes : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingSystemNamesakes, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

// A unit of fast replacements, as a database library writes one: overloads
// of Pos for both string kinds, of Trunc for the real types, and a single
// UpCase.
const char* const kFastCode = R"(unit FastCode;
interface
function Pos(const SubStr: RawByteString; const Str: RawByteString): Integer; overload; {d1}
function Pos(const SubStr, Str: UnicodeString): Integer; overload; {d2}
function Trunc(const X: Extended): Int64; overload; {d3}
function Trunc(const X: Double): Int64; overload; {d4}
function Trunc(const X: Single): Int64; overload; {d5}
function UpCase(Ch: WideChar): WideChar; {d6}
function PosEx(const SubStr, S: RawByteString; Offset: Integer = 1): Integer; overload; {d7}
function PosEx(const SubStr, S: UnicodeString; Offset: Integer = 1): Integer; overload; {d8}
implementation
function Pos(const SubStr: RawByteString; const Str: RawByteString): Integer;
begin
  Result := PosEx(SubStr, Str); {u1}
end;
function Pos(const SubStr, Str: UnicodeString): Integer;
begin
  Result := PosEx(SubStr, Str, 1); {u2}
end;
function Trunc(const X: Extended): Int64; begin Result := System.Trunc(X); end; {u3}
function Trunc(const X: Double): Int64; begin Result := System.Trunc(X); end;
function Trunc(const X: Single): Int64; begin Result := System.Trunc(X); end;
function UpCase(Ch: WideChar): WideChar; begin Result := Ch; end;
function PosEx(const SubStr, S: RawByteString; Offset: Integer = 1): Integer; begin Result := 0; end;
function PosEx(const SubStr, S: UnicodeString; Offset: Integer = 1): Integer; begin Result := 0; end;
procedure SelfTest;
var
  R: RawByteString;
  U: UnicodeString;
begin
  if Pos(R, R) = Pos(U, U) then {u4}
    Exit;
end;
end.
)";

const TBindCase kRunBeforeSystem[] = {
    {"UnqualifiedAndUnitQualifiedCallsOfTheRunsOverloads",
     {{"FastCode.pas", kFastCode}},
     R"(unit Main;
interface
procedure Run(const ParamName: string; const Raw: RawByteString);
implementation
uses
  SysUtils, FastCode;
procedure Run(const ParamName: string; const Raw: RawByteString);
var
  I: Integer;
  D: Double;
  S: Single;
  C: WideChar;
begin
  I := FastCode.Pos(';', ParamName); {u10}
  I := Pos(';', ParamName); {u11}
  I := Pos(RawByteString(';'), Raw); {u12}
  if FastCode.Pos(Raw, Raw) > 0 then {u13}
    I := Trunc(D) + Trunc(S); {u14}
  I := FastCode.Trunc(D); {u15}
  C := UpCase(C); {u16}
  I := Pos(';', ParamName) + Length(ParamName); {u17}
  I := PosEx(Raw, Raw, I); {u18}
end;
end.
)",
     {{"Pos", "d2", "u10"},
      {"!Pos", "d1", "u10"},
      {"Pos", "d2", "u11"},
      {"Pos", "d1", "u12"},
      {"!Pos", "d2", "u12"},
      {"Pos", "d1", "u13"},
      {"Trunc", "d4", "u14"},
      {"Trunc", "d5", "u14"},
      {"Trunc", "d4", "u15"},
      {"UpCase", "d6", "u16"},
      {"Pos", "d2", "u17"},
      {"PosEx", "d7", "u18"},
      {"PosEx", "d7", "u1"},
      {"PosEx", "d8", "u2"},
      {"!Trunc", "d3", "u3"},
      {"Pos", "d1", "u4"},
      {"Pos", "d2", "u4"}}},
    // Listed first or alone in the uses clause, the run's unit still comes
    // after System; a call qualified by System is System's.
    {"RunsUnitFirstInTheUsesClause",
     {{"FastCode.pas", kFastCode}},
     R"(unit Main;
interface
uses FastCode, Classes;
function Count(const S: string): Integer;
implementation
function Count(const S: string): Integer;
begin
  Result := Pos(',', S); {u20}
  Result := System.Pos(',', S); {u21}
  Result := Result + Trunc(1.5); {u22}
end;
end.
)",
     {{"Pos", "d2", "u20"},
      {"!Pos", "d2", "u21"},
      {"!Pos", "d1", "u21"},
      {"Trunc", "d3", "u22"}}},
    // A module that does not use the run's unit calls System's, though
    // another unit of the run does.
    {"WithoutTheUnitSystemsRoutine",
     {{"FastCode.pas", kFastCode},
      {"Other.pas", R"(unit Other;
interface
function Twice(const S: string): Integer;
implementation
uses FastCode;
function Twice(const S: string): Integer; begin Result := 2 * Pos(',', S); end; {u31}
end.
)"}},
     R"(unit Main;
interface
uses Other;
function Count(const S: string): Integer;
implementation
function Count(const S: string): Integer;
begin
  Result := Pos(',', S); {u30}
end;
end.
)",
     {{"!Pos", "d2", "u30"}, {"!Pos", "d1", "u30"}, {"Pos", "d2", "u31"}}},
    // Of two units of the run that declare the name, the later one in the
    // uses clause hides the earlier, unless the name is qualified by it.
    {"UnitQualifiedAmongTwoUnitsOfTheRun",
     {{"FastCode.pas", kFastCode},
      {"Later.pas", R"(unit Later;
interface
function Pos(const SubStr, Str: UnicodeString): Integer; overload; {d40}
function Pos(const SubStr: RawByteString; const Str: RawByteString): Integer; overload; {d41}
implementation
function Pos(const SubStr, Str: UnicodeString): Integer; begin Result := 0; end;
function Pos(const SubStr: RawByteString; const Str: RawByteString): Integer; begin Result := 0; end;
end.
)"}},
     R"(unit Main;
interface
uses FastCode, Later;
function Count(const S: string; const R: RawByteString): Integer;
implementation
function Count(const S: string; const R: RawByteString): Integer;
begin
  Result := Pos(',', S); {u40}
  Result := FastCode.Pos(',', S); {u41}
  Result := FastCode.Pos(R, R) + Later.Pos(R, R); {u42}
end;
end.
)",
     {{"Pos", "d40", "u40"},
      {"!Pos", "d2", "u40"},
      {"Pos", "d2", "u41"},
      {"!Pos", "d40", "u41"},
      {"Pos", "d1", "u42"},
      {"Pos", "d41", "u42"}}},
};

INSTANTIATE_TEST_SUITE_P(RunBeforeSystem, BindingSystemNamesakes, ::testing::ValuesIn(kRunBeforeSystem), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
