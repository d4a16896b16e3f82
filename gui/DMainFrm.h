#pragma once
// The main window of the windowed program: the report viewer, the commands
// in menu and tool bar, the run of the open project on a worker thread with
// its progress in the status bar, and the recent-projects menu.

#include <QMainWindow>
#include <QString>
#include <QByteArray>
#include <QStringList>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "gui/DAppHand.h"

class QAction;
class QMenu;
class QPlainTextEdit;
class QPrinter;
class QTextDocument;
class QProcess;
class QTemporaryDir;
class QThread;
class QToolBar;

namespace orl {

class TFolderEraserProcess;
class TRunParent;
class TVirStatusPane;
class TLineCounterPane;

// The options the command line gives: the project to open, and whether it is
// run at once and the program ended afterwards.
struct TMainWindowStart {
    QStringList Arguments;
    // Empty: "orl.ini" in the settings folder.
    std::string SettingsPath;
    // Erases the runs' old sites, so that neither a run nor the program's
    // end waits for a large one; none: each run erases its own.
    TFolderEraserProcess* OldSiteEraser = nullptr;
    // The program that runs a project in a process of its own (this
    // program, with the switch of DRunChild.h); empty: runs are made on a
    // thread of the window's process.
    QString RunProgram;
};

class TMF : public QMainWindow {
    Q_OBJECT
public:
    explicit TMF(const TMainWindowStart& Start, QWidget* Parent = nullptr);
    ~TMF() override;

    // The commands by their names ("acFileNewProject" …, "Action1" … "Action10").
    QAction* Action(const QString& Name) const;
    TQsAppHandler& AppHandler() { return *FAppHandler; }
    bool Building() const { return FBuilding; }
    bool AutoMode() const { return FAutoMode; }
    int ExitCode() const { return FExitCode; }
    // Ends the run under way as closing the window does (a stop signal);
    // true when it finished all the same, its new site in place.
    bool AbandonRun();
    // A run of this window ended by itself, its outcome shown.
    bool RunEnded() const { return FRunEnded; }
    // Writes the settings with the window's bounds and recent projects, as
    // the program ends; empty when written, else why not.
    std::string SaveSettings();
    QMenu* ReopenMenu() const { return FReopenMenuItem; }
    QPlainTextEdit* ReportViewer() const { return FReportViewer; }
    TVirStatusPane* StatusPane() const { return FStatusPane; }
    TVirStatusPane* ElapsedTimePane() const { return FElapsedTimePane; }
    TLineCounterPane* ParserPosPane() const { return FParserPosPane; }

    void UpdateActions();
    void UpdateCaption();
    void LoadStatusReport();
    // Once a project is opened: the values of its file (and of the
    // settings) that were read as defaults, each warning whole and wrapped,
    // above the status report; on standard error when unattended.
    void ShowSettingWarnings();
    void AddToReopenMenu(const QString& Path);
    static QString PathFromReopenCaption(const QString& Caption);
    bool CheckSaveChanges(bool AllowAutoSave);
    bool ReportViewerActive() const;
    // The paths of the Reopen items in menu order.
    QStringList ReopenPaths() const;
    // The help context of a command (by its name), 0 for none.
    static int HelpContextOf(const QString& Name);
    // Prints the report viewer's text (the command Print, after its dialog).
    void PrintReport(QPrinter& Printer);
    // The report as it is printed: the viewer's text in its font, a line
    // longer than the page wrapped at the page's edge (the viewer itself
    // shows long lines unwrapped).
    std::unique_ptr<QTextDocument> PrintedReport() const;
    // Hands a document to the desktop's application for it; false when that
    // could not be started or failed at once (see OpenWithDesktop). Tests
    // replace it.
    std::function<bool(const QString& Path)> OpenDocument;
    // Why the last OpenDocument failed, when the opener said so.
    QString OpenDocumentError;
    // For tests: pretend a run is going on.
    void SetBuildingForTest(bool Value) { FBuilding = Value; }

