#pragma once
// Small queries over the modules of a run that the documentation writer and
// the status report share: the module element of a source module, whether a
// module has a main, initialization or finalization block, which modules use
// which among the reported ones, and the display text of a folder list.

#include <cstdint>
#include <string>

#include "model/PSrcLoc.h"

namespace orl {

class TAbsElement;
class TIdList;
class TSourceModule;

// The first module element with that module index; nil when none.
TAbsElement* GetModuleElement(TModIndex ModuleIndex);
// The first element of List named like the source module; nil when none.
TAbsElement* FindModuleNamedElement(const TSourceModule& Module, const TIdList& List);
bool ModuleHasMainBlock(const TAbsElement* Module);
bool ModuleHasInitialization(const TAbsElement* Module);
bool ModuleHasFinalization(const TAbsElement* Module);
// Clears the flags efFlag1 to efFlag3 of every module element.
void ClearModuleFlags();
// Some reported module really uses the element's module.
bool ModuleUsedByReported(const TAbsElement* E);
// The element's module really uses some reported module.
bool ModuleUsesReported(const TAbsElement* E);
// How S uses module M: the use status the parser recorded (1 for the main
// module, 0 when S does not use it).
std::uint8_t ModuleIsUsedBy(TModIndex M, const TSourceModule& S);
// "a (and subfolders);b;" for "a<+>;b".
std::string SearchFoldersText(const std::string& Text);

}  // namespace orl
