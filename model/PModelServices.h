#pragma once
// What the code model needs from the subsystems built on top of it, declared
// here as interfaces and slots of the run so that the model stands alone:
// the predefined environment fills the well-known slots, the analysis driver
// supplies the source-module queries and the known name keys, the parser
// supplies the object handler, the intrinsic tables the memory-parameter hook.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/PCodElem_Flags.h"
#include "model/PGlobals_Model.h"
#include "model/PSrcLoc.h"
#include "source/PReportGlobals.h"
#include "source/PSourceRun.h"

namespace orl {

class TAbsElement;
class TAnalysisGlobals;
class TAbsBaseElement;
class TAbsSubprog;
class TPascalType;
class TPascalVariable;
enum class TElementClass : uint8_t;

// The parser's object handler: makes a member element of an exact class from
// the pools and registers it in the identifier lists (used by generic cloning).
class IObjectHandler {
public:
    virtual ~IObjectHandler() = default;
    virtual TAbsBaseElement* AddAnObject(TElementClass elementClass, const std::string& name, const TLoc& loc,
                                         TElementFlags strucScope, bool ownerIsInterface) = 0;
};

// The run's source modules as the model sees them (implemented by the
// analysis driver's source-module list).
class ISrcModuleList {
public:
    virtual ~ISrcModuleList() = default;
    virtual int Count() const = 0;
    virtual std::string ModuleName(TModIndex index) const = 0;
    // Path of the file that holds the expanded line, "???" when unknown.
    virtual std::string LocPath(const TLoc& loc) const = 0;
    // One-based physical line of the location in the file that holds it.
    virtual int RealLine(const TLoc& loc) const = 0;
    // Expanded line of the module's implementation keyword; -1 when unknown.
    virtual TExpandedLine ImplementationLine(TModIndex index) const = 0;
    // Lines of code between two expanded lines of a module.
    virtual int LinesOfCode(TModIndex index, TExpandedLine startLine, TExpandedLine stopLine) const = 0;
    // The suppression test of a location (undefined, System, unreported
    // modules and totally suppressed lines count as suppressed).
    virtual bool LocIsSuppressed(const TLoc& loc, TZelReport report, TZelReportSection section) const = 0;
    // Module index of each entry of the module's interface (or implementation)
    // uses list, in list order; -1 for an entry bound to no module.
    virtual std::vector<TModIndex> UsedModules(TModIndex index, bool interfaceList) const {
        (void)index;
        (void)interfaceList;
        return {};
    }
    // Whether the module's code has been loaded.
    virtual bool ModuleLoaded(TModIndex index) const {
        (void)index;
        return false;
    }
};

// Well-known elements of the run's predefined environment; compared by
// identity. Each run has its own (a part of the run), empty at its start.
struct TPredefinedSlots {
    TPascalType* RootClassType = nullptr;
    TPascalType* RootInterfaceType = nullptr;
    TPascalVariable* Self = nullptr;
    TPascalType* PChar = nullptr;
    TPascalType* PAnsiChar = nullptr;
    TPascalType* PWideChar = nullptr;
    TAbsSubprog* Exit = nullptr;
    // The basic type element that stands for each type kind (nil when none).
    std::array<TPascalType*, KindOfTypeCount> BasicTypes{};

    void Clear() { *this = TPredefinedSlots{}; }
};
inline TPredefinedSlots& PredefinedSlots(TSourceRun& Run) { return Run.Parts().Get<TPredefinedSlots>(); }
inline TPascalType* GetBasicTypeOfKind(TSourceRun& Run, TPascalKindOfType kind) {
    return kind < KindOfTypeCount ? PredefinedSlots(Run).BasicTypes[kind] : nullptr;
}

// The slots of an element's run; empty ones for an element of none.
const TPredefinedSlots& PredefinedSlotsOf(const TAbsElement* elem);
// The basic type of a kind in the element's run (nil for an element of none).
TPascalType* BasicTypeOfKindFor(const TAbsElement* elem, TPascalKindOfType kind);

// Name keys the model compares with, the run's own (-1 until registered).
struct TKnownNameKeys {
    int32_t Exception = -1;
    int32_t Result = -1;
    int32_t Sender = -1;
    int32_t TForm = -1;
    int32_t TControl = -1;
    int32_t TComponent = -1;
    int32_t TFormatSettings = -1;
    int32_t Initialize = -1;
};
inline TKnownNameKeys& KnownNameKeys(TSourceRun& Run) { return Run.Parts().Get<TKnownNameKeys>(); }
// The keys of an element's run; unregistered ones for an element of none.
const TKnownNameKeys& KnownNameKeysOf(const TAbsElement* elem);
// Interns the names the model compares with into the run's case-insensitive
// table and keeps their keys (the analysis driver's registration calls it).
void RegisterModelNameKeys(TAnalysisGlobals& Run);

// Hook of the intrinsic tables: may add kfFreed or kfCreated for an argument
// passed to a routine that frees or allocates it. Installed for the current
// run, as the next hook is (a run starts with none, and the default).
using TMarkMemoryParameterFn = void (*)(TSourceRun& run, TAbsElement* param, TKindSet& kind);
TMarkMemoryParameterFn& MarkMemoryParameterHook(TSourceRun& Run);

// Hook of the analysis driver: whether an element counts as used without
// references of its own. The default covers Used, FormRef, message handlers
// and routines mapped to interface methods.
using TIsImplicitlyUsedFn = bool (*)(const TAbsElement* elem);
TIsImplicitlyUsedFn& IsImplicitlyUsedHook(TSourceRun& Run);
// Through the hook of the element's run (the default for an element of none).
bool IsImplicitlyUsed(const TAbsElement* elem);

// Location texts and module names through the run's source-module list (as
// without a list for a null run).
std::string Loc2Text(const TAnalysisGlobals* run, const TLoc& loc);
std::string Loc2UnitName(const TAnalysisGlobals* run, const TLoc& loc);
int Loc2RealLine(const TAnalysisGlobals* run, const TLoc& loc);
std::string GetModuleNameByIndex(const TAnalysisGlobals* run, TModIndex index);
// The used-module indexes of a module's uses list and whether a module is
// loaded, through the run's source-module list (none, false without one).
std::vector<TModIndex> GetUsedModules(const TAnalysisGlobals* run, TModIndex index, bool interfaceList);
bool GetModuleLoaded(const TAnalysisGlobals* run, TModIndex index);
bool LocIsSuppressed(const TAnalysisGlobals* run, const TLoc& loc, TZelReport report, TZelReportSection section);
// Through the element's run.
bool ElemSectionIsSuppressed(const TAbsElement* elem, TZelReport report, TZelReportSection section);

// Element queries the passes share.
std::string GetScopeName(TElementFlags scope);
TPascalIdKind GetSubprogIdKind(const TAbsElement* elem);
bool SubHasLabels(const TAbsSubprog* sub);
bool SubAcceptsNumArgs(const TAbsSubprog* sub, int n);
bool SameParameters(const TAbsSubprog* a, const TAbsSubprog* b, bool compareNames);

}  // namespace orl
