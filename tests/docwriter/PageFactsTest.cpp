// What pages say of small projects written the way large libraries are:
// the editor's type markers between methods, documentation comments with
// unit-qualified references, members of types nested in generic types,
// aliases of inherited nested types and of unit-qualified types, class
// helpers, and types the run names for itself.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "tests/HeadlessBrowser.h"
#include "tests/docwriter/DocwriterTestSupport.h"
#include "tests/docwriter/SiteTestSupport.h"

using namespace orl;
using namespace orl::testing_site;

namespace {

const std::string kFixture = testing_docwriter::kDocwriterFixtures + "pagefacts/PageFacts.dpr";

constexpr char kSiteName[] = "pagefacts";

class PageFacts : public TBothModesSiteTest<kFixture, kSiteName> {
protected:
    // The one page headed so.
    static std::string Page(const TSite& S, const std::string& Heading) {
        const std::vector<std::string> Names = PagesHeaded(S, Heading);
        EXPECT_EQ(Names.size(), 1u) << Heading;
        if (Names.empty()) return {};
        const std::string& P = S.Pages.at(Names.front());
        EXPECT_EQ(HtmlErrors(P), "") << Names.front();
        return P;
    }
    static std::string IdOf(const TSite& S, const std::string& Heading) {
        const std::vector<std::string> Names = PagesHeaded(S, Heading);
        return Names.size() == 1 ? Names.front() : "(" + std::to_string(Names.size()) + " pages)";
    }
    // The description of the page headed so, as shown.
    static std::string Description(const TSite& S, const std::string& Heading) {
        const std::string P = Page(S, Heading);
        const std::size_t From = P.find("</h1>");
        const std::size_t To = P.find("<h2>Declaration</h2>");
        if (From == std::string::npos || To == std::string::npos) return "(no page)";
        return ShownText(P.substr(From + 5, To - From - 5));
    }
};

// "{ TFoo }" above a class's methods names the class: a marker of a generic
// class, one followed by a routine of no class, one in a banner, one of a
// nested class renamed since, in both comment types (a dotted name of no
// type, an abbreviation, is a description); a plain comment holding "<" above an implementation leaves
// the declaration's XML documentation as it is.
TEST_F(PageFacts, TypeMarkersAreNoDescription) {
    const struct {
        const char* Heading;
        const char* Plain;
        const char* Tags;
    } Cases[] = {
        {"TBox&lt;T&gt;.Get", " Returns the value. ", " Returns the value. "},
        {"TFoo.Run", " Runs it. ", " Runs it. "},
        {"Helper", " Helps out. ", nullptr},
        {"Helper2", " Helps again. ", nullptr},
        {"TBaz.Stop", " Stops it. ", nullptr},
        {"Helper3", " Helps thrice. ", nullptr},
        {"Helper4", " Helps four times. Config.Load ", nullptr},
        {"Helper5", " Helps five times. ", nullptr},
        {"Helper6", " EOF ", nullptr},
        {"MapNames", " Maps the names. ", " Maps the names. "},
        {"CountNames", nullptr, " Counts the names. "},
    };
    for (const auto& C : Cases) {
        if (C.Tags) { EXPECT_EQ(Description(*Tags, C.Heading), C.Tags) << C.Heading; }
        if (C.Plain) { EXPECT_EQ(Description(*Plain, C.Heading), C.Plain) << C.Heading; }
    }
    // As plain text the comment above the implementation is a description.
    EXPECT_NE(Description(*Plain, "CountNames").find("Stops when Count < Limit"), std::string::npos);
    EXPECT_EQ(Tags->Run->Export.Xml.find("Badly formed"), std::string::npos);
}

// A cref "Unit|Name" names what "Name" does; an example has its heading and
// nests as written, as the browser reads the page.
TEST_F(PageFacts, UnitQualifiedCrefsAndExamples) {
    const std::string Go = Page(*Tags, "TBar.Go");
    const std::string Bar = IdOf(*Tags, "TBar");
    const std::string Bad = IdOf(*Tags, "EBad");
    const struct {
        const char* What;
        std::string Html;
    } Cases[] = {
        {"see, unit-qualified", "Uses <code><a href=\"" + Bar + "\">TBar</a></code> and <code><a href=\"" + Bar +
                                    "\">TBar</a></code>."},
        {"exception, unit-qualified",
         "<h3>Exceptions</h3><dl class=\"params\"><dt><code><a href=\"" + Bad + "\">EBad</a></code></dt>"},
        {"example", "<h3>Example</h3><div class=\"doc\">Call it:\n <pre class=\"Code\">B.Go;</pre>\n <p>Then done.</p>\n "
                    "</div>"},
    };
    const std::string Read = AsRead(Go);
    for (const auto& C : Cases) EXPECT_NE(Read.find(C.Html), std::string::npos) << C.What << "\n" << Read;
    EXPECT_EQ(Go.find("|"), std::string::npos) << Go;
}

// The browser builds the example as it is written: the code and the
// paragraph inside the example's division, no paragraph cut short.
TEST_F(PageFacts, TheBrowserShowsTheExampleAsWritten) {
    const std::string Chromium = orl::test::Browser();
    if (Chromium.empty()) GTEST_SKIP() << "Chromium is not installed (scripts/deps.sh installs it)";
    const orl::test::TRendered R = orl::test::Render(Chromium, Tags->Run->Site + IdOf(*Tags, "TBar.Go"),
                                                     FreshFolder("pagefacts_browser"));
    ASSERT_EQ(R.Status, 0) << R.Log;
    const std::string Example =
        "<h3>Example</h3><div class=\"doc\">Call it:\n <pre class=\"Code\">B.Go;</pre>\n <p>Then done.</p>\n </div>";
    EXPECT_NE(R.Dom.find(Example), std::string::npos) << R.Dom;
    EXPECT_EQ(R.Dom.find("<p></p>"), std::string::npos) << R.Dom;
}

// A class nested in a generic class has one page per member, whatever
// instances the code makes of the generic class; its references are all
// on it.
TEST_F(PageFacts, MembersOfTypesNestedInGenericsAreListedOnce) {
    const struct {
        const char* Heading;
        const char* Referenced;
    } Cases[] = {
        {"TListA&lt;T&gt;.TEnumerator.FIndex", "Referenced Module Line In Nested 45 , 46 TListA<T>.TEnumerator.MoveNext"},
        {"TDerived&lt;T&gt;.TMore.Extra", nullptr},
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(PagesHeaded(*Plain, C.Heading).size(), 1u) << C.Heading;
        if (C.Referenced) { EXPECT_NE(ShownText(Page(*Plain, C.Heading)).find(C.Referenced), std::string::npos) << C.Heading << ShownText(Page(*Plain, C.Heading)); }
    }
    const std::string Enumerator = ShownText(Page(*Plain, "TListA&lt;T&gt;.TEnumerator"));
    const std::string Members = ShownSection(Enumerator, "Members", "Referenced");
    EXPECT_EQ(Members.find(" FIndex Field "), Members.rfind(" FIndex Field ")) << Members;
    EXPECT_NE(Members.find(" FIndex Field "), std::string::npos) << Members;
}

}  // namespace

