// Bindings of calls among overloads decided by what an argument of a type
// the run declares rules out: a constant for a var parameter, a subrange or
// enumeration for the plain types, an unsigned integer for the signed ones,
// a string for an AnsiString, and a cast for the type it names.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

// Feeds small Delphi units to the binding check and compares, call by call, which overload was
// chosen. A case holds a title, helper units, the source of the main unit and the expected pairs;
// the tables of cases become tests through the instantiations, and one parameterized body hands
// each case to ExpectBindings. In the sources a {d} marker tags the line of a declaration and a
// {u} marker the line of a call, and a pair ties a name to both. A name with a leading "!" states
// a binding that must be absent. The fixture adds no data of its own, so what a test needs travels
// in its case.
class BindingArgumentKinds : public ::testing::TestWithParam<TBindCase> {};

// One body serves all the tables, so a new case is a new row and no new code. Rows are
// brace-initialized by position: title, helper units, main source, expected pairs; an empty {} in
// second place means that the main unit stands alone. A table without an instantiation yields no
// tests, so a new table needs its own INSTANTIATE line too. Many positive pairs are followed by a
// negative one for the rival overload, such as Write to d1 and "!Write" to d2 at u1, which also
// rules out a call recorded under both.
TEST_P(BindingArgumentKinds, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

// Supplies the last part of a test's name, so the first case is reported as
// VarParameters/BindingArgumentKinds.EachNameToItsDeclaration/ConstantsAndValuesToTheValueOverload.
// GoogleTest accepts only letters, digits and underscores there, and the titles within one
// instantiation must differ; two tables may reuse a title because their prefixes keep the full
// names apart. Without this function the cases would be numbered by position, and a row inserted
// in the middle would rename those after it, which breaks test filters that pick a case by name.
std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

// A var or out parameter takes a variable of its own type: a constant, a
// value of an ordinal kind or a call's result goes to the overload that
// takes it by value, even from inside the var overload itself.
const TBindCase kVarParameters[] = {
    {"ConstantsAndValuesToTheValueOverload",
     {},
     R"(unit Main;
interface
uses Classes;
type
  TWriterOptions = type Cardinal;
  TLines = class
  end;
  TJson = class
    class function Write(const Node: IInterface; Options: TWriterOptions = 0): string; overload; {d1}
    class function Write(const Node: IInterface; var Lines: TLines): Boolean; overload; {d2}
    class function Save(const Node: IInterface; Options: Integer): string; overload; {d3}
    class function Save(const Node: IInterface; out Target: TStringList): Boolean; overload; {d4}
  end;
const
  WRITER_DEFAULT = 0;
  WRITER_PRETTY = 1 shl 1;
  cTyped: TWriterOptions = 4;
implementation
class function TJson.Write(const Node: IInterface; Options: TWriterOptions): string; begin Result := ''; end;
class function TJson.Write(const Node: IInterface; var Lines: TLines): Boolean;
var Text: string;
begin
  Text := Write(Node, WRITER_PRETTY); {u1}
  Text := TJson.Write(Node, cTyped); {u2}
  Result := Write(Node, Lines); {u3}
end;
class function TJson.Save(const Node: IInterface; Options: Integer): string; begin Result := ''; end;
class function TJson.Save(const Node: IInterface; out Target: TStringList): Boolean;
var Opt: Integer; Text: string;
begin
  Text := Save(Node, WRITER_DEFAULT or WRITER_PRETTY); {u4}
  Text := Save(Node, Opt); {u5}
  Result := Save(Node, Target); {u6}
end;
end.
)",
     {{"Write", "d1", "u1"}, {"!Write", "d2", "u1"}, {"Write", "d1", "u2"}, {"!Write", "d2", "u2"},
      {"Write", "d2", "u3"}, {"!Write", "d1", "u3"}, {"Save", "d3", "u4"}, {"!Save", "d4", "u4"},
      {"Save", "d3", "u5"}, {"!Save", "d4", "u5"}, {"Save", "d4", "u6"}, {"!Save", "d3", "u6"}}},
    {"ConstantOfAnotherUnitInsideTheVarOverload",
     {{"uCEFTypes.pas", R"(unit uCEFTypes;
interface
type
  ustring = type string;
  TCefJsonWriterOptions = type Cardinal;
  ICefValue = interface
    function GetSize: NativeUInt;
  end;
  ICefDictionaryValue = interface
    function GetSize: NativeUInt;
  end;
implementation
end.
)"},
      {"uCEFConstants.pas", R"(unit uCEFConstants;
interface
const
  JSON_WRITER_DEFAULT = 0;
  JSON_WRITER_OMIT_BINARY_VALUES = 1 shl 0;
  JSON_WRITER_PRETTY_PRINT = 1 shl 1;
implementation
end.
)"}},
     R"(unit Main;
interface
uses
  System.Classes, uCEFTypes, uCEFConstants;
type
  TCEFJson = class
    class function Write(const node: ICefValue; options: TCefJsonWriterOptions = JSON_WRITER_DEFAULT): ustring; overload; {d1}
    class function Write(const node: ICefDictionaryValue; options: TCefJsonWriterOptions = JSON_WRITER_DEFAULT): ustring; overload; {d2}
    class function Write(const node: ICefValue; var aRsltStrings: TStringList): boolean; overload; {d3}
    class function Write(const node: ICefDictionaryValue; var aRsltStrings: TStringList): boolean; overload; {d4}
  end;
implementation
class function TCEFJson.Write(const node: ICefValue; options: TCefJsonWriterOptions): ustring; begin Result := ''; end;
class function TCEFJson.Write(const node: ICefDictionaryValue; options: TCefJsonWriterOptions): ustring; begin Result := ''; end;
class function TCEFJson.Write(const node: ICefValue; var aRsltStrings: TStringList): boolean;
var
  TempJSON : ustring;
begin
  Result := False;
  if (aRsltStrings <> nil) then
    begin
      TempJSON := Write(node, JSON_WRITER_PRETTY_PRINT); {u1}
      Result := True;
    end;
end;
class function TCEFJson.Write(const node: ICefDictionaryValue; var aRsltStrings: TStringList): boolean;
var
  TempJSON : ustring;
begin
  Result := False;
  if (aRsltStrings <> nil) then
    begin
      TempJSON := Write(node, JSON_WRITER_PRETTY_PRINT or JSON_WRITER_OMIT_BINARY_VALUES); {u2}
      Result := Write(node, aRsltStrings); {u3}
    end;
end;
end.
)",
     {{"Write", "d1", "u1"}, {"!Write", "d3", "u1"}, {"Write", "d2", "u2"}, {"!Write", "d4", "u2"},
      {"Write", "d4", "u3"}, {"!Write", "d2", "u3"}}},
};
// WRITER_PRETTY is 1 shl 1, the plain constant 2, so it cannot be passed by reference and u1 takes
// d1 although the call stands in the body of d2. At u5 Opt is a variable, yet an Integer is no
// TStringList, so the type rules out d4 where storage alone would not. In the second case two
// arguments work together: the interface of node leaves d1 and d3, or d2 and d4, and the next
// argument picks within that pair. At u2 the value is 2 or 1, thus 3, still a constant, while
// aRsltStrings at u3 is a variable of exactly the var type.
INSTANTIATE_TEST_SUITE_P(VarParameters, BindingArgumentKinds, ::testing::ValuesIn(kVarParameters), TitleOf);

