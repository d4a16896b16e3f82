#pragma once
// The code model answers some questions by computing on first use and keeping
// the answer: the name indexes of the identifier lists.
// The documents of a site are made on several threads that only read the
// model, so everything kept that way is computed once beforehand; from then
// on, as long as the model does not change, reads write nothing.

namespace orl {

class TAnalysisGlobals;
struct TIdentifierLists;

// The name indexes of Lists when given (the run's elements keep nothing of
// the kind: their names are made at each call).
void PrepareModelForConcurrentReads(TAnalysisGlobals& Run, const TIdentifierLists* Lists);

}  // namespace orl
