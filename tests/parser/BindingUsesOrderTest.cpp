// Bindings where several used units declare a name: a unit later in the
// uses lists hides the earlier units' declarations, also when it is a
// run-time library unit the run does not parse (System.Rtti's TValue, Math's
// RoundTo). Its declaration cannot be linked, so the name is left unlinked,
// never linked to the hidden one. Overloaded routines of both units compete
// (Math's CompareValue and a Boolean one of the run): the run's is called
// where its unit comes later and the arguments are of its parameters' very
// types, else the name is left unlinked (a later outside unit's overload,
// which the run does not know, wins where it fits as well). A unit of the
// run listed later, the module's own declarations and a unit-qualified name
// still bind, and a name the later unit does not declare keeps its earlier
// declaration.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingUsesOrder : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingUsesOrder, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

// A utility unit of the run with a helper of Types' TPoint, an alias of
// Rtti's TValue, a Boolean overload of CompareValue and routines whose names
// Math and StrUtils also declare (WordCount is one Delphi's StrUtils lacks).
const char* const kUtils = R"(unit Utils;
interface
uses
  System.Types, System.Rtti;
type
  TPointHelper = record helper for TPoint
    constructor Create(const AX, AY: Int64); overload; {d10}
  end;
  TValue = System.Rtti.TValue; {d1}
  TValueHelper = record helper for TValue
    function IsNumeric: Boolean; {d2}
  end;
function CompareValue(Left, Right: Boolean): Integer; overload; {d3}
function RoundTo(const X: Extended; Step: Integer): Integer; {d4}
function IfThen(B: Boolean; const T, F: string): string; {d5}
function WordCount(const S: string): Integer; {d6}
function Clamp(V, Lo, Hi: Integer): Integer; {d7}
implementation
constructor TPointHelper.Create(const AX, AY: Int64); begin X := AX; Y := AY; end;
function TValueHelper.IsNumeric: Boolean; begin Result := False; end;
function CompareValue(Left, Right: Boolean): Integer; begin Result := Ord(Left) - Ord(Right); end;
function RoundTo(const X: Extended; Step: Integer): Integer; begin Result := Step; end;
function IfThen(B: Boolean; const T, F: string): string; begin Result := T; end;
function WordCount(const S: string): Integer; begin Result := 0; end;
function Clamp(V, Lo, Hi: Integer): Integer; begin Result := V; end;
end.
)";

// Another unit of the run that declares IfThen too, listed after StrUtils.
const char* const kLater = R"(unit Later;
interface
function IfThen(B: Boolean; const T, F: string): string; {d8}
implementation
function IfThen(B: Boolean; const T, F: string): string; begin Result := F; end;
end.
)";

const TBindCase kLaterOutsideUnit[] = {
    {"LaterRuntimeUnitsHideTheEarlierUnitsNames",
     {{"Utils.pas", kUtils}},
     R"(unit Main;
interface
procedure Run(A, B: Integer; const S: string);
implementation
uses
  Utils,
  System.Rtti,
  Math,
  StrUtils,
  System.Types;
procedure Run(A, B: Integer; const S: string);
var
  V: TValue;
  I: Integer;
  Done: Boolean;
begin
  V := TValue.From<Integer>(A); {u1}
  I := CompareValue(A, B); {u2}
  if CompareValue(Done, True) = 0 then {u3}
    I := RoundTo(1.5, 2); {u4}
  I := Clamp(A, 0, WordCount(S)); {u5}
  V := Utils.TValue.From<string>(S); {u6}
  if IfThen(A > B, 'a', 'b') = S then Exit; {u7}
  if TPoint.Create(A, B).X = 0 then Exit; {u8}
end;
end.
)",
     {{"!TValue", "d1", "u1"}, {"!CompareValue", "d3", "u2"}, {"!CompareValue", "d3", "u3"},
      {"!RoundTo", "d4", "u4"}, {"Clamp", "d7", "u5"}, {"WordCount", "d6", "u5"}, {"TValue", "d1", "u6"},
      {"!IfThen", "d5", "u7"}, {"Create", "d10", "u8"}}},
    {"UnitsOfTheRunAfterTheRuntimeUnitKeepTheirNames",
     {{"Utils.pas", kUtils}, {"Later.pas", kLater}},
     R"(unit Main;
interface
uses
  Math, StrUtils, Utils;
function Check(A, B: Boolean): Integer;
implementation
uses
  Later;
function Check(A, B: Boolean): Integer;
var
  L, R: Integer;
begin
  Result := CompareValue(A, B) + RoundTo(2.5, 1); {u1}
  if IfThen(A, 'x', 'y') = '' then Exit; {u2}
  Result := CompareValue(L, R); {u3}
end;
end.
)",
     {{"CompareValue", "d3", "u1"}, {"RoundTo", "d4", "u1"}, {"IfThen", "d8", "u2"}, {"!IfThen", "d5", "u2"},
      {"!CompareValue", "d3", "u3"}}},
    {"TheModulesOwnDeclarationsComeFirst",
     {{"Utils.pas", kUtils}},
     R"(unit Main;
interface
uses
  Utils;
function RoundTo(const X: Extended; Step: Integer): Integer; {d9}
implementation
uses
  Math;
function RoundTo(const X: Extended; Step: Integer): Integer;
begin
  Result := Step;
end;
function Beautify(Total: Extended): Extended;
begin
  Result := RoundTo(Total, 5) - 0.1; {u1}
end;
end.
)",
     {{"RoundTo", "d9", "u1"}, {"!RoundTo", "d4", "u1"}}},
};
INSTANTIATE_TEST_SUITE_P(LaterOutsideUnit, BindingUsesOrder, ::testing::ValuesIn(kLaterOutsideUnit), TitleOf);

// A type a later unit only names, in a parameter list, its own unit being
// outside the run (DWORD of System.Types), is no declaration of that unit:
// the type an earlier unit of the run declares stays the one meant, in a
// cast, a declaration and an argument.
constexpr const char* kJitUnit = R"(unit dwsJIT;
interface
type
  DWORD = Cardinal; {d1}
implementation
end.
)";
constexpr const char* kIntrinsicsUnit = R"(unit dwsJITx86Intrinsics;
interface
uses System.Types, System.SysUtils;
type
  TgpRegister = (gprEAX, gprEDX);
  Tx86_Platform_WriteOnlyStream = class
    procedure _mov_reg_dword(reg : TgpRegister; imm : DWORD);
  end;
implementation
procedure Tx86_Platform_WriteOnlyStream._mov_reg_dword(reg : TgpRegister; imm : DWORD); begin end;
end.
)";
const TBindCase kNamedOnly[] = {
    {"TypeALaterUnitOnlyNames",
     {{"dwsJIT.pas", kJitUnit}, {"dwsJITx86Intrinsics.pas", kIntrinsicsUnit}},
     R"(unit Main;
interface
uses System.Classes, Winapi.Windows, dwsJIT, dwsJITx86Intrinsics;
type
  TdwsJITx86 = class
    x86: Tx86_Platform_WriteOnlyStream;
    procedure _DoStep(expr: TObject);
  end;
implementation
procedure TdwsJITx86._DoStep(expr: TObject);
var D: DWORD; {u1}
begin
  D := DWORD(expr); {u2}
  x86._mov_reg_dword(gprEDX, DWORD(expr)); {u3}
end;
end.
)",
     {{"DWORD", "d1", "u1"}, {"DWORD", "d1", "u2"}, {"DWORD", "d1", "u3"}}},
};
INSTANTIATE_TEST_SUITE_P(NamedOnly, BindingUsesOrder, ::testing::ValuesIn(kNamedOnly), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
