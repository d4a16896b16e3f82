// Bindings and recorded calls of forms seen in libraries: constructors of a
// class that declares only a class constructor, methods and character
// pointers passed to overloads, overloads declared forward in an
// implementation section, bare inherited in a class method.

#include "tests/parser/BindingHarness.h"

namespace orl::testing_parser {
namespace {

// Checks two results of parsing Pascal text: which declaration a name is bound to, and which calls
// and directives are recorded for a routine. The binding half feeds TBindCase tables to one
// parameterized test, instantiated per group. The other half parses a unit in the constructor of
// TRecordedCalls, checks Error(), then finds routines by name and by the {marker} comment on their
// line. Some units serve both halves: RecordedCalls tests take the text of the first entry of
// kConstructors and of kForwardOverloads, so those entries must stay first.
class BindingCallForms : public ::testing::TestWithParam<TBindCase> {};

// One body serves the three groups instantiated below. A case brings its own unit, so the
// numbering of its markers starts afresh and means nothing outside that case.
TEST_P(BindingCallForms, EachNameToItsDeclaration) { ExpectBindings(GetParam()); }

// googletest appends this text to the test name. Titles must therefore be unique within a group
// and hold only letters, digits and underscores.
std::string TitleOf(const ::testing::TestParamInfo<TBindCase>& Info) { return Info.param.Title; }

// A class constructor is run by the program, never called: TFoo.Create names
// the instance constructor TFoo inherits. Inside "with Engine do" a cast to
// a class reference type is that class's constructor, not the with-object's.
const TBindCase kConstructors[] = {
    {"ClassConstructorIsNeverCalled",
     {},
     R"(unit Main;
interface
type
  TRegistry = class
  public
    constructor Create; {d1}
  end;
  TFormats = class(TRegistry)
  private
    class var FDefault: TFormats;
  public
    class constructor Create; {d2}
    class destructor Destroy;
  end;
implementation
constructor TRegistry.Create;
begin
  inherited Create;
end;
class constructor TFormats.Create;
begin
  FDefault := TFormats.Create(); {u1}
end;
class destructor TFormats.Destroy;
begin
  FDefault.Free;
end;
procedure Run;
var F: TFormats;
begin
  F := TFormats.Create; {u2}
  F := TFormats.Create(); {u3}
  F.Free;
end;
end.
)",
     {{"Create", "d1", "u1"}, {"!Create", "d2", "u1"}, {"Create", "d1", "u2"}, {"!Create", "d2", "u2"},
      {"Create", "d1", "u3"}, {"!Create", "d2", "u3"}}},
    {"ClassReferenceCastInsideWith",
     {},
     R"(unit Main;
interface
type
  TComponent = class
  public
    constructor Create(AOwner: TComponent); virtual; {d1}
  end;
  TComponentClass = class of TComponent;
  TEngine = class(TComponent)
  public
    constructor Create(AOwner: TComponent); override; {d2}
    procedure Build(K: TClass);
  end;
implementation
constructor TComponent.Create(AOwner: TComponent);
begin
end;
constructor TEngine.Create(AOwner: TComponent);
begin
  inherited Create(AOwner);
end;
procedure TEngine.Build(K: TClass);
begin
end;
procedure Run(Engine: TEngine; K: TClass);
var C: TComponent;
begin
  with Engine do
  begin
    C := TComponentClass(K).Create(nil); {u1}
    C := TComponentClass(K).Create(Engine); {u2}
    Build(K);
  end;
end;
end.
)",
     {{"Create", "d1", "u1"}, {"!Create", "d2", "u1"}, {"Create", "d1", "u2"}, {"!Create", "d2", "u2"}}},
    {"OutsideClassReferenceCastInsideWith",
     {},
     R"(unit Main;
interface
uses
  Classes;
type
  TEngine = class(TComponent)
  public
    constructor Create(AOwner: TComponent); override; {d1}
  end;
implementation
constructor TEngine.Create(AOwner: TComponent);
begin
  inherited Create(AOwner);
end;
function Make(Engine: TEngine; K: TClass): TComponent;
begin
  with Engine do
    Result := TComponentClass(K).Create(Engine); {u1}
end;
end.
)",
     {{"!Create", "d1", "u1"}}},
};
// The last case has only a "!" expectation: TComponent comes from Classes, whose text the case
// does not supply, so there is no marker for the right constructor. What can be checked is that
// the with-object's own constructor {d1} is not taken.
INSTANTIATE_TEST_SUITE_P(Constructors, BindingCallForms, ::testing::ValuesIn(kConstructors), TitleOf);