// A subrange is of its base type (1..99 an Integer, never a Boolean), an
// enumeration's subrange and constant of the enumeration, a typed constant
// of its own type.
const TBindCase kOrdinalArguments[] = {
    {"SubrangesEnumerationsAndConstants",
     {},
     R"(unit Main;
interface
type
  TWaterDamping = 1..99;
  TLevel = (lvLow, lvMid, lvHigh);
  TUpperLevel = lvMid..lvHigh;
  TIni = class
    procedure Write(const Ident, Value: string); overload; {d1}
    procedure Write(const Ident: string; Value: Integer); overload; {d2}
    procedure Write(const Ident: string; Value: Boolean); overload; {d3}
    procedure Write(const Ident: string; Value: Double); overload; {d4}
    procedure Write(const Ident: string; Value: TLevel); overload; {d5}
  end;
  RParams = record
    Damping: TWaterDamping;
    Percent: 0..100;
    Level: TUpperLevel;
    procedure Save(Ini: TIni);
  end;
const
  cDefaultLevel = lvHigh;
  cLimit: TWaterDamping = 50;
implementation
procedure TIni.Write(const Ident, Value: string); begin end;
procedure TIni.Write(const Ident: string; Value: Integer); begin end;
procedure TIni.Write(const Ident: string; Value: Boolean); begin end;
procedure TIni.Write(const Ident: string; Value: Double); begin end;
procedure TIni.Write(const Ident: string; Value: TLevel); begin end;
procedure RParams.Save(Ini: TIni);
var Small: TWaterDamping;
begin
  Ini.Write('RainDropParams.Damping', Damping); {u1}
  Ini.Write('Percent', Percent); {u2}
  Ini.Write('Small', Small); {u3}
  Ini.Write('Level', Level); {u4}
  Ini.Write('Default', cDefaultLevel); {u5}
  Ini.Write('Limit', cLimit); {u6}
  Ini.Write('Half', Damping / 2); {u7}
end;
end.
)",
     {{"Write", "d2", "u1"}, {"!Write", "d3", "u1"}, {"!Write", "d4", "u1"}, {"Write", "d2", "u2"},
      {"!Write", "d3", "u2"}, {"Write", "d2", "u3"}, {"!Write", "d3", "u3"}, {"Write", "d5", "u4"},
      {"!Write", "d2", "u4"}, {"Write", "d5", "u5"}, {"!Write", "d2", "u5"}, {"Write", "d2", "u6"},
      {"!Write", "d3", "u6"}, {"Write", "d4", "u7"}, {"!Write", "d2", "u7"}}},
};
// The first argument is a string literal in each call, so the second alone decides. Damping is
// 1..99 and Percent 0..100, one range named and the other written in the field, and both go to the
// Integer overload d2. TUpperLevel covers the ordinals 1 to 2 but remains a TLevel, hence d5 and
// not d2. cDefaultLevel has no declared type and gets it from its value lvHigh; cLimit gets it
// from its declaration. At u7 the operator "/" gives a real number even for two integers, 50 / 2
// included, so only the Double overload d4 fits.
INSTANTIATE_TEST_SUITE_P(OrdinalArguments, BindingArgumentKinds, ::testing::ValuesIn(kOrdinalArguments), TitleOf);

