// Members selected from what a call or a parenthesis gives, run end to end on
// a library folder: an overloaded routine called without arguments before a
// dot (Sym.AsFunc.Params, E.Once.When.Run) in every kind of statement, and a
// member selected from a parenthesised designator ((Box).Run, (Box).Count,
// (P)^.X) or from an element of an array a pointer points to (Slots[I].X),
// the same inside a set's or an array's constructor ([(Box).Count, 5]), a
// type's bounds, a constant and a case label ((TBox).Size, Made(1).Kind).
// The run makes its site, each routine's "Calls" lists what it calls through
// the chain, and the source listing links or marks each member selected.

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

// In milliseconds, so one minute. It is the third argument of the single Home.Run a site makes;
// the run belongs to the setup of a suite, so the cases that share the site share this one run
// too.
constexpr long long kTimeLimitMs = 60000;

// The site of one library folder, made once for a table of cases.
struct TLibrarySite {
    // Ready before the constructor's body, which writes the units under Home.Root and reads the
    // site back from Home.OutputRoot(). It is a member and not a local, so it lives as long as the
    // site does, although the cases read just Result and Pages.
    TConsoleHome Home;
    // Kept here rather than judged here: a constructor cannot hold gtest's ASSERT macros, which
    // return from the function. ExpectCase looks at the exit code before it reads a page.
    TProgramResult Result;
    // A later page with the same title replaces the earlier one, so a module or routine that a
    // case names needs a title no other page of its site has.
    std::map<std::string, std::string> Pages;  // by title

    // Name serves twice: as the source folder under Home.Root and as the folder under
    // Home.OutputRoot() where the site is looked for. Units maps a file name to its whole text.
    // After a run that makes no pages the map stays empty, and the lookups below then report
    // absence instead of failing.
    TLibrarySite(const std::string& Name, const std::map<std::string, std::string>& Units) {
        const std::string dir = Home.Root + "/" + Name;
        for (const auto& [file, text] : Units) WriteText(dir + "/" + file, text);
        // The program is given the folder and no single unit, so all the units have to be written
        // by now.
        Result = Home.Run({dir, "/Q"}, {}, kTimeLimitMs);
        // The lazy group stops at the first " - " after the tag: a title "Chains - A - B" gives
        // "Chains". The dot does not match a line break, so the name and the dash have to stand on
        // the line of the tag.
        static const std::regex title("<title>(.*?) - ");
        for (const auto& [file, content] : Snapshot(Home.OutputRoot() + "/" + Name)) {
            std::smatch m;
            // The suffix is tested first, so the pattern runs just over pages; a page without such
            // a title is left out. The match holds iterators into content, and str() copies the
            // name out of it for the key.
            if (file.ends_with(".htm") && std::regex_search(content, m, title)) Pages[m[1].str()] = content;
        }
    }

    // The titles of the links in the "Calls" section of Routine's page.
    std::vector<std::string> CallsOf(const std::string& Routine) const {
        // A missing page and a page without a "Calls" section both give an empty list. A title
        // that must be listed then fails, but one that must not be listed passes. For that reason
        // the rows that forbid a title also require one, which shows that the list was found.
        const auto page = Pages.find(Routine);
        if (page == Pages.end()) return {};
        const std::string& text = page->second;
        const std::size_t at = text.find("<h2>Calls</h2>");
        if (at == std::string::npos) return {};
        // The section ends at the first closing tag after the heading, so links further down the
        // page are not counted. Were there no such tag, the length would come out larger than the
        // text, and substr would take the rest of the page.
        const std::string section = text.substr(at, text.find("</pre>", at) - at);
        std::vector<std::string> titles;
        // Takes the whole title, parameters included, as in "Symbols.TSym.AsFunc()", because that
        // is what tells two overloads apart. The text of the link is not looked at.
        static const std::regex link("title=\"([^\"]*)\"");
        // The iterator refers into section, which therefore has to be a named string that outlives
        // the loop. Titles keep the order of the page, and a repeated one is kept as well.
        for (std::sregex_iterator it(section.begin(), section.end(), link), end; it != end; ++it)
            titles.push_back((*it)[1].str());
        return titles;
    }

