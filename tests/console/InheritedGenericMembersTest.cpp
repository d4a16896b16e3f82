// Names reached through members whose type the run knows only once a class's
// ancestry or a with statement's object is read with it, run end to end on a
// project with every kind of name linked: the members a class inherits from a
// generic ancestor of the run that its ancestor list gives arguments (Item
// and Get of TBox<T> in TRecBox = class(TBox<TRec>), through a chain of
// generic classes, with two parameters, from another unit, through an
// interface), a method of a generic instance reached through a property of a
// field's class (FTok.ConditionalDepth.Push), and inside "with Canvas do" the
// names of Self that the table of outside classes does not give TCanvas.
// The listing links each name as the run binds it, and the routines' "Calls"
// list what the listing links.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "tests/console/ConsoleProgram.h"
#include "tests/console/SiteFolders.h"

namespace orl::test {
namespace {

constexpr long long kTimeLimitMs = 60000;

std::string Decoded(std::string Text) {
    for (const auto& [entity, plain] : {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"},
                                        {"&quot;", "\""}, {"&amp;", "&"}})
        for (std::size_t at = Text.find(entity); at != std::string::npos; at = Text.find(entity, at + plain.size()))
            Text.replace(at, entity.size(), plain);
    return Text;
}

// The site of a project over the units of one folder, every kind of name
// linked, made once for a table of cases.
struct TProjectSite {
    TConsoleHome Home;
    TProgramResult Result;
    std::map<std::string, std::string> Pages;  // by title

    TProjectSite(const std::string& Name, const std::map<std::string, std::string>& Units) {
        const std::string dir = Home.Root + "/" + Name;
        std::string uses;
        for (const auto& [file, text] : Units) {
            WriteText(dir + "/" + file, text);
            uses += (uses.empty() ? "" : ", ") + file.substr(0, file.rfind('.'));
        }
        WriteText(dir + "/" + Name + ".dpr", "program " + Name + ";\n\nuses\n  " + uses + ";\n\nbegin\nend.\n");
        const std::string project = dir + "/" + Name + ".orp";
        WriteText(project, "[General]\nOutputRootDir=" + Home.Root + "/out\nKeepXML=1\nEraseExistingFiles=1\n"
                           "AskBeforeErase=0\nHyperlinkConstants=1\nHyperlinkFields=1\nHyperlinkOperators=1\n"
                           "HyperlinkProperties=1\nHyperlinkSubprogs=1\nHyperlinkTypes=1\nHyperlinkVariables=1\n"
                           "[Project]\nPath=" + dir + "/" + Name + ".dpr\nSearchDirs=" + dir + "\n"
                           "[Parser]\nCompiler=118\n");
        Result = Home.Run({project, "/Q"}, {}, kTimeLimitMs);
        static const std::regex title("<title>(.*?) - ");
        for (const auto& [file, content] : Snapshot(Home.Root + "/out/" + Name)) {
            std::smatch m;
            if (file.ends_with(".htm") && std::regex_search(content, m, title)) Pages[Decoded(m[1].str())] = content;
        }
    }

    // The titles of the links in the "Calls" section of Routine's page.
    std::vector<std::string> CallsOf(const std::string& Routine) const {
        const auto page = Pages.find(Routine);
        if (page == Pages.end()) return {};
        const std::string& text = page->second;
        const std::size_t at = text.find("<h2>Calls</h2>");
        if (at == std::string::npos) return {};
        const std::string section = text.substr(at, text.find("</pre>", at) - at);
        std::vector<std::string> titles;
        static const std::regex link("title=\"([^\"]*)\"");
        for (std::sregex_iterator it(section.begin(), section.end(), link), end; it != end; ++it)
            titles.push_back(Decoded((*it)[1].str()));
        return titles;
    }

