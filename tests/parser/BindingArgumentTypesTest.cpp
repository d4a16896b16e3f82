// Bindings of calls among overloads by the types of their arguments, and
// of members reached through values of types not in the run.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingArgumentTypes : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingArgumentTypes, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

// The count of a collection of a unit not parsed (TList<PRec>.Count) is an
// integer whatever it holds: a NativeInt from Delphi 12 on, an Integer
// before; its tests (Contains, ContainsKey) truth values.
const char* const kCounts = R"(unit Main;
interface
uses System.Generics.Collections;
type
  PRec = ^TRec;
  TRec = record
    A: Integer;
  end;
  TRecs = class(TObjectList<TObject>)
  end;
function ToInt32(const AValue: Int64): Int32; overload; {d1}
function ToInt32(const AValue: Int32): Int32; overload; {d2}
function ToInt32(const AValue: UInt64): Int32; overload;
procedure Put(V: Integer); overload; {d3}
procedure Put(V: Boolean); overload; {d4}
procedure Put(const S: string); overload;
implementation
function ToInt32(const AValue: Int64): Int32; begin Result := 0; end;
function ToInt32(const AValue: Int32): Int32; begin Result := 0; end;
function ToInt32(const AValue: UInt64): Int32; begin Result := 0; end;
procedure Put(V: Integer); begin end;
procedure Put(V: Boolean); begin end;
procedure Put(const S: string); begin end;
procedure Run(List: TList<PRec>; Map: TDictionary<string, PRec>; Recs: TRecs; P: PRec); {u0}
begin
  ToInt32(List.Count); {u1}
  ToInt32(Map.Count); {u2}
  ToInt32(Recs.Count); {u3}
  Put(List.Contains(P)); {u4}
  Put(Map.ContainsKey('A')); {u5}
  Put(List.IndexOf(P)); {u6}
end;
end.
)";

const TBindCase kCollectionCounts[] = {
    {"Win32",
     {},
     kCounts,
     {{"ToInt32", "d2", "u1"}, {"!ToInt32", "d1", "u1"}, {"ToInt32", "d2", "u2"}, {"ToInt32", "d2", "u3"},
      {"Put", "d4", "u4"}, {"!Put", "d3", "u4"}, {"Put", "d4", "u5"}, {"Put", "d3", "u6"},
      // The call graph names the overload the listing links.
      {">ToInt32", "d2", "u0"}, {">Put", "d4", "u0"}}},
    {"Win64",
     {},
     kCounts,
     {{"ToInt32", "d1", "u1"}, {"!ToInt32", "d2", "u1"}, {"ToInt32", "d1", "u2"}, {"ToInt32", "d1", "u3"},
      {"Put", "d4", "u4"}, {"Put", "d4", "u5"}},
     nullptr,
     TCompilerVersion::D13Win64},
    {"Win64BeforeDelphi12",
     {},
     kCounts,
     {{"ToInt32", "d2", "u1"}, {"!ToInt32", "d1", "u1"}, {"ToInt32", "d2", "u2"}, {"ToInt32", "d2", "u3"},
      {"Put", "d3", "u6"}},
     nullptr,
     TCompilerVersion::D11Win64},
};
INSTANTIATE_TEST_SUITE_P(CollectionCounts, BindingArgumentTypes, ::testing::ValuesIn(kCollectionCounts),
                         [](const auto& info) { return std::string(info.param.Title); });

