// Threads started after ShareOneHeapAcrossThreads allocate from the process's
// first heap arena: memory the main thread freed serves them.
#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ProcessHeap.h"
#include "tests/foundation/KernelPrefaults.h"

namespace {

using orl::test::KernelPrefaults;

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

// Ends the process with the number of arenas a new thread's allocations
// added as its exit status.
[[noreturn]] void ExitWithArenasAThreadAdds(bool ShareOne) {
    if (ShareOne) orl::ShareOneHeapAcrossThreads();
    const int Before = HeapArenas();
    std::thread Worker([] {
        std::vector<std::vector<char>> Blocks;
        for (int I = 0; I < 64; ++I) Blocks.emplace_back(4096, 'x');
    });
    Worker.join();
    _exit(HeapArenas() - Before);
}

}  // namespace

TEST(ProcessHeap, ANewThreadTakesNoArenaOfItsOwn) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator has no arenas";
#endif
    // The setting holds for threads started after it in a process that has
    // started none: each measure runs in a process of its own, started
    // afresh, not forked from this one, whose earlier tests left arenas that
    // a new thread would take over.
    const std::string Style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWithArenasAThreadAdds(false), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(ExitWithArenasAThreadAdds(true), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, Style);
}

namespace {

// The bytes that small blocks just freed leave in the heap's fast bins (more
// blocks than the thread's own cache takes): the growth of what all arenas
// hold, since the arenas of the threads of earlier tests keep what they
// hold, which turning fast bins off does not merge.
std::int64_t FastBinBytesAfterFreeing() {
    const std::size_t Before = mallinfo2().fsmblks;
    std::vector<void*> Blocks;
    for (int I = 0; I < 200; ++I) Blocks.push_back(std::malloc(40));
    for (void* B : Blocks) std::free(B);
    return static_cast<std::int64_t>(mallinfo2().fsmblks) - static_cast<std::int64_t>(Before);
}

}  // namespace

TEST(ProcessHeap, FastBinsGoOffAndComeBack) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator has no fast bins";
#endif
    orl::UseFastBins(true);
    EXPECT_GT(FastBinBytesAfterFreeing(), 0);
    {
        orl::TWithoutFastBins Off;
        EXPECT_EQ(FastBinBytesAfterFreeing(), 0);
    }
    EXPECT_GT(FastBinBytesAfterFreeing(), 0);
}

namespace {

// Whether the page holding At is in memory.
bool Resident(const void* At) {
    const std::uintptr_t Page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    unsigned char State = 0;
    void* Start = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(At) & ~(Page - 1));
    return mincore(Start, Page, &State) == 0 && (State & 1) != 0;
}


// Blocks small enough for the heap's top rather than a mapping of their own,
// never written: the middle page of each is in memory only if made ready.
struct TUnwrittenBlocks {
    static constexpr std::size_t Size = 64 * 1024;
    std::vector<char*> Blocks;
    explicit TUnwrittenBlocks(int Count) {
        for (int I = 0; I < Count; ++I) Blocks.push_back(static_cast<char*>(std::malloc(Size)));
    }
    // Count blocks at or after From, the heap's end before they were made:
    // room that earlier tests of the process left inside the heap is filled
    // first, by as many more blocks as it takes.
    TUnwrittenBlocks(int Count, const void* From) {
        for (int Beyond = 0, Made = 0; Beyond < Count && Made < 64 * Count; ++Made) {
            Blocks.push_back(static_cast<char*>(std::malloc(Size)));
            if (Blocks.back() >= From) ++Beyond;
        }
    }
    ~TUnwrittenBlocks() {
        for (char* B : Blocks) std::free(B);
    }
    // Of the blocks at or after From, how many have their middle page in
    // memory, and how many there are.
    std::pair<int, int> ResidentMiddlesFrom(const void* From) const {
        int Resident = 0, All = 0;
        for (char* B : Blocks) {
            if (B < From) continue;
            ++All;
            Resident += ::Resident(B + Size / 2) ? 1 : 0;
        }
        return {Resident, All};
    }
    int ResidentMiddles() const { return ResidentMiddlesFrom(nullptr).first; }
};

}  // namespace