// A method goes to the overload taking a method pointer, a plain routine to
// the one taking a plain procedural type; a PAnsiChar to the AnsiString
// overload, a PWideChar to the UnicodeString one.
const TBindCase kProceduralAndCharacterArguments[] = {
    {"MethodToMethodPointer",
     {},
     R"(unit Main;
interface
type
  TNotifyProc = procedure(Sender: TObject);
  TNotifyEvent = procedure(Sender: TObject) of object;
  TWatcher = class
  public
    procedure Changed(Sender: TObject);
    procedure Attach;
  end;
procedure Listen(const Proc: TNotifyProc); overload; {d1}
procedure Listen(const Event: TNotifyEvent); overload; {d2}
implementation
procedure Listen(const Proc: TNotifyProc);
begin
end;
procedure Listen(const Event: TNotifyEvent);
begin
end;
procedure Logged(Sender: TObject);
begin
end;
procedure TWatcher.Changed(Sender: TObject);
begin
end;
procedure TWatcher.Attach;
begin
  Listen(Changed); {u1}
  Listen(Self.Changed); {u2}
  Listen(Logged); {u3}
end;
procedure Run(W: TWatcher);
begin
  Listen(W.Changed); {u4}
end;
end.
)",
     {{"Listen", "d2", "u1"}, {"!Listen", "d1", "u1"}, {"Listen", "d2", "u2"}, {"!Listen", "d1", "u2"},
      {"Listen", "d1", "u3"}, {"!Listen", "d2", "u3"}, {"Listen", "d2", "u4"}, {"!Listen", "d1", "u4"}}},
    {"RoutineToPlainProceduralType",
     {},
     R"(unit Main;
interface
type
  ITask = interface
  end;
  IWorker = interface
  end;
  TTaskProcedure = procedure(const Task: ITask);
  TTaskMethod = procedure(const Task: ITask) of object;
  TTaskDelegate = reference to procedure(const Task: ITask);
function CreateTask(Worker: TTaskProcedure; const Name: string = ''): Integer; overload; {d1}
function CreateTask(Worker: TTaskMethod; const Name: string = ''): Integer; overload; {d2}
function CreateTask(const Worker: IWorker; const Name: string = ''): Integer; overload; {d3}
function CreateTask(Worker: TTaskDelegate; const Name: string = ''): Integer; overload; {d4}
implementation
function CreateTask(Worker: TTaskDelegate; const Name: string): Integer;
begin
  Result := 4;
end;
function CreateTask(Worker: TTaskProcedure; const Name: string): Integer;
begin
  Result := 1;
end;
function CreateTask(Worker: TTaskMethod; const Name: string): Integer;
begin
  Result := 2;
end;
function CreateTask(const Worker: IWorker; const Name: string): Integer;
begin
  Result := 3;
end;
procedure RunHello(const Task: ITask);
begin
end;
procedure Run;
begin
  CreateTask(RunHello, 'Hello'); {u1}
  CreateTask(RunHello); {u2}
  CreateTask(procedure(const Task: ITask) begin end);
end;
end.
)",
     {{"CreateTask", "d1", "u1"}, {"!CreateTask", "d2", "u1"}, {"!CreateTask", "d3", "u1"}, {"!CreateTask", "d4", "u1"},
      {"CreateTask", "d1", "u2"}, {"!CreateTask", "d2", "u2"}, {"!CreateTask", "d3", "u2"}, {"!CreateTask", "d4", "u2"}}},
    {"CharacterPointerToItsString",
     {},
     R"(unit Main;
interface
function Escape(const S: UnicodeString): UnicodeString; overload; {d1}
function Escape(const S: AnsiString): AnsiString; overload; {d2}
implementation
function Escape(const S: UnicodeString): UnicodeString;
begin
  Result := S;
end;
function Escape(const S: AnsiString): AnsiString;
begin
  Result := S;
end;
type
  TEntry = record
    Key: PAnsiChar;
    Caption: PWideChar;
  end;
procedure Run(P: PAnsiChar; W: PWideChar; const Entry: TEntry);
var
  A: AnsiString;
  U: UnicodeString;
begin
  A := Escape(P); {u1}
  U := Escape(W); {u2}
  A := Escape(Entry.Key); {u3}
  U := Escape(Entry.Caption); {u4}
end;
end.
)",
     {{"Escape", "d2", "u1"}, {"!Escape", "d1", "u1"}, {"Escape", "d1", "u2"}, {"!Escape", "d2", "u2"},
      {"Escape", "d2", "u3"}, {"!Escape", "d1", "u3"}, {"Escape", "d1", "u4"}, {"!Escape", "d2", "u4"}}},
};
// In MethodToMethodPointer, {u1} and {u3} stand in the same method and differ only in the
// argument: Changed is a method and goes to {d2}, Logged is a plain routine and goes to {d1}. In
// RoutineToPlainProceduralType the bodies come in another order than the headings, so matching
// them by position would pair them wrongly. Its last call passes an anonymous method and has no
// marker, so nothing is expected of it beyond being parsed.
INSTANTIATE_TEST_SUITE_P(ProceduralAndCharacterArguments, BindingCallForms,
                         ::testing::ValuesIn(kProceduralAndCharacterArguments), TitleOf);