// A cast to a type of a unit not parsed is of that type as an argument:
// to an instance of a generic collection (TObjectList<TObject>(L)), which
// goes to the parameter of an instance of that generic, or to a pointer
// type dereferenced (PObject(@V)^, a TObject).
const TBindCase kCastsToOutsideTypes[] = {
    {"GenericInstancesAndPointers",
     {},
     R"(unit Main;
interface
uses System.SysUtils, System.Generics.Collections;
type
  TLinq<T: class> = class
    constructor Create(aObjectList: TObjectList<T>); overload; {d1}
    constructor Create(aList: TList<T>); overload; {d2}
    constructor Create(aArray: TArray<T>); overload;
  end;
  TSer = class
    function Serialize(aObject: TObject): string; overload; {d3}
    function Serialize(aArray: TArray<string>): string; overload;
    function Serialize(aArray: TArray<TObject>): string; overload;
  end;
  TColl<T: class> = class
  private
    fList: TList<T>;
    fSer: TSer;
  public
    procedure Query(M: TList<TObject>);
    procedure Store(const aValue: T);
  end;
implementation
constructor TLinq<T>.Create(aObjectList: TObjectList<T>); begin end;
constructor TLinq<T>.Create(aList: TList<T>); begin end;
constructor TLinq<T>.Create(aArray: TArray<T>); begin end;
function TSer.Serialize(aObject: TObject): string; begin Result := ''; end;
function TSer.Serialize(aArray: TArray<string>): string; begin Result := ''; end;
function TSer.Serialize(aArray: TArray<TObject>): string; begin Result := ''; end;
procedure TColl<T>.Query(M: TList<TObject>);
begin
  TLinq<TObject>.Create(TObjectList<TObject>(Self.fList)); {u1}
  TLinq<TObject>.Create(TList<TObject>(fList)); {u2}
  TLinq<TObject>.Create(M); {u3}
end;
procedure TColl<T>.Store(const aValue: T);
var S: string;
begin
  S := fSer.Serialize(PObject(@aValue)^); {u4}
end;
end.
)",
     {{"Create", "d1", "u1"}, {"!Create", "d2", "u1"}, {"Create", "d2", "u2"}, {"!Create", "d1", "u2"},
      {"Create", "d2", "u3"}, {"!Create", "d1", "u3"}, {"Serialize", "d3", "u4"}}},
};
INSTANTIATE_TEST_SUITE_P(CastsToOutsideTypes, BindingArgumentTypes, ::testing::ValuesIn(kCastsToOutsideTypes),
                         [](const auto& info) { return std::string(info.param.Title); });

// An array constructor ([AColor1, AColor2]) goes to an array parameter,
// never to one of a record of a unit not parsed, whose two colours the
// overloads beside take: not even where its elements are of that record,
// whose name the parameter's type bears too.
const TBindCase kArrayConstructorsBesideOutsideRecords[] = {
    {"ColoursOrArraysOfThem",
     {},
     R"(unit Main;
interface
uses System.Types, System.UITypes, System.Math.Vectors;
type
  TSkTileMode = (Clamp, Repeating);
  ISkShader = interface
  end;
  TSkShader = class
    class function Make(const AStart, AEnd: TPointF; const AColor1, AColor2: TAlphaColorF; const ATileMode: TSkTileMode = TSkTileMode.Clamp): ISkShader; overload; static; {d1}
    class function Make(const AStart, AEnd: TPointF; const AColor1, AColor2: TAlphaColorF; const ALocalMatrix: TMatrix; const ATileMode: TSkTileMode = TSkTileMode.Clamp): ISkShader; overload; static; {d2}
    class function Make(const AStart, AEnd: TPointF; const AColors: TArray<TAlphaColorF>; const APositions: TArray<Single> = nil; const ATileMode: TSkTileMode = TSkTileMode.Clamp): ISkShader; overload; static; {d3}
    class function Make(const AStart, AEnd: TPointF; const AColors: TArray<TAlphaColorF>; const ALocalMatrix: TMatrix; const APositions: TArray<Single> = nil; const ATileMode: TSkTileMode = TSkTileMode.Clamp): ISkShader; overload; static; {d4}
  end;
implementation
class function TSkShader.Make(const AStart, AEnd: TPointF; const AColor1, AColor2: TAlphaColorF; const ATileMode: TSkTileMode): ISkShader;
begin
  Result := Make(AStart, AEnd, [AColor1, AColor2], nil, ATileMode); {u1}
end;
class function TSkShader.Make(const AStart, AEnd: TPointF; const AColor1, AColor2: TAlphaColorF; const ALocalMatrix: TMatrix; const ATileMode: TSkTileMode): ISkShader;
begin
  Result := Make(AStart, AEnd, [AColor1, AColor2], ALocalMatrix, nil, ATileMode); {u2}
  Result := Make(AStart, AEnd, AColor1, AColor2, ATileMode); {u3}
end;
class function TSkShader.Make(const AStart, AEnd: TPointF; const AColors: TArray<TAlphaColorF>; const APositions: TArray<Single>; const ATileMode: TSkTileMode): ISkShader; begin Result := nil; end;
class function TSkShader.Make(const AStart, AEnd: TPointF; const AColors: TArray<TAlphaColorF>; const ALocalMatrix: TMatrix; const APositions: TArray<Single>; const ATileMode: TSkTileMode): ISkShader; begin Result := nil; end;
end.
)",
     {{"Make", "d3", "u1"}, {"!Make", "d1", "u1"}, {"Make", "d4", "u2"}, {"!Make", "d2", "u2"},
      {"Make", "d1", "u3"}, {"!Make", "d3", "u3"}}},
};
INSTANTIATE_TEST_SUITE_P(ArrayConstructorsBesideOutsideRecords, BindingArgumentTypes,
                         ::testing::ValuesIn(kArrayConstructorsBesideOutsideRecords),
                         [](const auto& info) { return std::string(info.param.Title); });

