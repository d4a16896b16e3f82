/*
 * Gives the model's elements what belongs to their run: predefined slots, known name keys and two
 * hooks held in the run's parts, and source-module queries passed on to the run's ISrcModuleList.
 * An element that is null or has no run gets empty slots, unregistered keys or the default rule.
 * The location and module functions take the run itself and fall back to fixed answers when it, or
 * its module list, is missing. RegisterModelNameKeys has to come before any comparison with the
 * known keys. The remaining helpers classify and compare elements; of these, SubHasLabels also
 * searches the run's label list.
 */
#include "model/PModelServices.h"

#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"

namespace orl {

const TPredefinedSlots& PredefinedSlotsOf(const TAbsElement* elem) {
    // One constant empty set serves all elements without a run, so the returned reference stays
    // valid and nobody can fill it by way of one element.
    static const TPredefinedSlots none;
    return elem != nullptr && elem->Run() != nullptr ? PredefinedSlots(*elem->Run()) : none;
}

TPascalType* BasicTypeOfKindFor(const TAbsElement* elem, TPascalKindOfType kind) {
    return elem != nullptr && elem->Run() != nullptr ? GetBasicTypeOfKind(*elem->Run(), kind) : nullptr;
}

const TKnownNameKeys& KnownNameKeysOf(const TAbsElement* elem) {
    static const TKnownNameKeys none;
    return elem != nullptr && elem->Run() != nullptr ? KnownNameKeys(*elem->Run()) : none;
}

void RegisterModelNameKeys(TAnalysisGlobals& Run) {
    // AddString returns the existing key for a name already in the table, so registering again
    // changes nothing. The table ignores letter case, so "Result" in source text meets the key
    // made here from "result".
    TStringTable& t = Run.StringTable();
    TKnownNameKeys& k = KnownNameKeys(Run);
    k.Exception = t.AddString("exception");
    k.Result = t.AddString("result");
    k.Sender = t.AddString("sender");
    k.TForm = t.AddString("tform");
    k.TControl = t.AddString("tcontrol");
    k.TComponent = t.AddString("tcomponent");
    k.TFormatSettings = t.AddString("tformatsettings");
    k.Initialize = t.AddString("initialize");
}

namespace {
// IsImplicitlyUsed also passes null elements here, so the cast and its test must stay ahead of any
// use of the element.
bool DefaultIsImplicitlyUsed(const TAbsElement* elem) {
    const auto* base = ElemCast<TAbsBaseElement>(elem);
    if (base == nullptr) return false;
    if (base->Used() || base->FormRef()) return true;
    // Message handlers are reached by message dispatch and mapped methods through their interface,
    // so neither needs a call by name in the source to be in use.
    const auto* sub = ElemCast<TAbsSubprog>(elem);
    return sub != nullptr && (sub->IsMessage() || sub->IsMappedToInterfaceMethod());
}

// The hooks the run's driver installs.
struct TModelHooks {
    // Starts null, so code that calls this hook has to test it first; the other hook starts with a
    // working default.
    TMarkMemoryParameterFn MarkMemoryParameter = nullptr;
    TIsImplicitlyUsedFn IsImplicitlyUsed = &DefaultIsImplicitlyUsed;
};
}  // namespace

// The reference lets the driver install a hook by assignment, which affects this run alone.
TMarkMemoryParameterFn& MarkMemoryParameterHook(TSourceRun& Run) {
    return Run.Parts().Get<TModelHooks>().MarkMemoryParameter;
}

TIsImplicitlyUsedFn& IsImplicitlyUsedHook(TSourceRun& Run) { return Run.Parts().Get<TModelHooks>().IsImplicitlyUsed; }

bool IsImplicitlyUsed(const TAbsElement* elem) {
    if (elem == nullptr || elem->Run() == nullptr) return DefaultIsImplicitlyUsed(elem);
    // Read anew on each call, so a newly installed hook counts at once, and one set to null brings
    // back the default.
    TIsImplicitlyUsedFn hook = IsImplicitlyUsedHook(*elem->Run());
    return hook != nullptr ? hook(elem) : DefaultIsImplicitlyUsed(elem);
}

namespace {
// A null run and a run without a list both give null, which leaves callers a single test.
const ISrcModuleList* Modules(const TAnalysisGlobals* run) { return run != nullptr ? run->SrcModules.get() : nullptr; }
}  // namespace

std::string Loc2Text(const TAnalysisGlobals* run, const TLoc& loc) {
    if (loc.ModuleLine() == -1 || loc.Module == -1 || loc.Line == -1) return "<undefined>";
    if (loc.Module == 1) return "<System>";
    const ISrcModuleList* m = Modules(run);
    const std::string path = m != nullptr ? m->LocPath(loc) : std::string("???");
    return path + "(" + std::to_string(Loc2RealLine(run, loc)) + ")";
}

// Strips the folder and a ".pas" ending: "src/Main.PAS" becomes "Main.PAS", then "Main". Other
// endings stay, as does a bare ".pas", which would leave no name.
std::string Loc2UnitName(const TAnalysisGlobals* run, const TLoc& loc) {
    if (loc.Module == 1) return "System";
    const ISrcModuleList* m = Modules(run);
    if (m == nullptr) return {};
    std::string path = m->LocPath(loc);
    const size_t slash = path.find_last_of("/\\");
    if (slash != std::string::npos) path.erase(0, slash + 1);
    if (path.size() > 4) {
        std::string ext = path.substr(path.size() - 4);
        // Only the copied ending is lowered, by ASCII value and not by locale, so the returned
        // name keeps its letter case.
        for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (ext == ".pas") path.erase(path.size() - 4);
    }
    return path;
}

int Loc2RealLine(const TAnalysisGlobals* run, const TLoc& loc) {
    const ISrcModuleList* m = Modules(run);
    // Without a list the zero-based Line is taken as the physical line, so 0 gives 1; with one,
    // the list maps the expanded line to the file that holds it.
    return m != nullptr ? m->RealLine(loc) : loc.Line + 1;
}

std::string GetModuleNameByIndex(const TAnalysisGlobals* run, TModIndex index) {
    if (index == 1) return "System";
    if (index == -1) return {};
    const ISrcModuleList* m = Modules(run);
    return m != nullptr ? m->ModuleName(index) : std::string();
}

// An empty result may mean an empty uses list, no module list, or a list class that keeps the
// interface's default.
std::vector<TModIndex> GetUsedModules(const TAnalysisGlobals* run, TModIndex index, bool interfaceList) {
    const ISrcModuleList* m = Modules(run);
    return m != nullptr ? m->UsedModules(index, interfaceList) : std::vector<TModIndex>{};
}

bool GetModuleLoaded(const TAnalysisGlobals* run, TModIndex index) {
    const ISrcModuleList* m = Modules(run);
    return m != nullptr && m->ModuleLoaded(index);
}

bool LocIsSuppressed(const TAnalysisGlobals* run, const TLoc& loc, TZelReport report, TZelReportSection section) {
    // Undefined and System locations are settled here, and without a module list everything counts
    // as suppressed, so nothing is reported by accident.
    if (loc.Module == -1 || loc.Line == -1 || loc.Module == 1) return true;
    const ISrcModuleList* m = Modules(run);
    if (m == nullptr) return true;
    return m->LocIsSuppressed(loc, report, section);
}

bool ElemSectionIsSuppressed(const TAbsElement* elem, TZelReport report, TZelReportSection section) {
    // With no report or no element there is nothing to suppress, hence false; an element without a
    // run goes on and comes out as suppressed.
    if (report == prNone || elem == nullptr) return false;
    return LocIsSuppressed(elem->Run(), elem->DeclarationBeginsLoc(), report, section);
}

std::string GetScopeName(TElementFlags scope) {
    switch (scope) {
        case efSystem_Scope: return "System";
        case efInterfaced_Scope: return "Interfaced";
        case efModuleGlobal_Scope: return "Global";
        case efLocal_Scope: return "Local";
        default: return "Unknown scope";
    }
}

// Routines and their member forms share one kind, so the result no longer tells a method from a
// plain routine.
TPascalIdKind GetSubprogIdKind(const TAbsElement* elem) {
    if (elem == nullptr) return ikUnknown;
    switch (elem->ElemClass()) {
        case TElementClass::PascalFunction:
        case TElementClass::PascalStrucFunction: return ikFunc;
        case TElementClass::PascalProcedure:
        case TElementClass::PascalStrucProcedure: return ikProc;
        case TElementClass::PascalConstructor: return ikConstructor;
        case TElementClass::PascalDestructor: return ikDestructor;
        case TElementClass::PascalOperator: return ikOperator;
        default: return ikUnknown;
    }
}

// Walks all labels of the run until one matches, so the cost grows with the whole program. Owners
// are compared by identity: a label of a nested routine does not count for the outer one.
bool SubHasLabels(const TAbsSubprog* sub) {
    if (sub == nullptr || sub->Run() == nullptr) return false;
    const TIdList& labels = *sub->Run()->AllIds().LabelsList;
    for (TAbsElement* e : labels.Items()) {
        const auto* l = ElemCast<TAbsBaseElement>(e);
        if (l != nullptr && l->SubProgOwner() == sub) return true;
    }
    return false;
}

// With three parameters, of which two are required, 2 and 3 arguments are accepted, 1 and 4 are
// not. Without defaults only the exact count passes.
bool SubAcceptsNumArgs(const TAbsSubprog* sub, int n) {
    if (sub == nullptr) return false;
    const int total = sub->NumParameters();
    if (n == total) return true;
    if (sub->NumDefaultParameters() == 0) return false;
    return n >= sub->NumRequiredParameters() && n <= total;
}

// Compares parameters in order, types by identity of their elements. The kind is checked as well,
// since two parameters may both lack a type element. Default values and result types play no part;
// two routines without parameters match.
bool SameParameters(const TAbsSubprog* a, const TAbsSubprog* b, bool compareNames) {
    if (a == nullptr || b == nullptr || a->NumParameters() != b->NumParameters()) return false;
    for (int i = 0; i < a->NumParameters(); ++i) {
        const TPascalParameter* p = a->GetParam(i);
        const TPascalParameter* q = b->GetParam(i);
        if (p->PasType() != q->PasType() || p->PasTypeKind() != q->PasTypeKind() || p->ParamType() != q->ParamType())
            return false;
        if (compareNames && p->NameKey() != q->NameKey()) return false;
    }
    return true;
}

}  // namespace orl
