#include "gui/DAppHand.h"

#include <QGuiApplication>
#include <QScreen>
#include <exception>
#include <new>
#include <system_error>

#include "analysis/PManager.h"
#include "analysis/PProgress.h"
#include "foundation/Exceptions.h"
#include "foundation/OutOfMemory.h"
#include "foundation/Virelan.FolderUtils.h"
#include "foundation/WindowsPath.h"
#include "project/GivenFilePath.h"
#include "project/LibraryFolder.h"
#include "project/OutOfDescriptors.h"

namespace orl {

namespace {

std::string WithDelimiter(const std::string& Folder) {
    if (Folder.empty() || Folder.back() == '/' || Folder.back() == '\\') return Folder;
    return Folder + '/';
}

// The name of the project's output folder: its project file's name without
// folder and extension, else that of the source file it was opened for;
// empty for a new project never saved.
std::string ProjectBaseName(const TQsProjectHandler& Project) { return Project.RunName(); }

}  // namespace

TScreenSize AvailableScreenSize() {
    TScreenSize size;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return size;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        if (area.width() > 0 && area.height() > 0) size = {area.width(), area.height()};
    }
    return size;
}

TQsAppHandler::TQsAppHandler(TUpdateCaptionProc AnUpdateCaptionProc, TUpdateCounterProc AnUpdateCounterProc,
                             TUpdateExtCounterProc AnUpdateExtCounterProc, const std::string& SettingsPath)
    : FUpdateCaptionProc(std::move(AnUpdateCaptionProc)),
      FUpdateCounterProc(std::move(AnUpdateCounterProc)),
      FUpdateExtCounterProc(std::move(AnUpdateExtCounterProc)) {
    FAppOptionsHandler = std::make_unique<TQsAppOptionsHandler>(
        SettingsPath.empty() ? AppDataFolder + AppOptionsFileName : SettingsPath);
    // The window's bounds are checked against the display it opens on.
    FAppOptionsHandler->SetScreen(AvailableScreenSize());
    FAppOptionsHandler->ReadOptions(&FMRU);
}

TQsAppHandler::~TQsAppHandler() {
    FProjectHandler.reset();
    if (!WriteSettingsOnExit) return;
    try {
        FAppOptionsHandler->WriteOptions(FMRU, Left, Top, Height, Width);
    } catch (const std::exception&) {
        // A settings file that cannot be written must not end the program
        // abnormally on its way out.
    }
}

std::string TQsAppHandler::SaveSettings() {
    WriteSettingsOnExit = false;
    try {
        FAppOptionsHandler->WriteOptions(FMRU, Left, Top, Height, Width);
        return {};
    } catch (const std::exception& e) {
        return std::string("The settings were not saved: ") + e.what();
    }
}

void TQsAppHandler::Adopt(std::unique_ptr<TQsProjectHandler> Handler) {
    FProjectHandler = std::move(Handler);
    FProjectHandler->SetEraseQuestion(EraseQuestion);
    FProjectHandler->SetOldSiteHandOver(OldSiteHandOver);
    // Unlike the console program, the windowed one keeps each reported
    // module's table of which element is named on which line.
    FProjectHandler->SetKeepSourceReferences(true);
    FProjectHandler->AddSettingWarnings(FAppOptionsHandler->SettingWarnings());
}

void TQsAppHandler::NewProject() {
    FProjectHandler.reset();
    Adopt(std::make_unique<TQsProjectHandler>(std::string(), std::string(), &FAppOptionsHandler->TemplateHandler(),
                                              FUpdateCaptionProc, FUpdateCounterProc, FUpdateExtCounterProc,
                                              Options().ChmCompilerPath));
    Options().CurrentProjectPath.clear();
}

void TQsAppHandler::OpenProject(const std::string& APath) {
    // Any other file is a source: read as settings, a save would write
    // them over it.
    if (!IsProjectFileName(APath)) {
        OpenSourceFile(APath);
        return;
    }
    FProjectHandler.reset();
    Adopt(std::make_unique<TQsProjectHandler>(APath, std::string(), nullptr, FUpdateCaptionProc, FUpdateCounterProc,
                                              FUpdateExtCounterProc, Options().ChmCompilerPath));
    Options().CurrentProjectPath = FProjectHandler->ProjectPath();
}

void TQsAppHandler::OpenSourceFile(const std::string& APath) {
    FProjectHandler.reset();
    Adopt(std::make_unique<TQsProjectHandler>(std::string(), APath, &FAppOptionsHandler->TemplateHandler(),
                                              FUpdateCaptionProc, FUpdateCounterProc, FUpdateExtCounterProc,
                                              Options().ChmCompilerPath));
    FProjectHandler->OptionsHandler().SetMainSourcePath(APath);
    Options().CurrentProjectPath.clear();
}

std::string TQsAppHandler::DocumentFolder(const std::string& Folder) {
    const std::string project = WriteLibraryProject(ScanLibraryFolder(Folder), FAppOptionsHandler->TemplateHandler());
    OpenProject(project);
    return project;
}