// Overloads declared forward in an implementation section are matched to
// their bodies by their parameters, as interface ones are, and calls go to
// the overload their arguments choose.
const TBindCase kForwardOverloads[] = {
    {"ForwardOverloadsInImplementation",
     {},
     R"(unit Main;
interface
procedure Run;
implementation
function Invoke(Value: Integer): Integer; overload; forward; {d1}
function Invoke(const Name: string): Integer; overload; forward; {d2}
function Invoke(Value, Extra: Integer): Integer; overload; forward; {d3}
procedure Run;
begin
  Invoke(1); {u1}
  Invoke('x'); {u2}
  Invoke(1, 2); {u3}
end;
function Invoke(Value: Integer): Integer; {i1}
begin
  Result := Invoke('v'); {u4}
end;
function Invoke(const Name: string): Integer; {i2}
begin
  Result := Length(Name);
end;
function Invoke(Value, Extra: Integer): Integer; {i3}
begin
  Result := Invoke(Value) + Extra; {u5}
end;
end.
)",
     {{"=Invoke", "d1", "i1"}, {"=Invoke", "d2", "i2"}, {"=Invoke", "d3", "i3"},
      {"Invoke", "d1", "u1"}, {"!Invoke", "d2", "u1"}, {"!Invoke", "d3", "u1"},
      {"Invoke", "d2", "u2"}, {"!Invoke", "d1", "u2"}, {"!Invoke", "d3", "u2"},
      {"Invoke", "d3", "u3"}, {"!Invoke", "d1", "u3"}, {"!Invoke", "d2", "u3"},
      {"Invoke", "d2", "u4"}, {"!Invoke", "d1", "u4"}, {"Invoke", "d1", "u5"}, {"!Invoke", "d3", "u5"}}},
};
// The "=" entries pair the heading of a body with its forward declaration, as {i1} with {d1}. The
// calls at {u1} to {u3} stand before the bodies, so they have only the forward headings to choose
// from. At {u4} and {u5} the call stands inside a body of the same name, where the "!" entry names
// the enclosing overload as the wrong answer.
INSTANTIATE_TEST_SUITE_P(ForwardOverloads, BindingCallForms, ::testing::ValuesIn(kForwardOverloads), TitleOf);

