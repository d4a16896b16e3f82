// Overloads that the implementation part declares beside those of the
// interface: a heading that repeats no interface declaration's parameters is
// another overload of the name, with a body of its own, wherever it stands
// among the bodies of the others, and calls of its parameters' types go to
// it; the bodies of the interface's overloads stay theirs.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingImplementationOverloads : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingImplementationOverloads, EachHeadingIsItsOwnOverload) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

// The unit's interface, then the implementation's headings and bodies as a
// case orders them, then the calls.
std::string UnitOf(const std::string& Implementation) {
    return R"(unit Main;
interface
type
  TR0 = record A: Integer; end;
  TR1 = record B: Integer; end;
procedure W(const A: TR0); overload; {d0}
procedure W(const A: TR1); overload; {d1}
function F(const A: TR0): Integer; overload; {f0}
procedure Run;
implementation
)" + Implementation + R"(
procedure Run;
var
  R0: TR0;
  R1: TR1;
  N: Integer;
begin
  W(R0); {u0}
  W(R1); {u1}
  W('x'); {us}
  N := F(R0) + F('x'); {uf}
end;
end.
)";
}

// The bodies of the interface's overloads, and the implementation's own
// overloads with theirs; a heading's marker names its line, where the
// routine's implementation begins.
constexpr const char* kW0 = "procedure W(const A: TR0); {b0}\nbegin\nend;\n";
constexpr const char* kW1 = "procedure W(const A: TR1); {b1}\nbegin\nend;\n";
constexpr const char* kF0 = "function F(const A: TR0): Integer; {bf}\nbegin\n  Result := 0;\nend;\n";
constexpr const char* kBodyWs = "begin\nend;\n";
constexpr const char* kBodyFs = "begin\n  Result := Length(S);\nend;\n";
const std::string kWs = std::string("procedure W(const S: string); overload; {ds}{bs}\n") + kBodyWs;
const std::string kFs = std::string("function F(const S: string): Integer; overload; {fs}{bfs}\n") + kBodyFs;

const std::vector<TBindCheck> kChecks = {
    {"W", "d0", "u0"}, {"W", "d1", "u1"}, {"W", "ds", "us"},   {"!W", "d0", "us"},  {"F", "f0", "uf"},
    {"F", "fs", "uf"}, {"=W", "d0", "b0"}, {"=W", "d1", "b1"}, {"=W", "ds", "bs"}, {"=F", "f0", "bf"},
    {"=F", "fs", "bfs"}};

const std::string kBodies = std::string(kW0) + kW1 + kF0;
const std::string kAfter = UnitOf(kBodies + kWs + kFs);
const std::string kBefore = UnitOf(kWs + kFs + kBodies);
const std::string kBetween = UnitOf(kW0 + kWs + kFs + kW1 + kF0);
const std::string kForward = UnitOf(std::string("procedure W(const S: string); overload; forward; {ds}\n"
                                                "function F(const S: string): Integer; overload; forward; {fs}\n") +
                                    kBodies + "procedure W(const S: string); {bs}\n" + kBodyWs +
                                    "function F(const S: string): Integer; {bfs}\n" + kBodyFs);

const TBindCase kCases[] = {
    {"AfterTheInterfacesBodies", {}, kAfter.c_str(), kChecks},
    {"BeforeThem", {}, kBefore.c_str(), kChecks},
    {"BetweenThem", {}, kBetween.c_str(), kChecks},
    {"DeclaredForwardFirst", {}, kForward.c_str(), kChecks},
};

INSTANTIATE_TEST_SUITE_P(Placements, BindingImplementationOverloads, ::testing::ValuesIn(kCases), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