    // The names a listing line of Module holds (constants' too), each with
    // "*" after it when it is linked or marked as bound.
    std::string ListedLine(const std::string& Module, const std::string& Marker) const {
        // The star tells that a name is bound, not what it is bound to; the routine meant can be
        // seen from CallsOf. A missing page or line gives a text in angle brackets, which no
        // listed name can contain, so the comparison fails and prints the reason.
        const auto page = Pages.find(Module);
        if (page == Pages.end()) return "<no page of " + Module + ">";
        const std::string& text = page->second;
        // The first occurrence on the page counts, so a marker has to be unique in its unit. The
        // braces are part of it and keep similar ones apart: "{ with }" is not found inside "{
        // with pointed }", nor "{ call }" inside "{ unknown call }".
        const std::size_t at = text.find(Marker);
        if (at == std::string::npos) return "<no line " + Marker + ">";
        // The marker stands at the end of its source line, so the search goes back to the span
        // that opens the line; starting at the marker would lose the names before it.
        const std::size_t from = text.rfind("<span id=\"L", at);
        const std::string line = text.substr(from, text.find('\n', at) - from);
        // Group 1 is the ID attribute, group 2 the opening link and group 3 the name itself. Spans
        // of other classes are passed over, so the line "if (Box).Count > 0 then { condition }" is
        // expected as "Box* Count* ", without its keywords and its number.
        static const std::regex id("<span class=\"(?:Id|Const)\"( ID=\"I[0-9]+\")?>(<a [^>]*>)?([^<]*)(</a>)?</span>");
        std::string names;
        // Either an ID or a link earns the star. A space follows each name, the last one too, so
        // the expected strings in the tables must end with a space: a bound Use gives "Use* ", an
        // unbound Missing gives "Missing ".
        for (std::sregex_iterator it(line.begin(), line.end(), id), end; it != end; ++it)
            names += (*it)[3].str() + ((*it)[1].matched || (*it)[2].matched ? "* " : " ");
        return names;
    }
};

// One row of a table. An empty list or a null Marker leaves out that check, so a row can test the
// calls, a listing line or both. The line is looked up in the module's page, not in the routine's:
// a marker may stand outside Routine, on a type or a constant, and Routine then just names the
// case.
struct TSelectedCase {
    const char* Routine;                 // the page whose "Calls" is checked
    // Compared as whole titles, with unit, type and, for an overload, the parameters; a part of a
    // title does not match.
    std::vector<const char*> Calls;      // titles it must list
    std::vector<const char*> NotCalls;   // titles it must not list
    const char* Marker;                  // a comment on the listing line checked, or null
    // Has to be given whenever Marker is, since it is then compared with a std::string; it may be
    // null along with Marker.
    const char* Listed;                  // the names of that line, bound ones with "*"
};

// gtest finds this through the namespace of the type and uses it in its messages; without it the
// row would be printed as raw bytes.
void PrintTo(const TSelectedCase& Case, std::ostream* Out) { *Out << Case.Routine; }

// Many rows share a routine, while gtest wants the names in a suite to be unique, so the row's
// index is added: the first two rows of InEveryStatement become InEveryStatement_13 and
// InEveryStatement_14. A row put in earlier in the table shifts the numbers after it. Routine may
// hold just letters, digits and underscores.
std::string CaseName(const ::testing::TestParamInfo<TSelectedCase>& Info) {
    return std::string(Info.param.Routine) + "_" + std::to_string(Info.index);
}

// The check shared by the four suites below. Module is the title of the unit whose listing holds
// the markers. The function returns void because ASSERT_EQ needs that, and a failed assertion
// leaves this function alone.
void ExpectCase(const TLibrarySite& Site, const TSelectedCase& Case, const std::string& Module) {
    // Comes first and ends the case: after a failed run the pages may be missing, and the
    // program's own output explains more than a list of absent titles.
    ASSERT_EQ(Site.Result.ExitCode, 0) << Site.Result.Output;
    const std::vector<std::string> calls = Site.CallsOf(Case.Routine);
    // Built for the failure message, so that a missing title is shown beside those the page does
    // list.
    std::string listed;
    for (const std::string& c : calls) listed += c + " ";
    for (const char* wanted : Case.Calls)
        EXPECT_NE(std::find(calls.begin(), calls.end(), wanted), calls.end())
            << Case.Routine << " does not list " << wanted << "; it lists: " << listed;
    // An empty list passes this loop, so it means something just in a row whose Calls are found as
    // well.
    for (const char* unwanted : Case.NotCalls)
        EXPECT_EQ(std::find(calls.begin(), calls.end(), unwanted), calls.end())
            << Case.Routine << " lists " << unwanted;
    if (Case.Marker != nullptr) EXPECT_EQ(Site.ListedLine(Module, Case.Marker), Case.Listed);
}

// --- An overloaded routine called without arguments, then a member ---

