#pragma once
// Display texts of model elements and settings that the driver, the XML
// export and the status report share, and element queries of the engine.

#include <cstdint>
#include <string>

#include "model/PCodElem_Flags.h"
#include "model/PGlobals_Model.h"
#include "model/PSrcLoc.h"
#include "source/PParserOptions.h"

namespace orl {

class TAbsElement;
class TIdList;
class TPascalType;

// The element's name, followed by "<n>" when it has n > 0 generic parameters.
std::string GetNameWithGenericCount(const TAbsElement* E);
// The same on the qualified name ("TFoo.Bar", "TList<1>").
std::string GetQualifiedNameWithGenericCount(const TAbsElement* E);
// "Both source and form files" / "Only source files".
std::string GetSourceDfmModeName(TSourceDfmMode Mode);
// "All files" / "Main file and directly used" / "Only main file".
std::string GetFilesParsedName(TFilesParsed Mode);

// The first routine, block, type or variable whose source range holds Loc
// (routines first, so a reference in a method body belongs to the method).
TAbsElement* FindElementContainingLoc(const TLoc& Loc);
// The first element of List with E's name key and module index.
TAbsElement* FindSameNameInModule(const TIdList& List, const TAbsElement* E);
bool FindNamesakeInModule(const TAbsElement* E, const TIdList& List, TAbsElement*& Found);
// Whether a constant lies outside the range of an ordinal type kind.
bool OrdinalOutOfRange(std::int64_t Value, TPascalKindOfType Kind);

}  // namespace orl
