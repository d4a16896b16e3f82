// Runs of the analysis driver one after another in one process (the
// program analyses again and again) yield the same model: nothing of an
// earlier run shows in a later one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "tests/analysis/DriverTestSupport.h"

namespace orl {
namespace {

using testing_driver::TDriverRun;

// The names of the run's types, in list order.
std::vector<std::string> TypeNames(TDriverRun& Run) {
    std::vector<std::string> names;
    for (TAbsElement* e : Run.Handler->Globals().AllIds().TypesList->Items())
        if (e != nullptr && !e->PreDefined()) names.push_back(e->Name());
    return names;
}

TEST(DriverRepeatRun, ASecondRunNamesAnonymousTypesAsTheFirstDid) {
    const std::string main = testing_driver::kAnalysisFixtures + "anonymous_types/Anon.dpr";
    std::vector<std::string> first;
    {
        TDriverRun run(main);
        ASSERT_TRUE(run.Run()) << run.Error;
        first = TypeNames(run);
    }
    TDriverRun run(main);
    ASSERT_TRUE(run.Run()) << run.Error;
    EXPECT_EQ(TypeNames(run), first);
    bool anonymous = false;
    for (const std::string& name : first) anonymous = anonymous || name.rfind("@Direct", 0) == 0;
    EXPECT_TRUE(anonymous) << "the fixture declares variables of anonymous types";
}

}  // namespace
}  // namespace orl
