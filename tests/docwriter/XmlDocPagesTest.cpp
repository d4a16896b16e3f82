// Pages of a project whose comments are XML documentation, collected with
// their elements kept: every element a Delphi developer writes renders.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/docwriter/DocwriterTestSupport.h"
#include "tests/docwriter/SiteTestSupport.h"

using namespace orl;
using namespace orl::testing_site;

namespace {

class XmlDocPages : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Run = new TSiteRun("xmldoc", testing_docwriter::kDocwriterFixtures + "xmldoc/XmlDocApp.dpr");
        Run->OptionsHandler.ProjectOptions().CommentsCollectMode = TCommentCollectMode::cmTags;
        ASSERT_TRUE(Run->Prepare());
        // As a run does once the export is written: the pages are made from
        // the export and the source files, not from the comments parsed.
        Run->Export.Driver.Handler->ReleaseParseData();
        Run->Build();
        Pages = new std::map<std::string, std::string>(Run->Pages());
    }
    static void TearDownTestSuite() {
        delete Pages;
        delete Run;
    }
    // The main part of the page headed so.
    static std::string Main(const std::string& Heading) {
        const std::string Name = PageHeaded(*Pages, Heading);
        EXPECT_FALSE(Name.empty()) << Heading;
        if (Name.empty()) return {};
        const std::string& Page = Pages->at(Name);
        EXPECT_EQ(HtmlErrors(Page), "") << Name;
        return Page.substr(Page.find("<h1>"));
    }
    static std::string IdOf(const std::string& Heading) {
        const std::string Name = PageHeaded(*Pages, Heading);
        return Name.substr(0, Name.find('.'));
    }
    static inline TSiteRun* Run = nullptr;
    static inline std::map<std::string, std::string>* Pages = nullptr;
};

TEST_F(XmlDocPages, EveryElementOfARoutinesCommentRenders) {
    const std::string Page = Main("TNode.AddAfter");
    const std::string List = IdOf("TNodeList");
    const std::string Error = IdOf("ENodeError");
    const std::string Remove = IdOf("TNode.Remove");
    const std::string Items = IdOf("TItems&lt;T&gt;");
    ASSERT_FALSE(List.empty());
    const struct {
        const char* What;
        std::string Html;
    } Cases[] = {
        {"see cref, linked", "in the <code><a href=\"" + List + ".htm\">TNodeList</a></code>.</p>"},
        {"parameters by name", "<h3>Parameters</h3><dl class=\"params\"><dt><code>Prev</code></dt><dd>The node to add after; "
                               "<code>Prev</code> is nil for the head.</dd><dt><code>Value</code></dt>"},
        {"c", "<code>0</code> or more."},
        {"returns", "<h3>Returns</h3><div class=\"doc\">The new node.</div>"},
        {"exception, linked", "<h3>Exceptions</h3><dl class=\"params\"><dt><code><a href=\"" + Error +
                                  ".htm\">ENodeError</a></code></dt><dd>When <code>Prev</code> is not in the list.</dd>"},
        {"remarks, para, note",
         "<h3>Remarks</h3><div class=\"doc\"><p>Runs in constant time.</p><div class=\"note\">Not thread-safe.</div></div>"},
        {"seealso, qualified", "<li><code><a href=\"" + Remove + ".htm\">TNode.Remove</a></code></li>"},
        {"seealso, generic", "<li><code><a href=\"" + Items + ".htm\">TItems&lt;T&gt;</a></code></li>"},
    };
    for (const auto& C : Cases) EXPECT_NE(Page.find(C.Html), std::string::npos) << C.What << "\n" << Page;
}

TEST_F(XmlDocPages, UnresolvedCrefsListsAndTypeParametersRender) {
    const std::string Remove = Main("TNode.Remove");
    EXPECT_NE(Remove.find("out of <code>Nowhere.TMissing</code>."), std::string::npos) << Remove;
    EXPECT_NE(Remove.find("<ul><li>first</li><li>second</li></ul>"), std::string::npos) << Remove;
    const std::string Items = Main("TItems&lt;T&gt;");
    EXPECT_NE(Items.find("<h3>Type parameters</h3><dl class=\"params\"><dt><code>T</code></dt><dd>The type of the "
                         "items, see <code>T</code>.</dd></dl>"),
              std::string::npos)
        << Items;
}

TEST_F(XmlDocPages, TableRowsShowTheNamesReferencesCarry) {
    const std::string Node = Main("TNode");
    EXPECT_NE(Node.find("Adds a node after an existing node in the TNodeList."), std::string::npos) << Node;
}

// A class's members show their declarations: overloads differ by their
// parameters, a property shows its type and accessor, a field its type.
TEST_F(XmlDocPages, MemberRowsShowTheMembersDeclarations) {
    const std::string Node = Main("TNode");
    const std::string Members = testing_docwriter::WithoutOperatorSpans(Node.substr(Node.find("<h2>Members</h2>")));
    for (const char* Declaration :
         {"<span class=\"Id\">Insert</span>(<span class=\"Id\">Value</span>: <span class=\"Id\">Integer</span>);",
          "<span class=\"Id\">Insert</span>(<span class=\"Kw\">const</span> <span class=\"Id\">Text</span>: ",
          "<span class=\"Kw\">property</span> <span class=\"Id\">Count</span>: <span class=\"Id\">Integer</span> "
          "<span class=\"Kw\">read</span> <span class=\"Id\"><a href=",
          "<span class=\"Id\">FCount</span>: <span class=\"Id\">Integer</span>;"})
        EXPECT_NE(Members.find(Declaration), std::string::npos) << Declaration << "\n" << Members;
    // The description ends its row's last cell (written lean: the next tag
    // closes it).
    EXPECT_NE(Members.find("</code><br>Inserts a value given as text.<"), std::string::npos) << Members;
}

