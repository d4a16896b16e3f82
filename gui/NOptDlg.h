#pragma once
// The Preferences dialog: four of the application settings.

#include <QDialog>

#include "options/DOptions.h"

class QCheckBox;
class QLineEdit;

namespace orl {

class TAppOptionsDialog : public QDialog {
    Q_OBJECT
public:
    TAppOptionsDialog(QWidget* Parent, const TQsAppOptions& AOptions);
    // The controls over the copy; every other setting as it came.
    TQsAppOptions GetOptions();

    QCheckBox* chkLoadLatestProject;
    QCheckBox* chkAutoSave;
    QCheckBox* chkInform;
    QLineEdit* txtChmCompilerPath;

private:
    TQsAppOptions FOptions;
};

// Edits Options; true (and Options changed) only after OK.
bool ShowPreferencesDialog(QWidget* Parent, TQsAppOptions& Options);

}  // namespace orl
