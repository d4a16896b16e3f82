// Routines passed by their names to overloaded calls, run end to end on a
// library folder written as a cryptography library and a scripting bridge
// write them: each routine's page lists the overload the call goes to.
// - A static class method has no Self: it is a plain function value, so
//   the overload the other arguments choose takes it (GetInstanceChoice
//   of an object, an interface or bytes), and a plain function type takes
//   it before a method pointer (RegisterFunction).
// - An overloaded method passed to a generic procedural type is the
//   overload whose signature the type's instance gives (Read<IName> of a
//   TCtor<IEnc, TResult> passes GetInstance(const IEnc)).

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/console/RoutineCalls.h"

namespace orl::test {
namespace {

// Checks, for small Pascal units held as text, which overload a call is listed under when one of
// its arguments is the bare name of a routine. The unit texts and the time limit go into a
// TLibraryCalls object that the suite makes through MakeRun. The parameterized test then hands the
// inherited Run, together with one row of the case table, to the shared check. A row names the
// calling routine, the overload its call must go to and a near miss, so a new case needs both a
// routine in the unit texts and a row in the table.
constexpr long long kTimeLimitMs = 60000;

// Keyed by file name, one text per unit. The raw strings end at the first closing parenthesis
// followed by a double quote, so Pascal text added here must not hold that pair. A std::map is
// walked in key order, which puts Names.pas before the Utils.pas it uses. In Names.pas the three
// From routines pass the same ChoiceGetOptional, which fits the constructor parameter of every
// GetInstanceChoice overload, so only the first argument can decide. FromBytes and PlainBytes
// write the name as TName.ChoiceGetOptional and the others write it bare, which covers both
// spellings.
const std::map<std::string, std::string> kUnits = {
    {"Utils.pas", R"(unit Utils;

interface

uses
  SysUtils;

type
  IEnc = interface
  end;
  IName = interface(IEnc)
  end;
  IObj = interface(IEnc)
  end;
  TCtor<TInput, TResult> = function(const AElement: TInput): TResult;
  TPCtor = function(const AElement: IEnc): IName;

  TUtil = class sealed(TObject)
  public
    class function Plain(AObj: TObject; const C: TPCtor): Integer; overload; static;
    class function Plain(const AObj: IObj; const C: TPCtor): Integer; overload; static;
    class function Plain(const ABytes: TBytes; const C: TPCtor): Integer; overload; static;
    class function GetInstanceChoice<TChoice>(AObj: TObject;
      const AOptionalConstructor: TCtor<IEnc, TChoice>): TChoice; overload; static;
    class function GetInstanceChoice<TChoice>(const AObj: IObj;
      const AOptionalConstructor: TCtor<IEnc, TChoice>): TChoice; overload; static;
    class function GetInstanceChoice<TChoice>(const ABytes: TBytes;
      const AOptionalConstructor: TCtor<IEnc, TChoice>): TChoice; overload; static;
    class function Read<TResult>(const AObj: IObj; const AConstructor: TCtor<IEnc, TResult>): TResult; static;
  end;

implementation

class function TUtil.Plain(AObj: TObject; const C: TPCtor): Integer;
begin
  Result := 0;
end;

class function TUtil.Plain(const AObj: IObj; const C: TPCtor): Integer;
begin
  Result := 1;
end;

class function TUtil.Plain(const ABytes: TBytes; const C: TPCtor): Integer;
begin
  Result := 2;
end;

class function TUtil.GetInstanceChoice<TChoice>(AObj: TObject;
  const AOptionalConstructor: TCtor<IEnc, TChoice>): TChoice;
begin
  Result := Default(TChoice);
end;

class function TUtil.GetInstanceChoice<TChoice>(const AObj: IObj;
  const AOptionalConstructor: TCtor<IEnc, TChoice>): TChoice;
begin
  Result := AOptionalConstructor(AObj);
end;

class function TUtil.GetInstanceChoice<TChoice>(const ABytes: TBytes;
  const AOptionalConstructor: TCtor<IEnc, TChoice>): TChoice;
begin
  Result := Default(TChoice);
end;

class function TUtil.Read<TResult>(const AObj: IObj; const AConstructor: TCtor<IEnc, TResult>): TResult;
begin
  Result := AConstructor(AObj);
end;

end.
)"},
    {"Names.pas", R"(unit Names;

interface

uses
  SysUtils, Utils;

type
  TName = class(TInterfacedObject, IName)
  public
    class function ChoiceGetOptional(const AElement: IEnc): IName; static;
    class function GetInstance(AObj: TObject): IName; overload; static;
    class function GetInstance(const AObj: IEnc): IName; overload; static;
    class function GetInstance(const ABytes: TBytes): IName; overload; static;
    class function FromObject(AObj: TObject): IName; static;
    class function FromIntf(const AObj: IObj): IName; static;
    class function FromBytes(const ABytes: TBytes): IName; static;
    class function PlainObject(AObj: TObject): Integer; static;
    class function PlainIntf(const AObj: IObj): Integer; static;
    class function PlainBytes(const ABytes: TBytes): Integer; static;
  end;

function ReadName(const AObj: IObj): IName;

implementation

class function TName.ChoiceGetOptional(const AElement: IEnc): IName;
begin
  Result := nil;
end;

class function TName.GetInstance(AObj: TObject): IName;
begin
  Result := nil;
end;

class function TName.GetInstance(const AObj: IEnc): IName;
begin
  Result := nil;
end;

class function TName.GetInstance(const ABytes: TBytes): IName;
begin
  Result := nil;
end;

class function TName.FromObject(AObj: TObject): IName;
begin
  Result := TUtil.GetInstanceChoice<IName>(AObj, ChoiceGetOptional);
end;

class function TName.FromIntf(const AObj: IObj): IName;
begin
  Result := TUtil.GetInstanceChoice<IName>(AObj, ChoiceGetOptional);
end;

class function TName.FromBytes(const ABytes: TBytes): IName;
begin
  Result := TUtil.GetInstanceChoice<IName>(ABytes, TName.ChoiceGetOptional);
end;

class function TName.PlainObject(AObj: TObject): Integer;
begin
  Result := TUtil.Plain(AObj, ChoiceGetOptional);
end;

class function TName.PlainIntf(const AObj: IObj): Integer;
begin
  Result := TUtil.Plain(AObj, ChoiceGetOptional);
end;

class function TName.PlainBytes(const ABytes: TBytes): Integer;
begin
  Result := TUtil.Plain(ABytes, TName.ChoiceGetOptional);
end;

function ReadName(const AObj: IObj): IName;
begin
  Result := TUtil.Read<IName>(AObj, TName.GetInstance);
end;

end.
)"},
    {"Mappers.pas", R"(unit Mappers;

interface

type
  TMappingProc<T> = reference to procedure(const ASrc: T; out AValue: Integer);

  TObjMapper = class
  public
    class procedure Map(ASrc, ATgt: TObject); overload;
    class procedure Map<Tm>(ASrc, ATgt: TObject; AProc: TMappingProc<Tm>); overload;
    class procedure MapOne(const ASrc: TObject; out AValue: Integer); static;
  end;

  TObjListMapper = class
  public
    class procedure Map(ASrcList, ATgtList: TObject); overload;
    class procedure Map<Tm>(ASrcList, ATgtList: TObject; AProc: TMappingProc<Tm>); overload;
    class procedure MapBoth(ASrcList, ATgtList: TObject);
  end;

implementation

class procedure TObjMapper.Map(ASrc, ATgt: TObject);
begin
  Map<TObject>(ASrc, ATgt, MapOne);
end;

class procedure TObjMapper.Map<Tm>(ASrc, ATgt: TObject; AProc: TMappingProc<Tm>);
begin
end;

class procedure TObjMapper.MapOne(const ASrc: TObject; out AValue: Integer);
begin
  AValue := 0;
end;

class procedure TObjListMapper.Map(ASrcList, ATgtList: TObject);
begin
  Map<TObject>(ASrcList, ATgtList, TObjMapper.MapOne);
end;

class procedure TObjListMapper.Map<Tm>(ASrcList, ATgtList: TObject; AProc: TMappingProc<Tm>);
begin
end;

class procedure TObjListMapper.MapBoth(ASrcList, ATgtList: TObject);
begin
  TObjMapper.Map<TObject>(ASrcList, ATgtList, TObjMapper.MapOne);
end;

end.
)"},
    {"Bridge.pas", R"(unit Bridge;

interface

type
  PPyObject = ^TPyObject;
  TPyObject = record
    RefCount: NativeInt;
  end;
  PyCFunction = function(self, args: PPyObject): PPyObject; cdecl;
  TDelphiMethod = function(self, args: PPyObject): PPyObject of object; cdecl;

  TWrapper = class
  public
    function RegisterFunction(AFuncName: PAnsiChar; AFunc: PyCFunction): Integer; overload;
    function RegisterFunction(AFuncName: PAnsiChar; AFunc: TDelphiMethod): Integer; overload;
    class function IsDpiAware_Wrapper(PySelf, AArgs: PPyObject): PPyObject; cdecl; static;
    function CreateComponent(PySelf, AArgs: PPyObject): PPyObject; cdecl;
    procedure DefineStatic;
    procedure DefineMethod;
  end;

implementation

function TWrapper.RegisterFunction(AFuncName: PAnsiChar; AFunc: PyCFunction): Integer;
begin
  Result := 0;
end;

function TWrapper.RegisterFunction(AFuncName: PAnsiChar; AFunc: TDelphiMethod): Integer;
begin
  Result := 1;
end;

class function TWrapper.IsDpiAware_Wrapper(PySelf, AArgs: PPyObject): PPyObject;
begin
  Result := nil;
end;

function TWrapper.CreateComponent(PySelf, AArgs: PPyObject): PPyObject;
begin
  Result := nil;
end;

procedure TWrapper.DefineStatic;
begin
  RegisterFunction(PAnsiChar('IsDpiAware'), TWrapper.IsDpiAware_Wrapper);
end;

procedure TWrapper.DefineMethod;
begin
  RegisterFunction(PAnsiChar('CreateComponent'), CreateComponent);
end;

end.
)"},
};

// Passes itself as the template argument of its base, so the base can reach the static MakeRun
// without an object of this class. Run, which the test body uses, is not declared here but comes
// from that base.
class ProceduralArguments : public TOverloadCallSuite<ProceduralArguments> {
public:
    // Returns a bare new pointer that nothing here deletes, so ownership goes to the caller. It
    // reads kUnits, a map built during static initialization, and so must be called only after
    // that, as from a running test.
    static TLibraryCalls* MakeRun() { return new TLibraryCalls("Procs", kUnits, kTimeLimitMs); }
};

// Runs once per row of kCases, with GetParam giving the row. Run is dereferenced straight away, so
// it must be set before the body starts.
TEST_P(ProceduralArguments, TheCallGoesToTheOverloadTheRoutineFits) { ExpectCallsItsOverload(*Run, GetParam()); }

// Param must be a string literal, since the text is built by joining adjacent literals.
// CHOICE("TObject") gives the signature whose parameters are TObject and const TCtor of
// IEnc,TChoice. It keeps the declared TChoice although the callers write IName, because the
// expected text names the declaration and not its instance. The angle brackets are HTML entities,
// and the comma has no space after it although the Pascal source has one.
#define CHOICE(Param) "Utils.TUtil.GetInstanceChoice&lt;TChoice&gt;(" Param "; const TCtor&lt;IEnc,TChoice&gt;)"

// TPCtor is not generic, so no entities are needed. The three Plain overloads differ only in their
// first parameter, the part that Param fills in.
#define PLAIN(Param) "Utils.TUtil.Plain(" Param "; const TPCtor)"
// Both mapper classes declare the generic Map with the same parameter types, so the class name
// alone tells the two texts apart. The Pascal group "ASrc, ATgt: TObject" counts as two
// parameters, hence TObject twice.
#define MAP(Class) "Mappers." Class ".Map&lt;Tm&gt;(TObject; TObject; TMappingProc&lt;Tm&gt;)"

// Each row holds the calling routine, the expected target and a target it must not be confused
// with. ReadName expects GetInstance, the routine passed, rather than Read, the routine called. In
// the Bridge rows both passed routines have the same parameters: IsDpiAware_Wrapper is static and
// goes to PyCFunction, while CreateComponent needs an object and goes to TDelphiMethod. The last
// two rows both pass TObjMapper.MapOne from within TObjListMapper, yet the unqualified Map stays
// in TObjListMapper and the qualified one goes to TObjMapper, so the argument's class does not
// pick the target.
const TOverloadCall kCases[] = {
    {"TName.PlainObject", PLAIN("TObject"), PLAIN("const TBytes")},
    {"TName.PlainIntf", PLAIN("const IObj"), PLAIN("const TBytes")},
    {"TName.PlainBytes", PLAIN("const TBytes"), PLAIN("TObject")},
    {"TName.FromObject", CHOICE("TObject"), CHOICE("const TBytes")},
    {"TName.FromIntf", CHOICE("const IObj"), CHOICE("const TBytes")},
    {"TName.FromBytes", CHOICE("const TBytes"), CHOICE("TObject")},
    {"ReadName", "Names.TName.GetInstance(const IEnc)", "Names.TName.GetInstance(TObject)"},
    {"TWrapper.DefineStatic", "Bridge.TWrapper.RegisterFunction(PAnsiChar; PyCFunction)",
     "Bridge.TWrapper.RegisterFunction(PAnsiChar; TDelphiMethod)"},
    {"TWrapper.DefineMethod", "Bridge.TWrapper.RegisterFunction(PAnsiChar; TDelphiMethod)",
     "Bridge.TWrapper.RegisterFunction(PAnsiChar; PyCFunction)"},
    {"TObjMapper.Map", MAP("TObjMapper"), MAP("TObjListMapper")},
    {"TObjListMapper.Map", MAP("TObjListMapper"), MAP("TObjMapper")},
    {"TObjListMapper.MapBoth", MAP("TObjMapper"), MAP("TObjListMapper")},
};

#undef MAP
#undef PLAIN
#undef CHOICE

// Without this the parameterized test would have no cases to run. ValuesIn takes the whole array,
// so a new row needs no change here. No name generator is given, so tests are numbered by position
// from 0: the ReadName row, seventh in the table, ends in /6, and inserting a row above it shifts
// that number.
INSTANTIATE_TEST_SUITE_P(Cases, ProceduralArguments, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace orl::test
