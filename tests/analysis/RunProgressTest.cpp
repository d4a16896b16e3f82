// A run counts its own lines: the figures it reports come from the run, and
// the process-wide display values are left to the front ends that show them.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "analysis/PProgress.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "tests/analysis/DriverTestSupport.h"
#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

using testing_driver::TDriverRun;

struct TSourceCase {
    const char* Name;
    const char* Main;  // P.dpr
    const char* Unit;  // Used.pas, or nullptr
    int Lines;         // every line read, include files once per inclusion
    int ClosingDelta;  // lines no parser reported, made up by the closing report
};

const TSourceCase kCases[] = {
    {"Plain", "program P;\r\nbegin\r\nend.\r\n", nullptr, 3, 0},
    {"SkippedBranch", "program P;\r\n{$IFDEF NEVER}\r\nthis is not Pascal\r\n{$ENDIF}\r\nbegin\r\nend.\r\n", nullptr,
     6, 0},
    {"IncludedTwice", "program P;\r\n{$I Part.inc}\r\n{$I Part.inc}\r\nbegin\r\nend.\r\n", nullptr, 9, 0},
    {"UsedUnit", "program P;\r\nuses Used;\r\nbegin\r\n  Go;\r\nend.\r\n",
     "unit Used;\r\ninterface\r\nprocedure Go;\r\nimplementation\r\nprocedure Go;\r\nbegin\r\nend;\r\nend.\r\n", 13, 0},
    // The parser stops at "end.": the lines behind it are read, never reported.
    {"TextBehindTheEnd", "program P;\r\nuses Used;\r\nbegin\r\nend.\r\n",
     "unit Used;\r\ninterface\r\nimplementation\r\nend.\r\n\r\nnotes\r\nmore notes\r\n", 11, 3},
};

// Writes the case's files into Folder; the main file's path.
std::string WriteCase(const orl::testing::TempFolder& Folder, const TSourceCase& Case) {
    if (Case.Unit != nullptr) Folder.Write("Used.pas", Case.Unit);
    Folder.Write("Part.inc", "{ one }\r\n{ two }\r\n");
    return Folder.Write("P.dpr", Case.Main);
}

int SumOfDeltas(const TDriverRun& Run) {
    int sum = 0;
    for (const auto& [current, delta] : Run.Counters) sum += delta;
    return sum;
}

TEST(RunProgress, TheFrontEndIsToldTheRunsOwnLineCount) {
    for (const TSourceCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        orl::testing::TempFolder folder;
        TDriverRun run(WriteCase(folder, c));
        ASSERT_TRUE(run.Run()) << run.Error;
        EXPECT_EQ(run.Handler->LinesParsed(), c.Lines);
        EXPECT_EQ(run.Handler->LinesCounted(), c.Lines);
        // The deltas the front end adds up come to the same figure: the
        // closing report carries what no parser reported.
        EXPECT_EQ(SumOfDeltas(run), c.Lines);
        EXPECT_EQ(run.Counters.back(), std::make_pair(0, c.ClosingDelta));
        EXPECT_EQ(run.Handler->SpeedInfo().rfind("Parsed " + std::to_string(c.Lines) + " lines in ", 0), 0u)
            << run.Handler->SpeedInfo();
    }
}

TEST(RunProgress, TheEngineLeavesTheDisplayValuesToTheFrontEnd) {
    // The front end's display values are its own (another writer, the
    // window's document counter, set them before the run and writes them
    // during it); the run writes none of them, and its figures do not move.
    orl::testing::TempFolder folder;
    const TSourceCase& c = kCases[3];
    for (const bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "failed run" : "run");
        if (broken) folder.Write("Used.pas", "unit Used;\r\ninterface\r\nprocedure ;\r\nend.\r\n");
        std::int32_t shownValue = 4242, shownTotal = -17;
        TDriverRun run(WriteCase(folder, broken ? TSourceCase{c.Name, c.Main, nullptr, 0, 0} : c));
        int reports = 0;
        run.OnCounter = [&](int, int) {
            if (++reports == 2) shownTotal = 99999;
        };
        EXPECT_EQ(run.Run(), !broken) << run.Error;
        EXPECT_EQ(shownValue, 4242);
        EXPECT_EQ(shownTotal, reports >= 2 ? 99999 : -17);
        if (!broken) {
            EXPECT_EQ(run.Handler->LinesParsed(), c.Lines);
        }
    }
}

// A run reads a stop through its own: one requested of it ends that run at
// its next report, and no other; the process-wide request reaches a run
// through its stop too, and is taken there.
TEST(RunProgress, ARunsStopEndsThatRunAlone) {
    orl::testing::TempFolder folder;
    const std::string main = WriteCase(folder, kCases[3]);
    for (const bool processWide : {false, true}) {
        SCOPED_TRACE(processWide ? "process-wide request" : "the run's own request");
        TDriverRun stopped(main);
        TDriverRun other(main);
        int reports = 0;
        stopped.OnCounter = [&](int, int) {
            if (++reports != 1) return;
            if (processWide)
                CancelRequested = true;
            else
                stopped.Handler->Stop().Request();
        };
        EXPECT_FALSE(stopped.Run());
        EXPECT_NE(stopped.Error.find("Cancelled"), std::string::npos) << stopped.Error;
        EXPECT_FALSE(CancelRequested.load());
        EXPECT_FALSE(stopped.Handler->Stop().Requested());
        EXPECT_TRUE(other.Run()) << other.Error;
    }
}

TEST(RunProgress, ASecondRunInTheProcessStartsClean) {
    orl::testing::TempFolder first, second;
    TDriverRun bigger(WriteCase(first, kCases[3]));
    ASSERT_TRUE(bigger.Run()) << bigger.Error;
    ASSERT_NE(bigger.Module("Used"), nullptr);
    bigger.Handler.reset();

    TDriverRun smaller(WriteCase(second, kCases[0]));
    ASSERT_TRUE(smaller.Run()) << smaller.Error;
    EXPECT_EQ(smaller.Handler->LinesParsed(), kCases[0].Lines);
    EXPECT_EQ(smaller.Handler->LinesCounted(), kCases[0].Lines);
    EXPECT_EQ(SumOfDeltas(smaller), kCases[0].Lines);
    EXPECT_EQ(smaller.Module("Used"), nullptr);
    const TIdentifierLists& ids = smaller.Handler->Globals().AllIds();
    for (const TIdList* list : {ids.ModulesList.get(), ids.ProcsList.get()})
        for (const TAbsElement* e : list->Items()) {
            ASSERT_NE(e, nullptr);
            EXPECT_NE(e->Name(), "Used");
            EXPECT_NE(e->Name(), "Go");
            EXPECT_LT(e->ModuleIndex(), smaller.Modules().Count()) << e->Name();
        }
}

}  // namespace
}  // namespace orl
