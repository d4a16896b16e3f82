// Names in the expressions of declarations and labels: constants' values,
// case labels, bounds. Each is read by the one climb of expressions in a
// context of its own; what an operand's designator left to steer a member
// after it ends at the operator after the operand, as in a statement.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

// Puts operators, parentheses and calls around constants and types in places outside ordinary
// statements, and checks through ExpectBindings that the names there still reach their
// declarations. One test body serves two tables: kContexts covers labels, bounds and constant
// values, while kConditions covers compiler conditions, where the binding reveals which branch was
// read. Expectations are triples of name, declaration marker and use marker.
class ExpressionContexts : public ::testing::TestWithParam<TBindCase> {};
// Both instantiations below run this body, so a change to it affects the condition cases as well
// as the declaration cases.
TEST_P(ExpressionContexts, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

// TD, TG and TH open with a parenthesis just as the enumeration TJ does; only the ".." further on
// makes them subranges, so (K1 - 1)..K2 is 0..9 and declares no names. The triple for TG uses u6
// as its declaration marker, since the line that declares TG is also a use of K1 and K2. In
// ClassConstants, TBox.Size follows SizeOf(TBox.TInner) after a plus, a comma and a "*", and must
// be looked up afresh from TBox each time.
const TBindCase kContexts[] = {
    {"CaseLabels",
     {},
     R"(unit Main;
interface
type
  TE = (eA, eB, eC); {d1}
const
  K1 = 1; {d2}
  K2 = 9; {d3}
implementation
procedure Run(C: Char; I: Integer; E: TE);
begin
  case C of
    Chr(Ord('A') + K1)..Chr(Ord('Z') - K2): ; {u1}
  end;
  case I of
    K1 + 1..K2 * 2: ; {u2}
    (K2 + 1)..(K2 + K1): ; {u3}
    Ord(High(TE)) + K1: ; {u4}
    -K1, not K2: ; {u5}
  end;
  case E of
    Low(TE)..Pred(High(TE)): ; {u6}
  end;
end;
end.
)",
     {{"K1", "d2", "u1"}, {"K2", "d3", "u1"}, {"K1", "d2", "u2"}, {"K2", "d3", "u2"},
      {"K1", "d2", "u3"}, {"K2", "d3", "u3"}, {"TE", "d1", "u4"}, {"K1", "d2", "u4"},
      {"K1", "d2", "u5"}, {"K2", "d3", "u5"}, {"TE", "d1", "u6"}}},
    {"Bounds",
     {},
     R"(unit Main;
interface
type
  TE = (eA, eB, eC); {d1}
const
  K1 = 1; {d2}
  K2 = 9; {d3}
type
  TA = array[K1 + 1..(K2 - K1) * 2] of Integer; {u1}
  TB = array[Low(TE)..High(TE)] of Integer; {u2}
  TC = array[0..Ord(High(TE)) + K1] of Integer; {u3}
  TD = (K1 - 1)..K2; {u4}
  TF = array[0..(K2 shl K1) - 1] of Byte; {u5}
  TG = (K1)..(K2); {u6}
  TH = (K1 + 1) * 2..K2 * 3; {u7}
  TJ = (jA, jB); {d5}
  TS = set of (K1 - 1)..K2; {u8}
var
  V: TJ = jB; {u9}
  W: TG; {u10}
implementation
end.
)",
     {{"K1", "d2", "u1"}, {"K2", "d3", "u1"}, {"TE", "d1", "u2"}, {"TE", "d1", "u3"}, {"K1", "d2", "u3"},
      {"K1", "d2", "u4"}, {"K2", "d3", "u4"}, {"K1", "d2", "u5"}, {"K2", "d3", "u5"}, {"K1", "d2", "u6"},
      {"K2", "d3", "u6"}, {"K1", "d2", "u7"}, {"K2", "d3", "u7"}, {"K1", "d2", "u8"}, {"K2", "d3", "u8"},
      {"TJ", "d5", "u9"}, {"jB", "d5", "u9"}, {"TG", "u6", "u10"}}},
    {"Constants",
     {},
     R"(unit Main;
interface
type
  TE = (eA, eB, eC); {d1}
  TR = record X, Y: Integer; end; {d4}
const
  K1 = 1; {d2}
  K2 = 9; {d3}
  C1 = (K1 + K2) * (K2 - K1); {u1}
  C2 = Ord(High(TE)) + K1; {u2}
  C3 = SizeOf(TR) div K2; {u3}
  C4: TR = (X: K1 + 1; Y: (K2)); {u4}
  C5 = -(K1) + not K2; {u5}
  C6 = [K1..K2, (K1 + 1)]; {u6}
  C7 = K1 shl (K2 - 1) or K2; {u7}
implementation
end.
)",
     {{"K1", "d2", "u1"}, {"K2", "d3", "u1"}, {"TE", "d1", "u2"}, {"K1", "d2", "u2"}, {"TR", "d4", "u3"},
      {"K2", "d3", "u3"}, {"K1", "d2", "u4"}, {"K2", "d3", "u4"}, {"K1", "d2", "u5"}, {"K2", "d3", "u5"},
      {"K1", "d2", "u6"}, {"K2", "d3", "u6"}, {"K1", "d2", "u7"}, {"K2", "d3", "u7"}}},
    {"ClassConstants",
     {},
     R"(unit Main;
interface
type
  TBox = class
  public const
    Size = 4; {d1}
  type
    TInner = record Count: Integer; end; {d2}
  end;
const
  C1 = TBox.Size * 2; {u1}
  C2 = (TBox.Size) + 1; {u2}
  C3 = SizeOf(TBox.TInner) + TBox.Size; {u3}
  C4 = [SizeOf(TBox.TInner), TBox.Size]; {u7}
  C5: array[0..1] of Integer = (SizeOf(TBox.TInner), TBox.Size); {u8}
  C6 = SizeOf(TBox.TInner) * (TBox.Size - 1); {u9}
implementation
procedure Run(I: Integer);
begin
  case I of
    TBox.Size: ; {u4}
    (TBox.Size) + 1: ; {u5}
    TBox.Size * 2..TBox.Size * 3: ; {u6}
  end;
end;
end.
)",
     {{"Size", "d1", "u1"}, {"Size", "d1", "u2"}, {"TInner", "d2", "u3"}, {"Size", "d1", "u3"},
      {"Size", "d1", "u4"}, {"Size", "d1", "u5"}, {"Size", "d1", "u6"}, {"Size", "d1", "u7"},
      {"Size", "d1", "u8"}, {"Size", "d1", "u9"}}},
};
// A condition is read by the same climb: its shifts bind as the other
// multiplicative operators, so the branch the compiler takes is the one read.
const TBindCase kConditions[] = {
    {"ShiftsInConditions",
     {},
     R"(unit Main;
interface
const
{$IF 1 shl 3 = 8}
  K1 = 1; {d1}
{$ELSE}
  K1 = 2; {d2}
{$IFEND}
{$IF (1 shl 4) + 1 = 17}
  K2 = 1; {d3}
{$ELSE}
  K2 = 2; {d4}
{$IFEND}
{$IF 1 + 1 shl 2 = 5}
  K3 = 1; {d5}
{$ELSE}
  K3 = 2; {d6}
{$IFEND}
  C = K1 + K2 + K3; {u1}
implementation
end.
)",
     {{"K1", "d1", "u1"}, {"K2", "d3", "u1"}, {"K3", "d5", "u1"}}},
};
// Both branches of a condition declare the same constant, so a wrongly evaluated condition shows
// up as a wrong marker. For K3, 1 + 1 shl 2 is 1 + 4 = 5 when the shift binds first, which selects
// d5; adding first would give 2 shl 2 = 8 and select d6.
INSTANTIATE_TEST_SUITE_P(Conditions, ExpressionContexts, ::testing::ValuesIn(kConditions),
                         [](const auto& info) { return std::string(info.param.Title); });

// The prefix must differ from Conditions, because both instantiations belong to the same suite and
// gtest tells them apart by it.
INSTANTIATE_TEST_SUITE_P(Declarations, ExpressionContexts, ::testing::ValuesIn(kContexts),
                         [](const auto& info) { return std::string(info.param.Title); });

}  // namespace
}  // namespace orl::testing_parser
