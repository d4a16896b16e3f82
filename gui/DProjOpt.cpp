/*
 * Builds and runs the modal dialog in which a project's options are edited on five tabs. The
 * constructor creates the controls, connects their events and then calls FillControls to load the
 * project and parser options; UpdateStatus enables or greys controls to suit the current choices.
 * OK leads through accept to CheckOK and, if that passes, to SetOptionsFromControls, which writes
 * the controls back. Check boxes are tied to option fields by name, through FChecks and
 * BoolOption, so both directions share one loop. ShowProjectOptionsDialog wraps this and hands the
 * last page and folder back to the caller when the dialog is accepted.
 */
#include "gui/DProjOpt.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>

#include "gui/GPlainMessageBox.h"
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include "gui/GHelp.h"
#include "gui/PCoSwiFr.h"
#include "gui/PParsFr4.h"
#include "gui/Virelan.SelectDialog.h"
#include "foundation/WindowsPath.h"

namespace orl {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Makes the small browse button beside an edit. The width is measured after the bold font is set,
// and for three dots plus 16 pixels although the caption has two, which leaves some room around
// it.
QPushButton* DotsButton(QWidget* Parent) {
    auto* b = new QPushButton(QStringLiteral(".."), Parent);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    return b;
}

// The Boolean options of the dialog's check boxes, by name.
bool& BoolOption(TQsProjectOptions& o, const std::string& name) {
    // Maps each option name to a pointer to member, built once on the first call. The key must be
    // spelled exactly as in the matching AddCheck call.
    static const std::map<std::string, bool TQsProjectOptions::*> fields = {
        {"EraseExistingFiles", &TQsProjectOptions::EraseExistingFiles},
        {"AskBeforeErase", &TQsProjectOptions::AskBeforeErase},
        {"TodosUpperFirst", &TQsProjectOptions::TodosUpperFirst},
        {"CopyFilesInSubDirs", &TQsProjectOptions::CopyFilesInSubDirs},
        {"KeepXML", &TQsProjectOptions::KeepXML},
        {"OpenInApp", &TQsProjectOptions::OpenInApp},
        {"CreateChmProjectFiles", &TQsProjectOptions::CreateChmProjectFiles},
        {"CompileChmProject", &TQsProjectOptions::CompileChmProject},
        {"JustKeepChmFile", &TQsProjectOptions::JustKeepChmFile},
        {"UseDefaultTemplates", &TQsProjectOptions::UseDefaultTemplates},
        {"HyperlinkConstants", &TQsProjectOptions::HyperlinkConstants},
        {"HyperlinkFields", &TQsProjectOptions::HyperlinkFields},
        {"HyperlinkOperators", &TQsProjectOptions::HyperlinkOperators},
        {"HyperlinkProperties", &TQsProjectOptions::HyperlinkProperties},
        {"HyperlinkSubprogs", &TQsProjectOptions::HyperlinkSubprogs},
        {"HyperlinkTypes", &TQsProjectOptions::HyperlinkTypes},
        {"HyperlinkVariables", &TQsProjectOptions::HyperlinkVariables},
        {"IncludeJS", &TQsProjectOptions::IncludeJS},
        {"HtmlEncode", &TQsProjectOptions::HtmlEncode},
        {"IncludeSourceCode", &TQsProjectOptions::IncludeSourceCode},
        {"SourceHiLiUnusedID", &TQsProjectOptions::SourceHiLiUnusedID},
        {"SourceHiLiExposedUnUsedID", &TQsProjectOptions::SourceHiLiExposedUnUsedID},
        {"SourceHiLiExposedID", &TQsProjectOptions::SourceHiLiExposedID},
        {"CommentsUpperFirst", &TQsProjectOptions::CommentsUpperFirst},
        {"SourceLineNumbers", &TQsProjectOptions::SourceLineNumbers},
        {"ShowCommentsFromIncludes", &TQsProjectOptions::ShowCommentsFromIncludes},
        {"CommentsAlsoOverModule", &TQsProjectOptions::CommentsAlsoOverModule},
        {"CommentsAlsoUnderModule", &TQsProjectOptions::CommentsAlsoUnderModule},
        {"CommentsAlsoOverElement", &TQsProjectOptions::CommentsAlsoOverElement},
        {"CommentsAlsoUnderElement", &TQsProjectOptions::CommentsAlsoUnderElement},
    };
    // Returns a reference, so FillControls can read through it and SetOptionsFromControls can
    // assign to it. A name that isn't in the table makes at() throw std::out_of_range; a box added
    // without a row above would therefore fail as soon as the constructor fills the controls.
    return o.*(fields.at(name));
}

// The row of the selected template, -1 for none: a list that takes the
// focus makes its first row current without selecting it.
int SelectedRow(const QListWidget* List) {
    // currentItem is null for an empty list, hence the test before isSelected.
    const QListWidgetItem* item = List->currentItem();
    return item != nullptr && item->isSelected() ? List->currentRow() : -1;
}

// The boxes that UpdateStatus enables only while IncludeSourceCode is ticked. It uses Check on
// each without a null test, so every name needs its AddCheck call.
const char* const SourceCodeOptions[] = {"SourceHiLiUnusedID", "SourceHiLiExposedUnUsedID", "SourceHiLiExposedID",
                                         "CommentsUpperFirst", "SourceLineNumbers", "ShowCommentsFromIncludes"};

}  // namespace

