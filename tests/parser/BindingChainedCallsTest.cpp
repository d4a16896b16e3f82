// Calls whose result is used at once (GetEngine.Name, TCfg.Create.SetA(1)),
// members reached through an alias of a generic instance or a generic
// method's type arguments, and designators that select from a cast, a
// dereferenced cast or an element of an element: each name is bound, and
// every routine called on the way is recorded as called.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

// Feeds small Pascal units to the parser and compares the bindings it records with a list of
// expected ones. A case gives a title, further units (none in these tables), the source of the
// main unit, and checks that tie a name to two marks. The marks are Pascal comments such as {d1}
// and {u1}, so they label lines of the source without being part of its code. The fixture holds no
// state of its own. Four tables are run through one test body, and a new case is a new table row
// whose checks refer to marks in its own source.
class BindingChainedCalls : public ::testing::TestWithParam<TBindCase> {};

// Shared by the suites below, so a change here alters how all their rows are judged. A check reads
// as name, mark of the declaration, mark of the use: {"Name", "d2", "u1"} wants Name on the line
// marked u1 bound to the declaration on the line marked d2. A leading ">" asks for a recorded
// call, and its last mark then stands at the calling routine, as c1 does at UseName. For a method
// that mark is at its declaration in the class, as c7 is for TOwner.Run. A leading "!" says that
// the binding must be absent.
TEST_P(BindingChainedCalls, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

// A function (or constructor) named without brackets, or with empty ones,
// whose result a member selects: the function is called, and the member is
// one of its result's type.
const TBindCase kResultUsedAtOnce[] = {
    {"FunctionsCalledForTheirResultsMember",
     {},
     R"(unit Main;
interface
type
  TEngine = class
    Name: string; {d2}
    procedure Hello(const S: string); {d3}
    function GetType(P: Pointer): TEngine; {d8}
  end;
  TCfg = class
    constructor Create; {d5}
    constructor Make(V: Integer); {d13}
    function SetA(V: Integer): TCfg; {d6}
    function SetB(V: Integer): TCfg; {d9}
  end;
  TUtil = class
    class function Ctx: TEngine; {d7}
  end;
  TOwner = class
    function MemberAsField: TEngine; {d10}
    procedure Run; {c7}
  end;

  TCells = array of Integer;
  PCount = ^Integer;

function GetEngine: TEngine; {d1}
function Cells: TCells; {d11}
function NextCount: PCount; {d12}
procedure Use(const S: string);

implementation

var Engine: TEngine;

function GetEngine: TEngine;
begin
  Result := Engine;
end;

procedure Use(const S: string);
begin
end;

function Cells: TCells; begin Result := nil; end;
function NextCount: PCount; begin Result := nil; end;

procedure TEngine.Hello(const S: string); begin end;
function TEngine.GetType(P: Pointer): TEngine; begin Result := Self; end;
constructor TCfg.Create; begin end;
constructor TCfg.Make(V: Integer); begin end;
function TCfg.SetA(V: Integer): TCfg; begin Result := Self; end;
function TCfg.SetB(V: Integer): TCfg; begin Result := Self; end;
class function TUtil.Ctx: TEngine; begin Result := Engine; end;
function TOwner.MemberAsField: TEngine; begin Result := Engine; end;

procedure TOwner.Run;
begin
  MemberAsField.GetType(nil); {u7}
end;

procedure UseName; {c1}
begin
  Use(GetEngine.Name); {u1}
end;

procedure SayHello; {c2}
begin
  GetEngine.Hello('x'); {u2}
end;

procedure SayHelloOverLines; {c8}
begin
  GetEngine {u8}
    .Hello('y'); {u81}
end;

function FirstCell: Integer; {c9}
begin
  Result := Cells[0] + NextCount^; {u9}
end;

procedure UseNameAfterBrackets; {c3}
begin
  Use(GetEngine().Name); {u3}
end;

procedure AskContext; {c4}
begin
  TUtil.Ctx.GetType(nil); {u4}
end;

procedure Configure; {c5}
begin
  TCfg.Create.SetA(1); {u5}
end;

procedure ConfigureWithArguments; {c10}
begin
  TCfg.Make(1).SetA(2); {u10}
  TCfg.Make(3)
    .SetB(4); {u11}
end;

procedure ConfigureOverLines; {c6}
begin
  TCfg.Create {u6}
    .SetA(1) {u61}
    .SetB(2); {u62}
end;

end.
)",
     {{"GetEngine", "d1", "u1"}, {"Name", "d2", "u1"}, {">GetEngine", "d1", "c1"},
      {"GetEngine", "d1", "u2"}, {"Hello", "d3", "u2"}, {">GetEngine", "d1", "c2"}, {">Hello", "d3", "c2"},
      {"GetEngine", "d1", "u3"}, {"Name", "d2", "u3"}, {">GetEngine", "d1", "c3"},
      {"Ctx", "d7", "u4"}, {"GetType", "d8", "u4"}, {">Ctx", "d7", "c4"}, {">GetType", "d8", "c4"},
      {"Create", "d5", "u5"}, {"SetA", "d6", "u5"}, {">Create", "d5", "c5"}, {">SetA", "d6", "c5"},
      {"Create", "d5", "u6"}, {"SetA", "d6", "u61"}, {"SetB", "d9", "u62"}, {">Create", "d5", "c6"},
      {">SetA", "d6", "c6"}, {">SetB", "d9", "c6"},
      {"MemberAsField", "d10", "u7"}, {"GetType", "d8", "u7"}, {">MemberAsField", "d10", "c7"},
      {">GetType", "d8", "c7"}, {"GetEngine", "d1", "u8"}, {"Hello", "d3", "u81"}, {">GetEngine", "d1", "c8"},
      {"Make", "d13", "u10"}, {"SetA", "d6", "u10"}, {"SetB", "d9", "u11"}, {">Make", "d13", "c10"},
      {">SetA", "d6", "c10"}, {">SetB", "d9", "c10"}, {"Cells", "d11", "u9"}, {"NextCount", "d12", "u9"}, {">Cells", "d11", "c9"}, {">NextCount", "d12", "c9"}}},
};
// The result used at once in every kind of statement: a condition, a case
// selector, a loop's bounds, an index, an exit value, a with header.
const TBindCase kResultUsedInEveryStatement[] = {
    {"FunctionsCalledInEveryKindOfStatement",
     {},
     R"(unit Main;
interface
type
  TEngine = class
    Count: Integer; {d2}
    Active: Boolean;
    Items: array of Integer;
  end;

function GetEngine: TEngine; {d1}

implementation

function GetEngine: TEngine;
begin
  Result := nil;
end;

procedure InCondition; {c1}
begin
  if GetEngine.Active then Exit;
end;

procedure InCase; {c2}
begin
  case GetEngine.Count of
    0: Exit;
  end;
end;

procedure InForBounds; {c3}
var
  I: Integer;
begin
  for I := 0 to GetEngine.Count - 1 do ;
end;

procedure InWhile; {c4}
begin
  while GetEngine.Active do ;
  repeat until not GetEngine.Active;
end;

function InIndex(const A: array of Integer): Integer; {c5}
begin
  Result := A[GetEngine.Count];
end;

function InExit: Integer; {c6}
begin
  Exit(GetEngine.Count);
end;

procedure InWith; {c7}
begin
  with GetEngine do
    Count := 1;
end;

procedure InAssignmentTarget; {c8}
begin
  GetEngine.Count := 2; {u8}
  GetEngine.Items[0] := 3;
end;

procedure InAnonymous; {c9}
var
  P: TProc;
begin
  P := procedure
    begin
      GetEngine.Count := 4;
    end;
end;

end.
)",
     {{">GetEngine", "d1", "c1"}, {">GetEngine", "d1", "c2"}, {">GetEngine", "d1", "c3"},
      {">GetEngine", "d1", "c4"}, {">GetEngine", "d1", "c5"}, {">GetEngine", "d1", "c6"},
      {">GetEngine", "d1", "c7"}, {">GetEngine", "d1", "c8"}, {"Count", "d2", "u8"}, {">GetEngine", "d1", "c9"}}},
};
// GetEngine is called in a routine for each kind of statement, so the mark in a failed check, c1
// to c9, tells which kind lost the call. Most checks look only at the call; u8 also wants Count
// bound to d2, because on the left of := the function is still called and just the field is
// assigned. For c9 the call stands in an anonymous procedure and is expected under InAnonymous,
// the routine around it. GoogleTest builds the test's name from the title, which therefore has to
// be unique in its suite and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(ResultUsedInEveryStatement, BindingChainedCalls, ::testing::ValuesIn(kResultUsedInEveryStatement),
                         [](const auto& info) { return std::string(info.param.Title); });

