#include "gui/DMainFrm.h"
#include "gui/DMainFrm_Shared.h"
#include "foundation/GString.h"
#include "project/GivenFilePath.h"

#include <chrono>
#include <future>
#include <memory>

namespace orl {

using namespace mainfrm;


QStringList& AutoModeMessages() {
    static QStringList messages;
    return messages;
}

TMF::TMF(const TMainWindowStart& Start, QWidget* Parent) : QMainWindow(Parent), FStart(Start) {
    FAutoMode = Start.Arguments.size() >= 2 && Start.Arguments[1] == QStringLiteral("/AUTO");
    OpenDocument = [this](const QString& path) { return OpenWithDesktop(path, &OpenDocumentError); };
    // The engine reports from the worker: every report reaches the window by
    // a queued call, and of each kind only one call waits at a time, showing
    // the latest values when it runs. Reports come per parsed line and per
    // document; queued one by one they would bury the window's own events,
    // Stop among them, for seconds.
    auto pendingCount = std::make_shared<TPendingCount>();
    auto captions = std::make_shared<TLatest<std::pair<QString, QString>>>();
    TUpdateCaptionProc caption = [this, captions](const std::string& header, const std::string& module) {
        if (!captions->Put({Q(header), Q(module)})) return;
        QMetaObject::invokeMethod(
            this,
            [this, captions] {
                const auto [h, m] = captions->Take();
                WMUpdateCaption(h, m);
            },
            Qt::QueuedConnection);
    };
    TUpdateCounterProc counter = [this, pendingCount](int current, int delta) {
        if (!pendingCount->Put(current, delta)) return;
        QMetaObject::invokeMethod(
            this,
            [this, pendingCount] {
                const auto [c, d] = pendingCount->Take();
                WMUpdateCounter(c, d);
            },
            Qt::QueuedConnection);
    };
    auto docCounts = std::make_shared<TLatest<std::array<int, 3>>>();
    TUpdateExtCounterProc extCounter = [this, docCounts](int done, int queued, int msLeft) {
        if (!docCounts->Put({done, queued, msLeft})) return;
        QMetaObject::invokeMethod(
            this,
            [this, docCounts] {
                const auto [d, q, ms] = docCounts->Take();
                WMUpdateDocCounter(d, q);
                WMUpdateTimeLeft(ms);
            },
            Qt::QueuedConnection);
    };
    FAppHandler = std::make_unique<TQsAppHandler>(caption, counter, extCounter, Start.SettingsPath);
    SetOrderPageAddress(InternetSetting(FAppHandler->AppOptionsHandler().Path(), "OrderPage"));
    // The outcome is shown as soon as the worker knows it; the worker then
    // frees the run's memory while the window is already showing the report.
    FAppHandler->RunResultReady = [this] {
        QMetaObject::invokeMethod(this, [this, serial = FRunSerial] { ShowRunResult(serial); }, Qt::QueuedConnection);
    };
    FAppHandler->SwitchCaptions = [this](bool docWriting) {
        QMetaObject::invokeMethod(this, [this, docWriting] { SwitchCaptions(docWriting); }, Qt::QueuedConnection);
    };
    // Unattended runs erase as the console program does; otherwise the
    // project's AskBeforeErase asks on the window's thread while the worker waits.
    if (!FAutoMode)
        FAppHandler->EraseQuestion = [this](const std::string& dir) { return AskEraseOnWindowThread(dir); };
    // One run at a time hands its old site over, from the worker thread.
    if (Start.OldSiteEraser != nullptr) FAppHandler->OldSiteHandOver = Start.OldSiteEraser->HandOver();

    setWindowIcon(ProgramIcon());
    QFont font = this->font();
    font.setPixelSize(12);
    setFont(font);
    setMinimumSize(630, 460);

    CreateMenus();
    CreateReportViewer();
    CreateStatusBar();

    const TQsAppOptions& o = FAppHandler->Options();
    // The settings give the size (corrected against the display when read);
    // an unset position centres the window on the display.
    const int width = o.Width > 0 ? o.Width : 848, height = o.Height > 0 ? o.Height : 636;
    resize(width, height);
    if (o.Left == -1 || o.Top == -1) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            move(area.x() + (area.width() - frameGeometry().width()) / 2,
                 area.y() + (area.height() - frameGeometry().height()) / 2);
        }
    } else {
        move(o.Left, o.Top);
    }

    const std::vector<std::string> stored = FAppHandler->MRU();
    for (auto it = stored.rbegin(); it != stored.rend(); ++it) AddToReopenMenu(Q(*it));

    FToolBar->setVisible(o.ShowToolbar);
    Action("acViewShowToolbar")->setChecked(o.ShowToolbar);
    ApplyViewerLook();
    UpdateCaption();
    UpdateActions();
}

