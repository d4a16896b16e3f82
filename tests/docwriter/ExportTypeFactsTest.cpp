// What a record says of its element's type and place: a function's result
// type, an indexed property's element type, an interface's ancestor, and the
// type whose body holds a reference; in the export and on the pages.

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <map>
#include <string>
#include <vector>

#include "tests/docwriter/SiteTestSupport.h"
#include "tests/docwriter/XmlCheck.h"

namespace orl {
namespace {

using testing_xml::XPathValues;

using testing_site::AsRead;
using testing_site::TSiteRun;

const std::string kMain = testing_export::kAnalysisFixtures + "typefacts/Main.dpr";


std::string IdOfType(const std::string& Xml, const std::string& Name) {
    const std::vector<std::string> Ids = XPathValues(Xml, "/Items/Item[@kind!='Module' and Name='" + Name + "']/@id");
    return Ids.empty() ? std::string("(none)") : Ids[0];
}

TEST(ExportTypeFacts, FunctionsAndIndexedPropertiesCarryTheirTypes) {
    testing_export::TExportRun Run(kMain);
    ASSERT_TRUE(Run.Run()) << Run.Driver.Error;
    const std::string& Xml = Run.Xml;
    const std::string Base = IdOfType(Xml, "TBaseA");
    struct Case {
        std::string Record, TypeId, TypeName;
    } Cases[] = {
        // The routines of the unit and the methods of TOuter alike.
        {"Item[@kind='Function' and Name='Count' and not(OwnerTypeID)]", "", "Integer"},
        {"Item[@kind='Function' and Name='Count' and OwnerTypeID]", "", "Integer"},
        {"Item[@kind='Function' and Name='Make' and not(OwnerTypeID)]", Base, ""},
        {"Item[@kind='Function' and Name='Make' and OwnerTypeID]", Base, ""},
        {"Item[@kind='Function' and Name='Get']", "", "T"},
        {"Item[@kind='Property' and Name='Strs']", "", "UnicodeString"},
        {"Item[@kind='Property' and Name='Items']", "", "T"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Record);
        const std::string Record = "/Items/" + C.Record;
        ASSERT_EQ(XPathValues(Xml, Record + "/@id").size(), 1u);
        EXPECT_EQ(XPathValues(Xml, Record + "/TypeID"),
                  C.TypeId.empty() ? std::vector<std::string>{} : std::vector<std::string>{C.TypeId});
        EXPECT_EQ(XPathValues(Xml, Record + "/TypeName"),
                  C.TypeName.empty() ? std::vector<std::string>{} : std::vector<std::string>{C.TypeName});
    }
}

// Every result type is the function's type, the word string and the
// predefined types as much as the types of the run: routines, local and
// forward ones, methods of classes, interfaces, records and generic types,
// class and static functions, and operators.
TEST(ExportTypeFacts, EveryResultTypeIsTheFunctionsType) {
    TSiteRun S("typefacts_results", kMain);
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build();
    const std::string& Xml = S.Export.Xml;
    struct Case {
        std::string Name, Heading, Type;
    } Cases[] = {
        {"PlainText", "PlainText", "UnicodeString"},
        {"Inner", "PlainText.Inner", "UnicodeString"},
        {"ForwardText", "ForwardText", "UnicodeString"},
        {"HiddenText", "HiddenText", "UnicodeString"},
        {"AnsiText", "AnsiText", "AnsiString"},
        {"WideText", "WideText", "WideString"},
        {"CharOf", "CharOf", "Char"},
        {"PointerOf", "PointerOf", "Pointer"},
        {"Name", "IResults.Name", "UnicodeString"},
        {"Text", "TResults.Text", "UnicodeString"},
        {"Build", "TResults.Build", "UnicodeString"},
        {"Pair", "TResults.Pair", "UnicodeString"},
        {"Describe", "TGenResults&lt;T&gt;.Describe", "UnicodeString"},
        {"Show", "TRecResults.Show", "UnicodeString"},
        {"Implicit", "TRecResults.Implicit", "UnicodeString"},
    };
    const std::map<std::string, std::string> Pages = S.Pages();
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(XPathValues(Xml, "/Items/Item[Name='" + C.Name + "']/TypeName"), std::vector<std::string>{C.Type});
        const std::string Name = testing_site::PageHeaded(Pages, C.Heading);
        ASSERT_FALSE(Name.empty()) << C.Heading;
        const std::string& Page = Pages.at(Name);
        EXPECT_NE(AsRead(Page).find("<dt>Type</dt><dd>" + C.Type + "</dd>"), std::string::npos) << Page;
    }
}

// A type declared as a subrange is of that kind, and a variant's field of a
// type named like a value of its scoped selector is of that type.
// An enumeration's values are of it, an unnamed one's too, and a constant
// whose value is a value, a typecast or another constant alone is of that
// one's type; a value named only outside the run leaves the type untold
// rather than "unknown". An unnamed enumeration's values are members of
// its type's record, which lists them.
TEST(ExportTypeFacts, ValuesAndConstantsAreOfTheirTypes) {
    TSiteRun S("typefacts_values", kMain);
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build();
    const std::string& Xml = S.Export.Xml;
    const auto TypeIdOf = [&](const std::string& Name) {
        const std::vector<std::string> Ids = XPathValues(Xml, "/Items/Item[Name='" + Name + "']/TypeID");
        return Ids.empty() ? std::string("(none)") : Ids[0];
    };
    const std::string Mode = IdOfType(Xml, "TMode"), Color = IdOfType(Xml, "TColor");
    struct Case {
        std::string Name, TypeId, TypeName, Row;
    } Cases[] = {
        {"mA", Mode, "", "<a href=\"" + Mode + ".htm\">TMode</a>"},
        {"smTwo", IdOfType(Xml, "TScopedMode"), "", "TScopedMode</a>"},
        {"msA", "", "Enumerated", "Enumerated"},
        {"clRed", Color, "", "<a href=\"" + Color + ".htm\">TColor</a>"},
        {"clBlue", Color, "", "TColor</a>"},
        {"DefaultMode", Mode, "", "TMode</a>"},
        {"CastMode", Mode, "", "TMode</a>"},
        {"TypedMode", Mode, "", "TMode</a>"},
        {"Both", "", "Set", "Set"},
        {"aa", TypeIdOf("Anon"), "", "Enumerated</a>"},
        {"kOne", TypeIdOf("FKind"), "", "Enumerated</a>"},
        {"Anon", TypeIdOf("Anon"), "", "Enumerated</a>"},
        {"FData", TypeIdOf("FData"), "", "Record</a>"},
        {"Data", TypeIdOf("Data"), "", "Record</a>"},
        {"Outside", "", "", ""},
        {"TColor", "", "Subrange", "Subrange"},
        {"TLevel", "", "Subrange", "Subrange"},
        {"TLetter", "", "Subrange", "Subrange"},
        {"TFirstModes", "", "Subrange", "Subrange"},
        {"TDigits", "", "Set", "Set"},
        {"TFromLow", "", "Subrange", "Subrange"},
        {"TOrdLetters", "", "Subrange", "Subrange"},
        {"TCodes", "", "Subrange", "Subrange"},
        {"TBelowTop", "", "Subrange", "Subrange"},
        {"TSum", "", "Subrange", "Subrange"},
        {"TSized", "", "Subrange", "Subrange"},
        {"TRepRange", "", "Subrange", "Subrange"},
        {"FAsBoolean", "", "Boolean", "Boolean"},
        {"FAsInteger", "", "Integer", "Integer"},
    };
    const std::map<std::string, std::string> Pages = S.Pages();
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        const std::string Record = "/Items/Item[Name='" + C.Name + "']";
        ASSERT_EQ(XPathValues(Xml, Record + "/@id").size(), 1u);
        EXPECT_EQ(XPathValues(Xml, Record + "/TypeID"),
                  C.TypeId.empty() ? std::vector<std::string>{} : std::vector<std::string>{C.TypeId});
        EXPECT_EQ(XPathValues(Xml, Record + "/TypeName"),
                  C.TypeName.empty() ? std::vector<std::string>{} : std::vector<std::string>{C.TypeName});
        const std::string Page = Pages.at(XPathValues(Xml, Record + "/@id")[0] + ".htm");
        EXPECT_EQ(Page.find("unknown"), std::string::npos) << Page;
        if (C.Row.empty()) {
            EXPECT_EQ(AsRead(Page).find("<dt>Type</dt>"), std::string::npos) << Page;
        }
        if (!C.Row.empty()) {
            const std::string Read = AsRead(Page);
            const std::size_t Row = Read.find("<dt>Type</dt><dd>");
            ASSERT_NE(Row, std::string::npos) << Page;
            EXPECT_NE(Read.substr(Row, Read.find("</dd>", Row) + 5 - Row).find(C.Row), std::string::npos) << Page;
        }
    }
    // The values of an unnamed enumeration are members of its type, whose
    // page lists them; the fields of an unnamed record are its holder's.
    for (const char* Value : {"aa", "bb"})
        EXPECT_EQ(XPathValues(Xml, std::string("/Items/Item[Name='") + Value + "']/OwnerTypeID"),
                  std::vector<std::string>{TypeIdOf("Anon")});
    EXPECT_EQ(XPathValues(Xml, "/Items/Item[Name='kOne']/OwnerTypeID"), std::vector<std::string>{TypeIdOf("FKind")});
    const std::string AnonType = Pages.at(TypeIdOf("Anon") + ".htm");
    EXPECT_NE(AnonType.find("<h2>Values</h2>"), std::string::npos) << AnonType;
}

