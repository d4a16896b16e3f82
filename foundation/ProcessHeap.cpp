#include "foundation/ProcessHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace orl {

void ShareOneHeapAcrossThreads() { ::mallopt(M_ARENA_MAX, 1); }

// glibc's own limit, which it has no call to read back.
constexpr int DefaultMaxFast = 64 * static_cast<int>(sizeof(std::size_t)) / 4;

void UseFastBins(bool On) { ::mallopt(M_MXFAST, On ? DefaultMaxFast : 0); }

void GiveBackFreePages() { ::malloc_trim(0); }

namespace {

#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14
#endif

// glibc's default room at the heap's top (mallopt(3)), which it has no call
// to read back either.
constexpr int DefaultTopPad = 128 * 1024;
// Setting the room at the top also stops glibc's sliding threshold for
// giving large blocks mappings of their own, at 128 KB: the documents' large
// buffers were then mapped and unmapped one by one, 3 to 5 % more processor
// time for the documents. After the prefaulter the thresholds are set where
// a freed block of 4 MB slides them: the documents map as few blocks as they
// did before the prefaulter (106 mappings against 128 on one library; 395
// with the threshold left).
constexpr int AfterPrefaultMmapThreshold = 4 * 1024 * 1024;
// The heap grows by this much beyond each request while the prefaulter runs,
// a thirty-second of its growth so far within these bounds: a parse takes it
// in a few milliseconds, the thread makes it ready in less. It is in memory
// at the run's peak, so a small run has a small one.
constexpr std::uintptr_t MinPrefaultTopPad = 512 * 1024;
constexpr std::uintptr_t MaxPrefaultTopPad = 4 * 1024 * 1024;

std::uintptr_t TopPadFor(std::uintptr_t Growth) {
    return std::clamp<std::uintptr_t>(Growth / 32 / MinPrefaultTopPad * MinPrefaultTopPad, MinPrefaultTopPad,
                                      MaxPrefaultTopPad);
}

// Pages made ready in one call. The kernel holds the process's map while it
// works, and the heap's own growth waits meanwhile.
constexpr std::uintptr_t PrefaultStep = 512 * 1024;
constexpr auto PrefaultPoll = std::chrono::microseconds(500);

// How far back the thread checks that the pages it made ready are still in
// memory: a heap that gave pages back and grew again between two looks
// has new pages there.
constexpr std::uintptr_t PrefaultRecheck = 16 * 1024 * 1024;

// Prefaulters alive: the heap gets its default room back when the last ends.
std::atomic<int> Prefaulters{0};

std::uintptr_t PageSize() {
    static const auto Size = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    return Size;
}

std::uintptr_t HeapEnd() { return reinterpret_cast<std::uintptr_t>(::sbrk(0)) & ~(PageSize() - 1); }

// The first page from Start to End not in memory, or End. Asked a part at
// a time into room of its own: this thread takes nothing from the heap,
// which may have no more to give (it would end the program).
std::uintptr_t FirstPageNotInMemory(std::uintptr_t Start, std::uintptr_t End) {
    const std::uintptr_t Page = PageSize();
    unsigned char State[4096];
    for (std::uintptr_t At = Start; At < End;) {
        const std::uintptr_t Pages = std::min<std::uintptr_t>((End - At) / Page, sizeof State);
        if (Pages == 0 || ::mincore(reinterpret_cast<void*>(At), Pages * Page, State) != 0) return End;
        for (std::uintptr_t I = 0; I < Pages; ++I)
            if ((State[I] & 1) == 0) return At + I * Page;
        At += Pages * Page;
    }
    return End;
}

}  // namespace

THeapPrefaulter::THeapPrefaulter() {
    if (Prefaulters.fetch_add(1) == 0) ::mallopt(M_TOP_PAD, static_cast<int>(MinPrefaultTopPad));
    // What the heap holds already is in use; only its growth is new. Taken
    // here: the thread may first run once the heap has grown.
    const std::uintptr_t From = HeapEnd();
    FThread = std::thread([this, From] { Run(From); });
}

THeapPrefaulter::~THeapPrefaulter() {
    {
        const std::lock_guard<std::mutex> Guard(FLock);
        FStop = true;
    }
    FWake.notify_one();
    FThread.join();
    if (Prefaulters.fetch_sub(1) == 1) {
        ::mallopt(M_TOP_PAD, DefaultTopPad);
        ::mallopt(M_MMAP_THRESHOLD, AfterPrefaultMmapThreshold);
        ::mallopt(M_TRIM_THRESHOLD, 2 * AfterPrefaultMmapThreshold);
    }
}

void THeapPrefaulter::Run(std::uintptr_t From) {
    std::uintptr_t Ready = From;
    const std::uintptr_t Start = From;
    std::uintptr_t TopPad = MinPrefaultTopPad;
    std::unique_lock<std::mutex> Guard(FLock);
    while (!FStop) {
        const std::uintptr_t End = HeapEnd();
        if (End <= Ready) {
            // The heap gave pages back: those after its end are no longer
            // its own.
            Ready = End;
            From = std::min(From, End);
            FWake.wait_for(Guard, PrefaultPoll, [this] { return FStop; });
            continue;
        }
        Guard.unlock();
        Ready = FirstPageNotInMemory(Ready - std::min(Ready - From, PrefaultRecheck), Ready);
        const std::uintptr_t Upto = End - Ready > PrefaultStep ? Ready + PrefaultStep : End;
        const int Result = ::madvise(reinterpret_cast<void*>(Ready), Upto - Ready, MADV_POPULATE_WRITE);
        const int Error = errno;
        Guard.lock();
        if (Result == 0) {
            FBytesMadeReady.fetch_add(Upto - Ready, std::memory_order_relaxed);
            Ready = Upto;
            if (const std::uintptr_t Pad = TopPadFor(Ready > Start ? Ready - Start : 0); Pad != TopPad) {
                TopPad = Pad;
                ::mallopt(M_TOP_PAD, static_cast<int>(Pad));
            }
        } else if (Error == ENOMEM) {
            // The heap shrank meanwhile: start again from its new end.
            Ready = HeapEnd();
            From = std::min(From, Ready);
        } else if (Error != EINTR && Error != EAGAIN) {
            // No such advice here, or memory the kernel will not map: the
            // heap's pages come as the program writes them.
            return;
        }
    }
}

}  // namespace orl
