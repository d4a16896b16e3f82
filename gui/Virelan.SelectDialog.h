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
                  const QString& Hint, bool ShowBrowse, bool Wide, bool Check);
    QString Items() const;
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

private:
    bool FCheck;
    QString FLastSelectedFolder;
    QListWidget* FList;
    QLineEdit* FEdit;
    QPushButton *FUp, *FDown, *FBrowse, *FReplace, *FAdd, *FDelete;
};

bool ExecuteSelectDialog(QWidget* Parent, QString& Items, const QString& Header, const QString& Caption,
                         bool ShowBrowse, bool Wide);
bool ExecuteSelectCheckDialog(QWidget* Parent, QString& Items, const QString& Header, const QString& Caption,
                              const QString& Hint, bool ShowBrowse, bool Wide);

// The sorted file list of the excluded files.
class TSelectFilesDialog : public QDialog {
    Q_OBJECT
public:
    TSelectFilesDialog(QWidget* Parent, const QString& Items, const QString& Header, const QString& Caption,
                       const QString& Filter, const QString& InitialDir, bool OnlyFileName);
    QString Items() const;
    // Adds chosen files (full paths) as the Add button does after its picker.
    void AddFiles(const QStringList& Files);
    QListWidget* List() const { return FList; }
    void UpdateButtons();

private:
    QString FFilter;
    QString FLastSelectedFolder;
    bool FOnlyFileName;
    QListWidget* FList;
    QPushButton *FRemove, *FRemoveAll;
};

bool ExecuteSelectFilesDialog(QWidget* Parent, QString& Items, const QString& Header, const QString& Caption,
                              const QString& Filter, const QString& InitialDir, bool OnlyFileName);

}  // namespace orl
