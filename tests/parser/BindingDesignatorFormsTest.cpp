// Bindings of members reached through designators of several steps: an
// element of a cast to a dynamic array type, of an array a pointer points
// to, of a class derived from an instance of a generic collection,
// and a parameterless method compared with a call.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

// Feeds small Pascal units to ExpectBindings and states, name by name, which declaration a use
// must reach. A case holds a title, a list of companion units (empty throughout this table), the
// text of Main, and triples of name, declaration marker and use marker. Markers such as {d1} and
// {u1} are Pascal comments, so they label a line without changing its code, and one line may serve
// several names, as d3 does for pnLeft and pnRight. The cases share no state; table, test body and
// title function meet in the instantiation at the end.
class BindingDesignatorForms : public ::testing::TestWithParam<TBindCase> {};

// The body holds no expectation of its own: gtest runs it once per table row, so a new form needs
// just a new row whose triples match the markers in its text.
TEST_P(BindingDesignatorForms, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

// gtest takes only letters, digits and underscores in a name made here, and no duplicates within
// one instantiation, so a Title is written as one word.
std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

// In the first case the cast's type, not that of DA (a plain Pointer), must supply the element:
// TZCharRecDynArray(DA)[I] is a TZCharRec, so P is d2, and at u3 the two arguments then select the
// Use of d4. OrigList[I] at u5 leaves out the ^ that u4 writes and must reach the same TNode. In
// the second case the "<" after Count is a comparison, though that character can also open a list
// of type arguments, and the commas in Clamp(A, 1, 2) belong to the call.
const TBindCase kDesignatorForms[] = {
    {"AnElementOfACastToADynamicArrayType",
     {},
     R"(unit Main;
interface
type
  TZCharRec = record
    Len: Cardinal; {d1}
    P: Pointer; {d2}
  end;
  TZCharRecDynArray = array of TZCharRec;
  PNode = ^TNode;
  TNode = record
    pnLeft, pnRight: Integer; {d3}
  end;
  TNodeArray = array[0..1023] of TNode;
  PNodeArray = ^TNodeArray;
procedure Use(P: Pointer; L: Cardinal); overload; {d4}
procedure Use(const S: string); overload; {d5}
procedure Run(DA: Pointer; OrigList: PNodeArray; I: Integer);
implementation
procedure Use(P: Pointer; L: Cardinal); begin end;
procedure Use(const S: string); begin end;
procedure Run(DA: Pointer; OrigList: PNodeArray; I: Integer);
var
  N: Integer;
  Q: Pointer;
begin
  Q := TZCharRecDynArray(DA)[I].P; {u1}
  N := TZCharRecDynArray(DA)[I].Len + 1; {u2}
  Use(TZCharRecDynArray(DA)[I].P, TZCharRecDynArray(DA)[I].Len); {u3}
  N := OrigList^[I].pnRight; {u4}
  N := OrigList[I].pnLeft; {u5}
  if OrigList^[I + 1].pnRight > N then {u6}
    Exit;
end;
end.
)",
     {{"P", "d2", "u1"},
      {"Len", "d1", "u2"},
      {"P", "d2", "u3"},
      {"Len", "d1", "u3"},
      {"Use", "d4", "u3"},
      {"pnRight", "d3", "u4"},
      {"pnLeft", "d3", "u5"},
      {"pnRight", "d3", "u6"}}},
    {"AParameterlessMethodComparedWithACall",
     {},
     R"(unit Main;
interface
type
  TItem = class
    function Count: Integer; {d1}
    function Limit(A, B, C: Integer): Integer; {d2}
    procedure Run(X: TItem);
  end;
function Clamp(A, B, C: Integer): Integer; {d3}
implementation
function TItem.Count: Integer; begin Result := 0; end;
function TItem.Limit(A, B, C: Integer): Integer; begin Result := A; end;
function Clamp(A, B, C: Integer): Integer; begin Result := A; end;
procedure TItem.Run(X: TItem);
var
  A: Integer;
begin
  if X.Count < Clamp(A, 1, 2) then {u1}
    Exit;
  if (X.Count >= Clamp(A, 1, 2)) then {u2}
    Exit;
  if X.Count < X.Limit(A, 1, 2) then {u3}
    Exit;
end;
end.
)",
     {{"Count", "d1", "u1"},
      {"Clamp", "d3", "u1"},
      {"Count", "d1", "u2"},
      {"Clamp", "d3", "u2"},
      {"Count", "d1", "u3"},
      {"Limit", "d2", "u3"}}},
    // A class derived from an instance of a generic collection outside the
    // run: its elements are of the type argument.
    {"ElementsOfAClassDerivedFromAGenericInstance",
     {},
     R"(unit Main;
interface
uses System.Generics.Collections;
type
  TUnitMainSymbol = class
    Table: Integer; {d1}
    procedure ResetState; {d2}
  end;
  TUnitMainSymbols = class(TObjectList<TUnitMainSymbol>)
    procedure ResetAll;
  end;
procedure Run(L: TUnitMainSymbols);
implementation
procedure TUnitMainSymbol.ResetState; begin end;
procedure TUnitMainSymbols.ResetAll;
var
  I: Integer;
begin
  for I := 0 to Count - 1 do
    Items[I].ResetState; {u1}
  Self[0].ResetState; {u2}
end;
procedure Run(L: TUnitMainSymbols);
var
  N: Integer;
begin
  N := L[0].Table; {u3}
  L.Items[1].ResetState; {u4}
  L.First.ResetState; {u5}
end;
end.
)",
     {{"ResetState", "d2", "u1"},
      {"ResetState", "d2", "u2"},
      {"Table", "d1", "u3"},
      {"ResetState", "d2", "u4"},
      {"ResetState", "d2", "u5"}}},
    // The statement after one that passes a bare inherited to Exit.
    {"TheStatementAfterExitOfInherited",
     {},
     R"(unit Main;
interface
type
  TBase = class
    function Next: Integer; virtual;
  end;
  TKid = class(TBase)
    FCount: Integer; {d1}
    function Next: Integer; override;
    procedure Step; {d2}
  end;
implementation
function TBase.Next: Integer; begin Result := 0; end;
procedure TKid.Step; begin end;
function TKid.Next: Integer;
begin
  if FCount = 0 then
    Exit(inherited);
  FCount := FCount - 1; {u1}
  if FCount > 1 then
  begin
    Exit(inherited);
  end;
  Step; {u2}
  Result := FCount;
end;
end.
)",
     {{"FCount", "d1", "u1"}, {"Step", "d2", "u2"}}},
};

// The suite's tests are registered here; TitleOf replaces the default numeric suffix, giving
// DesignatorForms/BindingDesignatorForms.EachNameToItsDeclaration/AnElementOfACastToADynamicArrayType,
// which a test filter can select.
INSTANTIATE_TEST_SUITE_P(DesignatorForms, BindingDesignatorForms, ::testing::ValuesIn(kDesignatorForms), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
