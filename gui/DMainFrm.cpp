#include "gui/DMainFrm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>
#include <utility>

#include <malloc.h>
#include <signal.h>

#include "analysis/PProgress.h"
#include "docwriter/NUtils.h"
#include "foundation/Exceptions.h"
#include "foundation/GVcl.h"
#include "foundation/MemIniFile.h"
#include "foundation/Virelan.AppInfo.h"
#include "gui/DProjOpt.h"
#include "gui/DRunChild.h"
#include "gui/DRunParent.h"
#include "gui/GFont.h"
#include "gui/GDesktopOpen.h"
#include "gui/GHelp.h"
#include "gui/GStatusPane.h"
#include "gui/NOptDlg.h"
#include "gui/PLineCounter.h"
#include "gui/Virelan.AboutDialog.h"
#include "gui/Virelan.NewVersionDialog.h"
#include "gui/Virelan.VersionChecker.h"
#include "foundation/WindowsPath.h"
#include "project/FolderEraser.h"
#include "project/SiteMark.h"
#include "project/StatusWrap.h"

namespace orl {

namespace {

// The question before an old site is erased: what goes is what its mark
// lists, the files of the earlier runs, and nothing else of the folder.
QString EraseQuestion(const std::string& OutputDir) {
    TSitePaths listed;
    (void)ReadSiteMark(ToNativePath(OutputDir), listed);
    const auto folders = static_cast<long long>(
        std::count_if(listed.begin(), listed.end(), [](const std::string& p) { return p.back() == '/'; }));
    const long long files = static_cast<long long>(listed.size()) - folders;
    auto count = [](long long n, const char* one, const char* many) {
        return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
    };
    QString what = count(files, "file", "files");
    if (folders > 0) what += QStringLiteral(" and ") + count(folders, "folder", "folders");
    return QStringLiteral("Erase the files of the earlier run in ") + QString::fromStdString(OutputDir) +
           QStringLiteral("?\n\nThe list of that run (") + QLatin1String(kSiteMarkName) + QStringLiteral(") names ") +
           what + QStringLiteral(": only those are erased, when the new site is complete. Anything else in the "
                                 "folder stays.");
}

constexpr int MaxReopenItems = 10;
const QString NoName = QStringLiteral("[noname]");

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Stored colours: a system colour (high byte 0xFF, or a negative number) maps
// to the nearest palette role; any other value is 0x00BBGGRR.
QColor ColorFromStored(std::int32_t Value, const QPalette& Palette) {
    const std::uint32_t v = static_cast<std::uint32_t>(Value);
    if ((v & 0xFF000000u) != 0) {
        switch (v & 0xFFu) {
            case 5: return Palette.color(QPalette::Base);          // window
            case 8: return Palette.color(QPalette::Text);          // window text
            case 15: return Palette.color(QPalette::Button);       // button face
            case 13: return Palette.color(QPalette::Highlight);    // highlight
            case 23: return Palette.color(QPalette::ToolTipText);  // info text
            case 24: return Palette.color(QPalette::ToolTipBase);  // info background
            default: return Palette.color(QPalette::Base);
        }
    }
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

std::int32_t ColorToStored(const QColor& C) { return C.red() | (C.green() << 8) | (C.blue() << 16); }

// The settings of the program's own that orl.ini keeps beside the shared ones.
QString InternetSetting(const std::string& SettingsPath, const char* Key) {
    try {
        TMemIniFile ini(SettingsPath);
        return Q(ini.ReadString("Internet", Key, std::string()));
    } catch (const std::exception&) {
        return QString();
    }
}

// The latest of a kind of report, handed from the worker to the window.
template <class T>
class TLatest {
public:
    // True when no call for it waits yet (the caller queues one).
    bool Put(T Value) {
        std::lock_guard lock(FLock);
        FValue = std::move(Value);
        const bool first = !FPending;
        FPending = true;
        return first;
    }
    T Take() {
        std::lock_guard lock(FLock);
        FPending = false;
        return FValue;
    }

private:
    std::mutex FLock;
    T FValue{};
    bool FPending = false;
};

// Parse progress handed from the worker to the window: the latest current
// line and the sum of the deltas since the window last took them.
class TPendingCount {
public:
    // True when no call for it waits yet (the caller queues one).
    bool Put(int Current, int Delta) {
        std::lock_guard lock(FLock);
        FCurrent = Current;
        FDelta += Delta;
        const bool first = !FPending;
        FPending = true;
        return first;
    }
    std::pair<int, int> Take() {
        std::lock_guard lock(FLock);
        FPending = false;
        return {FCurrent, std::exchange(FDelta, 0)};
    }

private:
    std::mutex FLock;
    int FCurrent = 0;
    int FDelta = 0;
    bool FPending = false;
};

}  // namespace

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

TMF::~TMF() {
    if (FWorker) {
        CancelRequested = true;
        FWorker->wait();
    }
    if (FRun) FRun->Abandon();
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

QAction* TMF::Action(const QString& Name) const {
    auto it = FActions.find(Name);
    return it == FActions.end() ? nullptr : it->second;
}

int TMF::HelpContextOf(const QString& Name) {
    static const std::map<QString, int> contexts = {
        {"acFileNewProject", 5},       {"acFileOpenProject", 5},      {"acFileSaveProject", 5},
        {"acFileDocumentFolder", 5},
        {"acFileSaveAs", 5},           {"acFileCloseProject", 5},     {"acFilePrint", 5},
        {"acFilePrinterSetup", 5},     {"acFileExit", 5},             {"acEditCopy", 44},
        {"acEditSelectAll", 44},       {"acViewShowToolbar", 51},     {"acBuildRun", 7},
        {"acBuildStop", 7},            {"acOpenMainDocument", 7},     {"acOptionsProjectProperties", 9},
        {"acOptionsSetAsDefault", 9},  {"acOptionsViewerFont", 9},    {"acOptionsViewerColor", 9},
        {"acOptionsPreferences", 9},   {"acHelpContents", 8},         {"acHelpBrowseVirelan", 8},
        {"acCheckNewerVersion", 0},    {"acHelpAbout", 8}};
    if (Name.startsWith(QStringLiteral("Action"))) return 5;  // the reopen commands
    const auto it = contexts.find(Name);
    return it == contexts.end() ? 0 : it->second;
}

QAction* TMF::MakeAction(const QString& Name, const QString& Caption, const QKeySequence& Shortcut,
                         void (TMF::*Handler)()) {
    auto* action = new QAction(Caption, this);
    action->setObjectName(Name);
    action->setProperty("HelpContext", HelpContextOf(Name));
    if (!Shortcut.isEmpty()) action->setShortcut(Shortcut);
    connect(action, &QAction::triggered, this, [this, Handler, action] {
        FCurrentAction = action;
        // A waiting new-version notice comes first, then the command; an
        // error nothing else caught ends in one box.
        if (!FNewVersion.isEmpty() && !FAutoMode) {
            const QString v = FNewVersion;
            FNewVersion.clear();
            ShowNewVersionDialog(v, QStringLiteral("ORL"), Q(GetExeName()));
        }
        try {
            (this->*Handler)();
        } catch (const std::exception& e) {
            if (*e.what()) Message(Q(e.what()), QStringLiteral("Application Error"));
        }
    });
    FActions[Name] = action;
    return action;
}

void TMF::CreateMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* aNew = MakeAction("acFileNewProject", "&New Project", QKeySequence("Ctrl+N"), &TMF::acFileNewProjectExecute);
    aNew->setToolTip("New Project");
    QAction* aOpen = MakeAction("acFileOpenProject", "&Open...", QKeySequence("Ctrl+O"), &TMF::acFileOpenProjectAccept);
    aOpen->setToolTip("Open");
    aOpen->setStatusTip("Opens an existing file");
    file->addAction(aNew);
    file->addAction(aOpen);
    QAction* aFolder = MakeAction("acFileDocumentFolder", "Document &Folder...", QKeySequence(),
                                  &TMF::acFileDocumentFolderAccept);
    aFolder->setStatusTip("Documents every unit of a folder and its subfolders");
    file->addAction(aFolder);
    FReopenMenuItem = file->addMenu(QStringLiteral("&Reopen"));
    for (int i = 0; i < MaxReopenItems; ++i) {
        FReopenActions[i] = MakeAction(QStringLiteral("Action%1").arg(i + 1), QString(), QKeySequence(),
                                       &TMF::acFileReopenProjectExecute);
        FReopenActions[i]->setVisible(false);
        FReopenMenuItem->addAction(FReopenActions[i]);
    }
    file->addSeparator();
    QAction* aSave = MakeAction("acFileSaveProject", "&Save", QKeySequence("Ctrl+S"), &TMF::acFileSaveProjectExecute);
    aSave->setToolTip("Save Project");
    file->addAction(aSave);
    QAction* aSaveAs = MakeAction("acFileSaveAs", "Save &As...", QKeySequence(), &TMF::acFileSaveAsAccept);
    aSaveAs->setToolTip("Save As");
    aSaveAs->setStatusTip("Saves the active file with a new name");
    file->addAction(aSaveAs);
    file->addSeparator();
    file->addAction(MakeAction("acFileCloseProject", "&Close", QKeySequence(), &TMF::acFileCloseProjectExecute));
    file->addSeparator();
    QAction* aPrint = MakeAction("acFilePrint", "&Print", QKeySequence("Ctrl+P"), &TMF::acFilePrintExecute);
    aPrint->setToolTip("Print");
    file->addAction(aPrint);
    file->addAction(MakeAction("acFilePrinterSetup", "Pr&inter Setup...", QKeySequence(), &TMF::acFilePrinterSetupExecute));
    file->addSeparator();
    QAction* aExit = MakeAction("acFileExit", "&Exit", QKeySequence(QStringLiteral("Ctrl+Q")), &TMF::acFileExitExecute);
    aExit->setToolTip("Exit");
    file->addAction(aExit);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addAction(MakeAction("acEditCopy", "&Copy", QKeySequence("Ctrl+C"), &TMF::acEditCopyExecute));
    edit->addAction(MakeAction("acEditSelectAll", "Select &All", QKeySequence("Ctrl+A"), &TMF::acEditSelectAllExecute));

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    QAction* aToolbar = MakeAction("acViewShowToolbar", "Sh&ow Toolbar", QKeySequence(), &TMF::acViewShowToolbarExecute);
    aToolbar->setCheckable(true);
    view->addAction(aToolbar);
    view->addSeparator();

    QMenu* gen = menuBar()->addMenu(QStringLiteral("&Generate"));
    QAction* aRun = MakeAction("acBuildRun", "&Run", QKeySequence("Ctrl+R"), &TMF::acBuildRunExecute);
    aRun->setToolTip("Run");
    QAction* aStop = MakeAction("acBuildStop", "&Stop", QKeySequence(), &TMF::acBuildStopExecute);
    aStop->setToolTip("Stop");
    aStop->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(QStringLiteral("Ctrl+."))});
    gen->addAction(aRun);
    gen->addAction(aStop);
    gen->addSeparator();
    gen->addAction(MakeAction("acOpenMainDocument", "&Open main document", QKeySequence(), &TMF::acOpenMainDocumentExecute));