// A field or variable of a record written in its declaration, over several
// lines, shows the whole record, whose fields link to their pages.
TEST(ExportTypeFacts, AHolderOfAnUnnamedRecordShowsItWhole) {
    TSiteRun S("typefacts_holders", kMain);
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build();
    const std::string& Xml = S.Export.Xml;
    const std::map<std::string, std::string> Pages = S.Pages();
    const struct {
        std::string Holder;
        std::vector<std::string> Fields;
    } Cases[] = {{"FData", {"A", "B"}}, {"Data", {"X", "Y"}}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Holder);
        const std::vector<std::string> Id = XPathValues(Xml, "/Items/Item[Name='" + C.Holder + "' and @kind!='Type']/@id");
        ASSERT_EQ(Id.size(), 1u);
        const std::string& Page = Pages.at(Id[0] + ".htm");
        const std::size_t Decl = Page.find("<pre class=\"Code decl\">");
        ASSERT_NE(Decl, std::string::npos) << Page;
        const std::string Shown = Page.substr(Decl, Page.find("</pre>", Decl) - Decl);
        EXPECT_NE(Shown.find("<span class=\"Kw\">end</span>"), std::string::npos) << Shown;
        for (const std::string& Field : C.Fields) {
            const std::vector<std::string> FieldId =
                XPathValues(Xml, "/Items/Item[Name='" + Field + "' and OwnerTypeID='" + Id[0] + "']/@id");
            ASSERT_EQ(FieldId.size(), 1u) << Field;
            EXPECT_NE(Shown.find("<a href=\"" + FieldId[0] + ".htm\""), std::string::npos) << Shown;
        }
        EXPECT_NE(AsRead(Page).find("<dt>Type</dt><dd><a href=\""), std::string::npos) << Page;
    }
}

