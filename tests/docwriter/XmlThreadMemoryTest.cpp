// A thread that first comes to libxml2 when memory has run out fails as
// memory running out does, where libxml2's making of the thread's globals
// recursed until the stack ran out and the process ended by SIGSEGV.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>

#include "docwriter/xml/GTagDoc_Engine.h"

namespace orl {
namespace {

// Takes every block the heap can give, the largest first, each holding the
// address of the one taken before it: however many the heap has free (a
// process that ran many tests holds many), nothing else need be allocated.
void* TakeAllMemory() {
    void* Last = nullptr;
    for (std::size_t Size = 1 << 20; Size >= 2 * sizeof(void*); Size /= 2)
        while (void* Block = std::malloc(Size)) {
            *static_cast<void**>(Block) = Last;
            Last = Block;
        }
    return Last;
}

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
    rlimit Limit{};
    ::getrlimit(RLIMIT_AS, &Limit);
    long Pages = 0;
    if (FILE* Statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(Statm, "%ld", &Pages) != 1) Pages = 0;
        std::fclose(Statm);
    }
    Limit.rlim_cur = static_cast<rlim_t>(Pages) * ::sysconf(_SC_PAGESIZE) + (4 << 20);
    ::setrlimit(RLIMIT_AS, &Limit);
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
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) ::_exit(ThreadComingToTheEngineWithoutMemory());
    int Status = 0;
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFEXITED(Status)) << "ended by signal " << WTERMSIG(Status);
    EXPECT_EQ(WEXITSTATUS(Status), 0);
}

}  // namespace
}  // namespace orl
