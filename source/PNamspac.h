#pragma once
// Unit scope names (namespaces) of a run: produces, for a unit name of a uses
// clause, the full names it may stand for (Forms -> Vcl.Forms ...).

#include <string>
#include <unordered_map>

#include "foundation/StringList.h"
#include "foundation/Virelan.AutoStringList.h"

namespace orl {

class TSourceRun;

class TNamespaceHandler {
public:
    // ModuleList names the modules known so far (a module's index is its
    // position); without it the source-module list of Run is asked, and
    // without either no module is known.
    explicit TNamespaceHandler(const TStringList* ModuleList = nullptr, const TSourceRun* Run = nullptr);

    void SetModuleList(const TStringList* ModuleList) {
        FModuleList = ModuleList;
        FModuleIndex.clear();
        FIndexedModules = 0;
        FLastIndexed.clear();
    }

    // Symbol equals (letter case ignored) the current unit's namespace or an
    // entry of the project's, the declared or the options' namespaces.
    bool IsNameSpace(const std::string& Symbol) const;

    // Fills PossibleNames with the names UnitName may stand for, or answers
    // Skip with the index of a module already listed that it stands for.
    // Requester, when given, is the unit whose uses clause names UnitName:
    // no completion stands for the unit itself.
    void LoadPossibleNamespaces(const std::string& UnitName, bool& Skip, int& NewModuleIndex,
                                const std::string& Requester = std::string());

    const std::string& CurrentUnitDefaultNamespace() const { return FCurrentUnitDefaultNamespace; }
    void SetCurrentUnitDefaultNamespace(const std::string& Value) { FCurrentUnitDefaultNamespace = Value; }

    TStringList& OptionsNamespaces() { return FOptionsNamespaces->SL(); }
    TStringList& ProjectDefaultNamespaces() { return FProjectDefaultNamespaces->SL(); }
    TStringList& DeclaredNamespaces() { return FDeclaredNamespaces->SL(); }
    const TStringList& PossibleNames() const { return FPossibleNames->SL(); }
    std::string OptionsNamespacesAsString() const;
    std::string ProjectDefaultNamespacesAsString() const;

private:
    // Adds Namespace.UnitName; true when it names a listed module (Skip).
    bool AddCandidate(const std::string& Candidate, const std::string& Requester, bool& Skip, int& NewModuleIndex);
    int ModuleIndexOf(const std::string& Name) const;

    std::string FCurrentUnitDefaultNamespace;
    IAutoStringList FDeclaredNamespaces = TAutoStringList::Create();
    IAutoStringList FOptionsNamespaces = TAutoStringList::Create();
    IAutoStringList FPossibleNames = TAutoStringList::Create();
    IAutoStringList FProjectDefaultNamespaces = TAutoStringList::Create();
    const TStringList* FModuleList;
    const TSourceRun* FRun;
    // The modules of FModuleList by name (ASCII letter case folded, as the
    // list compares), the first position of each: every unit name is tried
    // under each unit scope, and a search of the list for each would cost
    // the run the square of its modules. A run's list only grows: the
    // entries added since the last lookup are taken in at the next one.
    mutable std::unordered_map<std::string, int> FModuleIndex;
    mutable int FIndexedModules = 0;
    mutable std::string FLastIndexed;  // the entry indexed last, as it was
};

// Whether Name holds a '.'.
bool IsDottedName(const std::string& Name);
// The part before the last '.'; Name itself when it holds none.
std::string ExtractNamespace(const std::string& Name);

}  // namespace orl
