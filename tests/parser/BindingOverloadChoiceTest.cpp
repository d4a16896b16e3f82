// Bindings of calls among overloads decided by what the arguments are: the
// type integer arithmetic gives, values whose types come from units not in
// the run, the units a call can see, routines passed as values.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

// Checks, one table row at a time, that a Pascal call or a routine named as a value is linked to
// the right declaration. A row carries a title, further units if the program has them, a main
// source, and its expectations. Tags such as {d1} and {u1} in the Pascal comments mark
// declarations and uses; an expectation names a routine, a declaration's tag and a use's tag, and
// a leading "!" means the two must not be linked. Each table is handed to the one test through its
// own instantiation, and the fixture keeps no state, so rows do not depend on each other or on
// their order.
class BindingOverloadChoice : public ::testing::TestWithParam<TBindCase> {};

// One body serves the rows of all the tables below, so what a row proves lies wholly in its data.
// A table takes part only through an INSTANTIATE_TEST_SUITE_P naming this fixture; a new array
// without one compiles but none of its rows run. GoogleTest groups tests by the fixture's name,
// and the unnamed namespace does not change that name, so another fixture in the same test program
// must be called something else.
TEST_P(BindingOverloadChoice, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

// GoogleTest appends this text to the test's name in place of the row's index, giving for example
// IntegerArithmetic/BindingOverloadChoice.EachNameToItsDeclaration/SmallOperandsAreIntegers. A row
// can then be picked by a filter that still holds after rows are inserted or moved. A title must
// therefore be non-empty, made of letters, digits or underscores, and unique within its table; a
// space or a duplicate stops the test program at registration. Two tables may share a title,
// because the instantiation's prefix keeps them apart.
std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

// Integer arithmetic is done in Integer at least: Byte - Byte, Word * Word,
// -B, B shl 2 and B div 2 are Integers; an Int64 operand makes it Int64; a
// Cardinal with a signed operand is an Int64; "/" gives a real.
const TBindCase kIntegerArithmetic[] = {
    {"SmallOperandsAreIntegers",
     {},
     R"(unit Main;
interface
type
  TPixel = record
    Smear: Byte;
    Level: Word;
  end;
function EnsureByte(V: Integer): Byte; overload; {d1}
function EnsureByte(V: Double): Byte; overload; {d2}
implementation
function EnsureByte(V: Integer): Byte; begin Result := V; end;
function EnsureByte(V: Double): Byte; begin Result := 0; end;
const
  cBias = 16;
procedure Run(const P: TPixel; R: Byte; W: Word; S: ShortInt; C: Char; const T: string);
var B: Byte;
begin
  B := EnsureByte(R - P.Smear); {u1}
  B := EnsureByte(R + R); {u2}
  B := EnsureByte(W * P.Level); {u3}
  B := EnsureByte(-R); {u4}
  B := EnsureByte(R shl 2); {u5}
  B := EnsureByte(R div 2); {u6}
  B := EnsureByte(S + R); {u7}
  B := EnsureByte(R / 2); {u8}
  B := EnsureByte((R - 1) * 2); {u9}
  B := EnsureByte(R); {u10}
  B := EnsureByte(Ord(C) - Ord('0')); {u11}
  B := EnsureByte(R - cBias); {u12}
  B := EnsureByte(Length(T) - 1); {u13}
  B := EnsureByte(R and $0F); {u14}
end;
end.
)",
     {{"EnsureByte", "d1", "u1"}, {"!EnsureByte", "d2", "u1"}, {"EnsureByte", "d1", "u2"}, {"!EnsureByte", "d2", "u2"},
      {"EnsureByte", "d1", "u3"}, {"!EnsureByte", "d2", "u3"}, {"EnsureByte", "d1", "u4"}, {"!EnsureByte", "d2", "u4"},
      {"EnsureByte", "d1", "u5"}, {"!EnsureByte", "d2", "u5"}, {"EnsureByte", "d1", "u6"}, {"!EnsureByte", "d2", "u6"},
      {"EnsureByte", "d1", "u7"}, {"!EnsureByte", "d2", "u7"}, {"EnsureByte", "d2", "u8"}, {"!EnsureByte", "d1", "u8"},
      {"EnsureByte", "d1", "u9"}, {"!EnsureByte", "d2", "u9"}, {"EnsureByte", "d1", "u10"}, {"!EnsureByte", "d2", "u10"},
      {"EnsureByte", "d1", "u11"}, {"!EnsureByte", "d2", "u11"}, {"EnsureByte", "d1", "u12"}, {"!EnsureByte", "d2", "u12"},
      {"EnsureByte", "d1", "u13"}, {"!EnsureByte", "d2", "u13"}, {"EnsureByte", "d1", "u14"}, {"!EnsureByte", "d2", "u14"}}},
    // A conditional value's condition is no part of its arithmetic: the
    // comparison there leaves R - 1 an Integer.
    {"AConditionsOperandsAreNotTheValues",
     {},
     R"(unit Main;
interface
procedure Pick(V: Byte); overload; {d1}
procedure Pick(V: Integer); overload; {d2}
implementation
procedure Pick(V: Byte); begin end;
procedure Pick(V: Integer); begin end;
procedure Run(R: Byte; X: Double);
begin
  Pick(if X > 0 then R - 1 else R + 1); {u1}
  Pick(if X > 0 then R else R); {u2}
end;
end.
)",
     {{"Pick", "d2", "u1"}, {"!Pick", "d1", "u1"}, {"Pick", "d1", "u2"}, {"!Pick", "d2", "u2"}}},
    {"WideOperandsWiden",
     {},
     R"(unit Main;
interface
procedure Store(V: Integer); overload; {d1}
procedure Store(V: Int64); overload; {d2}
procedure Store(V: Double); overload; {d3}
function ToNative(const V: NativeInt): NativeInt; overload; {d4}
function ToNative(const V: NativeUInt): NativeInt; overload; {d5}
procedure Append(const AByte: Byte); overload; {d6}
procedure Append(const ABytes: TBytes); overload; {d7}
procedure Append(const ABytes: array of Byte); overload; {d8}
implementation
procedure Append(const AByte: Byte); begin end;
procedure Append(const ABytes: TBytes); begin end;
procedure Append(const ABytes: array of Byte); begin end;
procedure Store(V: Integer); begin end;
procedure Store(V: Int64); begin end;
procedure Store(V: Double); begin end;
function ToNative(const V: NativeInt): NativeInt; begin Result := V; end;
function ToNative(const V: NativeUInt): NativeInt; begin Result := V; end;
procedure Run(B: Byte; I: Integer; N: Int64; C: Cardinal; Strings: TArray<string>; From: NativeInt);
begin
  ToNative(Length(Strings) - From); {u7}
  ToNative(From - 1); {u8}
  Append(Byte(I) or $80); {u9}
  Store(B + I); {u1}
  Store(N - B); {u2}
  Store(B * N); {u3}
  Store(C + I); {u4}
  Store(I div B); {u5}
  Store(N + 1); {u6}
end;
end.
)",
     {{"Store", "d1", "u1"}, {"!Store", "d2", "u1"}, {"!Store", "d3", "u1"},
      {"Store", "d2", "u2"}, {"!Store", "d1", "u2"}, {"!Store", "d3", "u2"},
      {"Store", "d2", "u3"}, {"!Store", "d1", "u3"}, {"!Store", "d3", "u3"},
      {"Store", "d2", "u4"}, {"!Store", "d1", "u4"}, {"!Store", "d3", "u4"},
      {"Store", "d1", "u5"}, {"!Store", "d2", "u5"}, {"!Store", "d3", "u5"},
      {"Store", "d2", "u6"}, {"!Store", "d1", "u6"}, {"!Store", "d3", "u6"},
      {"ToNative", "d4", "u7"}, {"!ToNative", "d5", "u7"}, {"ToNative", "d4", "u8"}, {"!ToNative", "d5", "u8"},
      {"Append", "d6", "u9"}, {"!Append", "d7", "u9"}, {"!Append", "d8", "u9"}}},
};
// In the first row only R / 2 expects the Double overload: with R = 5 it is 2.5, while R div 2 is
// 2. Pick shows why widening matters: with R = 0, R - 1 is -1, outside Byte, so u1 takes Integer,
// while u2 has bare Bytes in both branches and keeps Byte. In Store(C + I), 4294967295 + 1 needs
// Int64, hence d2. Append(Byte(I) or $80) must still reach the Byte overload although arithmetic
// widens, since its rivals take arrays. Tags u7 to u9 stand before u1 in that source; tags are
// labels and need not follow the order of the text.
INSTANTIATE_TEST_SUITE_P(IntegerArithmetic, BindingOverloadChoice, ::testing::ValuesIn(kIntegerArithmetic), TitleOf);