namespace {

// A class helper descends from no class: neither its facts nor its
// ancestors name TObject, and TObject does not list it among its
// descendants; a class does descend from TObject.
TEST_F(PageFacts, AClassHelperHasNoAncestor) {
    const struct {
        const char* Heading;
        const char* InheritsFrom;  // nullptr: no such fact
        const char* Ancestors;
    } Cases[] = {
        {"TThingHelper", nullptr, "TThingHelper"},
        {"TStringsHelper", nullptr, "TStringsHelper"},
        {"TThing", "TObject", "TObject TThing"},
    };
    for (const auto& C : Cases) {
        const std::string Text = ShownText(Page(*Plain, C.Heading));
        if (C.InheritsFrom)
            EXPECT_NE(Text.find(std::string(" Inherits from ") + C.InheritsFrom + " "), std::string::npos) << Text;
        else
            EXPECT_EQ(Text.find(" Inherits from "), std::string::npos) << Text;
        EXPECT_EQ(ShownSection(Text, "Ancestors", "Descendants"), C.Ancestors) << Text;
    }
    const std::string Hierarchy = ShownText(Plain->Pages.at("ClassIndex.htm"));
    EXPECT_NE(Hierarchy.find(" TThingHelper "), std::string::npos) << Hierarchy;
    const std::string Xml = Plain->Run->Export.Xml;
    const std::size_t Helper = Xml.find("<Name>TThingHelper</Name>");
    ASSERT_NE(Helper, std::string::npos);
    EXPECT_EQ(Xml.substr(Helper, Xml.find("</Item>", Helper) - Helper).find("Inherits"), std::string::npos);
}

}  // namespace