// Bare inherited in class methods and in an instance method.
const char* const kBareInherited = R"(unit Main;
interface
type
  TPlugin = class
  public
    class procedure Register; virtual; {d1}
    class function Describe: string; virtual; {d2}
    procedure Start; virtual; {d3}
  end;
  TExporter = class(TPlugin)
  public
    class procedure Register; override;
    class function Describe: string; override;
    procedure Start; override;
  end;
implementation
class procedure TPlugin.Register;
begin
end;
class function TPlugin.Describe: string;
begin
  Result := '';
end;
procedure TPlugin.Start;
begin
end;
class procedure TExporter.Register;
begin
  inherited; {u1}
end;
class function TExporter.Describe: string;
begin
  inherited; {u2}
  Result := Result + 'x';
end;
procedure TExporter.Start;
begin
  inherited; {u3}
end;
end.
)";

// Inherited with no name after it in an expression (Result := inherited,
// Exit(inherited), if not inherited then) and among overloads: each calls
// the ancestor's method of the same parameters.
constexpr const char* kInheritedForms = R"(unit Main;
interface
type
  TBase = class
  public
    function Value: Integer; virtual; {d1}
    function Text(N: Integer): string; overload; virtual; {d2}
    function Text(const S: string): string; overload; virtual; {d3}
    function Check: Boolean; virtual; {d4}
    procedure Run(N: Integer); overload; virtual; {d5}
    procedure Run(const S: string); overload; virtual; {d6}
    class function Make(N: Integer): TBase; overload; virtual; {d7}
    class function Make(const S: string): TBase; overload; virtual; {d8}
  end;
  TChild = class(TBase)
  public
    function Value: Integer; override;
    function Text(N: Integer): string; overload; override;
    function Text(const S: string): string; overload; override;
    function Check: Boolean; override;
    procedure Run(N: Integer); overload; override;
    procedure Run(const S: string); overload; override;
    class function Make(N: Integer): TBase; overload; override;
    class function Make(const S: string): TBase; overload; override;
  end;
procedure Log(const S: string); {d9}
implementation
procedure Log(const S: string); begin end;
function TBase.Value: Integer; begin Result := 0; end;
function TBase.Text(N: Integer): string; begin Result := ''; end;
function TBase.Text(const S: string): string; begin Result := S; end;
function TBase.Check: Boolean; begin Result := True; end;
procedure TBase.Run(N: Integer); begin end;
procedure TBase.Run(const S: string); begin end;
class function TBase.Make(N: Integer): TBase; begin Result := nil; end;
class function TBase.Make(const S: string): TBase; begin Result := nil; end;
function TChild.Value: Integer; {u1}
begin
  Result := inherited;
end;
function TChild.Text(N: Integer): string; {u2}
begin
  Result := inherited + '!';
end;
function TChild.Text(const S: string): string; {u3}
begin
  if S = '' then Exit(inherited);
  Log(S);
  Result := S;
end;
function TChild.Check: Boolean; {u4}
begin
  if not inherited then Exit(False);
  Result := True;
end;
procedure TChild.Run(N: Integer); {u5}
begin
  inherited;
end;
procedure TChild.Run(const S: string); {u6}
begin
  inherited;
end;
class function TChild.Make(N: Integer): TBase; {u7}
begin
  Result := inherited;
end;
class function TChild.Make(const S: string): TBase; {u8}
begin
  inherited;
end;
end.
)";