// Only the units a unit uses (and System) give it overloads: a unit that
// another one parsed earlier uses is out of its sight, and of two units it
// uses that declare the same overload, the one listed later hides the other.
const TBindCase kUnitsInSight[] = {
    {"OverloadsOfAUnitNotUsed",
     {{"A.pas", R"(unit A;
interface
uses Classes;
function HasHeader(S: TStream): Boolean; overload; {d1}
function HasHeader(const F: string): Boolean; overload; {d2}
implementation
function HasHeader(S: TStream): Boolean; begin Result := False; end;
function HasHeader(const F: string): Boolean; begin Result := False; end;
end.
)"},
      {"B.pas", R"(unit B;
interface
uses Classes;
function HasHeader(S: TStream): Boolean; overload; {d3}
function HasHeader(const F: string): Boolean; overload; {d4}
implementation
function HasHeader(S: TStream): Boolean; begin Result := True; end;
function HasHeader(const F: string): Boolean; begin Result := True; end;
end.
)"},
      {"C.pas", R"(unit C;
interface
uses B;
function Check(const F: string): Boolean;
implementation
uses Classes;
function Check(const F: string): Boolean;
begin
  Result := HasHeader(F); {u1}
  Result := HasHeader('x.dat') or Result; {u2}
end;
end.
)"},
      {"D.pas", R"(unit D;
interface
implementation
uses A, B;
procedure Probe(const F: string);
begin
  if HasHeader(F) then {u3}
    Exit;
end;
end.
)"}},
     R"(program Main;
uses A, C, D;
begin
  if HasHeader('y') then {u4}
    Check('z');
end.
)",
     {{"HasHeader", "d4", "u1"}, {"!HasHeader", "d2", "u1"}, {"HasHeader", "d4", "u2"}, {"!HasHeader", "d2", "u2"},
      {"HasHeader", "d4", "u3"}, {"!HasHeader", "d2", "u3"}, {"HasHeader", "d2", "u4"}, {"!HasHeader", "d4", "u4"}}},
};
// The string overloads d2 and d4 have the same signature, so the argument cannot tell them apart
// and only the uses clauses decide. C uses B alone, so u1 and u2 go to d4 although the program
// lists A before C. D lists A and then B, so u3 goes to B's d4; with the two swapped it would be
// d2. The program lists A, C and D but not B, which it reaches only through C and D, so u4 goes to
// A's d2. Reordering a uses clause here changes what the row tests.
INSTANTIATE_TEST_SUITE_P(UnitsInSight, BindingOverloadChoice, ::testing::ValuesIn(kUnitsInSight), TitleOf);

