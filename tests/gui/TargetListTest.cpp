// The targets the two programs show, both read from the one target table: the
// parser options page's target list and the console's "/C" codes.

#include <gtest/gtest.h>

#include <QComboBox>
#include <set>
#include <string>
#include <vector>

#include "console/CompilerCodes.h"
#include "gui/PParsFr4.h"
#include "tests/gui/GuiTestSupport.h"

namespace orl::test {
namespace {

using V = TCompilerVersion;

// The ordinals the list carries, in list order.
std::vector<int> ListedTargets(const QComboBox& list) {
    std::vector<int> targets;
    for (int i = 0; i < list.count(); ++i) targets.push_back(list.itemData(i).toInt());
    return targets;
}

const TCompilerCode& CodeOf(V target) {
    for (const TCompilerCode& row : CompilerCodes())
        if (row.Target == target) return row;
    throw std::runtime_error("no code for " + std::string(CompilerVersionIdent(target)));
}

TEST(TargetLists, OptionsPageOffersEveryTargetButFourInOrder) {
    TGuiHome home;
    TParserFrame frame;
    const std::set<V> hidden = {V::D104OSX, V::D104iOSDev, V::D11OSX, V::D11iOSDev};
    std::vector<int> expected;
    for (int i = 0; i < CompilerVersionCount; ++i)
        if (!hidden.contains(static_cast<V>(i))) expected.push_back(i);
    EXPECT_EQ(ListedTargets(*frame.cbCompiler), expected);
    for (int i = 0; i < frame.cbCompiler->count(); ++i)
        EXPECT_EQ(frame.cbCompiler->itemText(i).toStdString(),
                  GetCompilerVersionName(static_cast<V>(frame.cbCompiler->itemData(i).toInt())));
    // Up to 87 the position is the value, then two and four lower.
    const std::pair<V, int> positions[] = {
        {V::BP7, 0}, {V::D104Win64, 87}, {V::D104iOSDev64, 88}, {V::D11Win64, 95}, {V::D11iOSDev64, 96},
        {V::D12OSX, 105}, {V::D12iOSDev, 106}, {V::D13OSXARM64, 122},
    };
    for (const auto& [target, position] : positions)
        EXPECT_EQ(frame.cbCompiler->findData(Ordinal(target)), position) << CompilerVersionIdent(target);
}

TEST(TargetLists, OptionsPageAndConsoleAgree) {
    TGuiHome home;
    TParserFrame frame;
    std::set<V> offered;
    for (int ordinal : ListedTargets(*frame.cbCompiler)) offered.insert(static_cast<V>(ordinal));

    // Every offered target has a code that selects that target again.
    for (V target : offered) EXPECT_EQ(CompilerFromSwitchCode(CodeOf(target).Code), target) << CodeOf(target).Code;

    // The usage text lists only offered targets; the page also offers the
    // 32-bit OSX and iOS device targets of 12, which the usage leaves out.
    std::set<std::string_view> offeredNotListed;
    for (const TCompilerCode& row : CompilerCodes()) {
        if (row.Listed)
            EXPECT_TRUE(offered.contains(row.Target)) << row.Code;
        else if (offered.contains(row.Target))
            offeredNotListed.insert(CompilerVersionIdent(row.Target));
    }
    EXPECT_EQ(offeredNotListed, (std::set<std::string_view>{"D12OSX", "D12iOSDev"}));
}

// The usage text words a target as the display name does, "Delphi 10.2 for
// Android" for "Delphi 10.2 (Android)", but for Borland Pascal and the 32-bit
// OSX targets from 10.3 on (which have a 64-bit sibling).
TEST(TargetLists, CodeDescriptionsSayWhatTheDisplayNamesSay) {
    for (const TCompilerCode& row : CompilerCodes()) {
        std::string expected = GetCompilerVersionName(row.Target);
        if (const std::size_t open = expected.find(" ("); open != std::string::npos) {
            expected.replace(open, 2, " for ");
            expected.pop_back();
        }
        if (row.Target == V::BP7) expected = "Borland Pascal 7 (or earlier)";
        if (PlatformSuffix(row.Target) == TPlatformSuffix::OSX && row.Target >= V::D103Win32) expected += " 32-bits";
        EXPECT_EQ(row.Description, expected) << row.Code;
    }
}

}  // namespace
}  // namespace orl::test
