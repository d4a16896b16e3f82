// The export's ids held apart from the engine's table: whatever a
// stylesheet's id() or the site's readers look up, they find what the
// engine's own table finds.

#include <gtest/gtest.h>

#include <libxml/tree.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "docwriter/site/NDefaultTemplates.h"
#include "docwriter/xml/GTagDoc_Ids.h"
#include "docwriter/xml/GTagDoc_Xslt.h"

namespace orl {
namespace {

// Records with ids of every form: the export's own (upper-case hexadecimal
// without a leading zero), and texts an export of another writer or a
// changed one might hold, each named after its id.
std::string ExportWithIds(const std::string& Foreign = "") {
    std::string Text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Items>\n";
    for (const char* Id : {"1", "B", "1EBD6", "0", "0B", "b", "FFFFFFF", "FFFFFFFF", "100000000", "X1", "7FFFFF",
                           "a b", "", "-1", "1ebd6"})
        Text += std::string("  <Item kind=\"Class\" id=\"") + Id + "\" modid=\"1\" link=\"1\"><Name>N" + Id +
                "</Name><Ref to=\"B 1EBD6\"/></Item>\n";
    // A second record of an id: the first holds it.
    Text += "  <Item kind=\"Class\" id=\"B\" modid=\"1\" link=\"1\"><Name>second B</Name></Item>\n";
    Text += Foreign + "</Items>\n";
    return Text;
}

std::unique_ptr<TXmlExportDocument> Loaded(const std::string& Text, bool Apart) {
    TXmlExportLoader Loader("run.xml");
    if (Apart) Loader.KeepIdsApart();
    for (std::size_t At = 0; At < Text.size(); At += 200) Loader.Feed(std::string_view(Text).substr(At, 200));
    return Loader.Finish();
}

// The names of what each expression selects, a line each.
std::string Selected(const TXmlExportDocument& Doc, const std::vector<std::string>& Expressions) {
    std::string Body;
    for (const std::string& E : Expressions)
        Body += "<xsl:for-each select=\"" + E + "\"><xsl:value-of select=\"Name\"/>,</xsl:for-each>"
                "<xsl:value-of select=\"count(" + E + ")\"/><xsl:text>&#10;</xsl:text>";
    return TXslStylesheet::Compile("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                   "<xsl:output method=\"text\"/><xsl:template match=\"/\">" + Body +
                                   "</xsl:template></xsl:stylesheet>",
                                   "/tmp/a.xsl")
        ->Transform(Doc);
}

const std::vector<std::string> IdExpressions = {
    "id('B')",        "id('1EBD6')",     "id('0')",        "id('0B')",      "id('b')",           "id('FFFFFFF')",
    "id('FFFFFFFF')", "id('100000000')", "id('X1')",       "id('7FFFFF')",  "id('1ebd6')",       "id('-1')",
    "id('')",         "id('a b')",       "id('B 1EBD6')",  "id(' B 1EBD6')", "id('1EBD6&#9;B 0')", "id('C')",
    "id('1EBD7')",    "id(//Ref/@to)",   "id(//Name)",     "id(concat('1', 'EBD6'))", "id(11)", "id(/Items/Item[2]/@id)",
};

TEST(ExportIdsApart, IdSelectsWhatTheEnginesTableSelects) {
    for (const std::string& Foreign : {std::string(), std::string("<Item kind=\"Class\" xml:id=\"x\"><Name>Nx</Name></Item>\n")}) {
        SCOPED_TRACE(Foreign.empty() ? "the export's own ids" : "with an xml:id, whose table the parser makes");
        const auto Engine = Loaded(ExportWithIds(Foreign), false);
        const auto Apart = Loaded(ExportWithIds(Foreign), true);
        ASSERT_NE(Engine, nullptr);
        ASSERT_NE(Apart, nullptr);
        EXPECT_EQ(Apart->NumIds(), Engine->NumIds());
        const std::string Expected = Selected(*Engine, IdExpressions);
        EXPECT_EQ(Selected(*Apart, IdExpressions), Expected);
        // The engine's own reading, for the record: the first of two
        // records of an id holds it; a list's first id keeps the blanks
        // before it, and the nodes come in document order.
        std::vector<std::string> Lines;
        for (std::size_t At = 0, End; (End = Expected.find('\n', At)) != std::string::npos; At = End + 1)
            Lines.push_back(Expected.substr(At, End - At));
        ASSERT_EQ(Lines.size(), IdExpressions.size());
        EXPECT_EQ(Lines[0], "NB,1");
        EXPECT_EQ(Lines[4], "Nb,1");
        EXPECT_EQ(Lines[14], "NB,N1EBD6,2");
        EXPECT_EQ(Lines[15], "N1EBD6,1");
        EXPECT_EQ(Lines[16], "NB,N1EBD6,N0,3");
        EXPECT_EQ(Lines[17], "0");
    }
}

TEST(ExportIdsApart, TheSitesReadersFindWhatTheEngineFinds) {
    const auto Engine = Loaded(ExportWithIds(), false);
    const auto Apart = Loaded(ExportWithIds(), true);
    auto* EngineDoc = static_cast<xmlDocPtr>(Engine->Handle());
    auto* ApartDoc = static_cast<xmlDocPtr>(Apart->Handle());
    // Held apart, the document has no table of the engine's.
    EXPECT_NE(EngineDoc->ids, nullptr);
    EXPECT_EQ(ApartDoc->ids, nullptr);
    const auto NameOf = [](xmlAttrPtr A) -> std::string {
        if (A == nullptr) return "none";
        for (xmlNodePtr N = A->parent->children; N != nullptr; N = N->next)
            if (N->type == XML_ELEMENT_NODE && xmlStrEqual(N->name, BAD_CAST "Name") && N->children != nullptr)
                return reinterpret_cast<const char*>(N->children->content);
        return "unnamed";
    };
    for (const char* Id : {"1", "B", "1EBD6", "0", "0B", "b", "FFFFFFF", "FFFFFFFF", "100000000", "X1", "7FFFFF",
                           "a b", "", "-1", "1ebd6", "C", "00", "1EBD60", "x"}) {
        SCOPED_TRACE(Id);
        EXPECT_EQ(NameOf(FindExportId(ApartDoc, BAD_CAST Id)), NameOf(xmlGetID(EngineDoc, BAD_CAST Id)));
        EXPECT_EQ(NameOf(FindExportId(EngineDoc, BAD_CAST Id)), NameOf(xmlGetID(EngineDoc, BAD_CAST Id)));
    }
    EXPECT_EQ(NameOf(FindExportId(ApartDoc, BAD_CAST "B")), "NB");
}

// Held apart, an id in a pattern matches nothing: the built-in templates,
// for which the run holds them so, name none there.
TEST(ExportIdsApart, NoBuiltInTemplateNamesAnIdInAPattern) {
    const std::regex IdCall(R"((^|[^-_.:A-Za-z0-9])id\s*\()");
    const std::regex PatternAttribute(R"(<xsl:(template|key|number)\b[^>]*\b(match|count|from)\s*=\s*("[^"]*"|'[^']*'))");
    std::size_t Patterns = 0;
    for (const TTemplateFile& F : DefaultTemplateFiles()) {
        if (!F.Name.ends_with(".xsl")) continue;
        const std::string Text(F.Bytes);
        for (auto It = std::sregex_iterator(Text.begin(), Text.end(), PatternAttribute); It != std::sregex_iterator();
             ++It) {
            ++Patterns;
            EXPECT_FALSE(std::regex_search((*It)[3].str(), IdCall)) << F.Name << ": " << (*It)[0].str();
        }
    }
    EXPECT_GT(Patterns, 10u);  // the patterns were found
}

}  // namespace
}  // namespace orl
