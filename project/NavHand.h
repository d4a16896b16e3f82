#pragma once
// One documentation project and the owner of one run over it: the analysis,
// the XML export, the site, the HTML Help project, the figures the speed
// lines and the status report show, and saving the project file. Both
// programs drive it in the same order: PreAnalysis, Parse, WriteSite,
// WriteStatusReport, PostAnalysis.

#include <cstdint>
#include <functional>
#include <future>
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/Virelan.AutoStringList.h"
#include "model/PAnalysisGlobals.h"
#include "options/NOptions.h"
#include "project/FolderAt.h"
#include "project/LibraryFolder.h"
#include "project/RunFolder.h"
#include "project/SiteMark.h"

namespace orl {

class TCodeHandler;
class TSiteBuilder;
class TDocumentFilesAhead;
class TIdList;

// The steps of a run, as a caller that times them sees them.
enum class TRunStep {
    Parse,
    Export,
    Documents,
    HtmlHelpProject,
    HtmlHelpCompile,
    SiteInPlace,  // the new site built beside the old one takes its place
    StatusReport,
    Release
};
const char* RunStepName(TRunStep Step);
// Called as a step starts (Done false) and as it ends (Done true), also
// when it fails; from the thread that drives the run.
using TRunStepHook = std::function<void(TRunStep Step, bool Done)>;

// The worker processes that make a run's documents unless asked otherwise
// (SetDocumentProcesses): one per core, at most eight; 0 (threads) where the
// count of cores is not known. A first run's documents wait for their files,
// which the file system makes one after another in the one folder, some tens
// of microseconds each, and eight workers make documents faster than that:
// more only wake and wait for them. On sixteen cores, eight workers took
// 14-28 % less processor time than sixteen for the same wall time (six
// libraries of 50,000 to a million lines). A rerun's files are made while it
// parses: there twelve workers took a tenth less wall time than eight, for a
// fifth more processor time.
int DefaultDocumentProcesses();

class TQsProjectHandler {
public:
    // With a project path the options come from that project file; without
    // one they are copied from TemplateHandler (a single source file).
    TQsProjectHandler(const std::string& ProjectPath, const std::string& DirectSourcePath,
                      const TQsProjectOptionsHandler* TemplateHandler, TUpdateCaptionProc UpdateCaptionProc,
                      TUpdateCounterProc UpdateCounterProc, TUpdateExtCounterProc UpdateExtCounterProc,
                      const std::string& ChmCompilerPath);
    ~TQsProjectHandler();
    TQsProjectHandler(const TQsProjectHandler&) = delete;
    TQsProjectHandler& operator=(const TQsProjectHandler&) = delete;

    void PreAnalysis();
    void PostAnalysis();
    // Checks the main file, prepares and erases the output folder, parses,
    // then thins the element lists down to what is documented. With
    // SiteFollows (WriteSite comes next), a rerun starts making its
    // documents' files while it parses.
    void Parse(bool SiteFollows = false);
    void RinseAll();
    void Rinse(TIdList& List);
    // XML export, documents, HTML Help project.
    void WriteSite();
    // "_Status.txt" in the output folder; ErrorText empty for a finished run.
    // Nothing is written when the run refused the output folder or found it
    // locked by another run.
    void WriteStatusReport(const std::string& ErrorText);
    void Save(bool ForceDirty);

    // The used units, include files and form files the run did not find,
    // with the modules that wanted each (see MissingFilesLines); none
    // before a parse or when all were found. RunFailed: see
    // orl::MissingFilesLines.
    std::vector<std::string> MissingFilesLines(bool RunFailed = false) const;

    // A unit of a library folder's run that the run could not read, left out
    // of it: the site is made of the others. Its file (as the folder's
    // relative path where it lies in the folder), the first line of the
    // failure (which names the file and the row), and the units that name
    // it, which see a unit outside the run.
    struct TLeftOutUnit {
        std::string Path;
        std::string Shown;
        std::string Reason;
        std::vector<std::string> UsedBy;
    };
    // Those of the last parse, in the order the run met them; none for a
    // run of any other project, whose first such failure ends it.
    const std::vector<TLeftOutUnit>& LeftOutUnits() const { return FLeftOutUnits; }
    // Their lines as the console and the status report give them: a
    // heading, then one line a unit; none when no unit was left out.
    std::vector<std::string> LeftOutLines() const;

    std::string GetParseSpeedInfo(bool Padded) const;
    std::string GetBuildSpeedInfo(bool Padded) const;
    // The output root with a trailing delimiter and the run name.
    std::string GetOutputDir() const;

    std::string ProjectName() const;
    std::string SourceName() const;
    std::string RunName() const;

