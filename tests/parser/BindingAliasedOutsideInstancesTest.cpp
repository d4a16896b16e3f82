// An alias of an instance of a generic of a unit not parsed (TStops =
// TObjectList<TStop>) has the elements the instance's arguments give: an
// element selected from a value of the alias has its class's members, be
// the value a variable, a field or a property reached through a
// qualifier, indexed by default or through Items.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingAliasedOutsideInstances : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingAliasedOutsideInstances, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

const TBindCase kAliasedOutsideInstances[] = {
    {"ElementsReachedThroughAQualifier",
     {},
     R"(unit Main;
interface
uses System.Generics.Collections;
type
  TStop = class
  public
    Percent: Single; {d1}
    function GetHashCode(Seed: Integer): Integer; reintroduce; overload; {d2}
  end;
  TStops = TObjectList<TStop>;
  TBrush = class
  private
    FStops: TStops;
  public
    procedure Assign(Other: TBrush);
    property Stops: TStops read FStops;
  end;
procedure Run(Brush: TBrush);
implementation
function TStop.GetHashCode(Seed: Integer): Integer; begin Result := Seed; end;
procedure TBrush.Assign(Other: TBrush);
var
  i, H: Integer;
begin
  for i := 0 to Other.FStops.Count - 1 do
  begin
    FStops[i].Percent := 0; {u1}
    Other.FStops[i].Percent := 1; {u2}
    H := Other.FStops[i].GetHashCode(0); {u3}
  end;
end;
procedure Run(Brush: TBrush);
var
  S: TStops;
  P: Single;
begin
  P := S[0].Percent; {u4}
  P := Brush.Stops[0].Percent; {u5}
  P := Brush.Stops.Items[0].Percent; {u6}
  P := Brush.FStops[0].Percent; {u7}
  P := S.Items[0].Percent; {u8}
end;
end.
)",
     {{"Percent", "d1", "u1"}, {"Percent", "d1", "u2"}, {"GetHashCode", "d2", "u3"}, {"Percent", "d1", "u4"},
      {"Percent", "d1", "u5"}, {"Percent", "d1", "u6"}, {"Percent", "d1", "u7"}, {"Percent", "d1", "u8"}}},
    // A dictionary's values, through an alias of an alias, a class
    // descending from an alias and a function's result.
    {"OtherCollectionsAndOtherPaths",
     {},
     R"(unit Main;
interface
uses System.Generics.Collections;
type
  TStop = class
  public
    Percent: Single; {d1}
  end;
  TStops = TObjectList<TStop>;
  TMoreStops = TStops;
  TStopList = class(TStops)
  end;
  TStopMap = TDictionary<string, TStop>;
  TBrush = class
  private
    FMap: TStopMap;
    FMore: TMoreStops;
    FList: TStopList;
  public
    function GetStops: TStops;
    property Map: TStopMap read FMap;
    property More: TMoreStops read FMore;
    property List: TStopList read FList;
  end;
procedure Run(Brush: TBrush);
implementation
function TBrush.GetStops: TStops; begin Result := nil; end;
procedure Run(Brush: TBrush);
var
  P: Single;
begin
  P := Brush.Map['a'].Percent; {u1}
  P := Brush.Map.Items['a'].Percent; {u2}
  P := Brush.More[0].Percent; {u3}
  P := Brush.List[0].Percent; {u4}
  P := Brush.GetStops[0].Percent; {u5}
  P := Brush.GetStops.First.Percent; {u6}
  P := Brush.More.Last.Percent; {u7}
end;
end.
)",
     {{"Percent", "d1", "u1"}, {"Percent", "d1", "u2"}, {"Percent", "d1", "u3"}, {"Percent", "d1", "u4"},
      {"Percent", "d1", "u5"}, {"Percent", "d1", "u6"}, {"Percent", "d1", "u7"}}},
};

INSTANTIATE_TEST_SUITE_P(Aliases, BindingAliasedOutsideInstances, ::testing::ValuesIn(kAliasedOutsideInstances),
                         TitleOf);

}  // namespace
}  // namespace orl::testing_parser
