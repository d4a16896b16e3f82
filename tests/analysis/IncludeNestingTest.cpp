// Include files that include themselves through others, nest
// too deep or fan out without end: each ends the run with an error naming
// the files and the directive's line; sound nesting and repeated inclusion
// still load.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/PSrcMod.h"
#include "source/PFile.h"
#include "tests/analysis/DriverTestSupport.h"
#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

using testing::TempFolder;
using testing_driver::TDriverRun;

std::string Inc(int i) { return "f" + std::to_string(i) + ".inc"; }

// f0.inc ... f<Depth - 1>.inc, each including the next Times times; the last
// one declares a constant.
void WriteChain(const TempFolder& Dir, int Depth, int Times) {
    for (int i = 0; i < Depth; ++i) {
        std::string text;
        if (i + 1 < Depth)
            for (int t = 0; t < Times; ++t) text += "{$I " + Inc(i + 1) + "}\n";
        else
            text = "const C = 1;\n";
        Dir.Write(Inc(i), text);
    }
}

std::string Program(const std::string& Body) { return "program Main;\n" + Body + "begin\nend.\n"; }

struct IncludeErrorCase {
    const char* Name;
    // Writes the files of the case into the folder.
    void (*Write)(const TempFolder&);
    // Texts the message must hold; "<dir>" stands for the folder.
    std::vector<std::string> Expected;
};

class IncludeErrors : public ::testing::TestWithParam<IncludeErrorCase> {};

TEST_P(IncludeErrors, EndTheRunNamingFilesAndLine) {
    TempFolder dir;
    GetParam().Write(dir);
    TDriverRun run(dir / "Main.dpr");
    ASSERT_FALSE(run.Run());
    for (std::string text : GetParam().Expected) {
        for (std::size_t at; (at = text.find("<dir>")) != std::string::npos;) text.replace(at, 5, dir.Path().string());
        EXPECT_NE(run.Error.find(text), std::string::npos) << "missing \"" << text << "\" in: " << run.Error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IncludeErrors,
    ::testing::Values(
        // (A file that includes itself directly inserts nothing and is warned
        // about: see the load warnings.)
        IncludeErrorCase{"IncludeFileIncludesTheMainFile",
                         [](const TempFolder& d) {
                             d.Write("Main.dpr", Program("{$I a.inc}\n"));
                             d.Write("a.inc", "const A = 1;\n{$I Main.dpr}\n");
                         },
                         {"$I-directive broken at line 2 in <dir>/a.inc: Include file <dir>/Main.dpr includes itself",
                          "<dir>/Main.dpr -> <dir>/a.inc -> <dir>/Main.dpr"}},
        IncludeErrorCase{"TwoFilesIncludeEachOther",
                         [](const TempFolder& d) {
                             d.Write("Main.dpr", Program("{$I a.inc}\n"));
                             d.Write("a.inc", "{$I b.inc}\n");
                             d.Write("b.inc", "\n{$I a.inc}\n");
                         },
                         {"$I-directive broken at line 2 in <dir>/b.inc: Include file <dir>/a.inc includes itself",
                          "<dir>/Main.dpr -> <dir>/a.inc -> <dir>/b.inc -> <dir>/a.inc"}},
        IncludeErrorCase{"NestedTooDeep",
                         [](const TempFolder& d) {
                             d.Write("Main.dpr", Program("{$I f0.inc}\n"));
                             WriteChain(d, 40, 1);
                         },
                         {"$I-directive broken at line 1 in <dir>/f14.inc: Include files nested more than 15 deep: <dir>/f15.inc"}},
        // Each file includes the next one twice, 30 deep: without a limit a
        // billion inclusions.
        IncludeErrorCase{"FanOutThirtyDeep",
                         [](const TempFolder& d) {
                             d.Write("Main.dpr", Program("{$I f0.inc}\n"));
                             WriteChain(d, 30, 2);
                         },
                         {"$I-directive broken at line 1 in <dir>/f14.inc: Include files nested more than 15 deep"}},
        // Ten files each including the next ten times: too many inclusions
        // long before too deep a nesting.
        IncludeErrorCase{"FanOutWide",
                         [](const TempFolder& d) {
                             d.Write("Main.dpr", Program("{$I f0.inc}\n"));
                             WriteChain(d, 10, 10);
                         },
                         {"$I-directive broken at line ", ": More than 10000 include files read for <dir>/Main.dpr: <dir>/f"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// A chain as deep as allowed, and one file included many times one after
// another, load: neither is a cycle.
TEST(IncludeNesting, DeepestAllowedChainAndRepeatedInclusionLoad) {
    TempFolder dir;
    WriteChain(dir, TIncludeChain::kMaxDepth - 1, 1);
    dir.Write("once.inc", "{ once }\n");
    std::string body = "{$I f0.inc}\n";
    for (int i = 0; i < 50; ++i) body += "{$I once.inc}\n";
    dir.Write("Main.dpr", Program(body));
    TDriverRun run(dir / "Main.dpr");
    ASSERT_TRUE(run.Run()) << run.Error;
    const TSourceModule* main = run.Modules().GetSrcModule(0);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->SourcePaths().size(), 1u + (TIncludeChain::kMaxDepth - 1) + 50u);
}

}  // namespace
}  // namespace orl