const std::map<std::string, std::string> kChainUnits = {
    {"Symbols.pas", R"(unit Symbols;

interface

type
  TFunc = class
    Params: Integer;
    function Count: Integer;
  end;

  TSym = class
    function AsFunc: TFunc; overload;
    function AsFunc(var F: TFunc): Boolean; overload;
  end;

  THolder = class
    WriteSym: TSym;
  end;

  IWhen = interface
    procedure Run;
  end;

  IExpect = interface
    function When: IWhen;
  end;

  TExpect = class
    function Once: IExpect; overload;
    procedure Once(const S: string); overload;
  end;

  TProc = reference to procedure;

procedure WillRaise(const P: TProc); overload;
procedure WillRaise(const P: TProc; N: Integer); overload;
procedure Use(N: Integer);

implementation

procedure WillRaise(const P: TProc); begin end;
procedure WillRaise(const P: TProc; N: Integer); begin end;
procedure Use(N: Integer); begin end;
function TFunc.Count: Integer; begin Result := 0; end;
function TSym.AsFunc: TFunc; begin Result := nil; end;
function TSym.AsFunc(var F: TFunc): Boolean; begin Result := False; end;
function TExpect.Once: IExpect; begin Result := nil; end;
procedure TExpect.Once(const S: string); begin end;

end.
)"},
    {"Chains.pas", R"(unit Chains;

interface

uses
  Symbols;

function Assigned(P: THolder): Integer;
procedure Passed(P: THolder);
procedure InAnonymousMethod(E: TExpect);
procedure AssignedInAnonymousMethod(E: TExpect);
function InConditionAndExit(P: THolder): Integer;
procedure InWith(E: TExpect);

implementation

function Assigned(P: THolder): Integer;
var
  N: Integer;
begin
  N := P.WriteSym.AsFunc.Params; { assigned }
  Result := N + P.WriteSym.AsFunc().Count;
end;

procedure Passed(P: THolder);
begin
  Use(P.WriteSym.AsFunc.Count);
end;

procedure InAnonymousMethod(E: TExpect);
begin
  WillRaise(procedure begin E.Once.When.Run; end);
  WillRaise(procedure begin E.Once().When.Run; end);
end;

procedure AssignedInAnonymousMethod(E: TExpect);
var
  C: IWhen;
begin
  WillRaise(procedure begin C := E.Once.When; end);
end;

function InConditionAndExit(P: THolder): Integer;
begin
  if P.WriteSym.AsFunc.Params > 0 then
    Exit(P.WriteSym.AsFunc.Count);
  Result := 0;
end;

procedure InWith(E: TExpect);
begin
  with E.Once.When do
    Run;
end;

end.
)"},
};

// The site costs a run of the program, so it is made once for the suite and shared by the rows,
// which get it as a const reference and cannot change it for one another. Running a single row
// still makes the whole site.
class BareOverloadChains : public ::testing::TestWithParam<TSelectedCase> {
protected:
    static void SetUpTestSuite() { Site = std::make_unique<TLibrarySite>("ChainsLibrary", kChainUnits); }
    // Lets the site go when the suite ends; the static pointer would otherwise keep it until the
    // program exits.
    static void TearDownTestSuite() { Site.reset(); }
    // Null outside the suite: set by SetUpTestSuite before the first row and cleared after the
    // last, so the test bodies may dereference it unchecked.
    static std::unique_ptr<TLibrarySite> Site;
};
std::unique_ptr<TLibrarySite> BareOverloadChains::Site;

// AsFunc and Once each have one overload without parameters and one with. A bare name before a dot
// must be taken as a call of the former, as the member after the dot belongs to its result: in
// E.Once.When.Run, When is found in IExpect and Run in IWhen.
TEST_P(BareOverloadChains, TheParameterlessOverloadIsCalledAndItsResultsMemberBound) {
    ExpectCase(*Site, GetParam(), "Chains");
}

// Assigned and InAnonymousMethod also hold the form with written parentheses, which lists the same
// calls. In Assigned it is the marked line that tests the bare form: Params has to be starred
// there, and being a field it is not among the calls. Passed, AssignedInAnonymousMethod,
// InConditionAndExit and InWith hold the bare form alone, so their calls can come from nothing
// else. The forbidden titles are the overloads with a parameter.
const TSelectedCase kChainCases[] = {
    {"Assigned", {"Symbols.TSym.AsFunc()", "Symbols.TFunc.Count"}, {"Symbols.TSym.AsFunc(var TFunc)"},
     "{ assigned }", "N* P* WriteSym* AsFunc* Params* "},
    {"Passed", {"Symbols.TSym.AsFunc()", "Symbols.TFunc.Count", "Symbols.Use"}, {"Symbols.TSym.AsFunc(var TFunc)"},
     nullptr, nullptr},
    {"InAnonymousMethod", {"Symbols.TExpect.Once()", "Symbols.IExpect.When", "Symbols.IWhen.Run"},
     {"Symbols.TExpect.Once(const UnicodeString)"}, nullptr, nullptr},
    {"AssignedInAnonymousMethod", {"Symbols.TExpect.Once()", "Symbols.IExpect.When"}, {}, nullptr, nullptr},
    {"InConditionAndExit", {"Symbols.TSym.AsFunc()", "Symbols.TFunc.Count"}, {}, nullptr, nullptr},
    {"InWith", {"Symbols.TExpect.Once()", "Symbols.IExpect.When", "Symbols.IWhen.Run"}, {}, nullptr, nullptr},
};

