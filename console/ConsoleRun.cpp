#include "console/ConsoleRun.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "analysis/PCodUtil.h"
#include "analysis/PProgress.h"
#include "console/ConsoleSignals.h"
#include "console/ConsoleUsage.h"
#include "foundation/AsciiCase.h"
#include "foundation/Exceptions.h"
#include "foundation/GString.h"
#include "foundation/Virelan.FolderUtils.h"
#include "foundation/WindowsPath.h"
#include "options/DOptions.h"
#include "options/NOptions.h"
#include "project/FolderEraser.h"
#include "project/GivenFilePath.h"
#include "project/LibraryFolder.h"
#include "project/OutOfDescriptors.h"
#include "project/NavHand.h"
#include "project/RunFolder.h"
#include "project/SiteMark.h"

namespace orl {

namespace {

// Why the project file given as Given (found at Path) cannot be run, as a
// whole sentence; empty when it can. A name that only the Windows reading of
// the path hides (a "\\" or a drive letter in a file's own name) is named as
// such, not as a file that is not there.
std::string WhyNotAProjectFile(const std::string& Given, const std::string& Path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_regular_file(fs::status(Path, ec))) return {};
    if (std::string why = WhyNotAnOpenableFile("project", Path); !why.empty()) return why;
    const fs::path raw = fs::absolute(fs::path(Given), ec);
    if (!ec && fs::exists(fs::status(raw, ec))) {
        const std::string name = raw.stem().string();
        if (const std::string why = WhyNotARunName(name); !why.empty())
            return "Refusing the project file " + ControlCharsAsHex(raw.string()) + ": " + why;
    }
    return "Cannot find " + ControlCharsAsHex(Path);
}

}  // namespace

void InitializeConsoleFolders() {
    InitializeAppFolders("Virelan", "Ortolane", "Projects");
    ForceDocumentsSubFolder("Virelan", "Ortolane", "Templates\\Default\\");
    ForceDocumentsSubFolder("Virelan", "Ortolane", "Projects\\Output\\");
}