bool TMF::AbandonRun() {
    if (FRun == nullptr || FWorker) return false;
    const bool finished = FRun->Abandon();
    delete FRun;
    FRun = nullptr;
    return finished;
}

TMF::~TMF() {
    FClosing = true;
    if (FWorker) {
        CancelRequested = true;
        FWorker->wait();
        // Its end is not served any more (AfterRun): the thread goes here.
        delete FWorker;
        FWorker = nullptr;
    }
    if (FRun) FRun->Abandon();
    // A run ended with the window: its busy cursor goes with it.
    if (FBuilding) QApplication::restoreOverrideCursor();
    KeepWindowState();
}

void TMF::KeepWindowState() {
    // The position as move() takes it (the frame's), the size of the client area.
    const QRect g = geometry();
    FAppHandler->Left = pos().x();
    FAppHandler->Top = pos().y();
    FAppHandler->Height = g.height();
    FAppHandler->Width = g.width();
    std::vector<std::string> mru;
    for (const QString& p : ReopenPaths()) mru.push_back(S(p));
    FAppHandler->MRU() = mru;
}

std::string TMF::SaveSettings() {
    KeepWindowState();
    return FAppHandler->SaveSettings();
}

void TMF::showEvent(QShowEvent* Event) {
    QMainWindow::showEvent(Event);
    if (FStarted) return;
    FStarted = true;
    StartUp();
}

void TMF::StartUp() {
    TQsAppOptions& o = FAppHandler->Options();
    const QStringList& args = FStart.Arguments;
    auto open = [this](const QString& path) {
        try {
            FAppHandler->OpenProject(S(path));
        } catch (const std::exception& e) {
            ErrorMessage(Q(e.what()));
        }
        LoadStatusReport();
        ShowSettingWarnings();
    };
    if (!args.isEmpty()) {
        // A file named with a "/" after it ("P.orp/") is that file, as the
        // console takes it, not one that cannot be found.
        QString given = args[0];
        while (given.size() > 1 && given.endsWith(QLatin1Char('/'))) given.chop(1);
        // A folder is a library: its project is made (or opened) and run.
        const bool folder = QFileInfo(given).isDir();
        if (QFileInfo(given).isFile() || folder) {
            // A "\\" in the file's own path is part of a name here, and the
            // project would read it as a delimiter: refused, as the console does.
            // A file that is no project file is a source, documented by a new
            // project (never written over it), as the console documents it.
            const char* kind = IsProjectFileName(S(given)) ? "project" : "source";
            const std::string misread = folder ? std::string() : WhyNotAFileAsGiven(kind, S(given));
            if (folder)
                OpenLibraryFolder(QFileInfo(given).absoluteFilePath());
            else if (!misread.empty())
                ErrorMessage(Q(misread));
            else
                open(QFileInfo(given).absoluteFilePath());
            if (FAutoMode) {
                QTimer::singleShot(1000, this, [this] {
                    if (!FAppHandler->GetActiveProject()) {
                        FExitCode = 1;
                        QApplication::exit(FExitCode);
                        return;
                    }
                    acBuildRunExecute();
                });
            }
        } else if (FAutoMode) {
            // Nothing to run: say so and end, instead of waiting for a user.
            // A pipe or a device is there, and is named as what it is.
            const std::string why = WhyNotAnOpenableFile("project", S(QFileInfo(given).absoluteFilePath()));
            ErrorMessage(why.empty() ? QStringLiteral("Cannot find ") + Q(ControlCharsAsHex(S(args[0]))) : Q(why));
            FExitCode = 1;
            QTimer::singleShot(0, this, [] { QApplication::exit(1); });
        }
    } else if (o.LoadLastProject && !o.CurrentProjectPath.empty() && QFileInfo(Q(o.CurrentProjectPath)).isFile()) {
        open(Q(o.CurrentProjectPath));
    }
    if (o.InformNewVersions && !FAutoMode) BackgroundVersionCheck();
    UpdateCaption();
    UpdateActions();
}

