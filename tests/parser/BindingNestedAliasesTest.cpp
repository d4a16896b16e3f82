// Types declared inside a class are types like the others: a field or a
// variable of a nested alias has the members of what the alias names (of a
// class of the run, of an instance of a generic of the run, of a type of a
// unit not parsed), never the enclosing class's.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingNestedAliases : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingNestedAliases, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

const TBindCase kNestedAliases[] = {
    {"NestedAliasOfAnOutsideGenericInstance",
     {},
     R"(unit Main;
interface
uses System.Generics.Collections;
type
  TElement = class
  public
    type IElements = TObjectList<TElement>;
  private
    FItems: IElements;
  public
    function Count: Integer; {d1}
    procedure Clear; {d2}
    procedure Run;
  end;
implementation
function TElement.Count: Integer; begin Result := 0; end;
procedure TElement.Clear; begin end;
procedure TElement.Run;
var L: IElements;
begin
  if FItems.Count > 0 then {u1}
    FItems.Clear; {u2}
  L.Clear; {u3}
  Clear; {u4}
end;
procedure Empty(E: TElement);
var L: TElement.IElements;
begin
  L.Clear; {u5}
  E.Clear; {u6}
end;
end.
)",
     {{"!Count", "d1", "u1"}, {"!Clear", "d2", "u2"}, {"!Clear", "d2", "u3"}, {"Clear", "d2", "u4"},
      {"!Clear", "d2", "u5"}, {"Clear", "d2", "u6"}}},
    // A record of the run delegating to the outside record of its name:
    // the field's Update is the outside one, not a call of itself.
    {"NestedAliasOfAnOutsideNamesakeOfTheEnclosingType",
     {},
     R"(unit Main;
interface
uses System.Hash;
type
  THashBobJenkins = record
  private
    type TExtHash = System.Hash.THashBobJenkins;
  private
    FHash: TExtHash;
  public
    procedure Update(const AData: Integer); {d1}
    function HashAsInteger: Integer; {d2}
  end;
implementation
procedure THashBobJenkins.Update(const AData: Integer); {d3}
begin
  FHash.Update(AData); {u1}
end;
function THashBobJenkins.HashAsInteger: Integer;
begin
  Result := FHash.HashAsInteger; {u2}
end;
end.
)",
     {{"!Update", "d1", "u1"}, {"!HashAsInteger", "d2", "u2"}, {"!>Update", "d1", "d1"}}},
    // A generic dictionary of the run wrapping the outside one through an
    // alias of its own.
    {"NestedAliasOfAQualifiedOutsideGenericInGenericClass",
     {},
     R"(unit Main;
interface
uses Generics.Collections;
type
  TBase<TKey, TValue> = class
  public
    function GetCount: Integer; virtual; abstract; {d1}
    procedure Clear; virtual; abstract; {d2}
  end;
  TMyDictionary<TKey, TValue> = class(TBase<TKey, TValue>)
  private
    type TDict = Generics.Collections.TDictionary<TKey, TValue>;
  private
    fDictionary: TDict;
  public
    function GetCount: Integer; override; {d3}
    procedure Clear; override; {d4}
    property Count: Integer read GetCount; {d5}
  end;
implementation
function TMyDictionary<TKey, TValue>.GetCount: Integer; {d6}
begin
  Result := fDictionary.Count; {u1}
end;
procedure TMyDictionary<TKey, TValue>.Clear; {d7}
begin
  fDictionary.Clear; {u2}
end;
end.
)",
     {{"!Count", "d5", "u1"}, {"!Clear", "d4", "u2"}, {"!Clear", "d2", "u2"},
      {"!>GetCount", "d3", "d3"}, {"!>Clear", "d4", "d4"}, {"!>Clear", "d2", "d4"}}},
    // An alias of a class of a unit not parsed, and of a class of the run.
    {"NestedAliasOfAnOutsideClassAndOfARunClass",
     {},
     R"(unit Main;
interface
uses Classes;
type
  TItem = class
  public
    procedure Clear; {d1}
    function Count: Integer; {d2}
  end;
  TOwnerList = class
  public
    type
      TNames = TStringList;
      TEntry = TItem;
      PEntry = ^TEntry;
  private
    FNames: TNames;
    FEntry: TEntry;
  public
    procedure Clear; {d3}
    function Count: Integer; {d4}
    procedure Run(P: PEntry);
  end;
implementation
procedure TItem.Clear; begin end;
function TItem.Count: Integer; begin Result := 0; end;
procedure TOwnerList.Clear; begin end;
function TOwnerList.Count: Integer; begin Result := 0; end;
procedure TOwnerList.Run(P: PEntry);
begin
  FNames.Clear; {u1}
  if FNames.Count = 0 then {u2}
    FEntry.Clear; {u3}
  P^.Clear; {u4}
end;
end.
)",
     {{"!Clear", "d3", "u1"}, {"!Count", "d4", "u2"}, {"Clear", "d1", "u3"}, {"!Clear", "d3", "u3"},
      {"Clear", "d1", "u4"}, {"!Clear", "d3", "u4"}}},
    // Reached through a function's result, a property and a with.
    {"NestedAliasReachedThroughResultsPropertiesAndWith",
     {},
     R"(unit Main;
interface
uses System.Generics.Collections;
type
  TElement = class
  public
    type IElements = TObjectList<TElement>;
  private
    FItems: IElements;
  public
    function Items: IElements;
    procedure Clear; {d1}
    procedure Run; {d2}
    property Elements: IElements read FItems;
  end;
implementation
function TElement.Items: IElements; begin Result := FItems; end;
procedure TElement.Clear; begin end;
procedure TElement.Run;
begin
  Items.Clear; {u1}
  Elements.Clear; {u2}
  with FItems do
    Clear; {u3}
end;
end.
)",
     {{"!Clear", "d1", "u1"}, {"!Clear", "d1", "u2"}, {"!Clear", "d1", "u3"}, {"!>Clear", "d1", "d2"}}},
};

INSTANTIATE_TEST_SUITE_P(Aliases, BindingNestedAliases, ::testing::ValuesIn(kNestedAliases), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
