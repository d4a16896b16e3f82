// Bindings of names that a namesake in scope must not take: a member after
// another name of an outside class (EAppConfig = Exception) or after a
// dynamic array type (TIntArray.Create(3, 5, 7), the array's constructor)
// is that type's, never a member of the method's own class; a generic
// method's instance is its own class's, not that of another class's generic
// of the name called before; a class constructor is run, never called; and
// an outside generic ancestor (Generics.Collections.TEnumerator<T>) is none
// of the declared classes of its name.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingOtherMeanings : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingOtherMeanings, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

// A unit declares the exception as a class of its own; the unit using it
// renames the outside Exception under the same name.
const char* const kConfigBase = R"(unit FxBase;
interface
uses SysUtils;
type
  EAppConfig = class(Exception); {d3}
implementation
end.
)";

const char* const kConfigRegistry = R"(unit FxReg;
interface
uses SysUtils, FxBase;
type
  TProvider = class
  public
    constructor Create(const AKey: string = ''); {d1}
    procedure Load;
  end;
  EAppConfig = Exception; {d2}
  EAppAlias = EAppConfig;
implementation
constructor TProvider.Create(const AKey: string); begin end;
procedure TProvider.Load;
begin
  raise EAppConfig.Create('Not exists'); {u1}
  raise EAppAlias.Create('Renamed again'); {u2}
end;
end.
)";