// An integer goes to the overload of the smallest range that holds every
// value of its type: a Cardinal to the Int64 one, not the Int32 one of its
// size nor the UInt64 one; a Word to the Int32 one, a Byte to its own.
const TBindCase kIntegerRanges[] = {
    {"UnsignedToTheSignedTypeThatHoldsIt",
     {},
     R"(unit Main;
interface
function ToWord(const AValue: Int64): Word; overload; inline; {d1}
function ToWord(const AValue: Int32): Word; overload; inline; {d2}
function ToWord(const AValue: Byte): Word; overload; inline; {d3}
function ToInt32(const AValue: Int64): Int32; overload; inline; {d4}
function ToInt32(const AValue: Int32): Int32; overload; inline; {d5}
function ToInt32(const AValue: UInt64): Int32; overload; inline; {d6}
var
  ClipboardFormat: Cardinal;
implementation
function ToWord(const AValue: Int64): Word; begin Result := Word(AValue); end;
function ToWord(const AValue: Int32): Word; begin Result := Word(AValue); end;
function ToWord(const AValue: Byte): Word; begin Result := AValue; end;
function ToInt32(const AValue: Int64): Int32; begin Result := Int32(AValue); end;
function ToInt32(const AValue: Int32): Int32; begin Result := AValue; end;
function ToInt32(const AValue: UInt64): Int32; begin Result := Int32(AValue); end;
procedure Copy(AFormat: Cardinal; KeyState: Integer; B: Byte; W: Word; L: LongWord);
var R: Word;
begin
  R := ToWord(ClipboardFormat); {u1}
  R := ToWord(AFormat); {u2}
  R := ToWord(KeyState); {u3}
  R := ToWord(B); {u4}
  R := ToWord(W); {u5}
  R := ToWord(L); {u6}
  R := ToInt32(AFormat); {u7}
  R := ToInt32(KeyState); {u8}
  R := ToInt32(W); {u9}
end;
end.
)",
     {{"ToWord", "d1", "u1"}, {"!ToWord", "d2", "u1"}, {"ToWord", "d1", "u2"}, {"!ToWord", "d2", "u2"},
      {"ToWord", "d2", "u3"}, {"!ToWord", "d1", "u3"}, {"ToWord", "d3", "u4"}, {"!ToWord", "d2", "u4"},
      {"ToWord", "d2", "u5"}, {"!ToWord", "d1", "u5"}, {"ToWord", "d1", "u6"}, {"!ToWord", "d2", "u6"},
      {"ToInt32", "d4", "u7"}, {"!ToInt32", "d6", "u7"}, {"!ToInt32", "d5", "u7"}, {"ToInt32", "d5", "u8"},
      {"ToInt32", "d5", "u9"}, {"!ToInt32", "d6", "u9"}}},
};
// A Cardinal reaches 4294967295, past the Int32 limit of 2147483647, so u1 and u2 need Int64,
// whether the value is a global variable or a parameter. A Word reaches 65535, too much for a Byte
// at 255 but well within Int32, hence d2 at u5. The second set adds UInt64, which also holds any
// Cardinal; u7 therefore carries negative pairs for both d5 and d6. The Int64 overload is declared
// first in both sets while KeyState goes to the Int32 one at u3 and u8, so a lookup that took the
// first acceptable overload would fail here.
INSTANTIATE_TEST_SUITE_P(IntegerRanges, BindingArgumentKinds, ::testing::ValuesIn(kIntegerRanges), TitleOf);

