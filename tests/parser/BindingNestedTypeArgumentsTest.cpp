// Bindings through type arguments that are generic instances themselves
// (TBox<TPair<Integer, string>>): the commas inside the inner list are the
// inner type's, so the outer name is the generic of as many parameters as
// the outer list has, among namesakes of other arities, wherever the
// instance is written: a variable's or field's type, an ancestor, a
// result, a type alias, a qualifier of a class method, a generic method's
// explicit arguments.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingNestedTypeArguments : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingNestedTypeArguments, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

// Boxes of one and of two values, a pair, and a factory whose generic
// method is overloaded on its number of type parameters.
const char* const kBoxes = R"(unit Boxes;
interface
type
  TPair<K, V> = record
    Key: K; {d1}
    Value: V; {d2}
    constructor Create(const AKey: K; const AValue: V);
  end;
  TBox<T> = class
  public
    Item: T; {d3}
    class function Make: TBox<T>; {d4}
    function Count: Integer; {d5}
  end;
  TBox<T1, T2> = class
  public
    First: T1; {d6}
    Second: T2; {d7}
    class function Make: TBox<T1, T2>; {d8}
    function Count: Integer; {d9}
  end;
  TFactory = class
  public
    function Make<T>: TBox<T>; overload; {d10}
    function Make<T1, T2>: TBox<T1, T2>; overload; {d11}
  end;
implementation
constructor TPair<K, V>.Create(const AKey: K; const AValue: V);
begin
  Key := AKey;
  Value := AValue;
end;
class function TBox<T>.Make: TBox<T>;
begin
  Result := TBox<T>.Create;
end;
function TBox<T>.Count: Integer;
begin
  Result := 1;
end;
class function TBox<T1, T2>.Make: TBox<T1, T2>;
begin
  Result := TBox<T1, T2>.Create;
end;
function TBox<T1, T2>.Count: Integer;
begin
  Result := 2;
end;
function TFactory.Make<T>: TBox<T>;
begin
  Result := TBox<T>.Create;
end;
function TFactory.Make<T1, T2>: TBox<T1, T2>;
begin
  Result := TBox<T1, T2>.Create;
end;
end.
)";

