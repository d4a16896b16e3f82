#pragma once
// The parser options page: target, build configuration, which files are
// parsed, search and exclusion folders, aliases, defines, $IF expressions
// and unit scopes.

#include <QWidget>
#include <functional>

#include "source/PParserOptions.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;

namespace orl {

class TParserFrame : public QWidget {
    Q_OBJECT
public:
    explicit TParserFrame(QWidget* Parent = nullptr);

    void SetParserControlsFromOptions(const TParserOptions& ParserOptions);
    void SetParserOptionsFromControls(TParserOptions& ParserOptions) const;
    // The enabling rules of the selected target.
    void InitiateParser();
    // The target of the selected entry; false when none is selected.
    bool SelectedCompiler(TCompilerVersion& Compiler) const;
    // The position of the selected target entry, -1 for none.
    int SelectedIndex() const;
    // The file filter of the main-file picker (the project options dialog).
    static QString SourceFileFilter(int TargetIndex);
    // The file filter of the excluded-files editor.
    static QString ExcludedFilesFilter(int TargetIndex);
    // The help context of the list editors the ".." buttons open.
    int HelpSelDialog() const { return FHelpSelDialog; }
    void SetHelpSelDialog(int Value) { FHelpSelDialog = Value; }

    std::function<void()> ReInitiateCallback;
    std::function<void(QObject*)> UpdateCallback;

    QComboBox* cbCompiler;
    QLineEdit* txtBuildConfig;
    QGroupBox* rgFilesParsed;
    QRadioButton* rbBoth;
    QRadioButton* rbOnlySource;
    QCheckBox* chkBreakOnMissingInc;
    QCheckBox* chkProjSettings;
    QCheckBox* chkCompleteParsing;
    QLineEdit* txtSearchDirs;
    QCheckBox* chkAppendLibPath;
    QCheckBox* chkAppendBrowsingPath;
    QLineEdit* txtExcludedSearchDirs;
    QLineEdit* txtExcludedFiles;
    QLineEdit* txtUnitAliases;
    QLineEdit* txtDefines;
    QLabel* lblExcludedReportDirs;
    QLineEdit* txtExcludedReportDirs;
    QLineEdit* txtIFExpressions;
    QLineEdit* txtNamespaces;
    QLineEdit* txtDefaultNamespace;

private:
    void cbCompilerClick();
    void ChangeDone(QObject* Sender);

    QString FInitialDir;
    int FHelpSelDialog = 0;
    QWidget* FUnitAliasRow[3] = {};
    QWidget* FIFRow[3] = {};
    QWidget* FNamespaceRow[5] = {};
};

}  // namespace orl
