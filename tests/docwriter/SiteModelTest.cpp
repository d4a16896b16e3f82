// What the site says about the model of small projects: generic types and
// their instances, interfaces, class references, procedural types, classes
// that several units name without declaring, and the identifier index.
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <regex>

#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "tests/docwriter/DocwriterTestSupport.h"
#include "tests/docwriter/SiteTestSupport.h"
#include "tests/TestRun.h"

using namespace orl;
using namespace orl::testing_site;

namespace {

const std::string kFixtures = testing_docwriter::kDocwriterFixtures + "sitemodel/";

// The string value of an XPath expression over an XML text.
class TXPath {
public:
    explicit TXPath(const std::string& Xml)
        : FDoc(xmlReadMemory(Xml.data(), static_cast<int>(Xml.size()), "export.xml", nullptr,
                             XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR | XML_PARSE_NOWARNING)) {}
    ~TXPath() {
        if (FDoc) xmlFreeDoc(FDoc);
    }
    bool Loaded() const { return FDoc != nullptr; }
    std::string operator()(const std::string& Expression) const {
        xmlXPathContextPtr Ctxt = xmlXPathNewContext(FDoc);
        xmlXPathObjectPtr Value = xmlXPathEvalExpression(BAD_CAST Expression.c_str(), Ctxt);
        std::string Result = "(bad expression)";
        if (Value) {
            xmlChar* Text = xmlXPathCastToString(Value);
            Result = reinterpret_cast<const char*>(Text);
            xmlFree(Text);
            xmlXPathFreeObject(Value);
        }
        xmlXPathFreeContext(Ctxt);
        return Result;
    }

private:
    xmlDocPtr FDoc;
};

TAbsElement* FindType(const std::string& Name) {
    for (TAbsElement* E : TestRun->AllIds().TypesList->Items())
        if (E && E->Declared() && E->Name() == Name) return E;
    return nullptr;
}

std::string Between(const std::string& Page, const std::string& From, const std::string& To) {
    const std::size_t Start = Page.find(From);
    if (Start == std::string::npos) return {};
    const std::size_t End = Page.find(To, Start + From.size());
    return Page.substr(Start, End == std::string::npos ? std::string::npos : End - Start);
}

}  // namespace

