// Bindings of members of an element read through an array property, a
// default one or a pointer the list hands out: an inline variable takes the
// element's type (var s := L.Items[0]; var x := L[0]; for var x in L), and a
// class derived from a generic instance reads its elements as the instance's
// type argument, through its own nested pointer type (PItemPtr = ^T) too.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

// Checks that a member used on a list's element binds to the element's class or record, however
// the element was reached. Two Pascal units held as string constants, FxItems and FxLists, supply
// the lists; a row of the table pairs one of them with a Main unit that uses it, and
// ExpectBindings receives the row. Expectations are triples of name, declaration marker and use
// marker, and they may point into either text of the row. A name with a leading "!" marks a
// declaration the use must not reach, which matters where list and element both declare
// Initialize.
class BindingElementTypes : public ::testing::TestWithParam<TBindCase> {};

// Runs once per row of kCases. The row brings along its companion unit as well as Main, so the
// body needs no set-up and no row depends on another having run before it.
TEST_P(BindingElementTypes, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

// The returned Title ends the test's name, so it has to be unique in kCases and free of spaces and
// punctuation. The unnamed namespace lets other test files define a function of the same name and
// signature without a clash at link time.
std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

// Companion unit of the first two cases, which refer to its markers d1 to d3, so renumbering them
// here means changing both tables of triples. Items is the default property, so L[0] and
// L.Items[0] both give a TUnitSymbol; Named is not, and has to be written out. A for-in loop takes
// another path to the same type: GetEnumerator returns a TSymbolEnumerator, whose Current is a
// TUnitSymbol. Siblings leads from an element back to a list, which is why TSymbolList is declared
// forward. TSymbolRec belongs to no list here; Main uses it as a type argument.
const char* const kItems = R"(unit FxItems;
interface
uses Generics.Collections;
type
  TSymbolList = class;
  TUnitSymbol = class
    Name: string; {d1}
    Siblings: TSymbolList;
    procedure ResetState; {d2}
  end;
  TSymbolEnumerator = class
    function GetCurrent: TUnitSymbol;
    function MoveNext: Boolean;
    property Current: TUnitSymbol read GetCurrent;
  end;
  TSymbolList = class
  private
    function GetItem(Index: Integer): TUnitSymbol;
    function GetNamed(const Key: string): TUnitSymbol;
  public
    function GetEnumerator: TSymbolEnumerator;
    property Items[Index: Integer]: TUnitSymbol read GetItem; default;
    property Named[const Key: string]: TUnitSymbol read GetNamed;
  end;
  TSymbolRec = record
    Line: Integer; {d3}
  end;
implementation
function TSymbolEnumerator.GetCurrent: TUnitSymbol;
begin
  Result := nil;
end;
function TSymbolEnumerator.MoveNext: Boolean;
begin
  Result := False;
end;
function TSymbolList.GetItem(Index: Integer): TUnitSymbol;
begin
  Result := nil;
end;
function TSymbolList.GetNamed(const Key: string): TUnitSymbol;
begin
  Result := nil;
end;
function TSymbolList.GetEnumerator: TSymbolEnumerator;
begin
  Result := nil;
end;
procedure TUnitSymbol.ResetState;
begin
end;
end.
)";

// A run's own generic lists, as a script engine's utilities declare them:
// one hands out pointers to its elements through a pointer type nested in
// it, the other owns objects; each has descendants of a closed instance.
const char* const kSimpleLists = R"(unit FxLists;
interface
type
  TRefCountedObject = class
  end;
  TSimpleList<T> = class
  private
    type
      ArrayT = array of T;
    var
      FItems: ArrayT;
      FCount: Integer;
  protected
    function GetItems(const idx: Integer): T;
  public
    property Items[const position: Integer]: T read GetItems; default;
    property Count: Integer read FCount;
    type PItemPtr = ^T;
    function ItemPtr(idx: Integer): PItemPtr; inline;
  end;
  TObjectList<T: TRefCountedObject> = class
  private
    FItems: array of T;
  protected
    function GetItem(index: Integer): T;
  public
    property Items[index: Integer]: T read GetItem; default;
  end;
  TUnitRec = record
    UnitName: string; {d4}
  end;
  TUnitMainSymbol = class(TRefCountedObject)
  public
    Table: TObject; {d1}
    procedure Initialize; {d2}
    function GetDependencies: TObject; {d3}
  end;
  TUnitList = class(TSimpleList<TUnitMainSymbol>);
  TUnitRecList = class(TSimpleList<TUnitRec>);
  TUnitMainSymbols = class(TObjectList<TUnitMainSymbol>)
  public
    procedure Initialize; {d5}
    procedure CollectAll;
  end;
  TUnitLists = class(TSimpleList<TUnitMainSymbol>)
  public
    procedure Initialize; {d6}
    procedure Walk;
  end;
