#pragma once
// The loaded predefined environment as text, one line per element, sorted, so
// that what a target's tables made can be read and compared by hand.

#include <string>
#include <vector>

#include "model/PIdentifiers.h"

namespace orl {

class TAnalysisGlobals;

// One line per element of the identifier lists (types, variables, constants,
// functions, procedures) and per member of a predefined type, written in the
// words of the table rows with the types as they resolved:
//
//     proc BlockRead (var F: [ktFileUntyped]; uvar Buf; Count: Integer[ktInt16]) intr slot=BlockRead
//     const MaxInt kind=ktInt16 intr
//     field VType :Byte[ktUInt8] owner=TVarRec
//
// A resolved type shows as its type element's name with the kind in brackets,
// or as the kind alone when the name gave a kind without element.
std::vector<std::string> DumpPredefinedEnvironment(TAnalysisGlobals& Run, const TIdentifierLists& ids);

}  // namespace orl
