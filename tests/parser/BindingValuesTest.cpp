// Bindings of routines used as values, of constructors among overloads and
// of names whose scope or owner an expression's type decides.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

class BindingOfValues : public ::testing::TestWithParam<TBindCase> {};

TEST_P(BindingOfValues, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

// A routine or method named where a procedural value is wanted: the name is
// the routine itself, not a call, and among overloads the one whose
// signature is the wanted type's.
const TBindCase kRoutinesAsValues[] = {
    {"ProceduralResult",
     {},
     R"(unit Main;
interface
type
  TFilter = function(X: Integer): Integer;
  TMethodFilter = function(X: Integer): Integer of object;
  TBox = class
    function Twice(X: Integer): Integer; {d3}
    function Get: TMethodFilter;
  end;
function Wrap(X: Integer): Integer; {d1}
function Pick: TFilter;
implementation
function Wrap(X: Integer): Integer; begin Result := X; end;
function Pick: TFilter;
begin
  Result := Wrap; {u1}
  Pick := Wrap; {u2}
end;
function TBox.Twice(X: Integer): Integer; begin Result := 2 * X; end;
function TBox.Get: TMethodFilter;
begin
  Result := Twice; {u3}
  Result := Self.Twice; {u4}
end;
end.
)",
     {{"Wrap", "d1", "u1"}, {"Wrap", "d1", "u2"}, {"Twice", "d3", "u3"}, {"Twice", "d3", "u4"}}},
    {"ArgumentsOfProceduralParameters",
     {},
     R"(unit Main;
interface
type
  TBlend = procedure(var A: Cardinal; B: Cardinal);
  TReaderProc = procedure(Reader: TObject) of object;
  TWriterProc = procedure(Writer: TObject) of object;
  TFiler = class
    procedure DefineProperty(const Name: string; ReadData: TReaderProc; WriteData: TWriterProc; HasData: Boolean);
  end;
  TComp = class
    procedure ReadData(Reader: TObject); {d3}
    procedure WriteData(Writer: TObject); {d4}
    procedure DefineProperties(Filer: TFiler);
  end;
procedure Register(const Name: string; Proc: TBlend; Level: Integer);
procedure Blur32(var A: Cardinal; B: Cardinal); {d1}
procedure Sharpen32(var A: Cardinal; B: Cardinal); {d2}
implementation
procedure Register(const Name: string; Proc: TBlend; Level: Integer); begin end;
procedure Blur32(var A: Cardinal; B: Cardinal); begin end;
procedure Sharpen32(var A: Cardinal; B: Cardinal); begin end;
procedure TFiler.DefineProperty(const Name: string; ReadData: TReaderProc; WriteData: TWriterProc; HasData: Boolean); begin end;
procedure TComp.ReadData(Reader: TObject); begin end;
procedure TComp.WriteData(Writer: TObject); begin end;
procedure TComp.DefineProperties(Filer: TFiler);
begin
  Filer.DefineProperty('Data', ReadData, WriteData, True); {u3}
  Filer.DefineProperty('Data', Self.ReadData, nil, False); {u4}
end;
initialization
  Register('Blur', Blur32, 1); {u1}
  Register('Sharpen', @Sharpen32, 2); {u2}
end.
)",
     {{"Blur32", "d1", "u1"}, {"Sharpen32", "d2", "u2"}, {"ReadData", "d3", "u3"}, {"WriteData", "d4", "u3"},
      {"ReadData", "d3", "u4"}}},
    {"OverloadChosenByTheTargetType",
     {},
     R"(unit Main;
interface
type
  TIntProc = procedure(X: Integer);
  TStrProc = procedure(const S: string);
  TNotify = procedure(Sender: TObject) of object;
  TNotify2 = procedure(Sender: TObject; Code: Integer) of object;
  TForm = class
    FOnA: TNotify;
    FOnB: TNotify2;
    procedure Clicked(Sender: TObject); overload; {d5}
    procedure Clicked(Sender: TObject; Code: Integer); overload; {d6}
    procedure Hook;
  end;
procedure Show(X: Integer); overload; {d1}
procedure Show(const S: string); overload; {d2}
implementation
procedure Show(X: Integer); begin end;
procedure Show(const S: string); begin end;
procedure TForm.Clicked(Sender: TObject); begin end;
procedure TForm.Clicked(Sender: TObject; Code: Integer); begin end;
procedure TForm.Hook;
begin
  FOnB := Clicked; {u5}
  FOnA := Clicked; {u6}
end;
procedure Run;
var
  P: TIntProc;
  Q: TStrProc;
begin
  Q := Show; {u1}
  P := Show; {u2}
  P := @Show; {u3}
end;
end.
)",
     {{"Show", "d2", "u1"}, {"!Show", "d1", "u1"}, {"Show", "d1", "u2"}, {"!Show", "d2", "u2"},
      {"Show", "d1", "u3"}, {"!Show", "d2", "u3"},
      {"Clicked", "d6", "u5"}, {"!Clicked", "d5", "u5"}, {"Clicked", "d5", "u6"}, {"!Clicked", "d6", "u6"}}},
    {"OverloadsAsArgumentsAndResults",
     {},
     R"(unit Main;
interface
type
  TBlend = procedure(var A: Cardinal; B: Cardinal);
  TFilter = reference to function(X: Integer): Integer;
  TNotify = procedure(Sender: TObject) of object;
  TButton = class
  private
    FOnClick: TNotify;
  public
    property OnClick: TNotify read FOnClick write FOnClick;
  end;
  TFiler = class
    procedure DefineProperty(const Name: string; ReadData, WriteData: TNotify);
  end;
  TForm = class
    Button: TButton;
    procedure Clicked(Sender: TObject); overload; {d5}
    procedure Clicked(Sender: TObject; Code: Integer); overload; {d6}
    procedure Hook(Filer: TFiler);
  end;
procedure Register(const Name: string; Proc: TBlend; Level: Integer);
procedure Blur(var A: Cardinal; B: Cardinal); overload; {d1}
procedure Blur(var A: Cardinal; B: Cardinal; Radius: Integer); overload; {d2}
function Wrap(X: Integer): Integer; overload; {d3}
function Wrap(const S: string): string; overload; {d4}
function Pick: TFilter;
implementation
procedure Register(const Name: string; Proc: TBlend; Level: Integer); begin end;
procedure Blur(var A: Cardinal; B: Cardinal); begin end;
procedure Blur(var A: Cardinal; B: Cardinal; Radius: Integer); begin end;
function Wrap(X: Integer): Integer; begin Result := X; end;
function Wrap(const S: string): string; begin Result := S; end;
function Pick: TFilter;
begin
  Result := Wrap; {u3}
end;
procedure TForm.Clicked(Sender: TObject); begin end;
procedure TForm.Clicked(Sender: TObject; Code: Integer); begin end;
procedure TFiler.DefineProperty(const Name: string; ReadData, WriteData: TNotify); begin end;
procedure TForm.Hook(Filer: TFiler);
begin
  Button.OnClick := Clicked; {u5}
  Button.OnClick := Self.Clicked; {u6}
  Filer.DefineProperty('Data', Clicked, Self.Clicked); {u7}
end;
initialization
  Register('Blur', Blur, 1); {u1}
  Register('Blur', @Blur, 2); {u2}
end.
)",
     {{"Blur", "d1", "u1"}, {"!Blur", "d2", "u1"}, {"Blur", "d1", "u2"}, {"!Blur", "d2", "u2"},
      {"Wrap", "d3", "u3"}, {"!Wrap", "d4", "u3"}, {"Clicked", "d5", "u5"}, {"!Clicked", "d6", "u5"},
      {"Clicked", "d5", "u6"}, {"!Clicked", "d6", "u6"}, {"Clicked", "d5", "u7"}, {"!Clicked", "d6", "u7"}}},
    {"RoutinesPassedToOverloadedRoutines",
     {},
     R"(unit Main;
interface
type
  TNotify = procedure(Sender: TObject) of object;
  TProc = reference to procedure;
  TGetName = function: string;
  TForm = class
    FOn: TNotify;
    FName: TGetName;
    procedure Click(Sender: TObject); {d1}
    procedure Go; {d2}
    procedure Tap(Sender: TObject); overload; {d7}
    procedure Tap(Sender: TObject; Times: Integer); overload; {d8}
    procedure Setup;
  end;
procedure Hook(E: TNotify); overload; {d3}
procedure Hook(const Name: string); overload; {d4}
procedure Later(P: TProc); overload; {d5}
procedure Later(Ms: Integer; P: TProc); overload; {d6}
implementation
procedure Hook(E: TNotify); begin end;
procedure Hook(const Name: string); begin end;
procedure Later(P: TProc); begin end;
procedure Later(Ms: Integer; P: TProc); begin end;
procedure TForm.Click(Sender: TObject); begin end;
procedure TForm.Go; begin end;
procedure TForm.Tap(Sender: TObject); begin end;
procedure TForm.Tap(Sender: TObject; Times: Integer); begin end;
procedure TForm.Setup;
begin
  Hook(Click); {u1}
  Hook(Self.Click); {u2}
  Later(Go); {u3}
  Later(10, Go); {u4}
  Hook(FOn); {u5}
  Hook(FName); {u6}
  Hook(Tap); {u7}
end;
end.
)",
     {{"Click", "d1", "u1"}, {"Hook", "d3", "u1"}, {"!Hook", "d4", "u1"}, {"Click", "d1", "u2"},
      {"Hook", "d3", "u2"}, {"!Hook", "d4", "u2"}, {"Go", "d2", "u3"}, {"Later", "d5", "u3"},
      {"!Later", "d6", "u3"}, {"Go", "d2", "u4"}, {"Later", "d6", "u4"}, {"!Later", "d5", "u4"},
      {"Hook", "d3", "u5"}, {"!Hook", "d4", "u5"}, {"!Hook", "d3", "u6"},
      {"Hook", "d3", "u7"}, {"!Hook", "d4", "u7"}, {"Tap", "d7", "u7"}, {"!Tap", "d8", "u7"}}},
    {"RoutinesPassedToRoutinesOutsideTheRun",
     {},
     R"(unit Main;
interface
uses System.Messaging, Classes;
type
  TWatcher = class
  private
    procedure Handler(const Sender: TObject; const M: TMessage); {d1}
    procedure Tick; {d2}
    procedure Step(N: Integer); {d3}
  public
    constructor Create;
  end;
  TStepProc = reference to procedure(N: Integer);
  TStepEvent = procedure(N: Integer) of object;
procedure Every(P: TStepProc);
procedure Notify(E: TStepEvent; Data: Pointer);
implementation
procedure Every(P: TStepProc); begin end;
procedure Notify(E: TStepEvent; Data: Pointer); begin end;
constructor TWatcher.Create;
begin
  TMessageManager.DefaultManager.SubscribeToMessage(TMessage, Handler); {u1}
  TThread.Queue(nil, Tick); {u2}
  TMessageManager.DefaultManager.SubscribeToMessage(TMessage, Self.Handler); {u3}
  TThread.Queue(nil, Handler); {u4}
  Unknown(Handler); {u5}
  Every(Step); {u6}
  Notify(Step, nil); {u7}
  Unknown(Step, Tick); {u8}
end;
procedure TWatcher.Step(N: Integer); begin end;
procedure TWatcher.Handler(const Sender: TObject; const M: TMessage); begin end;
procedure TWatcher.Tick; begin end;
end.
)",
     {{"Handler", "d1", "u1"}, {"Tick", "d2", "u2"}, {"Handler", "d1", "u3"}, {"Handler", "d1", "u4"},
      {"Handler", "d1", "u5"}, {"Step", "d3", "u6"}, {"Step", "d3", "u7"}, {"Step", "d3", "u8"},
      {"Tick", "d2", "u8"}}},
};
INSTANTIATE_TEST_SUITE_P(RoutinesAsValues, BindingOfValues, ::testing::ValuesIn(kRoutinesAsValues),
                         [](const auto& info) { return std::string(info.param.Title); });