implementation
function TSimpleList<T>.GetItems(const idx: Integer): T;
begin
  Result := FItems[idx];
end;
function TSimpleList<T>.ItemPtr(idx: Integer): PItemPtr;
begin
  Result := @FItems[idx];
end;
function TObjectList<T>.GetItem(index: Integer): T;
begin
  Result := FItems[index];
end;
procedure TUnitMainSymbol.Initialize;
begin
end;
function TUnitMainSymbol.GetDependencies: TObject;
begin
  Result := Table;
end;
procedure TUnitMainSymbols.Initialize;
var
  i: Integer;
begin
  for i := 0 to 3 do
    Items[i].Initialize; {u1}
end;
procedure TUnitMainSymbols.CollectAll;
var
  i: Integer;
  ums: TUnitMainSymbol;
begin
  for i := 0 to 3 do begin
    ums := items[i];
    if ums.Table <> nil then Exit; {u2}
    if Self[i].Table = nil then Exit; {u3}
  end;
end;
procedure TUnitLists.Initialize;
begin
end;
procedure TUnitLists.Walk;
var
  i: Integer;
begin
  for i := 0 to Count - 1 do begin
    ItemPtr(i)^.Initialize; {u4}
    Items[i].GetDependencies; {u5}
  end;
end;
end.
)";

