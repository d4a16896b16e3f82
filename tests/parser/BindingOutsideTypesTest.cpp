// Bindings that hang on the types of names of units the run does not parse:
// constants (Windows' MB_OK, Classes' fmCreate), functions (GetEnumName),
// members of classes and records (Exception.Message, TPoint.X,
// TFontDialog.Font) and objects made of such classes (TFileStream.Create)
// choose among overloads as values of their declared types do; inside a
// with of such an object its names are its own, never the routine's.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingOutsideTypes : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingOutsideTypes, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

const TBindCase kOverloadsOfOutsideValues[] = {
    // A script engine's Define takes numbers and texts; the values are the
    // library's constants and functions.
    {"ConstantsAndFunctionsOfUnitsNotParsed",
     {},
     R"(unit Main;
interface
uses Windows, Messages, Classes, SysUtils, TypInfo;
type
  TMode = (mdRead, mdWrite);
  TScript = class
  public
    procedure Define(const Name: string; Value: Integer); overload; {d1}
    procedure Define(const Name, Value: string); overload; {d2}
    procedure Define(const Name: string; Value: Double); overload; {d3}
  end;
implementation
procedure TScript.Define(const Name: string; Value: Integer); begin end;
procedure TScript.Define(const Name, Value: string); begin end;
procedure TScript.Define(const Name: string; Value: Double); begin end;
procedure Register(S: TScript; M: TMode);
begin
  S.Define('MB_OK', MB_OK); {u1}
  S.Define('fmCreate', fmCreate); {u2}
  S.Define('Mode', GetEnumName(TypeInfo(TMode), Ord(M))); {u3}
  S.Define('WM_USER', WM_USER + 1); {u4}
end;
end.
)",
     {{"Define", "d1", "u1"}, {"!Define", "d2", "u1"}, {"!Define", "d3", "u1"},
      {"Define", "d1", "u2"}, {"!Define", "d2", "u2"}, {"!Define", "d3", "u2"},
      {"Define", "d2", "u3"}, {"!Define", "d1", "u3"}, {"!Define", "d3", "u3"},
      {"Define", "d1", "u4"}, {"!Define", "d2", "u4"}, {"!Define", "d3", "u4"}}},
    // Members of the library's records and classes: a point's coordinates
    // are integers, a quotient of them a real, a message a string.
    {"MembersOfRecordsAndClassesNotParsed",
     {},
     R"(unit Main;
interface
uses Types, Classes, SysUtils;
function Fixed(V: Integer): Integer; overload; {d1}
function Fixed(V: Single): Integer; overload; {d2}
function EncodeString(const S: string): string; overload; {d3}
function EncodeString(const S: AnsiString): AnsiString; overload; {d4}
function EncodeString(S: Integer): string; overload; {d5}
implementation
function Fixed(V: Integer): Integer; begin Result := V; end;
function Fixed(V: Single): Integer; begin Result := Round(V); end;
function EncodeString(const S: string): string; begin Result := S; end;
function EncodeString(const S: AnsiString): AnsiString; begin Result := S; end;
function EncodeString(S: Integer): string; begin Result := ''; end;
procedure Run(const P: TPoint; const R: TRect; Strings: TStrings);
var
  N: Integer;
  T: string;
begin
  N := Fixed(P.X); {u1}
  N := Fixed(R.Left) + Fixed(R.BottomRight.Y); {u2}
  N := Fixed(1 / P.X); {u3}
  T := EncodeString(Strings.Text); {u4}
  T := EncodeString(Strings.Count); {u5}
  try
    N := 0;
  except
    on E: Exception do
      T := EncodeString(E.Message); {u6}
  end;
end;
end.
)",
     {{"Fixed", "d1", "u1"}, {"!Fixed", "d2", "u1"}, {"Fixed", "d1", "u2"}, {"!Fixed", "d2", "u2"},
      {"Fixed", "d2", "u3"}, {"!Fixed", "d1", "u3"},
      {"EncodeString", "d3", "u4"}, {"!EncodeString", "d4", "u4"}, {"!EncodeString", "d5", "u4"},
      {"EncodeString", "d5", "u5"}, {"!EncodeString", "d3", "u5"}, {"!EncodeString", "d4", "u5"},
      {"EncodeString", "d3", "u6"}, {"!EncodeString", "d4", "u6"}, {"!EncodeString", "d5", "u6"}}},
    // Objects of the library's classes: a file stream is a TStream, never a
    // string nor a class of the run; a font dialog's font is a TFont.
    {"ObjectsOfClassesNotParsed",
     {},
     R"(unit Main;
interface
uses Classes, Graphics, Dialogs, Forms;
type
  TArchive = class
  end;
function HasHeader(S: TStream): Boolean; overload; {d1}
function HasHeader(const FileName: string): Boolean; overload; {d2}
function HasHeader(A: TArchive): Boolean; overload; {d3}
procedure ReadFont(const Key: string; F: TFont); overload; {d4}
procedure ReadFont(const Key: string; var Size: Integer); overload; {d5}
procedure ReadFont(const Key, Name: string); overload; {d6}
implementation
function HasHeader(S: TStream): Boolean; begin Result := False; end;
function HasHeader(const FileName: string): Boolean; begin Result := False; end;
function HasHeader(A: TArchive): Boolean; begin Result := False; end;
procedure ReadFont(const Key: string; F: TFont); begin end;
procedure ReadFont(const Key: string; var Size: Integer); begin end;
procedure ReadFont(const Key, Name: string); begin end;
procedure Run(const Path: string; Comp: TComponent; Dialog: TFontDialog);
begin
  if HasHeader(TFileStream.Create(Path, fmOpenRead)) then {u1}
    Exit;
  if HasHeader(TMemoryStream.Create) then {u2}
    Exit;
  ReadFont('F', TFontDialog(Comp).Font); {u3}
  ReadFont('E', TForm(Comp).Font); {u6}
  ReadFont('G', Dialog.Font); {u4}
  ReadFont('H', Dialog.Font.Name); {u5}
end;
end.
)",
     {{"HasHeader", "d1", "u1"}, {"!HasHeader", "d2", "u1"}, {"!HasHeader", "d3", "u1"},
      {"HasHeader", "d1", "u2"}, {"!HasHeader", "d2", "u2"}, {"!HasHeader", "d3", "u2"},
      {"ReadFont", "d4", "u3"}, {"!ReadFont", "d5", "u3"}, {"!ReadFont", "d6", "u3"},
      {"ReadFont", "d4", "u4"}, {"!ReadFont", "d5", "u4"}, {"!ReadFont", "d6", "u4"},
      {"ReadFont", "d6", "u5"}, {"!ReadFont", "d4", "u5"}, {"!ReadFont", "d5", "u5"},
      {"ReadFont", "d4", "u6"}, {"!ReadFont", "d5", "u6"}, {"!ReadFont", "d6", "u6"}}},
    // An element of a list of the library read through its default property
    // is no list: it is what that property gives (a string of a TStrings);
    // where the table gives none, nothing decides.
    {"ElementsOfListsOfClassesNotParsed",
     {},
     R"(unit Main;
interface
uses Classes, Grids;
procedure Show(const S: string); overload; {d1}
procedure Show(L: TStrings); overload; {d2}
implementation
procedure Show(const S: string); begin end;
procedure Show(L: TStrings); begin end;
procedure Run(Names: TStringList; Rows: TStringGrid);
begin
  Show(Names[0]); {u1}
  Show(Names.Strings[1]); {u2}
  Show(Names); {u3}
  Show(Rows[0]); {u4}
end;
end.
)",
     {{"Show", "d1", "u1"}, {"!Show", "d2", "u1"}, {"Show", "d1", "u2"}, {"!Show", "d2", "u2"}, {"Show", "d2", "u3"},
      {"!Show", "d1", "u3"}, {"!Show", "d1", "u4"}, {"!Show", "d2", "u4"}}},
    // Types of those units that rename a basic one: a file name is a string,
    // a DWORD a Cardinal.
    {"TypesRenamingBasicTypes",
     {},
     R"(unit Main;
interface
uses Windows, SysUtils, Classes;
procedure StreamCompress(const Source, Dest: string); overload; {d1}
procedure StreamCompress(Source, Dest: TStream); overload; {d2}
procedure Post(Msg: Cardinal; const Text: string); overload; {d3}
procedure Post(const Name, Text: string); overload; {d4}
implementation
procedure StreamCompress(const Source, Dest: string); begin end;
procedure StreamCompress(Source, Dest: TStream); begin end;
procedure Post(Msg: Cardinal; const Text: string); begin end;
procedure Post(const Name, Text: string); begin end;
procedure Run(const SourceFile, DestFile: TFileName; Code: DWORD; Wnd: HWND);
begin
  StreamCompress(SourceFile, DestFile); {u1}
  Post(Code, 'x'); {u2}
end;
end.
)",
     {{"StreamCompress", "d1", "u1"}, {"!StreamCompress", "d2", "u1"}, {"Post", "d3", "u2"}, {"!Post", "d4", "u2"}}},
    // A colour is an Integer, but where the overloads take TColor the name
    // decides nothing and the bitmap does.
    {"ARenamedTypeBesideParametersOfItsName",
     {},
     R"(unit Main;
interface
uses Windows, Graphics, GR32;
procedure Rotate(Bmp: TBitmap32; Angle: Single; AdjustSize: Boolean = True; BkColor: TColor = clPurple); overload; {d1}
procedure Rotate(Bmp: TBitmap; Angle: Single; AdjustSize: Boolean = True; BkColor: TColor = clPurple); overload; {d2}
implementation
procedure Rotate(Bmp: TBitmap32; Angle: Single; AdjustSize: Boolean; BkColor: TColor); begin end;
procedure Rotate(Bmp: TBitmap; Angle: Single; AdjustSize: Boolean; BkColor: TColor); begin end;
procedure Run(Bmp: TBitmap; Angle: Single; AdjustSize: Boolean; BkColor: TColor);
var Dest: TBitmap32;
begin
  Rotate(Dest, Angle, AdjustSize, BkColor); {u1}
end;
end.
)",
     {{"Rotate", "d1", "u1"}, {"!Rotate", "d2", "u1"}}},
    // A class of the table named for its class members (TEncoding.UTF8,
    // TEncoding.ANSI) gives them the types the table does, and so the
    // members read from them: a writer's Append takes their text or bytes.
    {"ClassMembersOfAClassNamedByItsName",
     {},
     R"(unit Main;
interface
uses SysUtils;
type
  TWriter = record
    procedure Append(const AValue; const ASize: Integer); overload; {d1}
    procedure Append(const AValue: Char); overload; {d2}
    procedure Append(const AValue: String); overload; {d3}
    procedure Append(const AValue: Integer); overload; {d4}
    procedure Append(const AValue: TBytes); overload; {d5}
  end;
function Encode64(const Bytes: TBytes): TBytes;
implementation
procedure TWriter.Append(const AValue; const ASize: Integer); begin end;
procedure TWriter.Append(const AValue: Char); begin end;
procedure TWriter.Append(const AValue: String); begin end;
procedure TWriter.Append(const AValue: Integer); begin end;
procedure TWriter.Append(const AValue: TBytes); begin end;
function Encode64(const Bytes: TBytes): TBytes; begin Result := Bytes; end;
procedure Run(var Output: TWriter; const Bytes: TBytes; const S: string);
begin
  Output.Append(TEncoding.ANSI.GetString(Encode64(Bytes))); {u1}
  Output.Append(TEncoding.UTF8.GetPreamble); {u2}
  Output.Append(TEncoding.UTF8.CodePage); {u3}
end;
end.
)",
     {{"Append", "d3", "u1"}, {"!Append", "d2", "u1"}, {"!Append", "d5", "u1"},
      {"Append", "d5", "u2"}, {"!Append", "d3", "u2"}, {"Append", "d4", "u3"}, {"!Append", "d3", "u3"}}},
    // The Windows API's records, their other names and its messages'
    // records are of the table too, as its functions' results are.
    {"RecordsAndFunctionsOfTheWindowsApi",
     {},
     R"(unit Main;
interface
uses Windows, Messages;
type
  TScroller = class
    procedure Scroll(const Delta: Integer); overload; {d1}
    procedure Scroll(const Name: string); overload; {d2}
    procedure WMVScroll(var Message: TWMVScroll); message WM_VSCROLL;
  end;
procedure Measure(S: TScroller; const Header: TBitmapInfoHeader);
implementation
procedure TScroller.Scroll(const Delta: Integer); begin end;
procedure TScroller.Scroll(const Name: string); begin end;
procedure TScroller.WMVScroll(var Message: TWMVScroll);
begin
  Scroll(Message.Pos); {u1}
end;
procedure Measure(S: TScroller; const Header: TBitmapInfoHeader);
begin
  S.Scroll(Header.biWidth); {u2}
  S.Scroll(GetLastError); {u3}
end;
end.
)",
     {{"Scroll", "d1", "u1"}, {"!Scroll", "d2", "u1"}, {"Scroll", "d1", "u2"}, {"!Scroll", "d2", "u2"},
      {"Scroll", "d1", "u3"}, {"!Scroll", "d2", "u3"}}},
    // Its members whose overloads differ in their results are of the
    // result of those that take as many arguments (TEncoding's GetBytes of
    // a string a TBytes, of five arguments an Integer).
    {"OverloadedMembersOfDifferentResultsByTheirArguments",
     {},
     R"(unit Main;
interface
uses SysUtils;
type
  TDECPasswordHash = class
  public
    function GetDigestInCryptFormat(const Password: string; const Salt: string): string; overload; {d1}
    function GetDigestInCryptFormat(Password: TBytes; const Salt: string): string; overload; {d2}
    function Count(const Bytes: TBytes): Integer; overload; {d3}
    function Count(const Written: Integer): Integer; overload; {d4}
  end;
implementation
function TDECPasswordHash.GetDigestInCryptFormat(const Password: string; const Salt: string): string;
begin
  Result := GetDigestInCryptFormat(TEncoding.UTF8.GetBytes(Password), Salt); {u1}
end;
function TDECPasswordHash.GetDigestInCryptFormat(Password: TBytes; const Salt: string): string;
var
  Chars: TCharArray;
begin
  Result := Salt;
  Count(TEncoding.UTF8.GetBytes(Chars, 0, 1, Password, 0)); {u2}
  Count(TEncoding.ANSI.GetBytes(Salt)); {u3}
end;
function TDECPasswordHash.Count(const Bytes: TBytes): Integer; begin Result := Length(Bytes); end;
function TDECPasswordHash.Count(const Written: Integer): Integer; begin Result := Written; end;
end.
)",
     {{"GetDigestInCryptFormat", "d2", "u1"}, {"!GetDigestInCryptFormat", "d1", "u1"},
      {"Count", "d4", "u2"}, {"!Count", "d3", "u2"}, {"Count", "d3", "u3"}, {"!Count", "d4", "u3"}}},
};
INSTANTIATE_TEST_SUITE_P(OverloadsOfOutsideValues, BindingOutsideTypes, ::testing::ValuesIn(kOverloadsOfOutsideValues),
                         TitleOf);