    // Handed the result of a version check that ran on another thread.
    Q_INVOKABLE void SetNewVersion(const QString& Version);
    void ShowNewVersionNotice();

public slots:
    void acBuildRunExecute();
    void acBuildStopExecute();
    void SwitchCaptions(bool DocWriting);
    void WMUpdateCaption(const QString& Header, const QString& ModuleName);
    void WMUpdateCounter(int Current, int Delta);
    void WMUpdateDocCounter(int Done, int Queued);
    void WMUpdateTimeLeft(int Milliseconds);

signals:
    // Emitted when a run has ended (normal, failed or cancelled).
    void RunFinished();

protected:
    void closeEvent(QCloseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QAction* MakeAction(const QString& Name, const QString& Caption, const QKeySequence& Shortcut,
                        void (TMF::*Handler)());
    void CreateMenus();
    void CreateStatusBar();
    void CreateReportViewer();
    void StartUp();
    void AfterRun();
    void StartRunProcess();
    void ShowRunResult(unsigned RunSerial);
    // A failure of the run, or of its project's save: its box, and the exit
    // status 1.
    void ShowFailure(const std::string& Text);
    // The window's bounds and recent projects, handed to the settings.
    void KeepWindowState();
    // Adds what could not be erased of an old site to the warnings the run
    // reports, shown below the status report.
    void AddEraseWarnings(const std::string& Report);
    void ShowEraseWarnings(const QString& Text);
    void Message(const QString& Text, const QString& Title = QStringLiteral("ORL"));
    // A failure, shown with the error icon.
    void ErrorMessage(const QString& Text);
    void ApplyViewerLook();
    void BackgroundVersionCheck();
    QString VersionPageUrl() const;
    bool AskEraseOnWindowThread(const std::string& OutputDir);
    // Opens the main document; when the desktop cannot, says so (after a
    // run also at the end of the status report shown).
    bool OpenMainDocument(bool AfterRun);

    void acFileNewProjectExecute();
    void acFileOpenProjectAccept();
    void acFileDocumentFolderAccept();
    // Opens (making it when need be) the project of the library folder Path.
    void OpenLibraryFolder(const QString& Path);
    void acFileReopenProjectExecute();
    void acFileSaveProjectExecute();
    void acFileSaveAsAccept();
    void acFileCloseProjectExecute();
    void acFilePrintExecute();
    void acFilePrinterSetupExecute();
    void acFileExitExecute();
    void acEditCopyExecute();
    void acEditSelectAllExecute();
    void acViewShowToolbarExecute();
    void acOpenMainDocumentExecute();
    void acOptionsProjectPropertiesExecute();
    void acOptionsSetAsDefaultExecute();
    void acOptionsViewerFontExecute();
    void acOptionsViewerColorExecute();
    void acOptionsPreferencesExecute();
    void acHelpContentsExecute();
    void acHelpBrowseVirelanExecute();
    void acCheckNewerVersionExecute();
    void acHelpAboutExecute();
    bool CloseCurrentProject();
    // Save As: whether the file Path is written as may be written, asking
    // first when it is there.
    bool AskBeforeReplacing(const QString& Path);
    bool EditProjectOptions();

    std::unique_ptr<TQsAppHandler> FAppHandler;
    bool FAutoMode = false;
    bool FBuilding = false;
    int FCurrOptionPage = 0;
    int FExitCode = 0;
    bool FRunEnded = false;
    TVirStatusPane* FElapsedTimePane = nullptr;
    QString FNewVersion;
    TLineCounterPane* FParserPosPane = nullptr;
    QMenu* FReopenMenuItem = nullptr;
    QPlainTextEdit* FReportViewer = nullptr;
    bool FReportOpen = false;
    TVirStatusPane* FStatusPane = nullptr;
    QToolBar* FToolBar = nullptr;
    std::unique_ptr<QPrinter> FPrinter;
    QThread* FWorker = nullptr;
    // Set as the window goes: a run of this process asks it nothing more.
    std::atomic<bool> FClosing{false};
    // The run's process, while there is one.
    TRunParent* FRun = nullptr;
    // The current run's number, and whether its outcome has been shown.
    unsigned FRunSerial = 0;
    bool FResultShown = false;
    // While the box of a failed run waits to be confirmed: an unattended run
    // ends the program only after it.
    bool FResultBoxOpen = false;
    // The run's reports of an old site it could not erase, shown below its
    // status report.
    QString FEraseWarnings;
    bool FStopRequested = false;
    std::map<QString, QAction*> FActions;
    // The command being executed (the reopen commands read their path from it).
    QAction* FCurrentAction = nullptr;
    QAction* FReopenActions[10] = {};
    TMainWindowStart FStart;
    bool FStarted = false;
};

// The text of the "Cannot find" and other plain messages under /AUTO goes
// into this list instead of a box (the tests read it).
QStringList& AutoModeMessages();

}  // namespace orl
