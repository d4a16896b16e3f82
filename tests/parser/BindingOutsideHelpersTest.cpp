// Bindings of calls of a class helper's methods for a class of a unit the run
// does not parse (TStreamHelper for Classes' TStream), in units that name the
// class before the helper's unit is read: where the helper's unit stands in an
// implementation uses clause, or where a unit used before it names that unit
// in its own implementation uses. Every unit's TStream is Classes' one, so the
// helper helps it in each unit that uses the helper's unit, and its
// descendants there (a TMemoryStream); a helper of an implementation section
// helps in its own unit only. The one outside TStream is also the one a unit
// named as an ancestor first (TBaseStream = class(TStream)): the helper
// declared in a unit that sees that unit's placeholder helps every unit's,
// also an outside descendant in a unit that never names TStream.
// A record helper of TDateTime helps what an outside function gives (Now).

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingOutsideHelpers : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingOutsideHelpers, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

const char* const kHelper = R"(unit FxHelper;
interface
uses Classes;
type
  TEndian = (eSmall, eBig);
  TStreamHelper = class helper for TStream
    function TryReadHeader(var Header; Size: Integer): Boolean; {d1}
    procedure WriteWord(Value: Word; Endian: TEndian); {d2}
    procedure WriteLongWord(Value: LongWord; Endian: TEndian); {d3}
  end;
implementation
function TStreamHelper.TryReadHeader(var Header; Size: Integer): Boolean;
begin
  Result := Read(Header, Size) = Size;
end;
procedure TStreamHelper.WriteWord(Value: Word; Endian: TEndian);
begin
  WriteBuffer(Value, 2);
end;
procedure TStreamHelper.WriteLongWord(Value: LongWord; Endian: TEndian);
begin
  WriteBuffer(Value, 4);
end;
end.
)";

// The helper's unit named in the implementation uses clause only.
const char* const kImplementationUses = R"(unit FxB;
interface
uses Classes;
procedure SaveTo(Stream: TStream);
implementation
uses FxHelper;
procedure SaveTo(Stream: TStream);
var
  H: array[0..3] of Byte;
begin
  Stream.WriteWord(1, eBig); {u1}
  if Stream.TryReadHeader(H, 4) then {u2}
    Stream.WriteLongWord(2, eSmall); {u3}
end;
end.
)";

// The helper's unit named after a unit that reads it in its implementation.
const char* const kUsedAfter = R"(unit FxA;
interface
uses Classes, FxB, FxHelper;
procedure Write(Stream: TStream);
implementation
procedure Write(Stream: TStream);
begin
  Stream.WriteWord(1, eBig); {u4}
  with Stream do
    WriteLongWord(2, eBig); {u5}
end;
end.
)";

// A helper declared in a unit's implementation section helps there only: a
// unit using that unit reads the stream's own DataString.
const char* const kHiddenHelper = R"(unit FxParser;
interface
uses Classes;
procedure Parse(S: TStringStream);
implementation
type
  TStringStreamHelper = class helper for TStringStream
    function GetDataString: string;
    property DataString: string read GetDataString; {d4}
  end;
function TStringStreamHelper.GetDataString: string;
begin
  Result := '';
end;
procedure Parse(S: TStringStream);
begin
  if S.DataString = '' then {u6}
    Exit;
end;
end.
)";

const char* const kIndexer = R"(unit FxIndexer;
interface
uses Classes, FxParser;
function Load(Stream: TStringStream): string;
implementation
function Load(Stream: TStringStream): string;
begin
  Result := Stream.DataString; {u7}
end;
end.
)";

// A helper of TStream helps its descendants of the unit not parsed too,
// before a member the ancestor has in Free Pascal alone (WriteByte), among
// its overloads by the argument (a character literal, a number); a member
// the descendant declares itself (TStringStream.ReadString) stays its own.
const char* const kDescendants = R"(unit FxBytes;
interface
uses Classes;
type
  TByteHelper = class helper for TStream
    procedure WriteByte(Value: Byte); overload; {d5}
    procedure WriteByte(Value: AnsiChar); overload; {d6}
    function ReadString(Count: Integer): string; {d7}
  end;