// Constructors: one reintroduced in an intermediate class hides none of the
// ancestor's that its arguments match; a class constructor beside them is no
// overload of theirs.
const TBindCase kConstructors[] = {
    {"ReintroducedOverloadInAnIntermediateClass",
     {},
     R"(unit Main;
interface
type
  TBase = class
    constructor Create(AOwner: TObject; const AName: string); virtual; {d1}
    procedure Draw(X, Y: Integer); {d3}
  end;
  TMid = class(TBase)
    constructor Create(AOwner: TObject); reintroduce; overload; {d2}
    procedure Draw(const S: string); overload; {d4}
  end;
  TLeaf = class(TMid)
  end;
  TGen<T> = class(TBase)
    constructor Create(AOwner: TObject); reintroduce; overload; {d5}
  end;
  TGenLeaf = class(TGen<Integer>)
  end;
implementation
constructor TBase.Create(AOwner: TObject; const AName: string); begin end;
procedure TBase.Draw(X, Y: Integer); begin end;
constructor TMid.Create(AOwner: TObject); begin end;
procedure TMid.Draw(const S: string); begin end;
constructor TGen<T>.Create(AOwner: TObject); begin end;
procedure Run;
var
  L: TLeaf;
  G: TGenLeaf;
begin
  L := TLeaf.Create(nil, 'x'); {u1}
  L := TLeaf.Create(nil); {u2}
  L.Draw(1, 2); {u3}
  L.Draw('a'); {u4}
  G := TGenLeaf.Create(nil, 'x'); {u5}
  G := TGenLeaf.Create(nil); {u6}
end;
end.
)",
     {{"Create", "d1", "u1"}, {"!Create", "d2", "u1"}, {"Create", "d2", "u2"}, {"!Create", "d1", "u2"},
      {"Draw", "d3", "u3"}, {"!Draw", "d4", "u3"}, {"Draw", "d4", "u4"}, {"!Draw", "d3", "u4"},
      {"Create", "d1", "u5"}, {"!Create", "d5", "u5"}, {"Create", "d5", "u6"}, {"!Create", "d1", "u6"}}},
    {"ClassConstructorBesideOverloads",
     {},
     R"(unit Main;
interface
type
  TReg = class
    class constructor Create; {d1}
    constructor Create; overload; {d2}
    constructor Create(A: Integer); overload; {d3}
    constructor Create(const S: string); overload; {d4}
  end;
implementation
class constructor TReg.Create; {u1}
begin
end;
constructor TReg.Create; {u2}
begin
end;
constructor TReg.Create(A: Integer); {u3}
begin
end;
constructor TReg.Create(const S: string); {u4}
begin
end;
procedure Run;
var R: TReg;
begin
  R := TReg.Create; {u5}
  R := TReg.Create(1); {u6}
  R := TReg.Create('a'); {u7}
end;
end.
)",
     {{"=Create", "d1", "u1"}, {"=Create", "d2", "u2"}, {"=Create", "d3", "u3"}, {"=Create", "d4", "u4"},
      {"Create", "d2", "u5"}, {"!Create", "d1", "u5"}, {"Create", "d3", "u6"}, {"Create", "d4", "u7"}}},
    {"ClassConstructorAfterOverloadsOfAGenericClass",
     {},
     R"(unit Main;
interface
type
  TReg<T> = class
    constructor Create(A: Integer); overload; {d1}
    constructor Create; overload; {d2}
    class constructor Create; {d3}
    class destructor Destroy; {d4}
    destructor Destroy; override; {d5}
  end;
implementation
class constructor TReg<T>.Create; {u3}
begin
end;
constructor TReg<T>.Create; {u2}
begin
end;
constructor TReg<T>.Create(A: Integer); {u1}
begin
end;
class destructor TReg<T>.Destroy; {u4}
begin
end;
destructor TReg<T>.Destroy; {u5}
begin
end;
end.
)",
     {{"=Create", "d1", "u1"}, {"=Create", "d2", "u2"}, {"=Create", "d3", "u3"}, {"=Destroy", "d4", "u4"},
      {"=Destroy", "d5", "u5"}}},
    // A record's class constructor beside static class functions of its name,
    // bodies in another order than the declarations.
    {"ClassConstructorBesideStaticClassFunctions",
     {},
     R"(unit Main;
interface
type
  TMode = (mStrict, mShell);
  TSettings = record
  private
    class var FDefault: TSettings;
  private
    FPretty: Boolean;
    FMode: TMode;
  public
    class constructor Create; {d1}
    class function Create: TSettings; overload; static; {d2}
    class function Create(const APretty: Boolean; {d3}
      const AMode: TMode = mStrict): TSettings; overload; static;
    class function Create(const AMode: TMode): TSettings; overload; static; {d4}
  end;
implementation
class constructor TSettings.Create; {u1}
begin
  FDefault := TSettings.Create;
end;
class function TSettings.Create: TSettings; {u2}
begin
  Result := Create(False, mStrict);
end;
class function TSettings.Create(const AMode: TMode): TSettings; {u4}
begin
  Result := Create; {u5}
  Result.FMode := AMode; {u6}
end;
class function TSettings.Create(const APretty: Boolean; {u3}
  const AMode: TMode): TSettings;
begin
  Result.FPretty := APretty; {u7}
  Result.FMode := AMode; {u8}
end;
end.
)",
     {{"=Create", "d1", "u1"}, {"=Create", "d2", "u2"}, {"=Create", "d3", "u3"}, {"=Create", "d4", "u4"},
      {"Create", "d2", "u5"}, {"AMode", "d4", "u6"}, {"APretty", "d3", "u7"}}},
    // A class: class constructor and class destructor beside class functions
    // and an instance constructor and destructor of their names.
    {"ClassConstructorBesideClassFunctionsAndConstructors",
     {},
     R"(unit Main;
interface
type
  TPool = class
  private
    class var FShared: TPool;
    FName: string;
  public
    class constructor Create; {d1}
    class destructor Destroy; {d2}
    constructor Create(const AName: string); overload; {d3}
    class function Create: TPool; overload; {d4}
    class function Create(const AName: string; ASize: Integer): TPool; overload; {d5}
    destructor Destroy; override; {d6}
  end;
implementation
class constructor TPool.Create; {u1}
begin
  FShared := TPool.Create('shared');
end;
class destructor TPool.Destroy; {u2}
begin
  FShared.Free;
end;
class function TPool.Create(const AName: string; ASize: Integer): TPool; {u5}
begin
  Result := TPool.Create(AName); {u7}
end;
destructor TPool.Destroy; {u6}
begin
  inherited;
end;
class function TPool.Create: TPool; {u4}
begin
  Result := FShared;
end;
constructor TPool.Create(const AName: string); {u3}
begin
  FName := AName; {u8}
end;
end.
)",
     {{"=Create", "d1", "u1"}, {"=Destroy", "d2", "u2"}, {"=Create", "d3", "u3"}, {"=Create", "d4", "u4"},
      {"=Create", "d5", "u5"}, {"=Destroy", "d6", "u6"}, {"AName", "d5", "u7"}, {"Create", "d3", "u7"},
      {"AName", "d3", "u8"}}},
    // Routines of one name, a function and procedures, overload each other:
    // each body is the declaration of its parameters.
    {"FunctionAndProceduresOfOneName",
     {},
     R"(unit Main;
interface
function SplitScheme(var Src: string): string; overload; {d1}
procedure SplitScheme(var Src: string; out Specific: string); overload; {d2}
procedure SplitScheme(const Src: string; out Name, Specific: string); overload; {d3}
implementation
function SplitScheme(var Src: string): string; overload; {u1}
begin
  SplitScheme(Src, Result); {u4}
end;
procedure SplitScheme(var Src: string; out Specific: string); overload; {u2}
begin
  Specific := Src; {u5}
end;
procedure SplitScheme(const Src: string; out Name, Specific: string); overload; {u3}
begin
  Name := Src; {u6}
end;
end.
)",
     {{"=SplitScheme", "d1", "u1"}, {"=SplitScheme", "d2", "u2"}, {"=SplitScheme", "d3", "u3"},
      {"SplitScheme", "d2", "u4"}, {"Specific", "d2", "u5"}, {"Src", "d2", "u5"}, {"Name", "d3", "u6"},
      {"Src", "d3", "u6"}}},
};
INSTANTIATE_TEST_SUITE_P(Constructors, BindingOfValues, ::testing::ValuesIn(kConstructors),
                         [](const auto& info) { return std::string(info.param.Title); });

