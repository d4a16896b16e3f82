// The main window's commands: projects and library folders, printing,
// the viewer, options, help and the check for a newer version.

#include "gui/DMainFrm.h"
#include "gui/DMainFrm_Shared.h"
#include "foundation/GString.h"
#include "foundation/Virelan.FileUtils.h"
#include "project/GivenFilePath.h"

namespace orl {

using namespace mainfrm;

void TMF::acFileNewProjectExecute() {
    if (!CheckSaveChanges(false)) return;
    FAppHandler->NewProject();
    UpdateCaption();
    EditProjectOptions();
    UpdateActions();
}

void TMF::acFileOpenProjectAccept() {
    if (!CheckSaveChanges(false)) return;
    TQsAppOptions& o = FAppHandler->Options();
    // The folder of the last project opened here, proposing the name of the
    // current one (opened from the recent list, it may live elsewhere).
    const QString start = Q(InFolder(o.CurrentProjectDir, ExtractFileName(o.CurrentProjectPath)));
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open"), start,
                                                      QStringLiteral("Ortolane projects (*.orp)"));
    if (path.isEmpty()) return;
    o.CurrentProjectDir = S(QFileInfo(path).absolutePath()) + "/";
    FAppHandler->OpenProject(S(path));
    // A source file opens as a new project: it is no project to reopen.
    if (!FAppHandler->ProjectHandler()->ProjectPath().empty()) {
        o.CurrentProjectPath = S(path);
        AddToReopenMenu(path);
    }
    LoadStatusReport();
    ShowSettingWarnings();
    UpdateCaption();
    UpdateActions();
}

void TMF::acFileDocumentFolderAccept() {
    if (!CheckSaveChanges(false)) return;
    const QString path = QFileDialog::getExistingDirectory(this, QStringLiteral("Document Folder"),
                                                           Q(FAppHandler->Options().CurrentProjectDir));
    if (path.isEmpty()) return;
    OpenLibraryFolder(path);
}

void TMF::OpenLibraryFolder(const QString& Path) {
    try {
        const QString project = Q(FAppHandler->DocumentFolder(S(Path)));
        AddToReopenMenu(project);
    } catch (const std::exception& e) {
        ErrorMessage(Q(e.what()));
    }
    LoadStatusReport();
    UpdateCaption();
    UpdateActions();
}

void TMF::acFileReopenProjectExecute() {
    QAction* action = FCurrentAction;
    if (!action) return;
    const QString path = PathFromReopenCaption(action->text());
    if (FAppHandler->GetActiveProject() && path == Q(FAppHandler->ProjectHandler()->ProjectPath())) return;
    if (!QFileInfo(path).isFile()) {
        const std::string why = WhyNotAnOpenableFile("project", S(path));
        ErrorMessage(why.empty() ? QStringLiteral("Cannot find ") + Q(ControlCharsAsHex(S(path))) : Q(why));
        return;
    }
    if (FAppHandler->GetActiveProject() && !CloseCurrentProject()) return;
    FAppHandler->OpenProject(S(path));
    LoadStatusReport();
    ShowSettingWarnings();
    UpdateCaption();
    UpdateActions();
}

void TMF::acFileSaveProjectExecute() {
    TQsProjectHandler* project = FAppHandler->ProjectHandler();
    if (!project) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    if (project->ProjectPath().empty())
        acFileSaveAsAccept();
    else
        FAppHandler->SaveProject();
    UpdateActions();
}

void TMF::acFileSaveAsAccept() {
    TQsProjectHandler* project = FAppHandler->ProjectHandler();
    if (!project) return;
    TQsAppOptions& o = FAppHandler->Options();
    QString proposed = Q(project->ProjectPath());
    if (proposed.isEmpty() && !project->OptionsHandler().MainSourcePath().empty())
        proposed = Q(InFolder(o.CurrentProjectDir,
                              ChangeFileExt(ExtractFileName(project->OptionsHandler().MainSourcePath()), ".orp")));
    QString path;
    for (;;) {
        // The dialog is not asked to confirm a name: the file written is the
        // name typed with the extension ".orp", asked about below.
        const QString typed = QFileDialog::getSaveFileName(this, QStringLiteral("Save As"), proposed,
                                                           QStringLiteral("Ortolane projects (*.orp)"), nullptr,
                                                           QFileDialog::DontConfirmOverwrite);
        if (typed.isEmpty()) return;
        const QFileInfo info(typed);
        path = info.absolutePath() + '/' + info.completeBaseName() + QStringLiteral(".orp");
        if (AskBeforeReplacing(path)) break;
        proposed = typed;
    }
    const std::string before = project->ProjectPath(), storedBefore = o.CurrentProjectPath;
    o.CurrentProjectPath = S(path);
    project->SetProjectPath(S(path));
    project->OptionsHandler().SetPath(S(path));
    try {
        FAppHandler->SaveProject();
    } catch (...) {
        // Not written there: the project stays the file it was, and the
        // next Save writes that file, not the one that failed.
        o.CurrentProjectPath = storedBefore;
        project->SetProjectPath(before);
        project->OptionsHandler().SetPath(before);
        throw;
    }
    AddToReopenMenu(path);
    UpdateCaption();
    UpdateActions();
}

