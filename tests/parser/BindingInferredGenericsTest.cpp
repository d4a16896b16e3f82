// Bindings of calls of generic methods and routines whose type arguments the
// compiler infers from the arguments (Bag.SetAsRecord('foo', Point(1, 2))):
// the call goes to the generic method as one with explicit type arguments
// does, and a non-generic method of the name still comes first.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingInferredGenerics : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingInferredGenerics, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

const char* const kBag = R"(unit Bags;
interface
uses Types;
type
  TPt = record
    X, Y: Integer;
  end;
  TBag = class
  public
    procedure SetAsRecord<T{$IF (RTLVersion < 36)}: record{$ENDIF}>(const AName: String; const AValue: T); {d1}
    procedure SetPlain<T>(const AName: String; const AValue: T); {d2}
    procedure Put(const AName: String; const AValue: Integer); overload; {d3}
    procedure Put<T>(const AName: String; const AValue: T); overload; {d4}
    class function Max<T>(const A, B: T): T; static; {d5}
    function AsRecord<T>(const AName: String): T; {d6}
  end;
  TUtil = class
  public
    class procedure Swap<T>(var A, B: T); static; {d7}
  end;

implementation

procedure TBag.SetAsRecord<T>(const AName: String; const AValue: T);
begin
end;

procedure TBag.SetPlain<T>(const AName: String; const AValue: T);
begin
end;

procedure TBag.Put(const AName: String; const AValue: Integer);
begin
end;

procedure TBag.Put<T>(const AName: String; const AValue: T);
begin
end;

class function TBag.Max<T>(const A, B: T): T;
begin
  Result := A;
end;

function TBag.AsRecord<T>(const AName: String): T;
begin
  Result := Default(T);
end;

class procedure TUtil.Swap<T>(var A, B: T);
var
  C: T;
begin
  C := A; A := B; B := C;
end;

end.
)";

const TBindCase kInferred[] = {
    {"TypeArgumentsInferredFromTheArguments",
     {{"Bags.pas", kBag}},
     R"(program Main;
uses Bags;
var
  Bag: TBag;
  P, Q: TPt;
  I, J: Integer;
begin
  Bag.SetAsRecord('foo', P); {u1}
  Bag.SetAsRecord<TPt>('foo', P); {u2}
  Bag.SetPlain('a', {u3}
    Q);
  with Bag do
    SetPlain('b', I); {u4}
  Bag.Put('c', I); {u5}
  I := TBag.Max(I, J); {u6}
  TUtil.Swap(P, Q); {u7}
  P := Bag.AsRecord<TPt>('foo'); {u8}
end.
)",
     {{"SetAsRecord", "d1", "u1"},
      {"SetAsRecord", "d1", "u2"},
      {"SetPlain", "d2", "u3"},
      {"SetPlain", "d2", "u4"},
      {"Put", "d3", "u5"}, {"!Put", "d4", "u5"},
      {"Max", "d5", "u6"},
      {"Swap", "d7", "u7"},
      {"AsRecord", "d6", "u8"}}},
};
INSTANTIATE_TEST_SUITE_P(Inferred, BindingInferredGenerics, ::testing::ValuesIn(kInferred), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
