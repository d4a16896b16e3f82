#pragma once
// The names of every other unit of the run-time library and the LCL that a
// run mostly does not parse (ShlObj's CSIDL_APPDATA an Integer, Buttons'
// bkOK a value of TBitBtnKind): predefined/data/outside/names.tbl, made by
// tools/outside_members/extract_all_units.py. The table holds some hundred
// thousand rows of some fifteen hundred units, sorted by name: a name is
// found by a binary search over its bytes, so that a run builds no index of
// it and maps only the pages of the names it asks about.

#include <functional>
#include <string_view>

namespace orl {

// A unit's row of a name: what the name is and its type.
enum class TOutsideNameForm {
    None,
    Value,        // a constant, variable or function of the type
    Enumerated,   // a value of the enumeration of that name
    TypeRenamed,  // a type that renames the basic type, or array/pointer/class-reference/enum text
};

struct TOutsideNameRow {
    TOutsideNameForm Form = TOutsideNameForm::None;
    std::string_view Name;  // as the table spells it
    std::string_view Type;  // the type, or the rest of a type row ("array of Byte", "enum", "^TBCD")
};

// The row of the name of the first unit, in the table's order, that Used
// accepts among those declaring it with one of the forms; none where no
// used unit declares it. Letter case ignored.
TOutsideNameRow OutsideUnitName(std::string_view Name, const std::function<bool(std::string_view Unit)>& Used,
                                bool Types);

// The type row of the name of any unit (what a type the tables name is),
// the table's first; none where no unit declares such a type.
TOutsideNameRow OutsideAnyUnitType(std::string_view Name);

}  // namespace orl
