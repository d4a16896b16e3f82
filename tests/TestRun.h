#pragma once
// The run a test's fixture has made on this thread, for the helpers and
// checks that take it from there (the engine is handed its run; nothing in
// it reads this).

namespace orl {

class TAnalysisGlobals;

inline thread_local TAnalysisGlobals* TestRun = nullptr;

}  // namespace orl