const TBindCase kOtherMeanings[] = {
    {"AConstructorOfAnotherNameOfAnOutsideClass",
     {{"FxBase.pas", kConfigBase}, {"FxReg.pas", kConfigRegistry}},
     R"(program Main;
uses FxReg;
begin
end.
)",
     {{"EAppConfig", "d2", "u1"},
      {"!EAppConfig", "d3", "u1"},
      {"!Create", "d1", "u1"},
      {"!Create", "d1", "u2"}}},
    // A dynamic array's constructor in a record or class that declares a
    // Create of as many parameters: the array type named directly, through
    // an alias, through an alias of a generic array's instance, or as that
    // instance.
    {"ADynamicArraysConstructorInsideATypeWithACreate",
     {},
     R"(unit Main;
interface
type
  TGenArray<T> = array of T;
  TIntArray = TGenArray<Integer>;
  TByteArr = array of Byte;
  TBytesAlias = TByteArr;
  TBig = record
  private
    FList: array of TIntArray;
    class constructor Init;
  public
    constructor Create(A, B, C: Integer); overload; {d1}
    constructor Create(A: Integer); overload; {d2}
    procedure Fill;
  end;
  TBox = class
    constructor Create(A, B, C: Integer); {d3}
    procedure Fill;
  end;
implementation
class constructor TBig.Init;
begin
  SetLength(FList, 2);
  FList[0] := TIntArray.Create(3, 5, 7); {u1}
  FList[1] := TGenArray<Integer>.Create(3); {u2}
end;
constructor TBig.Create(A, B, C: Integer); begin end;
constructor TBig.Create(A: Integer); begin end;
procedure TBig.Fill;
var B: TByteArr;
begin
  B := TByteArr.Create(1, 2, 3); {u3}
  B := TBytesAlias.Create(1, 2, 3); {u4}
end;
constructor TBox.Create(A, B, C: Integer); begin end;
procedure TBox.Fill;
var I: TIntArray;
begin
  I := TIntArray.Create(1, 2, 3); {u5}
  Create(1, 2, 3); {u6}
end;
end.
)",
     {{"!Create", "d1", "u1"},
      {"!Create", "d2", "u2"},
      {"!Create", "d1", "u3"},
      {"!Create", "d1", "u4"},
      {"!Create", "d3", "u5"},
      {"Create", "d3", "u6"}}},
    // A value of a dynamic array type, not the type: in a helper of
    // Types' TStringDynArray (TArray<string> there), Count of a
    // TArray<string> is the helper's.
    {"AMemberOfADynamicArrayValueInItsHelper",
     {},
     R"(unit Main;
interface
uses SysUtils, Types;
type
  TStringDynArrayHelper = record helper for TStringDynArray
    function Count: Integer; {d1}
    function IndexOfName(const AName: string): Integer;
  end;
implementation
function TStringDynArrayHelper.Count: Integer; begin Result := Length(Self); end;
function TStringDynArrayHelper.IndexOfName(const AName: string): Integer;
var
  LParts: TArray<string>;
begin
  Result := -1;
  LParts := Self[0].Split(['=']);
  if LParts.Count = 2 then {u1}
    Result := 0;
end;
end.
)",
     {{"Count", "d1", "u1"}}},
    // Two classes' generic overloads of one name, each called with the same
    // type argument inside its own class.
    {"AGenericMethodsInstanceOfItsOwnClass",
     {},
     R"(unit Main;
interface
type
  TProc<T> = reference to procedure(A: T);
  TObjMapper = class
  public
    class procedure Map(aSrc, aTgt: TObject); overload;
    class procedure Map<Tm>(aSrc, aTgt: TObject; aProc: TProc<Tm>); overload; {d1}
  end;
  TObjListMapper = class
  public
    class procedure Map(aSrc, aTgt: TObject); overload;
    class procedure Map<Tm>(aSrc, aTgt: TObject; aProc: TProc<Tm>); overload; {d2}
  end;
implementation
class procedure TObjMapper.Map(aSrc, aTgt: TObject);
begin
  Map<TObject>(aSrc, aTgt, nil); {u1}
end;
class procedure TObjMapper.Map<Tm>(aSrc, aTgt: TObject; aProc: TProc<Tm>); begin end;
class procedure TObjListMapper.Map(aSrc, aTgt: TObject);
begin
  Map<TObject>(aSrc, aTgt, nil); {u2}
  TObjMapper.Map<TObject>(aSrc, aTgt, nil); {u3}
  TObjListMapper.Map<TObject>(aSrc, aTgt, nil); {u4}
  TObjMapper.Map<TObjMapper>(aSrc, aTgt, nil); {u5}
end;
class procedure TObjListMapper.Map<Tm>(aSrc, aTgt: TObject; aProc: TProc<Tm>); begin end;
end.
)",
     {{"Map", "d1", "u1"},
      {"Map", "d2", "u2"},
      {"!Map", "d1", "u2"},
      {"Map", "d1", "u3"},
      {"!Map", "d2", "u3"},
      {"Map", "d2", "u4"},
      {"!Map", "d1", "u4"},
      {"Map", "d1", "u5"},
      {"!Map", "d2", "u5"}}},
    // The class constructor declared first among the overloaded Creates.
    {"AClassConstructorIsNeverCalled",
     {{"FxRand.pas", R"(unit FxRand;
interface
type
  TSecureRandom = class
  public
    class constructor Create(); overload; {d1}
    class destructor Destroy();
    constructor Create(const AGen: TObject); overload; {d2}
    constructor Create(); overload; {d3}
  end;
implementation
class constructor TSecureRandom.Create; begin end;
class destructor TSecureRandom.Destroy; begin end;
constructor TSecureRandom.Create(const AGen: TObject); begin end;
constructor TSecureRandom.Create(); begin end;
end.
)"}},
     R"(program Main;
uses FxRand;
var
  R: TSecureRandom;
begin
  R := TSecureRandom.Create(); {u1}
  R := TSecureRandom.Create; {u2}
  R := TSecureRandom.Create(nil); {u3}
end.
)",
     {{"Create", "d3", "u1"},
      {"!Create", "d1", "u1"},
      {"Create", "d3", "u2"},
      {"!Create", "d1", "u2"},
      {"Create", "d2", "u3"}}},
    // A class nested in a generic record, derived from the generic of a unit
    // not parsed that bears its name.
    {"AnOutsideGenericAncestorNamedLikeTheClass",
     {},
     R"(unit Main;
interface
uses Generics.Collections;
type
  TXArray<T> = record
  type
    TEnumerator = class(Generics.Collections.TEnumerator<T>) {d1}
    public
      constructor Create(var aArray: TArray<T>); {d2}
    end;
    TOther = class(TEnumerator<T>) {d3}
    end;
  private
    fArray: TArray<T>;
  public
    function GetEnumerator: TEnumerator<T>;
  end;
implementation
constructor TXArray<T>.TEnumerator.Create(var aArray: TArray<T>); begin end;
function TXArray<T>.GetEnumerator: TEnumerator<T>;
begin
  Result := TEnumerator.Create(fArray); {u1}
end;
end.
)",
     {{"!TEnumerator", "d1", "d1"},
      {"!TEnumerator", "d1", "d3"},
      {"TEnumerator", "d1", "u1"},
      {"Create", "d2", "u1"}}},
};
INSTANTIATE_TEST_SUITE_P(OtherMeanings, BindingOtherMeanings, ::testing::ValuesIn(kOtherMeanings), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