// A name whose scope an expression decides: after a bracketed comparison the
// enclosing scope, after a cast or a dereference the cast's type.
const TBindCase kScopesAfterOperands[] = {
    {"NameAfterABracketedComparison",
     {},
     R"(unit Main;
interface
type
  TNode = class
    Kind: Integer;
    Position: Integer; {d3}
    Values: TNode;
  end;
  TOwner = class
    Kind: Integer; {d1}
    Position: Integer; {d2}
    procedure Run(A: TNode);
    procedure Check(N: TNode; P: Integer);
  end;
implementation
procedure TOwner.Check(N: TNode; P: Integer); begin end;
procedure TOwner.Run(A: TNode);
begin
  if ((A.Values = nil)) or (Position > 0) then Exit; {u1}
  if ((A.Kind in [1, 2])) or ((Kind = 3)) then Exit; {u2}
  if (A.Values <> nil) and (Kind > 0) then Exit; {u3}
  if (A.Values = A) or (Position > 0) then Exit; {u5}
  if (A.Kind = 0) or (Position > 0) then Exit; {u6}
  if (A.Values = nil) or (Self.Position > 0) then Exit; {u7}
  if A.Values = nil then if Position > 0 then Exit; {u8}
  if (A.Values = nil) then if Position > 0 then Exit; {u9}
  if not (A.Values = nil) or (Position > 0) then Exit; {u10}
  if (nil = A.Values) or (Position > 0) then Exit; {u11}
  Check(A.Values, Position); {u12}
  if (A.Values = nil) xor (A.Values <> nil) or (Position > 0) then Exit; {u13}
  if (A.Values.Values = nil) and not (Position in [1, 2]) then Exit; {u14}
  if (A.Values is TNode) and (Position > 0) then Exit; {u15}
  if (A.Values.Position + Position > 0) then Exit; {u16}
  if (A.Values).Position > 0 then Exit; {u17}
  if TNode(A.Values).Position > 0 then Exit; {u18}
  if (A.Values as TNode).Position > 0 then Exit; {u19}
  if ((A.Values.Position >= 2)) or (Position < 1) then Exit; {u4}
end;
end.
)",
     {{"Position", "d2", "u1"}, {"Kind", "d1", "u2"}, {"Kind", "d1", "u3"}, {"Position", "d2", "u4"},
      {"Position", "d2", "u5"}, {"Position", "d2", "u6"}, {"Position", "d2", "u7"}, {"Position", "d2", "u8"},
      {"Position", "d2", "u9"}, {"Position", "d2", "u10"}, {"Position", "d2", "u11"}, {"Position", "d2", "u12"},
      {"Position", "d2", "u13"}, {"Position", "d2", "u14"}, {"Position", "d2", "u15"}, {"Position", "d2", "u16"},
      {"Position", "d3", "u16"}, {"Position", "d3", "u17"}, {"!Position", "d2", "u17"}, {"Position", "d3", "u18"},
      {"!Position", "d2", "u18"}, {"Position", "d3", "u19"}, {"!Position", "d2", "u19"}}},
    {"ConstantOfTheUnitAfterAComparisonWithAnEnumeration",
     {{"Kinds.pas", "unit Kinds;\ninterface\ntype\n  TCheckState = (csUnchecked, csChecked); {d1}\n"
                    "implementation\nend.\n"}},
     R"(unit Main;
interface
uses Kinds;
const
  csChecked = Kinds.TCheckState.csChecked; {d2}
type
  TTree = class
    State: TCheckState;
    function GetMark(I: Integer): TCheckState;
    function Checked: Boolean;
    property Marks[I: Integer]: TCheckState read GetMark;
  end;
implementation
function TTree.GetMark(I: Integer): TCheckState; begin Result := State; end;
function TTree.Checked: Boolean;
begin
  Result := Marks[0] = csChecked; {u3}
  Result := State = csChecked; {u1}
  Result := (State <> csUnchecked) and (State = csChecked); {u2}
end;
end.
)",
     {{"csChecked", "d2", "u1"}, {"!csChecked", "d1", "u1"}, {"csChecked", "d2", "u2"}, {"!csChecked", "d1", "u2"},
      {"csUnchecked", "d1", "u2"}, {"csChecked", "d2", "u3"}, {"!csChecked", "d1", "u3"}}},
    {"MemberAfterACastOfACall",
     {},
     R"(unit Main;
interface
type
  TJson = class
    procedure Load; {d1}
    Props: Integer; {d2}
  end;
  PJson = ^TJson;
  TDesc = record
    Count: Integer; {d3}
  end;
  PDesc = ^TDesc;
  TReg = class
    function Describe(const D: TDesc): TDesc;
    function Find(const D: TDesc): PDesc;
    function RegisterType(T: TClass): TObject;
    function RegisterClass(T: TClass): Pointer;
    function Current: TObject;
  end;
implementation
function TReg.RegisterType(T: TClass): TObject; begin Result := nil; end;
function TReg.Current: TObject; begin Result := nil; end;
function TReg.Describe(const D: TDesc): TDesc; begin Result := D; end;
function TReg.Find(const D: TDesc): PDesc; begin Result := nil; end;
function Make(O: TObject; N: Integer): TObject; begin Result := O; end;
function TReg.RegisterClass(T: TClass): Pointer; begin Result := nil; end;
procedure Run(Reg: TReg; X: TClass);
var P: Pointer;
begin
  TJson(Reg.RegisterType(X)).Load; {u1}
  TJson(Reg.RegisterType(TClass(X))).Load; {u2}
  P := @PJson(Reg.RegisterClass(X))^.Props; {u3}
  TJson(TObject(Reg.RegisterType(X))).Load; {u4}
  TJson(Reg.Current).Load; {u5}
  TJson(Make(Reg.RegisterType(X), 1)).Load; {u6}
  P := @TJson(Reg.RegisterType(X)).Props; {u7}
  P := @Reg.Describe(PDesc(P)^).Count; {u8}
  P := @Reg.Describe(TDesc(P^)).Count; {u9}
  P := @Reg.Find(PDesc(P)^)^.Count; {u10}
end;
end.
)",
     {{"Load", "d1", "u1"}, {"Load", "d1", "u2"}, {"Props", "d2", "u3"}, {"Load", "d1", "u4"}, {"Load", "d1", "u5"},
      {"Load", "d1", "u6"}, {"Props", "d2", "u7"}, {"Count", "d3", "u8"}, {"Count", "d3", "u9"},
      {"Count", "d3", "u10"}}},
    {"MemberNamedLikeALocalAfterADereference",
     {},
     R"(unit Main;
interface
type
  TPoint = record
    X, Y: Integer; {d1}
  end;
  TVertex = record
    Pt: TPoint;
  end;
  PVertex = ^TVertex;
implementation
procedure Run(P: Pointer; const Items: array of Pointer);
var x, y: Integer; {d2}
  Buf: array[0..15] of Byte;
begin
  y := PVertex(P)^.Pt.Y; {u1}
  x := PVertex(P).Pt.X; {u2}
  PVertex(P)^.Pt.Y := y; {u3}
  y := PVertex(@Buf)^.Pt.Y; {u4}
  y := PVertex(PByte(P) + 4)^.Pt.Y; {u5}
  y := PVertex(Items[x])^.Pt.Y; {u6}
  y := Round(PVertex(P)^.Pt.Y * 2); {u7}
  y := PVertex(P)^.Pt.Y + PVertex(P)^.Pt.X; {u8}
end;
end.
)",
     {{"Y", "d1", "u1"}, {"X", "d1", "u2"}, {"Y", "d1", "u3"}, {"Y", "d1", "u4"}, {"Y", "d1", "u5"},
      {"Y", "d1", "u6"}, {"Y", "d1", "u7"}, {"Y", "d1", "u8"}, {"X", "d1", "u8"}}},
};
INSTANTIATE_TEST_SUITE_P(ScopesAfterOperands, BindingOfValues, ::testing::ValuesIn(kScopesAfterOperands),
                         [](const auto& info) { return std::string(info.param.Title); });