// A member is sought in the type its left side returns: at u5 Create yields a TCfg, so SetA is d6,
// and at u4 Ctx yields a TEngine, so GetType is d8. MemberAsField at u7 looks like a field but
// must be recorded as a call, and at u9 the index and the caret apply to the results of Cells and
// NextCount. A use mark belongs to the line where the name stands, not to the start of its
// statement; hence u6, u61 and u62 for one chain, which has to be followed across line breaks and
// the marks between its parts.
INSTANTIATE_TEST_SUITE_P(ResultUsedAtOnce, BindingChainedCalls, ::testing::ValuesIn(kResultUsedAtOnce),
                         [](const auto& info) { return std::string(info.param.Title); });

// An alias of an instance of a generic record has the instance's members; a
// generic method called with type arguments gives its result's members.
const TBindCase kGenericInstances[] = {
    {"AliasOfAGenericRecordInstance",
     {},
     R"(unit Main;
interface
type
  Nullable<T> = record
  private
    FValue: T;
    FHasValue: Boolean;
    function GetValue: T;
  public
    function HasValue: Boolean; {d1}
    property Value: T read GetValue; {d2}
  end;
  NullString = Nullable<string>;
  NullInt = Nullable<Integer>;

  TRec = record
    Code: NullInt; {d3}
    Direct: Nullable<Integer>;
  end;

implementation

function Nullable<T>.GetValue: T; begin Result := FValue; end;
function Nullable<T>.HasValue: Boolean; begin Result := FHasValue; end;

procedure Show(const V: NullString);
var
  R: TRec;
  N: Integer;
  W: Nullable<string>;
begin
  if W.HasValue then N := 1; {u9}
  if V.HasValue then {u1}
    N := V.Value.Length; {u2}
  if R.Direct.HasValue then N := 2; {u10}
  if R.Code.HasValue then {u3}
    N := R.Code.Value; {u4}
end;

end.
)",
     {{"HasValue", "d1", "u9"}, {"HasValue", "d1", "u1"}, {"Value", "d2", "u2"}, {"Code", "d3", "u3"}, {"HasValue", "d1", "u10"}, {"HasValue", "d1", "u3"},
      {"Value", "d2", "u4"}}},
    {"GenericMethodWithTypeArgumentsThenAMember",
     {},
     R"(unit Main;
interface
type
  TItem = class
  end;
  TClassRules = class
    procedure AddIgnore(const Names: array of string); {d1}
    procedure AddKeep(const Name: string); {d4}
  end;
  TRules = class
    function ForClass<T: class>: TClassRules; {d2}
  end;
  TConfig = class
    Rules: TRules; {d3}
  end;

implementation

procedure TClassRules.AddIgnore(const Names: array of string); begin end;
procedure TClassRules.AddKeep(const Name: string); begin end;
function TRules.ForClass<T>: TClassRules; begin Result := nil; end;

procedure Setup(Config: TConfig); {c1}
begin
  Config.Rules.ForClass<TItem>.AddIgnore(['Owner', 'Parent']); {u1}
  Config.Rules
    .ForClass<TItem> {u2}
    .AddKeep('Name'); {u3}
  Config.Rules.ForClass<TItem>().AddKeep('Tag'); {u4}
end;

end.
)",
     {{"Rules", "d3", "u1"}, {"ForClass", "d2", "u1"}, {"AddIgnore", "d1", "u1"}, {"ForClass", "d2", "u2"},
      {"AddKeep", "d4", "u3"}, {"ForClass", "d2", "u4"}, {"AddKeep", "d4", "u4"}, {">ForClass", "d2", "c1"},
      {">AddIgnore", "d1", "c1"}, {">AddKeep", "d4", "c1"}}},
    {"GenericMethodReturningItsTypeParameterThenAMember",
     {},
     R"(unit Main;
interface
type
  TKey = class
    Key: string; {d1}
  end;
  TConfiguration = class
  end;
  TJwtConfiguration = class(TConfiguration)
  public
    KeyPair: TKey; {d2}
    function Secret: string; {d3}
  end;
  TApp = class
  public
    function GetConfiguration<T: TConfiguration>: T; {d4}
  end;
  TResource = class
    FApp: TApp;
    procedure Run; {c1}
  end;

implementation

function TJwtConfiguration.Secret: string; begin Result := ''; end;
function TApp.GetConfiguration<T>: T; begin Result := nil; end;

procedure TResource.Run;
var
  S: string;
begin
  S := FApp.GetConfiguration<TJwtConfiguration>.KeyPair.Key; {u1}
  S := FApp.GetConfiguration<TJwtConfiguration>.Secret; {u2}
  S := FApp.GetConfiguration<TJwtConfiguration>().Secret; {u3}
end;

end.
)",
     {{"GetConfiguration", "d4", "u1"}, {"KeyPair", "d2", "u1"}, {"Key", "d1", "u1"}, {"Secret", "d3", "u2"},
      {"Secret", "d3", "u3"}, {">Secret", "d3", "c1"}, {">GetConfiguration", "d4", "c1"}}},
    {"CallsReturningAGenericInterfaceInstance",
     {},
     R"(unit Main;
interface
type
  IQueue = interface
  end;
  ILoop<T> = interface
    function NumTasks(N: Integer): ILoop<T>; {d1}
    function Into(const Q: IQueue): ILoop<T>; {d2}
    procedure Execute; {d3}
  end;
  Parallel = class
    class function ForEach(First, Last: Integer): ILoop<Integer>; overload; {d4}
    class function ForEach(const Q: IQueue): ILoop<Integer>; overload;
    class function Range(First, Last: Integer): ILoop<Integer>; {d5}
  end;

implementation

class function Parallel.ForEach(First, Last: Integer): ILoop<Integer>; begin Result := nil; end;
class function Parallel.ForEach(const Q: IQueue): ILoop<Integer>; begin Result := nil; end;
class function Parallel.Range(First, Last: Integer): ILoop<Integer>; begin Result := nil; end;

procedure Run(const Q: IQueue); {c1}
begin
  Parallel.Range(0, 10).NumTasks(2).Execute; {u1}
  Parallel.ForEach(0, 10) {u2}
    .NumTasks(2) {u3}
    .Into(Q) {u4}
    .Execute; {u5}
end;

end.
)",
     {{"Range", "d5", "u1"}, {"NumTasks", "d1", "u1"}, {"Execute", "d3", "u1"}, {"ForEach", "d4", "u2"},
      {"NumTasks", "d1", "u3"}, {"Into", "d2", "u4"}, {"Execute", "d3", "u5"}, {">NumTasks", "d1", "c1"},
      {">Into", "d2", "c1"}, {">Execute", "d3", "c1"}}},
};
// Members of an instance lead back to the generic's own declaration, so V, W and R.Code share d1
// for HasValue. ForClass returns TClassRules whatever its type argument is, while GetConfiguration
// returns T itself. KeyPair and Secret are declared in TJwtConfiguration and not in the constraint
// TConfiguration, so u1 to u3 of that case pass only if the argument replaces T in the result. In
// the last case two integers must choose the ForEach marked d4, and NumTasks and Into return
// ILoop<T> again, which keeps the chain in the same interface up to Execute.
INSTANTIATE_TEST_SUITE_P(GenericInstances, BindingChainedCalls, ::testing::ValuesIn(kGenericInstances),
                         [](const auto& info) { return std::string(info.param.Title); });

