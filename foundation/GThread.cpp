#include "foundation/GThread.h"

#include <algorithm>
#include <memory>
#include <system_error>
#include <vector>

namespace orl {
namespace {

std::atomic<IMessageProcessor*> MessageProcessor{nullptr};

constexpr auto MessagePollInterval = std::chrono::milliseconds(10);

}  // namespace

void SetMessageProcessor(IMessageProcessor* processor) { MessageProcessor = processor; }

void StartSimpleThread(TThreadMethod action) {
    std::thread([action = std::move(action)] {
        try {
            action();
        } catch (...) {
            // Nobody waits for this thread; an escaping exception would end the process.
        }
    }).detach();
}

TWaitThread::TWaitThread(TThreadMethod action) : FAction(std::move(action)) {}

TWaitThread::~TWaitThread() {
    if (FThread.joinable()) FThread.join();
}

void TWaitThread::Start() {
    FThread = std::thread([this] {
        std::exception_ptr error;
        try {
            FAction();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(FMutex);
        FError = error;
        FFinished = true;
        FDone.notify_all();
    });
}

void TWaitThread::Wait() {
    if (FThread.joinable()) FThread.join();
}

bool TWaitThread::WaitFor(std::chrono::milliseconds timeout) {
    std::unique_lock lock(FMutex);
    return FDone.wait_for(lock, timeout, [this] { return FFinished; });
}

bool TWaitThread::Finished() const {
    std::lock_guard lock(FMutex);
    return FFinished;
}

std::exception_ptr TWaitThread::Error() const {
    std::lock_guard lock(FMutex);
    return FError;
}

void WaitWithMessages(TWaitThread& thread) {
    while (!thread.WaitFor(MessagePollInterval)) {
        if (IMessageProcessor* processor = MessageProcessor.load()) processor->ProcessMessages();
    }
}

void StartAndWait(TWaitThread& thread, bool msgWait) {
    thread.Start();
    if (msgWait) WaitWithMessages(thread);
    thread.Wait();
    if (auto error = thread.Error()) std::rethrow_exception(error);
    if (thread.AbortRequested()) throw EAbort();
}

void RunInWaitThread(TWaitThread*& thread, TThreadMethod action) {
    auto worker = std::make_unique<TWaitThread>(std::move(action));
    struct Clear {
        TWaitThread*& Ref;
        ~Clear() { Ref = nullptr; }
    } clear{thread};
    thread = worker.get();
    StartAndWait(*worker, true);
}

void RunTasksOnThreads(std::size_t Count, std::size_t Threads, const std::function<void(std::size_t)>& Task) {
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto runSome = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < Count;) {
            try {
                Task(i);
            } catch (...) {
                const std::lock_guard guard(failureLock);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> threads;
    try {
        for (std::size_t t = 1; t < std::min(Threads, Count); ++t) threads.emplace_back(runSome);
    } catch (const std::system_error&) {
    }
    runSome();
    for (std::thread& t : threads) t.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace orl
