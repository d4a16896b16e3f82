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

// Overloads the value of a literal decides between: the one of the smallest
// range that holds it, a negative value none of the unsigned ones, a real
// value only the real ones.
const char* const kRanges = R"(unit Main;
interface
procedure B(V: Byte); overload; {d1}
procedure B(V: Word); overload; {d2}
procedure C(V: Cardinal); overload; {d3}
procedure C(V: Integer); overload; {d4}
procedure W(V: Word); overload; {d5}
procedure W(V: Cardinal); overload; {d6}
procedure Q(V: Int64); overload; {d7}
procedure Q(V: UInt64); overload; {d8}
procedure R(V: Integer); overload; {d9}
procedure R(V: Double); overload; {d10}
procedure Run;
implementation
procedure B(V: Byte); begin end;
procedure B(V: Word); begin end;
procedure C(V: Cardinal); begin end;
procedure C(V: Integer); begin end;
procedure W(V: Word); begin end;
procedure W(V: Cardinal); begin end;
procedure Q(V: Int64); begin end;
procedure Q(V: UInt64); begin end;
procedure R(V: Integer); begin end;
procedure R(V: Double); begin end;
procedure Run;
begin
  B(255); {u1}
  B(300); {u2}
  B($FF); {u3}
  B($100); {u4}
  B(%11111111); {u5}
  B(1_000); {u6}
  C(-1); {u7}
  C(3_000_000_000); {u8}
  C(-$1); {u9}
  W(65535); {u10}
  W(65536); {u11}
  W(-1); {u12}
  Q(9223372036854775807); {u13}
  Q(-9223372036854775808); {u14}
  Q(-1); {u15}
  R(1.5e3); {u16}
  R(-2.5); {u17}
  R(15); {u18}
  Q(9223372036854775808); {u19}
  Q(18446744073709551615); {u20}
end;
end.
)";

const TBindCase kLiteralValues[] = {
    {"EachValueToTheOverloadOfItsRange",
     {},
     kRanges,
     {{"B", "d1", "u1"},  {"!B", "d2", "u1"},  {"B", "d2", "u2"},  {"!B", "d1", "u2"},  {"B", "d1", "u3"},
      {"B", "d2", "u4"},  {"B", "d1", "u5"},   {"B", "d2", "u6"},  {"C", "d4", "u7"},   {"!C", "d3", "u7"},
      {"C", "d3", "u8"},  {"!C", "d4", "u8"},  {"C", "d4", "u9"},  {"W", "d5", "u10"},  {"W", "d6", "u11"},
      {"!W", "d5", "u11"}, {"Q", "d7", "u13"}, {"Q", "d7", "u14"}, {"Q", "d7", "u15"},  {"!Q", "d8", "u15"},
      {"R", "d10", "u16"}, {"!R", "d9", "u16"}, {"R", "d10", "u17"}, {"R", "d9", "u18"},
      // Beyond Int64's range a decimal literal is a UInt64.
      {"Q", "d8", "u19"}, {"!Q", "d7", "u19"}, {"Q", "d8", "u20"}, {"!Q", "d7", "u20"}},
     nullptr,
     TCompilerVersion::D11Win32},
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
