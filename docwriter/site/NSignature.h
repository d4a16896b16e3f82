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
std::string OverloadSignature(const TAbsElement* Elem);

}  // namespace orl
