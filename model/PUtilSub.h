#pragma once
// Queries over the routines of the model that the parser's overload
// handling asks: which other routines of the same name can take a call.

#include <vector>

namespace orl {

class TAbsElement;
class TAbsSubprog;
class TIdList;
class TAnalysisGlobals;
struct TIdentifierLists;

// The global list that holds routines of the routine's exact class, and the
// list of its sibling class (function and procedure share overloads); nil for
// a class that has none.
TIdList* SubprogKindList(const TAbsSubprog* Sub, TIdentifierLists& ids);
TIdList* SubprogSiblingList(const TAbsSubprog* Sub, TIdentifierLists& ids);

// Appends the routine's overloads that can take a call with NumArgs
// arguments and NumGenericArgs generic arguments: the routines of its kind
// list and then of its sibling list (functions and procedures share
// overloads) that carry the overload directive, have the same name (generic
// arity included), are not the routine itself, have its owner or an ancestor
// of it, the generic-argument count and fitting parameters. Never clears List.
// The lists and names are those of Run.
void GetOverloadCandidates(TAnalysisGlobals& Run, const TAbsSubprog* Sub, int NumArgs, int NumGenericArgs,
                           std::vector<TAbsSubprog*>& List);
// The first routine GetOverloadCandidates would append, found without
// looking past it; nullptr when none.
TAbsSubprog* FirstOverloadCandidate(TAnalysisGlobals& Run, const TAbsSubprog* Sub, int NumArgs, int NumGenericArgs);
// Whether Element, found under Sub's name in one of those lists, is one of
// the overloads that list gives.
bool IsOverloadCandidate(const TAbsElement* Element, const TAbsSubprog* Sub, int NumArgs, int NumGenericArgs);
// The same, for callers that collect routines over several calls.
void CollectOverloadCandidates(TAnalysisGlobals& Run, const TAbsSubprog* Sub, int NumArgs, int NumGenericArgs,
                               std::vector<TAbsSubprog*>& List);

}  // namespace orl