TEST(SiteModel, ExportRecordsGenericsInterfacesClassReferencesAndProceduralTypesAsDeclared) {
    testing_export::TExportRun Run(kFixtures + "GenericsApp.dpr");
    ASSERT_TRUE(Run.Run()) << Run.Driver.Error;
    TXPath X(Run.Xml);
    ASSERT_TRUE(X.Loaded());
    struct Case {
        const char* What;
        std::string Expression, Expected;
    };
    const std::vector<Case> Cases = {
        // Generic declarations keep their counted name and tell the declared one.
        {"counted name kept", "count(/Items/Item[Name='TBox<1>' and DisplayName='TBox<T>'])", "1"},
        {"counted name kept", "count(/Items/Item[Name='TItemList<1>' and DisplayName='TItemList<T>'])", "1"},
        // Parameters are named as declared, whatever constraint they carry.
        {"constrained parameters", "count(/Items/Item[Name='TKeeper<2>' and DisplayName='TKeeper<T,K>'])", "1"},
        {"plain names have no second name", "count(/Items/Item[Name='TPlain' or Name='B']/DisplayName)", "0"},
        // Instances are no records; their members are exported once, with
        // their generic declarations.
        {"no instance record", "count(/Items/Item[contains(Name, 'Integer')])", "0"},
        {"one field Value", "count(/Items/Item[@kind='Field' and Name='Value'])", "1"},
        {"one field FCount", "count(/Items/Item[@kind='Field' and Name='FCount'])", "1"},
        {"one property Count", "count(/Items/Item[@kind='Property' and Name='Count'])", "1"},
        {"variable typed by the generic", "/Items/Item[Name='B']/TypeID = /Items/Item[Name='TBox<1>']/@id", "true"},
        {"variable typed by the generic", "/Items/Item[Name='L']/TypeID = /Items/Item[Name='TItemList<1>']/@id",
         "true"},
        {"member of the generic", "/Items/Item[Name='Value']/OwnerTypeID = /Items/Item[Name='TBox<1>']/@id", "true"},
        {"a use inside a variable's declaration is in that variable",
         "/Items/Item[Name='TBox<1>']/RefBy/Loc[@line='10']/Item/@id = /Items/Item[Name='B']/@id", "true"},
        // A class reference is no member of the class it refers to.
        {"class reference has no owner",
         "count(/Items/Item[Name='TPlainClass']/OwnerTypeID | /Items/Item[Name='TPlainClass']/OwnerTypeName)", "0"},
        // Interfaces inherit from their ancestors.
        {"interface ancestor predefined", "string(/Items/Item[Name='IShape']/OwnerTypeName)", "IInterface"},
        {"interface ancestor declared", "/Items/Item[Name='IRound']/OwnerTypeID = /Items/Item[Name='IShape']/@id",
         "true"},
        // An interface's ancestor is written as the owner of every type that
        // is not a class.
        {"interfaces write no class ancestry",
         "count(/Items/Item[@kind='Interface']/InheritsID | /Items/Item[@kind='Interface']/InheritsName)", "0"},
        // A procedural type is one type record; its signature no routine.
        {"no nameless record", "count(/Items/Item[not(Name)])", "0"},
        {"procedural type", "string(/Items/Item[Name='TSetProc']/@kind)", "Type"},
        // Every id written refers to a record.
        {"ids resolve",
         "count(//TypeID[not(. = /Items/Item/@id)] | //OwnerTypeID[not(. = /Items/Item/@id)] | "
         "//InheritsID[not(. = /Items/Item/@id)] | //Calls/Item[not(@id = /Items/Item/@id)] | "
         "//CalledBy/Item[not(@id = /Items/Item/@id)] | //Loc/Item[not(@id = /Items/Item/@id)])",
         "0"},
    };
    for (const Case& C : Cases) EXPECT_EQ(X(C.Expression), C.Expected) << C.What << ": " << C.Expression;
}

