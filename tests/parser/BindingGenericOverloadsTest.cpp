// Bindings of overloaded calls whose arguments or parameters are instances
// of generics: TArray<T> against array of T, nested aliases of outside
// generics told apart inside a generic class, an overloaded generic method
// instance passed to an instance of a generic procedural type, a generic
// method of a class helper for an outside type, the array an outside
// list's ToArray returns, and an anonymous method or a routine passed to
// overloads taking an outside interface (IComparer<T>) or an outside method
// reference type (TComparison<T>).

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

// Runs small Pascal programs in which overloads differ by a generic, array, interface or
// procedural parameter, and checks which declaration each marked call binds to. A table row holds
// a title, the helper units, the main source and the expected bindings; the instantiation at the
// end feeds the rows one by one to a single test body. Comments such as {d1} and {u1} inside the
// Pascal text tie a declaration and a use to the expectations, so they are part of the test data.
// The cases share no state beyond the constant source strings, and their order does not matter.
class BindingGenericOverloads : public ::testing::TestWithParam<TBindCase> {};

// The body has no logic of its own, so a new scenario needs only a new table row. GoogleTest runs
// it once per row, and a failing row does not stop the others from being reported. The fixture's
// name must differ from that of other fixtures linked into the same test program, because
// GoogleTest identifies a parameterised suite by that name and ignores the namespace around it.
TEST_P(BindingGenericOverloads, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

// Replaces GoogleTest's default numeric suffix, so a failure reads
// Overloads/BindingGenericOverloads.EachNameToItsDeclaration/ArrayOfAnOutsideList and not .../6,
// and a filter keeps working when rows are inserted. GoogleTest accepts only letters, digits and
// underscores in such a suffix and demands that it be unique within the instantiation, so a title
// with a space, a dash or a duplicate aborts the test program at start-up.
std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

// The same brackets mean different things depending on T. With T = TCallback, [Item] can only be
// an array of elements and needs the open array overload; with T = TColors, [clRed] is itself a
// value of T, a set, and needs the single item overload. TBag repeats the pair with instance
// methods, so the choice is also checked through a variable's type. The two Append bodies call
// each other while T is still open: [AItem] needs d2, and AItems[0] needs d1. Their marks start at
// u20 to stay clear of the main unit's u1 to u11, as expectations name a mark without its file.
const char* const kArr = R"(unit Arr;
interface
type
  TArr<T> = record
    class procedure Append(var A: TArray<T>; const AItem: T); overload; static; {d1}
    class procedure Append(var A: TArray<T>; const AItems: array of T); overload; static; {d2}
  end;
  TCallback = reference to procedure(const S: string);
  TColor = (clRed, clBlue);
  TColors = set of TColor;
  TBag<T> = class
    procedure Put(const AItem: T); overload; {d3}
    procedure Put(const AItems: array of T); overload; {d4}
  end;
implementation
procedure TBag<T>.Put(const AItem: T);
begin
end;
procedure TBag<T>.Put(const AItems: array of T);
begin
end;
class procedure TArr<T>.Append(var A: TArray<T>; const AItem: T);
begin
  Append(A, [AItem]); {u20}
end;
class procedure TArr<T>.Append(var A: TArray<T>; const AItems: array of T);
begin
  Append(A, AItems[0]); {u21}
end;
end.
)";

// Both overloads return Boolean and have one type parameter, so neither the result nor the arity
// tells them apart: only a parenthesised argument after the closing angle bracket does. Without
// one, d1 is meant; with (False), (True) or (X), d2. The uses put different tokens after that
// bracket, such as then, a semicolon, or and a closing parenthesis, because in an expression the
// opening bracket could also be read as a less-than sign. The helped type, TRttiType, comes from
// System.Rtti, whose source the case does not supply, so the methods are reachable only through
// the helper.
const char* const kHelper = R"(unit Help;
interface
uses System.Rtti;
type
  TRttiTypeHelper = class helper for TRttiType
    function IsOf<T>: Boolean; overload; {d1}
    function IsOf<T>(const AStrict: Boolean): Boolean; overload; {d2}
  end;
