// Bindings that hang on the type of an operand or on the arguments read
// around a name: the value of an "as" cast whatever its left side is, what a
// call's result selects, calls with anonymous methods among their arguments.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingOperandTypes : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingOperandTypes, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

// "X as T" is a T, however little is known of X: a member of a type of a
// unit not in the run, a name nothing declares, a field of a generic pair.
const TBindCase kAsOfAnyOperand[] = {
    {"LeftSideOfUnknownType",
     {},
     R"(unit Main;
interface
uses Classes, System.Generics.Collections;
type
  ITask = interface
    procedure Stop; {d1}
    function Next: IInterface; {d3}
  end;
  TJob = class
    procedure Stop; {d4}
  end;
  TPool = class
    FUnk: TStream;
    FIntf: IInterface;
    FItems: TDictionary<Integer, IInterface>;
    procedure Stop; {d2}
    procedure Run;
  end;
implementation
procedure TJob.Stop; begin end;
procedure TPool.Stop; begin end;
procedure TPool.Run;
var P: TPair<Integer, IInterface>;
begin
  (FIntf as ITask).Stop; {u1}
  (FUnk.Owner as ITask).Stop; {u2}
  (FIntf.Foo as ITask).Stop; {u3}
  (Unknown as ITask).Stop; {u4}
  for P in FItems do
    (P.Value as ITask).Stop; {u5}
  ((P.Value as ITask).Next as ITask).Stop; {u6}
  (FUnk.Owner.Tag as TJob).Stop; {u7}
end;
end.
)",
     {{"Stop", "d1", "u1"}, {"Stop", "d1", "u2"}, {"!Stop", "d2", "u2"}, {"Stop", "d1", "u3"},
      {"!Stop", "d2", "u3"}, {"Stop", "d1", "u4"}, {"Stop", "d1", "u5"}, {"!Stop", "d2", "u5"},
      {"Next", "d3", "u6"}, {"Stop", "d1", "u6"}, {"Stop", "d4", "u7"}, {"!Stop", "d2", "u7"}}},
};
INSTANTIATE_TEST_SUITE_P(AsOfAnyOperand, BindingOperandTypes, ::testing::ValuesIn(kAsOfAnyOperand),
                         [](const auto& info) { return std::string(info.param.Title); });

// A function called with empty brackets whose result is called in turn
// (F()(A)): the brackets hold its arguments, none, whatever the result takes;
// also after a bracketed operand, where the name is looked up once the
// empty brackets are read.
const TBindCase kCallOfACallsResult[] = {
    {"EmptyBracketsThenTheResultsArguments",
     {},
     R"(unit Main;
interface
type
  TDone = reference to procedure(A: Integer);
  IConf = interface
    function GetDone: TDone; {d1}
  end;
  TW = class
    Conf: IConf; {d2}
    Obj: TObject;
    procedure Run;
  end;
implementation
procedure TW.Run;
begin
  Conf.GetDone()(1); {u1}
  (Conf as IConf).GetDone()(1); {u2}
  (Obj as IConf).GetDone()(1, 2); {u3}
  IConf(Obj).GetDone()(1); {u4}
end;
end.
)",
     {{"GetDone", "d1", "u1"}, {"Conf", "d2", "u1"}, {"GetDone", "d1", "u2"}, {"GetDone", "d1", "u3"},
      {"GetDone", "d1", "u4"}}},
};
INSTANTIATE_TEST_SUITE_P(CallOfACallsResult, BindingOperandTypes, ::testing::ValuesIn(kCallOfACallsResult),
                         [](const auto& info) { return std::string(info.param.Title); });

// An anonymous method among a call's arguments: its statements end the
// statement read ahead at their first ";", so the arguments after it are
// not counted there; the routine is still the one called, however many
// parameters it has, bare or as a member, its class's ancestry known or not.
const TBindCase kAnonymousMethodArguments[] = {
    {"ArgumentsAfterTheAnonymousMethod",
     {},
     R"(unit Main;
interface
uses SyncObjs, SysUtils;
type
  TMapper = reference to function(X: Integer): Integer;
  TSyn = class abstract(TSynchroObject)
  private
    procedure Perform(Action: TProc; DoLock: Boolean); {d1}
    function Map(F: TMapper; Count: Integer; Tag: Integer): Integer; {d2}
    procedure Around(Before: Integer; Action: TProc; After: Integer); {d3}
  public
    procedure Release; override;
  end;
  TUser = class
    Syn: TSyn; {d4}
    procedure Run;
  end;
implementation
procedure TSyn.Perform(Action: TProc; DoLock: Boolean); begin end;
function TSyn.Map(F: TMapper; Count: Integer; Tag: Integer): Integer; begin Result := 0; end;
procedure TSyn.Around(Before: Integer; Action: TProc; After: Integer); begin end;
procedure TSyn.Release;
var N: Integer;
begin
  Perform(procedure begin Exit; end, True); {u1}
  N := Map(function(X: Integer): Integer begin Result := X; end, 3, 4); {u2}
  Around(1, procedure begin N := 2; end, 3); {u3}
  Perform( {u4}
    procedure
    begin
      N := 1;
    end, False);
end;
procedure TUser.Run;
begin
  Syn.Perform(procedure begin Exit; end, True); {u5}
end;
end.
)",
     {{"Perform", "d1", "u1"}, {"Map", "d2", "u2"}, {"Around", "d3", "u3"}, {"Perform", "d1", "u4"},
      {"Syn", "d4", "u5"}, {"Perform", "d1", "u5"}}},
};
INSTANTIATE_TEST_SUITE_P(AnonymousMethodArguments, BindingOperandTypes, ::testing::ValuesIn(kAnonymousMethodArguments),
                         [](const auto& info) { return std::string(info.param.Title); });

}  // namespace
}  // namespace orl::testing_parser
