// Names a listing links through what stands before their dot where the
// model notes them only there: a member of a generic type's instance after
// Result, which no list holds (Result.Add of a TXArray<TFlex>, also through
// an alias), and a value of a routine's own enumeration qualified by its
// type (TYamlType.ytScalar), which is a local and still the name meant.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/docwriter/DocwriterTestSupport.h"
#include "tests/docwriter/ListedUnit.h"

namespace orl {
namespace {

using testing_docwriter::kDocwriterFixtures;

constexpr char kResultMembersModule[] = "ResultMembers";
const std::string kResultMembers = kDocwriterFixtures + "listing/links/ResultMembers.pas";

class ListingQualifiedMembers
    : public testing_docwriter::TListedUnitTest<kResultMembers, kResultMembersModule> {};

TEST_F(ListingQualifiedMembers, AMemberAfterResultLinksTheGenericsMember) {
    // The generic's member links under its owner's declared name
    // ("#TXArray<T>...", the link text spelled as the source writes it).
    struct TCase {
        int Line;
        const char* Owner;
        const char* Member;
        const char* Why;
    };
    const TCase cases[] = {
        {35, "TXArray<T>", "Add", "a generic record's instance named by an alias"},
        {43, "TXArray<T>", "Add", "the instance named as written"},
        {44, "TXArray<T>", "Add", "through a local, as before"},
        {50, "TBox<T>", "Put", "a generic class's instance"},
    };
    for (const TCase& c : cases) {
        const std::string text = Line(c.Line);
        const std::size_t link = text.find(std::string("<a href=\"#") + c.Owner);
        EXPECT_TRUE(link != std::string::npos && text.find(std::string(c.Member) + "</a>", link) != std::string::npos)
            << c.Line << ": " << c.Why << "\n" << text;
    }
}

TEST_F(ListingQualifiedMembers, AValueOfALocalEnumerationAfterItsTypeIsThatValue) {
    auto idOf = [](int N, const std::string& Name) {
        std::smatch m;
        const std::string line = Line(N);
        const std::regex id("class=\"Const\" ID=\"I([0-9]+)\">" + Name + "<");
        return std::regex_search(line, m, id) ? m[1].str() : std::string("none");
    };
    for (const auto& [used, name] : {std::pair{59, "ytScalar"}, std::pair{60, "ytArray"}}) {
        EXPECT_NE(idOf(55, name), "none") << Line(55);
        EXPECT_EQ(idOf(used, name), idOf(55, name)) << name << "\n" << Line(used);
    }
}

}  // namespace
}  // namespace orl