// In the first case the inline variables have no written type except q, so s.ResetState can reach
// d2 only if s took TUnitSymbol from Items; inside "with FList" the property even lacks a
// qualifier. The last case numbers its uses across two texts, u1 to u5 in FxLists and u6 to u16 in
// Main. At u4, ItemPtr(i) gives a PItemPtr, which is ^T with T = TUnitMainSymbol, so after ^ the
// name Initialize is d2 and not d6, the method of the enclosing TUnitLists. At u13, rec holds the
// pointer itself, and rec^ is a TUnitRec.
const TBindCase kCases[] = {
    {"InlineVariableFromAnArrayProperty",
     {{"FxItems.pas", kItems}},
     R"(unit Main;
interface
uses Generics.Collections, FxItems;
type
  TOwner = class
    FList: TSymbolList;
    FObjects: TObjectList<TUnitSymbol>;
    FRecs: TList<TSymbolRec>;
    procedure Walk;
  end;
implementation
procedure TOwner.Walk;
begin
  var s := FList.Items[0];
  s.ResetState; {u1}
  var t := FList[1];
  if t.Name = '' then t.ResetState; {u2}
  var n := FList.Named['x'];
  n.Name := 'y'; {u3}
  var o := FObjects[0];
  o.ResetState; {u4}
  var p := FObjects.Items[1];
  p.Name := 'z'; {u5}
  var r := FRecs[0];
  if r.Line > 0 then Exit; {u6}
  with FList do begin
    var w := Items[2];
    w.ResetState; {u7}
    var v := Named['w'];
    v.ResetState; {u8}
  end;
  for var e in FList do e.ResetState; {u9}
  for var e in FRecs do if e.Line = 0 then Exit; {u10}
  var q: TUnitSymbol := FList[3];
  q.ResetState; {u11}
end;
end.
)",
     {{"ResetState", "d2", "u1"}, {"Name", "d1", "u2"}, {"ResetState", "d2", "u2"}, {"Name", "d1", "u3"},
      {"ResetState", "d2", "u4"}, {"Name", "d1", "u5"}, {"Line", "d3", "u6"}, {"ResetState", "d2", "u7"},
      {"ResetState", "d2", "u8"}, {"ResetState", "d2", "u9"}, {"Line", "d3", "u10"}, {"ResetState", "d2", "u11"}}},
    // A constructor the class inherits gives an object of the class it is
    // called on; a type written before ":=" is the variable's, whatever the
    // value is read from; a member after an index is of the member's type,
    // not the element's.
    {"InlineVariableOfAConstructorsClassOrItsWrittenType",
     {{"FxItems.pas", kItems}},
     R"(unit Main;
interface
uses FxItems;
procedure Walk(FList: TSymbolList);
implementation
procedure Walk(FList: TSymbolList);
begin
  var q := TUnitSymbol.Create;
  q.ResetState; {u1}
  var r: TUnitSymbol := nil;
  r.ResetState; {u2}
  var s: TUnitSymbol := FList[0];
  s.ResetState; {u3}
  var t: TObject := FList[1];
  if t <> nil then t.Free;
  var l := TSymbolList.Create;
  l[0].ResetState; {u4}
  var m := FList[0].Siblings;
  m[1].ResetState; {u5}
end;
end.
)",
     {{"ResetState", "d2", "u1"}, {"ResetState", "d2", "u2"}, {"ResetState", "d2", "u3"}, {"ResetState", "d2", "u4"},
      {"ResetState", "d2", "u5"}}},
    {"ElementsOfAClassDerivedFromAGenericInstance",
     {{"FxLists.pas", kSimpleLists}},
     R"(unit Main;
interface
uses FxLists;
procedure Order(unitList: TUnitList; Recs: TUnitRecList; L: TUnitMainSymbols);
implementation
procedure Order(unitList: TUnitList; Recs: TUnitRecList; L: TUnitMainSymbols);
var
  i: Integer;
  curUnit: TUnitMainSymbol;
  S: string;
begin
  for i := 0 to unitList.Count - 1 do begin
    curUnit := unitList.ItemPtr(i)^;
    unitList.ItemPtr(i)^.Initialize; {u6}
    var deps := unitList.ItemPtr(i)^.GetDependencies; {u7}
    var cur := unitList.ItemPtr(i)^;
    cur.Initialize; {u8}
    unitList[i].Initialize; {u9}
    unitList.Items[i].GetDependencies; {u10}
    S := Recs.ItemPtr(i)^.UnitName; {u11}
    S := Recs[i].UnitName; {u12}
    var rec := Recs.ItemPtr(i);
    S := rec^.UnitName; {u13}
    L[i].Initialize; {u14}
    if L.Items[i].Table = nil then Exit; {u15}
    if L[i].Table = nil then Exit; {u16}
  end;
end;
end.
)",
     {{"Initialize", "d2", "u1"}, {"!Initialize", "d5", "u1"}, {"Table", "d1", "u2"}, {"Table", "d1", "u3"},
      {"Initialize", "d2", "u4"}, {"!Initialize", "d6", "u4"}, {"GetDependencies", "d3", "u5"},
      {"Initialize", "d2", "u6"}, {"GetDependencies", "d3", "u7"}, {"Initialize", "d2", "u8"},
      {"Initialize", "d2", "u9"}, {"GetDependencies", "d3", "u10"}, {"UnitName", "d4", "u11"},
      {"UnitName", "d4", "u12"}, {"UnitName", "d4", "u13"}, {"Initialize", "d2", "u14"},
      {"!Initialize", "d5", "u14"}, {"Table", "d1", "u15"}, {"Table", "d1", "u16"}}},
};

// ValuesIn turns each element of kCases into one test, so a row added to the array is picked up
// without a change here. The prefix Cases begins the full name, as in
// Cases/BindingElementTypes.EachNameToItsDeclaration/InlineVariableFromAnArrayProperty.
INSTANTIATE_TEST_SUITE_P(Cases, BindingElementTypes, ::testing::ValuesIn(kCases), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
