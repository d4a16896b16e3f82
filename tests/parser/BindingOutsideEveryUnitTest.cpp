// Bindings that hang on the classes, records and pointer types of every
// unit of the run-time library, not only of the few whose names the run
// knows best: a record of FmtBCD reached through its pointer type, a class
// of IniFiles or Contnrs and its ancestor of Classes, a function of ComObj,
// the overloads of Math's Min and Max chosen by their arguments, System's
// pointer types dereferenced, and TypInfo's chains of pointers as Delphi
// declares them.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingOutsideEveryUnit : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingOutsideEveryUnit, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

const TBindCase kEveryUnit[] = {
    // A database driver copies a decimal value from its buffer: the fields
    // of FmtBCD's record, through its pointer type or a variable.
    {"RecordsOfEveryUnit",
     {},
     R"(unit Main;
interface
uses SysUtils, FmtBCD;
procedure Put(Value: Integer); overload; {d1}
procedure Put(const Value: string); overload; {d2}
implementation
procedure Put(Value: Integer); begin end;
procedure Put(const Value: string); begin end;
procedure Run(Buffer: Pointer; var B: TBCD);
begin
  Put(PBCD(Buffer)^.Precision); {u1}
  Put(B.SignSpecialPlaces); {u2}
  Put(BcdToStr(PBCD(Buffer)^)); {u3}
  Put(BcdPrecision(B)); {u4}
end;
end.
)",
     {{"Put", "d1", "u1"}, {"!Put", "d2", "u1"}, {"Put", "d1", "u2"}, {"!Put", "d2", "u2"},
      {"Put", "d2", "u3"}, {"!Put", "d1", "u3"}, {"Put", "d1", "u4"}, {"!Put", "d2", "u4"}}},
    // A driver converts a decimal to a number through its text: FmtBCD's
    // texts are strings, which go to the string overload, not to the
    // pointer's.
    {"TextsOfRecordsOfEveryUnit",
     {},
     R"(unit Main;
interface
uses System.SysUtils, Data.FmtBcd;
function UnicodeToUInt64Def(const S: UnicodeString; const Default: UInt64): UInt64; overload; {d1}
function UnicodeToUInt64Def(const S: PWideChar; const Default: UInt64): UInt64; overload; {d2}
implementation
function UnicodeToUInt64Def(const S: UnicodeString; const Default: UInt64): UInt64; begin Result := Default; end;
function UnicodeToUInt64Def(const S: PWideChar; const Default: UInt64): UInt64; begin Result := Default; end;
function BCD2UInt64(const Value: TBCD): UInt64;
begin
  Result := UnicodeToUInt64Def(BcdToStr(Value), UInt64(0)); {u1}
  Result := UnicodeToUInt64Def(FormatBCD('0', Value), 0); {u2}
end;
end.
)",
     {{"UnicodeToUInt64Def", "d1", "u1"}, {"!UnicodeToUInt64Def", "d2", "u1"},
      {"UnicodeToUInt64Def", "d1", "u2"}, {"!UnicodeToUInt64Def", "d2", "u2"}}},
    // A settings store reads its file and a list counts its items: members
    // of classes of IniFiles, Registry and Contnrs, and those they inherit
    // from Classes.
    {"ClassesOfEveryUnit",
     {},
     R"(unit Main;
interface
uses System.Classes, System.SysUtils, System.IniFiles, System.Contnrs, System.Win.Registry;
type
  TStore = class
  private
    FIni: TIniFile;
    FList: TObjectList;
    FReg: TRegistry;
  public
    procedure Log(Value: Integer); overload; {d1}
    procedure Log(const Value: string); overload; {d2}
    procedure Run;
  end;
implementation
procedure TStore.Log(Value: Integer); begin end;
procedure TStore.Log(const Value: string); begin end;
procedure TStore.Run;
begin
  Log(FIni.ReadString('Main', 'Path', '')); {u1}
  Log(FIni.FileName); {u2}
  Log(FList.Count); {u3}
  Log(FReg.CurrentPath); {u4}
  Log(FIni.ReadInteger('Main', 'Size', 0)); {u5}
end;
end.
)",
     {{"Log", "d2", "u1"}, {"!Log", "d1", "u1"}, {"Log", "d2", "u2"}, {"!Log", "d1", "u2"},
      {"Log", "d1", "u3"}, {"!Log", "d2", "u3"}, {"Log", "d2", "u4"}, {"!Log", "d1", "u4"},
      {"Log", "d1", "u5"}, {"!Log", "d2", "u5"}}},
    // A script's connector makes an automation object: ComObj's function
    // gives an IDispatch.
    {"ResultsOfFunctionsOfEveryUnit",
     {},
     R"(unit Main;
interface
uses Variants, ComObj;
procedure VarCopySafe(var Dest: Variant; const Src: Variant); overload; {d1}
procedure VarCopySafe(var Dest: Variant; const Src: IDispatch); overload; {d2}
procedure VarCopySafe(var Dest: Variant; const Src: Int64); overload; {d3}
procedure VarCopySafe(var Dest: Variant; const Src: string); overload; {d4}
implementation
procedure VarCopySafe(var Dest: Variant; const Src: Variant); begin end;
procedure VarCopySafe(var Dest: Variant; const Src: IDispatch); begin end;
procedure VarCopySafe(var Dest: Variant; const Src: Int64); begin end;
procedure VarCopySafe(var Dest: Variant; const Src: string); begin end;
procedure Run(var V: Variant; const Name: string);
begin
  VarCopySafe(V, CreateOleObject(Name)); {u1}
  VarCopySafe(V, ProgIDToClassID(Name)); {u2}
end;
end.
)",
     {{"VarCopySafe", "d2", "u1"}, {"!VarCopySafe", "d1", "u1"}, {"!VarCopySafe", "d4", "u1"},
      {"!VarCopySafe", "d3", "u2"}, {"!VarCopySafe", "d4", "u2"}}},
    // An archive caps a size at four gigabytes: Math's Min of an Int64 or
    // of a constant beyond an Integer is an Int64, of two Integers an
    // Integer, of a real a real.
    {"MinAndMaxByTheirArguments",
     {},
     R"(unit Main;
interface
uses Math;
procedure Put(Value: Integer); overload; {d1}
procedure Put(Value: Int64); overload; {d2}
procedure Put(Value: Double); overload; {d3}
implementation
procedure Put(Value: Integer); begin end;
procedure Put(Value: Int64); begin end;
procedure Put(Value: Double); begin end;
procedure Run(Size: Int64; Count, Limit: Integer; Ratio: Double);
begin
  Put(Min(Size, $FFFFFFFF)); {u1}
  Put(Min(Count, Limit)); {u2}
  Put(Max(Ratio, 0.5)); {u3}
  Put(Max(Count, $FFFFFFFF)); {u4}
  Put(Max(Count, 1)); {u5}
  Put(Min(Count, Size)); {u6}
end;
end.
)",
     {{"Put", "d2", "u1"}, {"!Put", "d1", "u1"}, {"!Put", "d3", "u1"},
      {"Put", "d1", "u2"}, {"!Put", "d2", "u2"}, {"!Put", "d3", "u2"},
      {"Put", "d3", "u3"}, {"!Put", "d1", "u3"}, {"!Put", "d2", "u3"},
      {"Put", "d2", "u4"}, {"!Put", "d1", "u4"},
      {"Put", "d1", "u5"}, {"!Put", "d2", "u5"},
      {"Put", "d2", "u6"}, {"!Put", "d1", "u6"}}},
    // A copier of values reads them through System's pointer types.
    {"SystemPointersDereferenced",
     {},
     R"(unit Main;
interface
type
  TCopier = class
  public
    procedure Assign(Value: Integer); overload; {d1}
    procedure Assign(const Value: string); overload; {d2}
    procedure Assign(Value: TClass); overload; {d3}
    procedure Assign(Value: Pointer); overload; {d4}
    procedure Assign(Value: Double); overload; {d5}
  end;
implementation
procedure TCopier.Assign(Value: Integer); begin end;
procedure TCopier.Assign(const Value: string); begin end;
procedure TCopier.Assign(Value: TClass); begin end;
procedure TCopier.Assign(Value: Pointer); begin end;
procedure TCopier.Assign(Value: Double); begin end;
procedure Run(C: TCopier; aFrom: Pointer);
begin
  C.Assign(PInteger(aFrom)^); {u1}
  C.Assign(PClass(aFrom)^); {u2}
  C.Assign(PPointer(aFrom)^); {u3}
  C.Assign(PByte(aFrom)^); {u4}
  C.Assign(PDouble(aFrom)^); {u5}
  C.Assign(PUnicodeString(aFrom)^); {u6}
end;
end.
)",
     {{"Assign", "d1", "u1"}, {"!Assign", "d4", "u1"}, {"Assign", "d3", "u2"}, {"!Assign", "d4", "u2"},
      {"!Assign", "d1", "u2"}, {"Assign", "d4", "u3"}, {"!Assign", "d1", "u3"}, {"Assign", "d1", "u4"},
      {"!Assign", "d4", "u4"}, {"Assign", "d5", "u5"}, {"!Assign", "d4", "u5"}, {"Assign", "d2", "u6"},
      {"!Assign", "d4", "u6"}}},
    // A component streamer walks a class's properties: Delphi's PropType
    // is a pointer to a PTypeInfo.
    {"TypeInfoChainsAsDelphiDeclaresThem",
     {},
     R"(unit Main;
interface
uses System.TypInfo;
procedure Show(Value: Integer); overload; {d1}
procedure Show(const Value: string); overload; {d2}
procedure Show(Value: Pointer); overload; {d3}
implementation
procedure Show(Value: Integer); begin end;
procedure Show(const Value: string); begin end;
procedure Show(Value: Pointer); begin end;
procedure Run(P: PPropInfo; List: PPropList; I: Integer);
begin
  Show(P^.PropType^.Name); {u1}
  Show(P^.PropType^^.Name); {u2}
  Show(List^[I]^.PropType^.Name); {u3}
  Show(P^.Name); {u4}
  Show(P^.Index); {u5}
  Show(P^.PropType^); {u6}
end;
end.
)",
     {{"Show", "d2", "u1"}, {"!Show", "d1", "u1"}, {"Show", "d2", "u2"}, {"!Show", "d1", "u2"},
      {"Show", "d2", "u3"}, {"!Show", "d1", "u3"}, {"Show", "d2", "u4"}, {"!Show", "d1", "u4"},
      {"Show", "d1", "u5"}, {"!Show", "d2", "u5"}, {"Show", "d3", "u6"}, {"!Show", "d2", "u6"}}},
    // A string's members through SysUtils' helper.
    {"StringHelpersOfOutsideUnits",
     {},
     R"(unit Main;
interface
uses System.SysUtils;
procedure Put(Value: Integer); overload; {d1}
procedure Put(const Value: string); overload; {d2}
procedure Put(Value: Boolean); overload; {d3}
implementation
procedure Put(Value: Integer); begin end;
procedure Put(const Value: string); begin end;
procedure Put(Value: Boolean); begin end;
procedure Run(const S: string);
begin
  Put(S.Length); {u1}
  Put(S.ToUpper); {u2}
  Put(S.IsEmpty); {u3}
  Put(S.Trim.Length); {u4}
  Put(S.IndexOf('x')); {u5}
end;
end.
)",
     {{"Put", "d1", "u1"}, {"!Put", "d2", "u1"}, {"Put", "d2", "u2"}, {"!Put", "d1", "u2"},
      {"Put", "d3", "u3"}, {"!Put", "d1", "u3"}, {"Put", "d1", "u4"}, {"!Put", "d2", "u4"},
      {"Put", "d1", "u5"}, {"!Put", "d2", "u5"}}},
    // Streams saved to a stream or a file: a file name is a string, a
    // stream of Classes an object of TStream.
    {"FileNamesAndStreams",
     {},
     R"(unit Main;
interface
uses System.Classes, System.SysUtils;
type
  TSaver = class
  public
    procedure Save(Source, Dest: TStream); overload; {d1}
    procedure Save(Source: TStream; const Dest: TFileName); overload; {d2}
    procedure Run(S: TStream; const Name: TFileName; F: TFileStream);
  end;
implementation
procedure TSaver.Save(Source, Dest: TStream); begin end;
procedure TSaver.Save(Source: TStream; const Dest: TFileName); begin end;
procedure TSaver.Run(S: TStream; const Name: TFileName; F: TFileStream);
begin
  Save(S, Name); {u1}
  Save(S, F); {u2}
  Save(F, ChangeFileExt(Name, '.bak')); {u3}
  Save(S, TMemoryStream.Create); {u4}
end;
end.
)",
     {{"Save", "d2", "u1"}, {"!Save", "d1", "u1"}, {"Save", "d1", "u2"}, {"!Save", "d2", "u2"},
      {"Save", "d2", "u3"}, {"!Save", "d1", "u3"}, {"Save", "d1", "u4"}, {"!Save", "d2", "u4"}}},
    // A file name of SysUtils that a routine and the overload it calls both
    // name is one type of the unit: the overload of that type takes it, as
    // it takes a string, never the one of a stream.
    {"FileNamesOfTheUnitsOwnHeadings",
     {},
     R"(unit Main;
interface
uses SysUtils, Classes;
type
  TPacker = class
    function Pack(Source, Dest: TStream; Magic: Cardinal; Force: Boolean = False): Int64; overload; {d1}
    function Pack(Source: TStream; const DestFile: TFileName; Magic: Cardinal; Force: Boolean = False): Int64; overload; {d2}
    function Store(Source, Dest: TStream): Int64; overload; {d3}
    function Store(Source: TStream; const DestFile: string): Int64; overload; {d4}
  end;
function Zip(Packer: TPacker; Source: TCustomMemoryStream; const DestFile: TFileName; Magic: Cardinal): Int64;
function ZipNamed(Packer: TPacker; Source: TCustomMemoryStream; const DestFile: string; Magic: Cardinal): Int64;
implementation
function TPacker.Pack(Source, Dest: TStream; Magic: Cardinal; Force: Boolean = False): Int64; begin Result := 0; end;
function TPacker.Pack(Source: TStream; const DestFile: TFileName; Magic: Cardinal; Force: Boolean = False): Int64; begin Result := 1; end;
function TPacker.Store(Source, Dest: TStream): Int64; begin Result := 0; end;
function TPacker.Store(Source: TStream; const DestFile: string): Int64; begin Result := 1; end;
function Zip(Packer: TPacker; Source: TCustomMemoryStream; const DestFile: TFileName; Magic: Cardinal): Int64;
begin
  Result := Packer.Pack(Source, DestFile, Magic, True); {u1}
  Result := Packer.Pack(Source, DestFile, Magic); {u2}
  Result := Packer.Store(Source, DestFile); {u3}
end;
function ZipNamed(Packer: TPacker; Source: TCustomMemoryStream; const DestFile: string; Magic: Cardinal): Int64;
begin
  Result := Packer.Pack(Source, DestFile, Magic, True); {u4}
end;
end.
)",
     {{"Pack", "d2", "u1"}, {"!Pack", "d1", "u1"}, {"Pack", "d2", "u2"}, {"!Pack", "d1", "u2"},
      {"Store", "d4", "u3"}, {"!Store", "d3", "u3"}, {"Pack", "d2", "u4"}, {"!Pack", "d1", "u4"}}},
    // A scripting bridge registers the classes and values of the library:
    // a class of any unit used, named alone, is a class reference; a value
    // of an enumeration only the Variant overload takes; an object of such
    // a class the TObject's.
    {"ClassesAndValuesOfEveryUnitRegistered",
     {},
     R"(unit Main;
interface
uses System.Classes, System.IniFiles, System.Contnrs, Vcl.Forms;
type
  TScript = class
  public
    procedure DefineVar(const Name: string; const Value: Variant); overload; {d1}
    procedure DefineVar(const Name: string; Value: TObject); overload; {d2}
    procedure DefineVar(const Name: string; Value: TClass); overload; {d3}
  end;
implementation
procedure TScript.DefineVar(const Name: string; const Value: Variant); begin end;
procedure TScript.DefineVar(const Name: string; Value: TObject); begin end;
procedure TScript.DefineVar(const Name: string; Value: TClass); begin end;
procedure Run(S: TScript; Ini: TMemIniFile);
begin
  S.DefineVar('TIniFile', TIniFile); {u1}
  S.DefineVar('TObjectList', TObjectList); {u2}
  S.DefineVar('mdNearest', mdNearest); {u3}
  S.DefineVar('Ini', Ini); {u4}
  S.DefineVar('THashedStringList', THashedStringList); {u5}
end;
end.
)",
     {{"DefineVar", "d3", "u1"}, {"!DefineVar", "d1", "u1"}, {"!DefineVar", "d2", "u1"},
      {"DefineVar", "d3", "u2"}, {"!DefineVar", "d1", "u2"}, {"!DefineVar", "d2", "u2"},
      {"DefineVar", "d1", "u3"}, {"!DefineVar", "d2", "u3"}, {"!DefineVar", "d3", "u3"},
      {"DefineVar", "d2", "u4"}, {"!DefineVar", "d1", "u4"}, {"!DefineVar", "d3", "u4"},
      {"DefineVar", "d3", "u5"}, {"!DefineVar", "d2", "u5"}}},
    // Without the unit in its uses clauses its classes and pointer types are
    // unknown here: the calls stay unlinked rather than guessed.
    {"ClassesOfUnitsNotUsedStayUnknown",
     {},
     R"(unit Main;
interface
uses System.Classes;
type
  TScript = class
  public
    procedure DefineVar(const Name: string; const Value: Variant); overload; {d1}
    procedure DefineVar(const Name: string; Value: TObject); overload; {d2}
    procedure DefineVar(const Name: string; Value: TClass); overload; {d3}
    procedure Put(Value: Integer); overload; {d4}
    procedure Put(const Value: string); overload; {d5}
  end;
implementation
procedure TScript.DefineVar(const Name: string; const Value: Variant); begin end;
procedure TScript.DefineVar(const Name: string; Value: TObject); begin end;
procedure TScript.DefineVar(const Name: string; Value: TClass); begin end;
procedure TScript.Put(Value: Integer); begin end;
procedure TScript.Put(const Value: string); begin end;
procedure Run(S: TScript; P: Pointer);
begin
  S.DefineVar('TIniFile', TIniFile); {u1}
  S.Put(PBCD(P)^.Precision); {u2}
  S.Put(TIniFile(P).FileName); {u3}
end;
end.
)",
     {{"!DefineVar", "d1", "u1"}, {"!DefineVar", "d2", "u1"}, {"!DefineVar", "d3", "u1"},
      {"!Put", "d4", "u2"}, {"!Put", "d5", "u2"}, {"!Put", "d4", "u3"}, {"!Put", "d5", "u3"}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, BindingOutsideEveryUnit, ::testing::ValuesIn(kEveryUnit), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
