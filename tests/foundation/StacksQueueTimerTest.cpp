/*
 * Checks the fixed-size and list-backed pointer stacks, the object queue, the elapsed-time text
 * and a few list and arithmetic helpers. Small integers cast to pointers serve as the items, so
 * the tests compare addresses and dereference nothing. The stack tests make a few calls and then
 * compare the count, the entries or both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <locale>
#include <vector>

#include "foundation/GQueue.h"
#include "foundation/GTimer.h"
#include "foundation/ListErrors.h"
#include "foundation/PointerList.h"
#include "foundation/Virelan.Algorithms.h"
#include "foundation/Virelan.Stacks.h"

namespace orl {
namespace {

void* P(std::intptr_t v) { return reinterpret_cast<void*>(v); }

std::vector<void*> Entries(const TFixedPointerStack& s) {
    return {s.Items().begin(), s.Items().begin() + s.Count()};
}

TFixedPointerStack StackOf(std::initializer_list<std::intptr_t> values) {
    TFixedPointerStack s;
    for (auto v : values) s.Push(P(v));
    return s;
}

TEST(FixedPointerStack, PopElemAndOver) {
    struct Case {
        std::intptr_t target;
        int count;
    };
    // The target itself is popped too: for 3 the entries 5, 4 and 3 go and two remain. A target
    // that is not on the stack, such as 9, empties it.
    const Case cases[] = {{3, 2}, {5, 4}, {1, 0}, {9, 0}};
    for (const auto& c : cases) {
        auto s = StackOf({1, 2, 3, 4, 5});
        s.PopElemAndOver(P(c.target));
        EXPECT_EQ(s.Count(), c.count) << c.target;
        for (int i = c.count; i < 5; ++i) EXPECT_EQ(s.Items()[static_cast<std::size_t>(i)], nullptr);
    }
}

TEST(FixedPointerStack, RemoveKeepsTheOrderAndTakesTheHighest) {
    auto s = StackOf({1, 2, 3, 2, 4});
    // Of the two entries equal to 2 the one at index 3 goes; 4 slides down from index 4 and its
    // old slot is nulled.
    s.Remove(P(2));
    EXPECT_EQ(Entries(s), (std::vector<void*>{P(1), P(2), P(3), P(4)}));
    EXPECT_EQ(s.Items()[4], nullptr);
    s.Remove(P(9));
    EXPECT_EQ(s.Count(), 4);
    EXPECT_EQ(s.IndexOfHighest(P(2)), 1);
    EXPECT_TRUE(s.Exists(P(4)));
    EXPECT_FALSE(s.Exists(P(9)));
}

TEST(FixedPointerStack, PushBottomPeeksAndPops) {
    TFixedPointerStack s;
    s.PushBottom(P(1));  // on an empty stack: a plain push
    s.Push(P(2));
    s.PushBottom(P(0));
    EXPECT_EQ(Entries(s), (std::vector<void*>{P(0), P(1), P(2)}));
    EXPECT_EQ(s.PeekBottom(), P(0));
    EXPECT_EQ(s.PeekTop(), P(2));
    s.PokeTop(P(7));
    s.Poke(1, P(8));
    EXPECT_EQ(s.Peek(1), P(8));
    EXPECT_EQ(s.Pop(), P(7));
    // The argument is the count to keep, not the last index to keep: [0, 8] shrinks to [0].
    s.PopDowntoIndex(1);
    EXPECT_EQ(s.Count(), 1);
    EXPECT_EQ(s.PeekTopOrNil(), P(0));
    s.Clear();
    EXPECT_EQ(s.PeekTopOrNil(), nullptr);
    EXPECT_FALSE(s.AnyItems());
}

TEST(FixedPointerStack, BoundsAreChecked) {
    TFixedPointerStack s;
    EXPECT_THROW(s.Pop(), EListError);
    EXPECT_THROW(s.PopElem(), EListError);
    EXPECT_THROW(s.PeekTop(), EListError);
    EXPECT_THROW(s.Peek(0), EListError);
    for (int i = 0; i < TFixedPointerStack::Capacity; ++i) s.Push(P(i + 1));
    EXPECT_EQ(s.Count(), 256);
    // A push on a full stack must throw without changing the count, which is checked again below.
    EXPECT_THROW(s.Push(P(1)), EListError);
    EXPECT_THROW(s.PushBottom(P(1)), EListError);
    EXPECT_EQ(s.Count(), 256);
    EXPECT_THROW(s.PopDowntoIndex(257), EListError);
    EXPECT_THROW(s.SetCount(-1), EListError);
}

TEST(PointerStack, StackOperationsOnAList) {
    TPointerStack s;
    s.Push(P(1));
    s.Push(P(2));
    // 1 lies below the top, so the test for a new item has to look through the whole stack.
    s.PushIfNew(P(1));
    EXPECT_EQ(s.Count(), 2);
    EXPECT_EQ(s.Get(0), P(1));
    EXPECT_EQ(s.PeekTop(), P(2));
    EXPECT_EQ(s.Pop(), P(2));
    s.PopElem();
    EXPECT_FALSE(s.AnyItems());
    EXPECT_THROW(s.Pop(), EListError);
    EXPECT_THROW(s.Get(0), EListError);
}

TEST(ExtObjectQueue, FirstInFirstOutWithMembership) {
    TExtObjectQueue q;
    q.Push(P(1));
    q.Push(P(2));
    EXPECT_TRUE(q.Exists(P(2)));
    EXPECT_FALSE(q.Exists(P(3)));
    EXPECT_EQ(q.PopItem(), P(1));
    EXPECT_FALSE(q.Exists(P(1)));
    EXPECT_EQ(q.Count(), 1);
    EXPECT_EQ(q.PopItem(), P(2));
    EXPECT_THROW(q.PopItem(), EListError);
}

TEST(TimeMeasurer, RatioText) {
    char point = '.';
    // std::locale("") throws when the environment names a locale the system does not have; the
    // point then stays '.'.
    try {
        point = std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point();
    } catch (const std::exception&) {
    }
    const std::string sep(1, point);
    EXPECT_EQ(TTimeMeasurer::FormatElapsedRatio(0, 100), "");
    // 1500 ms shows as 1.50 seconds, and 3000 items in that time give 2000 per second. The literal
    // is split because the hex escape would otherwise swallow the digits after it.
    EXPECT_EQ(TTimeMeasurer::FormatElapsedRatio(1500, 3000), "1" + sep + "50\xC2\xB0" "2000");
    EXPECT_EQ(TTimeMeasurer::FormatElapsedRatio(1, 1), "0" + sep + "00\xC2\xB0" "1000");

    std::unique_ptr<TTimeMeasurer> m;
    EXPECT_EQ(StopTimeMeasure(m, 5), "");  // no measurer: nothing to report
    StartTimeMeasure(m);
    ASSERT_NE(m, nullptr);
    StopTimeMeasure(m, 5);
    EXPECT_EQ(m, nullptr);
}

TEST(Algorithms, IndexOfMinimum) {
    struct Case {
        std::vector<std::int32_t> values;
        int index;
    };
    // Ties go to the lower index, an empty list answers 0, and values compare as signed, so -1
    // beats 3.
    const Case cases[] = {
        {{5, 2, 2}, 1}, {{}, 0}, {{2147483647, 2147483647}, 0}, {{3, -1, 7, -1}, 1}, {{9, 8, 7}, 2},
    };
    for (const auto& c : cases) {
        TList l;
        for (auto v : c.values) l.Add(P(v));
        EXPECT_EQ(IndexOfMinimum(l), c.index);
    }
}

TEST(Algorithms, ShuffleKeepsEveryItemAndDivBy100) {
    TList l;
    for (int i = 1; i <= 50; ++i) l.Add(P(i));
    ShuffleObjectList(l);
    // The order after shuffling is random, so the items are sorted and compared with 1 to 50; a
    // lost or doubled item would shift the sequence.
    std::vector<void*> items(l.begin(), l.end());
    std::sort(items.begin(), items.end());
    for (int i = 0; i < 50; ++i) EXPECT_EQ(items[static_cast<std::size_t>(i)], P(i + 1));
    TList empty;
    ShuffleObjectList(empty);
    EXPECT_EQ(DivBy100(4294967295u), 42949672u);
    EXPECT_EQ(DivBy100(99), 0u);
}

}  // namespace
}  // namespace orl
