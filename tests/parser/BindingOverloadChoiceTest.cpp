// Bindings of calls among overloads decided by what the arguments are: the
// type integer arithmetic gives, values whose types come from units not in
// the run, the units a call can see, routines passed as values.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingOverloadChoice : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingOverloadChoice, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

// Integer arithmetic is done in Integer at least: Byte - Byte, Word * Word,
// -B, B shl 2 and B div 2 are Integers; an Int64 operand makes it Int64; a
// Cardinal with a signed operand is an Int64; "/" gives a real.
const TBindCase kIntegerArithmetic[] = {
    {"SmallOperandsAreIntegers",
     {},
     R"(unit Main;
interface
type
  TPixel = record
    Smear: Byte;
    Level: Word;
  end;
function EnsureByte(V: Integer): Byte; overload; {d1}
function EnsureByte(V: Double): Byte; overload; {d2}
implementation
function EnsureByte(V: Integer): Byte; begin Result := V; end;
function EnsureByte(V: Double): Byte; begin Result := 0; end;
const
  cBias = 16;
procedure Run(const P: TPixel; R: Byte; W: Word; S: ShortInt; C: Char; const T: string);
var B: Byte;
begin
  B := EnsureByte(R - P.Smear); {u1}
  B := EnsureByte(R + R); {u2}
  B := EnsureByte(W * P.Level); {u3}
  B := EnsureByte(-R); {u4}
  B := EnsureByte(R shl 2); {u5}
  B := EnsureByte(R div 2); {u6}
  B := EnsureByte(S + R); {u7}
  B := EnsureByte(R / 2); {u8}
  B := EnsureByte((R - 1) * 2); {u9}
  B := EnsureByte(R); {u10}
  B := EnsureByte(Ord(C) - Ord('0')); {u11}
  B := EnsureByte(R - cBias); {u12}
  B := EnsureByte(Length(T) - 1); {u13}
  B := EnsureByte(R and $0F); {u14}
end;
end.
)",
     {{"EnsureByte", "d1", "u1"}, {"!EnsureByte", "d2", "u1"}, {"EnsureByte", "d1", "u2"}, {"!EnsureByte", "d2", "u2"},
      {"EnsureByte", "d1", "u3"}, {"!EnsureByte", "d2", "u3"}, {"EnsureByte", "d1", "u4"}, {"!EnsureByte", "d2", "u4"},
      {"EnsureByte", "d1", "u5"}, {"!EnsureByte", "d2", "u5"}, {"EnsureByte", "d1", "u6"}, {"!EnsureByte", "d2", "u6"},
      {"EnsureByte", "d1", "u7"}, {"!EnsureByte", "d2", "u7"}, {"EnsureByte", "d2", "u8"}, {"!EnsureByte", "d1", "u8"},
      {"EnsureByte", "d1", "u9"}, {"!EnsureByte", "d2", "u9"}, {"EnsureByte", "d1", "u10"}, {"!EnsureByte", "d2", "u10"},
      {"EnsureByte", "d1", "u11"}, {"!EnsureByte", "d2", "u11"}, {"EnsureByte", "d1", "u12"}, {"!EnsureByte", "d2", "u12"},
      {"EnsureByte", "d1", "u13"}, {"!EnsureByte", "d2", "u13"}, {"EnsureByte", "d1", "u14"}, {"!EnsureByte", "d2", "u14"}}},
    {"WideOperandsWiden",
     {},
     R"(unit Main;
interface
procedure Store(V: Integer); overload; {d1}
procedure Store(V: Int64); overload; {d2}
procedure Store(V: Double); overload; {d3}
implementation
procedure Store(V: Integer); begin end;
procedure Store(V: Int64); begin end;
procedure Store(V: Double); begin end;
procedure Run(B: Byte; I: Integer; N: Int64; C: Cardinal);
begin
  Store(B + I); {u1}
  Store(N - B); {u2}
  Store(B * N); {u3}
  Store(C + I); {u4}
  Store(I div B); {u5}
  Store(N + 1); {u6}
end;
end.
)",
     {{"Store", "d1", "u1"}, {"!Store", "d2", "u1"}, {"!Store", "d3", "u1"},
      {"Store", "d2", "u2"}, {"!Store", "d1", "u2"}, {"!Store", "d3", "u2"},
      {"Store", "d2", "u3"}, {"!Store", "d1", "u3"}, {"!Store", "d3", "u3"},
      {"Store", "d2", "u4"}, {"!Store", "d1", "u4"}, {"!Store", "d3", "u4"},
      {"Store", "d1", "u5"}, {"!Store", "d2", "u5"}, {"!Store", "d3", "u5"},
      {"Store", "d2", "u6"}, {"!Store", "d1", "u6"}, {"!Store", "d3", "u6"}}},
};
INSTANTIATE_TEST_SUITE_P(IntegerArithmetic, BindingOverloadChoice, ::testing::ValuesIn(kIntegerArithmetic), TitleOf);

