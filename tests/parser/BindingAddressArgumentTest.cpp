// Bindings of calls among overloads whose argument is an address: "@"
// before a designator gives a pointer whatever the designator ends in, an
// element of an array (@Buf[I]), a member of one (@List[I].D1), an element
// of a cast to an array type (@TArr(Value)[I].D1), so the arguments after it
// choose among the overloads; and no pointer goes to a var parameter of an
// array type.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingAddressArgument : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingAddressArgument, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

const TBindCase kAddressArguments[] = {
    // The destination's character type decides between overloads that take
    // the source as an untyped pointer.
    {"AnAddressOfAnElementIsAPointer",
     {},
     R"(unit Main;
interface
type
  TIntArray = array of Integer;
  TGUIDArray = array of TGUID;
procedure Put(Source: Pointer; Dest: PAnsiChar; Quoted: Boolean); overload; {d3}
procedure Put(Source: Pointer; Dest: PWideChar; Quoted: Boolean); overload; {d4}
procedure Put(Source: Pointer; Dest: PAnsiChar); overload; {d1}
procedure Put(Source: Pointer; Dest: PWideChar); overload; {d2}
procedure Run(const Value; N: Integer);
implementation
procedure Put(Source: Pointer; Dest: PAnsiChar; Quoted: Boolean); begin end;
procedure Put(Source: Pointer; Dest: PWideChar; Quoted: Boolean); begin end;
procedure Put(Source: Pointer; Dest: PAnsiChar); begin end;
procedure Put(Source: Pointer; Dest: PWideChar); begin end;
procedure Run(const Value; N: Integer);
var
  I: Integer;
  A: PAnsiChar;
  W: PWideChar;
  Ints: TIntArray;
  Guids: TGUIDArray;
begin
  Put(@Ints[I], A); {u1}
  Put(@Ints[0], A); {u2}
  Put(@Guids[I].D1, A); {u3}
  Put(@TGUIDArray(Value)[I].D1, A); {u4}
  Put(@TIntArray(Value)[I], W); {u5}
  Put(@Guids[I], W, True); {u6}
  Put(@Ints, A); {u7}
end;
end.
)",
     {{"Put", "d1", "u1"},
      {"!Put", "d2", "u1"},
      {"Put", "d1", "u2"},
      {"!Put", "d2", "u2"},
      {"Put", "d1", "u3"},
      {"!Put", "d2", "u3"},
      {"Put", "d1", "u4"},
      {"!Put", "d2", "u4"},
      {"Put", "d2", "u5"},
      {"!Put", "d1", "u5"},
      {"Put", "d4", "u6"},
      {"Put", "d1", "u7"}}},
    // The same with four arguments, a method's overloads and an element of a
    // record field's array; the address of a routine stays its procedural
    // value, which chooses by the procedural type.
    {"AnAddressOfAnElementIsAPointerForMethods",
     {},
     R"(unit Main;
interface
type
  TOptions = set of (opBrackets, opQuoted);
  TBuf = record
    Bytes: array[0..63] of Byte;
  end;
  TProc = procedure(N: Integer);
  TFunc = function(N: Integer): Integer;
  TWriter = class
    procedure Emit(Source: Pointer; Dest: PAnsiChar; const Options: TOptions); overload; {d1}
    procedure Emit(Source: Pointer; Dest: PAnsiChar; Brackets, Term: Boolean); overload; {d2}
    procedure Emit(Source: Pointer; Dest: PWideChar; const Options: TOptions); overload; {d3}
    procedure Emit(Source: Pointer; Dest: PWideChar; Brackets, Term: Boolean); overload; {d4}
    procedure Hook(P: TProc); overload; {d5}
    procedure Hook(F: TFunc); overload; {d6}
    procedure Run(var B: TBuf; I: Integer);
  end;
procedure Tick(N: Integer);
implementation
procedure Tick(N: Integer); begin end;
procedure TWriter.Emit(Source: Pointer; Dest: PAnsiChar; const Options: TOptions); begin end;
procedure TWriter.Emit(Source: Pointer; Dest: PAnsiChar; Brackets, Term: Boolean); begin end;
procedure TWriter.Emit(Source: Pointer; Dest: PWideChar; const Options: TOptions); begin end;
procedure TWriter.Emit(Source: Pointer; Dest: PWideChar; Brackets, Term: Boolean); begin end;
procedure TWriter.Hook(P: TProc); begin end;
procedure TWriter.Hook(F: TFunc); begin end;
procedure TWriter.Run(var B: TBuf; I: Integer);
var
  A: PAnsiChar;
  W: PWideChar;
begin
  Emit(@B.Bytes[I], A, False, True); {u1}
  Emit(@B.Bytes[I + 1], W, False, True); {u2}
  Self.Emit(@B.Bytes[0], A, []); {u3}
  Hook(@Tick); {u4}
end;
end.
)",
     {{"Emit", "d2", "u1"},
      {"!Emit", "d4", "u1"},
      {"Emit", "d4", "u2"},
      {"!Emit", "d2", "u2"},
      {"Emit", "d1", "u3"},
      {"Hook", "d5", "u4"},
      {"!Hook", "d6", "u4"}}},
    // A pointer, an address or a cast to a pointer type, is no variable
    // of an array type: of overloads that differ by a var array and a
    // pointer parameter it takes the pointer's; a variable of the array's
    // type takes the other.
    {"APointerGoesToNoVarArrayParameter",
     {},
     R"(unit Main;
interface
type
  TBytes = array of Byte;
  TChars = array of WideChar;
  TEncoder = class
    function GetBytes(Chars: PWideChar; Count: Integer; var Bytes: TBytes; Index: Integer): Integer; overload; {d1}
    function GetBytes(Chars: PWideChar; Count: Integer; Bytes: PByte; ByteCount: Integer): Integer; overload; {d2}
    function GetChars(Bytes: PByte; Count: Integer; var Chars: TChars; Index: Integer): Integer; overload; {d3}
    function GetChars(Bytes: PByte; Count: Integer; Chars: PWideChar; CharCount: Integer): Integer; overload; {d4}
    procedure Run(const S: TChars; var Raw: TBytes; P: Pointer; N: Integer);
  end;
implementation
function TEncoder.GetBytes(Chars: PWideChar; Count: Integer; var Bytes: TBytes; Index: Integer): Integer; begin Result := 0; end;
function TEncoder.GetBytes(Chars: PWideChar; Count: Integer; Bytes: PByte; ByteCount: Integer): Integer; begin Result := 0; end;
function TEncoder.GetChars(Bytes: PByte; Count: Integer; var Chars: TChars; Index: Integer): Integer; begin Result := 0; end;
function TEncoder.GetChars(Bytes: PByte; Count: Integer; Chars: PWideChar; CharCount: Integer): Integer; begin Result := 0; end;
procedure TEncoder.Run(const S: TChars; var Raw: TBytes; P: Pointer; N: Integer);
var
  Chars: TChars;
begin
  GetBytes(@S[0], N, PByte(Raw), N); {u1}
  GetBytes(@S[0], N, Raw, 0); {u2}
  GetBytes(@S[0], N, P, N); {u3}
  GetChars(PByte(Raw), N, @Chars[0], N); {u4}
  GetChars(PByte(Raw), N, Chars, 0); {u5}
end;
end.
)",
     {{"GetBytes", "d2", "u1"},
      {"!GetBytes", "d1", "u1"},
      {"GetBytes", "d1", "u2"},
      {"GetBytes", "d2", "u3"},
      {"!GetBytes", "d1", "u3"},
      {"GetChars", "d4", "u4"},
      {"!GetChars", "d3", "u4"},
      {"GetChars", "d3", "u5"}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, BindingAddressArgument, ::testing::ValuesIn(kAddressArguments), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