void TMF::Message(const QString& Text, const QString& Title) {
    if (FAutoMode) {
        // Unattended: no box may wait for a user.
        AutoModeMessages().append(Text);
        std::fprintf(stderr, "%s\n", Text.toLocal8Bit().constData());
        return;
    }
    if (Title == QStringLiteral("Application Error"))
        PlainCritical(this, Title, Text);
    else
        PlainInformation(this, Title, Text);
}

void TMF::ErrorMessage(const QString& Text) {
    if (FAutoMode) {
        Message(Text);
        return;
    }
    PlainCritical(this, QStringLiteral("ORL"), Text);
}

void TMF::LoadStatusReport() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FReportViewer->clear();
    FReportOpen = false;
    try {
        QFile file(Q(FAppHandler->GetStatusReportPath()));
        if (FAppHandler->GetActiveProject() && file.open(QIODevice::ReadOnly)) {
            FReportViewer->setPlainText(QString::fromUtf8(file.readAll()));
            FReportOpen = true;
            FReportViewer->setFocus();
        }
    } catch (...) {
        FReportViewer->clear();
        FReportOpen = false;
    }
    ApplyViewerLook();
    QApplication::restoreOverrideCursor();
}

void TMF::UpdateCaption() {
    QString title = Q(GetProductTitle());
    if (FAppHandler->GetActiveProject()) {
        const std::string& path = FAppHandler->Options().CurrentProjectPath;
        title += path.empty() ? QStringLiteral(" - ") + NoName : QStringLiteral(" - ") + Q(path);
    }
    setWindowTitle(title);
}

bool TMF::ReportViewerActive() const { return FReportOpen && FReportViewer->hasFocus(); }

void TMF::UpdateActions() {
    ShowNewVersionNotice();
    const bool B = FBuilding;
    const bool P = FAppHandler->GetActiveProject();
    for (const char* name : {"acFileExit", "acFileNewProject", "acFileOpenProject", "acFileDocumentFolder",
                             "acFilePrinterSetup", "acEditCopy", "acEditSelectAll", "acOptionsViewerFont",
                             "acOptionsViewerColor", "acViewShowToolbar", "acOptionsPreferences", "acHelpContents",
                             "acHelpBrowseVirelan", "acHelpAbout"})
        Action(name)->setEnabled(!B);
    // An empty submenu is never popped up: once shown empty, its popup
    // would not show the items added later in the session.
    FReopenMenuItem->menuAction()->setEnabled(!B && !ReopenPaths().isEmpty());
    for (QAction* a : FReopenActions) a->setEnabled(!B);
    for (const char* name : {"acFileCloseProject", "acFileSaveAs", "acOptionsProjectProperties", "acOptionsSetAsDefault"})
        Action(name)->setEnabled(P && !B);
    Action("acFileSaveProject")->setEnabled(P && FAppHandler->ProjectHandler()->Dirty() && !B);
    Action("acFilePrint")->setEnabled(!B && FReportOpen);
    if (ReportViewerActive()) {
        Action("acEditSelectAll")->setEnabled(!B && FReportViewer->blockCount() > 0 && !FReportViewer->document()->isEmpty());
        Action("acEditCopy")->setEnabled(!B && FReportViewer->textCursor().hasSelection());
    }
    Action("acBuildRun")->setEnabled(P && !B && !FAppHandler->ProjectHandler()->OptionsHandler().MainSourcePath().empty());
    // Once asked to stop, or once the run's outcome is shown, there is
    // nothing left to stop.
    Action("acBuildStop")->setEnabled(B && !FStopRequested && !FResultShown);
    Action("acCheckNewerVersion")->setEnabled(true);
    // Enabling never fails: a project that names no main document only
    // leaves the command disabled.
    bool mainDoc = false;
    if (P && !B) {
        try {
            mainDoc = std::filesystem::is_regular_file(FAppHandler->GetMainDocumentPath());
        } catch (...) {
            mainDoc = false;
        }
    }
    Action("acOpenMainDocument")->setEnabled(mainDoc);
    ApplyViewerLook();
}