bool TMF::AskBeforeReplacing(const QString& Path) {
    // The file the save writes, as it finds it: another spelling of the
    // name, or the project a link of that name leads to. A name it refuses
    // is told by the save itself.
    std::string written;
    try {
        written = UserFileWrittenAs(S(Path));
    } catch (const std::exception&) {
        return true;
    }
    if (std::error_code ec; !std::filesystem::exists(written, ec)) return true;
    return PlainQuestion(this, QStringLiteral("Save As"),
                         Q(ControlCharsAsHex(written)) + QStringLiteral(" already exists.\nDo you want to replace it?"),
                         QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool TMF::CloseCurrentProject() {
    if (!FAppHandler->GetActiveProject()) return true;
    if (!CheckSaveChanges(false)) return false;
    FAppHandler->Options().CurrentProjectPath.clear();
    FAppHandler->CloseProject();
    FReportViewer->clear();
    FReportOpen = false;
    UpdateCaption();
    return true;
}

void TMF::acFileCloseProjectExecute() {
    CloseCurrentProject();
    UpdateCaption();
    UpdateActions();
}

void TMF::acFilePrintExecute() {
    // Enabled only while a report is shown; the printer is the one Printer
    // Setup chose, kept for the session.
    if (!FReportOpen) return;
    if (!FPrinter) FPrinter = std::make_unique<QPrinter>();
    QPrintDialog dialog(FPrinter.get(), this);
    dialog.setWindowTitle(QStringLiteral("Print"));
    if (dialog.exec() != QDialog::Accepted) return;
    PrintReport(*FPrinter);
}

void TMF::PrintReport(QPrinter& Printer) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PrintedReport()->print(&Printer);
    QApplication::restoreOverrideCursor();
}

std::unique_ptr<QTextDocument> TMF::PrintedReport() const {
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(FReportViewer->font());
    QTextOption option = document->defaultTextOption();
    // Paths have no blanks to break at: they break anywhere.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document->setDefaultTextOption(option);
    document->setPlainText(FReportViewer->toPlainText());
    return document;
}

void TMF::acFilePrinterSetupExecute() {
    // The printer chosen here stays the window's printer for this session.
    if (!FPrinter) FPrinter = std::make_unique<QPrinter>();
    QPrintDialog dialog(FPrinter.get(), this);
    dialog.setWindowTitle(QStringLiteral("Printer Setup"));
    dialog.exec();
}

void TMF::acFileExitExecute() { close(); }

void TMF::acEditCopyExecute() {
    if (ReportViewerActive()) FReportViewer->copy();
}

void TMF::acEditSelectAllExecute() {
    if (ReportViewerActive()) FReportViewer->selectAll();
}

void TMF::acViewShowToolbarExecute() {
    const bool show = Action("acViewShowToolbar")->isChecked();
    FToolBar->setVisible(show);
    FAppHandler->Options().ShowToolbar = show;
}

void TMF::acOpenMainDocumentExecute() { OpenMainDocument(false); }

bool TMF::OpenMainDocument(bool AfterRun) {
    const QString path = Q(FAppHandler->GetMainDocumentPath());
    OpenDocumentError.clear();
    if (OpenDocument(path)) return true;
    QString text = QStringLiteral("Could not open ") + path + QStringLiteral(" in the desktop's application for it");
    text += OpenDocumentError.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + OpenDocumentError;
    FStatusPane->SetCaption(text);
    if (AfterRun) {
        // Shown below the run's report, so that it is still read after the
        // status bar has moved on. Not written into the report: the site's
        // mark recorded that file as the run left it, and a file changed
        // since is no longer the program's.
        ShowEraseWarnings(text);
    } else {
        ErrorMessage(text);
    }
    return false;
}

bool TMF::EditProjectOptions() {
    TQsProjectHandler* project = FAppHandler->ProjectHandler();
    if (!project) return false;
    TQsAppOptions& o = FAppHandler->Options();
    int page = o.CurrentProjectPath.empty() ? 0 : FCurrOptionPage;
    std::string mainDir = o.CurrentMainFileDir;
    if (!ShowProjectOptionsDialog(this, project->OptionsHandler(), page, mainDir)) return false;
    project->SetDirty(true);
    FCurrOptionPage = page;
    o.CurrentMainFileDir = mainDir;
    return true;
}

void TMF::acOptionsProjectPropertiesExecute() {
    if (EditProjectOptions()) UpdateActions();
}

void TMF::acOptionsSetAsDefaultExecute() {
    TQsProjectHandler* project = FAppHandler->ProjectHandler();
    if (!project) return;
    if (PlainQuestion(this, QStringLiteral("Message"),
                              QStringLiteral("Do you want to set as template for new projects?"),
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) != QMessageBox::Yes)
        return;
    TQsProjectOptionsHandler& tmpl = FAppHandler->AppOptionsHandler().TemplateHandler();
    project->OptionsHandler().AssignTo(tmpl);
    tmpl.ProjectOptions().Description.clear();
    tmpl.SetMainSourcePath(std::string());
}

void TMF::acOptionsViewerFontExecute() {
    TQsAppOptions& o = FAppHandler->Options();
    TFontColorDialog dialog(this, FReportViewer->font(), ColorFromStored(o.FontColor, palette()));
    dialog.setWindowTitle(QStringLiteral("Report viewer font"));
    if (dialog.exec() != QDialog::Accepted) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QFont font = dialog.SelectedFont();
    o.FontName = S(font.family());
    o.FontSize = font.pointSize() > 0 ? font.pointSize() : o.FontSize;
    FontStyleToFlags(FontStyleOf(font), o.FontBold, o.FontItalic, o.FontStrikeOut, o.FontUnderline);
    o.FontColor = ColorToStored(dialog.SelectedColor());
    ApplyViewerLook();
    FReportViewer->setFocus();
    QApplication::restoreOverrideCursor();
}

void TMF::acOptionsViewerColorExecute() {
    TQsAppOptions& o = FAppHandler->Options();
    const QColor c = QColorDialog::getColor(ColorFromStored(o.ViewerColor, palette()), this);
    if (!c.isValid()) return;
    o.ViewerColor = ColorToStored(c);
    ApplyViewerLook();
}

void TMF::acOptionsPreferencesExecute() {
    TQsAppOptions options = FAppHandler->AppOptions();
    if (!ShowPreferencesDialog(this, options)) return;
    FAppHandler->SetAppOptions(options);
    UpdateActions();
}

void TMF::acHelpContentsExecute() {
    if (!FAutoMode) ShowHelp(this, 1);
}

void TMF::acHelpBrowseVirelanExecute() {
    const QString site = InternetSetting(FAppHandler->AppOptionsHandler().Path(), "WebSite");
    if (site.isEmpty()) {
        Message(QStringLiteral("No web site address is configured."));
        return;
    }
    QString why;
    if (!OpenWithDesktop(site, &why))
        ErrorMessage(QStringLiteral("Could not open ") + site + QStringLiteral(": ") + why);
}

QString TMF::VersionPageUrl() const {
    return orl::VersionPageUrl(InternetSetting(FAppHandler->AppOptionsHandler().Path(), "VersionHost"));
}

void TMF::BackgroundVersionCheck() {
    const QString url = VersionPageUrl();
    if (url.isEmpty()) return;  // no host configured: no network call
    const QString own = Q(GetFileVersionText());
    // The result reaches the window on its own thread, and only while the
    // window still exists.
    const QPointer<TMF> window(this);
    QThread* thread = QThread::create([window, url, own] {
        const QString found = CheckForNewerVersion(url, own, false);
        if (found.isEmpty()) return;
        QMetaObject::invokeMethod(
            qApp,
            [window, found] {
                if (window) window->SetNewVersion(found);
            },
            Qt::QueuedConnection);
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void TMF::SetNewVersion(const QString& Version) { FNewVersion = Version; }

void TMF::ShowNewVersionNotice() {
    if (FNewVersion.isEmpty() || FAutoMode) return;
    const QString version = FNewVersion;
    FNewVersion.clear();
    const QString own = Q(GetFileVersionText());
    // A new major version is told from a minor one by the first character
    // of the two texts.
    if (!own.isEmpty() && version.at(0) != own.at(0)) {
        ShowNewVersionDialog(version, QStringLiteral("ORL"), QStringLiteral("Ortolane"));
    } else {
        PlainInformation(this, QStringLiteral("Information"),
                                 QStringLiteral("There is a newer version %1 available at our web site.\nYour current version is %2")
                                     .arg(version, own));
    }
}

void TMF::acCheckNewerVersionExecute() {
    const QString url = VersionPageUrl();
    const QString own = Q(GetFileVersionText());
    if (url.isEmpty()) {
        // No host configured: no network call, and the user is told why.
        Message(QStringLiteral("No version host is configured."));
        return;
    }
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        FNewVersion = CheckForNewerVersion(url, own, true);
    } catch (const std::exception& e) {
        PlainCritical(this, QStringLiteral("Error"), Q(e.what()));
        return;
    }
    if (!FNewVersion.isEmpty())
        ShowNewVersionNotice();
    else
        PlainInformation(this, QStringLiteral("Information"),
                                 QStringLiteral("Your version %1 is the current one").arg(own));
}

void TMF::acHelpAboutExecute() {
    const std::string& settings = FAppHandler->AppOptionsHandler().Path();
    ShowAboutBox(this, Q(GetLegalCopyright()), Q(GetProductTitle()), Q(GetFileVersionText()),
                 InternetSetting(settings, "WebSite"), InternetSetting(settings, "MailAddress"));
}

}  // namespace orl
