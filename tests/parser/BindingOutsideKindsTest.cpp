// Bindings that hang on the kinds of values of units the run does not
// parse beyond classes, records and basic types: arrays of those units
// (TBytes, TByteDynArray) and their elements, pointers to their arrays,
// class references beside records of those units (TValue), and results of
// their classes' functions (TRttiContext.GetType a TRttiType).

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingOutsideKinds : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingOutsideKinds, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

const TBindCase kOutsideKinds[] = {
    // A checksum over an untyped buffer or a reader callback, a format's
    // Decode of bytes, a raw string or a buffer: an element of a TBytes is
    // a Byte, never a callback; a TBytes, a function's or a field's, is the
    // bytes' overload's.
    {"ArraysOfUnitsNotParsed",
     {},
     R"(unit Main;
interface
uses SysUtils, Classes, Types, DB;
type
  TCRCType = (CRC_8, CRC_24);
  TReadMethod = function(var Buffer; Count: Int32): Int32 of object;
  TFormat = class
  public
    class function Decode(const Data: TBytes): TBytes; overload; {d3}
    class function Decode(const Data: RawByteString): RawByteString; overload; {d4}
    class function Decode(const Data; Size: Integer): RawByteString; overload; {d5}
  end;
function CRCCalc(CRCType: TCRCType; const Buffer; Size: UInt32): UInt32; overload; {d1}
function CRCCalc(CRCType: TCRCType; ReadMethod: TReadMethod; Size: UInt32): UInt32; overload; {d2}
function Checksum(const Data: array of Byte): Cardinal; overload; {d6}
function Checksum(const Data: string): Cardinal; overload; {d7}
procedure Put(Value: Byte); overload; {d8}
procedure Put(const Value: string); overload; {d9}
implementation
class function TFormat.Decode(const Data: TBytes): TBytes; begin Result := Data; end;
class function TFormat.Decode(const Data: RawByteString): RawByteString; begin Result := Data; end;
class function TFormat.Decode(const Data; Size: Integer): RawByteString; begin Result := ''; end;
function CRCCalc(CRCType: TCRCType; const Buffer; Size: UInt32): UInt32; begin Result := 0; end;
function CRCCalc(CRCType: TCRCType; ReadMethod: TReadMethod; Size: UInt32): UInt32; begin Result := 0; end;
function Checksum(const Data: array of Byte): Cardinal; begin Result := 0; end;
function Checksum(const Data: string): Cardinal; begin Result := 0; end;
procedure Put(Value: Byte); begin end;
procedure Put(const Value: string); begin end;
procedure Run(const Source: RawByteString; Field: TField; const Dest: TBytes; Table: PByteArray);
var
  Bytes: TBytes;
  Sizes: TByteDynArray;
  Sum: Cardinal;
begin
  Sum := CRCCalc(CRC_24, Dest[0], Length(Dest)); {u1}
  Sum := CRCCalc(CRC_8, Bytes[1], 1); {u2}
  Bytes := TFormat.Decode(BytesOf(Source)); {u3}
  Bytes := TFormat.Decode(Field.AsBytes); {u4}
  Bytes := TFormat.Decode(TEncoding.UTF8.GetPreamble); {u5}
  Sum := Checksum(Bytes); {u6}
  Sum := Checksum(Sizes); {u7}
  Put(Sizes[0]); {u8}
  Put(Table^[0]); {u9}
  Put(Table[1]); {u10}
end;
end.
)",
     {{"CRCCalc", "d1", "u1"}, {"!CRCCalc", "d2", "u1"}, {"CRCCalc", "d1", "u2"}, {"!CRCCalc", "d2", "u2"},
      {"Decode", "d3", "u3"}, {"!Decode", "d4", "u3"}, {"!Decode", "d5", "u3"},
      {"Decode", "d3", "u4"}, {"!Decode", "d4", "u4"}, {"!Decode", "d5", "u4"},
      {"Decode", "d3", "u5"}, {"!Decode", "d4", "u5"}, {"!Decode", "d5", "u5"},
      {"Checksum", "d6", "u6"}, {"!Checksum", "d7", "u6"}, {"Checksum", "d6", "u7"}, {"!Checksum", "d7", "u7"},
      {"Put", "d8", "u8"}, {"!Put", "d9", "u8"}, {"Put", "d8", "u9"}, {"!Put", "d9", "u9"},
      {"Put", "d8", "u10"}, {"!Put", "d9", "u10"}}},
    // A parameter list takes a class reference as a TClass or any value as
    // a TValue: a class reference, of TClass or of a class of the run, is
    // the TClass overload's; a number only the TValue can take.
    {"ClassReferencesBesideRecordsOfUnitsNotParsed",
     {},
     R"(unit Main;
interface
uses Classes, Rtti;
type
  TNode = class
  end;
  TNodeClass = class of TNode;
  TParams = class
  public
    function MakeParam(const Name: string; Value: TClass): TParams; overload; {d1}
    function MakeParam(const Name: string; const Value: TValue): TParams; overload; {d2}
  end;
implementation
function TParams.MakeParam(const Name: string; Value: TClass): TParams; begin Result := Self; end;
function TParams.MakeParam(const Name: string; const Value: TValue): TParams; begin Result := Self; end;
procedure Run(Params: TParams; NodeClass: TNodeClass; AClass: TClass; Comp: TComponent);
begin
  Params.MakeParam('Node', NodeClass); {u1}
  Params.MakeParam('Class', AClass); {u2}
  Params.MakeParam('Owner', Comp.ClassType); {u3}
  Params.MakeParam('Plain', TNode); {u4}
  Params.MakeParam('Count', 5); {u5}
  Params.MakeParam('Found', GetClass('TNode')); {u6}
  Params.MakeParam('Parent', AClass.ClassParent); {u7}
end;
end.
)",
     {{"MakeParam", "d1", "u1"}, {"!MakeParam", "d2", "u1"}, {"MakeParam", "d1", "u2"}, {"!MakeParam", "d2", "u2"},
      {"MakeParam", "d1", "u3"}, {"!MakeParam", "d2", "u3"}, {"MakeParam", "d1", "u4"}, {"!MakeParam", "d2", "u4"},
      {"MakeParam", "d2", "u5"}, {"!MakeParam", "d1", "u5"}, {"MakeParam", "d1", "u6"}, {"!MakeParam", "d2", "u6"},
      {"MakeParam", "d1", "u7"}, {"!MakeParam", "d2", "u7"}}},
    // Helpers over attributes take a class or an object of the run-time
    // type information; what the context gives for a class is such an
    // object (a TRttiType, a TRttiObject's descendant), never a class.
    {"ResultsOfFunctionsOfClassesNotParsed",
     {},
     R"(unit Main;
interface
uses Classes, SysUtils, Rtti;
type
  TRttiHelper = class
  private
    class var FContext: TRttiContext;
  public
    class function HasAttribute<T: TCustomAttribute>(AClass: TClass): Boolean; overload; static; {d1}
    class function HasAttribute<T: TCustomAttribute>(ARttiObj: TRttiObject): Boolean; overload; static; {d2}
    class procedure ForEach(const ADo: TProc<TCustomAttribute>); static;
    class property Context: TRttiContext read FContext;
  end;
  SingletonAttribute = class(TCustomAttribute)
  end;
implementation
class function TRttiHelper.HasAttribute<T>(AClass: TClass): Boolean; begin Result := False; end;
class function TRttiHelper.HasAttribute<T>(ARttiObj: TRttiObject): Boolean; begin Result := False; end;
class procedure TRttiHelper.ForEach(const ADo: TProc<TCustomAttribute>); begin end;
function IsSingleton(AClass: TClass; Obj: TObject): Boolean;
var
  Context: TRttiContext;
  Found: TCustomAttribute;
begin
  Found := nil;
  TRttiHelper.ForEach(
    procedure (AFilterAttrib: TCustomAttribute)
    begin
      if TRttiHelper.HasAttribute<SingletonAttribute>(TRttiHelper.Context.GetType(AFilterAttrib.ClassType)) then {u5}
        Found := AFilterAttrib;
    end
  );
  Result := TRttiHelper.HasAttribute<SingletonAttribute>(TRttiHelper.Context.GetType(AClass)); {u1}
  Result := TRttiHelper.HasAttribute<SingletonAttribute>(Context.GetType(Obj.ClassType)); {u2}
  Result := TRttiHelper.HasAttribute<SingletonAttribute>(AClass); {u3}
  Result := TRttiHelper.HasAttribute<SingletonAttribute>(Obj.ClassType); {u4}
end;
end.
)",
     {{"HasAttribute", "d2", "u1"}, {"!HasAttribute", "d1", "u1"}, {"HasAttribute", "d2", "u2"},
      {"!HasAttribute", "d1", "u2"}, {"HasAttribute", "d1", "u3"}, {"!HasAttribute", "d2", "u3"},
      {"HasAttribute", "d1", "u4"}, {"!HasAttribute", "d2", "u4"}, {"HasAttribute", "d2", "u5"},
      {"!HasAttribute", "d1", "u5"}}},
    // A base64 helper encodes a stream or a string: a stream of the
    // library, made here or given, is the stream's overload's.
    {"StreamsOfUnitsNotParsed",
     {},
     R"(unit Main;
interface
uses Classes, SysUtils;
type
  TBase64Helper = record
  public
    class function Encode(const AStream: TStream): string; overload; static; {d1}
    class function Encode(const ASource: string): string; overload; static; {d2}
  end;
implementation
class function TBase64Helper.Encode(const AStream: TStream): string; begin Result := ''; end;
class function TBase64Helper.Encode(const ASource: string): string; begin Result := ASource; end;
function EncodeFile(const AFileName: string; Stream: TMemoryStream; Strings: TStrings): string;
var
  LStream: TFileStream;
begin
  LStream := TFileStream.Create(AFileName, fmOpenRead);
  Result := TBase64Helper.Encode(LStream); {u1}
  Result := TBase64Helper.Encode(Stream); {u2}
  Result := TBase64Helper.Encode(Strings.Text); {u3}
  Result := TBase64Helper.Encode( {u4}
    Strings.Text);
end;
end.
)",
     {{"Encode", "d1", "u1"}, {"!Encode", "d2", "u1"}, {"Encode", "d1", "u2"}, {"!Encode", "d2", "u2"},
      {"Encode", "d2", "u3"}, {"!Encode", "d1", "u3"}, {"Encode", "d2", "u4"}}},
    // An XML writer's helper takes an encoding as an object, a code page
    // or a name: a number of the library's objects (a code page, a count)
    // goes to no object of its classes; where no overload takes it, none
    // is linked.
    {"ValuesBesideClassesOfUnitsNotParsed",
     {},
     R"(unit Main;
interface
uses ActiveX, Windows, Classes, SysUtils, Graphics;
type
  THelper = class
  public
    function Encoding(const EncodingObj: TEncoding): THelper; overload; {d1}
    function Encoding(const EncodingCodePage: UINT): THelper; overload; {d2}
    function Encoding(const EncodingName: string): THelper; overload; {d3}
    procedure SetFont(AFont: TFont); overload; {d4}
    procedure SetFont(ASize: Integer); overload; {d5}
    procedure Write(const AEncoding: TEncoding); overload; {d6}
    procedure Write(const ABytes: TBytes); overload; {d7}
    procedure Load(const Name: string; const FileName: string); overload; {d8}
    procedure Load(const Name: string; const AStream: TStream); overload; {d9}
  end;
implementation
function THelper.Encoding(const EncodingObj: TEncoding): THelper;
begin
  Result := Encoding( EncodingObj.CodePage ); {u1}
end;
function THelper.Encoding(const EncodingCodePage: UINT): THelper; begin Result := Self; end;
function THelper.Encoding(const EncodingName: string): THelper; begin Result := Self; end;
procedure THelper.SetFont(AFont: TFont); begin end;
procedure THelper.SetFont(ASize: Integer); begin end;
procedure THelper.Write(const AEncoding: TEncoding); begin end;
procedure THelper.Write(const ABytes: TBytes); begin end;
procedure THelper.Load(const Name: string; const FileName: string); begin end;
procedure THelper.Load(const Name: string; const AStream: TStream); begin end;
procedure Run(H: THelper; Lines: TStrings; Font: TFont);
begin
  H.Encoding(TEncoding.UTF8); {u2}
  H.Encoding(Lines.Count); {u3}
  H.Encoding(TEncoding.UTF8.EncodingName); {u4}
  H.SetFont(Font.Size); {u5}
  H.SetFont(Font); {u6}
  H.Write(TEncoding.UTF8.GetBytes(Lines.Text)); {u7}
  H.Write(TEncoding.UTF8.Clone); {u8}
  H.Load('Lines', Lines.Count); {u9}
end;
end.
)",
     {{"Encoding", "d2", "u1"}, {"!Encoding", "d1", "u1"}, {"!Encoding", "d3", "u1"},
      {"Encoding", "d1", "u2"}, {"!Encoding", "d2", "u2"}, {"!Encoding", "d3", "u2"},
      {"Encoding", "d2", "u3"}, {"!Encoding", "d1", "u3"}, {"!Encoding", "d3", "u3"},
      {"Encoding", "d3", "u4"}, {"!Encoding", "d1", "u4"}, {"!Encoding", "d2", "u4"},
      {"SetFont", "d5", "u5"}, {"!SetFont", "d4", "u5"}, {"SetFont", "d4", "u6"}, {"!SetFont", "d5", "u6"},
      {"!Write", "d6", "u7"}, {"Write", "d6", "u8"}, {"!Write", "d7", "u8"},
      {"!Load", "d8", "u9"}, {"!Load", "d9", "u9"}}},
};
INSTANTIATE_TEST_SUITE_P(OutsideKinds, BindingOutsideKinds, ::testing::ValuesIn(kOutsideKinds), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
