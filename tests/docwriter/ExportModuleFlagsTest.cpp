// A run with the built-in templates loads its export without a module's
// flags that are not set (<HasIni>0</HasIni>): both ways of loading leave
// the same ones out, only those of the writer's form, and what the templates
// ask of a flag (HasIni = '1') reads the same of the leaner tree as of the
// whole one.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "docwriter/xml/GTagDoc_Xslt.h"
#include "tests/docwriter/ExportTestSupport.h"

namespace orl {
namespace {

using testing_export::Serialised;
using testing_export::TreeFacts;

// Records of each form a flag takes, each with a comment of what becomes of
// it in the leaner tree.
const std::string Records =
    // All five go.
    "<Item kind=\"Module\" id=\"1\" modid=\"1\" link=\"1\"><Name>A</Name><Path>a.pas</Path><MainFile>0</MainFile>"
    "<HasMain>0</HasMain><IsForm>0</IsForm><HasIni>0</HasIni><HasFin>0</HasFin></Item>\r\n"
    // Set flags stay, the others go.
    "<Item kind=\"Module\" id=\"2\" modid=\"2\" link=\"1\"><Name>B</Name><MainFile>1</MainFile>"
    "<HasMain>1</HasMain><IsForm>0</IsForm><HasIni>1</HasIni><HasFin>0</HasFin></Item>\r\n"
    // Of another form, or of another text, each stays.
    "<Item kind=\"Module\" id=\"3\" modid=\"3\" link=\"1\"><Name>C</Name><HasIni x=\"1\">0</HasIni>"
    "<HasFin>00</HasFin><IsForm/><HasMain>0<b/></HasMain><MainFile>0 </MainFile></Item>\r\n"
    // After a text, it stays.
    "<Item kind=\"Module\" id=\"4\" modid=\"4\" link=\"1\">text<HasIni>0</HasIni></Item>\r\n"
    // Of a record of another kind, and of a nested record, it stays.
    "<Item kind=\"Class\" id=\"5\" modid=\"4\" link=\"1\"><Name>T</Name><HasIni>0</HasIni>"
    "<Info><Item kind=\"Module\" id=\"6\" modid=\"4\" link=\"0\"><HasFin>0</HasFin></Item></Info></Item>\r\n";

std::string Export() {
    return "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\r\n<Items>\r\n" + Records +
           "</Items>\r\n";
}

std::unique_ptr<TXmlExportDocument> Loaded(std::size_t Piece, bool ReadRecords, bool Lean) {
    const std::string Text = Export();
    TXmlExportLoader Loader("/out/Sample.xml", {}, ReadRecords);
    if (Lean) {
        Loader.KeepReferencesApart();
        Loader.KeepNamesApart();
    }
    for (std::size_t At = 0; At < Text.size(); At += Piece) Loader.Feed(std::string_view(Text).substr(At, Piece));
    return Loader.Finish();
}

std::string Asked(const TXmlExportDocument& Doc) {
    std::string Body;
    for (const char* Flag : {"MainFile", "HasMain", "IsForm", "HasIni", "HasFin"})
        Body += std::string("<xsl:value-of select=\"string(") + Flag + " = '1')\"/>|<xsl:value-of select=\"" + Flag +
                "\"/>|";
    return TXslStylesheet::Compile(
               "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
               "<xsl:output method=\"text\"/><xsl:template match=\"/\"><xsl:for-each select=\"//Item\">" +
                   Body + "<xsl:text>&#10;</xsl:text></xsl:for-each></xsl:template></xsl:stylesheet>",
               "/tmp/flags.xsl")
        ->Transform(Doc);
}

TEST(ExportModuleFlags, BothWaysOfLoadingLeaveTheSameUnsetFlagsOut) {
    const auto First = Loaded(Export().size(), true, true);
    ASSERT_NE(First, nullptr);
    const std::string Expected = Serialised(*First) + TreeFacts(*First);
    // (Its Path is kept as a fact too.)
    EXPECT_NE(Expected.find("<Item modid=\"1\" kind=\"Module\" link=\"1\"/>"),
              std::string::npos)
        << Expected;
    EXPECT_NE(Expected.find("<Item modid=\"2\" kind=\"Module\" link=\"1\"><MainFile>1</MainFile><HasMain>1</HasMain>"
                            "<HasIni>1</HasIni></Item>"),
              std::string::npos)
        << Expected;
    for (const char* Stays : {"<HasIni x=\"1\">0</HasIni>", "<HasFin>00</HasFin>", "<IsForm/>",
                              "<HasMain>0<b/></HasMain>", "<MainFile>0 </MainFile>", "text<HasIni>0</HasIni>",
                              "<Item modid=\"4\" kind=\"Class\" link=\"1\"><HasIni>0</HasIni>", "<HasFin>0</HasFin>"})
        EXPECT_NE(Expected.find(Stays), std::string::npos) << Stays;
    for (const bool ReadRecords : {true, false})
        for (const std::size_t Piece : {std::size_t{3}, std::size_t{64}, Export().size()}) {
            SCOPED_TRACE(std::to_string(ReadRecords) + " " + std::to_string(Piece));
            const auto Doc = Loaded(Piece, ReadRecords, true);
            ASSERT_NE(Doc, nullptr);
            EXPECT_EQ(Serialised(*Doc) + TreeFacts(*Doc), Expected);
        }
    // A run with templates of its own keeps them all.
    const std::string Whole = Serialised(*Loaded(Export().size(), true, false));
    EXPECT_NE(Whole.find("<MainFile>0</MainFile><HasMain>0</HasMain><IsForm>0</IsForm><HasIni>0</HasIni>"
                         "<HasFin>0</HasFin>"),
              std::string::npos)
        << Whole;
}

TEST(ExportModuleFlags, WhetherAFlagIsSetReadsTheSameOfTheLeanerTree) {
    const auto Whole = Loaded(Export().size(), true, false);
    const auto Lean = Loaded(Export().size(), true, true);
    ASSERT_NE(Whole, nullptr);
    ASSERT_NE(Lean, nullptr);
    const auto Tests = [](const std::string& Lines) {
        // Each flag's test alone, the flag's own text left out.
        std::string Out;
        bool Test = true;
        for (char C : Lines) {
            if (C == '|') Test = !Test;
            if (Test || C == '\n') Out += C;
        }
        return Out;
    };
    const std::string Expected = Asked(*Whole);
    EXPECT_EQ(Tests(Asked(*Lean)), Tests(Expected));
    EXPECT_NE(Expected.find("\ntrue|1|true|1|false|0|true|1|false|0|\n"), std::string::npos) << Expected;
}

// A module's file, size and date as the built-in templates read them
// (site:fact, site:has-fact) read the same of the leaner tree, which keeps
// them apart, as of the whole one, which holds them as elements: also an
// empty one, a second one, one of another form and those of a record of
// another kind, which stay.
TEST(ExportModuleFlags, AModulesFileSizeAndDateReadTheSameOfTheLeanerTree) {
    const std::string Text =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\r\n<Items>\r\n"
        "<Item kind=\"Module\" id=\"1\" modid=\"1\" link=\"1\"><Name>A</Name><Path>/src/a.pas</Path>"
        "<Modified>01/02/27 10:00:00</Modified><Size>78</Size></Item>\r\n"
        "<Item kind=\"Module\" id=\"2\" modid=\"2\" link=\"1\"><Name>B</Name><Path>/src/B.DPR</Path>"
        "<Size/><Size>9</Size></Item>\r\n"
        "<Item kind=\"Module\" id=\"3\" modid=\"3\" link=\"1\"><Name>C</Name><Path>/src/<b/>c.pas</Path>"
        "<Modified x=\"1\">then</Modified></Item>\r\n"
        "<Item kind=\"Class\" id=\"4\" modid=\"3\" link=\"1\"><Name>T</Name><Path>p</Path><Size>4</Size></Item>\r\n"
        "</Items>\r\n";
    const auto Load = [&Text](bool ReadRecords, bool Lean) {
        TXmlExportLoader Loader("/out/Sample.xml", {}, ReadRecords);
        if (Lean) {
            Loader.KeepReferencesApart();
            Loader.KeepNamesApart();
        }
        Loader.Feed(Text);
        return Loader.Finish();
    };
    const auto Read = [](const TXmlExportDocument& Doc, bool Site) {
        std::string Body;
        for (const char* Fact : {"Path", "Modified", "Size", "Nothing"}) {
            const std::string F = Fact;
            Body += Site ? "<xsl:value-of select=\"site:fact(., '" + F + "')\"/>|<xsl:value-of select=\"site:has-fact(., '" +
                               F + "')\"/>|"
                         : "<xsl:value-of select=\"" + F + "\"/>|<xsl:value-of select=\"boolean(" + F + ")\"/>|";
        }
        return TXslStylesheet::Compile(
                   "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
                   "xmlns:site=\"urn:ortolane:site\"><xsl:output method=\"text\"/><xsl:template match=\"/\">"
                   "<xsl:for-each select=\"/Items/Item\">" +
                       Body + "<xsl:text>&#10;</xsl:text></xsl:for-each></xsl:template></xsl:stylesheet>",
                   "/tmp/facts.xsl")
            ->Transform(Doc);
    };
    const auto Whole = Load(true, false);
    ASSERT_NE(Whole, nullptr);
    const std::string Expected = Read(*Whole, false);
    EXPECT_EQ(Expected,
              "/src/a.pas|true|01/02/27 10:00:00|true|78|true||false|\n"
              "/src/B.DPR|true||false||true||false|\n"
              "/src/c.pas|true|then|true||false||false|\n"
              "p|true||false|4|true||false|\n");
    EXPECT_EQ(Read(*Whole, true), Expected);
    for (const bool ReadRecords : {true, false}) {
        SCOPED_TRACE(ReadRecords);
        const auto Lean = Load(ReadRecords, true);
        ASSERT_NE(Lean, nullptr);
        EXPECT_EQ(Read(*Lean, true), Expected);
        // The modules' elements of one text or none left the tree (both
        // Sizes, each in its turn), the others stayed.
        const std::string Tree = Serialised(*Lean);
        EXPECT_EQ(Tree.find("a.pas"), std::string::npos) << Tree;
        EXPECT_EQ(Tree.find("<Size>78</Size>"), std::string::npos) << Tree;
        EXPECT_EQ(Tree.find("<Size>9</Size>"), std::string::npos) << Tree;
        EXPECT_NE(Tree.find("<Path>/src/<b/>c.pas</Path><Modified x=\"1\">then</Modified>"), std::string::npos) << Tree;
        EXPECT_NE(Tree.find("<Path>p</Path><Size>4</Size>"), std::string::npos) << Tree;
    }
}

}  // namespace
}  // namespace orl
