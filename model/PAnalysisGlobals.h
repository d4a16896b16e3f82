#pragma once
// The state of one analysis run: the twenty global element lists, the two
// string tables, the settings the run takes from the parser options, and the
// objects several subsystems share during a run, and the pools its elements
// come from. The driver that makes a run hands it to every part of it; the
// model's elements reach it through their Run(). Runs are independent of one
// another: several may exist in one process, one after another, interleaved
// or on threads of their own.
//
// Objects of later subsystems (include-file cache, namespace handler, clone-
// code manager, expression manager, reference-list cache, source modules) are
// held through opaque owning pointers: the subsystem that defines the class
// hands its object over together with the routine that frees it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/StringList.h"
#include "foundation/Virelan.AutoStringList.h"
#include "foundation/Virelan.StringTable.h"
#include "model/PGlobals_Model.h"
#include "model/PIdentifiers.h"
#include "model/PLocList.h"
#include "model/PModelServices.h"
#include "source/PParserOptions.h"
#include "source/PSourceRun.h"
#include "source/Virelan.DelphiUtils.h"

namespace orl {

class TCloneCodeManager;
class TExprManager;
class TIncludeFileCache;
class TSourceReadAhead;
class TSourceTexts;
class TNamespaceHandler;
class TRefListCache;
class TPascalType;
struct TObjectPools;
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
    // The object, no longer owned (nil when none was), and its deleter.
    T* Release(TDeleter& Deleter) {
        T* object = FObject;
        Deleter = FDeleter;
        FObject = nullptr;
        FDeleter = nullptr;
        return object;
    }

private:
    T* FObject = nullptr;
    TDeleter FDeleter = nullptr;
};


using TUpdateCaptionProc = std::function<void(const std::string& header, const std::string& moduleName)>;
using TUpdateCounterProc = std::function<void(int current, int delta)>;
// Where a name was bound for a binding probe (see BindingProbe): a
// statement's first designator, a routine's heading, a with statement's
// objects once all are open.
enum class TBindingPlace : std::uint8_t { Statement, RoutineHeading, WithHeader };
using TBindingProbe = std::function<void(TBindingPlace Place, const std::string& Module, int Line)>;
// Raises the run's stop (ECancelled) when one was asked for; called where
// the parse works long between progress reports (each statement, each
// overloaded call), so that a stop is obeyed whatever the parse is doing.
using TCheckStopProc = std::function<void()>;
// Progress while documents are written: documents done, documents queued, and
// the estimated milliseconds left (-1 when unknown).
using TUpdateExtCounterProc = std::function<void(int value1, int value2, int value3)>;

class TAnalysisGlobals : public TSourceRun {
public:
    TAnalysisGlobals();
    ~TAnalysisGlobals() override;
    TAnalysisGlobals(const TAnalysisGlobals&) = delete;
    TAnalysisGlobals& operator=(const TAnalysisGlobals&) = delete;

    TIdentifierLists& AllIds() { return FAllIds; }
    const TIdentifierLists& AllIds() const { return FAllIds; }
    // The pools of the run's elements.
    TObjectPools& Pools() { return *FPools; }
    const TObjectPools& Pools() const { return *FPools; }

    TIncludeFileCache* IncludeFiles() const override { return IncludeFileCache.Get(); }
    int ModuleIndexOf(const std::string& name) const override;
    void AddDuplicateLine(int moduleIndex, int line, int previousLine) override;

    // Settings of the run (written by the analysis driver before parsing);
    // those the source layer reads are in TSourceRunSettings.
    bool AfterParsing = false;
    bool CompleteParsing = false;
    // A module's per-line parse data (indents, character counts, texts) stays
    // after its parse, for a dump of the lines; else it goes at once.
    bool KeepParseData = false;
    // The main file is documented. A library read from its folder is read
    // through a program the run wrote for it, which is no part of the
    // library: that program is parsed and never documented.
    bool MainFileReported = true;
    std::string ExcludedFiles;
    TFilesParsed FilesParsed = TFilesParsed::fpAllFiles;
    TSourceDfmMode FilesParsedMode = TSourceDfmMode::fpFormAndCode;
    std::string SearchDirs;
    uint64_t NumStatements = 0;
    // The next number of a statement block of the run (TBlock::ID).
    uint32_t NextBlockID = 1;
    // The next identity number of a reference list of the run's elements
    // (TRefList::ID; 0 stands for none).
    std::atomic<uint32_t> NextRefListID{1};
    // Counts the renames of elements held in member lists: a list whose
    // name-key copies are older looks at the elements (TMembers).
    std::atomic<uint64_t> MemberRekeys{0};
    // Calls whose arguments are all of known types look up the overloads of
    // names with at least this many in an index by their first parameter's
    // type (0: every name; the choice is the same either way).
    int OverloadIndexMinSet = 9;
    // A name standing alone inside with statements of at least this many
    // objects in all is sought through an index of their types' members
    // (TWithLookup) rather than in each object (0: always; the binding is
    // the same either way).
    int WithLookupFrom = 16;

