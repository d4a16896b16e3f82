// Each identifier of a listing links to the element it names where it
// stands: names alike on one line each to their own, calls of virtual,
// abstract and overloaded methods to the method called, a declaration to
// what it declares, in the spelling of the source.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "docwriter/base/NElementIds.h"
#include "docwriter/listings/NSiteBui_Source.h"
#include "foundation/Virelan.FileUtils.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "tests/analysis/DriverTestSupport.h"
#include "tests/docwriter/DocwriterTestSupport.h"
#include "tests/docwriter/ListedUnit.h"
#include "tests/docwriter/ListingLineCheck.h"

namespace orl {
namespace {

using testing_docwriter::kDocwriterFixtures;
using testing_docwriter::WellFormedError;
using testing_docwriter::WithoutOperatorSpans;

constexpr char kBindingModule[] = "Binding";
const std::string kBinding = kDocwriterFixtures + "listing/links/Binding.pas";

// The unit listed once; links name the element's owner and name
// ("TB.Port"), so a line's links can be read off its text.
class ListingBinding : public testing_docwriter::TListedUnitTest<kBinding, kBindingModule> {};

TEST_F(ListingBinding, ListsEveryLineAsItsSourceLine) {
    EXPECT_EQ(WellFormedError(Listed->Html), "");
    const auto check = testing_listing::CheckListing(Listed->Html, testing_listing::SourceLinesOf(ReadFileBytes(kBinding)));
    EXPECT_EQ(check.Differing, 0u) << (check.Samples.empty() ? "" : check.Samples.front());
}

// Per line, every identifier in order with the element it links to.
TEST_F(ListingBinding, EachIdentifierLinksToTheElementItNamesWhereItStands) {
    struct TCase {
        int Line;
        std::vector<std::string> Identifiers;
        const char* Why;
    };
    const TCase cases[] = {
        // Names alike on one line.
        {57, {"-A", "TA.Port@12:Port", "-Port"}, "a member after the dot, the parameter without"},
        {58, {"-A", "TA.Host@11:Host", "TB.FHost@17:FHost"}, "a field of the method's own class"},
        {104, {"-Len", "-R", "TRec.Len@41:Len"}, "the local, then the record's field"},
        {46, {"TBlobRec.blob@46:blob", "Blob@44:Blob"}, "the field declared, then its type"},
        // Calls of virtual, abstract and overloaded methods.
        {75, {"TBase.DoAbstract@27:DoAbstract"}, "an abstract method called in its class"},
        {76, {"TBase.DoVirtual@28:DoVirtual"}, "a virtual method called in its class"},
        {102, {"-B", "TBase.DoAbstract@27:DoAbstract"}, "an abstract method called through a variable"},
        {77, {"TBase.Over@30:Over"}, "the overload of an Integer"},
        {78, {"TBase.Over@31:Over"}, "the overload of a string"},
        {105, {"-B", "TBase.Over@30:Over", "-Len"}, "an overload called through a variable"},
        {192, {"-Result", "-Pack", "TPack.Next@183:Next", "-V", "-Pack", "TPack.Next@184:Next", "-P", "-V"},
         "abstract overloads called through a variable"},
        {271, {"TCipher.DoEncode@238:DoEncode"}, "an abstract method called in a descendant's method"},
        {278, {"TCipher@236:TCipher", "-C", "TCipher.DoEncode@238:DoEncode"}, "an abstract method through a cast"},
        {279, {"AnyCipher@274:AnyCipher", "TCipher.DoEncode@238:DoEncode"},
         "an abstract method through a function's result"},
        {280, {"-List", "TCipher.DoEncode@238:DoEncode"}, "an abstract method through an array element"},
        {266, {"-Result", "TCipher.FPaddingClass@237:FPaddingClass", "TPadding.AddPadding@230:AddPadding", "-S"},
         "an abstract class method through a class reference field, not its override"},
        {342, {"TCipher2.FPadding@335:FPadding", "TPadding.AddPadding@230:AddPadding", "-S"},
         "the same in a call's arguments on the line after its name"},
        {285, {"-Result", "TProviderClass@248:TProviderClass", "-C", "TProvider.Create@246:Create"},
         "an abstract constructor through a cast to a class reference"},
        {292, {"-Result", "TNodeClass@249:TNodeClass", "-Self", "-ClassType", "TNode.Create@251:Create"},
         "a constructor through a class reference declared before its class"},
        {302, {"-Result", "-Cur", "TFormat.GetIdent@255:GetIdent", "TFormatClass@257:TFormatClass", "-Found",
               "TFormat.GetIdent@255:GetIdent"},
         "a class method through a class reference variable and cast"},
        {329, {"-Result", "TIntPackage.GetNext@321:GetNext", "-V"},
         "an abstract overload called from a class that overrides it: the override"},
        {330, {"TPackage.GetNext@318:GetNext", "-P", "-V"}, "the same called as inherited: the ancestor's"},
        // Inside with, a name of the object the with statement opens is
        // that object's class's method, not the override of the class
        // whose method the with statement stands in.
        {400, {"TFrameBase.LoadFromFile@385:LoadFromFile", "-Name", "-False"},
         "an abstract method of a cast's class opened by with"},
        {402, {"TFrameBase.Repaint@386:Repaint"}, "an abstract method of a function's result opened by with"},
        {404, {"TViewFrame.LoadFromFile@391:LoadFromFile", "-Name", "-True"}, "the same after the with statement"},
        // And an override of the cast's class, below the class whose method
        // holds the with statement, is the one called.
        {423, {"TClipEl@414:TClipEl", "-El", "TClipEl.GetPaths@415:GetPaths"}, "an override of a cast's class opened by with"},
        {426, {"TClipEl.GetPaths@415:GetPaths"}, "the same in a with block"},
        {427, {"-Other", "TPathEl.GetPaths@411:GetPaths"}, "through a variable inside the with block"},
        {429, {"TPathEl.GetPaths@411:GetPaths"}, "the method's own class's after the with statement"},
        // A function's name set as its result in its own body.
        {307, {"TFixedStream.Write@259:Write", "-Size"}, "a method named like a System routine"},
        {312, {"Twice@310:Twice", "-N"}, "a plain function"},
        // Declarations, spellings and methods named like directive words.
        {55, {"-Len", "-Integer"}, "a local's declaration"},
        {20, {"TB.Assign@20:Assign", "-A", "TA@6:TA", "-Port", "-Integer"}, "a parameter named like a property"},
        {53, {"-TB", "TB.Assign@20:Assign", "-A", "TA@6:TA", "-Port", "-Integer"}, "the same in the heading"},
        {59, {"-len", "-Port"}, "a local as the source spells it"},
        {103, {"-B", "TBase.DoVirtual@28:dovirtual"}, "a link as the source spells it"},
        {21, {"TB.Write@21:Write", "-S"}, "a method named Write declared in its class"},
        {60, {"TB.Write@21:Write", "-A", "TA.Host@11:Host"}, "a method named Write called"},
        {64, {"-TB", "TB.Write@21:Write", "-S"}, "a method named Write implemented"},
        // Directive words named as parameters and locals, and used as directives.
        {119, {"TFinder.Find@119:Find", "-S", "-index", "-Integer", "-Integer"}, "a parameter named index"},
        {122, {"-TFinder", "TFinder.Find@119:Find", "-S", "-index", "-Integer", "-Integer"},
         "the same in a class method's heading in code"},
        {124, {"-read", "-Integer"}, "a class method's local named read"},
        {126, {"-read", "-index"}, "both used"},
        {133, {"TIndexed.Item@133:Item", "-Integer", "TIndexed.Get@132:Get"}, "index and read directives after it"},
        {144, {"IShape.Side@144:Side", "-Integer", "IShape.GetSide@143:GetSide"}, "read in an interface"},
        // A property read through a field's field.
        {352, {"TCached.Kind@352:Kind", "-Integer", "TCached.FCache@351:FCache", "TCacheRec.Kind@347:Kind"},
         "the property declared, reading its field's field"},
        {360, {"-Result", "TCached.Kind@352:Kind", "-Result"}, "the property read through a variable"},
        {361, {"-Result", "TCached.Mode@353:Mode", "-Result", "TCached.Kind@352:Kind"},
         "one written and one read through a variable"},
        {362, {"-Result", "TCached.Mode@353:Mode", "TCached.Kind@352:Kind"}, "the same in a with statement"},
        // A member after a cast and a dereference named like a local.
        {378, {"-Y", "PVertex@372:PVertex", "-P", "TVertex.Pt@370:Pt", "TPt.Y@367:Y"}, "after ^."},
        {379, {"-x", "PVertex@372:PVertex", "-P", "TVertex.Pt@370:Pt", "TPt.X@367:X", "-y"}, "after ) and a dot"},
        {380, {"-y", "TVertex@369:TVertex", "-P", "TVertex.Pt@370:Pt", "TPt.Y@367:Y"}, "after a cast of P^"},
    };
    for (const TCase& c : cases) EXPECT_EQ(Identifiers(c.Line), c.Identifiers) << c.Line << ": " << c.Why << "\n" << Line(c.Line);
}

// A local element has no page: where it is used it carries the identity of
// its declaration, a field of a local record through a variable too, a
// label where a goto names it and where it is placed.
TEST_F(ListingBinding, LocalsWithoutPagesCarryTheIdentityOfTheirDeclaration) {
    auto idOf = [](int N, const std::string& Name) {
        std::smatch m;
        const std::string line = Line(N);
        const std::regex id("ID=\"I([0-9]+)\">" + Name + "<");
        return std::regex_search(line, m, id) ? m[1].str() : std::string("none");
    };
    struct TCase {
        int Declared, Used;
        const char* Name;
    };
    const TCase cases[] = {{100, 104, "Len"}, {110, 114, "L"}, {111, 114, "Count"}, {173, 177, "Again"},
                           {173, 175, "Again"}};
    for (const TCase& c : cases) {
        EXPECT_NE(idOf(c.Declared, c.Name), "none") << c.Name << "\n" << Line(c.Declared);
        EXPECT_EQ(idOf(c.Used, c.Name), idOf(c.Declared, c.Name)) << c.Name << "\n" << Line(c.Used);
    }
}

// After a dot a name is a member of what stands before it, never a local or
// parameter of that name on the line (Pos.X beside a parameter X), also where
// that member is unknown; the names without a dot keep their locals.
TEST_F(ListingBinding, ANameAfterADotIsNoLocalOfTheLine) {
    // The names of a line in order, "X#" for one with a local's identity:
    // those after a dot, and those that are not.
    auto names = [](const std::string& Line, bool AfterDot) {
        static const std::regex name(R"((\.?)<span class="Id"( ID="I[0-9]+")?>([^<]*)</span>)");
        std::vector<std::string> found;
        for (auto it = std::sregex_iterator(Line.begin(), Line.end(), name); it != std::sregex_iterator(); ++it)
            if ((*it)[1].length() == (AfterDot ? 1 : 0)) found.push_back((*it)[3].str() + ((*it)[2].matched ? "#" : ""));
        return found;
    };
    struct TCase {
        int Line;
        std::vector<std::string> AfterDot, Others;
    };
    const TCase cases[] = {
        {159, {"X", "Y"}, {"Abs", "X#", "Pos#", "Pos#"}},
        {160, {"X", "Y"}, {"X#", "Pos#", "Pos#", "Y#"}},
        {161, {"X"}, {"Y#", "Target#"}},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(names(Line(c.Line), true), c.AfterDot) << Line(c.Line);
        EXPECT_EQ(names(Line(c.Line), false), c.Others) << Line(c.Line);
    }
}

// A name after a dot is a member, never a local of the same name
// (utf8 := TEncoding.UTF8.GetBytes(S)), though the local has a reference on
// the line and the type before the dot is unknown.
TEST_F(ListingBinding, ANameAfterADotIsNoLocal) {
    const std::string line = Line(168);
    std::smatch local, member;
    ASSERT_TRUE(std::regex_search(line, local, std::regex("ID=\"I([0-9]+)\">utf8<"))) << line;
    EXPECT_FALSE(std::regex_search(line, member, std::regex("ID=\"I" + local[1].str() + "\">UTF8<"))) << line;
    EXPECT_EQ(Identifiers(168), (std::vector<std::string>{"-utf8", "-TEncoding", "-UTF8", "-GetBytes", "-S"})) << line;
}

// A member after a dot is never a local or parameter of the routine, also
// where what it is a member of is unknown and a local shares its name.
TEST_F(ListingBinding, AMemberAfterADotIsNoLocalOfItsName) {
    auto ids = [](int N, const std::string& Name) {
        const std::string line = Line(N);
        const std::regex id("<span class=\"Id\"( ID=\"I[0-9]+\")?>" + Name + "<");
        std::string found;
        for (auto it = std::sregex_iterator(line.begin(), line.end(), id); it != std::sregex_iterator(); ++it)
            found += (*it)[1].matched ? "I" : "-";
        return found;
    };
    EXPECT_EQ(ids(151, "guid"), "I") << Line(151);
    EXPECT_EQ(ids(151, "Guid"), "-") << Line(151);
    EXPECT_EQ(ids(152, "Name"), "-") << Line(152);
    EXPECT_EQ(ids(152, "name"), "II") << Line(152);
}

// A name after a dot is a member, never a local of the same name used on
// the line, also where the member's type is unknown (LongRec(W).Hi := Hi).
TEST_F(ListingBinding, ANameAfterADotIsNoLocalUsedOnTheLine) {
    const std::string line = Line(199);
    const std::regex local("ID=\"I([0-9]+)\">Hi<");
    const std::string declared = Line(197);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(declared, m, local)) << declared;
    const std::string id = m[1].str();
    EXPECT_NE(line.find(".<span class=\"Id\">Hi</span> := <span class=\"Id\" ID=\"I" + id + "\">Hi</span>"),
              std::string::npos)
        << line;
}

// The name after inherited whose ancestor is unknown links to nothing, not
// to a namesake of the unit (an enumeration constant Clear); nor does a
// member of a class reference fall back to the method's own class.
TEST_F(ListingBinding, AMemberOfWhatIsUnknownLinksToNoNamesake) {
    EXPECT_EQ(Identifiers(217), (std::vector<std::string>{"-Clear"})) << Line(217);
    EXPECT_EQ(Identifiers(225), (std::vector<std::string>{"-Result", "TClassList.Items@211:Items", "-Idx", "-Create"}))
        << Line(225);
}

// A line read for a document (the given values of an enumeration) is read
// from its file also when no listing has read that file before.
TEST_F(ListingBinding, ASourceLineIsReadFromAFileNotYetRead) {
    TAbsElement* module = Listed->Run->Handler->Globals().AllIds().ModulesList->FindByNameKey(Listed->Run->Handler->Globals().StringTable(), "Binding");
    ASSERT_NE(module, nullptr);
    TElementIds ids;
    TSourceExcerptOptions options;
    TSiteSourceExcerpts excerpts(*Listed->Run->Handler, options, {}, &ids);
    EXPECT_EQ(excerpts.SourceLineOf(module->DeclarationBeginsLoc()), "unit Binding;");
    EXPECT_EQ(excerpts.SourceLineOf(module->DeclarationBeginsLoc()), "unit Binding;");
}

}  // namespace
}  // namespace orl