implementation
function TRttiTypeHelper.IsOf<T>: Boolean;
begin
  Result := False;
end;
function TRttiTypeHelper.IsOf<T>(const AStrict: Boolean): Boolean;
begin
  Result := AStrict;
end;
end.
)";

// Differs from kHelper in the class constraint on T and in the plain method Describe. The first
// implementation header repeats the constraint and the second leaves it out, so matching a body to
// its declaration must not depend on the constraint being written. Describe has neither overloads
// nor type arguments: at u15 it checks that the helper is found on the result of Ctx.GetType at
// all, apart from any overload choice. Both strings declare a unit named Help and are supplied as
// Help.pas, so a single case can use only one of them.
const char* const kHelperC = R"(unit Help;
interface
uses System.Rtti;
type
  TRttiTypeHelper = class helper for TRttiType
    function IsOf<T: class>: Boolean; overload; {d1}
    function IsOf<T: class>(const AStrict: Boolean): Boolean; overload; {d2}
    function Describe: string; {d3}
  end;
implementation
function TRttiTypeHelper.IsOf<T: class>: Boolean;
begin
  Result := False;
end;
function TRttiTypeHelper.IsOf<T>(const AStrict: Boolean): Boolean;
begin
  Result := AStrict;
end;
function TRttiTypeHelper.Describe: string;
begin
  Result := '';
end;
end.
)";

