// A call of an overloaded method of a generic type's instance (Ring.TryWrite
// of a TRing<Integer>, L.AddRange of an IList<string>) is a call of the
// generic type's method, as the calls of the caller say: the generic method
// lists the caller among its callers, as it does for a method without
// overloads.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class CallersOfGenericOverloads : public ::testing::TestWithParam<TBindCase> {};

TEST_P(CallersOfGenericOverloads, EachCallIsListedOnBothSides) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

const char* const kRings = R"(unit Rings;
interface
type
  TRing<T> = class
  private
    FItems: array of T;
  public
    function TryWrite(const AItem: T): Boolean; overload; {d1}
    function TryWrite(const AItem: T; ACount: Integer): Boolean; overload;
    function TryRead(out AItem: T): Boolean; overload; {d3}
    function TryRead(out AItem: T; ATimeout: Integer): Boolean; overload;
    function Count: Integer; {d4}
  end;
  IEnumerable<T> = interface
    function Count: Integer;
  end;
  IList<T> = interface(IEnumerable<T>)
    procedure AddRange(const Values: array of T); overload; {d5}
    procedure AddRange(const Collection: IEnumerable<T>); overload; {d6}
  end;

procedure Fill(Ring: TRing<Integer>; const L, M: IList<string>); {u1}

implementation

function TRing<T>.TryWrite(const AItem: T): Boolean;
begin
  Result := True;
end;

function TRing<T>.TryWrite(const AItem: T; ACount: Integer): Boolean;
begin
  Result := ACount > 0;
end;

function TRing<T>.TryRead(out AItem: T): Boolean;
begin
  AItem := Default(T);
  Result := False;
end;

function TRing<T>.TryRead(out AItem: T; ATimeout: Integer): Boolean;
begin
  AItem := Default(T);
  Result := ATimeout > 0;
end;

function TRing<T>.Count: Integer;
begin
  Result := Length(FItems);
end;

procedure Fill(Ring: TRing<Integer>; const L, M: IList<string>);
var
  I: Integer;
begin
  if Ring.TryWrite(5) and (Ring.Count > 0) then
    Ring.TryRead(I);
  L.AddRange(M);
end;

end.
)";

const TBindCase kCallers[] = {
    {"OverloadsOfGenericTypesCalledThroughInstances",
     {{"Rings.pas", kRings}},
     R"(program Main;
uses Rings;
begin
end.
)",
     {{">TryWrite", "d1", "u1"}, {"<TryWrite", "d1", "u1"}, {">TryRead", "d3", "u1"}, {"<TryRead", "d3", "u1"},
      {">Count", "d4", "u1"}, {"<Count", "d4", "u1"}, {">AddRange", "d6", "u1"}, {"<AddRange", "d6", "u1"}}},
};
INSTANTIATE_TEST_SUITE_P(Callers, CallersOfGenericOverloads, ::testing::ValuesIn(kCallers), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