// A method named as an argument of a routine that is not overloaded, where
// the parameter's procedural type comes from a unit not in the run, is
// passed as a value: a reference of the method.
const TBindCase kMethodsPassedOn[] = {
    {"ToParametersOfOutsideTypes",
     {},
     R"(unit Main;
interface
uses Classes;
type
  TMenu = class
    procedure AddItem(const Caption: string; E: TNotifyEvent);
    procedure SortBy(Compare: TListSortCompare);
  end;
  TMainForm = class
    procedure ActionHome(Sender: TObject); {d1}
    procedure Build(M: TMenu);
  end;
procedure Hook(E: TNotifyEvent);
function CompareNames(A, B: Pointer): Integer; {d2}
implementation
procedure TMenu.AddItem(const Caption: string; E: TNotifyEvent); begin end;
procedure TMenu.SortBy(Compare: TListSortCompare); begin end;
procedure Hook(E: TNotifyEvent); begin end;
function CompareNames(A, B: Pointer): Integer; begin Result := 0; end;
procedure TMainForm.ActionHome(Sender: TObject); begin end;
procedure TMainForm.Build(M: TMenu);
begin
  M.AddItem('Home', ActionHome); {u1}
  Hook(ActionHome); {u2}
  Hook(Self.ActionHome); {u3}
  M.SortBy(CompareNames); {u4}
  M.AddItem('Again', Self.ActionHome); {u5}
end;
end.
)",
     {{"ActionHome", "d1", "u1"}, {"ActionHome", "d1", "u2"}, {"ActionHome", "d1", "u3"}, {"CompareNames", "d2", "u4"},
      {"ActionHome", "d1", "u5"}}},
};
// The names stand without "@" or parentheses, so a reading as calls would find ActionHome lacking
// its Sender and CompareNames lacking both pointers. TNotifyEvent takes a method of an object and
// TListSortCompare a plain function, so the row covers both kinds of procedural type. It also
// covers the value as first and as second argument, the routine called alone or through M, and the
// method named alone or through Self. Each passed name has a single declaration, so there is no
// rival to exclude with "!", and the row fails when a link is absent.
INSTANTIATE_TEST_SUITE_P(MethodsPassedOn, BindingOverloadChoice, ::testing::ValuesIn(kMethodsPassedOn), TitleOf);

