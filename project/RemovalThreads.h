#pragma once
// Removing many files of a folder. The unlinks of one folder take the
// folder's lock in turn, so threads that unlink side by side mostly spin on
// it (a fifth of a rerun's processor time went there). What takes the time
// is the freeing of a file's blocks when its last reference goes: a wait for
// the disk (its journal, and on a disk that is told of freed blocks, that
// telling), and those waits overlap. So the files are unlinked on two
// threads, each held open over its unlink, and the holds are let go on up to
// fifteen other threads, where the freeing and its waits happen. On a rerun
// of a site of 15,784 files this took the run's system time from 2.5 s to
// 1.3 s, in the same wall time.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace orl {

class TFileReleasers {
public:
    // Threads for about Expected removals (one per 256, up to fifteen);
    // none when none can be had, and the files are freed on this thread.
    explicit TFileReleasers(std::size_t Expected);
    // Waits until every file unlinked is freed.
    ~TFileReleasers();
    TFileReleasers(const TFileReleasers&) = delete;
    TFileReleasers& operator=(const TFileReleasers&) = delete;

    // unlinkat(DirFd, Name, 0): 0, or the error. A link is removed, never
    // followed; the file's freeing is left to the releasing threads.
    int Unlink(int DirFd, const char* Name);

private:
    void Release();

    std::mutex FLock;
    std::condition_variable FReady;
    std::deque<int> FHeld;
    bool FDone = false;
    std::vector<std::thread> FThreads;
};

// Calls Each(i, Releasers) for every i below Count, on two threads (this one
// among them; one for fewer than 256, or when no more can be had), both
// unlinking through the one Releasers: a second thread keeps the folder's
// lock busy while the first walks to its next file, more only spin.
template <typename F>
void ForEachRemoval(std::size_t Count, const F& Each) {
    TFileReleasers releasers(Count);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < Count;) Each(i, releasers);
    };
    std::vector<std::thread> unlinkers;
    try {
        if (Count >= 256) unlinkers.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads to be had: those there are do it.
    }
    work();
    for (std::thread& u : unlinkers) u.join();
}

}  // namespace orl
