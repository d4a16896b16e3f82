#include "model/PStruct.h"

#include <algorithm>

#include "model/PCodElem.h"
#include "model/PModelServices.h"

namespace orl {

namespace {

// Start[g] and Stop[g]: first and last index of the entries of module g;
// -1 for a module without entries. ModuleOf(i) gives an entry's module.
template <class TModuleOf>
void BuildIndexa(int Count, TModuleOf ModuleOf, std::vector<int>& Start, std::vector<int>& Stop) {
    TModIndex Highest = -1;
    for (int I = 0; I < Count; ++I) Highest = std::max(Highest, ModuleOf(I));
    Start.assign(static_cast<size_t>(Highest + 1), -1);
    Stop.assign(static_cast<size_t>(Highest + 1), -1);
    for (int I = 0; I < Count; ++I) {
        const TModIndex G = ModuleOf(I);
        if (G < 0) continue;
        if (Start[static_cast<size_t>(G)] == -1) Start[static_cast<size_t>(G)] = I;
        // The last entry of the module so far; with the module's entries split
        // into several runs the span covers all of them.
        Stop[static_cast<size_t>(G)] = I;
    }
}

void BuildStructureIndexa(const IStructureList& List, std::vector<int>& Start, std::vector<int>& Stop) {
    const TStructureList* L = List.get();
    BuildIndexa(L ? L->Count() : 0, [L](int I) { return L->Get(I)->Module(); }, Start, Stop);
}

}  // namespace

void TCodeStructures::Initialize() {
    auto Locs = [](int Size) { return TLocList::Create(Size, Size); };
    AbsClassCreatedLoc = Locs(64);
    AbsClassCreatedObj = TVirList::Create(64);
    AmbiguousUnitRefLoc = Locs(16);
    AmbiguousUnitRefObj = TVirList::Create(16);
    AmbiguousUnitRefUnits = TAutoStringList::Create();
    AmbiguousWithLoc = Locs(8);
    AmbiguousWithObj = TVirList::Create(8);
    AnomalyInterfacedForward = Locs(64);
    AnomalyMissingParams = Locs(64);
    BadCaseElements = TBadCaseElements::Create();
    BadObjCreate = Locs(64);
    BoolCompare = Locs(64);
    ConstLitStrings = TStringLocArray::Create(false);
    CodeLitNumbers = TStringLocArray::Create(false);
    CodeLitStrings = TStringLocArray::Create(false);
    DangerExits = Locs(64);
    DangerRaises = Locs(64);
    EmptyBlocks = Locs(64);
    EmptyExcept = Locs(64);
    EmptyFinally = Locs(64);
    EmptyFor = Locs(64);
    EmptyIf = Locs(64);
    EmptyOn = Locs(64);
    EmptyRepeat = Locs(64);
    EmptyWhile = Locs(64);
    MultiWithVariables = Locs(64);
    Raises = std::make_shared<std::vector<TRaise>>();
    WithStatements = Locs(64);
    CaseStructures = std::make_shared<TStructureList>();
    ForStructures = std::make_shared<TStructureList>();
    IfStructures = std::make_shared<TStructureList>();
    RepeatStructures = std::make_shared<TStructureList>();
    ResourceStringLocs = TStringLocArray::Create(false);
    TryStructures = std::make_shared<TStructureList>();
    WhileStructures = std::make_shared<TStructureList>();
}

IStructureList& TCodeStructures::ListOfClass(TStructureClass Class) {
    IStructureList* List = nullptr;
    switch (Class) {
    case TStructureClass::Case: List = &CaseStructures; break;
    case TStructureClass::For: List = &ForStructures; break;
    case TStructureClass::If: List = &IfStructures; break;
    case TStructureClass::Repeat: List = &RepeatStructures; break;
    case TStructureClass::Try: List = &TryStructures; break;
    case TStructureClass::While: List = &WhileStructures; break;
    case TStructureClass::CaseLabel:
    case TStructureClass::ExceptionHandler:
        throw EStructureError("Case labels and exception handlers belong to their case or try statement");
    }
    if (!*List) throw EStructureError("The code-structure record is not initialized");
    return *List;
}

TStructureList* TCodeStructures::StructureList(TStructureType StructureType) const {
    switch (StructureType) {
    case stCase: return CaseStructures.get();
    case stFor: return ForStructures.get();
    case stIf: return IfStructures.get();
    case stRepeat: return RepeatStructures.get();
    case stTry: return TryStructures.get();
    case stWhile: return WhileStructures.get();
    default: return nullptr;
    }
}

void TCodeStructures::LoadStructIndexa(TSourceRun& Run) {
    BuildStructureIndexa(CaseStructures, CaseStartIndex, CaseStopIndex);
    BuildStructureIndexa(ForStructures, ForStartIndex, ForStopIndex);
    BuildStructureIndexa(IfStructures, IfStartIndex, IfStopIndex);
    BuildStructureIndexa(RepeatStructures, RepeatStartIndex, RepeatStopIndex);
    BuildStructureIndexa(TryStructures, TryStartIndex, TryStopIndex);
    BuildStructureIndexa(WhileStructures, WhileStartIndex, WhileStopIndex);

    const TAbsSubprog* Exit = PredefinedSlots(Run).Exit;
    const TRefList* ExitRefs = Exit != nullptr ? Exit->RefsOrNull() : nullptr;
    BuildIndexa(ExitRefs ? ExitRefs->Count() : 0, [ExitRefs](int I) { return ExitRefs->GetLocation(I).Loc.Module; },
                g_Exit_StartIndex, g_Exit_StopIndex);
}

void TCodeStructures::ReleaseControlStructures() {
    for (IStructureList* List :
         {&CaseStructures, &ForStructures, &IfStructures, &RepeatStructures, &TryStructures, &WhileStructures})
        if (*List) *List = std::make_shared<TStructureList>();
    for (std::vector<int>* Index : {&CaseStartIndex, &CaseStopIndex, &ForStartIndex, &ForStopIndex, &IfStartIndex,
                                    &IfStopIndex, &RepeatStartIndex, &RepeatStopIndex, &TryStartIndex, &TryStopIndex,
                                    &WhileStartIndex, &WhileStopIndex})
        std::vector<int>().swap(*Index);
}

void TCodeStructures::ReleaseLiteralLists() {
    for (IStringLocArray* List : {&ConstLitStrings, &CodeLitNumbers, &CodeLitStrings, &ResourceStringLocs})
        if (*List) *List = TStringLocArray::Create(false);
}

bool TCodeStructures::GetStartStopIndexa(TModIndex ModuleIndex, TStructureType StructureType, int& StartIndex,
                                         int& StopIndex) const {
    const std::vector<int>* Start = nullptr;
    const std::vector<int>* Stop = nullptr;
    switch (StructureType) {
    case stCase: Start = &CaseStartIndex; Stop = &CaseStopIndex; break;
    case stFor: Start = &ForStartIndex; Stop = &ForStopIndex; break;
    case stIf: Start = &IfStartIndex; Stop = &IfStopIndex; break;
    case stRepeat: Start = &RepeatStartIndex; Stop = &RepeatStopIndex; break;
    case stTry: Start = &TryStartIndex; Stop = &TryStopIndex; break;
    case stWhile: Start = &WhileStartIndex; Stop = &WhileStopIndex; break;
    case st_g_Exit: Start = &g_Exit_StartIndex; Stop = &g_Exit_StopIndex; break;
    case stNone: return false;
    }
    if (ModuleIndex < 0 || static_cast<size_t>(ModuleIndex) >= Start->size()) return false;
    StartIndex = (*Start)[static_cast<size_t>(ModuleIndex)];
    StopIndex = (*Stop)[static_cast<size_t>(ModuleIndex)];
    return StartIndex != -1;
}

TStructure* FindStructureInList(const TLoc& Loc, TStructureType StructureType, const TCodeStructures& Structures) {
    const TStructureList* List = Structures.StructureList(StructureType);
    if (List == nullptr) return nullptr;
    int StartIndex = -1;
    int StopIndex = -1;
    if (!Structures.GetStartStopIndexa(Loc.Module, StructureType, StartIndex, StopIndex)) return nullptr;
    if (StopIndex < StartIndex || StopIndex >= List->Count()) return nullptr;
    // Downward: the structure made last is the innermost of those holding Loc.
    for (int I = StopIndex; I >= StartIndex; --I)
        if (List->Get(I)->LocInStructure(Loc)) return List->Get(I);
    return nullptr;
}

TStructure* PickInnerStructure(TStructure* A, TStructure* B) {
    if (A == nullptr) return B;
    if (B == nullptr) return A;
    return A->StartLoc().Line >= B->StartLoc().Line ? A : B;
}

TStructure* FindStructureAtLoc(const TLoc& Loc, const TCodeStructures& Structures) {
    TStructure* Result = FindStructureInList(Loc, stCase, Structures);
    for (TStructureType Kind : {stIf, stFor, stRepeat, stTry, stWhile})
        Result = PickInnerStructure(Result, FindStructureInList(Loc, Kind, Structures));
    return Result;
}

}  // namespace orl
