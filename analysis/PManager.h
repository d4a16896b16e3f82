#pragma once
// The analysis driver of one run: owns the run's analysis state, turns a
// project's parser options into a prepared run, parses the main source file
// and through it every module the program uses, completes and cleans the
// model after parsing, and serves the documentation writer with the report
// test, module names and titles and the sort of the element lists.
//
// Order of use: construct, BeforeWork, Parse; then the caller reads the
// model; last the destructor, which frees the analysis state. Each driver
// has a run of its own: several may exist in one process.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/PProgress.h"
#include "analysis/PSrcMod.h"
#include "foundation/AsciiCase.h"
#include "foundation/StringList.h"
#include "foundation/Virelan.AutoStringList.h"
#include "model/PAnalysisGlobals.h"
#include "model/PExpressionManager.h"
#include "model/PSourceObjects.h"
#include "model/PSrcLoc.h"
#include "model/PStruct.h"
#include "source/PCodDir.h"
#include "source/PParserOptions.h"
#include "source/SwitchList.h"

namespace orl {

class TAbsElement;
class TIdList;

class TCodeHandler {
public:
    // The callbacks are the front end's display of the run's progress; either
    // may be empty. The driver itself tests the cancel flag, keeps the
    // progress values and then calls them.
    TCodeHandler(const TStringList* AnOwnFolders, bool AnAlsoSubFolders, const IAutoStringList& ASearchedStrings,
                 TUpdateCaptionProc AUpdateCaptionProc, TUpdateCounterProc AUpdateCounterProc, bool ACreateReports);
    ~TCodeHandler();
    TCodeHandler(const TCodeHandler&) = delete;
    TCodeHandler& operator=(const TCodeHandler&) = delete;

    // Project set-up. BuildConfig goes in as the configuration asked for and
    // comes out as the one the documented program's project file names.
    void BeforeWork(const std::string& ProjectPath, std::string& BuildConfig, const TParserOptions& AParserOptions,
                    bool ShowLocalIds, bool SuppressedLines, const std::string& SuppressedLineMarker);
    // The parse run. Raises EOwnHandledError "Cannot find <path>" for a
    // missing main file; any failure keeps its message in LastError and goes
    // on to the caller.
    void Parse();
    // The passes after parsing (called by Parse).
    void AfterParsing();
    void SortElements();

    bool ObjIsReported(const TAbsElement* Obj) const;
    bool AcceptedId(const TAbsElement* Elem) const;
    std::string GetModuleName(const TAbsElement* Obj) const;
    std::string GetTitle(const TAbsElement* Obj) const;
    // Obj's name after its owner types' and enclosing routines' names.
    static std::string OwnerChainName(const TAbsElement* Obj);

    // The driver's progress routines, installed in the analysis state: the
    // cancel test, the run's own count, then the front end's callback. The
    // process-wide display values are the front end's to write.
    void DoUpdateCaption(const std::string& Header, const std::string& ModuleName);
    void DoUpdateCounter(int Current, int Delta);
    // The stop test between reports: a stop signalled to the process counts.
    void DoCheckStop();

    // Paths with their IDE library or browsing path appended (registry
    // failures leave the text unchanged).
    std::string AppendLibraryPath(const std::string& SearchDirs) const;
    std::string AppendBrowsingPath(const std::string& SearchDirs) const;

    // The expression reports asked for; handed on to the expression manager.
    void SetExprSelectedReports(TExprSelectedReports Value);
    TExprSelectedReports ExprSelectedReports() const { return FExprSelectedReports; }