// Arguments whose types the run knows by their declarations: constants of
// no declared type are of their value's type, System's types are what
// System declares, a function's value is of its declared result.
const TBindCase kDeclaredArgumentTypes[] = {
    {"ConstantsSystemTypesAndResults",
     {},
     R"(unit Main;
interface
const
  cCount = 10;
  cFactor = 1.5;
  cName = 'Home';
  cMask = $FF;
function Scale(V: Integer): Integer; overload; {d1}
function Scale(V: Double): Double; overload; {d2}
function Scale(const V: string): string; overload; {d3}
function Elapsed: TDateTime;
function Count: Cardinal;
implementation
function Scale(V: Integer): Integer; begin Result := V; end;
function Scale(V: Double): Double; begin Result := V; end;
function Scale(const V: string): string; begin Result := V; end;
function Elapsed: TDateTime; begin Result := 0; end;
function Count: Cardinal; begin Result := 0; end;
procedure Run(N: NativeInt; D: TDateTime; C: Char);
begin
  Scale(cCount); {u1}
  Scale(cFactor); {u2}
  Scale(cName); {u3}
  Scale(cMask); {u4}
  Scale(N); {u5}
  Scale(D); {u6}
  Scale(Elapsed); {u7}
  Scale(Count); {u8}
  Scale(System.MaxInt); {u9}
end;
end.
)",
     {{"Scale", "d1", "u1"}, {"!Scale", "d2", "u1"}, {"!Scale", "d3", "u1"},
      {"Scale", "d2", "u2"}, {"!Scale", "d1", "u2"}, {"!Scale", "d3", "u2"},
      {"Scale", "d3", "u3"}, {"!Scale", "d1", "u3"}, {"!Scale", "d2", "u3"},
      {"Scale", "d1", "u4"}, {"!Scale", "d2", "u4"}, {"!Scale", "d3", "u4"},
      {"Scale", "d1", "u5"}, {"!Scale", "d2", "u5"}, {"!Scale", "d3", "u5"},
      {"Scale", "d2", "u6"}, {"!Scale", "d1", "u6"}, {"!Scale", "d3", "u6"},
      {"Scale", "d2", "u7"}, {"!Scale", "d1", "u7"}, {"!Scale", "d3", "u7"},
      {"Scale", "d1", "u8"}, {"!Scale", "d2", "u8"}, {"!Scale", "d3", "u8"},
      {"Scale", "d1", "u9"}, {"!Scale", "d2", "u9"}, {"!Scale", "d3", "u9"}}},
    // A routine of a run-time library unit the run does not hold, called by
    // its name alone, gives the result it is declared with there.
    {"ResultsOfLibraryRoutinesNotInTheRun",
     {},
     R"(unit Main;
interface
uses System.SysUtils, DateUtils;
function ToBytes(const AValue: string): TBytes; overload; {d1}
function ToBytes(const AValue: Char): TBytes; overload; {d2}
function ToBytes(const AValue: Int64): TBytes; overload; {d3}
procedure SubSecs(Msec: Word); overload; {d4}
procedure SubSecs(const Text: string); overload; {d5}
implementation
uses StrUtils;
function ToBytes(const AValue: string): TBytes; begin end;
function ToBytes(const AValue: Char): TBytes; begin end;
function ToBytes(const AValue: Int64): TBytes; begin end;
procedure SubSecs(Msec: Word); begin end;
procedure SubSecs(const Text: string); begin end;
procedure Run(const Host: string; N: Integer; T: TDateTime);
var B: TBytes;
begin
  B := ToBytes(UpperCase(Host)); {u1}
  B := ToBytes(IntToStr(N)); {u2}
  B := ToBytes(DupeString(Host, 2)); {u3}
  SubSecs(MilliSecondOf(T)); {u4}
  B := ToBytes(StrToInt64(Host)); {u5}
  B := ToBytes(NotALibraryRoutine(Host)); {u6}
end;
end.
)",
     {{"ToBytes", "d1", "u1"}, {"!ToBytes", "d2", "u1"}, {"ToBytes", "d1", "u2"}, {"!ToBytes", "d2", "u2"},
      {"ToBytes", "d1", "u3"}, {"!ToBytes", "d2", "u3"}, {"SubSecs", "d4", "u4"}, {"!SubSecs", "d5", "u4"},
      {"ToBytes", "d3", "u5"}, {"!ToBytes", "d1", "u5"}, {"!ToBytes", "d1", "u6"}, {"!ToBytes", "d2", "u6"},
      {"!ToBytes", "d3", "u6"}}},
    // Of a value the run knows nothing of, only what every overload left
    // would take alike decides; else none is linked.
    {"ValuesOfUnitsNotInTheRun",
     {},
     R"(unit Main;
interface
uses Classes, Graphics, Dialogs, ShlObj;
function GetSpecialFolder(Folder: Integer): string; overload; {d1}
function GetSpecialFolder(const Name: string; Create: Boolean): string; overload; {d2}
procedure Apply(F: TFont); overload; {d3}
procedure Apply(const Name: string); overload; {d4}
procedure Apply(Size: Integer); overload; {d5}
implementation
function GetSpecialFolder(Folder: Integer): string; begin Result := ''; end;
function GetSpecialFolder(const Name: string; Create: Boolean): string; begin Result := Name; end;
procedure Apply(F: TFont); begin end;
procedure Apply(const Name: string); begin end;
procedure Apply(Size: Integer); begin end;
procedure Run(Dialog: TFontDialog);
begin
  GetSpecialFolder(CSIDL_APPDATA); {u1}
  Apply(Dialog.Font); {u2}
end;
end.
)",
     {{"GetSpecialFolder", "d1", "u1"}, {"!GetSpecialFolder", "d2", "u1"},
      {"!Apply", "d4", "u2"}, {"!Apply", "d5", "u2"}}},
    // A record goes to a parameter of its own record type only, whatever
    // the other arguments (a Byte to an Integer, a literal, a descendant's
    // object to its ancestor's class, a Word to a var Word); an Implicit
    // operator of the parameter's record type takes another record.
    {"RecordsToTheirOwnRecordType",
     {},
     R"(unit Main;
interface
type
  TBase = class end;
  TKid = class(TBase) end;
  TA = record X: Integer; end;
  TB = record X: Integer; end;
  TC = record
    X: Integer;
    class operator Implicit(const A: TA): TC;
  end;
procedure Put(const R: TA; N: Integer); overload; {d1}
procedure Put(const R: TB; N: Integer); overload; {d2}
procedure Take(const R: TA; O: TBase); overload; {d3}
procedure Take(const R: TB; O: TBase); overload; {d4}
procedure Swap(const R: TA; var W: Word); overload; {d5}
procedure Swap(const R: TB; var W: Word); overload; {d6}
procedure Mix(const R: TC; N: Int64); overload; {d7}
procedure Mix(const R: TB; N: Int64); overload; {d8}
implementation
class operator TC.Implicit(const A: TA): TC; begin Result.X := A.X; end;
procedure Put(const R: TA; N: Integer); begin end;
procedure Put(const R: TB; N: Integer); begin end;
procedure Take(const R: TA; O: TBase); begin end;
procedure Take(const R: TB; O: TBase); begin end;
procedure Swap(const R: TA; var W: Word); begin end;
procedure Swap(const R: TB; var W: Word); begin end;
procedure Mix(const R: TC; N: Int64); begin end;
procedure Mix(const R: TB; N: Int64); begin end;
procedure Run(const A: TA; const B: TB; V: Byte; K: TKid; W: Word);
begin
  Put(B, V); {u1}
  Put(B, 7); {u2}
  Take(B, K); {u3}
  Swap(B, W); {u4}
  Mix(A, V); {u5}
  Put(A, V); {u6}
  Take(A, K); {u7}
  Swap(A, W); {u8}
end;
end.
)",
     {{"Put", "d2", "u1"}, {"!Put", "d1", "u1"}, {"Put", "d2", "u2"}, {"!Put", "d1", "u2"},
      {"Take", "d4", "u3"}, {"!Take", "d3", "u3"}, {"Swap", "d6", "u4"}, {"!Swap", "d5", "u4"},
      {"Mix", "d7", "u5"}, {"!Mix", "d8", "u5"}, {"Put", "d1", "u6"}, {"!Put", "d2", "u6"},
      {"Take", "d3", "u7"}, {"!Take", "d4", "u7"}, {"Swap", "d5", "u8"}, {"!Swap", "d6", "u8"}}},
    // An object or an interface goes to the parameter of its nearest
    // ancestor's type, whichever overload is declared first: a value, a
    // function's result, a cast and a descendant's object; its own type
    // before any ancestor's, and an ancestor's before TObject.
    {"NearestAncestorsType",
     {},
     R"(unit Main;
interface
type
  IObj = interface;
  IConv = interface(IInterface)
    function ToObj: IObj;
  end;
  IEnc = interface(IConv)
  end;
  IObj = interface(IEnc)
  end;
  IBasic = interface(IEnc)
  end;
  TConv = class
  end;
  TEnc = class(TConv)
  end;
  TObj = class(TEnc)
  end;
  TLeaf = class(TObj)
  end;
  TGen = class
    procedure Add(B: Boolean; const V: IConv); overload; {d1}
    procedure Add(B: Boolean; const V: IEnc); overload; {d2}
    procedure Put(V: TObject); overload; {d3}
    procedure Put(V: TConv); overload; {d4}
    procedure Put(V: TEnc); overload; {d5}
    procedure Put(V: TObj); overload; {d6}
    procedure Put(S: string); overload; {d7}
    procedure Run(const O: IObj; const C: IConv; const I: IBasic; E: TEnc; L: TLeaf; P: TConv);
  end;
implementation
procedure TGen.Add(B: Boolean; const V: IConv); begin end;
procedure TGen.Add(B: Boolean; const V: IEnc); begin end;
procedure TGen.Put(V: TObject); begin end;
procedure TGen.Put(V: TConv); begin end;
procedure TGen.Put(V: TEnc); begin end;
procedure TGen.Put(V: TObj); begin end;
procedure TGen.Put(S: string); begin end;
procedure TGen.Run(const O: IObj; const C: IConv; const I: IBasic; E: TEnc; L: TLeaf; P: TConv);
begin
  Add(True, O); {u1}
  Add(False, I); {u2}
  Add(True, C); {u3}
  Add(True, C.ToObj); {u4}
  Add(True, IEnc(C)); {u5}
  Put(E); {u6}
  Put(L); {u7}
  Put(P); {u8}
  Put(Self); {u9}
end;
end.
)",
     {{"Add", "d2", "u1"}, {"!Add", "d1", "u1"}, {"Add", "d2", "u2"}, {"!Add", "d1", "u2"},
      {"Add", "d1", "u3"}, {"!Add", "d2", "u3"}, {"Add", "d2", "u4"}, {"!Add", "d1", "u4"},
      {"Add", "d2", "u5"}, {"Put", "d5", "u6"}, {"!Put", "d4", "u6"}, {"Put", "d6", "u7"},
      {"!Put", "d4", "u7"}, {"!Put", "d5", "u7"}, {"Put", "d4", "u8"}, {"!Put", "d3", "u8"},
      {"Put", "d3", "u9"}}},
};
// A function without parameters named alone stands for its result: Elapsed gives a TDateTime,
// which is a floating-point type, hence d2, and Count a Cardinal, which goes to Integer rather
// than Double. GetSpecialFolder(CSIDL_APPDATA) is settled by count, since d2 needs two arguments.
// For Apply(Dialog.Font) the row only forbids the string and Integer overloads, so a link to d3
// and no link both pass. NotALibraryRoutine is declared nowhere, so all three ToBytes are refused.
// Among ancestors the shortest climb wins: TLeaf reaches TObj in one step, hence d6, while TGen
// has no listed ancestor and falls to TObject's d3.
INSTANTIATE_TEST_SUITE_P(DeclaredArgumentTypes, BindingOverloadChoice, ::testing::ValuesIn(kDeclaredArgumentTypes),
                         TitleOf);

