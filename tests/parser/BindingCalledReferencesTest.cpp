// Bindings through a method reference that returns a class or record (the
// smart-pointer idiom, IPtr<T> = reference to function: T): written without
// parentheses where a member follows or where the argument must be the
// result, the reference is called, so P.Width is the result's member and
// Duration(P) takes the overload of the result's type.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingCalledReferences : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingCalledReferences, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

const char* const kPtr = R"(unit Ptr;
interface
type
  IPtr<T> = reference to function: T;
  TFill = class
    Width: Integer; {d1}
    procedure SetBrush(const B: string); {d2}
    function Clone: TFill; {d3}
  end;
  TData = record
    Size: Integer; {d4}
  end;
  TMaker = reference to function: TFill;
function Duration(const F: TFill): Integer; overload; {d5}
function Duration(const D: TData): Integer; overload; {d6}
function Duration(const S: string): Integer; overload; {d7}
implementation
procedure TFill.SetBrush(const B: string);
begin
end;
function TFill.Clone: TFill;
begin
  Result := Self;
end;
function Duration(const F: TFill): Integer;
begin
  Result := 1;
end;
function Duration(const D: TData): Integer;
begin
  Result := 2;
end;
function Duration(const S: string): Integer;
begin
  Result := 3;
end;
end.
)";

const TBindCase kReferences[] = {
    {"MembersOfTheResult",
     {{"Ptr.pas", kPtr}},
     R"(unit Main;
interface
uses Ptr;
type
  TUser = class
    FFill: IPtr<TFill>;
    procedure Run(P: IPtr<TFill>; M: TMaker; R: IPtr<TData>);
  end;
implementation
procedure TUser.Run(P: IPtr<TFill>; M: TMaker; R: IPtr<TData>);
var
  N: Integer;
  L: IPtr<TFill>;
begin
  P.SetBrush('x'); {u1}
  N := P.Width; {u2}
  P().SetBrush('y'); {u3}
  N := P.Clone.Width; {u4}
  FFill.SetBrush('z'); {u5}
  N := M.Width; {u6}
  N := R.Size; {u7}
  L := P;
  L.Width := 3; {u8}
  Self.FFill.Width := 4; {u9}
end;
end.
)",
     {{"SetBrush", "d2", "u1"}, {"Width", "d1", "u2"}, {"SetBrush", "d2", "u3"},
      {"Clone", "d3", "u4"}, {"Width", "d1", "u4"}, {"SetBrush", "d2", "u5"},
      {"Width", "d1", "u6"}, {"Size", "d4", "u7"}, {"Width", "d1", "u8"},
      {"Width", "d1", "u9"}}},
    {"OverloadOfTheResult",
     {{"Ptr.pas", kPtr}},
     R"(unit Main;
interface
uses Ptr;
procedure Run(P: IPtr<TFill>; R: IPtr<TData>; M: TMaker);
implementation
procedure Run(P: IPtr<TFill>; R: IPtr<TData>; M: TMaker);
var
  N: Integer;
begin
  N := Duration(P); {u1}
  N := Duration(P()); {u2}
  N := Duration(R); {u3}
  N := Duration(R()); {u4}
  N := Duration(M); {u5}
  N := Duration('s'); {u6}
end;
end.
)",
     {{"Duration", "d5", "u1"}, {"!Duration", "d6", "u1"}, {"!Duration", "d7", "u1"},
      {"Duration", "d5", "u2"}, {"!Duration", "d6", "u2"}, {"!Duration", "d7", "u2"},
      {"Duration", "d6", "u3"}, {"!Duration", "d5", "u3"}, {"!Duration", "d7", "u3"},
      {"Duration", "d6", "u4"}, {"!Duration", "d5", "u4"}, {"!Duration", "d7", "u4"},
      {"Duration", "d5", "u5"}, {"!Duration", "d6", "u5"}, {"!Duration", "d7", "u5"},
      {"Duration", "d7", "u6"}, {"!Duration", "d5", "u6"}}},
    // A method reference is an interface: an interface overload may take
    // it as it is, and the call is not made.
    {"InterfaceOverloadMayTakeTheReference",
     {{"Ptr.pas", kPtr}},
     R"(unit Main;
interface
uses Ptr;
function Keep(const F: TFill): Integer; overload; {d8}
function Keep(const I: IInterface): Integer; overload; {d9}
procedure Run(P: IPtr<TFill>);
implementation
function Keep(const F: TFill): Integer;
begin
  Result := 1;
end;
function Keep(const I: IInterface): Integer;
begin
  Result := 2;
end;
procedure Run(P: IPtr<TFill>);
var
  N: Integer;
  F: TFill;
begin
  N := Keep(P); {u1}
  N := Keep(F); {u3}
end;
end.
)",
     {{"!Keep", "d8", "u1"}, {"Keep", "d8", "u3"}}},
};
INSTANTIATE_TEST_SUITE_P(References, BindingCalledReferences, ::testing::ValuesIn(kReferences), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
