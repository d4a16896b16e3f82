/*
 * Pins the table of compiler targets against values written out by hand: ordinals, version
 * numbers, symbols, display names, platform spellings and target sets. kVersionRows lists the
 * targets in enum order, and the first test counts through it to link each identifier to its
 * ordinal. The later tests take chosen targets, mostly where a rule changes between versions, or
 * walk CompilerTargets to check a rule for the whole table. The last one goes from ordinal to
 * identifier and back again.
 */
#include "source/Virelan.DelphiUtils.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <vector>

namespace orl {
namespace {

using V = TCompilerVersion;

// Splits at any run of white space, so the result never holds an empty word, and empty text gives
// an empty list.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The version table as published: values in order, label, CompilerVersion,
// IDE version ("" for none). Walking it checks every ordinal too.
struct VersionRow {
    // Target identifiers separated by spaces, in enum order; all of them share the other three
    // columns.
    const char* values;
    const char* label;
    // A fraction is needed for D2007Win, whose version is 18.5; that is also why D2007Win and
    // D2007NET have separate rows.
    double compilerVersion;
    const char* ide;
};

// Position carries meaning here: a target added or moved in the middle shifts the ordinal expected
// for each one after it. Where a list of identifiers spans two literals, the first must end in a
// space, or D103Linux64 and D103OSX64 would join into one word. IDE versions repeat, "6.0"
// standing for both D6 and D2009Win, so they do not identify a target by themselves.
const VersionRow kVersionRows[] = {
    {"BP7", "", 7, ""},
    {"D1", "1", 8, ""},
    {"D2", "2", 9, ""},
    {"D3", "3", 10, ""},
    {"D4", "4", 12, ""},
    {"D5", "5", 13, ""},
    {"D6", "6", 14, "6.0"},
    {"D7", "7", 15, "7.0"},
    {"D8NET", "8", 16, "2.0"},
    {"D2005Win D2005NET", "2005", 17, "3.0"},
    {"D2006Win D2006NET", "2006", 18, "4.0"},
    {"D2007Win", "2007", 18.5, "5.0"},
    {"D2007NET", "2007", 19, "5.0"},
    {"D2009Win", "2009", 20, "6.0"},
    {"D2010Win", "2010", 21, "7.0"},
    {"DXEWin", "XE", 22, "8.0"},
    {"DXE2Win32 DXE2Win64 DXE2OSX", "XE2", 23, "9.0"},
    {"DXE3Win32 DXE3Win64 DXE3OSX", "XE3", 24, "10.0"},
    {"DXE4Win32 DXE4Win64 DXE4OSX DXE4iOSDev DXE4iOSSim", "XE4", 25, "11.0"},
    {"DXE5Win32 DXE5Win64 DXE5OSX DXE5iOSDev DXE5iOSSim DXE5Android", "XE5", 26, "12.0"},
    {"DXE6Win32 DXE6Win64 DXE6OSX DXE6iOSDev DXE6iOSSim DXE6Android", "XE6", 27, "14.0"},
    {"DXE7Win32 DXE7Win64 DXE7OSX DXE7iOSDev DXE7iOSSim DXE7Android", "XE7", 28, "15.0"},
    {"DXE8Win32 DXE8Win64 DXE8OSX DXE8iOSDev DXE8iOSDev64 DXE8iOSSim DXE8Android", "XE8", 29, "16.0"},
    {"D10Win32 D10Win64 D10OSX D10iOSDev D10iOSDev64 D10iOSSim D10Android", "10", 30, "17.0"},
    {"D101Win32 D101Win64 D101OSX D101iOSDev D101iOSDev64 D101iOSSim D101Android", "10.1", 31, "18.0"},
    {"D102Win32 D102Win64 D102OSX D102iOSDev D102iOSDev64 D102iOSSim D102Android D102Linux64", "10.2", 32,
     "19.0"},
    {"D103Win32 D103Win64 D103OSX D103iOSDev D103iOSDev64 D103iOSSim D103Android D103Android64 D103Linux64 "
     "D103OSX64",
     "10.3", 33, "20.0"},
    {"D104Win32 D104Win64 D104OSX D104iOSDev D104iOSDev64 D104iOSSim D104Android D104Android64 D104Linux64 "
     "D104OSX64",
     "10.4", 34, "21.0"},
    {"D11Win32 D11Win64 D11OSX D11iOSDev D11iOSDev64 D11iOSSim64 D11Android D11Android64 D11Linux64 D11OSX64 "
     "D11OSXARM64",
     "11", 35, "22.0"},
    {"D12Win32 D12Win64 D12OSX D12iOSDev D12iOSDev64 D12iOSSim64 D12Android D12Android64 D12Linux64 D12OSX64 "
     "D12OSXARM64",
     "12", 36, "23.0"},
    {"D13Win32 D13Win64 D13iOSDev64 D13iOSSim64 D13Android D13Android64 D13Linux64 D13OSX64 D13OSXARM64", "13",
     37, "37.0"},
};

TEST(CompilerTargets, TableMatchesThePublishedVersionTable) {
    // Runs on across the rows instead of restarting, so BP7 is 0, D8NET is 8, D2005Win is 9 and
    // D2005NET is 10.
    int ordinal = 0;
    for (const VersionRow& row : kVersionRows) {
        for (const std::string& ident : Words(row.values)) {
            SCOPED_TRACE(ident);
            // Stops the test before an ordinal past the table is cast and looked up.
            ASSERT_LT(ordinal, CompilerVersionCount);
            const V v = static_cast<V>(ordinal);
            EXPECT_EQ(CompilerVersionIdent(v), ident);
            // The label is compared by its characters; a plain equality check on C strings would
            // compare pointers.
            EXPECT_STREQ(TargetInfo(v).VersionLabel, row.label);
            EXPECT_DOUBLE_EQ(CompilerVersionNumber(v), row.compilerVersion);
            EXPECT_EQ(IdeVersion(v), row.ide);
            ++ordinal;
        }
    }
    // Catches targets missing at the end of the rows, which the loop alone would pass over because
    // it visits only what is listed.
    EXPECT_EQ(ordinal, 127);
}

// Each number is the target's place in kVersionRows. D103Win32 is 76, so D103Linux64, eight places
// on, is 84 and D103OSX64 is 85. A new target placed before the end would change the numbers after
// it, and a stored number would then select another target.
TEST(CompilerTargets, StoredOrdinalsThatProjectsDependOn) {
    EXPECT_EQ(Ordinal(V::D13Win64), 119);
    EXPECT_EQ(Ordinal(V::D12OSXARM64), 117);
    EXPECT_EQ(Ordinal(V::D103Linux64), 84);
    EXPECT_EQ(Ordinal(V::D103OSX64), 85);
    EXPECT_EQ(Ordinal(V::D104OSX), 88);
    EXPECT_EQ(Ordinal(V::D11iOSDev), 99);
    EXPECT_EQ(Ordinal(V::D13OSXARM64), 126);
    EXPECT_EQ(CompilerVersionFromOrdinal(126), V::D13OSXARM64);
    // With 127 targets the last ordinal is 126, so 127 is the first value out of range; it gives
    // no target, as does a negative number.
    EXPECT_EQ(CompilerVersionFromOrdinal(127), std::nullopt);
    EXPECT_EQ(CompilerVersionFromOrdinal(-1), std::nullopt);
}

// The expected symbol is VER followed by ten times the compiler version: 7 gives VER70, 18.5 gives
// VER185 and 37 gives VER370.
TEST(CompilerTargets, VersionSymbols) {
    const std::pair<V, const char*> cases[] = {
        {V::BP7, "VER70"},       {V::D1, "VER80"},       {V::D4, "VER120"},     {V::D8NET, "VER160"},
        {V::D2005NET, "VER170"}, {V::D2006Win, "VER180"}, {V::D2007Win, "VER185"}, {V::D2007NET, "VER190"},
        {V::D2009Win, "VER200"}, {V::DXE8Android, "VER290"}, {V::D11iOSSim64, "VER350"},
        {V::D13OSXARM64, "VER370"},
    };
    for (const auto& [v, symbol] : cases) EXPECT_EQ(VersionSymbol(v), symbol) << CompilerVersionIdent(v);
}

// A name is built from the version label with the platform label in parentheses, which are left
// out when there is no platform label, as for D7. BP7 has a text of its own. The platform part can
// change between versions: an iOS device gains "32-bits" from XE8 and Android from 10.3, the
// versions whose rows first list a 64-bit counterpart.
TEST(CompilerTargets, DisplayNames) {
    const std::pair<V, const char*> cases[] = {
        {V::BP7, "Borland Pascal 7 and earlier"},
        {V::D1, "Delphi 1"},
        {V::D7, "Delphi 7"},
        {V::D8NET, "Delphi 8 (.NET)"},
        {V::D2005Win, "Delphi 2005 (Win32)"},
        {V::D2007Win, "Delphi 2007 (Win32)"},
        {V::D2007NET, "Delphi 2007 (.NET)"},
        {V::DXEWin, "Delphi XE (Win32)"},
        {V::DXE2OSX, "Delphi XE2 (OSX)"},
        {V::DXE4iOSDev, "Delphi XE4 (iOS Device)"},
        {V::DXE7iOSDev, "Delphi XE7 (iOS Device)"},
        {V::DXE8iOSDev, "Delphi XE8 (iOS Device 32-bits)"},
        {V::D102Android, "Delphi 10.2 (Android)"},
        {V::D103Android, "Delphi 10.3 (Android 32-bits)"},
        {V::D103OSX64, "Delphi 10.3 (OSX 64-bits)"},
        {V::D11iOSSim64, "Delphi 11 (iOS Simulator 64-bits)"},
        {V::D12Linux64, "Delphi 12 (Linux64)"},
        {V::D13Win64, "Delphi 13 (Win64)"},
        {V::D13OSXARM64, "Delphi 13 (OSX ARM 64-bits)"},
    };
    for (const auto& [v, name] : cases) EXPECT_EQ(GetCompilerVersionName(v), name);
}

// Each place that names a platform spells it its own way; the rows are the
// targets where the spellings part.
TEST(CompilerTargets, PlatformNames) {
    struct Row {
        V target;
        // The label is the text shown in parentheses in the display name, so ".NET" appears in
        // "Delphi 8 (.NET)". The other three are separate spellings that cannot be derived from
        // one another.
        const char *label, *macro, *projectFile, *libraryFolder;
    };
    // D13iOSSim64 shows how far they part: iOSSimulator64 as macro, iOSSimARM64 in the project
    // file and iOSSimulator as library folder. For DXE8iOSDev the macro stays iOSDevice while the
    // other two become iOSDevice32.
    const Row rows[] = {
        {V::BP7, "", "Win32", "Win32", ""},
        {V::D7, "", "Win32", "Win32", ""},
        {V::D8NET, ".NET", "Win32", "Win32", ""},
        {V::D2007NET, ".NET", "Win32", "Win32", ""},
        {V::D2007Win, "Win32", "Win32", "Win32", ""},
        {V::DXEWin, "Win32", "Win32", "Win32", ""},
        {V::DXE2Win32, "Win32", "Win32", "Win32", "Win32"},
        {V::DXE2Win64, "Win64", "Win64", "Win64", "Win64"},
        {V::D12Win64, "Win64", "Win64", "Win64", "Win64"},
        {V::DXE2OSX, "OSX", "OSX32", "OSX32", "OSX32"},
        {V::D12OSX, "OSX", "OSX32", "OSX32", "OSX32"},
        {V::D103OSX64, "OSX 64-bits", "OSX64", "OSX64", "OSX64"},
        {V::D11OSXARM64, "OSX ARM 64-bits", "OSXARM64", "OSXARM64", "OSXARM64"},
        {V::D13OSXARM64, "OSX ARM 64-bits", "OSXARM64", "OSXARM64", "OSXARM64"},
        {V::DXE4iOSDev, "iOS Device", "iOSDevice", "iOSDevice", "iOSDevice"},
        {V::DXE7iOSDev, "iOS Device", "iOSDevice", "iOSDevice", "iOSDevice"},
        {V::DXE8iOSDev, "iOS Device 32-bits", "iOSDevice", "iOSDevice32", "iOSDevice32"},
        {V::D12iOSDev, "iOS Device 32-bits", "iOSDevice", "iOSDevice32", "iOSDevice32"},
        {V::D10iOSDev64, "iOS Device 64-bits", "iOSDevice64", "iOSDevice64", "iOSDevice64"},
        {V::DXE4iOSSim, "iOS Simulator", "iOSSimulator", "iOSSimulator", "iOSSimulator"},
        {V::D10iOSSim, "iOS Simulator", "iOSSimulator", "iOSSimulator", "iOSSimulator"},
        {V::D13iOSSim64, "iOS Simulator 64-bits", "iOSSimulator64", "iOSSimARM64", "iOSSimulator"},
        {V::DXE5Android, "Android", "Android", "Android", "Android32"},
        {V::D102Android, "Android", "Android", "Android", "Android32"},
        {V::D103Android, "Android 32-bits", "Android", "Android", "Android32"},
        {V::D12Android, "Android 32-bits", "Android", "Android", "Android32"},
        {V::D103Android64, "Android 64-bits", "Android64", "Android64", "Android64"},
        {V::D102Linux64, "Linux64", "Linux64", "Linux64", "Linux64"},
        {V::D13Linux64, "Linux64", "Linux64", "Linux64", "Linux64"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(CompilerVersionIdent(row.target));
        const TPlatformNames& names = PlatformNamesOf(row.target);
        EXPECT_EQ(names.Label, row.label);
        EXPECT_EQ(names.Macro, row.macro);
        EXPECT_EQ(names.ProjectFile, row.projectFile);
        EXPECT_EQ(names.LibraryFolder, row.libraryFolder);
    }
    // Every target has its names, and the targets from XE2 on a library folder.
    for (const TCompilerTargetInfo& info : CompilerTargets) {
        const TPlatformNames& names = PlatformNamesOf(info.Version);
        EXPECT_FALSE(names.Macro.empty()) << info.Ident;
        EXPECT_FALSE(names.ProjectFile.empty()) << info.Ident;
        // Both sides are truth values, so this fails for an early target that has a folder as well
        // as for a later one that lacks it. The comparison with DXE2Win32 relies on the enum
        // running in release order.
        EXPECT_EQ(names.LibraryFolder.empty(), info.Version < V::DXE2Win32) << info.Ident;
        // The label and the suffix have to agree: no label exactly when the target has no platform
        // suffix.
        EXPECT_EQ(names.Label.empty(), info.Suffix == TPlatformSuffix::None) << info.Ident;
    }
}

TEST(CompilerTargets, TargetSets) {
    // The 64-bit targets are exactly those whose name ends in "64".
    int count64 = 0;
    for (const TCompilerTargetInfo& info : CompilerTargets) {
        const std::string_view ident = info.Ident;
        // The length test comes first because the size is unsigned: subtracting 2 from a shorter
        // name would wrap round and make substr throw.
        const bool endsIn64 = ident.size() > 2 && ident.substr(ident.size() - 2) == "64";
        EXPECT_EQ(Is64BitTarget(info.Version), endsIn64) << ident;
        // The function and the set are held to the same rule, so neither can be changed without
        // the other.
        EXPECT_EQ(Targets64Bit.Contains(info.Version), endsIn64) << ident;
        count64 += endsIn64;
    }
    // The fixed total notices a 64-bit target being added or dropped even when its name and the
    // set still agree.
    EXPECT_EQ(count64, 46);
    EXPECT_EQ(Targets64Bit.Count(), 46);

    EXPECT_EQ(TargetsDotNet, (TCompilerVersionSet{V::D8NET, V::D2005NET, V::D2006NET, V::D2007NET}));

    // These pairs sit on either side of a boundary, at neighbouring ordinals: D5 and D6 are 5 and
    // 6, DXE2OSX and DXE3Win32 are 20 and 21, BP7 and D1 are 0 and 1. A limit off by one target
    // would flip one of the answers.
    EXPECT_FALSE(AcceptsIfDirectives(V::D5));
    EXPECT_TRUE(AcceptsIfDirectives(V::D6));
    EXPECT_TRUE(IfRequiresIfEnd(V::DXE2OSX));
    EXPECT_FALSE(IfRequiresIfEnd(V::DXE3Win32));
    EXPECT_FALSE(IsDelphiVersion(V::BP7));
    EXPECT_TRUE(IsDelphiVersion(V::D1));

    // A range by ordinal from D103Win32 to D103Linux64 leaves D103OSX64 out.
    const auto range = TCompilerVersionSet::Range(V::D103Win32, V::D103Linux64);
    // Both ends belong to the range: ordinals 76 to 84 make nine targets, and D103OSX64 at 85
    // falls just outside although it is the same version.
    EXPECT_EQ(range.Count(), 9);
    EXPECT_FALSE(range.Contains(V::D103OSX64));
}

TEST(CompilerVersionFromIdent, EveryTargetByItsIdentifierInAnyCase) {
    // The loop has no upper bound of its own and ends at the first ordinal that gives no target.
    for (long long i = 0;; ++i) {
        const auto v = CompilerVersionFromOrdinal(i);
        if (!v) break;
        std::string upper(CompilerVersionIdent(*v));
        // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
        // first.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(CompilerVersionFromIdent(CompilerVersionIdent(*v)), v);
        EXPECT_EQ(CompilerVersionFromIdent(upper), v) << upper;
    }
    // The whole identifier has to match: "D13" is only the beginning of several names, and
    // "D13Win64x" has one character too many.
    for (const char* unknown : {"", "D13", "D13Win64x", "Delphi"}) EXPECT_EQ(CompilerVersionFromIdent(unknown), std::nullopt) << unknown;
}

}  // namespace
}  // namespace orl
