// Arguments whose type decides among a library's own overloads, run end to
// end on a library folder, written as ZeosLib writes them:
// - Ord(X) is an integer of X's own size, so IntToStr(Ord(C)) of a
//   WideChar calls the Word overload and AddOrd(Ord(P <> nil)) the Byte
//   one, while Ord of an enumeration stays an Integer, whatever its count
//   of values;
// - a string value never goes to a character pointer: Trim(S) of a unit
//   whose Trim overloads all take a PAnsiChar or PWideChar is SysUtils'
//   Trim, which the run does not hold, so the call links none of them;
//   but where one overload alone takes the call's number of arguments
//   (Strip(S) of Strip(P: PAnsiChar)), that one is the call's.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/console/RoutineCalls.h"

namespace orl::test {
namespace {

constexpr long long kTimeLimitMs = 60000;

const std::map<std::string, std::string> kUnits = {
    {"Ords.pas", R"(unit Ords;

interface

type
  TKind = (kA, kB, kC);
  THolder = record
    Kind: TKind;
  end;

function IntToStr(Value: Integer): String; overload;
function IntToStr(Value: ShortInt): String; overload;
function IntToStr(Value: Byte): String; overload;
function IntToStr(Value: SmallInt): String; overload;
function IntToStr(Value: Word): String; overload;
function IntToStr(Value: Cardinal): String; overload;
function IntToStr(const Value: Int64): String; overload;
function IntToStr(const Value: UInt64): String; overload;

procedure AddOrd(Value: Byte; var Result: RawByteString); overload;
procedure AddOrd(Value: Word; var Result: RawByteString); overload;
procedure AddOrd(Value: Integer; var Result: RawByteString); overload;
procedure AddOrd(const Value: Int64; var Result: RawByteString); overload;

function EnumConst: string;
function EnumVar(K: TKind): string;
function EnumField(const H: THolder): string;
function WideVar(C: WideChar): string;
function AnsiVar(C: AnsiChar): string;
function BoolVar(B: Boolean): string;
function Int64Var(I: Int64): string;
function WordVar(W: Word): string;
function Compared(P: Pointer): string;
function InSet(C: AnsiChar): string;
function Summed(C: WideChar; N: Integer): string;
procedure Written(P: Pointer; var S: RawByteString);
function OfString(const S: string): string;
function OfAnsiString(const S: AnsiString): string;
function OfBytes(const B: array of Byte; const K: array of TKind): string;

implementation

function IntToStr(Value: Integer): String; begin Result := ''; end;
function IntToStr(Value: ShortInt): String; begin Result := ''; end;
function IntToStr(Value: Byte): String; begin Result := ''; end;
function IntToStr(Value: SmallInt): String; begin Result := ''; end;
function IntToStr(Value: Word): String; begin Result := ''; end;
function IntToStr(Value: Cardinal): String; begin Result := ''; end;
function IntToStr(const Value: Int64): String; begin Result := ''; end;
function IntToStr(const Value: UInt64): String; begin Result := ''; end;

procedure AddOrd(Value: Byte; var Result: RawByteString); begin end;
procedure AddOrd(Value: Word; var Result: RawByteString); begin end;
procedure AddOrd(Value: Integer; var Result: RawByteString); begin end;
procedure AddOrd(const Value: Int64; var Result: RawByteString); begin end;

function EnumConst: string; begin Result := ' WHEN 1 THEN ' + IntToStr(Ord(kB)) + ' END'; end;
function EnumVar(K: TKind): string; begin Result := IntToStr(Ord(K)); end;
function EnumField(const H: THolder): string; begin Result := IntToStr(Ord(H.Kind)); end;
function WideVar(C: WideChar): string; begin Result := '&#' + IntToStr(Ord(C)) + ';'; end;
function AnsiVar(C: AnsiChar): string; begin Result := IntToStr(Ord(C)); end;
function BoolVar(B: Boolean): string; begin Result := IntToStr(Ord(B)); end;
function Int64Var(I: Int64): string; begin Result := IntToStr(Ord(I)); end;
function WordVar(W: Word): string; begin Result := IntToStr(Ord(W)); end;
function Compared(P: Pointer): string; begin Result := IntToStr(Ord(P <> nil)); end;
function InSet(C: AnsiChar): string; begin Result := IntToStr(Ord(C in ['a', 'b'])); end;
function Summed(C: WideChar; N: Integer): string; begin Result := IntToStr(Ord(C) + N); end;
procedure Written(P: Pointer; var S: RawByteString); begin AddOrd(Ord(P <> nil), S); end;
function OfString(const S: string): string; begin Result := '&#' + IntToStr(Ord(S[1])) + ';'; end;
function OfAnsiString(const S: AnsiString): string; begin Result := IntToStr(Ord(S[1])); end;
function OfBytes(const B: array of Byte; const K: array of TKind): string;
begin
  Result := IntToStr(Ord(B[0])) + IntToStr(Ord(K[0]));
end;

end.
)"},
    {"ZSys.pas", R"(unit ZSys;

interface

procedure Trim(var L: NativeUInt; var P: PAnsiChar); overload;
function Trim(P: PAnsiChar; L: Integer): RawByteString; overload;
function Trim(P: PAnsiChar): RawByteString; overload;
function Trim(P: PWideChar; L: Integer): UnicodeString; overload;
function Trim(P: PWideChar): UnicodeString; overload;
function Strip(P: PAnsiChar): RawByteString; overload;
function Strip(P: PAnsiChar; L: Integer): RawByteString; overload;

implementation

procedure Trim(var L: NativeUInt; var P: PAnsiChar); begin end;
function Trim(P: PAnsiChar; L: Integer): RawByteString; begin Result := ''; end;
function Trim(P: PAnsiChar): RawByteString; begin Result := ''; end;
function Trim(P: PWideChar; L: Integer): UnicodeString; begin Result := ''; end;
function Trim(P: PWideChar): UnicodeString; begin Result := ''; end;
function Strip(P: PAnsiChar): RawByteString; begin Result := ''; end;
function Strip(P: PAnsiChar; L: Integer): RawByteString; begin Result := ''; end;

end.
)"},
    {"Trims.pas", R"(unit Trims;

interface

uses SysUtils, Classes, ZSys;

type
  TOwner = class
    FNames: string;
    procedure SetNames(const Value: string);
  end;

function OfParam(const Value: string): string;
function OfField(O: TOwner): string;
function OfStrings(L: TStrings): string;
function OfCopy(const S: string): string;
function OfPointer(P: PAnsiChar): RawByteString;
function OfBuffer(P: PWideChar; L: Integer): UnicodeString;
function OfOnlyOne(const S: string): string;

implementation

procedure TOwner.SetNames(const Value: string); begin FNames := Trim(Value); end;
function OfParam(const Value: string): string; begin Result := Trim(Value); end;
function OfField(O: TOwner): string; begin Result := Trim(O.FNames); end;
function OfStrings(L: TStrings): string; begin Result := Trim(L.Strings[0]); end;
function OfCopy(const S: string): string; begin Result := Trim(Copy(S, 1, 2)); end;
function OfPointer(P: PAnsiChar): RawByteString; begin Result := Trim(P); end;
function OfBuffer(P: PWideChar; L: Integer): UnicodeString; begin Result := Trim(P, L); end;
function OfOnlyOne(const S: string): string; begin Result := Strip(S); end;

end.
)"},
};

class OrdinalAndStringArguments : public TOverloadCallSuite<OrdinalAndStringArguments> {
public:
    static TLibraryCalls* MakeRun() { return new TLibraryCalls("Args", kUnits, kTimeLimitMs); }
};

TEST_P(OrdinalAndStringArguments, TheCallGoesWhereTheArgumentsTypeSendsIt) { ExpectCallsItsOverload(*Run, GetParam()); }

const TOverloadCall kCases[] = {
    // An enumeration's Ord is an Integer, of a constant, a variable or a field.
    {"EnumConst", "Ords.IntToStr(Integer)", "Ords.IntToStr(Byte)"},
    {"EnumVar", "Ords.IntToStr(Integer)", "Ords.IntToStr(Byte)"},
    {"EnumField", "Ords.IntToStr(Integer)", "Ords.IntToStr(Byte)"},
    // Of a character, a truth value or an integer: of its own size.
    {"WideVar", "Ords.IntToStr(Word)", "Ords.IntToStr(Integer)"},
    {"AnsiVar", "Ords.IntToStr(Byte)", "Ords.IntToStr(Integer)"},
    {"BoolVar", "Ords.IntToStr(Byte)", "Ords.IntToStr(Integer)"},
    {"Int64Var", "Ords.IntToStr(const Int64)", "Ords.IntToStr(Integer)"},
    {"WordVar", "Ords.IntToStr(Word)", "Ords.IntToStr(Integer)"},
    // Of a string's character or an array's item.
    {"OfString", "Ords.IntToStr(Word)", "Ords.IntToStr(Integer)"},
    {"OfAnsiString", "Ords.IntToStr(Byte)", "Ords.IntToStr(Word)"},
    {"OfBytes", "Ords.IntToStr(Byte)", "Ords.IntToStr(Word)"},
    // A comparison is a truth value.
    {"Compared", "Ords.IntToStr(Byte)", "Ords.IntToStr(Integer)"},
    {"InSet", "Ords.IntToStr(Byte)", "Ords.IntToStr(Integer)"},
    {"Written", "Ords.AddOrd(Byte; var RawByteString)", "Ords.AddOrd(Integer; var RawByteString)"},
    // Arithmetic on it computes in Integer.
    {"Summed", "Ords.IntToStr(Integer)", "Ords.IntToStr(Word)"},
    // A string for Trim: none of ZSys' character pointer overloads.
    {"TOwner.SetNames", "", "ZSys.Trim(PAnsiChar)"},
    {"OfParam", "", "ZSys.Trim(PAnsiChar)"},
    {"OfField", "", "ZSys.Trim(PAnsiChar)"},
    {"OfStrings", "", "ZSys.Trim(PAnsiChar)"},
    {"OfCopy", "", "ZSys.Trim(PAnsiChar)"},
    // A character pointer: ZSys' own.
    {"OfPointer", "ZSys.Trim(PAnsiChar)", "ZSys.Trim(PWideChar)"},
    {"OfBuffer", "ZSys.Trim(PWideChar; Integer)", "ZSys.Trim(PAnsiChar)"},
    // The one overload that takes one argument is the call's.
    {"OfOnlyOne", "ZSys.Strip(PAnsiChar)", "ZSys.Strip(PAnsiChar; Integer)"},
};

INSTANTIATE_TEST_SUITE_P(Arguments, OrdinalAndStringArguments, ::testing::ValuesIn(kCases), OverloadCallName);

}  // namespace
}  // namespace orl::test
