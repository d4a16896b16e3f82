#include "source/PKeyword.h"

#include <gtest/gtest.h>

#include <string>

namespace orl {
namespace {

// Target ordinals in the list of targets.
constexpr int kBP7 = 0, kD1 = 1, kD2 = 2, kD3 = 3, kD7 = 7, kD8NET = 8, kD2005Win = 9,
              kD2006Win = 11, kD2009Win = 15, kD2010Win = 16, kDXE4iOSDev = 27,
              kDXE7iOSSim = 45, kDXE8iOSDev = 51, kD13Win64 = 119;

struct ReservedCase {
    const char* Word;
    int Target;
    TCodeKind Expected;
};

class ReservedWords : public ::testing::TestWithParam<ReservedCase> {};

TEST_P(ReservedWords, FollowDialect) {
    const auto& c = GetParam();
    InitializeKeywordsForTarget(c.Target);
    EXPECT_EQ(GetReservedWordKind(c.Word), c.Expected) << c.Word << " target " << c.Target;
    EXPECT_EQ(IsReservedWord(c.Word), c.Expected != sNone);
}

INSTANTIATE_TEST_SUITE_P(
    Dialects, ReservedWords,
    ::testing::Values(
        ReservedCase{"threadvar", kBP7, sNone}, ReservedCase{"threadvar", kD1, sNone},
        ReservedCase{"threadvar", kD2, sThreadVar}, ReservedCase{"ThreadVar", kD13Win64, sThreadVar},
        ReservedCase{"interrupt", kD2, sInterrupt}, ReservedCase{"interrupt", kD3, sNone},
        ReservedCase{"class", kBP7, sNone}, ReservedCase{"class", kD1, sClass},
        ReservedCase{"resourcestring", kD2, sNone},
        ReservedCase{"RESOURCESTRING", kD3, sResourceString},
        ReservedCase{"implementation", kBP7, sImplementation},
        ReservedCase{"downto", kD7, sDownTo}, ReservedCase{"begin", kD7, sBegin},
        ReservedCase{"&begin", kD7, sNone}, ReservedCase{"begins", kD7, sNone},
        ReservedCase{"virtual", kD7, sNone},  // a directive word, not reserved
        ReservedCase{"b", kD7, sNone},
        ReservedCase{"implementationx", kD7, sNone},  // 15 letters: never reserved
        // Non-ASCII letters do not fold onto ASCII ones: U+0145 ends in 0x45,
        // which would read as 'e' if only the low byte counted.
        ReservedCase{"\xC5\x85nd", kD7, sNone}, ReservedCase{"b\xC3\xA9gin", kD7, sNone},
        // Characters equal to a letter once bit 0x20 is set are no letters.
        ReservedCase{"\x01nd", kD7, sNone}, ReservedCase{"o\x06", kD7, sNone}));

struct DirectiveCase {
    const char* Word;
    int Target;
    TCodeKind Expected;
};

// Test names show the word and target, not the bytes of the case.
void PrintTo(const DirectiveCase& c, std::ostream* os) { *os << c.Word << " target " << c.Target; }

class DirectiveWords : public ::testing::TestWithParam<DirectiveCase> {};

TEST_P(DirectiveWords, FollowTarget) {
    const auto& c = GetParam();
    InitializeKeywordsForTarget(c.Target);
    EXPECT_EQ(GetKeywordKind(c.Word), c.Expected) << c.Word << " target " << c.Target;
}

INSTANTIATE_TEST_SUITE_P(
    Targets, DirectiveWords,
    ::testing::Values(
        DirectiveCase{"Sealed", kD7, sNone}, DirectiveCase{"Sealed", kD8NET, sSealed},
        DirectiveCase{"operator", kD8NET, sOperator}, DirectiveCase{"operator", kD2005Win, sNone},
        DirectiveCase{"operator", kD2006Win, sOperator},
        DirectiveCase{"dependency", kDXE4iOSDev, sDependency},
        DirectiveCase{"dependency", kDXE7iOSSim, sDependency},
        DirectiveCase{"dependency", kDXE8iOSDev, sNone},
        DirectiveCase{"dependency", kD13Win64, sNone},
        DirectiveCase{"winapi", kD2009Win, sNone}, DirectiveCase{"WinApi", kD2010Win, sWinApi},
        DirectiveCase{"overload", kD3, sNone}, DirectiveCase{"overload", kD3 + 1, sOverload},
        DirectiveCase{"stdcall", kD1, sNone}, DirectiveCase{"stdcall", kD2, sStdcall},
        DirectiveCase{"override", kBP7, sNone}, DirectiveCase{"override", kD1, sOverride},
        DirectiveCase{"virtual", kBP7, sVirtual}, DirectiveCase{"absolute", kD13Win64, sAbsolute},
        DirectiveCase{"library", kD13Win64, sLibrary}, DirectiveCase{"library", kD1 + 4, sNone},
        DirectiveCase{"begin", kD13Win64, sNone},  // reserved, not a directive word
        DirectiveCase{"n\xC3\xA1me", kD13Win64, sNone}));

TEST(KeywordKinds, OperatorAndNameLikeKinds) {
    for (TCodeKind k : {sAnd, sDiv, sIn, sIs, sMod, sNot, sOr, sShl, sShr, sXor})
        EXPECT_TRUE(IsOperatorKeyword(k)) << int(k);
    for (TCodeKind k : {sNone, sAs, sBegin, sOn}) EXPECT_FALSE(IsOperatorKeyword(k)) << int(k);
    for (TCodeKind k : {sNone, sAs, sIn, sIs, sOn}) EXPECT_FALSE(IsKeywordExceptAsInIsOn(k)) << int(k);
    for (TCodeKind k : {sBegin, sVirtual, sXor}) EXPECT_TRUE(IsKeywordExceptAsInIsOn(k)) << int(k);
}

}  // namespace
}  // namespace orl
