// Bindings: the declaration each identifier of the code is bound to. Every
// case is a few tiny units whose lines carry markers in comments: a
// declaration's line holds {dN}, a use's line {uN}; a check says that the
// element of that name declared on the {dN} line has (or, with a leading
// "!", has not) a reference on the {uN} line; "Var.Field" names the field's
// instance in the variable declared on the {dN} line.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

// Feeds tables of tiny Pascal programs to one parameterized test that checks which declaration
// each marked name is bound to. A row holds a title, the further units by file name, the text of
// unit Main and the expected bindings, and the test body hands the whole row to ExpectBindings.
// Each table stands just above the instantiation that registers it, and the row's title becomes
// part of the test's name. The class adds no state, so rows are independent and their markers
// start again at d1 and u1. Many rows pair a positive check with a negative one, since a name
// linked to two candidates would pass the positive check alone.
class Binding : public ::testing::TestWithParam<TBindCase> {};

// This single body runs once for every row of every table instantiated below, so a new case is a
// new row and needs no new test. A table that no INSTANTIATE_TEST_SUITE_P names adds no tests at
// all. GoogleTest joins the instantiation, the suite, the test and the row's title into one name:
// the first row below runs as
// InheritedOperand/Binding.EachNameToItsDeclaration/InheritedCallThenMember, which is the text a
// test filter matches.
TEST_P(Binding, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

// An operand "inherited X" leaves the rest of the expression bound.
const TBindCase kInheritedOperand[] = {
    {"InheritedCallThenMember",
     {},
     R"(unit Main;
interface
type
  TSrc = class
    Len: Integer; {d1}
  end;
  TBase = class
    function GetLen: Integer; virtual; {d3}
  end;
  TDer = class(TBase)
    FSrc: TSrc; {d2}
    function GetLen: Integer; override; {d4}
  end;
implementation
function TBase.GetLen: Integer; begin Result := 0; end;
function TDer.GetLen: Integer;
begin
  Result := inherited GetLen + FSrc.Len; {u1}
  Result := FSrc.Len + inherited GetLen; {u2}
end;
end.
)",
     {{"FSrc", "d2", "u1"}, {"Len", "d1", "u1"}, {"GetLen", "d3", "u1"}, {"!GetLen", "d4", "u1"},
      {"FSrc", "d2", "u2"}, {"Len", "d1", "u2"}, {"GetLen", "d3", "u2"}}},
};
// The row writes the same sum in both orders. On u1 the ancestor's GetLen (d3) is meant although
// TDer overrides it (d4), and after the plus sign the lookup must start afresh: FSrc is found in
// TDer and Len in TSrc, neither of them in TBase, where inherited had just pointed. On u2
// inherited comes last, so what FSrc.Len left behind must not steer GetLen. The lambda turns the
// title into the test's name, so titles must be unique within a table and hold only letters,
// digits and underscores, or GoogleTest rejects them.
INSTANTIATE_TEST_SUITE_P(InheritedOperand, Binding, ::testing::ValuesIn(kInheritedOperand),
                         [](const auto& info) { return std::string(info.param.Title); });

// Names qualified by a unit, and names that only look like a unit.
const TBindCase kUnitQualified[] = {
    {"QualifierAfterACallResult",
     {{"UnitB.pas", "unit UnitB;\ninterface\nvar Count: Integer; {d1}\nimplementation\nend.\n"}},
     R"(unit Main;
interface
uses UnitB;
var Count: Integer; {d2}
implementation
function Twice(A: Integer): Integer; begin Result := 2 * A; end;
procedure Run;
var X: Integer;
begin
  X := Twice(1) + UnitB.Count; {u1}
  X := UnitB.Count + Twice(1); {u2}
end;
end.
)",
     {{"Count", "d1", "u1"}, {"!Count", "d2", "u1"}, {"Count", "d1", "u2"}, {"!Count", "d2", "u2"}}},
    {"FieldNamedLikeTheLastPartOfAUsedUnit",
     {{"Lib.Strings.pas",
       "unit Lib.Strings;\ninterface\ntype\n  TItems = class\n    procedure Clear; {d2}\n  end;\n"
       "implementation\nprocedure TItems.Clear; begin end;\nend.\n"}},
     R"(unit Main;
interface
uses Lib.Strings;
type
  THolder = class
    Strings: TItems; {d1}
    procedure Run;
  end;
implementation
procedure THolder.Run;
begin
  Strings.Clear; {u1}
end;
end.
)",
     {{"Strings", "d1", "u1"}, {"Clear", "d2", "u1"}},
     "Lib"},
};
// In the first row both UnitB and Main declare Count, and the plain name would mean Main's own
// (d2), so only the qualifier leads to d1. It is tried after a call's result and before one,
// because the Integer returned by Twice(1) must not be taken as the owner of what follows the plus
// sign. In the second row the used unit is Lib.Strings and the class has a field named Strings:
// inside THolder.Run the field (d1) wins over the unit's last name part, and its type TItems then
// gives Clear (d2).
INSTANTIATE_TEST_SUITE_P(UnitQualified, Binding, ::testing::ValuesIn(kUnitQualified),
                         [](const auto& info) { return std::string(info.param.Title); });

// Members reached through a type of another unit: its own members, not the
// enclosing class's of the same name, its protected ones through a
// descendant or a class declared here.
const char* const kOtherUnit = R"(unit UnitC;
interface
type
  TNotifyEvent = procedure(Sender: TObject) of object;
  TThread = class
  private
    FOnTerminate: TNotifyEvent;
  protected
    FTerminated: Boolean; {d6}
  public
    property OnTerminate: TNotifyEvent read FOnTerminate write FOnTerminate; {d1}
  end;
  Exception = class
  public
    constructor Create(const Msg: string); {d2}
  end;
  TAddress = class
  protected
    FFriendlyName: string; {d3}
  end;
implementation
constructor Exception.Create(const Msg: string); begin end;
end.
)";

// In the first row the class TWorker repeats the names it uses on other objects, OnTerminate and
// Create, so a lookup that falls back to the enclosing class is caught. On u1 FThread is a
// TThread, which gives d1 and not d4. On u2 EMyError adds no constructor, so Create comes from its
// ancestor Exception (d2). On u3 the protected FFriendlyName is reachable because TAddressAccess,
// a descendant, is declared in Main itself. On u4 FTerminated is simply inherited by TMyThread.
// The next row uses the same type names without supplying UnitC, and so has nothing to link and
// checks negatives alone.
const TBindCase kOtherUnitMembers[] = {
    {"ThroughAFieldAClassAndACrackerClass",
     {{"UnitC.pas", kOtherUnit}},
     R"(unit Main;
interface
uses UnitC;
type
  EMyError = class(Exception);
  TWorker = class
  private
    FThread: TThread;
    FOnTerminate: TNotifyEvent;
    procedure DoTerm(Sender: TObject);
  public
    constructor Create; {d5}
    property OnTerminate: TNotifyEvent read FOnTerminate write FOnTerminate; {d4}
    procedure Run(A: TAddress);
  end;
  TMyThread = class(TThread)
    procedure Go;
  end;
implementation
type
  TAddressAccess = class(TAddress);
constructor TWorker.Create; begin end;
procedure TWorker.DoTerm(Sender: TObject); begin end;
procedure TWorker.Run(A: TAddress);
var S: string;
begin
  FThread.OnTerminate := DoTerm; {u1}
  raise EMyError.Create('x'); {u2}
  S := TAddressAccess(A).FFriendlyName; {u3}
end;
procedure TMyThread.Go;
begin
  if FTerminated then Exit; {u4}
end;
end.
)",
     {{"OnTerminate", "d1", "u1"}, {"!OnTerminate", "d4", "u1"}, {"Create", "d2", "u2"}, {"!Create", "d5", "u2"},
      {"FFriendlyName", "d3", "u3"}, {"FTerminated", "d6", "u4"}}},
    // The ancestor's unit is not among the sources: its members are
    // unknown, never the enclosing class's namesakes.
    {"ThroughATypeOfAMissingUnit",
     {},
     R"(unit Main;
interface
uses Classes, SysUtils;
type
  EMyError = class(Exception);
  TWorker = class
  private
    FThread: TThread;
    FOnTerminate: TNotifyEvent;
    procedure DoTerm(Sender: TObject);
  public
    constructor Create; {d2}
    property OnTerminate: TNotifyEvent read FOnTerminate write FOnTerminate; {d1}
    procedure Run;
  end;
implementation
constructor TWorker.Create; begin end;
procedure TWorker.DoTerm(Sender: TObject); begin end;
procedure TWorker.Run;
begin
  FThread.OnTerminate := DoTerm; {u1}
  raise EMyError.Create('x'); {u2}
end;
end.
)",
     {{"!OnTerminate", "d1", "u1"}, {"!Create", "d2", "u2"}}},
    {"PropertyAfterAGenericTypeOfAMissingUnit",
     {{"UnitV.pas", "unit UnitV;\ninterface\ntype\n  TValue = record {d1}\n    Data: Integer;\n  end;\n"
                    "implementation\nend.\n"},
      {"UnitM.pas", "unit UnitM;\ninterface\nuses SysUtils, UnitV;\ntype\n  TMsg = record\n"
                    "    FData: TValue;\n    constructor Create(const Anon: TProc<Integer>; const Data: TValue);\n"
                    "    property Data: TValue read FData; {u1}\n  end;\nimplementation\n"
                    "constructor TMsg.Create(const Anon: TProc<Integer>; const Data: TValue); begin FData := Data; end;\n"
                    "end.\n"}},
     R"(unit Main;
interface
uses UnitV, UnitM;
implementation
procedure Run;
var
  V: TValue; {u2}
begin
  V.Data := 1;
end;
end.
)",
     {{"TValue", "d1", "u1"}, {"TValue", "d1", "u2"}}},
    {"ThroughADescendantOfATypeOfAMissingUnit",
     {{"UnitT.pas", "unit UnitT;\ninterface\nuses Classes, SysUtils;\ntype\n  TIdThread = class(TThread)\n  end;\n"
                    "  EIdError = class(Exception);\nimplementation\nend.\n"}},
     R"(unit Main;
interface
uses UnitT;
type
  EMyError = class(EIdError);
  TWorker = class
  private
    FThread: TIdThread; {d3}
    FOnTerminate: TNotifyEvent;
    procedure DoTerm(Sender: TObject);
  public
    constructor Create; {d2}
    property OnTerminate: TNotifyEvent read FOnTerminate write FOnTerminate; {d1}
    procedure Run;
  end;
implementation
constructor TWorker.Create; begin end;
procedure TWorker.DoTerm(Sender: TObject); begin end;
procedure TWorker.Run;
begin
  FThread.OnTerminate := DoTerm; {u1}
  raise EMyError.Create('x'); {u2}
  FThread.Free; {u3}
end;
end.
)",
     {{"!OnTerminate", "d1", "u1"}, {"!Create", "d2", "u2"}, {"FThread", "d3", "u3"}}},
    // A variable set from a constructor called through a class reference
    // steers by the class constructed, not by the type the reference was
    // read from.
    {"AfterAConstructorCalledThroughAClassReference",
     {{"UnitT.pas", "unit UnitT;\ninterface\nuses Classes;\ntype\n  TIdThread = class(TThread)\n  end;\n"
                    "implementation\nend.\n"}},
     R"(unit Main;
interface
uses UnitT;
type
  TContextEvent = procedure(AContext: TObject) of object;
  TContext = class
  private
    FOnBeforeRun: TContextEvent;
  public
    property OnBeforeRun: TContextEvent read FOnBeforeRun write FOnBeforeRun; {d1}
  end;
  TServer = class;
  TServerContext = class(TContext)
  protected
    FServer: TServer; {d3}
  end;
  TServerContextClass = class of TServerContext;
  TServer = class
  public
    FContextClass: TServerContextClass;
    procedure ContextConnected(AContext: TObject);
  end;
  TListener = class(TIdThread)
  protected
    FServer: TServer;
    FOnBeforeRun: TContextEvent;
    procedure Run;
  public
    property Server: TServer read FServer;
    property OnBeforeRun: TContextEvent read FOnBeforeRun write FOnBeforeRun; {d2}
  end;
implementation
procedure TServer.ContextConnected(AContext: TObject); begin end;
procedure TListener.Run;
var
  LContext: TServerContext;
begin
  LContext := Server.FContextClass.Create;
  LContext.FServer := Server; {u2}
  LContext.OnBeforeRun := Server.ContextConnected; {u1}
end;
end.
)",
     {{"OnBeforeRun", "d1", "u1"}, {"!OnBeforeRun", "d2", "u1"}, {"FServer", "d3", "u2"}}},
    // An interface variable set from a constructor keeps to its interface,
    // whose methods the class may implement out of sight.
    {"InterfaceVariableSetFromAConstructor",
     {{"UnitW.pas", R"(unit UnitW;
interface
type
  IPlugin = interface
    function LineToRow(ALine: Integer): Integer;
  end;
  TWrapPlugin = class(TInterfacedObject, IPlugin)
  protected
    function LineToRow(ALine: Integer): Integer;
  end;
implementation
function TWrapPlugin.LineToRow(ALine: Integer): Integer; begin Result := ALine; end;
end.
)"}},
     R"(unit Main;
interface
uses UnitW;
type
  TEditor = class
  private
    FPlugin: IPlugin;
  public
    function LineToRow(ALine: Integer): Integer; {d1}
    procedure Run;
  end;
implementation
function TEditor.LineToRow(ALine: Integer): Integer; begin Result := ALine; end;
procedure TEditor.Run;
begin
  FPlugin := TWrapPlugin.Create;
  if FPlugin.LineToRow(1) > 0 then Exit; {u1}
end;
end.
)",
     {{"!LineToRow", "d1", "u1"}}},
    // A member redeclared in the class constructed is still the declared
    // class's: the compiler binds by the variable's type.
    {"ClassVariableSetFromADescendantsConstructor",
     {},
     R"(unit Main;
interface
type
  THandler = class
  private
    FTimeout: Integer;
  public
    property Timeout: Integer read FTimeout write FTimeout; {d1}
  end;
  TStackHandler = class(THandler)
  public
    property Timeout: Integer read FTimeout write FTimeout; {d2}
  end;
implementation
procedure Run;
var
  H: THandler;
begin
  H := TStackHandler.Create;
  H.Timeout := 5; {u1}
end;
end.
)",
     {{"Timeout", "d1", "u1"}, {"!Timeout", "d2", "u1"}}},
    // An object constructed for an argument is not the value assigned:
    // the variable keeps to its own type.
    {"VariableSetFromACallGivenANewObject",
     {},
     R"(unit Main;
interface
type
  ITask = interface
    procedure Stop; {d1}
  end;
  TWorker = class(TInterfacedObject)
    procedure Stop; {d2}
  end;
  IPool = interface
    procedure Clear;
  end;
  TMonitor = class
    function Monitor(const Task: ITask): ITask; overload;
    function Monitor(const Pool: IPool): IPool; overload;
  end;
  TForm = class
  private
    FMonitor: TMonitor;
    FTask: ITask;
    FWorker: TWorker;
  public
    procedure Run;
  end;
function CreateTask(Worker: TWorker): ITask;
implementation
procedure TWorker.Stop; begin end;
function TMonitor.Monitor(const Task: ITask): ITask; begin Result := Task; end;
function TMonitor.Monitor(const Pool: IPool): IPool; begin Result := Pool; end;
function CreateTask(Worker: TWorker): ITask; begin Result := nil; end;
procedure TForm.Run;
begin
  FTask := FMonitor.Monitor(CreateTask(TWorker.Create()));
  FTask.Stop; {u1}
  FTask := CreateTask(TWorker.Create);
  FTask.Stop; {u2}
  FWorker := TWorker.Create;
  FWorker.Stop; {u3}
end;
end.
)",
     {{"Stop", "d1", "u1"}, {"!Stop", "d2", "u1"}, {"Stop", "d1", "u2"}, {"!Stop", "d2", "u2"},
      {"Stop", "d2", "u3"}}},
};
// The later rows set a variable from a constructor and then use a member. The declared type
// decides: H is a THandler holding a TStackHandler, so H.Timeout is d1 although the descendant
// redeclares it as d2. In the same way FTask stays an ITask when TWorker.Create is merely an
// argument of the call assigned to it, so FTask.Stop is d1, while FWorker.Stop is d2. LContext
// gets its object through a class reference read from Server, yet OnBeforeRun is the one
// TServerContext inherits from TContext (d1), not the listener's own property (d2).
INSTANTIATE_TEST_SUITE_P(OtherUnitMembers, Binding, ::testing::ValuesIn(kOtherUnitMembers),
                         [](const auto& info) { return std::string(info.param.Title); });

// Parameters stay in their own routine's (or procedural type's) scope.
const TBindCase kParameterScopes[] = {
    {"MethodParameterOfAClassOfTheImplementation",
     {},
     R"(unit Main;
interface
implementation
type
  TA = class
    procedure Run(p: Integer); {d2}
  end;
  TB = class
    P: Integer; {d1}
    procedure Go;
  end;
procedure TA.Run(p: Integer);
begin
  p := 2; {u2}
end;
procedure TB.Go;
begin
  P := 1; {u1}
end;
end.
)",
     {{"P", "d1", "u1"}, {"!p", "d2", "u1"}, {"p", "d2", "u2"}}},
    {"ProceduralTypeParameterInsideARoutine",
     {},
     R"(unit Main;
interface
implementation
procedure Outer(Value: Integer); {d1}
type
  TCallback = procedure(Value: Integer) of object; {d2}
var
  X: Integer;
begin
  X := Value; {u1}
end;
end.
)",
     {{"Value", "d1", "u1"}, {"!Value", "d2", "u1"}}},
    // The arguments of a call through a value cast to a procedural type.
    {"ArgumentsOfACallThroughATypecastToAProceduralType",
     {},
     R"(unit Main;
interface
type
  TKind = (kCreate, kDestroy);
  TNotifyProc = procedure(Kind: TKind; const Name: string); {d1}
  TNotifyMeth = procedure(Kind: TKind; const Name: string) of object; {d2}
procedure Notify(Kind: TKind; const Name: string; P: Pointer; M: TMethod); {d3}
implementation
procedure Notify(Kind: TKind; const Name: string; P: Pointer; M: TMethod);
begin
  TNotifyProc(P)(Kind, Name); {u1}
  TNotifyMeth(M)(Kind, Name); {u2}
end;
end.
)",
     {{"!Kind", "d1", "u1"}, {"!Name", "d1", "u1"}, {"!Kind", "d2", "u2"}, {"!Name", "d2", "u2"},
      {"Kind", "d3", "u1"}, {"Name", "d3", "u1"}, {"Kind", "d3", "u2"}, {"Name", "d3", "u2"}}},
};
// Pascal names ignore case, so the parameter p of TA.Run and the field P of TB are one name. The
// body of TB.Go must reach the field (d1), and the negative check catches a parameter that
// outlives its routine. A use inside TA.Run counts for the declaration in the class (d2), not for
// the repeated heading. In the last row TNotifyProc(P)(Kind, Name) passes values of Notify's own
// parameters (d3); the procedural types name their parameters Kind and Name too, but those names
// describe the type and can never be referred to from a call.
INSTANTIATE_TEST_SUITE_P(ParameterScopes, Binding, ::testing::ValuesIn(kParameterScopes),
                         [](const auto& info) { return std::string(info.param.Title); });

