#pragma once

// The type whose members a dot selects from a value: a generic instance's
// own members, not those of the element type it steers an index by.

#include "source/PGlobals.h"

namespace orl {

class TAbsBaseElement;
class TPascalType;

// A generic instance, or an alias of one (NullString = Nullable<string>).
bool NamesGenericInstance(const TPascalType* Type);

// What a dot after Obj (a function called, a property read) selects from:
// its type where that is a generic instance (Make.Run with Make returning
// ILoop<Integer>), else the type it steers by.
TPascalType* SteeringForMember(const TAbsBaseElement* Obj);

// Whether Next begins a selector of the value before it: a member, an
// index or a dereference ((Box).Count, (Box)[0], (P)^.X). A value that a
// bracket closes steers the names of such a selector, whichever it is.
inline bool BeginsSelector(TToken Next) { return Next == toDot || Next == toLeftBrack || Next == toCaret; }

}  // namespace orl
