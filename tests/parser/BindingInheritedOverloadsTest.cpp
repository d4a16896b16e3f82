// A bare "inherited" in an override calls the ancestor's overload whose
// parameter list the override repeats, also where the list names instances
// of generics of units the run does not parse with the override's own
// arguments (TComparison<TKey> of TSet<TKey> for TComparison<T> of its
// ancestor TBase<T>): not the overload of another list.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingInheritedOverloads : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingInheritedOverloads, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

const TBindCase kInheritedOverloads[] = {
    {"OverloadsOfOutsideGenericInstances",
     {},
     R"(unit Main;
interface
uses System.Generics.Defaults, System.Generics.Collections;
type
  TBase<T> = class
  public
    procedure Sort(const C: IComparer<T>); overload; virtual; {d1}
    procedure Sort(const C: TComparison<T>); overload; virtual; {d2}
    procedure AddAll(const Items: TEnumerable<TPair<T, string>>); overload; virtual; {d3}
    procedure AddAll(const Items: TEnumerable<T>); overload; virtual; {d4}
  end;
  TSet<TKey> = class(TBase<TKey>)
  public
    procedure Sort(const C: TComparison<TKey>); overload; override; {d5}
    procedure AddAll(const Items: TEnumerable<TPair<TKey, string>>); overload; override; {d6}
  end;
  TIntSet = class(TBase<Integer>)
  public
    procedure Sort(const C: IComparer<Integer>); overload; override; {d7}
    procedure AddAll(const Items: TEnumerable<Integer>); overload; override; {d8}
  end;
implementation
procedure TBase<T>.Sort(const C: IComparer<T>); begin end;
procedure TBase<T>.Sort(const C: TComparison<T>); begin end;
procedure TBase<T>.AddAll(const Items: TEnumerable<TPair<T, string>>); begin end;
procedure TBase<T>.AddAll(const Items: TEnumerable<T>); begin end;
procedure TSet<TKey>.Sort(const C: TComparison<TKey>);
begin
  inherited;
end;
procedure TSet<TKey>.AddAll(const Items: TEnumerable<TPair<TKey, string>>);
begin
  inherited;
end;
procedure TIntSet.Sort(const C: IComparer<Integer>);
begin
  inherited;
end;
procedure TIntSet.AddAll(const Items: TEnumerable<Integer>);
begin
  inherited;
end;
end.
)",
     {{">Sort", "d2", "d5"}, {"!>Sort", "d1", "d5"}, {">AddAll", "d3", "d6"}, {"!>AddAll", "d4", "d6"},
      {">Sort", "d1", "d7"}, {"!>Sort", "d2", "d7"}, {">AddAll", "d4", "d8"}, {"!>AddAll", "d3", "d8"}}},
    // An owner of a class declared forward, and of a class of a unit not
    // parsed beside a string.
    {"OverloadsOfForwardAndOutsideClasses",
     {{"Plugins.pas", R"(unit Plugins;
interface
uses Classes;
type
  TEdit = class;
  TPlugin = class
  public
    constructor Create(AOwner: TEdit); overload; {d1}
    constructor Create(AOwner: TEdit; AFlags: Integer); overload; {d2}
  end;
  TEdit = class
  end;
  TEngine = class(TComponent)
  public
    constructor Create(AOwner: TComponent); overload; override; {d3}
    constructor Create(const APath: string); reintroduce; overload; {d4}
  end;
implementation
constructor TPlugin.Create(AOwner: TEdit); begin end;
constructor TPlugin.Create(AOwner: TEdit; AFlags: Integer); begin end;
constructor TEngine.Create(AOwner: TComponent); begin end;
constructor TEngine.Create(const APath: string); begin end;
end.
)"}},
     R"(unit Main;
interface
uses Classes, Plugins;
type
  TSpell = class(TPlugin)
  public
    constructor Create(AOwner: TEdit); {d5}
  end;
  TRest = class(TEngine)
  public
    constructor Create(AOwner: TComponent); override; {d6}
  end;
implementation
constructor TSpell.Create(AOwner: TEdit);
begin
  inherited;
end;
constructor TRest.Create(AOwner: TComponent);
begin
  inherited;
end;
end.
)",
     {{">Create", "d1", "d5"}, {"!>Create", "d2", "d5"}, {">Create", "d3", "d6"}, {"!>Create", "d4", "d6"}}},
};

INSTANTIATE_TEST_SUITE_P(Inherited, BindingInheritedOverloads, ::testing::ValuesIn(kInheritedOverloads), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