// Creates a check box and registers it in FChecks under its option name, which is enough for it to
// be loaded and saved. The caller only has to put it into a layout. "KeepXML", for example, gets
// the object name "chkKeepXML". Using a name twice would leave the first box on screen but out of
// the map.
QCheckBox* TProjectOptionsDialog::AddCheck(QWidget* Parent, const char* Option, const QString& Caption) {
    auto* box = new QCheckBox(Caption, Parent);
    box->setObjectName(QStringLiteral("chk") + QString::fromLatin1(Option));
    FChecks[Option] = box;
    return box;
}

// Gives null for a name that was never registered. The callers in this class use the result
// directly, so they may pass only names given to AddCheck.
QCheckBox* TProjectOptionsDialog::Check(const std::string& Option) const {
    auto it = FChecks.find(Option);
    return it == FChecks.end() ? nullptr : it->second;
}

// Builds the pages in a fixed order: General 0, Templates 1, Source 2, Parser 3, Switches 4. The
// help button and CheckOK address pages by these numbers, so moving a tab means changing them too.
// AnOptHandler is kept for the life of the dialog and is read and written through by the other
// methods.
TProjectOptionsDialog::TProjectOptionsDialog(QWidget* Parent, TQsProjectOptionsHandler& AnOptHandler,
                                             int CurrOptionPage, const std::string& ACurrMainFileDir)
    : QDialog(Parent), FCurrMainFileDir(ACurrMainFileDir), FOptHandler(AnOptHandler) {
    setWindowTitle(QStringLiteral("Project options"));
    auto* outer = new QVBoxLayout(this);
    FPages = new QTabWidget(this);
    outer->addWidget(FPages);

    // General.
    auto* general = new QWidget;
    auto* g = new QVBoxLayout(general);
    // Adds a caption with an edit under it and, if asked, a browse button. The edit is passed as a
    // reference to a pointer, so the dialog's member is set directly; a null dots means no button.
    auto labelledEdit = [](QWidget* parent, QVBoxLayout* layout, const QString& caption, QLineEdit*& edit,
                           QPushButton** dots) {
        layout->addWidget(new QLabel(caption, parent));
        auto* row = new QHBoxLayout;
        edit = new QLineEdit(parent);
        row->addWidget(edit);
        if (dots) {
            *dots = DotsButton(parent);
            row->addWidget(*dots);
        }
        layout->addLayout(row);
    };
    QPushButton* selMain = nullptr;
    labelledEdit(general, g, QStringLiteral("Main file:"), txtMainFile, &selMain);
    g->addWidget(new QLabel(QStringLiteral("Description:"), general));
    memDescription = new QPlainTextEdit(general);
    memDescription->setLineWrapMode(QPlainTextEdit::NoWrap);
    memDescription->setMinimumHeight(90);
    g->addWidget(memDescription);
    QPushButton* selOutput = nullptr;
    labelledEdit(general, g, QStringLiteral("Output root folder:"), txtOutputRootDir, &selOutput);
    auto* parsed = new QGroupBox(QStringLiteral("Parsed files"), general);
    auto* pl = new QHBoxLayout(parsed);
    const char* parsedCaptions[] = {"All files", "Main file and directly used", "Only main file"};
    // The index of a button is the numeric value of TFilesParsed it stands for, as FillControls
    // and SetOptionsFromControls cast between the two. The captions must therefore keep the order
    // of that enumeration. Sharing one group box as parent makes the three exclusive.
    for (int i = 0; i < 3; ++i) pl->addWidget(rbFilesParsed[i] = new QRadioButton(parsedCaptions[i], parsed));
    g->addWidget(parsed);
    auto* genOpts = new QGroupBox(QStringLiteral("General options"), general);
    auto* gl = new QGridLayout(genOpts);
    gl->addWidget(AddCheck(genOpts, "EraseExistingFiles", "Erase existing files"), 0, 0);
    gl->addWidget(AddCheck(genOpts, "AskBeforeErase", "Ask before deleting files"), 1, 0);
    gl->addWidget(AddCheck(genOpts, "TodosUpperFirst", "Force first character to upper case for todo items"), 2, 0);
    gl->addWidget(AddCheck(genOpts, "CopyFilesInSubDirs", "Copy files in sub folders"), 0, 1);
    gl->addWidget(AddCheck(genOpts, "KeepXML", "Keep XML file"), 1, 1);
    gl->addWidget(AddCheck(genOpts, "OpenInApp", "Open in application"), 2, 1);
    g->addWidget(genOpts);
    auto* chm = new QGroupBox(QStringLiteral("CHM file"), general);
    auto* cl = new QHBoxLayout(chm);
    cl->addWidget(AddCheck(chm, "CreateChmProjectFiles", "Create CHM project files"));
    cl->addWidget(AddCheck(chm, "CompileChmProject", "Compile CHM project"));
    cl->addWidget(AddCheck(chm, "JustKeepChmFile", "Just keep CHM file"));
    g->addWidget(chm);
    g->addStretch();
    // addTab takes ownership of the page, which was created without a parent.
    FPages->addTab(general, QStringLiteral("&General"));

    // Templates.
    auto* templates = new QWidget;
    auto* t = new QVBoxLayout(templates);
    t->addWidget(AddCheck(templates, "UseDefaultTemplates", "Use default XSLT-templates"));
    auto* tdLabel = new QLabel(QStringLiteral("Templates folder:"), templates);
    t->addWidget(tdLabel);
    auto* tdRow = new QHBoxLayout;
    txtTemplatesDir = new QLineEdit(templates);
    QPushButton* selTemplates = DotsButton(templates);
    tdRow->addWidget(txtTemplatesDir);
    tdRow->addWidget(selTemplates);
    t->addLayout(tdRow);
    // Label, edit and button are kept together so that UpdateStatus can switch them as one when
    // the default templates are chosen.
    FTemplateFolderParts[0] = tdLabel;
    FTemplateFolderParts[1] = txtTemplatesDir;
    FTemplateFolderParts[2] = selTemplates;
    FTemplatesLabel = new QLabel(QStringLiteral("Primary XSLT-templates:"), templates);
    t->addWidget(FTemplatesLabel);
    auto* listRow = new QHBoxLayout;
    lstTemplates = new QListWidget(templates);
    listRow->addWidget(lstTemplates);
    auto* listButtons = new QVBoxLayout;
    CmdAddTemplate = new QPushButton(QStringLiteral("Add"), templates);
    CmdDeleteTemplate = new QPushButton(QStringLiteral("&Delete"), templates);
    CmdUp = new QPushButton(templates);
    CmdUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    CmdDown = new QPushButton(templates);
    CmdDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    for (QPushButton* b : {CmdAddTemplate, CmdDeleteTemplate, CmdUp, CmdDown}) listButtons->addWidget(b);
    listButtons->addStretch();
    listRow->addLayout(listButtons);
    t->addLayout(listRow);
    auto* links = new QGroupBox(QStringLiteral("Create hyperlinks to these kind of identifiers"), templates);
    auto* ll = new QGridLayout(links);
    const std::pair<const char*, const char*> linkBoxes[] = {
        {"HyperlinkConstants", "Constants"}, {"HyperlinkFields", "Fields"},     {"HyperlinkOperators", "Operators"},
        {"HyperlinkProperties", "Properties"}, {"HyperlinkSubprogs", "Subprogs"}, {"HyperlinkTypes", "Types"},
        {"HyperlinkVariables", "Variables"}};
    int li = 0;
    for (const auto& [option, caption] : linkBoxes) {
        // Fills rows of four from left to right: "Types" has index 5 and lands in row 1, column 1.
        ll->addWidget(AddCheck(links, option, caption), li / 4, li % 4);
        ++li;
    }
    t->addWidget(links);
    auto* output = new QGroupBox(QStringLiteral("Output options"), templates);
    auto* ol = new QGridLayout(output);
    ol->addWidget(AddCheck(output, "IncludeJS", "Include JavaScript"), 0, 0);
    ol->addWidget(AddCheck(output, "HtmlEncode", "Encode for HTML"), 1, 0);
    ol->addWidget(new QLabel(QStringLiteral("File extension for created documents:"), output), 0, 1);
    txtFileExtension = new QLineEdit(output);
    ol->addWidget(txtFileExtension, 1, 1);
    t->addWidget(output);
    FPages->addTab(templates, QStringLiteral("&Templates"));

    // Source.
    auto* source = new QWidget;
    auto* s = new QVBoxLayout(source);
    s->addWidget(AddCheck(source, "IncludeSourceCode", "Include source code"));
    auto* srcOpts = new QGroupBox(QStringLiteral("Source code options"), source);
    auto* sl = new QVBoxLayout(srcOpts);
    sl->addWidget(AddCheck(srcOpts, "SourceHiLiUnusedID", "Show unused, non-exposed ids with special font"));
    sl->addWidget(AddCheck(srcOpts, "SourceHiLiExposedUnUsedID", "Show unused, exposed ids with special font"));
    sl->addWidget(AddCheck(srcOpts, "SourceHiLiExposedID", "Show used, exposed ids with special font"));
    sl->addWidget(AddCheck(srcOpts, "CommentsUpperFirst", "Force first character to uppercase in comments"));
    sl->addWidget(AddCheck(srcOpts, "SourceLineNumbers", "Show line numbers"));
    sl->addWidget(AddCheck(srcOpts, "ShowCommentsFromIncludes", "Show comments from include files"));
    s->addWidget(srcOpts);
    auto* gen2 = new QGroupBox(QStringLiteral("General"), source);
    auto* g2 = new QVBoxLayout(gen2);
    // The trim characters are typed in directly, so no browse button is requested here, unlike the
    // skip words below.
    labelledEdit(gen2, g2, QStringLiteral("Remove these leading characters from comments:"), txtTrimChars, nullptr);
    QPushButton* selSkip = nullptr;
    labelledEdit(gen2, g2, QStringLiteral("Skip comment lines starting with these words:"), txtSkipWords, &selSkip);
    s->addWidget(gen2);
    auto* where = new QGroupBox(QStringLiteral("Search locations"), source);
    auto* wl = new QGridLayout(where);
    wl->addWidget(AddCheck(where, "CommentsAlsoOverModule", "Comments over Module"), 0, 0);
    wl->addWidget(AddCheck(where, "CommentsAlsoUnderModule", "Comments under Module"), 1, 0);
    wl->addWidget(AddCheck(where, "CommentsAlsoOverElement", "Comments over Element"), 0, 1);
    wl->addWidget(AddCheck(where, "CommentsAlsoUnderElement", "Comments under Element"), 1, 1);
    s->addWidget(where);
    auto* radios = new QHBoxLayout;
    auto* collect = new QGroupBox(QStringLiteral("Comment type"), source);
    auto* col = new QVBoxLayout(collect);
    // As with the parsed files, the index is the enumeration value: 0 is taken as cmNormal and 1
    // as cmTags. The two groups of radio buttons on this page have separate parents, so a choice
    // in one doesn't clear the other.
    col->addWidget(rbCollectMode[0] = new QRadioButton(QStringLiteral("Normal"), collect));
    col->addWidget(rbCollectMode[1] = new QRadioButton(QStringLiteral("XML tags"), collect));
    // Which of the two a project wants is not plain from their names.
    rbCollectMode[0]->setToolTip(QStringLiteral("Comments are plain text, shown as written."));
    rbCollectMode[1]->setToolTip(QStringLiteral(
        "Comments are XML documentation (/// <summary>...</summary>): summaries, parameters, results, exceptions "
        "and references are shown as such, names linked to their pages."));
    auto* collectHint = new QLabel(QStringLiteral("XML documentation comments (/// <summary>) want \"XML tags\"."), collect);
    // FillControls finds the label again by this name to change its text; renaming it in one place
    // only would leave the default hint standing.
    collectHint->setObjectName(QStringLiteral("CommentTypeHint"));
    // The hint contains a tag in angle brackets. With automatic format detection Qt could take it
    // for rich text and hide the tag, so plain text is forced.
    collectHint->setTextFormat(Qt::PlainText);
    collectHint->setWordWrap(true);
    col->addWidget(collectHint);
    auto* subprog = new QGroupBox(QStringLiteral("Comments for subprograms"), source);
    auto* spl = new QVBoxLayout(subprog);
    // Again the index equals the numeric value of TCommentSubProgMode, so the order of these three
    // lines matters.
    spl->addWidget(rbSubprogMode[0] = new QRadioButton(QStringLiteral("From declaration"), subprog));
    spl->addWidget(rbSubprogMode[1] = new QRadioButton(QStringLiteral("From implementation"), subprog));
    spl->addWidget(rbSubprogMode[2] = new QRadioButton(QStringLiteral("From both"), subprog));
    radios->addWidget(collect);
    radios->addWidget(subprog);
    s->addLayout(radios);
    s->addStretch();
    FPages->addTab(source, QStringLiteral("&Source"));

    // Parser and switches.
    FParserFrame = new TParserFrame;
    FParserFrame->SetHelpSelDialog(53);
    auto* parserScroll = new QScrollArea;
    parserScroll->setWidget(FParserFrame);
    parserScroll->setWidgetResizable(true);
    parserScroll->setFrameShape(QFrame::NoFrame);
    // Tall enough to show the whole page where the screen allows; scrolls otherwise.
    int pageHeight = FParserFrame->sizeHint().height();
    // The primary screen can be null, in which case the frame's own height is used. With a frame
    // 900 pixels high and 1000 available, the minimum becomes 750 and the rest is reached by
    // scrolling.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        pageHeight = std::min(pageHeight, screen->availableGeometry().height() * 3 / 4);
    parserScroll->setMinimumHeight(pageHeight);
    FPages->addTab(parserScroll, QStringLiteral("&Parser"));
    auto* switches = new QWidget;
    auto* sw = new QVBoxLayout(switches);
    FSwitchFrame = new TCompilerSwitchFrame(switches);
    sw->addWidget(FSwitchFrame);
    CmdDefaultSwitches = new QPushButton(QStringLiteral("Default switches"), switches);
    auto* dsRow = new QHBoxLayout;
    dsRow->addWidget(CmdDefaultSwitches);
    dsRow->addStretch();
    sw->addLayout(dsRow);
    FPages->addTab(switches, QStringLiteral("S&witches"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QPushButton* help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    connect(help, &QPushButton::clicked, this, [this] {
        // One help context for each tab, in tab order: the Parser page, index 3, opens 47. An
        // index outside the table, such as -1 when no page is current, opens 0.
        static const int contexts[] = {45, 12, 14, 47, 48};
        const int page = FPages->currentIndex();
        ShowHelp(this, page >= 0 && page < 5 ? contexts[page] : 0);
    });
    outer->addWidget(buttons);
    // accept is virtual in QDialog, so OK arrives at this class's accept with its checks, not
    // directly at the base version.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Events.
    FParserFrame->ReInitiateCallback = [this] {
        // Runs when the parser page reports a change. The switches page is rebuilt for the
        // compiler selected there; if SelectedCompiler returns false, it is left as it is.
        TCompilerVersion v;
        if (FParserFrame->SelectedCompiler(v)) FSwitchFrame->InitiateSwitches(v);
    };
    connect(selMain, &QPushButton::clicked, this, [this] {
        // In the folder last picked from, proposing the file the edit names.
        const std::string named = ExtractFileName(S(txtMainFile->text()));
        // With no folder remembered the dialog starts from the bare file name, as a delimiter put
        // in front of it would point to the root.
        const std::string start =
            FCurrMainFileDir.empty() ? named : IncludeTrailingPathDelimiter(FCurrMainFileDir) + named;
        const QString file = QFileDialog::getOpenFileName(this, QString(), Q(start),
                                                          TParserFrame::SourceFileFilter(FParserFrame->SelectedIndex()));
        // An empty result means the user cancelled, so neither the edit nor the remembered folder
        // changes.
        if (file.isEmpty()) return;
        txtMainFile->setText(file);
        // The folder is remembered in the dialog first and reaches the caller's variable only if
        // the dialog is accepted.
        FCurrMainFileDir = S(QFileInfo(file).absolutePath());
    });
    connect(selOutput, &QPushButton::clicked, this, [this] {
        const QString dir = QFileDialog::getExistingDirectory(this, QString(), txtOutputRootDir->text());
        if (!dir.isEmpty()) txtOutputRootDir->setText(dir);
    });
    connect(selTemplates, &QPushButton::clicked, this, [this] {
        const QString dir = QFileDialog::getExistingDirectory(this, QString(), txtTemplatesDir->text());
        if (!dir.isEmpty()) txtTemplatesDir->setText(dir);
    });
    connect(CmdAddTemplate, &QPushButton::clicked, this, [this] {
        const QStringList files = QFileDialog::getOpenFileNames(this, QString(), txtTemplatesDir->text(),
                                                                QStringLiteral("XSL files (*.xsl)"));
        // Only the file name goes into the list; the folder part of the picked path is dropped.
        // Several files can be added in one go.
        for (const QString& f : files) lstTemplates->addItem(QFileInfo(f).fileName());
        UpdateStatus();
    });
    connect(CmdDeleteTemplate, &QPushButton::clicked, this, [this] {
        const int row = SelectedRow(lstTemplates);
        // Nothing is selected, so there is nothing to delete.
        if (row < 0) return;
        // takeItem removes the item from the list and hands over its ownership, so it must be
        // deleted here or it would leak.
        delete lstTemplates->takeItem(row);
        // Selects the row that moved up into the gap, so that Delete can be pressed repeatedly.
        // After the last of three rows (row 2) is deleted, two remain and min(2, 1) selects row 1.
        if (lstTemplates->count() > 0) lstTemplates->setCurrentRow(std::min(row, lstTemplates->count() - 1));
        UpdateStatus();
    });
    connect(CmdUp, &QPushButton::clicked, this, [this] {
        const int row = SelectedRow(lstTemplates);
        if (row <= 0) return;
        // The item is taken out before the insertion happens. With A, B, C and C selected at row
        // 2, the list is A, B for a moment and then A, C, B, with row 1 selected next.
        lstTemplates->insertItem(row - 1, lstTemplates->takeItem(row));
        lstTemplates->setCurrentRow(row - 1);
        UpdateStatus();
    });
    connect(CmdDown, &QPushButton::clicked, this, [this] {
        const int row = SelectedRow(lstTemplates);
        if (row < 0 || row >= lstTemplates->count() - 1) return;
        // Removing the item shifts the later rows up by one, so row + 1 counts in the shortened
        // list. Moving A down in A, B, C leaves B, C and inserts at 1, giving B, A, C.
        lstTemplates->insertItem(row + 1, lstTemplates->takeItem(row));
        lstTemplates->setCurrentRow(row + 1);
        UpdateStatus();
    });
    connect(selSkip, &QPushButton::clicked, this, [this] {
        QString items = txtSkipWords->text();
        if (ExecuteSelectDialog(this, items, QStringLiteral("Skip comment lines starting with these words"),
                                QStringLiteral(" Select skip words"), true, false, 53)) {
            txtSkipWords->setText(items);
            // The words are separated by semicolons and the tool tip shows one on each line. The
            // replacement works on a copy, since replace changes the string it is called on.
            txtSkipWords->setToolTip(QString(items).replace(';', '\n'));
        }
    });
    connect(CmdDefaultSwitches, &QPushButton::clicked, this, [this] {
        TParserOptions& p = FOptHandler.ParserOptions();
        // The switch list may not exist yet, so it is created before it is dereferenced below.
        if (!p.GlobSwitches) p.CreateSwitchList();
        SetDefaultSwitches(*p.GlobSwitches);
        FSwitchFrame->SetSwitchControlsFromOptions(*p.GlobSwitches);
    });
    // Clicked is emitted for user actions only, not for setChecked, so loading the options doesn't
    // set off these handlers. It also means that clearing one box here doesn't run the next box's
    // handler, which is why both dependent boxes are cleared explicitly.
    connect(Check("CreateChmProjectFiles"), &QCheckBox::clicked, this, [this](bool on) {
        if (!on) {
            Check("CompileChmProject")->setChecked(false);
            Check("JustKeepChmFile")->setChecked(false);
        }
        UpdateStatus();
    });
    connect(Check("CompileChmProject"), &QCheckBox::clicked, this, [this](bool on) {
        // The third box depends on the second in the same way; turning compilation on leaves it
        // for the user to tick.
        if (!on) Check("JustKeepChmFile")->setChecked(false);
        UpdateStatus();
    });
    for (const char* name : {"UseDefaultTemplates", "IncludeSourceCode"})
        connect(Check(name), &QCheckBox::clicked, this, [this] { UpdateStatus(); });
    // SelectedRow looks at both the current row and the selection. Either can change without the
    // other, so both signals refresh the buttons.
    connect(lstTemplates, &QListWidget::currentRowChanged, this, [this] { UpdateStatus(); });
    connect(lstTemplates, &QListWidget::itemSelectionChanged, this, [this] { UpdateStatus(); });

    // Filling comes after all controls exist, because changes to the template list can already
    // call UpdateStatus, which touches controls on several pages.
    FillControls();
    // A remembered page that is out of range falls back to the first: with five tabs, both -1 and
    // 7 give 0.
    FPages->setCurrentIndex(CurrOptionPage >= 0 && CurrOptionPage < FPages->count() ? CurrOptionPage : 0);
    if (FPages->currentIndex() == 0) txtMainFile->setFocus();
    // Called explicitly because setting the check boxes from code emits no clicked signal, so
    // their dependants would otherwise keep the wrong enabled state.
    UpdateStatus();
}

// Loads every page from the handler's project and parser options. SetOptionsFromControls is its
// counterpart: a new control needs a line in both, except check boxes, which the loops over
// FChecks cover.
void TProjectOptionsDialog::FillControls() {
    TQsProjectOptions& o = FOptHandler.ProjectOptions();
    const TParserOptions& p = FOptHandler.ParserOptions();
    txtMainFile->setText(Q(p.MainSourcePath));
    memDescription->setPlainText(Q(o.Description));
    txtOutputRootDir->setText(Q(FOptHandler.OutputRootDir()));
    // The enumeration value is used directly as an array index, so it must lie between 0 and 2.
    rbFilesParsed[static_cast<int>(p.FilesParsed)]->setChecked(true);
    for (auto& [name, box] : FChecks) box->setChecked(BoolOption(o, name));
    txtTemplatesDir->setText(Q(o.TemplatesDir));
    // The list is emptied first so that a repeated fill doesn't double the entries.
    lstTemplates->clear();
    for (const std::string& t : o.PrimaryTemplates) lstTemplates->addItem(Q(t));
    txtFileExtension->setText(Q(o.FileExtension));
    txtTrimChars->setText(Q(o.CommentsTrimChars));
    txtSkipWords->setText(Q(o.CommentsSkipWords));
    txtSkipWords->setToolTip(Q(o.CommentsSkipWords).replace(';', '\n'));
    rbCollectMode[static_cast<int>(o.CommentsCollectMode)]->setChecked(true);
    // The wording depends on CommentsAsWritten: for a library read unit by unit, the hint warns
    // that choosing the other type ends that, which is what SetOptionsFromControls does.
    if (auto* hint = findChild<QLabel*>(QStringLiteral("CommentTypeHint")))
        hint->setText(o.CommentsAsWritten
                          ? QStringLiteral("Each unit of this library is read as it is written: as XML tags where it "
                                           "holds /// <summary>, as plain text elsewhere. Choosing the other type reads "
                                           "every unit as that type.")
                          : QStringLiteral("XML documentation comments (/// <summary>) want \"XML tags\"."));
    rbSubprogMode[static_cast<int>(o.CommentsSubprogMode)]->setChecked(true);
    FParserFrame->SetParserControlsFromOptions(p);
    // Without a switch list the switches page isn't filled from the options here.
    if (p.GlobSwitches) FSwitchFrame->SetSwitchControlsFromOptions(*p.GlobSwitches);
}

// Derives the enabled state of dependent controls from what the dialog shows now, not from the
// stored options. It changes no check mark, so it can be called after any event and as often as
// needed.
void TProjectOptionsDialog::UpdateStatus() {
    const bool defaults = Check("UseDefaultTemplates")->isChecked();
    for (QWidget* w : FTemplateFolderParts) w->setEnabled(!defaults);
    FTemplatesLabel->setEnabled(!defaults);
    lstTemplates->setEnabled(!defaults);
    CmdAddTemplate->setEnabled(!defaults && !txtTemplatesDir->text().isEmpty());
    const int row = SelectedRow(lstTemplates);
    // Delete needs a selected row, Up one that isn't first, and Down one that isn't last. In a
    // list of three, row 0 allows Delete and Down, row 2 Delete and Up. With no selection the row
    // is -1 and all three are off.
    CmdDeleteTemplate->setEnabled(row >= 0);
    CmdUp->setEnabled(row > 0);
    CmdDown->setEnabled(row >= 0 && row < lstTemplates->count() - 1);
    // The CHM boxes form a chain: the project files allow compiling, and compiling allows keeping
    // just the result.
    Check("CompileChmProject")->setEnabled(Check("CreateChmProjectFiles")->isChecked());
    Check("JustKeepChmFile")->setEnabled(Check("CompileChmProject")->isChecked());
    const bool source = Check("IncludeSourceCode")->isChecked();
    for (const char* name : SourceCodeOptions) Check(name)->setEnabled(source);
}

// Checks what can't be left open before the options are written. Both tests always run, so two
// failures give two warnings, and the dialog ends on the Templates page because the second one
// switches last.
bool TProjectOptionsDialog::CheckOK() {
    bool ok = true;
    // The text is trimmed for the test, so a folder of blanks only counts as empty.
    if (txtOutputRootDir->text().trimmed().isEmpty()) {
        PlainWarning(this, windowTitle(), QStringLiteral("\"Output root folder\" cannot be left blank"));
        FPages->setCurrentIndex(0);
        txtOutputRootDir->setFocus();
        ok = false;
    }
    // An empty list matters only when the project's own templates are used; with the default ones
    // ticked it is accepted.
    if (!Check("UseDefaultTemplates")->isChecked() && lstTemplates->count() == 0) {
        PlainWarning(this, windowTitle(), QStringLiteral("No primary templates selected"));
        FPages->setCurrentIndex(1);
        CmdAddTemplate->setFocus();
        ok = false;
    }
    return ok;
}

// When a check fails, the dialog stays open with everything the user entered. Otherwise the
// options are written before the base class ends the dialog, so they are in place when exec
// returns.
void TProjectOptionsDialog::accept() {
    if (!CheckOK()) return;
    SetOptionsFromControls();
    QDialog::accept();
}

// Writes the controls back to the handler's project and parser options, as they stand. Input rules
// are not repeated here, so CheckOK has to have passed first.
void TProjectOptionsDialog::SetOptionsFromControls() {
    TQsProjectOptions& o = FOptHandler.ProjectOptions();
    TParserOptions& p = FOptHandler.ParserOptions();
    p.MainSourcePath = S(txtMainFile->text());
    o.Description = S(memDescription->toPlainText());
    // The index of the checked button becomes the enumeration value; if none were checked, the
    // previous value would stay.
    for (int i = 0; i < 3; ++i)
        if (rbFilesParsed[i]->isChecked()) p.FilesParsed = static_cast<TFilesParsed>(i);
    o.OutputRootDir = S(txtOutputRootDir->text());
    o.TemplatesDir = S(txtTemplatesDir->text());
    // Disabled boxes are stored as well: greying out doesn't clear a tick, so a source option
    // keeps its setting while IncludeSourceCode is off.
    for (auto& [name, box] : FChecks) BoolOption(o, name) = box->isChecked();
    const TCommentCollectMode collect =
        rbCollectMode[1]->isChecked() ? TCommentCollectMode::cmTags : TCommentCollectMode::cmNormal;
    // A comment type chosen here is the user's for every unit: a library's
    // project no longer reads each unit as it is written.
    if (collect != o.CommentsCollectMode) o.CommentsAsWritten = false;
    // Stored only after the comparison above, which needs the old value to tell whether the user
    // changed the type.
    o.CommentsCollectMode = collect;
    for (int i = 0; i < 3; ++i)
        if (rbSubprogMode[i]->isChecked()) o.CommentsSubprogMode = static_cast<TCommentSubProgMode>(i);
    // The stored list is rebuilt from scratch, so deletions and the order set with the arrow
    // buttons both carry over.
    o.PrimaryTemplates.clear();
    for (int i = 0; i < lstTemplates->count(); ++i) o.PrimaryTemplates.push_back(S(lstTemplates->item(i)->text()));
    o.CommentsTrimChars = S(txtTrimChars->text());
    o.CommentsSkipWords = S(txtSkipWords->text());
    o.FileExtension = S(txtFileExtension->text());
    FParserFrame->SetParserOptionsFromControls(p);
    // FillControls copes without a switch list, but here the values need somewhere to go, so one
    // is created before it is dereferenced.
    if (!p.GlobSwitches) p.CreateSwitchList();
    FSwitchFrame->SetOptionsFromSwitchControls(*p.GlobSwitches);
}

// Runs the dialog modally and returns true on OK. Page and MainFileDir serve as input and output:
// they choose the first page and the folder of the file dialog, and receive the last ones used.
bool ShowProjectOptionsDialog(QWidget* Parent, TQsProjectOptionsHandler& OptHandler, int& Page,
                              std::string& MainFileDir) {
    TProjectOptionsDialog dialog(Parent, OptHandler, Page, MainFileDir);
    // On Cancel both variables keep the caller's values, so a page visited or a folder picked in a
    // cancelled dialog isn't remembered.
    if (dialog.exec() != QDialog::Accepted) return false;
    Page = dialog.PageControl()->currentIndex();
    MainFileDir = dialog.CurrMainFileDir();
    return true;
}

}  // namespace orl