procedure Save(M: TMemoryStream; F: TFileStream; S: TStringStream);
implementation
procedure TByteHelper.WriteByte(Value: Byte); begin end;
procedure TByteHelper.WriteByte(Value: AnsiChar); begin end;
function TByteHelper.ReadString(Count: Integer): string; begin Result := ''; end;
procedure Save(M: TMemoryStream; F: TFileStream; S: TStringStream);
begin
  M.WriteByte(';'); {u8}
  M.WriteByte(Ord('x')); {u9}
  F.WriteByte(10); {u10}
  if S.ReadString(4) = '' then {u11}
    M.ReadString(2); {u12}
end;
end.
)";

// TStream first named as an ancestor, in a unit whose implementation uses
// the helper's unit; the helper's unit sees that unit's TStream, the units
// using it see their own.
const char* const kStreamsBase = R"(unit FxStreams;
interface
uses Classes;
type
  TBaseStream = class(TStream)
  end;
implementation
uses FxUtil;
end.
)";

const char* const kStreamsHelper = R"(unit FxUtil;
interface
uses Classes, FxStreams;
type
  TStreamHelper = class helper for TStream
    function ReadByte: Integer; {d8}
    procedure WriteByte(AValue: Byte); {d9}
    function GetCanRead: Boolean;
    property CanRead: Boolean read GetCanRead; {d10}
  end;
implementation
function TStreamHelper.ReadByte: Integer; begin Result := 0; end;
procedure TStreamHelper.WriteByte(AValue: Byte); begin end;
function TStreamHelper.GetCanRead: Boolean; begin Result := True; end;
end.
)";

const char* const kStreamsFilter = R"(unit FxAsn;
interface
uses Classes, FxStreams, FxUtil;
type
  TFilter = class(TBaseStream)
  end;
implementation
end.
)";

// Uses Classes and the helper's unit, not FxStreams: a field, a parameter,
// a class of its own derived from TStream, a with statement.
const char* const kStreamsUser = R"(unit FxGen;
interface
uses Classes, FxAsn, FxUtil;
type
  TOwnStream = class(TStream)
  end;
  TGen = class
    FOut: TStream;
    procedure Run(const AIn: TStream; AOwn: TOwnStream);
  end;
implementation
procedure TGen.Run(const AIn: TStream; AOwn: TOwnStream);
begin
  FOut.WriteByte($00); {u13}
  if AIn.CanRead then {u14}
    AIn.ReadByte; {u15}
  AOwn.WriteByte(1); {u16}
  with AIn do
    ReadByte; {u17}
end;
end.
)";

// SysUtils' functions of a TDateTime (Now, Date, EncodeDate), which the run
// knows by name only, called with or without brackets, then a member of a
// helper the run declares for TDateTime.
const char* const kDateHelper = R"(unit FxDates;
interface
uses SysUtils;
type
  TDateTimeHelper = record helper for TDateTime
    function ToUniversalTime: TDateTime; {d11}
    function Year: Integer; {d12}
  end;
implementation
function TDateTimeHelper.ToUniversalTime: TDateTime; begin Result := Self; end;
function TDateTimeHelper.Year: Integer; begin Result := 0; end;
end.
)";

const char* const kDateUser = R"(unit FxClock;
interface
uses SysUtils, FxDates;
procedure Stamp;
implementation
procedure Take(D: TDateTime); begin end;
procedure Stamp;
var D: TDateTime;
begin
  D := Now.ToUniversalTime(); {u18}
  D := Now.ToUniversalTime; {u19}
  D := Now().ToUniversalTime; {u20}
  Take(Now.ToUniversalTime()); {u21}
  if Date.Year > 0 then {u22}
    D := EncodeDate(2000, 1, 1).ToUniversalTime; {u23}
end;
end.
)";

// Uses the helper's unit, not FxStreams, and names no TStream: Classes'
// TMemoryStream, a field and a local; a unit not using the helper's unit.
const char* const kMemoryStreamUser = R"(unit FxCcm;
interface
uses Classes, SysUtils, FxUtil;
type
  TCcm = class
    FText: TMemoryStream;
    procedure Run(B: Byte);
  end;