const TBindCase kWithOfOutsideObjects[] = {
    // Name inside a with of a component of the run is the component's, which
    // it inherits from TComponent, not the routine's parameter of that name;
    // a protected member of a panel (Changed) is not seen from another
    // class: the local is meant. A field read through a dereferenced result
    // is the record's.
    {"AncestorsMembersAndDereferencedResults",
     {},
     R"(unit Main;
interface
uses Classes, Controls, ExtCtrls;
type
  PPyObject = ^TPyObject;
  PPyTypeObject = Pointer;
  TPyObject = record
    ob_refcnt: NativeInt;
    ob_type: PPyTypeObject; {d2}
  end;
  TPyEngine = class(TComponent)
  public
    function Extract(V: Pointer): PPyObject;
    procedure Check(T: PPyTypeObject; Strict: Boolean); overload;
    procedure Check(const Name: string; Strict: Boolean); overload;
  end;
  TReport = class
  private
    FEngine: TPyEngine;
    FPanel: TPanel;
  public
    procedure Build(const Name: string); {d1}
    procedure Mark(Done: Boolean);
  end;
implementation
function TPyEngine.Extract(V: Pointer): PPyObject; begin Result := V; end;
procedure TPyEngine.Check(T: PPyTypeObject; Strict: Boolean); begin end;
procedure TPyEngine.Check(const Name: string; Strict: Boolean); begin end;
procedure TReport.Build(const Name: string);
var
  Caption: string;
begin
  with FEngine do
    Caption := Name; {u1}
  with FEngine do
  begin
    Check(Extract(nil)^.ob_type, True); {u2}
    Check(PPyObject(Extract(nil))^.ob_type, False); {u6}
    Caption := Caption + Name; {u3}
  end;
  Caption := Name; {u4}
end;
procedure TReport.Mark(Done: Boolean);
var
  Changed: Boolean; {d3}
begin
  Changed := False;
  with FPanel do
    Changed := not Done; {u5}
end;
end.
)",
     {{"!Name", "d1", "u1"}, {"ob_type", "d2", "u2"}, {"!Name", "d1", "u3"}, {"Name", "d1", "u4"},
      {"Changed", "d3", "u5"}, {"ob_type", "d2", "u6"}}},
    // A record of a unit not parsed opened by a with over a cast pointer:
    // its Name is its own, not the record of the run's that shares it.
    {"RecordsOfUnitsNotParsed",
     {},
     R"(unit Main;
interface
uses TypInfo;
type
  TPropData = record
    Name: string; {d1}
    function NameLength: Integer;
    function KindOf(Info: Pointer): Integer;
  end;
implementation
function TPropData.NameLength: Integer;
begin
  with PPropInfo(@Self)^ do
    Result := Length(Name); {u1}
  Result := Result + Length(Name); {u2}
end;
function TPropData.KindOf(Info: Pointer): Integer;
begin
  with PTypeInfo(Info)^ do
    Result := Length(Name); {u3}
end;
end.
)",
     {{"!Name", "d1", "u1"}, {"Name", "d1", "u2"}, {"!Name", "d1", "u3"}}},
    // A record of those units whose fields the table gives (WordRec: Lo and
    // Hi) opens those alone: the record's own fields stay its own.
    {"FieldsOfRecordsOfUnitsNotParsed",
     {},
     R"(unit Main;
interface
uses SysUtils;
type
  TSegmentHeader = record
  private
    function GetDataSize: Word;
    procedure SetDataSize(const Value: Word);
  public
    DataSizeHi, DataSizeLo: Byte; {d1}
    Hi: Byte; {d2}
    property DataSize: Word read GetDataSize write SetDataSize;
  end;
implementation
function TSegmentHeader.GetDataSize: Word;
begin
  Result := DataSizeLo or (DataSizeHi shl 8);
end;
procedure TSegmentHeader.SetDataSize(const Value: Word);
begin
  with WordRec(Value) do
  begin
    DataSizeHi := Hi; {u1}
    DataSizeLo := Lo; {u2}
  end;
end;
end.
)",
     {{"DataSizeHi", "d1", "u1"}, {"!Hi", "d2", "u1"}, {"DataSizeLo", "d1", "u2"}}},
    // A function of an ancestor outside the run whose result is such a
    // record (ScreenToClient gives a TPoint): X and Y are the point's, the
    // control's own method its own.
    {"ResultsOfAncestorsFunctions",
     {},
     R"(unit Main;
interface
uses Classes, Controls, Types;
type
  TTree = class(TCustomControl)
  public
    X: Integer; {d1}
    function NodeAt(AX, AY: Integer): TObject; {d2}
    procedure DragOver;
  end;
implementation
function TTree.NodeAt(AX, AY: Integer): TObject; begin Result := nil; end;
procedure TTree.DragOver;
var
  P: TPoint;
  Node: TObject;
begin
  with ScreenToClient(P) do Node := NodeAt(X, Y); {u1}
  Node := NodeAt(X, 0); {u2}
end;
end.
)",
     {{"NodeAt", "d2", "u1"}, {"!X", "d1", "u1"}, {"NodeAt", "d2", "u2"}, {"X", "d1", "u2"}}},
};
INSTANTIATE_TEST_SUITE_P(WithOfOutsideObjects, BindingOutsideTypes, ::testing::ValuesIn(kWithOfOutsideObjects),
                         TitleOf);

}  // namespace
}  // namespace orl::testing_parser
