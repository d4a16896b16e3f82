// The fields of a record written where it is declared ("FData: record ...
// end") as pages show them: listed by every element declared of the record
// and by the record's own page, each link leading to the field's page, and
// named after the generic's declaration, never after an instance of it.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

#include "tests/docwriter/DocwriterTestSupport.h"
#include "tests/docwriter/SiteTestSupport.h"

using namespace orl;
using namespace orl::testing_site;

namespace {

std::string Html(const std::string& Text) {
    return std::regex_replace(std::regex_replace(Text, std::regex("<"), "&lt;"), std::regex(">"), "&gt;");
}

class AnonymousRecordPages : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Run = new TSiteRun("anonymous", testing_docwriter::kDocwriterFixtures + "anonymous/HoldersApp.dpr");
        EXPECT_TRUE(Run->Prepare()) << Run->Export.Driver.Error;
        Run->Build();
        Pages = new std::map<std::string, std::string>(Run->Pages());
    }
    static void TearDownTestSuite() {
        delete Pages;
        delete Run;
    }
    static std::string PageOf(const std::string& Heading) { return PageHeaded(*Pages, Html(Heading)); }
    // The pages the Members table of the page headed so links to.
    static std::set<std::string> Listed(const std::string& Heading) {
        std::set<std::string> Found;
        const std::string Name = PageOf(Heading);
        if (Name.empty()) return Found;
        const std::string& Page = Pages->at(Name);
        const std::size_t From = Page.find("<table class=\"list\" data-nav=\"Members\">");
        if (From == std::string::npos) return Found;
        const std::string Table = Page.substr(From, Page.find("</table>", From) - From);
        const std::regex Row("<tr><td><a href=\"?([0-9A-F]+\\.htm)\"?>");
        for (std::sregex_iterator It(Table.begin(), Table.end(), Row), End; It != End; ++It) Found.insert((*It)[1]);
        return Found;
    }
    static inline TSiteRun* Run = nullptr;
    static inline std::map<std::string, std::string>* Pages = nullptr;
};

// Each field has one page, listed by the page of every element the record
// is declared for and by the record's page, which the holders' Type rows
// lead to.
TEST_F(AnonymousRecordPages, EveryHolderAndTheRecordListTheFields) {
    const struct {
        std::vector<std::string> Fields;   // headings of the fields' pages
        std::vector<std::string> Listers;  // headings of the pages that list them
    } Cases[] = {
        {{"TOwner.FData.Name", "TOwner.FData.Kind"}, {"TOwner.FData", "TOwner.FData's record"}},
        {{"TOwner.FMore.Z"}, {"TOwner.FMore", "TOwner.FOther", "TOwner.FMore's record"}},
        {{"GA.Left", "GA.Right"}, {"GA", "GB", "GA's record"}},
        {{"TBox<T>.FSlot.Item", "TBox<T>.FSlot.Count"}, {"TBox<T>.FSlot", "TBox<T>.FSlot's record"}},
    };
    for (const auto& C : Cases) {
        std::set<std::string> Fields;
        for (const std::string& F : C.Fields) {
            SCOPED_TRACE(F);
            ASSERT_FALSE(PageOf(F).empty());
            Fields.insert(PageOf(F));
        }
        for (const std::string& L : C.Listers) {
            SCOPED_TRACE(L);
            ASSERT_FALSE(PageOf(L).empty());
            EXPECT_EQ(Listed(L), Fields);
        }
    }
    // A holder's Type row leads to the record's page.
    const std::string& Other = Pages->at(PageOf("TOwner.FOther"));
    EXPECT_NE(AsRead(Other).find("<dt>Type</dt><dd><a href=\"" + PageOf("TOwner.FMore's record") + "\">Record</a>"),
              std::string::npos)
        << Other;
}

// The record of a generic's field is the generic's, with the instance of
// the generic in use: no page, title or search entry names the instance.
TEST_F(AnonymousRecordPages, AGenericsRecordIsNamedAfterTheGeneric) {
    for (const auto& [Name, Page] : *Pages) EXPECT_EQ(Page.find("TBox&lt;Integer&gt;."), std::string::npos) << Name;
    const std::string Search = ReadFileBytes(Run->Site + "_search.js");
    EXPECT_EQ(Search.find("TBox<Integer>"), std::string::npos);
    EXPECT_NE(Search.find("FSlot"), std::string::npos);
}

}  // namespace
