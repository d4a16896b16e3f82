#pragma once
// The windowed program's model behind the main window: the application
// settings, the recent projects and the one open project. It opens, creates,
// closes, saves and runs projects and forms the paths the window shows.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "options/DOptions.h"
#include "project/NavHand.h"

namespace orl {

// The primary display's available area (without task bars and docks); the
// settings' fixed size when there is no display.
TScreenSize AvailableScreenSize();

class TQsAppHandler {
public:
    // The settings are read from SettingsPath ("orl.ini" in the settings
    // folder when empty).
    TQsAppHandler(TUpdateCaptionProc AnUpdateCaptionProc, TUpdateCounterProc AnUpdateCounterProc,
                  TUpdateExtCounterProc AnUpdateExtCounterProc, const std::string& SettingsPath = std::string());
    ~TQsAppHandler();
    TQsAppHandler(const TQsAppHandler&) = delete;
    TQsAppHandler& operator=(const TQsAppHandler&) = delete;

    void NewProject();
    // Opens the project file APath; any other file (one whose extension is
    // not ".orp") is opened as OpenSourceFile opens it.
    void OpenProject(const std::string& APath);
    // A new project, never saved, whose main file is the source file APath,
    // with the options new projects start from, as the console program
    // documents a source file: Save asks for its project file.
    void OpenSourceFile(const std::string& APath);
    // Opens the project of a library folder: every unit in the folder and
    // its subfolders, as if one program used them all. The program and its
    // project (named after the folder, made from the options new projects
    // start from) are kept in the user's cache, not in the folder; a project
    // made before is opened as it was left. Returns the project's path.
    std::string DocumentFolder(const std::string& Folder);
    void CloseProject();
    void SaveProject();
    // The save AutoSave makes after a successful run (BuildProject, or the
    // window after a run process): none for a project
    // unchanged since it was read from a file holding values this program
    // did not understand (read as defaults), so that the user's values are
    // not rewritten to others unasked; the window says so when it opens it.
    void AutoSaveProject();
    // The run; on the worker thread. Records the failure's message as
    // LastError and raises it on; the window reads only LastError. A
    // finished run whose project AutoSave could not write records why as
    // SaveError.
    void BuildProject();

    bool GetActiveProject() const { return FProjectHandler != nullptr; }
    std::string GetStatusReportPath() const;
    // Raises EOwnHandledError "No primary templates defined" when the
    // project names no main document.
    std::string GetMainDocumentPath() const;

    TQsAppOptions AppOptions() const { return FAppOptionsHandler->AppOptions(); }
    // Also hands the HTML Help compiler path to the open project.
    void SetAppOptions(const TQsAppOptions& Value);
    TQsAppOptions& Options() { return FAppOptionsHandler->AppOptions(); }
    TQsAppOptionsHandler& AppOptionsHandler() { return *FAppOptionsHandler; }
    TQsProjectHandler* ProjectHandler() const { return FProjectHandler.get(); }
    std::vector<std::string>& MRU() { return FMRU; }
    const std::string& LastError() const { return FLastError; }
    // The outcome of a run made elsewhere (by a run process).
    void SetLastError(const std::string& Value) { FLastError = Value; }
    // Why the project was not saved with the last run ("The project was not
    // saved: ..."); empty when it was, or was not to be.
    const std::string& SaveError() const { return FSaveError; }
    void SetSaveError(const std::string& Why) { FSaveError = Why.empty() ? Why : "The project was not saved: " + Why; }
    // Writes the settings with the window's bounds and the recent projects
    // (once: the destructor then writes them no more); empty when written,
    // else why not ("The settings were not saved: ...").
    std::string SaveSettings();
    // The progress callbacks handed to every project.
    const TUpdateCaptionProc& UpdateCaptionProc() const { return FUpdateCaptionProc; }
    const TUpdateCounterProc& UpdateCounterProc() const { return FUpdateCounterProc; }
    const TUpdateExtCounterProc& UpdateExtCounterProc() const { return FUpdateExtCounterProc; }

    // Called around the writing of documents (true) and at the end of a run
    // (false), on the worker thread.
    std::function<void(bool DocWriting)> SwitchCaptions;
    // Called on the worker once the run's outcome is known and its status
    // report written (LastError set), before the run's memory is freed.
    std::function<void()> RunResultReady;
    // Handed to every project the handler creates (see TQsProjectHandler).
    TQsProjectHandler::TEraseQuestion EraseQuestion;
    TQsProjectHandler::TOldSiteHandOver OldSiteHandOver;
    // The window's bounds written with the settings at destruction.
    int Left = -1, Top = -1, Height = -1, Width = -1;
    // Whether the destructor writes the settings (unless SaveSettings did);
    // a failure there is not told.
    bool WriteSettingsOnExit = true;

private:
    void Adopt(std::unique_ptr<TQsProjectHandler> Handler);

    std::unique_ptr<TQsAppOptionsHandler> FAppOptionsHandler;
    std::string FLastError;
    std::string FSaveError;
    std::vector<std::string> FMRU;
    std::unique_ptr<TQsProjectHandler> FProjectHandler;
    TUpdateCaptionProc FUpdateCaptionProc;
    TUpdateCounterProc FUpdateCounterProc;
    TUpdateExtCounterProc FUpdateExtCounterProc;
};

}  // namespace orl