// Designators that select from what a bracket left: the default property
// of a parenthesised cast, a record reached through a cast to a pointer
// type, an argument that dereferences a cast, a result indexed twice.
const TBindCase kSelectedFromBrackets[] = {
    {"DefaultPropertyOfAParenthesisedCast",
     {},
     R"(unit Main;
interface
type
  TLinks = class
    procedure FetchLinks; {d1}
  end;
  TItem = class
    function System: TLinks; {d2}
  end;
  TItemList = class
    function GetItem(I: Integer): TItem;
    property Items[I: Integer]: TItem read GetItem; default; {d3}
  end;

implementation

function TItem.System: TLinks; begin Result := nil; end;
procedure TLinks.FetchLinks; begin end;
function TItemList.GetItem(I: Integer): TItem; begin Result := nil; end;

procedure Fetch(Source: TObject);
var
  Links: TLinks;
begin
  (Source as TItemList)[0].System.FetchLinks; {u1}
  TItemList(Source)[1].System.FetchLinks; {u2}
  Links := (Source as TItemList)[2].System; {u3}
end;

end.
)",
     {{"System", "d2", "u1"}, {"FetchLinks", "d1", "u1"}, {"System", "d2", "u2"}, {"FetchLinks", "d1", "u2"},
      {"System", "d2", "u3"}}},
    {"RecordThroughACastToAPointerType",
     {},
     R"(unit Main;
interface
type
  TPt = record
    X, Y: Double; {d1}
  end;
  TVertex = record
    pt: TPt; {d2}
  end;
  TMin = record
    vertex: TVertex; {d3}
  end;
  PMin = ^TMin;

implementation

function Lowest(P: Pointer): Double;
var
  Y: Double; {d4}
begin
  Y := 0;
  Result := PMin(P).vertex.pt.Y; {u1}
  Result := PMin(P)^.vertex.pt.Y + Y; {u2}
end;

end.
)",
     {{"vertex", "d3", "u1"}, {"pt", "d2", "u1"}, {"Y", "d1", "u1"}, {"!Y", "d4", "u1"}, {"Y", "d1", "u2"},
      {"Y", "d4", "u2"}}},
    {"ArgumentThatDereferencesACast",
     {},
     R"(unit Main;
interface
type
  PClass = ^TClass;
  TRtti = class
    procedure RegisterClass(AClass: TClass); overload; {d1}
    procedure RegisterClass(const AName: string); overload; {d2}
  end;

implementation

procedure TRtti.RegisterClass(AClass: TClass); begin end;
procedure TRtti.RegisterClass(const AName: string); begin end;

procedure Register(Rtti: TRtti; aFrom: Pointer);
begin
  Rtti.RegisterClass(PClass(aFrom)^); {u1}
end;

end.
)",
     {{"RegisterClass", "d1", "u1"}, {"!RegisterClass", "d2", "u1"}}},
    {"ResultOfNestedArrayTypeIndexedTwice",
     {},
     R"(unit Main;
interface
type
  TCell = record
    Pos: Integer; {d1}
  end;
  TRow = array of TCell;
  TGrid = array of TRow;

function Corner: TGrid;

implementation

function Corner: TGrid;
var
  Pos: Integer; {d2}
  Grid: TGrid;
begin
  SetLength(Result, 1, 1);
  Pos := 1;
  Result[0][0].Pos := Pos; {u1}
  Result[0, 0].Pos := 2; {u2}
  Grid := Corner;
  Pos := Grid[0][0].Pos; {u3}
end;

end.
)",
     {{"Pos", "d1", "u1"}, {"Pos", "d2", "u1"}, {"Pos", "d1", "u2"}, {"!Pos", "d2", "u2"}, {"Pos", "d1", "u3"}}},
};
// At u1 of the first case the cast gives TItemList, [0] its default property of type TItem, System
// a TLinks, and there FetchLinks is d1. Names are reused on purpose in two cases.
// PMin(P).vertex.pt.Y must reach the field d1 and not the local d4, yet the line u2 holds both,
// since its last Y is the local. Likewise Result[0][0].Pos goes from TGrid over TRow to TCell, and
// [0, 0] must arrive at the same field. PClass(aFrom)^ has the type TClass, which selects the
// overload d1 and rules out the string one.
INSTANTIATE_TEST_SUITE_P(SelectedFromBrackets, BindingChainedCalls, ::testing::ValuesIn(kSelectedFromBrackets),
                         [](const auto& info) { return std::string(info.param.Title); });

}  // namespace
}  // namespace orl::testing_parser
