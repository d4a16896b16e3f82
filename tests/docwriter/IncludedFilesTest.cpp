// The files a stylesheet includes are read from its folder whatever the
// folder's name: the engine hands the loader an address in which some
// characters of a path are escaped.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "docwriter/xml/GTagDoc_Xslt.h"
#include "foundation/Virelan.FileUtils.h"

namespace orl {
namespace {

std::string TempDir() {
    auto Dir = std::filesystem::temp_directory_path() /
               ("orl_includedfiles_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
    return Dir.string() + "/";
}

TEST(IncludedFiles, AreReadFromAFolderWhateverItsName) {
    const std::string Root = TempDir();
    auto Doc = TXmlExportDocument::LoadFromMemory("<Items/>", Root + "run.xml");
    const std::string Sheet = "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                              "<xsl:include href=\"Common.xsl\"/><xsl:output method=\"text\"/>"
                              "<xsl:template match=\"/\"><xsl:call-template name=\"hello\"/></xsl:template>"
                              "</xsl:stylesheet>";
    // As the site builder reads them: through a filter of their text.
    const TXslStylesheet::TIncludeFilter Filter = [](const std::string& Text) { return Text; };
    // Documents and settings folders often have spaces in their names.
    for (const std::string Name : {"My Templates", "100% mine", "a%20b", "Vorlagen für mich", "plain"}) {
        const std::string Dir = Root + Name + "/";
        std::filesystem::create_directories(Dir);
        WriteFileBytes(Dir + "Common.xsl",
                       "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                       "<xsl:template name=\"hello\">hi from " + Name + "</xsl:template></xsl:stylesheet>");
        for (const TXslStylesheet::TIncludeFilter* F : {&Filter, static_cast<const TXslStylesheet::TIncludeFilter*>(nullptr)}) {
            SCOPED_TRACE(Name + (F ? " filtered" : ""));
            try {
                EXPECT_EQ(TXslStylesheet::Compile(Sheet, Dir + "Home.xsl", F)->Transform(*Doc), "hi from " + Name);
            } catch (const EXsltError& E) {
                ADD_FAILURE() << E.what();
            }
        }
    }
}

}  // namespace
}  // namespace orl
