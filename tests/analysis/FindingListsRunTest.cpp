// The literal and comparison findings that the parser makes in code and
// constant sections reach the run's finding lists.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/PStruct.h"
#include "tests/analysis/DriverTestSupport.h"

namespace orl {
namespace {

using testing_driver::kAnalysisFixtures;
using testing_driver::TDriverRun;

std::vector<std::string> Captions(const IStringLocArray& List) {
    std::vector<std::string> result;
    for (int i = 0; i < List->Count(); ++i) result.push_back(List->GetCaption(i));
    return result;
}

TEST(FindingListsRun, LiteralsAndComparisonsWithTrueOrFalse) {
    TDriverRun run(kAnalysisFixtures + "findings/Findings.dpr");
    ASSERT_TRUE(run.Run()) << run.Error;
    TCodeStructures& s = run.Handler->Structures();
    EXPECT_EQ(Captions(s.ConstLitStrings), std::vector<std::string>{"hello"});
    EXPECT_EQ(Captions(s.ResourceStringLocs), std::vector<std::string>{"Caption"});
    EXPECT_EQ(Captions(s.CodeLitStrings), (std::vector<std::string>{"text", "True"}));
    EXPECT_EQ(Captions(s.CodeLitNumbers), std::vector<std::string>{"7"});
    // B = True once, B = False twice on one line: one location each line;
    // B = 'True' compares with a string.
    ASSERT_EQ(s.BoolCompare->Count(), 2);
}

}  // namespace
}  // namespace orl
