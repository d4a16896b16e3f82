#pragma once
// The list editors of the option pages: an ordered list of items kept as one
// ";"-separated text; the check variant marks folders taken with their
// subfolders by "<+>" after the item.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace orl {

class TSelectDialog : public QDialog {
    Q_OBJECT
public:
    // Check: items carry a check box that writes "<+>".
    TSelectDialog(QWidget* Parent, const QString& Items, const QString& Header, const QString& Caption,
                  const QString& Hint, bool ShowBrowse, bool Wide, bool Check, int HelpContext = 0);
    QString Items() const;
    int HelpContext() const { return FHelpContext; }
    QListWidget* List() const { return FList; }
    QLineEdit* Edit() const { return FEdit; }
    QPushButton* Button(const char* Name) const;
    const QString& LastSelectedFolder() const { return FLastSelectedFolder; }

    void CmdAddClick();
    void CmdDeleteClick();
    void CmdReplaceClick();
    void CmdUpClick();
    void CmdDownClick();
    void UpdateButtons();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool FCheck;
    Qt::CaseSensitivity FCase;
    int FHelpContext;
    // Above 0 while the dialog itself moves the selection.
    int FQuiet = 0;
    QString FLastSelectedFolder;
    QListWidget* FList;
    QLineEdit* FEdit;
    QPushButton *FUp, *FDown, *FBrowse, *FReplace, *FAdd, *FDelete;
};

// Each shows the wait cursor while its dialog is made and filled, and opens
// the help at HelpContext from its "Help" button.
bool ExecuteSelectDialog(QWidget* Parent, QString& Items, const QString& Header, const QString& Caption,
                         bool ShowBrowse, bool Wide, int HelpContext);
bool ExecuteSelectCheckDialog(QWidget* Parent, QString& Items, const QString& Header, const QString& Caption,
                              const QString& Hint, bool ShowBrowse, bool Wide, int HelpContext);

// The sorted file list of the excluded files.
class TSelectFilesDialog : public QDialog {
    Q_OBJECT
public:
    TSelectFilesDialog(QWidget* Parent, const QString& Items, const QString& Header, const QString& Caption,
                       const QString& Filter, const QString& InitialDir, bool OnlyFileName, bool StayOnTop = false,
                       int HelpContext = 0);
    QString Items() const;
    int HelpContext() const { return FHelpContext; }
    bool StayOnTop() const { return FStayOnTop; }
    const QString& Filter() const { return FFilter; }
    // Adds chosen files (full paths) as the Add button does after its picker.
    void AddFiles(const QStringList& Files);
    QListWidget* List() const { return FList; }
    void UpdateButtons();

private:
    // Kept above other windows, or not (while the file picker is open).
    void SetTopmost(bool Value);

    QString FFilter;
    QString FLastSelectedFolder;
    bool FOnlyFileName;
    bool FStayOnTop;
    int FHelpContext;
    QListWidget* FList;
    QPushButton *FRemove, *FRemoveAll;
};

// StayOnTop keeps the dialog above all other windows, except while its file
// picker is open.
bool ExecuteSelectFilesDialog(QWidget* Parent, QString& Items, const QString& Header, const QString& Caption,
                              const QString& Filter, const QString& InitialDir, bool StayOnTop, int HelpContext,
                              bool OnlyFileName);

}  // namespace orl