// Only the units a unit uses (and System) give it overloads: a unit that
// another one parsed earlier uses is out of its sight, and of two units it
// uses that declare the same overload, the one listed later hides the other.
const TBindCase kUnitsInSight[] = {
    {"OverloadsOfAUnitNotUsed",
     {{"A.pas", R"(unit A;
interface
uses Classes;
function HasHeader(S: TStream): Boolean; overload; {d1}
function HasHeader(const F: string): Boolean; overload; {d2}
implementation
function HasHeader(S: TStream): Boolean; begin Result := False; end;
function HasHeader(const F: string): Boolean; begin Result := False; end;
end.
)"},
      {"B.pas", R"(unit B;
interface
uses Classes;
function HasHeader(S: TStream): Boolean; overload; {d3}
function HasHeader(const F: string): Boolean; overload; {d4}
implementation
function HasHeader(S: TStream): Boolean; begin Result := True; end;
function HasHeader(const F: string): Boolean; begin Result := True; end;
end.
)"},
      {"C.pas", R"(unit C;
interface
uses B;
function Check(const F: string): Boolean;
implementation
uses Classes;
function Check(const F: string): Boolean;
begin
  Result := HasHeader(F); {u1}
  Result := HasHeader('x.dat') or Result; {u2}
end;
end.
)"},
      {"D.pas", R"(unit D;
interface
implementation
uses A, B;
procedure Probe(const F: string);
begin
  if HasHeader(F) then {u3}
    Exit;
end;
end.
)"}},
     R"(program Main;
uses A, C, D;
begin
  if HasHeader('y') then {u4}
    Check('z');
end.
)",
     {{"HasHeader", "d4", "u1"}, {"!HasHeader", "d2", "u1"}, {"HasHeader", "d4", "u2"}, {"!HasHeader", "d2", "u2"},
      {"HasHeader", "d4", "u3"}, {"!HasHeader", "d2", "u3"}, {"HasHeader", "d2", "u4"}, {"!HasHeader", "d4", "u4"}}},
};
INSTANTIATE_TEST_SUITE_P(UnitsInSight, BindingOverloadChoice, ::testing::ValuesIn(kUnitsInSight), TitleOf);

// A method named as an argument of a routine that is not overloaded, where
// the parameter's procedural type comes from a unit not in the run, is
// passed as a value: a reference of the method.
const TBindCase kMethodsPassedOn[] = {
    {"ToParametersOfOutsideTypes",
     {},
     R"(unit Main;
interface
uses Classes;
type
  TMenu = class
    procedure AddItem(const Caption: string; E: TNotifyEvent);
    procedure SortBy(Compare: TListSortCompare);
  end;
  TMainForm = class
    procedure ActionHome(Sender: TObject); {d1}
    procedure Build(M: TMenu);
  end;
procedure Hook(E: TNotifyEvent);
function CompareNames(A, B: Pointer): Integer; {d2}
implementation
procedure TMenu.AddItem(const Caption: string; E: TNotifyEvent); begin end;
procedure TMenu.SortBy(Compare: TListSortCompare); begin end;
procedure Hook(E: TNotifyEvent); begin end;
function CompareNames(A, B: Pointer): Integer; begin Result := 0; end;
procedure TMainForm.ActionHome(Sender: TObject); begin end;
procedure TMainForm.Build(M: TMenu);
begin
  M.AddItem('Home', ActionHome); {u1}
  Hook(ActionHome); {u2}
  Hook(Self.ActionHome); {u3}
  M.SortBy(CompareNames); {u4}
  M.AddItem('Again', Self.ActionHome); {u5}
end;
end.
)",
     {{"ActionHome", "d1", "u1"}, {"ActionHome", "d1", "u2"}, {"ActionHome", "d1", "u3"}, {"CompareNames", "d2", "u4"},
      {"ActionHome", "d1", "u5"}}},
};
INSTANTIATE_TEST_SUITE_P(MethodsPassedOn, BindingOverloadChoice, ::testing::ValuesIn(kMethodsPassedOn), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
