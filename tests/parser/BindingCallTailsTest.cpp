// Tails of calls: a member after a call's result inside a with whose object
// is itself a call's result, the arguments of a call through a cast to an
// alias of a generic procedural type, and overloaded generic calls with
// explicit type arguments whatever the layout of their arguments or the body
// of an anonymous method passed to them.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingCallTails : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingCallTails, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

// Inside `with <a call's result> do`, a call of the routine's own class and
// the member selected from its result.
const TBindCase kWithOfResult[] = {
    {"MemberAfterCallInsideWithOfFunctionResult",
     {},
     R"(unit Main;
interface
type
  TTagged = class
  public
    Value: string; {d1}
    function Clone: TTagged; {d5}
  end;
  TDefList = class
  private
    function GetListFor(const Name: string): TDefList;
  public
    Count: Integer; {d2}
    function GetList(const Name: string): TDefList;
    property ListFor[const Name: string]: TDefList read GetListFor;
  end;
  TSupport = class
  public
    class function Ensured(const Tag: string): TTagged; {d3}
    function Fetch(I: Integer): TTagged; {d4}
    procedure Apply(Defs: TDefList); {c1}
  end;

function DefList: TDefList;

implementation

var
  GDefList: TDefList;

function DefList: TDefList;
begin
  Result := GDefList;
end;

function TTagged.Clone: TTagged; begin Result := Self; end;
function TDefList.GetListFor(const Name: string): TDefList; begin Result := Self; end;
function TDefList.GetList(const Name: string): TDefList; begin Result := Self; end;
class function TSupport.Ensured(const Tag: string): TTagged; begin Result := nil; end;
function TSupport.Fetch(I: Integer): TTagged; begin Result := nil; end;

procedure TSupport.Apply(Defs: TDefList);
var
  I: Integer;
begin
  with DefList do
    Ensured('q').Value := 'v'; {u1}
  with DefList() do
    Ensured('q').Value := 'v'; {u2}
  with DefList.GetList('x') do
    for I := 0 to Count - 1 do {u3}
      Ensured('r').Value := 'w'; {u4}
  with DefList.ListFor['x'] do
  begin
    Fetch(Count).Value := 'z'; {u5}
    Ensured('s').Clone.Value := 'y'; {u6}
  end;
  with Defs do
    Ensured('t').Value := 'u'; {u7}
  with TDefList(Defs) do
    Fetch(Count).Value := 'x'; {u8}
end;

end.
)",
     {{"Value", "d1", "u1"}, {"Ensured", "d3", "u1"}, {"Value", "d1", "u2"}, {"Count", "d2", "u3"},
      {"Ensured", "d3", "u4"}, {"Value", "d1", "u4"}, {"Fetch", "d4", "u5"}, {"Count", "d2", "u5"},
      {"Value", "d1", "u5"}, {"Clone", "d5", "u6"}, {"Value", "d1", "u6"}, {"Value", "d1", "u7"}, {"Value", "d1", "u8"}, {"Count", "d2", "u8"},
      {">Ensured", "d3", "c1"}, {">Fetch", "d4", "c1"}}},
};
INSTANTIATE_TEST_SUITE_P(WithOfResult, BindingCallTails, ::testing::ValuesIn(kWithOfResult), TitleOf);

// A call through a cast to an alias of an instance of a generic procedural
// type: each argument is bound, whatever the number of the alias's type
// arguments.
const TBindCase kCastToGenericAlias[] = {
    {"ArgumentsOfCallThroughCastToGenericProcAlias",
     {},
     R"(unit Main;
interface
uses
  System.SysUtils;
type
  TProc2 = TProc<Pointer>;
  TProc3 = TProc<Pointer, Pointer>;
  TProc4 = TProc<Pointer, Pointer, Pointer>;
  TProc8 = TProc<NativeInt, Pointer>;
  TFunc3 = TFunc<Pointer, Pointer, Integer>;
  TBlock = record
    Code: Pointer;
  end;

function Invoke(Code, p1, p2, p3: Pointer): Integer; {d0}

implementation

var
  Blocks: TArray<TBlock>;

function Invoke(Code, p1, p2, p3: Pointer): Integer;
var
  N: Integer; {d4}
begin
  Result := 0;
  N := 0;
  TProc2(Code)(p1); {u1}
  TProc3(Code)(p1, p2); {u2}
  TProc3(Code)(p2, p1); {u3}
  TProc3(Blocks[N].Code)(nil, p3); {u4}
  TProc4(Code)(p1, p2, p3); {u5}
  TProc8(Code)(NativeInt(p1), p2); {u6}
  Result := TFunc3(Code)(p1, p3); {u7}
end;

end.
)",
     {{"p1", "d0", "u1"}, {"p1", "d0", "u2"}, {"p2", "d0", "u2"}, {"p2", "d0", "u3"}, {"p1", "d0", "u3"},
      {"p3", "d0", "u4"}, {"N", "d4", "u4"}, {"p1", "d0", "u5"}, {"p2", "d0", "u5"}, {"p3", "d0", "u5"},
      {"p1", "d0", "u6"}, {"p2", "d0", "u6"}, {"p1", "d0", "u7"}, {"p3", "d0", "u7"}}},
};
INSTANTIATE_TEST_SUITE_P(CastToGenericAlias, BindingCallTails, ::testing::ValuesIn(kCastToGenericAlias), TitleOf);

