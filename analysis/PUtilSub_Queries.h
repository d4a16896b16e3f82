#pragma once
// Queries over the routines of the model for the documentation writer's
// call trees, comments and tags (the overload queries are in PUtilSub.h).

#include <vector>

#include "model/PCodElem_Flags.h"
#include "model/PSrcLoc.h"

namespace orl {

class TAbsElement;
class TAbsSubprog;
class TAnalysisGlobals;
class TCodeHandler;
class TModuleBlock;

// Some routine that calls Sub (SubIsCalledByReported) or that Sub calls
// (SubCallsReported) is reported.
bool SubIsCalledByReported(TAbsSubprog* Sub, const TCodeHandler& Handler);
bool SubCallsReported(TAbsSubprog* Sub, const TCodeHandler& Handler);
// The module's main, initialization or finalization block in the run; nil
// when none.
TModuleBlock* FindModuleBlock(const TAnalysisGlobals& Run, TModIndex ModuleIndex, TElementFlags BlockKind);
// The nested procedure or function declared first (lowest line; a procedure
// before a function on ties); nil when none.
TAbsSubprog* FirstNestedSubprog(const TAnalysisGlobals& Run, const TAbsSubprog* Sub);
// Clears efFlag1 to efFlag3 and the call-tree branch counter of every routine
// and block of the run.
void ClearSubprogFlags(const TAnalysisGlobals& Run);
// The routines of Sub's kind list and then of its sibling list with Sub's
// name and owner, Sub included. Never clears List.
void GetNamesakeSubprogs(TAnalysisGlobals& Run, const TAbsSubprog* Sub, std::vector<TAbsSubprog*>& List);

}  // namespace orl