// A class or interface descending from an instance of a generic type, named
// through an alias or written out, keeps every member, and so do its own
// descendants; the instance's members stay left out (the generic's are
// written once).
TEST(ExportTypeFacts, AnHeirOfAGenericInstanceKeepsItsMembers) {
    TSiteRun S("typefacts_heirs", kMain);
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build();
    const std::string& Xml = S.Export.Xml;
    const std::map<std::string, std::string> Pages = S.Pages();
    const struct {
        std::string Owner, Member;
    } Cases[] = {{"TScan", "Scan"}, {"TScan", "Found"}, {"TScan", "Create"}, {"TDirect", "Walk"},
                 {"TDeeper", "Dig"}, {"IScan", "Look"}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Owner + "." + C.Member);
        const std::string Owner = IdOfType(Xml, C.Owner);
        const std::vector<std::string> Id =
            XPathValues(Xml, "/Items/Item[Name='" + C.Member + "' and OwnerTypeID='" + Owner + "']/@id");
        ASSERT_EQ(Id.size(), 1u);
        const std::string& Page = Pages.at(Id[0] + ".htm");
        EXPECT_NE(Page.find("<h1>" + C.Owner + "." + C.Member + "</h1>"), std::string::npos) << Page;
        const std::string& OwnerPage = Pages.at(Owner + ".htm");
        EXPECT_NE(AsRead(OwnerPage).find("<a href=\"" + Id[0] + ".htm\">" + C.Member + "</a>"), std::string::npos)
            << OwnerPage;
    }
    EXPECT_EQ(XPathValues(Xml, "/Items/Item[Name='Run']/@id").size(), 1u);
    EXPECT_EQ(XPathValues(Xml, "/Items/Item[Name='Go']/@id").size(), 1u);
    for (const auto& [Name, Page] : Pages) EXPECT_EQ(Page.find("<h1></h1>"), std::string::npos) << Name;
}

