// Bindings: the declaration each identifier of the code is bound to. Every
// case is a few tiny units whose lines carry markers in comments: a
// declaration's line holds {dN}, a use's line {uN}; a check says that the
// element of that name declared on the {dN} line has (or, with a leading
// "!", has not) a reference on the {uN} line.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/AsciiCase.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "model/PRefList.h"
#include "source/PNamspac.h"
#include "tests/parser/ParserHarness.h"

namespace orl::testing_parser {
namespace {

struct TBindCheck {
    const char* Name;  // "!Name": must not be referenced there
    const char* Decl;  // marker of the declaration's line
    const char* Use;   // marker of the use's line
};

struct TBindCase {
    const char* Title;
    std::vector<std::pair<const char*, const char*>> Units;  // file name, text
    const char* Main;                                         // Main.pas
    std::vector<TBindCheck> Checks;
    const char* Namespace = nullptr;  // a namespace the run knows
    TCompilerVersion Target = TCompilerVersion::D13Win32;
};

void PrintTo(const TBindCase& Case, std::ostream* Out) { *Out << Case.Title; }

struct TMarked {
    std::string Module;
    int Line = -1;  // zero-based
};

class TBindingRun {
public:
    explicit TBindingRun(const TBindCase& Case) : FRun(Case.Target) {
        if (Case.Namespace != nullptr) {
            auto* handler = new TNamespaceHandler(nullptr, &FRun.Globals());
            handler->DeclaredNamespaces().Add(Case.Namespace);
            FRun.Globals().NamespaceHandler.Reset(handler, [](TNamespaceHandler* h) { delete h; });
        }
        for (const auto& [file, text] : Case.Units) {
            FRun.AddUnit(file, text);
            FTexts.emplace_back(std::string(file).substr(0, std::string(file).rfind('.')), text);
        }
        FTexts.emplace_back("Main", Case.Main);
        FRun.ParseMain("Main.pas", Case.Main);
    }
    const std::string& Error() const { return FRun.Error(); }

    TMarked Find(const std::string& Marker) const {
        const std::string tag = "{" + Marker + "}";
        for (const auto& [module, text] : FTexts) {
            const auto pos = text.find(tag);
            if (pos != std::string::npos)
                return {module, static_cast<int>(std::count(text.begin(), text.begin() + pos, '\n'))};
        }
        return {};
    }
    TModIndex IndexOf(const std::string& Module) const {
        if (Module == "Main") return FRun.Parser("Main")->ModIndex();
        return FRun.FindModuleIndex(Module);
    }
    // Whether E, or an instance of it, has a reference on the line.
    static bool HasRefOn(const TAbsElement* E, const TLoc& Line) {
        if (!E->IsAbsBaseElement()) return false;
        const TRefList* refs = static_cast<const TAbsBaseElement*>(E)->RefsOrNull();
        if (refs == nullptr) return false;
        for (const TRef& r : *refs)
            if (r.Loc == Line) return true;
        return false;
    }
    static const TAbsElement* Origin(const TAbsElement* E) {
        if (const auto* f = ElemCast<TPascalFieldInstance>(const_cast<TAbsElement*>(E)))
            return f->StrucField() != nullptr ? static_cast<const TAbsElement*>(f->StrucField()) : E;
        if (const auto* p = ElemCast<TPascalPropertyInstance>(const_cast<TAbsElement*>(E)))
            return p->Prop() != nullptr ? static_cast<const TAbsElement*>(p->Prop()) : E;
        return E;
    }
    // Elements (and instances of them) with a reference on the line.
    std::vector<const TAbsElement*> ReferencedOn(const TLoc& Line) {
        std::vector<const TAbsElement*> found;
        const TIdentifierLists& ids = FRun.Globals().AllIds();
        for (int i = 0; i < TIdentifierLists::Count; ++i)
            for (TAbsElement* e : ids.List(i)->Items())
                if (e != nullptr && HasRefOn(e, Line)) found.push_back(Origin(e));
        return found;
    }
    std::string Describe(const TAbsElement* E) const {
        std::ostringstream out;
        if (E->IsAbsBaseElement() && static_cast<const TAbsBaseElement*>(E)->Owner() != nullptr)
            out << static_cast<const TAbsBaseElement*>(E)->Owner()->Name() << '.';
        out << E->Name() << '@' << LocText(E->DeclarationBeginsLoc());
        return out.str();
    }

