/*
 * Edits semicolon-separated lists in modal dialogs: TSelectDialog for typed or browsed entries in
 * an order the user sets, TSelectFilesDialog for picked files kept sorted. The Execute functions
 * build a dialog from the caller's string, run it, and write the result back only after OK. Inside
 * a dialog the list widget is the only store of the entries; the handlers change it and
 * UpdateButtons then derives from it what may be pressed. In TSelectDialog the counter FQuiet
 * tells the dialog's own moves of the current row from the user's, which also fill the edit box.
 */
#include "gui/Virelan.SelectDialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "gui/GHelp.h"

namespace orl {

namespace {

// Suffix of a checked item in the joined string. The constructor strips it and Items() puts it
// back, so both must use the same text.
const QString SubfolderMarker = QStringLiteral("<+>");

// Guards against duplicates before an item is added. The file list relies on the default and
// ignores letter case; TSelectDialog passes FCase.
bool ListHolds(const QListWidget* List, const QString& Text, Qt::CaseSensitivity Case = Qt::CaseInsensitive) {
    for (int i = 0; i < List->count(); ++i)
        if (List->item(i)->text().compare(Text, Case) == 0) return true;
    return false;
}

// A label whose text is shown as it is, never read as markup.
QLabel* PlainLabel(const QString& Text, QWidget* Parent) {
    auto* label = new QLabel(Text, Parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// An item of the file list, sorted as a user reads the list: letter case
// aside (a capital would otherwise come before every lower-case letter).
class TFileItem : public QListWidgetItem {
public:
    explicit TFileItem(const QString& Text) : QListWidgetItem(Text) {}
    bool operator<(const QListWidgetItem& Other) const override {
        // Texts that differ only in case compare as 0 here and are then ordered by the exact
        // comparison, which keeps the order definite: "A.txt" comes before "a.txt".
        const int c = text().compare(Other.text(), Qt::CaseInsensitive);
        return c != 0 ? c < 0 : text() < Other.text();
    }
};

// The row of the selected item, -1 for none: a list that takes the focus
// makes its first row current without selecting it, and what the buttons
// act on is only what the user sees selected.
int SelectedRow(const QListWidget* List) {
    const QListWidgetItem* item = List->currentItem();
    return item != nullptr && item->isSelected() ? List->currentRow() : -1;
}

// Marks the dialog's own changes of the selection while it lives.
struct TQuiet {
    // A depth instead of a flag lets scopes nest: when an inner one ends, 2 goes back to 1 and the
    // dialog is still quiet. The object needs a name, because an unnamed temporary would end at
    // once.
    explicit TQuiet(int& Depth) : FDepth(Depth) { ++FDepth; }
    ~TQuiet() { --FDepth; }
    int& FDepth;
};

QPushButton* SmallButton(const QString& Caption, QWidget* Parent) {
    auto* b = new QPushButton(Caption, Parent);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    // Measured after the bold font is set, as bold text may be wider.
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    return b;
}

// The wait cursor from its creation until the dialog is on the screen (its
// modal loop runs) or, at the latest, until it goes.
class TWaitCursorUntilShown {
public:
    // Qt keeps override cursors on a stack, so this call needs exactly one matching restore.
    TWaitCursorUntilShown() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursorUntilShown() { Release(); }
    void ReleaseWhenShown(QDialog& Dialog) {
        // A zero timer fires only once an event loop runs, here the one inside exec(). The dialog
        // is the timer's context, so a dialog destroyed earlier cancels the call. The lambda holds
        // this object's address, so this object must outlive the dialog.
        QTimer::singleShot(0, &Dialog, [this] { Release(); });
    }
    void Release() {
        // Both the timer and the destructor come here. Without the flag the second call would take
        // away a cursor that someone else had set.
        if (!FActive) return;
        FActive = false;
        QApplication::restoreOverrideCursor();
    }

private:
    bool FActive = true;
};

}  // namespace

TSelectDialog::TSelectDialog(QWidget* Parent, const QString& Items, const QString& Header, const QString& Caption,
                             const QString& Hint, bool ShowBrowse, bool Wide, bool Check, int HelpContext)
    : QDialog(Parent),
      FCheck(Check),
      // A list of folders (picked with the browse button): "lib" and "Lib"
      // are two folders, each its own item.
      FCase(ShowBrowse ? Qt::CaseSensitive : Qt::CaseInsensitive),
      FHelpContext(HelpContext) {
    setWindowTitle(Caption);
    // Gives 480 for a plain list, 680 for a wide one, 744 with check boxes and 944 with both.
    setMinimumWidth((Check ? 744 : 480) + (Wide ? 200 : 0));
    auto* outer = new QVBoxLayout(this);
    auto* frame = new QGroupBox(this);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(PlainLabel(Header, frame), 0, 0, 1, 4);
    FList = new QListWidget(frame);
    FList->setObjectName(QStringLiteral("LbItems"));
    grid->addWidget(FList, 1, 0, 3, 4);
    FUp = new QPushButton(frame);
    FUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    FDown = new QPushButton(frame);
    FDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    // The arrows keep their size; the list and the edit take the width,
    // whether or not the browse button stands beside the edit.
    for (QPushButton* arrow : {FUp, FDown}) arrow->setFixedSize(31, 27);
    grid->addWidget(FUp, 1, 4);
    grid->addWidget(FDown, 2, 4);
    grid->setColumnStretch(0, 1);
    auto* hint = PlainLabel(Hint, frame);
    hint->setVisible(Check && !Hint.isEmpty());
    grid->addWidget(hint, 4, 0, 1, 4);
    FEdit = new QLineEdit(frame);
    FEdit->setObjectName(QStringLiteral("txtElement"));
    // Lets the dialog see Enter before the edit box does; see eventFilter.
    FEdit->installEventFilter(this);
    grid->addWidget(FEdit, 5, 0, 1, 4);
    FBrowse = SmallButton(QStringLiteral(".."), frame);
    FBrowse->setVisible(ShowBrowse);
    grid->addWidget(FBrowse, 5, 4);
    auto* row = new QHBoxLayout;
    FReplace = new QPushButton(QStringLiteral("&Replace"), frame);
    FAdd = new QPushButton(QStringLiteral("&Add"), frame);
    FDelete = new QPushButton(QStringLiteral("&Delete"), frame);
    row->addWidget(FReplace);
    row->addWidget(FAdd);
    row->addWidget(FDelete);
    row->addStretch();
    grid->addLayout(row, 6, 0, 1, 5);
    outer->addWidget(frame);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole), &QPushButton::clicked, this,
            [this] { ShowHelp(this, FHelpContext); });
    outer->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The items, each once (letter case aside but in a list of folders);
    // "<+>" sets the check box.
    for (QString item : Items.split(';', Qt::SkipEmptyParts)) {
        bool marked = false;
        // With check boxes, "src<+>;lib;;SRC" gives "src" checked and "lib" unchecked. "SRC" is
        // dropped as a duplicate unless this is a list of folders, and the first occurrence
        // decides the check state. Without check boxes the marker stays part of the text.
        if (Check && item.endsWith(SubfolderMarker)) {
            item.chop(SubfolderMarker.size());
            marked = true;
        }
        // An entry that was nothing but the marker is empty by now and is skipped.
        if (item.isEmpty() || ListHolds(FList, item, FCase)) continue;
        // Passing the list as parent appends the item and makes the list its owner.
        auto* entry = new QListWidgetItem(item, FList);
        if (Check) {
            entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
            entry->setCheckState(marked ? Qt::Checked : Qt::Unchecked);
        }
    }
    if (FList->count() > 0) {
        const TQuiet quiet(FQuiet);
        FList->setCurrentRow(0);
        // The signals are connected further down, so the starting folder of the browse button is
        // set by hand here and the edit box stays empty.
        FLastSelectedFolder = FList->item(0)->text();
    }

