#pragma once
// What is known of the routines of the standard run-time library's units
// where the run does not hold them: the type of their results.

#include <functional>
#include <optional>
#include <string_view>

#include "predefined/PTypes.h"

namespace orl {

struct TOutsideResult {
    // String: the target's string type; DateTime: TDateTime.
    enum TForm { Basic, String, DateTime } Form;
    TBasicType Type;
};

// Whether the unit being parsed names the unit (SysUtils, or a name ending
// in ".SysUtils") in its uses lists.
using TUnitNamed = std::function<bool(std::string_view Unit)>;

// The result of a routine of that name of a unit the module uses, where
// every overload of it has the same one.
std::optional<TOutsideResult> OutsideRoutineResult(std::string_view Name, const TUnitNamed& Used);

}  // namespace orl