    QMenu* opt = menuBar()->addMenu(QStringLiteral("&Options"));
    QAction* aProps = MakeAction("acOptionsProjectProperties", "&Project Properties...", QKeySequence(Qt::Key_F11),
                                 &TMF::acOptionsProjectPropertiesExecute);
    aProps->setToolTip("Project Properties");
    opt->addAction(aProps);
    opt->addAction(MakeAction("acOptionsSetAsDefault", "&Set as default for new projects", QKeySequence(),
                              &TMF::acOptionsSetAsDefaultExecute));
    opt->addSeparator();
    QAction* aFont = MakeAction("acOptionsViewerFont", "&Report viewer font...", QKeySequence(), &TMF::acOptionsViewerFontExecute);
    aFont->setToolTip("Report Viewer Font");
    QAction* aColor = MakeAction("acOptionsViewerColor", "R&eport viewer color...", QKeySequence(), &TMF::acOptionsViewerColorExecute);
    aColor->setToolTip("Report Viewer Color");
    opt->addAction(aFont);
    opt->addAction(aColor);
    opt->addSeparator();
    QAction* aPrefs = MakeAction("acOptionsPreferences", "Pre&ferences...", QKeySequence(Qt::Key_F12), &TMF::acOptionsPreferencesExecute);
    aPrefs->setToolTip("Preferences");
    opt->addAction(aPrefs);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    QAction* aHelp = MakeAction("acHelpContents", "&Contents", QKeySequence(Qt::Key_F1), &TMF::acHelpContentsExecute);
    aHelp->setToolTip("Help");
    help->addAction(aHelp);
    help->addSeparator();
    help->addAction(MakeAction("acHelpBrowseVirelan", "&Visit Virelan on the Internet", QKeySequence(),
                               &TMF::acHelpBrowseVirelanExecute));
    help->addSeparator();
    help->addAction(MakeAction("acCheckNewerVersion", "C&heck for newer version...", QKeySequence(),
                               &TMF::acCheckNewerVersionExecute));
    help->addAction(MakeAction("acHelpAbout", "&About...", QKeySequence(), &TMF::acHelpAboutExecute));

