/*
 * Checks what callers can rely on when work moves to other threads. RunInWaitThread blocks until
 * its action has ended, processes messages meanwhile, passes on the action's exception and clears
 * the caller's thread variable. StartSimpleThread returns without waiting, and RunTasksOnThreads
 * spreads numbered tasks over a limited number of threads.
 */
#include "foundation/GThread.h"

#include <atomic>
#include <future>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace orl {
namespace {

class CountingProcessor : public IMessageProcessor {
public:
    void ProcessMessages() override { ++Calls; }
    // Atomic because the waiting thread increments it while another thread polls it.
    std::atomic<int> Calls{0};
};

TEST(GThread, ActionRunsOnAnotherThreadAndTheVariableIsClearedAfterwards) {
    TWaitThread* thread = nullptr;
    std::thread::id worker;
    bool sawItself = false;
    RunInWaitThread(thread, [&] {
        worker = std::this_thread::get_id();
        // The action reads the caller's variable, so it must be set before the action starts.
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
    // The variable has to be cleared on the failure path too.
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
    // The action waits for three processed messages, so if the waiting side stopped processing
    // them, this test would hang rather than fail.
    RunInWaitThread(thread, [&] { released.wait(); });
    releaser.join();
    // The processor is a local object and must be unregistered before it goes out of scope.
    SetMessageProcessor(nullptr);
    EXPECT_GE(processor.Calls, 3);
}

TEST(GThread, AnAskedAbortEndsTheWaitSilently) {
    TWaitThread worker([] {});
    // Aborting before the start makes the outcome independent of timing.
    worker.Abort();
    EXPECT_THROW(StartAndWait(worker, false), EAbort);
}

TEST(GThread, ASimpleThreadOutlivesItsStarter) {
    std::promise<int> result;
    auto future = result.get_future();
    auto start = [&] { StartSimpleThread([&result] { result.set_value(42); }); };
    start();
    // Blocks until the thread delivers its value, which may be after start() has returned.
    EXPECT_EQ(future.get(), 42);
    StartSimpleThread([] { throw std::runtime_error("dropped"); });  // must not end the process
}

}  // namespace
}  // namespace orl

// Every task runs once, on the threads asked for at most; a failing task
// does not stop the others, and its exception (the first) reaches the caller
// once all have ended.
TEST(GThread, TasksOnThreadsRunOnceEachAndTheFirstFailureReachesTheCaller) {
    for (const std::size_t threads : {std::size_t{1}, std::size_t{4}, std::size_t{64}}) {
        constexpr std::size_t kTasks = 500;
        std::vector<std::atomic<int>> runs(kTasks);
        std::mutex lock;
        std::set<std::thread::id> ids;
        orl::RunTasksOnThreads(kTasks, threads, [&](std::size_t i) {
            ++runs[i];
            // Tasks run at the same time and std::set is not safe for concurrent inserts. The run
            // counters need no lock, as they are atomic.
            const std::lock_guard guard(lock);
            ids.insert(std::this_thread::get_id());
        });
        for (const auto& r : runs) EXPECT_EQ(r.load(), 1);
        EXPECT_LE(ids.size(), threads);
        // With a limit of one, the tasks must run on the calling thread itself; with more, the
        // caller may or may not take part.
        EXPECT_TRUE(ids.count(std::this_thread::get_id()) == 1 || threads > 1);
    }
    orl::RunTasksOnThreads(0, 8, [](std::size_t) { FAIL() << "no task to run"; });

    std::atomic<int> done{0};
    try {
        orl::RunTasksOnThreads(100, 4, [&](std::size_t i) {
            if (i == 10) throw std::runtime_error("task 10");
            ++done;
        });
        FAIL() << "the failure was not raised";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "task 10");
    }
    // Only task 10 fails and skips the increment, so 99 shows that the others still ran, and that
    // they had ended before the exception arrived.
    EXPECT_EQ(done.load(), 99);
}
