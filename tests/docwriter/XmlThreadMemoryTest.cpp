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
#include <vector>

#include "docwriter/xml/GTagDoc_Engine.h"

namespace orl {
namespace {

// Takes every block the heap can give, the largest first, into Taken,
// whose room is reserved beforehand.
void TakeAllMemory(std::vector<void*>& Taken) {
    for (std::size_t Size = 1 << 20; Size >= 16; Size /= 2)
        while (Taken.size() < Taken.capacity())
            if (void* Block = std::malloc(Size)) Taken.push_back(Block);
            else break;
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
        try {
            tagdoc_engine::InitEngine();
            Result = 1;
        } catch (const std::bad_alloc&) {
            Result = 0;
        }
    });
    std::vector<void*> Taken;
    Taken.reserve(1 << 20);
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
    TakeAllMemory(Taken);
    {
        const std::lock_guard Held(Lock);
        Go = true;
    }
    Changed.notify_all();
    Side.join();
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