// With statements over array elements, labels, conditional types and calls
// through interface-typed properties.
const TBindCase kOtherShapes[] = {
    {"WithOfOneStatementEndsWithIt",
     {},
     R"(unit Main;
interface
type
  TEditor = class
    procedure Run(const S: string);
  end;
  TForm = class
    Editor: TEditor;
    Visible: Boolean;
    property TriggerChars: string read FTrig; {d2}
  private
    FTrig: string;
  end;
  TProposal = class
  private
    FTrig: string;
  public
    property TriggerChars: string read FTrig; {d1}
    procedure KeyPress(Sender: TObject);
  end;
implementation
procedure TEditor.Run(const S: string); begin end;
procedure TProposal.KeyPress(Sender: TObject);
var
  F: TForm;
begin
  F := Sender as TForm;
  if F.Editor <> nil then
  begin
    with F.Editor do
      Run('x');
    if (Pos('a', TriggerChars) > 0) and not F.Visible then {u1}
      Exit;
  end;
end;
end.
)",
     {{"TriggerChars", "d1", "u1"}, {"!TriggerChars", "d2", "u1"}}},
    {"WithOverAnArrayElement",
     {},
     R"(unit Main;
interface
type
  TRec = record
    Field: Integer; {d1}
  end;
  TRecs = array of TRec;
implementation
procedure Work;
var
  A: array of TRec;
  B: TRecs;
  C: array[0..1, 0..1] of TRec;
begin
  with A[0] do
    Field := 1; {u1}
  with B[0] do
    Field := 2; {u2}
  with C[0, 1] do
    Field := 3; {u3}
  with C[1][0] do
    Field := 4; {u4}
end;
end.
)",
     {{"Field", "d1", "u1"}, {"Field", "d1", "u2"}, {"Field", "d1", "u3"}, {"Field", "d1", "u4"}}},
    {"LabelsOfGotoAndOfTheLabelledStatement",
     {},
     R"(unit Main;
interface
implementation
procedure Work(X: Boolean);
label
  Done, 10; {d1}
begin
  goto Done; {u1}
  if X then
    goto 10 {u2}
  else
    goto Done; {u3}
  Done:
  10: Work(X);
end;
end.
)",
     {{"Done", "d1", "u1"}, {"10", "d1", "u2"}, {"Done", "d1", "u3"}}},
    {"LocalTypedThroughAConditional",
     {},
     R"(unit Main;
interface
implementation
procedure Work;
var
  L: {$IFDEF X}TBytes{$ELSE}PByte{$ENDIF}; {d1}
begin
  L := nil; {u1}
end;
end.
)",
     {{"L", "d1", "u1"}}},
    {"CallThroughAnInterfaceTypedProperty",
     {},
     R"(unit Main;
interface
type
  ISQLGenerator = interface
    function GetSQL: string; {d1}
  end;
  TOther = class
    function GetSQL: string; {d2}
  end;
  TQuery = class
  private
    FGenerator: ISQLGenerator;
  public
    property Generator: ISQLGenerator read FGenerator;
    function Run: string;
  end;
implementation
function TOther.GetSQL: string; begin Result := ''; end;
function TQuery.Run: string;
begin
  Result := Generator.GetSQL; {u1}
end;
end.
)",
     {{"GetSQL", "d1", "u1"}, {"!GetSQL", "d2", "u1"}}},
    {"QualifierAfterAnOperandOfAnUnknownType",
     {},
     R"(unit Main;
interface
uses Vcl.Controls;
type
  TCol = class
  private
    FLayout: TLayout;
    FText: string;
  public
    function Same(Obj: TObject): Boolean;
    property Layout: TLayout read FLayout;
    property Text: string read FText;
  end;
implementation
function TCol.Same(Obj: TObject): Boolean;
var
  Other: TCol; {d1}
begin
  Other := TCol(Obj);
  Result := (Layout = Other.Layout) and
    (Text = Other.Text); {u1}
end;
end.
)",
     {{"Other", "d1", "u1"}}},
    {"OverloadImplementedWithATypeRenamedByAnAlias",
     {{"UnitB.pas", "unit UnitB;\ninterface\nuses Vcl.Graphics;\ntype\n  TCanvas = Vcl.Graphics.TCanvas;\n"
                    "implementation\nend.\n"}},
     R"(unit Main;
interface
uses Types, Vcl.Graphics;
type
  TCols = class
    procedure Paint(DC: HDC; R: TRect; H: Integer); overload; {d1}
    procedure Paint(Canvas: TCanvas; R: TRect; const Target: TPoint); overload; {d2}
  end;
implementation
uses UnitB;
procedure TCols.Paint(DC: HDC; R: TRect; H: Integer);
begin
end;
procedure TCols.Paint(Canvas: TCanvas; R: TRect; const Target: TPoint);
begin
  if IsRectEmpty(R) then {u1}
    Canvas.Free; {u2}
end;
end.
)",
     {{"R", "d2", "u1"}, {"!R", "d1", "u1"}, {"Canvas", "d2", "u2"}}},
    {"ExceptionRaisedAtAnAddress",
     {},
     R"(unit Main;
interface
implementation
procedure Run;
var
  Addr: Pointer;
  Obj: TObject; {d1}
begin
  Obj := nil;
  raise Obj at Addr; {u1}
end;
procedure Run2;
var
  Addr: Pointer;
  Obj: TObject; {d2}
begin
  Obj := nil;
  Run(procedure
    begin
      raise Obj at Addr; {u2}
    end);
end;
end.
)",
     {{"Obj", "d1", "u1"}, {"Obj", "d2", "u2"}}},
    {"OperandOfTheCastOfAWithHeader",
     {},
     R"(unit Main;
interface
type
  THeader = class;
  TColumns = class
    Count: Integer;
    FHeader: THeader;
    property Header: THeader read FHeader; {d3}
  end;
  THeader = class
    function GetColumns: TColumns;
    property Columns: TColumns read GetColumns; {d2}
  end;
  TTree = class
    FHeader: THeader;
    procedure Run;
    property Header: THeader read FHeader; {d1}
  end;
implementation
type
  TCracker = class(TColumns);
function THeader.GetColumns: TColumns; begin Result := nil; end;
procedure TTree.Run;
begin
  if Assigned(Header) then
  begin
    with TCracker(Header.Columns) do {u1}
    begin
      Count := 0;
    end;
    TCracker(Header.Columns).Count := 1; {u2}
  end;
end;
end.
)",
     {{"Header", "d1", "u1"}, {"!Header", "d3", "u1"}, {"Columns", "d2", "u1"}, {"Header", "d1", "u2"}, {"!Header", "d3", "u2"}}},
    {"FieldOfAnElementIndexedByAnExpression",
     {},
     R"(unit Main;
interface
type
  TEntry = record
    Node: Pointer; {d1}
    Top: Integer; {d2}
  end;
  TCache = array of TEntry;
  TTree = class
    FCache: TCache;
    function Find(L: Integer): Pointer;
    property Cache: TCache read FCache;
  end;
implementation
function TTree.Find(L: Integer): Pointer;
var
  Top: Integer;
begin
  Result := FCache[L].Node; {u1}
  Result := FCache[L - 1].Node; {u2}
  Top := FCache[High(FCache)].Top; {u3}
  Top := FCache[L + 1].Top; {u4}
  Top := Cache[High(Cache)].Top; {u5}
  Top := Cache[L].Top; {u6}
end;
end.
)",
     {{"Node", "d1", "u1"}, {"Node", "d1", "u2"}, {"Top", "d2", "u3"}, {"Top", "d2", "u4"},
      {"Top", "d2", "u5"}, {"Top", "d2", "u6"}}},
    {"HelperOfATypeRenamedByAnAlias",
     {{"Types.pas", R"(unit Types;
interface
type
  TCheckState = (csA, csB);
  TCheckStateHelper = record helper for TCheckState
    function IsDisabled: Boolean; {d1}
  end;
implementation
function TCheckStateHelper.IsDisabled: Boolean; begin Result := Self = csB; end;
end.
)"}},
     R"(unit Main;
interface
uses Types;
type
  TCheckState = Types.TCheckState;
  TTree = class
  private
    function GetCheckState(N: Integer): TCheckState;
    function GetDisabled(N: Integer): Boolean;
  public
    procedure Run;
    property CheckState[N: Integer]: TCheckState read GetCheckState; {d2}
    property IsDisabled[N: Integer]: Boolean read GetDisabled; {d3}
  end;
implementation
function TTree.GetCheckState(N: Integer): TCheckState; begin Result := csA; end;
function TTree.GetDisabled(N: Integer): Boolean; begin Result := False; end;
procedure TTree.Run;
var
  S: TCheckState;
begin
  if S.IsDisabled then Exit; {u1}
  if CheckState[1].IsDisabled then Exit; {u2}
  with Self do
    if CheckState[1].IsDisabled() then Exit; {u3}
end;
end.
)",
     {{"IsDisabled", "d1", "u1"}, {"!IsDisabled", "d3", "u1"}, {"IsDisabled", "d1", "u2"}, {"!IsDisabled", "d3", "u2"},
      {"CheckState", "d2", "u3"}, {"IsDisabled", "d1", "u3"}, {"!IsDisabled", "d3", "u3"}}},
    {"SelfInsideAWithOfACast",
     {},
     R"(unit Main;
interface
type
  TTree = class
  private
    FDelay: Integer;
  public
    procedure Assign(Source: TObject);
    property Delay: Integer read FDelay write FDelay; {d1}
  end;
implementation
procedure TTree.Assign(Source: TObject);
begin
  if Source is TTree then
    with Source as TTree do
    begin
      Self.Delay := 1; {u1}
    end;
  with TTree(Source) do
    Self.Delay := 2; {u2}
end;
end.
)",
     {{"Delay", "d1", "u1"}, {"Delay", "d1", "u2"}}},
    {"SelectorAfterAnIndexExpression",
     {},
     R"(unit Main;
interface
type
  TSpan = class
    FirstPos: Int64; {d1}
    function Size: Int64; {d3}
  end;
  TSpans = class
    function GetSpan(I: Integer): TSpan;
    property Span[I: Integer]: TSpan read GetSpan;
    property Items[I: Integer]: TSpan read GetSpan; default;
    function Size: Int64; {d4}
    procedure Add(FirstPos: Int64); {d2}
  end;
procedure Show(const Args: array of const);
implementation
procedure Show(const Args: array of const); begin end;
function TSpan.Size: Int64; begin Result := 0; end;
function TSpans.GetSpan(I: Integer): TSpan; begin Result := nil; end;
function TSpans.Size: Int64; begin Result := 0; end;
procedure TSpans.Add(FirstPos: Int64);
var
  I: Integer;
  A: array of TSpan;
begin
  I := 1;
  FirstPos := Span[I - 1].FirstPos; {u1}
  FirstPos := Span[I].Size + Span[I * 2].Size; {u2}
  Show([FirstPos, Span[I + 1].FirstPos]); {u3}
  FirstPos := A[I - 1].Size + Self[I - 1].Size; {u4}
  FirstPos := Span[I].FirstPos + Span[0 + I].FirstPos; {u5}
end;
end.
)",
     {{"FirstPos", "d1", "u1"}, {"Size", "d3", "u2"}, {"!Size", "d4", "u2"}, {"FirstPos", "d1", "u3"},
      {"FirstPos", "d2", "u3"}, {"Size", "d3", "u4"}, {"!Size", "d4", "u4"}, {"FirstPos", "d1", "u5"}}},
    // The variable of an "on" handler whose type another unit left unknown
    // is still the variable in the handler's statement.
    {"ExceptionVariableOfATypeOfAMissingUnit",
     {{"UnitE.pas", "unit UnitE;\ninterface\nuses SysUtils;\nfunction Failure: Exception;\nimplementation\n"
                    "function Failure: Exception; begin Result := nil; end;\nend.\n"}},
     R"(unit Main;
interface
uses SysUtils, UnitE;
type
  TForm = class
    procedure Log(const Msg: string); overload;
    procedure Log(const Msg: string; const Params: array of const); overload;
    procedure Run;
  end;
implementation
procedure TForm.Log(const Msg: string); begin end;
procedure TForm.Log(const Msg: string; const Params: array of const); begin end;
procedure TForm.Run;
begin
  try
    Run;
  except
    on E: Exception do {d1}
      Log(E.Message); {u1}
  end;
  try
    Run;
  except
    on E: Exception do {d2}
      Log('%s: %s', [E.ClassName, E.Message]); {u2}
  end;
end;
end.
)",
     {{"E", "d1", "u1"}, {"E", "d2", "u2"}}},
    // After a dereference of a variable of a type another unit left unknown
    // (NewAcl^), the next argument's names are found as usual.
    {"ArgumentsAfterADereferenceOfAnUnknownType",
     {},
     R"(unit Main;
interface
uses Windows;
implementation
function AddAll(Sid: Pointer): Boolean;
const
  ACL_REVISION = 2;
type
  ACE_HEADER = record
    AceType: Byte;
    AceFlags: Byte;
    AceSize: Word; {d1}
  end;
  PACE_HEADER = ^ACE_HEADER;
var
  TempAce: PACE_HEADER;
  NewAcl: PACL;
begin
  Result := AddAce(NewAcl^, ACL_REVISION, MAXDWORD, TempAce, TempAce.AceSize); {u1}
  Result := AddAce(NewAcl^, TempAce.AceSize); {u2}
  Result := AddAce(TempAce.AceSize); {u3}
  if not (GetAce(NewAcl^, 1, Pointer(TempAce)) and
          AddAce(NewAcl^, ACL_REVISION, MAXDWORD, TempAce, TempAce.AceSize)) {u4}
  then
    Exit;
end;
end.
)",
     {{"AceSize", "d1", "u1"}, {"AceSize", "d1", "u2"}, {"AceSize", "d1", "u3"}, {"AceSize", "d1", "u4"}}},
    // A member selected from what has no known type (LongRec of a unit not
    // parsed) is no local of its name.
    {"MemberOfATypecastToAnUnknownType",
     {},
     R"(unit Main;
interface
uses SysUtils;
implementation
procedure Work(var W: Cardinal);
var
  Hi: Byte; {d1}
begin
  LongRec(W).Hi := 0; {u1}
  W := LongRec(W).Hi; {u2}
  Hi := 1; {u3}
end;
end.
)",
     {{"!Hi", "d1", "u1"}, {"!Hi", "d1", "u2"}, {"Hi", "d1", "u3"}}},
    // A method named as a var argument elsewhere than in its own body is a
    // call (Exchange(Addr^, V)), not its result.
    {"FunctionPassedToAVarParameterOutsideItself",
     {},
     R"(unit Main;
interface
type
  PInt64 = ^Int64;
  TAligned = record
  private
    FData: Int64;
  public
    function Addr: PInt64; inline; {d1}
    function Add(Value: Int64): Int64;
  end;
function Exchange(var Addend: Int64; Value: Int64): Int64;
implementation
function Exchange(var Addend: Int64; Value: Int64): Int64; begin Result := Addend; end;
function TAligned.Addr: PInt64; begin Result := @FData; end;
function TAligned.Add(Value: Int64): Int64;
begin
  Result := Exchange(Addr^, Value) + Value; {u1}
  Result := Addr^; {u2}
end;
end.
)",
     {{"Addr", "d1", "u1"}, {"Addr", "d1", "u2"}}},
    // Members of a with header's record, named where an operand of another
    // type steers the expression (B <> LastIn.Reference).
    {"WithOverADereferencedPointerInsideAnExpression",
     {},
     R"(unit Main;
interface
type
  TRef = record
    PData: Pointer;
    Reference: NativeInt; {d1}
  end;
  PRing = ^TRing;
  TRing = packed record
    FirstIn: TRef;
    LastIn: TRef; {d2}
  end;
  TInterlockedEx = class
    class function CAS(const OldData: NativeInt; NewData: NativeInt; var Destination: NativeInt): Boolean; overload; static;
    class function CAS(const OldData: Pointer; NewData: Pointer; var Destination): Boolean; overload; static;
  end;
implementation
class function TInterlockedEx.CAS(const OldData: NativeInt; NewData: NativeInt; var Destination: NativeInt): Boolean; begin Result := False; end;
class function TInterlockedEx.CAS(const OldData: Pointer; NewData: Pointer; var Destination): Boolean; begin Result := False; end;
procedure Work(Ring: PRing);
var
  A, B: NativeInt;
begin
  with Ring^ do begin
    A := LastIn.Reference or 1;
    if (A <> 0) or (not TInterlockedEx.CAS(A, B, LastIn.Reference)) {u1}
    then
      Exit;
    if (B <> LastIn.Reference) or {u2}
       (A = 0) then
      Exit;
  end;
end;
end.
)",
     {{"Reference", "d1", "u1"}, {"LastIn", "d2", "u1"}, {"Reference", "d1", "u2"}, {"LastIn", "d2", "u2"}}},
};
// Many rows put a namesake one wrong step away. In SelectorAfterAnIndexExpression the line
// FirstPos := Span[I - 1].FirstPos names the parameter on the left and the field of TSpan on the
// right; u3 has both in one argument list, so it expects d1 and d2 together and carries no
// negative check. In WithOfOneStatementEndsWithIt the with ends at the semicolon after Run, so
// TriggerChars is the property of TProposal (d1), not of TForm (d2). In the row with the renamed
// TCanvas, UnitB's alias is the same type as the declaration's, so the body's R belongs to the
// second overload.
INSTANTIATE_TEST_SUITE_P(OtherShapes, Binding, ::testing::ValuesIn(kOtherShapes),
                         [](const auto& info) { return std::string(info.param.Title); });

// With statements over any expression: the members of the expression's type
// are found, and a namesake outside the with never wins.
const TBindCase kWithHeaders[] = {
    {"DereferencesOfACastAndOfACall",
     {},
     R"(unit Main;
interface
type
  PRec = ^TRec;
  TRec = record
    Alpha: Integer; {d1}
  end;
  TTrack = class
    Alpha: Integer; {d2}
    function GetRec: PRec;
    procedure Run(P: Pointer);
  end;
function GetRec: PRec;
implementation
function GetRec: PRec; begin Result := nil; end;
function TTrack.GetRec: PRec; begin Result := nil; end;
procedure TTrack.Run(P: Pointer);
begin
  with PRec(P)^ do Alpha := 1; {u1}
  with GetRec^ do Alpha := 2; {u2}
  with GetRec()^ do Alpha := 3; {u3}
  with TRec(P^) do Alpha := 4; {u4}
  with Main.GetRec^ do Alpha := 5; {u5}
  with Self.GetRec^ do Alpha := 6; {u6}
end;
end.
)",
     {{"Alpha", "d1", "u1"}, {"!Alpha", "d2", "u1"}, {"Alpha", "d1", "u2"}, {"!Alpha", "d2", "u2"},
      {"Alpha", "d1", "u3"}, {"!Alpha", "d2", "u3"}, {"Alpha", "d1", "u4"}, {"!Alpha", "d2", "u4"},
      {"Alpha", "d1", "u5"}, {"!Alpha", "d2", "u5"}, {"Alpha", "d1", "u6"}, {"!Alpha", "d2", "u6"}}},
    {"ElementsOfArraysAndOfIndexedProperties",
     {},
     R"(unit Main;
interface
type
  TItem = class
    Alpha: Integer; {d1}
  end;
  TRecItem = record
    Alpha: Integer; {d3}
  end;
  TItems = array of TItem;
  TTrack = class
    Alpha: Integer; {d2}
    Arr: TItems;
    Open: array of TItem;
    Recs: array[0..3] of TRecItem;
    function GetItem(I: Integer): TItem;
    procedure Twice(V: Integer);
    procedure Run(T: TTrack);
    property Items[I: Integer]: TItem read GetItem; default;
  end;
implementation
function TTrack.GetItem(I: Integer): TItem; begin Result := nil; end;
procedure TTrack.Twice(V: Integer); begin end;
procedure TTrack.Run(T: TTrack);
begin
  with T.Items[0] do Twice(Alpha); {u1}
  with Items[0] do Twice(Alpha); {u2}
  with T.Arr[0] do Twice(Alpha); {u3}
  with T.Open[0] do Twice(Alpha); {u4}
  with T.Recs[1] do Twice(Alpha); {u5}
  with T[0] do Twice(Alpha); {u6}
  with Self.Items[0] do Twice(Alpha); {u7}
end;
end.
)",
     {{"Alpha", "d1", "u1"}, {"!Alpha", "d2", "u1"}, {"Alpha", "d1", "u2"}, {"!Alpha", "d2", "u2"},
      {"Alpha", "d1", "u3"}, {"!Alpha", "d2", "u3"}, {"Alpha", "d1", "u4"}, {"!Alpha", "d2", "u4"},
      {"Alpha", "d3", "u5"}, {"!Alpha", "d2", "u5"}, {"Alpha", "d1", "u6"}, {"!Alpha", "d2", "u6"},
      {"Alpha", "d1", "u7"}, {"!Alpha", "d2", "u7"}}},
    {"ConstructorAndFunctionResults",
     {},
     R"(unit Main;
interface
type
  TWriter = class
    procedure AddString(const S: string); {d1}
    class function Make: TWriter;
  end;
  TBar = class
    procedure Run; {d3}
  end;
  TRec = record
    Alpha: Integer; {d5}
  end;
procedure AddString(const S: string); {d2}
procedure Run; {d4}
function GetBar: TBar;
function F(X: Integer): TRec;
var
  Alpha: Integer; {d6}
implementation
procedure TWriter.AddString(const S: string); begin end;
class function TWriter.Make: TWriter; begin Result := nil; end;
procedure TBar.Run; begin end;
procedure AddString(const S: string); begin end;
procedure Run; begin end;
function GetBar: TBar; begin Result := nil; end;
function F(X: Integer): TRec; begin end;
procedure Work(const S: string);
begin
  with TWriter.Create do AddString(S); {u1}
  with TWriter.Make do AddString(S); {u2}
  with TWriter.Create do
    try
      AddString(S); {u3}
    finally
      Free;
    end;
  with GetBar do Run; {u4}
  with GetBar() do Run; {u5}
  with F(1) do Alpha := 1; {u6}
  with F(Length(S)) do Alpha := 2; {u7}
end;
end.
)",
     {{"AddString", "d1", "u1"}, {"!AddString", "d2", "u1"}, {"AddString", "d1", "u2"}, {"!AddString", "d2", "u2"},
      {"AddString", "d1", "u3"}, {"!AddString", "d2", "u3"}, {"Run", "d3", "u4"}, {"!Run", "d4", "u4"},
      {"Run", "d3", "u5"}, {"!Run", "d4", "u5"}, {"Alpha", "d5", "u6"}, {"!Alpha", "d6", "u6"},
      {"Alpha", "d5", "u7"}, {"!Alpha", "d6", "u7"}}},
    // The innermost object of one type wins, named in one header or in two.
    {"SeveralObjectsOfOneType",
     {},
     R"(unit Main;
interface
type
  TRec = record
    X: Integer;
  end;
implementation
procedure Work;
var
  A: TRec; {d1}
  B: TRec; {d2}
begin
  with A, B do
    X := 1; {u1}
  with A do
    with B do
      X := 2; {u2}
  with B, A do
    X := 3; {u3}
end;
end.
)",
     {{"B.X", "d2", "u1"}, {"!A.X", "d1", "u1"}, {"B.X", "d2", "u2"}, {"!A.X", "d1", "u2"},
      {"A.X", "d1", "u3"}, {"!B.X", "d2", "u3"}}},
    {"ElementsOfAFieldOfAnAnonymousArrayType",
     {},
     R"(unit Main;
interface
type
  TExtra = record
    Offset: Integer; {d1}
  end;
  TTable = class
    A: array[0..5] of TExtra;
    M: array[0..1, 0..2] of TExtra;
    Offset: Integer; {d2}
  end;
implementation
procedure Work(T: TTable);
var
  I: Integer;
begin
  I := T.A[1].Offset; {u1}
  I := T.M[1, 2].Offset; {u2}
  I := T.M[1][2].Offset; {u3}
  with T do I := A[I].Offset; {u4}
end;
end.
)",
     {{"Offset", "d1", "u1"}, {"!Offset", "d2", "u1"}, {"Offset", "d1", "u2"}, {"!Offset", "d2", "u2"},
      {"Offset", "d1", "u3"}, {"!Offset", "d2", "u3"}, {"Offset", "d1", "u4"}, {"!Offset", "d2", "u4"}}},
    // Bounds named by constants: the field still has its element type.
    {"ElementsOfAFieldOfAnArrayWithNamedBounds",
     {},
     R"(unit Main;
interface
type
  TFontType = (ftA, ftB, ftC);
  TInfo = record
    iStyle: Integer; {d1}
  end;
  TInfoArray = class
    Ar: array[ftA..ftC] of TInfo;
  end;
  TProps = class
    FIArray: TInfoArray;
    iStyle: Integer; {d2}
    procedure Run;
  end;
implementation
procedure TProps.Run;
var
  I: TFontType;
begin
  I := ftA;
  with FIArray.Ar[I] do
    iStyle := 1; {u1}
  with Self.FIArray.Ar[ftB] do
    iStyle := 1; {u2}
  with FIArray do
    with Ar[ftB] do
      iStyle := 1; {u3}
  iStyle := FIArray.Ar[ftC].iStyle; {u4}
end;
end.
)",
     {{"iStyle", "d1", "u1"}, {"!iStyle", "d2", "u1"}, {"iStyle", "d1", "u2"}, {"!iStyle", "d2", "u2"},
      {"iStyle", "d1", "u3"}, {"!iStyle", "d2", "u3"}, {"iStyle", "d1", "u4"}, {"iStyle", "d2", "u4"}}},
    // Self inside a with names the routine's object, whatever the with opens.
    {"SelfInsideAWithOfAnotherClass",
     {},
     R"(unit Main;
interface
type
  TData = class
    Port: Integer; {d2}
    Owner: TObject;
  end;
  TServer = class
    Port: Integer;
    DefaultPort: Integer; {d1}
    Data: TData;
    procedure Run(O: TObject);
  end;
implementation
procedure TServer.Run(O: TObject);
begin
  with TData(O) do
    Port := Self.DefaultPort; {u1}
  with TData(O) do
    Port := self.DefaultPort + Self.Port; {u2}
  with Data do
    Port := Self.DefaultPort; {u3}
end;
end.
)",
     {{"DefaultPort", "d1", "u1"}, {"Port", "d2", "u1"}, {"DefaultPort", "d1", "u2"}, {"DefaultPort", "d1", "u3"},
      {"Port", "d2", "u3"}}},
    {"AWithOfOneStatementEndsWithIt",
     {},
     R"(unit Main;
interface
type
  PRec = ^TRec;
  TRec = record
    Kind: Integer; {d1}
    Size: Integer;
  end;
  TTrack = class
    Kind: Integer; {d2}
    procedure Run(P: PRec; X: Boolean);
  end;
implementation
procedure TTrack.Run(P: PRec; X: Boolean);
var
  Y: Boolean;
begin
  if X then with P^ do Y := Size in [1, 2]; Kind := 0; {u1}
  if X then with P^ do Y := (Size + 1) in [1, 2]; Kind := 1; {u2}
  with P^ do Y := Size = 1; Kind := 2; {u3}
  if X then with P^ do Kind := 3 else Kind := 4; {u4}
  while X do with P^ do Y := Size in [1]; {u5}
  Kind := 5; {u6}
end;
end.
)",
     {{"Kind", "d2", "u1"}, {"!Kind", "d1", "u1"}, {"Kind", "d2", "u2"}, {"!Kind", "d1", "u2"},
      {"Kind", "d2", "u3"}, {"!Kind", "d1", "u3"}, {"Kind", "d1", "u4"}, {"Kind", "d2", "u4"},
      {"Kind", "d2", "u6"}, {"!Kind", "d1", "u6"}}},
};
// A with over several objects nests them from left to right, so the last one is searched first:
// with A, B gives B.X on u1, and with B, A gives A.X on u3. Both variables have the type TRec, so
// a check on X alone could not tell them apart, hence the instance in the name. In the last row
// several statements share a line. On u4 the with covers Kind := 3, which is the record's d1,
// while the else belongs to the if and its Kind is the class's d2, so both are expected there. On
// u1 Kind := 0 follows the semicolon and is d2.
INSTANTIATE_TEST_SUITE_P(WithHeaders, Binding, ::testing::ValuesIn(kWithHeaders),
                         [](const auto& info) { return std::string(info.param.Title); });