void TQsAppHandler::CloseProject() {
    FProjectHandler.reset();
    Options().CurrentProjectPath.clear();
}

void TQsAppHandler::SaveProject() {
    if (FProjectHandler) FProjectHandler->Save(true);
}

void TQsAppHandler::AutoSaveProject() {
    // A project without its file yet (new, or opened for a source file) has
    // nowhere to be saved unasked: Save As gives it one.
    if (!FProjectHandler || FProjectHandler->ProjectPath().empty()) return;
    if (!FProjectHandler->Dirty() && !FProjectHandler->OptionsHandler().SettingWarnings().empty()) return;
    FProjectHandler->Save(true);
}

void TQsAppHandler::SetAppOptions(const TQsAppOptions& Value) {
    FAppOptionsHandler->SetAppOptions(Value);
    if (FProjectHandler) FProjectHandler->SetChmCompilerPath(Value.ChmCompilerPath);
}

void TQsAppHandler::BuildProject() {
    FLastError.clear();
    if (!FProjectHandler) return;
    TQsProjectHandler& project = *FProjectHandler;
    project.PreAnalysis();
    struct Cleanup {
        TQsAppHandler& Self;
        ~Cleanup() {
            try {
                Self.FProjectHandler->PostAnalysis();
            } catch (...) {
            }
            if (Self.SwitchCaptions) Self.SwitchCaptions(false);
        }
    } cleanup{*this};
    try {
        // A library folder's program is made again from what the folder
        // holds now; what it passes over is told with the run.
        const std::string library = LibraryFolderOfProject(
            project.ProjectPath(), project.OptionsHandler().ParserOptions().SearchDirs);
        if (!library.empty()) {
            const TLibraryFolder folder = ScanLibraryFolder(library);
            WriteLibraryMain(folder);
            project.AddSettingWarnings(folder.Warnings);
            project.SetLibrary(folder);
        }
        project.Parse(true);
        if (SwitchCaptions) SwitchCaptions(true);
        project.WriteSite();
        // A Stop that came while the help compiler ran, where no report
        // notices it: the new site does not go in place.
        TRunStop noRun;
        TCodeHandler* code = project.CodeHandler();
        CheckCancelRequested(code != nullptr ? code->Stop() : noRun, nullptr);
    } catch (...) {
        // Out of descriptors, the file it was opening is not at fault.
        std::exception_ptr failure = std::current_exception();
        try {
            RethrowOutOfDescriptorsSaid();
        } catch (const std::bad_alloc&) {
            // Where memory ran out is said where it is known; here only that it did.
            FLastError = OutOfMemoryMessage({});
            failure = std::current_exception();
        } catch (const std::system_error& e) {
            // A thread the system would not start (ulimit -v or ulimit -u).
            FLastError = e.code() == std::errc::resource_unavailable_try_again
                             ? ThreadNotStartedMessage()
                             : std::string(e.what());
            failure = std::current_exception();
        } catch (const std::exception& e) {
            FLastError = e.what();
            failure = std::current_exception();
        } catch (...) {
        }
        if (FLastError.empty()) FLastError = "Unknown error";
        try {
            project.WriteStatusReport(FLastError);
        } catch (...) {
        }
        if (RunResultReady) RunResultReady();
        std::rethrow_exception(failure);
    }
    project.WriteStatusReport(std::string());
    // The site is made: a project file that cannot be written fails no run,
    // and the window tells it with the run's outcome.
    try {
        if (Options().AutoSave) AutoSaveProject();
    } catch (const std::exception& e) {
        SetSaveError(e.what());
    }
    if (RunResultReady) RunResultReady();
}

std::string TQsAppHandler::GetStatusReportPath() const {
    if (!FProjectHandler) return std::string();
    return WithDelimiter(FProjectHandler->OptionsHandler().OutputRootDir()) + ProjectBaseName(*FProjectHandler) +
           "/_Status.txt";
}

std::string TQsAppHandler::GetMainDocumentPath() const {
    if (!FProjectHandler) throw EOwnHandledError("No project open");
    const std::string name = ProjectBaseName(*FProjectHandler);
    const std::string folder = WithDelimiter(FProjectHandler->OptionsHandler().OutputRootDir()) + WithDelimiter(name);
    const TQsProjectOptions& o = FProjectHandler->OptionsHandler().ProjectOptions();
    if (o.CreateChmProjectFiles && o.CompileChmProject) return folder + name + ".chm";
    if (o.UseDefaultTemplates) return folder + "Index." + o.FileExtension;
    if (o.PrimaryTemplates.empty()) throw EOwnHandledError("No primary templates defined");
    std::string first = ExtractFileName(o.PrimaryTemplates.front());
    first = first.substr(0, first.size() - ExtractFileExt(first).size());
    return folder + first + "." + o.FileExtension;
}

}  // namespace orl