namespace {

// A type the run names for itself ("@T0", "@Direct1": a record, set, array
// or enumeration written where it is used) is named on no page: a reference
// in it is in the record or variable holding it, its members are named after
// the element holding it (and what holds that), in headings, titles and facts
// alike, and the type itself as what it is after them (a value is a member of
// "TRec.Inner.Mode's enumeration").
TEST_F(PageFacts, NoPageNamesATypeTheRunNamed) {
    const std::string Kind = ShownText(Page(*Plain, "TKind"));
    EXPECT_NE(Kind.find("Referenced Module Line In Anon 9 , 10 , 11 , 13 TRec 22 TCls 23 TCls.Go 29 Glob 32 Pair "),
              std::string::npos)
        << Kind;
    // The element holding the member is where the member is, in the crumbs
    // (or a fact of its own where they cannot say it).
    const struct {
        const char* Heading;
        const char* Shown;
    } Cases[] = {
        {"TRec.Inner.Deep", " Inner \xE2\x80\xBA Deep "},
        {"Glob.Count", " Glob \xE2\x80\xBA Count "},
        {"TCls.Items.Name", " Items \xE2\x80\xBA Name "},
        {"Pair.Key", " Pair \xE2\x80\xBA Key "},
        {"Color.cGreen", " Declaration cGreen Declared at line "},
        {"TRec.Inner.Mode.mOn", " Member of TRec.Inner.Mode's enumeration "},
    };
    for (const auto& C : Cases) {
        const std::string Shown = ShownCrumbs(Page(*Plain, C.Heading)) + ShownText(Page(*Plain, C.Heading));
        EXPECT_NE(Shown.find(C.Shown), std::string::npos) << C.Heading << ": " << Shown;
    }
    const std::string Deep = Page(*Plain, "TRec.Inner.Deep");
    EXPECT_NE(Deep.find("<title>TRec.Inner.Deep - "), std::string::npos) << Deep;
    for (const TSite* S : {Plain.get(), Tags.get()})
        for (const auto& [Name, P] : S->Pages)
            for (const char* Made : {"@T", "@Direct"}) EXPECT_EQ(P.find(Made), std::string::npos) << Name << ": " << Made;
}

}  // namespace

