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
class TAnalysisGlobals;
class TIdList;
class TSourceModule;
class TSourceModuleList;

// The first module element of the run with that module index; nil when none.
TAbsElement* GetModuleElement(const TAnalysisGlobals& Run, TModIndex ModuleIndex);
// The first element of List named like the source module; nil when none.
TAbsElement* FindModuleNamedElement(const TSourceModule& Module, const TIdList& List);
// Whether the run has such a block for the module element.
bool ModuleHasMainBlock(const TAnalysisGlobals& Run, const TAbsElement* Module);
bool ModuleHasInitialization(const TAnalysisGlobals& Run, const TAbsElement* Module);
bool ModuleHasFinalization(const TAnalysisGlobals& Run, const TAbsElement* Module);
// Clears the flags efFlag1 to efFlag3 of every module element of the run.
void ClearModuleFlags(const TAnalysisGlobals& Run);
// Some reported module of the list really uses the element's module.
bool ModuleUsedByReported(const TSourceModuleList& Modules, const TAbsElement* E);
// The element's module really uses some reported module of the list.
bool ModuleUsesReported(const TSourceModuleList& Modules, const TAbsElement* E);
// How S uses module M: the use status the parser recorded (1 for the main
// module, 0 when S does not use it). Forms are looked up in S's run.
std::uint8_t ModuleIsUsedBy(TModIndex M, const TSourceModule& S);
// "a (and subfolders);b;" for "a<+>;b".
std::string SearchFoldersText(const std::string& Text);

}  // namespace orl