// A record has no ancestor: the members of one nested in a class are its
// own, never those of the class it is nested in or of TObject, whatever
// their names and however the record is named.
const TBindCase kNestedRecordMembers[] = {
    {"MembersNamedLikeThoseOfTObject",
     {},
     R"(unit Main;
interface
type
  TOuter = class
  type
    TInner = record
      class function Create(const S: String): TInner; static; {d1}
      procedure Free; {d2}
      function ClassName: string; {d3}
      class function Make(const S: String): TInner; static; {d4}
    end;
  public
    constructor Create(const S: String; B: Boolean = False); {d5}
    procedure Run;
    class function Make(const S: String): TInner; static; {d6}
  end;
  TPlain = class
  type
    TInner = record
      class function Create: TInner; static; {d7}
    end;
    procedure Run;
  end;
implementation
class function TOuter.TInner.Create(const S: String): TInner; begin end;
procedure TOuter.TInner.Free; begin end;
function TOuter.TInner.ClassName: string; begin Result := ''; end;
class function TOuter.TInner.Make(const S: String): TInner; begin end;
constructor TOuter.Create(const S: String; B: Boolean); begin end;
class function TOuter.Make(const S: String): TInner; begin end;
procedure TOuter.Run;
var X: TInner; N: string;
begin
  X := TInner.Create(''); {u1}
  X := TOuter.TInner.Create(''); {u2}
  TInner.Create(''); {u3}
  X.Free; {u4}
  N := X.ClassName; {u5}
  X := TInner.Make(''); {u6}
end;
class function TPlain.TInner.Create: TInner; begin end;
procedure TPlain.Run;
var X: TInner;
begin
  X := TInner.Create; {u7}
end;
procedure Loose;
var X: TOuter.TInner;
begin
  X := TOuter.TInner.Create(''); {u8}
  X.Free; {u9}
end;
end.
)",
     {{"Create", "d1", "u1"}, {"!Create", "d5", "u1"}, {"Create", "d1", "u2"}, {"!Create", "d5", "u2"},
      {"Create", "d1", "u3"}, {"Free", "d2", "u4"}, {"ClassName", "d3", "u5"}, {"Make", "d4", "u6"},
      {"!Make", "d6", "u6"}, {"Create", "d7", "u7"}, {"Create", "d1", "u8"}, {"Free", "d2", "u9"}}},
};
INSTANTIATE_TEST_SUITE_P(NestedRecordMembers, BindingArgumentTypes, ::testing::ValuesIn(kNestedRecordMembers),
                         [](const auto& info) { return std::string(info.param.Title); });

