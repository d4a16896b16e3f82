// The parts of a run: one per type, made value-initialised on first use,
// gone with their run, so that the next run starts from fresh ones.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/RunParts.h"

using namespace orl;

namespace {

std::vector<std::string>* gFreed = nullptr;

struct TCounter {
    int Next = 1;
    int Plain;  // value-initialised: 0
};

struct TFirst {
    ~TFirst() {
        if (gFreed != nullptr) gFreed->push_back("first");
    }
};

struct TSecond {
    ~TSecond() {
        if (gFreed != nullptr) gFreed->push_back("second");
    }
};

}  // namespace

TEST(RunParts, EachTypeHasOnePartPerRunAndANewRunStartsFresh) {
    {
        TRunParts run;
        TCounter& counter = run.Get<TCounter>();
        EXPECT_EQ(counter.Next, 1);
        EXPECT_EQ(counter.Plain, 0);
        counter.Next = 7;
        EXPECT_EQ(&run.Get<TCounter>(), &counter);
        EXPECT_EQ(run.Get<TCounter>().Next, 7);
    }
    TRunParts next;
    EXPECT_EQ(next.Get<TCounter>().Next, 1);
}

TEST(RunParts, PartsGoWithTheirRunNewestFirst) {
    std::vector<std::string> freed;
    gFreed = &freed;
    {
        TRunParts run;
        run.Get<TSecond>();
        run.Get<TFirst>();
        run.Get<TSecond>();
        EXPECT_TRUE(freed.empty());
    }
    gFreed = nullptr;
    EXPECT_EQ(freed, (std::vector<std::string>{"first", "second"}));
}