    // Folder lists: each line a folder, object value 1 = with its subfolders.
    IAutoStringList ExcludedReportDirs = TAutoStringList::Create();
    // Parallel lists: a used unit named OldUnitAliases[i] reads as NewUnitAliases[i].
    IAutoStringList OldUnitAliases = TAutoStringList::Create();
    IAutoStringList NewUnitAliases = TAutoStringList::Create();
    IAutoStringList OrderParsed = TAutoStringList::Create();
    // The searched strings of the run, and which of them occurred in the
    // sources and which did not (each kept once, sorted).
    IAutoStringList SearchedStringsRef;
    IAutoStringList StringsFound = TAutoStringList::Create(TDuplicates::dupIgnore, true);
    IAutoStringList StringsNotFound = TAutoStringList::Create(TDuplicates::dupIgnore, true);

    // Units a program's or package's uses clause names with an in part, and
    // parallel to them the file paths as written (filled by the uses pass).
    TStringList UsesInUnitNames;
    TStringList UsesInUnitPaths;

    // The parameter names of each generic declaration as written ("<K,V>"):
    // a constraint takes its parameter's place among the element's generic
    // parameters, so the names are kept here for the element's name.
    std::unordered_map<const TAbsElement*, std::string> GenericParamNames;
    // The argument lists of generic uses in declarations as written
    // ("<string, TList<T>>"), by the type the use names (its instance, or
    // the generic where the arguments are open) and the line of its "<":
    // one instance may be written with its arguments named otherwise.
    struct TGenericUseKey {
        const TAbsElement* Type = nullptr;
        std::int64_t ModuleLine = -1;
        bool operator==(const TGenericUseKey&) const = default;
    };
    struct TGenericUseHash {
        std::size_t operator()(const TGenericUseKey& K) const {
            return std::hash<const void*>()(K.Type) ^ (std::hash<std::int64_t>()(K.ModuleLine) * 0x9E3779B97F4A7C15ull);
        }
    };
    std::unordered_map<TGenericUseKey, std::string, TGenericUseHash> WrittenGenericArgs;
    // The argument list a parameter's type or a function's result type is
    // written with, by the parameter or the function, and the type the use
    // names: one line of a heading may use one generic with other arguments
    // (Source: IEnumerable<T>; ...): IEnumerable<TResult>).
    struct TWrittenTypeUse {
        const TAbsElement* Type = nullptr;
        std::string Args;
    };
    std::unordered_map<const TAbsElement*, TWrittenTypeUse> WrittenTypeUses;
    // The arguments of a parameter's generic procedural type where some are
    // open (TCtor<IConv, TResult> in a generic method's heading): no
    // instance is made of such a use, and a routine passed to the parameter
    // is matched to the signature these arguments give.
    std::unordered_map<const TAbsElement*, std::vector<TPascalType*>> OpenProcTypeArgs;

    // The helpers declared for each type the run knows by name only (a class
    // of a unit not parsed), by its name key: each unit's placeholder of that
    // name stands for the one type, so every one of them is helped by all.
    std::unordered_map<std::int32_t, std::vector<TPascalType*>> OutsideTypeHelpers;

    std::vector<TDuplicateLine> DuplicateLines;
    std::vector<std::unique_ptr<TGuidObject>> GuidObjs;
    ILocList MultiStatements;

    TUpdateCaptionProc UpdateCaptionProc;
    TUpdateCounterProc UpdateCounterProc;
    // For the tests of a fault of the parser's own: told of each name that
    // begins a statement once it is bound, of each routine heading's name
    // and of each with statement's header once its objects are open, with
    // its module's name and its line in its file (from 1); what it throws is
    // a fault in binding there. No program sets it.
    TBindingProbe BindingProbe;
    TCheckStopProc CheckStopProc;

    // Objects of later subsystems, owned by the state once handed over.
    TRunOwned<TCloneCodeManager> CloneCodeManager;
    TRunOwned<TExprManager> ExprManager;
    TRunOwned<TIncludeFileCache> IncludeFileCache;
    // The module files read ahead while the parse runs; none otherwise.
    TRunOwned<TSourceReadAhead> SourceReadAhead;
    // The text of every source file read, for the documents' listings.
    std::unique_ptr<TSourceTexts> SourceTexts;
    // The texts an earlier parse of the run read, thrown away since: the
    // next parse takes a used unit's text from here rather than reading the
    // file again (so both parses read the same text). Nil for a first parse.
    std::unique_ptr<TSourceTexts> FormerTexts;
    TRunOwned<TNamespaceHandler> NamespaceHandler;
    TRunOwned<TRefListCache> UisRefListCache;
    TRunOwned<std::vector<TRawFormatCall>> FormatCalls;
    // The run's source modules (the analysis driver's list).
    std::unique_ptr<ISrcModuleList> SrcModules;

private:
    TIdentifierLists FAllIds;
    std::unique_ptr<TObjectPools> FPools;
};

}  // namespace orl
