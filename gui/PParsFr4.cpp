/*
 * Builds the form for the parser options, copies values between its controls and TParserOptions,
 * and enables the rows that suit the selected target. User changes go out through UpdateCallback;
 * choosing a target also resets the file mode, runs InitiateParser and then calls
 * ReInitiateCallback. Loading options selects the target without running InitiateParser, so that
 * must be called afterwards for the enabled states to match. Two scales are in use: the position
 * in the target combo box and the enumerator value stored as its item data.
 */
#include "gui/PParsFr4.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/Virelan.SelectDialog.h"

namespace orl {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QPushButton* DotsButton(QWidget* Parent) {
    auto* b = new QPushButton(QStringLiteral(".."), Parent);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    // The bold font must be set before this, as the width is measured with it. Three dots plus 16
    // pixels leave some margin around the two shown.
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    return b;
}

// Shows a semicolon list with one entry per line: "a;b" becomes "a" above "b". The copy is needed
// because replace changes the string in place.
QString HintOf(const QString& text) {
    QString hint = text;
    return hint.replace(';', '\n');
}

}  // namespace

TParserFrame::TParserFrame(QWidget* Parent) : QWidget(Parent) {
    auto* v = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Target version:"), this), 0, 0);
    cbCompiler = new QComboBox(this);
    // Targets not offered are skipped, so a position in the box need not equal the enumerator
    // value; the value travels as item data. Offering another target shifts the positions after
    // it, and with them the limits tested in InitiateParser and the two file filters.
    for (const TCompilerTargetInfo& target : CompilerTargets)
        if (target.Offered) cbCompiler->addItem(Q(GetCompilerVersionName(target.Version)), Ordinal(target.Version));
    top->addWidget(cbCompiler, 1, 0);
    top->addWidget(new QLabel(QStringLiteral("Build configuration:"), this), 0, 1);
    txtBuildConfig = new QLineEdit(this);
    top->addWidget(txtBuildConfig, 1, 1);
    rgFilesParsed = new QGroupBox(QStringLiteral("Files parsed"), this);
    auto* rg = new QHBoxLayout(rgFilesParsed);
    rbBoth = new QRadioButton(QStringLiteral("Both source/form"), rgFilesParsed);
    rbOnlySource = new QRadioButton(QStringLiteral("Only source"), rgFilesParsed);
    rg->addWidget(rbBoth);
    rg->addWidget(rbOnlySource);
    top->addWidget(rgFilesParsed, 0, 2, 2, 1);
    top->setColumnStretch(0, 2);
    top->setColumnStretch(1, 1);
    v->addLayout(top);
    chkBreakOnMissingInc = new QCheckBox(QStringLiteral("Include files must exist"), this);
    chkProjSettings = new QCheckBox(QStringLiteral("Use Delphi project options if found"), this);
    chkCompleteParsing = new QCheckBox(QStringLiteral("Parse implementations for non-reported units"), this);
    v->addWidget(chkBreakOnMissingInc);
    v->addWidget(chkProjSettings);
    v->addWidget(chkCompleteParsing);

    // One labelled edit with its ".." button; the editor runs on the button.
    auto listRow = [this, v](const QString& caption, QLineEdit*& edit, QWidget** parts,
                             const std::function<void()>& pick, const QString& buttonName = QString()) -> QLabel* {
        auto* label = new QLabel(caption, this);
        label->setWordWrap(true);
        v->addWidget(label);
        auto* row = new QHBoxLayout;
        // edit refers to the caller's member pointer, so the field is set here and can be used by
        // the code below and by the pickers.
        edit = new QLineEdit(this);
        row->addWidget(edit);
        QPushButton* dots = nullptr;
        if (pick) {
            dots = DotsButton(this);
            dots->setObjectName(buttonName);
            row->addWidget(dots);
            // The connection keeps its own copy of pick, which runs long after the constructor has
            // returned. A picker may therefore capture this and copies of the helper lambdas, but
            // no references to locals.
            connect(dots, &QPushButton::clicked, this, pick);
        }
        v->addLayout(row);
        // parts must have room for three pointers: label, edit and button, the last null for a row
        // without a picker.
        if (parts) {
            parts[0] = label;
            parts[1] = edit;
            parts[2] = dots;
        }
        return label;
    };
    auto editList = [this](QLineEdit* edit, const QString& header, const QString& caption, bool browse, bool wide) {
        QString items = edit->text();
        // The dialog works on a copy, and the field changes only when the call returns true.
        // setText then emits textChanged, which updates the hint and reports the change, so the
        // picker need not do either.
        if (ExecuteSelectDialog(this, items, header, caption, browse, wide, FHelpSelDialog)) edit->setText(items);
    };
    auto editCheckList = [this](QLineEdit* edit, const QString& header, const QString& caption) {
        QString items = edit->text();
        // Same pattern as editList, but with a check box per entry for including its subfolders.
        if (ExecuteSelectCheckDialog(this, items, header, caption, QStringLiteral("Mark checkbox to include subfolders"),
                                     true, false, FHelpSelDialog))
            edit->setText(items);
    };

    listRow(QStringLiteral("Search folders:"), txtSearchDirs, nullptr, [this, editList] {
        editList(txtSearchDirs, QStringLiteral("Ordered list of search folders"), QStringLiteral(" Select search folders"),
                 true, true);
    }, QStringLiteral("CmdSelSearchDirs"));
    chkAppendLibPath = new QCheckBox(QStringLiteral("Append Delphi library path"), this);
    chkAppendBrowsingPath = new QCheckBox(QStringLiteral("Append Delphi browsing path"), this);
    auto* appendRow = new QHBoxLayout;
    appendRow->addWidget(chkAppendLibPath);
    appendRow->addWidget(chkAppendBrowsingPath);
    appendRow->addStretch();
    v->addLayout(appendRow);
    listRow(QStringLiteral("Excluded search folders (<+> means subfolders are also excluded):"), txtExcludedSearchDirs,
            nullptr, [this, editCheckList] {
                editCheckList(txtExcludedSearchDirs, QStringLiteral("Ordered list of excluded search folders"),
                              QStringLiteral(" Select excluded search folders"));
            }, QStringLiteral("CmdSelExcludedSearchDirs"));
    listRow(QStringLiteral("Excluded files:"), txtExcludedFiles, nullptr, [this] {
        QString items = txtExcludedFiles->text();
        // The filter and the starting folder are read at click time, so they follow the target and
        // the project loaded by then.
        if (ExecuteSelectFilesDialog(this, items, QStringLiteral("Sorted list of excluded files"),
                                     QStringLiteral(" Select excluded files"), ExcludedFilesFilter(SelectedIndex()),
                                     FInitialDir, false, FHelpSelDialog, true))
            txtExcludedFiles->setText(items);
    }, QStringLiteral("CmdSelExcludedFiles"));
    listRow(QStringLiteral("Unit aliases:"), txtUnitAliases, FUnitAliasRow, [this, editList] {
        editList(txtUnitAliases, QStringLiteral("Ordered list of unit aliases"), QStringLiteral("Select unit aliases"),
                 false, false);
    }, QStringLiteral("CmdSelUnitAliases"));
    listRow(QStringLiteral("Conditional defines:"), txtDefines, nullptr, [this, editList] {
        editList(txtDefines, QStringLiteral("Ordered list of conditional defines"),
                 QStringLiteral("Select conditional defines"), false, false);
    }, QStringLiteral("CmdSelCondDefines"));
    // The label is kept because InitiateParser replaces its text.
    lblExcludedReportDirs = listRow(
        QStringLiteral("Exclude identifiers from these folders in reports (<+> means subfolders are also excluded):"),
        txtExcludedReportDirs, nullptr, [this, editCheckList] {
            editCheckList(txtExcludedReportDirs, QStringLiteral("Ordered list of exclude folders"),
                          QStringLiteral(" Select exclude folders"));
        }, QStringLiteral("CmdSelIdExcludeDirs"));
    listRow(QStringLiteral("Expressions for $IF-directives, that evaluate to TRUE:"), txtIFExpressions, FIFRow,
            [this, editList] {
                editList(txtIFExpressions, QStringLiteral("Expressions for $IF directives that evaluate to TRUE"),
                         QStringLiteral("Select $IF expressions"), false, true);
            }, QStringLiteral("CmdSelIFExpressions"));
    listRow(QStringLiteral("Unit scopes (namespaces):"), txtNamespaces, FNamespaceRow, [this, editList] {
        editList(txtNamespaces, QStringLiteral("Namespaces"), QStringLiteral("Select namespaces"), false, true);
    }, QStringLiteral("CmdNamespaces"));
    QWidget* nsDefault[3] = {};
    // With no picker there is no button, so nsDefault[2] stays null. The label and the edit join
    // the namespace row as slots 3 and 4, behind the three that the row above filled, so that both
    // rows are enabled together.
    listRow(QStringLiteral("Default namespace:"), txtDefaultNamespace, nsDefault, nullptr);
    FNamespaceRow[3] = nsDefault[0];
    FNamespaceRow[4] = nsDefault[1];
    v->addStretch();

    // These two hints last until the text of the field first changes; the handler below then shows
    // the entries instead.
    txtExcludedSearchDirs->setToolTip(
        QStringLiteral("Normally it is recommended that you let Ortolane find as much source code as possible.\n"
                       "Instead use \"Exclude results from these folders..\" to limit report size."));
    txtExcludedReportDirs->setToolTip(
        QStringLiteral("Example: \"C:\\Program Files (x86)<+>\" will exclude Delphi source code from reports."));

    // textChanged is also emitted when code sets a different text, so loading options reaches
    // UpdateCallback through these fields. A callback that marks the project as changed has to
    // allow for that.
    for (QLineEdit* edit : {txtSearchDirs, txtExcludedSearchDirs, txtExcludedFiles, txtUnitAliases, txtDefines,
                            txtExcludedReportDirs, txtIFExpressions, txtNamespaces})
        connect(edit, &QLineEdit::textChanged, this, [this, edit](const QString& text) {
            edit->setToolTip(HintOf(text));
            ChangeDone(edit);
        });
    // This field gets no hint from its text, only the change report.
    connect(txtDefaultNamespace, &QLineEdit::textChanged, this, [this] { ChangeDone(txtDefaultNamespace); });
    // Unlike textChanged, clicked stays silent when code calls setChecked, so loading options does
    // not report through these buttons.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{chkAppendLibPath, chkAppendBrowsingPath, rbBoth,
                                                                      rbOnlySource, chkBreakOnMissingInc, chkProjSettings})
        connect(b, &QAbstractButton::clicked, this, [this, b] { ChangeDone(b); });
    // activated is emitted for the user's choice and not for setCurrentIndex. Loading a project
    // thus does not run cbCompilerClick, which would overwrite the file mode just loaded.
    connect(cbCompiler, QOverload<int>::of(&QComboBox::activated), this, [this] { cbCompilerClick(); });
}