    const std::string& ChmCompilerPath() const { return FChmCompilerPath; }
    void SetChmCompilerPath(const std::string& Value) { FChmCompilerPath = Value; }
    bool Dirty() const { return FDirty; }
    void SetDirty(bool Value) { FDirty = Value; }
    TQsProjectOptionsHandler& OptionsHandler() { return *FOptionsHandler; }
    const TQsProjectOptionsHandler& OptionsHandler() const { return *FOptionsHandler; }
    const std::string& ProjectPath() const { return FProjectPath; }
    // The source file documented without a project file; empty for a project.
    const std::string& DirectSourcePath() const { return FDirectSourcePath; }
    void SetProjectPath(const std::string& Value) { FProjectPath = Value; }
    TCodeHandler* CodeHandler() const { return FCodeHandler.get(); }

    // Whether the run keeps the per-module source-reference tables (the
    // windowed program shows them; the console program does not need them).
    bool KeepSourceReferences() const { return FKeepSourceReferences; }
    void SetKeepSourceReferences(bool Value) { FKeepSourceReferences = Value; }
    // Worker processes that make the documents (0: threads of this process).
    // Only for a program that runs the whole project on its only thread: a
    // process forked while another thread holds a lock would wait for it
    // forever.
    int DocumentProcesses() const { return FDocumentProcesses; }
    void SetDocumentProcesses(int Value) { FDocumentProcesses = Value; }

    // Values of the application settings that were read as defaults (see
    // TQsAppOptionsHandler::SettingWarnings): told with the project file's
    // own when the run starts, and in the status report.
    void AddSettingWarnings(const std::vector<std::string>& Warnings);
    // For the next run of a library folder's project: the files its scan
    // passed over as no units (TLibraryFolder::NotUnits), which the unit
    // search never takes. A run handed none scans the folder itself.
    void SetLibraryNotUnits(std::vector<std::string> Paths) { FLibraryNotUnits = std::move(Paths); }
    // For the next run of a library folder's project: the folder as its
    // program was written from it (the not-units as SetLibraryNotUnits; its
    // twins take the place of the units the run leaves out).
    void SetLibrary(const TLibraryFolder& Library) {
        FLibraryNotUnits = Library.NotUnits;
        FLibrary = Library;
    }
    // The project file's such values, then those added.
    std::vector<std::string> SettingWarnings() const;

    std::int32_t NumLinesParsed() const { return FNumLinesParsed; }
    std::int32_t NumDocuments() const { return FNumDocuments; }
    std::uint32_t BuildTimeMs() const { return FBuildTimeMs; }

    // Whether Parse erased the output folder, and why not when it did not.
    bool OutputErased() const { return FOutputErased; }
    // Asked (with the output folder) before the erase when the project's
    // AskBeforeErase is on; No keeps the files. The console program sets none
    // and erases without asking; the erase safety checks come first either way.
    using TEraseQuestion = std::function<bool(const std::string& OutputDir)>;
    void SetEraseQuestion(TEraseQuestion Question) { FEraseQuestion = std::move(Question); }
    const std::string& EraseRefusal() const { return FEraseRefusal; }
    // Whether a run now would have old files to erase: the output folder
    // holds a site of this program's that lists any (the erase question is
    // worth asking only then).
    bool WouldEraseOldFiles() const;
    // Once the erase of an old site on this process's own thread is done:
    // what it, and the removal of leftovers, could not erase, a line per
    // file (also told through the caption as it is found).
    std::string TakeOldSiteEraseReport();

    // Whether PostAnalysis leaves the run's model, and what the site
    // writing keeps of it, to the end of the process instead of freeing
    // them: for a program that ends once its one run is done, where freeing
    // a large model only costs time. Off by default.
    bool LeaveRunToExit() const { return FLeaveRunToExit; }
    void SetLeaveRunToExit(bool Value) { FLeaveRunToExit = Value; }

    // Takes the old site, once the new one is in place, and the folders left
    // by earlier runs, to be erased elsewhere (true), so that the run need
    // not wait for them; a folder it refuses (false) the run erases itself.
    // None by default.
    using TOldSiteHandOver = orl::TOldSiteHandOver;
    void SetOldSiteHandOver(TOldSiteHandOver HandOver) { FOldSiteHandOver = std::move(HandOver); }

    // Told of every step of the run; none by default.
    void SetStepHook(TRunStepHook Hook) { FStepHook = std::move(Hook); }
    // For tests: the run's probe of names bound (see TAnalysisGlobals).
    void SetBindingProbe(TBindingProbe Probe) { FBindingProbe = std::move(Probe); }