// What a routine declares inside itself is gone after its end: a later
// routine sees the names around it.
const TBindCase kLocalScopes[] = {
    {"LocalsOfAnEarlierRoutine",
     {},
     R"(unit Main;
interface
type
  TDoc = class
    procedure Save(A, B: Integer); {d1}
    procedure First;
    procedure Second;
    procedure Third;
  end;
  TKind = (kOne, kTwo); {d4}
const
  Limit = 10; {d6}
procedure Save(A, B: Integer); {d3}
implementation
var
  Count: Integer; {d8}
procedure Save(A, B: Integer); begin end;
procedure TDoc.Save(A, B: Integer); begin end;
procedure TDoc.First;
type
  TKind = (lkOne, lkTwo); {d5}
const
  Limit = 20; {d7}
var
  Count: Integer; {d9}
  procedure Save(A, B: Integer); {d2}
    procedure Inner; {d10}
    begin
    end;
  begin
    Inner;
  end;
  procedure Other;
  begin
    Save(1, 2); {u1}
  end;
  procedure Load(A: Integer); {d12}
  begin
  end;
  function Fact(N: Integer): Integer; {d13}
  begin
    if N > 1 then Result := N * Fact(N - 1) else Result := 1; {u9}
  end;
begin
  Save(1, 2); {u2}
  Count := Limit + Ord(High(TKind)); {u3}
end;
procedure TDoc.Second;
begin
  Load(1); {u8}
  Save(1, 2); {u4}
  Count := Limit + Ord(High(TKind)); {u5}
end;
procedure Inner; {d11}
begin
end;
procedure TDoc.Third;
begin
  Inner; {u6}
end;
procedure Plain;
begin
  Save(1, 2); {u7}
end;
end.
)",
     {{"Save", "d2", "u1"}, {"!Save", "d1", "u1"}, {"Save", "d2", "u2"}, {"!Save", "d1", "u2"},
      {"Count", "d9", "u3"}, {"Limit", "d7", "u3"}, {"TKind", "d5", "u3"},
      {"Save", "d1", "u4"}, {"!Save", "d2", "u4"}, {"Count", "d8", "u5"}, {"!Count", "d9", "u5"},
      {"Limit", "d6", "u5"}, {"!Limit", "d7", "u5"}, {"TKind", "d4", "u5"}, {"!TKind", "d5", "u5"},
      {"Inner", "d11", "u6"}, {"!Inner", "d10", "u6"}, {"Save", "d3", "u7"}, {"!Save", "d2", "u7"},
      {"!Load", "d12", "u8"}, {"Fact", "d13", "u9"}}},
};
INSTANTIATE_TEST_SUITE_P(LocalScopes, Binding, ::testing::ValuesIn(kLocalScopes),
                         [](const auto& info) { return std::string(info.param.Title); });

// A generic type's parameter named like a declared type is the parameter
// inside the generic, in its declaration and in its methods; the type keeps
// the names outside.
const TBindCase kGenericParameterNames[] = {
    {"ParameterNamedLikeAClass",
     {},
     R"(unit Main;
interface
type
  TEvent = class {d1}
    Name: string; {d2}
  end;
  TQueue<TEvent> = class {u1}
    FItem: TEvent; {u2}
    function Peek: TEvent; {u3}
  end;
  TPair<TKey, TEvent> = record
    Key: TKey;
    Value: TEvent; {u4}
  end;
procedure Use(E: TEvent); {u5}
implementation
function TQueue<TEvent>.Peek: TEvent; {u6}
var
  E: TEvent; {u7}
begin
  E := FItem;
  Result := E;
end;
procedure Use(E: TEvent); {u8}
var
  Q: TQueue<TEvent>; {u9}
begin
  E.Name := ''; {u10}
end;
end.
)",
     {{"!TEvent", "d1", "u1"}, {"!TEvent", "d1", "u2"}, {"!TEvent", "d1", "u3"}, {"!TEvent", "d1", "u4"},
      {"TEvent", "d1", "u5"}, {"!TEvent", "d1", "u6"}, {"!TEvent", "d1", "u7"}, {"TEvent", "d1", "u8"},
      {"TEvent", "d1", "u9"}, {"Name", "d2", "u10"}}},
};
// TEvent changes its meaning several times in one unit. In the heading of TQueue, its field, its
// method and the local variable of Peek it is the parameter, so the class gets no reference from
// u1, u2, u3, u6 and u7; in TPair it is the second parameter, and u4 is checked in the same way.
// Outside the generics it is the class again, also as the type argument in TQueue<TEvent> on u9,
// which stands between two uses of the generic's own name for it. E.Name on u10 reaches d2 only if
// E was typed by the class.
INSTANTIATE_TEST_SUITE_P(GenericParameterNames, Binding, ::testing::ValuesIn(kGenericParameterNames),
                         [](const auto& info) { return std::string(info.param.Title); });

