#include "docwriter/NXML.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/docwriter/ExportTestSupport.h"
#include "tests/docwriter/XmlCheck.h"
#include "tests/foundation/TempFolder.h"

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

namespace orl {
namespace {

// A program whose routines carry comments meant to break an XML document.
std::string HostileProgram() {
    const std::vector<std::string> comments = {
        "// & stray ampersand & <",
        "// <summary never closed",
        "// <summary>closed</summary> ]]> after",
        std::string("// NUL \0 and controls \x01\x08\x0B\x0C\x1B here", 38),
        "// broken UTF-8 \xC3\x28 \xFF\xFE and a lone \x80",
        "// {#DeclByIDzz} {#DeclByID} {#",
        "// <a><b>crossed</a></b> &nbsp; &#0; &#xD800;",
        "// <param name=\"x>y</param> <p x='1' x='2'>twice</p>",
        "// <br/><hr /></summary> <!-- not a comment --> <?pi?> <![CDATA[x]]>",
        "// <summary><summary>nested</summary></summary>",
        "// <ns:tag>prefixed</ns:tag> <xmlns>reserved</xmlns> <1x>digit</1x>",
        "// <summary>text with <b>bold</b> & more</summary>",
        "// <remarks a=\"1&2\">a top-level tag that cannot be written</remarks>",
        "// <summary\n// >split over lines</summary>",
    };
    std::string text = "program Hostile;\r\n\r\n";
    int n = 0;
    for (const std::string& c : comments) {
        text += c + "\r\n";
        text += "procedure P" + std::to_string(++n) + ";\r\nbegin\r\nend;\r\n\r\n";
    }
    // 100 KB of comment before one routine.
    for (int i = 0; i < 1600; ++i) text += "// <summary>line " + std::to_string(i) + " of a long & <long> text\r\n";
    text += "procedure Long;\r\nbegin\r\nend;\r\n\r\nbegin\r\nend.\r\n";
    return text;
}

TEST(XmlExport, HostileCommentsGiveAWellFormedDocumentInBothModes) {
    orl::testing::TempFolder tmp;
    const std::string main = tmp.Write("Hostile.dpr", HostileProgram());
    TExportRun run(main);
    ASSERT_TRUE(run.Driver.Run()) << run.Driver.Error;
    for (const TCommentCollectMode mode : {TCommentCollectMode::cmNormal, TCommentCollectMode::cmTags}) {
        run.Options.CommentsCollectMode = mode;
        run.Export();
        EXPECT_TRUE(testing_xml::ReadMemoryLoads(run.Xml)) << static_cast<int>(mode);
        EXPECT_EQ(testing_xml::XmlErrors(run.Xml), "") << static_cast<int>(mode);
        if (mode == TCommentCollectMode::cmNormal) {
            // Plain comments are written whole, tags and all, as text.
            EXPECT_GT(run.Xml.size(), 100000u);
            EXPECT_NE(run.Xml.find("{#DeclByIDzz}"), std::string::npos);
            EXPECT_NE(run.Xml.find("&lt;summary never closed"), std::string::npos);
        }
    }
    // In tag mode a comment whose element is never closed is named, not written.
    EXPECT_NE(run.Xml.find("<!-- Badly formed XML comment ignored for \"P2\" -->"), std::string::npos);
    // Paired markup stays markup; everything else became text.
    EXPECT_NE(run.Xml.find("<summary>text with <b>bold</b> &amp; more</summary>"), std::string::npos);
    EXPECT_NE(run.Xml.find("<!-- Badly formed XML comment ignored for \"P13\" -->"), std::string::npos);
}

}  // namespace
}  // namespace orl
