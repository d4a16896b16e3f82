// What pages say of generic ancestors outside the run, dotted unit names in
// uses clauses, type parameters named like classes of the run, and calls
// through procedural values written without arguments.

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

const std::string kFixture = testing_docwriter::kDocwriterFixtures + "genericfacts/GenericFacts.dpr";

std::string Html(const std::string& Text) {
    return std::regex_replace(std::regex_replace(Text, std::regex("<"), "&lt;"), std::regex(">"), "&gt;");
}

class GenericFacts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Run = new TSiteRun("genericfacts", kFixture);
        EXPECT_TRUE(Run->Prepare()) << Run->Export.Driver.Error;
        Run->Build();
        Pages = new std::map<std::string, std::string>(Run->Pages());
    }
    static void TearDownTestSuite() {
        delete Pages;
        delete Run;
    }
    // The page headed so (plain text heading), or empty.
    static std::string Page(const std::string& Heading) {
        const std::string Name = PageHeaded(*Pages, Html(Heading));
        return Name.empty() ? std::string() : Pages->at(Name);
    }
    static std::string IdOf(const std::string& Heading) { return PageHeaded(*Pages, Html(Heading)); }
    static inline TSiteRun* Run = nullptr;
    static inline std::map<std::string, std::string>* Pages = nullptr;
};

// An ancestor outside the run keeps its type arguments, nested ones too, in
// "Inherits from", the class tree and the export; it has no page, and the
// tree puts it below the root class. A generic class of the run is named
// in the tree with its parameters (TBase<T>). A helper for an instance
// helps that instance and takes no generic parameters from it. An ancestor
// of the run is named as the declaration names it (TBase<Integer>), linked
// to its generic type's page, as a Type row names an instance.
TEST_F(GenericFacts, AncestorsOutsideTheRunKeepTheirArguments) {
    const struct {
        const char* Heading;
        const char* Fact;   // as shown
        const char* Tree;   // the Ancestors tree, as shown; null: not checked
    } Cases[] = {
        {"TPlainList<T>", " Inherits from TList<T> ", " TObject TList<T> TPlainList<T> "},
        {"TFooList", " Inherits from TObjectList<TFoo> ", " TObject TObjectList<TFoo> TFooList "},
        {"TFooListChild", " Inherits from TFooList ", " TObject TObjectList<TFoo> TFooList TFooListChild "},
        {"TNestedMap", " Inherits from TDictionary<UnicodeString,TList<Integer>> ",
         " TObject TDictionary<UnicodeString,TList<Integer>> TNestedMap "},
        {"TReadOnlySet<T>", " Inherits from TEnumerable<T> ", " TObject TEnumerable<T> TReadOnlySet<T> "},
        {"IMyEnumerable<T>", " Inherits from IEnumerable<T> ", nullptr},
        {"TListHelper", " Helper for TList<Integer> ", nullptr},
        {"TQueueHelper", " Helper for TQueue<TFoo> ", nullptr},
        {"TIntsHelper", " Helper for TArray<Integer> ", nullptr},
        {"TStackHelper", " Helper for TStack<UnicodeString> ", nullptr},
        {"TIntBase", " Inherits from TBase<Integer> ", " TObject TBase<T> TIntBase "},
        {"TIntPair", " Inherits from TPair<Integer, string> ", " TObject TPair<K,V> TIntPair "},
        {"TNamedPair<T>", " Inherits from TPair<T, string> ", " TObject TPair<K,V> TNamedPair<T> "},
        {"TSamePair<K,V>", " Inherits from TPair<K,V> ", " TObject TPair<K,V> TSamePair<K,V> "},
        {"IFooSelector", " Inherits from ISelector<TFoo> ", nullptr},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Heading);
        const std::string P = Page(C.Heading);
        ASSERT_FALSE(P.empty());
        const std::string Text = ShownText(P);
        EXPECT_NE(Text.find(C.Fact), std::string::npos) << Text;
        if (C.Tree) {
            const std::size_t From = P.find("<h2>Ancestors</h2>"), To = P.find("<h2>Descendants</h2>");
            ASSERT_TRUE(From != std::string::npos && To != std::string::npos);
            EXPECT_EQ(ShownText(P.substr(From + 18, To - From - 18)), C.Tree);
        }
    }
    EXPECT_TRUE(IdOf("TListHelper<Integer>").empty());
    EXPECT_TRUE(IdOf("TQueueHelper<TFoo>").empty());
    EXPECT_NE(AsRead(Page("TIntBase")).find("<dt>Inherits from</dt><dd><a href=\"" + IdOf("TBase<T>") + "\""),
              std::string::npos);
    // An instance of the run's generics is linked to its generic's page,
    // named as a field's Type row names the same instance.
    for (const auto& [Heading, Generic] : {std::pair<std::string, std::string>{"TIntPair", "TPair<K,V>"},
                                           {"IFooSelector", "ISelector<T>"}})
        EXPECT_NE(AsRead(Page(Heading)).find("<dt>Inherits from</dt><dd><a href=\"" + IdOf(Generic) + "\""),
                  std::string::npos) << Heading;
    EXPECT_NE(ShownText(Page("TIntPair.Other")).find(" Type TPair<Integer, string> "), std::string::npos)
        << ShownText(Page("TIntPair.Other"));
    // The generic's own parameters name no instance: the export names none.
    EXPECT_NE(Run->Export.Xml.find("<InheritsInstance>TPair&lt;Integer, string&gt;</InheritsInstance>"),
              std::string::npos);
    EXPECT_EQ(Run->Export.Xml.find("<InheritsInstance>TPair&lt;K, V&gt;</InheritsInstance>"), std::string::npos);
    // The export names the ancestor outside the run, with its arguments.
    const std::string& Xml = Run->Export.Xml;
    for (const char* Name : {"<InheritsName>TList&lt;T&gt;</InheritsName>",
                             "<InheritsName>TObjectList&lt;TFoo&gt;</InheritsName>",
                             "<HelpsName>TList&lt;Integer&gt;</HelpsName>"})
        EXPECT_NE(Xml.find(Name), std::string::npos) << Name;
    // No page for a type outside the run; every link finds its page.
    const std::regex Link("href=\"([0-9A-F]+\\.htm)[\"#]");
    for (const auto& [Name, P] : *Pages) {
        EXPECT_EQ(P.find("<h1></h1>"), std::string::npos) << Name;
        EXPECT_EQ(P.find("<h1>TList&lt;"), std::string::npos) << Name;
        for (auto It = std::sregex_iterator(P.begin(), P.end(), Link); It != std::sregex_iterator(); ++It)
            EXPECT_EQ(Pages->count((*It)[1].str()), 1u) << Name << " links to " << (*It)[1].str();
    }
}