// A class whose ancestor is an instance of a generic the run has no
// declaration of (class(TList<Integer>)) has members nobody here knows: a
// name after a dot selected from it is its ancestor's or nothing, never a
// member of the class it is nested in or of the method's own class. An
// ancestor the run declares still gives its members.
const TBindCase kMembersOfOutsideGenericHeirs[] = {
    {"NestedAndTopLevelHeirs",
     {},
     R"(unit Main;
interface
uses Generics.Collections;
type
  TBase<T> = class
    procedure Add(const V: T); {d1}
  end;
  TOuter = class
  public type
    TInner = class(TList<Integer>)
    end;
    TDeep = class(TObjectList<TOuter>)
    end;
    TOwn = class(TBase<Integer>)
    end;
  public
    constructor Create; {d2}
    procedure Add(const V: Integer); {d3}
    procedure Run;
  end;
  TTop = class(TDictionary<string, Integer>)
    procedure Clear; {d4}
  end;
implementation
procedure TBase<T>.Add(const V: T); begin end;
constructor TOuter.Create; begin end;
procedure TOuter.Add(const V: Integer); begin end;
procedure TOuter.Run;
var X: TInner; D: TDeep; O: TOwn; P: TTop;
begin
  X := TInner.Create; {u1}
  X := TOuter.TInner.Create; {u2}
  X.Add(1); {u3}
  D := TDeep.Create; {u4}
  O := TOwn.Create; {u5}
  O.Add(2); {u6}
  P := TTop.Create; {u7}
  P.Clear; {u8}
end;
procedure TTop.Clear; begin end;
end.
)",
     {{"!Create", "d2", "u1"}, {"!Create", "d2", "u2"}, {"!Add", "d3", "u3"}, {"!Create", "d2", "u4"},
      {"!Create", "d2", "u5"}, {"Add", "d1", "u6"}, {"!Create", "d2", "u7"}, {"Clear", "d4", "u8"}}},
};
INSTANTIATE_TEST_SUITE_P(MembersOfOutsideGenericHeirs, BindingArgumentTypes,
                         ::testing::ValuesIn(kMembersOfOutsideGenericHeirs),
                         [](const auto& info) { return std::string(info.param.Title); });

