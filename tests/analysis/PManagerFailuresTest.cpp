// Runs that fail. A module that fails to parse ends the run: the message
// names the file and the row within that file (an include file's own row
// when the error lies there), the error and the module, and the run's result
// says it failed. A stopped run leaves nothing behind that the next run
// would meet.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "analysis/PManager.h"
#include "analysis/PProgress.h"
#include "tests/analysis/DriverTestSupport.h"
#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

using testing::TempFolder;
using testing_driver::TDriverRun;

struct TBrokenCase {
    const char* Name;
    const char* UnitText;     // Broken.pas, used by the program
    const char* IncludeText;  // Broken.inc, when the unit includes it
    const char* BrokenFile;   // the file the message names
    int Row;                  // 1-based row in that file
    const char* Token;        // the token the parser stopped at
};

void PrintTo(const TBrokenCase& Case, std::ostream* Out) { *Out << Case.Name; }

const TBrokenCase kCases[] = {
    {"InUnitInterface", "unit Broken;\ninterface\n\nuses Classes Forms;\n\nimplementation\nend.\n", nullptr,
     "Broken.pas", 4, "Forms"},
    {"InUnitCode",
     "unit Broken;\ninterface\nprocedure Run;\nimplementation\nprocedure Run;\nbegin\n  Run;\n  := 1;\nend;\nend.\n",
     nullptr, "Broken.pas", 8, ":="},
    {"InIncludeFile", "unit Broken;\ninterface\n{$I Broken.inc}\nimplementation\nend.\n",
     "const\n  A = 1;\n  B = 2;\nvar begin\n", "Broken.inc", 4, "begin"},
    {"AfterIncludeFile", "unit Broken;\ninterface\n{$I Broken.inc}\n\nvar := 2;\nimplementation\nend.\n",
     "const\n  A = 1;\n  B = 2;\n", "Broken.pas", 5, ":="},
};

class DriverSyntaxError : public ::testing::TestWithParam<TBrokenCase> {};

TEST_P(DriverSyntaxError, NamesFileRowAndModuleAndFailsTheRun) {
    const TBrokenCase& c = GetParam();
    TempFolder dir;
    dir.Write("Main.dpr", "program Main;\nuses\n  Broken;\nbegin\nend.\n");
    dir.Write("Broken.pas", c.UnitText);
    if (c.IncludeText != nullptr) dir.Write("Broken.inc", c.IncludeText);

    TDriverRun run(dir / "Main.dpr");
    ASSERT_FALSE(run.Run());
    const std::string head = run.Error.substr(0, run.Error.find('\r'));
    EXPECT_EQ(head.rfind("Syntax error type #", 0), 0u) << run.Error;
    EXPECT_NE(head.find(std::string(" (") + c.Token + ") at " + (dir / c.BrokenFile) + " row " +
                        std::to_string(c.Row)),
              std::string::npos)
        << run.Error;
    EXPECT_NE(run.Error.find(" in Broken"), std::string::npos) << run.Error;
    // The run's result: the error stays the driver's last error, the passes
    // after parsing did not run and the progress display was reset.
    EXPECT_EQ(run.Handler->LastError(), run.Error);
    EXPECT_FALSE(run.Handler->Globals().AfterParsing);
    ASSERT_FALSE(run.Counters.empty());
    EXPECT_EQ(run.Counters.back(), std::make_pair(0, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, DriverSyntaxError, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Errors of the scan of a module's lines name the file and the row: the
// module's file where the line is its own, the include file's where it is
// one of that file's; an unclosed conditional, the row that opened it.
TEST(DriverScanError, NamesTheModuleOrTheIncludeFile) {
    struct Case {
        const char* Name;
        const char* UnitText;
        const char* Expected;  // "@" stands for the folder with its delimiter
    } cases[] = {
        {"MissingInclude", "unit U3;\ninterface\n{$I missing.inc}\nimplementation\nend.\n",
         "Cannot find missing.inc referenced at row 3 in @U3.pas"},
        {"UnclosedComment", "unit U3;\ninterface\n{ never closed\nimplementation\nend.\n",
         "Syntax error at row 3 in @U3.pas"},
        {"UnclosedInInclude", "unit U3;\ninterface\n{$I Open.inc}\nimplementation\nend.\n",
         "Syntax error at row 2 in @Open.inc"},
        {"PendingString", "unit U3;\ninterface\ntype T = string\n", "Syntax error at row 3 in @U3.pas"},
        {"OpenIfdef", "unit U3;\ninterface\n{$IFDEF X}\nimplementation\nend.\n",
         "$ENDIF directive missing for the conditional at row 3 in @U3.pas"},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        dir.Write("Main.dpr", "program Main;\nuses\n  U3;\nbegin\nend.\n");
        dir.Write("U3.pas", c.UnitText);
        dir.Write("Open.inc", "const A = 1;\n(* open\n");
        TDriverRun run(dir / "Main.dpr");
        run.Options.BreakOnMissingInc = true;
        ASSERT_FALSE(run.Run()) << c.Name;
        std::string expected = c.Expected;
        if (const auto at = expected.find('@'); at != std::string::npos) expected.replace(at, 1, dir / "");
        EXPECT_EQ(run.Error, expected) << c.Name;
    }
}

TEST(DriverCancelled, TheNextRunOfTheProjectIsWhole) {
    const std::string main = testing_driver::kAnalysisFixtures + "sample/SampleApp.dpr";
    std::vector<std::string> modules;
    int lines = 0;
    {
        TDriverRun whole(main);
        ASSERT_TRUE(whole.Run()) << whole.Error;
        modules = whole.ModuleNames();
        lines = whole.Handler->LinesParsed();
    }
    {
        TDriverRun stopped(main);
        int reports = 0;
        stopped.OnCounter = [&](int, int) {
            if (++reports == 2) CancelRequested = true;
        };
        ASSERT_FALSE(stopped.Run());
        EXPECT_EQ(stopped.Error, "Cancelled by user");
        EXPECT_LT(stopped.Modules().Count(), static_cast<int>(modules.size()));
        EXPECT_EQ(stopped.Counters.back(), std::make_pair(0, 0));
    }
    TDriverRun again(main);
    ASSERT_TRUE(again.Run()) << again.Error;
    EXPECT_EQ(again.ModuleNames(), modules);
    EXPECT_EQ(again.Handler->LinesParsed(), lines);
    EXPECT_TRUE(again.Handler->Globals().AfterParsing);
}

}  // namespace
}  // namespace orl