TEST(SiteModel, PagesOfGenericsInterfacesClassReferencesAndProceduralTypes) {
    TSiteRun S("model_generics", kFixtures + "GenericsApp.dpr");
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build();
    auto Pages = S.Pages();
    ASSERT_FALSE(Pages.empty());
    for (const auto& [Name, Page] : Pages) {
        EXPECT_EQ(HtmlErrors(Page), "") << Name;
        // A reader never meets the counted form of a generic name, the
        // class trees included.
        EXPECT_EQ(Page.find("&lt;1&gt;"), std::string::npos) << Name;
        EXPECT_EQ(Page.find("<h1></h1>"), std::string::npos) << Name << ": a page without a name";
        for (const char* Instance : {"<h1>TBox&lt;Integer&gt;</h1>", "<h1>TItemList&lt;Integer&gt;</h1>"})
            EXPECT_EQ(Page.find(Instance), std::string::npos) << Name << ": a page of an instance";
    }
    const std::string BoxPage = S.Export.Ids.FindId(FindType("TBox<T>")) + ".htm";
    const std::string ListPage = S.Export.Ids.FindId(FindType("TItemList<T>")) + ".htm";
    ASSERT_TRUE(Pages.count(BoxPage) && Pages.count(ListPage));
    EXPECT_NE(Pages[BoxPage].find("<title>TBox&lt;T&gt; - Sample</title>"), std::string::npos);
    EXPECT_NE(Pages[BoxPage].find("<h1>TBox&lt;T&gt;</h1>"), std::string::npos);
    // The class tree and the class index name it as declared.
    EXPECT_NE(Pages[BoxPage].find("<font class=\"HierIdEmp\">TBox&lt;T&gt;</font>"), std::string::npos) << Pages[BoxPage];
    EXPECT_NE(Pages["ClassIndex.htm"].find(">TItemList&lt;T&gt;</a>"), std::string::npos);

    // Listings link the generic type where an instance is written, by the
    // name as written.
    const std::string Main = testing_docwriter::WithoutOperatorSpans(Pages[PageHeaded(Pages, "GenericsApp")]);
    const std::regex BoxLink("<span class=\"Id\"><a href=\"" + BoxPage + "\" title=\"Boxes.TBox&lt;T&gt;\">TBox</a></span>&lt;");
    const std::regex ListLink("<span class=\"Id\"><a href=\"" + ListPage + "\" title=\"Boxes.TItemList&lt;T&gt;\">TItemList</a></span>&lt;");
    EXPECT_TRUE(std::regex_search(Main, BoxLink)) << Main;
    EXPECT_TRUE(std::regex_search(Main, ListLink)) << Main;
    // A field copied into the instances has one page, the generic type's
    // field, and the unit's listing links it there.
    // Its page is headed by the type's name and its own.
    const std::string ValuePage = PageHeaded(Pages, "TBox&lt;T&gt;.Value");
    ASSERT_FALSE(ValuePage.empty());
    EXPECT_EQ(std::count_if(Pages.begin(), Pages.end(),
                            [](const auto& P) { return std::regex_search(P.second, std::regex("<h1>([^<]*\\.)?Value</h1>")); }),
              1);
    const std::string Unit = Pages[PageHeaded(Pages, "Boxes")];
    EXPECT_NE(Unit.find("<a href=\"" + ValuePage + "\" title=\"Boxes.TBox&lt;T&gt;.Value\">Value</a>"),
              std::string::npos)
        << Unit;
    // Through a variable of an instance (B.Value) it links there too.
    EXPECT_NE(Main.find("B</a></span>.<span class=\"Id\"><a href=\"" + ValuePage + "\" title=\"Boxes.TBox&lt;T&gt;.Value\">Value</a>"),
              std::string::npos)
        << Main;
    // Its type is where it is, in the crumbs.
    EXPECT_NE(Pages[ValuePage].find("<a href=\"" + BoxPage + "\">TBox&lt;T&gt;</a> \xE2\x80\xBA <span aria-current=\"page\">Value</span>"),
              std::string::npos)
        << Pages[ValuePage];

    // Interfaces: ancestors as inherited, members of nothing.
    const std::string Shape = Pages[PageHeaded(Pages, "IShape")];
    const std::string Round = Pages[PageHeaded(Pages, "IRound")];
    EXPECT_NE(AsRead(Shape).find("<dt>Inherits from</dt><dd>IInterface</dd>"), std::string::npos) << Shape;
    EXPECT_NE(AsRead(Round).find("<dt>Inherits from</dt><dd><a href=\"" + PageHeaded(Pages, "IShape") + "\">IShape</a>"),
              std::string::npos)
        << Round;
    EXPECT_EQ(Between(Shape, "<h2>Members</h2>", "</table>").find("IRound"), std::string::npos) << Shape;
    for (const std::string* Page : {&Shape, &Round}) EXPECT_EQ(Page->find("Member of"), std::string::npos);

    // A class reference is no member of its class.
    const std::string Plain = Pages[PageHeaded(Pages, "TPlain")];
    EXPECT_NE(Plain.find("No documented members."), std::string::npos) << Plain;
    EXPECT_EQ(Pages[PageHeaded(Pages, "TPlainClass")].find("Member of"), std::string::npos);

    // A procedural type is a type with its name and declaration, listed with
    // the types and not among the routines.
    const std::string SetProc = Pages[PageHeaded(Pages, "TSetProc")];
    EXPECT_NE(SetProc.find("<p class=\"kind\">Type</p>"), std::string::npos) << SetProc;
    EXPECT_NE(SetProc.find("<span class=\"Kw\">stdcall</span>"), std::string::npos) << SetProc;
    EXPECT_NE(Pages["IdentifierIndex.htm"].find(">TSetProc</a>"), std::string::npos);
    EXPECT_EQ(Pages["SubprogIndex.htm"].find("<tr><td></td>"), std::string::npos) << Pages["SubprogIndex.htm"];
    EXPECT_NE(Pages["SubprogIndex.htm"].find(">Twice</a>"), std::string::npos);

    // Links to the elements that have no page of their own: an instance
    // leads to its generic type, a call through a routine variable or an
    // event to the procedural type.
    TAbsElement* Instance = nullptr;
    for (TAbsElement* E : TestRun->AllIds().TypesList->Items())
        if (E && E->Name() == "TBox<Integer>") Instance = E;
    ASSERT_NE(Instance, nullptr);
    EXPECT_NE(S.Builder->LinkToElement(Instance).find("href=\"" + BoxPage + "\""), std::string::npos);
    for (const char* Name : {"TSetProc", "TChangeEvent"}) {
        auto* Type = static_cast<TAbsTypedElement*>(FindType(Name));
        ASSERT_TRUE(Type && Type->ProcTypeSub()) << Name;
        const std::string Link = S.Builder->LinkToSubprog(Type->ProcTypeSub());
        EXPECT_NE(Link.find("href=\"" + S.Export.Ids.FindId(Type) + ".htm\""), std::string::npos) << Link;
        EXPECT_NE(Link.find(std::string(">") + Name + "</a>"), std::string::npos) << Link;
    }
    EXPECT_NE(Pages[PageHeaded(Pages, "TKeeper&lt;T,K&gt;")].find("<title>TKeeper&lt;T,K&gt; - Sample</title>"),
              std::string::npos);
}