// Overloads: the one the compiler calls.
const TBindCase kOverloads[] = {
    {"SetsAndScalarsAgainstOpenArrays",
     {},
     R"(unit Main;
interface
type
  TClient = class
    procedure SendCmd(const S: string; Code: SmallInt); overload; {d1}
    procedure SendCmd(const S: string; const Codes: array of SmallInt); overload; {d2}
    procedure Pick(const S: string; const Codes: array of SmallInt); overload; {d3}
    procedure Pick(const S: string; Code: SmallInt); overload; {d4}
    procedure Run;
  end;
implementation
procedure TClient.SendCmd(const S: string; Code: SmallInt); begin end;
procedure TClient.SendCmd(const S: string; const Codes: array of SmallInt); begin end;
procedure TClient.Pick(const S: string; const Codes: array of SmallInt); begin end;
procedure TClient.Pick(const S: string; Code: SmallInt); begin end;
procedure TClient.Run;
begin
  SendCmd('USER x', [230, 331]); {u1}
  SendCmd('x', 5); {u2}
  Pick('x', 5); {u3}
  Pick('x', [5]); {u4}
end;
end.
)",
     {{"SendCmd", "d2", "u1"}, {"!SendCmd", "d1", "u1"}, {"SendCmd", "d1", "u2"}, {"!SendCmd", "d2", "u2"},
      {"Pick", "d4", "u3"}, {"!Pick", "d3", "u3"}, {"Pick", "d3", "u4"}, {"!Pick", "d4", "u4"}}},
    {"IndexedStringIsAChar",
     {},
     R"(unit Main;
interface
implementation
procedure Put(C: Char); overload; begin end; {d1}
procedure Put(const S: string); overload; begin end; {d2}
procedure Run(const S: string);
begin
  Put(S[1]); {u1}
  Put(S); {u2}
end;
end.
)",
     {{"Put", "d1", "u1"}, {"!Put", "d2", "u1"}, {"Put", "d2", "u2"}, {"!Put", "d1", "u2"}}},
    {"StringArgumentsAgainstACharParameter",
     {},
     R"(unit Main;
interface
type
  IEncoding = interface
  end;
implementation
function ToBytes(const S: string; Enc: IEncoding = nil): TBytes; overload; begin end; {d1}
function ToBytes(const S: string; Len: Integer; Index: Integer = 1; Enc: IEncoding = nil): TBytes; overload; begin end;
function ToBytes(const C: Char; Enc: IEncoding = nil): TBytes; overload; begin end; {d2}
function ToBytes(const I: Integer): TBytes; overload; begin end;
function ModeText: string; begin Result := 'octet'; end;
procedure Run(const S: string);
var B: TBytes;
begin
  B := ToBytes('Error IP'); {u1}
  B := ToBytes(ModeText); {u2}
  B := ToBytes(':' + S + ':'); {u3}
  B := ToBytes('x'); {u4}
end;
end.
)",
     {{"ToBytes", "d1", "u1"}, {"!ToBytes", "d2", "u1"}, {"ToBytes", "d1", "u2"}, {"!ToBytes", "d2", "u2"},
      {"ToBytes", "d1", "u3"}, {"!ToBytes", "d2", "u3"}, {"ToBytes", "d2", "u4"}, {"!ToBytes", "d1", "u4"}}},
    {"ArgumentsOnTheLinesAfterTheName",
     {},
     R"(unit Main;
interface
type
  TFlags = set of (fSeen, fDeleted);
  TServer = class
    procedure DoSendReply(const AData: string); overload;
    procedure DoSendReply(const AFormat: string; const Args: array of const); overload; {d1}
    procedure Run(N: Integer; const S: string);
  end;
function FlagText(F: TFlags): string;
implementation
procedure TServer.DoSendReply(const AData: string); begin end;
procedure TServer.DoSendReply(const AFormat: string; const Args: array of const); begin end;
function FlagText(F: TFlags): string; begin Result := ''; end;
procedure TServer.Run(N: Integer; const S: string);
begin
  DoSendReply('* %d FETCH (FLAGS (%s) UID %s)', {u1}
    [N+1, FlagText([]), S]); {u2}
end;
end.
)",
     {{"DoSendReply", "d1", "u1"}, {"!DoSendReply", "d1", "u2"}}},
    {"InheritedOverloadedConstructorWithACallArgument",
     {{"Exc.pas", R"(unit Exc;
interface
type
  EBase = class(Exception)
  public
    constructor Create(const AMsg: string); overload; virtual; {d1}
  end;
  EResolverError = class(EBase);
function GetErrorStr(const Code, Id: Integer): string;
implementation
constructor EBase.Create(const AMsg: string); begin end;
function GetErrorStr(const Code, Id: Integer): string; begin Result := ''; end;
end.
)"}},
     R"(unit Main;
interface
implementation
uses Exc;
procedure Run;
begin
  raise EResolverError.Create(GetErrorStr(7, 3)); {u1}
end;
end.
)",
     {{"Create", "d1", "u1"}}},
    {"ComparisonsAsArguments",
     {},
     R"(unit Main;
interface
type
  TList = class
    Count: Integer;
  end;
  TDecoder = class
    FLengths: TList;
    procedure Check(B: Boolean; const M, S: string); overload; virtual; {d1}
    procedure Check(B: Boolean; const M: string; Code: Integer); overload; virtual;
    procedure Run;
  end;
implementation
procedure TDecoder.Check(B: Boolean; const M, S: string); begin end;
procedure TDecoder.Check(B: Boolean; const M: string; Code: Integer); begin end;
procedure TDecoder.Run;
begin
  Check(FLengths.Count > 1, 'SequenceEnded', 'Not in a Sequence'); {u1}
  Check(FLengths.Count < 1, 'ReadEnum', 'Length should not be 0'); {u2}
end;
end.
)",
     {{"Check", "d1", "u1"}, {"Check", "d1", "u2"}}},
    {"ArgumentOfATypeKnownHereOnlyByName",
     {{"Streams.pas", R"(unit Streams;
interface
type
  TStream = class
  end;
implementation
end.
)"},
      {"Glob.pas", R"(unit Glob;
interface
uses Streams;
type
  TBytes = array of Byte;
function Len(const B: TBytes; const L: Integer = -1; const I: Integer = 0): Integer; overload; {d1}
function Len(const S: TStream; const L: Int64 = -1): Int64; overload; {d2}
implementation
function Len(const B: TBytes; const L: Integer = -1; const I: Integer = 0): Integer; begin Result := 0; end;
function Len(const S: TStream; const L: Int64 = -1): Int64; begin Result := 0; end;
end.
)"}},
     R"(unit Main;
interface
uses Classes, Glob;
type
  TDecoder = class
    procedure Decode(ASrcStream: TStream; const ABytes: Integer = -1);
  end;
implementation
procedure TDecoder.Decode(ASrcStream: TStream; const ABytes: Integer = -1);
var
  N: Int64;
begin
  N := Len(ASrcStream, ABytes); {u1}
end;
end.
)",
     {{"Len", "d2", "u1"}, {"!Len", "d1", "u1"}}},
    {"TypecastsAndAliases",
     {},
     R"(unit Main;
interface
type
  TStreamSize = Int64;
implementation
procedure Write(B: Byte); overload; begin end; {d1}
procedure Write(const B: TBytes); overload; begin end; {d2}
procedure Write(I: Integer); overload; begin end;
function MinOf(A, B: Integer): Integer; overload; begin Result := A; end; {d3}
function MinOf(A, B: Int64): Int64; overload; begin Result := A; end; {d4}
function MaxOf(A, B: Int64): Int64; overload; begin Result := A; end; {d5}
function MaxOf(A, B: Integer): Integer; overload; begin Result := A; end; {d6}
function ToInt(const S: string): Integer; overload; begin Result := 0; end;
function ToInt(const S: string; Default: Integer): Integer; overload; begin Result := Default; end;
procedure Run(Port: Integer; Len, Pos: TStreamSize);
begin
  Write(Byte(4)); {u1}
  Write(Byte(ToInt('1'))); {u4}
  Port := MinOf(Port, Len); {u2}
  Port := MaxOf(Len - Pos, Port); {u3}
end;
end.
)",
     {{"Write", "d1", "u1"}, {"!Write", "d2", "u1"}, {"MinOf", "d4", "u2"}, {"!MinOf", "d3", "u2"},
      {"MaxOf", "d5", "u3"}, {"!MaxOf", "d6", "u3"}, {"Write", "d1", "u4"}, {"!Write", "d2", "u4"}}},
    {"OverridesOfOverloadsWithoutTheDirective",
     {{"Stack.pas", R"(unit Stack;
interface
type
  TStack = class
    function HostToNetwork(AValue: Word): Word; overload; virtual; abstract;
    function HostToNetwork(AValue: Cardinal): Cardinal; overload; virtual; abstract;
    function HostToNetwork(AValue: UInt64): UInt64; overload; virtual; abstract;
  end;
implementation
end.
)"}},
     R"(unit Main;
interface
uses Stack;
type
  TStackPosix = class(TStack)
    function HostToNetwork(AValue: Word): Word; override; {d1}
    function HostToNetwork(AValue: Cardinal): Cardinal; override; {d2}
    function HostToNetwork(AValue: UInt64): UInt64; override; {d3}
  end;
implementation
function TStackPosix.HostToNetwork(AValue: Word): Word;
begin
  Result := AValue; {u1}
end;
function TStackPosix.HostToNetwork(AValue: Cardinal): Cardinal;
begin
  Result := AValue; {u2}
end;
function TStackPosix.HostToNetwork(AValue: UInt64): UInt64;
begin
  Result := AValue; {u3}
end;
end.
)",
     {{"AValue", "d1", "u1"}, {"AValue", "d2", "u2"}, {"!AValue", "d1", "u2"}, {"AValue", "d3", "u3"},
      {"!AValue", "d1", "u3"}}},
    {"RedeclarationsInDescendants",
     {},
     R"(unit Main;
interface
type
  TBase = class
    constructor Create(AOwner: TObject); virtual; {d1}
    procedure Stop(Force: Boolean); overload; virtual; {d3}
    procedure Stop; overload;
  end;
  TMid = class(TBase)
    constructor Create(AOwner: TObject); reintroduce; overload; {d2}
    constructor Create(AOwner: TObject; Extra: Integer); reintroduce; overload;
  end;
  TLeaf = class(TMid)
  end;
  TEnc = class(TBase)
    procedure Stop(Force: Boolean); overload; override; {d4}
    procedure Run;
  end;
implementation
constructor TBase.Create(AOwner: TObject); begin end;
procedure TBase.Stop(Force: Boolean); begin end;
procedure TBase.Stop; begin end;
constructor TMid.Create(AOwner: TObject); begin end;
constructor TMid.Create(AOwner: TObject; Extra: Integer); begin end;
procedure TEnc.Stop(Force: Boolean); begin end;
procedure TEnc.Run;
var O: TObject;
begin
  O := TLeaf.Create(nil); {u1}
  Stop(False); {u2}
end;
end.
)",
     {{"Create", "d2", "u1"}, {"!Create", "d1", "u1"}, {"Stop", "d4", "u2"}, {"!Stop", "d3", "u2"}}},
    {"RecordsReturnedByCalls",
     {},
     R"(unit Main;
interface
type
  TValue = packed record
    Data: Integer;
    constructor Create(const Values: array of const);
    class function From(I: Integer): TValue; static;
    class operator Implicit(const A: TObject): TValue;
  end;
  IWorker = interface
  end;
  TItem = class(TInterfacedObject, IWorker)
    constructor Create(Id: Integer);
  end;
  TTaskProc = procedure(const S: string);
  TPort = class
    procedure Send(Id: Word; Data: array of const); overload; {d1}
    procedure Send(Id: Word; Data: TValue); overload; {d2}
    procedure Post(P: Pointer; Data: array of const); overload; {d3}
    procedure Post(P: Pointer; Data: TValue); overload; {d4}
    procedure Post(const S: string; Data: array of const); overload;
    procedure Post(const S: string; Data: TValue); overload; {d5}
    procedure Run(const Items: array of const);
  end;
function MakeValue: TValue;
function Start(Worker: TTaskProc): Integer; overload; {d6}
function Start(const Worker: IWorker): Integer; overload; {d7}
implementation
constructor TValue.Create(const Values: array of const); begin Data := 0; end;
class function TValue.From(I: Integer): TValue; begin Result.Data := I; end;
class operator TValue.Implicit(const A: TObject): TValue; begin Result.Data := 0; end;
procedure TPort.Post(P: Pointer; Data: array of const); begin end;
procedure TPort.Post(P: Pointer; Data: TValue); begin end;
procedure TPort.Post(const S: string; Data: array of const); begin end;
procedure TPort.Post(const S: string; Data: TValue); begin end;
function MakeValue: TValue; begin Result.Data := 1; end;
constructor TItem.Create(Id: Integer); begin end;
function Start(Worker: TTaskProc): Integer; begin Result := 0; end;
function Start(const Worker: IWorker): Integer; begin Result := 1; end;
procedure TPort.Send(Id: Word; Data: array of const);
begin
  Send(Id, TValue.Create(Data)); {u6}
end;
procedure TPort.Send(Id: Word; Data: TValue); begin end;
procedure TPort.Run(const Items: array of const);
begin
  Send(1, TValue.Create(Items)); {u1}
  Send(2, TValue.From(3)); {u2}
  Send(3, MakeValue); {u3}
  Send(4, [1, 2]); {u4}
  Send(5, TItem.Create(1)); {u5}
  Post(@TPort.Run, TItem.Create(1)); {u7}
  Start(TItem.Create(2)); {u8}
end;
end.
)",
     {{"Send", "d2", "u1"}, {"!Send", "d1", "u1"}, {"Send", "d2", "u2"}, {"!Send", "d1", "u2"},
      {"Send", "d2", "u3"}, {"!Send", "d1", "u3"}, {"Send", "d1", "u4"}, {"!Send", "d2", "u4"},
      {"Send", "d2", "u5"}, {"!Send", "d1", "u5"}, {"Send", "d2", "u6"}, {"!Send", "d1", "u6"},
      {"Post", "d4", "u7"}, {"!Post", "d3", "u7"}, {"!Post", "d5", "u7"},
      {"Start", "d7", "u8"}, {"!Start", "d6", "u8"}}},
    {"CallResultsAsArguments",
     {},
     R"(unit Main;
interface
implementation
procedure Put(B: Boolean); overload; begin end; {d1}
procedure Put(V: Integer); overload; begin end; {d2}
procedure Put(const S: string); overload; begin end; {d3}
procedure Put(I: Integer; const S: string); overload; begin end; {d4}
procedure Put(I: Integer; V: Integer); overload; begin end; {d5}
function Part(const S: string; From, Count: Integer): string; begin Result := S; end;
procedure Run(const S: string; N: Integer);
begin
  Put(Copy(S, N + 1, N)); {u1}
  Put(Part(S, 1, N)); {u2}
  Put(N, Copy(S, 2, N)); {u3}
  Put(Length(Copy(S, 1, N))); {u4}
end;
end.
)",
     {{"Put", "d3", "u1"}, {"!Put", "d2", "u1"}, {"Put", "d3", "u2"}, {"!Put", "d2", "u2"},
      {"Put", "d4", "u3"}, {"!Put", "d5", "u3"}, {"Put", "d2", "u4"}, {"!Put", "d3", "u4"}}},
    {"SelfPassedToOverloads",
     {},
     R"(unit Main;
interface
type
  ITask = interface
  end;
  IPool = interface
  end;
  IMonitor = interface
    function Monitor(const P: IPool): IPool;
    function Detach(const P: IPool): IPool;
  end;
  TMonitor = class(TInterfacedObject, IMonitor)
    function Monitor(const T: ITask): ITask; overload; {d1}
    function Monitor(const P: IPool): IPool; overload; {d2}
    function Detach(const P: IPool): IPool; {d3}
  end;
implementation
function TMonitor.Monitor(const T: ITask): ITask; begin Result := T; end;
function TMonitor.Monitor(const P: IPool): IPool; begin Result := P; end;
function TMonitor.Detach(const P: IPool): IPool; begin Result := P; end;
type
  TPool = class(TInterfacedObject, IPool)
    procedure Watch(const M: IMonitor);
  end;
procedure Take(const T: ITask); overload; begin end; {d4}
procedure Take(const P: IPool); overload; begin end; {d5}
procedure TPool.Watch(const M: IMonitor);
begin
  M.Monitor(Self); {u3}
  Take(Self); {u4}
end;
procedure Run(const M: IMonitor; const P: IPool);
begin
  M.Monitor(P); {u1}
  M.Detach(P); {u2}
end;
end.
)",
     {{"Monitor", "d2", "u1"}, {"!Monitor", "d1", "u1"}, {"Detach", "d3", "u2"}, {"Monitor", "d2", "u3"},
      {"!Monitor", "d1", "u3"}, {"Take", "d5", "u4"}, {"!Take", "d4", "u4"}}},
    {"RoutinesPassedToProceduralParameters",
     {},
     R"(unit Main;
interface
type
  TSimple = reference to procedure(const Input: Integer; var Output: Integer);
  TStage = reference to procedure(const Input, Output: TObject);
  TStageEx = reference to procedure(const Input, Output: TObject; const Task: IInterface);
  TEvent = procedure(Sender: TObject) of object;
  TPipe = class
    function Stage(S: TSimple; Config: Integer = 0): TPipe; overload; {d1}
    function Stage(S: TStage; Config: Integer = 0): TPipe; overload; {d2}
    function Stage(S: TStageEx; Config: Integer = 0): TPipe; overload; {d3}
    procedure Hook(E: TEvent); overload; {d4}
    procedure Hook(const Name: string); overload; {d5}
    function Stages(const S: array of TSimple): TPipe; overload; {d6}
    function Stages(const S: array of TStage): TPipe; overload; {d7}
    procedure Worker(const Input, Output: TObject; const Task: IInterface);
    procedure Click(Sender: TObject);
    procedure Run(const All: array of TStage);
  end;
implementation
function TPipe.Stage(S: TSimple; Config: Integer): TPipe; begin Result := Self; end;
function TPipe.Stage(S: TStage; Config: Integer): TPipe; begin Result := Self; end;
function TPipe.Stage(S: TStageEx; Config: Integer): TPipe; begin Result := Self; end;
procedure TPipe.Hook(E: TEvent); begin end;
procedure TPipe.Hook(const Name: string); begin end;
procedure TPipe.Worker(const Input, Output: TObject; const Task: IInterface); begin end;
procedure TPipe.Click(Sender: TObject); begin end;
function TPipe.Stages(const S: array of TSimple): TPipe; begin Result := Self; end;
function TPipe.Stages(const S: array of TStage): TPipe; begin Result := Self; end;
procedure TPipe.Run(const All: array of TStage);
begin
  Stages(All); {u4}
  Stage(Worker, 1); {u1}
  Stage(Worker); {u2}
  Hook(Click); {u3}
end;
end.
)",
     {{"Stage", "d3", "u1"}, {"!Stage", "d1", "u1"}, {"!Stage", "d2", "u1"}, {"Stage", "d3", "u2"},
      {"!Stage", "d1", "u2"}, {"Hook", "d4", "u3"}, {"!Hook", "d5", "u3"}, {"Stages", "d7", "u4"},
      {"!Stages", "d6", "u4"}}},
    {"AsCastArguments",
     {},
     R"(unit Main;
interface
type
  IEnum = interface
  end;
  IColl = interface(IEnum)
  end;
function Each(const E: IEnum): Integer; overload; {d1}
function Each(const C: IColl): Integer; overload; {d2}
implementation
function Each(const E: IEnum): Integer; begin Result := 0; end;
function Each(const C: IColl): Integer;
begin
  Result := Each(C as IEnum); {u1}
  Result := Each(C); {u2}
end;
end.
)",
     {{"Each", "d1", "u1"}, {"!Each", "d2", "u1"}, {"Each", "d2", "u2"}, {"!Each", "d1", "u2"}}},
    {"UnknownNameAgainstArrayOfConst",
     {},
     R"(unit Main;
interface
type
  TValue = record
    Data: Integer;
  end;
  TPort = class(TUnknownThread)
    procedure Send(Id: Word); overload;
    procedure Send(Id: Word; Data: array of const); overload; {d1}
    procedure Send(Id: Word; Data: TValue); overload; {d2}
    procedure Run;
  end;
implementation
procedure TPort.Send(Id: Word); begin end;
procedure TPort.Send(Id: Word; Data: array of const); begin end;
procedure TPort.Send(Id: Word; Data: TValue); begin end;
procedure TPort.Run;
begin
  Send(1, ThreadID); {u1}
  Send(2, [ThreadID]); {u2}
end;
end.
)",
     {{"Send", "d2", "u1"}, {"!Send", "d1", "u1"}, {"Send", "d1", "u2"}, {"!Send", "d2", "u2"}}},
    {"InheritedConstructorCallsAsArguments",
     {},
     R"(unit Main;
interface
type
  IWorker = interface
  end;
  TWorker = class(TInterfacedObject, IWorker)
  end;
  TTimed = class(TWorker)
  end;
  TProc0 = procedure;
function Start(P: TProc0; const Name: string = ''): Integer; overload; {d1}
function Start(const W: IWorker; const Name: string = ''): Integer; overload; {d2}
implementation
function Start(P: TProc0; const Name: string): Integer; begin Result := 0; end;
function Start(const W: IWorker; const Name: string): Integer; begin Result := 1; end;
procedure Run;
begin
  Start(TTimed.Create(), 'x'); {u1}
  Start(TWorker.Create); {u2}
end;
end.
)",
     {{"Start", "d2", "u1"}, {"!Start", "d1", "u1"}, {"Start", "d2", "u2"}, {"!Start", "d1", "u2"}}},
    // A generic of a unit not parsed, in a property's type, leaves the
    // names of its arguments as they were: Integer stays System's.
    {"ImplementationsOfOverloadsAfterAGenericOfAMissingUnit",
     {},
     R"(unit Main;
interface
uses SysUtils;
type
  TValue = record
    Data: Integer;
    class operator Implicit(const A: Integer): TValue;
  end;
  TContainer = class
  strict protected
    function GetItem(Idx: Integer): TValue; overload; {d1}
    function GetItem(const Name: string): TValue; overload; {d2}
    function GetItem(const Param: TValue): TValue; overload; {d3}
  public
    property Item[Idx: Integer]: TValue read GetItem; default;
  end;
  TMessage = record
  strict private
    FProc: TProc<Integer>;
  public
    property Proc: TProc<Integer> read FProc;
  end;
implementation
class operator TValue.Implicit(const A: Integer): TValue; begin Result.Data := A; end;
function TContainer.GetItem(Idx: Integer): TValue;
begin
  Result := Idx; {u1}
end;
function TContainer.GetItem(const Name: string): TValue;
begin
  Result := Length(Name); {u2}
end;
function TContainer.GetItem(const Param: TValue): TValue;
begin
  Result := Param; {u3}
end;
end.
)",
     {{"Idx", "d1", "u1"}, {"Name", "d2", "u2"}, {"Param", "d3", "u3"}}},
    // An argument whose first operand is Boolean is a Boolean, however
    // many operands of other types follow.
    {"BooleanArgumentOfSeveralOperands",
     {{"UnitS.pas", R"(unit UnitS;
interface
function IFF(Condit: Boolean; const IfTrue, IfFalse: string): string; overload;
function IFF(Condit: Boolean; IfTrue, IfFalse: Integer): Integer; overload; {d1}
function IFF(Condit: Boolean; IfTrue, IfFalse: Cardinal): Cardinal; overload; {d2}
function IFF(Condit: Boolean; IfTrue, IfFalse: Real): Real; overload;
function IFF(Condit: Boolean; IfTrue, IfFalse: Boolean): Boolean; overload;
function IFF(Condit: Boolean; IfTrue, IfFalse: Pointer): Pointer; overload;
implementation
function IFF(Condit: Boolean; const IfTrue, IfFalse: string): string; begin Result := IfTrue; end;
function IFF(Condit: Boolean; IfTrue, IfFalse: Integer): Integer; begin Result := IfTrue; end;
function IFF(Condit: Boolean; IfTrue, IfFalse: Cardinal): Cardinal; begin Result := IfTrue; end;
function IFF(Condit: Boolean; IfTrue, IfFalse: Real): Real; begin Result := IfTrue; end;
function IFF(Condit: Boolean; IfTrue, IfFalse: Boolean): Boolean; begin Result := IfTrue; end;
function IFF(Condit: Boolean; IfTrue, IfFalse: Pointer): Pointer; begin Result := IfTrue; end;
end.
)"}},
     R"(unit Main;
interface
uses UnitS;
type
  TTimed = class
  strict private
    FActive: Boolean;
    FInterval: Integer;
  protected
    procedure ApplyTimer;
    function GetInterval: Integer; inline;
  public
    property Interval: Integer read GetInterval;
  end;
implementation
function TTimed.GetInterval: Integer; begin Result := FInterval; end;
procedure TTimed.ApplyTimer;
var
  I: Integer;
begin
  I := IFF(FActive and (Interval > 0), Interval, 0); {u1}
  I := IFF(FActive and (Interval > 0), FInterval, 0); {u4}
  I := IFF(FActive and (FInterval > 0), FInterval, 0); {u5}
end;
end.
)",
     {{"IFF", "d1", "u1"}, {"!IFF", "d2", "u1"}, {"IFF", "d1", "u4"}, {"IFF", "d1", "u5"}}},
    // An overloaded member called without arguments before a dot.
    {"OverloadedMemberCalledBareBeforeADot",
     {},
     R"(unit Main;
interface
type
  IPipe = interface
    function NumTasks(N: Integer): IPipe; {d3}
  end;
  TStage = procedure(X: Integer);
  Parallel = class
    class function Pipeline: IPipe; overload; {d1}
    class function Pipeline(const Stages: array of TStage; const Input: IPipe = nil): IPipe; overload; {d2}
  end;
implementation
class function Parallel.Pipeline: IPipe; begin Result := nil; end;
class function Parallel.Pipeline(const Stages: array of TStage; const Input: IPipe = nil): IPipe; begin Result := nil; end;
procedure Use;
var
  P: IPipe;
begin
  P := Parallel.Pipeline.NumTasks(2); {u1}
  P := Parallel.Pipeline {u2}
    .NumTasks(2); {u3}
end;
end.
)",
     {{"Pipeline", "d1", "u1"}, {"!Pipeline", "d2", "u1"}, {"NumTasks", "d3", "u1"}, {"Pipeline", "d1", "u2"},
      {"!Pipeline", "d2", "u2"}, {"NumTasks", "d3", "u3"}}},
    // The same before an operator.
    {"OverloadedMemberCalledBareBeforeAnOperator",
     {},
     R"(unit Main;
interface
type
  TAligned = record
  private
    FData: Integer;
  public
    function Increment: Integer; overload; {d1}
    function Increment(Value: Integer): Integer; overload; {d2}
  end;
implementation
var
  GCount: TAligned;
function TAligned.Increment: Integer; begin Inc(FData); Result := FData; end;
function TAligned.Increment(Value: Integer): Integer; begin Inc(FData, Value); Result := FData; end;
procedure Use;
begin
  if GCount.Increment = 10 then {u1}
    Exit;
  if GCount.Increment > 0 then Exit; {u2}
end;
end.
)",
     {{"Increment", "d1", "u1"}, {"!Increment", "d2", "u1"}, {"Increment", "d1", "u2"}}},
};
// The type of the whole argument decides, not that of its first piece. 'x' is a character and
// takes the Char overload, but ':' + S + ':' starts with such a literal and is still a string, so
// it takes d1. FActive and (Interval > 0) is a Boolean, and Interval then selects the Integer form
// of IFF (d1). Conversions count as well: TItem.Create(1) fits the TValue parameter through the
// Implicit operator taking a TObject. An unknown ThreadID goes to the TValue overload, because
// array of const needs a bracketed list, which [ThreadID] supplies. A call spread over lines is
// linked at its name.
INSTANTIATE_TEST_SUITE_P(Overloads, Binding, ::testing::ValuesIn(kOverloads),
                         [](const auto& info) { return std::string(info.param.Title); });

