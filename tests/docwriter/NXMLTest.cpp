#include "docwriter/NXML.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/docwriter/ExportTestSupport.h"
#include "tests/docwriter/XmlCheck.h"

namespace orl {
namespace {

using testing_export::Masked;
using testing_export::TExportRun;

const std::string kSample = testing_export::kAnalysisFixtures + "sample/SampleApp.dpr";
const std::string kGolden = std::string(ORTOLANE_FIXTURES_DIR) + "/docwriter/SampleApp.xml";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(XmlExport, SampleProjectMatchesItsGoldenFile) {
    TExportRun run(kSample);
    ASSERT_TRUE(run.Run()) << run.Driver.Error;
    EXPECT_EQ(testing_xml::XmlErrors(run.Xml), "");
    const std::string actual = Masked(run.Xml);
    if (const char* update = std::getenv("ORTOLANE_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1") {
        std::ofstream(kGolden, std::ios::binary) << actual;
        return;
    }
    EXPECT_EQ(actual, ReadFile(kGolden));
}

}  // namespace
}  // namespace orl