namespace {

// An element page's facts never repeat its crumbs: the module is the crumbs'
// first link, the type or routine the element is declared in their step
// before its name; a fact names the owner only where the crumbs cannot.
TEST_F(PageFacts, FactsNameNoOwnerTheCrumbsShow) {
    static const std::regex Owner("<dt>(Member of|Declared in)</dt><dd>(.*?)</dd>"), Tag("<[^>]*>");
    std::size_t InCrumbs = 0, InFacts = 0;
    for (const TSite* S : {Plain.get(), Tags.get()})
        for (const auto& [Name, P] : S->Pages) {
            if (P.find("<nav aria-label=\"Where\">") == std::string::npos) continue;
            SCOPED_TRACE(Name);
            const std::string Read = AsRead(P);
            EXPECT_EQ(Read.find("<dt>Module</dt>"), std::string::npos);
            // The crumbs' steps: the module, the owners, the element's name.
            std::vector<std::string> Steps;
            const std::string Crumbs = ShownCrumbs(P);
            for (std::size_t From = 0;;) {
                const std::size_t At = Crumbs.find("\xE2\x80\xBA", From);
                std::string Step = Crumbs.substr(From, At == std::string::npos ? At : At - From);
                Step.erase(0, Step.find_first_not_of(' '));
                Step.erase(Step.find_last_not_of(' ') + 1);
                Steps.push_back(Step);
                if (At == std::string::npos) break;
                From = At + 3;
            }
            ASSERT_GE(Steps.size(), 2u) << Crumbs;
            if (Steps.size() > 2) ++InCrumbs;
            for (std::sregex_iterator It(Read.begin(), Read.end(), Owner), End; It != End; ++It) {
                ++InFacts;
                const std::string Shown = std::regex_replace((*It)[2].str(), Tag, "");
                EXPECT_TRUE(Steps.size() == 2 || Shown != Steps[Steps.size() - 2]) << (*It)[0] << " " << Crumbs;
            }
        }
    EXPECT_GT(InCrumbs, 10u);
    EXPECT_GT(InFacts, 0u);
}

// A nested alias of an inherited nested type renames that type, not
// itself; a class declared of the alias descends from the type renamed.
TEST_F(PageFacts, ANestedAliasOfAnInheritedNestedTypeRenamesIt) {
    const std::string Items = IdOf(*Plain, "TBase&lt;T&gt;.TItems");
    const std::string Alias = Page(*Plain, "TDerived&lt;T&gt;.TItems");
    const std::string More = Page(*Plain, "TDerived&lt;T&gt;.TMore");
    const struct {
        const char* What;
        const std::string& Page;
        std::string Html;
    } Cases[] = {
        {"the alias's type", Alias, "<dt>Type</dt><dd><a href=\"" + Items + "\">TItems</a></dd>"},
        {"inherits from", More, "<dt>Inherits from</dt><dd><a href=\"" + Items + "\">TItems</a></dd>"},
        {"ancestors", More, "\nTObject\n&nbsp;&#9492;<a href=\"" + Items + "\" title=\"Nested.TBase&lt;T&gt;.TItems\">TItems</a>\n"
                            "&nbsp;&nbsp;&nbsp;&#9492;</font><font class=\"HierIdEmp\">TMore</font>"},
    };
    for (const auto& C : Cases) {
        // The facts as read (they are written lean); the tree as written.
        std::string Page = C.Html.starts_with("<dt>") ? AsRead(C.Page) : C.Page;
        std::erase(Page, '\r');
        EXPECT_NE(Page.find(C.Html), std::string::npos) << C.What << "\n" << Page;
    }
    EXPECT_NE(ShownText(Page(*Plain, "TBase&lt;T&gt;.TItems")).find(" Inherited by TMore "), std::string::npos);
}

}  // namespace

namespace {

// A type named with a dotted unit name: a generic of a unit without source
// is that generic, not a part of the unit's name; in the listing, a name
// that starts the dotted name of a unit of the run links that unit, never a
// unit named by its first part.
TEST_F(PageFacts, DottedUnitNamesQualifyTypes) {
    const struct {
        const char* Heading;
        const char* Type;
    } Cases[] = {
        {"TEnI", " Type TEnumerable<Integer> "},
        {"TWrap<T>.TEn", " Type TEnumerable"},
    };
    for (const auto& C : Cases) {
        std::string Heading = std::regex_replace(std::regex_replace(C.Heading, std::regex("<"), "&lt;"),
                                                 std::regex(">"), "&gt;");
        const std::string Text = ShownText(Page(*Plain, Heading));
        EXPECT_NE(Text.find(C.Type), std::string::npos) << Text;
        EXPECT_EQ(Text.find("Collections Visibility"), std::string::npos) << Text;
        EXPECT_EQ(Text.find("Generics<"), std::string::npos) << Text;
    }
    const std::string Core = IdOf(*Plain, "Lib.Core");
    const std::string Lib = IdOf(*Plain, "Lib");
    const std::string TX = ShownText(Page(*Plain, "TY")).find(" Type TX ") != std::string::npos ? "" : "(TY's type)";
    EXPECT_EQ(TX, "");
    const std::string Listing = testing_docwriter::WithoutOperatorSpans(Plain->Pages.at(IdOf(*Plain, "Aliases")));
    const std::string Line9 = Listing.substr(Listing.find("<span id=\"L9\">"), 400);
    EXPECT_NE(Line9.find("= <span class=\"Id\"><a href=\"" + Core + "\" title=\""), std::string::npos) << Line9;
    EXPECT_EQ(Line9.find("href=\"" + Lib + "\""), std::string::npos) << Line9;
    // Blanks and line ends may stand around the dots.
    const std::string Line10 = Listing.substr(Listing.find("<span id=\"L10\">"), 400);
    EXPECT_NE(Line10.find("= <span class=\"Id\"><a href=\"" + Core + "\" title=\""), std::string::npos) << Line10;
    const std::string Uses = Listing.substr(Listing.find("<span id=\"L6\">"), 400);
    EXPECT_NE(Uses.find(", <span class=\"Id\"><a href=\"" + Core + "\" title=\""), std::string::npos) << Uses;
}

}  // namespace