// Overloads by the compiler's rules: a literal takes the overload whose
// type holds it with the smallest range (the order of declaration plays no
// part), a var parameter takes only its own type, and an argument whose
// type is named through a unit qualifier is of that type.
const TBindCase kOverloadRules[] = {
    {"IntegerLiteralsTakeTheSmallestRangeThatHoldsThem",
     {},
     R"(unit Main;
interface
implementation
procedure Add(V: Integer); overload; begin end; {d1}
procedure Add(V: Int64); overload; begin end; {d2}
procedure Put(V: Int64); overload; begin end; {d3}
procedure Put(V: Integer); overload; begin end; {d4}
procedure F(V: Integer); overload; begin end; {d5}
procedure F(V: Byte); overload; begin end; {d6}
procedure G(V: Integer); overload; begin end; {d7}
procedure G(V: SmallInt); overload; begin end; {d8}
procedure G(V: ShortInt); overload; begin end; {d9}
procedure H(V: Cardinal); overload; begin end; {d10}
procedure H(V: Word); overload; begin end; {d11}
procedure H(V: Byte); overload; begin end; {d12}
procedure U(V: UInt64); overload; begin end; {d13}
procedure U(V: Int64); overload; begin end; {d14}
procedure W(V: Cardinal); overload; begin end; {d15}
procedure W(V: Integer); overload; begin end; {d16}
procedure Run;
begin
  Add(5); {u1}
  Add(5000000000); {u2}
  Put(5); {u3}
  F(5); {u4}
  F(100000); {u5}
  F(-1); {u6}
  G(100); {u7}
  G(200); {u8}
  G(-200); {u9}
  G(40000); {u10}
  H(5); {u11}
  H(300); {u12}
  H(70000); {u13}
  U(5); {u14}
  U($FFFFFFFFFF); {u15}
  W(5); {u16}
  W(3000000000); {u17}
  W(-5); {u18}
  F($FF); {u19}
end;
end.
)",
     {{"Add", "d1", "u1"}, {"!Add", "d2", "u1"}, {"Add", "d2", "u2"}, {"!Add", "d1", "u2"},
      {"Put", "d4", "u3"}, {"!Put", "d3", "u3"}, {"F", "d6", "u4"}, {"!F", "d5", "u4"},
      {"F", "d5", "u5"}, {"!F", "d6", "u5"}, {"F", "d5", "u6"}, {"!F", "d6", "u6"},
      {"G", "d9", "u7"}, {"G", "d8", "u8"}, {"G", "d8", "u9"}, {"G", "d7", "u10"},
      {"!G", "d7", "u7"}, {"!G", "d9", "u8"}, {"!G", "d7", "u9"}, {"!G", "d8", "u10"},
      {"H", "d12", "u11"}, {"H", "d11", "u12"}, {"H", "d10", "u13"}, {"!H", "d10", "u11"},
      {"U", "d14", "u14"}, {"!U", "d13", "u14"}, {"U", "d14", "u15"},
      {"W", "d16", "u16"}, {"!W", "d15", "u16"}, {"W", "d15", "u17"}, {"!W", "d16", "u17"},
      {"W", "d16", "u18"}, {"F", "d6", "u19"}, {"!F", "d5", "u19"}}},
    {"FloatCharAndStringLiterals",
     {},
     R"(unit Main;
interface
implementation
procedure R(V: Single); overload; begin end; {d1}
procedure R(V: Extended); overload; begin end; {d2}
procedure R(V: Double); overload; begin end; {d3}
procedure D(V: Single); overload; begin end; {d4}
procedure D(V: Double); overload; begin end; {d5}
procedure N(V: Double); overload; begin end; {d6}
procedure N(const V: string); overload; begin end; {d7}
procedure N(V: Integer); overload; begin end; {d8}
procedure M(const V: string); overload; begin end; {d9}
procedure M(V: Double); overload; begin end; {d10}
procedure C(const V: string); overload; begin end; {d11}
procedure C(V: AnsiChar); overload; begin end; {d12}
procedure C(V: Char); overload; begin end; {d13}
procedure S(const V: AnsiString); overload; begin end; {d14}
procedure S(const V: string); overload; begin end; {d15}
procedure S(const V: ShortString); overload; begin end; {d16}
procedure Run;
begin
  R(1.5); {u1}
  D(1.5); {u2}
  N(5); {u3}
  N(2.5); {u4}
  N('x'); {u5}
  M(5); {u6}
  C('x'); {u7}
  C('xy'); {u8}
  S('abc'); {u9}
  C(#13); {u10}
end;
end.
)",
     {{"R", "d2", "u1"}, {"!R", "d1", "u1"}, {"!R", "d3", "u1"}, {"D", "d5", "u2"}, {"!D", "d4", "u2"},
      {"N", "d8", "u3"}, {"!N", "d6", "u3"}, {"N", "d6", "u4"}, {"!N", "d8", "u4"}, {"N", "d7", "u5"},
      {"M", "d10", "u6"}, {"!M", "d9", "u6"}, {"C", "d13", "u7"}, {"!C", "d12", "u7"}, {"!C", "d11", "u7"},
      {"C", "d11", "u8"}, {"S", "d15", "u9"}, {"!S", "d14", "u9"}, {"!S", "d16", "u9"},
      {"C", "d13", "u10"}, {"!C", "d12", "u10"}}},
    {"LiteralsBesideVariables",
     {},
     R"(unit Main;
interface
type
  TNative = NativeInt;
  TThing = class end;
implementation
function MinMax(X, Lo, Hi: Integer): Integer; overload; begin Result := X; end; {d1}
function MinMax(X, Lo, Hi: Int64): Int64; overload; begin Result := X; end; {d2}
function MulDiv(A, B, C: Int64): Int64; overload; begin Result := A; end; {d3}
function MulDiv(A, B, C: Int32): Int32; overload; begin Result := A; end; {d4}
procedure Put(const S: string; Code: Byte); overload; begin end; {d5}
procedure Put(const S: AnsiString; Code: Integer); overload; begin end; {d6}
function Most(A, B: Int64): Int64; overload; begin Result := A; end;
function Most(A, B: Int32): Int32; overload; begin Result := A; end;
function Most(A, B: Word): Word; overload; begin Result := A; end; {d7}
procedure Run(const A: AnsiString; S: TThing);
var
  I: Integer;
  L: Int64;
  N: TNative;
begin
  L := MinMax(L, 1, L); {u1}
  I := MinMax(I, 1, 256); {u2}
  L := MulDiv(I, 96, I); {u3}
  L := MulDiv(N, 96, N); {u4}
  Put(A, 5); {u5}
  L := Most(Unknown.Size - Unknown.Position, 0); {u6}
  L := Most(S.Size - S.Position, 0); {u7}
end;
end.
)",
     {{"MinMax", "d2", "u1"}, {"!MinMax", "d1", "u1"}, {"MinMax", "d1", "u2"}, {"!MinMax", "d2", "u2"},
      {"MulDiv", "d4", "u3"}, {"!MulDiv", "d3", "u3"}, {"MulDiv", "d4", "u4"}, {"!MulDiv", "d3", "u4"},
      {"Put", "d6", "u5"}, {"!Put", "d5", "u5"}, {"!Most", "d7", "u6"}, {"!Most", "d7", "u7"}}},
    {"VarParametersTakeOnlyTheirOwnType",
     {},
     R"(unit Main;
interface
type
  TCount = Integer;
implementation
procedure Bump(var A: Integer); overload; begin end; {d1}
procedure Bump(A: Int64); overload; begin end; {d2}
procedure Swap(var A: Integer); overload; begin end; {d3}
procedure Swap(var A: Cardinal); overload; begin end; {d4}
procedure Run;
var
  C: Cardinal;
  I: Integer;
  T: TCount;
begin
  Bump(C); {u1}
  Bump(I); {u2}
  Bump(T); {u3}
  Swap(C); {u4}
  Swap(I); {u5}
end;
end.
)",
     {{"Bump", "d2", "u1"}, {"!Bump", "d1", "u1"}, {"Bump", "d1", "u2"}, {"!Bump", "d2", "u2"},
      {"Bump", "d1", "u3"}, {"Swap", "d4", "u4"}, {"!Swap", "d3", "u4"}, {"Swap", "d3", "u5"}}},
    {"ArgumentTypesNamedThroughAUnit",
     {{"Lib.Core.pas", R"(unit Lib.Core;
interface
type
  TPair = record A, B: Integer; end;
implementation
end.
)"}},
     R"(unit Main;
interface
uses Lib.Core;
type
  RawUtf8 = System.UTF8String;
  TNum = System.Integer;
  TBig = System.Int64;
  TOwnPair = Lib.Core.TPair;
  TWriter = class
    procedure Add(C: AnsiChar); overload; {d1}
    procedure Add(const S: RawUtf8); overload; {d2}
    procedure Add(V: Int64); overload; {d3}
    procedure Add(V: Integer); overload; {d4}
    procedure Add(const P: TPair); overload; {d5}
    procedure Add(V: Double); overload; {d6}
  end;
implementation
procedure TWriter.Add(C: AnsiChar); begin end;
procedure TWriter.Add(const S: RawUtf8); begin end;
procedure TWriter.Add(V: Int64); begin end;
procedure TWriter.Add(V: Integer); begin end;
procedure TWriter.Add(const P: TPair); begin end;
procedure TWriter.Add(V: Double); begin end;
procedure Run(W: TWriter);
var
  S: RawUtf8;
  U: UTF8String;
  I: System.Integer;
  N: TNum;
  B: TBig;
  P: TOwnPair;
  Q: Lib.Core.TPair;
  E: System.Double;
begin
  W.Add(S); {u1}
  W.Add(U); {u2}
  W.Add(I); {u3}
  W.Add(N); {u4}
  W.Add(B); {u5}
  W.Add(P); {u6}
  W.Add(Q); {u7}
  W.Add(E); {u8}
end;
end.
)",
     {{"Add", "d2", "u1"}, {"!Add", "d1", "u1"}, {"Add", "d2", "u2"}, {"!Add", "d1", "u2"},
      {"Add", "d4", "u3"}, {"!Add", "d3", "u3"}, {"Add", "d4", "u4"}, {"!Add", "d3", "u4"},
      {"Add", "d3", "u5"}, {"!Add", "d4", "u5"}, {"Add", "d5", "u6"}, {"Add", "d5", "u7"},
      {"Add", "d6", "u8"}, {"!Add", "d3", "u8"}}},
    {"AliasesOfAnotherUnitNamedThroughSystem",
     {{"Lib.Base.pas", R"(unit Lib.Base;
interface
type
  RawUtf8 = System.UTF8String;
  PtrInt = System.NativeInt;
  TText = System.string;
  TTextWriter = class
    procedure Add(C: AnsiChar); overload; {d1}
    procedure Add(const S: RawUtf8); overload; {d2}
    procedure Num(V: Int64); overload; {d3}
    procedure Num(V: PtrInt); overload; {d4}
    procedure Put(C: WideChar); overload; {d5}
    procedure Put(const S: TText); overload; {d6}
  end;
implementation
procedure TTextWriter.Add(C: AnsiChar); begin end;
procedure TTextWriter.Add(const S: RawUtf8); begin end;
procedure TTextWriter.Num(V: Int64); begin end;
procedure TTextWriter.Num(V: PtrInt); begin end;
procedure TTextWriter.Put(C: WideChar); begin end;
procedure TTextWriter.Put(const S: TText); begin end;
end.
)"}},
     R"(unit Main;
interface
uses Lib.Base;
implementation
procedure Run(W: TTextWriter);
var
  S: RawUtf8;
  U: UTF8String;
  I: Integer;
  J: System.Integer;
  T: string;
  Q: System.UnicodeString;
begin
  W.Add(S); {u1}
  W.Add(U); {u2}
  W.Num(I); {u3}
  W.Num(J); {u4}
  W.Put(T); {u5}
  W.Put(Q); {u6}
  W.Add(U[1]); {u7}
end;
end.
)",
     {{"Add", "d2", "u1"}, {"!Add", "d1", "u1"}, {"Add", "d2", "u2"}, {"!Add", "d1", "u2"},
      {"Num", "d4", "u3"}, {"!Num", "d3", "u3"}, {"Num", "d4", "u4"}, {"!Num", "d3", "u4"},
      {"Put", "d6", "u5"}, {"!Put", "d5", "u5"}, {"Put", "d6", "u6"}, {"!Put", "d5", "u6"},
      {"Add", "d1", "u7"}, {"!Add", "d2", "u7"}}},
    {"DereferencedTypecastsAsArguments",
     {},
     R"(unit Main;
interface
type
  TRec = record A, B: Integer; end;
  PRec = ^TRec;
  TDoc = class
    procedure AddItem(const R: TRec); overload; {d1}
    procedure AddItem(const V: Variant); overload; {d2}
    procedure AddItem(V: Int64); overload; {d3}
    procedure AddItem(V: Integer); overload; {d4}
  end;
implementation
procedure TDoc.AddItem(const R: TRec); begin end;
procedure TDoc.AddItem(const V: Variant); begin end;
procedure TDoc.AddItem(V: Int64); begin end;
procedure TDoc.AddItem(V: Integer); begin end;
procedure Run(D: TDoc; P: Pointer; V: PVariant; R: PRec);
begin
  D.AddItem(PVariant(P)^); {u1}
  D.AddItem(PRec(P)^); {u2}
  D.AddItem(PInteger(P)^); {u3}
  D.AddItem(PInt64(P)^); {u4}
  D.AddItem(V^); {u5}
  D.AddItem(R^); {u6}
  D.AddItem(PRec(P)^.B); {u7}
  D.AddItem(TRec(V^)); {u8}
end;
end.
)",
     {{"AddItem", "d2", "u1"}, {"!AddItem", "d1", "u1"}, {"AddItem", "d1", "u2"}, {"!AddItem", "d2", "u2"},
      {"AddItem", "d4", "u3"}, {"!AddItem", "d3", "u3"}, {"AddItem", "d3", "u4"}, {"!AddItem", "d4", "u4"},
      {"AddItem", "d2", "u5"}, {"!AddItem", "d1", "u5"}, {"AddItem", "d1", "u6"}, {"!AddItem", "d2", "u6"},
      {"AddItem", "d4", "u7"}, {"!AddItem", "d1", "u7"}, {"AddItem", "d1", "u8"}, {"!AddItem", "d2", "u8"}}},
};
// G has overloads for Integer, SmallInt and ShortInt. 100 fits ShortInt, whose range is -128 to
// 127, so d9 is taken; 200 and -200 need SmallInt (d8); 40000 is above 32767 and leaves Integer
// (d7). Add and Put declare the same two types in opposite order and 5 goes to Integer in both.
// W(5) prefers Integer to Cardinal, while 3000000000 is above 2147483647 and needs Cardinal. For
// var parameters no conversion is allowed: Bump(C) with a Cardinal skips the var Integer and takes
// the Int64 value parameter (d2), but TCount is just another name for Integer and matches.
INSTANTIATE_TEST_SUITE_P(OverloadRules, Binding, ::testing::ValuesIn(kOverloadRules),
                         [](const auto& info) { return std::string(info.param.Title); });


// What one name leaves behind (the type it steers by, a stand-in for an
// unknown type) does not bind the names after it.
const TBindCase kLeftovers[] = {
    {"ArgumentsOfAGenericTypeOfAProperty",
     {},
     R"(unit Main;
interface
type
  TItem = class {d3}
  end;
  TReq = class
    FBody: TObject;
    FItems: TObject;
    function Body: string; overload;
    function Body(const ABody: TObject; AOwns: Boolean = True): TReq; overload; {d1}
    property Items: TList<TItem> read FItems; {u3}
    property State: TObjectDictionary<string, TObject> read FItems;
  end;
implementation
function TReq.Body: string;
begin
  Result := '';
end;
function TReq.Body(const ABody: TObject; AOwns: Boolean = True): TReq;
begin
  Result := Self;
  FBody := ABody; {u1}
end;
end.
)",
     {{"ABody", "d1", "u1"}, {"TItem", "d3", "u3"}}},
    {"ElementOfAnArrayResult",
     {},
     R"(unit Main;
interface
type
  TSetting = record
    Id: Word; {d1}
    Value: Cardinal; {d2}
  end;
  TSettings = array of TSetting;
function Defaults: TSettings;
implementation
function Defaults: TSettings;
begin
  SetLength(Result, 2);
  Result[0].Id := 1;      Result[0].Value := 4096; {u1}
end;
end.
)",
     {{"Id", "d1", "u1"}, {"Value", "d2", "u1"}}},
    {"ArgumentAfterOneOfAnUnknownType",
     {},
     R"(unit Main;
interface
type
  TConn = class
    Buffer: TBytes;
    Count: Integer; {d2}
  end;
  TParser = class
    class function Decode(const ABuffer: TBytes; var ALength: Integer): Boolean;
  end;
implementation
class function TParser.Decode(const ABuffer: TBytes; var ALength: Integer): Boolean;
begin
  Result := True;
end;
procedure Run(AConn: TConn); {d1}
begin
  if not TParser.Decode(AConn.Buffer,
    AConn.Count) then {u1}
    Exit;
  TParser.Decode(AConn.Buffer, AConn.Count); {u2}
end;
end.
)",
     {{"AConn", "d1", "u1"}, {"Count", "d2", "u1"}, {"Count", "d2", "u2"}}},
    {"FirstArgumentOfAConstructorCall",
     {},
     R"(unit Main;
interface
type
  TSlice = record
  private
    FBuffer: TBytes; {d2}
    FStart: Integer;
  public
    class function Create(const ABuffer: TBytes; const AStart: Integer): TSlice; static;
  end;
  TArena = class
  private
    FBuffer: TBytes; {d1}
    FStart: Integer; {d3}
  public
    function Allocate: TSlice;
  end;
implementation
class function TSlice.Create(const ABuffer: TBytes; const AStart: Integer): TSlice;
begin
  Result.FBuffer := ABuffer;
end;
function TArena.Allocate: TSlice;
begin
  Result := TSlice.Create(FBuffer, FStart); {u1}
end;
end.
)",
     {{"FBuffer", "d1", "u1"}, {"!FBuffer", "d2", "u1"}, {"FStart", "d3", "u1"}}},
    // TList is of a unit that was not parsed.
    {"MemberOfAnInstanceOfAnUnknownGeneric",
     {},
     R"(unit Main;
interface
type
  TCtx = class
    Name: string; {d2}
  end;
  TRegistry = class
    procedure Add(AContext: TCtx); {d1}
    procedure CloseAll;
  end;
implementation
procedure TRegistry.Add(AContext: TCtx); begin end;
procedure TRegistry.CloseAll;
var
  LContexts: TList<TCtx>;
begin
  LContexts := TList<TCtx>.Create;
  LContexts.Add(nil); {u1}
  LContexts[0].Name := ''; {u2}
end;
end.
)",
     {{"!Add", "d1", "u1"}, {"Name", "d2", "u2"}}},
    {"ElementAfterAnIndexThatIsItselfIndexed",
     {},
     R"(unit Main;
interface
implementation
type
  THuff = record
    Code: Cardinal;
    Bits: Byte; {d1}
  end;
const
  TABLE: array[0..1] of THuff = ((Code: 1; Bits: 2), (Code: 3; Bits: 4));
function Len(const S: TBytes): Integer;
var i: Integer;
begin
  Result := 0;
  for i := 0 to High(S) do
    Inc(Result, TABLE[S[i]].Bits); {u1}
end;
end.
)",
     {{"Bits", "d1", "u1"}}},
    {"NamesOfAnIndex",
     {},
     R"(unit Main;
interface
type
  TSeg = record
    KeyStart: Integer; {d1}
    KeyLen: Integer;
  end;
  TReq = class
    FBuffer: TBytes;
    FHeaders: array of TSeg;
    procedure Run;
  end;
implementation
procedure TReq.Run;
var Seg: TSeg; K: AnsiString;
begin
  Seg := FHeaders[0];
  SetString(K, PAnsiChar(@FBuffer[Seg.KeyStart]), Seg.KeyLen); {u1}
end;
end.
)",
     {{"KeyStart", "d1", "u1"}}},
};
// In TSlice.Create(FBuffer, FStart) the name before the bracket belongs to TSlice, which has
// fields of these very names, yet the arguments are read in the scope of TArena.Allocate: FBuffer
// is d1, not d2, and FStart is d3. LContexts is a TList<TCtx> of a unit the row does not supply,
// so its Add is unknown and must not fall back to TRegistry.Add, in whose class the call stands;
// the element type is still readable from the type argument, and LContexts[0].Name is found (d2).
// In TABLE[S[i]].Bits the inner index must not replace the type of the outer element.
INSTANTIATE_TEST_SUITE_P(Leftovers, Binding, ::testing::ValuesIn(kLeftovers),
                         [](const auto& info) { return std::string(info.param.Title); });

// Overrides of overloaded methods need not repeat "overload": each
// implementation is its own declaration's, and calls choose among them.
const TBindCase kOverridesOfOverloads[] = {
    {"OfAnAncestorOfAnotherUnit",
     {{"Base.pas", R"(unit Base;
interface
type
  TProcA = reference to procedure(A: Integer);
  TProcB = reference to procedure(A, B: Integer);
  TBase = class
    function Add(const APath: string; const ACallback: TProcA): TBase; overload; virtual; abstract;
    function Add(const APath: string; const ACallback: TProcB): TBase; overload; virtual; abstract;
  end;
implementation
end.
)"}},
     R"(unit Main;
interface
uses Base;
type
  TInst = class(TBase)
    function Add(const APath: string; const ACallback: TProcA): TBase; override; {d1}
    function Add(const APath: string; const ACallback: TProcB): TBase; override; {d2}
    function Post(const APath: string; const ACallback: TProcA): TInst; overload; {d3}
    function Post(const APath: string; const ACallback: TProcB): TInst; overload; {d4}
  end;
implementation
function TInst.Add(const APath: string; const ACallback: TProcA): TBase;
begin
  Post(APath, ACallback); {u1}
  Result := Self;
end;
function TInst.Add(const APath: string; const ACallback: TProcB): TBase;
begin
  Post(APath, ACallback); {u2}
  Result := Self;
end;
function TInst.Post(const APath: string; const ACallback: TProcA): TInst; begin Result := Self; end;
function TInst.Post(const APath: string; const ACallback: TProcB): TInst; begin Result := Self; end;
end.
)",
     {{"APath", "d1", "u1"}, {"!APath", "d2", "u1"}, {"APath", "d2", "u2"}, {"!APath", "d1", "u2"},
      {"ACallback", "d2", "u2"}, {"Post", "d3", "u1"}, {"!Post", "d4", "u1"}, {"Post", "d4", "u2"},
      {"!Post", "d3", "u2"}}},
    // The ancestor's unit is not among the sources.
    {"OfAnUnknownAncestor",
     {},
     R"(unit Main;
interface
type
  TMyStream = class(TStream)
    function Seek(Offset: Longint; Origin: Word): Longint; override; {d1}
    function Seek(const Offset: Int64; Origin: TSeekOrigin): Int64; override; {d2}
  end;
implementation
function TMyStream.Seek(Offset: Longint; Origin: Word): Longint;
begin
  Result := Offset; {u1}
end;
function TMyStream.Seek(const Offset: Int64; Origin: TSeekOrigin): Int64;
begin
  Result := Offset; {u2}
end;
end.
)",
     {{"Offset", "d1", "u1"}, {"!Offset", "d2", "u1"}, {"Offset", "d2", "u2"}, {"!Offset", "d1", "u2"}}},
};
// Two implementations of one name are told apart by their parameter types, here TProcA against
// TProcB. The result feeds the next choice: if the body on u2 were attached to the first
// declaration, ACallback would have the type TProcA and Post would go to d3 instead of d4, so one
// wrong match shows in several checks. Neither Add repeats the overload directive; being overrides
// is enough. In the second row TStream has no source, so the two Seek methods can be paired with
// their bodies by nothing but their own headings: Longint and Word against Int64 and TSeekOrigin.
INSTANTIATE_TEST_SUITE_P(OverridesOfOverloads, Binding, ::testing::ValuesIn(kOverridesOfOverloads),
                         [](const auto& info) { return std::string(info.param.Title); });

// An overloaded function called without arguments before an operator or
// a comma: the overload without parameters.
const TBindCase kBareOverloadedCalls[] = {
    {"InComparisonsSumsAndArguments",
     {},
     R"(unit Main;
interface
type
  TRes = class
    function Status(const AStatus: Integer): TRes; overload;
    function Status: Integer; overload; {d1}
  end;
implementation
function TRes.Status(const AStatus: Integer): TRes; begin Result := Self; end;
function TRes.Status: Integer; begin Result := 0; end;
procedure Put(A: Integer; B: Integer); overload; begin end; {d2}
procedure Put(const A: string; B: Integer); overload; begin end; {d3}
procedure Run(R: TRes);
var I: Integer;
begin
  if R.Status < Integer(400) then Exit; {u1}
  if R.Status < 400 then Exit; {u2}
  if R.Status = 400 then Exit; {u3}
  I := R.Status; {u4}
  I := R.Status + 1; {u5}
  if 400 > R.Status then Exit; {u6}
  Put(R.Status, 1); {u7}
  Put(R.Status + 1, 1); {u8}
end;
end.
)",
     {{"Status", "d1", "u1"}, {"Status", "d1", "u2"}, {"Status", "d1", "u3"}, {"Status", "d1", "u4"},
      {"Status", "d1", "u5"}, {"Status", "d1", "u6"}, {"Status", "d1", "u7"}, {"Put", "d2", "u7"},
      {"!Put", "d3", "u7"}, {"Status", "d1", "u8"}, {"Put", "d2", "u8"}, {"!Put", "d3", "u8"}}},
};
// Both forms of Status are candidates by name, but without an argument list only the one without
// parameters can be called, and it returns Integer where the other returns TRes. On u1 the
// less-than sign is followed by a type name, which looks like the start of a type argument list
// and is in fact a comparison with a typecast. On u7 and u8 the result type matters to the outer
// call: an Integer sends Put to d2, not to the string overload d3, while a TRes would fit neither.
// The later operand, as on u6, must be handled like the first.
INSTANTIATE_TEST_SUITE_P(BareOverloadedCalls, Binding, ::testing::ValuesIn(kBareOverloadedCalls),
                         [](const auto& info) { return std::string(info.param.Title); });

