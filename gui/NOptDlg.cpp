/*
 * Shows application settings in a form that works on its own copy, so the caller's options stay
 * untouched while the user edits. The constructor builds the controls, connects the buttons and
 * fills the controls from FOptions last. GetOptions goes the other way, from controls to copy, and
 * ShowPreferencesDialog hands that copy to the caller only when the dialog was accepted.
 */
#include "gui/NOptDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/GHelp.h"

namespace orl {

TAppOptionsDialog::TAppOptionsDialog(QWidget* Parent, const TQsAppOptions& AOptions)
    : QDialog(Parent), FOptions(AOptions) {
    setWindowTitle(QStringLiteral("Preferences"));
    setMinimumWidth(526);
    auto* v = new QVBoxLayout(this);
    chkLoadLatestProject = new QCheckBox(QStringLiteral("Load project at startup"), this);
    chkAutoSave = new QCheckBox(QStringLiteral("Auto-save project when generating"), this);
    chkInform = new QCheckBox(QStringLiteral("Inform about new versions"), this);
    v->addWidget(chkLoadLatestProject);
    v->addWidget(chkAutoSave);
    v->addWidget(chkInform);
    v->addSpacing(8);
    v->addWidget(new QLabel(QStringLiteral("CHM compiler path:"), this));
    auto* row = new QHBoxLayout;
    txtChmCompilerPath = new QLineEdit(this);
    auto* browse = new QPushButton(QStringLiteral(".."), this);
    // Measured for three dots plus 16 pixels, which keeps the button narrow beside the path.
    browse->setFixedWidth(browse->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    row->addWidget(txtChmCompilerPath);
    row->addWidget(browse);
    v->addLayout(row);
    v->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    // A button of HelpRole neither accepts nor rejects, so the dialog stays open. ShowHelp ignores
    // the 9.
    connect(help, &QPushButton::clicked, this, [this] { ShowHelp(this, 9); });
    v->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, [this] {
        // Any program will do here: the compiler on this platform need not end in ".exe".
        const QString start = QFileInfo(txtChmCompilerPath->text()).absolutePath();
        // Opens in the folder of the path now entered: "/opt/chm/tool" starts in "/opt/chm", a
        // bare name in the working directory.
        const QString file = QFileDialog::getOpenFileName(this, QString(), start);
        // A cancelled file dialog returns an empty name, and the path entered before is kept.
        if (!file.isEmpty()) txtChmCompilerPath->setText(file);
    });
    chkLoadLatestProject->setChecked(FOptions.LoadLastProject);
    chkAutoSave->setChecked(FOptions.AutoSave);
    chkInform->setChecked(FOptions.InformNewVersions);
    txtChmCompilerPath->setText(QString::fromStdString(FOptions.ChmCompilerPath));
}

TQsAppOptions TAppOptionsDialog::GetOptions() {
    FOptions.LoadLastProject = chkLoadLatestProject->isChecked();
    FOptions.AutoSave = chkAutoSave->isChecked();
    FOptions.InformNewVersions = chkInform->isChecked();
    // The path is taken as typed, with no check that such a file exists.
    FOptions.ChmCompilerPath = txtChmCompilerPath->text().toStdString();
    return FOptions;
}

bool ShowPreferencesDialog(QWidget* Parent, TQsAppOptions& Options) {
    TAppOptionsDialog dialog(Parent, Options);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The controls outlive exec(), as the dialog is a local object, so they can still be read
    // here. Escape or closing the dialog counts as rejected and returns above.
    Options = dialog.GetOptions();
    return true;
}

}  // namespace orl
