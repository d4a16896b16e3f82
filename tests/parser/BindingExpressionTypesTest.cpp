// Bindings of calls among overloads by the type an expression argument is
// of: a quotient is a real whatever its operands, an element read through a
// default array property is of the property's type, an element of an array
// indexed by another call of overloads is of the array's element type, a
// typed-less string constant is a string, a method passed to a method's
// overloads fits the "of object" procedural type, and Low and High give a
// value of their argument's ordinal type, which integer arithmetic makes an
// Integer.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingExpressionTypes : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingExpressionTypes, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

const TBindCase kExpressionTypes[] = {
    // "/" always gives a real, of integer operands and literals too.
    {"AQuotientIsAReal",
     {},
     R"(unit Main;
interface
type
  TFixed = Integer;
  TPoint2 = record
    X, Y: Integer;
  end;
function Fixed(I: Integer): TFixed; overload; {d1}
function Fixed(S: Single): TFixed; overload; {d2}
procedure Run(const P: TPoint2; N: Integer);
implementation
function Fixed(I: Integer): TFixed; begin Result := I; end;
function Fixed(S: Single): TFixed; begin Result := Round(S); end;
procedure Run(const P: TPoint2; N: Integer);
var
  F: TFixed;
begin
  F := Fixed(1 / P.X); {u1}
  F := Fixed(2 / 3); {u2}
  F := Fixed(N / 2); {u3}
  F := Fixed((P.X + 1) / (P.Y - N)); {u4}
  F := Fixed(N div 2); {u5}
  F := Fixed(N * 2 + P.Y); {u6}
end;
end.
)",
     {{"Fixed", "d2", "u1"},
      {"!Fixed", "d1", "u1"},
      {"Fixed", "d2", "u2"},
      {"!Fixed", "d1", "u2"},
      {"Fixed", "d2", "u3"},
      {"Fixed", "d2", "u4"},
      {"!Fixed", "d1", "u4"},
      {"Fixed", "d1", "u5"},
      {"Fixed", "d1", "u6"}}},
    // The same with the overloads of a method, a distinct integer type and
    // the operands read through pointers and calls.
    {"AQuotientIsARealOfDistinctTypes",
     {},
     R"(unit Main;
interface
type
  TFixed = type Integer;
  TFloat = type Single;
  TFixedPoint = record
    X, Y: TFixed;
  end;
  PFixedPoint = ^TFixedPoint;
  TMath = class
    function Fixed(I: Integer): TFixed; overload; {d1}
    function Fixed(S: Single): TFixed; overload; {d2}
    function Scale: Integer;
    procedure Run(P: PFixedPoint; const Q: TFixedPoint);
  end;
implementation
function TMath.Fixed(I: Integer): TFixed; begin Result := I; end;
function TMath.Fixed(S: Single): TFixed; begin Result := Round(S); end;
function TMath.Scale: Integer; begin Result := 2; end;
procedure TMath.Run(P: PFixedPoint; const Q: TFixedPoint);
var
  F: TFixed;
  W: Integer;
begin
  F := Fixed(1 / P.X); {u1}
  F := Fixed(1 / P^.Y); {u2}
  F := Fixed(W / Scale); {u3}
  F := Fixed(Q.X / 65536); {u4}
  F := Fixed(-Q.Y / 2); {u5}
  F := Fixed(1 / (Q.X + 1)); {u6}
  F := Fixed(W * (1 / 3)); {u7}
end;
end.
)",
     {{"Fixed", "d2", "u1"},
      {"Fixed", "d2", "u2"},
      {"Fixed", "d2", "u3"},
      {"Fixed", "d2", "u4"},
      {"Fixed", "d2", "u5"},
      {"Fixed", "d2", "u6"},
      {"Fixed", "d2", "u7"},
      {"!Fixed", "d1", "u1"},
      {"!Fixed", "d1", "u3"},
      {"!Fixed", "d1", "u7"}}},
    // The element read through a default array property is of the
    // property's type, as it is when the property is named.
    {"AnElementOfADefaultArrayProperty",
     {},
     R"(unit Main;
interface
type
  TExpr = class
  end;
  TExprList = class
    function GetExpr(I: Integer): TExpr;
    property Expr[I: Integer]: TExpr read GetExpr; default;
  end;
  TNames = class
    function GetName(I: Integer): string;
    property Names[I: Integer]: string read GetName; default;
  end;
  THolder = class
    FList: TExprList;
    function GetList: TExprList;
    property List: TExprList read GetList;
  end;
procedure Show(const S: string); overload; {d1}
procedure Show(E: TExpr); overload; {d2}
procedure Show(I: Integer); overload; {d3}
procedure Run(L: TExprList; N: TNames; H: THolder);
implementation
function TExprList.GetExpr(I: Integer): TExpr; begin Result := nil; end;
function TNames.GetName(I: Integer): string; begin Result := ''; end;
function THolder.GetList: TExprList; begin Result := FList; end;
procedure Show(const S: string); begin end;
procedure Show(E: TExpr); begin end;
procedure Show(I: Integer); begin end;
procedure Run(L: TExprList; N: TNames; H: THolder);
begin
  Show(L.Expr[0]); {u1}
  Show(L[0]); {u2}
  Show(N[1]); {u3}
  Show(H.List[2]); {u4}
  Show(H.GetList[3]); {u5}
  Show(H.FList[4]); {u6}
end;
end.
)",
     {{"Show", "d2", "u1"},
      {"Show", "d2", "u2"},
      {"!Show", "d1", "u2"},
      {"Show", "d1", "u3"},
      {"!Show", "d2", "u3"},
      {"Show", "d2", "u4"},
      {"Show", "d2", "u5"},
      {"!Show", "d1", "u5"},
      {"Show", "d2", "u6"}}},
    // An element of an array or string indexed by another overloaded call:
    // the inner call is resolved by its own argument, the outer by the
    // element's type.
    {"AnElementIndexedByAnOverloadedCall",
     {},
     R"(unit Main;
interface
type
  TBitSet = array[Byte] of Char;
  TCodes = array of Integer;
function AbToByte(C: Char): Byte; overload; {d1}
function AbToByte(I: Integer): Byte; overload; {d2}
function uzReadBits(Bits: Byte): Integer; {d3}
procedure Run(const FSet: TBitSet; const Codes: TCodes; const S: AnsiString);
implementation
function AbToByte(C: Char): Byte; begin Result := Ord(C); end;
function AbToByte(I: Integer): Byte; begin Result := I; end;
function uzReadBits(Bits: Byte): Integer; begin Result := Bits; end;
procedure Run(const FSet: TBitSet; const Codes: TCodes; const S: AnsiString);
var
  B: Byte;
begin
  B := AbToByte(FSet[AbToByte(uzReadBits(8))]); {u1}
  B := AbToByte(Codes[AbToByte(FSet[0])]); {u2}
  B := AbToByte(FSet[uzReadBits(4)]); {u3}
end;
end.
)",
     {{"AbToByte", "d1", "u1"},
      {"AbToByte", "d2", "u1"},
      {"uzReadBits", "d3", "u1"},
      {"AbToByte", "d2", "u2"},
      {"AbToByte", "d1", "u2"},
      {"AbToByte", "d1", "u3"},
      {"!AbToByte", "d2", "u3"}}},
    // A string constant declared without a type is a string, as a literal
    // is, against overloads that take a string and a pointer in either
    // order.
    {"AnUntypedStringConstant",
     {},
     R"(unit Main;
interface
const
  SKey = 'Software\Vendor';
  SPrefix = 'pre' + 'fix';
  CCount = 3;
procedure Put(P: Pointer; const S: string); overload; {d1}
procedure Put(const S: string; P: Pointer); overload; {d2}
procedure Run(Data: Pointer);
implementation
procedure Put(P: Pointer; const S: string); begin end;
procedure Put(const S: string; P: Pointer); begin end;
procedure Run(Data: Pointer);
begin
  Put('x', Data); {u1}
  Put(SKey, Data); {u2}
  Put(Data, SKey); {u3}
  Put(SPrefix, nil); {u4}
end;
end.
)",
     {{"Put", "d2", "u1"},
      {"Put", "d2", "u2"},
      {"!Put", "d1", "u2"},
      {"Put", "d1", "u3"},
      {"!Put", "d2", "u3"},
      {"Put", "d2", "u4"},
      {"!Put", "d1", "u4"}}},
    // A method passed to the overloads of a method that differ by a plain
    // and an "of object" function type goes to the "of object" one; a
    // routine of the unit to the plain one.
    {"AMethodToAMethodsOverloadsOfFunctionTypes",
     {},
     R"(unit Main;
interface
type
  TPlainFunc = function(X: Integer): Integer;
  TMethodFunc = function(X: Integer): Integer of object;
  TRunner = class
    procedure Use(F: TPlainFunc); overload; {d1}
    procedure Use(F: TMethodFunc); overload; {d2}
  end;
  TCase = class
    FRunner: TRunner;
    function Twice(X: Integer): Integer;
    procedure Run;
  end;
function Thrice(X: Integer): Integer;
implementation
procedure TRunner.Use(F: TPlainFunc); begin end;
procedure TRunner.Use(F: TMethodFunc); begin end;
function TCase.Twice(X: Integer): Integer; begin Result := 2 * X; end;
function Thrice(X: Integer): Integer; begin Result := 3 * X; end;
procedure TCase.Run;
begin
  FRunner.Use(Twice); {u1}
  FRunner.Use(Self.Twice); {u2}
  FRunner.Use(Thrice); {u3}
  FRunner.Use(@Thrice); {u4}
end;
end.
)",
     {{"Use", "d2", "u1"},
      {"!Use", "d1", "u1"},
      {"Use", "d2", "u2"},
      {"!Use", "d1", "u2"},
      {"Use", "d1", "u3"},
      {"!Use", "d2", "u3"},
      {"Use", "d1", "u4"}}},
    // An element of a property or a function's result of a class outside the
    // run whose default property the table of outside types gives (TStrings'
    // Strings, a string): the UnicodeString overload.
    {"AnElementOfAnOutsideDefaultProperty",
     {},
     R"(unit Main;
interface
uses Classes;
type
  PPyObject = Pointer;
  TEngine = class
    function PyUnicodeFromString(const AString: UnicodeString): PPyObject; overload; {d1}
    function PyUnicodeFromString(const AString: AnsiString): PPyObject; overload; {d2}
  end;
  TAccess = class
  private
    FEngine: TEngine;
    function GetContainer: TStrings;
  public
    function GetItem(AIndex: Integer): PPyObject;
    property Container: TStrings read GetContainer;
  end;
implementation
function TEngine.PyUnicodeFromString(const AString: UnicodeString): PPyObject; begin Result := nil; end;
function TEngine.PyUnicodeFromString(const AString: AnsiString): PPyObject; begin Result := nil; end;
function TAccess.GetContainer: TStrings; begin Result := nil; end;
function TAccess.GetItem(AIndex: Integer): PPyObject;
begin
  Result := FEngine.PyUnicodeFromString(Container[AIndex]); {u1}
  Result := FEngine.PyUnicodeFromString(GetContainer[AIndex]); {u2}
  Result := FEngine.PyUnicodeFromString(Container.Strings[AIndex]); {u3}
  Result := FEngine.PyUnicodeFromString(GetContainer.Strings[AIndex]); {u4}
end;
end.
)",
     {{"PyUnicodeFromString", "d1", "u1"},
      {"!PyUnicodeFromString", "d2", "u1"},
      {"PyUnicodeFromString", "d1", "u2"},
      {"!PyUnicodeFromString", "d2", "u2"},
      {"PyUnicodeFromString", "d1", "u3"},
      {"PyUnicodeFromString", "d1", "u4"}}},
    // Low(W) of a Word is a Word; what follows it, integer arithmetic with
    // a cast to Word among its operands, an Integer.
    {"LowAndHighOfAnOrdinal",
     {},
     R"(unit Main;
interface
type
  TColor = (clRed, clGreen);
  TIntArray = array of Integer;
  TPerColor = array[TColor] of Integer;
  TWordArray = array of Word;
function ToWord(V: Word): Integer; overload; {d1}
function ToWord(V: Int32): Integer; overload; {d2}
function Name(C: TColor): string; overload; {d3}
function Name(I: Integer): string; overload; {d4}
procedure Run(W: Word; V: Byte; S: string);
procedure Bounds(const Words: array of Word; const More: TWordArray);
implementation
function ToWord(V: Word): Integer; begin Result := V; end;
function ToWord(V: Int32): Integer; begin Result := V; end;
function Name(C: TColor): string; begin Result := ''; end;
function Name(I: Integer): string; begin Result := ''; end;
procedure Run(W: Word; V: Byte; S: string);
var
  I: Integer;
begin
  ToWord(Low(W) or Word(Ord(V)) shl 8); {u1}
  ToWord(Low(W)); {u2}
  ToWord(High(W) + 1); {u3}
  I := ToWord(High(Word)); {u4}
  I := ToWord(High(S)); {u5}
  Name(Low(TColor)); {u6}
  Name(Ord(High(TColor)) + 1); {u7}
end;
procedure Bounds(const Words: array of Word; const More: TWordArray);
begin
  ToWord(High(Words)); {u10}
  ToWord(Low(More)); {u11}
end;
function Sum(const Arr: TIntArray; StartIndex, EndIndex: Integer): Integer; overload; {d5}
begin
  Result := 0;
end;
function Sum(const Arr: TIntArray): Integer; overload;
begin
  Result := Sum(Arr, Low(Arr), High(Arr)); {u8}
end;
function Sum(const Arr: TPerColor; StartIndex, EndIndex: TColor): Integer; overload; {d6}
begin
  Result := 0;
end;
function Sum(const Arr: TPerColor): Integer; overload;
begin
  Result := Sum(Arr, Low(Arr), High(Arr)); {u9}
end;
end.
)",
     {{"ToWord", "d2", "u1"},
      {"!ToWord", "d1", "u1"},
      {"ToWord", "d1", "u2"},
      {"!ToWord", "d2", "u2"},
      {"ToWord", "d2", "u3"},
      {"ToWord", "d1", "u4"},
      {"ToWord", "d2", "u5"},
      {"Name", "d3", "u6"},
      {"Name", "d4", "u7"},
      // of an array, its index type's bounds
      {"Sum", "d5", "u8"},
      {"Sum", "d6", "u9"},
      {"!Sum", "d5", "u9"},
      {"!ToWord", "d1", "u10"},
      {"!ToWord", "d1", "u11"}}},
};

INSTANTIATE_TEST_SUITE_P(ExpressionTypes, BindingExpressionTypes, ::testing::ValuesIn(kExpressionTypes), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
