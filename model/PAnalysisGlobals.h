#pragma once
// The state of one analysis run: the twenty global element lists, the two
// string tables, the settings the run takes from the parser options, and the
// objects several subsystems share during a run. Exactly one exists during a
// run, reached through the process-wide pointer AnalysisGlobals.
//
// Objects of later subsystems (include-file cache, namespace handler, clone-
// code manager, expression manager, reference-list cache, source modules) are
// held through opaque owning pointers: the subsystem that defines the class
// hands its object over together with the routine that frees it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Virelan.StringTable.h"
#include "model/PGlobals_Model.h"
#include "model/PIdentifiers.h"
#include "model/PLocList.h"
#include "model/PModelServices.h"
#include "source/Virelan.DelphiUtils.h"

namespace orl {

class TCloneCodeManager;
class TExprManager;
class TIncludeFileCache;
class TNamespaceHandler;
class TRefListCache;
struct TRawFormatCall;

// An owning pointer to an object whose class the model does not know.
template <class T>
class TRunOwned {
public:
    using TDeleter = void (*)(T*);
    TRunOwned() = default;
    TRunOwned(const TRunOwned&) = delete;
    TRunOwned& operator=(const TRunOwned&) = delete;
    ~TRunOwned() { Reset(); }
    void Reset(T* object = nullptr, TDeleter deleter = nullptr) {
        if (FObject != nullptr && FDeleter != nullptr) FDeleter(FObject);
        FObject = object;
        FDeleter = deleter;
    }
    T* Get() const { return FObject; }

private:
    T* FObject = nullptr;
    TDeleter FDeleter = nullptr;
};

enum class TFilesParsed : uint8_t { fpAll, fpMainAndNamed, fpMainOnly };
enum class TSourceDfmMode : uint8_t { sdSourceOnly, sdSourceAndDfm };

using TUpdateCaptionProc = std::function<void(const std::string& header, const std::string& moduleName)>;
using TUpdateCounterProc = std::function<void(int current, int delta)>;

class TAnalysisGlobals {
public:
    TAnalysisGlobals();
    ~TAnalysisGlobals();
    TAnalysisGlobals(const TAnalysisGlobals&) = delete;
    TAnalysisGlobals& operator=(const TAnalysisGlobals&) = delete;

    TIdentifierLists& AllIds() { return FAllIds; }
    const TIdentifierLists& AllIds() const { return FAllIds; }
    TStringTable& StringTable() { return *FStringTable; }
    TStringTable& StringTableCS() { return *FStringTableCS; }

    // Settings of the run (written by the analysis driver before parsing).
    bool AfterParsing = false;
    bool BreakOnMissingInc = false;
    TCompilerVersion Compiler = TCompilerVersion::D7;
    bool CompleteParsing = false;
    std::string ExcludedFiles;
    TFilesParsed FilesParsed = TFilesParsed::fpAll;
    TSourceDfmMode FilesParsedMode = TSourceDfmMode::sdSourceOnly;
    bool SuppressedLines = false;
    std::string SuppressedLineMarker;
    std::string SearchDirs;
    uint64_t NumStatements = 0;

    // Folder lists: each entry a folder, with a flag for "subfolders too".
    std::vector<std::pair<std::string, bool>> ExcludedReportDirs;
    std::vector<std::pair<std::string, bool>> ExcludedSearchDirs;
    // Parallel lists: a used unit named OldUnitAliases[i] reads as NewUnitAliases[i].
    std::vector<std::string> OldUnitAliases;
    std::vector<std::string> NewUnitAliases;
    std::vector<std::string> OrderParsed;
    // The searched strings that occurred in the sources and those that did not
    // (each kept once, sorted, letter case ignored).
    void AddStringFound(const std::string& s) { AddSortedUnique(FStringsFound, s); }
    void AddStringNotFound(const std::string& s) { AddSortedUnique(FStringsNotFound, s); }
    const std::vector<std::string>& StringsFound() const { return FStringsFound; }
    const std::vector<std::string>& StringsNotFound() const { return FStringsNotFound; }
    const std::vector<std::string>* SearchedStringsRef = nullptr;

    std::vector<TDuplicateLine> DuplicateLines;
    std::vector<std::unique_ptr<TGuidObject>> GuidObjs;
    ILocList MultiStatements;

    TUpdateCaptionProc UpdateCaptionProc;
    TUpdateCounterProc UpdateCounterProc;

    // Objects of later subsystems, owned by the state once handed over.
    TRunOwned<TCloneCodeManager> CloneCodeManager;
    TRunOwned<TExprManager> ExprManager;
    TRunOwned<TIncludeFileCache> IncludeFileCache;
    TRunOwned<TNamespaceHandler> NamespaceHandler;
    TRunOwned<TRefListCache> UisRefListCache;
    TRunOwned<std::vector<TRawFormatCall>> FormatCalls;
    // The run's source modules (the analysis driver's list).
    std::unique_ptr<ISrcModuleList> SrcModules;

private:
    static void AddSortedUnique(std::vector<std::string>& list, const std::string& s);

    TIdentifierLists FAllIds;
    std::unique_ptr<TStringTable> FStringTable;
    std::unique_ptr<TStringTable> FStringTableCS;
    std::vector<std::string> FStringsFound;
    std::vector<std::string> FStringsNotFound;
};

// The analysis state of the current run; nullptr outside a run.
extern TAnalysisGlobals* AnalysisGlobals;

}  // namespace orl