    // The units a parse could not read: each one's file, its name and the
    // failure's first line (which names the file and the row). Of a failed
    // parse, the one it ended in; or, where it read past such units
    // (TSourceRunSettings::ReadsPastUnreadUnits) and is to be made again,
    // each it left out, told Certain where a parse without the others would
    // not read it either. Of a parse that ended, those it left out where
    // they failed. None when the failure was
    // no one unit's: the main module's, a stop, memory or descriptors
    // running out, the passes after the parse.
    struct TUnreadUnit {
        std::string Path;
        std::string Name;
        std::string Reason;
        // Of a parse to be made again (ParsesAgain), false for a unit that
        // a parse without the others might read: it is read again.
        bool Certain = true;
        // The next file of its name, which the parse read in its place
        // (it failed having left nothing in the model); empty for none.
        std::string TwinRead = {};
    };
    const std::vector<TUnreadUnit>& UnreadUnits() const { return FUnreadUnits; }
    // The last Parse ended for a parse to be made again without the units
    // it left out where they failed (their reading may have changed
    // another's); UnreadUnits holds them all, each told certain or not.
    bool ParsesAgain() const { return FParsesAgain; }
    // Before this handler's first parse: takes what Former, whose parse is
    // thrown away, read of the files (the used units' texts, the include
    // files and the folders' listings), so that this parse reads none of
    // them again. Former is left without them; the main file is read anew
    // (the program of a library folder may be written again between them).
    void TakeFilesReadBy(TCodeHandler& Former);
    // Whether a failed parse shows the warnings it met (the default); a run
    // that may parse again without the unit it could not read shows those
    // of the parse that stands (ShowWarnings).
    void SetWarningsOnFailure(bool Value) { FWarningsOnFailure = Value; }
    // The modules that name the unit left out whose file is Path (the main
    // module aside), each once, in module order.
    std::vector<std::string> UsersOfLeftOut(const std::string& Path) const;
    // How the parse took the unit Name whose file is Path (a unit the main
    // module names): Documented, its module reported from that file;
    // LeftOut, left out where it failed (a unit left out from the start of
    // the parse is the caller's to know); Elsewhere, reported from another
    // file (ReadFrom); Excluded, refused by the excluded files; else not read.
    enum class TUnitTaken { Documented, LeftOut, Elsewhere, Excluded, NotReported, NotRead };
    TUnitTaken HowTaken(const std::string& Name, const std::string& Path, std::string* ReadFrom = nullptr) const;

    const std::string& LastError() const { return FLastError; }
    // The run's stop, which its parse and its writer test.
    TRunStop& Stop() { return FStop; }
    void SetLastError(const std::string& Value) { FLastError = Value; }
    const std::string& MainPath() const { return FMainPath; }
    void SetMainPath(const std::string& Value) { FMainPath = Value; }
    const std::string& SpeedInfo() const { return FSpeedInfo; }
    const std::string& ParseSpeed() const { return FParseSpeed; }
    const std::string& ParseTime() const { return FParseTime; }
    const std::string& MainFileDir() const { return FMainFileDir; }
    const std::string& GlobDefines() const { return FGlobDefines; }
    const std::string& GlobUnitAliases() const { return FGlobUnitAliases; }
    const std::string& ExcludedReportDirs() const { return FExcludedReportDirs; }
    void SetIsMultiProject(bool Value) { FIsMultiProject = Value; }
    const TSwitchList& UsedSwitches() const { return FUsedSwitches; }
    const IAutoStringList& EnvVarsFromBat() const { return FEnvVarsFromBat; }
    const IAutoStringList& EnvVarResults() const { return FEnvVarResults; }
    const TDirectiveReports& DirectiveReports() const { return *FDirReports; }
    // What the run passed over and went on without: the project's search
    // folders that do not exist, then what loading the modules met, in
    // module order. An include file that several units miss is named once,
    // where it was first missed, with the number of those units.
    std::vector<std::string> Warnings() const;
    // The warnings, each through the front end's caption callback.
    void ShowWarnings() const;
    // A used unit, an include file or a form file the run did not find,
    // with the modules that wanted it (each once, in module order).
    struct TMissingFile {
        TMissingKind Kind = TMissingKind::Unit;
        std::string Name;
        std::vector<std::string> WantedBy;
    };
    // Every one the run missed (the units first), in module order; a file
    // the exclusions refused, or a directive in comments or in code that
    // conditional compilation leaves out, was not missed.
    std::vector<TMissingFile> MissingFiles() const;
    // For a run that goes on to write its site from the parsed model: what
    // only the parse and a report of the directives read goes (the per-line
    // data of the line pass, see TCodeLines::ReleaseParseData, the
    // directive reports, the control structures and the lists of literals).
    void ReleaseParseData();
    // Once the export is written: the comments of the source lines, which
    // only the export reads (the listings read the files again), go.
    void ReleaseComments();
    const IAllSourceObjects& AllSourceObjects() const { return FAllSourceObjects; }
    TCodeStructures& Structures() { return FStructures; }
    const TCodeStructures& Structures() const { return FStructures; }
    // Predefined elements by name, filled by the clean-up after parsing.
    using TPredefinedIdentifiers = std::unordered_map<std::string, TAbsElement*, TAsciiNoCaseHash, TAsciiNoCaseEqual>;
    const TPredefinedIdentifiers& PredefinedIdentifiers() const { return FPredefinedIdentifiers; }
    TAbsElement* FindPredefinedIdentifier(const std::string& Name) const;
    // Where an abstract method was called: the references it had before the
    // passes after parsing cleared them (the listings link those calls to
    // it); nil when none.
    const std::vector<TRef>* AbstractCallRefs(const TAbsElement* Method) const;

