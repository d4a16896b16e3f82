#pragma once
// The export parsed on a thread of its own while the writer goes on: writing
// the text and parsing it cost about the same, and one after the other they
// made the export step twice as long as either.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace orl {

class TXmlExportLoader;

class TExportFeedThread {
public:
    // The writer gets ahead of the parser by at most MaxQueued pieces.
    explicit TExportFeedThread(TXmlExportLoader& Loader, std::size_t MaxQueued = 2);
    // An unfinished feed is given up: the pieces still queued are dropped.
    ~TExportFeedThread();
    TExportFeedThread(const TExportFeedThread&) = delete;
    TExportFeedThread& operator=(const TExportFeedThread&) = delete;

    // Queues a copy of the bytes for the loader; waits while the queue is
    // full. Raises again what the loader raised on an earlier piece.
    void Feed(std::string_view Bytes);
    // Waits until every piece is parsed; raises what the loader raised.
    // The loader is then the caller's again (for its Finish).
    void Finish();

private:
    void Run();
    void Stop();

    TXmlExportLoader& FLoader;
    const std::size_t FMaxQueued;
    std::mutex FLock;
    std::condition_variable FChanged;
    std::deque<std::string> FPieces;
    bool FClosed = false;
    std::exception_ptr FFailure;
    std::thread FThread;  // not joinable: no thread to be had, the writer's thread parses
};

}  // namespace orl
