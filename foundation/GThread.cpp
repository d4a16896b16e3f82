#include "foundation/GThread.h"

#include <memory>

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

}  // namespace orl