    connect(FAdd, &QPushButton::clicked, this, &TSelectDialog::CmdAddClick);
    connect(FDelete, &QPushButton::clicked, this, &TSelectDialog::CmdDeleteClick);
    connect(FReplace, &QPushButton::clicked, this, &TSelectDialog::CmdReplaceClick);
    connect(FUp, &QPushButton::clicked, this, &TSelectDialog::CmdUpClick);
    connect(FDown, &QPushButton::clicked, this, &TSelectDialog::CmdDownClick);
    connect(FEdit, &QLineEdit::textChanged, this, &TSelectDialog::UpdateButtons);
    connect(FList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        FEdit->setText(item->text());
        FLastSelectedFolder = item->text();
        UpdateButtons();
    });
    // An item the user selects with the keys is taken as one clicked; the
    // dialog's own moves of the selection leave the edit as it is.
    connect(FList, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is tested for -1 first, because an empty list would otherwise match
        // SelectedRow's -1 and item(-1) would be null. A row that is current but not selected
        // fails the last test and leaves the edit box alone.
        if (FQuiet == 0 && row >= 0 && row == SelectedRow(FList)) {
            FEdit->setText(FList->item(row)->text());
            FLastSelectedFolder = FList->item(row)->text();
        }
        UpdateButtons();
    });
    // The selection can change while the current row stays the same, for example when the item is
    // deselected, so this signal is needed beside currentRowChanged.
    connect(FList, &QListWidget::itemSelectionChanged, this, &TSelectDialog::UpdateButtons);
    connect(FBrowse, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, QString(), FLastSelectedFolder);
        // Cancelling the picker gives an empty string and changes nothing.
        if (folder.isEmpty()) return;
        FEdit->setText(folder);
        FLastSelectedFolder = folder;
        // A browsed folder is added at once, through the same duplicate check as a typed one.
        CmdAddClick();
    });
    UpdateButtons();
}