void TMF::ShowSettingWarnings() {
    const TQsProjectHandler* project = FAppHandler->ProjectHandler();
    if (!project) return;
    const std::vector<std::string> warnings = project->SettingWarnings();
    if (warnings.empty()) return;
    std::vector<std::string> lines;
    for (const std::string& w : warnings) {
        if (FAutoMode) std::fprintf(stderr, "Warning: %s\n", w.c_str());
        std::vector<std::string> wrapped;
        WrapReportText(wrapped, w, 72);
        for (std::size_t i = 0; i < wrapped.size(); ++i) lines.push_back((i == 0 ? "Warning: " : "         ") + wrapped[i]);
    }
    if (!project->OptionsHandler().SettingWarnings().empty()) {
        lines.push_back("");
        WrapReportText(lines,
                       "AutoSave leaves the project file as it is until its options are changed or it is saved "
                       "(File > Save): then the values used are written in their place.",
                       81);
    }
    QString block;
    for (const std::string& l : lines) block += Q(l) + '\n';
    const QString report = FReportViewer->toPlainText();
    FReportViewer->setPlainText(report.isEmpty() ? block : block + '\n' + report);
    FStatusPane->SetCaption(QStringLiteral("The project holds values that are not understood: see the warnings"));
}

bool TMF::CheckSaveChanges(bool AllowAutoSave) {
    TQsProjectHandler* project = FAppHandler->ProjectHandler();
    if (!project || !project->Dirty()) return true;
    // A project never saved whose Save As is cancelled stays unsaved: the
    // command that asked does not go on to lose it.
    if (AllowAutoSave && FAppHandler->Options().AutoSave) {
        acFileSaveProjectExecute();
        return !project->Dirty();
    }
    if (FAutoMode) {
        // No one to ask: keep the file as it is.
        project->SetDirty(false);
        return true;
    }
    const std::string& path = FAppHandler->Options().CurrentProjectPath;
    const auto answer = PlainQuestion(
        this, QStringLiteral("Confirm"), QStringLiteral("Want to save changes to ") + (path.empty() ? NoName : Q(path)),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes) {
        acFileSaveProjectExecute();
        return !project->Dirty();
    }
    if (answer == QMessageBox::No) {
        project->SetDirty(false);
        return true;
    }
    return false;
}

void TMF::AddToReopenMenu(const QString& Path) {
    QStringList paths = ReopenPaths();
    int found = -1;
    for (int i = 0; i < paths.size(); ++i)
        if (paths[i] == Path) found = i;  // p.orp and P.orp are two projects
    if (found >= 0) {
        paths.move(found, 0);
    } else {
        if (paths.size() >= MaxReopenItems) paths.removeLast();
        paths.prepend(Path);
    }
    for (int k = 0; k < MaxReopenItems; ++k) {
        QAction* a = FReopenActions[k];
        if (k < paths.size()) {
            const QString prefix = k < 9 ? QStringLiteral("&%1").arg(k + 1) : QStringLiteral("1&0");
            // A "&" of the path is shown as itself, not as the mark of a key.
            a->setText(prefix + ' ' + QString(paths[k]).replace('&', QStringLiteral("&&")));
            a->setData(paths[k]);
            a->setVisible(true);
        } else {
            a->setText(QString());
            a->setData(QVariant());
            a->setVisible(false);
        }
    }
    FReopenMenuItem->menuAction()->setEnabled(!FBuilding && !paths.isEmpty());
}

