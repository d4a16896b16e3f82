// The source context of syntax-error messages and the harness's use of
// fixture folders.

#include "parser/PParserServices.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/parser/ParserHarness.h"
#include "tests/parser/ParserTestSupport.h"

namespace orl::testing_parser {
namespace {

// Every line reads as "line N"; lines from FailAt on cannot be read.
class TLineServices : public TFakeServices {
public:
    int FailAt = 1 << 30;
    int Loc2RealLine(const TLoc& Loc) const override { return Loc.Line + 100; }
    bool GetExpandedLine(const TLoc& Loc, std::string& Text) const override {
        if (Loc.Line >= FailAt) return false;
        Text = "line " + std::to_string(Loc.Line);
        return true;
    }
};

// Lines are numbered from one, like the "row" of the message they follow.
TEST(SourceContext, ListsTheLineAndUpToTenBefore) {
    TAnalysisGlobals run;
    TLineServices services;
    SetParserServices(run, &services);
    EXPECT_EQ(GetSourceContext(run, TLoc{0, 3}),
              "...\r\n101   line 0\r\n102   line 1\r\n103   line 2\r\n104   line 3\r\n...");
    const std::string context = GetSourceContext(run, TLoc{0, 50});
    EXPECT_EQ(context.rfind("...\r\n141   line 40\r\n", 0), 0u);
    EXPECT_NE(context.find("151   line 50\r\n...", 0), std::string::npos);
    EXPECT_EQ(context.find("line 39"), std::string::npos);
    services.FailAt = 45;
    EXPECT_EQ(GetSourceContext(run, TLoc{0, 50}).find("line 45"), std::string::npos);
}

TEST(ParserHarness, UsedUnitsFromAFixtureFolder) {
    TParseRun run(TCompilerVersion::D7);
    run.AddUnitsFromFolder((std::filesystem::path(ORTOLANE_FIXTURES_DIR) / "parser" / "units").string());
    run.ParseMain("Drawing.dpr", "program Drawing;\nuses Shapes;\nbegin\nend.\n");
    ASSERT_EQ(run.Error(), "");
    ASSERT_NE(run.Module("Geometry"), nullptr);
    EXPECT_NE(run.Parser("Geometry"), nullptr);
    const std::string dump = run.Dump();
    EXPECT_NE(dump.find("TModule Geometry @Geometry:1"), std::string::npos) << dump;
    EXPECT_NE(dump.find("TModuleBlock  @Shapes:10"), std::string::npos) << dump;
}

}  // namespace
}  // namespace orl::testing_parser