// Overloads chosen by arguments read through an index, a member, a cast or
// a routine named as a value.
const TBindCase kDesignatedArguments[] = {
    {"IndexesMembersAndClassArguments",
     {},
     R"(unit Main;
interface
uses Classes, Types;
type
  TPathPoints = TArray<TPoint>;
  TPaths = TArray<TPathPoints>;
  TRunner = class
    constructor CreateOwned(AOwner: TObject; Kind: Integer; Done: TNotifyEvent); overload; {d5}
    constructor CreateOwned(AOwner: TObject; const Name: string); overload; {d6}
    procedure RunDone(Sender: TObject); {d7}
    procedure Start;
  end;
  PClass = ^TClass;
procedure Draw(const Path: TPathPoints); overload; {d1}
procedure Draw(const Paths: TPaths); overload; {d2}
procedure CopyData(Source, Dest: TStream; Count: Int64); overload; {d3}
procedure CopyData(const Source, Dest: string; Count: Int64); overload; {d4}
procedure Register(AClass: TClass); overload; {d8}
procedure Register(const Name: string); overload; {d9}
procedure Place(X: Integer); overload; {d10}
procedure Place(const S: string); overload; {d11}
procedure Place(X: Double; Y: Double); overload;
implementation
procedure Place(X: Integer); begin end;
procedure Place(const S: string); begin end;
procedure Place(X: Double; Y: Double); begin end;
procedure Draw(const Path: TPathPoints); begin end;
procedure Draw(const Paths: TPaths); begin end;
procedure CopyData(Source, Dest: TStream; Count: Int64); begin end;
procedure CopyData(const Source, Dest: string; Count: Int64); begin end;
procedure Register(AClass: TClass); begin end;
procedure Register(const Name: string); begin end;
constructor TRunner.CreateOwned(AOwner: TObject; Kind: Integer; Done: TNotifyEvent); begin end;
constructor TRunner.CreateOwned(AOwner: TObject; const Name: string); begin end;
procedure TRunner.RunDone(Sender: TObject); begin end;
procedure TRunner.Start;
var
  Paths: TPaths;
  I: Integer;
  Mem: TCustomMemoryStream;
  Target: TStream;
  A: Pointer;
  Pt: TPoint;
begin
  Place(Pt.X); {u6}
  Draw(Paths[I]); {u1}
  Draw(Paths); {u2}
  CopyData(Mem, Target, 0); {u3}
  TRunner.CreateOwned(Self, 1, RunDone); {u4}
  Register(PClass(A)^); {u5}
end;
end.
)",
     {{"Draw", "d1", "u1"}, {"!Draw", "d2", "u1"}, {"Draw", "d2", "u2"}, {"!Draw", "d1", "u2"},
      {"CopyData", "d3", "u3"}, {"!CopyData", "d4", "u3"},
      {"CreateOwned", "d5", "u4"}, {"!CreateOwned", "d6", "u4"}, {"RunDone", "d7", "u4"},
      {"Register", "d8", "u5"}, {"!Register", "d9", "u5"}, {"!Place", "d11", "u6"}}},
    // A cast to an array type indexed gives an element of the array, of
    // the array's element type; a cast around it gives its own type.
    {"CastsToArrayTypesIndexed",
     {},
     R"(unit Main;
interface
type
  TBCD = record Precision: Byte; end;
  TShortIntDynArray = array of ShortInt;
  TSmallIntDynArray = array of SmallInt;
  TIntegerDynArray = array of Integer;
  TZCharRec = record Len: Cardinal; CP: Word; P: Pointer; end;
  TZCharRecDynArray = array of TZCharRec;
  TZArray = record
    VArray: Pointer;
    VArrayType: Byte;
  end;
procedure ScaledOrdinal2Bcd(const Value: Int64; Scale: Byte; var Result: TBCD); overload; {d1}
procedure ScaledOrdinal2Bcd(Value: Integer; Scale: Byte; var Result: TBCD); overload; {d2}
procedure ScaledOrdinal2Bcd(Value: SmallInt; Scale: Byte; var Result: TBCD); overload; {d3}
implementation
procedure ScaledOrdinal2Bcd(const Value: Int64; Scale: Byte; var Result: TBCD); begin end;
procedure ScaledOrdinal2Bcd(Value: Integer; Scale: Byte; var Result: TBCD); begin end;
procedure ScaledOrdinal2Bcd(Value: SmallInt; Scale: Byte; var Result: TBCD); begin end;
procedure ArrayValueToBCD(const ZArray: TZArray; Index: Cardinal; var BCD: TBCD);
begin
  case ZArray.VArrayType of
    1: ScaledOrdinal2BCD(SmallInt(TShortIntDynArray(ZArray.VArray)[Index]), 0, BCD); {u1}
    2: ScaledOrdinal2BCD(TSmallIntDynArray(ZArray.VArray)[Index], 0, BCD); {u2}
    3: ScaledOrdinal2BCD(TIntegerDynArray(ZArray.VArray)[Index], 0, BCD); {u3}
    4: ScaledOrdinal2BCD(TIntegerDynArray(ZArray.VArray)[Index] * 10, 0, BCD); {u4}
    5: ScaledOrdinal2BCD(TZCharRecDynArray(ZArray.VArray)[Index].CP, 0, BCD); {u5}
    6: ScaledOrdinal2BCD(Int64(TSmallIntDynArray(ZArray.VArray)[Index]), 0, BCD); {u6}
  end;
end;
end.
)",
     {{"ScaledOrdinal2Bcd", "d3", "u1"}, {"!ScaledOrdinal2Bcd", "d1", "u1"},
      {"ScaledOrdinal2Bcd", "d3", "u2"}, {"!ScaledOrdinal2Bcd", "d1", "u2"},
      {"ScaledOrdinal2Bcd", "d2", "u3"}, {"!ScaledOrdinal2Bcd", "d1", "u3"},
      {"ScaledOrdinal2Bcd", "d2", "u4"}, {"ScaledOrdinal2Bcd", "d2", "u5"},
      {"ScaledOrdinal2Bcd", "d1", "u6"}, {"!ScaledOrdinal2Bcd", "d3", "u6"}}},
    // A procedural field called with its arguments gives its function's
    // result (a plain driver's entry points), alone or through the object.
    {"ProceduralFieldsCalledGiveTheirResult",
     {},
     R"(unit Main;
interface
type
  TPGresult = Pointer;
  TZPostgreSQLPlainDriver = class
    PQgetvalue: function(res: TPGresult; tup_num, field_num: Integer): PAnsiChar; cdecl;
    PQntuples: function(res: TPGresult): Integer; cdecl;
  end;
function RawToIntDef(const S: RawByteString; const Default: Integer): Integer; overload; {d1}
function RawToIntDef(const S: PAnsiChar; const Default: Integer): Integer; overload; {d2}
function IntToRaw(Value: Integer): RawByteString; overload; {d3}
function IntToRaw(Value: Int64): RawByteString; overload; {d4}
procedure LoadTypes(FPlainDriver: TZPostgreSQLPlainDriver; QueryHandle: TPGresult);
implementation
function RawToIntDef(const S: RawByteString; const Default: Integer): Integer; begin Result := 0; end;
function RawToIntDef(const S: PAnsiChar; const Default: Integer): Integer; begin Result := 0; end;
function IntToRaw(Value: Integer): RawByteString; begin Result := ''; end;
function IntToRaw(Value: Int64): RawByteString; begin Result := ''; end;
procedure LoadTypes(FPlainDriver: TZPostgreSQLPlainDriver; QueryHandle: TPGresult);
var
  I, TypeCode: Integer;
  GetValue: function(res: TPGresult; tup_num, field_num: Integer): PAnsiChar; cdecl;
begin
  GetValue := FPlainDriver.PQgetvalue;
  for I := 0 to FPlainDriver.PQntuples(QueryHandle) - 1 do begin
    TypeCode := RawToIntDef(FPlainDriver.PQgetvalue(QueryHandle, I, 0), 0); {u1}
    TypeCode := RawToIntDef(GetValue(QueryHandle, I, 2), TypeCode); {u2}
  end;
  IntToRaw(FPlainDriver.PQntuples(QueryHandle)); {u3}
end;
end.
)",
     {{"RawToIntDef", "d2", "u1"}, {"!RawToIntDef", "d1", "u1"}, {"RawToIntDef", "d2", "u2"},
      {"!RawToIntDef", "d1", "u2"}, {"IntToRaw", "d3", "u3"}, {"!IntToRaw", "d4", "u3"}}},
    // A value of an alias the run declares of a type of a unit not parsed
    // (DBSTATUS = DWORD of Windows) is of the type that one renames, as a
    // value of the outside type itself is; an element of an array of it too.
    {"AliasesOfOutsideTypes",
     {},
     R"(unit Main;
interface
uses Windows;
type
  DBSTATUS = DWORD;
  DBBINDSTATUS = DBSTATUS;
  TDBBINDSTATUSDynArray = array of DBBINDSTATUS;
procedure AddOrd(Value: Byte; var Result: UnicodeString); overload; {d1}
procedure AddOrd(Value: Cardinal; var Result: UnicodeString); overload; {d2}
procedure AddOrd(const Value: Int64; var Result: UnicodeString); overload; {d3}
procedure AddStatus(Status: DBSTATUS; Code: DWORD; const aStatus: TDBBINDSTATUSDynArray);
implementation
procedure AddOrd(Value: Byte; var Result: UnicodeString); begin end;
procedure AddOrd(Value: Cardinal; var Result: UnicodeString); begin end;
procedure AddOrd(const Value: Int64; var Result: UnicodeString); begin end;
procedure AddStatus(Status: DBSTATUS; Code: DWORD; const aStatus: TDBBINDSTATUSDynArray);
var
  Msg: UnicodeString;
  I: Integer;
begin
  AddOrd(Status, Msg); {u1}
  AddOrd(Code, Msg); {u2}
  for I := 0 to High(aStatus) do
    AddOrd(aStatus[I], Msg); {u3}
end;
end.
)",
     {{"AddOrd", "d2", "u1"}, {"!AddOrd", "d1", "u1"}, {"AddOrd", "d2", "u2"}, {"AddOrd", "d2", "u3"},
      {"!AddOrd", "d1", "u3"}}},
};
// Each index strips one array level: Paths is an array of TPathPoints, so Paths[I] goes to d1 and
// Paths to d2. In the BCD row the outermost step decides: SmallInt(...) around a ShortInt element
// gives d3, Int64(...) around a SmallInt element gives d1, and the Word field CP goes to Integer,
// since 65535 does not fit a SmallInt. Those calls spell the name ScaledOrdinal2BCD while the
// expectations use the declared spelling, as Pascal ignores case. An element of aStatus passes
// through two aliases, DBBINDSTATUS to DBSTATUS to DWORD, before it matches Cardinal. Place(Pt.X)
// is only required not to reach the string overload.
INSTANTIATE_TEST_SUITE_P(DesignatedArguments, BindingOverloadChoice, ::testing::ValuesIn(kDesignatedArguments),
                         TitleOf);

