/*
 * Checks the list of basic types that BasicTypesOfTarget gives for a compiler target: its length,
 * its order, the kind of each sampled type and what the character pointers point to. Two helpers
 * turn readable names into a target and into an entry of the list, and the tests build on them.
 * Some tests walk all targets, while a table of cases samples the points where neighbouring
 * targets differ.
 */
#include "predefined/PTypes.h"

#include <gtest/gtest.h>

#include <string>

#include "predefined/PKindNames.h"


namespace orl {
namespace {

// An unknown name marks the test as failed but does not stop it; BP7 is returned merely so that
// the caller has a valid target to go on with.
TCompilerVersion Target(std::string_view name) {
    for (int i = 0; i < CompilerVersionCount; ++i) {
        const auto v = static_cast<TCompilerVersion>(i);
        if (CompilerVersionIdent(v) == name) return v;
    }
    ADD_FAILURE() << "no target " << name;
    return TCompilerVersion::BP7;
}

// Returns a pointer into the caller's vector, or null when the target lacks the type. The vector
// must outlive the pointer, which is why the tests keep it in a local variable.
const TBasicTypeSpec* Find(const std::vector<TBasicTypeSpec>& types, std::string_view name) {
    for (const auto& t : types) {
        if (BasicTypeName(t.Type) == name) return &t;
    }
    return nullptr;
}

// The number of basic types each target has, as the type table states it.
std::size_t ExpectedCount(std::string_view name, int ordinal) {
    const bool mobile = ordinal >= 15 && (name.find("iOS") != std::string_view::npos ||
                                          name.find("Android") != std::string_view::npos);
    // These names must be tested before the general rule at the end, which counts 33 for a mobile
    // target. The cases below show one type such a target lacks: D11Android has OleVariant and
    // D104Android does not.
    if (name == "D104iOSDev64" || name == "D104iOSSim" || name == "D104Android") return 32;
    if (name == "BP7") return 18;
    if (name == "D1") return 22;
    if (name == "D2") return 30;
    if (name == "D3") return 32;
    if (name == "D4" || name == "D5" || name == "D6") return 35;
    if (name == "D8NET" || name == "D2005NET" || name == "D2006NET" || name == "D2007NET") return 34;
    // Reached only by targets not named above, so the order of these tests matters: D4 has
    // returned 35 before its ordinal is looked at.
    if (ordinal < 15) return 38;
    return mobile ? 33 : 39;
}

TEST(BasicTypes, EveryTargetHasTheStatedNumberOfTypes) {
    for (int i = 0; i < CompilerVersionCount; ++i) {
        const auto target = static_cast<TCompilerVersion>(i);
        const std::string_view name = CompilerVersionIdent(target);
        const auto types = BasicTypesOfTarget(target);
        EXPECT_EQ(types.size(), ExpectedCount(name, i)) << name;
        // Creation order: the non-P types alphabetically, then the P types.
        ASSERT_GE(types.size(), 2u);
        const bool early = name == "BP7" || name == "D1";
        // AnsiChar sorts before Boolean, so it leads wherever the target has it; D11Android, for
        // one, has no AnsiChar and starts with Boolean.
        EXPECT_EQ(std::string(BasicTypeName(types.front().Type)), Find(types, "AnsiChar") ? "AnsiChar" : "Boolean");
        // PWideChar is last only if the sort ignores case, since a byte-wise sort would put the
        // lower-case "o" of Pointer after the "W".
        EXPECT_EQ(std::string(BasicTypeName(types.back().Type)), early ? "Pointer" : "PWideChar");
    }
    // A number that is no target must give an empty list.
    EXPECT_TRUE(BasicTypesOfTarget(static_cast<TCompilerVersion>(127)).empty());
}

TEST(BasicTypes, Bp7HasExactlyItsEighteenTypes) {
    std::string names;
    for (const auto& t : BasicTypesOfTarget(TCompilerVersion::BP7)) names += std::string(BasicTypeName(t.Type)) + " ";
    // One string checks names, order and number together; the loop adds a space after each name,
    // hence the one at the end.
    EXPECT_EQ(names,
              "Boolean Byte ByteBool Char Comp Double Extended Integer LongBool LongInt Real ShortInt Single Text "
              "Word WordBool PChar Pointer ");
    const auto types = BasicTypesOfTarget(TCompilerVersion::BP7);
    EXPECT_EQ(Find(types, "Integer")->Kind, ktInt16);
    const TBasicTypeSpec* pchar = Find(types, "PChar");
    EXPECT_EQ(pchar->Kind, ktPAnsiChar);
    EXPECT_EQ(pchar->Base, btAnsiChar) << "no such type on BP7: the base element stays nil";
    EXPECT_EQ(pchar->BaseKind, ktAnsiChar);
}

struct KindCase {
    const char* target;
    const char* type;
    const char* kind;  // nullptr: the target lacks the type
};

// Holds nothing of its own; it only gives TEST_P its parameter type.
class BasicTypeKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(BasicTypeKinds, FollowTheTargetFamilies) {
    const KindCase& c = GetParam();
    const auto types = BasicTypesOfTarget(Target(c.target));
    const TBasicTypeSpec* t = Find(types, c.type);
    // A missing type is the expected result here, so the case ends before anything reads through
    // the null pointer.
    if (!c.kind) {
        EXPECT_EQ(t, nullptr) << c.target << " " << c.type;
        return;
    }
    ASSERT_NE(t, nullptr) << c.target << " " << c.type;
    EXPECT_EQ(KindOfTypeName(t->Kind), c.kind) << c.target << " " << c.type;
}

// Many cases come in pairs around a change: Char is ktAnsiChar on D2007Win and ktWideChar on
// D2009Win, and LongInt is ktInt32 on D11Win64 but ktInt64 on D11Linux64.
INSTANTIATE_TEST_SUITE_P(
    Targets, BasicTypeKinds,
    ::testing::Values(KindCase{"D1", "OpenString", "ktShortString"}, KindCase{"D2", "OpenString", "ktAnsiString"},
                      KindCase{"D1", "AnsiChar", nullptr}, KindCase{"D2007Win", "Char", "ktAnsiChar"},
                      KindCase{"D2007Win", "PChar", "ktPAnsiChar"}, KindCase{"D2009Win", "Char", "ktWideChar"},
                      KindCase{"D2009Win", "PChar", "ktPWideChar"}, KindCase{"D13Android", "PChar", "ktPWideChar"},
                      KindCase{"D2006NET", "Comp", nullptr}, KindCase{"D2006NET", "Currency", nullptr},
                      KindCase{"D2006NET", "Real48", nullptr}, KindCase{"D2006NET", "Variant", nullptr},
                      KindCase{"D2006NET", "OleVariant", "ktOleVariant"},
                      KindCase{"D2006NET", "NativeInt", "ktInt32"}, KindCase{"D2006NET", "UInt64", "ktUInt64"},
                      KindCase{"DXE2Win64", "NativeInt", "ktInt64"}, KindCase{"DXE2Win64", "LongInt", "ktInt32"},
                      KindCase{"D11OSX64", "LongInt", "ktInt64"}, KindCase{"D11OSX64", "LongWord", "ktUInt64"},
                      KindCase{"D11OSX64", "NativeInt", "ktInt32"}, KindCase{"D11Linux64", "LongInt", "ktInt64"},
                      KindCase{"D11Linux64", "NativeUInt", "ktUInt64"}, KindCase{"D11Win64", "LongInt", "ktInt32"},
                      KindCase{"D11Android", "AnsiChar", nullptr}, KindCase{"D11Android", "AnsiString", nullptr},
                      KindCase{"D11Android", "ShortString", nullptr}, KindCase{"D11Android", "OpenString", nullptr},
                      KindCase{"D11Android", "WideString", nullptr}, KindCase{"D11Android", "PAnsiChar", nullptr},
                      KindCase{"D11Android", "OleVariant", "ktOleVariant"},
                      KindCase{"D104Android", "OleVariant", nullptr}, KindCase{"D3", "Int64", nullptr},
                      KindCase{"D4", "Int64", "ktInt64"}, KindCase{"D6", "UInt64", nullptr},
                      KindCase{"D7", "UInt64", "ktUInt64"}, KindCase{"D13Win64", "Extended", "ktFloat"},
                      KindCase{"D13Win64", "WordBool", "ktBoolean"}, KindCase{"D13Win64", "TextFile", "ktFileTyped"},
                      KindCase{"D7", "UnicodeString", nullptr}),
    [](const auto& info) {
        // Gives names such as "D1_OpenString". gtest needs them unique, so a target and type pair
        // may appear once.
        return std::string(info.param.target) + "_" + info.param.type;
    });

TEST(BasicTypes, CharacterPointersPointToTheTargetsCharacterTypes) {
    const auto ansi = BasicTypesOfTarget(Target("D2007Win"));
    // The base of PChar follows the target's Char, while those of PWideChar and PAnsiChar stay
    // fixed.
    EXPECT_EQ(Find(ansi, "PChar")->Base, btAnsiChar);
    EXPECT_EQ(Find(ansi, "PWideChar")->Base, btWideChar);
    const auto unicode = BasicTypesOfTarget(Target("D13Win64"));
    EXPECT_EQ(Find(unicode, "PChar")->Base, btWideChar);
    EXPECT_EQ(Find(unicode, "PChar")->BaseKind, ktWideChar);
    EXPECT_EQ(Find(unicode, "PAnsiChar")->Base, btAnsiChar);
    // Base is optional and stays empty for a type that is not a pointer.
    EXPECT_FALSE(Find(unicode, "Integer")->Base.has_value());
}

}  // namespace
}  // namespace orl
