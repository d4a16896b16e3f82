/*
 * Checks that the names of type kinds and identifier kinds convert to their enumeration values and
 * back, and that an unknown name gives no value.
 */
#include "predefined/PKindNames.h"

#include <gtest/gtest.h>

namespace orl {
namespace {

TEST(KindNames, RoundTripEveryValue) {
    for (int k = 0; k < KindOfTypeCount; ++k) {
        const auto kind = static_cast<TPascalKindOfType>(k);
        EXPECT_EQ(KindOfTypeFromName(KindOfTypeName(kind)), kind) << k;
    }
    // The bound is inclusive, so ikVar must stay the last identifier kind for the loop to reach
    // them all.
    for (int k = 0; k <= ikVar; ++k) {
        const auto kind = static_cast<TPascalIdKind>(k);
        EXPECT_EQ(IdKindFromName(IdKindName(kind)), kind) << k;
    }
    // Both ends of each list, against the enumerations.
    EXPECT_EQ(KindOfTypeName(ktUnknown), "ktUnknown");
    EXPECT_EQ(KindOfTypeName(ktWordBool), "ktWordBool");
    EXPECT_EQ(KindOfTypeName(ktPWideChar), "ktPWideChar");
    EXPECT_EQ(IdKindName(ikInterfaceFunc), "ikInterfaceFunc");
    EXPECT_EQ(IdKindName(ikVar), "ikVar");
    // Lookup is case-sensitive here, unlike routine names.
    EXPECT_FALSE(KindOfTypeFromName("ktclass").has_value()) << "names are exact";
    EXPECT_FALSE(IdKindFromName("").has_value());
}

}  // namespace
}  // namespace orl
