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

#include "foundation/Virelan.AutoStringList.h"
#include "foundation/Virelan.StringTable.h"
#include "model/PGlobals_Model.h"
#include "model/PIdentifiers.h"
#include "model/PLocList.h"
#include "model/PModelServices.h"
#include "source/Virelan.DelphiUtils.h"
#include "source/PParserOptions.h"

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


using TUpdateCaptionProc = std::function<void(const std::string& header, const std::string& moduleName)>;
using TUpdateCounterProc = std::function<void(int current, int delta)>;
// Progress while documents are written: documents done, documents queued, and
// the estimated milliseconds left (-1 when unknown).
using TUpdateExtCounterProc = std::function<void(int value1, int value2, int value3)>;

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
    TFilesParsed FilesParsed = TFilesParsed::fpAllFiles;
    TSourceDfmMode FilesParsedMode = TSourceDfmMode::fpFormAndCode;
    bool SuppressedLines = false;
    std::string SuppressedLineMarker;
    std::string SearchDirs;
    uint64_t NumStatements = 0;

    // Folder lists: each line a folder, object value 1 = with its subfolders.
    IAutoStringList ExcludedReportDirs = TAutoStringList::Create();
    IAutoStringList ExcludedSearchDirs = TAutoStringList::Create();
    // Parallel lists: a used unit named OldUnitAliases[i] reads as NewUnitAliases[i].
    IAutoStringList OldUnitAliases = TAutoStringList::Create();
    IAutoStringList NewUnitAliases = TAutoStringList::Create();
    IAutoStringList OrderParsed = TAutoStringList::Create();
    // The searched strings of the run, and which of them occurred in the
    // sources and which did not (each kept once, sorted).
    IAutoStringList SearchedStringsRef;
    IAutoStringList StringsFound = TAutoStringList::Create(TDuplicates::dupIgnore, true);
    IAutoStringList StringsNotFound = TAutoStringList::Create(TDuplicates::dupIgnore, true);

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
    TIdentifierLists FAllIds;
    std::unique_ptr<TStringTable> FStringTable;
    std::unique_ptr<TStringTable> FStringTableCS;
};

// The analysis state of the current run; nullptr outside a run.
extern TAnalysisGlobals* AnalysisGlobals;

}  // namespace orl
