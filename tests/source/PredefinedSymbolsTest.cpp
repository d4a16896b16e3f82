/*
 * Checks the conditional symbols that PredefinedSymbols gives for a compiler target, and how they
 * join a list the caller already has. One test walks the whole CompilerTargets table for rules
 * that hold everywhere; the others pin chosen targets, where the exact order or a single symbol
 * matters. The last test covers NeedsMsdosSymbol, whose answer depends on the target and on what
 * the list already holds.
 */
#include "source/PredefinedSymbols.h"

#include "foundation/StringList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace orl {
namespace {

using V = TCompilerVersion;

// The match is exact, letter case included, so a symbol spelled in another case counts as absent.
bool Has(const std::vector<std::string>& symbols, const std::string& symbol) {
    return std::find(symbols.begin(), symbols.end(), symbol) != symbols.end();
}

TEST(PredefinedSymbols, EveryTargetStartsWithTheProductSymbolAndNamesItsVersionOnce) {
    for (const TCompilerTargetInfo& info : CompilerTargets) {
        SCOPED_TRACE(info.Ident);
        const std::vector<std::string> symbols = PredefinedSymbols(info.Version);
        // This has to stop the test, since calling front() on an empty vector is undefined.
        ASSERT_FALSE(symbols.empty());
        EXPECT_EQ(symbols.front(), "_VIRELAN_");
        EXPECT_TRUE(Has(symbols, VersionSymbol(info.Version)));
        // Searching backwards from position 0 can only match at the start, so this counts symbols
        // that begin with VER.
        const auto verCount = std::count_if(symbols.begin(), symbols.end(),
                                            [](const std::string& s) { return s.rfind("VER", 0) == 0; });
        // D2007Win defines both VER180 and VER185, while VersionSymbol names only VER185.
        EXPECT_EQ(verCount, info.Version == V::D2007Win ? 2 : 1);
        EXPECT_EQ(std::set<std::string>(symbols.begin(), symbols.end()).size(), symbols.size()) << "duplicates";
    }
}

// Vector equality compares positions too, so order is part of the contract. It is not simply
// alphabetical: D6 has CPU386 before CONDITIONALEXPRESSIONS, D2007Win has them the other way
// round, and D12Win64 ends with VER360 after WIN64.
TEST(PredefinedSymbols, OrderOfSelectedTargets) {
    const std::pair<V, std::vector<std::string>> cases[] = {
        {V::BP7, {"_VIRELAN_", "CPU86", "CPU87", "VER70"}},
        {V::D6, {"_VIRELAN_", "CPU386", "CONDITIONALEXPRESSIONS", "MSWINDOWS", "VER140", "WIN32"}},
        {V::D2007Win, {"_VIRELAN_", "CONDITIONALEXPRESSIONS", "CPU386", "MSWINDOWS", "VER180", "VER185", "WIN32"}},
        {V::D8NET, {"_VIRELAN_", "CIL", "CLR", "CONDITIONALEXPRESSIONS", "MANAGEDCODE", "VER160"}},
        {V::D12Win64,
         {"_VIRELAN_", "ASSEMBLER", "CONDITIONALEXPRESSIONS", "CPU64BITS", "CPUX64", "DCC", "MSWINDOWS",
          "NATIVECODE", "UNICODE", "WEAKINSTREF", "WIN64", "VER360"}},
    };
    for (const auto& [v, expected] : cases) EXPECT_EQ(PredefinedSymbols(v), expected) << CompilerVersionIdent(v);
}

TEST(PredefinedSymbols, DistinguishingSymbols) {
    struct Case {
        V target;
        const char* symbol;
        bool defined;
    };
    // Several rows go against what the target's name suggests: D103OSX64 is a 64-bit target yet
    // defines CPU386, and ELF is there for D103OSX64 and D104OSX64 but gone in D11OSX64.
    const Case cases[] = {
        {V::D2007NET, "VER190", true},   {V::D2007NET, "VER180", false},
        {V::D2, "CPU86", true},          {V::D2, "CPU87", true},          {V::D1, "CPU386", true},
        {V::D1, "WINDOWS", true},        {V::D1, "WIN32", false},
        {V::DXE2Win64, "CPU386", false}, {V::D13Win64, "CPU386", false},  {V::D103OSX64, "CPU386", true},
        {V::D13OSX64, "CPU386", true},   {V::D103OSX64, "ELF", true},     {V::D104OSX64, "ELF", true},
        {V::D11OSX64, "ELF", false},     {V::D10Win32, "WEAKREF", true},  {V::D101Win64, "WEAKINTFREF", true},
        {V::D102Win32, "WEAKREF", false}, {V::D103Win64, "WEAKREF", false}, {V::D12Win32, "WEAKINSTREF", true},
        {V::D11Win32, "WEAKINSTREF", false}, {V::D11iOSSim64, "VER350", true}, {V::D12iOSSim64, "VER360", true},
        {V::D13Linux64, "LINUX", true},  {V::D102Linux64, "NEXTGEN", true}, {V::D103Linux64, "NEXTGEN", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Has(PredefinedSymbols(c.target), c.symbol), c.defined)
            << CompilerVersionIdent(c.target) << " " << c.symbol;
}

TEST(PredefinedSymbols, IosSimulator64SharesItsSymbolsAcrossVersions) {
    auto withoutVersion = [](V v) {
        std::vector<std::string> s = PredefinedSymbols(v);
        // Only the version symbol may differ, so it is taken out before the rest is compared in
        // order.
        s.erase(std::remove(s.begin(), s.end(), VersionSymbol(v)), s.end());
        return s;
    };
    EXPECT_EQ(withoutVersion(V::D11iOSSim64), withoutVersion(V::D13iOSSim64));
    EXPECT_EQ(withoutVersion(V::D12iOSSim64), withoutVersion(V::D13iOSSim64));
}

TEST(PredefinedSymbols, MsdosOnlyForBorlandPascalWithoutPlatform) {
    EXPECT_TRUE(NeedsMsdosSymbol(V::BP7, {}));
    EXPECT_TRUE(NeedsMsdosSymbol(V::BP7, {"DEBUG"}));
    // The mixed and lower case spellings here show that a platform symbol is recognized whatever
    // its letter case.
    EXPECT_FALSE(NeedsMsdosSymbol(V::BP7, {"Windows"}));
    EXPECT_FALSE(NeedsMsdosSymbol(V::BP7, {"dpmi"}));
    EXPECT_FALSE(NeedsMsdosSymbol(V::BP7, {"MSDOS"}));
    EXPECT_FALSE(NeedsMsdosSymbol(V::D1, {}));

    std::vector<std::string> list{"MINE"};
    // Symbols are appended to a plain vector, so the caller's own entries keep their place in
    // front.
    AddPredefinedSymbols(V::D7, list);
    EXPECT_EQ(list.front(), "MINE");
    EXPECT_EQ(list[1], "_VIRELAN_");

    // The same with the engine's string list, which ignores duplicates when sorted.
    TStringList sorted(TDuplicates::dupIgnore, true);
    // VER150 is also the version symbol of D7, so adding the D7 symbols meets it a second time;
    // the count below shows it is held once.
    sorted.Add("VER150");
    AddPredefinedSymbols(V::D7, sorted);
    EXPECT_EQ(sorted.Count(), static_cast<int>(PredefinedSymbols(V::D7).size()));
    EXPECT_TRUE(NeedsMsdosSymbol(V::BP7, sorted));
    sorted.Add("Dpmi");
    EXPECT_FALSE(NeedsMsdosSymbol(V::BP7, sorted));
}

}  // namespace
}  // namespace orl