namespace {

// A call tree links a node only to a page the site has: a routine the
// export leaves out (a name holding "Dummy"), a method of a class it leaves
// out and a local procedural type called through, stand as their names; a
// call through a variable of a procedural type written in its declaration
// shows the variable, linked when it has a page; the site has no page
// without a name.
TEST(CallTreeLinks, ANodeLinksOnlyToAPageOfTheSite) {
    TSiteRun S("calltrees", testing_docwriter::kDocwriterFixtures + "calltrees/CallTrees.dpr");
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build();
    const std::map<std::string, std::string> Pages = S.Pages();
    const std::string Run = PageHeaded(Pages, "Run");
    ASSERT_FALSE(Run.empty());
    const std::string& Page = Pages.at(Run);
    const std::size_t Calls = Page.find("<h2>Calls</h2>");
    ASSERT_NE(Calls, std::string::npos) << Page;
    const std::string Tree = Page.substr(Calls, Page.find("</pre>", Calls) - Calls);
    const struct {
        std::string Node;
        bool Linked;
    } Cases[] = {{"Inner", true}, {"DummyWork", false}, {"TDummyHolder.Work", false}, {"TLocalProc", false}, {"AP", false}, {"Notify", true}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Node);
        const std::size_t At = Tree.find(C.Node.substr(C.Node.rfind('.') + 1) + "<");
        const bool Text = Tree.find("&#9500;" + C.Node + "\r\n") != std::string::npos ||
                          Tree.find("&#9492;" + C.Node + "\r\n") != std::string::npos;
        if (C.Linked)
            EXPECT_NE(At, std::string::npos) << Tree;
        else
            EXPECT_TRUE(Text) << Tree;
    }
    // A bare "inherited;" calls the ancestor's method of the same name, as
    // "inherited Stop;" does.
    for (const char* Method : {"TCaller.Go", "TCaller.Stop"}) {
        SCOPED_TRACE(Method);
        const std::string Name = PageHeaded(Pages, Method);
        ASSERT_FALSE(Name.empty());
        const std::string& P = Pages.at(Name);
        const std::size_t At = P.find("<h2>Calls</h2>");
        ASSERT_NE(At, std::string::npos) << P;
        const std::string Calls = P.substr(At, P.find("</pre>", At) - At);
        EXPECT_NE(Calls.find("TBaseCaller</a>.<a href="), std::string::npos) << Calls;
    }
    for (const std::regex Link("href=\"([0-9A-F]+\\.htm)\""); const auto& [Name, P] : Pages)
        for (auto It = std::sregex_iterator(P.begin(), P.end(), Link); It != std::sregex_iterator(); ++It)
            EXPECT_TRUE(Pages.count((*It)[1].str()) == 1) << Name << " links to " << (*It)[1].str();
    for (const auto& [Name, P] : Pages)
        EXPECT_EQ(P.find("<h1></h1>"), std::string::npos) << Name;
}

}  // namespace

