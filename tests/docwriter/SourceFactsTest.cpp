// The facts of pages as the source states them, for code written the way
// libraries write it: ancestors named with their unit, fields of subranges
// and sets written in place, generic instances, declarations over several
// lines, banners and rulers around comments, enumerations with comments on
// their lines, class constants, overloads of overridden methods, constants
// of literal arithmetic and references in operators.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/docwriter/DocwriterTestSupport.h"
#include "tests/docwriter/SiteTestSupport.h"

using namespace orl;
using namespace orl::testing_site;

namespace {

const std::string kFixture = testing_docwriter::kDocwriterFixtures + "sourcefacts/SourceFacts.dpr";

constexpr char kSiteName[] = "sourcefacts";

class SourceFacts : public TBothModesSiteTest<kFixture, kSiteName> {
protected:
    static std::string IdOf(const std::string& Heading, const TSite& S = *Plain) {
        const std::vector<std::string> Names = PagesHeaded(S, Heading);
        return Names.size() == 1 ? Names.front() : "(" + std::to_string(Names.size()) + " pages of " + Heading + ")";
    }
    // The page of the one element headed so, whose kind line reads Kind
    // when one is given (a field and the type the run made for it share a
    // heading).
    static std::string Page(const std::string& Heading, const TSite& S = *Plain, const std::string& Kind = {}) {
        std::vector<std::string> Names = PagesHeaded(S, Heading);
        if (!Kind.empty())
            std::erase_if(Names, [&](const std::string& N) {
                return S.Pages.at(N).find("<p class=\"kind\">" + Kind + "</p>") == std::string::npos;
            });
        EXPECT_EQ(Names.size(), 1u) << Heading;
        return Names.size() == 1 ? S.Pages.at(Names.front()) : std::string();
    }
    // A fact's description as shown ("Type", "Inherits from"), "(none)"
    // without the fact.
    static std::string Fact(const std::string& P, const std::string& Term) {
        const std::regex Dd("<dt>" + Term + "(?:</dt>)?<dd[^>]*>(.*?)(?=</dd>|<dt>|</dl>)");
        std::smatch M;
        if (!std::regex_search(P, M, Dd)) return "(none)";
        return Trimmed(ShownText("<h1>" + M[1].str()));
    }
    // The page a fact's description links to.
    static std::string FactLink(const std::string& P, const std::string& Term) {
        const std::regex Dd("<dt>" + Term + "(?:</dt>)?<dd[^>]*><a href=\"?([^\" >]+)");
        std::smatch M;
        return std::regex_search(P, M, Dd) ? M[1].str() : "(no link)";
    }
    static std::string Declaration(const std::string& P) {
        const std::regex Decl("<pre class=\"Code decl\">([\\s\\S]*?)</pre>");
        std::smatch M;
        if (!std::regex_search(P, M, Decl)) return "(no declaration)";
        std::string Text = std::regex_replace(M[1].str(), std::regex("<[^>]*>"), "");
        Text = std::regex_replace(Text, std::regex("\r"), "");
        Text = std::regex_replace(Text, std::regex("^\n+|\n+$"), "");
        return std::regex_replace(Text, std::regex("&lt;"), "<");
    }
    static std::string Description(const std::string& P) {
        const std::size_t From = P.find("<div class=\"comment\">");
        if (From == std::string::npos) return {};
        const std::size_t To = P.find("<h2>Declaration</h2>", From);
        return Trimmed(ShownText("<h1>" + P.substr(From, To - From)));
    }
    static std::string Trimmed(std::string T) {
        while (!T.empty() && T.front() == ' ') T.erase(0, 1);
        while (!T.empty() && T.back() == ' ') T.pop_back();
        return T;
    }
};

// An ancestor named with the unit it comes from, a unit without source
// here, is the class of that name, not a class named as the unit's first
// part; so is an interface of the list and the class of a class reference.
TEST_F(SourceFacts, AncestorsNamedWithTheirUnitAreThatUnitsClasses) {
    EXPECT_EQ(Fact(Page("TShapeMenu"), "Inherits from"), "TPopupMenu");
    EXPECT_EQ(Fact(Page("TShapeLines"), "Inherits from"), "TStringList");
    const std::string& Xml = Plain->Run->Export.Xml;
    for (const char* Unit : {"Vcl", "System", "Classes", "Menus"}) {
        EXPECT_EQ(Xml.find(std::string("<InheritsName>") + Unit + "<"), std::string::npos) << Unit;
        EXPECT_EQ(Xml.find(std::string("<OwnerTypeName>") + Unit + "<"), std::string::npos) << Unit;
    }
}

// A subrange or set written as a field's or variable's type is named by its
// kind, as a declared subrange or set type is; none is of an unknown kind.
// A type nested in a class outside the run is named by its own name, not
// by its class's or its unit's.
TEST_F(SourceFacts, SubrangesAndSetsWrittenInPlaceAreNamed) {
    const struct {
        const char* Heading;
        const char* Kind;
        const char* Type;
    } Cases[] = {
        {"TShape.FLevel", "Field", "Subrange"},     {"TShape.FSides", "Field", "Subrange"},
        {"TShape.FKinds", "Field", "Set"},          {"TShape.FButtons", "Field", "Set"},
        {"GlobalLevel", "Variable", "Subrange"},    {"GlobalKinds", "Variable", "Set"},
        {"TShape.FCorner", "Field", "TCorner"},     {"TShape.FItems", "Field", "Array (static)"},
        // Types nested in classes of units without source.
        {"TShape.FAlign", "Field", "TAlignKind"},   {"TShape.FMenuKind", "Field", "TMenuKind"},
        // Properties of types nested in their own class or another, named
        // with the class or not, as fields of them are.
        {"TShapeLocal.State", "Property", "TState"},       {"TShapeLocal.PlainState", "Property", "TState"},
        {"TShapeLocal.Corner", "Property", "TCorner"},     {"TShapeLocal.TInner.Kind", "Property", "TState"},
        {"TShapeLocal.TInner.FKind", "Field", "TState"},   {"TShapePoint.Axis", "Property", "TAxis"},
        {"TShapePoint.FAxis", "Field", "TAxis"},
        // A nested type with its class before a hint directive.
        {"LastCorner", "Variable", "TCorner"},             {"LastAxis", "Variable", "TAxis"},
    };
    for (const auto& C : Cases) EXPECT_EQ(Fact(Page(C.Heading, *Plain, C.Kind), "Type"), C.Type) << C.Heading;
    // And link their type's page.
    EXPECT_EQ(FactLink(Page("TShapeLocal.State"), "Type"), IdOf("TShapeLocal.TState"));
    EXPECT_EQ(FactLink(Page("TShapeLocal.TInner.Kind"), "Type"), IdOf("TShapeLocal.TState"));
    EXPECT_EQ(FactLink(Page("TShapePoint.Axis"), "Type"), IdOf("TShapePoint.TAxis"));
    for (const auto& [Name, P] : Plain->Pages) EXPECT_EQ(P.find("(unknown)"), std::string::npos) << Name;
}

// A property of a type named with its class keeps the specifiers after
// it, and a read specifier naming a record's field reads that field.
TEST_F(SourceFacts, APropertyOfATypeNamedWithItsClassKeepsItsSpecifiers) {
    const std::string Saved = Page("TShapeLocal.Saved");
    EXPECT_EQ(Fact(Saved, "Type"), "TState");
    EXPECT_EQ(Fact(Saved, "Directives"), "Read, Write");
    EXPECT_EQ(Fact(Page("TShapeLocal.State"), "Directives"), "Read");
    const std::string Refs = ShownSection(ShownText(Page("TShapeLocal.TSaved.State")), "Referenced", "");
    EXPECT_NE(Refs.find("Shapes.Groups 53 TShapeLocal"), std::string::npos) << Refs;
}

// A field, function or property of a generic instance names the instance,
// its arguments as its declaration writes them (one instance spelt two
// ways is named each way), and links the generic's page; so does a use
// inside a generic whose arguments are all type parameters, which makes
// no instance.
TEST_F(SourceFacts, GenericInstancesAreNamedAsDeclaredAndLinkTheirGeneric) {
    const std::string Generic = IdOf("IShapeMap&lt;TKey,TValue&gt;");
    const struct {
        const char* Heading;
        const char* Type;
    } Cases[] = {
        {"TShapeIndex.fPrimaryKeys", "IShapeMap<string, Boolean>"},
        {"TShapeIndex.Keys", "IShapeMap<string, Boolean>"},
        {"TShapeIndex.fNames", "IShapeMap<Integer, TShapeStack<string>>"},
        {"TObjectShapeStack&lt;T&gt;.Groups", "IShapeMap<Integer, TShapeStack<T>>"},
        {"TShapeGroups.fTight", "IShapeMap<string, boolean>"},
        {"TShapeGroups.fWide", "IShapeMap<UnicodeString, Boolean>"},
        {"TShapeGroups.Lookup", "IShapeMap<string, TShapeStack<Integer>>"},
        {"TShapePairs&lt;T&gt;.FPairs", "IShapeMap<T, T>"},
        {"TShapePairs&lt;T&gt;.Pairs", "IShapeMap<T, T>"},
        {"TShapePairs&lt;T&gt;.FIndex", "IShapeMap<T, TShapeStack<T>>"},
    };
    for (const auto& C : Cases) {
        const std::string P = Page(C.Heading);
        EXPECT_EQ(Fact(P, "Type"), C.Type) << C.Heading;
        EXPECT_EQ(FactLink(P, "Type"), Generic) << C.Heading;
    }
    // A generic without source here is named so too, without a link.
    const std::string Outside = Page("TShapeGroups.fOutside");
    EXPECT_EQ(Fact(Outside, "Type"), "TDictionary<string, TShapeStack<string>>");
    EXPECT_EQ(FactLink(Outside, "Type"), "(no link)");
}

// A declaration is shown whole: a property's specifiers and a method's
// directives on the lines after its first, a routine of the implementation
// alone whose parameters begin on the line after its name, which is where
// it is declared.
TEST_F(SourceFacts, DeclarationsOverSeveralLinesAreShownWhole) {
    const struct {
        const char* Heading;
        const char* Declaration;
    } Cases[] = {
        {"TShape.Sides", "property Sides[Index: Integer]: Integer read GetSide\n  write SetSide; default;"},
        {"TShape.Scale", "procedure Scale(Factor: Integer);\n  inline; deprecated;"},
        {"Track", "procedure Track\n  (Amount: Integer;\n   Weight: Integer);"},
    };
    for (const auto& C : Cases) EXPECT_EQ(Declaration(Page(C.Heading)), C.Declaration) << C.Heading;
    const std::string Track = Page("Track");
    EXPECT_NE(Track.find("Declared at <a href=\"" + IdOf("Shapes.Core") + "#L102\">line 102</a>"), std::string::npos)
        << Track;
}

// A banner above an element's comment is no part of it, and a ruler is no
// description text anywhere in it, whichever comment type is read; a
// comment written inside rulers is the element's own.
TEST_F(SourceFacts, BannersAndRulersAreNoDescription) {
    const struct {
        const char* Heading;
        const char* Description;
    } Cases[] = {
        {"RoundIt", "Rounds a value to the nearest whole number."},
        {"AddIt", "Adds two numbers."},
        {"JoinIt", "Joins two strings. Either may be empty."},
    };
    for (const auto& C : Cases) EXPECT_EQ(Description(Page(C.Heading)), C.Description) << C.Heading;
    // An XML comment below a banner, a ruler inside its remarks.
    const std::string Measure = ShownText(Page("MeasureIt", *Tags));
    EXPECT_NE(Measure.find("MeasureIt Measures a shape."), std::string::npos) << Measure;
    EXPECT_NE(Measure.find("Slow for large shapes."), std::string::npos) << Measure;
    for (const char* Banner : {"MEASURES", "=====", "-----"}) EXPECT_EQ(Measure.find(Banner), std::string::npos) << Measure;
    // Nor does the summary of the module's table of routines hold it.
    const std::string Module = ShownSection(ShownText(Page("Shapes.Core")), "Declarations", "Source");
    EXPECT_NE(Module.find("RoundIt Function Rounds a value"), std::string::npos) << Module;
    EXPECT_NE(Module.find("JoinIt Function Joins two strings. Either may be empty."), std::string::npos) << Module;
}

// An enumeration and its first value keep their own comments: the one
// above the type is the type's; the one after the first value, on the
// type's first line, is the value's.
TEST_F(SourceFacts, AnEnumerationAndItsFirstValueKeepTheirComments) {
    const struct {
        const char* Heading;
        const char* Description;
    } Cases[] = {
        {"TBorder", "The borders of a box."}, {"TBorder.bTop", ""},          {"TBorder.bLeft", ""},
        {"TEdge", ""},                        {"TEdge.eTop", "The top edge"}, {"TEdge.eBottom", "The bottom edge"},
        {"TSide", ""},                        {"TSide.sLeft", "The left side"},
    };
    for (const auto& C : Cases) EXPECT_EQ(Description(Page(C.Heading)), C.Description) << C.Heading;
}

// A class's constants are members of their section's visibility, on their
// pages and in the class's members table.
TEST_F(SourceFacts, ClassConstantsCarryTheirSectionsVisibility) {
    EXPECT_EQ(Fact(Page("TShape.MaxSides"), "Visibility"), "Public");
    EXPECT_EQ(Fact(Page("TShape.Tolerance"), "Visibility"), "Protected");
    EXPECT_EQ(Fact(Page("TShape.MaxSides"), "Scope"), "(none)");
    const std::string Members = ShownSection(ShownText(Page("TShape")), "Members", "Referenced");
    EXPECT_NE(Members.find("MaxSides Constant Public"), std::string::npos) << Members;
    EXPECT_NE(Members.find("Tolerance Constant Protected"), std::string::npos) << Members;
}

// An override links the inherited virtual method of its parameter list
// (its types maybe named otherwise), not an overload of the name with
// another, and the overridden method lists only its own overrides.
TEST_F(SourceFacts, OverridesLinkTheMethodOfTheirParameterList) {
    const std::string Stack = "TShapeStack&lt;T&gt;", Objects = "TObjectShapeStack&lt;T&gt;";
    // Of a name's overloads, the one whose declaration is given.
    const auto Overload = [&](const std::string& Heading, const std::string& Declared) {
        for (const std::string& Name : PagesHeaded(*Plain, Heading))
            if (Declaration(Plain->Pages.at(Name)) == Declared) return Name;
        return std::string("(no page)");
    };
    const std::string Create = Overload(Stack + ".Create", "constructor Create; overload; virtual;");
    const std::string ClearKeep = Overload(Stack + ".Clear", "procedure Clear(Keep: Integer); overload; virtual;");
    const std::string Clear = Overload(Stack + ".Clear", "procedure Clear; overload; virtual;");
    EXPECT_EQ(FactLink(Page(Objects + ".Create"), "Overrides"), Create);
    EXPECT_EQ(FactLink(Page(Objects + ".Clear"), "Overrides"), ClearKeep);
    EXPECT_EQ(FactLink(Page(Objects + ".Push"), "Overrides"), IdOf(Stack + ".Push"));
    // Parameters of two names of one type.
    EXPECT_EQ(FactLink(Page(Objects + ".Rename"), "Overrides"), IdOf(Stack + ".Rename"));
    EXPECT_EQ(FactLink(Plain->Pages.at(ClearKeep), "Overridden by"), IdOf(Objects + ".Clear"));
    EXPECT_EQ(Fact(Plain->Pages.at(Clear), "Overridden by"), "(none)");
}

// A constant of literal arithmetic is of the type its value needs, as the
// compiler types it, not of its first literal's; a quotient is a real.
TEST_F(SourceFacts, ConstantsOfLiteralArithmeticAreTypedByTheirValue) {
    const struct {
        const char* Heading;
        const char* Type;
    } Cases[] = {
        {"Flag20", "Signed 32-bit Integer"},   {"BlockBits", "Signed 16-bit Integer"},
        {"HighMask", "Unsigned 32-bit Integer"}, {"Ratio", "Float"},
        {"Small", "Signed 8-bit Integer"},
    };
    for (const auto& C : Cases) EXPECT_EQ(Fact(Page(C.Heading), "Type"), C.Type) << C.Heading;
}

// A reference in the body of a class operator is in that operator.
TEST_F(SourceFacts, ReferencesInAnOperatorAreInTheOperator) {
    const std::string Added = ShownText(Page("Added"));
    EXPECT_NE(Added.find("Referenced Module Line In Shapes.Lists 107 TVector.Add"), std::string::npos) << Added;
    const std::string X = ShownSection(ShownText(Page("TVector.X")), "Referenced", "");
    EXPECT_NE(X.find("105 TVector.Add"), std::string::npos) << X;
}

}  // namespace
