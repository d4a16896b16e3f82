// Prints the loaded predefined environment of one target, one line per
// element, sorted, so that a target can be compared with its tables by hand:
//
//     ORTOLANE_PRINT_TARGET=D7 tests/test_predefined --gtest_filter='EnvironmentPrint.*'
//
// Without the variable the test only checks that printing works.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>

#include "model/PAnalysisGlobals.h"
#include "model/PObjPool.h"
#include "predefined/PEnvironmentDump.h"
#include "predefined/PPreDef.h"
#include "tests/TestRun.h"

namespace orl {
namespace {

TEST(EnvironmentPrint, PrintsTheRequestedTarget) {
    const char* requested = std::getenv("ORTOLANE_PRINT_TARGET");
    const std::string target = requested != nullptr ? requested : "D7";
    int ordinal = -1;
    for (int i = 0; i < CompilerVersionCount; ++i) {
        if (CompilerVersionIdent(static_cast<TCompilerVersion>(i)) == target) ordinal = i;
    }
    ASSERT_GE(ordinal, 0) << "no target " << target;
    auto globals = std::make_unique<TAnalysisGlobals>();
    TestRun = globals.get();
    globals->Compiler = static_cast<TCompilerVersion>(ordinal);
    LoadPredefinedEnvironment(*globals);
    const std::vector<std::string> lines = DumpPredefinedEnvironment(*TestRun, globals->AllIds());
    if (requested != nullptr) {
        for (const std::string& line : lines) std::cout << line << '\n';
    }
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    EXPECT_FALSE(lines.empty());
    TestRun = nullptr;
}

}  // namespace
}  // namespace orl
