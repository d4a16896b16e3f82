// A process that holds huge pages back gets none while its heap is small and
// gets them once the heap has grown past kHugePagesFromHeapSize while the
// prefaulter watched it.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "foundation/HugePageHeap.h"
#include "foundation/ProcessHeap.h"
#include "tests/foundation/KernelPrefaults.h"

namespace {

using orl::test::KernelPrefaults;

enum THoldEnd : int {
    heLetInAtTheEnd = 0,
    heNotHeld = 1,
    heLetInWhileSmall = 2,
    heNeverLetIn = 3,
    heSystemCannot = 4,
};


bool SystemHoldsThemBack() { return ::prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0) == 1; }

// Written blocks below the size the heap maps apart, so that they are the
// heap's own growth.
void Grow(std::vector<char*>& Blocks, std::size_t Bytes) {
    constexpr std::size_t Size = 64 * 1024;
    for (std::size_t Made = 0; Made < Bytes; Made += Size) {
        Blocks.push_back(static_cast<char*>(std::malloc(Size)));
        std::memset(Blocks.back(), 'x', Size);
    }
}

// Waits up to two seconds for the prefaulter to let huge pages in.
bool LetInSoon() {
    for (int Wait = 0; Wait < 400 && orl::HugePagesHeldBack(); ++Wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !orl::HugePagesHeldBack();
}

[[noreturn]] void HoldGrowAndExit() {
    orl::HoldHugePagesUntilHeapIsLarge();
    if (!orl::HugePagesHeldBack()) _exit(heSystemCannot);
    if (!SystemHoldsThemBack()) _exit(heNotHeld);
    std::vector<char*> Blocks;
    {
        const orl::THeapPrefaulter Prefault;
        Grow(Blocks, orl::kHugePagesFromHeapSize / 4);
        // The thread has looked at the heap many times meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!orl::HugePagesHeldBack() || !SystemHoldsThemBack()) _exit(heLetInWhileSmall);
        Grow(Blocks, orl::kHugePagesFromHeapSize);
        if (!LetInSoon()) _exit(heNeverLetIn);
    }
    _exit(SystemHoldsThemBack() ? heNeverLetIn : heLetInAtTheEnd);
}

[[noreturn]] void HoldWithoutWatchingAndExit() {
    orl::HoldHugePagesUntilHeapIsLarge();
    if (!orl::HugePagesHeldBack()) _exit(heSystemCannot);
    std::vector<char*> Blocks;
    Grow(Blocks, orl::kHugePagesFromHeapSize / 4);
    // Asked directly, a small heap keeps them held back; asked anyway, not.
    orl::LetHugePagesInOnceHeapIsLarge();
    if (!SystemHoldsThemBack()) _exit(heLetInWhileSmall);
    orl::LetHugePagesInOnceHeapIsLarge(true);
    _exit(SystemHoldsThemBack() || orl::HugePagesHeldBack() ? heNeverLetIn : heLetInAtTheEnd);
}

enum TShrunk : int {
    shHeldBack = 0,
    shLetIn = 1,
    shNotShrunk = 2,
    shNotHeld = 3,
};

// Held back from a heap that then gives pages back below where it was held
// from: it is still small.
[[noreturn]] void HoldShrinkAndExit() {
    std::vector<char*> Blocks;
    Grow(Blocks, 8u * 1024 * 1024);
    orl::HoldHugePagesUntilHeapIsLarge();
    if (!orl::HugePagesHeldBack()) _exit(shNotHeld);
    const auto HeldFrom = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    for (char* Block : Blocks) std::free(Block);
    orl::GiveBackFreePages();
    if (reinterpret_cast<std::uintptr_t>(::sbrk(0)) >= HeldFrom) _exit(shNotShrunk);
    orl::LetHugePagesInOnceHeapIsLarge();
    _exit(orl::HugePagesHeldBack() && SystemHoldsThemBack() ? shHeldBack : shLetIn);
}

}  // namespace

// Each case in a process of its own, started afresh: the setting is the
// process's, and its heap starts small.
class HugePageHeap : public ::testing::Test {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        GTEST_SKIP() << "the sanitizer's allocator does not grow the heap";
#endif
        if (::prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0) != 0) GTEST_SKIP() << "this process has huge pages off already";
        FStyle = GTEST_FLAG_GET(death_test_style);
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    void TearDown() override {
        if (!FStyle.empty()) GTEST_FLAG_SET(death_test_style, FStyle);
    }

private:
    std::string FStyle;
};

TEST_F(HugePageHeap, AHeapGivenBackBelowWhereItWasHeldFromStaysSmall) {
    EXPECT_EXIT(HoldShrinkAndExit(), ::testing::ExitedWithCode(shHeldBack), "");
}

TEST_F(HugePageHeap, HeldBackUntilTheHeapIsLarge) {
    EXPECT_EXIT(HoldWithoutWatchingAndExit(), ::testing::ExitedWithCode(heLetInAtTheEnd), "");
    if (KernelPrefaults()) {
        EXPECT_EXIT(HoldGrowAndExit(), ::testing::ExitedWithCode(heLetInAtTheEnd), "");
    }
}
