/*
 * Holds the current run pointer, null at start, and the fallback parts.
 */
#include "model/PCurrentRun.h"

namespace orl {

TSourceRun* SourceRun = nullptr;

TRunParts& DetachedRunParts() {
    static TRunParts parts;
    return parts;
}

}  // namespace orl