// Overloads decided by where they are declared and by the ranges of
// literal arguments.
const TBindCase kOverloadsByPlaceAndRange[] = {
    {"OwnUnitBeatsAnIdenticalOverloadOfAUsedUnit",
     {{"Lib.pas", R"(unit Lib;
interface
function Clamp(A: Integer): Integer; overload; {d1}
function Clamp(A: Double): Double; overload;
function Twice(const S: string): string; overload; {d3}
function Twice(A: Integer): Integer; overload;
implementation
function Clamp(A: Integer): Integer; begin Result := A; end;
function Clamp(A: Double): Double; begin Result := A; end;
function Twice(const S: string): string; begin Result := S + S; end;
function Twice(A: Integer): Integer; begin Result := A; end;
end.
)"}},
     R"(unit Main;
interface
uses Lib;
function Clamp(A: Integer): Integer; overload; {d2}
implementation
function Clamp(A: Integer): Integer; begin Result := A; end;
function Twice(const S: string): string; overload; begin Result := S; end; {d4}
procedure Run(N: Integer; S: string);
begin
  N := Clamp(N); {u1}
  N := Clamp(3); {u2}
  S := Twice(S); {u3}
  S := Twice('a'); {u4}
end;
end.
)",
     {{"Clamp", "d2", "u1"}, {"!Clamp", "d1", "u1"}, {"Clamp", "d2", "u2"}, {"!Clamp", "d1", "u2"},
      {"Twice", "d4", "u3"}, {"!Twice", "d3", "u3"}, {"Twice", "d4", "u4"}, {"!Twice", "d3", "u4"}}},
    {"LiteralRangeThenTheLastCandidate",
     {},
     R"(unit Main;
interface
procedure Q(A: Byte); overload; {d1}
procedure Q(A: ShortInt); overload; {d2}
procedure R(A: ShortInt); overload; {d3}
procedure R(A: Byte); overload; {d4}
procedure W(A: SmallInt); overload; {d5}
procedure W(A: Word); overload; {d6}
type
  TBox = class
    procedure Put(A: ShortInt; const B: string); overload; {d7}
    procedure Put(A: Byte; const B: string); overload; {d8}
  end;
implementation
procedure W(A: SmallInt); begin end;
procedure W(A: Word); begin end;
procedure TBox.Put(A: ShortInt; const B: string); begin end;
procedure TBox.Put(A: Byte; const B: string); begin end;
procedure Q(A: Byte); begin end;
procedure Q(A: ShortInt); begin end;
procedure R(A: ShortInt); begin end;
procedure R(A: Byte); begin end;
procedure Run(Box: TBox);
begin
  W(70000); {u7}
  W(-40000); {u8}
  Box.Put(300, 'x'); {u9}
  Box.Put(-300, 'x'); {u10}
  Q(200); {u1}
  R(200); {u2}
  Q(-5); {u3}
  R(-5); {u4}
  Q(300); {u5}
  R(300); {u6}
end;
end.
)",
     {{"Q", "d1", "u1"}, {"!Q", "d2", "u1"}, {"R", "d4", "u2"}, {"!R", "d3", "u2"},
      {"Q", "d2", "u3"}, {"!Q", "d1", "u3"}, {"R", "d3", "u4"}, {"!R", "d4", "u4"},
      // A literal that no overload takes (300 for a ShortInt or a Byte,
      // 70000 for a SmallInt or a Word) drops each candidate in turn while
      // another is left: the last candidate, the routine the name lookup
      // found, is called.
      {"Q", "d1", "u5"}, {"!Q", "d2", "u5"}, {"R", "d3", "u6"}, {"!R", "d4", "u6"},
      {"W", "d5", "u7"}, {"!W", "d6", "u7"}, {"W", "d5", "u8"}, {"!W", "d6", "u8"},
      {"Put", "d8", "u9"}, {"!Put", "d7", "u9"}, {"Put", "d8", "u10"}, {"!Put", "d7", "u10"}}},
};
INSTANTIATE_TEST_SUITE_P(OverloadsByPlaceAndRange, BindingOfValues, ::testing::ValuesIn(kOverloadsByPlaceAndRange),
                         [](const auto& info) { return std::string(info.param.Title); });

}  // namespace
}  // namespace orl::testing_parser