// Without this line the table is not run. The prefix and the row's name surround the name of the
// test, so that the first row is
// Statements/BareOverloadChains.TheParameterlessOverloadIsCalledAndItsResultsMemberBound/Assigned_0.
INSTANTIATE_TEST_SUITE_P(Statements, BareOverloadChains, ::testing::ValuesIn(kChainCases), CaseName);

// --- A member selected from a parenthesised designator ---

const std::map<std::string, std::string> kParenthesisedUnits = {
    {"Shapes.pas", R"(unit Shapes;

interface

type
  PItem = ^TItem;
  TItem = record
    Value: Integer;
    Next: PItem;
  end;
  TItems = array[0..7] of TItem;
  PItems = ^TItems;
  TOther = class
    procedure Run;
  end;
  TBox = class
    Count: Integer;
    Slots: PItems;
    function Make: TBox;
    procedure Run;
  end;
  PBox = ^TBox;
  TBoxes = array of TBox;

procedure Use(N: Integer);
function Other(B: TBox): TOther;
function First: PItem;

implementation

procedure TOther.Run; begin end;
function Other(B: TBox): TOther; begin Result := nil; end;
function First: PItem; begin Result := nil; end;
function TBox.Make: TBox; begin Result := Self; end;
procedure TBox.Run; begin end;
procedure Use(N: Integer); begin end;

end.
)"},
    {"Bracketed.pas", R"(unit Bracketed;

interface

uses
  Shapes;

procedure RunInParens(Box: TBox);
procedure RunMade(Box: TBox);
procedure MadeThenRun(Box: TBox);
procedure ReadCount(Box: TBox);
procedure PassCount(Box: TBox);
procedure DoubleParens(Box: TBox);
procedure CountInIf(Box: TBox);
procedure CastAs(Box: TObject);
procedure CastCall(Box: TObject);
procedure Deref(P: PBox);
procedure Element(Arr: TBoxes);
procedure WithParens(Box: TBox);
procedure Operands(P: PBox; Arr: TBoxes; Box: TObject);
function InEveryStatement(Box: TBox): Integer;
procedure NotTheArgumentsMember(Box: TBox);
procedure DerefInParens(P: PBox);
function DereferencedEverywhere(P: PBox; Item: PItem): Integer;
procedure PointerToArrayIndexed(Box: TBox; Raw: Pointer);

implementation

procedure RunInParens(Box: TBox);
begin
  (Box).Run;
end;

procedure RunMade(Box: TBox);
begin
  (Box.Make).Run;
end;

procedure MadeThenRun(Box: TBox);
begin
  (Box).Make.Run;
end;

procedure ReadCount(Box: TBox);
var
  I: Integer;
begin
  I := (Box).Count; { read }
  Use(I);
end;

procedure PassCount(Box: TBox);
begin
  Use((Box).Count); { passed }
end;

procedure DoubleParens(Box: TBox);
var
  I: Integer;
begin
  I := ((Box)).Count; { double }
  Use(I);
end;

procedure CountInIf(Box: TBox);
begin
  if (Box).Count > 0 then { condition }
    Use(0);
end;

procedure CastAs(Box: TObject);
begin
  (Box as TBox).Run;
end;

procedure CastCall(Box: TObject);
begin
  TBox(Box).Run;
end;

procedure Deref(P: PBox);
begin
  (P^).Run;
end;

procedure Element(Arr: TBoxes);
begin
  (Arr[0]).Run;
end;

procedure WithParens(Box: TBox);
begin
  with (Box) do
    Run;
end;

procedure Operands(P: PBox; Arr: TBoxes; Box: TObject);
var
  I: Integer;
begin
  I := (P^).Count + (Arr[0]).Count + (Box as TBox).Count + TBox(Box).Make.Count; { operands }
  Use(I);
end;

function InEveryStatement(Box: TBox): Integer;
var
  I: Integer;
begin
  I := (Box.Make).Count; { selected inside }
  ((Box).Make).Run; { selected from a selection }
  case (Box).Count of { case }
    0: Use(1);
  end;
  for I := 0 to (Box).Count do { for }
    Use(I);
  with (Box).Make do { with }
    Run;
  I := (Box).Count + (Box).Make.Count * 2; { arithmetic }
  if ((Box).Count > 0) and ((Box).Make <> nil) then { comparisons }
    Use(2);
  Exit((Box).Count); { exit }
end;

procedure NotTheArgumentsMember(Box: TBox);
begin
  Other(Box).Run; { call }
  Missing(Box).Run; { unknown call }
  (Missing(Box)).Run; { unknown call in parentheses }
  (Box + 1).Run; { operator }
end;

procedure DerefInParens(P: PBox);
begin
  (P)^.Run;
end;

function DereferencedEverywhere(P: PBox; Item: PItem): Integer;
var
  I: Integer;
begin
  I := (Item)^.Value; { record read }
  I := (Item)^.Next^.Value + (First)^.Value; { chain and call }
  (Item)^.Next^.Value := (P)^.Count; { assigned }
  Use((P)^.Count); { pointer passed }
  if ((Item))^.Value > 0 then { double in if }
    Use(I);
  with (Item)^ do { with pointed }
    Use(Value);
  (P)^.Make.Run; { made }
  Exit((First())^.Value); { exit pointed }
end;

procedure PointerToArrayIndexed(Box: TBox; Raw: Pointer);
var
  I: Integer;
begin
  I := Box.Slots[1].Value; { field indexed }
  I := Box.Make.Slots[2].Next^.Value; { made and chained }
  Use(Box.Slots[3].Value); { slot passed }
  I := PItems(Raw)[4].Value; { cast indexed }
  Box.Slots[5].Value := I; { slot assigned }
  I := Box.Slots^[6].Value; { dereferenced as written }
end;

end.
)"},
};

