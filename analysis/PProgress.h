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

// Set by the front end's Stop (from any thread); cleared when a run starts
// parsing and by the report that turns it into ECancelled.
extern std::atomic<bool> CancelRequested;
// What the front end shows: while parsing, the current line last reported
// and the sum of the counter deltas since it set them to 0; while documents
// are written, the documents done and queued. Written only by the front end
// from its progress callbacks (the window's thread, the console's main
// thread); the engine never writes them, and a run's figures come from the
// run itself (TCodeHandler::LinesParsed).
extern std::atomic<std::int32_t> ProgressValue;
extern std::atomic<std::int32_t> ProgressTotal;

// The cancel test every progress routine starts with: when a stop was
// requested, clears the request, stores "Cancelled by user" in LastError
// (when given) and raises ECancelled.
void CheckCancelRequested(std::string* LastError);
// The same test for a long stretch of work between progress reports (the
// search for every file a uses list names, over thousands of folders): a
// stop signalled to the process counts as requested too.
void CheckStopBetweenReports();

}  // namespace orl