QString TMF::PathFromReopenCaption(const QString& Caption) {
    return Caption.mid(3).trimmed().replace(QStringLiteral("&&"), QStringLiteral("&"));
}

QStringList TMF::ReopenPaths() const {
    QStringList paths;
    for (QAction* a : FReopenActions)
        if (a->isVisible() && !a->text().isEmpty()) paths.append(PathFromReopenCaption(a->text()));
    return paths;
}

// --- The run -----------------------------------------------------------------

void TMF::acBuildRunExecute() {
    if (FBuilding) return;
    FBuilding = true;
    // A new run, not stopped, whose outcome is not shown yet: Stop is on.
    ++FRunSerial;
    FResultShown = false;
    FEraseWarnings.clear();
    FAppHandler->SetSaveError(std::string());
    FStopRequested = false;
    CancelRequested = false;
    FReportViewer->clear();
    FReportOpen = false;
    auto notStarted = [this] {
        FBuilding = false;
        UpdateActions();
        FStatusPane->SetCaption(QStringLiteral("-"));
    };
    bool saved = false;
    try {
        saved = CheckSaveChanges(true);
    } catch (const std::exception& e) {
        // A project file that cannot be written: shown as any failure of a
        // command (unattended: said, and the program ends), and the window
        // is idle again, not left running nothing.
        notStarted();
        if (!FAutoMode) throw;
        Message(Q(e.what()));
        QApplication::exit(FExitCode = 1);
        return;
    }
    if (!saved || !FAppHandler->GetActiveProject()) {
        notStarted();
        if (FAutoMode) QApplication::exit(FExitCode = 1);
        return;
    }
    UpdateActions();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    TQsProjectHandler& project = *FAppHandler->ProjectHandler();
    try {
        if (FAppHandler->Options().AutoSave)
            project.Save(false);
        else
            project.SetDirty(true);
    } catch (const std::exception& e) {
        // A project file that cannot be written does not stop the run; it
        // is told with the run's outcome.
        FAppHandler->SetSaveError(e.what());
    }
    // The run counts its lines from 0, whatever the last run left.
    FParserPosPane->SetProgress(0, 0);
    if (!FStart.RunProgram.isEmpty()) {
        StartRunProcess();
        return;
    }
    FWorker = QThread::create([this] {
        try {
            FAppHandler->BuildProject();
        } catch (...) {
            // LastError holds the message; the window reads only that.
        }
    });
    connect(FWorker, &QThread::finished, this, &TMF::AfterRun, Qt::QueuedConnection);
    FWorker->start();
}

