#pragma once
// The basic types of every compiler target: which of the 39 types a target
// knows without any declaration, with their kinds and, for the character
// pointers, what they point to.

#include <string_view>
#include <vector>

#include "source/Virelan.DelphiUtils.h"

namespace orl {

// One basic type as a target's creator makes it.
struct TBasicTypeSpec {
    std::string_view Name;      // spelled as the type is declared ("AnsiChar")
    std::string_view Kind;      // its kind of type ("ktAnsiChar")
    std::string_view BaseSlot;  // pointer types: the basic type they point to ("AnsiChar", "WideChar"), else empty
    std::string_view BaseKind;  // pointer types: the kind they point to, else empty (ktUnknown)
};

// The basic types of a target, in creation order: every type whose name does
// not begin with P in alphabetical order, then PAnsiChar, PChar, Pointer,
// PWideChar. Empty for a value outside the enumeration.
std::vector<TBasicTypeSpec> BasicTypesOfTarget(TCompilerVersion target);

}  // namespace orl
