// A fault of the program's own in binding one statement (injected through
// the run's binding probe) leaves that statement unlinked and nothing else:
// the run warns with the statement's file, line and column, goes on past it
// in every kind of statement around it, makes the site and ends as a run
// with warnings does. Stops, memory running out and syntax errors are not
// taken for such faults. A fault outside any statement still ends the run,
// naming the file and line being read. The program as built meets a real
// fault of this kind in a library, when one is there.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <filesystem>
#include <map>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console/ConsoleRun.h"
#include "foundation/Exceptions.h"
#include "parser/PStackError.h"
#include "tests/console/ConsoleProgram.h"
#include "tests/console/ModuleListing.h"
#include "tests/console/SiteFolders.h"

namespace orl::test {
namespace {

constexpr long long kTimeLimitMs = 120000;

// Statements of every kind around one that fails: each FormN routine calls
// LaterN after the construct, which must be read as if nothing had failed.
// A line marked "{F}" holds the name whose binding fails; "{S word}" says
// which word begins the statement that is then left (an exception handler
// is one statement with the one it runs).
const char* const kWorkUnit = R"(unit Work;

interface

type
  TProc = reference to procedure;
  TBox = class
    Count: Integer;
    procedure Go;
  end;

procedure Fault(N: Integer);
procedure Use(P: TProc);
procedure Form1;
procedure Form2;
procedure Form3;
procedure Form4;
procedure Form5;
procedure Form6;
procedure Form7;
procedure Form8;
procedure Form9;
procedure Form10;
procedure Form11;

implementation

var
  Box: TBox;
  N: Integer;

procedure TBox.Go; begin end;
procedure Fault(N: Integer); begin end;
procedure Use(P: TProc); begin end;
procedure Later1; begin end;
procedure Later2; begin end;
procedure Later3; begin end;
procedure Later4; begin end;
procedure Later5; begin end;
procedure Later6; begin end;
procedure Later7; begin end;
procedure Later8; begin end;
procedure Later9; begin end;
procedure Later10; begin end;
procedure Later11; begin end;

procedure Form1;
begin
  { a note } Fault(Box.Count + N); {S Fault} {F}
  Later1;
end;

procedure Form2;
begin
  N := Box.Count * 2; {S N} {F}
  Later2;
end;

procedure Form3;
begin
  if N > 0 then Fault(1) {S Fault} {F}
  else N := 2;
  Later3;
end;

procedure Form4;
begin
  Use(procedure
    begin
      Fault(2); {S Fault} {F}
      Box.Go;
    end);
  Later4;
end;

procedure Form5;
begin
  with Box do
    Fault(Count); {S Fault} {F}
  Later5;
end;

procedure Form6;
begin
  case N of
    1: Fault(4); {S Fault} {F}
    2: N := 0;
  end;
  Later6;
end;

procedure Form7;
begin
  repeat
    Fault(5) {S Fault} {F}
  until N > 0;
  Later7;
end;

procedure Form8;
begin
  try
    Fault(6) {S Fault} {F}
  finally
    N := 1;
  end;
  Later8;
end;

procedure Form9;
begin
  begin
    Fault(7) {S Fault} {F}
  end;
  Later9;
end;

procedure Form10;
begin
  try
    N := 1;
  except
    on E: TObject do {S on}
      Fault(8); {F}
  end;
  Later10;
end;

procedure Form11;
begin
  Fault(9); {S Fault} {F}
  Later11;
end;

end.
)";

constexpr int kForms = 11;

struct TFaultLine {
    int Line;
    int Column;
};

// The lines marked "{F}", or those marked "{S word}" with the column of
// that word.
std::vector<TFaultLine> MarkedLines(const std::string& Text, bool Starts) {
    std::vector<TFaultLine> lines;
    std::istringstream in(Text);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        const std::size_t at = line.find(Starts ? "{S " : "{F}");
        if (at == std::string::npos) continue;
        const std::string word = Starts ? line.substr(at + 3, line.find('}', at) - at - 3) : std::string();
        lines.push_back({n, Starts ? static_cast<int>(line.find(word)) + 1 : 0});
    }
    return lines;
}