// A helper's kind is its own, and its page says whose helper it is.
TEST(ExportTypeFacts, AHelperSaysWhatItHelps) {
    TSiteRun S("typefacts_helpers", kMain);
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build();
    const std::string& Xml = S.Export.Xml;
    const std::map<std::string, std::string> Pages = S.Pages();
    const std::string Scan = IdOfType(Xml, "TScan");
    const struct {
        std::string Helper, Kind, HelpsId, HelpsName, Row;
    } Cases[] = {
        {"TScanHelper", "Class helper", Scan, "", "<a href=\"" + Scan + ".htm\">TScan</a>"},
        {"TIntHelper", "Record helper", "", "Integer", "Integer"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Helper);
        const std::string Record = "/Items/Item[Name='" + C.Helper + "']";
        EXPECT_EQ(XPathValues(Xml, Record + "/TypeName"), std::vector<std::string>{C.Kind});
        EXPECT_EQ(XPathValues(Xml, Record + "/HelpsID"),
                  C.HelpsId.empty() ? std::vector<std::string>{} : std::vector<std::string>{C.HelpsId});
        EXPECT_EQ(XPathValues(Xml, Record + "/HelpsName"),
                  C.HelpsName.empty() ? std::vector<std::string>{} : std::vector<std::string>{C.HelpsName});
        const std::string& Page = Pages.at(IdOfType(Xml, C.Helper) + ".htm");
        EXPECT_NE(AsRead(Page).find("<dt>Type</dt><dd>" + C.Kind + "</dd>"), std::string::npos) << Page;
        EXPECT_NE(AsRead(Page).find("<dt>Helper for</dt><dd>" + C.Row + "</dd>"), std::string::npos) << Page;
    }
}

TEST(ExportTypeFacts, AReferenceInATypesBodyLiesInThatType) {
    testing_export::TExportRun Run(kMain);
    ASSERT_TRUE(Run.Run()) << Run.Driver.Error;
    const std::string& Xml = Run.Xml;
    // FRef: TBad; on line 11, inside TOuter's body; TBaseA as a method's
    // result on line 13 lies in the method's declaration.
    EXPECT_EQ(XPathValues(Xml, "/Items/Item[Name='TBad']/RefBy/Loc[@line='11']/Item/@id"),
              std::vector<std::string>{IdOfType(Xml, "TOuter")});
    const std::vector<std::string> InMake =
        XPathValues(Xml, "/Items/Item[Name='TBaseA']/RefBy/Loc[@line='13']/Item/@id");
    ASSERT_EQ(InMake.size(), 1u);
    EXPECT_EQ(XPathValues(Xml, "/Items/Item[@id='" + InMake[0] + "']/Name"), std::vector<std::string>{"Make"});
    // Past the body, in the interface section's routine declarations, the
    // routines hold their lines.
    for (const std::string& Id : XPathValues(Xml, "/Items/Item[Name='TBaseA']/RefBy/Loc/Item/@id"))
        EXPECT_NE(Id, IdOfType(Xml, "TOuter"));
}