namespace {

// Call-tree and listing links are titled by the module and the qualified
// name of their element, also on a page of the element's own module.
TEST(CallTreeLinks, LinksAreTitledByModuleAndQualifiedName) {
    TSiteRun S("calltree_titles", testing_docwriter::kDocwriterFixtures + "calltrees/CallTrees.dpr");
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build();
    const std::map<std::string, std::string> Pages = S.Pages();
    auto Part = [&](const std::string& Heading, const std::string& From, const std::string& To) {
        const std::string Name = PageHeaded(Pages, Heading);
        if (Name.empty()) return "(no page " + Heading + ")";
        const std::string& P = Pages.at(Name);
        const std::size_t At = P.find(From);
        if (At == std::string::npos) return "(no " + From + " on " + Heading + ")";
        return P.substr(At, P.find(To, At) - At);
    };
    const struct {
        const char* Heading;  // the page
        const char* From;     // the part of it
        const char* To;
        const char* Text;     // a link's text
        const char* Title;    // its title
    } Cases[] = {
        {"TCaller.Go", "<h2>Calls</h2>", "</pre>", "TBaseCaller", "Calls.TBaseCaller"},
        {"TCaller.Go", "<h2>Calls</h2>", "</pre>", "Go", "Calls.TBaseCaller.Go"},
        {"TCaller.Go", "<h2>Calls</h2>", "</pre>", "Run", "Calls.Run"},
        {"Run", "<h2>Called by</h2>", "</pre>", "Go", "Calls.TCaller.Go"},
        {"Run", "<h2>Called by</h2>", "</pre>", "TCaller", "Calls.TCaller"},
        {"Calls", "<span id=\"L48\">", "<span id=\"L49\">", "Run", "Calls.Run"},
        {"Calls", "<span id=\"L11\">", "<span id=\"L12\">", "TBaseCaller", "Calls.TBaseCaller"},
        // A call through an event of a type declared inside a class names
        // the class it is declared in.
        {"TFirer.Fire", "<h2>Calls</h2>", "</pre>", "TFirer", "Events.TFirer"},
        {"TFirer.Fire", "<h2>Calls</h2>", "</pre>", "TFired", "Events.TFirer.TFired"},
    };
    for (const auto& C : Cases) {
        const std::string Text = Part(C.Heading, C.From, C.To);
        const std::regex Link(std::string("<a href=\"[0-9A-F]+\\.htm\" title=\"") + C.Title + "\">" + C.Text + "</a>");
        EXPECT_TRUE(std::regex_search(Text, Link)) << C.Heading << ": " << C.Text << " titled " << C.Title << "\n"
                                                   << Text;
    }
}

}  // namespace

