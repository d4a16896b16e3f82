#pragma once
// How a run reports progress and how the user stops it. The engine never
// talks to a window or a console: parsers, source modules and the writer call
// the run's caption and counter routines (TUpdateCaptionProc: a header such
// as "Loading " and a file or module name, shown joined; TUpdateCounterProc:
// the 1-based line of the module being parsed and the lines advanced since
// that parser's previous report), and the front end's callbacks decide what
// they show. A stop request is honoured only at those moments: the next
// progress report after CancelRequested went true raises ECancelled.

#include <atomic>
#include <cstdint>
#include <string>

namespace orl {

// Set by the front end's Stop (from any thread); cleared when a run starts
// parsing and by the report that turns it into ECancelled.
extern std::atomic<bool> CancelRequested;
// What a front end shows of a run's progress is its own (the window's line
// counter pane keeps the line and the sum of the deltas, or the documents
// done and queued); a run's figures come from the run itself
// (TCodeHandler::LinesParsed).

// The cancel test every progress routine starts with: when a stop was
// requested, clears the request, stores "Cancelled by user" in LastError
// (when given) and raises ECancelled.
void CheckCancelRequested(std::string* LastError);

}  // namespace orl
