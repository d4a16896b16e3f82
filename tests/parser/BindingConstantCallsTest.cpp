// A call in a declaration's value is read as a call is in a bound: among
// overloads it binds to the one its arguments choose, and a name among its
// arguments is found as any argument's is (a variable's SizeOf), in every
// place a value is declared.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

// Places the same three calls wherever Pascal lets a value be declared, and checks that their
// names bind alike in each place. Macros supply the common start of the unit and the overloads'
// bodies, each case adds the declarations between or after them, and one list of checks serves
// these cases. A last case stands apart, with its own source and checks, for routines named as
// values.
class ConstantCalls : public ::testing::TestWithParam<TBindCase> {};
// Both sides of a choice are checked, as one line may carry bindings to several declarations of a
// name: Pick(1) at u1 must reach d1 and must not reach d2.
TEST_P(ConstantCalls, CallBindsToTheOverloadItsArgumentsChoose) { ExpectBindings(GetParam()); }

// Expands to string literals only, which the compiler joins with the raw literal after it. The
// text ends inside a var section and with a line break, so a case has to go on with a new section,
// a routine or "implementation". The marks d1 to d3 are taken here.
#define CONSTANT_CALLS_HEAD                                                                                  \
    "unit Main;\n"                                                                                           \
    "interface\n"                                                                                            \
    "function Pick(A: Integer): Integer; overload; {d1}\n"                                                   \
    "function Pick(const S: string): Integer; overload; {d2}\n"                                              \
    "var\n"                                                                                                  \
    "  GBuffer: array[0..15] of Byte; {d3}\n"

// The overloads' bodies, after "implementation".
#define CONSTANT_CALLS_BODIES                                                                                \
    "function Pick(A: Integer): Integer; begin end;\n"                                                     \
    "function Pick(const S: string): Integer; begin end;\n"

// Ties u1 to the Integer overload, u2 to the string one and u3 to the variable inside SizeOf. A
// case that uses this list must therefore keep its three calls on lines marked in that order.
const std::vector<TBindCheck> kCalls = {{"Pick", "d1", "u1"}, {"!Pick", "d2", "u1"}, {"Pick", "d2", "u2"},
                                        {"!Pick", "d1", "u2"}, {"GBuffer", "d3", "u3"}};

// DefaultParameters gives its values in the interface heading alone; the heading in the
// implementation repeats the parameters without them.
const TBindCase kConstantCalls[] = {
    {"PlainConstant", {}, CONSTANT_CALLS_HEAD R"(const
  C1 = Pick(1); {u1}
  C2 = Pick('a'); {u2}
  C3 = SizeOf(GBuffer); {u3}
implementation
)" CONSTANT_CALLS_BODIES R"(end.
)",
     kCalls},
    {"TypedConstant", {}, CONSTANT_CALLS_HEAD R"(const
  C1: Integer = Pick(1); {u1}
  C2: Integer = Pick('a'); {u2}
  C3: Integer = SizeOf(GBuffer); {u3}
implementation
)" CONSTANT_CALLS_BODIES R"(end.
)",
     kCalls},
    {"InitialisedVariable", {}, CONSTANT_CALLS_HEAD R"(var
  V1: Integer = Pick(1); {u1}
  V2: Integer = Pick('a'); {u2}
  V3: Integer = SizeOf(GBuffer); {u3}
implementation
)" CONSTANT_CALLS_BODIES R"(end.
)",
     kCalls},
    {"DefaultParameters", {}, CONSTANT_CALLS_HEAD R"(procedure Run(A: Integer = Pick(1); {u1}
  B: Integer = Pick('a'); {u2}
  C: Integer = SizeOf(GBuffer)); {u3}
implementation
)" CONSTANT_CALLS_BODIES R"(procedure Run(A: Integer; B: Integer; C: Integer); begin end;
end.
)",
     kCalls},
    {"EnumerationValues", {}, CONSTANT_CALLS_HEAD R"(type
  TCode = (cA = Pick(1), {u1}
    cB = Pick('a'), {u2}
    cC = SizeOf(GBuffer)); {u3}
implementation
)" CONSTANT_CALLS_BODIES R"(end.
)",
     kCalls},
    {"ClassConstant", {}, CONSTANT_CALLS_HEAD R"(type
  TUser = class
  public const
    C1 = Pick(1); {u1}
    C2 = Pick('a'); {u2}
    C3 = SizeOf(GBuffer); {u3}
  end;
implementation
)" CONSTANT_CALLS_BODIES R"(end.
)",
     kCalls},
    {"LocalConstant", {}, CONSTANT_CALLS_HEAD R"(implementation
)" CONSTANT_CALLS_BODIES R"(procedure Run;
const
  C1 = Pick(1); {u1}
  C2 = Pick('a'); {u2}
  C3 = SizeOf(GBuffer); {u3}
begin
end;
end.
)",
     kCalls},
    // A routine named without arguments is a value, no call of the routine
    // whose constant names it.
    {"ProceduralValues", {}, R"(unit Main;
interface
type
  TDecoder = procedure(A: Integer);
procedure Decode(A: Integer); {d1}
implementation
procedure Decode(A: Integer); begin end;
procedure Run; {u1}
const
  Table: array[0..1] of TDecoder = (Decode, Decode); {u2}
begin
end;
end.
)",
     {{"!>Decode", "d1", "u1"}, {"Decode", "d1", "u2"}}},
};
// The title completes the test's name, as in
// Places/ConstantCalls.CallBindsToTheOverloadItsArgumentsChoose/LocalConstant, so no two rows may
// share one.
INSTANTIATE_TEST_SUITE_P(Places, ConstantCalls, ::testing::ValuesIn(kConstantCalls),
                         [](const ::testing::TestParamInfo<TBindCase>& Info) { return std::string(Info.param.Title); });

}  // namespace
}  // namespace orl::testing_parser
