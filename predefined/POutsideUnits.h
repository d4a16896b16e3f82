#pragma once
// The names that run-time library units a run mostly does not parse declare
// in their interfaces (Math's CompareValue, System.Rtti's TValue). A unit of
// the run that lists such a unit after another in its uses sees the later
// unit's declaration of a name both declare: the earlier one's is hidden.
// The table predefined/data/outside/units.tbl is made from Free Pascal's
// units of the same names by tools/outside_members/extract_unit_names.py.

#include <string>
#include <string_view>
#include <vector>

namespace orl {

// The lower-case names the unit (Math or System.Math) declares; nullptr for
// a unit the table does not list. Letter case of the unit's name ignored.
const std::vector<std::string>* OutsideUnitNames(std::string_view Unit);

}  // namespace orl
