// Texts kept in blocks: each stays where it was put as more come, a text
// larger than a block gets one of its own, and a store moved from starts
// anew without touching the blocks it gave away.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "foundation/TextBlocks.h"

namespace orl {
namespace {

TEST(TextBlocks, KeptTextsStayInPlaceAcrossBlocksAndAMovedFromStoreStartsAnew) {
    TTextBlocks Blocks(64);
    std::vector<std::string> Texts;
    std::vector<std::string_view> Kept;
    for (int I = 0; I < 200; ++I) Texts.push_back("text " + std::to_string(I));
    Texts.push_back(std::string(1000, 'L'));
    Texts.push_back({});
    for (const std::string& T : Texts) Kept.push_back(Blocks.Keep(T));
    for (std::size_t I = 0; I < Texts.size(); ++I) EXPECT_EQ(Kept[I], Texts[I]) << I;

    TTextBlocks Moved(std::move(Blocks));
    const std::string_view Next = Blocks.Keep("after the move");
    EXPECT_EQ(Next, "after the move");
    EXPECT_EQ(Moved.Keep("more"), "more");
    for (std::size_t I = 0; I < Texts.size(); ++I) EXPECT_EQ(Kept[I], Texts[I]) << I;
    ASSERT_NE(Blocks.RoomOrNull(10), nullptr);
}

}  // namespace
}  // namespace orl
