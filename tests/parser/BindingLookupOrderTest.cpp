// Bindings where the order of the compiler's lookup decides: the members of a
// class helper against those of the helped class and of its descendants, and
// overloads of a class and of its ancestors that take the arguments alike.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingLookupOrder : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingLookupOrder, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

// A helper's member comes before the helped class's own, at the helped
// class's level of the ancestry: a member of that name declared in a
// descendant is found first for the descendant, whether called bare, through
// Self, through a variable or as a class method; a descendant that declares
// none gets the helper's.
const TBindCase kHelpersOfAncestors[] = {
    {"HelperOfTheRootClassAgainstADescendantsMethods",
     {},
     R"(unit Main;
interface
type
  THelp = class helper for TObject
    procedure Say(const S: string); overload; {d1}
    procedure Say; overload; {d2}
    procedure Log; {d5}
  end;
  TCase = class
    procedure Say(const S: string); overload; {d3}
    procedure Say; overload; {d4}
    procedure Run;
  end;
implementation
procedure THelp.Say(const S: string); begin end;
procedure THelp.Say; begin end;
procedure THelp.Log; begin end;
procedure TCase.Say(const S: string); begin end;
procedure TCase.Say; begin Self.Say(''); end;
procedure TCase.Run;
var C: TCase;
begin
  Self.Say('x'); {u1}
  Say; {u2}
  C.Say; {u3}
  with C do Say('y'); {u4}
  Log; {u5}
end;
end.
)",
     {{"Say", "d3", "u1"}, {"!Say", "d1", "u1"}, {"Say", "d4", "u2"}, {"!Say", "d2", "u2"}, {"Say", "d4", "u3"},
      {"!Say", "d2", "u3"}, {"Say", "d3", "u4"}, {"!Say", "d1", "u4"}, {"Log", "d5", "u5"}}},
    {"HelperOfAClassBetween",
     {},
     R"(unit Main;
interface
type
  TBase = class
    procedure X; {d1}
    class procedure K; {d2}
  end;
  TBaseHelp = class helper for TBase
    procedure X; {d3}
    procedure Y; {d4}
    class procedure K; {d5}
  end;
  TDer = class(TBase)
    procedure Y; {d6}
  end;
  TDer2 = class(TBase)
  end;
implementation
procedure TBase.X; begin end;
class procedure TBase.K; begin end;
procedure TBaseHelp.X; begin end;
procedure TBaseHelp.Y; begin end;
class procedure TBaseHelp.K; begin end;
procedure TDer.Y; begin end;
procedure Run(D: TDer; D2: TDer2);
begin
  D.X; {u1}
  D.Y; {u2}
  TDer.K; {u3}
  D2.X; {u4}
  D2.Y; {u5}
end;
end.
)",
     {{"X", "d3", "u1"}, {"!X", "d1", "u1"}, {"Y", "d6", "u2"}, {"!Y", "d4", "u2"}, {"K", "d5", "u3"},
      {"!K", "d2", "u3"}, {"X", "d3", "u4"}, {"Y", "d4", "u5"}}},
};
INSTANTIATE_TEST_SUITE_P(HelpersOfAncestors, BindingLookupOrder, ::testing::ValuesIn(kHelpersOfAncestors),
                         [](const auto& info) { return std::string(info.param.Title); });

