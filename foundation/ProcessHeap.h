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

}  // namespace orl
