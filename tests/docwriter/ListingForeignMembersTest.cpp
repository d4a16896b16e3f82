// A member of a value whose type is not in the run links to nothing, also
// where a member of the project of the same name stands on the same line
// (FS.DecimalSeparator := FFormat.DecimalSeparator); the project's members
// of the line keep their links. A method of an ancestor not in the run,
// called as inherited, links to nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/docwriter/DocwriterTestSupport.h"
#include "tests/docwriter/ListedUnit.h"
#include "tests/docwriter/ListingLineCheck.h"

namespace orl {
namespace {

using testing_docwriter::kDocwriterFixtures;

constexpr char kForeignModule[] = "ForeignMembers";
const std::string kForeign = kDocwriterFixtures + "listing/links/ForeignMembers.pas";

class ListingForeignMembers : public testing_docwriter::TListedUnitTest<kForeign, kForeignModule> {};

TEST_F(ListingForeignMembers, AMemberOfAForeignValueLinksToNoNamesakeOfTheLine) {
    struct TCase {
        int Line;
        std::vector<std::string> Identifiers;
        const char* Why;
    };
    const TCase cases[] = {
        {38, {"-FS", "-DecimalSeparator", "TConv.FFormat@22:FFormat", "TSetting.DecimalSeparator@12:DecimalSeparator"},
         "the foreign record's field before the project's property"},
        {39, {"-R", "TArea.Left@16:Left", "-Margins", "-Left", "-Margins", "-Top"},
         "the project's field before the foreign record's"},
        {40, {"-R", "TArea.Top@17:Top", "-Margins", "-Top"}, "the same of another field"},
        {41, {"-FS", "-ThousandSeparator", "TConv.FFormat@22:FFormat", "TSetting.DecimalSeparator@12:DecimalSeparator"},
         "a foreign name alone on its line"},
        {42, {"-R", "TArea.Left@16:Left", "-R", "TArea.Top@17:Top", "TConv.FArea@23:FArea", "TArea.Left@16:Left"},
         "the project's fields twice on a line"},
        {43, {"-R", "TArea.Left@16:Left", "-R", "TArea.Left@16:Left", "TConv.Area@26:Area", "TArea.Left@16:Left"},
         "one field three times on a line"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Identifiers(c.Line), c.Identifiers) << c.Line << ": " << c.Why << "\n" << Line(c.Line);
}

// "inherited ReadInteger" inside the method ReadInteger, whose name is set
// as its result elsewhere in its body, calls the ancestor's method: it is
// not the function's result, though the result is set on that line.
constexpr char kInheritedModule[] = "InheritedResult";
const std::string kInherited = kDocwriterFixtures + "listing/links/InheritedResult.pas";

class ListingInheritedResult : public testing_docwriter::TListedUnitTest<kInherited, kInheritedModule> {};

TEST_F(ListingInheritedResult, AnOutsideAncestorsMethodCalledAsInheritedLinksToNothing) {
    struct TCase {
        int Line;
        std::vector<std::string> Identifiers;
        const char* Why;
    };
    const TCase cases[] = {
        {23, {"-Result", "-ReadInteger", "-Name"}, "the ancestor's method, the result set on its line"},
        {26, {"TSettings.ReadInteger@10:ReadInteger", "-Default"}, "the function's name as its result"},
        {31, {"-Result", "-IndexOf", "-S"}, "the same of an override"},
        {32, {"-Result", "TNames.IndexOf@14:IndexOf"}, "its name as its result on its own line"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Identifiers(c.Line), c.Identifiers) << c.Line << ": " << c.Why << "\n" << Line(c.Line);
}

// A unit is read in more than one pass: which name of its spelling on its
// line a reference stands at counts the names of the pass at hand only,
// also where that pass reaches the unit's last line after few names.
constexpr char kShortModule[] = "ShortImplementation";
const std::string kShort = kDocwriterFixtures + "listing/links/ShortImplementation.pas";

class ListingShortImplementation : public testing_docwriter::TListedUnitTest<kShort, kShortModule> {};

TEST_F(ListingShortImplementation, ANameOfTheLastLineLinksOnceEachPassReadIt) {
    EXPECT_EQ(Identifiers(16), (std::vector<std::string>{"TOptions@8:TOptions", "TOptions.Command@10:Command",
                                                         "TCommand@7:TCommand", "None@7:None"}))
        << Line(16);
}

}  // namespace
}  // namespace orl