// A link's title names the module and the qualified name, on a page of
// the element's own module as on another module's.
TEST(SiteModel, LinkTitlesNameTheModuleEverywhere) {
    TSiteRun S("model_link_titles", kFixtures + "GenericsApp.dpr");
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build();
    auto Pages = S.Pages();
    struct Case {
        const char* Page;   // heading of the page that holds the link
        const char* Text;   // the link's text
        const char* Title;  // its title
    };
    const Case Cases[] = {
        // The unit's listing and its members' declarations.
        {"Boxes", "Value", "Boxes.TBox&lt;T&gt;.Value"},
        {"Boxes", "FCount", "Boxes.TItemList&lt;T&gt;.FCount"},
        {"TKeeper&lt;T,K&gt;.FOnChange", "TChangeEvent", "Boxes.TChangeEvent"},
        // Another module's listing.
        {"GenericsApp", "Value", "Boxes.TBox&lt;T&gt;.Value"},
        {"GenericsApp", "Limit", "Boxes.Limit"},
        {"GenericsApp", "TPlain", "Boxes.TPlain"},
    };
    for (const Case& C : Cases) {
        const std::string Page = Pages[PageHeaded(Pages, C.Page)];
        const std::regex Link(std::string("<a href=\"[^\"]*\" title=\"") + C.Title + "\">" + C.Text + "</a>");
        EXPECT_TRUE(std::regex_search(Page, Link)) << C.Page << ": " << C.Text << " titled " << C.Title << "\n" << Page;
    }
}

TEST(SiteModel, MemberPagesAreTitledByTheirTypeAndTheirName) {
    // Three classes each have a Paint: their pages must tell them apart.
    TSiteRun S("model_member_titles");
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build();
    const auto Pages = S.Pages();
    struct TCase {
        const char* Heading;
        const char* Kind;
    };
    for (const TCase& C : {TCase{"TShape.Paint", "Procedure"}, TCase{"TCircle.Paint", "Procedure"},
                           TCase{"TSquare.Paint", "Procedure"}, TCase{"TItemList&lt;T&gt;.Add", "Procedure"},
                           TCase{"Midpoint", "Function"}, TCase{"TShape", "Class"}}) {
        SCOPED_TRACE(C.Heading);
        const std::string Name = PageHeaded(Pages, C.Heading);
        ASSERT_FALSE(Name.empty());
        const std::string& Page = Pages.at(Name);
        EXPECT_NE(Page.find(std::string("<title>") + C.Heading + " - Sample</title>"), std::string::npos);
        EXPECT_NE(Page.find(std::string("<p class=\"kind\">") + C.Kind + "</p>"), std::string::npos);
    }
    EXPECT_TRUE(PageHeaded(Pages, "Paint").empty());
    // Methods that override one another share its name: each is named after
    // its type where the other's page lists it.
    const std::string& Base = Pages.at(PageHeaded(Pages, "TShape.Paint"));
    EXPECT_TRUE(std::regex_search(AsRead(Base), std::regex("<dt>Overridden by</dt><dd><a href=\"[0-9A-F]+\\.htm\">TCircle\\.Paint</a>, "
                                                   "<a href=\"[0-9A-F]+\\.htm\">TSquare\\.Paint</a></dd>")))
        << Base;
    const std::string& Derived = Pages.at(PageHeaded(Pages, "TCircle.Paint"));
    EXPECT_TRUE(std::regex_search(AsRead(Derived), std::regex("<dt>Overrides</dt><dd><a href=\"[0-9A-F]+\\.htm\">TShape\\.Paint</a></dd>")))
        << Derived;
}

