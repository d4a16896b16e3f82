// A caret where an operand begins, one character after it, is a control
// character (^M, ^I, ^[, ^@): the character names nothing, though a
// constant, a variable or a type of that name is in scope. A caret after an
// operand still dereferences it, and one in a type still makes a pointer.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingControlCharacters : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingControlCharacters, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

#define CONTROL_CHARACTER_NAMES \
    "unit Main;\n"              \
    "interface\n"               \
    "type\n"                    \
    "  TRec = record {d0}\n"    \
    "    X: Integer; {d3}\n"    \
    "  end;\n"                  \
    "  PRec = ^TRec; {u9}\n"    \
    "  TRec2 = TRec; {d4}\n"    \
    "const\n"                   \
    "  M = 5; {d1}\n"           \
    "  J = 6; {d5}\n"           \
    "var\n"                     \
    "  I: Char; {d2}\n"         \
    "  P: PRec; {d6}\n"

const TBindCase kControlCharacters[] = {
    {"InAConstant", {}, CONTROL_CHARACTER_NAMES R"(const
  C = ^M; {u1}
  D = ^M^J; {u2}
  E = 'a' + ^I; {u3}
  F = ^[; {u4}
  G: Char = ^M; {u5}
implementation
end.
)",
     {{"!M", "d1", "u1"}, {"!M", "d1", "u2"}, {"!J", "d5", "u2"}, {"!I", "d2", "u3"}, {"!M", "d1", "u5"},
      {"TRec", "d0", "u9"}}},
    {"InAStatement", {}, CONTROL_CHARACTER_NAMES R"(implementation
procedure Run;
var
  S: string;
begin
  S := ^M + 'x'; {u1}
  if S = ^I then {u2}
    S := S + ^M^J; {u3}
  S := ^@ + ^[ + S; {u4}
  P^.X := M; {u5}
  I := Chr(P^.X + J); {u6}
end;
end.
)",
     {{"!M", "d1", "u1"}, {"!I", "d2", "u2"}, {"!M", "d1", "u3"}, {"!J", "d5", "u3"},
      {"P", "d6", "u5"}, {"X", "d3", "u5"}, {"M", "d1", "u5"}, {"X", "d3", "u6"}, {"J", "d5", "u6"}}},
    {"AsAnArgumentAndACaseLabel", {}, CONTROL_CHARACTER_NAMES R"(procedure Take(C: Char); {d7}
implementation
procedure Take(C: Char);
begin
end;
procedure Run(C: Char);
begin
  Take(^M); {u1}
  case C of
    ^M, ^J: ; {u2}
  end;
end;
end.
)",
     {{"Take", "d7", "u1"}, {"!M", "d1", "u1"}, {"!M", "d1", "u2"}, {"!J", "d5", "u2"}}},
};

#undef CONTROL_CHARACTER_NAMES

INSTANTIATE_TEST_SUITE_P(ControlCharacters, BindingControlCharacters, ::testing::ValuesIn(kControlCharacters),
                         TitleOf);

}  // namespace
}  // namespace orl::testing_parser
