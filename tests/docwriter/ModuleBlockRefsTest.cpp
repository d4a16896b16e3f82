// References in a program's main block and in a unit's initialization and
// finalization are exported with the block they lie in, as those inside a
// routine are with the routine, so a "Referenced in" table names them.

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <string>
#include <vector>

#include "tests/docwriter/ExportTestSupport.h"
#include "tests/docwriter/XmlCheck.h"

namespace orl {
namespace {

using testing_export::TExportRun;

// The export as a document, asked with XPath.
class ExportDocument {
public:
    explicit ExportDocument(const std::string& Xml)
        : FDoc(xmlReadMemory(Xml.data(), static_cast<int>(Xml.size()), "export.xml", nullptr,
                             XML_PARSE_NONET | XML_PARSE_HUGE)) {}
    ~ExportDocument() {
        if (FDoc != nullptr) xmlFreeDoc(FDoc);
    }
    ExportDocument(const ExportDocument&) = delete;
    ExportDocument& operator=(const ExportDocument&) = delete;

    bool Loaded() const { return FDoc != nullptr; }

    // The string values of the nodes Path selects, in document order.
    std::vector<std::string> Values(const std::string& Path) const { return testing_xml::XPathValues(FDoc, Path); }

private:
    xmlDocPtr FDoc;
};

struct BlockRefCase {
    const char* Variable;
    const char* Line;
    const char* Kind;    // of the element the reference lies in
    const char* Module;  // the module of that element
};

TEST(ModuleBlockRefs, EveryReferenceNamesTheBlockItLiesIn) {
    TExportRun run(testing_export::kAnalysisFixtures + "moduleblocks/Main.dpr");
    ASSERT_TRUE(run.Run()) << run.Driver.Error;
    ExportDocument doc(run.Xml);
    ASSERT_TRUE(doc.Loaded());
    for (const BlockRefCase& c : {BlockRefCase{"Counter", "11", "Procedure", "Main"},
                                  BlockRefCase{"Counter", "15", "Main Block", "Main"},
                                  BlockRefCase{"Counter", "17", "Main Block", "Main"},
                                  BlockRefCase{"Total", "17", "Main Block", "Main"},
                                  BlockRefCase{"Total", "12", "Initialization", "Blocks"},
                                  BlockRefCase{"Total", "15", "Finalization", "Blocks"},
                                  BlockRefCase{"Shown", "15", "Finalization", "Blocks"}}) {
        const std::string where = std::string(c.Variable) + " line " + c.Line;
        const std::vector<std::string> ids =
            doc.Values("/Items/Item[Name='" + std::string(c.Variable) + "']/RefBy/Loc[@line='" + c.Line + "']/Item/@id");
        ASSERT_FALSE(ids.empty()) << where << " has no block";
        const std::vector<std::string> module =
            doc.Values("/Items/Item[@kind='Module' and Name='" + std::string(c.Module) + "']/@id");
        for (const std::string& id : ids) {
            const std::string item = "/Items/Item[@id='" + id + "']";
            EXPECT_EQ(doc.Values(item + "/@kind"), std::vector<std::string>{c.Kind}) << where;
            EXPECT_EQ(doc.Values(item + "/@modid"), module) << where;
        }
    }
    // No reference of the fixture is left without its block.
    EXPECT_EQ(doc.Values("/Items/Item/RefBy/Loc[not(Item)]/@line"), std::vector<std::string>{});
}

}  // namespace
}  // namespace orl
