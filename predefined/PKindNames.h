#pragma once
// The names of the type kinds and identifier kinds as the tables write them
// ("ktClass", "ikClassFunc"), and back.

#include <optional>
#include <string_view>

#include "model/PGlobals_Model.h"

namespace orl {

std::string_view KindOfTypeName(TPascalKindOfType kind);
std::optional<TPascalKindOfType> KindOfTypeFromName(std::string_view name);

std::string_view IdKindName(TPascalIdKind kind);
std::optional<TPascalIdKind> IdKindFromName(std::string_view name);

}  // namespace orl
