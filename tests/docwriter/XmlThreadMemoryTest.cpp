// A thread that first comes to libxml2 when memory has run out fails as
// memory running out does, where libxml2's making of the thread's globals
// recursed until the stack ran out and the process ended by SIGSEGV.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

#include "docwriter/xml/GTagDoc_Engine.h"
#include "tests/docwriter/HeapExhaustion.h"

namespace orl {
namespace {

using testing_heap::LimitAddressSpaceToWhatIsMapped;
using testing_heap::TakeAllMemory;

// 0 when the thread was told that memory ran out; 1 when it was not.
int ThreadComingToTheEngineWithoutMemory() {
    std::mutex Lock;
    std::condition_variable Changed;
    bool Go = false;
    int Result = 2;
    std::thread Side([&] {
        {
            std::unique_lock Held(Lock);
            Changed.wait(Held, [&] { return Go; });
        }
        // The thread's own heap emptied too: without the program's one heap
        // for all threads (as under the test runner), it may have another.
        void* const Own = TakeAllMemory();
        static_cast<void>(Own);
        try {
            tagdoc_engine::InitEngine();
            Result = 1;
        } catch (const std::bad_alloc&) {
            Result = 0;
        }
    });
    // Room for what is mapped now and a little, then the heap emptied.
    LimitAddressSpaceToWhatIsMapped(4 << 20);
    void* const Taken = TakeAllMemory();
    {
        const std::lock_guard Held(Lock);
        Go = true;
    }
    Changed.notify_all();
    Side.join();
    static_cast<void>(Taken);
    return Result;
}

TEST(XmlThreadMemory, AThreadWithoutRoomForTheEnginesGlobalsIsToldMemoryRanOut) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a sanitizer's heap does not run out under an address space limit as the C library's does";
#endif
    // Set up on this thread first, as a run is before its side threads.
    tagdoc_engine::InitEngine();
    EXPECT_EQ(testing_heap::EndOfChild(ThreadComingToTheEngineWithoutMemory), "exit 0");
}

}  // namespace
}  // namespace orl