// A string goes to the string overload, an AnsiString to its own, whatever
// literals follow them.
const TBindCase kStringArguments[] = {
    {"StringBeforeAnsiString",
     {},
     R"(unit Main;
interface
function CopyFrom(const S, SFrom: string; Count: Integer; IncludeMarker: Boolean = True; SearchOffset: Integer = 1): string; overload; {d1}
function CopyFrom(const S, SFrom: AnsiString; Count: Integer; IncludeMarker: Boolean = True; SearchOffset: Integer = 1): AnsiString; overload; {d2}
implementation
function CopyFrom(const S, SFrom: string; Count: Integer; IncludeMarker: Boolean; SearchOffset: Integer): string; begin Result := S; end;
function CopyFrom(const S, SFrom: AnsiString; Count: Integer; IncludeMarker: Boolean; SearchOffset: Integer): AnsiString; begin Result := S; end;
function IpExtractPort(CONST Address: string): string;
begin
  Result := CopyFrom(Address, ':', High(Integer), FALSE); {u1}
  Result := CopyFrom(Address, ':', MaxInt); {u2}
end;
function RawPort(CONST Address: AnsiString): AnsiString;
begin
  Result := CopyFrom(Address, ':', High(Integer), FALSE); {u3}
end;
end.
)",
     {{"CopyFrom", "d1", "u1"}, {"!CopyFrom", "d2", "u1"}, {"CopyFrom", "d1", "u2"}, {"!CopyFrom", "d2", "u2"},
      {"CopyFrom", "d2", "u3"}, {"!CopyFrom", "d1", "u3"}}},
    {"StringPropertyAfterAComparison",
     {},
     R"(unit Main;
interface
uses Classes;
type
  TIdThreadComponent = class(TComponent)
  private
    FThreadName: string;
    FLoop: Boolean;
  published
    property ThreadName: string read FThreadName write FThreadName;
    property Loop: Boolean read FLoop;
  end;
function iif(ATest: Boolean; const ATrue: Integer; const AFalse: Integer): Integer; overload; {d1}
function iif(ATest: Boolean; const ATrue: string; const AFalse: string = ''): string; overload; {d2}
function iif(ATest: Boolean; const ATrue: Boolean; const AFalse: Boolean): Boolean; overload; {d3}
implementation
function iif(ATest: Boolean; const ATrue: Integer; const AFalse: Integer): Integer; begin Result := ATrue; end;
function iif(ATest: Boolean; const ATrue: string; const AFalse: string): string; begin Result := ATrue; end;
function iif(ATest: Boolean; const ATrue: Boolean; const AFalse: Boolean): Boolean; begin Result := ATrue; end;
procedure Start(AThreadComponent: TIdThreadComponent);
var S: string;
begin
  S := iif(AThreadComponent.ThreadName = '' {u1}
   , AThreadComponent.Name, AThreadComponent.ThreadName);
  S := iif(AThreadComponent.Loop, AThreadComponent.ThreadName, 'x'); {u2}
end;
end.
)",
     {{"iif", "d2", "u1"}, {"!iif", "d1", "u1"}, {"!iif", "d3", "u1"}, {"iif", "d2", "u2"}, {"!iif", "d1", "u2"}}},
    {"MembersInheritedFromOutsideTheRun",
     {},
     R"(unit Main;
interface
uses Classes;
type
  TIdHeaderList = class(TStringList)
  end;
  TIdIOHandler = class
    procedure WriteLn(AEncoding: IInterface = nil); overload; {d1}
    procedure WriteLn(const AOut: string; AByteEncoding: IInterface = nil); overload; {d2}
    procedure Write(AValue: Integer); overload; {d3}
    procedure Write(const AOut: string); overload; {d4}
  end;
  TOwned = class(TComponent)
  end;
implementation
procedure TIdIOHandler.WriteLn(AEncoding: IInterface); begin end;
procedure TIdIOHandler.WriteLn(const AOut: string; AByteEncoding: IInterface); begin end;
procedure TIdIOHandler.Write(AValue: Integer); begin end;
procedure TIdIOHandler.Write(const AOut: string); begin end;
procedure SendHeaders(IOHandler: TIdIOHandler; RawHeaders: TIdHeaderList; Owned: TOwned);
var i: Integer;
begin
  for i := 0 to RawHeaders.Count - 1 do
    IOHandler.WriteLn(RawHeaders.Strings[i]); {u1}
  IOHandler.Write(Owned.Name); {u2}
  IOHandler.Write(RawHeaders.Count); {u3}
end;
end.
)",
     {{"WriteLn", "d2", "u1"}, {"!WriteLn", "d1", "u1"}, {"Write", "d4", "u2"}, {"!Write", "d3", "u2"},
      {"Write", "d3", "u3"}, {"!Write", "d4", "u3"}}},
};
// The literal ':' suits either string type, so Address must decide; u1 passes four arguments and
// u2 three, with defaults filling the rest. In the iif case the call spans two lines and {u1}
// stands on the line that holds the name. Its comparison is a Boolean for ATest, and the Name
// after it is declared nowhere in the source: it comes from TComponent. In the last case one
// argument suits both WriteLn overloads by count, since their other parameters have defaults. Only
// the type of the inherited Strings[i] tells them apart, just as Name and Count separate the two
// Write overloads.
INSTANTIATE_TEST_SUITE_P(StringArguments, BindingArgumentKinds, ::testing::ValuesIn(kStringArguments), TitleOf);