void TParserFrame::ChangeDone(QObject* Sender) {
    if (UpdateCallback) UpdateCallback(Sender);
}

int TParserFrame::SelectedIndex() const { return cbCompiler->currentIndex(); }

// Leaves Compiler untouched when nothing is selected. Both callers use this: one keeps the
// project's old target, the other falls back on the value it set beforehand.
bool TParserFrame::SelectedCompiler(TCompilerVersion& Compiler) const {
    if (cbCompiler->currentIndex() < 0) return false;
    Compiler = static_cast<TCompilerVersion>(cbCompiler->currentData().toInt());
    return true;
}

QString TParserFrame::SourceFileFilter(int I) {
    if (I == 0) return QStringLiteral("Pascal files (*.pas)");
    if (I >= 1 && I <= 2)
        return QStringLiteral("Delphi files (*.pas *.dpr);;Unit source (*.pas);;Project source (*.dpr)");
    if (I >= 3 && I <= 12)
        return QStringLiteral(
            "Delphi files (*.pas *.dpr *.dpk);;Unit source (*.pas);;Project source (*.dpr);;Package source (*.dpk)");
    return QStringLiteral(
        "Delphi files (*.pas *.dpr *.dpk *.dproj);;Unit source (*.pas);;Project source (*.dpr);;Package source "
        "(*.dpk);;Project files (*.dproj)");
}