// The heap's growth while the prefaulter lives is in memory before the
// program writes to it; what the program wrote stays as written; after it the
// heap grows as before.
TEST(ProcessHeap, PrefaulterMakesTheHeapsGrowthReadyAndWritesNothing) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator does not grow the heap";
#endif
    if (!KernelPrefaults()) GTEST_SKIP() << "this kernel does not make pages ready on request";
    constexpr int Count = 256;  // 16 MB
    malloc_trim(0);
    {
        TUnwrittenBlocks Before(Count);
        EXPECT_LT(Before.ResidentMiddles(), Count / 8) << "pages in memory with no prefaulter";
    }
    malloc_trim(0);
    {
        orl::THeapPrefaulter Prefaulter;
        // Blocks may also fill room the heap had; those after its end are
        // its growth.
        const void* HeapEnd = sbrk(0);
        TUnwrittenBlocks Blocks(Count, HeapEnd);
        // Written as the thread works.
        std::memset(Blocks.Blocks.back(), 'x', TUnwrittenBlocks::Size);
        auto Grown = Blocks.ResidentMiddlesFrom(HeapEnd);
        for (int Wait = 0; Wait < 2000 && Grown.first < Grown.second; ++Wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Grown = Blocks.ResidentMiddlesFrom(HeapEnd);
        }
        EXPECT_GT(Grown.second, Count / 2);
        EXPECT_EQ(Grown.first, Grown.second);
        EXPECT_GT(Prefaulter.BytesMadeReady(), 8u * 1024 * 1024);
        EXPECT_EQ(std::string(Blocks.Blocks.back(), TUnwrittenBlocks::Size),
                  std::string(TUnwrittenBlocks::Size, 'x'));
        for (int I = 0; I + 1 < Count; I += 37) EXPECT_EQ(Blocks.Blocks[I][TUnwrittenBlocks::Size / 2], 0);
    }
    // The prefaulter's end joined its thread: nothing makes pages ready now,
    // and what is in memory is in memory without waiting.
    malloc_trim(0);
    TUnwrittenBlocks After(Count);
    EXPECT_LT(After.ResidentMiddles(), Count / 8) << "pages made ready after the prefaulter ended";
}

// A heap that gives its pages back, and grows again once the thread has seen
// it shrink.
TEST(ProcessHeap, PrefaulterFollowsAHeapThatShrinksAndGrows) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator does not grow the heap";
#endif
    if (!KernelPrefaults()) GTEST_SKIP() << "this kernel does not make pages ready on request";
    orl::THeapPrefaulter Prefaulter;
    const void* HeapEnd = sbrk(0);
    for (int Round = 0; Round < 20; ++Round) {
        {
            TUnwrittenBlocks Blocks(64);
            for (char* B : Blocks.Blocks) B[0] = static_cast<char>(Round);
        }
        malloc_trim(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    TUnwrittenBlocks Last(128, HeapEnd);
    auto Grown = Last.ResidentMiddlesFrom(HeapEnd);
    for (int Wait = 0; Wait < 2000 && Grown.first < Grown.second; ++Wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Grown = Last.ResidentMiddlesFrom(HeapEnd);
    }
    EXPECT_GT(Grown.second, 64);
    EXPECT_EQ(Grown.first, Grown.second);
}

// A block of a megabyte comes from the heap after the prefaulter as before
// it (the heap's threshold for mappings of their own had slid above it), not
// from a mapping made and unmade for it.
TEST(ProcessHeap, AfterThePrefaulterLargeBlocksComeFromTheHeap) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator does not grow the heap";
#endif
    { orl::THeapPrefaulter Prefaulter; }
    void* Block = std::malloc(1 << 20);
    const auto At = reinterpret_cast<std::uintptr_t>(Block);
    const auto HeapEnd = reinterpret_cast<std::uintptr_t>(sbrk(0));
    EXPECT_TRUE(At < HeapEnd && HeapEnd - At < (std::uintptr_t{1} << 30)) << "a mapping of its own";
    std::free(Block);
}
