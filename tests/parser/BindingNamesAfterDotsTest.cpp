// A reserved word right after a dot is a name, in every context that reads
// one: a statement's start, an expression, an argument, a constructor's
// element, a case selector, a with statement, a member after a parenthesised
// value.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingNamesAfterDots : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingNamesAfterDots, TheWordIsTheMembersName) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

const TBindCase kNamesAfterDots[] = {
    {"EveryContext",
     {},
     R"(unit Main;
interface
type
  TRec = record
    &Type: Integer; {d1}
    &End: Integer; {d2}
  end;
  PRec = ^TRec;
procedure Use(N: Integer); {d3}
procedure Run(var R: TRec; P: PRec);
implementation
procedure Use(N: Integer); begin end;
procedure Run(var R: TRec; P: PRec);
var
  I: Integer;
  S: set of Byte;
begin
  R.Type := 1; {u1}
  I := R.End + P^.Type; {u2}
  Use(R.Type); {u3}
  S := [R.End, (R).Type]; {u4}
  case R.Type of {u5}
    0: Use(I);
  end;
  with P^ do Use(&End); {u6}
  I := (P)^.End; {u7}
  if S = [] then
    R.End := I; {u8}
end;
end.
)",
     {{"Type", "d1", "u1"},
      {"End", "d2", "u2"},
      {"Type", "d1", "u2"},
      {"Use", "d3", "u3"},
      {"Type", "d1", "u3"},
      {"End", "d2", "u4"},
      {"Type", "d1", "u4"},
      {"Type", "d1", "u5"},
      {"End", "d2", "u6"},
      {"End", "d2", "u7"},
      {"End", "d2", "u8"}}},
};

INSTANTIATE_TEST_SUITE_P(NamesAfterDots, BindingNamesAfterDots, ::testing::ValuesIn(kNamesAfterDots), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