const TBindCase kOverloads[] = {
    {"ArrayOfTheArgumentOrAnElement",
     {{"Arr.pas", kArr}},
     R"(unit Main;
interface
uses Arr;
procedure Run(const Item: TCallback);
implementation
procedure Run(const Item: TCallback);
var
  LArr: TArray<TCallback>;
  N: TArray<Integer>;
  I: Integer;
  S: TArray<TColors>;
  C: TColors;
  B: TBag<TColors>;
  F: TBag<TCallback>;
begin
  TArr<TCallback>.Append(LArr, Item); {u1}
  TArr<TCallback>.Append(LArr, [Item]); {u2}
  TArr<TCallback>.Append(LArr, [Item, Item]); {u3}
  TArr<Integer>.Append(N, I); {u4}
  TArr<Integer>.Append(N, [I]); {u5}
  TArr<Integer>.Append(N, 5); {u6}
  TArr<TColors>.Append(S, [clRed]); {u7}
  TArr<TColors>.Append(S, C); {u8}
  B.Put([clRed]); {u9}
  B.Put(C); {u10}
  F.Put([Item]); {u11}
end;
end.
)",
     {{"Append", "d1", "u1"}, {"!Append", "d2", "u1"}, {"Append", "d2", "u2"}, {"!Append", "d1", "u2"},
      {"Append", "d2", "u3"}, {"!Append", "d1", "u3"}, {"Append", "d1", "u4"}, {"!Append", "d2", "u4"},
      {"Append", "d2", "u5"}, {"!Append", "d1", "u5"}, {"Append", "d1", "u6"}, {"!Append", "d2", "u6"},
      {"Append", "d1", "u7"}, {"!Append", "d2", "u7"}, {"Append", "d1", "u8"}, {"!Append", "d2", "u8"},
      {"Put", "d3", "u9"}, {"!Put", "d4", "u9"}, {"Put", "d3", "u10"}, {"!Put", "d4", "u10"},
      {"Put", "d4", "u11"}, {"!Put", "d3", "u11"}, {"Append", "d2", "u20"}, {"!Append", "d1", "u20"},
      {"Append", "d1", "u21"}, {"!Append", "d2", "u21"}}},
    {"NestedAliasesOfOutsideGenerics",
     {},
     R"(unit Main;
interface
uses System.Generics.Defaults;
type
  TSorted<T> = class
  public type
    IItemComparer = IComparer<T>;
    TItemComparison = TComparison<T>;
  private
    FComparer: IItemComparer;
    FComparison: TItemComparison;
  public
    procedure Sort(const AComparer: IItemComparer); overload; {d1}
    procedure Sort(const AComparison: TItemComparison); overload; {d2}
    procedure Run(const C: IItemComparer; const F: TItemComparison);
  end;
procedure Use(const C: IComparer<Integer>; const F: TComparison<Integer>);
implementation
procedure TSorted<T>.Sort(const AComparer: IItemComparer);
begin
end;
procedure TSorted<T>.Sort(const AComparison: TItemComparison);
begin
end;
procedure TSorted<T>.Run(const C: IItemComparer; const F: TItemComparison);
begin
  Sort(C); {u1}
  Sort(F); {u2}
  Sort(FComparer); {u3}
  Sort(FComparison); {u4}
  Sort(TComparer<T>.Default); {u5}
end;
procedure Use(const C: IComparer<Integer>; const F: TComparison<Integer>);
var
  S: TSorted<Integer>;
begin
  S.Sort(C); {u7}
  S.Sort(F); {u8}
  S.Sort(TComparer<Integer>.Default); {u9}
end;
end.
)",
     {{"Sort", "d1", "u1"}, {"!Sort", "d2", "u1"}, {"Sort", "d2", "u2"}, {"!Sort", "d1", "u2"},
      {"Sort", "d1", "u3"}, {"!Sort", "d2", "u3"}, {"Sort", "d2", "u4"}, {"!Sort", "d1", "u4"},
      {"!Sort", "d2", "u5"}, {"Sort", "d1", "u7"}, {"!Sort", "d2", "u7"}, {"Sort", "d2", "u8"},
      {"!Sort", "d1", "u8"}, {"!Sort", "d2", "u9"}}},
    {"GenericMethodInstanceAsDelegate",
     {},
     R"(unit Main;
interface
type
  TMethod<T> = reference to procedure(const A: T);
  TRes = class
    procedure Send<T>(const A: T; const B: Integer); overload; {d1}
    procedure Send<T>(const A: T); overload; {d2}
  end;
  TCaller = class
    Res: TRes;
    procedure Call<R>(const M: TMethod<R>; const ARec: R);
    procedure Run<R>(const ARec: R);
  end;
implementation
procedure TRes.Send<T>(const A: T; const B: Integer);
begin
end;
procedure TRes.Send<T>(const A: T);
begin
end;
procedure TCaller.Call<R>(const M: TMethod<R>; const ARec: R);
begin
end;
procedure TCaller.Run<R>(const ARec: R);
begin
  Call<R>(Res.Send<R>, ARec); {u1}
end;
end.
)",
     {{"Send<1>", "d2", "u1"}, {"!Send<1>", "d1", "u1"}}},
    {"GenericMethodInstanceAsDelegateDeclaredFirst",
     {},
     R"(unit Main;
interface
type
  TMethod<T> = reference to procedure(const A: T);
  TRes = class
    procedure Send<T>(const A: T); overload; {d2}
    procedure Send<T>(const A: T; const B: Integer); overload; {d1}
  end;
  TCaller = class
    Res: TRes;
    procedure Call<R>(const M: TMethod<R>; const ARec: R);
    procedure Run<R>(const ARec: R);
  end;
implementation
procedure TRes.Send<T>(const A: T; const B: Integer);
begin
end;
procedure TRes.Send<T>(const A: T);
begin
end;
procedure TCaller.Call<R>(const M: TMethod<R>; const ARec: R);
begin
end;
procedure TCaller.Run<R>(const ARec: R);
begin
  Call<R>(Res.Send<R>, ARec); {u1}
end;
end.
)",
     {{"Send<1>", "d2", "u1"}, {"!Send<1>", "d1", "u1"}}},
    {"HelperGenericMethodInEveryPosition",
     {{"Help.pas", kHelper}},
     R"(unit Main;
interface
uses System.Rtti, Help;
function Check(AType: TRttiType; X: Boolean): Boolean;
implementation
function Check(AType: TRttiType; X: Boolean): Boolean;
var
  B: Boolean;
begin
  if AType.IsOf<TObject> then {u1}
    B := True;
  B := AType.IsOf<TObject>; {u2}
  B := AType.IsOf<TObject>(False); {u3}
  if AType.IsOf<TObject>(False) then {u4}
    B := False;
  if X and AType.IsOf<TObject> then {u5}
    B := True;
  if not AType.IsOf<TObject>(True) or X then {u6}
    B := True;
  Result := B and AType.IsOf<TObject>; {u7}
  Exit(AType.IsOf<TObject>(X)); {u8}
end;
end.
)",
     {{"IsOf<1>", "d1", "u1"}, {"!IsOf<1>", "d2", "u1"}, {"IsOf<1>", "d1", "u2"}, {"!IsOf<1>", "d2", "u2"},
      {"IsOf<1>", "d2", "u3"}, {"!IsOf<1>", "d1", "u3"}, {"IsOf<1>", "d2", "u4"}, {"!IsOf<1>", "d1", "u4"},
      {"IsOf<1>", "d1", "u5"}, {"!IsOf<1>", "d2", "u5"}, {"IsOf<1>", "d2", "u6"}, {"!IsOf<1>", "d1", "u6"},
      {"IsOf<1>", "d1", "u7"}, {"!IsOf<1>", "d2", "u7"}, {"IsOf<1>", "d2", "u8"}, {"!IsOf<1>", "d1", "u8"}}},
    {"HelperGenericMethodInOtherPositions",
     {{"Help.pas", kHelperC}},
     R"(unit Main;
interface
uses System.Rtti, Help;
function Self_(T: TRttiType): TRttiType;
function Check(AType: TRttiType; X: Boolean): Boolean;
var Ctx: TRttiContext;
implementation
function Self_(T: TRttiType): TRttiType;
begin
  Result := T;
end;
function Check(AType: TRttiType; X: Boolean): Boolean;
var
  B: Boolean;
  L: string;
  I: TRttiInstanceType;
  P: TRttiProperty;
begin
  Assert(AType.IsOf<TObject>); {u1}
  while not AType.IsOf<TObject>(False) do {u2}
    B := True;
  repeat
    B := False;
  until AType.IsOf<TObject>; {u3}
  Result := Result or AType.IsOf<TObject>(X); {u4}
  B := AType.IsOf<TObject> = X; {u5}
  case AType.IsOf<TObject> of {u6}
    True: B := True;
  end;
  Self_(AType).IsOf<TObject>; {u7}
  B := Ctx.GetType(AType.Handle).IsOf<TObject>(X); {u8}
  B := I.IsOf<TObject>(X); {u9}
  if I.IsOf<TObject> then {u10}
    B := P.PropertyType.IsOf<TObject>; {u11}
  if Ctx.GetType(AType.Handle).IsOf<TObject> then {u12}
    B := Ctx.GetType(AType.Handle).IsOf<TObject>; {u13}
  if Ctx.GetType(AType.Handle).IsOf<TObject>(X) then {u14}
    Exit;
  L := Ctx.GetType(AType.Handle).Describe; {u15}
  Ctx.GetType(AType.Handle).IsOf<TObject>(X); {u16}
end;
end.
)",
     {{"IsOf<1>", "d1", "u1"}, {"!IsOf<1>", "d2", "u1"}, {"IsOf<1>", "d2", "u2"}, {"!IsOf<1>", "d1", "u2"},
      {"IsOf<1>", "d1", "u3"}, {"!IsOf<1>", "d2", "u3"}, {"IsOf<1>", "d2", "u4"}, {"!IsOf<1>", "d1", "u4"},
      {"IsOf<1>", "d1", "u5"}, {"!IsOf<1>", "d2", "u5"}, {"IsOf<1>", "d1", "u6"}, {"!IsOf<1>", "d2", "u6"},
      {"IsOf<1>", "d1", "u7"}, {"!IsOf<1>", "d2", "u7"}, {"IsOf<1>", "d2", "u8"}, {"!IsOf<1>", "d1", "u8"},
      {"IsOf<1>", "d2", "u9"}, {"!IsOf<1>", "d1", "u9"}, {"IsOf<1>", "d1", "u10"}, {"!IsOf<1>", "d2", "u10"},
      {"IsOf<1>", "d1", "u11"}, {"!IsOf<1>", "d2", "u11"}, {"IsOf<1>", "d1", "u12"}, {"!IsOf<1>", "d2", "u12"},
      {"IsOf<1>", "d1", "u13"}, {"!IsOf<1>", "d2", "u13"}, {"IsOf<1>", "d2", "u14"}, {"!IsOf<1>", "d1", "u14"},
      {"Describe", "d3", "u15"}, {"IsOf<1>", "d2", "u16"}, {"!IsOf<1>", "d1", "u16"}}},
    {"ArrayOfAnOutsideList",
     {},
     R"(unit Main;
interface
uses System.Generics.Collections;
type
  IExt = interface
  end;
  TExts = class
    constructor Create(const AExt: IExt); overload; {d1}
    constructor Create(const AExts: array of IExt); overload; {d2}
  end;
procedure Run(L: TList<IExt>; S: TStack<IExt>);
implementation
constructor TExts.Create(const AExt: IExt);
begin
end;
constructor TExts.Create(const AExts: array of IExt);
begin
end;
procedure Run(L: TList<IExt>; S: TStack<IExt>);
var
  E: TExts;
begin
  E := TExts.Create(L.ToArray); {u1}
  E := TExts.Create(L.First); {u2}
  E := TExts.Create(L[0]); {u3}
  E := TExts.Create(L.ToArray()); {u4}
  E := TExts.Create(S.ToArray); {u5}
end;
end.
)",
     {{"Create", "d2", "u1"}, {"!Create", "d1", "u1"}, {"Create", "d1", "u2"}, {"!Create", "d2", "u2"},
      {"Create", "d1", "u3"}, {"!Create", "d2", "u3"}, {"Create", "d2", "u4"}, {"!Create", "d1", "u4"},
      {"Create", "d2", "u5"}, {"!Create", "d1", "u5"}}},
    {"OutsideProceduralGenericsAgainstOutsideInterfaces",
     {},
     R"(unit Main;
interface
uses System.SysUtils, System.Classes, System.Generics.Defaults, Elsewhere;
type
  TSorted<T> = class
  public type
    IItemComparer = IComparer<T>;
    TItemComparison = TComparison<T>;
    IOuterComparer = IItemComparer;
    TOuterComparison = TItemComparison;
  public
    procedure Sort(const AComparer: IItemComparer); overload; {d1}
    procedure Sort(const AComparison: TItemComparison); overload; {d2}
    procedure Order(const AComparer: IComparer<T>); overload; {d3}
    procedure Order(const AComparison: TComparison<T>); overload; {d4}
    procedure Nest(const AComparer: IOuterComparer); overload; {d5}
    procedure Nest(const AComparison: TOuterComparison); overload; {d6}
    procedure Pick(const AComparison: TComparison<T>); overload; {d7}
    procedure Pick(const AComparer: IComparer<T>); overload; {d8}
    procedure Spin(const AWalker: IWalker<T>); overload; {d11}
    procedure Spin(const AWalk: TWalk<T>); overload; {d12}
    procedure Sync(Method: TThreadMethod); overload; {d13}
    procedure Sync(Method: TThreadProcedure); overload; {d14}
    procedure Tick;
    class procedure Stamp; static;
    function Compare(const L, R: T): Integer; {d9}
    procedure Run(Other: TSorted<T>);
  end;
function CompareInts(const L, R: Integer): Integer; {d10}
procedure Use(S: TSorted<Integer>; const C: IComparer<Integer>; const F: TComparison<Integer>);
implementation
procedure TSorted<T>.Sort(const AComparer: IItemComparer);
begin
end;
procedure TSorted<T>.Sort(const AComparison: TItemComparison);
begin
end;
procedure TSorted<T>.Order(const AComparer: IComparer<T>);
begin
end;
procedure TSorted<T>.Order(const AComparison: TComparison<T>);
begin
end;
procedure TSorted<T>.Nest(const AComparer: IOuterComparer);
begin
end;
procedure TSorted<T>.Nest(const AComparison: TOuterComparison);
begin
end;
procedure TSorted<T>.Pick(const AComparison: TComparison<T>);
begin
end;
procedure TSorted<T>.Pick(const AComparer: IComparer<T>);
begin
end;
procedure TSorted<T>.Spin(const AWalker: IWalker<T>);
begin
end;
procedure TSorted<T>.Sync(Method: TThreadMethod);
begin
end;
procedure TSorted<T>.Sync(Method: TThreadProcedure);
begin
end;
procedure TSorted<T>.Tick;
begin
end;
class procedure TSorted<T>.Stamp;
begin
end;
procedure TSorted<T>.Spin(const AWalk: TWalk<T>);
begin
end;
function TSorted<T>.Compare(const L, R: T): Integer;
begin
  Result := 0;
end;
procedure TSorted<T>.Run(Other: TSorted<T>);
var
  C: IComparer<T>;
  F: TComparison<T>;
begin
  Sort(function(const L, R: T): Integer begin Result := 0; end); {u1}
  Sort(Compare); {u2}
  Sort(Other.Compare); {u3}
  Sort(TComparer<T>.Default); {u4}
  Sort(TComparer<T>.Construct(F)); {u5}
  Order(function(const L, R: T): Integer begin Result := 0; end); {u6}
  Order(Compare); {u7}
  Order(TComparer<T>.Default); {u8}
  Order(C); {u9}
  Order(F); {u10}
  Nest(function(const L, R: T): Integer begin Result := 0; end); {u11}
  Nest(Other.Compare); {u12}
  Nest(C); {u13}
  Nest(F); {u14}
  Pick(TComparer<T>.Default); {u15}
  Pick(C); {u16}
  Pick(F); {u17}
  Sort(C); {u18}
  Sort(F); {u19}
  Spin(function(const L, R: T): Integer begin Result := 0; end); {u20}
  Spin(Compare); {u21}
  Sort(TComparer<T>.Construct(function(const L, R: T): Integer begin Result := 0; end)); {u22}
  Sort(TComparer<T>.Construct(Compare)); {u23}
  Sync(Tick); {u24}
  Sync(procedure begin end); {u25}
  Sync(Stamp); {u26}
end;
function CompareInts(const L, R: Integer): Integer;
begin
  Result := L - R;
end;
procedure Use(S: TSorted<Integer>; const C: IComparer<Integer>; const F: TComparison<Integer>);
begin
  S.Sort(function(const L, R: Integer): Integer begin Result := L - R; end); {u30}
  S.Sort(CompareInts); {u31}
  S.Sort(S.Compare); {u32}
  S.Sort(TComparer<Integer>.Default); {u33}
  S.Order(function(const L, R: Integer): Integer begin Result := L - R; end); {u34}
  S.Order(CompareInts); {u35}
  S.Order(C); {u36}
  S.Order(F); {u37}
  S.Nest(CompareInts); {u38}
  S.Nest(C); {u39}
  S.Pick(TComparer<Integer>.Default); {u40}
  S.Pick(C); {u41}
end;
end.
)",
     {{"Sort", "d2", "u1"}, {"!Sort", "d1", "u1"}, {"Sort", "d2", "u2"}, {"!Sort", "d1", "u2"},
      {"Sort", "d2", "u3"}, {"!Sort", "d1", "u3"}, {"Sort", "d1", "u4"}, {"!Sort", "d2", "u4"},
      {"Sort", "d1", "u5"}, {"!Sort", "d2", "u5"}, {"Order", "d4", "u6"}, {"!Order", "d3", "u6"},
      {"Order", "d4", "u7"}, {"!Order", "d3", "u7"}, {"Order", "d3", "u8"}, {"!Order", "d4", "u8"},
      {"Order", "d3", "u9"}, {"!Order", "d4", "u9"}, {"Order", "d4", "u10"}, {"!Order", "d3", "u10"},
      {"Nest", "d6", "u11"}, {"!Nest", "d5", "u11"}, {"Nest", "d6", "u12"}, {"!Nest", "d5", "u12"},
      {"Nest", "d5", "u13"}, {"!Nest", "d6", "u13"}, {"Nest", "d6", "u14"}, {"!Nest", "d5", "u14"},
      {"Pick", "d8", "u15"}, {"!Pick", "d7", "u15"}, {"Pick", "d8", "u16"}, {"!Pick", "d7", "u16"},
      {"Pick", "d7", "u17"}, {"!Pick", "d8", "u17"}, {"Sort", "d1", "u18"}, {"!Sort", "d2", "u18"},
      {"Sort", "d2", "u19"}, {"!Sort", "d1", "u19"},
      {"!Spin", "d11", "u20"}, {"!Spin", "d12", "u20"}, {"!Spin", "d11", "u21"}, {"!Spin", "d12", "u21"},
      {"Sort", "d1", "u22"}, {"!Sort", "d2", "u22"}, {"Sort", "d1", "u23"}, {"!Sort", "d2", "u23"},
      {"Sync", "d13", "u24"}, {"!Sync", "d14", "u24"},
      {"Sync", "d14", "u25"}, {"!Sync", "d13", "u25"}, {"Sync", "d14", "u26"}, {"!Sync", "d13", "u26"},
      {"Sort", "d2", "u30"}, {"!Sort", "d1", "u30"}, {"Sort", "d2", "u31"}, {"!Sort", "d1", "u31"},
      {"Sort", "d2", "u32"}, {"!Sort", "d1", "u32"}, {"Sort", "d1", "u33"}, {"!Sort", "d2", "u33"},
      {"Order", "d4", "u34"}, {"!Order", "d3", "u34"}, {"Order", "d4", "u35"}, {"!Order", "d3", "u35"},
      {"Order", "d3", "u36"}, {"!Order", "d4", "u36"}, {"Order", "d4", "u37"}, {"!Order", "d3", "u37"},
      {"Nest", "d6", "u38"}, {"!Nest", "d5", "u38"}, {"Nest", "d5", "u39"}, {"!Nest", "d6", "u39"},
      {"Pick", "d8", "u40"}, {"!Pick", "d7", "u40"}, {"Pick", "d8", "u41"}, {"!Pick", "d7", "u41"}}},
};
// The last row rests on what is known of the outside types. An anonymous function or Compare fits
// TComparison but not the interface IComparer, while TComparer<T>.Construct(Compare) is an
// IComparer whatever its own argument is. Pick declares its overloads in the reverse order of
// Sort, so declaration order cannot explain a pass. IWalker and TWalk belong to no known unit, so
// at u20 and u21 Spin must bind to neither overload: a guess fails. For Sync, the instance method
// Tick suits TThreadMethod, a method pointer, while the static Stamp and an anonymous procedure
// carry no Self and need TThreadProcedure.
INSTANTIATE_TEST_SUITE_P(Overloads, BindingGenericOverloads, ::testing::ValuesIn(kOverloads), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
