// Each occurrence of a name in a listing links the element the parser found
// there: names of one spelling on a line each to their own declaration, and
// a name at the end of a line on its own line, not on the next token's.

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

constexpr char kOccurrencesModule[] = "Occurrences";
const std::string kOccurrences = kDocwriterFixtures + "listing/links/Occurrences.pas";
constexpr char kSameNamedModule[] = "SameNamedAncestors";
const std::string kSameNamed = kDocwriterFixtures + "listing/links/SameNamedAncestors.pas";

// The unit listed once; a link names the element's owner, name and
// declaration line ("TItem.Kind@9").
class ListingOccurrences : public testing_docwriter::TListedUnitTest<kOccurrences, kOccurrencesModule> {};

TEST_F(ListingOccurrences, ListsEveryLineAsItsSourceLine) {
    const auto check =
        testing_listing::CheckListing(Listed->Html, testing_listing::SourceLinesOf(ReadFileBytes(kOccurrences)));
    EXPECT_EQ(check.Differing, 0u) << (check.Samples.empty() ? "" : check.Samples.front());
}

// Names of one spelling on a line: each occurrence links the element the
// parser found at its column.
TEST_F(ListingOccurrences, EachOccurrenceLinksItsOwnDeclaration) {
    struct TCase {
        int Line;
        std::vector<std::string> Identifiers;
        const char* Why;
    };
    const TCase cases[] = {
        {50, {"-A", "TEntry.Kind@15:Kind", "-I", "TItem.Kind@9:Kind"}, "two fields of two records"},
        {51, {"-I", "TItem.Next@10:Next", "-A", "TEntry.Next@16:Next"}, "the same the other way round"},
        {52, {"-A", "TEntry.Next@16:Next", "-I", "TItem.Next@10:Next", "-A", "TEntry.Next@16:Next"},
         "three of them"},
        {61, {"Add@43:Add", "Add@44:Add", "Add@43:Add"}, "overloads called one after another"},
        {77, {"-C", "TKid@25:TKid", "TKid.Create@29:Create", "TBase@19:TBase", "-C", "TBase.Create@21:Create"},
         "a descendant's constructor, then the one of a typecast"},
        {78, {"TBase@19:TBase", "-C", "TBase.Run@22:Run", "TKid.Run@30:Run"},
         "a virtual method through a typecast, then the class's own"},
        {86, {"TKid.Run@30:Run", "TBase.Run@22:Run"}, "a method, then the one it overrides called inherited"},
        {94, {"-S", "-Position", "Position@90:Position"}, "a member of a type not in the run, then a variable"},
        {95, {"Position@90:Position", "-S", "-Position"}, "the same the other way round"},
        {121, {"TPager.Base@106:Base", "-Pos", "TPager.Pos@105:Pos"}, "a member of a type not in the run, then a property"},
        {122, {"TPager.Pos@105:Pos", "TPager.Base@106:Base", "-Pos"}, "a property, then a member of a type not in the run"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Identifiers(c.Line), c.Identifiers) << c.Line << ": " << c.Why << "\n" << Line(c.Line);
}

// A name that ends its line is a reference on that line, not on the line of
// the token after it: the listing links it there, and the element's
// references name that line.
TEST_F(ListingOccurrences, ANameThatEndsALineIsReferencedOnItsLine) {
    const TIdentifierLists& ids = Listed->Run->Handler->Globals().AllIds();
    auto referencedLines = [&](TIdList* List, const std::string& Name) {
        std::vector<int> lines;
        for (TAbsElement* e : List->Items())
            if (e != nullptr && e->Name() == Name)
                if (const TRefList* refs = static_cast<TAbsBaseElement*>(e)->RefsOrNull())
                    for (const TRef& r : *refs) lines.push_back(Listed->Run->Modules().RealLine(r.Loc));
        return lines;
    };
    struct TCase {
        int Line;
        std::vector<std::string> Identifiers;
        const char* Why;
    };
    const TCase cases[] = {
        {31, {"TKid.Kind@31:Kind", "TKind@6:TKind"}, "a property's type before read on the next line"},
        {33, {"TKid.Other@33:Other", "TKind@6:TKind", "TKid.FKind@27:FKind"}, "a read field before write"},
        {37, {"TKindHelper@37:TKindHelper", "-helper", "TKind@6:TKind"}, "a helped type before private"},
        {80, {"-C"}, "an exception before at"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Identifiers(c.Line), c.Identifiers) << c.Line << ": " << c.Why << "\n" << Line(c.Line);
    EXPECT_EQ(referencedLines(ids.TypesList.get(), "TKind"), (std::vector<int>{9, 15, 27, 31, 33, 37}));
    EXPECT_EQ(referencedLines(ids.FieldsList.get(), "FKind"), (std::vector<int>{32, 33, 34, 79}));
    EXPECT_NE(Line(80).find("ID=\"I"), std::string::npos) << Line(80);
}

// A class declared with its name again after a dot, in its ancestor: the
// later name is the ancestor, never the class (an outside generic of the
// name links nothing), while the name first on the line is the class.
class ListingSameNamedAncestors : public testing_docwriter::TListedUnitTest<kSameNamed, kSameNamedModule> {};

TEST_F(ListingSameNamedAncestors, AnAncestorAfterItsUnitIsNotTheClassDeclared) {
    struct TCase {
        int Line;
        std::vector<std::string> Identifiers;
        const char* Why;
    };
    const TCase cases[] = {
        {13, {"TItem@13:TItem", "-SameNamedAncestors", "TItem@8:TItem"}, "an ancestor of the run"},
        {19, {"TEnumerator@19:TEnumerator", "-Generics", "-Collections", "-TEnumerator", "-T"},
         "an outside generic's name"},
        {35, {"-Result", "TEnumerator@19:TEnumerator", "TEnumerator.Create@21:Create"},
         "the class in code"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Identifiers(c.Line), c.Identifiers) << c.Line << ": " << c.Why << "\n" << Line(c.Line);
}

}  // namespace
}  // namespace orl
