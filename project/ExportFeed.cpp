/*
 * Parses export text on a second thread: the writer queues copies of its pieces, and the worker
 * feeds them to the loader in the same order. One lock guards the queue, the closed flag and the
 * stored failure, and one condition variable signals their changes. Finish lets the queue run
 * empty, while Stop throws it away.
 */
#include "project/ExportFeed.h"

#include <system_error>
#include <utility>

#include "docwriter/xml/GTagDoc_Xslt.h"

namespace orl {

// The limit is at least 1, because with 0 Feed would wait for room that never comes.
TExportFeedThread::TExportFeedThread(TXmlExportLoader& Loader, std::size_t MaxQueued)
    : FLoader(Loader), FMaxQueued(MaxQueued < 1 ? 1 : MaxQueued) {
    try {
        FThread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        // Parsed on the writer's thread then, piece by piece as before.
    }
}

TExportFeedThread::~TExportFeedThread() { Stop(); }

void TExportFeedThread::Stop() {
    if (!FThread.joinable()) return;
    {
        std::lock_guard Guard(FLock);
        FClosed = true;
        // Drops only the waiting pieces; the join below still waits for the one being parsed.
        FPieces.clear();
    }
    FChanged.notify_all();
    FThread.join();
}

void TExportFeedThread::Run() {
    std::unique_lock Lock(FLock);
    for (;;) {
        FChanged.wait(Lock, [this] { return FClosed || !FPieces.empty(); });
        if (FPieces.empty()) return;  // closed and all parsed
        std::string Piece = std::move(FPieces.front());
        FPieces.pop_front();
        // Parsing runs unlocked, so the writer can queue the next piece meanwhile.
        Lock.unlock();
        FChanged.notify_all();  // room for the writer
        std::exception_ptr Failure;
        try {
            FLoader.Feed(Piece);
        } catch (...) {
            Failure = std::current_exception();
        }
        Lock.lock();
        if (Failure) {
            // The rest would not be parsed either.
            FFailure = Failure;
            FPieces.clear();
            FClosed = true;
            FChanged.notify_all();
            return;
        }
        FChanged.notify_all();
    }
}

void TExportFeedThread::Feed(std::string_view Bytes) {
    if (!FThread.joinable()) {
        FLoader.Feed(Bytes);
        return;
    }
    // The worker reads the piece after Feed has returned, so it needs its own copy.
    std::string Piece(Bytes);
    std::unique_lock Lock(FLock);
    FChanged.wait(Lock, [this] { return FFailure || FClosed || FPieces.size() < FMaxQueued; });
    if (FFailure) std::rethrow_exception(FFailure);
    if (FClosed) return;  // finished already: nothing more is parsed
    FPieces.push_back(std::move(Piece));
    Lock.unlock();
    FChanged.notify_all();
}

void TExportFeedThread::Finish() {
    if (!FThread.joinable()) return;
    {
        std::lock_guard Guard(FLock);
        FClosed = true;
    }
    FChanged.notify_all();
    FThread.join();
    // After the join the worker can no longer write FFailure, so no lock is needed.
    if (FFailure) std::rethrow_exception(FFailure);
}

}  // namespace orl
