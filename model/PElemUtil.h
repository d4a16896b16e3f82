#pragma once
// Element queries several engine parts share: which element encloses a
// location, which element of a list is a namesake in the same module, and
// whether a constant lies outside an ordinal type's range.

#include <cstdint>

#include "model/PGlobals_Model.h"
#include "model/PSrcLoc.h"

namespace orl {

class TAbsElement;
class TIdList;
struct TIdentifierLists;

// The first routine, block, type or variable whose source range holds Loc
// (routines first, so a reference in a method body belongs to the method),
// from the run's lists Ids.
TAbsElement* FindElementContainingLoc(const TIdentifierLists& Ids, const TLoc& Loc);
// The first element of List with E's name key and module index; nil when none.
TAbsElement* FindSameNameInModule(const TIdList& List, const TAbsElement* E);
bool FindNamesakeInModule(const TAbsElement* E, const TIdList& List, TAbsElement*& Found);
// Whether a constant lies outside the range of an ordinal type kind.
bool OrdinalOutOfRange(std::int64_t Value, TPascalKindOfType Kind);

}  // namespace orl

namespace orl {

class TPascalType;
class TStringTable;

// T or one of its ancestors is a known visual control class (TButton, TEdit
// ...); the class names are keyed in the run's table Names.
bool IsKnownControlType(TStringTable& Names, const TPascalType* T);
// The form (an object without owner form) of the module of T whose form type is named like T.
bool FindFormOfType(const TPascalType* T, const TIdList& List, TAbsElement*& Form);
// The inherited form of a module and the parent class of its form type.
bool FindInheritedFormOfModule(TModIndex ModuleIndex, const TIdList& List, TPascalType*& Ancestor);
// A member redeclared in an inherited form whose ancestor form references its namesake.
bool IsInheritedFormRef(const TAbsElement* E);
// Whether E counts as used although nothing may refer to it (installed as
// the model's implicit-use test while a driver exists).
bool AnalysisIsImplicitlyUsed(const TAbsElement* E);

}  // namespace orl
