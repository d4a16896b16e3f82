// An override whose parameters are instances of generics of units the run
// does not parse, written with the descendant's own arguments
// (IEqualityComparer<TKey> over IEqualityComparer<T>), overrides the
// ancestor's method of that list: its record names the method, whose record
// names it among its overriders; an overload of the name with another list
// (IComparer<T> beside TComparison<T>), or with one it repeats less nearly
// (TEnumerable<T> beside TEnumerable<TPair<T, string>>), is neither.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/PCodElem.h"
#include "tests/docwriter/ExportTestSupport.h"
#include "tests/docwriter/XmlCheck.h"

namespace orl {
namespace {

using testing_xml::XPathValues;

const std::string kFolder = testing_export::kAnalysisFixtures + "overrides/";

// The zero-based line of each {marker} of the unit.
std::map<std::string, int> MarkerLines(const std::string& Path) {
    std::ifstream In(Path);
    std::map<std::string, int> Lines;
    std::string Line;
    for (int N = 0; std::getline(In, Line); ++N)
        for (std::size_t At = Line.find('{'); At != std::string::npos; At = Line.find('{', At + 1))
            if (const std::size_t End = Line.find('}', At); End != std::string::npos && End - At <= 4)
                Lines[Line.substr(At + 1, End - At - 1)] = N;
    return Lines;
}

TEST(ExportOverrides, OverridesOfOutsideGenericInstancesNameTheMethodsOfTheirLists) {
    testing_export::TExportRun Run(kFolder + "Main.dpr");
    ASSERT_TRUE(Run.Run()) << Run.Driver.Error;
    const std::string& Xml = Run.Xml;
    const std::map<std::string, int> Markers = MarkerLines(kFolder + "Sets.pas");
    // The id of the routine declared on each marker's line.
    std::map<int, std::string> IdOnLine;
    for (const std::string& Id : XPathValues(Xml, "/Items/Item[@kind='Function' or @kind='Procedure']/@id"))
        if (const TAbsElement* E = Run.Ids.ElementOf(Id)) IdOnLine[E->DeclarationBeginsLoc().Line] = Id;
    const auto IdOf = [&](const std::string& Marker) {
        const auto Line = Markers.find(Marker);
        if (Line == Markers.end()) return "(no marker " + Marker + ")";
        const auto Id = IdOnLine.find(Line->second);
        return Id != IdOnLine.end() ? Id->second : "(no routine at " + Marker + ")";
    };
    const struct {
        const char* Override;
        const char* Overridden;
        const char* Other;       // an overload of the name it does not override
    } Cases[] = {
        {"s1", "b1", ""},    // IEqualityComparer<TKey> over IEqualityComparer<T>
        {"s3", "b3", "b2"},  // TComparison<TKey>, not IComparer<T>
        {"i1", "b1", ""},    // IEqualityComparer<Integer> over IEqualityComparer<T>
        {"i2", "b2", "b3"},  // IComparer<Integer>, not TComparison<T>
        {"i4", "b4", ""},    // Integer over T
        {"m5", "b5", ""},    // TEnumerable<TPair<TKey, TValue>> over TEnumerable<TPair<K, V>>
        {"s6", "b6", "b7"},  // TEnumerable<TPair<TKey, string>>, nearer TEnumerable<TPair<T, string>> than TEnumerable<T>
        {"i7", "b7", "b6"},  // TEnumerable<Integer>, TEnumerable<T> only
        {"p8", "b8", "b9"},  // TBytes, not string
        {"p9", "b9", "b8"},  // string, not the TBytes nothing here declares
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::string(C.Override) + " overrides " + C.Overridden);
        const std::string Id = IdOf(C.Override), Base = IdOf(C.Overridden);
        EXPECT_EQ(XPathValues(Xml, "/Items/Item[@id='" + Id + "']/Overrides/Item/@id"), std::vector<std::string>{Base});
        const std::vector<std::string> By = XPathValues(Xml, "/Items/Item[@id='" + Base + "']/OverriddenBy/Item/@id");
        EXPECT_NE(std::find(By.begin(), By.end(), Id), By.end());
        if (*C.Other == '\0') continue;
        const std::vector<std::string> OtherBy =
            XPathValues(Xml, "/Items/Item[@id='" + IdOf(C.Other) + "']/OverriddenBy/Item/@id");
        EXPECT_EQ(std::find(OtherBy.begin(), OtherBy.end(), Id), OtherBy.end());
    }
}

}  // namespace
}  // namespace orl
