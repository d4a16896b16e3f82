// A stylesheet that several stylesheets include, compiled once for all of
// them: each stylesheet compiled with it gives the pages it gives including
// the file, without reading that file again.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "docwriter/xml/GTagDoc_Xslt.h"
#include "foundation/Virelan.FileUtils.h"

namespace orl {
namespace {

const char* const Export = "<Items><General><Name>P</Name></General>"
                           "<Item id=\"a\" kind=\"Type\"><Name>One</Name><Info><summary>Sum <c>x</c></summary></Info></Item>"
                           "<Item id=\"b\" kind=\"Function\"><Name>Two</Name></Item></Items>";

std::string Sheet(const std::string& Body) {
    return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">" + Body +
           "</xsl:stylesheet>";
}

std::string TempDir() {
    auto Dir = std::filesystem::temp_directory_path() /
               ("orl_sharedinclude_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
    return Dir.string() + "/";
}

// The included file, written as the built-in templates' shared part is: the
// output, globals read from the including stylesheet's, named templates, a
// mode of its own and a mode whose templates the including stylesheet has.
const std::string Common = Sheet(
    "<xsl:output method=\"html\" encoding=\"UTF-8\" indent=\"no\"/>"
    "<xsl:variable name=\"extension\" select=\"string($ext)\"/>"
    "<xsl:variable name=\"general\" select=\"/Items/*[1]\"/>"
    "<xsl:template name=\"page\"><xsl:param name=\"title\"/>"
    "<h1><xsl:value-of select=\"concat($title, ' of ', $general/Name)\"/></h1><br/>"
    "<xsl:apply-templates select=\"/\" mode=\"content\"/></xsl:template>"
    "<xsl:template name=\"link\"><xsl:param name=\"r\"/>"
    "<a href=\"{$r/@id}.{$extension}\"><xsl:value-of select=\"$r/Name\"/></a></xsl:template>"
    "<xsl:template match=\"*\" mode=\"info\"><xsl:apply-templates mode=\"info\"/></xsl:template>"
    "<xsl:template match=\"c\" mode=\"info\"><code><xsl:value-of select=\".\"/></code></xsl:template>");

TEST(SharedInclude, AStylesheetCompiledWithTheIncludedOneGivesWhatIncludingTheFileGives) {
    const std::string Dir = TempDir();
    auto Doc = TXmlExportDocument::LoadFromMemory(Export, Dir + "run.xml");
    const std::string Head = "<xsl:include href=\"Common.xsl\"/><xsl:variable name=\"ext\" select=\"'htm'\"/>"
                             "<xsl:param name=\"selfID\"/><xsl:variable name=\"self\" select=\"id($selfID)\"/>";
    struct TCase {
        const char* Name;
        std::string Stylesheet;
        std::string Expected;
    };
    const std::vector<TCase> Cases = {
        // The included template applies the including one's in a mode: the
        // engine tells a mode by its name's address in the dictionary.
        {"Class.xsl",
         Sheet(Head + "<xsl:template match=\"/\"><xsl:call-template name=\"page\">"
                      "<xsl:with-param name=\"title\" select=\"$self/Name\"/></xsl:call-template></xsl:template>"
                      "<xsl:template match=\"/\" mode=\"content\"><p><xsl:call-template name=\"link\">"
                      "<xsl:with-param name=\"r\" select=\"$self\"/></xsl:call-template></p></xsl:template>"),
         "<h1>One of P</h1><br><p><a href=\"a.htm\">One</a></p>\n"},
        // The including template applies the included ones' mode; the root
        // in the mode no one has is the built-in rule's.
        {"Type.xsl",
         Sheet(Head + "<xsl:template match=\"/\"><div><xsl:apply-templates select=\"$self/Info/*\" mode=\"info\"/>"
                      "</div></xsl:template>"),
         "<div>Sum <code>x</code></div>\n"},
        {"Variable.xsl",
         Sheet(Head + "<xsl:template match=\"/\"><xsl:call-template name=\"page\">"
                      "<xsl:with-param name=\"title\" select=\"'V'\"/></xsl:call-template></xsl:template>"),
         "<h1>V of P</h1><br>POneSum xTwo\n"},
    };
    std::vector<std::string> Normal;
    for (const TCase& C : Cases) {
        WriteFileBytes(Dir + "Common.xsl", Common);
        Normal.push_back(TXslStylesheet::Compile(C.Stylesheet, Dir + C.Name)->Transform(*Doc, {{"selfID", "a"}}));
        EXPECT_EQ(Normal.back(), C.Expected) << C.Name;
    }
    auto Included = TXslStylesheet::CompileIncluded(Common, Dir + "Common.xsl");
    ASSERT_NE(Included, nullptr);
    // The file is read no more.
    std::filesystem::remove(Dir + "Common.xsl");
    std::vector<std::shared_ptr<const TXslStylesheet>> Shared;
    for (const TCase& C : Cases) Shared.push_back(TXslStylesheet::Compile(C.Stylesheet, Dir + C.Name, nullptr, Included));
    // Each keeps what it shares.
    Included.reset();
    for (int Round = 0; Round < 2; ++Round)
        for (std::size_t I = 0; I < Cases.size(); ++I)
            EXPECT_EQ(Shared[I]->Transform(*Doc, {{"selfID", "a"}}), Normal[I]) << Cases[I].Name << " " << Round;
    // A stylesheet freed leaves the others theirs.
    Shared.erase(Shared.begin());
    EXPECT_EQ(Shared[0]->Transform(*Doc, {{"selfID", "a"}}), Normal[1]);
}

// Where the included patterns keep state in a transformation, the
// stylesheets' own would take the same room: each includes its own copy.
TEST(SharedInclude, AnIncludedStylesheetWhosePatternsKeepStateIsNotShared) {
    const std::string Dir = TempDir();
    struct TCase {
        const char* Name;
        std::string TopLevel;
        bool Shared;
    };
    const std::vector<TCase> Cases = {
        {"plain", "<xsl:template match=\"Item/Name\" mode=\"m\">n</xsl:template>", true},
        {"predicate", "<xsl:template match=\"Item[2]\" mode=\"m\">second</xsl:template>", false},
        {"key", "<xsl:key name=\"k\" match=\"Item\" use=\"@kind\"/>", false},
        {"number", "<xsl:template name=\"n\"><xsl:number count=\"Item\"/></xsl:template>", false},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(TXslStylesheet::CompileIncluded(Sheet(C.TopLevel), Dir + "Common.xsl") != nullptr, C.Shared)
            << C.Name;
}

// Imports of its own come before what a stylesheet includes: one that has
// them is compiled as it is written, the included file read.
TEST(SharedInclude, AStylesheetWithImportsOfItsOwnIsCompiledAsWritten) {
    const std::string Dir = TempDir();
    auto Doc = TXmlExportDocument::LoadFromMemory(Export, Dir + "run.xml");
    const std::string Included = Sheet("<xsl:output method=\"text\"/>"
                                       "<xsl:template match=\"Item\" mode=\"m\">included:<xsl:value-of select=\"Name\"/>;"
                                       "</xsl:template>");
    WriteFileBytes(Dir + "Common.xsl", Included);
    WriteFileBytes(Dir + "Base.xsl",
                   Sheet("<xsl:template match=\"Item\" mode=\"m\">imported;</xsl:template>"
                         "<xsl:template match=\"Item\" mode=\"base\">base:<xsl:value-of select=\"@id\"/>;</xsl:template>"
                         "<xsl:template match=\"Item[@kind = 'Function']\" mode=\"m\" priority=\"9\">base;</xsl:template>"));
    const std::string Own = Sheet("<xsl:import href=\"Base.xsl\"/><xsl:include href=\"Common.xsl\"/>"
                                  "<xsl:variable name=\"ext\" select=\"'htm'\"/>"
                                  "<xsl:template match=\"/\"><xsl:apply-templates select=\"//Item\" mode=\"m\"/>"
                                  "<xsl:apply-templates select=\"//Item\" mode=\"base\"/></xsl:template>");
    auto Shared = TXslStylesheet::CompileIncluded(Included, Dir + "Common.xsl");
    ASSERT_NE(Shared, nullptr);
    // The included templates outrank the imported, whatever their priority.
    EXPECT_EQ(TXslStylesheet::Compile(Own, Dir + "Module.xsl", nullptr, Shared)->Transform(*Doc),
              "included:One;included:Two;base:a;base:b;");
}

}  // namespace
}  // namespace orl
