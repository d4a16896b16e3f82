#include "project/NavHand.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "analysis/PManager.h"
#include "analysis/PSrcMod.h"
#include "docwriter/xml/GTagDoc.h"
#include "docwriter/site/NDocFiles.h"
#include "foundation/AsciiCase.h"
#include "foundation/Exceptions.h"
#include "foundation/FileLookup.h"
#include "foundation/GString.h"
#include "foundation/GTimer.h"
#include "foundation/GVcl.h"
#include "foundation/OutOfMemory.h"
#include "foundation/ProcessHeap.h"
#include "foundation/StopState.h"
#include "foundation/Virelan.FileUtils.h"
#include "foundation/Virelan.FolderUtils.h"
#include "foundation/WindowsPath.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "project/FolderAt.h"
#include "project/GivenFilePath.h"
#include "project/LibraryFolder.h"
#include "project/OutOfDescriptors.h"
#include "project/RunFolder.h"
#include "project/SwapJournal.h"
#include "source/NotUnitFiles.h"

namespace orl {

namespace fs = std::filesystem;

namespace {

// How long a stopped run goes on erasing its half-built site.
constexpr std::chrono::milliseconds kStopRemovalBudget{500};

}  // namespace

TQsProjectHandler::TQsProjectHandler(const std::string& ProjectPath, const std::string& DirectSourcePath,
                                     const TQsProjectOptionsHandler* TemplateHandler,
                                     TUpdateCaptionProc UpdateCaptionProc, TUpdateCounterProc UpdateCounterProc,
                                     TUpdateExtCounterProc UpdateExtCounterProc, const std::string& ChmCompilerPath)
    : FChmCompilerPath(ChmCompilerPath),
      FDirectSourcePath(DirectSourcePath),
      FEnvVarsFromBat(TAutoStringList::Create()),
      FOptionsHandler(std::make_unique<TQsProjectOptionsHandler>(ProjectPath, false)),
      FProjectPath(ProjectPath),
      FUpdateCaptionProc(std::move(UpdateCaptionProc)),
      FUpdateCounterProc(std::move(UpdateCounterProc)),
      FUpdateExtCounterProc(std::move(UpdateExtCounterProc)) {
    if (!ProjectPath.empty())
        FOptionsHandler->ReadOptions();
    else if (TemplateHandler != nullptr)
        TemplateHandler->AssignTo(*FOptionsHandler);
    else
        FOptionsHandler->SetDefaults();
}

TQsProjectHandler::~TQsProjectHandler() {
    // A run that failed (memory ran out, say) gives its model back before its
    // folders go: removing them takes memory of its own.
    if (std::uncaught_exceptions() > 0) {
        try {
            FFilesAhead.reset();
            if (FLeaveRunToExit && StopNoted() != 0) {
                // Stopped, in a process that ends next: freeing a large
                // model would take seconds of the two a stop is given, and
                // the process's end gives all of it back at once.
                new std::shared_ptr<void>(std::move(FSiteParts));
                static_cast<void>(FCodeHandler.release());
            }
            FSiteParts.reset();  // it refers to the model
            FCodeHandler.reset();
        } catch (...) {
        }
    }
    try {
        DiscardStaging();
    } catch (...) {
    }
    try {
        RemoveOutputFolderOfNothing();
    } catch (...) {
    }
    WaitForOldSiteErased();
}

std::string TQsProjectHandler::ProjectName() const {
    return FProjectPath.empty() ? std::string() : ExtractFileNameWithoutExt(FProjectPath);
}

std::string TQsProjectHandler::SourceName() const {
    return FDirectSourcePath.empty() ? std::string() : ExtractFileNameWithoutExt(FDirectSourcePath);
}

std::string TQsProjectHandler::RunName() const {
    const std::string project = ProjectName();
    return project.empty() ? SourceName() : project;
}

std::string TQsProjectHandler::GetOutputDir() const {
    // A source opened on its own and then saved as a project is named after
    // the project from then on, as the site is.
    return IncludeTrailingPathDelimiter(FOptionsHandler->OutputRootDir()) + RunName();
}

void TQsProjectHandler::Caption(const std::string& Header) const {
    if (FUpdateCaptionProc) FUpdateCaptionProc(Header, std::string());
}

void TQsProjectHandler::AddSettingWarnings(const std::vector<std::string>& Warnings) {
    for (const std::string& w : Warnings)
        if (std::find(FAddedSettingWarnings.begin(), FAddedSettingWarnings.end(), w) == FAddedSettingWarnings.end())
            FAddedSettingWarnings.push_back(w);
}

std::vector<std::string> TQsProjectHandler::SettingWarnings() const {
    std::vector<std::string> all = FOptionsHandler->SettingWarnings();
    for (const std::string& w : FAddedSettingWarnings)
        if (std::find(all.begin(), all.end(), w) == all.end()) all.push_back(w);
    return all;
}

void TQsProjectHandler::PreAnalysis() {
    FCodeHandler = std::make_unique<TCodeHandler>(nullptr, false, nullptr, FUpdateCaptionProc, FUpdateCounterProc, true);
    FCodeHandler->AllSourceObjects()->SetRecording(FKeepSourceReferences);
    FCodeHandler->Globals().BindingProbe = FBindingProbe;
}

const char* RunStepName(TRunStep Step) {
    switch (Step) {
        case TRunStep::Parse: return "parse";
        case TRunStep::Export: return "XML export";
        case TRunStep::Documents: return "documents";
        case TRunStep::HtmlHelpProject: return "HTML Help project";
        case TRunStep::HtmlHelpCompile: return "HTML Help compile";
        case TRunStep::SiteInPlace: return "new site in place";
        case TRunStep::StatusReport: return "status report";
        case TRunStep::Release: return "release";
    }
    return "?";
}

TQsProjectHandler::TStepScope::TStepScope(const TQsProjectHandler& Owner, TRunStep Step)
    : FHook(Owner.FStepHook), FStep(Step) {
    if (FHook) FHook(FStep, false);
}

TQsProjectHandler::TStepScope::~TStepScope() {
    if (!FHook) return;
    try {
        FHook(FStep, true);
    } catch (...) {
    }
}

void TQsProjectHandler::PostAnalysis() {
    const TStepScope step(*this, TRunStep::Release);
    if (FLeaveRunToExit) {
        // Nothing reads them again and the process ends next, which gives
        // all their memory back at once.
        new std::shared_ptr<void>(std::move(FSiteParts));
        static_cast<void>(FCodeHandler.release());
    }
    {
        // Without the heap's fast bins the export's million small nodes go
        // back one by one, not gathered again at each large block freed
        // among them: a third less time on a large library.
        const TWithoutFastBins NoFastBins;
        FSiteParts.reset();  // it refers to the model
        FCodeHandler.reset();
    }
    // A complete site whose status report was not asked for goes in place
    // all the same.
    try {
        try {
            PublishSite();
        } catch (...) {
            RethrowNamedAsGiven();
        }
    } catch (...) {
        DiscardStaging();
        RemoveOutputFolderOfNothing();
        FLock.reset();
        throw;
    }
    DiscardStaging();
    RemoveOutputFolderOfNothing();
    // The old site may still be being erased: the run is done all the same
    // (the windowed program is ready for the next), and the next run, or the
    // end of this handler, waits for it. A run that takes the lock meanwhile
    // erases what is left of it as a leftover.
    FLock.reset();
}

void TQsProjectHandler::WaitForOldSiteErased() {
    if (FOldSiteEraser.joinable()) FOldSiteEraser.join();
    ReportOldSiteErase(std::exchange(FOldSiteReport, std::string()));
}

std::string TQsProjectHandler::TakeOldSiteEraseReport() {
    WaitForOldSiteErased();
    return std::exchange(FOldSiteReportsTold, std::string());
}

void TQsProjectHandler::ReportOldSiteErase(const std::string& Report) {
    if (Report.empty()) return;
    FOldSiteReportsTold += Report;
    if (FOldSiteReportsTold.back() != '\n') FOldSiteReportsTold += '\n';
    const std::string block = OldSiteEraseReport({Report}, "  ");
    for (size_t start = 0; start < block.size();) {
        const size_t end = block.find('\n', start);
        Caption(block.substr(start, end - start));
        start = end + 1;
    }
}

bool TQsProjectHandler::WouldEraseOldFiles() const {
    if (RunName().empty() || !WhyNotARunName(RunName()).empty()) return false;
    TSitePaths paths;
    return ReadSiteMark(ToNativePath(ExcludeTrailingPathDelimiter(GetOutputDir())), paths) == TSiteMarkState::Valid &&
           !paths.empty();
}

namespace {

// Written by the worker processes, which do not say so: taken for the run's
// when the run left them new or changed. Of what the output folder held at
// the start, only these need their stamps.
const std::vector<std::string>& WorkerErrorFiles() {
    static const std::vector<std::string> Names{"_ErrorPars.txt", "_ErrorTemp.txt"};
    return Names;
}

// Why a project names no main file: what is wrong with the project file.
std::string NoMainFileMessage(const std::string& ProjectPath) {
    if (ProjectPath.empty()) return "No main source file is given";
    const std::string text = ReadFileBytes(ToNativePath(ProjectPath));
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        return "The project file " + ControlCharsAsHex(ProjectPath) + " is empty: it names no main source file";
    if (text.find('\0') != std::string::npos)
        return "The project file " + ControlCharsAsHex(ProjectPath) +
               " is not a text file (it holds binary data): it names no main source file";
    return "The project file " + ControlCharsAsHex(ProjectPath) + " names no main source file (key Path in section [Project])";
}

}  // namespace

int DefaultDocumentProcesses() {
    // A count the system cannot tell leaves the documents to threads (0).
    return static_cast<int>(std::min(std::thread::hardware_concurrency(), 8u));
}

void TQsProjectHandler::Parse(bool SiteFollows) {
    try {
        SayingOutOfMemory([&] { ParseSteps(SiteFollows); }, [] { return std::string("reading the sources"); });
    } catch (...) {
        // A file of the output folder is named where the user looks for it,
        // not through the folder the run opened.
        RethrowNamedAsGiven();
    }
}

void TQsProjectHandler::ParseSteps(bool SiteFollows) {
    const TStepScope step(*this, TRunStep::Parse);
    if (!FCodeHandler) PreAnalysis();
    // Settings read as defaults are told before the run goes by them.
    for (const std::string& w : SettingWarnings())
        if (FUpdateCaptionProc) FUpdateCaptionProc("Warning: ", w);
    // A value the system's calls would take as cut at its NUL (a folder
    // other than the one named): nothing is searched, made or written.
    if (const std::string& nul = FOptionsHandler->NulValue(); !nul.empty()) {
        FOutputForbidden = true;
        // The project file, not a copy of its options a run was given.
        // Without one, the file the options were read from (the settings
        // new projects start from, for a source file run on its own).
        const std::string& file = !FProjectPath.empty()                     ? FProjectPath
                                  : !FOptionsHandler->NulValueFile().empty() ? FOptionsHandler->NulValueFile()
                                                                             : FOptionsHandler->Path();
        throw EOwnHandledError("The setting " + nul + " of " + file + " holds a NUL; the run stops");
    }
    FLeftOutUnits.clear();
    const bool libraryMain = SetUpParse();
    std::vector<std::string> notUnitPaths;
    if (libraryMain) notUnitPaths = FLibraryNotUnits ? *FLibraryNotUnits : LibraryNotUnits(FLibraryFolder);
    FLibraryNotUnits.reset();
    // Scripts and include files of the library, kept as ".pas", are no
    // sources of the units it uses.
    const auto passOver = [&] {
        TNotUnitFiles& notUnits = FCodeHandler->Globals().NotUnitFiles;
        notUnits.Clear();
        for (const std::string& path : notUnitPaths) notUnits.Add(path);
        for (const TLeftOutUnit& unit : FLeftOutUnits) FCodeHandler->Globals().LeftOutFiles.Add(unit.Path);
        FCodeHandler->Globals().UnitTwins.Clear();
        if (libraryMain && FLibrary) AddUnitTwins(*FLibrary, FCodeHandler->Globals().UnitTwins);
        FCodeHandler->Globals().ReadsPastUnreadUnits = libraryMain;
    };
    passOver();

    // A folder that is not the run's own is refused before anything else, so
    // that not even the report of a failure is written there.
    CheckOutputFolder();
    // The main file is checked before anything is erased: a mistyped name
    // must not cost the last run's output.
    const std::string& mainPath = FCodeHandler->MainPath();
    if (mainPath.empty()) {
        const std::string message = NoMainFileMessage(FProjectPath);
        FCodeHandler->SetLastError(message);
        throw EOwnHandledError(message);
    }
    if (FindExistingPath(mainPath, TPathKind::File).empty()) {
        // A folder named as the main file is there, and is no main file.
        const std::string folder = FindExistingPath(mainPath, TPathKind::Directory);
        // There and not to be reached (a path longer than the system takes).
        const std::string unreachable = folder.empty() ? WhyNotAnOpenableFile("main source", mainPath) : std::string();
        const std::string message =
            !unreachable.empty() ? unreachable
            : folder.empty()     ? "Cannot find " + ControlCharsAsHex(mainPath)
                           : "The main source file " + ControlCharsAsHex(mainPath) +
                                 " is a folder: the main file is the program, package or unit (.dpr, .dpk, .pas) "
                                 "whose units are documented. To document every unit of a folder, run ORLCMD " +
                                 ControlCharsAsHex(folder) + " (in ORL: File > Document Folder)";
        FCodeHandler->SetLastError(message);
        throw EOwnHandledError(message);
    }

    PrepareOutputFolder();
    if (SiteFollows) StartFilesAhead();
    {
        // The output folder's listing is taken meanwhile: done before the
        // parse step ends, however it ends.
        struct TBeforeTaken {
            std::future<TFolderState>& Taking;
            ~TBeforeTaken() {
                if (Taking.valid()) Taking.wait();
            }
        } taken{FBeforeTaking};
        // A library folder is documented without the units its run cannot
        // read: a unit whose reading fails is left out where it fails, and
        // the units that use it go on without it, as without a unit not
        // found; one that failed having left nothing in the model gives its
        // place to the next of its name by path, read at once. Where what
        // such a unit left in the model may have changed another's reading,
        // the parse is made once more from a fresh state without them (the
        // last: it leaves out where they fail the units it cannot read),
        // with the next twin by path of each unit left out in its place; the
        // parse to be made again reads those twins at once, to learn which
        // fail. Two parses at most, but where that parse leaves out a twin
        // the first did not read: its next twin costs a third, which takes
        // no twin.
        const auto leftOut = [&](const std::string& Path) {
            return std::any_of(FLeftOutUnits.begin(), FLeftOutUnits.end(),
                               [&](const TLeftOutUnit& u) { return SameFileName(u.Path, Path); });
        };
        for (int parse = 1;; ++parse) {
            const bool last = parse > 1;
            FCodeHandler->SetWarningsOnFailure(!libraryMain);
            FCodeHandler->Globals().LastParse = last;
            try {
                FCodeHandler->Parse();
                if (!NoteLeftOutUnits(parse < 3)) break;
            } catch (const Exception&) {
                const std::vector<TCodeHandler::TUnreadUnit>& unread = FCodeHandler->UnreadUnits();
                const bool again = libraryMain && FCodeHandler->ParsesAgain();
                if (!again && (!libraryMain || last || unread.empty() || leftOut(unread.front().Path))) {
                    try {
                        FCodeHandler->ShowWarnings();
                    } catch (...) {
                    }
                    throw;
                }
                NoteLeftOutUnits(true);
            }
            // What the parse read of the files is the next one's: the
            // sources do not change while the run reads them.
            std::unique_ptr<TCodeHandler> former = std::move(FCodeHandler);
            PreAnalysis();
            FCodeHandler->TakeFilesReadBy(*former);
            former.reset();
            if (SetUpParse() != libraryMain) throw EOwnHandledError("The library's project changed during the run");
            passOver();
        }
        for (TLeftOutUnit& unit : FLeftOutUnits) unit.UsedBy = FCodeHandler->UsersOfLeftOut(unit.Path);
        if (libraryMain) TellUnitsNotDocumented();
    }
    // The site and the status report are made from the model alone.
    FCodeHandler->ReleaseParseData();
    FNumLinesParsed = FCodeHandler->LinesParsed();
    FParseTime = FCodeHandler->ParseTime();
    FParseSpeed = FCodeHandler->ParseSpeed();
    RinseAll();
}

bool TQsProjectHandler::SetUpParse() {
    TParserOptions& parserOptions = FOptionsHandler->ParserOptions();
    std::string buildConfig = parserOptions.BuildConfig;
    FCodeHandler->BeforeWork(FProjectPath, buildConfig, parserOptions, true, false, std::string());
    parserOptions.BuildConfig = buildConfig;
    const bool libraryMain = IsLibraryMainOfProject(FProjectPath, parserOptions.SearchDirs, FCodeHandler->MainPath());
    FLibraryFolder = libraryMain ? LibraryFolderOfProject(FProjectPath, parserOptions.SearchDirs) : std::string();
    FCodeHandler->Globals().MainFileReported = !libraryMain;
    return libraryMain;
}

std::vector<std::string> TQsProjectHandler::LeftOutLines() const {
    if (FLeftOutUnits.empty()) return {};
    const std::size_t n = FLeftOutUnits.size();
    std::vector<std::string> lines{std::to_string(n) + (n == 1 ? " unit" : " units") +
                                   " left out: the run could not read " + (n == 1 ? "it" : "them") +
                                   ", and the site is made of the others"};
    // In the order of the library's units, as the program reads them, not
    // in the order the parses found them.
    std::vector<const TLeftOutUnit*> units;
    for (const TLeftOutUnit& unit : FLeftOutUnits) units.push_back(&unit);
    std::sort(units.begin(), units.end(), [](const TLeftOutUnit* a, const TLeftOutUnit* b) {
        const std::string la = AsciiLowerCase(a->Shown), lb = AsciiLowerCase(b->Shown);
        return la != lb ? la < lb : a->Shown < b->Shown;
    });
    for (const TLeftOutUnit* each : units) {
        const TLeftOutUnit& unit = *each;
        std::string line = ControlCharsAsHex(unit.Shown) + ": " + unit.Reason;
        // As the block of files not found names who wanted one: three, then
        // how many more.
        if (!unit.UsedBy.empty()) {
            line += "; used by ";
            const std::size_t named = std::min<std::size_t>(unit.UsedBy.size(), 3);
            for (std::size_t i = 0; i < named; ++i)
                line += (i == 0 ? "" : i + 1 == unit.UsedBy.size() ? " and " : ", ") + unit.UsedBy[i];
            if (unit.UsedBy.size() > named) line += " and " + std::to_string(unit.UsedBy.size() - named) + " more";
        }
        lines.push_back(line);
    }
    return lines;
}

std::string TQsProjectHandler::TemplatesFolder() const {
    const TQsProjectOptions& po = FOptionsHandler->ProjectOptions();
    if (po.UseDefaultTemplates) return ToNativePath(GetDocumentsSubFolder("", "Ortolane", "Templates\\Default"));
    const std::string folder = FOptionsHandler->TemplatesFolder();
    return folder.empty() ? std::string() : ToNativePath(folder);
}

std::vector<TProtectedPath> TQsProjectHandler::ProtectedPaths() const {
    std::vector<TProtectedPath> items;
    if (!FProjectPath.empty()) items.push_back({ToNativePath(FProjectPath), "the project file"});
    if (FCodeHandler && !FCodeHandler->MainPath().empty())
        items.push_back({ToNativePath(FCodeHandler->MainPath()), "the main source file"});
    const std::string base = FProjectPath.empty() ? ExtractFilePath(FCodeHandler ? FCodeHandler->MainPath() : "")
                                                  : ExtractFilePath(FProjectPath);
    const std::string& dirs = FOptionsHandler->ParserOptions().SearchDirs;
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(';', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        start = end + 1;
        if (const size_t sub = dir.find("<+>"); sub != std::string::npos) dir.erase(sub);
        while (!dir.empty() && (dir.back() == ' ' || dir.back() == '\t')) dir.pop_back();
        while (!dir.empty() && (dir.front() == ' ' || dir.front() == '\t')) dir.erase(0, 1);
        // Folders named by variables are the compiler's, not the project's.
        if (dir.empty() || dir.find('$') != std::string::npos) continue;
        items.push_back({ToNativePath(IsRelativePath(dir) ? CombinePath(base, dir) : dir), "the searched folder"});
    }
    if (const std::string templates = TemplatesFolder(); !templates.empty())
        items.push_back({templates, "the templates folder"});
    return items;
}

void TQsProjectHandler::CheckOutputFolder() {
    WaitForOldSiteErased();
    FLock.reset();
    DiscardStaging();
    FOutputErased = false;
    HoldOutputFolder(TOpenFolder());
    FRootFolder.Reset();
    // Taken again by this run (TakeOutputFolder), not the last one's.
    FNativeOutputDir.clear();
    FBuildDir.clear();
    FWritten.clear();
    FEraseRefusal.clear();
    FOutputForbidden = false;
    FBuildBeside = false;
    // Settings that would write outside the site, or to a folder that is not
    // the one they name, stop the run before anything is made.
    const TQsProjectOptions& po = FOptionsHandler->ProjectOptions();
    std::string bad;
    // The file's own name, as this system has it: one that the Windows
    // reading of its path takes apart ("C:Name.orp", "A\\B.orp") is refused
    // as such, not run under a part of its name.
    const std::string& named = FProjectPath.empty() ? FDirectSourcePath : FProjectPath;
    if (const std::string own = fs::path(ToNativePath(named)).stem().string(); !named.empty() && own != RunName())
        if (const std::string why = WhyNotARunName(own); !why.empty())
            bad = "Refusing the " + std::string(FProjectPath.empty() ? "source" : "project") + " file " +
                  ControlCharsAsHex(named) +
                  ": " + why;
    // A source file on its own is the main file of a project made for it,
    // whose paths read "$(" as the start of a variable: a name Linux allows
    // that holds one would be taken for another file.
    if (bad.empty() && FProjectPath.empty() && FDirectSourcePath.find("$(") != std::string::npos)
        bad = "Refusing the source file " + ControlCharsAsHex(named) +
              ": its path holds \"$(\", which a project reads as the start of a variable";
    if (bad.empty()) bad = WhyNotAnOutputRoot(FOptionsHandler->OutputRootDir());
    if (bad.empty()) bad = WhyNotASiteName("FileExtension", po.FileExtension);
    // The templates write the extension into XPath string literals.
    if (const std::string code = TemplateCodeChars(po.FileExtension); bad.empty() && !code.empty())
        bad = "The setting FileExtension=" + po.FileExtension + " holds " + code +
              ", which the templates would read as part of their code; the run stops";
    // Every link of the site ends with the extension, and the address of a
    // link reads "#" as the start of a place in the page, "?" as the start
    // of a query and "%" as the start of an escaped byte.
    if (const size_t at = po.FileExtension.find_first_of("#?%"); bad.empty() && at != std::string::npos)
        bad = "The setting FileExtension=" + po.FileExtension + " holds \"" + po.FileExtension[at] +
              "\", which the address of a link reads as other than a file name: every link to a page would miss "
              "it; the run stops";
    for (size_t i = 0; bad.empty() && i < po.PrimaryTemplates.size(); ++i)
        bad = WhyNotASiteName("PrimaryTemplates" + std::to_string(i + 1), po.PrimaryTemplates[i]);
    if (!bad.empty()) {
        FOutputForbidden = true;
        throw EOwnHandledError(bad);
    }
    const std::string outputDir = ExcludeTrailingPathDelimiter(GetOutputDir());
    const std::string root = ToNativePath(ExcludeTrailingPathDelimiter(FOptionsHandler->OutputRootDir()));
    std::string why = WhyNotARunName(RunName());
    if (why.empty()) why = WhyNotAnOutputFolder(ToNativePath(outputDir), ProtectedPaths(), TemplatesFolder());
    std::error_code ec;
    if (why.empty() && FOptionsHandler->ProjectOptions().EraseExistingFiles && !RunName().empty() &&
        fs::is_symlink(fs::symlink_status(root, ec)))
        why = "its root folder " + root + " is a symbolic link, and the old files would be erased where it points to";
    // A run writes only into a folder of its own: one with its mark, or an
    // empty one (with no run name the output root, which is never erased).
    if (why.empty() && !RunName().empty()) why = WhyNotASiteFolder(ToNativePath(outputDir));
    // Nor the site of another library folder of the same name.
    std::string replaced;
    if (why.empty() && !LibraryFolderOfProject(FProjectPath, FOptionsHandler->ParserOptions().SearchDirs).empty())
        why = WhyNotThisLibrarysSite(ToNativePath(outputDir), FProjectPath, &replaced);
    if (why.empty() && !replaced.empty()) {
        AddSettingWarnings({replaced});
        if (FUpdateCaptionProc) FUpdateCaptionProc("Warning: ", replaced);
    }
    // A first run under way beside this one writes its site in place, and
    // marks it at its end: its folder is in use, not someone else's.
    if (!why.empty() && !RunName().empty())
        if (const std::string other = RunHoldingOutputLock(root, RunName()); !other.empty()) {
            FOutputForbidden = true;
            throw EOwnHandledError(AnotherRunWritingMessage(outputDir, other));
        }
    if (!why.empty()) {
        FOutputForbidden = true;
        throw EOwnHandledError("Refusing the output folder " + ControlCharsAsHex(outputDir) + ": " + why);
    }
}

std::string TQsProjectHandler::OutputFolderPath() const {
    return FOutputThrough.empty() ? FNativeOutputDir : FOutputThrough;
}

void TQsProjectHandler::HoldOutputFolder(TOpenFolder Folder) {
    FOutputFolder = std::move(Folder);
    FOutputDev = 0;
    if (struct stat st {}; FOutputFolder.Fd() >= 0 && ::fstat(FOutputFolder.Fd(), &st) == 0) {
        FOutputDev = st.st_dev;
        FOutputIno = st.st_ino;
    }
    FOutputThrough = PathThroughFolder(FOutputFolder.Fd());
}

void TQsProjectHandler::PrepareOutputFolder() {
    const std::string outputDir = ExcludeTrailingPathDelimiter(GetOutputDir());
    const bool erase = FOptionsHandler->ProjectOptions().EraseExistingFiles;
    TakeOutputFolder();
    FBefore = TFolderState();
    FBeforeTaking = {};
    if (!RunName().empty()) {
        const std::string folder = OutputFolderPath();
        try {
            FBeforeTaking =
                std::async(std::launch::async, [folder] { return TakeFolderState(folder, WorkerErrorFiles()); });
        } catch (const std::system_error&) {
            FBefore = TakeFolderState(folder, WorkerErrorFiles());  // no thread to be had
        }
    }
    // With erasing on, the new site is built beside the old one and put in
    // its place when complete: the old one is erased only then. The checks
    // and the question come first, on this thread.
    if (erase) FBuildBeside = !FolderToErase(outputDir).empty();
}

void TQsProjectHandler::TakeOutputFolder() {
    if (FLock) return;
    const std::string outputDir = ExcludeTrailingPathDelimiter(GetOutputDir());
    const std::string native = ToNativePath(outputDir);
    const std::string root = ToNativePath(ExcludeTrailingPathDelimiter(FOptionsHandler->OutputRootDir()));
    std::error_code ec;
    fs::create_directories(root, ec);
    if (ec) throw EOwnHandledError("Cannot create the output root folder " + root + ": " + ec.message());
    try {
        FLock = std::make_unique<TOutputLock>(root, RunName(), outputDir);
    } catch (...) {
        FOutputForbidden = true;
        throw;
    }
    FMadeOutputFolder = !fs::exists(fs::symlink_status(native, ec));
    fs::create_directories(native, ec);
    if (ec) throw EOwnHandledError("Cannot create the output folder " + outputDir + ": " + ec.message());
    FRootFolder.Reset(OpenFolderAt(AT_FDCWD, root.c_str()));
    // Opened once, never through a link: everything of the run goes into
    // the folder opened, whatever has its name meanwhile. Without a run
    // name the folder is the output root itself, which may be a link the
    // user made.
    TOpenFolder folder(OpenFolderAt(AT_FDCWD, native.c_str()));
    if (folder.Fd() < 0 && RunName().empty()) folder.Reset(::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Fd() < 0) {
        const int error = errno;
        FOutputForbidden = true;
        // The folder this run made holds nothing yet: it goes (a folder
        // that is not empty is no longer only the run's, and stays).
        if (FMadeOutputFolder && !RunName().empty()) (void)::rmdir(native.c_str());
        FMadeOutputFolder = false;
        // Out of descriptors or memory: the system's error, not the folder's.
        if (IsOutOfDescriptors(error)) throw EOwnHandledError(OutOfDescriptorsMessage(error, "the output folder " + outputDir));
        throw EOwnHandledError("Refusing the output folder " + ControlCharsAsHex(outputDir) + ": it cannot be opened as a folder: " +
                               std::error_code(error, std::generic_category()).message());
    }
    HoldOutputFolder(std::move(folder));
    FNativeOutputDir = native;
    FBuildDir = OutputFolderPath();
    if (!RunName().empty()) {
        // Looked at again under the lock: the folder is this program's, or
        // empty and made so by its mark.
        if (const std::string why = WhyNotASiteFolder(native); !why.empty()) {
            FOutputForbidden = true;
            throw EOwnHandledError("Refusing the output folder " + ControlCharsAsHex(outputDir) + ": " + why);
        }
        if (SiteMarkState(OutputFolderPath()) == TSiteMarkState::None) WriteSiteMark(OutputFolderPath(), {}, true, RunName());
    }
    // Before anything else, what killed runs left: a new site half in place
    // is put in place whole, and the folders they built in or were to erase
    // go.
    if (!RunName().empty() && HoldsForeignSwapFile(native)) {
        // Not the program's: a warning with what to do, never an erase
        // that failed (nothing of it is erased, now or by a later run).
        const std::string warning = native + "/" + kSwapJournalName +
                                    " is not a journal this program wrote and is left as it is; remove it if it "
                                    "is not yours";
        AddSettingWarnings({warning});
        if (FUpdateCaptionProc) FUpdateCaptionProc("Warning: ", warning);
    } else if (!RunName().empty()) {
        ReportOldSiteErase(CompleteInterruptedSwap(native));
    }
    ReportOldSiteErase(RemoveStagingLeftovers(root, RunName(), FOldSiteHandOver));
}

void TQsProjectHandler::WaitForListingBefore() {
    // The listing of the output folder as it was holds a descriptor while it
    // reads: a run that failed short of them, before the listing was done,
    // had none left to read its mark with or to remove what it made.
    if (FBeforeTaking.valid()) FBeforeTaking.wait();
}

void TQsProjectHandler::RemoveOutputFolderOfNothing() {
    WaitForListingBefore();
    if (!FMadeOutputFolder || !FLock || RunName().empty() || FOutputFolder.Fd() < 0 || FRootFolder.Fd() < 0) return;
    FMadeOutputFolder = false;
    const std::vector<TFolderEntry> entries = ListFolderAt(FOutputFolder.Fd());
    // Empty when the run failed before its mark was written (out of
    // descriptors, say).
    if (!entries.empty()) {
        if (entries.size() != 1 || entries[0].IsFolder || entries[0].Name != kSiteMarkName) return;
        TSitePaths listed;
        if (ReadSiteMark(OutputFolderPath(), listed) != TSiteMarkState::Valid || !listed.empty()) return;
    }
    // Removed only while the name is still the folder the run made.
    if (!IsFolderAt(FRootFolder.Fd(), RunName().c_str(), FOutputFolder.Fd())) return;
    if (!entries.empty() && ::unlinkat(FOutputFolder.Fd(), kSiteMarkName, 0) != 0) return;
    (void)::unlinkat(FRootFolder.Fd(), RunName().c_str(), AT_REMOVEDIR);
}

void TQsProjectHandler::DiscardStaging() {
    WaitForListingBefore();
    FSiteComplete = false;
    // Its thread ends first: no file is made in the folder as it goes.
    FFilesAhead.reset();
    // Removed only when it is still the folder the run made.
    const bool own = !FStagingDir.empty() &&
                     (FStagingFolder.Fd() < 0 || IsFolderAt(AT_FDCWD, FStagingDir.c_str(), FStagingFolder.Fd()));
    // Closed first: a run that failed out of descriptors has one more to
    // remove the folder with.
    FStagingFolder.Reset();
    if (own) {
        // A stop ends the run within two seconds, however many pages it
        // made: what the erase has not removed by then stays, marked as a
        // folder being built, and the next run erases it as its leftover.
        if (StopNoted() != 0) {
            const TRemovalDeadline until = std::chrono::steady_clock::now() + kStopRemovalBudget;
            RemoveStagingFolder(FStagingDir, &until);
        } else {
            RemoveStagingFolder(FStagingDir);
        }
    }
    FStagingDir.clear();
    FBuildDir = OutputFolderPath();
}

long long TQsProjectHandler::ChmCompileTimeLimitMs(unsigned long long SiteBytes) {
    return 60000 + static_cast<long long>(SiteBytes / 100);
}

void TQsProjectHandler::EraseOutputFolder(const std::string& OutputDir, const std::string& KeepExt1,
                                          const std::string& KeepExt2) {
    const std::string folder = FolderToErase(OutputDir);
    if (folder.empty()) return;
    // Only what the run and earlier ones made: the mark's files.
    RecordOutputFiles(false);
    const auto keep = [&](const std::string& path) {
        const std::string ext = ExtractFileExt(path);
        return path.back() != '/' && !ext.empty() &&
               (SameTextAscii(ext, KeepExt1) || SameTextAscii(ext, KeepExt2));
    };
    ReportOldSiteErase(EraseMarkedFiles(folder, keep));
    (void)Before();  // no listing of before the erase left to come
    FBefore = TakeFolderState(folder, WorkerErrorFiles());
    FOutputErased = true;
}

const TFolderState& TQsProjectHandler::Before() {
    if (FBeforeTaking.valid()) FBefore = FBeforeTaking.get();
    return FBefore;
}

void TQsProjectHandler::CheckOutputFolderKept() const {
    if (FOutputDev == 0 || FNativeOutputDir.empty()) return;
    struct stat st {};
    if (::lstat(FNativeOutputDir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == FOutputDev &&
        st.st_ino == FOutputIno)
        return;
    throw EOwnHandledError("The output folder " + FNativeOutputDir +
                           " was moved or replaced during the run; nothing more is written there");
}

void TQsProjectHandler::RecordOutputFiles(bool Quiet) {
    if (RunName().empty() || FNativeOutputDir.empty()) return;
    try {
        // A mark written through a link would list another folder's files.
        CheckOutputFolderKept();
        TSitePaths written = FWritten;
        for (const std::string& name : WorkerErrorFiles())
            if (ChangedSince(Before(), OutputFolderPath(), name)) written.insert(name);
        RecordSiteFiles(OutputFolderPath(), Before(), &written, RunName());
    } catch (...) {
        if (!Quiet) throw;
    }
}

void TQsProjectHandler::NoteWritten(const std::string& Path) {
    // Named through the output folder's name, or through the folder opened.
    for (const std::string& folder : {FNativeOutputDir, OutputFolderPath()})
        if (!folder.empty() && Path.size() > folder.size() + 1 && Path.compare(0, folder.size(), folder) == 0 &&
            Path[folder.size()] == '/') {
            FWritten.insert(Path.substr(folder.size() + 1));
            return;
        }
}

std::string TQsProjectHandler::FolderToErase(const std::string& OutputDir) {
    // Only a folder of this run's own is erased: never the output root (an
    // empty run name), never a folder the root, the home folder or "/" lies
    // in, never through a symbolic link.
    auto refuse = [this, &OutputDir](const std::string& why) {
        FEraseRefusal = "Output folder " + OutputDir + " not erased: " + why;
        Caption(FEraseRefusal);
        return std::string();
    };
    if (RunName().empty()) return refuse("the run has no name, so the folder is the output root itself");
    std::error_code ec;
    const fs::path native = ToNativePath(ExcludeTrailingPathDelimiter(OutputDir));
    if (fs::is_symlink(fs::symlink_status(native, ec))) return refuse("it is a symbolic link");
    const fs::path folder = fs::weakly_canonical(native, ec);
    if (ec) return refuse(ec.message());
    const fs::path root = fs::weakly_canonical(ToNativePath(FOptionsHandler->OutputRootDir()), ec);
    auto holds = [](const fs::path& outer, const fs::path& inner) {
        auto o = outer.begin(), i = inner.begin();
        for (; o != outer.end(); ++o, ++i)
            if (o->empty()) continue;
            else if (i == inner.end() || *o != *i) return false;
        return true;
    };
    if (!ec && holds(folder, root)) return refuse("it holds the output root folder");
    if (folder == folder.root_path()) return refuse("it is the root folder");
    const std::string home = GetHomeFolder();
    if (!home.empty()) {
        const fs::path homePath = fs::weakly_canonical(home, ec);
        if (!ec && holds(folder, homePath)) return refuse("it holds the home folder");
    }
    // Asked only when there is something to erase.
    if (FEraseQuestion && FOptionsHandler->ProjectOptions().AskBeforeErase && WouldEraseOldFiles() &&
        !FEraseQuestion(OutputDir))
        return {};
    return folder.string();
}

void TQsProjectHandler::RinseAll() {
    TIdentifierLists& ids = FCodeHandler->Globals().AllIds();
    for (TIdList* list : {ids.ConstsList.get(), ids.ModulesList.get(), ids.TypesList.get(), ids.ModuleBlocksList.get(),
                          ids.FuncsList.get(), ids.ProcsList.get(), ids.ConstructorsList.get(),
                          ids.DestructorsList.get(), ids.StrucFuncsList.get(), ids.StrucProcsList.get(),
                          ids.OperatorsList.get(), ids.LabelsList.get(), ids.VarsList.get(), ids.FieldsList.get(),
                          ids.FieldInstancesList.get(), ids.PropsList.get(), ids.ParamsList.get()})
        if (list != nullptr) Rinse(*list);
}

void TQsProjectHandler::Rinse(TIdList& List) {
    const bool blocks = &List == FCodeHandler->Globals().AllIds().ModuleBlocksList.get();
    TSourceModuleList& modules = FCodeHandler->SrcModules();
    bool cleared = false;
    for (int i = 0; i < List.NumItems(); ++i) {
        TAbsElement* e = List.Item(i);
        if (e == nullptr) continue;
        bool keep;
        if (!blocks && e->PreDefined())
            keep = false;
        else if (e->IsExactlyModule()) {
            const TSourceModule* m = e->Declared() ? modules.GetSrcModule(e->DeclarationBeginsLoc().Module) : nullptr;
            keep = m != nullptr && m->Reported();
        } else
            keep = FCodeHandler->ObjIsReported(e);
        if (!keep) {
            List.SetItem(i, nullptr);
            cleared = true;
        }
    }
    if (cleared) List.RemoveNilPointers();
}

void TQsProjectHandler::Save(bool ForceDirty) {
    if (ForceDirty) FDirty = true;
    if (!FDirty) return;
    // The settings are written to a project file only: never over a source
    // (opened as a project's main file) or any other file.
    if (!IsProjectFileName(FProjectPath))
        throw EOwnHandledError(FProjectPath.empty()
                                   ? std::string("The project has no project file yet: save it as one (\".orp\")")
                                   : "Refusing to save the project to " + ControlCharsAsHex(FProjectPath) +
                                         ": it is not a project file (\".orp\")");
    FOptionsHandler->SetPath(FProjectPath);
    FOptionsHandler->WriteOptions();
    FDirty = false;
}

std::string TQsProjectHandler::GetParseSpeedInfo(bool Padded) const {
    std::string s = Padded ? "Parse speed:" : "Parse speed: ";
    if (Padded) s.resize(26, ' ');
    s += std::to_string(FNumLinesParsed) + " lines in " + FParseTime + " seconds ";
    if (!FParseSpeed.empty()) s += " (" + FParseSpeed + " lines/sec)";
    return s;
}

std::string TQsProjectHandler::GetBuildSpeedInfo(bool Padded) const {
    std::string s = Padded ? "Build speed:" : "Build speed: ";
    if (Padded) s.resize(26, ' ');
    s += std::to_string(FNumDocuments) + " documents in " + SecondsToText(static_cast<int>(FBuildTimeMs / 1000));
    if (FNumDocuments <= 0) return s + ".";
    // Whole seconds are divided, as the time shown before it: a build under
    // a second gives zero.
    const double wholeSeconds = static_cast<double>(FBuildTimeMs / 1000);
    return s + " (" + FixedInUserLocale(wholeSeconds / FNumDocuments, 3) + " secs/document)";
}

}  // namespace orl
