// Bindings of the run's routines and helpers named like something an outside
// unit declares.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingOutsideNamesakes : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingOutsideNamesakes, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

const char* const kGeo = R"(unit Geo;
interface
uses Types;
type
  TQuad = record L, T, R, B: Single; end;
  TRect = Types.TRect;
function Rect(const Q: TQuad): TRect; overload; {d1}
function Rect(L, T, R, B: Integer): TRect; overload; {d2}
function Rect(L, T, R, B: Single): TQuad; overload; {d3}
implementation
function Rect(const Q: TQuad): TRect; begin end;
function Rect(L, T, R, B: Integer): TRect; begin end;
function Rect(L, T, R, B: Single): TQuad; begin end;
end.
)";

const TBindCase kNamesakes[] = {
    {"RunsOverloadAfterOutsideUnit",
     {{"Geo.pas", kGeo}},
     R"(unit Main;
interface
uses Types, Geo;
procedure Paint(W, H: Integer; Q: TQuad);
procedure Fill(const R: TRect; C: Cardinal); overload;
procedure Fill(const R: TQuad; C: Cardinal); overload;
implementation
procedure Fill(const R: TRect; C: Cardinal); begin end;
procedure Fill(const R: TQuad; C: Cardinal); begin end;
procedure Paint(W, H: Integer; Q: TQuad);
var
  X: TRect;
begin
  X := Rect(Q); {u1}
  X := Rect(0, 0, W, H); {u2}
  X := Geo.Rect(0, 0, 16, 16); {u3}
  X := Rect(X.Left, X.Top, X.Right, X.Bottom - 1); {u4}
  X := Rect(X.Left, X.Top, {u5}
    W, H);
  Fill(Rect(X.Left, X.Top, X.Right, X.Bottom - 1), 0); {u6}
end;
end.
)",
     {{"Rect", "d1", "u1"}, {"Rect", "d2", "u2"}, {"Rect", "d2", "u3"}, {"Rect", "d2", "u4"}, {"Rect", "d2", "u5"}, {"Rect", "d2", "u6"}}},
    // The outside unit later: its Rect(ALeft, ATop, ARight, ABottom: Integer)
    // fits as exactly and, nearer in scope, is taken.
    {"RunsOverloadBeforeOutsideUnit",
     {{"Geo.pas", kGeo}},
     R"(unit Main;
interface
uses Geo, Types;
procedure Paint(W, H: Integer; Q: TQuad);
implementation
procedure Paint(W, H: Integer; Q: TQuad);
var
  X: TRect;
begin
  X := Rect(Q); {u1}
  X := Rect(0, 0, W, H); {u2}
  X := Geo.Rect(0, 0, 16, 16); {u3}
  X := Rect(W, H, W, H); {u4}
end;
end.
)",
     {{"Rect", "d1", "u1"}, {"!Rect", "d2", "u2"}, {"Rect", "d2", "u3"}, {"!Rect", "d2", "u4"}}},
    {"OutsideUnitInImplementationUses",
     {{"Geo.pas", kGeo}},
     R"(unit Main;
interface
uses Geo;
procedure Paint(W, H: Integer; Q: TQuad);
implementation
uses Types;
procedure Paint(W, H: Integer; Q: TQuad);
begin
  Rect(Q); {u1}
  Rect(0, 0, W, H); {u2}
  Geo.Rect(0, 0, 16, 16); {u3}
end;
end.
)",
     {{"Rect", "d1", "u1"}, {"!Rect", "d2", "u2"}, {"Rect", "d2", "u3"}}},
    {"RunsUnitInImplementationUses",
     {{"Geo.pas", kGeo}},
     R"(unit Main;
interface
uses Types;
procedure Paint(W, H: Integer);
implementation
uses Geo;
procedure Paint(W, H: Integer);
begin
  Rect(0, 0, W, H); {u2}
  Rect(W, H, W, H); {u4}
end;
end.
)",
     {{"Rect", "d2", "u2"}, {"Rect", "d2", "u4"}}},
    {"ProgramUsesOutsideUnitLater",
     {{"Geo.pas", kGeo}},
     R"(program Main;
uses Geo, Types;
var
  Q: TQuad;
  W: Integer;
begin
  Rect(Q); {u1}
  Rect(0, 0, W, W); {u2}
end.
)",
     {{"Rect", "d1", "u1"}, {"!Rect", "d2", "u2"}}},
    {"ProgramUsesRunsUnitLater",
     {{"Geo.pas", kGeo}},
     R"(program Main;
uses Types, Geo;
var
  W: Integer;
begin
  Rect(0, 0, W, W); {u2}
end.
)",
     {{"Rect", "d2", "u2"}}},
    {"CastToOutsideType",
     {},
     R"(unit Main;
interface
uses System.UITypes;
type
  TPaint = class
    constructor Create(const AColor: Cardinal); overload; {d1}
    constructor Create(const AName: string); overload; {d2}
  end;
procedure Use(C: Integer);
implementation
constructor TPaint.Create(const AColor: Cardinal); begin end;
constructor TPaint.Create(const AName: string); begin end;
procedure Use(C: Integer);
var P: TPaint;
begin
  P := TPaint.Create(TAlphaColor(C)); {u1}
  P := TPaint.Create(Cardinal(C)); {u2}
end;
end.
)",
     {{"Create", "d1", "u1"}, {"!Create", "d2", "u1"}, {"Create", "d1", "u2"}}},
    {"HelperForOutsideClassAndItsDescendant",
     {},
     R"(unit Main;
interface
uses System.Rtti;
type
  TRttiObjectHelper = class helper for TRttiObject
    procedure SetValue(Instance: Pointer; const AValue: TValue); {d1}
  end;
  TRttiTypeHelper = class helper for TRttiType
    function IsListOf(const AName: string): Boolean; overload; {d2}
    function IsListOf(AType: TRttiType): Boolean; overload; {d3}
    function Check: Boolean;
  end;
procedure Put(P: TRttiProperty; V: TValue);
implementation
procedure TRttiObjectHelper.SetValue(Instance: Pointer; const AValue: TValue); begin end;
function TRttiTypeHelper.IsListOf(const AName: string): Boolean; begin end;
function TRttiTypeHelper.IsListOf(AType: TRttiType): Boolean; begin end;
function TRttiTypeHelper.Check: Boolean;
begin
  Result := IsListOf(Name); {u2}
  Result := IsListOf(Self.Name); {u3}
end;
procedure Put(P: TRttiProperty; V: TValue);
begin
  P.SetValue(nil, V); {u1}
end;
end.
)",
     {{"!SetValue", "d1", "u1"}, {"IsListOf", "d2", "u2"}, {"!IsListOf", "d3", "u2"}, {"IsListOf", "d2", "u3"}}},
};

INSTANTIATE_TEST_SUITE_P(Forms, BindingOutsideNamesakes, ::testing::ValuesIn(kNamesakes), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
