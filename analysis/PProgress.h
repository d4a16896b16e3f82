#pragma once
// How a run reports progress and how the user stops it. The engine never
// talks to a window or a console: parsers, source modules and the writer call
// the run's caption and counter routines (TUpdateCaptionProc: a header such
// as "Loading " and a file or module name, shown joined; TUpdateCounterProc:
// the 1-based line of the module being parsed and the lines advanced since
// that parser's previous report), and the front end's callbacks decide what
// they show. A stop request is honoured at those moments (the next progress
// report after CancelRequested went true raises ECancelled) and at the few
// places that may work long between them (CheckStopBetweenReports).

#include <atomic>
#include <cstdint>
#include <string>

namespace orl {

// The process-wide stop request: set by the front ends (the window's Stop,
// the console's signal handler, a child run's stop message) from any thread.
// The engine reads it only through a run's stop (TRunStop).
extern std::atomic<bool> CancelRequested;

// A run's stop: requested of this run alone, or through the process-wide
// request, which the run reads here. Taking a request clears both: the
// report that turns it into ECancelled, or the start of a run.
class TRunStop {
public:
    void Request() noexcept { FRequested.store(true, std::memory_order_relaxed); }
    bool Requested() const noexcept {
        return FRequested.load(std::memory_order_relaxed) || CancelRequested.load(std::memory_order_relaxed);
    }
    // True, once, when a stop was requested.
    bool Take() noexcept {
        const bool own = FRequested.exchange(false);
        const bool all = CancelRequested.exchange(false);
        return own || all;
    }
    void Clear() noexcept { (void)Take(); }

private:
    std::atomic<bool> FRequested{false};
};
// What a front end shows of a run's progress is its own (the window's line
// counter pane keeps the line and the sum of the deltas, or the documents
// done and queued); a run's figures come from the run itself
// (TCodeHandler::LinesParsed).

// The cancel test every progress routine starts with: when a stop was
// requested of the run, clears the request, stores "Cancelled by user" in
// LastError (when given) and raises ECancelled.
void CheckCancelRequested(TRunStop& Stop, std::string* LastError);
// The same test for a long stretch of work between progress reports (the
// search for every file a uses list names, over thousands of folders): a
// stop signalled to the process counts as requested too.
void CheckStopBetweenReports(TRunStop& Stop);

}  // namespace orl
