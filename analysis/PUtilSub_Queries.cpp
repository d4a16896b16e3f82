/*
 * Answers questions about routines by walking the run's identifier lists or a routine's own call
 * links, with nothing cached, so each call sees the model as it stands. The list walks skip null
 * entries and check an element's kind before casting it. A null Sub gives false, null or an
 * untouched List. Only ClearSubprogFlags changes the elements.
 */
#include "analysis/PUtilSub_Queries.h"

#include "model/PUtilSub.h"

#include "analysis/PManager.h"
#include "foundation/AsciiCase.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"

namespace orl {

namespace {

bool AnyReported(const std::vector<TAbsSubprog*>& Subs, const TCodeHandler& Handler) {
    for (const TAbsSubprog* s : Subs)
        if (Handler.ObjIsReported(s)) return true;
    return false;
}

}  // namespace

bool SubIsCalledByReported(TAbsSubprog* Sub, const TCodeHandler& Handler) {
    return Sub != nullptr && Sub->AnyCaller([&](const TAbsSubprog* s) { return Handler.ObjIsReported(s); });
}

bool SubCallsReported(TAbsSubprog* Sub, const TCodeHandler& Handler) {
    // The count is tested first so that the pointer from CallsOrNull is dereferenced only when
    // there are calls.
    return Sub != nullptr && Sub->NumCalls() > 0 && AnyReported(*Sub->CallsOrNull(), Handler);
}

TModuleBlock* FindModuleBlock(const TAnalysisGlobals& Run, TModIndex ModuleIndex, TElementFlags BlockKind) {
    // The first match in list order wins, and BlockType must equal BlockKind exactly.
    for (TAbsElement* e : Run.AllIds().ModuleBlocksList->Items())
        if (e != nullptr && e->IsExactlyModuleBlock() && e->ModuleIndex() == ModuleIndex &&
            static_cast<TModuleBlock*>(e)->BlockType() == BlockKind)
            return static_cast<TModuleBlock*>(e);
    return nullptr;
}

TAbsSubprog* FirstNestedSubprog(const TAnalysisGlobals& Run, const TAbsSubprog* Sub) {
    if (Sub == nullptr) return nullptr;
    const TIdentifierLists* ids = &Run.AllIds();
    TAbsSubprog* best = nullptr;
    for (const TIdList* list : {ids->ProcsList.get(), ids->FuncsList.get()})
        for (TAbsElement* e : list->Items()) {
            if (e == nullptr || !e->IsSubprog()) continue;
            auto* s = static_cast<TAbsSubprog*>(e);
            // Only direct children count: a routine nested two levels down has another owner and
            // is skipped.
            if (s->SubProgOwner() != Sub) continue;
            if (best == nullptr || s->DeclarationBeginsLoc().Line < best->DeclarationBeginsLoc().Line) best = s;
        }
    return best;
}

// Run is const here, yet the elements its lists point to are modified.
void ClearSubprogFlags(const TAnalysisGlobals& Run) {
    const TIdentifierLists* ids = &Run.AllIds();
    for (const TIdList* list : {ids->ModuleBlocksList.get(), ids->ProcsList.get(), ids->FuncsList.get(),
                                ids->StrucProcsList.get(), ids->StrucFuncsList.get(), ids->ConstructorsList.get(),
                                ids->DestructorsList.get()})
        for (TAbsElement* e : list->Items()) {
            if (e == nullptr) continue;
            e->SetFlag(efFlag1, false);
            e->SetFlag(efFlag2, false);
            e->SetFlag(efFlag3, false);
            // Flags are cleared on every non-null element, but the counter needs the cast, which
            // holds only for subprograms.
            if (e->IsSubprog()) static_cast<TAbsSubprog*>(e)->SetBranchCallTree(0);
        }
}

void GetNamesakeSubprogs(TAnalysisGlobals& Run, const TAbsSubprog* Sub, std::vector<TAbsSubprog*>& List) {
    if (Sub == nullptr) return;
    TIdentifierLists* ids = &Run.AllIds();
    // Matches are appended in this list order, so reusing a filled List keeps its old entries and
    // can repeat routines.
    for (const TIdList* list : {SubprogKindList(Sub, *ids), SubprogSiblingList(Sub, *ids)}) {
        if (list == nullptr) continue;
        for (TAbsElement* e : list->Items())
            if (e != nullptr && e->IsSubprog() && e->NameKey() == Sub->NameKey() && Sub->SameOwner(e))
                List.push_back(static_cast<TAbsSubprog*>(e));
    }
}

}  // namespace orl