TEST(SiteModel, IdentifierIndexListsWhatItsHeadingSaysUnderDefaultOptions) {
    TSiteRun S("model_identifiers", kFixtures + "GenericsApp.dpr");
    S.OptionsHandler.SetDefaults();
    S.OptionsHandler.SetOutputRootDir(S.Root);
    TQsProjectOptions& O = S.OptionsHandler.ProjectOptions();
    O.UseDefaultTemplates = false;
    O.TemplatesDir = S.Templates;
    O.PrimaryTemplates = {"IdentifierIndex.xsl"};
    ASSERT_FALSE(O.HyperlinkConstants || O.HyperlinkVariables || O.HyperlinkFields || O.HyperlinkProperties);
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build();
    const std::string Index = AsRead(S.Pages()["IdentifierIndex.htm"]);
    ASSERT_NE(Index.find("Constants, variables, types, fields and properties."), std::string::npos);
    // Without a page of their own they are listed by name, a member's after
    // its type's, each linked to its row (its id) on the page of its unit or
    // its type.
    for (const char* Row : {"Limit</a></td><td>Constant</td>", "B</a></td><td>Variable</td>",
                            "TItemList&lt;T&gt;.FCount</a></td><td>Field</td>",
                            "TItemList&lt;T&gt;.Count</a></td><td>Property</td>"})
        EXPECT_TRUE(std::regex_search(Index, std::regex(R"re(<tr id="([0-9A-F]+)"><td><a href="[0-9A-F]+\.htm#\1">)re" +
                                                        std::regex_replace(Row, std::regex(R"([.])"), "\\."))))
            << Row << "\n" << Index;
    EXPECT_NE(Index.find(">TPlain</a></td><td>Class</td>"), std::string::npos);
    for (const char* Routine : {">Twice<", ">Add<", "Main Block"}) EXPECT_EQ(Index.find(Routine), std::string::npos);
}

TEST(SiteModel, OneNodePerClassWhenUnitsNameAClassNoUnitDeclares) {
    TSiteRun S("model_forms", kFixtures + "FormsApp.dpr");
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build();
    auto Lines = [](const std::string& Tree) {
        std::vector<std::string> Result;
        std::size_t Start = 0;
        for (std::size_t P; (P = Tree.find("\r\n", Start)) != std::string::npos; Start = P + 2)
            Result.push_back(std::regex_replace(Tree.substr(Start, P - Start), std::regex("<[^>]*>|&nbsp;|&#[0-9]+;"), ""));
        return Result;
    };
    const std::vector<std::string> Total = Lines(S.Builder->GetClassHier(nullptr, TClassHierMode::Total));
    EXPECT_EQ(std::count(Total.begin(), Total.end(), "TForm"), 1) << S.Pages()["ClassIndex.htm"];
    // Both forms hang under it, and each one's ancestry passes through it.
    const auto Form = std::find(Total.begin(), Total.end(), "TForm");
    ASSERT_NE(Form, Total.end());
    ASSERT_GE(Total.end() - Form, 3);
    EXPECT_EQ(std::vector<std::string>(Form + 1, Form + 3), (std::vector<std::string>{"TFirstForm", "TSecondForm"}));
    for (const char* Name : {"TFirstForm", "TSecondForm"}) {
        const std::vector<std::string> Up = Lines(S.Builder->GetClassHier(FindType(Name), TClassHierMode::Up));
        EXPECT_EQ(Up, (std::vector<std::string>{"", "TObject", "TForm", Name, ""})) << Name;
        const std::vector<std::string> UpDown = Lines(S.Builder->GetClassHier(FindType(Name), TClassHierMode::UpDown));
        EXPECT_EQ(UpDown, Up) << Name;
    }
}