// A cast is of the type it names, not of the element inside it.
const TBindCase kCastArguments[] = {
    {"CastsOfElementsAndAddresses",
     {},
     R"(unit Main;
interface
type
  TBytes = array of Byte;
function HashOf(const S: AnsiString): Cardinal; overload; {d1}
function HashOf(const S: UnicodeString): Cardinal; overload; {d2}
function HashOf(const B: TBytes): Cardinal; overload; {d3}
function HashOf(V: Integer): Cardinal; overload; {d4}
implementation
function HashOf(const S: AnsiString): Cardinal; begin Result := 0; end;
function HashOf(const S: UnicodeString): Cardinal; begin Result := 1; end;
function HashOf(const B: TBytes): Cardinal; begin Result := 2; end;
function HashOf(V: Integer): Cardinal; begin Result := 3; end;
procedure Run(const Buf: TBytes; const Name: string; Raw: AnsiString; C: Byte);
var H: Cardinal;
begin
  H := HashOf(PAnsiChar(@Buf[0])); {u1}
  H := HashOf(PWideChar(@Buf[0])); {u2}
  H := HashOf(AnsiString(Name)); {u3}
  H := HashOf(string(Raw)); {u4}
  H := HashOf(Integer(Buf[0])); {u5}
  H := HashOf(TBytes(Raw)); {u6}
  H := HashOf(Integer(C)); {u7}
end;
end.
)",
     {{"HashOf", "d1", "u1"}, {"!HashOf", "d2", "u1"}, {"!HashOf", "d4", "u1"}, {"HashOf", "d2", "u2"},
      {"!HashOf", "d1", "u2"}, {"HashOf", "d1", "u3"}, {"!HashOf", "d2", "u3"}, {"HashOf", "d2", "u4"},
      {"!HashOf", "d1", "u4"}, {"HashOf", "d4", "u5"}, {"!HashOf", "d3", "u5"}, {"HashOf", "d3", "u6"},
      {"!HashOf", "d1", "u6"}, {"HashOf", "d4", "u7"}}},
};
// A set constructor goes to an open array or a set, never to an object of
// a class outside the run.
const TBindCase kSetConstructors[] = {
    {"EmptySetToTheOpenArray",
     {},
     R"(unit Main;
interface
uses Classes;
type
  TIdHTTP = class
    procedure Get(AURL: string; AResponseContent: TStream); overload; {d1}
    function Get(AURL: string; AIgnoreReplies: array of Int16): string; overload; {d2}
    function Get(AURL: string): string; overload;
  end;
implementation
procedure TIdHTTP.Get(AURL: string; AResponseContent: TStream); begin end;
function TIdHTTP.Get(AURL: string; AIgnoreReplies: array of Int16): string; begin Result := ''; end;
function TIdHTTP.Get(AURL: string): string;
begin
  Result := Get(AURL, []); {u1}
  Result := Get(AURL, [404, 410]); {u2}
end;
end.
)",
     {{"Get", "d2", "u1"}, {"!Get", "d1", "u1"}, {"Get", "d2", "u2"}, {"!Get", "d1", "u2"}}},
};
// The empty [] has no element that could suggest a type, so u1 rests on the kind of the parameter
// alone: an open array of Int16 accepts it, a TStream object does not. At u2 the elements 404 and
// 410 both lie below the Int16 limit of 32767, so the same overload holds. The Get without a
// marker takes a single argument and cannot match these calls with two; it is the routine that
// makes them. TStream comes from Classes and is not declared in the source, so the choice has to
// work for a class known only by its name.
INSTANTIATE_TEST_SUITE_P(SetConstructors, BindingArgumentKinds, ::testing::ValuesIn(kSetConstructors), TitleOf);