implementation
procedure TCcm.Run(B: Byte);
var L: TMemoryStream;
begin
  FText.WriteByte(B); {u24}
  L := TMemoryStream.Create;
  L.WriteByte(B); {u25}
  if L.ReadByte = 0 then ; {u26}
end;
end.
)";

const char* const kMemoryStreamOther = R"(unit FxOther;
interface
uses Classes;
procedure Go(B: Byte);
implementation
procedure Go(B: Byte);
var L: TMemoryStream;
begin
  L := TMemoryStream.Create;
  L.WriteByte(B); {u27}
end;
end.
)";

const TBindCase kOutsideHelpers[] = {
    {"AHelperOfAnOutsideClassHelpsItInEveryUnit",
     {{"FxHelper.pas", kHelper}, {"FxB.pas", kImplementationUses}, {"FxA.pas", kUsedAfter}},
     R"(program Main;
uses FxA;
begin
end.
)",
     {{"WriteWord", "d2", "u1"}, {"TryReadHeader", "d1", "u2"}, {"WriteLongWord", "d3", "u3"},
      {"WriteWord", "d2", "u4"}, {"WriteLongWord", "d3", "u5"}}},
    {"AHelperOfAnImplementationSectionHelpsThereOnly",
     {{"FxParser.pas", kHiddenHelper}, {"FxIndexer.pas", kIndexer}},
     R"(program Main;
uses FxIndexer;
begin
end.
)",
     {{"DataString", "d4", "u6"}, {"!DataString", "d4", "u7"}}},
    {"AHelperOfAnOutsideClassHelpsItsDescendants",
     {{"FxBytes.pas", kDescendants}},
     R"(program Main;
uses FxBytes;
begin
end.
)",
     {{"WriteByte", "d6", "u8"}, {"!WriteByte", "d5", "u8"}, {"WriteByte", "d5", "u9"}, {"WriteByte", "d5", "u10"},
      {"!ReadString", "d7", "u11"}, {"ReadString", "d7", "u12"}}},
    {"AHelperOfAnOutsideAncestorHelpsEveryUnitsTStream",
     {{"FxStreams.pas", kStreamsBase}, {"FxUtil.pas", kStreamsHelper}, {"FxAsn.pas", kStreamsFilter},
      {"FxGen.pas", kStreamsUser}},
     R"(program Main;
uses FxGen;
begin
end.
)",
     {{"WriteByte", "d9", "u13"}, {"CanRead", "d10", "u14"}, {"ReadByte", "d8", "u15"}, {"WriteByte", "d9", "u16"},
      {"ReadByte", "d8", "u17"}}},
    {"AHelperOfAnOutsideAncestorHelpsADescendantWhereItIsNotNamed",
     {{"FxStreams.pas", kStreamsBase}, {"FxUtil.pas", kStreamsHelper}, {"FxCcm.pas", kMemoryStreamUser},
      {"FxOther.pas", kMemoryStreamOther}},
     R"(program Main;
uses FxStreams, FxCcm, FxOther;
begin
end.
)",
     {{"WriteByte", "d9", "u24"}, {"WriteByte", "d9", "u25"}, {"ReadByte", "d8", "u26"}, {"!WriteByte", "d9", "u27"}}},
    {"ARecordHelperOfTDateTimeHelpsAnOutsideFunctionsResult",
     {{"FxDates.pas", kDateHelper}, {"FxClock.pas", kDateUser}},
     R"(program Main;
uses FxClock;
begin
end.
)",
     {{"ToUniversalTime", "d11", "u18"}, {"ToUniversalTime", "d11", "u19"}, {"ToUniversalTime", "d11", "u20"},
      {"ToUniversalTime", "d11", "u21"}, {"Year", "d12", "u22"}, {"ToUniversalTime", "d11", "u23"}}},
};
INSTANTIATE_TEST_SUITE_P(OutsideHelpers, BindingOutsideHelpers, ::testing::ValuesIn(kOutsideHelpers), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