// The text of the section a page heads with Heading, up to the section's end.
std::string Section(const std::string& Page, const std::string& Heading) {
    const std::size_t at = Page.find("<h2>" + Heading + "</h2>");
    if (at == std::string::npos) return {};
    const std::size_t end = Page.find("</pre>", at);
    return Page.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The page of the routine Name among the site's files.
std::string PageOf(const std::map<std::string, std::string>& Site, const std::string& Name) {
    for (const auto& [file, content] : Site)
        if (file.ends_with(".htm") && content.find("<title>" + Name + " ") != std::string::npos) return content;
    return {};
}

// A run of the console program on the home's sources, in this process, so
// that the run can be handed a probe; what it said and how it ended.
struct TInProcessRun {
    std::string Out, Warnings, Failure;
};

TInProcessRun RunInProcess(const TConsoleHome& Home, const std::string& Main, const TBindingProbe& Probe) {
    setenv("HOME", Home.Root.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
    InitializeConsoleFolders();
    std::ostringstream out, warnings;
    TInProcessRun r;
    try {
        RunConsoleProject(Main, TConsoleSwitches{}, out, {}, false, nullptr, &warnings, Probe);
    } catch (const std::exception& e) {
        r.Failure = e.what();
    }
    r.Out = out.str();
    r.Warnings = warnings.str();
    return r;
}

class StatementFault : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = Home.Root + "/src";
        WriteText(Dir + "/Work.pas", kWorkUnit);
        WriteText(Dir + "/Main.dpr", "program Main;\n\nuses\n  Work in 'Work.pas';\n\nbegin\n  Form1;\nend.\n");
        Faults = MarkedLines(kWorkUnit, true);
        ASSERT_EQ(static_cast<int>(Faults.size()), kForms);
        for (const TFaultLine& f : MarkedLines(kWorkUnit, false)) FaultRows.insert(f.Line);
    }
    // A probe that fails the binding of every statement on a marked line.
    TBindingProbe FailingWith(const std::function<void()>& Fail) const {
        return [this, Fail](TBindingPlace Place, const std::string& Module, int Line) {
            if (Place == TBindingPlace::Statement && Module == "Work" && FaultRows.count(Line) > 0) Fail();
        };
    }
    TConsoleHome Home;
    std::string Dir;
    std::vector<TFaultLine> Faults;
    std::set<int> FaultRows;
};

TEST_F(StatementFault, EachStatementIsLeftUnlinkedAndTheRunGoesOn) {
    const TInProcessRun r = RunInProcess(Home, Dir + "/Main.dpr", FailingWith([] { throw EUnbalancedStack(); }));
    // Ended as a run with warnings ends: ORLCMD's exit status is 0.
    ASSERT_EQ(r.Failure, "") << r.Out << r.Warnings;
    // Ten are named; the eleventh, and any after it, are told once.
    ASSERT_EQ(Faults.size(), 11u);
    const TFaultLine untold = Faults.back();
    Faults.pop_back();
    EXPECT_EQ(r.Warnings.find("Work.pas(" + std::to_string(untold.Line) + ":"), std::string::npos) << r.Warnings;
    EXPECT_NE(r.Warnings.find("Warning: further statements of unit Work could not be resolved, left unlinked\n"),
              std::string::npos)
        << r.Warnings;
    for (const TFaultLine& f : Faults) {
        const std::string said = Dir + "/Work.pas(" + std::to_string(f.Line) + ":" + std::to_string(f.Column) +
                                 "): statement could not be resolved, left unlinked (Unbalanced stack or queue "
                                 "operation)";
        EXPECT_NE(r.Warnings.find("Warning: " + said + "\n"), std::string::npos) << said << "\n" << r.Warnings;
    }
    const std::map<std::string, std::string> site = Snapshot(Home.OutputRoot() + "/Main");
    ASSERT_FALSE(PageOf(site, "Form1").empty()) << "no site made";
    // What follows each failed statement is read as before.
    for (int n = 1; n <= kForms; ++n) {
        const std::string form = "Form" + std::to_string(n), later = "Later" + std::to_string(n);
        const std::string calledBy = Section(PageOf(site, later), "Called by");
        EXPECT_NE(calledBy.find("title=\"Work." + form + "\""), std::string::npos)
            << later << " not called by " << form << ":\n" << calledBy;
    }
    // The anonymous method's statement after the failed one is read too.
    EXPECT_NE(Section(PageOf(site, "TBox.Go"), "Called by").find("title=\"Work.Form4\""), std::string::npos)
        << PageOf(site, "TBox.Go");
}

