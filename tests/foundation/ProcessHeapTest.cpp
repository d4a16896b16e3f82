// Threads started after ShareOneHeapAcrossThreads allocate from the process's
// first heap arena: memory the main thread freed serves them.
#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ProcessHeap.h"

namespace {

// The number of heap arenas the process has, as glibc reports them.
int HeapArenas() {
    char* Text = nullptr;
    std::size_t Size = 0;
    FILE* Out = open_memstream(&Text, &Size);
    if (Out == nullptr) return -1;
    malloc_info(0, Out);
    std::fclose(Out);
    int Count = 0;
    for (std::string_view Rest(Text, Size); Rest.find("<heap nr=") != std::string_view::npos;) {
        Rest.remove_prefix(Rest.find("<heap nr=") + 1);
        ++Count;
    }
    std::free(Text);
    return Count;
}

// In a child process, so that the setting stays there: the arenas a new
// thread's allocations added, as the exit status.
int ArenasAThreadAdds(bool ShareOne) {
    const pid_t Child = fork();
    if (Child == 0) {
        if (ShareOne) orl::ShareOneHeapAcrossThreads();
        const int Before = HeapArenas();
        std::thread Worker([] {
            std::vector<std::vector<char>> Blocks;
            for (int I = 0; I < 64; ++I) Blocks.emplace_back(4096, 'x');
        });
        Worker.join();
        _exit(HeapArenas() - Before);
    }
    int Status = 0;
    waitpid(Child, &Status, 0);
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

}  // namespace

TEST(ProcessHeap, ANewThreadTakesNoArenaOfItsOwn) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator has no arenas";
#endif
    EXPECT_EQ(ArenasAThreadAdds(false), 1);
    EXPECT_EQ(ArenasAThreadAdds(true), 0);
}

namespace {

// The bytes that small blocks just freed leave in the heap's fast bins (more
// blocks than the thread's own cache takes).
std::size_t FastBinBytesAfterFreeing() {
    std::vector<void*> Blocks;
    for (int I = 0; I < 200; ++I) Blocks.push_back(std::malloc(40));
    for (void* B : Blocks) std::free(B);
    return mallinfo2().fsmblks;
}

}  // namespace

TEST(ProcessHeap, FastBinsGoOffAndComeBack) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator has no fast bins";
#endif
    orl::UseFastBins(true);
    EXPECT_GT(FastBinBytesAfterFreeing(), 0u);
    {
        orl::TWithoutFastBins Off;
        EXPECT_EQ(FastBinBytesAfterFreeing(), 0u);
    }
    EXPECT_GT(FastBinBytesAfterFreeing(), 0u);
}
