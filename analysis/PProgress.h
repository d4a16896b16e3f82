#pragma once
// How a run reports progress and how the user stops it. The engine never
// talks to a window or a console: parsers, source modules and the writer call
// the run's caption and counter routines, the front end decides what they
// show. A stop request is honoured only at those moments: the next progress
// report after CancelRequested went true raises ECancelled.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace orl {

// Set by the front end's Stop (from any thread); cleared when a run starts
// parsing and by the report that turns it into ECancelled.
extern std::atomic<bool> CancelRequested;
// While parsing: the current line last reported and the sum of all counter
// deltas since the front end set it to 0 (the run's progress count).
extern std::atomic<std::int32_t> ProgressValue;
extern std::atomic<std::int32_t> ProgressTotal;

// What a front end shows of a run. Both are called on the thread that runs
// the analysis; a windowed front end forwards them to its window thread.
class IRunProgress {
public:
    virtual ~IRunProgress() = default;
    // A header such as "Loading " or "Parsing form file: " and the file or
    // module concerned, shown joined without a separator.
    virtual void ShowCaption(const std::string& Header, const std::string& ModuleName) = 0;
    // The 1-based line of the module being parsed and the lines advanced
    // since that parser's previous report.
    virtual void ShowCounter(int Current, int Delta) = 0;
};

// The cancel test every progress routine starts with: when a stop was
// requested, clears the request, stores "Cancelled by user" in LastError
// (when given) and raises ECancelled.
void CheckCancelRequested(std::string* LastError);

}  // namespace orl