// Overloads in a class and in its ancestors that take the arguments equally
// well (defaulted parameters left out): the one of the deepest class is
// called. One that takes them better still wins, wherever it is declared.
const TBindCase kOverloadsAcrossAncestry[] = {
    {"DefaultedParametersInTheDescendant",
     {},
     R"(unit Main;
interface
type
  TB = class
    constructor Create(Multi: Boolean = False); overload; {d1}
    constructor Create(const A: array of Integer; Multi: Boolean = False); overload; {d2}
    procedure P; overload; {d3}
    procedure Q(A: Int64); overload; {d5}
  end;
  TC = class(TB)
    procedure P(A: Integer = 0); overload; {d4}
    procedure Q(A: Integer); overload; {d6}
    procedure Run;
  end;
implementation
constructor TB.Create(Multi: Boolean); begin end;
constructor TB.Create(const A: array of Integer; Multi: Boolean); begin end;
procedure TB.P; begin end;
procedure TB.Q(A: Int64); begin end;
procedure TC.P(A: Integer); begin end;
procedure TC.Q(A: Integer); begin end;
procedure TC.Run;
var
  B: TB;
  C: TC;
  Big: Int64;
  Small: Integer;
begin
  B := TB.Create; {u1}
  C := TC.Create(); {u2}
  C.P; {u3}
  P(); {u4}
  C.Q(Big); {u5}
  C.Q(Small); {u6}
  B.P; {u7}
end;
end.
)",
     {{"Create", "d1", "u1"}, {"!Create", "d2", "u1"}, {"Create", "d1", "u2"}, {"P", "d4", "u3"},
      {"!P", "d3", "u3"}, {"P", "d4", "u4"}, {"!P", "d3", "u4"}, {"Q", "d5", "u5"}, {"!Q", "d6", "u5"},
      {"Q", "d6", "u6"}, {"!Q", "d5", "u6"}, {"P", "d3", "u7"}, {"!P", "d4", "u7"}}},
    {"ArgumentsRuleOutTheDescendantsFirst",
     {},
     R"(unit Main;
interface
uses SysUtils;
type
  E1 = class(Exception)
    constructor Create(const S: string); overload; {d1}
    constructor Create(const S: string; A: Integer); overload; {d2}
    constructor Create(const S: string; A: Integer; D: TObject); overload; {d3}
  end;
  E2 = class(E1)
    constructor Create(const S: string; const I: string; const M: string = ''); overload; {d4}
  end;
  E3 = class(E2);
implementation
constructor E1.Create(const S: string); begin end;
constructor E1.Create(const S: string; A: Integer); begin end;
constructor E1.Create(const S: string; A: Integer; D: TObject); begin end;
constructor E2.Create(const S: string; const I: string; const M: string); begin end;
procedure Run;
begin
  raise E3.Create(Format('x', []), 'y'); {u1}
  raise E3.Create(Format('x', []), E3.ClassName, 'z'); {u2}
  raise E3.Create('x', 'y'); {u3}
  raise E3.Create('x', 1); {u4}
  raise E3.Create('x'); {u5}
end;
end.
)",
     {{"Create", "d4", "u1"}, {"!Create", "d2", "u1"}, {"Create", "d4", "u2"}, {"!Create", "d3", "u2"},
      {"Create", "d4", "u3"}, {"Create", "d2", "u4"}, {"!Create", "d4", "u4"}, {"Create", "d1", "u5"}}},
};
INSTANTIATE_TEST_SUITE_P(OverloadsAcrossAncestry, BindingLookupOrder, ::testing::ValuesIn(kOverloadsAcrossAncestry),
                         [](const auto& info) { return std::string(info.param.Title); });

// A type nested in a class is seen unqualified only inside that class, its
// nested types and its descendants: a method's local of that name is of its
// own class's nested type, never of a namesake nested in a class declared
// before it, and a plain routine's is the unit's type of the name.
const TBindCase kNestedTypesOfOtherClasses[] = {
    {"LocalOfTheMethodsOwnNestedType",
     {},
     R"(unit Main;
interface
type
  TTestRecord = record
    U: Integer; {d7}
  end;
  TFirst = class
  public type
    TTestRecord = record
      X: Integer; {d1}
    end;
  public
    procedure Test;
  end;
  TSecond = class
  public type
    TInner = record
      Y: Integer; {d2}
    end;
    TTestRecord = record
      A: TInner; {d3}
      Z: Integer; {d4}
      procedure Reset; {d5}
    end;
  public
    procedure Test; {d8}
  end;
  TThird = class(TSecond)
  public
    procedure Test;
    procedure Take(const P: TTestRecord);
  end;
implementation
procedure TSecond.TTestRecord.Reset;
begin
end;
procedure TFirst.Test;
var
  R: TTestRecord;
begin
  R.X := 1; {u1}
end;
procedure TSecond.Test;
var
  R: TTestRecord;
begin
  R.A.Y := 42; {u2}
  R.Z := 2; {u3}
  R.Reset; {u4}
end;
procedure TThird.Test;
var
  R: TTestRecord;
begin
  R.Z := 3; {u5}
end;
procedure TThird.Take(const P: TTestRecord);
begin
  if P.Z = 0 then Exit; {u8}
end;
procedure Run;
var
  R: TTestRecord;
begin
  R.U := 4; {u6}
end;
end.
)",
     {{"X", "d1", "u1"}, {"A", "d3", "u2"}, {"Y", "d2", "u2"}, {"Z", "d4", "u3"}, {"Reset", "d5", "u4"},
      {">Reset", "d5", "d8"}, {"Z", "d4", "u5"}, {"U", "d7", "u6"}, {"Z", "d4", "u8"}}},
};
INSTANTIATE_TEST_SUITE_P(NestedTypesOfOtherClasses, BindingLookupOrder, ::testing::ValuesIn(kNestedTypesOfOtherClasses),
                         [](const auto& info) { return std::string(info.param.Title); });

}  // namespace
}  // namespace orl::testing_parser
