// An overloaded routine called without arguments whose result a member
// selects at once (Sym.AsFunc.Params, E.Once.When.Run, E.Once().When), in
// every kind of statement: the parameterless overload is the one called, and
// the member is one of its result's type.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

// Parses small Pascal units and checks which declaration the marked names are bound to. The units
// share one block of declarations, kDeclarations; WithCode appends the statements of a case, and
// kCases pairs the finished text with its expectations. An expectation gives a name, the marker of
// a declaration and the marker of a use, so the markers in the Pascal text and in the table must
// agree.
class BindingBareOverloadChains : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingBareOverloadChains, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

// Stops before the closing "end." so that WithCode can add routines. Only the parameterless
// overloads return something with the members used below: AsFunc {d4} gives a Boolean and Once
// {d9} is a procedure.
constexpr const char* kDeclarations = R"(unit Main;
interface
type
  TFunc = class
    Params: Integer; {d1}
    function Count: Integer; {d2}
  end;

  TSym = class
    function AsFunc: TFunc; overload; {d3}
    function AsFunc(var F: TFunc): Boolean; overload; {d4}
  end;

  THolder = class
    WriteSym: TSym; {d5}
  end;

  IWhen = interface
    procedure Run; {d6}
  end;

  IExpect = interface
    function When: IWhen; {d7}
  end;

  TExpect = class
    function Once: IExpect; overload; {d8}
    procedure Once(const S: string); overload; {d9}
  end;

procedure WillRaise(const P: TProc); overload;
procedure WillRaise(const P: TProc; N: Integer); overload;
procedure Use(N: Integer);

implementation

procedure WillRaise(const P: TProc); begin end;
procedure WillRaise(const P: TProc; N: Integer); begin end;
procedure Use(N: Integer); begin end;
function TFunc.Count: Integer; begin Result := 0; end;
function TSym.AsFunc: TFunc; begin Result := nil; end;
function TSym.AsFunc(var F: TFunc): Boolean; begin Result := False; end;
function TExpect.Once: IExpect; begin Result := nil; end;
procedure TExpect.Once(const S: string); begin end;
)";

std::string WithCode(const char* Code) { return std::string(kDeclarations) + Code + "\nend.\n"; }

// The same chain stands bare at {u1} and with empty parentheses at {u2}; both must reach AsFunc
// {d3}.
const std::string kAssignment = WithCode(R"(
function Read(P: THolder): Integer; {c1}
var
  N: Integer;
begin
  N := P.WriteSym.AsFunc.Params; {u1}
  N := P.WriteSym.AsFunc().Count; {u2}
  Result := N;
end;
)");

const std::string kArgument = WithCode(R"(
procedure Pass(P: THolder); {c1}
begin
  Use(P.WriteSym.AsFunc.Params); {u1}
  Use(P.WriteSym.AsFunc.Count); {u2}
end;
)");

const std::string kAnonymousMethod = WithCode(R"(
procedure Raises(E: TExpect); {c1}
var
  C: IWhen;
begin
  WillRaise(procedure begin E.Once.When.Run; end); {u1}
  WillRaise(procedure begin E.Once().When.Run; end); {u2}
  WillRaise(procedure begin C := E.Once.When; end); {u3}
end;
)");

// Run at {u4} has no qualifier and the unit has no plain routine of that name, so it is found only
// if E.Once.When is known to be an IWhen.
const std::string kConditionWithExit = WithCode(R"(
function Check(P: THolder; E: TExpect): Integer; {c1}
begin
  if P.WriteSym.AsFunc.Params > 0 then {u1}
    Exit(P.WriteSym.AsFunc.Count); {u2}
  with E.Once.When do {u3}
    Run; {u4}
  Result := 0;
end;
)");

const std::string kLoopsAndSelectors = WithCode(R"(
procedure Loop(P: THolder); {c1}
var
  I: Integer;
begin
  for I := 0 to P.WriteSym.AsFunc.Count - 1 do ; {u1}
  case P.WriteSym.AsFunc.Params of {u2}
    0: Use(P.WriteSym.AsFunc().Params); {u3}
  end;
  while P.WriteSym.AsFunc.Params > 0 do ; {u4}
end;
)");

// Holds pointers from c_str(), so the strings above must be defined earlier in this file and must
// outlive the tests. In Assignment, {"AsFunc", "d3", "u1"} ties the use on the {u1} line to the
// declaration on the {d3} line, while the "!" entry names the overload {d4} that the same use must
// not reach.
const TBindCase kCases[] = {
    {"Assignment", {}, kAssignment.c_str(),
     {{"AsFunc", "d3", "u1"}, {"!AsFunc", "d4", "u1"}, {"Params", "d1", "u1"}, {">AsFunc", "d3", "c1"},
      {"AsFunc", "d3", "u2"}, {"Count", "d2", "u2"}, {">Count", "d2", "c1"}}},
    {"Argument", {}, kArgument.c_str(),
     {{"AsFunc", "d3", "u1"}, {"Params", "d1", "u1"}, {"Count", "d2", "u2"}, {">Count", "d2", "c1"}}},
    {"AnonymousMethodPassed", {}, kAnonymousMethod.c_str(),
     {{"Once", "d8", "u1"}, {"!Once", "d9", "u1"}, {"When", "d7", "u1"}, {"Run", "d6", "u1"},
      {"Once", "d8", "u2"}, {"When", "d7", "u2"}, {"Run", "d6", "u2"},
      {"Once", "d8", "u3"}, {"When", "d7", "u3"}}},
    {"ConditionExitAndWith", {}, kConditionWithExit.c_str(),
     {{"Params", "d1", "u1"}, {"Count", "d2", "u2"}, {">Count", "d2", "c1"},
      {"When", "d7", "u3"}, {"Run", "d6", "u4"}, {">Run", "d6", "c1"}}},
    {"LoopBoundsCaseSelectorAndCondition", {}, kLoopsAndSelectors.c_str(),
     {{"Count", "d2", "u1"}, {">Count", "d2", "c1"}, {"Params", "d1", "u2"}, {"AsFunc", "d3", "u2"},
      {"Params", "d1", "u3"}, {"Params", "d1", "u4"}}},
};

// The title becomes part of the test name, so it must be unique here and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BindingBareOverloadChains, ::testing::ValuesIn(kCases),
                         [](const auto& Info) { return std::string(Info.param.Title); });

}  // namespace
}  // namespace orl::testing_parser