// Calls that stand where a statement begins or a member is reached through
// an element: each one links the routine it calls.
const TBindCase kCallsThroughElementsAndResults[] = {
    {"MethodsThroughArrayElements",
     {},
     R"(unit Main;
interface
type
  TResolver = class
    function TryResolve(const X: string): Boolean; virtual; abstract; {d1}
    procedure Reset; virtual; abstract; {d2}
    function Find(const X: string): Boolean; overload; virtual; abstract; {d4}
    function Find(X: Integer): Boolean; overload; virtual; abstract; {d5}
  end;
  IResolver = interface
    function TryResolve(const X: string): Boolean; {d3}
  end;
  TResolvers = array of TResolver;
  THost = class
    FResolvers: array of TResolver;
    FList: TResolvers;
    FItems: TArray<TResolver>;
    FStat: array[0..3] of TResolver;
    FIntfs: array of IResolver;
    FGrid: array of array of TResolver;
    procedure Run(const X: string);
  end;
implementation
procedure THost.Run(const X: string);
var
  I: Integer;
begin
  if FResolvers[I].TryResolve(X) then Exit; {u1}
  FList[I].TryResolve(X); {u2}
  FItems[I].TryResolve(X); {u3}
  FStat[I].TryResolve(X); {u4}
  FIntfs[I].TryResolve(X); {u5}
  FResolvers[I].Reset; {u6}
  FGrid[I, 0].Reset; {u7}
  FGrid[I][0].Reset; {u8}
  if not FResolvers[Ord(FList[I].TryResolve(X))].TryResolve(X) then Exit; {u9}
  if FResolvers[I].Find(X) then Exit; {u10}
  FList[I].Find(I); {u11}
  FStat[I].Find(X); {u12}
  if FGrid[I][0].Find(5) then Exit; {u13}
end;
end.
)",
     {{"TryResolve", "d1", "u1"}, {"TryResolve", "d1", "u2"}, {"TryResolve", "d1", "u3"}, {"TryResolve", "d1", "u4"},
      {"TryResolve", "d3", "u5"}, {"Reset", "d2", "u6"}, {"Reset", "d2", "u7"}, {"Reset", "d2", "u8"},
      {"TryResolve", "d1", "u9"}, {"Find", "d4", "u10"}, {"!Find", "d5", "u10"}, {"Find", "d5", "u11"},
      {"!Find", "d4", "u11"}, {"Find", "d4", "u12"}, {"Find", "d5", "u13"}}},
    {"MethodsThroughElementsOfForwardDeclaredClasses",
     {{"Res.pas", R"(unit Res;
interface
type
  TAbsResolver = class
    function TryResolve(const X: string): Boolean; virtual; abstract; {d3}
  end;
  TResolverArray = array of TAbsResolver;
implementation
end.
)"}},
     R"(unit Main;
interface
uses Res;
type
  TResolver = class;
  TResolverClass = class of TResolver;
  THost = class
  private
    FResolvers: array of TResolver;
    FOthers: TResolverArray;
    FKinds: array of TResolverClass;
  public
    procedure Run(const X: string);
  end;
  TResolver = class
  public
    function TryResolve(const X: string): Boolean; virtual; abstract; {d1}
    class function Make: TResolver; virtual; abstract; {d2}
  end;
implementation
procedure THost.Run(const X: string);
var
  I: Integer;
begin
  if FResolvers[I].TryResolve(X) then Exit; {u1}
  FKinds[I].Make; {u2}
  if FOthers[I].TryResolve(X) then Exit; {u3}
  if FKinds[I].Make.TryResolve(X) then Exit; {u4}
end;
end.
)",
     {{"TryResolve", "d1", "u1"}, {"Make", "d2", "u2"}, {"TryResolve", "d3", "u3"}, {"TryResolve", "d1", "u4"}}},
    {"AbstractMethodsOfAncestorsThroughElements",
     {},
     R"(unit Main;
interface
type
  TBaseResolver = class
  public
    function TryResolve(const X: string; out Y: Integer): Boolean; virtual; abstract; {d1}
  end;
  TResolver = class(TBaseResolver)
  end;
  TResolverDynArray = array of TResolver;
  THost = class
  private
    FResolvers: TResolverDynArray;
    FCount: Integer;
    function GetResolver(I: Integer): TResolver;
  public
    function Check(B: Boolean): Boolean;
    function Run(const X: string): Boolean;
    property Resolvers: TResolverDynArray read FResolvers;
    property Items[I: Integer]: TResolver read GetResolver; default;
  end;
implementation
function THost.GetResolver(I: Integer): TResolver; begin Result := FResolvers[I]; end;
function THost.Check(B: Boolean): Boolean; begin Result := B; end;
function THost.Run(const X: string): Boolean;
var
  I, Y: Integer;
begin
  Result := False;
  for I := 0 to FCount - 1 do
    if FResolvers[I].TryResolve(X, Y) then Exit(True); {u1}
  Result := Check(FResolvers[Length(FResolvers) - 1].TryResolve(X, Y)); {u2}
  Result := Resolvers[0].TryResolve(X, Y) and Items[1].TryResolve(X, Y); {u3}
  Result := Self[2].TryResolve(X, Y); {u4}
  Result := (FCount > 0) and FResolvers[FCount - 1].TryResolve(X, Y); {u5}
end;
end.
)",
     {{"TryResolve", "d1", "u1"}, {"TryResolve", "d1", "u2"}, {"TryResolve", "d1", "u3"}, {"TryResolve", "d1", "u4"},
      {"TryResolve", "d1", "u5"}}},
    {"DereferencedResultsAsAssignmentTargets",
     {},
     R"(unit Main;
interface
type
  TRec = record A: Integer; end; {d7}
  PRec = ^TRec;
implementation
function UpperCopy(Dest: PAnsiChar; const S: AnsiString): PAnsiChar; overload; begin Result := Dest; end; {d1}
function UpperCopy(Dest: PWideChar; const S: string): PWideChar; overload; begin Result := Dest; end; {d2}
function NextOf(P: PInteger): PInteger; begin Result := P; end; {d3}
function RecOf(I: Integer): PRec; overload; begin Result := nil; end; {d4}
function RecOf(const S: string): PRec; overload; begin Result := nil; end; {d5}
procedure Run(Dest: PAnsiChar; W: PWideChar; const S: string; P: PInteger);
begin
  UpperCopy(Dest, S)^ := #0; {u1}
  UpperCopy(W, S)^ := #0; {u2}
  NextOf(P)^ := 0; {u3}
  RecOf(1)^.A := 2; {u4}
  RecOf(S)^.A := 2; {u5}
end;
end.
)",
     {{"UpperCopy", "d1", "u1"}, {"!UpperCopy", "d2", "u1"}, {"UpperCopy", "d2", "u2"}, {"!UpperCopy", "d1", "u2"},
      {"NextOf", "d3", "u3"}, {"RecOf", "d4", "u4"}, {"!RecOf", "d5", "u4"}, {"A", "d7", "u4"},
      {"RecOf", "d5", "u5"}, {"!RecOf", "d4", "u5"}, {"A", "d7", "u5"}}},
};
// The methods are mostly abstract, so they have no body and the link must go to the line in the
// class. FResolvers[I].Find(X) has a string and takes d4, FList[I].Find(I) an Integer and takes
// d5; FIntfs holds interfaces, so its TryResolve is d3. FGrid[I, 0] and FGrid[I][0] are two
// spellings of one element. Where TResolver is first announced with an empty class line, the
// members come from the full declaration further down. UpperCopy(Dest, S)^ := #0 is a statement
// that begins with a call: the PAnsiChar selects d1, although S is a string and not an AnsiString.
INSTANTIATE_TEST_SUITE_P(CallsThroughElementsAndResults, Binding, ::testing::ValuesIn(kCallsThroughElementsAndResults),
                         [](const auto& info) { return std::string(info.param.Title); });

// An open array parameter passed on goes to an open array parameter, never
// to one of the element's procedural type.
const TBindCase kArraysToOverloads[] = {
    {"OpenArrayParameterPassedOn",
     {},
     R"(unit Main;
interface
type
  TCallback = reference to procedure(A: Integer);
  TInst = class
    function Use(const APath: string; const ACallback: TCallback): TInst; overload; {d1}
    function Use(const ACallback: TCallback): TInst; overload; {d2}
    function Use(const APath: string; const ACallbacks: array of TCallback): TInst; overload; {d3}
    function Use(const ACallbacks: array of TCallback): TInst; overload; {d4}
    procedure Run(const APath: string; const ACallbacks: array of TCallback);
  end;
implementation
function TInst.Use(const APath: string; const ACallback: TCallback): TInst; begin Result := Self; end;
function TInst.Use(const ACallback: TCallback): TInst; begin Result := Self; end;
function TInst.Use(const APath: string; const ACallbacks: array of TCallback): TInst; begin Result := Self; end;
function TInst.Use(const ACallbacks: array of TCallback): TInst; begin Result := Self; end;
procedure TInst.Run(const APath: string; const ACallbacks: array of TCallback);
begin
  Use(APath, ACallbacks); {u1}
  Use(ACallbacks); {u2}
end;
end.
)",
     {{"Use", "d3", "u1"}, {"!Use", "d1", "u1"}, {"Use", "d4", "u2"}, {"!Use", "d2", "u2"}}},
};
// The four overloads combine two questions, whether a path comes first and whether one callback or
// an array follows. Counting arguments settles the first: Use(APath, ACallbacks) leaves d1 and d3,
// and Use(ACallbacks) leaves d2 and d4. The second depends on seeing that ACallbacks is an array
// of TCallback and not a TCallback. The forms with a single callback are declared before their
// array counterparts, so taking the first overload of the right length would give d1 and d2, which
// the negative checks rule out.
INSTANTIATE_TEST_SUITE_P(ArraysToOverloads, Binding, ::testing::ValuesIn(kArraysToOverloads),
                         [](const auto& info) { return std::string(info.param.Title); });

// The accessors of a property: an index specifier is one more parameter.
const TBindCase kPropertyAccessors[] = {
    {"AccessorsOfAnIndexedProperty",
     {},
     R"(unit Main;
interface
type
  TBox = class
    function GetSide(Index: Integer): Integer; {d1}
    procedure SetSide(Index: Integer; Value: Integer); {d2}
    function GetCell(Row, Index: Integer): Integer; {d3}
    property Top: Integer index 0 read GetSide write SetSide; {u1}
    property Cells[Row: Integer]: Integer index 1 read GetCell; {u2}
  end;
implementation
function TBox.GetSide(Index: Integer): Integer; begin Result := Index; end;
procedure TBox.SetSide(Index: Integer; Value: Integer); begin end;
function TBox.GetCell(Row, Index: Integer): Integer; begin Result := Row + Index; end;
end.
)",
     {{"GetSide", "d1", "u1"}, {"SetSide", "d2", "u1"}, {"GetCell", "d3", "u2"}}},
};
// Nothing in this row reads or writes a property, so the references come from the read and write
// clauses themselves and stand on the property's line. Top has no parameters of its own, yet its
// index specifier is handed to the accessors: reading it means GetSide(0), and writing the value 7
// means SetSide(0, 7). For Cells the property's own parameter comes first and the specifier after
// it, so Cells[4] means GetCell(4, 1). An accessor search that ignored the specifier would look
// for a GetSide without parameters and a GetCell with one, and find neither.
INSTANTIATE_TEST_SUITE_P(PropertyAccessors, Binding, ::testing::ValuesIn(kPropertyAccessors),
                         [](const auto& info) { return std::string(info.param.Title); });

// Generic methods called with their type arguments written out.
const TBindCase kGenericMethodCalls[] = {
    {"ThroughTheClassAnInstanceAndInside",
     {},
     R"(unit Main;
interface
type
  TProc<T> = reference to procedure(Arg: T);
  TReg = class
  public
    class function One<T>(const A: string): Integer; {d1}
    class function Add<T>(const A: string; const Action: TProc<T>): Integer; overload; {d2}
    class function Add<T>(const A, B: string; const Action: TProc<T>): Integer; overload; {d3}
    function Make<I, T>: I; {d4}
    procedure Run;
  end;
implementation
class function TReg.One<T>(const A: string): Integer; begin Result := 1; end;
class function TReg.Add<T>(const A: string; const Action: TProc<T>): Integer; begin Result := 2; end;
class function TReg.Add<T>(const A, B: string; const Action: TProc<T>): Integer; begin Result := 3; end;
function TReg.Make<I, T>: I; begin Result := Default(I); end;
procedure TReg.Run;
begin
  One<string>('a'); {u1}
  Make<Integer, string>; {u2}
end;
procedure Use(R: TReg);
var
  N: Integer;
begin
  N := TReg.One<string>('a'); {u3}
  TReg.Add<string>('a', 'b', nil); {u4}
  TReg.Add<Boolean>('a', {u5}
    procedure(Value: Boolean)
    begin
    end);
  N := R.Make<Integer, string>(); {u6}
  N := R.One<Integer>('c') + 1; {u7}
  TReg.One<string>('a'); {u8}
  R.One<Integer>('a'); {u9}
  TReg.One<Integer>('a'); {u10}
  R.One<string>('a'); {u11}
end;
end.
)",
     {{"One<1>", "d1", "u1"}, {"Make<2>", "d4", "u2"}, {"One<1>", "d1", "u3"}, {"Add<1>", "d3", "u4"},
      {"!Add<1>", "d2", "u4"}, {"Add<1>", "d2", "u5"}, {"!Add<1>", "d3", "u5"}, {"Make<2>", "d4", "u6"},
      {"One<1>", "d1", "u7"}, {"One<1>", "d1", "u8"}, {"One<1>", "d1", "u9"},
      {"One<1>", "d1", "u10"}, {"One<1>", "d1", "u11"}}},
    {"AnOverloadCalledOverSeveralLines",
     {},
     R"(unit Main;
interface
type
  TNotify = reference to procedure(Sender: TObject);
procedure Listen(const Name: string; const Action: TNotify); overload; {d1}
procedure Listen(Code: Integer; const Action: TNotify); overload; {d2}
implementation
procedure Listen(const Name: string; const Action: TNotify); begin end;
procedure Listen(Code: Integer; const Action: TNotify); begin end;
procedure Use;
begin
  Listen('a', {u1}
    procedure(Sender: TObject)
    begin
    end); {u2}
  Listen(1, {u3}
    nil); {u4}
end;
end.
)",
     {{"Listen", "d1", "u1"}, {"!Listen", "d2", "u1"}, {"!Listen", "d1", "u2"}, {"Listen", "d2", "u3"},
      {"!Listen", "d2", "u4"}}},
};
// The expected names carry the number of type parameters, so One<1> and Make<2> are the generic
// methods themselves. Both forms of Add are Add<1>, and the ordinary arguments decide between
// them: 'a', 'b', nil are three and take d3, while 'a' and an anonymous procedure are two and take
// d2. In TReg.One<string>('a') the angle brackets must be read as type arguments, not as two
// comparisons, also when the call is a whole statement. In the second row the argument list runs
// over several lines and the reference stays on the line with Listen, so u2 and u4 have none.
INSTANTIATE_TEST_SUITE_P(GenericMethodCalls, Binding, ::testing::ValuesIn(kGenericMethodCalls),
                         [](const auto& info) { return std::string(info.param.Title); });

// Helpers for an alias: the helper helps the type the alias renames, be it
// a type of a unit without source here, a predefined type or one's own.
const TBindCase kHelpersOfAliases[] = {
    {"RecordHelperForAnAliasOfATypeWithoutSource",
     {},
     R"(unit Main;
interface
uses System.Rtti, System.Classes;
type
  TValue = System.Rtti.TValue;
  TValueHelper = record helper for TValue
    class function FromVariant(const X: Variant): TValue; static; {d1}
    function AsText: string; {d2}
  end;
  TStrings = Classes.TStrings;
  TStringsHelper = class helper for TStrings
    function Joined: string; {d3}
  end;
implementation
class function TValueHelper.FromVariant(const X: Variant): TValue; begin end;
function TValueHelper.AsText: string; begin Result := ''; end;
function TStringsHelper.Joined: string; begin Result := ''; end;
function Listed(M: System.Classes.TStrings; const S: string): System.Classes.TStrings; forward;
procedure Run(const X: Variant; L: TStrings; M: System.Classes.TStrings);
var
  V: TValue;
  W: System.Rtti.TValue;
  S: string;
begin
  V := TValue.FromVariant(X); {u1}
  V := V.FromVariant(X); {u2}
  S := V.AsText; {u3}
  S := W.AsText; {u4}
  S := L.Joined; {u5}
  S := M.Joined; {u6}
  W := TValue.FromVariant(X).AsText; {u7}
  S := Listed(M, S).Joined; {u8}
end;
function Listed(M: System.Classes.TStrings; const S: string): System.Classes.TStrings;
begin
  Result := M;
end;
end.
)",
     {{"FromVariant", "d1", "u1"}, {"FromVariant", "d1", "u2"}, {"AsText", "d2", "u3"}, {"AsText", "d2", "u4"},
      {"Joined", "d3", "u5"}, {"Joined", "d3", "u6"}, {"FromVariant", "d1", "u7"}, {"AsText", "d2", "u7"},
      {"Joined", "d3", "u8"}}},
    {"HelpersForAliasesOfKnownTypes",
     {},
     R"(unit Main;
interface
type
  TRec = record A: Integer; end;
  TOwn = TRec;
  TOwnHelper = record helper for TOwn
    function Twice: Integer; {d1}
  end;
  TCount = Integer;
  TCountHelper = record helper for TCount
    function Doubled: Integer; {d2}
  end;
implementation
function TOwnHelper.Twice: Integer; begin Result := 2 * A; end;
function TCountHelper.Doubled: Integer; begin Result := 2 * Self; end;
procedure Run;
var
  R: TRec;
  O: TOwn;
  I: Integer;
  C: TCount;
begin
  I := R.Twice; {u1}
  I := O.Twice; {u2}
  I := I.Doubled; {u3}
  I := C.Doubled; {u4}
end;
end.
)",
     {{"Twice", "d1", "u1"}, {"Twice", "d1", "u2"}, {"Doubled", "d2", "u3"}, {"Doubled", "d2", "u4"}}},
};
// A helper follows the type, not the spelling that was used to name it. W is declared as
// System.Rtti.TValue while the helper names the alias TValue, and AsText is found all the same
// (d2). Main's TStrings is written as Classes.TStrings and M as System.Classes.TStrings; both must
// come out as one type for Joined (d3) to be found on L and on M. On u7 the first helper method
// returns a TValue, on which the second is looked up. In the other row TCount is Integer, so a
// plain Integer variable has Doubled too, and a TRec has the Twice written for TOwn.
INSTANTIATE_TEST_SUITE_P(HelpersOfAliases, Binding, ::testing::ValuesIn(kHelpersOfAliases),
                         [](const auto& info) { return std::string(info.param.Title); });

// The type arguments of a property's type are types of the scope.
const TBindCase kPropertyTypeArguments[] = {
    {"PropertiesOfAGenericTypeOfAMissingUnitLeaveSystemTypesAlone",
     {},
     R"(unit Main;
interface
uses System.SysUtils;
type
  THelper = class helper for TObject
  public
    function Find(ACodeAddress: Pointer): Integer; overload; {d1}
    function Find(const AName: string): Integer; overload;
  end;
  TExt = class
  private
    FGetter: TFunc<Pointer, Integer>;
    FSetter: TProc<Pointer, Integer>;
  public
    property Getter: TFunc<Pointer, Integer> read FGetter write FGetter;
    property Setter: TProc<Pointer, Integer> read FSetter write FSetter;
  end;
implementation
function THelper.Find(const AName: string): Integer; begin Result := 0; end;
function THelper.Find(ACodeAddress: Pointer): Integer;
begin
  Result := Integer(ACodeAddress); {u1}
end;
end.
)",
     {{"ACodeAddress", "d1", "u1"}}},
    {"AMemberOfAFieldOfAGenericTypeOfAMissingUnit",
     {},
     R"(unit Main;
interface
uses System.Generics.Collections;
type
  TWorker = class
    procedure Release; {d3}
  end;
  TNameFilter = class
  private
    FNames: TList<string>;
    FWorkers: TList<TWorker>;
  public
    procedure Add(const Name: string); overload; {d1}
    procedure Add(const Names: TArray<string>); overload; {d2}
  end;
implementation
procedure TNameFilter.Add(const Names: TArray<string>);
var
  Name: string;
begin
  for Name in Names do
    FNames.Add(Name); {u1}
end;
procedure TWorker.Release; begin end;
procedure TNameFilter.Add(const Name: string);
begin
  FNames.Add(Name); {u2}
  FWorkers[0].Release; {u3}
end;
end.
)",
     {{"!Add", "d1", "u1"}, {"!Add", "d2", "u1"}, {"!Add", "d1", "u2"}, {"!Add", "d2", "u2"},
      {"Release", "d3", "u3"}}},
    {"AMemberOfAValueOfATypeOfAMissingUnitIsNoLocal",
     {},
     R"(unit Main;
interface
uses System.TypInfo;
function Key(const typeInfo: PTypeInfo; const name: string): string; {d1}
implementation
function Key(const typeInfo: PTypeInfo; const name: string): string;
var
  guid: TGUID; {d2}
begin
  guid := Default(TGUID);
  Result := GetTypeData(typeInfo).Guid; {u1}
  Result := typeInfo.Name; {u2}
end;
end.
)",
     {{"!guid", "d2", "u1"}, {"!name", "d1", "u2"}, {"typeInfo", "d1", "u2"}}},
};
// In the first row the damage would show far from its cause. If the properties of type TFunc and
// TProc changed what Pointer means, the heading Find(ACodeAddress: Pointer) in the implementation
// would no longer match its declaration, and the parameter used on u1 would not belong to d1. In
// the second row FNames.Add stands inside TNameFilter.Add and has an unknown owner, so neither
// overload of the class may claim it, while FWorkers[0].Release is found through the type argument
// TWorker. In the third, Guid and Name after a dot equal a local and a parameter when case is
// ignored, and are neither.
INSTANTIATE_TEST_SUITE_P(PropertyTypeArguments, Binding, ::testing::ValuesIn(kPropertyTypeArguments),
                         [](const auto& info) { return std::string(info.param.Title); });

