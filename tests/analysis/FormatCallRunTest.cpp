// Calls of the SysUtils Format function through whole runs of the analysis
// driver: what a run records, and that a run remembers only the Format
// functions of its own modules.

#include <gtest/gtest.h>

#include "model/PCodElem.h"
#include "parser/PFormatAnalyzer.h"
#include "tests/analysis/DriverTestSupport.h"

namespace orl {
namespace {

using testing_driver::kAnalysisFixtures;
using testing_driver::TDriverRun;

const std::string kFormatApp = kAnalysisFixtures + "formatcalls/FormatApp.dpr";

TEST(FormatCallRun, RecordsTheFormatTextAndTheArgumentKinds) {
    TDriverRun run(kFormatApp);
    ASSERT_TRUE(run.Run()) << run.Error;
    ASSERT_EQ(FormatCalls(run.Handler->Globals()).size(), 1u);
    const TRawFormatCall& call = FormatCalls(run.Handler->Globals())[0];
    EXPECT_EQ(call.Format, "%d items");
    ASSERT_EQ(call.Args.size(), 1u);
    EXPECT_EQ(call.Args[0].Typ, atInteger);
    ASSERT_NE(call.CalledSub, nullptr);
    EXPECT_EQ(call.CalledSub->Name(), "Format");
}

// The elements of a run are pooled and handed out again by the next run: a
// Format function kept from an earlier run would name an unrelated element.
TEST(FormatCallRun, ANewRunForgetsTheFormatFunctionsOfTheLastOne) {
    // The second project's SysUtils declares another function first.
    for (const std::string& main : {kFormatApp, kAnalysisFixtures + "formatcalls/other/OtherApp.dpr"}) {
        TDriverRun run(main);
        ASSERT_TRUE(run.Run()) << run.Error;
        const auto& kept = FormatFunctions(run.Handler->Globals());
        ASSERT_NE(kept[0], nullptr);
        EXPECT_EQ(kept[0]->Name(), "Format");
        EXPECT_EQ(kept[1], nullptr) << main;
        EXPECT_EQ(FormatCalls(run.Handler->Globals()).size(), 1u);
    }
}

}  // namespace
}  // namespace orl