// Uses the same position ranges as SourceFileFilter. In the last one, .dproj files have an entry
// of their own and are left out of the combined pattern.
QString TParserFrame::ExcludedFilesFilter(int I) {
    if (I == 0) return QStringLiteral("Pascal files (*.pas)");
    if (I >= 1 && I <= 2)
        return QStringLiteral("Delphi files (*.pas *.dpr *.dpk);;Unit source (*.pas);;Project source (*.dpr)");
    if (I >= 3 && I <= 12)
        return QStringLiteral(
            "Delphi files (*.pas *.dpr *.dpk);;Unit source (*.pas);;Project source (*.dpr);;Package source (*.dpk)");
    return QStringLiteral(
        "Delphi files (*.pas *.dpr *.dpk);;Delphi projects (*.dproj);;Unit source (*.pas);;Project source (*.dpr);;"
        "Package source (*.dpk)");
}

void TParserFrame::SetParserControlsFromOptions(const TParserOptions& o) {
    FInitialDir = QFileInfo(Q(o.MainSourcePath)).absolutePath();
    // findData gives -1 for a target that is not offered, which clears the selection.
    // SetParserOptionsFromControls then finds no target and leaves o.Compiler as it was.
    cbCompiler->setCurrentIndex(cbCompiler->findData(static_cast<int>(o.Compiler)));
    txtBuildConfig->setText(Q(o.BuildConfig));
    const bool noTarget = cbCompiler->currentIndex() <= 0;
    if (noTarget || o.FilesParsedMode == TSourceDfmMode::fpFormAndCode)
        rbBoth->setChecked(true);
    else
        rbOnlySource->setChecked(true);
    chkBreakOnMissingInc->setChecked(o.BreakOnMissingInc);
    chkProjSettings->setChecked(o.ProjSettingsMode);
    chkCompleteParsing->setChecked(o.CompleteParsing);
    txtSearchDirs->setText(Q(o.SearchDirs));
    chkAppendLibPath->setChecked(o.AppendDelphiLibPath);
    chkAppendBrowsingPath->setChecked(o.AppendDelphiBrowsingPath);
    txtExcludedSearchDirs->setText(Q(o.ExcludedSearchDirs));
    txtExcludedFiles->setText(Q(o.ExcludedFiles));
    txtUnitAliases->setText(Q(o.GlobUnitAliases));
    txtDefines->setText(Q(o.GlobDefines));
    txtExcludedReportDirs->setText(Q(o.ExcludedReportDirs));
    txtIFExpressions->setText(Q(o.IFExpressions));
    txtNamespaces->setText(Q(o.Namespaces));
    txtDefaultNamespace->setText(Q(o.DefaultNamespace));
}

