#pragma once
// The current run as the model still reaches it: set by the driver together
// with the analysis state (AnalysisGlobals), and the parts of the layers kept
// in it. The source layer is handed its run instead.

#include "foundation/RunParts.h"
#include "source/PSourceRun.h"

namespace orl {

// The current run; nullptr outside a run.
extern TSourceRun* SourceRun;

// Parts used outside a run (a single layer driven on its own, as in its unit
// tests); no run reads them.
TRunParts& DetachedRunParts();

// The part of type T of the current run, made on first use.
template <class T>
T& RunPart() {
    return (SourceRun != nullptr ? SourceRun->Parts() : DetachedRunParts()).Get<T>();
}

}  // namespace orl
