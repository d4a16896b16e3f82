#include "analysis/PModuleQueries.h"

#include "analysis/PSrcMod.h"
#include "foundation/GString.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "model/PElemUtil.h"
#include "model/PIdList.h"
#include "parser/PBasPars.h"

namespace orl {

namespace {

bool ModuleHasBlock(const TAnalysisGlobals& Run, const TAbsElement* Module, TElementFlags Kind) {
    if (Module == nullptr) return false;
    for (const TAbsElement* e : Run.AllIds().ModuleBlocksList->Items())
        if (e != nullptr && e->IsExactlyModuleBlock() && static_cast<const TModuleBlock*>(e)->BlockType() == Kind &&
            e->ModuleIndex() == Module->ModuleIndex())
            return true;
    return false;
}

std::uint8_t StatusByte(const IDynPointerArray& Status, int Index) {
    if (!Status || Index < 0 || Index >= Status->Count()) return 0;
    return static_cast<std::uint8_t>(reinterpret_cast<std::intptr_t>(Status->GetListValue(Index)) & 0xFF);
}

// Whether some entry of the uses list that is really used names module M.
bool UsesReally(const IAutoStringList& Names, const IDynPointerArray& Status, TModIndex M) {
    for (int i = 0; i < Names->Count(); ++i)
        if (StatusByte(Status, i) != 0 && ObjectToModIndex(Names->GetObject(i)) == M) return true;
    return false;
}

}  // namespace

TAbsElement* GetModuleElement(const TAnalysisGlobals& Run, TModIndex ModuleIndex) {
    for (TAbsElement* e : Run.AllIds().ModulesList->Items())
        if (e != nullptr && e->ModuleIndex() == ModuleIndex) return e;
    return nullptr;
}

TAbsElement* FindModuleNamedElement(const TSourceModule& Module, const TIdList& List) {
    // The list's index by name key gives the first element of the key, as a
    // walk of the list would: each module asked walked every module.
    TAbsElement* named = List.FindByKey(Module.Run().StringTable().GetKey(Module.Name()));
    if (named != nullptr && named->ModuleIndex() == Module.ModuleIndex()) return named;
    // A unit whose heading names another unit than the one it was looked
    // for as: its module element is the one declared in it.
    for (TAbsElement* e : List.Items())
        if (e != nullptr && e->IsExactlyModule() && e->ModuleIndex() == Module.ModuleIndex())
            return e;
    return named;
}

bool ModuleHasMainBlock(const TAnalysisGlobals& Run, const TAbsElement* Module) {
    return ModuleHasBlock(Run, Module, efMain_Block);
}
bool ModuleHasInitialization(const TAnalysisGlobals& Run, const TAbsElement* Module) {
    return ModuleHasBlock(Run, Module, efInit_Block);
}
bool ModuleHasFinalization(const TAnalysisGlobals& Run, const TAbsElement* Module) {
    return ModuleHasBlock(Run, Module, efFinal_Block);
}

void ClearModuleFlags(const TAnalysisGlobals& Run) {
    for (TAbsElement* e : Run.AllIds().ModulesList->Items()) {
        if (e == nullptr) continue;
        e->SetFlag(efFlag1, false);
        e->SetFlag(efFlag2, false);
        e->SetFlag(efFlag3, false);
    }
}

bool ModuleUsedByReported(const TSourceModuleList& Modules, const TAbsElement* E) {
    if (E == nullptr) return false;
    const TModIndex M = E->ModuleIndex();
    for (int i = 0; i < Modules.Count(); ++i) {
        const TSourceModule* s = Modules.GetSrcModule(i);
        if (s == nullptr || !s->Reported()) continue;
        if (UsesReally(s->UsesIntf(), s->StatusUsesIntf(), M) || UsesReally(s->UsesImpl(), s->StatusUsesImpl(), M))
            return true;
    }
    return false;
}

bool ModuleUsesReported(const TSourceModuleList& Modules, const TAbsElement* E) {
    const TSourceModule* s = E != nullptr ? Modules.GetSrcModule(E->ModuleIndex()) : nullptr;
    if (s == nullptr) return false;
    for (const bool intf : {true, false}) {
        const IAutoStringList& names = intf ? s->UsesIntf() : s->UsesImpl();
        const IDynPointerArray& status = intf ? s->StatusUsesIntf() : s->StatusUsesImpl();
        for (int i = 0; i < names->Count(); ++i)
            if (StatusByte(status, i) != 0 && Modules.ModuleIsReported(ObjectToModIndex(names->GetObject(i))))
                return true;
    }
    return false;
}

std::uint8_t ModuleIsUsedBy(TModIndex M, const TSourceModule& S) {
    if (M == 0) return 1;
    for (const bool intf : {true, false}) {
        const IAutoStringList& names = intf ? S.UsesIntf() : S.UsesImpl();
        for (int i = 0; i < names->Count(); ++i) {
            if (ObjectToModIndex(names->GetObject(i)) != M) continue;
            const std::uint8_t status = StatusByte(intf ? S.StatusUsesIntf() : S.StatusUsesImpl(), i);
            if (status != 0) return status;
            break;
        }
    }
    // A unit whose form inherits from a form of module A counts as used by A's interface.
    TPascalType* ancestor = nullptr;
    if (!FindInheritedFormOfModule(M, *S.Run().AllIds().DfmObjectsList, ancestor) || ancestor == nullptr) return 0;
    const TSourceModule* A = S.Modules().GetSrcModule(ancestor->ModuleIndex());
    if (A == nullptr) return 0;
    for (int i = 0; i < A->UsesIntf()->Count(); ++i)
        if (ObjectToModIndex(A->UsesIntf()->GetObject(i)) == M) return StatusByte(A->StatusUsesIntf(), i) == 1 ? 1 : 0;
    return 0;
}

std::string SearchFoldersText(const std::string& Text) {
    std::string result;
    for (std::string item : GetAllNthDelimitedItems(Text, ';')) {
        const size_t mark = item.find("<+>");
        if (mark != std::string::npos) item = item.substr(0, mark) + " (and subfolders)";
        result += item + ";";
    }
    return result;
}

}  // namespace orl