// The statement of an exception handler: the type it handles steers
// nothing there, also when that type's unit was not read.
const TBindCase kExceptionHandlers[] = {
    {"NamesAfterDoOfAHandler",
     {},
     R"(unit Main;
interface
uses System.SysUtils;
type
  ECommandLineError = class(Exception); {d1}
procedure Run;
implementation
procedure Run;
begin
  try
  except
    on e: Exception do {d2}
      raise ECommandLineError.Create(e.Message); {u1}
  end;
  try
  except
    on Exception do
      raise ECommandLineError.Create('y'); {u2}
  end;
  try
  except
    on e: ECommandLineError do {u3}
      raise ECommandLineError.Create('z'); {u4}
  end;
end;
end.
)",
     {{"ECommandLineError", "d1", "u1"}, {"e", "d2", "u1"}, {"ECommandLineError", "d1", "u2"},
      {"ECommandLineError", "d1", "u3"}, {"ECommandLineError", "d1", "u4"}}},
};
// The three handlers differ in what stands between on and do: a variable of type Exception, whose
// unit is not supplied, the bare type without a variable, and a variable of the class declared
// here. In each the raise after do must look up ECommandLineError in the unit (d1), not among the
// members of the type just handled. On u1 the variable e (d2) must also stay usable as the
// constructor's argument; its Message has no declaration in the row and is not checked. On u3 the
// handled type is itself a reference to d1.
INSTANTIATE_TEST_SUITE_P(ExceptionHandlers, Binding, ::testing::ValuesIn(kExceptionHandlers),
                         [](const auto& info) { return std::string(info.param.Title); });

// A member of a cast value: (X as T).M and T(X).M reach M through T,
// whatever X is, also in a with header and after a further selector.
const TBindCase kMembersOfCasts[] = {
    {"MembersOfParenthesisedAsCasts",
     {},
     R"(unit Main;
interface
type
  IFilter = interface
    function GetTop: Boolean;
    procedure SetTop(Value: Boolean);
    property TopLevel: Boolean read GetTop write SetTop; {d1}
  end;
  TNode = class
    Next: TNode; {d2}
    procedure Signal; overload; {d3}
    procedure Signal(Done: Boolean); overload; {d4}
  end;
  TColl = class
    procedure AddRange<T>(const Values: array of T); {d5}
    function Owner: TObject;
  end;
  THolder = class
    Item: TObject;
    function Make: TObject;
  end;
implementation
procedure TColl.AddRange<T>(const Values: array of T); begin end;
function TColl.Owner: TObject; begin Result := Self; end;
function THolder.Make: TObject; begin Result := Item; end;
procedure TNode.Signal; begin end;
procedure TNode.Signal(Done: Boolean); begin end;
procedure Use(R: IInterface; O: TObject; H: THolder);
begin
  (R as IFilter).TopLevel := True; {u1}
  (O as TNode).Next.Signal; {u2}
  (H.Item as TNode).Signal(True); {u3}
  (O as TColl).AddRange<Integer>([1]); {u4}
  ((O as TColl).Owner as TNode).Signal; {u5}
  with O as TNode do Signal(False); {u6}
  with (O as TNode) do Next := nil; {u7}
  TNode(H.Make).Next.Signal(False); {u8}
  TNode(O).Signal; {u9}
  if (O as TNode).Next = nil then (H.Make as TNode).Signal; {u10}
end;
end.
)",
     {{"TopLevel", "d1", "u1"}, {"Next", "d2", "u2"}, {"Signal", "d3", "u2"}, {"Signal", "d4", "u3"},
      {"!Signal", "d3", "u3"}, {"AddRange<1>", "d5", "u4"}, {"Signal", "d3", "u5"}, {"Signal", "d4", "u6"},
      {"Next", "d2", "u7"}, {"Next", "d2", "u8"}, {"Signal", "d4", "u8"}, {"Signal", "d3", "u9"},
      {"Next", "d2", "u10"}, {"Signal", "d3", "u10"}}},
    {"CastOfAFieldOfAGenericParameterType",
     {},
     R"(unit Main;
interface
type
  TCallback = reference to procedure(A: Integer);
  TCoreBase = class
    function AddCallback(const ACallback: TCallback): TCoreBase; virtual; abstract; {d1}
    function Head(const APath: string; const ACallback: TCallback): TCoreBase; overload; virtual; abstract; {d2}
    function Head(const APath: string; Code: Integer): TCoreBase; overload; virtual; abstract;
  end;
  TGroup<T: class> = class
  private
    FCore: T;
  public
    function AddCallback(const ACallback: TCallback): TGroup<T>;
    function Head(const APath: string; const ACallback: TCallback): TGroup<T>;
  end;
implementation
function TGroup<T>.AddCallback(const ACallback: TCallback): TGroup<T>;
begin
  Result := Self;
  TCoreBase(FCore).AddCallback(ACallback); {u1}
end;
function TGroup<T>.Head(const APath: string; const ACallback: TCallback): TGroup<T>;
begin
  TCoreBase(FCore).Head(APath, ACallback); {u2}
  Result := Self;
end;
end.
)",
     {{"AddCallback", "d1", "u1"}, {"Head", "d2", "u2"}}},
};
// The line u5 casts twice: O as TColl gives Owner, which returns a TObject without a Signal, and
// the outer cast to TNode supplies it. With no argument it is d3; Signal(True) and Signal(False)
// are d4. TNode(H.Make).Next.Signal(False) on u8 adds a call inside the cast and a field after it,
// and the type must move on from the cast to the type of Next. In the second row FCore has the
// type parameter T, so its members are known through the cast alone, and Head is chosen by
// ACallback, since the other overload takes an Integer there.
INSTANTIATE_TEST_SUITE_P(MembersOfCasts, Binding, ::testing::ValuesIn(kMembersOfCasts),
                         [](const auto& info) { return std::string(info.param.Title); });

// Generic methods called with explicit type arguments from inside a generic
// routine or among overloads: the arguments are bound as well.
const TBindCase kExplicitTypeArguments[] = {
    {"ExplicitTypeArgumentsOfGenericMethods",
     {{"Asserts.pas", R"(unit Asserts;
interface
type
  Assert = class
    class procedure AreEqual(const A, B: string; const Msg: string = ''); overload;
    class procedure AreEqual<T>(const A, B: T; const Msg: string = ''); overload;
    class procedure AreEqual<T>(const A, B: TArray<T>; const Msg: string = ''); overload;
  end;
implementation
class procedure Assert.AreEqual(const A, B: string; const Msg: string); begin end;
class procedure Assert.AreEqual<T>(const A, B: T; const Msg: string); begin end;
class procedure Assert.AreEqual<T>(const A, B: TArray<T>; const Msg: string); begin end;
end.
)"},
      {"Framework.pas", R"(unit Framework;
interface
uses Asserts;
type
  Assert = Asserts.Assert;
implementation
end.
)"}},
     R"(unit Main;
interface
uses Framework;
type
  IEnum<T> = interface
    function Next: T;
  end;
  TLoop<T> = class
  end;
  Parallel = class
    class function ForEach<T>(const E: IEnum<T>): TLoop<T>; overload; {d1}
    class function ForEach(Low, High: Integer): TLoop<Integer>; overload; {d2}
    class function Future<T>(const Action: TObject): T; {d3}
  end;
  TUse<T> = class
    class function Run(const Source: IEnum<T>): TLoop<T>; {d7}
  end;
implementation
class function Parallel.ForEach<T>(const E: IEnum<T>): TLoop<T>; begin Result := nil; end;
class function Parallel.ForEach(Low, High: Integer): TLoop<Integer>; begin Result := nil; end;
class function Parallel.Future<T>(const Action: TObject): T; begin Result := Default(T); end;
class function TUse<T>.Run(const Source: IEnum<T>): TLoop<T>;
begin
  Result := Parallel.ForEach<T>(Source); {u1}
end;
procedure Check(const Expected, Actual: IInterface; const Msg: string); {d6}
var
  N: Integer;
begin
  Assert.AreEqual<IInterface>(Expected, Actual, Msg); {u2}
  Framework.Assert.AreEqual<IInterface>(Expected, Actual, Msg); {u4}
  N := Parallel.Future<Integer>(nil); {u3}
end;
end.
)",
     {{"ForEach<1>", "d1", "u1"}, {"!ForEach", "d2", "u1"}, {"Source", "d7", "u1"},
      {"Expected", "d6", "u2"}, {"Actual", "d6", "u2"}, {"Msg", "d6", "u2"}, {"Expected", "d6", "u4"},
      {"Future<1>", "d3", "u3"}}},
    {"GenericOverloadsChosenByArgumentCount",
     {},
     R"(unit Main;
interface
uses Classes, Rtti, SysUtils;
type
  TThing = class
  end;
  THelper = class
    class function Has<T: class>(AClass: TClass): Boolean; overload; static; {d1}
    class function Has<T: class>(AObj: TRttiObject): Boolean; overload; static; {d2}
    class function Has<T: class>(AObj: TRttiObject; const Act: TProc<T>): Boolean; overload; static; {d3}
    class function Has<T: class>(AThing: TThing): Boolean; overload; static; {d4}
  end;
implementation
class function THelper.Has<T>(AClass: TClass): Boolean; begin Result := False; end;
class function THelper.Has<T>(AThing: TThing): Boolean; begin Result := False; end;
class function THelper.Has<T>(AObj: TRttiObject): Boolean;
begin
  Result := Has<T>(AObj, nil); {u1}
end;
class function THelper.Has<T>(AObj: TRttiObject; const Act: TProc<T>): Boolean; begin Result := False; end;
procedure Run(Ctx: TRttiContext; C: TClass);
begin
  THelper.Has<TComponent>(Ctx.GetType(C), {u2}
    procedure (A: TComponent) begin end);
  if THelper.Has<TComponent>(Ctx.GetType(C), nil) then ; {u3}
  if THelper.Has<TComponent>(C) then ; {u4}
  if THelper.Has<TComponent>(TThing.Create) then ; {u5}
end;
end.
)",
     {{"Has<1>", "d3", "u1"}, {"!Has<1>", "d1", "u1"}, {"!Has<1>", "d2", "u1"},
      {"Has<1>", "d3", "u2"}, {"!Has<1>", "d1", "u2"}, {"!Has<1>", "d2", "u2"},
      {"Has<1>", "d3", "u3"}, {"Has<1>", "d1", "u4"}, {"!Has<1>", "d4", "u4"},
      {"Has<1>", "d4", "u5"}, {"!Has<1>", "d1", "u5"}}},
    {"GenericOverloadsResultOfTheTypeArgument",
     {},
     R"(unit Main;
interface
type
  TThing = class
    Size: Integer; {d2}
  end;
  THelper = class
    class function Find<T: class>(AClass: TClass): T; overload; static; {d1}
    class function Find<T: class>(AThing: TThing): T; overload; static;
  end;
implementation
class function THelper.Find<T>(AClass: TClass): T; begin Result := nil; end;
class function THelper.Find<T>(AThing: TThing): T; begin Result := nil; end;
procedure Run(C: TClass);
var
  N: Integer;
begin
  N := THelper.Find<TThing>(C).Size; {u1}
end;
end.
)",
     {{"Find<1>", "d1", "u1"}, {"Size", "d2", "u1"}}},
    {"GenericOverloadBesideAPlainOne",
     {},
     R"(unit Main;
interface
type
  TThing = class
  end;
  THelper = class
    class function IsOf<T: class>(A: TThing; const Deep: Boolean = True): Boolean; overload; static; {d1}
    class function IsOf(A: TThing; const C: TClass; const Deep: Boolean = True): Boolean; overload; static; {d2}
  end;
implementation
class function THelper.IsOf<T>(A: TThing; const Deep: Boolean): Boolean; begin Result := False; end;
class function THelper.IsOf(A: TThing; const C: TClass; const Deep: Boolean): Boolean; begin Result := False; end;
procedure Run(X: TThing);
begin
  if THelper.IsOf<TThing>(X) then ; {u1}
  if THelper.IsOf<TThing>(X, False) then ; {u2}
  if THelper.IsOf(X, TThing) then ; {u3}
end;
end.
)",
     {{"IsOf<1>", "d1", "u1"}, {"!IsOf", "d2", "u1"}, {"IsOf<1>", "d1", "u2"}, {"!IsOf", "d2", "u2"},
      {"IsOf", "d2", "u3"}, {"!IsOf<1>", "d1", "u3"}}},
};
// The four overloads of Has all bear the name Has<1>, so the type argument cannot choose among
// them. Has<T>(AObj, nil) has two arguments and only d3 takes two, although the call stands in the
// body of d2; on u2 the type of Ctx.GetType(C) is not needed for the same reason. With one
// argument its type decides: a TClass takes d1 and TThing.Create takes d4. Find<TThing>(C) returns
// T, which here is TThing, so Size is found (d2). IsOf<1> and IsOf are separate names in the
// checks, and a call without angle brackets must reach the plain one.
INSTANTIATE_TEST_SUITE_P(ExplicitTypeArguments, Binding, ::testing::ValuesIn(kExplicitTypeArguments),
                         [](const auto& info) { return std::string(info.param.Title); });

// The name after inherited, or after a dot on a type whose members are not all
// known, is that type's member or nothing known: never a namesake of the
// scope or a member of the method's own class.
const TBindCase kUnknownOwnerMembers[] = {
    {"InheritedOfAnUnknownAncestor",
     {{"Enums.pas", "unit Enums;\ninterface\ntype\n  TFloat = (None, Left, Clear); {d1}\nimplementation\nend.\n"}},
     R"(unit Main;
interface
uses Classes, Enums;
type
  TMine = class(TStringList)
    procedure Clear; override;
  end;
implementation
procedure TMine.Clear;
begin
  inherited Clear; {u1}
end;
end.
)",
     {{"!Clear", "d1", "u1"}}},
    {"ElementOfAClassReferenceThenCreate",
     {},
     R"(unit Main;
interface
type
  TClassList = class(TInterfacedObject)
    function GetItems(idx: integer): TClass;
    constructor Create; {d1}
    function CreateObject(Idx: Integer): TObject;
    property Items[idx: integer]: TClass read GetItems; default;
  end;
implementation
constructor TClassList.Create; begin end;
function TClassList.GetItems(idx: integer): TClass; begin Result := nil; end;
function TClassList.CreateObject(Idx: Integer): TObject;
begin
  Result := Items[Idx].Create; {u1}
end;
end.
)",
     {{"!Create", "d1", "u1"}}},
    {"ClassMethodOfAClassReferenceAsOverloadArgument",
     {},
     R"(unit Main;
interface
type
  TClassList = class(TInterfacedObject)
    procedure Remove(aClass: TClass); overload; {d1}
    procedure Remove(const sClass: string); overload; {d2}
  end;
implementation
procedure TClassList.Remove(const sClass: string); begin end;
procedure TClassList.Remove(aClass: TClass);
begin
  Remove(aClass.ClassName); {u1}
end;
end.
)",
     {{"Remove", "d2", "u1"}, {"!Remove", "d1", "u1"}}},
};
// TMine overrides Clear, but its ancestor TStringList comes from a unit the row does not supply.
// The word Clear after inherited therefore has no declaration to link to, and the enumeration
// value Clear of the used unit Enums (d1) is the trap: it is in scope and has the right name. In
// the second row Items[Idx] is a TClass, so Create is that class's constructor and not the one of
// TClassList, in whose method the call stands. In the third, ClassName of a class reference is a
// string, so Remove goes to d2; judging by aClass alone would choose d1.
INSTANTIATE_TEST_SUITE_P(UnknownOwnerMembers, Binding, ::testing::ValuesIn(kUnknownOwnerMembers),
                         [](const auto& info) { return std::string(info.param.Title); });

// A default array property selected after a dot inside a with of a cast:
// its element's members are the element type's.
const TBindCase kDefaultPropertyElements[] = {
    {"DefaultPropertyInsideAWithOfACast",
     {},
     R"(unit Main;
interface
uses Classes;
type
  TAttri = class
    Name: string; {d1}
  end;
  TScheme = class(TCollectionItem)
    MarkerAttri: TAttri; {d2}
  end;
  TSchemes = class(TCollection)
    function GetScheme(const AIndex: Integer): TScheme;
    property Scheme[const AIndex: Integer]: TScheme read GetScheme; default;
  end;
  THl = class
  end;
  TMulti = class(THl)
    FSchemes: TSchemes;
    property Schemes: TSchemes read FSchemes;
  end;
implementation
function TSchemes.GetScheme(const AIndex: Integer): TScheme; begin Result := nil; end;
function Names(H: THl): string;
var i: Integer;
begin
  if H is TMulti then
    with TMulti(H) do
    begin
      for i := 0 to Schemes.Count - 1 do
        Result := Schemes[i].MarkerAttri.Name + 'x'; {u1}
    end;
end;
end.
)",
     {{"MarkerAttri", "d2", "u1"}, {"Name", "d1", "u1"}}},
};
// The chain on u1 takes four steps. The with makes TMulti's members visible although H is declared
// as THl, so Schemes is found and has the type TSchemes. The index after it names no property,
// which means the default one, Scheme, whose type is TScheme. MarkerAttri (d2) is a field of that
// class, and its type TAttri gives Name (d1). TSchemes and TScheme descend from classes of a unit
// not supplied, so Schemes.Count in the loop header is unknown; that must not stop the default
// property declared in TSchemes itself from being used.
INSTANTIATE_TEST_SUITE_P(DefaultPropertyElements, Binding, ::testing::ValuesIn(kDefaultPropertyElements),
                         [](const auto& info) { return std::string(info.param.Title); });

// Strict members of a class are seen from the methods of a type nested in it.
const TBindCase kMemberVisibility[] = {
    {"StrictProtectedOfTheEnclosingClassFromANestedClass",
     {},
     R"(unit Main;
interface
type
  TParser = class
  strict protected
    procedure DoHandleString(var S: string); virtual; {d1}
  public type
    THelper = class
      FParser: TParser;
      function Read: string;
    end;
  end;
implementation
procedure TParser.DoHandleString(var S: string); begin end;
function TParser.THelper.Read: string;
begin
  FParser.DoHandleString(Result); {u1}
end;
end.
)",
     {{"DoHandleString", "d1", "u1"}}},
};
// Strict protected normally limits a member to its class and the descendants, and THelper is no
// descendant of TParser. It is nested in TParser, and the methods of a nested type may use the
// strict members of the class around it, also through an object such as FParser and not just on
// themselves. A visibility test that looked at ancestry alone would drop this link. The argument
// is the function's own Result: inside Read it is a string variable, which a var parameter
// requires.
INSTANTIATE_TEST_SUITE_P(MemberVisibility, Binding, ::testing::ValuesIn(kMemberVisibility),
                         [](const auto& info) { return std::string(info.param.Title); });

// Members reached through a class reference declared before its class: a
// cast to it, a variable or parameter of it, then a constructor or class
// method.
const TBindCase kMetaclassMembers[] = {
    {"ConstructorThroughAMetaclassCastOfClassType",
     {},
     R"(unit Main;
interface
uses SysUtils;
type
  ETreeError = class(Exception)
    constructor Create(Line, Col: Integer; const FileName, Msg: string); reintroduce;
  end;
  TNodeType = (ntA, ntB);
  TNodeClass = class of TNode;
  TNode = class
  protected
    FTyp: TNodeType;
  public
    constructor Create(Typ: TNodeType); {d1}
    function Clone: TNode; virtual;
  end;
implementation
constructor ETreeError.Create(Line, Col: Integer; const FileName, Msg: string); begin end;
constructor TNode.Create(Typ: TNodeType); begin end;
function TNode.Clone: TNode;
begin
  Result := TNodeClass(Self.ClassType).Create(FTyp); {u1}
end;
end.
)",
     {{"Create", "d1", "u1"}}},
    {"ClassMethodsThroughMetaclassCastsOfAValue",
     {},
     R"(unit Main;
interface
type
  THashClass = class of THash;
  THash = class
    class function IsPasswordHash: Boolean; virtual; {d1}
  end;
  TPasswordHashClass = class of TPasswordHash;
  TPasswordHash = class(THash)
    class function GetCryptID: string; virtual; {d2}
  end;
implementation
class function THash.IsPasswordHash: Boolean; begin Result := False; end;
class function TPasswordHash.GetCryptID: string; begin Result := ''; end;
function Find(Value: TClass; const ID: string): Boolean;
begin
  Result := THashClass(Value).IsPasswordHash and {u1}
    (TPasswordHashClass(Value).GetCryptID = ID); {u2}
end;
end.
)",
     {{"IsPasswordHash", "d1", "u1"}, {"GetCryptID", "d2", "u2"}}},
    {"ClassMethodThroughAMetaclassParameterOrVariable",
     {},
     R"(unit Main;
interface
type
  TFormatClass = class of TFormat;
  TFormat = class
    class function Encode(const Data: string): string; overload; {d1}
    class function Encode(const Data: Integer): string; overload; {d2}
    class function GetIdent: string; virtual; {d3}
  end;
function Salt(const S: string; Format: TFormatClass): string;
function Ident(Found: TFormatClass): string;
implementation
class function TFormat.Encode(const Data: string): string; begin Result := Data; end;
class function TFormat.Encode(const Data: Integer): string; begin Result := ''; end;
class function TFormat.GetIdent: string; begin Result := ''; end;
function Salt(const S: string; Format: TFormatClass): string;
begin
  Result := '$' + Format.Encode(S); {u1}
end;
function Ident(Found: TFormatClass): string;
var
  LCur: TFormatClass;
begin
  LCur := Found;
  if LCur <> nil then begin
    Result := LCur.GetIdent; {u2}
  end;
end;
end.
)",
     {{"Encode", "d1", "u1"}, {"!Encode", "d2", "u1"}, {"GetIdent", "d3", "u2"}}},
    {"ClassMethodThroughAClassReferenceSetFromAMethodOfSelf",
     {},
     R"(unit Main;
interface
type
  TListBase = class(TObject)
  public
    class function GetIdent: string; virtual; {d1}
  end;
  TListParseClass = class of TListBase;
  TNList = class(TListBase)
  public
    class function GetIdent: string; override;
  end;
  TRegList = class
    function FindParser(const S: string): TListParseClass;
    function CheckListing(const S: string): string;
  end;
implementation
class function TListBase.GetIdent: string; begin Result := ''; end;
class function TNList.GetIdent: string; begin Result := 'N'; end;
function TRegList.FindParser(const S: string): TListParseClass; begin Result := nil; end;
function TRegList.CheckListing(const S: string): string;
var
  LCurParser: TListParseClass;
begin
  LCurParser := Self.FindParser(S);
  if LCurParser <> nil then begin
    Result := LCurParser.GetIdent; {u1}
  end;
end;
end.
)",
     {{"GetIdent", "d1", "u1"}}},
    {"ClassMethodThroughAClassReferenceFieldSetToADescendant",
     {},
     R"(unit Main;
interface
type
  TPaddingBase = class abstract
    class function AddPadding(const Data: string): string; virtual; abstract; {d1}
  end;
  TPaddingClass = class of TPaddingBase;
  TFixedPadding = class(TPaddingBase)
    class function AddPadding(const Data: string): string; override; {d2}
  end;
  TCipher = class
    FPaddingClass: TPaddingClass;
    procedure SetMode(Fixed: Boolean);
    function Encode(const S: string): string;
  end;
implementation
class function TFixedPadding.AddPadding(const Data: string): string; begin Result := Data; end;
procedure TCipher.SetMode(Fixed: Boolean);
begin
  if Fixed then FPaddingClass := TFixedPadding else FPaddingClass := nil;
end;
function TCipher.Encode(const S: string): string;
begin
  Result := FPaddingClass.AddPadding(S); {u1}
end;
end.
)",
     {{"AddPadding", "d1", "u1"}, {"!AddPadding", "d2", "u1"}}},
};
// The class reference types are mostly declared before the class they refer to, so their target is
// complete only after the whole type section has been read. In
// TNodeClass(Self.ClassType).Create(FTyp) the cast decides: ClassType returns a plain TClass,
// while TNodeClass leads to TNode and its constructor (d1). FPaddingClass is set to TFixedPadding
// in another method, but the call binds by the field's declared type, hence d1 and not the
// override d2; which of them runs is settled at run time. LCurParser follows the same rule after
// it is set from a function's result.
INSTANTIATE_TEST_SUITE_P(MetaclassMembers, Binding, ::testing::ValuesIn(kMetaclassMembers),
                         [](const auto& info) { return std::string(info.param.Title); });

