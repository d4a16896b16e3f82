// The main window's actions, menus, tool bar, status bar and report viewer.

#include "gui/DMainFrm.h"
#include "gui/DMainFrm_Shared.h"

namespace orl {

using namespace mainfrm;

// Finds a command by the name it was registered under in MakeAction and gives null for an unknown
// one. The tool bar loop in CreateMenus uses the result without a test, so a name listed there
// must already be in FActions.
QAction* TMF::Action(const QString& Name) const {
    auto it = FActions.find(Name);
    return it == FActions.end() ? nullptr : it->second;
}

// Turns an action's name into the number MakeAction stores in its HelpContext property, which
// eventFilter later reads for F1. A name missing from the table gets 0, the same value
// acCheckNewerVersion has, so a new command needs a row here to have a context of its own.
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
    // Tested before the table because these names are numbered at run time: "Action1" to
    // "Action10" all give 5. The comparison is case-sensitive, so the "ac..." names don't match
    // it.
    if (Name.startsWith(QStringLiteral("Action"))) return 5;  // the reopen commands
    const auto it = contexts.find(Name);
    return it == contexts.end() ? 0 : it->second;
}

// Builds one command, connects it to a parameterless member function and registers it in FActions.
// The caller still has to place the result in a menu. A second call with the same Name would
// replace the registered pointer while the first action lives on as a child of the window.
QAction* TMF::MakeAction(const QString& Name, const QString& Caption, const QKeySequence& Shortcut,
                         void (TMF::*Handler)()) {
    auto* action = new QAction(Caption, this);
    action->setObjectName(Name);
    action->setProperty("HelpContext", HelpContextOf(Name));
    if (!Shortcut.isEmpty()) action->setShortcut(Shortcut);
    connect(action, &QAction::triggered, this, [this, Handler, action] {
        // Set before the handler runs because handlers take no argument: the ten reopen commands
        // share a single handler, and this records which of them was chosen.
        FCurrentAction = action;
        // A waiting new-version notice comes first, then the command; an
        // error nothing else caught ends in one box.
        if (!FNewVersion.isEmpty() && !FAutoMode) {
            // The text is copied and the member cleared before the dialog opens, so the notice is
            // shown once, even if another command fires while the dialog is up. In auto mode the
            // notice stays stored and the command runs at once.
            const QString v = FNewVersion;
            FNewVersion.clear();
            ShowNewVersionDialog(v, QStringLiteral("ORL"), Q(GetExeName()));
        }
        // Qt doesn't support exceptions that leave a slot, so they have to stop here. Only types
        // derived from std::exception are caught.
        try {
            (this->*Handler)();
        } catch (const std::exception& e) {
            // An exception with an empty text ends the command without a box.
            if (*e.what()) Message(Q(e.what()), QStringLiteral("Application Error"));
        }
    });
    FActions[Name] = action;
    return action;
}

// Creates every action while filling the menus, then builds the tool bar by looking the same
// actions up by name. A menu item and its button are therefore one QAction and share enabled
// state, shortcut and handler. The menus must come first, since the tool bar finds nothing that
// isn't registered yet.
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
    // A fixed set of slots is created once, hidden and without captions, so that entries can later
    // be shown by filling in a slot. Index 0 becomes "Action1" and index 9 "Action10";
    // HelpContextOf relies on that prefix.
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
    // Qt flips the check mark of a checkable action before it emits triggered, so the handler
    // already sees the new state.
    aToolbar->setCheckable(true);
    view->addAction(aToolbar);
    view->addSeparator();

    QMenu* gen = menuBar()->addMenu(QStringLiteral("&Generate"));
    QAction* aRun = MakeAction("acBuildRun", "&Run", QKeySequence("Ctrl+R"), &TMF::acBuildRunExecute);
    aRun->setToolTip("Run");
    QAction* aStop = MakeAction("acBuildStop", "&Stop", QKeySequence(), &TMF::acBuildStopExecute);
    aStop->setToolTip("Stop");
    // MakeAction accepts a single key sequence, so it gets an empty one and both keys are set
    // here. setShortcuts replaces the whole list, so a shortcut passed above would be lost.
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

    // findChildren searches recursively, so the Reopen submenu gets the filter too. This has to
    // follow the last addMenu: a menu added afterwards would not have its F1 key handled by
    // eventFilter.
    for (QMenu* menu : menuBar()->findChildren<QMenu*>()) menu->installEventFilter(this);

    FToolBar = addToolBar(QStringLiteral("ToolBar"));
    FToolBar->setObjectName(QStringLiteral("ToolBar"));
    FToolBar->setMovable(false);
    // With icons alone, the tool tip is the only name a button shows.
    FToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const QStyle* st = style();
    struct Button {
        const char* Name;
        QStyle::StandardPixmap Icon;
    };
    // The order of the rows is the order of the buttons from left to right.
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
        // Each name must match one given to MakeAction above exactly, as the pointer is used in
        // the next line unchecked.
        QAction* a = Action(b.Name);
        // The icon belongs to the shared action, so the menu item can show it as well.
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
    // The braces need one common pointer type; without the cast the line counter's own type would
    // keep the list from being deduced.
    for (TVirStatusPane* pane : {FElapsedTimePane, FStatusPane, static_cast<TVirStatusPane*>(FParserPosPane)})
        pane->setFixedHeight(22);
    FElapsedTimePane->setFixedWidth(std::max({186, FElapsedTimePane->CalcWidth(),
                                              FElapsedTimePane->CalcWidthOf(QStringLiteral(" Estimated time left: 00:00:00"))}));
    FParserPosPane->resize(160, 22);
    FParserPosPane->setFixedWidth(std::max(160, FParserPosPane->RequiredWidth()));
    statusBar()->addWidget(FElapsedTimePane);
    // The stretch factor of 1 gives this pane all the width the two fixed panes leave.
    statusBar()->addWidget(FStatusPane, 1);
    // A permanent widget stays visible while the status bar shows a temporary message, such as an
    // action's status tip; the two panes added with addWidget are covered for that time.
    statusBar()->addPermanentWidget(FParserPosPane);
    statusBar()->setFixedHeight(24);
}

