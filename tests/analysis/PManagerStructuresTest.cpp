// Model clean-up after parsing: statement structures of modules that are
// not reported are dropped, those of reported modules stay; names written
// in another case than declared stay listed unless their line is marked.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "analysis/PManager.h"
#include "model/PCaseLoc.h"
#include "model/PCodElem.h"
#include "model/PStruct.h"
#include "tests/analysis/DriverTestSupport.h"
#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

using testing::TempFolder;
using testing_driver::TDriverRun;

int IfCount(TCodeHandler& Handler) { return Handler.Structures().IfStructures->Count(); }

TEST(DriverStructures, StructuresOfUnreportedModulesAreDropped) {
    TempFolder dir;
    dir.Write("Main.dpr",
              "program Main;\nuses Helper;\nvar X: Integer;\nbegin\n  if X > 0 then X := 1;\nend.\n");
    dir.Write("lib/Helper.pas",
              "unit Helper;\ninterface\nprocedure Run(A: Integer);\nimplementation\n"
              "procedure Run(A: Integer);\nbegin\n  if A > 0 then A := 1;\n  if A > 1 then A := 2;\nend;\nend.\n");

    TDriverRun reported(dir / "Main.dpr");
    reported.Options.SearchDirs = dir / "lib";
    reported.Options.CompleteParsing = true;
    ASSERT_TRUE(reported.Run()) << reported.Error;
    EXPECT_EQ(IfCount(*reported.Handler), 3);

    TDriverRun excluded(dir / "Main.dpr");
    excluded.Options.SearchDirs = dir / "lib";
    excluded.Options.ExcludedReportDirs = dir / "lib";
    excluded.Options.CompleteParsing = true;
    ASSERT_TRUE(excluded.Run()) << excluded.Error;
    ASSERT_EQ(IfCount(*excluded.Handler), 1);
    EXPECT_EQ(excluded.Handler->Structures().IfStructures->Get(0)->StartLoc().Module, 0);
}

// A run that goes on to its site lets the control structures and the lists
// of literals go with the rest of the parse's data; the findings made from
// the structures stay.
TEST(DriverStructures, ReleasingTheParseDataLetsTheStructuresGoAndKeepsTheirFindings) {
    TempFolder dir;
    dir.Write("Main.dpr",
              "program Main;\nvar X: Integer;\nbegin\n  case X of\n    1: X := 2;\n    2: X := 3;\n  end;\n"
              "  if X > 0 then ;\n  while X > 0 do X := X - 1;\nend.\n");
    TDriverRun run(dir / "Main.dpr");
    run.Options.CompleteParsing = true;
    ASSERT_TRUE(run.Run()) << run.Error;
    const TCodeStructures& S = run.Handler->Structures();
    EXPECT_EQ(S.CaseStructures->Count(), 1);
    EXPECT_EQ(S.IfStructures->Count(), 1);
    ASSERT_TRUE(S.EmptyIf);
    const int EmptyIfs = S.EmptyIf->Count();
    EXPECT_EQ(EmptyIfs, 1);
    EXPECT_GT(S.CodeLitNumbers->Count(), 0);
    run.Handler->ReleaseParseData();
    for (const IStructureList* List : {&S.CaseStructures, &S.ForStructures, &S.IfStructures, &S.RepeatStructures,
                                       &S.TryStructures, &S.WhileStructures}) {
        ASSERT_TRUE(*List);
        EXPECT_EQ((*List)->Count(), 0);
    }
    EXPECT_TRUE(S.CaseStartIndex.empty());
    EXPECT_TRUE(S.WhileStopIndex.empty());
    for (const IStringLocArray* List : {&S.ConstLitStrings, &S.CodeLitNumbers, &S.CodeLitStrings,
                                        &S.ResourceStringLocs}) {
        ASSERT_TRUE(*List);
        EXPECT_EQ((*List)->Count(), 0);
    }
    EXPECT_EQ(S.EmptyIf->Count(), EmptyIfs);
}

// Lines (1-based) of the bad-case locations of each element, by name.
std::map<std::string, std::vector<int>> BadCaseLines(TCodeHandler& Handler) {
    std::map<std::string, std::vector<int>> lines;
    const IBadCaseElements& elements = Handler.Structures().BadCaseElements;
    for (int i = 0; i < elements->Count(); ++i) {
        const TBadCaseElement& element = elements->GetElement(i);
        std::vector<int>& entry = lines[static_cast<const TAbsElement*>(element.Obj())->Name()];
        for (const TBadCaseLocation& location : element.BadCaseLocations()) entry.push_back(location.Location.Line + 1);
    }
    return lines;
}

class DriverBadCase : public ::testing::Test {
protected:
    void SetUp() override {
        dir.Write("Main.dpr",
                  "program Main;\n"
                  "var\n"
                  "  Counter, Total: Integer;\n"
                  "begin\n"
                  "  counter := 1;\n"
                  "  COUNTER := 2; // ORL INCA\n"
                  "  counter := 3; // ORL WARN\n"
                  "  total := 4; // ORL INCA\n"
                  "  Total := counter; // ORL\n"
                  "  Total := counter; { ORL CONV; INCA }\n"
                  "end.\n");
    }
    TempFolder dir;
};

TEST_F(DriverBadCase, MarkedLinesLeaveTheListAndElementsWithoutLinesGo) {
    TDriverRun run(dir / "Main.dpr");
    run.SuppressedLines = true;
    run.SuppressedLineMarker = "ORL";
    ASSERT_TRUE(run.Run()) << run.Error;
    // Line 6 is marked for this report, line 7 only for another one, line 9
    // for all reports and line 10 for this one among others; Total's one
    // bad-case line is marked, so Total is no longer listed.
    const std::map<std::string, std::vector<int>> expected = {{"Counter", {5, 7}}};
    EXPECT_EQ(BadCaseLines(*run.Handler), expected);
}

TEST_F(DriverBadCase, MarkersCountOnlyWhenSuppressedLinesAreOn) {
    TDriverRun run(dir / "Main.dpr");
    run.SuppressedLineMarker = "ORL";
    ASSERT_TRUE(run.Run()) << run.Error;
    const std::map<std::string, std::vector<int>> expected = {{"Counter", {5, 6, 7, 9, 10}}, {"Total", {8}}};
    EXPECT_EQ(BadCaseLines(*run.Handler), expected);
}

}  // namespace
}  // namespace orl