    for (QMenu* menu : menuBar()->findChildren<QMenu*>()) menu->installEventFilter(this);

    FToolBar = addToolBar(QStringLiteral("ToolBar"));
    FToolBar->setObjectName(QStringLiteral("ToolBar"));
    FToolBar->setMovable(false);
    FToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const QStyle* st = style();
    struct Button {
        const char* Name;
        QStyle::StandardPixmap Icon;
    };
    const Button buttons[] = {
        {"acFileNewProject", QStyle::SP_FileIcon},         {"acFileOpenProject", QStyle::SP_DialogOpenButton},
        {"acFileSaveProject", QStyle::SP_DialogSaveButton}, {"acFilePrint", QStyle::SP_FileDialogDetailedView},
        {"acBuildRun", QStyle::SP_MediaPlay},              {"acBuildStop", QStyle::SP_MediaStop},
        {"acOptionsProjectProperties", QStyle::SP_FileDialogInfoView},
        {"acOptionsPreferences", QStyle::SP_ComputerIcon}, {"acOptionsViewerFont", QStyle::SP_FileDialogListView},
        {"acOptionsViewerColor", QStyle::SP_DesktopIcon},  {"acHelpContents", QStyle::SP_DialogHelpButton},
        {"acFileExit", QStyle::SP_DialogCloseButton},
    };
    for (const Button& b : buttons) {
        QAction* a = Action(b.Name);
        a->setIcon(st->standardIcon(b.Icon));
        FToolBar->addAction(a);
    }
}

