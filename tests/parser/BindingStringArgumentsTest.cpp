// Bindings of calls among overloads that differ by a string or a character
// pointer: a string variable converts to a string of another kind, never to
// a character pointer (only a literal or a true constant does); a var
// parameter takes a variable of exactly its string type; and an outside
// function's result passed on is of the type its arguments choose.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingStringArguments : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingStringArguments, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

const TBindCase kStringArguments[] = {
    // A string of any kind goes to the string overload, converted where it
    // is of another kind, and never to the character pointer one.
    {"AStringToTheStringNotThePointer",
     {},
     R"(unit Main;
interface
type
  TRow = record
    Name: AnsiString;
  end;
function ToIntDef(const S: UnicodeString; D: Integer): Integer; overload; {d1}
function ToIntDef(const S: PWideChar; D: Integer): Integer; overload; {d2}
function RawLen(const S: AnsiString): Integer; overload; {d3}
function RawLen(P: PAnsiChar): Integer; overload; {d4}
function TextLen(const S: string): Integer; overload; {d5}
function TextLen(P: PChar): Integer; overload; {d6}
function WideLen(const S: WideString): Integer; overload; {d7}
function WideLen(P: PWideChar): Integer; overload; {d8}
procedure Run(const A: AnsiString; const R: RawByteString; var U: UnicodeString; W: WideString; P: PWideChar;
  PA: PAnsiChar; const Row: TRow);
implementation
function ToIntDef(const S: UnicodeString; D: Integer): Integer; begin Result := D; end;
function ToIntDef(const S: PWideChar; D: Integer): Integer; begin Result := D; end;
function RawLen(const S: AnsiString): Integer; begin Result := Length(S); end;
function RawLen(P: PAnsiChar): Integer; begin Result := 0; end;
function TextLen(const S: string): Integer; begin Result := Length(S); end;
function TextLen(P: PChar): Integer; begin Result := 0; end;
function WideLen(const S: WideString): Integer; begin Result := Length(S); end;
function WideLen(P: PWideChar): Integer; begin Result := 0; end;
procedure Run(const A: AnsiString; const R: RawByteString; var U: UnicodeString; W: WideString; P: PWideChar;
  PA: PAnsiChar; const Row: TRow);
var
  I: Integer;
  S: string;
begin
  I := ToIntDef(A, 0); {u1}
  I := ToIntDef(R, 0); {u2}
  I := ToIntDef(Row.Name, 0); {u3}
  I := ToIntDef(P, 0); {u4}
  I := RawLen(U); {u5}
  I := RawLen(PA); {u6}
  I := TextLen(A); {u7}
  I := TextLen(S); {u8}
  I := WideLen(A); {u9}
  I := WideLen(W); {u10}
  I := WideLen(P); {u11}
end;
end.
)",
     {{"ToIntDef", "d1", "u1"},
      {"!ToIntDef", "d2", "u1"},
      {"ToIntDef", "d1", "u2"},
      {"!ToIntDef", "d2", "u2"},
      {"ToIntDef", "d1", "u3"},
      {"!ToIntDef", "d2", "u3"},
      {"ToIntDef", "d2", "u4"},
      {"RawLen", "d3", "u5"},
      {"!RawLen", "d4", "u5"},
      {"RawLen", "d4", "u6"},
      {"TextLen", "d5", "u7"},
      {"!TextLen", "d6", "u7"},
      {"TextLen", "d5", "u8"},
      {"WideLen", "d7", "u9"},
      {"!WideLen", "d8", "u9"},
      {"WideLen", "d7", "u10"},
      {"WideLen", "d8", "u11"}}},
    // A literal or a true constant is a string too, and where no overload
    // takes a string it goes to the character pointer.
    {"AStringConstantToTheStringOrThePointer",
     {},
     R"(unit Main;
interface
const
  cName = 'Zeos';
function TextLen(const S: string): Integer; overload; {d1}
function TextLen(P: PChar): Integer; overload; {d2}
function Hash(P: PChar): Integer; overload; {d3}
function Hash(I: Integer): Integer; overload; {d4}
procedure Run;
implementation
function TextLen(const S: string): Integer; begin Result := Length(S); end;
function TextLen(P: PChar): Integer; begin Result := 0; end;
function Hash(P: PChar): Integer; begin Result := 0; end;
function Hash(I: Integer): Integer; begin Result := I; end;
procedure Run;
var
  I: Integer;
begin
  I := TextLen('abc'); {u1}
  I := TextLen(cName); {u2}
  I := Hash('abc'); {u3}
  I := Hash(cName); {u4}
end;
end.
)",
     {{"TextLen", "d1", "u1"},
      {"!TextLen", "d2", "u1"},
      {"TextLen", "d1", "u2"},
      {"!TextLen", "d2", "u2"},
      {"Hash", "d3", "u3"},
      {"Hash", "d3", "u4"},
      {"!Hash", "d4", "u4"}}},
    // Of overloads for the kinds of byte strings and UnicodeString, each
    // string goes to its own; an AnsiString to RawByteString before a
    // conversion to UnicodeString.
    {"ByteStringsToTheirOwnOverload",
     {},
     R"(unit Main;
interface
function Conv(const S: RawByteString): Integer; overload; {d1}
function Conv(const S: UnicodeString): Integer; overload; {d2}
procedure Run(const A: AnsiString; const R: RawByteString; const U: UnicodeString; const W: WideString);
implementation
function Conv(const S: RawByteString): Integer; begin Result := 1; end;
function Conv(const S: UnicodeString): Integer; begin Result := 2; end;
procedure Run(const A: AnsiString; const R: RawByteString; const U: UnicodeString; const W: WideString);
var
  I: Integer;
begin
  I := Conv(R); {u1}
  I := Conv(A); {u2}
  I := Conv(U); {u3}
  I := Conv(W); {u4}
end;
end.
)",
     {{"Conv", "d1", "u1"},
      {"Conv", "d1", "u2"},
      {"!Conv", "d2", "u2"},
      {"Conv", "d2", "u3"},
      {"!Conv", "d1", "u3"},
      {"Conv", "d2", "u4"}}},
    // A var parameter takes a variable of its own string type only: of
    // overloads for AnsiString, UTF8String and RawByteString each variable
    // goes to its own, whatever the pointer before it.
    {"AVarStringOfItsExactType",
     {},
     R"(unit Main;
interface
type
  TEscaper = class
    FRawTemp: RawByteString;
    function Escape(const S: RawByteString): RawByteString;
    function AsAnsi(P: PAnsiChar; L: Cardinal): AnsiString;
  end;
procedure ZSetString(const Src: PAnsiChar; const Len: Cardinal; var Dest: AnsiString); overload; {d1}
procedure ZSetString(const Src: PAnsiChar; const Len: Cardinal; var Dest: UTF8String); overload; {d2}
procedure ZSetString(Src: PAnsiChar; const Len: Integer; var Dest: UnicodeString); overload; {d3}
procedure ZSetString(const Src: PAnsiChar; const Len: Cardinal; var Dest: RawByteString); overload; {d4}
procedure ZSetString(Src: PAnsiChar; Len: Cardinal; var Dest: RawByteString; CP: Word); overload; {d5}
implementation
procedure ZSetString(const Src: PAnsiChar; const Len: Cardinal; var Dest: AnsiString); begin end;
procedure ZSetString(const Src: PAnsiChar; const Len: Cardinal; var Dest: UTF8String); begin end;
procedure ZSetString(Src: PAnsiChar; const Len: Integer; var Dest: UnicodeString); begin end;
procedure ZSetString(const Src: PAnsiChar; const Len: Cardinal; var Dest: RawByteString); begin end;
procedure ZSetString(Src: PAnsiChar; Len: Cardinal; var Dest: RawByteString; CP: Word); begin end;
function TEscaper.Escape(const S: RawByteString): RawByteString;
var
  Buf: array[0..255] of AnsiChar;
  P: PAnsiChar;
  U: UTF8String;
  W: UnicodeString;
  N: Integer;
begin
  N := Length(S);
  ZSetString(@Buf[0], N + 2, Result); {u1}
  ZSetString(PAnsiChar(@Buf[0]), P - PAnsiChar(@Buf[0]), Result); {u2}
  ZSetString(P, N, FRawTemp); {u3}
  ZSetString(nil, N, Result); {u4}
  ZSetString(P, N, U); {u5}
  ZSetString(P, N, W); {u6}
  ZSetString(P, N, Result, 65001); {u7}
end;
function TEscaper.AsAnsi(P: PAnsiChar; L: Cardinal): AnsiString;
begin
  ZSetString(P, L, Result); {u8}
end;
end.
)",
     {{"ZSetString", "d4", "u1"},
      {"!ZSetString", "d2", "u1"},
      {"!ZSetString", "d1", "u1"},
      {"ZSetString", "d4", "u2"},
      {"ZSetString", "d4", "u3"},
      {"!ZSetString", "d2", "u3"},
      {"ZSetString", "d4", "u4"},
      {"ZSetString", "d2", "u5"},
      {"ZSetString", "d3", "u6"},
      {"ZSetString", "d5", "u7"},
      {"ZSetString", "d1", "u8"},
      {"!ZSetString", "d2", "u8"}}},
    // A text literal joined to a string is of that string's type: the
    // connection's statements built of a literal and a name go to the
    // overload of the name's string kind, in the class that overrides both
    // overloads and in one that declares them.
    {"ATextJoinedToAStringIsOfTheStringsType",
     {},
     R"(unit Main;
interface
type
  TZLoggingCategory = (lcOther, lcTransaction);
  TZAbstractDbcConnection = class
    procedure ExecuteImmediat(const SQL: RawByteString; LoggingCategory: TZLoggingCategory); overload; virtual; {d1}
    procedure ExecuteImmediat(const SQL: UnicodeString; LoggingCategory: TZLoggingCategory); overload; virtual; {d2}
  end;
  TZOracleConnection = class(TZAbstractDbcConnection)
    procedure ExecuteImmediat(const SQL: RawByteString; LoggingCategory: TZLoggingCategory); overload; override; {d3}
    procedure ExecuteImmediat(const SQL: UnicodeString; LoggingCategory: TZLoggingCategory); overload; override; {d4}
    procedure InternalSetCatalog(const Catalog: String);
  end;
  TZOracleTransaction = class
    FOwner: TZOracleConnection;
    FRawName: RawByteString;
    procedure Rollback(const SavePoint: string);
  end;
implementation
procedure TZAbstractDbcConnection.ExecuteImmediat(const SQL: RawByteString; LoggingCategory: TZLoggingCategory); begin end;
procedure TZAbstractDbcConnection.ExecuteImmediat(const SQL: UnicodeString; LoggingCategory: TZLoggingCategory); begin end;
procedure TZOracleConnection.ExecuteImmediat(const SQL: RawByteString; LoggingCategory: TZLoggingCategory); begin end;
procedure TZOracleConnection.ExecuteImmediat(const SQL: UnicodeString; LoggingCategory: TZLoggingCategory); begin end;
procedure TZOracleConnection.InternalSetCatalog(const Catalog: String);
begin
  ExecuteImmediat('ALTER SESSION SET CURRENT_SCHEMA = '+Catalog, lcOther); {u1}
  ExecuteImmediat(Catalog + ';', lcOther); {u2}
end;
procedure TZOracleTransaction.Rollback(const SavePoint: string);
begin
  FOwner.ExecuteImmediat('ROLLBACK TO '+SavePoint, lcTransaction); {u3}
  FOwner.ExecuteImmediat('SAVEPOINT '+FRawName, lcTransaction); {u4}
  FOwner.ExecuteImmediat('COMMIT', lcTransaction); {u5}
end;
end.
)",
     {{"ExecuteImmediat", "d4", "u1"},
      {"!ExecuteImmediat", "d3", "u1"},
      {"ExecuteImmediat", "d4", "u2"},
      {"ExecuteImmediat", "d4", "u3"},
      {"!ExecuteImmediat", "d3", "u3"},
      {"ExecuteImmediat", "d3", "u4"},
      {"!ExecuteImmediat", "d4", "u4"},
      {"ExecuteImmediat", "d4", "u5"}}},
    // An outside function's result passed to the run's overloads: Math's
    // RoundTo, FMod and EnsureRange give a real of their first argument's
    // type, IfThen of its second, and Trunc takes it.
    {"AnOutsideResultToTheRunsOverloads",
     {},
     R"(unit Main;
interface
uses
  Math;
type
  TSingleDynArray = array of Single;
  TDoubleDynArray = array of Double;
function Trunc(const X: Extended): Int64; overload; {d1}
function Trunc(const X: Double): Int64; overload; {d2}
function Trunc(const X: Single): Int64; overload; {d3}
procedure Run(const VArray: Pointer; Index: Integer; D: Double; S: Single; E: Extended);
implementation
function Trunc(const X: Extended): Int64; begin Result := System.Trunc(X); end;
function Trunc(const X: Double): Int64; begin Result := System.Trunc(X); end;
function Trunc(const X: Single): Int64; begin Result := System.Trunc(X); end;
procedure Run(const VArray: Pointer; Index: Integer; D: Double; S: Single; E: Extended);
var
  I: Int64;
begin
  I := Trunc(RoundTo(TSingleDynArray(VArray)[Index], 0)); {u1}
  I := Trunc(RoundTo(TDoubleDynArray(VArray)[Index], 0)); {u2}
  I := Trunc(RoundTo(D, -2)); {u3}
  I := Trunc(RoundTo(S, -2)); {u4}
  I := Trunc(RoundTo(E, -2)); {u5}
  I := Trunc(SimpleRoundTo(D, -2)); {u6}
  I := Trunc(FMod(S, 2)); {u7}
  I := Trunc(EnsureRange(D, 0, 1)); {u8}
  I := Trunc(IfThen(Index > 0, D, 0)); {u9}
end;
end.
)",
     {{"Trunc", "d3", "u1"},
      {"Trunc", "d2", "u2"},
      {"Trunc", "d2", "u3"},
      {"Trunc", "d3", "u4"},
      {"Trunc", "d1", "u5"},
      {"Trunc", "d2", "u6"},
      {"Trunc", "d3", "u7"},
      {"Trunc", "d2", "u8"},
      {"Trunc", "d2", "u9"}}},
};

