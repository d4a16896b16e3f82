#pragma once
// The project options dialog: every option of the open project on five
// pages, read when shown and written back only after OK (the button
// "Default switches" excepted, which changes the project's switches at once).

#include <QDialog>
#include <map>
#include <string>

#include "options/NOptions.h"

class QCheckBox;
class QDialogButtonBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace orl {

class TCompilerSwitchFrame;
class TParserFrame;

class TProjectOptionsDialog : public QDialog {
    Q_OBJECT
public:
    TProjectOptionsDialog(QWidget* Parent, TQsProjectOptionsHandler& AnOptHandler, int CurrOptionPage,
                          const std::string& ACurrMainFileDir);

    void UpdateStatus();
    void SetOptionsFromControls();
    // The two checks of OK; false keeps the dialog open on the page at fault.
    bool CheckOK();

    QTabWidget* PageControl() const { return FPages; }
    const std::string& CurrMainFileDir() const { return FCurrMainFileDir; }
    TParserFrame* ParserFrame() const { return FParserFrame; }
    TCompilerSwitchFrame* SwitchFrame() const { return FSwitchFrame; }
    // A check box by the option it shows ("EraseExistingFiles" …).
    QCheckBox* Check(const std::string& Option) const;

    QLineEdit* txtMainFile;
    QPlainTextEdit* memDescription;
    QLineEdit* txtOutputRootDir;
    QRadioButton* rbFilesParsed[3];
    QLineEdit* txtTemplatesDir;
    QListWidget* lstTemplates;
    QPushButton* CmdAddTemplate;
    QPushButton* CmdDeleteTemplate;
    QPushButton* CmdUp;
    QPushButton* CmdDown;
    QLineEdit* txtFileExtension;
    QLineEdit* txtTrimChars;
    QLineEdit* txtSkipWords;
    QRadioButton* rbCollectMode[2];
    QRadioButton* rbSubprogMode[3];
    QPushButton* CmdDefaultSwitches;

protected:
    void accept() override;

private:
    void FillControls();
    QCheckBox* AddCheck(QWidget* Parent, const char* Option, const QString& Caption);

    std::string FCurrMainFileDir;
    TQsProjectOptionsHandler& FOptHandler;
    QTabWidget* FPages;
    TParserFrame* FParserFrame;
    TCompilerSwitchFrame* FSwitchFrame;
    std::map<std::string, QCheckBox*> FChecks;
    QWidget* FTemplateFolderParts[3] = {};
    QWidget* FTemplatesLabel = nullptr;
};

// Edits the project's options; on OK writes them, gives the page that was
// showing and the main-file folder back, and true.
bool ShowProjectOptionsDialog(QWidget* Parent, TQsProjectOptionsHandler& OptHandler, int& Page,
                              std::string& MainFileDir);

}  // namespace orl
