// Bindings through the pair a generic dictionary of a unit the run does not
// parse holds (TPair<string, TWorkerInfo>): its Key and Value are the pair's
// arguments, so Value.Worker is the worker info's Worker, whether the pair is
// a loop's variable, a function's result or the object of a with, and never
// a member of the method's class that happens to share the name.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingOutsidePairs : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingOutsidePairs, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

// A pool of workers keyed by name, and a count of the runs of each worker
// keyed by the worker; the pool declares a Name and a Worker of its own.
const char* const kPool = R"(unit Pool;
interface
uses SysUtils, Generics.Collections;
type
  TWorker = class
  public
    procedure Terminate(Timeout: Cardinal); {d1}
  end;
  TWorkerInfo = class
  public
    Worker: TWorker; {d2}
    Name: string; {d3}
  end;
  TWorkerPool = class
  private
    FWorkers: TDictionary<string, TWorkerInfo>;
    FRuns: TDictionary<TWorker, Integer>;
    Name: string; {d4}
    Worker: TWorker; {d5}
    function Busiest: TPair<string, TWorkerInfo>;
  public
    procedure Stop;
    function Names: string;
  end;
implementation
procedure TWorker.Terminate(Timeout: Cardinal);
begin
end;
function TWorkerPool.Busiest: TPair<string, TWorkerInfo>;
begin
  for Result in FWorkers do
    Exit;
end;
procedure TWorkerPool.Stop;
var
  dictItem: TPair<string, TWorkerInfo>;
  run: System.Generics.Collections.TPair<TWorker, Integer>;
begin
  for dictItem in FWorkers do // tell all workers to stop
    dictItem.Value.Worker.Terminate(0); {u1}
  Busiest.Value.Worker.Terminate(INFINITE); {u2}
  for run in FRuns do
    run.Key.Terminate(run.Value); {u3}
end;
function TWorkerPool.Names: string;
var
  pair: TPair<string, TWorkerInfo>;
begin
  Result := '';
  for pair in FWorkers do
    with pair do
      Result := Result + Key + Value.Name; {u4}
end;
end.
)";

const TBindCase kPairs[] = {
    {"KeyAndValueOfAPair",
     {{"Pool.pas", kPool}},
     R"(program Main;
uses Pool;
begin
end.
)",
     {{"Worker", "d2", "u1"}, {"!Worker", "d5", "u1"}, {"Terminate", "d1", "u1"},
      {"Worker", "d2", "u2"}, {"!Worker", "d5", "u2"}, {"Terminate", "d1", "u2"},
      {"Terminate", "d1", "u3"},
      {"Name", "d3", "u4"}, {"!Name", "d4", "u4"}}},
};
INSTANTIATE_TEST_SUITE_P(Pairs, BindingOutsidePairs, ::testing::ValuesIn(kPairs), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
