#pragma once
// The members of the run-time library's classes that a run mostly does not
// parse (TStrings, TStream, TForm ...), by name: the table
// predefined/data/outside/members.tbl, made from the Free Pascal and Lazarus
// sources of classes of the same names by tools/outside_members/extract.py.
// A name inside "with X do" or in a method of a descendant is X's member or
// the scope's; this tells which, where the class's unit is not in the run.

#include <string_view>

namespace orl {

enum class TOutsideMember {
    Unknown,    // the class, or one of its ancestors, is not in the table
    Member,     // it declares or inherits a member of the name
    NotMember,  // neither it nor any ancestor has one
};

// Letter case ignored for both names.
TOutsideMember OutsideClassMember(std::string_view ClassName, std::string_view Member);

}  // namespace orl
