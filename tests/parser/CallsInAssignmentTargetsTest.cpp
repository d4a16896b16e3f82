// Calls made while the target of an assignment is read: a function whose
// result is dereferenced (Addr^ := V), an index computed by a call
// (Counter[IndexOf(Item)] := V, Values[Pair.Key] := V), a function whose
// result's member is set (Bindings.Add.Port := P) or that a cast wraps
// (PCardinal(Find(ID).Data)^ := V). Each is a call of the routine being
// parsed, as it would be on the right of the assignment.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

// Parses a Pascal unit whose methods make calls while an assignment's target is read, then checks
// the calls recorded for those methods against a table of expected ones. The single test body
// hands its row to ExpectBindings, so a new case needs only marked Pascal source and a row in
// kTargets. Markers in the source tie each row to the calling method and to the routine it calls.
class CallsInAssignmentTargets : public ::testing::TestWithParam<TBindCase> {};

TEST_P(CallsInAssignmentTargets, EachCallIsListed) { ExpectBindings(GetParam()); }

// Gives a row's Title to GoogleTest as part of the test's name, so a title must be unique in the
// suite and hold only letters, digits and underscores.
std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

// The {dN} markers stand on the declarations of the called functions, the {uN} markers on the
// declarations of the calling methods rather than on the statements that make the calls. A marker
// has to move with its declaration when this text is edited, because the rows name both ends by
// marker.
const char* const kCells = R"(unit Cells;
interface
type
  PInteger = ^Integer;
  PCardinal = ^Cardinal;
  TBinding = class
  public
    Port: Integer;
    Data: Pointer;
  end;
  TBindings = class
  public
    function Add: TBinding; {d3}
    function Find(ID: Integer): TBinding; {d5}
  end;
  TPair = record
    function KeyAsString: string; {d6}
    function ValueAsString: string; {d7}
  end;
  TNames = class
  private
    function GetValue(const Name: string): string;
    procedure SetValue(const Name, Value: string);
  public
    property Values[const Name: string]: string read GetValue write SetValue;
  end;
  TCell = class
  private
    FValue: Integer;
    FCounts: array of Integer;
    FBindings: TBindings;
    FNames: TNames;
    function Addr: PInteger; {d1}
    function IndexOf(Item: Integer): Integer; {d2}
    function GetCounter(Index: Integer): Integer;
    procedure SetCounter(Index: Integer; Value: Integer);
    function Bindings: TBindings; {d4}
  public
    procedure SetValue(Value: Integer); {u1}
    procedure Increment; {u2}
    procedure SetItemCounter(Item: Integer; const Value: Integer); {u3}
    procedure Bind(APort: Integer); {u4}
    procedure Store(ID: Integer; V: Cardinal); {u5}
    procedure Fill(const Pair: TPair); {u6}
    property Counter[Index: Integer]: Integer read GetCounter write SetCounter;
  end;

implementation

function TBindings.Add: TBinding;
begin
  Result := TBinding.Create;
end;

function TBindings.Find(ID: Integer): TBinding;
begin
  Result := nil;
end;

function TPair.KeyAsString: string;
begin
  Result := 'k';
end;

function TPair.ValueAsString: string;
begin
  Result := 'v';
end;

function TNames.GetValue(const Name: string): string;
begin
  Result := Name;
end;

procedure TNames.SetValue(const Name, Value: string);
begin
end;

function TCell.Addr: PInteger;
begin
  Result := @FValue;
end;

function TCell.IndexOf(Item: Integer): Integer;
begin
  Result := Item;
end;

function TCell.GetCounter(Index: Integer): Integer;
begin
  Result := FCounts[Index];
end;

procedure TCell.SetCounter(Index: Integer; Value: Integer);
begin
  FCounts[Index] := Value;
end;

function TCell.Bindings: TBindings;
begin
  Result := FBindings;
end;

procedure TCell.SetValue(Value: Integer);
begin
  Addr^ := Value;
end;

procedure TCell.Increment;
begin
  Inc(Addr^);
end;

procedure TCell.SetItemCounter(Item: Integer; const Value: Integer);
begin
  Counter[IndexOf(Item)] := Value;
end;

procedure TCell.Bind(APort: Integer);
begin
  Bindings.Add.Port := APort;
end;

procedure TCell.Store(ID: Integer; V: Cardinal);
begin
  PCardinal(FBindings.Find(ID).Data)^ := V;
end;

procedure TCell.Fill(const Pair: TPair);
begin
  FNames.Values[Pair.KeyAsString] := Pair.ValueAsString;
end;

end.
)";

// A row ">Name" expects the method at the u marker to list a call of the routine at the d marker.
// A chain gives one row per call: Bindings.Add.Port := APort needs both d4 and d3 at u4. Fill
// calls on both sides of its assignment, d6 inside the index and d7 on the right.
const TBindCase kTargets[] = {
    {"CallsReadingTheTarget",
     {{"Cells.pas", kCells}},
     R"(program Main;
uses Cells;
begin
end.
)",
     {{">Addr", "d1", "u1"}, {">Addr", "d1", "u2"}, {">IndexOf", "d2", "u3"}, {">Bindings", "d4", "u4"},
      {">Add", "d3", "u4"}, {">Find", "d5", "u5"}, {">KeyAsString", "d6", "u6"}, {">ValueAsString", "d7", "u6"}}},
};
INSTANTIATE_TEST_SUITE_P(Targets, CallsInAssignmentTargets, ::testing::ValuesIn(kTargets), TitleOf);

}  // namespace
}  // namespace orl::testing_parser