// A name that is not found (a constant of a unit not parsed that the table
// of outside types does not know: OneMillisecond of DateUtils, a class of
// one: TNetEncoding.Base64.Encode(S)) tells nothing of its type:
// where the overloads left take different types for it, none is chosen
// rather than the first declared; where they agree there, or another
// argument decides, the call is bound; an untyped parameter that all of
// them share (out R) leaves the one whose other parameters match exactly.
// One the table knows is of its type (NegInfinity of Math an Extended,
// TEncoding.ANSI.GetString(B) a string).
const TBindCase kNamesNotFoundAmongOverloads[] = {
    {"ConstantsAndMembersOfUnitsNotParsed",
     {},
     R"(unit Main;
interface
uses SysUtils, Math, DateUtils, NetEncoding;
type
  TToken = record
    procedure Init(const P: PChar; const L: Integer; const S: String); overload; {d1}
    procedure Init(const P: PChar; const L: Integer; const I: Int32); overload; {d2}
    procedure Init(const P: PChar; const L: Integer; const D: Double); overload; {d3}
    procedure Append(const C: Char); overload; {d4}
    procedure Append(const S: String); overload; {d5}
    procedure Append(const I: Integer); overload; {d6}
    procedure Put(const V: Double; const S: String); overload; {d7}
    procedure Put(const V: Double; const I: Integer); overload; {d8}
    procedure Append(const A; const L: Integer); overload; {d9}
  end;
implementation
procedure TToken.Init(const P: PChar; const L: Integer; const S: String); begin end;
procedure TToken.Init(const P: PChar; const L: Integer; const I: Int32); begin end;
procedure TToken.Init(const P: PChar; const L: Integer; const D: Double); begin end;
procedure TToken.Append(const C: Char); begin end;
procedure TToken.Append(const S: String); begin end;
procedure TToken.Append(const I: Integer); begin end;
procedure TToken.Put(const V: Double; const S: String); begin end;
procedure TToken.Put(const V: Double; const I: Integer); begin end;
procedure TToken.Append(const A; const L: Integer); begin end;
procedure Run(var T: TToken; P, Q: PChar; B: TBytes; I: Integer; const S: string);
begin
  T.Init(P, Q - P, OneMillisecond); {u1}
  T.Append(TNetEncoding.Base64.Encode(S)); {u2}
  T.Append(OneMillisecond); {u3}
  T.Append(I); {u4}
  T.Put(OneMillisecond, 'x'); {u5}
  T.Put(OneMillisecond, I); {u6}
  T.Append(UnknownValue, 4); {u7}
  T.Init(P, 3, 'text'); {u8}
  T.Init(P, Q - P, NegInfinity); {u9}
  T.Append(TEncoding.ANSI.GetString(B)); {u10}
end;
end.
)",
     {{"!Init", "d1", "u1"}, {"!Init", "d2", "u1"}, {"!Init", "d3", "u1"},
      {"!Append", "d4", "u2"}, {"!Append", "d5", "u2"}, {"!Append", "d6", "u2"},
      {"!Append", "d4", "u3"}, {"!Append", "d5", "u3"}, {"!Append", "d6", "u3"},
      {"Append", "d6", "u4"}, {"!Append", "d4", "u4"},
      {"Put", "d7", "u5"}, {"!Put", "d8", "u5"}, {"Put", "d8", "u6"}, {"!Put", "d7", "u6"},
      {"Append", "d9", "u7"}, {"Init", "d1", "u8"}, {"!Init", "d2", "u8"},
      {"Init", "d3", "u9"}, {"!Init", "d1", "u9"}, {"!Init", "d2", "u9"},
      {"Append", "d5", "u10"}, {"!Append", "d4", "u10"}, {"!Append", "d6", "u10"}}},
    {"ValuesOfTypesKnownByNameBesideASharedUntypedParameter",
     {},
     R"(unit Main;
interface
uses Classes, SysUtils;
type
  TMine = class
  end;
  TCodec = class
    class procedure Load(out R; const Data: TBytes); overload; {d1}
    class procedure Load(out R; const Stream: TStream); overload; {d2}
    class procedure Load(out R; const FileName: string); overload; {d3}
    class procedure Load(out R; const Mine: TMine); overload; {d4}
  end;
implementation
class procedure TCodec.Load(out R; const Data: TBytes); begin end;
class procedure TCodec.Load(out R; const Stream: TStream); begin end;
class procedure TCodec.Load(out R; const FileName: string); begin end;
class procedure TCodec.Load(out R; const Mine: TMine); begin end;
procedure Run(var R: Integer; F: TFileStream; S: TStream; B: TBytes; M: TMine; N: string);
begin
  TCodec.Load(R, F);
  TCodec.Load(R, S); {u2}
  TCodec.Load(R, B); {u3}
  TCodec.Load(R, M); {u4}
  TCodec.Load(R, N); {u5}
end;
end.
)",
     {{"Load", "d2", "u2"}, {"!Load", "d1", "u2"}, {"Load", "d1", "u3"}, {"!Load", "d2", "u3"},
      {"Load", "d4", "u4"}, {"Load", "d3", "u5"}}},
    // A var parameter takes a variable of its own type only: an object of a
    // class known by name (TMemoryStream) goes to the overload that takes
    // it by value as a class (TStream), not to a var parameter of a string
    // or an interface.
    {"AVarParameterOfAnotherTypeTakesNoObjectOfAClassKnownByName",
     {},
     R"(unit Main;
interface
uses Classes;
type
  IBuf = interface
  end;
  TWindow = class(TStream)
  end;
function ReadIt(const Name: string; Data: TStream): Boolean; overload; {d1}
function ReadIt(const Name: string; var Data: AnsiString): Boolean; overload; {d2}
function ReadIt(const Name: string; var Buffer: IBuf): Boolean; overload; {d3}
implementation
function ReadIt(const Name: string; Data: TStream): Boolean; begin Result := True; end;
function ReadIt(const Name: string; var Data: AnsiString): Boolean;
var
  Stream: TMemoryStream;
begin
  Stream := TMemoryStream.Create;
  Result := ReadIt(Name, Stream); {u1}
  Result := ReadIt(Name, Data); {u2}
end;
function ReadIt(const Name: string; var Buffer: IBuf): Boolean;
var
  Stream: TMemoryStream;
begin
  Stream := TMemoryStream.Create;
  Result := ReadIt(Name, Stream); {u3}
  Result := ReadIt(Name, Buffer); {u4}
end;
end.
)",
     {{"ReadIt", "d1", "u1"}, {"!ReadIt", "d2", "u1"}, {"ReadIt", "d2", "u2"}, {"ReadIt", "d1", "u3"},
      {"!ReadIt", "d3", "u3"}, {"ReadIt", "d3", "u4"}}},
    // An object whose line of ancestors leaves the run at a class the table
    // of the library's classes does not know (a class of the unit
    // descending from an Indy list) may descend from TStrings or from
    // TStream: where the overloads left take one each, nothing here
    // decides, and neither is chosen; its known line, a type of the same
    // name, the table (a TStringList is a TStrings, and so is a class of the
    // unit descending from it, or from IniFiles' THashedStringList), or
    // another argument decides.
    {"AnObjectOfAnAncestryOutsideTheRunDecidesNoOverloadOfClassesOutsideIt",
     {},
     R"(unit Main;
interface
uses Classes, IniFiles, IdGlobal;
type
  THeaders = class(TIdHeaderList)
  end;
  THashed = class(THashedStringList)
  end;
  TNamedList = class(TStringList)
  end;
  TMine = class(TStream)
  end;
  THandler = class
  public
    procedure Write(AValue: TStrings; ACount: Boolean = False); overload; {d1}
    procedure Write(AValue: Byte); overload; {d2}
    procedure Write(AStream: TStream; ASize: Int64 = 0); overload; {d3}
  end;
implementation
procedure THandler.Write(AValue: TStrings; ACount: Boolean); begin end;
procedure THandler.Write(AValue: Byte); begin end;
procedure THandler.Write(AStream: TStream; ASize: Int64); begin end;
procedure Run(H: THandler; Headers: THeaders; M: TMine; L: TStringList; S: TStrings; B: TMemoryStream; N: Integer;
  Named: TNamedList; Hashed: THashed);
begin
  H.Write(Headers); {u1}
  H.Write(L); {u2}
  H.Write(M); {u3}
  H.Write(S); {u4}
  H.Write(B, N); {u5}
  H.Write(Named); {u6}
  H.Write(Hashed); {u7}
end;
end.
)",
     {{"!Write", "d1", "u1"}, {"!Write", "d2", "u1"}, {"!Write", "d3", "u1"}, {"Write", "d1", "u2"},
      {"!Write", "d3", "u2"}, {"Write", "d3", "u3"}, {"Write", "d1", "u4"}, {"Write", "d3", "u5"},
      {"Write", "d1", "u6"}, {"!Write", "d3", "u6"}, {"Write", "d1", "u7"}, {"!Write", "d3", "u7"}}},
};
INSTANTIATE_TEST_SUITE_P(NamesNotFoundAmongOverloads, BindingArgumentTypes,
                         ::testing::ValuesIn(kNamesNotFoundAmongOverloads),
                         [](const auto& info) { return std::string(info.param.Title); });