// Works as the fixture above does, with a site and a pointer of its own. The folder name passed in
// setup differs from suite to suite, and the module its rows look at is Bracketed.
class ParenthesisedDesignators : public ::testing::TestWithParam<TSelectedCase> {
protected:
    static void SetUpTestSuite() { Site = std::make_unique<TLibrarySite>("BracketedLibrary", kParenthesisedUnits); }
    static void TearDownTestSuite() { Site.reset(); }
    static std::unique_ptr<TLibrarySite> Site;
};
std::unique_ptr<TLibrarySite> ParenthesisedDesignators::Site;

// TBox and TOther both have a Run, which brings out a member taken from the wrong value:
// Other(Box).Run has to list Shapes.TOther.Run and not Shapes.TBox.Run, as the parenthesis there
// holds an argument. In (Box).Run the parenthesis holds the value itself, so Run is the box's.
TEST_P(ParenthesisedDesignators, TheMemberAfterTheParenthesisIsTheValuesOwn) {
    ExpectCase(*Site, GetParam(), "Bracketed");
}

// A routine with many statements has its calls checked once, in its first row; the rows after it
// leave the lists empty and check one marked line each. Missing is declared in neither unit, so
// "Missing(Box).Run" is expected as "Missing Box* Run ": the argument is still bound, the call and
// what follows it are not. Slots is a pointer to an array, so Box.Slots[1].Value must bind the
// same names as the written-out Box.Slots^[6].Value.
const TSelectedCase kParenthesisedCases[] = {
    {"RunInParens", {"Shapes.TBox.Run"}, {}, nullptr, nullptr},
    {"RunMade", {"Shapes.TBox.Make", "Shapes.TBox.Run"}, {}, nullptr, nullptr},
    {"MadeThenRun", {"Shapes.TBox.Make", "Shapes.TBox.Run"}, {}, nullptr, nullptr},
    {"ReadCount", {"Shapes.Use"}, {}, "{ read }", "I* Box* Count* "},
    {"PassCount", {"Shapes.Use"}, {}, "{ passed }", "Use* Box* Count* "},
    {"DoubleParens", {"Shapes.Use"}, {}, "{ double }", "I* Box* Count* "},
    {"CountInIf", {"Shapes.Use"}, {}, "{ condition }", "Box* Count* "},
    // Right before as well, and kept so.
    {"CastAs", {"Shapes.TBox.Run"}, {}, nullptr, nullptr},
    {"CastCall", {"Shapes.TBox.Run"}, {}, nullptr, nullptr},
    {"Deref", {"Shapes.TBox.Run"}, {}, nullptr, nullptr},
    {"Element", {"Shapes.TBox.Run"}, {}, nullptr, nullptr},
    {"WithParens", {"Shapes.TBox.Run"}, {}, nullptr, nullptr},
    {"Operands", {"Shapes.TBox.Make", "Shapes.Use"}, {}, "{ operands }",
     "I* P* Count* Arr* Count* Box* TBox* Count* TBox* Box* Make* Count* "},
    {"InEveryStatement", {"Shapes.TBox.Make", "Shapes.TBox.Run"}, {}, "{ selected inside }", "I* Box* Make* Count* "},
    {"InEveryStatement", {}, {}, "{ selected from a selection }", "Box* Make* Run* "},
    {"InEveryStatement", {}, {}, "{ case }", "Box* Count* "},
    {"InEveryStatement", {}, {}, "{ for }", "I* Box* Count* "},
    {"InEveryStatement", {}, {}, "{ with }", "Box* Make* "},
    {"InEveryStatement", {}, {}, "{ arithmetic }", "I* Box* Count* Box* Make* Count* "},
    {"InEveryStatement", {}, {}, "{ comparisons }", "Box* Count* Box* Make* "},
    {"InEveryStatement", {}, {}, "{ exit }", "Exit Box* Count* "},
    // What a call returns or an operator makes is no member of an operand.
    {"NotTheArgumentsMember", {"Shapes.TOther.Run"}, {"Shapes.TBox.Run"}, "{ call }", "Other* Box* Run* "},
    {"NotTheArgumentsMember", {}, {}, "{ unknown call }", "Missing Box* Run "},
    {"NotTheArgumentsMember", {}, {}, "{ unknown call in parentheses }", "Missing Box* Run "},
    {"NotTheArgumentsMember", {}, {}, "{ operator }", "Box* Run "},
    // A dereference after the parenthesis: the members of what it points to.
    {"DerefInParens", {"Shapes.TBox.Run"}, {}, nullptr, nullptr},
    {"DereferencedEverywhere", {"Shapes.First", "Shapes.TBox.Make", "Shapes.TBox.Run"}, {}, "{ record read }",
     "I* Item* Value* "},
    {"DereferencedEverywhere", {}, {}, "{ chain and call }", "I* Item* Next* Value* First* Value* "},
    {"DereferencedEverywhere", {}, {}, "{ assigned }", "Item* Next* Value* P* Count* "},
    {"DereferencedEverywhere", {}, {}, "{ pointer passed }", "Use* P* Count* "},
    {"DereferencedEverywhere", {}, {}, "{ double in if }", "Item* Value* "},
    {"DereferencedEverywhere", {}, {}, "{ with pointed }", "Item* "},
    {"DereferencedEverywhere", {}, {}, "{ made }", "P* Make* Run* "},
    {"DereferencedEverywhere", {}, {}, "{ exit pointed }", "Exit First* Value* "},
    // A pointer to an array indexed selects an element of the array.
    {"PointerToArrayIndexed", {"Shapes.TBox.Make", "Shapes.Use"}, {}, "{ field indexed }", "I* Box* Slots* Value* "},
    {"PointerToArrayIndexed", {}, {}, "{ made and chained }", "I* Box* Make* Slots* Next* Value* "},
    {"PointerToArrayIndexed", {}, {}, "{ slot passed }", "Use* Box* Slots* Value* "},
    {"PointerToArrayIndexed", {}, {}, "{ cast indexed }", "I* PItems* Raw* Value* "},
    {"PointerToArrayIndexed", {}, {}, "{ slot assigned }", "Box* Slots* Value* I* "},
    {"PointerToArrayIndexed", {}, {}, "{ dereferenced as written }", "I* Box* Slots* Value* "},
};