void TMF::StartRunProcess() {
    FRun = new TRunParent(this);
    FRun->AskErase = [this](const std::string& OutputDir) {
        return PlainQuestion(this, QStringLiteral("Message"), EraseQuestion(OutputDir),
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    connect(FRun, &TRunParent::Caption, this, &TMF::WMUpdateCaption);
    connect(FRun, &TRunParent::Counter, this, &TMF::WMUpdateCounter);
    connect(FRun, &TRunParent::DocCounter, this, [this](int Done, int Queued, int TimeLeft) {
        WMUpdateDocCounter(Done, Queued);
        WMUpdateTimeLeft(TimeLeft);
    });
    connect(FRun, &TRunParent::CaptionsSwitched, this, &TMF::SwitchCaptions);
    connect(FRun, &TRunParent::EraseWarnings, this, &TMF::AddEraseWarnings);
    connect(FRun, &TRunParent::Reported, this, [this](const std::string& Error) {
        FAppHandler->SetLastError(Error);
        if (Error.empty()) {
            // A successful run saves the project when auto-save is on.
            try {
                if (FAppHandler->Options().AutoSave) FAppHandler->AutoSaveProject();
            } catch (const std::exception& e) {
                FAppHandler->SetSaveError(e.what());
            }
        }
        ShowRunResult(FRunSerial);
    });
    connect(FRun, &TRunParent::Ended, this, [this](const QString& Failure) {
        if (!Failure.isEmpty()) {
            // Ended without telling its outcome: the report says how it ended.
            const std::string error = S(Failure);
            FAppHandler->SetLastError(error);
            try {
                FAppHandler->ProjectHandler()->WriteStatusReport(error);
            } catch (...) {
                // The message box still says it.
            }
        }
        FRun->deleteLater();
        FRun = nullptr;
        AfterRun();
    });
    FRun->Start(FStart.RunProgram, *FAppHandler->ProjectHandler(),
                {FAppHandler->AppOptionsHandler().Path(), FAppHandler->Options().ChmCompilerPath, !FAutoMode});
}

void TMF::AfterRun() {
    if (FWorker) {
        FWorker->wait();
        FWorker->deleteLater();
        FWorker = nullptr;
        // A run in this process: what its erases could not do so far.
        try {
            // One block, each failure once.
            std::string report = FAppHandler->ProjectHandler()->TakeOldSiteEraseReport();
            if (!report.empty() && report.back() != '\n') report += '\n';
            if (FStart.OldSiteEraser != nullptr) report += FStart.OldSiteEraser->TakeFailures();
            AddEraseWarnings(report);
        } catch (...) {
        }
    }
    // What the run freed goes back to the system: the idle window is about
    // as small as before the run.
    ::malloc_trim(0);
    ShowRunResult(FRunSerial);
    FBuilding = false;
    UpdateActions();
    FStatusPane->SetCaption(QStringLiteral("-"));
    FStatusPane->repaint();
    QApplication::restoreOverrideCursor();
    FRunEnded = true;
    emit RunFinished();
    if (FAutoMode && !FResultBoxOpen) QApplication::exit(FExitCode);
}

void TMF::AddEraseWarnings(const std::string& Report) {
    QString block = Q(OldSiteEraseReport({Report}, "  "));
    if (block.isEmpty()) return;
    block.chop(1);  // its last line break
    FEraseWarnings += (FEraseWarnings.isEmpty() ? QString() : QStringLiteral("\n")) + block;
    // Shown at once when the report is already; else with it.
    if (FResultShown) ShowEraseWarnings(block);
}

void TMF::ShowEraseWarnings(const QString& Text) {
    if (Text.isEmpty()) return;
    // One empty line between the report and what follows it.
    const QString shown = FReportViewer->toPlainText();
    FReportViewer->appendPlainText(shown.isEmpty() || shown.endsWith('\n') ? Text : QStringLiteral("\n") + Text);
}

void TMF::ShowRunResult(unsigned RunSerial) {
    // Once per run: as soon as the worker has the outcome, or at its end.
    if (RunSerial != FRunSerial || FResultShown) return;
    FResultShown = true;
    // The outcome may be shown while the worker still frees the run: the
    // status bar no longer tells of a step, and Stop is off.
    FStatusPane->SetCaption(QStringLiteral("-"));
    FStatusPane->repaint();
    UpdateActions();
    try {
        LoadStatusReport();
        ShowEraseWarnings(FEraseWarnings);
        if (const std::string& error = FAppHandler->LastError(); !error.empty()) {
            ShowFailure(error);
            return;
        }
        // The site is made, but the project file is as it was: told as a
        // failure is.
        if (const std::string& unsaved = FAppHandler->SaveError(); !unsaved.empty()) ShowFailure(unsaved);
        if (!FAutoMode && FAppHandler->ProjectHandler()->OptionsHandler().ProjectOptions().OpenInApp)
            OpenMainDocument(true);
    } catch (const std::exception& e) {
        Message(Q(e.what()), QStringLiteral("Application Error"));
    }
}

void TMF::ShowFailure(const std::string& Text) {
    FExitCode = 1;
    // Unattended too, a failure shows its box (and says it on standard
    // error); the program ends once the box is confirmed.
    if (FAutoMode) Message(Q(Text));
    FResultBoxOpen = true;
    PlainCritical(this, QStringLiteral("ORL"), Q(Text));
    FResultBoxOpen = false;
    if (FAutoMode && FRunEnded) QApplication::exit(FExitCode);
}

void TMF::acBuildStopExecute() {
    // The engine resets its flag when it stops: the window keeps its own.
    FStopRequested = true;
    CancelRequested = true;
    if (FRun) FRun->Stop();
    UpdateActions();
}

bool TMF::AskEraseOnWindowThread(const std::string& OutputDir) {
    const QString text = EraseQuestion(OutputDir);
    // Asked on the window's thread; the run waits for the answer, or for the
    // window to close, which waits for the run: a window closed meanwhile
    // never asks, and the run is told No.
    auto answer = std::make_shared<std::promise<bool>>();
    std::future<bool> answered = answer->get_future();
    QMetaObject::invokeMethod(
        this,
        [this, text, answer] {
            answer->set_value(!FClosing.load() &&
                              PlainQuestion(this, QStringLiteral("Message"), text,
                                            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes);
        },
        Qt::QueuedConnection);
    while (answered.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        if (FClosing.load()) return false;
    return answered.get();
}

void TMF::SwitchCaptions(bool DocWriting) {
    FParserPosPane->Reset();
    FParserPosPane->SetNormalMode(DocWriting);
    if (DocWriting) {
        FParserPosPane->SetCaption(QString(29, ' '));
        QMetaObject::invokeMethod(this, [this] { WMUpdateDocCounter(0, 0); }, Qt::QueuedConnection);
        FElapsedTimePane->SetAlignment(Qt::AlignLeft);
        FElapsedTimePane->SetCaption(QStringLiteral(" Estimated time left: -"));
    } else {
        FParserPosPane->SetCaption(QStringLiteral("Line:          Total:"));
        FParserPosPane->repaint();
        FElapsedTimePane->SetAlignment(Qt::AlignHCenter);
        FElapsedTimePane->SetCaption(Q(GetLegalCopyright()));
    }
}

void TMF::WMUpdateCaption(const QString& Header, const QString& ModuleName) {
    FStatusPane->SetCaption(Header + ModuleName);
    FStatusPane->repaint();
}

void TMF::WMUpdateCounter(int Current, int Delta) {
    FParserPosPane->SetProgress(Current, FParserPosPane->Total() + Delta);
    FParserPosPane->DrawStatus();
}

void TMF::WMUpdateDocCounter(int Done, int Queued) {
    FParserPosPane->SetProgress(Done, Queued);
    FParserPosPane->DrawNormal();
}

void TMF::WMUpdateTimeLeft(int Milliseconds) {
    if (Milliseconds <= 0) return;
    FElapsedTimePane->SetCaption(QStringLiteral(" Estimated time left: ") + Q(SecondsToClock(Milliseconds / 1000)));
}

// --- Window events -------------------------------------------------------------

void TMF::closeEvent(QCloseEvent* Event) {
    if (FBuilding) {
        Event->ignore();
        return;
    }
    bool ok = false;
    try {
        ok = CheckSaveChanges(false);
    } catch (const std::exception& e) {
        Message(Q(e.what()), QStringLiteral("Application Error"));
    }
    if (ok)
        Event->accept();
    else
        Event->ignore();
}

void TMF::resizeEvent(QResizeEvent* Event) { QMainWindow::resizeEvent(Event); }

void TMF::mouseReleaseEvent(QMouseEvent* Event) {
    QMainWindow::mouseReleaseEvent(Event);
    // Only a click on the window's own surface, outside every control.
    if (!FBuilding && childAt(Event->position().toPoint()) == nullptr) acHelpAboutExecute();
}

// --- Commands ------------------------------------------------------------------

}  // namespace orl
