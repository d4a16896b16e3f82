#pragma once
// Removing many files of a folder: the removals mostly wait for the disk (the
// file system's journal, and on a disk that is told of freed blocks, that
// telling), and the waits overlap: sixteen threads erased a large site three
// times as fast as four, on one core as on many.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace orl {

// Calls Each(i) for every i below Count, on up to sixteen threads (one per
// 256 items), this one among them; fewer when no more can be had.
template <typename F>
void ForEachOnRemovalThreads(std::size_t Count, const F& Each) {
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < Count;) Each(i);
    };
    const std::size_t threads = std::min<std::size_t>(16, Count / 256 + 1);
    std::vector<std::thread> workers;
    try {
        for (std::size_t t = 1; t < threads; ++t) workers.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads to be had: those there are do it.
    }
    work();
    for (std::thread& w : workers) w.join();
}

}  // namespace orl