// The helped type of a class or record helper is read as every type name
// is: named with its unit it is that unit's type, linked, and the unit's
// later uses of the plain name are that type too; an instance of a generic
// type of the run is named with its arguments, linked to the generic's page.
TEST_F(GenericFacts, HelpedTypesWithUnitOrArgumentsAreTheTypesNamed) {
    const struct {
        const char* Helper;
        const char* Shown;   // the helped type as the fact shows it
        const char* Target;  // the heading of the page it links to
    } Cases[] = {
        {"TOwnHelper", "TOwn", "TOwn"},
        {"TFooHelper", "TFoo", "TFoo"},
        {"TIntCellHelper", "TCell&lt;Integer&gt;", "TCell<T>"},
        {"TStrBaseHelper", "TBase&lt;UnicodeString&gt;", "TBase<T>"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Helper);
        const std::string Target = IdOf(C.Target);
        ASSERT_FALSE(Target.empty());
        EXPECT_NE(AsRead(Page(C.Helper)).find(std::string("<dt>Helper for</dt><dd><a href=\"") + Target + "\"" +
                                              ">" + C.Shown + "</a>"),
                  std::string::npos)
            << AsRead(Page(C.Helper));
    }
    // No type of the helped type's name is made in the helper's unit: the
    // fields' types are the units' own.
    const std::string User = AsRead(Page("TOwnUser"));
    for (const char* Name : {"TOwn", "TFoo"})
        EXPECT_NE(User.find("<a href=\"" + IdOf(Name) + "\""), std::string::npos) << Name << "\n" << User;
    // The instance's name goes to the export beside the generic's page.
    EXPECT_NE(Run->Export.Xml.find("<HelpsName>TCell&lt;Integer&gt;</HelpsName>"), std::string::npos);
}

