#pragma once
// How the process's heap is shared by its threads.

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

// Fast bins off while it lives, on again after.
class TWithoutFastBins {
public:
    TWithoutFastBins() { UseFastBins(false); }
    ~TWithoutFastBins() { UseFastBins(true); }
    TWithoutFastBins(const TWithoutFastBins&) = delete;
    TWithoutFastBins& operator=(const TWithoutFastBins&) = delete;
};

}  // namespace orl