// Two more suites below use the prefix Forms too; the name of the suite keeps their tests apart.
INSTANTIATE_TEST_SUITE_P(Forms, ParenthesisedDesignators, ::testing::ValuesIn(kParenthesisedCases), CaseName);


// --- A member selected from a parenthesised value inside a constructor ---

const std::map<std::string, std::string> kConstructorUnits = {
    {"Kinds.pas", R"(unit Kinds;

interface

type
  TKind = (kA, kB, kC);
  TKinds = set of TKind;
  TInts = array of Integer;
  TIntss = array of TInts;
  PRec = ^TRec;
  TRec = record
    Kind: TKind;
    Count: Integer;
  end;
  TBox = class
  public const
    First = kA;
    Last = kC;
  public
    Count: Integer;
    Kind: TKind;
    function Make: TBox;
  end;

procedure Take(const A: array of Integer);
function Sum(N: Integer): Integer;

implementation

function TBox.Make: TBox; begin Result := Self; end;
procedure Take(const A: array of Integer); begin end;
function Sum(N: Integer): Integer; begin Result := N; end;

end.
)"},
    {"Constructed.pas", R"(unit Constructed;

interface

uses
  Kinds;

const
  Ends = [(TBox.First), (TBox.Last)]; { constant }

procedure InStatements(Box: TBox; P: PRec; Obj: TObject; I: Integer);
function InExit(Box: TBox): TKinds;
procedure InDefault(S: TKinds = [(TBox.First)..TBox.Last]); { default }

implementation

procedure InStatements(Box: TBox; P: PRec; Obj: TObject; I: Integer);
var
  S: TKinds;
  A: TInts;
  AA: TIntss;
begin
  if I in [(Box).Count, 5] then { in }
    Take([]);
  S := [(Box).Kind]; { set }
  A := [(Box).Count, 2]; { array }
  Take([(Box).Count]); { open array }
  S := [(Box).Make.Kind]; { made }
  S := [(P)^.Kind]; { pointed }
  S := [((Box)).Kind, (Box.Make).Kind]; { nested }
  AA := [[(Box).Count], [(P)^.Count]]; { constructors nested }
  S := [TBox(Obj).Kind, (Obj as TBox).Kind]; { casts }
  A := [Sum((Box).Count), (Box).Make.Count]; { calls }
  S := S + [(Box).Kind] - [(P)^.Kind]; { operators }
  S := [(Box).Kind..(P)^.Kind]; { range }
  for I in [(Box).Count, (P)^.Count] do { for in }
    Take([I]);
  case I of
    0: S := [(Box).Kind]; { case branch }
  end;
  A := [(Box).Count, Box.Count, (Obj as TBox).Count, I]; { elements apart }
  S := [(TBox.First), (TBox.Last)]; { constants }
end;

function InExit(Box: TBox): TKinds;
begin
  Exit([(Box).Kind]); { exit }
end;

procedure InDefault(S: TKinds = [(TBox.First)..TBox.Last]);
begin
end;

end.
)"},
};