bool TSelectDialog::eventFilter(QObject* Watched, QEvent* Event) {
    // Enter in the edit box adds what was typed; only with the box empty
    // does it reach the dialog's default button (OK).
    if (Watched == FEdit && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        // Text of blanks only counts as empty, matching the trim in CmdAddClick.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !FEdit->text().trimmed().isEmpty()) {
            CmdAddClick();
            // The key is swallowed even if the text was a duplicate and nothing was added; passed
            // on, it would press OK and close the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

// Looks a button up by its exact name, letter case included. Another name gives null, so the
// caller has to test the result.
QPushButton* TSelectDialog::Button(const char* Name) const {
    const QString n = QString::fromLatin1(Name);
    if (n == "Add") return FAdd;
    if (n == "Delete") return FDelete;
    if (n == "Replace") return FReplace;
    if (n == "Up") return FUp;
    if (n == "Down") return FDown;
    if (n == "Browse") return FBrowse;
    return nullptr;
}

// Must run after every change of the list, the selection or the edit box. With three items, row 0
// allows only Down, row 1 both arrows and row 2 only Up.
void TSelectDialog::UpdateButtons() {
    const int row = SelectedRow(FList);
    const bool selected = row >= 0;
    FAdd->setEnabled(!FEdit->text().isEmpty());
    FDelete->setEnabled(selected);
    FUp->setEnabled(selected && row > 0);
    FDown->setEnabled(selected && row < FList->count() - 1);
    // The order of the tests matters: item(row) is read only when a row is selected. Under FCase a
    // mere change of letter case counts as a replacement in a list of folders, but not elsewhere.
    FReplace->setEnabled(selected && !FEdit->text().isEmpty() &&
                         FEdit->text().compare(FList->item(row)->text(), FCase) != 0);
}

void TSelectDialog::CmdAddClick() {
    const QString text = FEdit->text().trimmed();
    // Blank text and duplicates are ignored silently, and the edit box keeps what was typed.
    if (text.isEmpty() || ListHolds(FList, text, FCase)) return;
    auto* entry = new QListWidgetItem(text, FList);
    if (FCheck) {
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(Qt::Unchecked);
    }
    // Selecting the new item would otherwise count as the user's choice and write to the edit box
    // and FLastSelectedFolder.
    const TQuiet quiet(FQuiet);
    FList->setCurrentItem(entry);
    UpdateButtons();
}

void TSelectDialog::CmdDeleteClick() {
    const int row = SelectedRow(FList);
    if (row < 0) return;
    // Set before the removal, since taking the item out can itself move the current row.
    const TQuiet quiet(FQuiet);
    // takeItem hands over ownership, so the item has to be deleted here.
    delete FList->takeItem(row);
    // The selection goes to the item that moved up, or to the new last one: removing row 2 of
    // three selects min(2, 1) = 1.
    if (FList->count() > 0) FList->setCurrentRow(std::min(row, FList->count() - 1));
    UpdateButtons();
}

void TSelectDialog::CmdReplaceClick() {
    // Only the text changes; the item keeps its place and its check mark.
    if (const int row = SelectedRow(FList); row >= 0) FList->item(row)->setText(FEdit->text());
    // Changing an item's text moves no selection, so Replace is switched off by this call, the
    // texts now being equal.
    UpdateButtons();
}

void TSelectDialog::CmdUpClick() {
    const int row = SelectedRow(FList);
    if (row <= 0) return;
    const TQuiet quiet(FQuiet);
    // The same item object is moved, so its check mark goes with it. From A, B, C with row 2
    // selected, C is taken out and put in at 1, giving A, C, B.
    FList->insertItem(row - 1, FList->takeItem(row));
    FList->setCurrentRow(row - 1);
    UpdateButtons();
}

void TSelectDialog::CmdDownClick() {
    const int row = SelectedRow(FList);
    if (row < 0 || row >= FList->count() - 1) return;
    const TQuiet quiet(FQuiet);
    // The index counts after the removal: from A, B, C with row 0 selected, taking A leaves B, C,
    // and inserting at 1 gives B, A, C.
    FList->insertItem(row + 1, FList->takeItem(row));
    FList->setCurrentRow(row + 1);
    UpdateButtons();
}

// The reverse of the constructor's parsing, in the order shown: "src" checked and "lib" unchecked
// give "src<+>;lib". An empty list gives an empty string.
QString TSelectDialog::Items() const {
    QStringList items;
    for (int i = 0; i < FList->count(); ++i) {
        const QListWidgetItem* item = FList->item(i);
        items.append(FCheck && item->checkState() == Qt::Checked ? item->text() + SubfolderMarker : item->text());
    }
    return items.join(';');
}

bool ExecuteSelectDialog(QWidget* Parent, QString& Items, const QString& Header, const QString& Caption,
                         bool ShowBrowse, bool Wide, int HelpContext) {
    // Declared before the dialog so that it is destroyed after it, as the pending timer call
    // needs.
    TWaitCursorUntilShown wait;
    TSelectDialog dialog(Parent, Items, Header, Caption, QString(), ShowBrowse, Wide, false, HelpContext);
    wait.ReleaseWhenShown(dialog);
    // On Cancel the caller's string is left untouched.
    if (dialog.exec() != QDialog::Accepted) return false;
    Items = dialog.Items();
    return true;
}

bool ExecuteSelectCheckDialog(QWidget* Parent, QString& Items, const QString& Header, const QString& Caption,
                              const QString& Hint, bool ShowBrowse, bool Wide, int HelpContext) {
    TWaitCursorUntilShown wait;
    // Differs from ExecuteSelectDialog in showing the hint and the check boxes, so the string
    // written back can carry "<+>" markers.
    TSelectDialog dialog(Parent, Items, Header, Caption, Hint, ShowBrowse, Wide, true, HelpContext);
    wait.ReleaseWhenShown(dialog);
    if (dialog.exec() != QDialog::Accepted) return false;
    Items = dialog.Items();
    return true;
}

// --- The file list ---------------------------------------------------------------

TSelectFilesDialog::TSelectFilesDialog(QWidget* Parent, const QString& Items, const QString& Header,
                                       const QString& Caption, const QString& Filter, const QString& InitialDir,
                                       bool OnlyFileName, bool StayOnTop, int HelpContext)
    : QDialog(Parent),
      FFilter(Filter),
      FLastSelectedFolder(InitialDir),
      FOnlyFileName(OnlyFileName),
      FStayOnTop(StayOnTop),
      FHelpContext(HelpContext) {
    setWindowTitle(Caption);
    // The widget flag is enough here, as the dialog is not on the screen yet; later changes go
    // through SetTopmost.
    if (FStayOnTop) setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setMinimumWidth(587);
    auto* outer = new QVBoxLayout(this);
    auto* frame = new QGroupBox(this);
    auto* v = new QVBoxLayout(frame);
    v->addWidget(PlainLabel(Header, frame));
    FList = new QListWidget(frame);
    // Switched on before the items are added, so each finds its place by TFileItem's comparison.
    FList->setSortingEnabled(true);
    v->addWidget(FList);
    auto* row = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("&Add"), frame);
    FRemove = new QPushButton(QStringLiteral("&Remove"), frame);
    FRemoveAll = new QPushButton(QStringLiteral("Remove All"), frame);
    row->addWidget(add);
    row->addWidget(FRemove);
    row->addWidget(FRemoveAll);
    row->addStretch();
    v->addLayout(row);
    outer->addWidget(frame);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole), &QPushButton::clicked, this,
            [this] { ShowHelp(this, FHelpContext); });
    outer->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    for (const QString& item : Items.split(';', Qt::SkipEmptyParts))
        if (!ListHolds(FList, item)) FList->addItem(new TFileItem(item));
    connect(add, &QPushButton::clicked, this, [this] {
        // A topmost list steps back while the picker is open, and afterwards
        // is the only topmost window of the program.
        if (FStayOnTop) SetTopmost(false);
        const QStringList files = QFileDialog::getOpenFileNames(this, QString(), FLastSelectedFolder, FFilter);
        if (FStayOnTop) {
            for (QWindow* w : QGuiApplication::topLevelWindows())
                if (w != windowHandle() && w->isVisible() && (w->flags() & Qt::WindowStaysOnTopHint))
                    w->setFlag(Qt::WindowStaysOnTopHint, false);
            // Done before looking at the chosen files, so the list is topmost again after a
            // cancelled picker too.
            SetTopmost(true);
        }
        if (!files.isEmpty()) AddFiles(files);
    });
    connect(FRemove, &QPushButton::clicked, this, [this] {
        const int row = SelectedRow(FList);
        if (row < 0) return;
        delete FList->takeItem(row);
        // Keeps a selection after a removal, so repeated presses of Remove work through the list.
        if (FList->count() > 0) FList->setCurrentRow(std::min(row, FList->count() - 1));
        UpdateButtons();
    });
    connect(FRemoveAll, &QPushButton::clicked, this, [this] {
        FList->clear();
        UpdateButtons();
    });
    connect(FList, &QListWidget::currentRowChanged, this, &TSelectFilesDialog::UpdateButtons);
    connect(FList, &QListWidget::itemSelectionChanged, this, &TSelectFilesDialog::UpdateButtons);
    UpdateButtons();
}