// At u1 and u2 the innermost value is an element of a TBytes, which would point to d3 or d4, but
// the outer cast makes a PAnsiChar or a PWideChar, and each goes to the string type of its own
// character width. u3 and u4 convert in opposite directions, so a binding that looked at Name or
// Raw instead of the cast would get both wrong. The same holds at u6, where Raw is an AnsiString
// and TBytes(Raw) must reach d3. Integer(Buf[0]) and Integer(C) both start from a Byte and end at
// d4.
INSTANTIATE_TEST_SUITE_P(CastArguments, BindingArgumentKinds, ::testing::ValuesIn(kCastArguments), TitleOf);

// A class reference (a class named by itself, or a value of a class-of
// type) goes to a class-of parameter of its class or of an ancestor of it,
// never to another class-of parameter nor to an object parameter: the
// overloads of one routine told apart by the classes they take.
const TBindCase kClassReferences[] = {
    {"ClassesToTheClassOfParameterOfTheirLine",
     {},
     R"(unit Main;
interface
type
  TExpr = class end;
  TBinaryOpExpr = class(TExpr) end;
  TBinaryOpExprClass = class of TBinaryOpExpr;
  TRelOpExpr = class(TBinaryOpExpr) end;
  TRelOpExprClass = class of TRelOpExpr;
  TAddExpr = class(TBinaryOpExpr) end;
  TAssignExpr = class(TExpr) end;
  TAssignExprClass = class of TAssignExpr;
  TPlusAssignExpr = class(TAssignExpr) end;
  TFuncSymbol = class end;
  TOperators = class
    function RegisterOperator(aToken: Integer; aExprClass: TBinaryOpExprClass): Pointer; overload; {d1}
    function RegisterOperator(aToken: Integer; aExprClass: TAssignExprClass): Pointer; overload; {d2}
    function RegisterOperator(aToken: Integer; funcSymbol: TFuncSymbol): Pointer; overload; {d3}
    function RegisterOperator(aToken: Integer; owner: TOperators): Pointer; overload; {d4}
    procedure Run(relExpr: TRelOpExprClass; assignExpr: TAssignExprClass; func: TFuncSymbol);
  end;
implementation
function TOperators.RegisterOperator(aToken: Integer; aExprClass: TBinaryOpExprClass): Pointer; begin Result := nil; end;
function TOperators.RegisterOperator(aToken: Integer; aExprClass: TAssignExprClass): Pointer; begin Result := nil; end;
function TOperators.RegisterOperator(aToken: Integer; funcSymbol: TFuncSymbol): Pointer; begin Result := nil; end;
function TOperators.RegisterOperator(aToken: Integer; owner: TOperators): Pointer; begin Result := nil; end;
procedure TOperators.Run(relExpr: TRelOpExprClass; assignExpr: TAssignExprClass; func: TFuncSymbol);
begin
  RegisterOperator(1, TAddExpr); {u1}
  RegisterOperator(1, TPlusAssignExpr); {u2}
  RegisterOperator(1, TAssignExpr); {u3}
  RegisterOperator(1, relExpr); {u4}
  RegisterOperator(1, assignExpr); {u5}
  RegisterOperator(1, func); {u6}
  RegisterOperator(1, TFuncSymbol.Create); {u7}
  RegisterOperator(1, Self); {u8}
end;
end.
)",
     {{"RegisterOperator", "d1", "u1"}, {"RegisterOperator", "d2", "u2"}, {"!RegisterOperator", "d1", "u2"},
      {"RegisterOperator", "d2", "u3"}, {"!RegisterOperator", "d1", "u3"}, {"RegisterOperator", "d1", "u4"},
      {"RegisterOperator", "d2", "u5"}, {"!RegisterOperator", "d1", "u5"}, {"RegisterOperator", "d3", "u6"},
      {"RegisterOperator", "d3", "u7"}, {"RegisterOperator", "d4", "u8"}}},
    {"SelfAndObjectsAreNoClassReferences",
     {},
     R"(unit Main;
interface
uses Classes;
type
  TIdPort = Word;
  TIdTCPConnection = class end;
  TIdSASLEntries = class
    procedure LoginSASL(const ACmd, AHost: String; const APort: TIdPort; const AProtocolName: String; {d1}
      const AOkReplies, AContinueReplies: array of string; AClient : TIdTCPConnection;
      ACapaReply : TStrings; const AAuthString : String = 'AUTH'; ACanAttemptIR: Boolean = True); overload;
    procedure LoginSASL(const ACmd, AHost, AProtocolName, AServiceName: String; {d2}
      const AOkReplies, AContinueReplies: array of string; AClient : TIdTCPConnection;
      ACapaReply : TStrings; const AAuthString : String = 'AUTH'; ACanAttemptIR: Boolean = True); overload;
  end;
  TIdDICT = class(TIdTCPConnection)
    FHost: string;
    FPort: TIdPort;
    FCapabilities: TStrings;
    FSASLMechanisms: TIdSASLEntries;
    procedure Connect;
  end;
implementation
procedure TIdSASLEntries.LoginSASL(const ACmd, AHost: String; const APort: TIdPort; const AProtocolName: String;
  const AOkReplies, AContinueReplies: array of string; AClient : TIdTCPConnection;
  ACapaReply : TStrings; const AAuthString : String; ACanAttemptIR: Boolean); begin end;
procedure TIdSASLEntries.LoginSASL(const ACmd, AHost, AProtocolName, AServiceName: String;
  const AOkReplies, AContinueReplies: array of string; AClient : TIdTCPConnection;
  ACapaReply : TStrings; const AAuthString : String; ACanAttemptIR: Boolean); begin end;
procedure TIdDICT.Connect;
begin
  FSASLMechanisms.LoginSASL('SASLAUTH', FHost, FPort, 'dict', ['230'], ['330'], Self, FCapabilities, ''); {u1}
  FSASLMechanisms.LoginSASL('SASLAUTH', FHost, 'dict', 'svc', ['230'], ['330'], Self, FCapabilities); {u2}
end;
end.
)",
     {{"LoginSASL", "d1", "u1"}, {"!LoginSASL", "d2", "u1"}, {"LoginSASL", "d2", "u2"}, {"!LoginSASL", "d1", "u2"}}},
};
// TAddExpr descends from TBinaryOpExpr and goes to d1, TPlusAssignExpr from TAssignExpr and goes
// to d2; both families share the root TExpr, so a common ancestor is not enough for a match.
// TFuncSymbol.Create at u7 begins with a class name yet yields an object, hence d3, and Self in an
// ordinary method is an object too. Both LoginSASL overloads have ten parameters, so the count
// cannot decide. The third argument does: FPort is a Word and fits APort, 'dict' is a string and
// fits AProtocolName. Self is a TIdDICT, which descends from TIdTCPConnection and suits AClient in
// both.
INSTANTIATE_TEST_SUITE_P(ClassReferences, BindingArgumentKinds, ::testing::ValuesIn(kClassReferences), TitleOf);

