// Bindings of a member of an element taken from a list or dictionary whose
// class descends from a generic collection of a unit the run does not parse
// (TFoos = class(TObjectList<TFoo>)), directly, through a class of the run
// between (TB = class(TA), TA = class(TList<TFoo>)) or through a generic
// class of the run (TMyList<T> = class(TList<T>)) instanced with the element:
// an index, Items[I], First, Last, a for-in loop, a dictionary's Values, Keys
// and pairs all give the type argument, so the member is the argument's, not
// the list's or the enclosing class's namesake.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingGenericAncestors : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingGenericAncestors, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

// Every list and the class using them declare a Bar of their own; only the
// element's Bar is meant.
const char* const kLists = R"(unit Lists;
interface
uses System.Classes, System.Generics.Collections;
type
  TFoo = class
  public
    procedure Bar; {d1}
  end;
  TKeyObj = class
  public
    function Baz: Integer; {d2}
  end;
  TFoos = class(TObjectList<TFoo>)
  public
    procedure Bar; {d3}
  end;
  TBaseFoos = class(TList<TFoo>)
  public
    procedure Bar; {d4}
  end;
  TDerivedFoos = class(TBaseFoos);
  TMyList<T> = class(TList<T>)
  public
    procedure Bar; {d5}
  end;
  TMyList2<T> = class(TMyList<T>);
  TMyDict<K, V> = class(TObjectDictionary<K, V>)
  public
    procedure Bar; {d6}
  end;
  TFooMap = class(TDictionary<TKeyObj, TFoo>)
  public
    procedure Bar; {d7}
  end;
  TUser = class
  public
    Foos: TFoos;
    Derived: TDerivedFoos;
    Mine: TMyList<TFoo>;
    Dict: TMyDict<TKeyObj, TFoo>;
    Map: TFooMap;
    Mine2: TMyList2<TFoo>;
    Arr: TArray<TFoo>;
    procedure Bar; {d8}
    function Baz: Integer; {d9}
    procedure Run;
  end;
implementation
procedure TFoo.Bar; begin end;
function TKeyObj.Baz: Integer; begin Result := 0; end;
procedure TFoos.Bar; begin end;
procedure TBaseFoos.Bar; begin end;
procedure TMyList<T>.Bar; begin end;
procedure TMyDict<K, V>.Bar; begin end;
procedure TFooMap.Bar; begin end;
procedure TUser.Bar; begin end;
function TUser.Baz: Integer; begin Result := 1; end;
procedure TUser.Run;
var
  I: Integer;
  F: TFoo;
  K: TKeyObj;
  P: TPair<TKeyObj, TFoo>;
begin
  Foos[0].Bar; {u1}
  Foos.First.Bar; {u2}
  Foos.Items[I].Bar; {u3}
  Foos.Last.Bar; {u4}
  for var E in Foos do
    E.Bar; {u5}
  Derived[0].Bar; {u6}
  Derived.First.Bar; {u7}
  Derived.Items[I].Bar; {u8}
  Derived.Last.Bar; {u9}
  for var E in Derived do E.Bar; {u10}
  Mine[0].Bar; {u11}
  Mine.First.Bar; {u12}
  Mine.Items[I].Bar; {u13}
  Mine.Last.Bar; {u14}
  for var E in Mine do E.Bar; {u15}
  for F in Mine do F.Bar; {u16}
  Dict[K].Bar; {u17}
  Dict.Items[K].Bar; {u18}
  for var E in Dict.Values do E.Bar; {u19}
  for var E in Dict.Keys do I := E.Baz; {u20}
  for var E in Dict do E.Value.Bar; {u21}
  for var E in Dict do I := E.Key.Baz; {u22}
  for P in Dict do P.Value.Bar; {u23}
  Map[K].Bar; {u24}
  for var E in Map.Values do E.Bar; {u25}
  for var E in Map do I := E.Key.Baz; {u26}
  Mine2[0].Bar; {u27}
  for var E in Mine2 do E.Bar; {u28}
  for var E in Arr do E.Bar; {u29}
end;
end.
)";