namespace {

int RunProject(const std::string& GivenPath, const TConsoleSwitches& Switches, std::ostream& Out,
                const TRunStepHook& StepHook, bool LeaveRunToExit, TFolderEraserProcess* OldSiteEraser,
                std::ostream* Warnings, const TBindingProbe& Probe) {
    std::ostream& Err = Warnings != nullptr ? *Warnings : Out;
    // A program that ends after its run need not wait for the erase of the
    // old site: a process of its own erases it. Forked first, while this
    // process is small and has one thread.
    std::unique_ptr<TFolderEraserProcess> ownEraser;
    // A stop signal is obeyed while it is waited for too.
    if (LeaveRunToExit && OldSiteEraser == nullptr)
        ownEraser = std::make_unique<TFolderEraserProcess>([] { return StopAsked().load(); });
    TFolderEraserProcess* eraser = OldSiteEraser != nullptr ? OldSiteEraser : ownEraser.get();
    const bool quiet = Switches.Quiet;
    // Folders in the project are taken from the project file's folder, so
    // the run works with its full path.
    std::error_code ec;
    std::string Path = std::filesystem::absolute(ToNativePath(GivenPath), ec).lexically_normal().string();
    if (ec || GivenPath.empty()) Path = GivenPath;
    // A file named with a "/" after it ("P.orp/") is that file, of its kind:
    // without the "/" its extension is no longer taken for none.
    while (Path.size() > 1 && Path.back() == '/') Path.pop_back();
    // The site builder reports from several threads: one whole line at a time.
    std::mutex captionLock;
    TUpdateCaptionProc caption;
    if (!quiet)
        caption = [&Out, &Err, &captionLock](const std::string& header, const std::string& moduleName) {
            KeepStopRequest();
            const std::string line = header + moduleName + '\n';
            const std::lock_guard<std::mutex> lock(captionLock);
            (header == "Warning: " ? Err : Out) << line;
        };
    // The console shows no counter: the speed lines and the report take the
    // run's own count. The reports are where a signal's stop is kept.
    const TUpdateCounterProc counter = [](int, int) { KeepStopRequest(); };
    const TUpdateExtCounterProc extCounter;

    const std::string settingsPath = AppDataFolder + "orl.ini";
    TQsAppOptionsHandler appOptions(settingsPath);
    appOptions.ReadOptions();

    // A folder is a library: its units are documented as if one program
    // used them all, through a project of its own (kept in the user's cache).
    std::optional<TLibraryFolder> library;
    std::string libraryProject;
    // The folder as given first: a "\\" in a folder's name is part of that
    // name (and refused as such), never a delimiter that names another.
    std::error_code dirEc;
    const bool folderAsGiven = !GivenPath.empty() && std::filesystem::is_directory(GivenPath, dirEc);
    if (folderAsGiven || (!GivenPath.empty() && std::filesystem::is_directory(Path, dirEc))) {
        library = ScanLibraryFolder(folderAsGiven ? GivenPath : Path);
        TQsProjectOptionsHandler newProjects(settingsPath, true);
        newProjects.ReadOptions();
        libraryProject = Path = WriteLibraryProject(*library, newProjects);
    }
    const bool isProject = IsProjectFileName(Path);
    std::unique_ptr<TQsProjectOptionsHandler> templateOptions;
    std::unique_ptr<TQsProjectHandler> project;
    if (isProject) {
        // A project file whose own path holds a "\\" (which Linux allows) is
        // that file, not the one the Windows reading of its path names.
        if (const std::string why = WhyNotAFileAsGiven("project", GivenPath); !library && !why.empty())
            throw EOwnHandledError(why);
        // A missing project file would read as the defaults, with no main
        // file at all: say which file is missing instead.
        if (const std::string why = WhyNotAProjectFile(library ? Path : GivenPath, Path); !why.empty())
            throw EOwnHandledError(why);
        project = std::make_unique<TQsProjectHandler>(Path, std::string(), nullptr, caption, counter, extCounter,
                                                      appOptions.AppOptions().ChmCompilerPath);
    } else {
        // A source file whose own path holds a "\\" (which Linux allows) is
        // that file, not the one the Windows reading of its path names.
        if (const std::string why = WhyNotAFileAsGiven("source", GivenPath); !why.empty())
            throw EOwnHandledError(why);
        templateOptions = std::make_unique<TQsProjectOptionsHandler>(settingsPath, true);
        templateOptions->ReadOptions();
        project = std::make_unique<TQsProjectHandler>(std::string(), Path, templateOptions.get(), caption, counter,
                                                      extCounter, appOptions.AppOptions().ChmCompilerPath);
        project->OptionsHandler().SetMainSourcePath(Path);
    }

    project->AddSettingWarnings(appOptions.SettingWarnings());
    if (library) {
        project->AddSettingWarnings(library->Warnings);
        project->SetLibrary(*library);
    }
    project->SetKeepSourceReferences(false);
    // The run is this program's only thread: the documents can be made by
    // worker processes (see DefaultDocumentProcesses).
    project->SetDocumentProcesses(Switches.DocumentProcesses > 0 ? Switches.DocumentProcesses
                                                                 : DefaultDocumentProcesses());
    project->SetStepHook(StepHook);
    project->SetBindingProbe(Probe);
    project->SetLeaveRunToExit(LeaveRunToExit);
    if (eraser != nullptr) project->SetOldSiteHandOver(eraser->HandOver());

    TParserOptions& parser = project->OptionsHandler().ParserOptions();
    if (Switches.CompilerGiven) parser.Compiler = Switches.Compiler;
    if (Switches.FormModeGiven && Switches.FormMode != 0)
        parser.FilesParsedMode = Switches.FormMode == 2 ? TSourceDfmMode::fpFormAndCode : TSourceDfmMode::fpOnlyCode;
    if (Switches.FilesParsedGiven && Switches.FilesParsed >= 0 && Switches.FilesParsed <= 2)
        parser.FilesParsed = static_cast<TFilesParsed>(Switches.FilesParsed);
    if (Switches.BuildConfigGiven) parser.BuildConfig = Switches.BuildConfig;

    if (!quiet) {
        // A name with a control character (a line break in a folder's name)
        // is shown escaped, as every message shows names: one line each.
        if (library) {
            Out << "Loading ORL project: " << ControlCharsAsHex(libraryProject) << '\n';
            const std::size_t units = library->Units.size();
            Out << "Analyzing: " << ControlCharsAsHex(library->Folder) << " (" << units
                << (units == 1 ? " unit)\n" : " units)\n");
        } else if (isProject) {
            Out << "Loading ORL project: " << ControlCharsAsHex(GivenPath) << '\n';
            Out << "Analyzing: " << ControlCharsAsHex(parser.MainSourcePath) << '\n';
        } else {
            Out << "Analyzing: " << ControlCharsAsHex(GivenPath) << '\n';
            Out << "Compiler: " << GetCompilerVersionName(parser.Compiler) << '\n';
            switch (parser.FilesParsed) {
                case TFilesParsed::fpAllFiles: Out << "Files parsed: All\n"; break;
                case TFilesParsed::fpOnlyMainFileAndRef: Out << "Files parsed: Main file and referenced\n"; break;
                case TFilesParsed::fpOnlyMainFile: Out << "Files parsed: Only main file\n"; break;
            }
        }
        Out << '\n';
    }

    // What the run did not find is told once, as one warning block, also
    // when the run fails after its parse.
    bool missingTold = false;
    const auto tellMissing = [&](bool failed) {
        if (!caption || missingTold) return;
        missingTold = true;
        const std::vector<std::string> lines = project->MissingFilesLines(failed);
        if (lines.empty()) return;
        std::string block = lines[0];
        for (size_t i = 1; i < lines.size(); ++i) block += "\n  " + lines[i];
        caption("Warning: ", block);
    };
    try {
        // A stop that no report noticed ends the run before its next step:
        // the new site never goes in place after it.
        ThrowIfStopSignalled();
        project->PreAnalysis();
        ThrowIfStopSignalled();
        project->Parse(true);
        ThrowIfStopSignalled();
        project->WriteSite();
        ThrowIfStopSignalled();
        project->WriteStatusReport(std::string());
        FinishOrStop();
    } catch (...) {
        // The run's failure is what is said: a warning block that cannot be
        // made (memory ran out, and is still short) is dropped, never said
        // in its place.
        try {
            tellMissing(true);
        } catch (...) {
        }
        throw;
    }
    tellMissing(false);
    // The units left out, as one block: told quiet or not, as a failure
    // would be (the exit code says so too).
    const std::vector<std::string> leftOut = project->LeftOutLines();
    if (!leftOut.empty()) {
        std::string block = "Warning: " + leftOut[0];
        for (size_t i = 1; i < leftOut.size(); ++i) block += "\n  " + leftOut[i];
        Err << block << '\n';
    }
    if (!quiet) {
        Out << project->GetParseSpeedInfo(false) << '\n';
        Out << project->GetBuildSpeedInfo(false) << '\n';
        Out << "Output in " << ControlCharsAsHex(project->GetOutputDir()) << '\n';
    }
    project->PostAnalysis();
    // Without an eraser process the old site is erased on a thread of this
    // one; what it could not erase is said, quiet or not (the caption said
    // it already when not quiet).
    const std::string left = project->TakeOldSiteEraseReport();
    // The old site is gone before the program ends: nothing of the run
    // outlives it, and what could not be erased is said now.
    if (eraser != nullptr) eraser->WaitErased(-1);
    // What the erase of an old site could not do is said, quiet or not, each
    // failure once; the next run tries again.
    Err << OldSiteEraseReport({quiet ? left : std::string(), eraser != nullptr ? eraser->TakeFailures() : std::string()},
                              "");
    Out.flush();
    Err.flush();
    // The site is in place, but the old one is not gone as the run says it
    // is: a failure of the program's own, named as such.
    if (eraser != nullptr && !eraser->EndedEarly().empty()) throw std::runtime_error(eraser->EndedEarly());
    return leftOut.empty() ? ExitOk : ExitUnitsLeftOut;
}

}  // namespace

int RunConsoleProject(const std::string& GivenPath, const TConsoleSwitches& Switches, std::ostream& Out,
                      const TRunStepHook& StepHook, bool LeaveRunToExit, TFolderEraserProcess* OldSiteEraser,
                      std::ostream* Warnings, const TBindingProbe& Probe) {
    try {
        return RunProject(GivenPath, Switches, Out, StepHook, LeaveRunToExit, OldSiteEraser, Warnings, Probe);
    } catch (...) {
        // Out of descriptors, whatever file it was opening (the project, a
        // source, a page) is no fault of that file.
        RethrowOutOfDescriptorsSaid();
    }
}

}  // namespace orl
