// The queue's set of known elements: each pointer once, through growth,
// with nullptr a member like any other.

#include <gtest/gtest.h>

#include <vector>

#include "docwriter/base/NPointerSet.h"

namespace orl {
namespace {

TEST(PointerSet, EachPointerIsInsertedOnceThroughGrowth) {
    // Neighbours eight bytes apart, as the elements of one pool lie, and far
    // ones: both land in slots of their own.
    std::vector<long long> Near(5000);
    std::vector<std::vector<char>> Far(300, std::vector<char>(4096));
    TPointerSet Set;
    std::size_t Count = 0;
    for (int Round = 0; Round < 2; ++Round) {
        for (const long long& N : Near) EXPECT_EQ(Set.Insert(&N), Round == 0);
        for (const auto& F : Far) EXPECT_EQ(Set.Insert(F.data()), Round == 0);
        if (Round == 0) Count = Set.Size();
    }
    EXPECT_EQ(Count, Near.size() + Far.size());
    EXPECT_EQ(Set.Size(), Count);
    for (const long long& N : Near) EXPECT_TRUE(Set.Contains(&N));
    long long Other = 0;
    EXPECT_FALSE(Set.Contains(&Other));
    EXPECT_FALSE(Set.Contains(nullptr));
    EXPECT_TRUE(Set.Insert(nullptr));
    EXPECT_FALSE(Set.Insert(nullptr));
    EXPECT_TRUE(Set.Contains(nullptr));
    EXPECT_EQ(Set.Size(), Count + 1);
}

TEST(PointerSet, ReservingKeepsWhatItHolds) {
    int A = 0, B = 0;
    TPointerSet Set;
    EXPECT_FALSE(Set.Contains(&A));
    EXPECT_TRUE(Set.Insert(&A));
    Set.Reserve(100000);
    EXPECT_TRUE(Set.Contains(&A));
    EXPECT_FALSE(Set.Contains(&B));
    EXPECT_FALSE(Set.Insert(&A));
    EXPECT_TRUE(Set.Insert(&B));
    EXPECT_EQ(Set.Size(), 2u);
}

}  // namespace
}  // namespace orl
