#pragma once
// Name tables behind the debug texts.

#include <array>

#include "model/PCodElem_Flags.h"
#include "model/PGlobals_Model.h"

namespace orl {

// "ktUnknown", "ktAnsiChar" ... in ordinal order.
extern const std::array<const char*, KindOfTypeCount> KindOfTypeNames;
// The text of each element flag; nullptr for a flag without one.
extern const std::array<const char*, ElementFlagsCount> ElementFlagNames;
// The identifier of each element flag ("efNone", "efValue_Param" ...).
extern const std::array<const char*, ElementFlagsCount> ElementFlagIdentifiers;
// The word of each directive without its leading blank; nullptr when not shown.
extern const std::array<const char*, DirectiveCount> DirectiveWords;

}  // namespace orl