// A tag that a template builds of pieces, with an id read in the export,
// expands; a tag's text in a comment stays text, on the page and in a row.
TEST_F(XmlDocPages, TagsTheTemplateBuildsExpandAndTheSourcesTextStaysText) {
    TSiteRun Built("xmldoc_built", testing_docwriter::kDocwriterFixtures + "xmldoc/XmlDocApp.dpr");
    Built.OptionsHandler.ProjectOptions().CommentsCollectMode = TCommentCollectMode::cmTags;
    ASSERT_TRUE(Built.Prepare());
    std::string T = ReadFileBytes(Built.Templates + "Class.xsl");
    const std::string Anchor = "<xsl:template match=\"/\" mode=\"extra\">";
    const std::size_t At = T.find(Anchor);
    ASSERT_NE(At, std::string::npos);
    T.insert(At + Anchor.size(),
             "<p class=\"built\"><xsl:text>{</xsl:text>#DeclByID<xsl:value-of select=\"$self/@id\"/>}</p>");
    WriteFileBytes(Built.Templates + "Class.xsl", T);
    Built.Build();
    const auto Pages = Built.Pages();
    const std::string& List = Pages.at(PageHeaded(Pages, "TNodeList"));
    EXPECT_NE(List.find("<p class=\"built\">\r\n<span><span class=\"Id\">TNodeList</span>"), std::string::npos) << List;
    EXPECT_NE(List.find("The nodes of one list; &#123;#IdName} and &#123;#DeclByID1} are its text."), std::string::npos)
        << List;
    EXPECT_EQ(List.find("{#"), std::string::npos) << List;
    const std::string& Classes = Pages.at("ClassIndex.htm");
    EXPECT_NE(Classes.find("The nodes of one list; &#123;#IdName} and &#123;#DeclByID1} are its text."), std::string::npos)
        << Classes;
}

// An enumeration lists its values as declared (not by name), each with its
// ordinal or the value given, and its description.
TEST_F(XmlDocPages, AnEnumerationListsItsValuesInDeclaredOrder) {
    const std::string Page = Main("TOrder");
    EXPECT_EQ(Page.find("<h2>Members</h2>"), std::string::npos) << Page;
    // The type's description is its own comment, not also its values'.
    const std::string Description = Page.substr(0, Page.find("<h2>"));
    EXPECT_NE(Description.find("How a list keeps its order."), std::string::npos) << Description;
    EXPECT_EQ(Description.find("As added."), std::string::npos) << Description;
    const std::string Values = Page.substr(Page.find("<h2>Values</h2>"));
    std::size_t At = 0;
    for (const std::string& Row : {std::string(">orInsertion</a></td><td class=\"num\"><code>0</code></td><td class=\"desc\">As added.</td>"),
                                   std::string(">orSorted</a></td><td class=\"num\"><code>5</code></td>"),
                                   std::string(">orReversed</a></td><td class=\"num\"><code>6</code></td>")}) {
        const std::size_t Found = Values.find(Row, At);
        EXPECT_NE(Found, std::string::npos) << Row << "\n" << Values;
        if (Found != std::string::npos) At = Found;
    }
}

// The settings page says which comment type the comments were read with, and
// which one XML documentation wants.
TEST_F(XmlDocPages, TheSettingsPageSaysWhichCommentTypeXmlDocumentationWants) {
    const std::string Tags = Pages->at("Settings.htm");
    EXPECT_NE(Tags.find("Comments were read as XML documentation: comment type \"XML tags\" (CommentsCollectMode=1"),
              std::string::npos)
        << Tags;
    TSiteRun Plain("xmldoc_plain", testing_docwriter::kDocwriterFixtures + "xmldoc/XmlDocApp.dpr");
    ASSERT_TRUE(Plain.Prepare());
    Plain.Build();
    const std::string Page = Plain.Pages()["Settings.htm"];
    EXPECT_NE(Page.find("A project whose comments are XML documentation (/// &lt;summary&gt;...&lt;/summary&gt;) wants "
                        "the comment type \"XML tags\" (CommentsCollectMode=1"),
              std::string::npos)
        << Page;
}

// The identifiers index names a member with its type, and lists no name the
// run made for itself (the type of a variable declared in place).
TEST_F(XmlDocPages, TheIdentifiersIndexQualifiesMembersAndHidesMadeNames) {
    const std::string Page = AsRead(Main("Identifiers"));
    const std::string Count = IdOf("TNode.Count");
    ASSERT_FALSE(Count.empty());
    EXPECT_NE(Page.find("<a href=\"" + Count + ".htm\">TNode.Count</a>"), std::string::npos) << Page;
    EXPECT_NE(Page.find(">Settings</a>"), std::string::npos) << Page;
    EXPECT_EQ(Page.find(">@"), std::string::npos) << Page;
    const std::string Index = Main("A-Z");
    EXPECT_EQ(Index.find(">@"), std::string::npos) << Index;
    // Nor does a variable's page name its type so.
    for (const char* Variable : {"Settings", "Mode"}) {
        const std::string Name = PageHeaded(*Pages, Variable);
        ASSERT_FALSE(Name.empty()) << Variable;
        EXPECT_EQ(Pages->at(Name).find(">@"), std::string::npos) << Pages->at(Name);
    }
}

}  // namespace