// Integer arguments among overloads of integer parameters of several sizes.
const TBindCase kIntegerSizesAmongOverloads[] = {
    // An integer goes into a parameter at least as large where an overload
    // has one for each argument, whichever argument comes first: an Int64
    // is never cut down to an Integer for the sake of an Integer beside it.
    {"AnIntegerArgumentIsNotCutDownWhereAnOverloadTakesItWhole",
     {},
     R"(unit Main;
interface
type
  TSize = Int64;
function Least(const A, B: Int64): Int64; overload; {d1}
function Least(const A, B: Int32): Int32; overload; {d2}
function Least(const A, B: UInt16): UInt16; overload; {d3}
implementation
function Least(const A, B: Int64): Int64; begin Result := A; end;
function Least(const A, B: Int32): Int32; begin Result := A; end;
function Least(const A, B: UInt16): UInt16; begin Result := A; end;
procedure Run(I: Integer; L: TSize; W: Word);
begin
  I := Least(I, L); {u1}
  I := Least(L, I); {u2}
  I := Least(I, I); {u3}
  W := Least(W, W); {u4}
  I := Least(I, 255); {u5}
end;
end.
)",
     {{"Least", "d1", "u1"}, {"!Least", "d2", "u1"}, {"Least", "d1", "u2"}, {"Least", "d2", "u3"},
      {"Least", "d3", "u4"}, {"Least", "d2", "u5"}}},
};
INSTANTIATE_TEST_SUITE_P(IntegerSizesAmongOverloads, BindingArgumentTypes,
                         ::testing::ValuesIn(kIntegerSizesAmongOverloads),
                         [](const auto& info) { return std::string(info.param.Title); });

