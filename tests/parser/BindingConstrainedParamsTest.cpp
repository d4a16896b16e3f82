// Bindings of the members of a value whose type is a generic parameter
// constrained to a class of the run (T of TList<T: TItem>): a parameter, a
// local, a field or a function's result of type T has the members of the
// constraint, in a method of the generic, in a routine nested in one, in a
// generic method and in a method of a type nested in a generic; an instance
// whose argument is the constraint itself (TList<TItem>) is an instance
// like any other. A parameter with no constraint, or with one outside the
// run, has none.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingConstrainedParams : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingConstrainedParams, MembersOfTheConstraint) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

constexpr const char* kItems = R"(unit Items;
interface
type
  TItem = class
    Name: string; {d1}
    procedure Run; {d2}
    function Weight: Integer; {d3}
  end;
  TOther = class
    Name: string; {d4}
  end;
implementation
procedure TItem.Run;
begin
end;
function TItem.Weight: Integer;
begin
  Result := 0;
end;
end.
)";

const TBindCase kCases[] = {
    {"InMethodsOfTheGeneric",
     {{"Items.pas", kItems}},
     R"(unit Main;
interface
uses Items;
type
  TItems<T: TItem> = class
    FItem: T;
    function Get: T;
    function Contains(const AItem: T): Boolean;
  end;
implementation
function TItems<T>.Get: T;
begin
  Result := FItem;
  FItem.Run; {u1}
end;
function TItems<T>.Contains(const AItem: T): Boolean;
var
  LItem: T;
begin
  LItem := Get;
  Result := LItem.Name = AItem.Name; {u2}
  Get.Run; {u3}
  Result := AItem.Weight > 0; {u4}
end;
end.
)",
     {{"Run", "d2", "u1"}, {"Name", "d1", "u2"}, {"!Name", "d4", "u2"}, {"Run", "d2", "u3"},
      {"Weight", "d3", "u4"}}},
    {"InRoutinesNestedInAMethod",
     {{"Items.pas", kItems}},
     R"(unit Main;
interface
uses Items;
type
  TProc = reference to procedure;
  TItems<T: TItem> = class
    FItem: T;
    procedure Walk;
  end;
implementation
procedure TItems<T>.Walk;
  procedure Visit(const A: T);
  begin
    A.Run; {u1}
  end;
var
  P: TProc;
begin
  P := procedure
    begin
      FItem.Run; {u2}
    end;
  Visit(FItem);
end;
end.
)",
     {{"Run", "d2", "u1"}, {"Run", "d2", "u2"}}},
    {"WithMoreConstraintsAndParameters",
     {{"Items.pas", kItems}},
     R"(unit Main;
interface
uses Items;
type
  TMap<K; V: TItem, constructor> = class
    FValue: V;
    FKey: K;
    procedure Show;
  end;
implementation
procedure TMap<K, V>.Show;
begin
  FValue.Run; {u1}
  Writeln(FKey.Name); {u2}
end;
end.
)",
     {{"Run", "d2", "u1"}, {"!Name", "d1", "u2"}, {"!Name", "d4", "u2"}}},
    {"InAGenericMethod",
     {{"Items.pas", kItems}},
     R"(unit Main;
interface
uses Items;
type
  TFinder = class
    function Find<T: TItem>(const A: T): string;
  end;
implementation
function TFinder.Find<T>(const A: T): string;
begin
  Result := A.Name; {u1}
end;
end.
)",
     {{"Name", "d1", "u1"}, {"!Name", "d4", "u1"}}},
    {"InATypeNestedInTheGeneric",
     {{"Items.pas", kItems}},
     R"(unit Main;
interface
uses Items;
type
  TItems<T: TItem> = class
  type
    TCursor = class
      FAt: T;
      procedure Step;
    end;
  end;
implementation
procedure TItems<T>.TCursor.Step;
begin
  FAt.Run; {u1}
end;
end.
)",
     {{"Run", "d2", "u1"}}},
    {"InstanceOfTheConstraintItself",
     {{"Items.pas", kItems}},
     R"(unit Main;
interface
uses Items;
type
  TItems<T: TItem> = class
    FItem: T;
    function Get: T;
  end;
  TPair<K: TOther; V: TItem> = class
    Key: K;
    Value: V;
  end;
procedure Use;
implementation
function TItems<T>.Get: T;
begin
  Result := FItem;
end;
procedure Use;
var
  B: TItems<TItem>;
  P: TPair<TOther, TItem>;
begin
  B.FItem.Run; {u1}
  Writeln(B.Get.Weight); {u2}
  Writeln(P.Key.Name, P.Value.Name); {u3}
end;
end.
)",
     {{"Run", "d2", "u1"}, {"Weight", "d3", "u2"}, {"Name", "d4", "u3"}, {"Name", "d1", "u3"}}},
    {"NoneWithoutAConstraintOfTheRun",
     {{"Items.pas", kItems}},
     R"(unit Main;
interface
uses Items;
type
  TOpen<T> = class
    FItem: T;
    procedure Show;
  end;
  TRefs<T: class> = class
    FItem: T;
    procedure Show;
  end;
  TShared<T: IInterface> = class
    FItem: T;
    procedure Show;
  end;
implementation
procedure TOpen<T>.Show;
begin
  FItem.Run; {u1}
end;
procedure TRefs<T>.Show;
begin
  FItem.Run; {u2}
end;
procedure TShared<T>.Show;
begin
  FItem.Run; {u3}
end;
end.
)",
     {{"!Run", "d2", "u1"}, {"!Run", "d2", "u2"}, {"!Run", "d2", "u3"}}},
};
INSTANTIATE_TEST_SUITE_P(Constrained, BindingConstrainedParams, ::testing::ValuesIn(kCases), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
