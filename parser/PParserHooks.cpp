/*
 * Reads the clone-code recorder from the global run, or nullptr without one.
 */
#include "parser/PParserHooks.h"

#include "model/PAnalysisGlobals.h"
#include "parser/PCloneCode.h"

namespace orl {

ICloneCodeRecorder* CloneCodeRecorder() {
    return AnalysisGlobals != nullptr ? AnalysisGlobals->CloneCodeManager.Get() : nullptr;
}

}  // namespace orl