// The calls a run records: each routine's "Calls" as its page lists them.
class TRecordedCalls {
public:
    // Keeps a copy of the text beside the parsed run, because At works out line numbers from it. A
    // parse error is not reported here; a test has to compare Error() with the empty string before
    // it relies on a lookup.
    explicit TRecordedCalls(const char* Text) : FRun(TCompilerVersion::D13Win32), FText(Text) {
        FRun.ParseMain("Main.pas", Text);
    }
    const std::string& Error() const { return FRun.Error(); }
    // The routine of that name declared (or, with Body, implemented) on the
    // marker's line.
    TAbsSubprog* At(const std::string& Name, const std::string& Marker, bool Body = false) {
        // The braces are part of the search, so "d1" does not match inside "{d10}". The first
        // occurrence counts, which means a marker must be used only once in a unit.
        const std::size_t pos = FText.find("{" + Marker + "}");
        // An unknown marker gives the same null as a routine that is not found, so a mistyped
        // marker in a table shows up as a failed ASSERT_NE.
        if (pos == std::string::npos) return nullptr;
        const int line = static_cast<int>(std::count(FText.begin(), FText.begin() + pos, '\n'));
        // A line number alone is ambiguous between modules, so the comparison below also asks for
        // the module of Main.
        const TModIndex module = FRun.Parser("Main")->ModIndex();
        const TIdentifierLists& ids = FRun.Globals().AllIds();
        // The identifiers are spread over a fixed number of lists, and which one holds the name is
        // not assumed here, so all of them are searched.
        for (int i = 0; i < TIdentifierLists::Count; ++i)
            for (TAbsElement* e : ids.List(i)->Items()) {
                // Empty slots are skipped, and IsSubprog must hold before the cast below. The name
                // is compared without regard to case, as Pascal identifiers are.
                if (e == nullptr || !e->IsSubprog() || !SameTextAscii(e->Name(), Name)) continue;
                auto* sub = static_cast<TAbsSubprog*>(e);
                // A routine with a separate body is one element with two places. With Body false a
                // marker on the heading of the body finds nothing, because the declaration begins
                // on another line; with Body true the marker on the declaration finds nothing for
                // the same reason.
                const TLoc at = Body ? sub->ImplementationBeginsLoc() : sub->DeclarationBeginsLoc();
                // The match is on the line where the routine begins, so a marker belongs on the
                // first line of a heading. Name and line together tell apart overloads, which
                // share the name, and methods of different classes.
                if (at == TLoc{module, line}) return sub;
            }
        return nullptr;
    }
    // Tells routines apart by address, not by name, which is what lets the tests distinguish
    // overloads. Both pointers must come from the same run, and Caller must not be null.
    static bool Calls(TAbsSubprog* Caller, const TAbsSubprog* Callee) {
        const std::vector<TAbsSubprog*>& calls = Caller->Calls();
        return std::find(calls.begin(), calls.end(), Callee) != calls.end();
    }

private:
    // The routines At returns are elements of this run, so a test keeps its TRecordedCalls object
    // until its last check.
    TParseRun FRun;
    std::string FText;
};

// A class constructor is listed as called by nobody; TFormats.Create()
// calls the inherited constructor.
TEST(RecordedCalls, ClassConstructorIsCalledByNobody) {
    // Reuses the text of ClassConstructorIsNeverCalled. Putting another case in front of it would
    // change what is parsed here.
    TRecordedCalls run(kConstructors[0].Main);
    ASSERT_EQ(run.Error(), "");
    // Both constructors are named Create; only the marker's line tells the inherited {d1} from the
    // class constructor {d2}.
    TAbsSubprog* instance = run.At("Create", "d1");
    TAbsSubprog* classCtor = run.At("Create", "d2");
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(classCtor, nullptr);
    // TFormats.Create is written three times in the unit, so a single call bound to the class
    // constructor would make this count nonzero.
    EXPECT_EQ(classCtor->NumCalledBy(), 0);
    // The three calls stand in two routines, the class constructor at {u1} and Run at {u2} and
    // {u3}. The lower bound of 2 holds whether callers or places of call are counted.
    EXPECT_GE(instance->NumCalledBy(), 2);
}