    // The time the HTML Help compiler gets: a minute and ten seconds per
    // megabyte of the site; a compiler still running then is stopped.
    static long long ChmCompileTimeLimitMs(unsigned long long SiteBytes);
    // A fixed time limit instead (0 or less: the one above).
    void SetChmCompileTimeLimitMs(long long Value) { FChmTimeLimitMs = Value; }

private:
    // Tells the step hook of the step from construction to destruction.
    class TStepScope {
    public:
        TStepScope(const TQsProjectHandler& Owner, TRunStep Step);
        ~TStepScope();
        TStepScope(const TStepScope&) = delete;
        TStepScope& operator=(const TStepScope&) = delete;

    private:
        const TRunStepHook& FHook;
        TRunStep FStep;
    };

    // Erases the files of the output folder (but those with the extensions
    // KeepExt1 and KeepExt2) unless it is not the run's own folder; then the
    // caption callback says why.
    void EraseOutputFolder(const std::string& OutputDir, const std::string& KeepExt1, const std::string& KeepExt2);
    // The checks of EraseOutputFolder (with their caption and question): the
    // folder to erase, empty when it must not be.
    std::string FolderToErase(const std::string& OutputDir);
    // Index: element name and id of every document, in document-list order.
    void WriteHtmlHelp(const std::string& OutputDir, const std::string& MainModuleEntry,
                       const std::vector<std::string>& ModuleEntries, const std::vector<std::string>& TypeEntries,
                       const std::vector<std::pair<std::string, std::string>>& Index);
    void Caption(const std::string& Header) const;
    // Refuses an output folder that is not the run's own (nothing is made,
    // written or erased before).
    void CheckOutputFolder();
    // The lock of the output folder, the leftovers of killed runs, the
    // folder itself, and whether the new site is built beside the old one.
    void PrepareOutputFolder();
    // The lock and the folder alone, made when need be and marked as the
    // run's: also for a run that fails before it prepares its folder and
    // still writes its report there. Nothing when already taken.
    void TakeOutputFolder();
    // The path the run writes into its output folder through: the folder it
    // opened, whatever has its name meanwhile.
    std::string OutputFolderPath() const;
    // Takes Folder as the output folder the run writes into.
    void HoldOutputFolder(TOpenFolder Folder);
    // The protected files and folders of the run, the templates folder.
    std::vector<TProtectedPath> ProtectedPaths() const;
    std::string TemplatesFolder() const;
    // The folder the new site is built in beside the old one, made once.
    void MakeStaging();
    // In a rerun built beside the old site, the staging folder made and its
    // documents' files started while the parse runs.
    void StartFilesAhead();
    void DiscardStaging();
    // The output folder this run made, when it holds nothing but an empty
    // mark (a failed first run): removed, so that no site of nothing is left.
    void RemoveOutputFolderOfNothing();
    // Waits until the listing of the output folder as it was has ended.
    void WaitForListingBefore();
    void ParseSteps(bool SiteFollows);
    void WriteSiteSteps();
    // Adds what the run made in the output folder (writing in place, or
    // the error files of a failed run) to its mark; with Quiet, a failure
    // to is ignored.
    void RecordOutputFiles(bool Quiet);
    // Notes the file Path (native, full) as written by the run, for its
    // mark: only what the run wrote in its output folder is listed there.
    void NoteWritten(const std::string& Path);
    // The documents and template files the site builder wrote (none given).
    void NoteBuilderFiles(const TSiteBuilder* Builder);
    // Puts a complete site built beside the old one in its place, with its
    // mark, its status report and the old folder's mode, and has the old
    // site erased.
    void PublishSite();
    // Raises EOwnHandledError when the output folder is no longer the
    // folder the run took (it was moved, or replaced by a link): nothing
    // more is written or erased through its name.
    void CheckOutputFolderKept() const;
    // What the erase of an old site could not do, told to the user.
    void ReportOldSiteErase(const std::string& Report);
    // Message with the paths through the run's open folders (the output
    // folder, the staging folder, the output root) named as the user knows
    // them: the staging folder's files by where they end up.
    std::string NamedAsGiven(const std::string& Message) const;
    // Raises the exception being handled again, its message NamedAsGiven
    // (a file error, a handled error; any other as it is).
    [[noreturn]] void RethrowNamedAsGiven() const;
    void WriteStatusReportFile(const std::string& ErrorText);
    // Waits until the old site, erased on a thread of its own once the new
    // one is in place, is gone.
    void WaitForOldSiteErased();