const TBindCase kElementsOfDescendants[] = {
    {"ListsAndDictionariesOfTheRun",
     {{"Lists.pas", kLists}},
     R"(program Main;
uses Lists;
begin
end.
)",
     {{"Bar", "d1", "u1"},   {"!Bar", "d3", "u1"},  {"!Bar", "d8", "u1"},  {"Bar", "d1", "u2"},
      {"!Bar", "d3", "u2"},  {"Bar", "d1", "u3"},   {"Bar", "d1", "u4"},   {"Bar", "d1", "u5"},
      {"!Bar", "d8", "u5"},  {"Bar", "d1", "u6"},   {"!Bar", "d4", "u6"},  {"Bar", "d1", "u7"},
      {"!Bar", "d4", "u7"},  {"Bar", "d1", "u8"},   {"Bar", "d1", "u9"},   {"Bar", "d1", "u10"},
      {"!Bar", "d8", "u10"}, {"Bar", "d1", "u11"},  {"!Bar", "d5", "u11"}, {"Bar", "d1", "u12"},
      {"!Bar", "d5", "u12"}, {"Bar", "d1", "u13"},  {"Bar", "d1", "u14"},  {"Bar", "d1", "u15"},
      {"!Bar", "d8", "u15"}, {"Bar", "d1", "u16"},  {"Bar", "d1", "u17"},  {"!Bar", "d6", "u17"},
      {"Bar", "d1", "u18"},  {"Bar", "d1", "u19"},  {"!Bar", "d8", "u19"}, {"Baz", "d2", "u20"},
      {"!Baz", "d9", "u20"}, {"Bar", "d1", "u21"},  {"!Bar", "d8", "u21"}, {"Baz", "d2", "u22"},
      {"!Baz", "d9", "u22"}, {"Bar", "d1", "u23"},  {"Bar", "d1", "u24"},  {"!Bar", "d7", "u24"},
      {"Bar", "d1", "u25"},  {"Baz", "d2", "u26"},  {"!Baz", "d9", "u26"}, {"Bar", "d1", "u27"},
      {"!Bar", "d5", "u27"}, {"Bar", "d1", "u28"},  {"!Bar", "d8", "u28"}, {"Bar", "d1", "u29"}}},
};
INSTANTIATE_TEST_SUITE_P(ElementsOfDescendants, BindingGenericAncestors, ::testing::ValuesIn(kElementsOfDescendants),
                         TitleOf);

// A for-in loop's inline variable over a typed constant array of records:
// its members are the record's, never a parameter or routine of the same
// name around the loop.
const TBindCase kElementsOfArrays[] = {
    {"ConstantArrayOfRecords",
     {},
     R"(unit Main;
interface
type
  TLanguageMap = record
    Name: string; {d1}
    DeepLCode: string; {d2}
  end;
const
  LanguageMappings: array[0..1] of TLanguageMap = (
    (Name: 'Arabic'; DeepLCode: 'AR'),
    (Name: 'Bulgarian'; DeepLCode: 'BG'));
function LanguageNameToDeepL(const LanguageName: string): string;
function DeepLToLanguageName(const DeepLCode: string): string; {d3}
implementation
uses SysUtils;
function LanguageNameToDeepL(const LanguageName: string): string;
begin
  Result := '';
  for var Map in LanguageMappings do
    if SameText(Map.Name, LanguageName) {u1}
    then Exit(Map.DeepLCode); {u2}
end;
function DeepLToLanguageName(const DeepLCode: string): string;
begin
  Result := '';
  for var Map in LanguageMappings do
    if SameText(Map.DeepLCode, DeepLCode) {u3}
    then Exit(Map.Name); {u4}
end;
end.
)",
     {{"Name", "d1", "u1"}, {"DeepLCode", "d2", "u2"}, {"DeepLCode", "d2", "u3"}, {"Name", "d1", "u4"},
      {"!DeepLToLanguageName", "d3", "u2"}}},
};
INSTANTIATE_TEST_SUITE_P(ElementsOfArrays, BindingGenericAncestors, ::testing::ValuesIn(kElementsOfArrays), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
