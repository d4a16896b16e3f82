#pragma once
// The key of a name already interned in the run's table of names, which
// folds letter case: the name is found as written. -1 for a name never
// interned (nothing is added) and for no name at all.

#include <cstdint>
#include <string_view>

#include "foundation/Virelan.StringTable.h"

namespace orl {

inline std::int32_t ExistingKey(const TStringTable& Names, std::string_view Text) {
    return Text.empty() ? -1 : Names.GetKey(Text);
}

}  // namespace orl
