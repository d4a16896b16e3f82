#include "foundation/GThread.h"

#include <future>

#include <gtest/gtest.h>

namespace orl {
namespace {

class CountingProcessor : public IMessageProcessor {
public:
    void ProcessMessages() override { ++Calls; }
    std::atomic<int> Calls{0};
};

TEST(GThread, ActionRunsOnAnotherThreadAndTheVariableIsClearedAfterwards) {
    TWaitThread* thread = nullptr;
    std::thread::id worker;
    bool sawItself = false;
    RunInWaitThread(thread, [&] {
        worker = std::this_thread::get_id();
        sawItself = thread != nullptr;
    });
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_TRUE(sawItself);
    EXPECT_EQ(thread, nullptr);
}

TEST(GThread, AnExceptionOfTheActionReachesTheCaller) {
    TWaitThread* thread = nullptr;
    try {
        RunInWaitThread(thread, [] { throw ECancelled(); });
        FAIL() << "the exception was dropped";
    } catch (const ECancelled& e) {
        EXPECT_EQ(e.Message(), "Cancelled by user");
    }
    EXPECT_EQ(thread, nullptr);
    EXPECT_THROW(RunInWaitThread(thread, [] { throw std::runtime_error("std"); }), std::runtime_error);
}

TEST(GThread, TheWaitingThreadKeepsProcessingMessages) {
    CountingProcessor processor;
    SetMessageProcessor(&processor);
    std::promise<void> release;
    auto released = release.get_future();
    TWaitThread* thread = nullptr;
    // The action ends only once the waiting side has processed messages.
    std::thread releaser([&] {
        while (processor.Calls < 3) std::this_thread::yield();
        release.set_value();
    });
    RunInWaitThread(thread, [&] { released.wait(); });
    releaser.join();
    SetMessageProcessor(nullptr);
    EXPECT_GE(processor.Calls, 3);
}

TEST(GThread, AnAskedAbortEndsTheWaitSilently) {
    TWaitThread worker([] {});
    worker.Abort();
    EXPECT_THROW(StartAndWait(worker, false), EAbort);
}

TEST(GThread, ASimpleThreadOutlivesItsStarter) {
    std::promise<int> result;
    auto future = result.get_future();
    auto start = [&] { StartSimpleThread([&result] { result.set_value(42); }); };
    start();
    EXPECT_EQ(future.get(), 42);
    StartSimpleThread([] { throw std::runtime_error("dropped"); });  // must not end the process
}

}  // namespace
}  // namespace orl