void TMF::CreateStatusBar() {
    // Three panes 22 pixels high: the copyright text or the time left, the
    // progress caption in the stretch between, and the counters. The outer
    // two are at least as wide as the window's design makes them and as wide
    // as their longest text (counts of seven digits) needs in this font.
    FElapsedTimePane = new TVirStatusPane(this);
    FElapsedTimePane->SetAlignment(Qt::AlignHCenter);
    FElapsedTimePane->SetCaption(Q(GetLegalCopyright()));
    FStatusPane = new TVirStatusPane(this);
    FStatusPane->SetAlignment(Qt::AlignHCenter);
    FStatusPane->SetCaption(QStringLiteral("-"));
    FParserPosPane = new TLineCounterPane(this);
    FParserPosPane->SetCaption(QStringLiteral("Line:") + QString(23, ' '));
    for (TVirStatusPane* pane : {FElapsedTimePane, FStatusPane, static_cast<TVirStatusPane*>(FParserPosPane)})
        pane->setFixedHeight(22);
    FElapsedTimePane->setFixedWidth(std::max({186, FElapsedTimePane->CalcWidth(),
                                              FElapsedTimePane->CalcWidthOf(QStringLiteral(" Estimated time left: 00:00:00"))}));
    FParserPosPane->resize(160, 22);
    FParserPosPane->setFixedWidth(std::max(160, FParserPosPane->RequiredWidth()));
    statusBar()->addWidget(FElapsedTimePane);
    statusBar()->addWidget(FStatusPane, 1);
    statusBar()->addPermanentWidget(FParserPosPane);
    statusBar()->setFixedHeight(24);
}

void TMF::CreateReportViewer() {
    FReportViewer = new QPlainTextEdit(this);
    FReportViewer->setReadOnly(true);
    FReportViewer->setLineWrapMode(QPlainTextEdit::NoWrap);
    FReportViewer->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    FReportViewer->viewport()->installEventFilter(this);
    connect(FReportViewer, &QPlainTextEdit::selectionChanged, this, [this] { UpdateActions(); });
    setCentralWidget(FReportViewer);
    FReportViewer->setFocus();
}