TEST_F(StatementFault, StopsMemoryAndReportsAreNoStatementFaults) {
    struct TCase {
        const char* Name;
        std::function<void()> Fail;
        const char* Said;
    };
    const TCase cases[] = {
        {"stop", [] { throw ECancelled(); }, "Cancelled by user"},
        {"memory", [] { throw std::bad_alloc(); }, "parsing Work"},
        {"report", [] { throw EOwnHandledError("Told as it is"); }, "Told as it is"},
    };
    for (const TCase& c : cases) {
        const TInProcessRun r = RunInProcess(Home, Dir + "/Main.dpr", FailingWith(c.Fail));
        EXPECT_NE(r.Failure.find(c.Said), std::string::npos) << c.Name << ": " << r.Failure;
        EXPECT_EQ(r.Warnings.find("left unlinked"), std::string::npos) << c.Name << ": " << r.Warnings;
    }
}

TEST_F(StatementFault, AFaultOutsideStatementsNamesTheFileAndLine) {
    // Form3's heading in the implementation.
    const std::string text = kWorkUnit;
    const std::size_t at = text.find("procedure Form3;\nbegin");
    ASSERT_NE(at, std::string::npos);
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
    const TInProcessRun r = RunInProcess(Home, Dir + "/Main.dpr",
                                         [line](TBindingPlace Place, const std::string& Module, int Line) {
                                             if (Place == TBindingPlace::RoutineHeading && Module == "Work" &&
                                                 Line == line)
                                                 throw EUnbalancedStack();
                                         });
    EXPECT_EQ(r.Failure, "Unbalanced stack or queue operation at " + Dir + "/Work.pas row " + std::to_string(line) +
                             " in Work");
}

// A fault once a with statement's objects are open (the probe reaches its
// header) leaves that with statement unlinked and closes its objects: a
// name after it is bound as if it had never stood there (Go, the unit's
// routine, not the member of the object it opened), inside a with around
// it as well, whose object stays open.
TEST(StatementFaultWith, TheObjectsOfAWithLeftUnlinkedAreClosed) {
    const std::string unit = R"(unit Withs;

interface

type
  TBox = class
    Count: Integer;
    procedure Go;
  end;

procedure Go;
procedure Alone(Box: TBox);
procedure Nested(Box, Other: TBox);

implementation

procedure TBox.Go; begin end;
procedure Go; begin end;

procedure Alone(Box: TBox);
begin
  with Box do {F}
    Count := 1;
  Go; {after Alone}
end;

procedure Nested(Box, Other: TBox);
begin
  with Box do
  begin
    with Other do {F}
      Count := 2;
    Go; {in the outer with}
  end;
  Go; {after Nested}
end;

end.
)";
    TConsoleHome home;
    const std::string dir = home.Root + "/src";
    WriteText(dir + "/Withs.pas", unit);
    WriteText(dir + "/Main.dpr", "program Main;\n\nuses\n  Withs in 'Withs.pas';\n\nbegin\n  Go;\nend.\n");
    std::set<int> faulted;
    for (const TFaultLine& f : MarkedLines(unit, false)) faulted.insert(f.Line);
    ASSERT_EQ(faulted.size(), 2u);
    const TInProcessRun r = RunInProcess(home, dir + "/Main.dpr", [&](TBindingPlace Place, const std::string& Module, int Line) {
        if (Place == TBindingPlace::WithHeader && Module == "Withs" && faulted.count(Line) > 0) throw EUnbalancedStack();
    });
    ASSERT_EQ(r.Failure, "") << r.Out << r.Warnings;
    for (const int line : faulted)
        EXPECT_NE(r.Warnings.find(dir + "/Withs.pas(" + std::to_string(line) + ":"), std::string::npos) << r.Warnings;
    const TModuleListing listing(home.OutputRoot() + "/Main", "Withs");
    const struct {
        const char* Mark;
        const char* Bound;
    } names[] = {
        {"{after Alone}", "Withs.Go"},
        {"{in the outer with}", "Withs.TBox.Go"},
        {"{after Nested}", "Withs.Go"},
    };
    for (const auto& n : names) {
        const int line = LineHolding(unit, n.Mark);
        EXPECT_EQ(listing.Bindings(line, "Go"), std::vector<std::string>{n.Bound}) << n.Mark << "\n" << listing.Line(line);
    }
}