TEST(SiteModel, DescriptionsCutShortInTablesEndInAnEllipsis) {
    const std::string Folder = FreshFolder("model_short_desc_src");
    const std::string Long(200, 'w');
    WriteFileBytes(Folder + "Desc.dpr", "program Desc;\n\n{ " + Long + " }\nprocedure Wordy;\nbegin\nend;\n\n"
                                        "{ Says little. }\nprocedure Brief;\nbegin\nend;\n\nbegin\n  Wordy;\n  Brief;\nend.\n");
    TSiteRun S("model_short_desc", Folder + "Desc.dpr");
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build();
    const std::string Index = AsRead(S.Pages()["SubprogIndex.htm"]);
    // The first letter upper-cased, as every description is.
    EXPECT_NE(Index.find("<td>W" + Long.substr(1, 159) + "\xE2\x80\xA6</td>"), std::string::npos) << Index;
    EXPECT_NE(Index.find("<td>Says little.</td>"), std::string::npos) << Index;
}

// Facts of types that every page shows (TypeFactsApp): ancestors after a
// generic ancestor, aliases, qualified aliases, nested types and
// declarations over several lines.
TEST(SiteModel, ExportRecordsAncestorsAliasesAndNestedTypesAsDeclared) {
    testing_export::TExportRun Run(kFixtures + "TypeFactsApp.dpr");
    ASSERT_TRUE(Run.Run()) << Run.Driver.Error;
    TXPath X(Run.Xml);
    ASSERT_TRUE(X.Loaded());
    const std::string Facts = "/Items/Item[@modid=/Items/Item[@kind='Module' and Name='Facts']/@id]";
    auto Id = [&](const std::string& Name) { return "string(" + Facts + "[Name='" + Name + "']/@id)"; };
    struct Case {
        const char* What;
        std::string Expression, Expected;
    };
    const std::vector<Case> Cases = {
        {"generic ancestor before an interface", Facts + "[Name='TDerived']/InheritsID = " + Id("TBase<1>"), "true"},
        {"heading over two lines", Facts + "[Name='TMultiLine']/InheritsID = " + Id("TBase<1>"), "true"},
        {"descendants of the generic", "count(" + Facts + "[Name='TBase<1>']/InheritedBy/Item)", "2"},
        // An alias renames its class: no ancestry of its own, no child of any class.
        {"alias of a class", Facts + "[Name='TAlias']/TypeID = " + Id("TDerived"), "true"},
        {"alias inherits nothing",
         "count(" + Facts + "[Name='TAlias']/InheritsID | " + Facts + "[Name='TAlias']/InheritsName)", "0"},
        {"alias is no descendant", "count(//InheritedBy/Item[Name='TAlias'])", "0"},
        // A qualifier names the unit, never the type.
        {"qualified by a unit without source", "string(" + Facts + "[Name='TValue']/TypeName)", "TValue"},
        {"qualified by a dotted unit without source", "string(" + Facts + "[Name='TBitmap']/TypeName)", "TBitmap"},
        {"qualified by a parsed unit",
         Facts + "[Name='TLiteValue']/TypeID = /Items/Item[Name='TValue' and TypeName='Record']/@id", "true"},
        {"qualified by a parsed dotted unit",
         Facts + "[Name='TGfxBitmap']/TypeID = /Items/Item[Name='TBitmap' and InheritsName='TObject']/@id", "true"},
        // A nested class is a member of its outer type and inherits from its ancestor.
        {"nested class member of its outer type", Facts + "[Name='TFinalizer']/OwnerTypeID = " + Id("THolder"),
         "true"},
        {"nested class ancestor", "string(" + Facts + "[Name='TFinalizer']/InheritsName)", "TObject"},
        {"nested class visibility", "string(" + Facts + "[Name='TFinalizer']/ClaScope)", "Private"},
        {"nested enumeration visibility", "string(" + Facts + "[Name='TState']/ClaScope)", "Private"},
        {"nested enumeration member of its outer type", Facts + "[Name='TState']/OwnerTypeID = " + Id("THolder"),
         "true"},
        {"ids resolve", "count(//InheritsID[not(. = /Items/Item/@id)] | //OwnerTypeID[not(. = /Items/Item/@id)])",
         "0"},
    };
    for (const Case& C : Cases) EXPECT_EQ(X(C.Expression), C.Expected) << C.What << ": " << C.Expression;
}