// Again a site of its own, here for the unit Constructed, whose brackets stand in statements, in a
// constant and in the default of a parameter.
class ConstructedElements : public ::testing::TestWithParam<TSelectedCase> {
protected:
    static void SetUpTestSuite() { Site = std::make_unique<TLibrarySite>("ConstructedLibrary", kConstructorUnits); }
    static void TearDownTestSuite() { Site.reset(); }
    static std::unique_ptr<TLibrarySite> Site;
};
std::unique_ptr<TLibrarySite> ConstructedElements::Site;

// Inside brackets a comma or a range ends one value and begins the next, and each has to be
// resolved from its own start. In [(Box).Kind..(P)^.Kind] the first Kind is a field of TBox and
// the second one of TRec, reached through the pointer.
TEST_P(ConstructedElements, TheMemberAfterTheParenthesisIsTheValuesOwn) {
    ExpectCase(*Site, GetParam(), "Constructed");
}

const TSelectedCase kConstructedCases[] = {
    {"InStatements", {"Kinds.TBox.Make", "Kinds.Sum", "Kinds.Take"}, {}, "{ in }", "I* Box* Count* "},
    {"InStatements", {}, {}, "{ set }", "S* Box* Kind* "},
    {"InStatements", {}, {}, "{ array }", "A* Box* Count* "},
    {"InStatements", {}, {}, "{ open array }", "Take* Box* Count* "},
    {"InStatements", {}, {}, "{ made }", "S* Box* Make* Kind* "},
    {"InStatements", {}, {}, "{ pointed }", "S* P* Kind* "},
    {"InStatements", {}, {}, "{ nested }", "S* Box* Kind* Box* Make* Kind* "},
    {"InStatements", {}, {}, "{ constructors nested }", "AA* Box* Count* P* Count* "},
    {"InStatements", {}, {}, "{ casts }", "S* TBox* Obj* Kind* Obj* TBox* Kind* "},
    {"InStatements", {}, {}, "{ calls }", "A* Sum* Box* Count* Box* Make* Count* "},
    {"InStatements", {}, {}, "{ operators }", "S* S* Box* Kind* P* Kind* "},
    {"InStatements", {}, {}, "{ range }", "S* Box* Kind* P* Kind* "},
    {"InStatements", {}, {}, "{ for in }", "I* Box* Count* P* Count* "},
    {"InStatements", {}, {}, "{ case branch }", "S* Box* Kind* "},
    // What one element leaves steering selects nothing of the next.
    {"InStatements", {}, {}, "{ elements apart }", "A* Box* Count* Box* Count* Obj* TBox* Count* I* "},
    {"InStatements", {}, {}, "{ constants }", "S* TBox* First* TBox* Last* "},
    {"InExit", {}, {}, "{ exit }", "Exit Box* Kind* "},
    {"InDefault", {}, {}, "{ default }", "InDefault* S* TKinds* TBox* First* TBox* Last* "},
    {"InStatements", {}, {}, "{ constant }", "Ends* TBox* First* TBox* Last* "},
};

// Ties the rows to the test; a row added to the table is picked up here without further change, as
// ValuesIn takes the whole array.
INSTANTIATE_TEST_SUITE_P(Forms, ConstructedElements, ::testing::ValuesIn(kConstructedCases), CaseName);

// --- A member selected after a parenthesis, a call, an index or a dereference
// in the bounds of a type, a constant and a case label, as in a statement ---

