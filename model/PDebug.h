#pragma once
// Debug texts: how elements, blocks and structures describe themselves for
// inspecting the model. Nothing in the analysis or the documentation reads
// these texts; their format is fixed so that dumps stay comparable.

#include <string>

#include "model/PCodElem_Flags.h"
#include "model/PGlobals_Model.h"

namespace orl {

class TAbsElement;
class TAbsBaseElement;
class TStringList;

// "nil", "<moduleblock>", the name, or "<empty_name>".
std::string DebugName(const TAbsElement* Elem);
std::string DebugObjectName(const TAbsElement* Obj);
// Owner name, ".", name; the owner is left out when it is TObject.
std::string DebugNameWithOwner(const TAbsElement* Obj);
// Name, class in brackets, and the element's type.
std::string DebugNameClassAndType(const TAbsElement* Elem);
// Declaring unit, ".", name, class in brackets.
std::string DebugUnitQualifiedName(const TAbsElement* Elem);
// "System" for an element without declaration location.
std::string DeclarationUnitName(const TAbsElement* Elem);
// The flag's identifier for the parameter modes and efNone; empty otherwise.
std::string ParamTypeText(TElementFlags Flag);
std::string KindOfTypeDebugName(TPascalKindOfType Kind);
std::string ElementFlagName(TElementFlags Flag);
// The named flags of the element, joined by ",".
std::string ElementFlagsText(const TAbsElement* Elem);
// Each directive as a blank and its word (" overload virtual").
std::string DirectivesText(const TAbsElement* Elem);
// One line about an element: name, class, module, owner, types, scope.
std::string DebugForElem(const TAbsBaseElement* Elem);

// Appends the lines that describe the element to SL, each indented by
// Indent blanks; the class's lines follow those of its ancestors.
void DebugDisplay(const TAbsElement& Elem, TStringList& SL, int Indent);
// One-line form of the element.
std::string MiniDebugDisplay(const TAbsElement& Elem);

}  // namespace orl
