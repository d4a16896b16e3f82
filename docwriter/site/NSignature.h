#pragma once
// The parameter list by which a reader tells overloads apart where only a
// link names them (call trees, the "In" column of references): the link's
// title carries it.

#include <string>

namespace orl {

class TAbsElement;

// True for a routine declared overload or one of a set of overloads.
bool MeetsOverloads(const TAbsElement* Elem);
// "(const string; var Integer; array of Byte)": each parameter's kind and
// type, untyped ones by kind alone; empty unless MeetsOverloads.
// An operator's adds its result type, "(const TValue): Integer": the
// conversions Implicit and Explicit differ by that alone. For one of array
// properties of one name in one type, its index parameters so,
// "[const string]".
std::string OverloadSignature(const TAbsElement* Elem);
// What a routine's title adds to its qualified name: its overload
// signature, or for a class constructor or destructor " (class
// constructor)" / " (class destructor)", which read like the ordinary one.
// A member of a type that declares another member of its name of another
// sort (a function and an operator Add, a method and a property isLive)
// adds its kind after that, " (operator)".
std::string TitleSignature(const TAbsElement* Elem);
// That kind word, " (operator)"; empty unless the member's type declares
// another member of its name of another sort.
std::string KindSignature(const TAbsElement* Elem);

}  // namespace orl