    // The names of the listing line of Module that holds Marker, each as
    // "Name=Title" when it is linked, "Name*" when it is marked as a local,
    // else as it stands.
    std::string ListedLine(const std::string& Module, const std::string& Marker) const {
        const auto page = Pages.find(Module);
        if (page == Pages.end()) return "<no page of " + Module + ">";
        const std::string& text = page->second;
        const std::size_t at = text.find(Marker);
        if (at == std::string::npos) return "<no line " + Marker + ">";
        const std::size_t from = text.rfind("<span id=\"L", at);
        const std::string line = text.substr(from, text.find('\n', at) - from);
        static const std::regex id(
            "<span class=\"(?:Id|EId|XId)\"( ID=\"I[0-9]+\")?[^>]*>(?:<a [^>]*title=\"([^\"]*)\"[^>]*>)?([^<]*)(?:</a>)?"
            "</span>");
        std::string names;
        for (std::sregex_iterator it(line.begin(), line.end(), id), end; it != end; ++it) {
            if (!names.empty()) names += ' ';
            names += (*it)[3].str();
            if ((*it)[2].matched)
                names += "=" + Decoded((*it)[2].str());
            else if ((*it)[1].matched)
                names += "*";
        }
        return names;
    }
};

struct TListedCase {
    const char* Module;  // the listing's page
    const char* Marker;  // a comment on the line checked
    const char* Listed;  // the names of that line (see ListedLine)
};

void PrintTo(const TListedCase& Case, std::ostream* Out) { *Out << Case.Marker; }

std::string CaseName(const ::testing::TestParamInfo<TListedCase>& Info) {
    std::string name;
    for (const char c : std::string(Info.param.Marker))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
}

// --- Members inherited from a generic ancestor given its arguments ---

const std::map<std::string, std::string> kGenericAncestorUnits = {
    // A container library: a stack whose top is read through a property, a
    // list indexed through its default property, a pair of two parameters,
    // and a generic class passing its parameter on to its generic ancestor.
    {"Containers.pas", R"(unit Containers;

interface

type
  TSimpleStack<T> = class
  private
    FItems: array of T;
    FCount: Integer;
  protected
    function GetPeek: T;
  public
    procedure Push(const Item: T);
    procedure Pop;
    property Peek: T read GetPeek;
    property Count: Integer read FCount;
  end;

  TSimpleList<T> = class
  private
    FItems: array of T;
    FCount: Integer;
  protected
    function GetItems(const Idx: Integer): T;
  public
    procedure Add(const Item: T);
    property Items[const Idx: Integer]: T read GetItems; default;
    property Count: Integer read FCount;
  end;

  TPairOf<K, V> = class
  public
    FKey: K;
    FValue: V;
    function Value: V;
  end;

  TValueBox<T> = class
  public
    FVal: T;
    function Val: T;
  end;

  TNamedBox<T> = class(TValueBox<T>)
  public
    Name: string;
  end;

  IGetter<T> = interface
    function Get: T;
  end;

  TRefCountedObject = class
  end;

  TObjectList<T: TRefCountedObject> = class
  protected
    function GetItem(Index: Integer): T;
  public
    function First: T;
    property Items[Index: Integer]: T read GetItem; default;
  end;

implementation

function TSimpleStack<T>.GetPeek: T; begin Result := FItems[FCount - 1]; end;
procedure TSimpleStack<T>.Push(const Item: T); begin Inc(FCount); end;
procedure TSimpleStack<T>.Pop; begin Dec(FCount); end;
function TSimpleList<T>.GetItems(const Idx: Integer): T; begin Result := FItems[Idx]; end;
procedure TSimpleList<T>.Add(const Item: T); begin Inc(FCount); end;
function TPairOf<K, V>.Value: V; begin Result := FValue; end;
function TValueBox<T>.Val: T; begin Result := FVal; end;
function TObjectList<T>.GetItem(Index: Integer): T; begin Result := nil; end;
function TObjectList<T>.First: T; begin Result := nil; end;

end.
)"},
    // A compiler's units as a scripting engine writes them: the context
    // stack, the symbols' list and the tokenizer's pair, each a class of its
    // own over a generic of another unit.
    {"Contexts.pas", R"(unit Contexts;

interface

uses
  Containers;

type
  TTokenizer = class
  public
    procedure Free;
    function Pos: Integer;
  end;

  TUnitContext = record
    Tokenizer: TTokenizer;
    Line: Integer;
  end;

  TFuncSymbol = class
  public
    Name: string;
    function IsMethod: Boolean;
  end;

  TUnitContextStack = class(TSimpleStack<TUnitContext>)
  public
    procedure Clean;
    function Line: Integer;
  end;

  TFuncSymbolList = class(TSimpleList<TFuncSymbol>)
  public
    function ContainsMethod: Boolean;
  end;

  TNamedPair = class(TPairOf<string, TUnitContext>)
  public
    function KeyLine: Integer;
  end;

  TNamedTokenizer = class(TNamedBox<TTokenizer>)
  public
    function Where: Integer;
  end;

  ITokenizerGetter = interface(IGetter<TTokenizer>)
  end;

  TParserRule = class(TRefCountedObject)
  public
    procedure ResetState;
  end;

  TParserRules = class (TObjectList<TParserRule>)
  public
    procedure ResetStates;
  end;

implementation

procedure TTokenizer.Free; begin end;
function TTokenizer.Pos: Integer; begin Result := 0; end;
function TFuncSymbol.IsMethod: Boolean; begin Result := False; end;

procedure TUnitContextStack.Clean;
begin
  while Count > 0 do begin
    Peek.Tokenizer.Free; { peek inside }
    Pop;
  end;
end;

function TUnitContextStack.Line: Integer;
begin
  Result := Self.Peek.Line; { self peek }
end;

function TFuncSymbolList.ContainsMethod: Boolean;
begin
  for var I := 0 to Count - 1 do
    if Items[I].IsMethod then { items inside }
      Exit(True);
  Result := Self[0].Name = ''; { self index }
end;

function TNamedPair.KeyLine: Integer;
begin
  Result := Value.Line + FValue.Line; { pair value }
end;

procedure TParserRule.ResetState; begin end;

procedure TParserRules.ResetStates;
begin
  for var I := 0 to 1 do
    Items[I].ResetState; { constrained inside }
end;

function TNamedTokenizer.Where: Integer;
begin
  Result := Val.Pos + FVal.Pos; { chain inside }
end;

end.
)"},
    {"Users.pas", R"(unit Users;

interface

uses
  Containers, Contexts;

function Use(S: TUnitContextStack; L: TFuncSymbolList; P: TNamedPair; N: TNamedTokenizer;
  G: ITokenizerGetter): Integer;
procedure UseRules(R: TParserRules; O: TObjectList<TParserRule>);

implementation

procedure UseRules(R: TParserRules; O: TObjectList<TParserRule>);
begin
  R[0].ResetState; O.First.ResetState; { constrained outside }
end;

function Use(S: TUnitContextStack; L: TFuncSymbolList; P: TNamedPair; N: TNamedTokenizer;
  G: ITokenizerGetter): Integer;
begin
  S.Peek.Tokenizer.Free; { stack outside }
  Result := L[0].Name.Length + Ord(L.Items[1].IsMethod); { list outside }
  Result := P.Value.Line + N.Val.Pos; { pair and chain outside }
  Result := G.Get.Pos; { interface outside }
end;

end.
)"},
};

class InheritedGenericMembers : public ::testing::TestWithParam<TListedCase> {
protected:
    static void SetUpTestSuite() { Site = std::make_unique<TProjectSite>("GenericAncestors", kGenericAncestorUnits); }
    static void TearDownTestSuite() { Site.reset(); }
    static std::unique_ptr<TProjectSite> Site;
};
std::unique_ptr<TProjectSite> InheritedGenericMembers::Site;

TEST_P(InheritedGenericMembers, TheMemberOfTheAncestorsArgumentIsLinked) {
    ASSERT_EQ(Site->Result.ExitCode, 0) << Site->Result.Output;
    EXPECT_EQ(Site->ListedLine(GetParam().Module, GetParam().Marker), GetParam().Listed);
}

const TListedCase kInheritedCases[] = {
    {"Contexts", "{ peek inside }",
     "Peek=Containers.TSimpleStack<T>.Peek Tokenizer=Contexts.TUnitContext.Tokenizer Free=Contexts.TTokenizer.Free"},
    {"Contexts", "{ self peek }",
     "Result Self Peek=Containers.TSimpleStack<T>.Peek Line=Contexts.TUnitContext.Line"},
    {"Contexts", "{ items inside }",
     "Items=Containers.TSimpleList<T>.Items I* IsMethod=Contexts.TFuncSymbol.IsMethod"},
    {"Contexts", "{ self index }", "Result Self Name=Contexts.TFuncSymbol.Name"},
    {"Contexts", "{ pair value }",
     "Result Value=Containers.TPairOf<K,V>.Value Line=Contexts.TUnitContext.Line "
     "FValue=Containers.TPairOf<K,V>.FValue Line=Contexts.TUnitContext.Line"},
    {"Contexts", "{ chain inside }",
     "Result Val=Containers.TValueBox<T>.Val Pos=Contexts.TTokenizer.Pos FVal=Containers.TValueBox<T>.FVal "
     "Pos=Contexts.TTokenizer.Pos"},
    {"Users", "{ stack outside }",
     "S* Peek=Containers.TSimpleStack<T>.Peek Tokenizer=Contexts.TUnitContext.Tokenizer "
     "Free=Contexts.TTokenizer.Free"},
    {"Users", "{ list outside }",
     "Result L* Name=Contexts.TFuncSymbol.Name Length Ord L* Items=Containers.TSimpleList<T>.Items "
     "IsMethod=Contexts.TFuncSymbol.IsMethod"},
    {"Users", "{ pair and chain outside }",
     "Result P* Value=Containers.TPairOf<K,V>.Value Line=Contexts.TUnitContext.Line N* "
     "Val=Containers.TValueBox<T>.Val Pos=Contexts.TTokenizer.Pos"},
    // A parameter with a constraint, whose place in the list the constraint
    // takes: its name types the members.
    {"Contexts", "{ constrained inside }",
     "Items=Containers.TObjectList<T>.Items I* ResetState=Contexts.TParserRule.ResetState"},
    {"Users", "{ constrained outside }",
     "R* ResetState=Contexts.TParserRule.ResetState O* First=Containers.TObjectList<T>.First "
     "ResetState=Contexts.TParserRule.ResetState"},
    {"Users", "{ interface outside }", "Result G* Get=Containers.IGetter<T>.Get Pos=Contexts.TTokenizer.Pos"},
};

INSTANTIATE_TEST_SUITE_P(Members, InheritedGenericMembers, ::testing::ValuesIn(kInheritedCases), CaseName);

// The routines called through those members are the generic's, listed where
// the listing links them.
TEST_F(InheritedGenericMembers, TheCallsThroughThemAreTheGenericsAndTheArguments) {
    ASSERT_EQ(Site->Result.ExitCode, 0) << Site->Result.Output;
    struct TCalls {
        const char* Routine;
        std::vector<const char*> Calls;
    };
    const TCalls cases[] = {
        {"TUnitContextStack.Clean",
         {"Containers.TSimpleStack<T>.GetPeek", "Containers.TSimpleStack<T>.Pop", "Contexts.TTokenizer.Free"}},
        {"TNamedTokenizer.Where", {"Containers.TValueBox<T>.Val", "Contexts.TTokenizer.Pos"}},
        {"Use", {"Contexts.TTokenizer.Free", "Contexts.TFuncSymbol.IsMethod", "Containers.TPairOf<K,V>.Value",
                       "Contexts.TTokenizer.Pos"}},
    };
    for (const TCalls& c : cases) {
        const std::vector<std::string> calls = Site->CallsOf(c.Routine);
        std::string listed;
        for (const std::string& s : calls) listed += s + " ";
        for (const char* wanted : c.Calls)
            EXPECT_NE(std::find(calls.begin(), calls.end(), wanted), calls.end())
                << c.Routine << " does not list " << wanted << "; it lists: " << listed;
    }
}

// --- A method of a generic instance reached through a property ---

const std::map<std::string, std::string> kPropertyTypedUnits = {
    {"Utils.pas", R"(unit Utils;

interface

type
  TSimpleStack<T> = class
  private
    FItems: array of T;
    FCount: Integer;
  protected
    function GetPeek: T;
  public
    procedure Push(const Item: T);
    procedure Pop;
    property Peek: T read GetPeek;
    property Count: Integer read FCount;
  end;

implementation

function TSimpleStack<T>.GetPeek: T; begin Result := FItems[FCount - 1]; end;
procedure TSimpleStack<T>.Push(const Item: T); begin Inc(FCount); end;
procedure TSimpleStack<T>.Pop; begin Dec(FCount); end;

end.
)"},
    {"Tokenizer.pas", R"(unit Tokenizer;

interface

uses
  Utils;

type
  TConditionalInfo = record
    Conditional: Integer;
    ScriptPos: Integer;
  end;

  TTokenizer = class
  private
    FConditionalDepth: TSimpleStack<TConditionalInfo>;
  public
    property ConditionalDepth: TSimpleStack<TConditionalInfo> read FConditionalDepth;
  end;

  TTokenizers = array of TTokenizer;

  TPair = record
    Name: string;
    Hash: Cardinal;
  end;
  TPairArray = array [0..1023] of TPair;
  PPairArray = ^TPairArray;

  TPairs = class
  private
    FItems: PPairArray;
  public
    function Clone: TPairs;
  end;

implementation

function TPairs.Clone: TPairs;
var
  obj: TPairs;
begin
  obj := TPairs.Create;
  obj.FItems[0].Name := FItems[0].Name; { pair copied }
  Result := obj;
end;

end.
)"},
    {"Compiler.pas", R"(unit Compiler;

interface

uses
  Tokenizer;

type
  TCompiler = class
  private
    FTok: TTokenizer;
    FToks: TTokenizers;
  public
    procedure ReadDirective;
  end;

implementation

procedure TCompiler.ReadDirective;
var
  condInfo: TConditionalInfo;
  tok: TTokenizer;
begin
  FTok.ConditionalDepth.Push(condInfo); { field's property }
  if FTok.ConditionalDepth.Count > 0 then
    FTok.ConditionalDepth.Pop; { popped }
  tok := FTok;
  tok.ConditionalDepth.Push(condInfo); { local's property }
  FToks[0].ConditionalDepth.Push(condInfo); { element's property }
  condInfo := FTok.ConditionalDepth.Peek; { peeked }
end;

end.
)"},
};

class PropertyTypedInstances : public ::testing::TestWithParam<TListedCase> {
protected:
    static void SetUpTestSuite() { Site = std::make_unique<TProjectSite>("PropertyTyped", kPropertyTypedUnits); }
    static void TearDownTestSuite() { Site.reset(); }
    static std::unique_ptr<TProjectSite> Site;
};
std::unique_ptr<TProjectSite> PropertyTypedInstances::Site;

TEST_P(PropertyTypedInstances, TheInstancesMethodIsLinkedAsItIsCalled) {
    ASSERT_EQ(Site->Result.ExitCode, 0) << Site->Result.Output;
    EXPECT_EQ(Site->ListedLine(GetParam().Module, GetParam().Marker), GetParam().Listed);
}

TEST_F(PropertyTypedInstances, TheCallsListWhatTheListingLinks) {
    ASSERT_EQ(Site->Result.ExitCode, 0) << Site->Result.Output;
    const std::vector<std::string> calls = Site->CallsOf("TCompiler.ReadDirective");
    for (const char* wanted : {"Utils.TSimpleStack<T>.Push", "Utils.TSimpleStack<T>.Pop",
                               "Utils.TSimpleStack<T>.GetPeek"})
        EXPECT_NE(std::find(calls.begin(), calls.end(), wanted), calls.end()) << wanted;
}

const TListedCase kPropertyTypedCases[] = {
    {"Compiler", "{ field's property }",
     "FTok=Compiler.TCompiler.FTok ConditionalDepth=Tokenizer.TTokenizer.ConditionalDepth "
     "Push=Utils.TSimpleStack<T>.Push condInfo*"},
    {"Compiler", "{ popped }",
     "FTok=Compiler.TCompiler.FTok ConditionalDepth=Tokenizer.TTokenizer.ConditionalDepth "
     "Pop=Utils.TSimpleStack<T>.Pop"},
    {"Compiler", "{ local's property }",
     "tok* ConditionalDepth=Tokenizer.TTokenizer.ConditionalDepth Push=Utils.TSimpleStack<T>.Push condInfo*"},
    {"Compiler", "{ element's property }",
     "FToks=Compiler.TCompiler.FToks ConditionalDepth=Tokenizer.TTokenizer.ConditionalDepth "
     "Push=Utils.TSimpleStack<T>.Push condInfo*"},
    // The member reached through a variable's field, noted in the field's
    // own references, keeps its link.
    {"Tokenizer", "{ pair copied }",
     "obj* FItems=Tokenizer.TPairs.FItems Name=Tokenizer.TPair.Name FItems=Tokenizer.TPairs.FItems "
     "Name=Tokenizer.TPair.Name"},
    {"Compiler", "{ peeked }",
     "condInfo* FTok=Compiler.TCompiler.FTok ConditionalDepth=Tokenizer.TTokenizer.ConditionalDepth "
     "Peek=Utils.TSimpleStack<T>.Peek"},
};

INSTANTIATE_TEST_SUITE_P(Designators, PropertyTypedInstances, ::testing::ValuesIn(kPropertyTypedCases), CaseName);

// --- Self's names inside a with of an object of a class outside the run ---

const std::map<std::string, std::string> kOutsideWithUnits = {
    // A meter control paints itself on its inherited Canvas: the names the
    // table of the run-time library's classes gives TCanvas are the
    // canvas's, the others Self's; a form fills its tab sheet, a class whose
    // members that table does not hold, and the names there stay unknown.
    {"Meters.pas", R"(unit Meters;

interface

uses
  Classes, Graphics, Controls, ComCtrls, ExtCtrls, Forms, Grids;

type
  TMeterOrientation = (moHorizontal, moVertical);

  TMeter = class(TGraphicControl)
  private
    FOrientation: TMeterOrientation;
    FUsedColor: TColor;
    FBrush: TBrush;
    FFont: TFont;
    procedure DrawBar(const R: TRect);
    procedure ResetCanvas(const ACanvas: TCanvas);
  protected
    procedure Paint; override;
  public
    property Orientation: TMeterOrientation read FOrientation write FOrientation;
    property UsedColor: TColor read FUsedColor write FUsedColor;
    property Brush: TBrush read FBrush;
  end;

  TEditorForm = class(TForm)
    PageControl1: TPageControl;
    tbsSelect: TTabSheet;
    Grid: TStringGrid;
    procedure Build;
  end;

implementation

procedure TMeter.DrawBar(const R: TRect); begin end;

procedure TMeter.Paint;
var
  R: TRect;
begin
  with Canvas do begin
    Brush.Color := UsedColor; { canvas brush }
    if Orientation = moHorizontal then { self orientation }
      FillRect(R);
    DrawBar(R); { self private }
  end;
end;

procedure TMeter.ResetCanvas(const ACanvas: TCanvas);
begin
  with ACanvas do
    Font.Color := FFont.Color; { own font }
end;

procedure TEditorForm.Build;
begin
  with tbsSelect do
    Parent := PageControl1; { tab sheet }
  with Grid do
    Parent := PageControl1; { unknown grid }
end;

end.
)"},
};

class OutsideWithObjects : public ::testing::TestWithParam<TListedCase> {
protected:
    static void SetUpTestSuite() { Site = std::make_unique<TProjectSite>("OutsideWith", kOutsideWithUnits); }
    static void TearDownTestSuite() { Site.reset(); }
    static std::unique_ptr<TProjectSite> Site;
};
std::unique_ptr<TProjectSite> OutsideWithObjects::Site;

TEST_P(OutsideWithObjects, ANameTheObjectsClassLacksIsSelfs) {
    ASSERT_EQ(Site->Result.ExitCode, 0) << Site->Result.Output;
    EXPECT_EQ(Site->ListedLine(GetParam().Module, GetParam().Marker), GetParam().Listed);
}

const TListedCase kOutsideWithCases[] = {
    // TCanvas has a Brush: Self's of that name is not meant.
    {"Meters", "{ canvas brush }", "Brush Color UsedColor=Meters.TMeter.UsedColor"},
    {"Meters", "{ self orientation }",
     "Orientation=Meters.TMeter.Orientation moHorizontal=Meters.TMeterOrientation.moHorizontal"},
    {"Meters", "{ self private }", "DrawBar=Meters.TMeter.DrawBar R*"},
    // A protected member of TCanvas's ancestor is not seen from here: the
    // class's own field is meant.
    {"Meters", "{ own font }", "Font Color FFont=Meters.TMeter.FFont Color"},
    // A TTabSheet has a Parent and no PageControl1.
    {"Meters", "{ tab sheet }", "Parent PageControl1=Meters.TEditorForm.PageControl1"},
    // What a TStringGrid has the tables do not tell: a name there may be its own.
    {"Meters", "{ unknown grid }", "Parent PageControl1"},
};

INSTANTIATE_TEST_SUITE_P(Names, OutsideWithObjects, ::testing::ValuesIn(kOutsideWithCases), CaseName);

}  // namespace
}  // namespace orl::test