    // Empty when the check holds, else what went wrong.
    std::string Check(const TBindCheck& C) {
        std::string name = C.Name;
        const bool negative = !name.empty() && name[0] == '!';
        if (negative) name.erase(0, 1);
        const TMarked decl = Find(C.Decl), use = Find(C.Use);
        if (decl.Line < 0 || use.Line < 0) return "marker missing";
        const TLoc declLoc{IndexOf(decl.Module), decl.Line};
        const TLoc useLoc{IndexOf(use.Module), use.Line};
        bool declared = false, bound = false;
        const std::vector<const TAbsElement*> onLine = ReferencedOn(useLoc);
        const TIdentifierLists& ids = FRun.Globals().AllIds();
        for (int i = 0; i < TIdentifierLists::Count; ++i)
            for (TAbsElement* e : ids.List(i)->Items()) {
                if (e == nullptr || e->DeclarationBeginsLoc() != declLoc || !SameTextAscii(e->Name(), name))
                    continue;
                declared = true;
                if (std::find(onLine.begin(), onLine.end(), e) != onLine.end()) bound = true;
            }
        if (!declared) return name + " is not declared on the line of {" + C.Decl + "}";
        if (bound == !negative) return "";
        std::string text = name + (negative ? " is" : " is not") + " referenced on the line of {" + C.Use +
                           "}; referenced there:";
        for (const TAbsElement* e : onLine) text += " " + Describe(e);
        return text;
    }

private:
    TParseRun FRun;
    std::vector<std::pair<std::string, std::string>> FTexts;
};

class Binding : public ::testing::TestWithParam<TBindCase> {};

TEST_P(Binding, EachNameToItsDeclaration) {
    const TBindCase& c = GetParam();
    TBindingRun run(c);
    ASSERT_EQ(run.Error(), "");
    for (const TBindCheck& check : c.Checks)
        EXPECT_EQ(run.Check(check), "") << check.Name << " {" << check.Decl << "} at {" << check.Use << "}";
}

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
INSTANTIATE_TEST_SUITE_P(ParameterScopes, Binding, ::testing::ValuesIn(kParameterScopes),
                         [](const auto& info) { return std::string(info.param.Title); });

// With statements over array elements, labels, conditional types and calls
// through interface-typed properties.
const TBindCase kOtherShapes[] = {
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
INSTANTIATE_TEST_SUITE_P(OtherShapes, Binding, ::testing::ValuesIn(kOtherShapes),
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
    {"TypecastsAndAliases",
     {},
     R"(unit Main;
interface
type
  TStreamSize = Int64;
implementation
procedure Write(B: Byte); overload; begin end; {d1}
procedure Write(const B: TBytes); overload; begin end; {d2}
function MinOf(A, B: Integer): Integer; overload; begin Result := A; end; {d3}
function MinOf(A, B: Int64): Int64; overload; begin Result := A; end; {d4}
function MaxOf(A, B: Int64): Int64; overload; begin Result := A; end; {d5}
function MaxOf(A, B: Integer): Integer; overload; begin Result := A; end; {d6}
procedure Run(Port: Integer; Len, Pos: TStreamSize);
begin
  Write(Byte(4)); {u1}
  Port := MinOf(Port, Len); {u2}
  Port := MaxOf(Len - Pos, Port); {u3}
end;
end.
)",
     {{"Write", "d1", "u1"}, {"!Write", "d2", "u1"}, {"MinOf", "d4", "u2"}, {"!MinOf", "d3", "u2"},
      {"MaxOf", "d5", "u3"}, {"!MaxOf", "d6", "u3"}}},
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
INSTANTIATE_TEST_SUITE_P(Overloads, Binding, ::testing::ValuesIn(kOverloads),
                         [](const auto& info) { return std::string(info.param.Title); });

}  // namespace
}  // namespace orl::testing_parser