// A static array of a type of no name, or an open array parameter passed
// on, goes to an open array parameter, never to one of a dynamic array type
// (TBytes of a unit not parsed, TArray<Byte>, one of the unit); a dynamic
// array and an element of an array keep their overloads.
const TBindCase kArraysAmongOverloads[] = {
    {"StaticAndOpenArraysToOpenArrayParameters",
     {},
     R"(unit Main;
interface
uses SysUtils;
type
  TByteArr = array of Byte;
  TBuf = class
    procedure Append(const B: TBytes; const I, N: Integer); overload; {d1}
    procedure Append(const B: array of Byte; const I, N: Integer); overload; {d2}
    procedure Add(const B: TByteArr); overload; {d3}
    procedure Add(const B: array of Byte); overload; {d4}
    procedure Put(const B: TArray<Byte>); overload; {d5}
    procedure Put(const B: array of Byte); overload; {d6}
    procedure Put(const B: Byte); overload; {d7}
    procedure Run(const Open: array of Byte);
  end;
implementation
procedure TBuf.Append(const B: TBytes; const I, N: Integer); begin end;
procedure TBuf.Append(const B: array of Byte; const I, N: Integer); begin end;
procedure TBuf.Add(const B: TByteArr); begin end;
procedure TBuf.Add(const B: array of Byte); begin end;
procedure TBuf.Put(const B: TArray<Byte>); begin end;
procedure TBuf.Put(const B: array of Byte); begin end;
procedure TBuf.Put(const B: Byte); begin end;
procedure TBuf.Run(const Open: array of Byte);
var T: array [0..9] of Byte; D: TBytes; A: TByteArr; G: TArray<Byte>;
begin
  Append(T, 0, 4); {u1}
  Append(Open, 0, 4); {u2}
  Append(D, 0, 4); {u3}
  Add(T); {u4}
  Add(A); {u5}
  Put(T); {u6}
  Put(G); {u7}
  Put(T[1]); {u8}
  Add(Open); {u9}
end;
end.
)",
     {{"Append", "d2", "u1"}, {"!Append", "d1", "u1"}, {"Append", "d2", "u2"}, {"!Append", "d1", "u2"},
      {"Append", "d1", "u3"}, {"!Append", "d2", "u3"}, {"Add", "d4", "u4"}, {"!Add", "d3", "u4"},
      {"Add", "d3", "u5"}, {"!Add", "d4", "u5"}, {"Put", "d6", "u6"}, {"!Put", "d5", "u6"},
      {"Put", "d5", "u7"}, {"!Put", "d6", "u7"}, {"Put", "d7", "u8"}, {"Add", "d4", "u9"}, {"!Add", "d3", "u9"}}},
};
INSTANTIATE_TEST_SUITE_P(ArraysAmongOverloads, BindingArgumentTypes, ::testing::ValuesIn(kArraysAmongOverloads),
                         [](const auto& info) { return std::string(info.param.Title); });

