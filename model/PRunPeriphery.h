#pragma once
// The objects of the code-model periphery that every run's analysis state
// holds: the expression manager and the reference-list cache. The state
// takes them over and frees them with itself.

namespace orl {

class TAnalysisGlobals;

// Creates the objects the state does not hold yet and forgets the intrinsic
// routines of an earlier run (their pooled elements are handed out again).
// Call it when the state is made, before the predefined environment loads.
void CreateRunPeriphery(TAnalysisGlobals& Globals);

}  // namespace orl
