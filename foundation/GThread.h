#pragma once
// Running one action on a thread of its own. StartSimpleThread starts and
// forgets it; RunInWaitThread runs it while the calling thread waits, keeping
// its own event processing alive through an IMessageProcessor when the
// program has installed one (the windowed program does; the console program
// simply waits). An exception that leaves the action is handed to the caller
// of RunInWaitThread after the worker has ended.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "foundation/Exceptions.h"

namespace orl {

using TThreadMethod = std::function<void()>;

// The silent abort: ends an operation without a message.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};

// The waiting thread's event processing, called repeatedly while it waits.
class IMessageProcessor {
public:
    virtual ~IMessageProcessor() = default;
    virtual void ProcessMessages() = 0;
};

// Installs the processor that waits with messages use; nullptr: plain waits.
void SetMessageProcessor(IMessageProcessor* processor);

// Starts `action` on a thread nobody waits for; the thread ends with the
// action. An exception that leaves the action is dropped.
void StartSimpleThread(TThreadMethod action);

// A worker created suspended: Start runs the action, Wait/WaitFor observe its
// end, Error holds the exception that left it. The destructor waits for a
// started worker.
class TWaitThread {
public:
    explicit TWaitThread(TThreadMethod action);
    ~TWaitThread();
    TWaitThread(const TWaitThread&) = delete;
    TWaitThread& operator=(const TWaitThread&) = delete;

    void Start();
    void Wait();
    // True when the action has ended within `timeout`.
    bool WaitFor(std::chrono::milliseconds timeout);
    bool Finished() const;
    std::exception_ptr Error() const;

    // Asks the waiting call to end with EAbort once the worker is done.
    void Abort() { FAbort = true; }
    bool AbortRequested() const { return FAbort; }

private:
    TThreadMethod FAction;
    std::thread FThread;
    mutable std::mutex FMutex;
    std::condition_variable FDone;
    bool FFinished = false;
    std::exception_ptr FError;
    std::atomic<bool> FAbort{false};
};

// Waits for a started thread's end, calling the installed message processor
// between short waits (a plain wait when none is installed).
void WaitWithMessages(TWaitThread& thread);

// Runs a created thread and waits for its end, with the message processor
// when `msgWait`; then raises the action's exception, or EAbort when an abort
// was asked.
void StartAndWait(TWaitThread& thread, bool msgWait);

// Runs `action` on a new worker and waits for it (StartAndWait with
// messages). `thread` points to the worker while it runs and is nullptr
// afterwards, also when the action's exception is raised again here.
void RunInWaitThread(TWaitThread*& thread, TThreadMethod action);

// Runs Task(0) .. Task(Count - 1) on up to Threads threads, the calling one
// among them, each task on one thread, taken in order as threads come free
// (put the longest first). The first exception that leaves a task is raised
// here once all have ended; the tasks after it still run. Fewer threads to be
// had than asked for: those there are run them all.
void RunTasksOnThreads(std::size_t Count, std::size_t Threads, const std::function<void(std::size_t)>& Task);

}  // namespace orl