// An overload a class overrides is that class's method where the class (or
// a descendant) calls it by its name: the override hides the ancestor's
// declaration, abstract or not, as it does where the name is not
// overloaded. Inside with, the object the statement opens decides.
const TBindCase kOverriddenOverloads[] = {
    {"OverridesOfAnAbstractPackage",
     {},
     R"(unit Main;
interface
type
  TOmniValue = record
    Data: Int64;
  end;
  TOmniDataPackage = class abstract
  public
    function GetNext(var value: TOmniValue): boolean; overload; virtual; abstract; {d1}
    function GetNext(var position: int64; var value: TOmniValue): boolean; overload; virtual; abstract; {d2}
    function Owner: TOmniDataPackage;
  end;
  TOmniIntegerDataPackage = class(TOmniDataPackage)
  private
    idpPosition: int64;
  public
    function GetNext(var value: TOmniValue): boolean; overload; override; {d3}
    function GetNext(var position: int64; var value: TOmniValue): boolean; overload; override; {d4}
  end;
  TOmniLastPackage = class(TOmniIntegerDataPackage)
  public
    procedure Drain; {c2}
  end;
implementation
function TOmniDataPackage.Owner: TOmniDataPackage; begin Result := Self; end;
function TOmniIntegerDataPackage.GetNext(var value: TOmniValue): boolean;
begin
  Result := False;
end;
function TOmniIntegerDataPackage.GetNext(var position: int64; var value: TOmniValue): boolean;
begin
  Result := GetNext(value); {u1}
  if Result then
    position := idpPosition;
  with Owner do
    GetNext(value); {u2}
end;
procedure TOmniLastPackage.Drain;
var
  value: TOmniValue;
  position: int64;
begin
  while GetNext(position, value) do {u3}
    ;
end;
end.
)",
     {{"GetNext", "d3", "u1"}, {"!GetNext", "d1", "u1"}, {">GetNext", "d3", "d4"}, {"<GetNext", "d3", "d4"},
      {"GetNext", "d1", "u2"}, {"!GetNext", "d3", "u2"}, {">GetNext", "d1", "d4"},
      {"GetNext", "d4", "u3"}, {"!GetNext", "d2", "u3"}, {">GetNext", "d4", "c2"}}},
    // A descendant that redeclares none of them calls the ancestor's,
    // also beside a generic overload of the name.
    {"AncestorsOverloadsNotRedeclared",
     {},
     R"(unit Main;
interface
uses System.Classes, System.Math;
type
  TSkPersistent = class(TPersistent)
  protected
    function SetValue(var AField: Integer; const AValue: Integer): Boolean; overload; {d1}
    function SetValue(var AField: Double; const AValue: Double; const AEpsilon: Double = 0.0): Boolean; overload; {d2}
    function SetValue(var AField: string; const AValue: string): Boolean; overload; {d3}
    function SetValue<T>(var AField: T; const AValue: T): Boolean; overload; {d4}
  end;
  TSkCustomAnimation = class(TSkPersistent)
  protected const
    TimeEpsilon = 1E-3;
    TimeRoundTo = -3;
  private
    FDuration: Double;
    FLoop: Integer;
  public
    procedure SetDuration(const AValue: Double); {c1}
  end;
implementation
function TSkPersistent.SetValue(var AField: Integer; const AValue: Integer): Boolean; begin Result := False; end;
function TSkPersistent.SetValue(var AField: Double; const AValue: Double; const AEpsilon: Double): Boolean; begin Result := False; end;
function TSkPersistent.SetValue(var AField: string; const AValue: string): Boolean; begin Result := False; end;
function TSkPersistent.SetValue<T>(var AField: T; const AValue: T): Boolean; begin Result := False; end;
procedure TSkCustomAnimation.SetDuration(const AValue: Double);
begin
  SetValue(FDuration, AValue, 1E-3); {u1}
  SetValue(FLoop, 2); {u2}
  SetValue(FDuration, Max(RoundTo(AValue, TimeRoundTo), 0), TimeEpsilon); {u3}
end;
end.
)",
     {{"SetValue", "d2", "u1"}, {"!SetValue", "d1", "u1"}, {">SetValue", "d2", "c1"},
      {"SetValue", "d1", "u2"}, {"!SetValue", "d2", "u2"}, {">SetValue", "d1", "c1"},
      {"SetValue", "d2", "u3"}, {"!SetValue", "d1", "u3"}}},
};
// In entries starting with ">" or "<" the second tag is the routine called and the third the
// routine whose body holds the call, such as d3 called from d4. GetNext(value) has one argument,
// so u1 takes the override d3; u2 has the same text, but Owner is declared as TOmniDataPackage, so
// it takes d1. Drain's class redeclares nothing and gets its parent's d4. SetValue with three
// arguments fits only d2. With two, d2 is still possible through its default AEpsilon, but FLoop
// is an Integer var argument, so u2 takes d1, ahead of the generic d4 that would also fit.
INSTANTIATE_TEST_SUITE_P(OverriddenOverloads, BindingOverloadChoice, ::testing::ValuesIn(kOverriddenOverloads),
                         TitleOf);

}  // namespace
}  // namespace orl::testing_parser
