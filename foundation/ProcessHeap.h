#pragma once
// How the process's heap is shared by its threads.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

namespace orl {

// Makes every thread allocate from the one heap arena the process starts
// with. A run releases much of its model on the main thread before the
// export is parsed on a thread of its own; with an arena per thread, that
// thread could not reuse the freed memory and the run's peak grew by the
// size of the export's tree. Call it first thing in main, before any thread
// is started.
void ShareOneHeapAcrossThreads();

// Turns the heap's fast bins off (or on again, as the process started). A
// transformation frees the many small nodes of its trees while it grows its
// output and node sets: with fast bins every large request then first merges
// all freed small blocks. The setting is the process's, for every thread.
void UseFastBins(bool On);

// Gives the system back the pages of the heap's free blocks, wherever they
// lie in the heap (not only at its top), as malloc_trim(3) does.
void GiveBackFreePages();

// Fast bins off while it lives, on again after.
class TWithoutFastBins {
public:
    TWithoutFastBins() { UseFastBins(false); }
    ~TWithoutFastBins() { UseFastBins(true); }
    TWithoutFastBins(const TWithoutFastBins&) = delete;
    TWithoutFastBins& operator=(const TWithoutFastBins&) = delete;
};

// While it lives, a thread of its own makes the heap's new pages ready
// before the program first writes to them. A parse builds a model of a few
// hundred megabytes page by page, and the kernel's fault for each new page
// took a tenth of the parse; the thread takes that work to another core. The
// heap grows ahead of its requests meanwhile, by up to a few megabytes, so
// that the thread keeps ahead. Nothing is written: the kernel only maps the
// pages as if they had been. Pages the heap gives back are left alone, and
// made ready again when it takes them back. Where the kernel cannot (before
// Linux 5.14) the thread ends, and the heap is as without it. Runs side by side
// in one process may each have one.
class THeapPrefaulter {
public:
    THeapPrefaulter();
    ~THeapPrefaulter();
    THeapPrefaulter(const THeapPrefaulter&) = delete;
    THeapPrefaulter& operator=(const THeapPrefaulter&) = delete;

    // The bytes of heap made ready so far; 0 where the kernel cannot.
    std::size_t BytesMadeReady() const { return FBytesMadeReady.load(std::memory_order_relaxed); }

private:
    void Run(std::uintptr_t From);

    std::mutex FLock;
    std::condition_variable FWake;
    bool FStop = false;
    std::atomic<std::size_t> FBytesMadeReady{0};
    std::thread FThread;
};

}  // namespace orl