// Bare inherited is a call of the inherited method in a class method as in
// an instance method.
TEST(RecordedCalls, BareInheritedIsACallInEveryMethod) {
    TRecordedCalls run(kBareInherited);
    ASSERT_EQ(run.Error(), "");
    const struct {
        const char* Name;
        const char* Decl;
        const char* Body;
    } cases[] = {{"Register", "d1", "u1"}, {"Describe", "d2", "u2"}, {"Start", "d3", "u3"}};
    // Looks from the side of the ancestor: its method is found by the declaration marker, and the
    // override must be among the routines recorded as calling it.
    for (const auto& c : cases) {
        TAbsSubprog* inherited = run.At(c.Name, c.Decl);
        ASSERT_NE(inherited, nullptr) << c.Name;
        const TAbsSubprog* caller = nullptr;
        // An override has the name of the method it overrides, so the caller is known by an equal
        // name. The method itself is left out, since a recorded call of itself would otherwise
        // pass for the override's.
        for (const TAbsSubprog* by : inherited->CalledBy())
            if (by != inherited && SameTextAscii(by->Name(), c.Name)) caller = by;
        EXPECT_NE(caller, nullptr) << c.Name << " is not called by its override";
    }
}

// Inherited with no name after it, wherever it stands, calls the method of
// the ancestor with the same parameters, and that one only.
TEST(RecordedCalls, BareInheritedInExpressionsAndAmongOverloadsCallsTheSameParameters) {
    TRecordedCalls run(kInheritedForms);
    ASSERT_EQ(run.Error(), "");
    // Decl marks the ancestor's declaration. Body marks the heading of the override's
    // implementation, not the line where inherited stands.
    const struct {
        const char* Name;
        const char* Decl;
        const char* Other;  // the ancestor's other overload, if any
        const char* Body;
    } cases[] = {{"Value", "d1", nullptr, "u1"}, {"Text", "d2", "d3", "u2"}, {"Text", "d3", "d2", "u3"},
                 {"Check", "d4", nullptr, "u4"}, {"Run", "d5", "d6", "u5"},  {"Run", "d6", "d5", "u6"},
                 {"Make", "d7", "d8", "u7"},     {"Make", "d8", "d7", "u8"}};
    for (const auto& c : cases) {
        TAbsSubprog* inherited = run.At(c.Name, c.Decl);
        // The third argument is needed because {u1} to {u8} stand on implementation headings. The
        // element found is still the whole routine, with the calls recorded from its body.
        TAbsSubprog* caller = run.At(c.Name, c.Body, true);
        ASSERT_NE(inherited, nullptr) << c.Decl;
        ASSERT_NE(caller, nullptr) << c.Body;
        // Starts from the caller's own list, the opposite direction to the CalledBy lookup in the
        // test above.
        EXPECT_TRUE(TRecordedCalls::Calls(caller, inherited)) << c.Body << " does not call " << c.Decl;
        // Without this half, a body recorded as calling both overloads would pass.
        if (c.Other != nullptr) {
            EXPECT_FALSE(TRecordedCalls::Calls(caller, run.At(c.Name, c.Other))) << c.Body << " calls " << c.Other;
        }
    }
    // The statement after Exit(inherited) is read as any other.
    EXPECT_TRUE(TRecordedCalls::Calls(run.At("Text", "u3", true), run.At("Log", "d9")));
}

// Forward overloads: each body calls the overload its arguments choose,
// never itself.
TEST(RecordedCalls, ForwardOverloadsCallWhatTheirArgumentsChoose) {
    // Parses the same text as the ForwardOverloads binding case, this time to look at the calls
    // recorded for whole bodies.
    TRecordedCalls run(kForwardOverloads[0].Main);
    ASSERT_EQ(run.Error(), "");
    // The marker is on the forward heading, yet the calls asked for below are written in the body
    // further down. The checks therefore also need heading and body to be joined in one element.
    TAbsSubprog* byValue = run.At("Invoke", "d1");
    TAbsSubprog* byName = run.At("Invoke", "d2");
    TAbsSubprog* byTwo = run.At("Invoke", "d3");
    ASSERT_NE(byValue, nullptr);
    ASSERT_NE(byName, nullptr);
    ASSERT_NE(byTwo, nullptr);
    // The body at {i1} contains Invoke('v'), and a string argument fits only {d2}.
    EXPECT_TRUE(TRecordedCalls::Calls(byValue, byName));
    // A call bound by name alone could land on the enclosing routine and look like recursion; this
    // rules that out.
    EXPECT_FALSE(TRecordedCalls::Calls(byValue, byValue));
    // Invoke(Value) passes one Integer, so it fits {d1}; the two-parameter overload {d3} is the
    // one making the call.
    EXPECT_TRUE(TRecordedCalls::Calls(byTwo, byValue));
    EXPECT_FALSE(TRecordedCalls::Calls(byTwo, byTwo));
    // The headings of the bodies repeat neither overload nor forward, so both directives must
    // survive from the forward declarations once the bodies are joined to them.
    for (const TAbsSubprog* overload : {byValue, byName, byTwo}) {
        EXPECT_TRUE(overload->HasDirective(pdOverload)) << LocText(overload->DeclarationBeginsLoc());
        EXPECT_TRUE(overload->HasDirective(pdForward)) << LocText(overload->DeclarationBeginsLoc());
    }
}

