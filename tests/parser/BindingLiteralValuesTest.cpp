// Overloads chosen by the value of a literal argument, whatever base it is
// written in and however its digits are grouped: a value beyond Integer's
// range takes the Int64 overload, one within it the Integer overload.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingLiteralValues : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingLiteralValues, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

const char* const kOverloads = R"(unit Main;
interface
procedure F(I: Integer); overload; {d1}
procedure F(I: Int64); overload; {d2}
procedure Run;
implementation
procedure F(I: Integer); begin end;
procedure F(I: Int64); begin end;
procedure Run;
begin
  F(1_000_000_000_000); {u1}
  F(1_000); {u2}
  F($1_0000_0000_0); {u3}
  F($FF_FF); {u4}
  F(%1_0000_0000_0000_0000_0000_0000_0000_0000_0); {u5}
  F(%_1010); {u6}
  F(5_000_000_000 div 2); {u7}
end;
end.
)";

const TBindCase kLiteralValues[] = {
    {"GroupedDigitsAndEveryBase",
     {},
     kOverloads,
     {{"F", "d2", "u1"},
      {"F", "d1", "u2"},
      {"F", "d2", "u3"},
      {"F", "d1", "u4"},
      {"F", "d2", "u5"},
      {"F", "d1", "u6"},
      {"F", "d2", "u7"}},
     nullptr,
     TCompilerVersion::D11Win32},
};

INSTANTIATE_TEST_SUITE_P(LiteralValues, BindingLiteralValues, ::testing::ValuesIn(kLiteralValues), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
