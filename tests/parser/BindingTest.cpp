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
};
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
};
INSTANTIATE_TEST_SUITE_P(Overloads, Binding, ::testing::ValuesIn(kOverloads),
                         [](const auto& info) { return std::string(info.param.Title); });

}  // namespace
}  // namespace orl::testing_parser
