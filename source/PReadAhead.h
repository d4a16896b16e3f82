#pragma once
// Module files read ahead of the parse. The parse reads the units a uses
// clause names one after another, each with the units its own clauses name
// first: while it parses one, a thread of its own reads, decodes and splits
// into lines the files it will ask for next, so that it finds them ready. A
// file's text depends only on the file, so a text read ahead is the one the
// parse would read itself. A path not read ahead, or whose reading failed,
// is read by the caller as before: every error is met where it was.
//
// The thread only reads files and allocates a few blocks for each, so the
// parse, which shares the heap with it, hardly waits for it.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace orl {

struct TLoadedText;

class TSourceReadAhead {
public:
    // Reads a file's text, ready for the parse; throws what reading throws.
    using TReader = std::function<std::shared_ptr<TLoadedText>(const std::string& Path)>;
    // Texts read ahead and not taken yet are held up to about this many
    // bytes; the thread waits for the parse beyond that.
    static constexpr std::size_t kMaxBytesAhead = 32u << 20;

    // Without a thread to be had nothing is read ahead.
    explicit TSourceReadAhead(TReader Read, std::size_t MaxBytesAhead = kMaxBytesAhead);
    ~TSourceReadAhead();
    TSourceReadAhead(const TSourceReadAhead&) = delete;
    TSourceReadAhead& operator=(const TSourceReadAhead&) = delete;

    // Paths the parse asks for soon, in the order given, before all those
    // queued earlier and not read yet. A path queued before is left where it
    // is.
    void Queue(const std::vector<std::string>& Paths);
    // The text of Path read ahead, waiting while it is being read; null when
    // it was not read ahead (then it is read ahead no more) or its reading
    // failed. Each text is given once.
    std::shared_ptr<TLoadedText> Take(const std::string& Path);

    // Texts read ahead so far, taken or not (for the tests).
    int NumRead() const;
    // Waits until the thread waits for the parse to take a text, paths being
    // queued; false when it does not within Limit (for the tests).
    bool WaitsForRoomWithin(std::chrono::milliseconds Limit);

private:
    enum class TState { Queued, Reading, Done, Taken };
    struct TEntry {
        TState State = TState::Queued;
        std::shared_ptr<TLoadedText> Text;
        std::size_t Bytes = 0;
    };

    void Run();

    TReader FRead;
    const std::size_t FMaxBytesAhead;
    mutable std::mutex FLock;
    std::condition_variable FWork;  // the thread: paths queued, room made, stop
    std::condition_variable FTextReady;  // the parse: a read ended; the thread waits for room
    std::deque<std::string> FQueue;  // the next to read first
    std::unordered_map<std::string, TEntry> FEntries;  // every path queued
    std::size_t FBytesHeld = 0;
    int FNumRead = 0;
    bool FWaitingForRoom = false;
    bool FStop = false;
    std::thread FThread;
};

}  // namespace orl
