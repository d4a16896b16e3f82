// A run with the built-in templates loads its export with each top-level
// record's id and first Name out of the tree: both ways of loading take the
// same ones out, site:name(), site:id() and site:same-name() read what
// Name, @id and Name = Name read of the whole tree, and id() and the site's
// readers find the records by the ids held apart.

#include <gtest/gtest.h>

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <vector>

#include "docwriter/xml/GTagDoc_Apart.h"
#include "docwriter/xml/GTagDoc_Ids.h"
#include "docwriter/xml/GTagDoc_Xslt.h"
#include "tests/docwriter/ExportTestSupport.h"

namespace orl {
namespace {

using testing_export::Serialised;
using testing_export::TreeFacts;

// Records of every form a Name and an id take, each with a comment of what
// becomes of them.
const std::string Records =
    // Both apart.
    "<Item kind=\"Module\" id=\"1\" modid=\"1\" link=\"1\"><Name>M</Name></Item>\r\n"
    "<Item kind=\"Type\" id=\"2\" modid=\"1\" link=\"1\"><Name>T</Name><DisplayName>T&lt;X&gt;</DisplayName></Item>\r\n"
    // A name the documents mark stays; the id goes.
    "<Item kind=\"Type\" id=\"3\" modid=\"1\" link=\"1\"><Name>A{#B}</Name></Item>\r\n"
    // A Name with an attribute stays.
    "<Item kind=\"Type\" id=\"4\" modid=\"1\" link=\"1\"><Name x=\"1\">N</Name></Item>\r\n"
    // The first of two Names goes, the second stays.
    "<Item kind=\"Type\" id=\"5\" modid=\"1\" link=\"1\"><Name>F</Name><Name>S</Name></Item>\r\n"
    // An empty Name goes, as an empty name.
    "<Item kind=\"Type\" id=\"6\" modid=\"1\" link=\"1\"><Name/></Item>\r\n"
    // An id the parser decodes goes as its text.
    "<Item kind=\"Type\" id=\"&#55;\" modid=\"1\" link=\"1\"><Name>E</Name></Item>\r\n"
    // No id.
    "<Item kind=\"Variable\" modid=\"1\" link=\"0\"><Name>z</Name></Item>\r\n"
    // An id the documents mark stays.
    "<Item kind=\"Type\" id=\"{#8}\" modid=\"1\" link=\"1\"><Name>I</Name></Item>\r\n"
    // A Name holding markup stays; so does one after a text.
    "<Item kind=\"Type\" id=\"9\" modid=\"1\" link=\"1\"><Name>a<b/>c</Name></Item>\r\n"
    "<Item kind=\"Type\" id=\"A\" modid=\"1\" link=\"1\">text<Name>P</Name></Item>\r\n"
    // A nested record keeps its own.
    "<Item kind=\"Variable\" id=\"B\" modid=\"1\" link=\"0\"><Name>v</Name>"
    "<Info><Item kind=\"Variable\" id=\"C\" modid=\"1\" link=\"0\"><Name>n</Name></Item></Info></Item>\r\n"
    // Beyond ASCII; and a name two records share.
    "<Item kind=\"Type\" id=\"D\" modid=\"1\" link=\"1\"><Name>caf\xC3\xA9</Name></Item>\r\n"
    "<Item kind=\"Type\" id=\"E\" modid=\"2\" link=\"1\"><Name>T</Name></Item>\r\n";

std::string Export() {
    return "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\r\n<Items>\r\n" + Records +
           "</Items>\r\n";
}

std::unique_ptr<TXmlExportDocument> Loaded(std::size_t Piece, bool ReadRecords, bool NamesApart) {
    const std::string Text = Export();
    TXmlExportLoader Loader("/out/Sample.xml", {}, ReadRecords);
    Loader.KeepReferencesApart();
    if (NamesApart) Loader.KeepNamesApart();
    for (std::size_t At = 0; At < Text.size(); At += Piece) Loader.Feed(std::string_view(Text).substr(At, Piece));
    return Loader.Finish();
}

// Each top-level record's Name and id held apart ("-" for none).
std::string Apart(const TXmlExportDocument& Doc) {
    std::string Out;
    for (xmlNodePtr R = xmlDocGetRootElement(static_cast<xmlDocPtr>(Doc.Handle()))->children; R; R = R->next) {
        if (R->type != XML_ELEMENT_NODE) continue;
        const TRecordApart* A = RecordApartOf(R);
        Out += std::string(A && A->Name ? A->Name : "-") + "|" + (A && A->Id ? A->Id : "-") + " ";
    }
    return Out;
}

TEST(ExportNamesApart, BothWaysOfLoadingTakeTheSameOnesOut) {
    const auto First = Loaded(Export().size(), true, true);
    ASSERT_NE(First, nullptr);
    EXPECT_EQ(Apart(*First), "M|1 T|2 -|3 -|4 F|5 |6 E|7 z|- I|- -|9 -|A v|B caf\xC3\xA9|D T|E ");
    const std::string Expected = Serialised(*First) + TreeFacts(*First);
    // What stays: a record keeps no element or blank of its Name and id.
    EXPECT_NE(Expected.find("<Item modid=\"1\" kind=\"Module\" link=\"1\"/>"), std::string::npos) << Expected;
    EXPECT_NE(Expected.find("<Name x=\"1\">N</Name>"), std::string::npos);
    EXPECT_NE(Expected.find("<Name>S</Name>"), std::string::npos);
    EXPECT_NE(Expected.find("id=\"{"), std::string::npos);
    EXPECT_NE(Expected.find("<Item kind=\"Variable\" id=\"C\" modid=\"1\" link=\"0\"><Name>n</Name></Item>"),
              std::string::npos);
    EXPECT_EQ(Expected.find("id apart 7 (id of another)"), std::string::npos);
    EXPECT_NE(Expected.find("id apart 7 (its id)"), std::string::npos);
    for (const bool ReadRecords : {true, false})
        for (const std::size_t Piece : {std::size_t{3}, std::size_t{64}, Export().size()}) {
            SCOPED_TRACE(std::to_string(ReadRecords) + " " + std::to_string(Piece));
            const auto Doc = Loaded(Piece, ReadRecords, true);
            ASSERT_NE(Doc, nullptr);
            EXPECT_EQ(Serialised(*Doc) + TreeFacts(*Doc), Expected);
            EXPECT_EQ(Apart(*Doc), Apart(*First));
        }
    // Without being asked, the tree keeps them.
    EXPECT_EQ(Apart(*Loaded(Export().size(), true, false)), "-|- -|- -|- -|- -|- -|- -|- -|- -|- -|- -|- -|- -|- -|- ");
}

// The lines a stylesheet writes for each record, with the expressions in
// Fields between "|".
std::string Written(const TXmlExportDocument& Doc, const std::vector<std::string>& Fields) {
    std::string Body;
    for (const std::string& F : Fields) Body += "<xsl:value-of select=\"" + F + "\"/>|";
    return TXslStylesheet::Compile(
               "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
               "xmlns:site=\"urn:ortolane:site\"><xsl:output method=\"text\"/><xsl:template match=\"/\">"
               "<xsl:for-each select=\"/Items/Item\">" + Body + "<xsl:text>&#10;</xsl:text></xsl:for-each>"
               "</xsl:template></xsl:stylesheet>",
               "/tmp/names.xsl")
        ->Transform(Doc);
}

// Each read of the tree, and the site function that reads the same.
const std::vector<std::pair<std::string, std::string>> Reads = {
    {"Name", "site:name(.)"},
    {"@id", "site:id(.)"},
    {"string(Name = /Items/Item[2]/Name)", "string(site:same-name(., /Items/Item[2]))"},
    {"string(Name = Info/Item/Name)", "string(site:same-name(., Info/Item))"},
    {"string(/Items/Item[5]/Name = Name)", "string(site:same-name(/Items/Item[5], .))"},
    {"string(/Items/Nothing/Name = Name)", "string(site:same-name(/Items/Nothing, .))"},
    {"Info/Item/Name", "site:name(Info/Item)"},
    {"Info/Item/@id", "site:id(Info/Item)"},
    {"id(@id)/Name", "site:name(id(site:id(.)))"},
    {"id('5 2')/Name", "site:name(id('5 2'))"},
    {"id('E 7')/@id", "site:id(id('E 7'))"},
    {"/Items/Item[position() &gt; 8]/Name", "site:name(/Items/Item[position() &gt; 8])"},
    {"/Items/Item[position() &gt; 7]/@id", "site:id(/Items/Item[position() &gt; 7])"},
    {"/Items/Nothing/Name", "site:name(/Items/Nothing)"},
    {"translate(Name, 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')",
     "translate(site:name(.), 'abcdefghijklmnopqrstuvwxyz', 'ABCDEFGHIJKLMNOPQRSTUVWXYZ')"},
    {"count(id(@id))", "count(id(site:id(.)))"},
};

TEST(ExportNamesApart, SiteFunctionsReadWhatTheWholeTreeHolds) {
    std::vector<std::string> Tree, Site;
    for (const auto& [T, S] : Reads) {
        Tree.push_back(T);
        Site.push_back(S);
    }
    const auto Whole = Loaded(Export().size(), true, false);
    const auto Lean = Loaded(Export().size(), true, true);
    ASSERT_NE(Whole, nullptr);
    ASSERT_NE(Lean, nullptr);
    const std::string Expected = Written(*Whole, Tree);
    // The functions read the whole tree as its own expressions do, and the
    // leaner one the same.
    EXPECT_EQ(Written(*Whole, Site), Expected);
    EXPECT_EQ(Written(*Lean, Site), Expected);
    // For the record, lines of what the whole tree reads: the first of
    // two Names; id() of a list in document order; a record without an id.
    EXPECT_NE(Expected.find("\nF|5|false|false|true|false|||F|T|7|I|"), std::string::npos) << Expected;
    EXPECT_NE(Expected.find("\nT|E|true|false|false|false|||T|T|7|I|"), std::string::npos) << Expected;
    EXPECT_NE(Expected.find("\nv|B|false|false|false|false|n|C|v|T|7|I|"), std::string::npos) << Expected;
    EXPECT_NE(Expected.find("||Z|0|\n"), std::string::npos) << Expected;
}

TEST(ExportNamesApart, TheSitesReadersFindTheRecordsByTheirIdsApart) {
    const auto Lean = Loaded(Export().size(), true, true);
    auto* Doc = static_cast<xmlDocPtr>(Lean->Handle());
    const auto NameOf = [](const xmlNode* R) -> std::string {
        if (R == nullptr) return "none";
        const TRecordApart* A = RecordApartOf(R);
        return A && A->Name ? A->Name : "kept";
    };
    EXPECT_EQ(NameOf(ElementOfId(FindExportId(Doc, BAD_CAST "2"))), "T");
    EXPECT_EQ(NameOf(ElementOfId(FindExportId(Doc, BAD_CAST "7"))), "E");
    EXPECT_EQ(NameOf(ElementOfId(FindExportId(Doc, BAD_CAST "E"))), "T");
    EXPECT_EQ(NameOf(ElementOfId(FindExportId(Doc, BAD_CAST "3"))), "kept");
    EXPECT_EQ(NameOf(ElementOfId(FindExportId(Doc, BAD_CAST "F"))), "none");
    // The ids of the top-level records, in the tree or apart (a nested
    // record's is none).
    EXPECT_EQ(NameOf(ElementOfId(FindExportId(Doc, BAD_CAST "C"))), "none");
    EXPECT_EQ(Lean->NumIds(), 13u);
    EXPECT_EQ(Loaded(Export().size(), true, false)->NumIds(), 13u);
}

}  // namespace
}  // namespace orl
