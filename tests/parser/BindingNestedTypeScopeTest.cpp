// A type nested in a class is named alone only inside that class (its
// body, its methods and its nested types' methods, its descendants'
// methods): elsewhere in its unit the name is the scope's, a type of a used
// unit or of the unit's top, whichever comes first in the source.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingNestedTypeScope : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingNestedTypeScope, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

const std::pair<const char*, const char*> kOther = {"Other.pas", R"(unit Other;
interface
type
  TItem = class
    procedure Touch; {d5}
  end;
  TBaseOwner = class
  public
    type
      TEntry = class
        procedure Touch; {d6}
      end;
  end;
implementation
procedure TItem.Touch; begin end;
procedure TBaseOwner.TEntry.Touch; begin end;
end.
)"};

const TBindCase kNestedTypeScope[] = {
    {"ARoutineOfTheUnitNamesTheUsedUnitsType",
     {kOther},
     R"(unit Main;
interface
uses Other;
type
  TA = class
  public
    type
      TItem = class
        procedure Touch; {d1}
      end;
  end;
implementation
procedure Early;
var I: TItem;
begin
  I.Touch; {u1}
end;
procedure TA.TItem.Touch; begin end;
procedure Late;
var I: TItem;
begin
  I.Touch; {u2}
end;
end.
)",
     {{"Touch", "d5", "u1"}, {"!Touch", "d1", "u1"}, {"Touch", "d5", "u2"}, {"!Touch", "d1", "u2"}}},
    {"AMethodOfAnotherClassNamesTheUsedUnitsType",
     {kOther},
     R"(unit Main;
interface
uses Other;
type
  TA = class
  public
    type
      TItem = class
        procedure Touch; {d1}
      end;
  end;
  TB = class
    procedure Run;
  end;
  TC = class(TBaseOwner)
    procedure Run;
  end;
implementation
procedure TA.TItem.Touch; begin end;
procedure TB.Run;
var I: TItem;
begin
  I.Touch; {u1}
end;
procedure TC.Run;
var I: TItem; E: TEntry;
begin
  I.Touch; {u2}
  E.Touch; {u3}
end;
end.
)",
     {{"Touch", "d5", "u1"}, {"!Touch", "d1", "u1"}, {"Touch", "d5", "u2"}, {"!Touch", "d1", "u2"},
      {"Touch", "d6", "u3"}}},
    // The class's own methods, its nested types' and its descendants' still
    // name the nested type alone.
    {"TheClassAndItsDescendantsNameTheirNestedType",
     {kOther},
     R"(unit Main;
interface
uses Other;
type
  TA = class
  public
    type
      TItem = class
        procedure Touch; {d1}
        procedure Again;
      end;
    procedure Run;
  end;
  TD = class(TA)
    procedure Run;
  end;
implementation
procedure TA.TItem.Touch; begin end;
procedure TA.TItem.Again;
var I: TItem;
begin
  I.Touch; {u1}
end;
procedure TA.Run;
var I: TItem;
begin
  I.Touch; {u2}
  TItem.Create.Touch; {u3}
end;
procedure TD.Run;
var I: TItem;
begin
  I.Touch; {u4}
end;
procedure Outside;
var I: TA.TItem;
begin
  I.Touch; {u5}
end;
end.
)",
     {{"Touch", "d1", "u1"}, {"!Touch", "d5", "u1"}, {"Touch", "d1", "u2"}, {"!Touch", "d5", "u2"},
      {"Touch", "d1", "u3"}, {"Touch", "d1", "u4"}, {"!Touch", "d5", "u4"}, {"Touch", "d1", "u5"}}},
    // Named by a class reference type before its declaration, and by a
    // top-level class of the implementation that means the used unit's
    // namesake as its ancestor.
    {"NamedBeforeItsDeclaration",
     {kOther},
     R"(unit Main;
interface
uses Other;
type
  TOwner = class
  public type
    TItemClass = class of TItem;
    TItem = class(TObject) {d1}
    public
      procedure Check(Source: TObject);
      procedure Touch; {d2}
    end;
  end;
implementation
procedure TOwner.TItem.Check(Source: TObject);
begin
  if Source is TItem then {u1}
    TItem(Source).Touch; {u2}
end;
procedure TOwner.TItem.Touch; begin end;
type
  TLocal = class(TItem)
  end;
procedure Outside;
begin
  TLocal.Create.Touch; {u3}
end;
end.
)",
     {{"TItem", "d1", "u1"}, {"TItem", "d1", "u2"}, {"Touch", "d2", "u2"}, {"Touch", "d5", "u3"},
      {"!Touch", "d2", "u3"}}},
    // A pointer declared before its target in each of two classes points to
    // its own class's record, not to the first class's namesake.
    {"PointersToNestedNamesakesOfTwoClasses",
     {},
     R"(unit Main;
interface
type
  TWriter = class
  private type
    PContext = ^TContext; {u1}
    TContext = record {d1}
      Depth: Integer;
    end;
  end;
  TReader = class
  private type
    PContext = ^TContext; {u2}
    TContext = record {d2}
      Depth: Integer;
    end;
  end;
implementation
end.
)",
     {{"TContext", "d1", "u1"}, {"!TContext", "d2", "u1"}, {"TContext", "d2", "u2"}, {"!TContext", "d1", "u2"}}},
    // A top-level namesake declared after the class is the unit's TItem.
    {"ATopLevelNamesakeDeclaredAfterTheClass",
     {},
     R"(unit Main;
interface
type
  TA = class
  public
    type
      TItem = class
        procedure Touch; {d1}
      end;
  end;
  TItem = class
    procedure Touch; {d2}
  end;
implementation
procedure TA.TItem.Touch; begin end;
procedure TItem.Touch; begin end;
procedure Outside;
var I: TItem;
begin
  I.Touch; {u1}
end;
end.
)",
     {{"Touch", "d2", "u1"}, {"!Touch", "d1", "u1"}}},
};

INSTANTIATE_TEST_SUITE_P(Binding, BindingNestedTypeScope, ::testing::ValuesIn(kNestedTypeScope), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
