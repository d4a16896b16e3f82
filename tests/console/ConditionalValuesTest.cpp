// The conditional value of Delphi 13, if C then A else B, run end to end:
// wherever an expression stands (an assignment, an argument, a
// parenthesised operand, another conditional's branches, a constant, a
// default parameter, a case label, a bound) the run documents the unit, the
// names of its three parts are bound to their declarations, and its type is
// its branches' (an overloaded call takes the overload of that type, an
// inline variable gets it). Earlier targets refuse it, naming the line, as
// they refuse a conditional without its then or its else on any target.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/console/ModuleListing.h"
#include "tests/console/RoutineCalls.h"

namespace orl::test {
namespace {

constexpr long long kTimeLimitMs = 60000;

const char* const kUnit = R"(unit Conds;

interface

type
  TBox = class
  public
    Count: Integer;
    Name: string;
    function Size: Integer;
  end;

const
  Limit = 10;
  Wide = if SizeOf(Pointer) = 8 then Limit else 4;

type
  TSlots = array[0..if Limit > 5 then Limit else 5] of Integer;

procedure Show(N: Integer); overload;
procedure Show(const S: string); overload;
procedure Pad(N: Integer = if Limit > 5 then Limit else 5);
function Assigned(Flag: Boolean; Box: TBox): Integer;
function Joined(Flag: Boolean; Box: TBox): string;
procedure ShowCount(Flag: Boolean; Box: TBox);
procedure ShowName(Flag: Boolean; Box: TBox);
procedure ShowNestedFirst(Flag: Boolean; Box: TBox);
procedure ShowNestedSecond(Flag: Boolean; Box: TBox);
procedure ShowInline(Flag: Boolean; Box: TBox);
procedure Labels(Flag: Boolean; Box: TBox);

implementation

function TBox.Size: Integer;
begin
  Result := Count;
end;

procedure Show(N: Integer); begin end;
procedure Show(const S: string); begin end;
procedure Pad(N: Integer); begin end;

function Assigned(Flag: Boolean; Box: TBox): Integer;
begin
  Result := if Flag then Box.Count else Limit;
end;

function Joined(Flag: Boolean; Box: TBox): string;
begin
  Result := 'n=' + (if Box.Count > Limit then 'many' else Box.Name) + '.';
end;

procedure ShowCount(Flag: Boolean; Box: TBox);
begin
  Show(if Flag then Box.Count else Limit);
end;

procedure ShowName(Flag: Boolean; Box: TBox);
begin
  Show(if Flag then Box.Name else 'none');
end;

procedure ShowNestedFirst(Flag: Boolean; Box: TBox);
begin
  Show(if Flag then (if Box.Count > Limit then Box.Size else Limit) else Box.Count);
end;

procedure ShowNestedSecond(Flag: Boolean; Box: TBox);
begin
  Show(if Flag then Box.Name else if Box.Count > Limit then 'many' else 'few');
end;

procedure ShowInline(Flag: Boolean; Box: TBox);
begin
  var Value := if Flag then Box.Name else 'none';
  Show(Value);
end;

procedure Labels(Flag: Boolean; Box: TBox);
begin
  case Box.Count of
    if Limit > 5 then 1 else 2: Pad;
  end;
end;

end.
)";

// The routine whose lines a form stands on (empty for a declaration of the
// unit's), and the line's text.
struct TForm {
    const char* Routine;
    const char* Line;
};

void PrintTo(const TForm& Form, std::ostream* Out) { *Out << Form.Line; }

const TForm kForms[] = {
    {"", "  Wide = if SizeOf(Pointer) = 8 then Limit else 4;"},
    {"", "  TSlots = array[0..if Limit > 5 then Limit else 5] of Integer;"},
    {"", "procedure Pad(N: Integer = if Limit > 5 then Limit else 5);"},
    {"Assigned", "  Result := if Flag then Box.Count else Limit;"},
    {"Joined", "  Result := 'n=' + (if Box.Count > Limit then 'many' else Box.Name) + '.';"},
    {"ShowCount", "  Show(if Flag then Box.Count else Limit);"},
    {"ShowName", "  Show(if Flag then Box.Name else 'none');"},
    {"ShowNestedFirst", "  Show(if Flag then (if Box.Count > Limit then Box.Size else Limit) else Box.Count);"},
    {"ShowNestedSecond", "  Show(if Flag then Box.Name else if Box.Count > Limit then 'many' else 'few');"},
    {"ShowInline", "  var Value := if Flag then Box.Name else 'none';"},
    {"Labels", "    if Limit > 5 then 1 else 2: Pad;"},
};

class ConditionalValues : public ::testing::TestWithParam<TForm> {
protected:
    static void SetUpTestSuite() {
        Run = new TLibraryCalls("Conds", {{"Conds.pas", kUnit}}, kTimeLimitMs);
        Listing = new TModuleListing(Run->Home.OutputRoot() + "/Conds", "Conds");
    }
    static void TearDownTestSuite() {
        delete Listing;
        delete Run;
        Listing = nullptr;
        Run = nullptr;
    }
    // What the one occurrence of Name on the line is bound to.
    static std::string BoundOn(int Line, const std::string& Name) {
        const std::vector<std::string> bound = Listing->Bindings(Line, Name);
        return bound.size() == 1 ? bound.front() : "(" + std::to_string(bound.size()) + " occurrences)";
    }
    // The line of the routine's heading in the implementation part.
    static int BodyHeading(const std::string& Routine) {
        const int function = LineHolding(kUnit, "function " + Routine + "(", 2);
        return function > 0 ? function : LineHolding(kUnit, "procedure " + Routine + "(", 2);
    }
    static TLibraryCalls* Run;
    static TModuleListing* Listing;
};
TLibraryCalls* ConditionalValues::Run = nullptr;
TModuleListing* ConditionalValues::Listing = nullptr;

// Each name of the form's line is bound as where it is declared: a
// parameter as in its routine's heading, a field or constant as in its
// declaration, a method to its page.
TEST_P(ConditionalValues, EachPartsNamesAreBound) {
    ASSERT_EQ(Run->Result.ExitCode, 0) << Run->Result.Output;
    ASSERT_FALSE(Listing->Empty());
    const TForm& form = GetParam();
    const int line = LineHolding(kUnit, form.Line);
    ASSERT_GT(line, 0);
    const bool local = *form.Routine != 0;
    const std::map<std::string, std::string> declared = {
        {"Limit", BoundOn(LineHolding(kUnit, "  Limit = 10;"), "Limit")},
        {"Count", BoundOn(LineHolding(kUnit, "    Count: Integer;"), "Count")},
        {"Name", BoundOn(LineHolding(kUnit, "    Name: string;"), "Name")},
        {"Size", "Conds.TBox.Size"},
        {"Flag", local ? BoundOn(BodyHeading(form.Routine), "Flag") : ""},
        {"Box", local ? BoundOn(BodyHeading(form.Routine), "Box") : ""},
    };
    int names = 0;
    for (const auto& [name, key] : declared) {
        for (const std::string& bound : Listing->Bindings(line, name)) {
            ++names;
            EXPECT_FALSE(key.empty()) << name;
            EXPECT_EQ(bound, key) << name << " on line " << line << ": " << Listing->Line(line);
        }
    }
    EXPECT_GE(names, 1) << Listing->Line(line);
}

INSTANTIATE_TEST_SUITE_P(Forms, ConditionalValues, ::testing::ValuesIn(kForms),
                         [](const ::testing::TestParamInfo<TForm>& Info) {
                             return "Line" + std::to_string(LineHolding(kUnit, Info.param.Line));
                         });

// The value's type is its branches': an argument goes to the overload of
// that type, an inline variable is of it.
TEST(ConditionalValueTypes, AnOverloadedCallTakesTheOverloadOfTheBranchesType) {
    TLibraryCalls run("Conds", {{"Conds.pas", kUnit}}, kTimeLimitMs);
    ASSERT_EQ(run.Result.ExitCode, 0) << run.Result.Output;
    const struct {
        const char* Routine;
        const char* Called;
        const char* NotCalled;
    } cases[] = {
        {"ShowCount", "Conds.Show(Integer)", "Conds.Show(const UnicodeString)"},
        {"ShowName", "Conds.Show(const UnicodeString)", "Conds.Show(Integer)"},
        {"ShowNestedFirst", "Conds.Show(Integer)", "Conds.Show(const UnicodeString)"},
        {"ShowNestedSecond", "Conds.Show(const UnicodeString)", "Conds.Show(Integer)"},
        {"ShowInline", "Conds.Show(const UnicodeString)", "Conds.Show(Integer)"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string>& calls = run.Calls[c.Routine];
        EXPECT_NE(std::find(calls.begin(), calls.end(), c.Called), calls.end()) << c.Routine << ": " << run.Listed(c.Routine);
        EXPECT_EQ(std::find(calls.begin(), calls.end(), c.NotCalled), calls.end())
            << c.Routine << ": " << run.Listed(c.Routine);
    }
}

// Before Delphi 13 a conditional value is a syntax error where its "if"
// stands; on any target one without its "then" or "else" is, at the token
// where the word was due.
TEST(ConditionalValueErrors, EarlierTargetsAndIncompleteConditionalsAreRefusedWithTheirLine) {
    const struct {
        const char* Target;
        const char* Text;
        const char* Said;
    } cases[] = {
        {"/CD12W32", "  Result := if Flag then 1 else 2;", "Syntax error type #302 (if)"},
        {"/CD12W64", "  Show(if Flag then 1 else 2);", "Syntax error type #302 (if)"},
        {"/CDXE2W32", "  Result := 2 * (if Flag then 1 else 2);", "Syntax error type #302 (if)"},
        {"/CD7", "  case Result of if Limit > 5 then 1 else 2: ; end;", "Syntax error type #302 (if)"},
        {"/CD12W32", "  begin const C = if Limit > 5 then 1 else 2; end;", "Syntax error type #302 (if)"},
        {"/CD13W64", "  Result := if Flag then 1;", "Syntax error type #304 (;)"},
        {"/CD13W64", "  Show(if Flag then 1 + 2);", "Syntax error type #304 ())"},
        {"/CD13W64", "  Result := if Flag else 2;", "Syntax error type #303 (else)"},
        {"/CD13W32", "  case Result of if Limit > 5 then 1: ; end;", "Syntax error type #304 (:)"},
    };
    for (const auto& c : cases) {
        TConsoleHome home;
        const std::string source = home.Root + "/src/Refused.pas";
        WriteText(source, std::string("unit Refused;\n\ninterface\n\nconst\n  Limit = 10;\n\nfunction F(Flag: "
                                      "Boolean): Integer;\nprocedure Show(N: Integer);\n\nimplementation\n\n"
                                      "procedure Show(N: Integer); begin end;\n\nfunction F(Flag: Boolean): "
                                      "Integer;\nbegin\n  Result := 0;\n") +
                              c.Text + "\nend;\n\nend.\n");
        const TProgramResult r = home.Run({source, "/Q", c.Target}, {}, kTimeLimitMs);
        EXPECT_EQ(r.ExitCode, 99) << c.Target << " " << c.Text << "\n" << r.Output;
        EXPECT_NE(r.Output.find(std::string(c.Said) + " at " + source + " row 18"), std::string::npos)
            << c.Target << " " << c.Text << "\n" << r.Output;
    }
}

}  // namespace
}  // namespace orl::test