const std::map<std::string, std::string> kDeclaredUnits = {
    {"Things.pas", R"(unit Things;

interface

type
  TKind = (kA, kB, kC, kD);
  PRec = ^TRec;
  TRec = record
    Kind: TKind;
    Count: Integer;
  end;
  TRecs = array[0..3] of TRec;
  TBox = class
  public const
    First = kA;
    Last = kC;
    Size = 4;
  public
    Count: Integer;
    Kind: TKind;
  end;

const
  Count = 2;
  Kind = kD;
  Size = 8;

function Made(N: Integer): TBox;
function Recs: TRecs;

implementation

function Made(N: Integer): TBox; begin Result := nil; end;
function Recs: TRecs; begin end;

end.
)"},
    {"Declared.pas", R"(unit Declared;

interface

uses
  Things;

type
  TSized = array[0..(TBox).Size] of Byte; { bound parenthesised }
  TMade = array[0..Made(1).Count] of Byte; { bound called }
  TPointed = array[0..(PRec(nil))^.Count] of Byte; { bound dereferenced }
  TCalledIndexed = array[0..Recs()[1].Count] of Byte; { bound called and indexed }
  TJoined = array[0..(TBox.Size + Size).Count] of Byte; { bound joined }
  TPart = (TBox).First..(TBox).Last; { subrange }

const
  CSize = (TBox).Size; { constant parenthesised }
  CNested = ((TBox)).Size + Size; { constant nested }

procedure Labelled(K: TKind; P: PRec; I: Integer);

implementation

procedure Labelled(K: TKind; P: PRec; I: Integer);
begin
  case K of
    (TBox).First: ; { label parenthesised }
    Made(1).Kind: ; { label called }
    (P)^.Kind: ; { label dereferenced }
    Recs()[2].Kind: ; { label called and indexed }
    (TBox).First..(TBox).Last: ; { label range }
    Kind: ; { label alone }
  end;
  case I of
    (TBox).Size, Count: ; { label list }
    (Count + Size).Count: ; { label joined }
  end;
  I := (TBox).Size; { statement parenthesised }
end;

end.
)"},
};

// The site for the unit Declared, where the selections stand mostly in declarations and case
// labels. One ordinary assignment is kept among them, "{ statement parenthesised }", to compare
// with.
class SelectedInDeclarations : public ::testing::TestWithParam<TSelectedCase> {
protected:
    static void SetUpTestSuite() { Site = std::make_unique<TLibrarySite>("DeclaredLibrary", kDeclaredUnits); }
    static void TearDownTestSuite() { Site.reset(); }
    static std::unique_ptr<TLibrarySite> Site;
};
std::unique_ptr<TLibrarySite> SelectedInDeclarations::Site;

// Things declares the constants Count, Kind and Size next to members of the same names, so a name
// after a dot could wrongly be taken from the scope. In (Count + Size).Count the first two are the
// constants, while the last follows the result of an operator and must stay unbound, giving
// "Count* Size* Count ".
TEST_P(SelectedInDeclarations, TheMemberAfterTheSelectorIsTheValuesOwn) { ExpectCase(*Site, GetParam(), "Declared"); }

// The rows check listing lines and no calls, so Labelled stands in them just to name the case,
// from Labelled_0 to Labelled_16. Byte is declared in neither unit and is expected without a star.
// "{ bound joined }" shows both sides at once: in (TBox.Size + Size).Count the names inside the
// parenthesis are bound and the Count after it is not. "{ label alone }" is the counterpart, a
// Kind with no dot before it, which is bound.
const TSelectedCase kDeclaredCases[] = {
    {"Labelled", {}, {}, "{ bound parenthesised }", "TSized* TBox* Size* Byte "},
    {"Labelled", {}, {}, "{ bound called }", "TMade* Made* Count* Byte "},
    {"Labelled", {}, {}, "{ bound dereferenced }", "TPointed* PRec* Count* Byte "},
    {"Labelled", {}, {}, "{ bound called and indexed }", "TCalledIndexed* Recs* Count* Byte "},
    {"Labelled", {}, {}, "{ subrange }", "TPart* TBox* First* TBox* Last* "},
    {"Labelled", {}, {}, "{ constant parenthesised }", "CSize* TBox* Size* "},
    {"Labelled", {}, {}, "{ constant nested }", "CNested* TBox* Size* Size* "},
    {"Labelled", {}, {}, "{ label parenthesised }", "TBox* First* "},
    {"Labelled", {}, {}, "{ label called }", "Made* Kind* "},
    {"Labelled", {}, {}, "{ label dereferenced }", "P* Kind* "},
    {"Labelled", {}, {}, "{ label called and indexed }", "Recs* Kind* "},
    {"Labelled", {}, {}, "{ label range }", "TBox* First* TBox* Last* "},
    {"Labelled", {}, {}, "{ label list }", "TBox* Size* Count* "},
    {"Labelled", {}, {}, "{ statement parenthesised }", "I* TBox* Size* "},
    // What an operator makes has no member; a name alone is the scope's.
    {"Labelled", {}, {}, "{ bound joined }", "TJoined* TBox* Size* Size* Count Byte "},
    {"Labelled", {}, {}, "{ label joined }", "Count* Size* Count "},
    {"Labelled", {}, {}, "{ label alone }", "Kind* "},
};

// The index in each name follows the order of the table, so new rows put at its end leave the
// present names as they are.
INSTANTIATE_TEST_SUITE_P(Forms, SelectedInDeclarations, ::testing::ValuesIn(kDeclaredCases), CaseName);

}  // namespace
}  // namespace orl::test
