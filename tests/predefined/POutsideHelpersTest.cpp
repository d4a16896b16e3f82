// The helpers SysUtils declares for the predefined types, as the table of
// outside types gives them: their members' types by Delphi's declarations
// (a position an Integer, Split an array of strings), under every name the
// helped type goes by, and no more than that.

#include <gtest/gtest.h>

#include "foundation/AsciiCase.h"
#include "predefined/POutsideTypes.h"

namespace orl {
namespace {

struct THelperCase {
    const char* Type;
    const char* Member;
    const char* Expected;  // "" where the helper has no such member
};

TEST(POutsideHelpers, MembersOfThePredefinedTypesHelpers) {
    const THelperCase cases[] = {
        {"string", "Trim", "string"},
        {"UnicodeString", "split", "TStringDynArray"},
        {"string", "Length", "Integer"},
        {"string", "IndexOf", "Integer"},
        {"string", "StartsWith", "Boolean"},
        {"string", "Join", "string"},
        {"string", "CopyTo", "-"},  // a procedure
        {"string", "NoSuchMember", ""},
        {"Integer", "ToString", "string"},
        {"LongInt", "Parse", "Integer"},
        {"Double", "ToString", "string"},
        {"Boolean", "ToString", "string"},
        {"TGUID", "NewGuid", "TGuid"},
        {"TStringList", "Trim", ""},  // a class of the table is no helped type
    };
    for (const THelperCase& c : cases) {
        EXPECT_TRUE(SameTextAscii(OutsideMemberType(c.Type, c.Member), c.Expected))
            << c.Type << '.' << c.Member << " is " << OutsideMemberType(c.Type, c.Member);
        EXPECT_TRUE(SameTextAscii(OutsideHelperMemberType(c.Type, c.Member), c.Expected)) << c.Type << '.' << c.Member;
    }
    // A helped type stays what it is: no class or record of the table.
    EXPECT_EQ(OutsideStructure("string"), TOutsideStructure::None);
    EXPECT_EQ(OutsideStructure("Integer"), TOutsideStructure::None);
}

}  // namespace
}  // namespace orl