// "overload" is a routine's own where no heading says it only for two
// methods of one name a class overrides; a class constructor or destructor
// beside an instance one of its name overloads nothing.
TEST(RecordedCalls, OnlyNamesakesThatCanBeCalledOverloadUnsaid) {
    // No heading here says overload, so a directive found below was added by the parser. TRunner
    // declares its class constructor and class destructor before the instance ones, and TSink
    // declares its class destructor after the instance one, which covers both orders.
    TRecordedCalls run(R"(unit Main;
interface
type
  TComponent = class
    constructor Create(AOwner: TComponent); virtual;
    destructor Destroy; virtual;
  end;
  TRunner = class(TComponent)
    class constructor Create; {c1}
    class destructor Destroy; {c2}
    constructor Create(AOwner: TComponent); override; {c3}
    destructor Destroy; override; {c4}
  end;
  TSink = class(TComponent)
    destructor Destroy; override; {c5}
    class destructor Destroy; {c6}
  end;
  TMyStream = class(TComponent)
    function Seek(Offset: Longint; Origin: Word): Longint; override; {o1}
    function Seek(const Offset: Int64; Origin: Byte): Int64; override; {o2}
  end;
implementation
class constructor TRunner.Create; begin end;
class destructor TRunner.Destroy; begin end;
constructor TRunner.Create(AOwner: TComponent); begin inherited; end;
destructor TRunner.Destroy; begin inherited; end;
destructor TSink.Destroy; begin inherited; end;
class destructor TSink.Destroy; begin end;
function TMyStream.Seek(Offset: Longint; Origin: Word): Longint; begin Result := 0; end;
function TMyStream.Seek(const Offset: Int64; Origin: Byte): Int64; begin Result := 0; end;
end.
)");
    ASSERT_EQ(run.Error(), "");
    // Overload is the exact answer expected. The pairs {c1}/{c3}, {c2}/{c4} and {c5}/{c6} share a
    // name within a class but each joins a class member with an instance one, so they get false.
    // The two Seek methods differ in their parameters and both say override, so they get true.
    const struct {
        const char* Name;
        const char* Marker;
        bool Overload;
    } cases[] = {{"Create", "c1", false}, {"Destroy", "c2", false}, {"Create", "c3", false},
                 {"Destroy", "c4", false}, {"Destroy", "c5", false}, {"Destroy", "c6", false},
                 {"Seek", "o1", true},     {"Seek", "o2", true}};
    for (const auto& c : cases) {
        // Looks up by declaration, since the markers stand on the headings inside the classes.
        TAbsSubprog* routine = run.At(c.Name, c.Marker);
        ASSERT_NE(routine, nullptr) << c.Marker;
        // Compares for equality, so a directive added where it does not belong fails just as a
        // missing one does. The message gives name and marker, because several rows share a name.
        EXPECT_EQ(routine->HasDirective(pdOverload), c.Overload) << c.Name << " {" << c.Marker << "}";
    }
}

}  // namespace
}  // namespace orl::testing_parser
