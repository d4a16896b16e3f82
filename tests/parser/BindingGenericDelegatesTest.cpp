// Bindings of a call of a generic method overloaded on generic procedural
// types (TFutureDelegate<T>, TFutureDelegateEx<T>) that is passed a method
// by name: the overload whose delegate's signature the method has.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

// Checks which Future overload a call binds to when the argument is a method named without being
// called. Each table row supplies Pascal sources and expected pairs of declaration and use marks.
// GoogleTest hands the row to the single test body, which passes it whole to ExpectBindings.
class BindingGenericDelegates : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingGenericDelegates, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

// Both overloads give taskConfig a default, so the argument count cannot choose between them. Only
// the shape of action can: no parameters for d1, one ITask for d2.
const char* const kParallel = R"(unit Par;
interface
type
  ITask = interface
  end;
  ITaskConfig = interface
  end;
  TFutureDelegate<T> = reference to function: T;
  TFutureDelegateEx<T> = reference to function(const task: ITask): T;
  IFuture<T> = interface
    function Value: T;
  end;
  Parallel = class
  public
    class function Future<T>(action: TFutureDelegate<T>; taskConfig: ITaskConfig = nil): IFuture<T>; overload; {d1}
    class function Future<T>(action: TFutureDelegateEx<T>; taskConfig: ITaskConfig = nil): IFuture<T>; overload; {d2}
    class function TaskConfig: ITaskConfig;
  end;
implementation
class function Parallel.Future<T>(action: TFutureDelegate<T>; taskConfig: ITaskConfig): IFuture<T>;
begin
  Result := nil;
end;
class function Parallel.Future<T>(action: TFutureDelegateEx<T>; taskConfig: ITaskConfig): IFuture<T>;
begin
  Result := nil;
end;
class function Parallel.TaskConfig: ITaskConfig;
begin
  Result := nil;
end;
end.
)";

// With T as Integer, Asy_DoTheCalculation takes an ITask and returns Integer, so u1 and u2 need
// d2, with or without the second argument. Answer takes nothing, so u3 needs d1. Each use also
// rules out the other overload, and <1> in a name is its number of type parameters.
const TBindCase kDelegates[] = {
    {"MethodPassedByName",
     {{"Par.pas", kParallel}},
     R"(unit Main;
interface
uses Par;
type
  TWorker = class
  private
    FCalc: IFuture<Integer>;
    function Asy_DoTheCalculation(const task: ITask): Integer;
    function Answer: Integer;
  public
    procedure Start;
  end;
implementation
function TWorker.Asy_DoTheCalculation(const task: ITask): Integer;
begin
  Result := 42;
end;
function TWorker.Answer: Integer;
begin
  Result := 42;
end;
procedure TWorker.Start;
begin
  FCalc := Parallel.Future<Integer>(Asy_DoTheCalculation, {u1}
    Parallel.TaskConfig);
  FCalc := Parallel.Future<Integer>(Asy_DoTheCalculation); {u2}
  FCalc := Parallel.Future<Integer>(Answer); {u3}
end;
end.
)",
     {{"Future<1>", "d2", "u1"}, {"!Future<1>", "d1", "u1"},
      {"Future<1>", "d2", "u2"}, {"!Future<1>", "d1", "u2"},
      {"Future<1>", "d1", "u3"}, {"!Future<1>", "d2", "u3"}}},
};
INSTANTIATE_TEST_SUITE_P(Delegates, BindingGenericDelegates, ::testing::ValuesIn(kDelegates), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