INSTANTIATE_TEST_SUITE_P(StringsAndPointers, BindingStringArguments, ::testing::ValuesIn(kStringArguments), TitleOf);

// A truth value beside a character pointer: the pointer overload takes the
// pointer exactly, whatever form the truth value has (a constant, a
// relation, a negation, a variable, a constant of the unit), in either
// order of declaration, and a string still goes to the string overload.
const TBindCase kTruthValueBesidePointer[] = {
    {"EachFormOfTruthValue",
     {},
     R"(unit Main;
interface
const
  cQuoted = True;
procedure Emit(const S: string; B: Boolean); overload; {d1}
procedure Emit(P: PWideChar; B: Boolean); overload; {d2}
procedure Put(P: PWideChar; B: Boolean); overload; {d3}
procedure Put(const S: string; B: Boolean); overload; {d4}
function ToUni(Year: Word; Buf: PWideChar; const Format: string; Quoted, Negative: Boolean): Byte; overload; {d5}
function ToUni(Year: Word; const Format: string; const Suffix: UnicodeString; Quoted, Negative: Boolean): UnicodeString; overload; {d6}
procedure Run(P: PWideChar; B: Boolean; const S: string; N: Integer; Y: Word);
implementation
procedure Emit(const S: string; B: Boolean); begin end;
procedure Emit(P: PWideChar; B: Boolean); begin end;
procedure Put(P: PWideChar; B: Boolean); begin end;
procedure Put(const S: string; B: Boolean); begin end;
function ToUni(Year: Word; Buf: PWideChar; const Format: string; Quoted, Negative: Boolean): Byte; begin Result := 0; end;
function ToUni(Year: Word; const Format: string; const Suffix: UnicodeString; Quoted, Negative: Boolean): UnicodeString; begin Result := ''; end;
procedure Run(P: PWideChar; B: Boolean; const S: string; N: Integer; Y: Word);
var
  L: Byte;
begin
  Emit(P, True); {u1}
  Emit(P, False); {u2}
  Emit(P, 0 > N); {u3}
  Emit(P, not B); {u4}
  Emit(P, B); {u5}
  Emit(P, cQuoted); {u6}
  Emit(P, cQuoted or B); {u7}
  Emit(S, True); {u8}
  Put(P, True); {u9}
  Put(P, cQuoted); {u10}
  Put(S, False); {u11}
  L := ToUni(Y, P, S, False, True); {u12}
  L := ToUni(Y, P, S, False, 0 > N); {u13}
  L := ToUni(Y, P, S, B, B); {u14}
  L := ToUni(Abs(N), P, S, False, N < 0); {u15}
  L := ToUni(Abs(N), P, S, False, True); {u16}
end;
end.
)",
     {{"Emit", "d2", "u1"}, {"!Emit", "d1", "u1"}, {"Emit", "d2", "u2"}, {"!Emit", "d1", "u2"},
      {"Emit", "d2", "u3"}, {"!Emit", "d1", "u3"}, {"Emit", "d2", "u4"}, {"!Emit", "d1", "u4"},
      {"Emit", "d2", "u5"}, {"!Emit", "d1", "u5"}, {"Emit", "d2", "u6"}, {"!Emit", "d1", "u6"},
      {"Emit", "d2", "u7"}, {"!Emit", "d1", "u7"}, {"Emit", "d1", "u8"}, {"!Emit", "d2", "u8"},
      {"Put", "d3", "u9"},  {"!Put", "d4", "u9"},  {"Put", "d3", "u10"}, {"!Put", "d4", "u10"},
      {"Put", "d4", "u11"}, {"!Put", "d3", "u11"}, {"ToUni", "d5", "u12"}, {"!ToUni", "d6", "u12"},
      {"ToUni", "d5", "u13"}, {"!ToUni", "d6", "u13"}, {"ToUni", "d5", "u14"}, {"!ToUni", "d6", "u14"},
      {"ToUni", "d5", "u15"}, {"!ToUni", "d6", "u15"}, {"ToUni", "d5", "u16"}, {"!ToUni", "d6", "u16"}}},
};

INSTANTIATE_TEST_SUITE_P(TruthValueBesidePointer, BindingStringArguments, ::testing::ValuesIn(kTruthValueBesidePointer),
                         TitleOf);

}  // namespace
}  // namespace orl::testing_parser