// A unit of the run named in a uses clause by a dotted name is one link over
// the whole name, with an "in" part too, and before a name it qualifies;
// units outside the run stay unlinked, the unit's own heading too.
TEST_F(GenericFacts, ADottedUnitNameIsOneLink) {
    const std::string Own = IdOf("My.Own.Tools");
    ASSERT_FALSE(Own.empty());
    const std::regex OwnLink("<a href=\"" + Own + "\" title=\"[^\"]*\">My\\.Own\\.Tools</a>");
    const struct {
        const char* Module;
        const char* Line;
    } Cases[] = {{"Ancestors", "<span id=\"L6\">"}, {"GenericFacts", "<span id=\"L6\">"}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Module);
        const std::string Listing = testing_docwriter::WithoutOperatorSpans(Page(C.Module));
        const std::size_t At = Listing.find(C.Line);
        ASSERT_NE(At, std::string::npos);
        const std::string Line = Listing.substr(At, Listing.find("\n", At) - At);
        EXPECT_TRUE(std::regex_search(Line, OwnLink)) << Line;
        EXPECT_EQ(Line.find(">My</a>"), std::string::npos) << Line;
    }
    const std::string Uses = Page("Ancestors");
    EXPECT_NE(Uses.find("<span class=\"Id\">System</span><span class=\"Uh\">.</span><span class=\"Id\">SysUtils</span>"),
              std::string::npos);
    const std::string Listing = Page("GenericFacts");
    EXPECT_NE(Listing.find("</a></span> <span class=\"Kw\">in</span> <span class=\"Str\">'My.Own.Tools.pas'</span>"),
              std::string::npos);
    // A name qualified by the unit links the unit, then the name.
    EXPECT_NE(testing_docwriter::WithoutOperatorSpans(Page("TOwnChild"))
                  .find(">My.Own.Tools</a></span>.<span class=\"Id\"><a href=\"" + IdOf("TOwn") + "\""),
              std::string::npos)
        << Page("TOwnChild");
    // The unit's own heading names no link; the text of every line stays.
    const std::string OwnPage = Page("My.Own.Tools");
    EXPECT_FALSE(std::regex_search(OwnPage, OwnLink));
    EXPECT_NE(ShownText(OwnPage).find(" unit My . Own . Tools ; "), std::string::npos) << ShownText(OwnPage);
}

// A type parameter named like a class of the run stands for the parameter
// in a method's heading, its implementation's heading (renamed parameters
// too), its parameters, result and locals, in a type nested in a generic
// type too: only the constraints <T: TItem> of a class and of a method refer
// to the class.
TEST_F(GenericFacts, TypeParametersHideClassesOfTheirName) {
    const std::string Text = ShownText(Page("TItem"));
    // The rows of one module share its cell.
    EXPECT_EQ(ShownSection(Text, "Referenced", ""), "Module Line In Shadows 23 TBound<T> 28 TPicker.Pick<T> ")
        << Text;
    // The parameters stay the types their pages name.
    EXPECT_NE(ShownText(Page("TMaker.Make<TItem>")).find(" Type TItem "), std::string::npos);
    EXPECT_NE(ShownText(Page("TBox<TItem>.FValue")).find(" Type TItem "), std::string::npos);
}

// A procedural variable, field, parameter or property named alone as a
// statement, with or without "()", after "then", before "end", or a
// function-typed one assigned to what is not procedural (before "else" too),
// is called; assigning it to a procedural target or taking
// its address calls nothing. The call tree shows the procedural type, as a
// call with arguments does (its links find their pages: checked above).
TEST_F(GenericFacts, ParameterlessCallsThroughProceduralValues) {
    const struct {
        const char* Routine;
        const char* Calls;  // the Calls tree as shown, the routine first
    } Cases[] = {
        {"TWatcher.Fire", "TWatcher.Fire TNotify"},
        {"TWatcher.FireIfAssigned", "TWatcher.FireIfAssigned TNotify"},
        {"TWatcher.FireWithParens", "TWatcher.FireWithParens TNotify"},
        {"TWatcher.FireProperty", "TWatcher.FireProperty TNotify"},
        {"TWatcher.FireWithArg", "TWatcher.FireWithArg TNotifyArg"},
        {"TWatcher.Read", "TWatcher.Read TGetter"},
        {"TWatcher.Keep", "TWatcher.Keep"},
        {"CallVariable", "CallVariable TPlainProc"},
        {"CallParameter", "CallParameter TPlainProc"},
        {"ReadParameter", "ReadParameter TGetter"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Routine);
        const std::string P = Page(C.Routine);
        ASSERT_FALSE(P.empty());
        const std::size_t At = P.find("<h2>Calls</h2>");
        ASSERT_NE(At, std::string::npos);
        const std::string Tree = P.substr(At + 14, P.find("</pre>", At) - At - 14);
        EXPECT_EQ(ShownText(Tree), " " + std::string(C.Calls) + " ") << Tree;
    }
}

}  // namespace