const char* const kRttiHelper = R"(unit Helpers;
interface
uses
  System.SysUtils, System.Rtti;
type
  TMyAttribute = class(TCustomAttribute)
  end;
  THelper = class
  public
    class function HasAttr<T: TCustomAttribute>(AClass: TClass): Boolean; overload; static; {d1}
    class function HasAttr<T: TCustomAttribute>(ARttiObj: TRttiObject): Boolean; overload; static; {d2}
    class function IfHas<T: TCustomAttribute>(AInstance: TObject): Boolean; overload; {d3}
    class function IfHas<T: TCustomAttribute>(AInstance: TObject; const ADoSomething: TProc<T>): Boolean; overload; {d4}
    class function ForEach<T: TCustomAttribute>(ARttiObj: TRttiObject; const ADoSomething: TProc<T>): Integer; overload; {d5}
    class function ForEach<T: TCustomAttribute>(AInstance: TObject; const ADoSomething: TProc<T>): Integer; overload; {d6}
  end;
implementation
class function THelper.HasAttr<T>(AClass: TClass): Boolean; begin Result := False; end;
class function THelper.HasAttr<T>(ARttiObj: TRttiObject): Boolean; begin Result := False; end;
class function THelper.IfHas<T>(AInstance: TObject): Boolean; begin Result := False; end;
class function THelper.IfHas<T>(AInstance: TObject; const ADoSomething: TProc<T>): Boolean; begin Result := False; end;
class function THelper.ForEach<T>(ARttiObj: TRttiObject; const ADoSomething: TProc<T>): Integer; begin Result := 0; end;
class function THelper.ForEach<T>(AInstance: TObject; const ADoSomething: TProc<T>): Integer; begin Result := 0; end;
end.
)";

// Overloaded generic calls with explicit type arguments: the overload is
// chosen by the arguments, whether they begin on the line after `<T>(` or
// are an anonymous method whose body calls a generic routine in turn.
const TBindCase kExplicitGenericCalls[] = {
    {"OverloadedGenericCallsWhateverTheirArguments",
     {{"Helpers.pas", kRttiHelper}},
     R"(unit Main;
interface
uses
  System.SysUtils, System.Rtti, Helpers;
type
  TResource = class
  public
    procedure WithInstance; {c1}
    procedure Filter(AType: TRttiType); {c2}
  end;
implementation

procedure TResource.WithInstance;
begin
  THelper.IfHas<TMyAttribute>( {u1}
    Self, nil);
  THelper.IfHas<TMyAttribute>( {u2}
    Self,
    procedure (AAttrib: TMyAttribute)
    begin
    end
  );
  THelper.IfHas<TMyAttribute>( {u3}
    Self);
  THelper.IfHas<TMyAttribute>(Self, nil); {x1}
  THelper.IfHas<TMyAttribute>(Self); {x2}
  THelper.IfHas<TMyAttribute>(Self, {x3}
     nil);
end;

procedure TResource.Filter(AType: TRttiType);
var
  Found: TCustomAttribute;
begin
  Found := nil;
  THelper.ForEach<TCustomAttribute>(AType, {u4}
    procedure (A: TCustomAttribute)
    begin
      THelper.IfHas<TMyAttribute>(A); {u5}
    end);
  THelper.ForEach<TCustomAttribute>(AType, {u6}
    procedure (A: TCustomAttribute)
    begin
      if THelper.HasAttr<TMyAttribute>( {u7}
        A.ClassType) then
        Found := A;
    end
  );
  THelper.ForEach<TMyAttribute>(Self, {u8}
    procedure (A: TMyAttribute)
    begin
      if THelper.HasAttr<TMyAttribute>(AType) then {u9}
        Found := A;
    end);
end;

end.
)",
     {{"IfHas", "d4", "u1"}, {"!IfHas", "d3", "u1"}, {"IfHas", "d4", "u2"}, {"IfHas", "d3", "u3"},
      {"!IfHas", "d4", "u3"}, {"ForEach", "d5", "u4"}, {"IfHas", "d3", "u5"}, {"ForEach", "d5", "u6"},
      {"HasAttr", "d1", "u7"}, {"ForEach", "d6", "u8"}, {"HasAttr", "d2", "u9"},
      {">IfHas", "d4", "c1"}, {">ForEach", "d5", "c2"}, {"IfHas", "d4", "x1"}, {"IfHas", "d3", "x2"}, {"IfHas", "d4", "x3"}}},
};
INSTANTIATE_TEST_SUITE_P(ExplicitGenericCalls, BindingCallTails, ::testing::ValuesIn(kExplicitGenericCalls), TitleOf);

