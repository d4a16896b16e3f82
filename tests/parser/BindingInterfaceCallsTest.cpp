// Calls through interfaces: a method of an interface that several classes
// implement is the interface's; one that a sole class implements is that
// class's, the overload the arguments choose among its routines. (Units read
// in an order that hides the second class until after the call: the listing
// tests of the interface calls.)

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

// Builds one Pascal unit in two variants and checks which Invoke a call through the field FTask
// binds to. The variants differ only in a second class that lists IControl, so the change of the
// expected declaration from the class's d2 to the interface's d1 comes from that class alone. The
// texts are put together during static initialisation, before the test reads the table.
class BindingInterfaceCalls : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingInterfaceCalls, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

// The overloads differ in the first parameter, pointer or string, and in whether an array follows.
// A call such as Invoke(@TWorker.Cancel, [ID, 1]) passes an address and a list, which fits only
// the second one, so just that one is labelled in the interface and in TControl.
constexpr const char* kWorkerUnit = R"(unit Main;
interface
type
  IControl = interface
    function Invoke(const msgMethod: pointer): IControl; overload;
    function Invoke(const msgMethod: pointer; msgData: array of const): IControl; overload; {d1}
    function Invoke(const msgName: string): IControl; overload;
    function Invoke(const msgName: string; msgData: array of const): IControl; overload;
  end;
  TControl = class(TInterfacedObject, IControl)
    function Invoke(const msgMethod: pointer): IControl; overload;
    function Invoke(const msgMethod: pointer; msgData: array of const): IControl; overload; {d2}
    function Invoke(const msgName: string): IControl; overload;
    function Invoke(const msgName: string; msgData: array of const): IControl; overload;
  end;
  TWorker = class
    procedure Cancel(const params: Integer); {d3}
    procedure CancelAll(const params: Integer); {d4}
  end;
  TPool = class
    FTask: IControl;
    procedure Cancel(ID: Integer);
    procedure CancelAll; {d5}
  end;
%s
implementation
function TControl.Invoke(const msgMethod: pointer): IControl; begin Result := Self; end;
function TControl.Invoke(const msgMethod: pointer; msgData: array of const): IControl; begin Result := Self; end;
function TControl.Invoke(const msgName: string): IControl; begin Result := Self; end;
function TControl.Invoke(const msgName: string; msgData: array of const): IControl; begin Result := Self; end;
procedure TWorker.Cancel(const params: Integer); begin end;
procedure TWorker.CancelAll(const params: Integer); begin end;
procedure TPool.Cancel(ID: Integer);
begin
  FTask.Invoke(@TWorker.Cancel, [ID, 1]); {u1}
end;
procedure TPool.CancelAll;
begin
  FTask.Invoke(@TWorker.CancelAll, [2]); {u2}
end;
end.
)";

std::string WorkerUnit(const char* More) {
    std::string text = kWorkerUnit;
    // The marker is replaced as plain text, not by a printf call, and 2 is its length. It must
    // occur in the template: otherwise find returns npos and replace throws.
    text.replace(text.find("%s"), 2, More);
    return text;
}

// The table keeps pointers from c_str(), so these strings are named constants that outlive it,
// defined before it.
const std::string kSole = WorkerUnit("");
// The second class declares no Invoke of its own; listing the interface is enough to make it
// count.
const std::string kTwo = WorkerUnit("  TOtherControl = class(TInterfacedObject, IControl)\n  end;");

const TBindCase kCases[] = {
    {"ArgumentsOfACallThroughAnInterfaceOfOneClass",
     {},
     kSole.c_str(),
     {{"Invoke", "d2", "u1"}, {"!Invoke", "d1", "u1"}, {"Invoke", "d2", "u2"}}},
    {"ArgumentsOfACallThroughAnInterfaceOfTwoClasses",
     {},
     kTwo.c_str(),
     {{"Invoke", "d1", "u1"}, {"!Invoke", "d2", "u1"}, {"Invoke", "d1", "u2"}, {"!Invoke", "d2", "u2"}}},
};

INSTANTIATE_TEST_SUITE_P(Calls, BindingInterfaceCalls, ::testing::ValuesIn(kCases),
                         [](const auto& Info) { return std::string(Info.param.Title); });

}  // namespace
}  // namespace orl::testing_parser