TEST(ExportTypeFacts, AnInterfacesAncestorIsItsOwner) {
    testing_export::TExportRun Run(kMain);
    ASSERT_TRUE(Run.Run()) << Run.Driver.Error;
    const std::string& Xml = Run.Xml;
    EXPECT_EQ(XPathValues(Xml, "/Items/Item[Name='IB']/OwnerTypeID"), std::vector<std::string>{IdOfType(Xml, "IA")});
    EXPECT_EQ(XPathValues(Xml, "/Items/Item[Name='IB']/InheritsID | /Items/Item[Name='IB']/InheritsName"),
              std::vector<std::string>{});
    // A class keeps its ancestry.
    EXPECT_EQ(XPathValues(Xml, "/Items/Item[Name='TOuter']/InheritsName"), std::vector<std::string>{"TObject"});

    // On the pages the ancestor is what the interface inherits from, never
    // a type it is a member of.
    TSiteRun S("typefacts_interfaces", kMain);
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build();
    const auto& Types = *S.Export.Driver.Handler->Globals().AllIds().TypesList;
    const std::string IA = S.Export.Ids.FindId(Types.FindByNameKey(S.Export.Driver.Handler->Globals().StringTable(), "IA"));
    const std::string IB = S.Export.Ids.FindId(Types.FindByNameKey(S.Export.Driver.Handler->Globals().StringTable(), "IB"));
    const std::string Page = ReadFileBytes(S.Site + IB + ".htm");
    EXPECT_NE(Page.find("<h1>IB</h1>"), std::string::npos) << Page;
    EXPECT_NE(AsRead(Page).find("<dt>Inherits from</dt><dd><a href=\"" + IA + ".htm\">IA</a></dd>"), std::string::npos) << Page;
    EXPECT_EQ(Page.find("Member of"), std::string::npos) << Page;
    // IA's members: none (IB is listed where it refers to IA, not as a member).
    const std::string Ancestor = ReadFileBytes(S.Site + IA + ".htm");
    const std::size_t Members = Ancestor.find("<h2>Members</h2>");
    ASSERT_NE(Members, std::string::npos) << Ancestor;
    EXPECT_EQ(Ancestor.substr(Members, Ancestor.find("<h2>", Members + 4) - Members).find(">IB</a>"), std::string::npos)
        << Ancestor;
    const std::string Module = S.Pages()[testing_site::PageHeaded(S.Pages(), "Facts")];
    EXPECT_NE(Module.find("<a href=\"" + IB + ".htm\""), std::string::npos) << Module;
}

TEST(ExportTypeFacts, PagesShowAnIndexedPropertysElementType) {
    TSiteRun S("typefacts_pages", kMain);
    ASSERT_TRUE(S.Prepare()) << S.Export.Driver.Error;
    S.Build();
    int Properties = 0;
    for (const auto& [Name, Page] : S.Pages()) {
        if (Page.find("<h1>TOuter.Strs</h1>") == std::string::npos && Page.find("<h1>TList2&lt;T&gt;.Items</h1>") == std::string::npos)
            continue;
        ++Properties;
        EXPECT_EQ(Page.find("Array (static)"), std::string::npos) << Name;
    }
    EXPECT_EQ(Properties, 2);
    // The "In" column of the reference in TOuter's body names TOuter.
    const std::string Bad = S.Export.Ids.FindId(
        S.Export.Driver.Handler->Globals().AllIds().TypesList->FindByNameKey(S.Export.Driver.Handler->Globals().StringTable(), "TBad"));
    const std::string Outer = S.Export.Ids.FindId(
        S.Export.Driver.Handler->Globals().AllIds().TypesList->FindByNameKey(S.Export.Driver.Handler->Globals().StringTable(), "TOuter"));
    const std::string Page = ReadFileBytes(S.Site + Bad + ".htm");
    EXPECT_NE(Page.find("#L11>11</a><td><a href=" + Outer + ".htm>TOuter</a>"), std::string::npos)
        << Page;
}

}  // namespace
}  // namespace orl