const char* const kParallel = R"(unit Par;
interface
type
  ITask = interface
  end;
  TFutureDelegate<T> = reference to function: T;
  TFutureDelegateEx<T> = reference to function(const task: ITask): T;
  IFuture<T> = interface
    function Value: T;
  end;
  TValueProc = reference to procedure(const Value: Integer);
  TTaskProc = reference to procedure(const Task: ITask; const Value: Integer);
  TIntoProc = reference to procedure(const Value: Integer; var Into: Integer);
  Parallel = class
  public
    class procedure Execute(Body: TValueProc); overload; {d3}
    class procedure Execute(Body: TTaskProc); overload; {d4}
    class procedure Execute(Body: TIntoProc); overload; {d5}
    class function Future<T>(action: TFutureDelegate<T>): IFuture<T>; overload; {d1}
    class function Future<T>(action: TFutureDelegateEx<T>): IFuture<T>; overload; {d2}
  end;
implementation
class procedure Parallel.Execute(Body: TValueProc); begin end;
class procedure Parallel.Execute(Body: TTaskProc); begin end;
class procedure Parallel.Execute(Body: TIntoProc); begin end;
class function Parallel.Future<T>(action: TFutureDelegate<T>): IFuture<T>; begin Result := nil; end;
class function Parallel.Future<T>(action: TFutureDelegateEx<T>): IFuture<T>; begin Result := nil; end;
end.
)";

// An anonymous method passed to a generic call whose overloads differ in the
// signature of their delegate: the overload whose delegate it matches, on
// the name's line or after it.
const TBindCase kAnonymousDelegates[] = {
    {"AnonymousMethodChoosesTheDelegate",
     {{"Par.pas", kParallel}},
     R"(unit Main;
interface
uses Par;
procedure Start;
implementation
procedure Start;
var
  F: IFuture<Integer>;
begin
  F := Parallel.Future<Integer>(function (const task: ITask): Integer begin Result := 1; end); {u1}
  F := Parallel.Future<Integer>( {u2}
    function (const task: ITask): Integer
    begin
      Result := 2;
    end);
  F := Parallel.Future<Integer>( {u3}
    function: Integer
    begin
      Result := 3;
    end);
  F := Parallel.Future<Integer>(function: Integer begin Result := 4; end); {u4}
  Parallel.Execute( {u5}
    procedure (const Value: Integer; var Into: Integer)
    begin
    end);
  Parallel.Execute(procedure (const Task: ITask; const Value: Integer) begin end); {u6}
  Parallel.Execute(procedure (const Value: Integer) begin end); {u7}
end;
end.
)",
     {{"Future<1>", "d2", "u1"}, {"!Future<1>", "d1", "u1"}, {"Future<1>", "d2", "u2"}, {"!Future<1>", "d1", "u2"},
      {"Future<1>", "d1", "u3"}, {"!Future<1>", "d2", "u3"}, {"Future<1>", "d1", "u4"}, {"!Future<1>", "d2", "u4"},
      {"Execute", "d5", "u5"}, {"!Execute", "d4", "u5"}, {"Execute", "d4", "u6"}, {"!Execute", "d5", "u6"},
      {"Execute", "d3", "u7"}}},
};
INSTANTIATE_TEST_SUITE_P(AnonymousDelegates, BindingCallTails, ::testing::ValuesIn(kAnonymousDelegates), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