    TAnalysisGlobals& Globals() { return *FGlobals; }
    const TAnalysisGlobals& Globals() const { return *FGlobals; }
    TSourceModuleList& SrcModules() { return *FModules; }
    const TSourceModuleList& SrcModules() const { return *FModules; }
    // Lines read for all loaded modules (include files where they are included).
    int LinesParsed() const;
    // The sum of the counter deltas reported to the front end in this run's
    // parse; LinesParsed() once the parse is through.
    int LinesCounted() const { return FLinesCounted; }

private:
    // Reference completion after parsing.
    void CopyClassRefsToDescendants();
    void SetDescendantsPossiblyUsed();
    void CopyVirtualCallRefsToOverrides();
    void SetThreadExecutePossiblyUsed();
    void SetOverridesPossiblyUsed();
    void PropagateInstanceRefs();
    void OrderAssignmentRefs();
    // Model clean-up after parsing.
    void RemoveUnacceptedIds(TIdList& List);
    bool ModuleDeclIsReported(const TAbsElement* Module) const;
    void RemoveInterfaceParams();
    void RekeyGenericTypes();
    void RemoveGenericInstances(TIdList& List);
    void CleanAmbiguousUnitRefs();
    void RemoveSuppressedBadCaseLocs();
    void RemoveUnreportedStructures(TStructureList& List);
    bool ModuleIsReported(TModIndex ModuleIndex) const;
    // Findings on lines the authors suppressed (only when the run honours markers).
    void RemoveSuppressedLocs(const ILocList& Locs, const IVirList& Objs);
    void FixDuplicateLines();
    // Each module named as its heading spells it (TSourceModule::TakeHeadingSpelling).
    void NameModulesAsTheirHeadings();

    IAllSourceObjects FAllSourceObjects;
    std::vector<TUnreadUnit> FUnreadUnits;
    bool FParsesAgain = false;
    // UnreadUnits from the units the parse passed over: of a parse to be
    // made again (Again) each told certain or not, else all of them with
    // the units cut short.
    void NoteUnitsLeftOut(bool Again);
    bool FWarningsOnFailure = true;
    bool FAlsoSubFolders;
    bool FCreateReports;
    std::unique_ptr<TDirectiveHandler> FDirHandler;
    std::shared_ptr<TDirectiveReports> FDirReports;
    IAutoStringList FEnvVarsFromBat;
    IAutoStringList FEnvVarResults;
    std::string FGlobDefines;
    std::string FGlobUnitAliases;
    std::string FExcludedReportDirs;
    bool FIsMultiProject = false;
    std::string FLastError;
    TRunStop FStop;
    std::vector<std::string> FSetupWarnings;
    int FLinesCounted = 0;
    std::string FMainFileDir;
    std::string FMainPath;
    const TStringList* FOwnFolders;
    std::string FParseSpeed;
    std::string FParseTime;
    TPredefinedIdentifiers FPredefinedIdentifiers;
    std::unordered_map<const TAbsElement*, std::vector<TRef>> FAbstractCallRefs;
    bool FShowLocalIds = false;
    std::string FSpeedInfo;
    TCodeStructures FStructures;
    TSwitchList FUsedSwitches;
    std::string FIFExpressions;
    TExprSelectedReports FExprSelectedReports{};

    TUpdateCaptionProc FFrontCaption;
    TUpdateCounterProc FFrontCounter;
    std::unique_ptr<TAnalysisGlobals> FGlobals;
    TSourceModuleList* FModules = nullptr;  // owned by the analysis state
};

// The library key of a target's IDE ("Software\Embarcadero\BDS\37.0\Library\Win64");
// empty for BP7 and D1.
std::string GetLibraryRegistryKey(TCompilerVersion Compiler);

}  // namespace orl