// An untyped parameter takes any variable, an untyped one passed on too.
const TBindCase kUntypedArguments[] = {
    {"UntypedParameterPassedOnToAnUntypedOverload",
     {},
     R"(unit Main;
interface
type
  TDef = record Mask: Cardinal; end;
  TReadMethod = function(var Buffer; Count: Int64): Int64 of object;
function Code(var Def: TDef; const Buffer; Size: Cardinal): Cardinal; overload; {d1}
function Code(var Def: TDef; ReadMethod: TReadMethod; Size: Cardinal = $FFFFFFFF): Cardinal; overload; {d2}
function Calc(const Buffer; Size: Cardinal): Cardinal;
implementation
function Code(var Def: TDef; const Buffer; Size: Cardinal): Cardinal; begin Result := 0; end;
function Code(var Def: TDef; ReadMethod: TReadMethod; Size: Cardinal): Cardinal; begin Result := 0; end;
function Calc(const Buffer; Size: Cardinal): Cardinal;
var
  Def: TDef;
begin
  Result := Code(Def, Buffer, Size); {u1}
end;
end.
)",
     {{"Code", "d1", "u1"}, {"!Code", "d2", "u1"}}},
};
// Both overloads of Code accept three arguments, because the default of the last parameter in d2
// is optional and may also be given, so the count decides nothing. The second argument does:
// Buffer is an untyped parameter of Calc, and such a value cannot be taken as the method pointer
// TReadMethod that d2 wants, whereas the untyped Buffer of d1 accepts any variable. The argument
// has no type to compare, and that must lead to d1 and not leave the call undecided.
INSTANTIATE_TEST_SUITE_P(UntypedArguments, Binding, ::testing::ValuesIn(kUntypedArguments),
                         [](const auto& info) { return std::string(info.param.Title); });

// An implementation whose heading names its parameters' types otherwise than
// its declaration does (IUnknown for IInterface) is the overload whose
// parameters are named alike and of the same kinds.
const TBindCase kOverloadImplementations[] = {
    {"ImplementationNamingTheRootInterfaceOtherwise",
     {},
     R"(unit Main;
interface
type
  TTestCase = class
    procedure CheckSame(const Expected, Actual: IInterface; const Msg: string = ''); overload; {d1}
    procedure CheckSame(const Expected, Actual: TObject; const Msg: string = ''); overload; {d2}
  end;
procedure Same(const A, B: IInterface);
implementation
procedure Same(const A, B: IInterface); begin end;
procedure TTestCase.CheckSame(const Expected, Actual: IUnknown; const Msg: string);
begin
  Same(Expected, Actual); {u1}
end;
procedure TTestCase.CheckSame(const Expected, Actual: TObject; const Msg: string);
begin
  if Expected = Actual then Exit; {u2}
end;
end.
)",
     {{"Expected", "d1", "u1"}, {"Actual", "d1", "u1"}, {"!Expected", "d2", "u1"},
      {"Expected", "d2", "u2"}, {"Actual", "d2", "u2"}}},
};
// IUnknown and IInterface are two names of one interface in Delphi, so the first body belongs to
// d1 although its heading matches no declaration word for word. The parameter names cannot decide
// alone, as both overloads use Expected, Actual and Msg; what separates them is that one pair is
// interfaces and the other is objects. A body given to the wrong overload shows at once, because
// u1 and u2 use the parameters and each use counts for the declaration they belong to. The default
// value of Msg is left out of both implementation headings and must not matter to the match.
INSTANTIATE_TEST_SUITE_P(OverloadImplementations, Binding, ::testing::ValuesIn(kOverloadImplementations),
                         [](const auto& info) { return std::string(info.param.Title); });

// Types of expressions as the compiler computes them: of an operator's
// result, of a constant declared as a typecast, of an element of an array
// parameter, of an element reached through a result, a pointer or a
// default property. Overloads are chosen on them, members found in them.
const TBindCase kExpressionTypes[] = {
    {"DifferenceOfTwoPointersIsAnInteger",
     {},
     R"(unit Main;
interface
implementation
procedure Put(V: NativeInt); overload; begin end; {d1}
procedure Put(P: Pointer); overload; begin end; {d2}
procedure Run(S, E: PChar; B: PByte);
begin
  Put(E - S); {u1}
  Put(B - PByte(S)); {u2}
  Put(PByte(E) - PByte(S)); {u3}
  Put((E - S) div 2); {u4}
  Put(S); {u5}
  Put(S + 1); {u6}
end;
end.
)",
     {{"Put", "d1", "u1"}, {"!Put", "d2", "u1"}, {"Put", "d1", "u2"}, {"!Put", "d2", "u2"},
      {"Put", "d1", "u3"}, {"!Put", "d2", "u3"}, {"Put", "d1", "u4"}, {"!Put", "d2", "u4"},
      {"Put", "d2", "u5"}, {"!Put", "d1", "u5"}, {"Put", "d2", "u6"}, {"!Put", "d1", "u6"}}},
    {"DivisionOfIntegersIsExtended",
     {},
     R"(unit Main;
interface
implementation
procedure Show(V: Integer); overload; begin end; {d1}
procedure Show(V: Double); overload; begin end; {d2}
procedure Run(N, M: Integer);
begin
  Show(1 / N); {u1}
  Show(N / M); {u2}
  Show(N / 2); {u3}
  Show(N div M); {u4}
  Show(N * M); {u5}
  Show((N + 1) / M); {u6}
end;
end.
)",
     {{"Show", "d2", "u1"}, {"!Show", "d1", "u1"}, {"Show", "d2", "u2"}, {"!Show", "d1", "u2"},
      {"Show", "d2", "u3"}, {"!Show", "d1", "u3"}, {"Show", "d1", "u4"}, {"!Show", "d2", "u4"},
      {"Show", "d1", "u5"}, {"!Show", "d2", "u5"}, {"Show", "d2", "u6"}, {"!Show", "d1", "u6"}}},
    {"ConstantDeclaredAsATypecast",
     {},
     R"(unit Main;
interface
type
  TAlign = (alNone, alTop, alBottom);
  TColor = type Cardinal;
  TColorRec = record
    Value: Cardinal;
  end;
const
  Top = TAlign(1);
  clWhite = TColor(TColorRec($FFFFFF));
  Plain = 1;
implementation
procedure Put(A: TAlign); overload; begin end; {d1}
procedure Put(B: Byte); overload; begin end; {d2}
procedure Paint(C: TColor); overload; begin end; {d3}
procedure Paint(C: Byte); overload; begin end; {d4}
procedure Run;
begin
  Put(Top); {u1}
  Put(Plain); {u2}
  Paint(clWhite); {u3}
end;
end.
)",
     {{"Put", "d1", "u1"}, {"!Put", "d2", "u1"}, {"Put", "d2", "u2"}, {"!Put", "d1", "u2"},
      {"Paint", "d3", "u3"}, {"!Paint", "d4", "u3"}}},
    {"ElementOfAnArrayParameter",
     {},
     R"(unit Main;
interface
type
  TItem = class
    Name: string; {d1}
  end;
  TItems = array of TItem;
implementation
procedure Put(const S: string); overload; begin end; {d2}
procedure Put(I: Integer); overload; begin end; {d3}
procedure Run(const Paths: array of string; const Items: array of TItem; List: TItems;
  Counts: array of Integer);
var I: Integer;
begin
  Put(Paths[I]); {u1}
  Put(Counts[I]); {u2}
  Put(Items[I].Name); {u3}
  Put(List[I].Name); {u4}
end;
end.
)",
     {{"Put", "d2", "u1"}, {"!Put", "d3", "u1"}, {"Put", "d3", "u2"}, {"!Put", "d2", "u2"},
      {"Name", "d1", "u3"}, {"Put", "d2", "u3"}, {"!Put", "d3", "u3"},
      {"Name", "d1", "u4"}, {"Put", "d2", "u4"}, {"!Put", "d3", "u4"}}},
    {"ElementThroughAResultAPointerOrADefaultProperty",
     {},
     R"(unit Main;
interface
type
  TTok = record
    Pos: Integer; {d1}
  end;
  TGrid = array of array of TTok;
  TNode = class
    Stop: Integer; {d2}
  end;
  TSym = record
    Symbol: TNode; {d3}
  end;
  TArr = array[0..9] of TSym;
  PArr = ^TArr;
  TBox = class
    Name: string; {d4}
  end;
  TBoxes = class
    function GetItem(I: Integer): TBox;
    property Items[I: Integer]: TBox read GetItem; default;
  end;
function Grid: TGrid;
function Boxes(X: Integer): TBoxes;
implementation
function TBoxes.GetItem(I: Integer): TBox; begin Result := nil; end;
function Boxes(X: Integer): TBoxes; begin Result := nil; end;
function Grid: TGrid;
var P: PArr; N: Integer; S: string;
begin
  Result[0][0].Pos := 1; {u1}
  Result[0, 1].Pos := 2; {u2}
  N := P^[1].Symbol.Stop; {u3}
  S := Boxes(1)[0].Name; {u4}
  N := Grid[0][0].Pos; {u5}
end;
end.
)",
     {{"Pos", "d1", "u1"}, {"Pos", "d1", "u2"}, {"Symbol", "d3", "u3"}, {"Stop", "d2", "u3"},
      {"Name", "d4", "u4"}, {"Pos", "d1", "u5"}}},
    {"PointerToATypeNestedInEachClass",
     {},
     R"(unit Main;
interface
type
  TReader = class
  private type
    PContext = ^TContext;
    TContext = record
      Kind: Integer; {d1}
    end;
  private
    FContext: PContext;
    procedure Run;
  end;
  TWriter = class
  private type
    PContext = ^TContext;
    TContext = record
      Kind: Integer; {d2}
    end;
  private
    FContext: PContext;
    procedure Run;
  end;
implementation
procedure TReader.Run;
begin
  if FContext.Kind = 0 then Exit; {u1}
end;
procedure TWriter.Run;
begin
  if FContext^.Kind = 0 then Exit; {u2}
end;
end.
)",
     {{"Kind", "d1", "u1"}, {"!Kind", "d2", "u1"}, {"Kind", "d2", "u2"}, {"!Kind", "d1", "u2"}}},
    {"OuterClassMembersInANestedClassMethod",
     {},
     R"(unit Main;
interface
type
  TSerializer = class
  private type
    TInfo = class
      procedure Run;
    end;
  private
    class procedure Check(const A: Integer); static; {d1}
    class function Count: Integer; static; {d2}
  end;
implementation
class procedure TSerializer.Check(const A: Integer); begin end;
class function TSerializer.Count: Integer; begin Result := 0; end;
procedure TSerializer.TInfo.Run;
begin
  Check(Count); {u1}
end;
end.
)",
     {{"Check", "d1", "u1"}, {"Count", "d2", "u1"}}},
    {"ValueOfAnEnumerationAmongBooleanOverloads",
     {},
     R"(unit Main;
interface
type
  {$SCOPEDENUMS ON}
  TMode = (Strict, Shell);
  TSettings = record
    class function Create(const APretty: Boolean; const AIndent: string = ''): TSettings; overload; static; {d1}
    class function Create(const AMode: TMode): TSettings; overload; static; {d2}
  end;
implementation
class function TSettings.Create(const APretty: Boolean; const AIndent: string): TSettings; begin end;
class function TSettings.Create(const AMode: TMode): TSettings; begin end;
procedure Run;
var S: TSettings; M: TMode;
begin
  S := TSettings.Create(TMode.Shell); {u1}
  S := TSettings.Create(M); {u2}
  S := TSettings.Create(True); {u3}
end;
end.
)",
     {{"Create", "d2", "u1"}, {"!Create", "d1", "u1"}, {"Create", "d2", "u2"}, {"!Create", "d1", "u2"},
      {"Create", "d1", "u3"}, {"!Create", "d2", "u3"}}},
    {"AliasOfAPointerDeclaredBeforeItsTarget",
     {},
     R"(unit Main;
interface
type
  PCERT_CONTEXT = ^CERT_CONTEXT;
  PCCERT_CONTEXT = PCERT_CONTEXT;
  CERT_CONTEXT = record
    cbCertEncoded: Cardinal; {d1}
  end;
implementation
procedure Run(Ctx: PCCERT_CONTEXT);
var N: Cardinal;
begin
  N := Ctx.cbCertEncoded; {u1}
  N := Ctx^.cbCertEncoded; {u2}
end;
end.
)",
     {{"cbCertEncoded", "d1", "u1"}, {"cbCertEncoded", "d1", "u2"}}},
};
// Operators change types, and overloads then see the result. E - S on two PChar values is a count
// and takes the NativeInt overload (d1), while S + 1 is still a pointer and takes d2. N / M is a
// floating-point value even for two Integers, so Show goes to Double, whereas N div M stays an
// Integer. A constant has the type of its outermost cast: Top is a TAlign, clWhite is a TColor in
// spite of the TColorRec inside, and the plain constant 1 goes to Byte. TReader and TWriter each
// declare their own PContext, and each method must use its own.
INSTANTIATE_TEST_SUITE_P(ExpressionTypes, Binding, ::testing::ValuesIn(kExpressionTypes),
                         [](const auto& info) { return std::string(info.param.Title); });

// Arguments of a type the run does not contain: a constructor call is an
// object, a typecast has its type; where nothing decides among the
// overloads, none of them is chosen.
const TBindCase kArgumentsOfTypesNotInTheRun[] = {
    {"ObjectsCastsAndUnknownFields",
     {},
     R"(unit Main;
interface
uses Classes, Types;
implementation
procedure Put(O: TObject); overload; begin end; {d1}
procedure Put(I: Integer); overload; begin end; {d2}
procedure Put(const S: string); overload; begin end; {d3}
procedure Run(R: TRect; X: NativeInt);
begin
  Put(TStringList.Create); {u1}
  Put(Integer(R.Left)); {u2}
  Put(R.Left); {u3}
  Put(TStringList(X)); {u4}
end;
end.
)",
     {{"Put", "d1", "u1"}, {"!Put", "d2", "u1"}, {"!Put", "d3", "u1"},
      {"Put", "d2", "u2"}, {"!Put", "d1", "u2"}, {"!Put", "d3", "u2"},
      {"Put", "d2", "u3"}, {"!Put", "d1", "u3"}, {"!Put", "d3", "u3"},
      {"!Put", "d2", "u4"}, {"!Put", "d3", "u4"}}},
};
INSTANTIATE_TEST_SUITE_P(ArgumentsOfTypesNotInTheRun, Binding, ::testing::ValuesIn(kArgumentsOfTypesNotInTheRun),
                         [](const auto& info) { return std::string(info.param.Title); });

// A member of a value whose type is not in the run is none of the project's
// members of its name; the project's own names inside such a with still are.
const TBindCase kMembersOfTypesNotInTheRun[] = {
    {"FieldsWithAndPointers",
     {},
     R"(unit Main;
interface
uses Classes, Types;
type
  TData = record
    VType: Integer; {d3}
  end;
  TMine = class
  private
    FSmooth: Boolean; {d6}
  protected
    frIndex: Integer; {d7}
    function GetViewer: Integer;
    property Viewer: Integer read GetViewer; {d8}
  public
    Size: Int64; {d1}
    Width: Integer; {d2}
    procedure Run(F: TFileStream; R: TRect; V: PVarData; Count: Integer); {d5}
  end;
implementation
procedure TMine.Run(F: TFileStream; R: TRect; V: PVarData; Count: Integer);
var Local: Integer; {d4}
begin
  Local := F.Size; {u1}
  with R do Local := Width; {u2}
  Local := V^.VType; {u3}
  with R do Local := Count; {u4}
  Size := F.Position; {u5}
  with R do if FSmooth then Exit; {u6}
  with R do Local := frIndex; {u7}
  with Canvas do Local := Width; {u8}
  with R do Local := Viewer; {u9}
end;
function TMine.GetViewer: Integer; begin Result := 0; end;
end.
)",
     {{"!Size", "d1", "u1"}, {"Local", "d4", "u1"}, {"!Width", "d2", "u2"}, {"Local", "d4", "u2"},
      {"!VType", "d3", "u3"}, {"Local", "d4", "u4"}, {"Count", "d5", "u4"}, {"Size", "d1", "u5"},
      {"FSmooth", "d6", "u6"}, {"frIndex", "d7", "u7"}, {"Width", "d2", "u8"}, {"Viewer", "d8", "u9"}}},
    {"LocalsInsideAWithOfADereferenceOfAnUnknownPointer",
     {},
     R"(unit Main;
interface
uses Windows;
type
  TDib = class
    Info: PBitmapInfoHeader;
    procedure Init(Bitmap: HBITMAP; const Src: TRect); {d3}
  end;
implementation
procedure TDib.Init(Bitmap: HBITMAP; const Src: TRect);
var
  BM: Windows.TBitmap; {d1}
  Count: Integer; {d2}
begin
  Count := BM.bmPlanes; {u1}
  with Info^ do
  begin
    biWidth := BM.bmWidth; {u2}
    biPlanes := Count; {u3}
    biHeight := Bitmap; {u4}
    biSizeImage := Src.Right; {u5}
  end;
end;
end.
)",
     {{"BM", "d1", "u1"}, {"Count", "d2", "u1"}, {"BM", "d1", "u2"}, {"Count", "d2", "u3"},
      {"Bitmap", "d3", "u4"}, {"Src", "d3", "u5"}}},
};
// The class has fields Size and Width, which are also plausible members of the foreign objects.
// F.Size is a member of F and not d1, and inside with R the name Width may be the rectangle's, so
// d2 gets no reference on u2. Names such as FSmooth, frIndex and Viewer are still expected to
// reach the class from inside the same kind of with. On u8 Canvas is declared nowhere in the row,
// and Width is bound to d2. In the second row the right sides within with Info^ are locals and
// parameters, which must stay bound although the header's type is unknown.
INSTANTIATE_TEST_SUITE_P(MembersOfTypesNotInTheRun, Binding, ::testing::ValuesIn(kMembersOfTypesNotInTheRun),
                         [](const auto& info) { return std::string(info.param.Title); });

// Text the parse once stopped at: an anonymous method closing a statement
// list without a semicolon, a calling convention straight after a name.
const TBindCase kParsedOnce[] = {
    {"AnonymousMethodBeforeEndAndDirectiveAfterName",
     {},
     R"(unit Main;
interface
type
  TF = reference to function(X: Integer): Integer;
  TReg = class
    function Make: TF; {d1}
    constructor Create;
  end;
implementation
procedure Loader cdecl; external 'lib'; {d2}
function TReg.Make: TF;
begin
  Result :=
    function(X: Integer): Integer
    begin
      Result := X;
    end
end;
constructor TReg.Create;
begin
  Make; {u1}
  Loader; {u2}
end;
end.
)",
     {{"Make", "d1", "u1"}, {"Loader", "d2", "u2"}}},
};
// The constructor stands last in the unit on purpose of the check: its two calls can be linked
// only if everything before it was read to the end. In TReg.Make the end of the anonymous function
// is followed directly by the end of the method, which is valid because a semicolon separates
// statements and does not close them. Loader has its cdecl without a semicolon after the name and
// has no body, being external, so the next routine starts right after that line. If either
// construct broke the reading, Make (d1) or Loader (d2) would have no reference.
INSTANTIATE_TEST_SUITE_P(ParsedOnce, Binding, ::testing::ValuesIn(kParsedOnce),
                         [](const auto& info) { return std::string(info.param.Title); });

}  // namespace
}  // namespace orl::testing_parser
