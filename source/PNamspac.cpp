/*
 * Turns a unit name into candidate full names and stops at the first completion that is a known
 * module. LoadPossibleNamespaces drives it: it tries the name without its scope first, then passes
 * each scope plus name to AddCandidate, which asks ModuleIndexOf. The scopes are whatever the
 * callers put into the lists beforehand, and the candidate list is rebuilt on each call, so
 * results must be read before the next one.
 */
#include "source/PNamspac.h"

#include "source/AsciiText.h"
#include "source/PSourceRun.h"

namespace orl {
namespace {

std::string JoinWithSemicolons(const TStringList& list) {
    std::string out;
    for (int i = 0; i < list.Count(); ++i) {
        if (i > 0) out += ';';
        out += list.Get(i);
    }
    return out;
}

bool ListHolds(const TStringList& list, const std::string& s) {
    for (int i = 0; i < list.Count(); ++i)
        if (ascii::SameText(list.Get(i), s)) return true;
    return false;
}

}  // namespace

TNamespaceHandler::TNamespaceHandler(const TStringList* ModuleList, const TSourceRun* Run)
    : FModuleList(ModuleList), FRun(Run) {}

bool TNamespaceHandler::IsNameSpace(const std::string& Symbol) const {
    return ascii::SameText(Symbol, FCurrentUnitDefaultNamespace) ||
           ListHolds(FProjectDefaultNamespaces->SL(), Symbol) || ListHolds(FDeclaredNamespaces->SL(), Symbol) ||
           ListHolds(FOptionsNamespaces->SL(), Symbol);
}

int TNamespaceHandler::ModuleIndexOf(const std::string& Name) const {
    // A module list, even an empty one, takes precedence: FRun is asked only when the pointer is
    // null.
    if (FModuleList != nullptr) {
        // A list that was emptied and filled again since is indexed anew.
        if (FModuleList->Count() < FIndexedModules ||
            (FIndexedModules > 0 && FModuleList->Get(FIndexedModules - 1) != FLastIndexed)) {
            FModuleIndex.clear();
            FIndexedModules = 0;
        }
        // Only new entries are indexed: with 3 taken in and 5 listed, positions 3 and 4 are added.
        // try_emplace keeps the first position of a repeated name.
        for (; FIndexedModules < FModuleList->Count(); ++FIndexedModules) {
            FLastIndexed = FModuleList->Get(FIndexedModules);
            FModuleIndex.try_emplace(ascii::Upper(FLastIndexed), FIndexedModules);
        }
        const auto it = FModuleIndex.find(ascii::Upper(Name));
        return it != FModuleIndex.end() ? it->second : -1;
    }
    return FRun != nullptr ? FRun->ModuleIndexOf(Name) : -1;
}

bool TNamespaceHandler::AddCandidate(const std::string& Candidate, const std::string& Requester, bool& Skip,
                                     int& NewModuleIndex) {
    TStringList& names = FPossibleNames->SL();
    // Tested before the lookup: when Vcl.Forms itself uses Forms, the candidate Vcl.Forms must not
    // resolve to the requester, even if listed.
    if (ListHolds(names, Candidate) || ascii::SameText(Candidate, Requester)) return false;
    const int idx = ModuleIndexOf(Candidate);
    if (idx >= 0) {
        Skip = true;
        NewModuleIndex = idx;
        return true;
    }
    names.Add(Candidate);
    return false;
}

void TNamespaceHandler::LoadPossibleNamespaces(const std::string& UnitName, bool& Skip, int& NewModuleIndex,
                                               const std::string& Requester) {
    FPossibleNames->Clear();
    Skip = false;
    const std::size_t dot = UnitName.find('.');
    // With Vcl a known scope and Forms listed at position 3, Vcl.Forms answers Skip with 3 and
    // leaves PossibleNames empty.
    if (dot != std::string::npos && IsNameSpace(UnitName.substr(0, dot))) {
        const int idx = ModuleIndexOf(UnitName.substr(dot + 1));
        if (idx >= 0) {
            Skip = true;
            NewModuleIndex = idx;
            return;
        }
    }
    // The name as written goes in first and without a lookup.
    FPossibleNames->Add(UnitName);
    auto tryNamespace = [&](const std::string& ns) {
        return AddCandidate(ns + "." + UnitName, Requester, Skip, NewModuleIndex);
    };
    if (!FCurrentUnitDefaultNamespace.empty() && tryNamespace(FCurrentUnitDefaultNamespace)) return;
    // The order decides which module wins when several scopes would match.
    for (const TStringList* list : {&FProjectDefaultNamespaces->SL(), &FDeclaredNamespaces->SL(),
                                    &FOptionsNamespaces->SL()})
        for (int i = 0; i < list->Count(); ++i)
            if (tryNamespace(list->Get(i))) return;
}

std::string TNamespaceHandler::OptionsNamespacesAsString() const {
    return JoinWithSemicolons(FOptionsNamespaces->SL());
}

std::string TNamespaceHandler::ProjectDefaultNamespacesAsString() const {
    return JoinWithSemicolons(FProjectDefaultNamespaces->SL());
}

bool IsDottedName(const std::string& Name) { return Name.find('.') != std::string::npos; }

std::string ExtractNamespace(const std::string& Name) {
    // Cuts at the last dot, so System.Win.Registry gives System.Win, whereas
    // LoadPossibleNamespaces splits at the first.
    const std::size_t dot = Name.rfind('.');
    return dot == std::string::npos ? Name : Name.substr(0, dot);
}

}  // namespace orl
