// Bindings of calls among overloads told apart by what an argument is: a
// constructor and class functions of one name overload each other; an
// anonymous method goes to the overload whose procedural type has its
// signature, never to a Pointer; a class named by itself is a class
// reference, for no Boolean; what an untyped pointer points to is for an
// untyped parameter only; an array of strings, a call giving an array of
// records and a character literal go to the overload of their own form.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

// Runs small Pascal units, held as rows of a table, through one shared check that compares which
// declaration a marked call is bound to. A row carries a title, the further units it needs (none
// in these rows), the source of Main, and triples of name, declaration marker and use marker. The
// fixture adds no state of its own; it only ties the test body to the row type, so a row depends
// on nothing set up by another. Control passes from the instantiation at the end, which feeds the
// rows in, to the body, which hands the current row to the harness.
class BindingOverloadForms : public ::testing::TestWithParam<TBindCase> {};

// GetParam gives the row of the current run, so this body stays the same however many rows the
// table has, and a new form of argument needs only a new row. All that is particular to a case,
// both the Pascal text and the bindings expected of it, lives in the row. The name in a triple is
// needed beside the use marker because a marked line may hold several names: Draw(Circle(P, 4), 2)
// names both Draw and Circle, and the triple with Draw says which of them is meant.
TEST_P(BindingOverloadForms, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

// Gives a row's Title as the last part of the test name, where GoogleTest would otherwise put the
// row's index. GoogleTest takes only ASCII letters, digits and underscores here and wants names
// unique within one instantiation, so a title with a space or a hyphen, or one used twice in the
// table, stops the run at registration. A title also stays the same when rows are moved or
// inserted, which an index would not. The unnamed namespace lets another test source define a
// function of this name without a clash at link time.
std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

// Markers such as {d1} and {u1} are Pascal comments, so they leave the source's meaning alone;
// they are labels, not positions: in ArgumentsOfOneFormOnly u5 stands after u7. A name starting
// with ! goes with an overload the use must not reach. For example, Get at u1 passes a
// procedure(const AText: string), which is the signature of TOnText, so d3 is expected while d1
// (Pointer) and d2 (TOnData) are excluded. Find(TFoo, True) has no such counterpart, since d8
// takes one argument at most. A raw string ends at the first closing parenthesis followed by a
// double quote, so the Pascal text must not contain that pair.
const TBindCase kForms[] = {
    {"ConstructorAndClassFunction",
     {},
     R"(unit Main;
interface
type
  TResp = class
    constructor Create; overload; {d1}
    class function Create(ACode: Integer): TResp; overload; {d2}
    class function Create(ACode: Integer; const AText: string): TResp; overload; {d3}
  end;
procedure Use(Code: Integer; const Text: string);
implementation
constructor TResp.Create; begin end;
class function TResp.Create(ACode: Integer): TResp; begin Result := nil; end;
class function TResp.Create(ACode: Integer; const AText: string): TResp; begin Result := nil; end;
procedure Use(Code: Integer; const Text: string);
var X: TResp;
begin
  X := TResp.Create(408); {u1}
  X := TResp.Create(Code, Text); {u2}
  X := TResp.Create; {u3}
end;
end.
)",
     {{"Create", "d2", "u1"}, {"Create", "d3", "u2"}, {"Create", "d1", "u3"}}},
    {"AnonymousMethodToItsReferenceType",
     {},
     R"(unit Main;
interface
uses SysUtils;
type
  TOnData = reference to procedure(const AData: TBytes);
  TOnText = reference to procedure(const AText: string);
  TClient = class
    procedure Get(const AUrl: string; P: Pointer); overload; {d1}
    procedure Get(const AUrl: string; AOnData: TOnData); overload; {d2}
    procedure Get(const AUrl: string; AOnText: TOnText); overload; {d3}
    procedure Post(AOnData: TOnData; ATimeout: Integer); overload; {d4}
    procedure Post(AOnText: TOnText; ATimeout: Integer); overload; {d5}
    procedure Put(P: Pointer; const AUrl: string); overload; {d6}
    procedure Put(AOnData: TOnData; const AUrl: string); overload; {d7}
    procedure Put(AOnText: TOnText; const AUrl: string); overload; {d8}
  end;
procedure Use(C: TClient);
implementation
procedure TClient.Get(const AUrl: string; P: Pointer); begin end;
procedure TClient.Get(const AUrl: string; AOnData: TOnData); begin end;
procedure TClient.Get(const AUrl: string; AOnText: TOnText); begin end;
procedure TClient.Post(AOnData: TOnData; ATimeout: Integer); begin end;
procedure TClient.Post(AOnText: TOnText; ATimeout: Integer); begin end;
procedure TClient.Put(P: Pointer; const AUrl: string); begin end;
procedure TClient.Put(AOnData: TOnData; const AUrl: string); begin end;
procedure TClient.Put(AOnText: TOnText; const AUrl: string); begin end;
procedure Use(C: TClient);
begin
  C.Get('x', procedure(const AText: string) {u1}
    begin
    end);
  C.Get('x', procedure(const AData: TBytes) {u2}
    begin
    end);
  C.Post(procedure(const AText: string) {u3}
    begin
    end, 10);
  C.Put(procedure(const AText: string) {u4}
    begin
      C.Get(AText, nil);
    end, 'x');
  C.Put(procedure(const AData: TBytes) {u5}
    begin
    end, 'x' + 'y');
end;
end.
)",
     {{"Get", "d3", "u1"}, {"!Get", "d1", "u1"}, {"!Get", "d2", "u1"}, {"Get", "d2", "u2"}, {"!Get", "d1", "u2"},
      {"Post", "d5", "u3"}, {"!Post", "d4", "u3"}, {"Put", "d8", "u4"}, {"!Put", "d6", "u4"}, {"!Put", "d7", "u4"},
      {"Put", "d7", "u5"}, {"!Put", "d6", "u5"}, {"!Put", "d8", "u5"}}},
    {"ArgumentsOfOneFormOnly",
     {},
     R"(unit Main;
interface
type
  TPoint = record X, Y: Integer; end;
  TPoints = array of TPoint;
  TPaths = array of TPoints;
  TFoo = class end;
const
  PathDelimChar = '/';
function Combine(const A, B: string): string; overload; {d1}
function Combine(const A: array of string; const B: string): string; overload; {d2}
function Circle(const P: TPoint; R: Integer): TPoints;
procedure Draw(const APath: TPoints; W: Integer); overload; {d3}
procedure Draw(const APaths: TPaths; W: Integer); overload; {d4}
procedure Put(C: WideChar; const S: UnicodeString); overload; {d5}
procedure Put(const C, S: AnsiString); overload; {d6}
procedure Find(AClass: TClass; AExact: Boolean = False); overload; {d7}
procedure Find(AExact: Boolean = False); overload; {d8}
procedure Send(const ABuffer; ACount: Integer); overload; {d9}
procedure Send(ABuffer: Pointer; ACount: Integer); overload; {d10}
implementation
function Combine(const A, B: string): string; begin end;
function Combine(const A: array of string; const B: string): string; begin end;
function Circle(const P: TPoint; R: Integer): TPoints; begin end;
procedure Draw(const APath: TPoints; W: Integer); begin end;
procedure Draw(const APaths: TPaths; W: Integer); begin end;
procedure Put(C: WideChar; const S: UnicodeString); begin end;
procedure Put(const C, S: AnsiString); begin end;
procedure Find(AClass: TClass; AExact: Boolean = False); begin end;
procedure Find(AExact: Boolean = False); begin end;
procedure Send(const ABuffer; ACount: Integer); begin end;
procedure Send(ABuffer: Pointer; ACount: Integer); begin end;
procedure Use(const Paths: array of string; const P: TPoint; const U: UnicodeString; LData: Pointer);
var S: string;
begin
  S := Combine(Paths, PathDelimChar); {u1}
  Draw(Circle(P, 4), 2); {u2}
  Put(#32, U); {u3}
  Find(TObject); {u4}
  Find(TFoo); {u6}
  Find(TFoo, True); {u7}
  Send(LData^, 4); {u5}
end;
end.
)",
     {{"Combine", "d2", "u1"}, {"!Combine", "d1", "u1"}, {"Draw", "d3", "u2"}, {"!Draw", "d4", "u2"},
      {"Put", "d5", "u3"}, {"!Put", "d6", "u3"}, {"Find", "d7", "u4"}, {"!Find", "d8", "u4"},
      {"Send", "d9", "u5"}, {"!Send", "d10", "u5"}, {"Find", "d7", "u6"}, {"!Find", "d8", "u6"},
      {"Find", "d7", "u7"}}},
    {"GenericArraysAndCharacterLiterals",
     {},
     R"(unit Main;
interface
uses SysUtils, Types;
type
  TPointF = record X, Y: Single; end;
  TPolygon = TArray<TPointF>;
  TPolygons = TArray<TPolygon>;
function Combine(const A, B: string): string; overload; {d1}
function Combine(const A: array of string; const B: string): string; overload; {d2}
function Circle(const P: TPointF; R: Single): TPolygon;
function Dots(const P: TPointF): TArray<TPointF>;
procedure Draw(const APath: TPolygon; W: Single); overload; {d3}
procedure Draw(const APaths: TPolygons; W: Single); overload; {d4}
procedure Put(C: WideChar; const S: UnicodeString); overload; {d5}
procedure Put(C: AnsiChar; const S: AnsiString); overload; {d6}
procedure Put(const C, S: UnicodeString; N: Integer = 0); overload; {d7}
implementation
function Combine(const A, B: string): string; begin end;
function Combine(const A: array of string; const B: string): string; begin end;
function Circle(const P: TPointF; R: Single): TPolygon; begin end;
function Dots(const P: TPointF): TArray<TPointF>; begin end;
procedure Draw(const APath: TPolygon; W: Single); begin end;
procedure Draw(const APaths: TPolygons; W: Single); begin end;
procedure Put(C: WideChar; const S: UnicodeString); begin end;
procedure Put(C: AnsiChar; const S: AnsiString); begin end;
procedure Put(const C, S: UnicodeString; N: Integer = 0); begin end;
procedure Use(const Paths: TArray<string>; const D: TStringDynArray; const P: TPointF; const U: UnicodeString);
var S: string;
begin
  S := Combine(Paths, PathDelim); {u1}
  S := Combine(D, PathDelim); {u2}
  Draw(Circle(P, 4), 2); {u3}
  Draw(Dots(P), 2.5); {u4}
  Put(#32, U); {u5}
  Put(' ', U); {u6}
end;
end.
)",
     {{"Combine", "d2", "u1"}, {"Combine", "d2", "u2"}, {"Draw", "d3", "u3"}, {"Draw", "d3", "u4"},
      {"Put", "d5", "u5"}, {"Put", "d5", "u6"}}},
    {"MethodsOfAClass",
     {},
     R"(unit Main;
interface
uses SysUtils, Types;
type
  TStringArray = array of string;
  TPt = record X, Y: Integer; end;
  TPts = array of TPt;
  TPtss = array of TPts;
  TShape = class
    FPaths: TStringArray;
    function Paths: TStringArray;
    class function Combine(const A, B: string): string; overload; {d1}
    class function Combine(const A: array of string; const B: string): string; overload; {d2}
    function Circle(const P: TPt; R: Integer): TPts;
    procedure Draw(const APath: TPts; W: Integer); overload; {d3}
    procedure Draw(const APaths: TPtss; W: Integer); overload; {d4}
    procedure Use(const P: TPt; U: UnicodeString);
    procedure Put(C: WideChar; const S: UnicodeString); overload; {d5}
    procedure Put(C: AnsiChar; const S: RawByteString); overload; {d6}
  end;
const
  PathDelimChar: Char = '/';
implementation
function TShape.Paths: TStringArray; begin end;
class function TShape.Combine(const A, B: string): string; begin end;
class function TShape.Combine(const A: array of string; const B: string): string; begin end;
function TShape.Circle(const P: TPt; R: Integer): TPts; begin end;
procedure TShape.Draw(const APath: TPts; W: Integer); begin end;
procedure TShape.Draw(const APaths: TPtss; W: Integer); begin end;
procedure TShape.Put(C: WideChar; const S: UnicodeString); begin end;
procedure TShape.Put(C: AnsiChar; const S: RawByteString); begin end;
procedure TShape.Use(const P: TPt; U: UnicodeString);
var S: string;
begin
  S := Combine(Paths, PathDelimChar); {u1}
  S := Combine(FPaths, PathDelimChar); {u2}
  S := TShape.Combine(Self.Paths, PathDelim); {u3}
  Draw(Circle(P, 4), 2); {u4}
  Draw(Self.Circle(P, 4), 2); {u5}
  Put(#32, U); {u6}
  Put(#32, U + 'a'); {u7}
end;
end.
)",
     {{"Combine", "d2", "u1"}, {"Combine", "d2", "u2"}, {"Combine", "d2", "u3"}, {"Draw", "d3", "u4"}, {"Draw", "d3", "u5"},
      {"Put", "d5", "u6"}, {"Put", "d5", "u7"}}},
};

// TEST_P only describes a test; the rows run because this line registers one test for each of
// them. The parts join into names such as
// Forms/BindingOverloadForms.EachNameToItsDeclaration/MethodsOfAClass, which is what a filter has
// to match to run a single row. ValuesIn takes its length from the array, so a row added to kForms
// is picked up with no count to change. The prefix Forms must stay unique among the instantiations
// of this suite. Passing TitleOf as the last argument is what puts the title, not a number, at the
// end of the name.
INSTANTIATE_TEST_SUITE_P(Forms, BindingOverloadForms, ::testing::ValuesIn(kForms), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