bool TMF::eventFilter(QObject* Watched, QEvent* Event) {
    // F1 on a highlighted menu command opens the help at that command's context.
    if (auto* menu = qobject_cast<QMenu*>(Watched); menu && Event->type() == QEvent::KeyPress &&
                                                    static_cast<QKeyEvent*>(Event)->key() == Qt::Key_F1) {
        if (QAction* a = menu->activeAction(); a && !FAutoMode) {
            menu->close();
            ShowHelp(this, a->property("HelpContext").toInt());
            return true;
        }
    }
    if (FReportViewer && Watched == FReportViewer->viewport() && Event->type() == QEvent::MouseButtonRelease)
        UpdateActions();
    return QMainWindow::eventFilter(Watched, Event);
}

void TMF::ApplyViewerLook() {
    const TQsAppOptions& o = FAppHandler->Options();
    QFont f(Q(o.FontName));
    if (f.family().isEmpty() || !QFontInfo(f).fixedPitch()) f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSize(o.FontSize > 0 ? o.FontSize : 9);
    ApplyFontStyle(f, FontStyleFromFlags(o.FontBold, o.FontItalic, o.FontStrikeOut, o.FontUnderline));
    f.setStyleHint(QFont::Monospace);
    FReportViewer->setFont(f);
    QPalette p = FReportViewer->palette();
    p.setColor(QPalette::Text, ColorFromStored(o.FontColor, palette()));
    const QColor back = FReportOpen ? ColorFromStored(o.ViewerColor, palette()) : palette().color(QPalette::Button);
    p.setColor(QPalette::Base, back);
    FReportViewer->setPalette(p);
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
        // A folder is a library: its project is made (or opened) and run.
        const bool folder = QFileInfo(args[0]).isDir();
        if (QFileInfo(args[0]).isFile() || folder) {
            if (folder)
                OpenLibraryFolder(QFileInfo(args[0]).absoluteFilePath());
            else
                open(QFileInfo(args[0]).absoluteFilePath());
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
            ErrorMessage(QStringLiteral("Cannot find ") + args[0]);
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
        QMessageBox::critical(this, Title, Text);
    else
        QMessageBox::information(this, Title, Text);
}

void TMF::ErrorMessage(const QString& Text) {
    if (FAutoMode) {
        Message(Text);
        return;
    }
    QMessageBox::critical(this, QStringLiteral("ORL"), Text);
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
    if (AllowAutoSave && FAppHandler->Options().AutoSave) {
        acFileSaveProjectExecute();
        return true;
    }
    if (FAutoMode) {
        // No one to ask: keep the file as it is.
        project->SetDirty(false);
        return true;
    }
    const std::string& path = FAppHandler->Options().CurrentProjectPath;
    const auto answer = QMessageBox::question(
        this, QStringLiteral("Confirm"), QStringLiteral("Want to save changes to ") + (path.empty() ? NoName : Q(path)),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes) {
        acFileSaveProjectExecute();
        return true;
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
        if (paths[i].compare(Path, Qt::CaseInsensitive) == 0) found = i;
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
            a->setText(prefix + ' ' + paths[k]);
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

QString TMF::PathFromReopenCaption(const QString& Caption) { return Caption.mid(3).trimmed(); }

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
    FStopRequested = false;
    CancelRequested = false;
    FReportViewer->clear();
    FReportOpen = false;
    if (!CheckSaveChanges(true) || !FAppHandler->GetActiveProject()) {
        FBuilding = false;
        UpdateActions();
        FStatusPane->SetCaption(QStringLiteral("-"));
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
        // A project file that cannot be written does not stop the run; it is said.
        FStatusPane->SetCaption(Q(e.what()));
    }
    // The run counts its lines from 0, whatever the last run left.
    ProgressValue = 0;
    ProgressTotal = 0;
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
        return QMessageBox::question(this, QStringLiteral("Message"), EraseQuestion(OutputDir),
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
                FStatusPane->SetCaption(Q(e.what()));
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
    emit RunFinished();
    if (FAutoMode) QApplication::exit(FExitCode);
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
        const std::string& error = FAppHandler->LastError();
        if (!error.empty()) {
            FExitCode = 1;
            ErrorMessage(Q(error));
        } else if (!FAutoMode && FAppHandler->ProjectHandler()->OptionsHandler().ProjectOptions().OpenInApp) {
            OpenMainDocument(true);
        }
    } catch (const std::exception& e) {
        Message(Q(e.what()), QStringLiteral("Application Error"));
    }
}

void TMF::acBuildStopExecute() {
    // The engine resets its flag when it stops: the window keeps its own.
    FStopRequested = true;
    CancelRequested = true;
    if (FRun) FRun->Stop();
    UpdateActions();
}

bool TMF::AskEraseOnWindowThread(const std::string& OutputDir) {
    bool yes = false;
    const QString text = EraseQuestion(OutputDir);
    QMetaObject::invokeMethod(
        this,
        [this, text, &yes] {
            yes = QMessageBox::question(this, QStringLiteral("Message"), text, QMessageBox::Yes | QMessageBox::No) ==
                  QMessageBox::Yes;
        },
        Qt::BlockingQueuedConnection);
    return yes;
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
    ProgressValue = Current;
    ProgressTotal += Delta;
    FParserPosPane->DrawStatus();
}

void TMF::WMUpdateDocCounter(int Done, int Queued) {
    ProgressValue = Done;
    ProgressTotal = Queued;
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
    const QString start = o.CurrentProjectPath.empty() ? Q(o.CurrentProjectDir) : Q(o.CurrentProjectPath);
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open"), start,
                                                      QStringLiteral("Ortolane projects (*.orp)"));
    if (path.isEmpty()) return;
    o.CurrentProjectDir = S(QFileInfo(path).absolutePath()) + "/";
    FAppHandler->OpenProject(S(path));
    o.CurrentProjectPath = S(path);
    AddToReopenMenu(path);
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
    if (FAppHandler->GetActiveProject() &&
        path.compare(Q(FAppHandler->ProjectHandler()->ProjectPath()), Qt::CaseInsensitive) == 0)
        return;
    if (!QFileInfo(path).isFile()) {
        ErrorMessage(QStringLiteral("Cannot find ") + path);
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
    if (proposed.isEmpty() && !project->OptionsHandler().MainSourcePath().empty()) {
        const QFileInfo main(Q(project->OptionsHandler().MainSourcePath()));
        proposed = Q(o.CurrentProjectDir) + main.completeBaseName() + QStringLiteral(".orp");
    }
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save As"), proposed,
                                                QStringLiteral("Ortolane projects (*.orp)"));
    if (path.isEmpty()) return;
    const QFileInfo info(path);
    path = info.absolutePath() + '/' + info.completeBaseName() + QStringLiteral(".orp");
    o.CurrentProjectPath = S(path);
    project->SetProjectPath(S(path));
    project->OptionsHandler().SetPath(S(path));
    FAppHandler->SaveProject();
    AddToReopenMenu(path);
    UpdateCaption();
    UpdateActions();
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
        // The run's report says it, so that it is still read after the
        // status bar has moved on.
        QFile report(Q(FAppHandler->GetStatusReportPath()));
        if (report.open(QIODevice::Append)) {
            report.write((text + QStringLiteral("\r\n")).toUtf8());
            report.close();
            LoadStatusReport();
        }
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
    if (QMessageBox::question(this, QStringLiteral("Message"),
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
        QMessageBox::information(this, QStringLiteral("Information"),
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
        QMessageBox::critical(this, QStringLiteral("Error"), Q(e.what()));
        return;
    }
    if (!FNewVersion.isEmpty())
        ShowNewVersionNotice();
    else
        QMessageBox::information(this, QStringLiteral("Information"),
                                 QStringLiteral("Your version %1 is the current one").arg(own));
}

void TMF::acHelpAboutExecute() {
    const std::string& settings = FAppHandler->AppOptionsHandler().Path();
    ShowAboutBox(this, Q(GetLegalCopyright()), Q(GetProductTitle()), Q(GetFileVersionText()),
                 InternetSetting(settings, "WebSite"), InternetSetting(settings, "MailAddress"));
}

}  // namespace orl
