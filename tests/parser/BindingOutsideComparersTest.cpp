// What a member of a run-time library's generic class gives where the run
// does not parse its unit: TComparer<T>.Default and .Construct make an
// IComparer<T>, TEqualityComparer<T>'s an IEqualityComparer<T>, and what
// they give decides the overload they are passed to, in a class of the
// run's own or a generic one, and so does a call of their members
// (Default.Compare an Integer). An anonymous method passed to overloads of
// an outside method pointer (TThreadMethod) and method reference
// (TThreadProcedure) is taken by the reference.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingOutsideComparers : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingOutsideComparers, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

const TBindCase kComparers[] = {
    {"ComparersAsArguments",
     {},
     R"(unit Main;
interface
uses System.SysUtils, System.Generics.Defaults, System.Generics.Collections;
type
  TItem = class
  public
    Key: Integer; {d0}
  end;
  TItems = class
  public
    constructor Create(ACapacity: Integer); overload; {d1}
    constructor Create(const AComparer: IComparer<TItem>); overload; {d2}
    procedure Sort(const AComparer: IComparer<TItem>); overload; {d3}
    procedure Sort(const AComparison: TComparison<TItem>); overload; {d4}
    procedure Find(const AComparer: IEqualityComparer<TItem>); overload; {d5}
    procedure Find(const AKey: Integer); overload; {d6}
    procedure Show(N: Integer); overload; {d7}
    procedure Show(const S: string); overload; {d8}
    procedure Show(B: Boolean); overload; {d9}
  end;
function CompareItems(const L, R: TItem): Integer;
function SameItems(const L, R: TItem): Boolean;
function HashOf(const V: TItem): Integer;
procedure Run(L: TItems; A, B: TItem);
implementation
constructor TItems.Create(ACapacity: Integer); begin end;
constructor TItems.Create(const AComparer: IComparer<TItem>); begin end;
procedure TItems.Sort(const AComparer: IComparer<TItem>); begin end;
procedure TItems.Sort(const AComparison: TComparison<TItem>); begin end;
procedure TItems.Find(const AComparer: IEqualityComparer<TItem>); begin end;
procedure TItems.Find(const AKey: Integer); begin end;
procedure TItems.Show(N: Integer); begin end;
procedure TItems.Show(const S: string); begin end;
procedure TItems.Show(B: Boolean); begin end;
function CompareItems(const L, R: TItem): Integer; begin Result := L.Key - R.Key; end;
function SameItems(const L, R: TItem): Boolean; begin Result := L = R; end;
function HashOf(const V: TItem): Integer; begin Result := V.Key; end;
procedure Run(L: TItems; A, B: TItem);
begin
  L := TItems.Create(TComparer<TItem>.Default); {u1}
  L := TItems.Create(TComparer<TItem>.Construct(CompareItems)); {u2}
  L.Sort(TComparer<TItem>.Default); {u3}
  L.Sort(TComparer<TItem>.Construct(CompareItems)); {u4}
  L.Sort(TComparer<TItem>.Construct(function(const X, Y: TItem): Integer begin Result := X.Key - Y.Key; end)); {u5}
  L.Find(TEqualityComparer<TItem>.Default); {u6}
  L.Find(TEqualityComparer<TItem>.Construct(SameItems, HashOf)); {u7}
  L.Show(TComparer<TItem>.Default.Compare(A, B)); {u8}
  L.Show(TEqualityComparer<TItem>.Default.Equals(A, B)); {u9}
  L.Show(TEqualityComparer<TItem>.Default.GetHashCode(A)); {u10}
  L.Sort(CompareItems); {u11}
  L := TItems.Create(10); {u12}
end;
end.
)",
     {{"Create", "d2", "u1"}, {"!Create", "d1", "u1"}, {"Create", "d2", "u2"}, {"!Create", "d1", "u2"},
      {"Sort", "d3", "u3"}, {"!Sort", "d4", "u3"}, {"Sort", "d3", "u4"}, {"!Sort", "d4", "u4"},
      {"Sort", "d3", "u5"}, {"!Sort", "d4", "u5"}, {"Key", "d0", "u5"},
      {"Find", "d5", "u6"}, {"!Find", "d6", "u6"}, {"Find", "d5", "u7"}, {"!Find", "d6", "u7"},
      {"Show", "d7", "u8"}, {"!Show", "d8", "u8"}, {"!Show", "d9", "u8"},
      {"Show", "d9", "u9"}, {"!Show", "d7", "u9"}, {"!Show", "d8", "u9"},
      {"Show", "d7", "u10"}, {"!Show", "d8", "u10"}, {"!Show", "d9", "u10"},
      {"Sort", "d4", "u11"}, {"!Sort", "d3", "u11"}, {"Create", "d1", "u12"}, {"!Create", "d2", "u12"}}},
    // A method of an object passed by name is taken by a method pointer
    // before a method reference, an anonymous method or a routine of no
    // object by a method reference only; an alias of either type is that
    // type.
    {"AnonymousMethodsAgainstMethodPointers",
     {},
     R"(unit Main;
interface
uses System.SysUtils, System.Classes;
type
  TMyProc = TThreadProcedure;
  TWorker = class(TThread)
  public
    procedure Sync(Method: TThreadMethod); overload; {d1}
    procedure Sync(Method: TThreadProcedure); overload; {d2}
    procedure Post(Method: TMyProc); overload; {d3}
    procedure Post(Method: TThreadMethod); overload; {d4}
    procedure Run(P: TProc); overload; {d5}
    procedure Run(M: TThreadMethod); overload; {d6}
    procedure Tick; {d7}
    procedure Work;
  end;
procedure Alone;
implementation
procedure TWorker.Sync(Method: TThreadMethod); begin end;
procedure TWorker.Sync(Method: TThreadProcedure); begin end;
procedure TWorker.Post(Method: TMyProc); begin end;
procedure TWorker.Post(Method: TThreadMethod); begin end;
procedure TWorker.Run(P: TProc); begin end;
procedure TWorker.Run(M: TThreadMethod); begin end;
procedure TWorker.Tick; begin end;
procedure Alone; begin end;
procedure TWorker.Work;
begin
  Sync(procedure begin Tick; end); {u1}
  Sync(Tick); {u2}
  Post(procedure begin Tick; end); {u3}
  Post(Tick); {u4}
  Run(procedure begin end); {u5}
  Self.Sync(procedure begin Tick; end); {u6}
  Sync(Alone); {u7}
end;
end.
)",
     {{"Sync", "d2", "u1"}, {"!Sync", "d1", "u1"}, {"Tick", "d7", "u1"}, {"Sync", "d1", "u2"}, {"!Sync", "d2", "u2"},
      {"Post", "d3", "u3"}, {"!Post", "d4", "u3"}, {"Post", "d4", "u4"}, {"!Post", "d3", "u4"},
      {"Run", "d5", "u5"}, {"!Run", "d6", "u5"}, {"Sync", "d2", "u6"}, {"!Sync", "d1", "u6"},
      {"Sync", "d2", "u7"}, {"!Sync", "d1", "u7"}}},
};

INSTANTIATE_TEST_SUITE_P(Comparers, BindingOutsideComparers, ::testing::ValuesIn(kComparers), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