void TSelectFilesDialog::AddFiles(const QStringList& Files) {
    for (const QString& file : Files) {
        // With names only, files of the same name from different folders become one entry:
        // "a/main.txt" and "b/Main.txt" leave just "main.txt".
        const QString item = FOnlyFileName ? QFileInfo(file).fileName() : file;
        if (!ListHolds(FList, item)) FList->addItem(new TFileItem(item));
    }
    // Taken from the full path, not from the item, which may have lost its folder. The next picker
    // opens there.
    if (!Files.isEmpty()) FLastSelectedFolder = QFileInfo(Files.first()).absolutePath();
    UpdateButtons();
}

// Before the native window exists windowHandle() is null, and the widget's own flag is set
// instead.
void TSelectFilesDialog::SetTopmost(bool Value) {
    // On the shown window itself: changing the widget's flags would hide the
    // dialog, and hiding a modal dialog ends it.
    if (QWindow* window = windowHandle())
        window->setFlag(Qt::WindowStaysOnTopHint, Value);
    else
        setWindowFlag(Qt::WindowStaysOnTopHint, Value);
}

void TSelectFilesDialog::UpdateButtons() {
    FRemove->setEnabled(SelectedRow(FList) >= 0);
    FRemoveAll->setEnabled(FList->count() > 0);
}

// Returns the entries in sorted order, so the order of the string passed in is not kept.
QString TSelectFilesDialog::Items() const {
    QStringList items;
    for (int i = 0; i < FList->count(); ++i) items.append(FList->item(i)->text());
    return items.join(';');
}

bool ExecuteSelectFilesDialog(QWidget* Parent, QString& Items, const QString& Header, const QString& Caption,
                              const QString& Filter, const QString& InitialDir, bool StayOnTop, int HelpContext,
                              bool OnlyFileName) {
    TWaitCursorUntilShown wait;
    // The constructor takes OnlyFileName before StayOnTop, while this function has it last. Both
    // are bool, so the compiler would accept a swap.
    TSelectFilesDialog dialog(Parent, Items, Header, Caption, Filter, InitialDir, OnlyFileName, StayOnTop, HelpContext);
    wait.ReleaseWhenShown(dialog);
    if (dialog.exec() != QDialog::Accepted) return false;
    Items = dialog.Items();
    return true;
}

}  // namespace orl
