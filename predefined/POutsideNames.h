#pragma once
// The names of every other unit of the run-time library and the LCL that a
// run mostly does not parse (ShlObj's CSIDL_APPDATA an Integer, Buttons'
// bkOK a value of TBitBtnKind), and their classes, records and helpers
// with their members (FmtBCD's TBCD): predefined/data/outside/names.tbl,
// made by tools/outside_members/extract_all_units.py. The table holds some
// quarter of a million rows of some sixteen hundred units, sorted by name
// (a member as "TBCD.Precision"): a name is found by a binary search over
// its bytes, so that a run builds no index of it and maps only the pages of
// the names it asks about.

#include <functional>
#include <string_view>

namespace orl {

// A unit's row of a name: what the name is and its type.
enum class TOutsideNameForm {
    None,
    Value,        // a constant, variable or function of the type
    Enumerated,   // a value of the enumeration of that name
    TypeRenamed,  // a type that renames the basic type, or array/pointer/class-reference/enum text
    Class,        // a class or object type, its ancestor ("-" for none)
    Record,       // a record type ("-")
    Helper,       // a helper of the type of the name, the helper's name
    Member,       // a member of a class, record or helper ("TBCD.Precision"), its type
    Protected,    // ... one that only descendants reach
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

// The class or record of the name of any unit, the table's first; none
// where no unit declares one.
TOutsideNameRow OutsideAnyUnitStructure(std::string_view Name);

// The class or record of the name of the first unit, in the table's order,
// that Used accepts; none where no used unit declares one.
TOutsideNameRow OutsideUnitStructure(std::string_view Name, const std::function<bool(std::string_view Unit)>& Used);

// The row of the member of a class, record or helper of those units (not
// of its ancestors): Member or Protected, with the member's type; none
// where the type declares no member of the name.
TOutsideNameRow OutsideAnyUnitMember(std::string_view Type, std::string_view Member);

// The name of the helper a unit declares for the type of that name, the
// table's first; empty for none.
std::string_view OutsideAnyUnitHelper(std::string_view Type);

}  // namespace orl