// The program as built, on a fixture whose statement the reader of
// expressions failed on; the statement is either read or left unlinked,
// never the end of the run.
TEST(StatementFaultProgram, OverloadWithoutArgumentsThenAMember) {
    TConsoleHome home;
    const std::string dir = home.Root + "/src";
    WriteText(dir + "/Syms.pas", R"(unit Syms;

interface

type
  TParams = class
  end;
  TFunc = class
    Params: TParams;
  end;
  TSym = class
    function AsFunc: TFunc; overload;
    function AsFunc(var F: TFunc): Boolean; overload;
  end;
  THolder = class
    WriteSym: TSym;
  end;

procedure ReadParams(P: THolder);
procedure After;

implementation

function TSym.AsFunc: TFunc; begin Result := nil; end;
function TSym.AsFunc(var F: TFunc): Boolean; begin Result := False; end;
procedure After; begin end;

procedure ReadParams(P: THolder);
var
  Params: TParams;
begin
  Params := P.WriteSym.AsFunc.Params;
  After;
end;

end.
)");
    WriteText(dir + "/Main.dpr", "program Main;\n\nuses\n  Syms in 'Syms.pas';\n\nbegin\n  ReadParams(nil);\nend.\n");
    const TProgramResult r = home.Run({dir + "/Main.dpr"}, {}, kTimeLimitMs);
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    const std::size_t told = r.Output.find("left unlinked");
    if (told != std::string::npos) {
        EXPECT_NE(r.Output.find(dir + "/Syms.pas(32:3): statement could not be resolved, left unlinked"),
                  std::string::npos)
            << r.Output;
    }
    const std::map<std::string, std::string> site = Snapshot(home.OutputRoot() + "/Main");
    EXPECT_NE(Section(PageOf(site, "After"), "Called by").find("title=\"Syms.ReadParams\""), std::string::npos);
}

// Where the libraries the tests may read stand, checked out.
std::string LibrariesFolder() {
    const char* given = std::getenv("ORTOLANE_LIBRARIES");
    return given != nullptr && *given != '\0' ? given : "/work/libs";
}

// A real library's folder documented as a new user does, one statement of
// it failing: its else branch of an if chain is left, the rest is read.
TEST(StatementFaultLibrary, FolderOfALibrary) {
    const std::string source = LibrariesFolder() + "/DUnitX/Source";
    if (!std::filesystem::exists(source + "/DUnitX.Utils.pas")) GTEST_SKIP() << "no library at " << source;
    TConsoleHome home;
    const std::string dir = home.Root + "/DUnitX";
    std::filesystem::copy(source, dir, std::filesystem::copy_options::recursive);
    constexpr int kLine = 1193;  // AResult := Str2DateTimeValue(lValue)
    const TInProcessRun r = RunInProcess(home, dir, [](TBindingPlace Place, const std::string& Module, int Line) {
        if (Place == TBindingPlace::Statement && Module == "DUnitX.Utils" && Line == kLine) throw EUnbalancedStack();
    });
    ASSERT_EQ(r.Failure, "") << r.Out << r.Warnings;
    EXPECT_NE(r.Warnings.find(dir + "/DUnitX.Utils.pas(1193:5): statement could not be resolved, left unlinked"),
              std::string::npos)
        << r.Warnings;
    const std::map<std::string, std::string> site = Snapshot(home.OutputRoot() + "/DUnitX");
    EXPECT_FALSE(PageOf(site, "Str2DateTimeValue").empty()) << "no site made";
}

// A unit of a real library the reader of expressions failed on, as a new
// user documents its folder: the site is made.
TEST(StatementFaultProgram, RealLibraryUnit) {
    const std::string source = LibrariesFolder() + "/DWScript/Source";
    if (!std::filesystem::exists(source + "/dwsInfoClasses.pas")) GTEST_SKIP() << "no library at " << source;
    TConsoleHome home;
    const std::string dir = home.Root + "/Source";
    std::filesystem::copy(source, dir, std::filesystem::copy_options::recursive);
    const TProgramResult r = home.Run({dir}, {}, 4 * kTimeLimitMs);
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    if (r.Output.find("left unlinked") != std::string::npos) {
        EXPECT_NE(r.Output.find(dir + "/dwsInfoClasses.pas(1681:5): statement could not be resolved"), std::string::npos)
            << r.Output;
    }
    const std::size_t at = r.Output.find("Output in ");
    ASSERT_NE(at, std::string::npos) << r.Output;
    const std::string site = r.Output.substr(at + 10, r.Output.find('\n', at) - at - 10);
    EXPECT_TRUE(std::filesystem::exists(site + "/_Status.txt")) << site;
}

}  // namespace
}  // namespace orl::test
