// A field or property used through a variable (V.F, V.P, A.B.C) is recorded
// on the instance standing for that use; the declared member's "Referenced"
// table must still list the use, with its module, line and block.

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/docwriter/DocwriterTestSupport.h"
#include "tests/docwriter/SiteTestSupport.h"
#include "tests/docwriter/XmlCheck.h"

namespace orl {
namespace {

using testing_xml::XPathValues;

using testing_site::PageHeaded;
using testing_site::TSiteRun;

const std::string kMain = testing_export::kAnalysisFixtures + "memberrefs/Main.dpr";


// The rows of a page's "Referenced" table as "module line in", tags removed.
std::vector<std::string> ReferencedRows(const std::string& Page) {
    std::vector<std::string> Rows;
    const std::size_t Start = Page.find("<h2>Referenced</h2>");
    if (Start == std::string::npos) return Rows;
    const std::size_t Body = Page.find("<tbody>", Start);
    const std::size_t End = Page.find("</tbody>", Body);
    if (Body == std::string::npos || End == std::string::npos) return {"(no table body)"};
    // The rows are written lean: a row or a cell ends where the next begins.
    const std::string Table = Page.substr(Body, End - Body);
    static const std::regex Row("<tr[^>]*>"), Cell("<td[^>]*>"), Tag("<[^>]*>");
    const auto Parts = [](const std::string& Text, const std::regex& Start) {
        std::vector<std::string> Result;
        for (std::sregex_token_iterator It(Text.begin(), Text.end(), Start, -1), E; It != E; ++It) Result.push_back(*It);
        if (!Result.empty()) Result.erase(Result.begin());  // what stands before the first
        return Result;
    };
    for (const std::string& R : Parts(Table, Row)) {
        std::string Text;
        for (const std::string& C : Parts(R, Cell)) {
            if (!Text.empty()) Text += ' ';
            Text += std::regex_replace(C, Tag, "");
        }
        Rows.push_back(Text);
    }
    return Rows;
}

struct TMemberCase {
    const char* Heading;             // the member's page heading
    std::vector<std::string> Rows;   // its "Referenced" table (a module's cell on its first row)
    std::vector<std::string> Lines;  // the lines of its exported references
};

const std::vector<TMemberCase>& MemberCases() {
    static const std::vector<TMemberCase> Cases = {
        // A record field through global variables, in a routine and in the
        // main block; a read and a write on one line are two references, one
        // row; reads through two variables on one line are one reference.
        {"TPoint3.X",
         {"Main 13, 14 Fill", "20, 22, 25 Main.main block"},
         {"13", "14", "20", "22", "22", "25", "25"}},
        {"TPoint3.Y", {}, {}},
        // A class field used inside its own method, through variables before
        // and after it in that unit and in another (by line per module), and
        // inside a with statement (once).
        {"TThing.Value",
         {"Recs 31 Reset", "36 TThing.Bump", "41 Touch", "Main 20, 21, 23 Main.main block"},
         {"31", "36", "36", "41", "20", "21", "23"}},
        // A property through variables and inside a with statement.
        {"TThing.Count",
         {"Main 21, 23 Main.main block", "Recs 41 Touch"},
         {"21", "23", "41"}},
        // A field of a field: A.B.C uses both B and C.
        {"TOuter.Inner", {"Main 14 Fill", "22 Main.main block"}, {"14", "22"}},
        {"TInner.Z", {"Main 14 Fill", "22 Main.main block"}, {"14", "22"}},
    };
    return Cases;
}

TEST(MemberRefs, ExportListsUsesThroughVariables) {
    testing_export::TExportRun Run(kMain);
    ASSERT_TRUE(Run.Run()) << Run.Driver.Error;
    for (const TMemberCase& C : MemberCases()) {
        const std::string Heading = C.Heading;
        const std::string Owner = Heading.substr(0, Heading.find('.'));
        const std::string Member = Heading.substr(Heading.find('.') + 1);
        const std::string OwnerId = XPathValues(Run.Xml, "/Items/Item[@kind!='Module' and Name='" + Owner + "']/@id").at(0);
        const std::string Record = "/Items/Item[Name='" + Member + "' and OwnerTypeID='" + OwnerId + "']";
        ASSERT_EQ(XPathValues(Run.Xml, Record + "/@id").size(), 1u) << Heading;
        EXPECT_EQ(XPathValues(Run.Xml, Record + "/RefBy/Loc/@line"), C.Lines) << Heading;
        // Every use names the block it lies in.
        EXPECT_EQ(XPathValues(Run.Xml, Record + "/RefBy/Loc[not(Item)]/@line"), std::vector<std::string>{}) << Heading;
    }
    // The variables keep the uses of their members as before.
    EXPECT_EQ(XPathValues(Run.Xml, "/Items/Item[Name='P']/RefBy/Loc/@line"),
              (std::vector<std::string>{"13", "14", "20", "22", "22", "25", "25"}));
}

TEST(MemberRefs, PagesListUsesThroughVariablesOnce) {
    TSiteRun S("memberrefs", kMain);
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build();
    const auto Pages = S.Pages();
    for (const TMemberCase& C : MemberCases()) {
        const std::string Name = PageHeaded(Pages, C.Heading);
        ASSERT_FALSE(Name.empty()) << C.Heading;
        EXPECT_EQ(ReferencedRows(Pages.at(Name)), C.Rows) << C.Heading;
    }
}

// The text of every listed line numbered Line on a page (a module page lists
// its main block and its whole source), operators and punctuation as plain text.
std::vector<std::string> ListedLines(const std::string& Page, int Line) {
    std::vector<std::string> Out;
    const std::string Start = "<span id=\"L" + std::to_string(Line) + "\">";
    for (std::size_t At = Page.find(Start); At != std::string::npos; At = Page.find(Start, At + 1))
        Out.push_back(testing_docwriter::WithoutOperatorSpans(Page.substr(At, Page.find('\n', At) - At)));
    return Out;
}

// Text matched literally in a regular expression.
std::string Quoted(const std::string& Text) {
    static const std::regex Special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(Text, Special, R"(\$&)");
}

struct TListedUse {
    const char* Module;  // the listing's page heading
    int Line;
    const char* Member;  // the declared member's page heading
    const char* Written;  // the text before the name and the name, as listed
};

// A member named through a variable (V.F, V.P, A.B.C, inside a with
// statement) links to the declared member's page, as a member named in its
// own method does; with the member's option off it stays plain.
TEST(MemberRefs, ListingsLinkUsesThroughVariablesToTheDeclaredMember) {
    const std::vector<TListedUse> Uses = {
        {"Main", 13, "TPoint3.X", "P</a>.X"},
        {"Main", 14, "TOuter.Inner", "O</a>.Inner"},
        {"Main", 14, "TInner.Z", "Inner</a>.Z"},
        {"Main", 20, "TThing.Value", "T</a>.Value"},
        {"Main", 21, "TThing.Count", "T</a>.Count"},
        {"Main", 21, "TThing.Value", "T</a>.Value"},
        {"Main", 23, "TThing.Value", "do</span> Value"},
        {"Main", 23, "TThing.Count", ":= Count"},
        {"Main", 25, "TPoint3.X", "Q</a>.X"},
        {"Recs", 36, "TThing.Value", ":= Value"},
        {"Recs", 41, "TThing.Count", "Shared</a>.Count"},
        {"Recs", 41, "TThing.Value", "Shared</a>.Value"},
    };
    for (const bool On : {true, false}) {
        TSiteRun S(On ? "memberrefs_links" : "memberrefs_plain", kMain);
        S.OptionsHandler.ProjectOptions().HyperlinkFields = On;
        S.OptionsHandler.ProjectOptions().HyperlinkProperties = On;
        ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
        S.Build();
        const auto Pages = S.Pages();
        for (const TListedUse& U : Uses) {
            const std::string Where = std::string(U.Module) + ":" + std::to_string(U.Line) + " " + U.Written +
                                      (On ? " linked" : " plain");
            const std::string Module = PageHeaded(Pages, U.Module);
            ASSERT_FALSE(Module.empty()) << Where;
            const std::string Written = U.Written;
            const std::size_t Cut = Written.find_last_of(". ") + 1;
            const std::string Name = Written.substr(Cut);
            // A linked name before the dot keeps its identifier span.
            std::string Before = Written.substr(0, Cut);
            if (const std::size_t Link = Before.find("</a>"); Link != std::string::npos)
                Before.insert(Link + 4, "</span>");
            // The members are declared in Recs: every listing's titles say so.
            const std::string Title = "Recs." + std::string(U.Member);
            std::regex Expected;
            if (On) {
                const std::string Target = PageHeaded(Pages, U.Member);
                ASSERT_FALSE(Target.empty()) << Where;
                Expected = std::regex(Quoted(Before + "<span class=\"Id\"><a href=\"" + Target + "\" title=\"" + Title + "\">" + Name +
                                             "</a>"));
            } else {
                // An element named where it is declared carries its id.
                Expected = std::regex(Quoted(Before.substr(Before.size() - 1) + "<span class=\"Id\"") +
                                      "( ID=\"I[0-9]+\")?>" + Name + "</span>");
            }
            const auto Lines = ListedLines(Pages.at(Module), U.Line);
            ASSERT_FALSE(Lines.empty()) << Where;
            for (const std::string& Line : Lines) {
                EXPECT_TRUE(std::regex_search(Line, Expected)) << Where << "\n" << Line;
                if (!On) {
                    EXPECT_EQ(Line.find("title=\"" + Title + "\""), std::string::npos) << Where;
                }
            }
        }
    }
}

}  // namespace
}  // namespace orl