const TBindCase kNested[] = {
    // Variables, a field and a result typed with an instance whose first
    // argument is itself an instance, one level or two down.
    {"DeclaredTypes",
     {{"Boxes.pas", kBoxes}},
     R"(unit Main;
interface
uses Boxes;
type
  TCatalog = class
  private
    FNames: TBox<TPair<Integer, string>>;
    FCodes: TBox<TPair<Integer, string>, Byte>;
  public
    function Names: TBox<TPair<Integer, string>>;
    procedure Fill;
  end;
implementation
function TCatalog.Names: TBox<TPair<Integer, string>>;
begin
  Result := FNames;
end;
procedure TCatalog.Fill;
var
  One: TBox<TPair<Integer, string>>;
  Two: TBox<TPair<Integer, string>, Byte>;
  Deep: TBox<TPair<Integer, TPair<string, Byte>>>;
  Deeper: TBox<TPair<TPair<Integer, string>, TPair<string, Byte>>, Word>;
begin
  One.Item.Key := 1; {u1}
  Two.First.Value := 'x'; {u2}
  Deep.Item.Value.Key := 'y'; {u3}
  Deeper.First.Key.Value := 'z'; {u4}
  FNames.Item.Value := FCodes.First.Value; {u5}
  Names.Item.Key := Names.Count; {u6}
  Two.Second := Two.Count; {u7}
end;
end.
)",
     {{"Item", "d3", "u1"}, {"!First", "d6", "u1"}, {"Key", "d1", "u1"},
      {"First", "d6", "u2"}, {"!Item", "d3", "u2"}, {"Value", "d2", "u2"},
      {"Item", "d3", "u3"}, {"Value", "d2", "u3"}, {"Key", "d1", "u3"},
      {"First", "d6", "u4"}, {"Key", "d1", "u4"}, {"Value", "d2", "u4"},
      {"Item", "d3", "u5"}, {"First", "d6", "u5"},
      {"Item", "d3", "u6"}, {"Count", "d5", "u6"}, {"!Count", "d9", "u6"},
      {"Second", "d7", "u7"}, {"Count", "d9", "u7"}, {"!Count", "d5", "u7"}}},
    // An ancestor and an alias written with a nested instance: their
    // members are those of the generic of as many parameters.
    {"AncestorsAndAliases",
     {{"Boxes.pas", kBoxes}},
     R"(unit Main;
interface
uses SysUtils, Boxes;
type
  TNamedBox = class(TBox<TPair<Integer, string>>)
  public
    function Describe: string;
  end;
  TCodeBox = class(TBox<TPair<Integer, string>, TPair<string, Byte>>)
  public
    function Describe: string;
  end;
  TNames = TBox<TPair<Integer, string>>;
implementation
function TNamedBox.Describe: string;
begin
  Result := IntToStr(Count) + Item.Value; {u1}
end;
function TCodeBox.Describe: string;
begin
  Result := IntToStr(Count) + First.Value + Second.Key; {u2}
end;
procedure Use(Names: TNames);
begin
  Names.Item.Key := Names.Count; {u3}
end;
end.
)",
     {{"Item", "d3", "u1"}, {"!First", "d6", "u1"}, {"Count", "d5", "u1"}, {"!Count", "d9", "u1"},
      {"First", "d6", "u2"}, {"Second", "d7", "u2"}, {"!Item", "d3", "u2"}, {"Count", "d9", "u2"},
      {"Item", "d3", "u3"}, {"Key", "d1", "u3"}, {"Count", "d5", "u3"}, {"!Count", "d9", "u3"}}},
    // In code: a class method of an instance named with nested arguments
    // (TBox<TPair<Integer, string>>.Make), also split over lines or
    // followed by a member of its result, and a generic method given
    // nested arguments, each the one of as many type parameters.
    {"InstancesNamedInCode",
     {{"Boxes.pas", kBoxes}},
     R"(unit Main;
interface
uses Boxes;
procedure Build(Factory: TFactory); {c1}
implementation
procedure Build(Factory: TFactory);
var
  One: TBox<TPair<Integer, string>>;
  Two: TBox<TPair<Integer, string>, Byte>;
begin
  One := TBox<TPair<Integer, string>>.Make; {u1}
  Two := TBox<TPair<Integer, string>, Byte>.Make; {u2}
  One := TBox<TPair<Integer, string>>
    .Make; {u3}
  One := Factory.Make<TPair<Integer, string>>; {u4}
  Two := Factory.Make<TPair<Integer, string>, Byte>; {u5}
  One := Factory.Make<TPair<Integer, TPair<string, Byte>>>; {u6}
  Two := TBox<TPair<Integer, TPair<string, Byte>>, TPair<Byte, Byte>>.Make; {u7}
  TBox<TPair<Integer, string>>.Make.Free; {u8}
end;
end.
)",
     {{"Make", "d4", "u1"}, {"!Make", "d8", "u1"},
      {"Make", "d8", "u2"}, {"!Make", "d4", "u2"},
      {"Make", "d4", "u3"},
      {"Make", "d10", "u4"}, {"!Make", "d11", "u4"},
      {"Make", "d11", "u5"}, {"!Make", "d10", "u5"},
      {"Make", "d10", "u6"}, {"!Make", "d11", "u6"},
      {"Make", "d8", "u7"}, {"!Make", "d4", "u7"},
      {"Make", "d4", "u8"},
      {">Make", "d4", "c1"}, {">Make", "d8", "c1"}, {">Make", "d10", "c1"}, {">Make", "d11", "c1"}}},
    // An instance passed as an argument: the commas of its type arguments
    // separate no arguments of the call, which goes to the overload of as
    // many parameters as it is given.
    {"InstancesPassedAsArguments",
     {{"Boxes.pas", kBoxes}},
     R"(unit Main;
interface
uses Boxes;
type
  TRegistry = class
  public
    procedure Add(Box: TObject); overload; {d12}
    procedure Add(const Name: string; Box: TObject); overload; {d13}
    procedure Add(const Name: string; Box: TObject; Index: Integer); overload; {d14}
  end;
procedure Fill(Registry: TRegistry);
implementation
procedure TRegistry.Add(Box: TObject);
begin
end;
procedure TRegistry.Add(const Name: string; Box: TObject);
begin
end;
procedure TRegistry.Add(const Name: string; Box: TObject; Index: Integer);
begin
end;
procedure Fill(Registry: TRegistry);
begin
  Registry.Add(TBox<Integer, string>.Create); {u1}
  Registry.Add(TBox<TPair<Integer, string>>.Create); {u2}
  Registry.Add('names', TBox<TPair<Integer, string>, Byte>.Make); {u3}
  Registry.Add('deep', TBox<TPair<Integer, TPair<string, Byte>>>.Make, {u4}
    0);
end;
end.
)",
     {{"Add", "d12", "u1"}, {"!Add", "d13", "u1"}, {"!Add", "d14", "u1"},
      {"Add", "d12", "u2"}, {"!Add", "d13", "u2"}, {"!Add", "d14", "u2"},
      {"Add", "d13", "u3"}, {"!Add", "d12", "u3"}, {"!Add", "d14", "u3"}, {"Make", "d8", "u3"},
      {"Add", "d14", "u4"}, {"!Add", "d12", "u4"}, {"!Add", "d13", "u4"}, {"Make", "d4", "u4"}}},
};
INSTANTIATE_TEST_SUITE_P(Nested, BindingNestedTypeArguments, ::testing::ValuesIn(kNested), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