TEST(SiteModel, PagesShowAliasesNestedTypesAndWholeDeclarations) {
    TSiteRun S("model_type_facts", kFixtures + "TypeFactsApp.dpr");
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build();
    auto Pages = S.Pages();
    ASSERT_FALSE(Pages.empty());
    for (const auto& [Name, Page] : Pages) EXPECT_EQ(HtmlErrors(Page), "") << Name;
    auto Declaration = [&](const std::string& Heading) {
        return testing_docwriter::WithoutOperatorSpans(
            Between(Pages[PageHeaded(Pages, Heading)], "<h2>Declaration</h2>", "</pre>"));
    };

    // Declarations run to their end, a structure's through its heading.
    struct Case {
        const char* Heading;
        const char* Shown;
        const char* NotShown;
    };
    const Case Cases[] = {
        {"TPipeStreamOption", "psoWrite</a></span>);", nullptr},
        {"TPipeStreamOptions", "psoB</a></span>);", nullptr},
        {"TNotify", "</span> <span class=\"Kw\">object</span>;", nullptr},
        {"TMultiLine", "ISink</a></span>)", "Put"},
        {"TDerived", "ISink</a></span>)", "Put"},
        {"THolder", "record", "TFinalizer"},
    };
    for (const Case& C : Cases) {
        const std::string Decl = Declaration(C.Heading);
        EXPECT_NE(Decl.find(C.Shown), std::string::npos) << C.Heading << ": " << Decl;
        if (C.NotShown) { EXPECT_EQ(Decl.find(C.NotShown), std::string::npos) << C.Heading << ": " << Decl; }
    }

    // An alias is shown as the other name of its class, which it links.
    const std::string Alias = Pages[PageHeaded(Pages, "TAlias")];
    const std::string Derived = PageHeaded(Pages, "TDerived");
    EXPECT_NE(Alias.find("<p class=\"kind\">Class alias</p>"), std::string::npos) << Alias;
    EXPECT_NE(AsRead(Alias).find("<dt>Type</dt><dd><a href=\"" + Derived + "\">TDerived</a>"), std::string::npos) << Alias;
    EXPECT_EQ(Alias.find("Inherits from"), std::string::npos) << Alias;
    EXPECT_EQ(Between(Pages["ClassIndex.htm"], "<h2>Hierarchy</h2>", "</div>").find("TAlias"), std::string::npos)
        << Pages["ClassIndex.htm"];
    EXPECT_EQ(Between(Pages[PageHeaded(Pages, "TBase&lt;T&gt;")], "<h2>Descendants</h2>", "</div>").find("TAlias"),
              std::string::npos);
    // A qualified alias names the type, not the unit.
    int QualifiedAliases = 0;
    for (const auto& [Name, Page] : Pages)
        if (Page.find("<h1>TValue</h1>") != std::string::npos && Page.find(">Facts</a> \xE2\x80\xBA ") != std::string::npos) {
            ++QualifiedAliases;
            EXPECT_NE(AsRead(Page).find("<dt>Type</dt><dd>TValue</dd>"), std::string::npos) << Page;
        }
    EXPECT_EQ(QualifiedAliases, 1);

    // A nested class is listed among the members of its outer type, whose page it names.
    const std::string Holder = PageHeaded(Pages, "THolder");
    const std::string Finalizer = PageHeaded(Pages, "THolder.TFinalizer");
    ASSERT_FALSE(Finalizer.empty());
    EXPECT_NE(Between(Pages[Holder], "<h2>Members</h2>", "</table>").find(">TFinalizer</a>"), std::string::npos)
        << Pages[Holder];
    EXPECT_NE(Pages[Finalizer].find("<a href=\"" + Holder + "\">THolder</a> \xE2\x80\xBA <span aria-current=\"page\">TFinalizer</span>"),
              std::string::npos)
        << Pages[Finalizer];
    EXPECT_NE(AsRead(Pages[Finalizer]).find("<dt>Inherits from</dt><dd>TObject</dd>"), std::string::npos) << Pages[Finalizer];
}