void TParserFrame::SetParserOptionsFromControls(TParserOptions& o) const {
    // With no target selected the project keeps the one it had.
    TCompilerVersion compiler;
    if (SelectedCompiler(compiler)) o.Compiler = compiler;
    o.BuildConfig = txtBuildConfig->text().toStdString();
    o.ProjSettingsMode = chkProjSettings->isChecked();
    o.CompleteParsing = chkCompleteParsing->isChecked();
    // If neither button were checked, the mode would be source and form.
    o.FilesParsedMode = rbOnlySource->isChecked() ? TSourceDfmMode::fpOnlyCode : TSourceDfmMode::fpFormAndCode;
    o.SearchDirs = txtSearchDirs->text().toStdString();
    o.AppendDelphiLibPath = chkAppendLibPath->isChecked();
    o.AppendDelphiBrowsingPath = chkAppendBrowsingPath->isChecked();
    o.ExcludedSearchDirs = txtExcludedSearchDirs->text().toStdString();
    o.ExcludedFiles = txtExcludedFiles->text().toStdString();
    o.GlobUnitAliases = txtUnitAliases->text().toStdString();
    o.GlobDefines = txtDefines->text().toStdString();
    o.ExcludedReportDirs = txtExcludedReportDirs->text().toStdString();
    o.IFExpressions = txtIFExpressions->text().toStdString();
    o.BreakOnMissingInc = chkBreakOnMissingInc->isChecked();
    o.Namespaces = txtNamespaces->text().toStdString();
    o.DefaultNamespace = txtDefaultNamespace->text().toStdString();
}

// The order matters: the file mode and the enabled states are settled first, then
// ReInitiateCallback runs, and UpdateCallback comes last, so it sees the finished form. As
// setChecked emits no clicked, the switch of radio button causes no report of its own.
void TParserFrame::cbCompilerClick() {
    if (cbCompiler->currentIndex() == 0)
        rbOnlySource->setChecked(true);
    else
        rbBoth->setChecked(true);
    InitiateParser();
    if (ReInitiateCallback) ReInitiateCallback();
    if (UpdateCallback) UpdateCallback(cbCompiler);
}

// Sets enabled states and one caption but changes no values, so it can be repeated freely. What a
// disabled control holds is still written by SetParserOptionsFromControls.
void TParserFrame::InitiateParser() {
    // The preset gives v a defined value when no target is selected; i is then -1 and fails each
    // of the position tests below.
    TCompilerVersion v = TCompilerVersion::BP7;
    const bool any = SelectedCompiler(v);
    const int i = SelectedIndex();
    const int value = static_cast<int>(v);
    lblExcludedReportDirs->setText(QStringLiteral(
        "Exclude identifiers from these folders in documentation (<+> means subfolders are also excluded):"));
    // any is tested first, because without a selection v is just the preset and says nothing about
    // the project.
    rgFilesParsed->setEnabled(any && IsDelphiVersion(v));
    // This row goes by the enumerator value, while the tests from here on use the position i.
    for (QWidget* w : FUnitAliasRow)
        if (w) w->setEnabled(value > 1);
    // At position 5, for example, project options and both library paths are enabled, while $IF
    // expressions wait for 6 and namespaces for 8.
    chkProjSettings->setEnabled(i > 0);
    chkAppendLibPath->setEnabled(i > 1);
    chkAppendBrowsingPath->setEnabled(i > 1);
    for (QWidget* w : FIFRow)
        if (w) w->setEnabled(i >= 6);
    // The test for null lets a row array hold slots without a widget, as listRow stores null for a
    // missing button.
    for (QWidget* w : FNamespaceRow)
        if (w) w->setEnabled(i >= 8);
}

}  // namespace orl