namespace {

// Classes of one name declared in several units are written by their name
// alone in "Inherited by" and in the class trees, each linked to its own
// page; in the trees a line is the prefix and the link, titled with the
// unit's name (Left.TChild), and nothing else. An ancestor a unit names
// without seeing its declaration (Blind's TOnly) is its name.
TEST(InheritedBy, ClassesOfOneNameAreWrittenByTheirNameAndLinkedApart) {
    const std::string Folder = FreshFolder("inherited_by_src");
    const std::map<std::string, std::string> Files = {
        {"Kin.dpr", "program Kin;\nuses Base, Left, Right, Blind;\nbegin\nend.\n"},
        {"Blind.pas", "unit Blind;\ninterface\ntype\n  TBlind = class(TOnly) end;\nimplementation\nend.\n"},
        {"Base.pas", "unit Base;\ninterface\ntype\n  TBase = class end;\n  TGen<T> = class end;\nimplementation\nend.\n"},
        {"Left.pas", "unit Left;\ninterface\nuses Base;\ntype\n  TChild = class(TBase) end;\n  TOnly = class(TBase) end;\n"
                     "  TMine = class(TGen<Integer>) end;\n  TBox<T> = class(TBase) end;\nimplementation\nend.\n"},
        {"Right.pas", "unit Right;\ninterface\nuses Base;\ntype\n  TChild = class(TBase) end;\n"
                      "  TMine = class(TGen<string>) end;\n  TBox<T> = class(TBase) end;\nimplementation\nend.\n"},
    };
    for (const auto& [Name, Text] : Files) std::ofstream(Folder + Name, std::ios::binary) << Text;
    TSiteRun S("inherited_by", Folder + "Kin.dpr");
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build();
    const std::map<std::string, std::string> Pages = S.Pages();
    const struct {
        const char* Heading;
        const char* Shown;  // "Inherited by" as read
    } Cases[] = {
        {"TBase", " TBox<T> , TBox<T> , TChild , TChild , TOnly"},
        {"TGen&lt;T&gt;", " TMine , TMine"},
    };
    for (const auto& C : Cases) {
        const std::string Name = PageHeaded(Pages, C.Heading);
        ASSERT_FALSE(Name.empty()) << C.Heading;
        const std::string Text = ShownText(Pages.at(Name));
        const std::size_t At = Text.find(" Inherited by ");
        ASSERT_NE(At, std::string::npos) << Text;
        const std::string Facts = Text.substr(At + 13, Text.find(" Ancestors ", At) - At - 13);
        EXPECT_EQ(Facts, C.Shown) << C.Heading;
        // Each of one name leads to a page of its own.
        const std::string& P = Pages.at(Name);
        const std::size_t Dd = P.find("Inherited by");
        ASSERT_NE(Dd, std::string::npos) << C.Heading;
        const std::string Dl = P.substr(Dd, P.find("</dl>", Dd) - Dd);
        std::set<std::string> Targets;
        const std::regex Href("href=\"?([0-9A-F]+\\.htm)");
        for (auto It = std::sregex_iterator(Dl.begin(), Dl.end(), Href); It != std::sregex_iterator(); ++It)
            Targets.insert((*It)[1]);
        EXPECT_EQ(Targets.size(), std::string(C.Heading) == "TBase" ? 5u : 2u) << Dl;
    }
    const struct {
        const char* Heading;  // the page
        const char* Tree;     // "Ancestors" or "Descendants"
        const char* Line;     // a line of the tree (a regular expression)
    } Trees[] = {
        {"TBase", "Descendants", ";<a href=\"[0-9A-F]+\\.htm\" title=\"Left\\.TChild\">TChild</a>\r\n"},
        {"TBase", "Descendants", ";<a href=\"[0-9A-F]+\\.htm\" title=\"Right\\.TChild\">TChild</a>\r\n"},
        {"TBase", "Descendants", ";<a href=\"[0-9A-F]+\\.htm\" title=\"Left\\.TOnly\">TOnly</a>\r\n"},
        {"TGen&lt;T&gt;", "Descendants", ";<a href=\"[0-9A-F]+\\.htm\" title=\"Right\\.TMine\">TMine</a>\r\n"},
        {"Left.TChild", "Ancestors", "<font class=\"HierIdEmp\">TChild</font>"},
        {"TBlind", "Ancestors", "[;>]TOnly\r\n"},
    };
    for (const auto& T : Trees) {
        // "Unit.TName": the page of the class that unit declares.
        const std::string Heading = T.Heading;
        const std::size_t Dot = Heading.find('.');
        std::string Name = Dot == std::string::npos ? PageHeaded(Pages, Heading) : std::string();
        for (const auto& [File, P] : Pages)
            if (Dot != std::string::npos && P.find("<h1>" + Heading.substr(Dot + 1) + "</h1>") != std::string::npos &&
                P.find(" of " + Heading.substr(0, Dot) + ".pas") != std::string::npos)
                Name = File;
        ASSERT_FALSE(Name.empty()) << T.Heading;
        const std::string& P = Pages.at(Name);
        const std::size_t At = P.find(std::string("<h2>") + T.Tree + "</h2>");
        ASSERT_NE(At, std::string::npos) << T.Heading;
        const std::string Tree = P.substr(At, P.find("</pre>", At) - At);
        EXPECT_TRUE(std::regex_search(Tree, std::regex(T.Line))) << T.Heading << ": " << T.Line << "\n" << Tree;
    }
}

}  // namespace
