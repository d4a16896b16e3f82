#include "docwriter/site/NSiteBui_Enums.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orl {
namespace {

TEST(EnumValues, TheValueGivenInTheDeclaration) {
    const struct {
        const char* Line;
        const char* Name;
        const char* Given;
    } Cases[] = {
        {"  orSorted = 5,", "orSorted", "5"},
        {"  orSorted = 5);", "orSorted", "5"},
        {"  orSorted=$10 { sixteen }", "ORSORTED", "$10"},
        {"  A = Ord('x') + 1, B", "A", "Ord('x') + 1"},
        {"  A = 'a,b' // c", "A", "'a,b'"},
        {"  A = (1 + 2) * 3, B", "A", "(1 + 2) * 3"},
        {"  AB, A = 2", "A", "2"},          // a whole identifier, not a part of another
        {"  orPlain,", "orPlain", ""},
        {"  Missing = 1", "Other", ""},
    };
    for (const auto& C : Cases) {
        std::size_t From = 0;
        EXPECT_EQ(GivenEnumValue(C.Line, From, C.Name), C.Given) << C.Line;
    }
}

TEST(EnumValues, ValuesOnOneLineAreReadOneAfterAnother) {
    const std::string Line = "TOrder = (A = 1, B, C = A, D);";
    std::size_t From = 0;
    std::vector<std::string> Given;
    for (const char* Name : {"A", "B", "C", "D"}) Given.push_back(GivenEnumValue(Line, From, Name));
    EXPECT_EQ(Given, (std::vector<std::string>{"1", "", "A", ""}));
}

TEST(EnumValues, TheColumnCountsOnFromTheLastGivenValue) {
    const struct {
        std::vector<std::string> Given, Shown;
    } Cases[] = {
        {{"", "", ""}, {"0", "1", "2"}},
        {{"", "5", ""}, {"0", "5", "6"}},
        {{"$10", "", "-1", ""}, {"$10", "17", "-1", "0"}},
        {{"Low", "", ""}, {"Low", "(Low) + 1", "(Low) + 2"}},
        // A hexadecimal value of more digits than eight is read whole.
        {{"$0000000010", ""}, {"$0000000010", "17"}},
        {{"$000000000000000A", "", "$00000000FFFFFFFF", ""}, {"$000000000000000A", "11", "$00000000FFFFFFFF", "4294967296"}},
        {{}, {}},
    };
    for (const auto& C : Cases) EXPECT_EQ(EnumValueColumn(C.Given), C.Shown);
}

}  // namespace
}  // namespace orl