    std::uint32_t FBuildTimeMs = 0;
    std::string FChmCompilerPath;
    std::unique_ptr<TCodeHandler> FCodeHandler;
    // What WriteSite leaves to be freed with the run in PostAnalysis: the
    // site builder with the loaded export, the document list and the ids;
    // after a failure (or a stop) too, rather than on the failure's way out.
    std::shared_ptr<void> FSiteParts;
    bool FLeaveRunToExit = false;
    bool FDirty = false;
    std::string FDirectSourcePath;
    IAutoStringList FEnvVarsFromBat;
    std::int32_t FNumDocuments = 0;
    std::int32_t FNumLinesParsed = 0;
    std::unique_ptr<TQsProjectOptionsHandler> FOptionsHandler;
    std::string FProjectPath;
    // The folder a library's run documents (read through a program of the
    // run's own); empty for any other run.
    std::string FLibraryFolder;
    std::optional<std::vector<std::string>> FLibraryNotUnits;
    std::optional<TLibraryFolder> FLibrary;
    // The units the last parse could not read, left out and named (of a
    // parse to be made again, those certain to fail again); the library's
    // program names the twin the parse read in the place of one. True
    // where TakesTwins and one of them had a twin that parse did not read,
    // which the program now names in its place (the next parse reads it).
    bool NoteLeftOutUnits(bool TakesTwins);
    // Once the last parse is made: the units of the library's program it
    // does not document and did not leave out (a twin passed over, a unit
    // read as another through the unit aliases, one the excluded files
    // name), each named with why.
    void TellUnitsNotDocumented();
    std::vector<TLeftOutUnit> FLeftOutUnits;
    // The run's state as the parse starts: the settings, the main file and
    // the files the unit search passes over; made again for each parse of
    // a library folder that leaves a unit out. Whether the main file is a
    // library folder's program.
    bool SetUpParse();
    TUpdateCaptionProc FUpdateCaptionProc;
    TUpdateCounterProc FUpdateCounterProc;
    TUpdateExtCounterProc FUpdateExtCounterProc;
    // The parse figures, kept past PostAnalysis.
    std::string FParseTime;
    std::string FParseSpeed;
    bool FKeepSourceReferences = true;
    int FDocumentProcesses = 0;
    bool FOutputErased = false;
    std::string FEraseRefusal;
    TEraseQuestion FEraseQuestion;
    std::vector<std::string> FAddedSettingWarnings;
    // The run holds the output folder's lock from Parse to PostAnalysis.
    std::unique_ptr<TOutputLock> FLock;
    // The output folder as a native path; the folder the site is written
    // into (the output folder, or the staging folder beside it); whether the
    // site is built beside the old one and the staging folder once made.
    std::string FNativeOutputDir;
    std::string FBuildDir;
    bool FBuildBeside = false;
    bool FMadeOutputFolder = false;  // it was not there before this run
    std::string FStagingDir;
    // What the output folder held when the run took it, to tell what the run
    // made there; whether the site in the staging folder is complete and
    // waits for its status report to be put in place.
    TFolderState FBefore;
    // FBefore while it is being taken, on a thread of its own during the
    // parse (which writes nothing into the output folder): listing an old
    // site of ten thousand files takes a tenth of a second.
    std::future<TFolderState> FBeforeTaking;
    // FBefore, once it is taken.
    const TFolderState& Before();
    // The output folder the run took (device and inode; Dev 0: none), and
    // that folder opened: the files that must go there whatever its name
    // points to meanwhile (the error files) are written from it.
    dev_t FOutputDev = 0;
    ino_t FOutputIno = 0;
    TOpenFolder FOutputFolder;
    std::string FOutputThrough;  // the path through it (PathThroughFolder)
    // The output root opened when the run took its folder: the folder a new
    // site is built in beside the old one is made in it, and swapped there.
    TOpenFolder FRootFolder;
    // The staging folder as it was made, once made: the site is written
    // through it (FBuildDir reaches it), and only it is put in place.
    TOpenFolder FStagingFolder;
    // The documents' files being made in it since the parse, until the
    // export takes them over (gone before the folder is).
    std::unique_ptr<TDocumentFilesAhead> FFilesAhead;
    // What the run wrote in the output folder itself, relative to it.
    TSitePaths FWritten;
    bool FSiteComplete = false;
    // What the thread erasing the old site could not erase.
    std::string FOldSiteReport;
    std::string FOldSiteReportsTold;  // for TakeOldSiteEraseReport
    // Erases the old site while the run writes its status report and frees
    // its model, and on after the run if need be: the next run and the
    // handler's end wait for it. An old site handed over is erased outside
    // the run. A run that takes the lock meanwhile erases what is left of
    // either as a leftover.
    std::thread FOldSiteEraser;
    TOldSiteHandOver FOldSiteHandOver;
    // The output folder was refused or is another run's: the failed run
    // writes nothing there, not even its status report.
    bool FOutputForbidden = false;
    long long FChmTimeLimitMs = 0;
    TRunStepHook FStepHook;
    TBindingProbe FBindingProbe;
};

}  // namespace orl
