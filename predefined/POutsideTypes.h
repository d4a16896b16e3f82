#pragma once
// The types of names of the run-time library's units and classes that a run
// mostly does not parse: the constants, variables and functions of Windows,
// Classes, Graphics ... (MB_OK an Integer, GetEnumName a string) and the
// fields, properties and functions of their classes and records (TPoint.X
// an Integer, TFontDialog.Font a TFont). The table
// predefined/data/outside/types.tbl is made from the Free Pascal and Lazarus
// sources of units and classes of the same names by
// tools/outside_members/extract_types.py. A type is given by its name: one
// of the basic types' (Integer, string, Double ...) or a class or record of
// the table.

#include <functional>
#include <string_view>

namespace orl {

// Whether the unit being read names the unit (Windows) in its uses lists.
using TOutsideUnitUsed = std::function<bool(std::string_view Unit)>;

// The type of a constant, variable or function of a unit the module uses;
// empty where none is known. Letter case ignored.
std::string_view OutsideNameType(std::string_view Name, const TOutsideUnitUsed& Used);

// Of a function of a unit the module uses whose overloads each give the
// type of one of their arguments (Math's RoundTo): that argument's place,
// the first 0; -1 for any other name.
int OutsideResultArgument(std::string_view Name, const TOutsideUnitUsed& Used);

// The basic type a type of a unit the module uses renames (DWORD a
// Cardinal, TFileName a string), or the name itself for an array, pointer
// or class reference type of it (TBytes); empty where none is known.
std::string_view OutsideTypeRenamed(std::string_view Name, const TOutsideUnitUsed& Used);

enum class TOutsideTypeForm { None, DynamicArray, StaticArray, Pointer, ClassReference, Enumeration };

// An array, pointer, class reference or enumeration type of the table's
// units (or of the other units of outside/names.tbl): what it is and the type its elements are, it points to or it refers to (TBytes a
// dynamic array of Byte, PByteArray a pointer to TByteArray,
// TComponentClass a class of TComponent).
struct TOutsideDeclaredType {
    TOutsideTypeForm Form = TOutsideTypeForm::None;
    std::string_view Target;
};
TOutsideDeclaredType OutsideDeclaredType(std::string_view Name);

// The type of a member of the class or record or of one of its ancestors,
// or of the helper SysUtils declares for a predefined type of that name
// (string's Trim a string, Integer's ToString a string, TGUID's NewGuid a
// TGUID); empty where the table knows none, "-" where the member is no
// function or its overloads differ in their results.
std::string_view OutsideMemberType(std::string_view Type, std::string_view Member);

// Where OutsideMemberType gives "-" for overloaded functions of different
// results: the result of those that take that many arguments where they
// agree (TEncoding's GetBytes(S) a TBytes), else empty.
std::string_view OutsideMemberTypeForArgs(std::string_view Type, std::string_view Member, int NumArgs);

// The type of a member of the helper SysUtils declares for the predefined
// type of that name; empty where the helper has no such member.
std::string_view OutsideHelperMemberType(std::string_view Type, std::string_view Member);

// Whether the class or record, or the first of its ancestors that has a
// member of the name, has it public: not one that descendants alone reach.
bool OutsidePublicMember(std::string_view Type, std::string_view Member);

enum class TOutsideStructure { None, Class, Record };

// What the table knows the type of that name to be.
TOutsideStructure OutsideStructure(std::string_view Type);

// The same for a name written alone in code (a cast, a class named as an
// argument or before a dot): a class or record of the other units' table
// counts only where a unit the module uses, or System, declares it.
TOutsideStructure OutsideStructureOfUnits(std::string_view Type, const TOutsideUnitUsed& Used);

// The ancestor the table gives the class, as the table spells it; empty for
// none.
std::string_view OutsideAncestor(std::string_view Type);

}  // namespace orl