// A member after a dot of a value of a predefined type that the type
// lacks is a helper's of a unit not parsed (TGUID.ToByteArray, the
// Integer's ToString): never the method's own class's namesake. What the
// predefined type declares, and the project's own, stay linked.
const TBindCase kMembersOfPredefinedTypes[] = {
    {"HelpersOfUnitsNotParsed",
     {},
     R"(unit Main;
interface
uses SysUtils;
type
  TGuidPair = record
    function ToByteArray: TBytes; {d4}
  end;
  TBuf = class
    function Make(const G: TGUID): Integer;
    function ToByteArray: TBytes; {d1}
    function ToString: string; override; {d2}
    function ToUpper: string; {d3}
  end;
implementation
function TGuidPair.ToByteArray: TBytes; begin end;
function TBuf.ToByteArray: TBytes; begin end;
function TBuf.ToString: string; begin Result := ''; end;
function TBuf.ToUpper: string; begin Result := ''; end;
function TBuf.Make(const G: TGUID): Integer;
var X: TBytes; H: TGUID; I: Integer; S: string; O: TObject; P: TGuidPair;
begin
  X := G.ToByteArray(TEndian.Big); {u1}
  X := H.ToByteArray; {u2}
  S := I.ToString; {u3}
  S := S.ToUpper; {u4}
  S := O.ClassName; {u5}
  X := P.ToByteArray; {u6}
  S := Self.ToUpper; {u7}
  X := ToByteArray; {u8}
end;
end.
)",
     {{"!ToByteArray", "d1", "u1"}, {"!ToByteArray", "d1", "u2"}, {"!ToString", "d2", "u3"},
      {"!ToUpper", "d3", "u4"}, {"ToByteArray", "d4", "u6"}, {"!ToByteArray", "d1", "u6"},
      {"ToUpper", "d3", "u7"}, {"ToByteArray", "d1", "u8"}}},
};
INSTANTIATE_TEST_SUITE_P(MembersOfPredefinedTypes, BindingArgumentTypes, ::testing::ValuesIn(kMembersOfPredefinedTypes),
                         [](const auto& info) { return std::string(info.param.Title); });

// Each element of a set or array constructor is an operand of its own:
// the type the element before it selected from ((E as TRest).BasePath)
// steers no name of the next, which is looked up where it stands.
const TBindCase kConstructorElements[] = {
    {"ElementsAfterACastMemberOrElement",
     {},
     R"(unit Main;
interface
type
  TKind = (kA, kB);
  TEngine = class
    FBase: string;
    FKind: TKind;
    property BasePath: string read FBase; {d1}
    property Kind: TKind read FKind; {d3}
  end;
  TRest = class(TEngine)
  end;
  TApp = class
    FEngine: TEngine;
    FBase: string;
    FKind: TKind;
    FItems: array of TEngine;
    property BasePath: string read FBase; {d2}
    property Kind: TKind read FKind; {d4}
    function Engine: TEngine;
    function Path: string;
  end;
function Combine(const A: array of string): string;
implementation
function Combine(const A: array of string): string; begin Result := ''; end;
function TApp.Engine: TEngine; begin Result := FEngine; end;
function TApp.Path: string;
begin
  Result := Combine([(FEngine as TRest).BasePath, BasePath]); {u1}
  Result := Combine([FEngine.BasePath, BasePath]); {u2}
  Result := Combine([TRest(FEngine).BasePath, BasePath]); {u3}
  Result := Combine([Engine.BasePath, BasePath]); {u4}
  Result := Combine([FItems[0].BasePath, BasePath]); {u5}
  if Kind in [(FEngine as TRest).Kind, Kind] then Exit; {u6}
  Result := Combine([BasePath, (FEngine as TRest).BasePath]); {u7}
end;
end.
)",
     {{"BasePath", "d1", "u1"}, {"BasePath", "d2", "u1"}, {"BasePath", "d1", "u2"}, {"BasePath", "d2", "u2"},
      {"BasePath", "d1", "u3"}, {"BasePath", "d2", "u3"}, {"BasePath", "d1", "u4"}, {"BasePath", "d2", "u4"},
      {"BasePath", "d1", "u5"}, {"BasePath", "d2", "u5"}, {"Kind", "d3", "u6"}, {"Kind", "d4", "u6"},
      {"BasePath", "d1", "u7"}, {"BasePath", "d2", "u7"}}},
};
INSTANTIATE_TEST_SUITE_P(ConstructorElements, BindingArgumentTypes, ::testing::ValuesIn(kConstructorElements),
                         [](const auto& info) { return std::string(info.param.Title); });

}  // namespace
}  // namespace orl::testing_parser