// A constructor that a class of the run inherits from its ancestor outside
// the run (Exception's Create, CreateFmt) makes an object of that class:
// the overload taking one is called, not left undecided.
const TBindCase kInheritedConstructors[] = {
    {"ExceptionMadeByAnInheritedConstructor",
     {},
     R"(unit Main;
interface
uses SysUtils;
type
  EScriptError = class(Exception) end;
  EScriptErrorClass = class of EScriptError;
  TExprBase = class
    procedure RaiseScriptError(exec: TObject; e: EScriptError); overload; {d1}
    procedure RaiseScriptError(exec: TObject); overload;
    procedure RaiseScriptError(exec: TObject; const msg: String); overload; {d2}
    procedure RaiseScriptError(exec: TObject; exceptClass: EScriptErrorClass; const msg: String); overload;
    procedure Run(exec: TObject; count: Integer);
  end;
implementation
procedure TExprBase.RaiseScriptError(exec: TObject; e: EScriptError); begin end;
procedure TExprBase.RaiseScriptError(exec: TObject); begin end;
procedure TExprBase.RaiseScriptError(exec: TObject; const msg: String); begin end;
procedure TExprBase.RaiseScriptError(exec: TObject; exceptClass: EScriptErrorClass; const msg: String); begin end;
procedure TExprBase.Run(exec: TObject; count: Integer);
begin
  RaiseScriptError(exec, EScriptError.CreateFmt('%d', [count])); {u1}
  RaiseScriptError(exec, EScriptError.Create('x')); {u2}
  RaiseScriptError(exec, EScriptError.ClassName); {u3}
end;
end.
)",
     {{"RaiseScriptError", "d1", "u1"}, {"RaiseScriptError", "d1", "u2"}, {"!RaiseScriptError", "d2", "u2"},
      {"RaiseScriptError", "d2", "u3"}, {"!RaiseScriptError", "d1", "u3"}}},
};
// EScriptError declares no members, so Create and CreateFmt are found in Exception, but the object
// made must count as an EScriptError: a plain Exception would not fit the parameter e of d1. The
// three calls pass two arguments each, which excludes the unmarked overloads with one and three
// parameters. At u2 the 'x' belongs to the constructor and must not draw the outer call to the
// string overload d2. ClassName at u3 follows the same class name yet returns a string, so the
// member after the dot decides, not the class before it.
INSTANTIATE_TEST_SUITE_P(InheritedConstructors, BindingArgumentKinds, ::testing::ValuesIn(kInheritedConstructors),
                         TitleOf);

}  // namespace
}  // namespace orl::testing_parser
