// The time left for the queued documents, from the pace of the last ones.

#include <gtest/gtest.h>

#include "docwriter/site/NTimeLeft.h"

namespace orl {
namespace {

// A run of slow first documents (the primary pages) and then fast ones: the
// estimate follows the pace of the recent ones, not of the whole run.
TEST(TimeLeftTest, FollowsThePaceOfTheLastDocuments) {
    const struct {
        int SlowDocs, SlowMs, FastDocs, FastMs, Queued;
        long long Expected;  // within 10 %
    } cases[] = {
        {0, 0, 300, 2, 1000, 2000},      // a steady pace
        {9, 200, 300, 1, 12000, 12000},  // slow start, then one per millisecond
        {9, 200, 20, 1, 12000, -2},      // early: the slow ones still weigh, but not to hours
        {0, 0, 1, 5, 100, -1},           // one document: no pace yet
    };
    for (const auto& c : cases) {
        TTimeLeftEstimate e;
        std::uint32_t now = 1000;
        for (int i = 0; i < c.SlowDocs; ++i) e.Done(now += c.SlowMs);
        for (int i = 0; i < c.FastDocs; ++i) e.Done(now += c.FastMs);
        const long long got = e.Estimate(c.Queued, now);
        if (c.Expected == -1) {
            EXPECT_EQ(got, -1);
        } else if (c.Expected == -2) {
            // 29 documents in 1.82 s: about a minute for 12000, not the
            // 40 minutes the whole run's pace (200 ms each) would say.
            EXPECT_GT(got, 0);
            EXPECT_LT(got, 12000LL * 70);
        } else {
            EXPECT_NEAR(static_cast<double>(got), static_cast<double>(c.Expected), c.Expected * 0.1)
                << c.SlowDocs << " " << c.FastDocs;
        }
    }
}

TEST(TimeLeftTest, NothingQueuedIsNoTimeAndTheClockMayWrap) {
    TTimeLeftEstimate e;
    std::uint32_t now = 0xFFFFFF00u;
    for (int i = 0; i < 10; ++i) e.Done(now += 100);  // wraps past zero
    EXPECT_EQ(e.Estimate(0, now), 0);
    EXPECT_NEAR(static_cast<double>(e.Estimate(10, now)), 1000.0, 1.0);
    e.Reset();
    EXPECT_EQ(e.Estimate(10, now), -1);
}

}  // namespace
}  // namespace orl