// Makes the read-only text area in the middle of the window. Changes of selection call
// UpdateActions, so that commands can follow what is selected.
void TMF::CreateReportViewer() {
    FReportViewer = new QPlainTextEdit(this);
    FReportViewer->setReadOnly(true);
    FReportViewer->setLineWrapMode(QPlainTextEdit::NoWrap);
    FReportViewer->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Mouse events of a scroll area arrive at its viewport, not at the widget itself, so the
    // filter goes there.
    FReportViewer->viewport()->installEventFilter(this);
    connect(FReportViewer, &QPlainTextEdit::selectionChanged, this, [this] { UpdateActions(); });
    setCentralWidget(FReportViewer);
    FReportViewer->setFocus();
}

// Serves two kinds of watched objects: the menus from CreateMenus and the viewport of the report
// viewer. Only a handled F1 is consumed by returning true; everything else goes on to the base
// class.
bool TMF::eventFilter(QObject* Watched, QEvent* Event) {
    // F1 on a highlighted menu command opens the help at that command's context.
    if (auto* menu = qobject_cast<QMenu*>(Watched); menu && Event->type() == QEvent::KeyPress &&
                                                    static_cast<QKeyEvent*>(Event)->key() == Qt::Key_F1) {
        // With no highlighted item, or in auto mode, the key is passed on like any other.
        if (QAction* a = menu->activeAction(); a && !FAutoMode) {
            // The popup is closed before the help opens, since an open menu grabs mouse and
            // keyboard. The action stays valid because the window or its menu owns it, not the
            // highlight.
            menu->close();
            // An action without the property, such as the title of a submenu, yields 0.
            ShowHelp(this, a->property("HelpContext").toInt());
            return true;
        }
    }
    // The viewer is tested for null because the menus may already be sending events through this
    // filter before CreateReportViewer has run.
    if (FReportViewer && Watched == FReportViewer->viewport() && Event->type() == QEvent::MouseButtonRelease)
        UpdateActions();
    return QMainWindow::eventFilter(Watched, Event);
}

// Applies the stored font and colours to the viewer. The background depends on FReportOpen, so
// this has to run again whenever that flag changes.
void TMF::ApplyViewerLook() {
    const TQsAppOptions& o = FAppHandler->Options();
    QFont f(Q(o.FontName));
    // QFontInfo describes the font actually matched, so a stored name that isn't installed and
    // resolves to a proportional face also falls back to the system's fixed font. Size and style
    // are set afterwards because this line may replace the whole font.
    if (f.family().isEmpty() || !QFontInfo(f).fixedPitch()) f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Qt requires a point size above zero, so a stored 0 or negative size becomes 9.
    f.setPointSize(o.FontSize > 0 ? o.FontSize : 9);
    ApplyFontStyle(f, FontStyleFromFlags(o.FontBold, o.FontItalic, o.FontStrikeOut, o.FontUnderline));
    f.setStyleHint(QFont::Monospace);
    FReportViewer->setFont(f);
    QPalette p = FReportViewer->palette();
    p.setColor(QPalette::Text, ColorFromStored(o.FontColor, palette()));
    // Without an open report the area takes the window's button colour. With one, a stored
    // 0x00C0FFFF gives red 255, green 255 and blue 192. System colours are resolved against the
    // window's palette rather than the viewer's, which this method changes itself.
    const QColor back = FReportOpen ? ColorFromStored(o.ViewerColor, palette()) : palette().color(QPalette::Button);
    p.setColor(QPalette::Base, back);
    FReportViewer->setPalette(p);
}

}  // namespace orl
