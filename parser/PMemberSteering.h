#pragma once

// The type whose members a dot selects from a value: a generic instance's
// own members, not those of the element type it steers an index by.

namespace orl {

class TAbsBaseElement;
class TPascalType;

// A generic instance, or an alias of one (NullString = Nullable<string>).
bool NamesGenericInstance(const TPascalType* Type);

// What a dot after Obj (a function called, a property read) selects from:
// its type where that is a generic instance (Make.Run with Make returning
// ILoop<Integer>), else the type it steers by.
TPascalType* SteeringForMember(const TAbsBaseElement* Obj);

}  // namespace orl
