// Elements alike by name that the index rows and the Members tables tell
// apart, on a small unit written as real libraries write them: array
// properties of one name overloaded by their index (a list read by position
// and by name), a function and an operator Add of one record, a method and
// a property of one name in an imported interface, a helper of one name
// nested in each of two overloads, and classes of one name nested in two
// controls that inherit from one class.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>

#include "tests/docwriter/DocwriterTestSupport.h"
#include "tests/docwriter/SiteTestSupport.h"

namespace orl {
namespace {

using namespace testing_site;

class ReadApart : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Run = new TSiteRun("apart", testing_docwriter::kDocwriterFixtures + "apart/Apart.dpr");
        ASSERT_TRUE(Run->Prepare()) << Run->Export.Driver.Error;
        Run->Build();
        Pages = new std::map<std::string, std::string>(Run->Pages());
        for (auto& [Name, Page] : *Pages) Page = WithoutBreakOpportunities(Page);
    }
    static void TearDownTestSuite() {
        delete Pages;
        delete Run;
        Pages = nullptr;
        Run = nullptr;
    }

    // The Members table of the page whose heading names the type.
    static std::string MembersOf(const std::string& Type) {
        for (const auto& [Name, Page] : *Pages)
            if (Page.find("<h1>" + Type + "</h1>") != std::string::npos ||
                Page.find(">" + Type + "</h1>") != std::string::npos) {
                const std::size_t At = Page.find("<h2>Members</h2>");
                if (At != std::string::npos) return Page.substr(At);
            }
        return {};
    }

    static TSiteRun* Run;
    static std::map<std::string, std::string>* Pages;
};

TSiteRun* ReadApart::Run = nullptr;
std::map<std::string, std::string>* ReadApart::Pages = nullptr;

TEST_F(ReadApart, NoTwoRowsOfAnIndexReadAlike) {
    const std::regex Item("<li><a href=([^ >]*)[^>]*>([^<]*)</a><i>([^<]*)</i>");
    for (const char* Index : {"Home.htm", "IdentifierIndex.htm"}) {
        SCOPED_TRACE(Index);
        const std::string& Page = (*Pages)[Index];
        std::map<std::pair<std::string, std::string>, std::string> Seen;
        for (auto It = std::sregex_iterator(Page.begin(), Page.end(), Item); It != std::sregex_iterator(); ++It) {
            const auto [At, New] = Seen.emplace(std::make_pair((*It)[2].str(), (*It)[3].str()), (*It)[1].str());
            EXPECT_TRUE(New) << "two rows read " << (*It)[0].str();
        }
    }
    const std::string& Home = (*Pages)["Home.htm"];
    // The index parameters of overloads alone; the other array property is
    // named as ever. The helpers by the overload that holds them.
    for (const char* Shown : {">TValues.Items[Integer]<", ">TValues.Items[const UnicodeString]<", ">TValues.Count<",
                              ">SizeOf(const UnicodeString).Step<", ">SizeOf(const UnicodeString; Double).Step<",
                              ">TCounter.Add</a><i>Function<", ">IWindow.IsLive</a><i>Property<"})
        EXPECT_NE(Home.find(Shown), std::string::npos) << Shown;
}

TEST_F(ReadApart, NoTwoLinksOfAMembersTableReadAlike) {
    const std::regex Link("<tr><td><a href=\"?([^ >\"]*)\"?(?: title=\"?([^\">]*)\"?)?>([^<]*)</a>");
    int Tables = 0;
    for (const auto& [Name, Page] : *Pages) {
        const std::size_t At = Page.find("<h2>Members</h2>");
        if (At == std::string::npos) continue;
        ++Tables;
        const std::string Members = Page.substr(At);
        std::map<std::pair<std::string, std::string>, std::string> Seen;
        for (auto It = std::sregex_iterator(Members.begin(), Members.end(), Link); It != std::sregex_iterator(); ++It) {
            const auto [Where, New] = Seen.emplace(std::make_pair((*It)[3].str(), (*It)[2].str()), (*It)[1].str());
            EXPECT_TRUE(New || Where->second == (*It)[1].str()) << Name << ": two links read " << (*It)[0].str();
        }
    }
    EXPECT_GE(Tables, 3);
    const struct {
        const char* Type;
        const char* Title;
    } Titles[] = {{"TValues", "Values.TValues.Items[Integer]"},
                  {"TValues", "Values.TValues.Items[const UnicodeString]"},
                  {"TCounter", "Values.TCounter.Add (function)"},
                  {"TCounter", "Values.TCounter.Add (operator)"},
                  {"IWindow", "Values.IWindow.IsLive (function)"},
                  {"IWindow", "Values.IWindow.IsLive (property)"}};
    for (const auto& T : Titles)
        EXPECT_NE(MembersOf(T.Type).find(std::string("title=\"") + T.Title + "\""), std::string::npos)
            << T.Title << MembersOf(T.Type);
    // A member alone of its name keeps its name alone.
    EXPECT_EQ(MembersOf("TValues").find("Values.TValues.Count"), std::string::npos);
}

TEST_F(ReadApart, NestedClassesOfOneNameAreTitledByTheTypesHoldingThem) {
    std::string Page;
    for (const auto& [Name, Text] : *Pages)
        if (Text.find(">TAnimationBase</h1>") != std::string::npos) Page = Text;
    ASSERT_FALSE(Page.empty());
    const std::size_t At = Page.find("<dt>Inherited by<dd>");
    ASSERT_NE(At, std::string::npos) << Page;
    const std::string Fact = Page.substr(At, Page.find("</dl>", At) - At);
    for (const char* Title : {"title=Values.TImageControl.TAnimation>TAnimation<", "title=Values.TPaintBox.TAnimation>TAnimation<"})
        EXPECT_NE(Fact.find(Title), std::string::npos) << Title << Fact;
}

}  // namespace
}  // namespace orl
