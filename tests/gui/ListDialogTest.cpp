// How the parser page opens its list editors: with the page's help context,
// the wait cursor only while a dialog is being made, the file filter of the
// target and, for the file list, topmost only when asked.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QWindow>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QPushButton>
#include <QTimer>

#include "gui/PParsFr4.h"
#include "gui/Virelan.SelectDialog.h"
#include "tests/gui/GuiTestSupport.h"

namespace orl::test {
namespace {

// What a list editor looked like while it was open; it is then cancelled.
struct TSeenDialog {
    QString Kind;  // "select" (plain or check list) or "files"
    int HelpContext = -1;
    bool Topmost = false;
    bool WaitCursor = true;
    QString Filter;
};

class TDialogWatcher {
public:
    TDialogWatcher() {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (w == nullptr) return;
            TSeenDialog seen;
            seen.WaitCursor = QApplication::overrideCursor() != nullptr;
            seen.Topmost = w->windowFlags() & Qt::WindowStaysOnTopHint;
            if (auto* d = qobject_cast<TSelectDialog*>(w)) {
                seen.Kind = "select";
                seen.HelpContext = d->HelpContext();
            } else if (auto* f = qobject_cast<TSelectFilesDialog*>(w)) {
                seen.Kind = "files";
                seen.HelpContext = f->HelpContext();
                seen.Filter = f->Filter();
            }
            Seen.push_back(seen);
            static_cast<QDialog*>(w)->reject();
        });
        FTimer.start(5);
    }
    std::vector<TSeenDialog> Seen;

private:
    QTimer FTimer;
};

TEST(ListDialogTest, EveryEditorOfTheParserPageTakesItsHelpContext) {
    App();
    TParserFrame frame;
    frame.SetHelpSelDialog(77);
    frame.cbCompiler->setCurrentIndex(13);
    const char* buttons[] = {"CmdSelSearchDirs",  "CmdSelExcludedSearchDirs", "CmdSelExcludedFiles",
                             "CmdSelUnitAliases", "CmdSelCondDefines",        "CmdSelIdExcludeDirs",
                             "CmdSelIFExpressions", "CmdNamespaces"};
    for (const char* name : buttons) {
        auto* button = frame.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        TDialogWatcher watcher;
        button->click();
        ASSERT_EQ(watcher.Seen.size(), 1u) << name;
        const TSeenDialog& seen = watcher.Seen[0];
        EXPECT_EQ(seen.HelpContext, 77) << name;
        EXPECT_FALSE(seen.WaitCursor) << name;  // gone once the dialog is shown
        EXPECT_FALSE(seen.Topmost) << name;
        if (seen.Kind == "files") {
            EXPECT_EQ(seen.Filter, TParserFrame::ExcludedFilesFilter(13));
        }
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << name;
    }
}

TEST(ListDialogTest, TheFileListIsTopmostOnlyWhenAsked) {
    App();
    for (const bool onTop : {true, false}) {
        TDialogWatcher watcher;
        QString items = QStringLiteral("b.pas;a.pas");
        EXPECT_FALSE(ExecuteSelectFilesDialog(nullptr, items, QStringLiteral("Sorted list of excluded files"),
                                              QStringLiteral(" Select excluded files"), QString(), QString(), onTop, 12,
                                              true));
        ASSERT_EQ(watcher.Seen.size(), 1u);
        EXPECT_EQ(watcher.Seen[0].Topmost, onTop);
        EXPECT_EQ(watcher.Seen[0].HelpContext, 12);
        EXPECT_EQ(items, "b.pas;a.pas");  // cancelled: unchanged
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// A topmost file list steps back for its picker and is topmost again after
// it, still open: its Add does not end the dialog.
TEST(ListDialogTest, ATopmostFileListStaysOpenAroundItsPicker) {
    App();
    int step = 0;
    bool openAfterPicker = false, topmostDuringPicker = true, topmostAfterPicker = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (auto* list = qobject_cast<TSelectFilesDialog*>(w)) {
            if (step == 0) {
                step = 1;
                for (QPushButton* b : list->findChildren<QPushButton*>())
                    if (b->text() == "&Add") QMetaObject::invokeMethod(b, &QPushButton::click, Qt::QueuedConnection);
            } else if (step == 2) {
                step = 3;
                openAfterPicker = list->isVisible();
                topmostAfterPicker = list->windowHandle()->flags() & Qt::WindowStaysOnTopHint;
                list->accept();
            }
        } else if (auto* picker = qobject_cast<QFileDialog*>(w); picker && step == 1) {
            step = 2;
            auto* list = qobject_cast<TSelectFilesDialog*>(picker->parentWidget());
            topmostDuringPicker = list && (list->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
            picker->reject();
        }
    });
    timer.start(5);
    QString items = QStringLiteral("a.pas");
    EXPECT_TRUE(ExecuteSelectFilesDialog(nullptr, items, QStringLiteral("Sorted list of excluded files"),
                                         QStringLiteral(" Select excluded files"), QString(), QString(), true, 0, true));
    EXPECT_EQ(step, 3);
    EXPECT_TRUE(openAfterPicker);
    EXPECT_FALSE(topmostDuringPicker);
    EXPECT_TRUE(topmostAfterPicker);
    EXPECT_EQ(items, "a.pas");
}

TEST(ListDialogTest, ExcludedFilesFilterFollowsTheTarget) {
    const std::pair<int, const char*> cases[] = {
        {0, "Pascal files (*.pas)"},
        {1, "Delphi files (*.pas *.dpr *.dpk);;Unit source (*.pas);;Project source (*.dpr)"},
        {12, "Delphi files (*.pas *.dpr *.dpk);;Unit source (*.pas);;Project source (*.dpr);;Package source (*.dpk)"},
        {13, "Delphi files (*.pas *.dpr *.dpk);;Delphi projects (*.dproj);;Unit source (*.pas);;Project source "
             "(*.dpr);;Package source (*.dpk)"},
        {-1, "Delphi files (*.pas *.dpr *.dpk);;Delphi projects (*.dproj);;Unit source (*.pas);;Project source "
             "(*.dpr);;Package source (*.dpk)"},
    };
    for (const auto& [index, filter] : cases) EXPECT_EQ(TParserFrame::ExcludedFilesFilter(index), filter) << index;
}

TEST(ListDialogTest, ExcludedSearchFoldersHintPointsToTheResultsExclusion) {
    App();
    TParserFrame frame;
    EXPECT_EQ(frame.txtExcludedSearchDirs->toolTip(),
              "Normally it is recommended that you let Ortolane find as much source code as possible.\n"
              "Instead use \"Exclude results from these folders..\" to limit report size.");
}

// Enter in the edit box adds the typed item and keeps the dialog open; with
// the box empty it is OK, and the list comes back with the item.
TEST(ListDialogTest, EnterInTheEditBoxAddsTheItem) {
    App();
    for (const bool check : {false, true}) {
        TSelectDialog dialog(nullptr, "", "h", "Search folders", "", true, false, check);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.Edit()->setFocus();
        QTest::keyClicks(dialog.Edit(), "/src/a");
        QTest::keyClick(dialog.Edit(), Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible()) << check;
        ASSERT_EQ(dialog.List()->count(), 1) << check;
        EXPECT_EQ(dialog.List()->item(0)->text(), "/src/a");
        // Enter again adds nothing twice.
        QTest::keyClick(dialog.Edit(), Qt::Key_Enter);
        EXPECT_EQ(dialog.List()->count(), 1);
        dialog.Edit()->clear();
        QTest::keyClick(dialog.Edit(), Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible()) << check;
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << check;
        EXPECT_EQ(dialog.Items(), "/src/a") << check;
    }
}

// A list of folders (one with the browse button) holds folders whose names
// differ only in letter case as two items; any other list holds one.
TEST(ListDialogTest, FoldersOfNamesDifferingInLetterCaseAreTwoItems) {
    App();
    for (const bool folders : {true, false}) {
        SCOPED_TRACE(folders ? "folders" : "words");
        TSelectDialog dialog(nullptr, "lib;Lib;lib", "h", "List", "", folders, false, false);
        EXPECT_EQ(dialog.Items(), folders ? "lib;Lib" : "lib");
        dialog.Edit()->setText(QStringLiteral("LIB"));
        dialog.CmdAddClick();
        EXPECT_EQ(dialog.Items(), folders ? "lib;Lib;LIB" : "lib");
    }
}

// An item selected with the arrow keys fills the edit box as a click does;
// the dialog's own moves of the selection (Add, Delete, up, down) leave the
// edit box as it is.
TEST(ListDialogTest, KeysSelectingAnItemFillTheEditBox) {
    App();
    TSelectDialog dialog(nullptr, "/a;/b;/c", "h", "c", "", true, false, false);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.List()->setFocus();
    QTest::keyClick(dialog.List(), Qt::Key_Down);
    EXPECT_EQ(dialog.List()->currentRow(), 1);
    EXPECT_EQ(dialog.Edit()->text(), "/b");
    EXPECT_EQ(dialog.LastSelectedFolder(), "/b");
    EXPECT_FALSE(dialog.Button("Replace")->isEnabled());
    dialog.CmdDownClick();
    EXPECT_EQ(dialog.Items(), "/a;/c;/b");
    dialog.Edit()->setText("/x");
    dialog.CmdAddClick();
    EXPECT_EQ(dialog.Edit()->text(), "/x");
    dialog.CmdUpClick();
    dialog.CmdDeleteClick();
    EXPECT_EQ(dialog.Items(), "/a;/c;/b");
    EXPECT_EQ(dialog.Edit()->text(), "/x");
    QTest::keyClick(dialog.List(), Qt::Key_Home);
    EXPECT_EQ(dialog.Edit()->text(), "/a");
}

// A list that takes the focus makes its first item current without
// selecting it: the buttons act only on an item the user sees selected.
TEST(ListDialogTest, TheButtonsWaitForAnItemTheUserSelected) {
    App();
    TSelectFilesDialog files(nullptr, "a.pas;b.pas", "h", "c", "", "", true);
    files.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&files));
    QPushButton* remove = nullptr;
    for (QPushButton* b : files.findChildren<QPushButton*>())
        if (b->text() == "&Remove") remove = b;
    ASSERT_NE(remove, nullptr);
    files.List()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return files.List()->hasFocus(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(remove->isEnabled());
    QListWidgetItem* b = files.List()->item(1);
    QTest::mouseClick(files.List()->viewport(), Qt::LeftButton, {}, files.List()->visualItemRect(b).center());
    ASSERT_TRUE(remove->isEnabled());
    remove->click();
    EXPECT_EQ(files.Items(), "a.pas");

    // The plain list with its selection cleared: nothing to delete or move.
    TSelectDialog list(nullptr, "/a;/b", "h", "c", "", false, false, false);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.List()->clearSelection();
    EXPECT_EQ(list.List()->currentRow(), 0);
    for (const char* name : {"Delete", "Down", "Replace"}) EXPECT_FALSE(list.Button(name)->isEnabled()) << name;
    list.CmdDeleteClick();
    list.CmdDownClick();
    EXPECT_EQ(list.Items(), "/a;/b");
}

// With or without the browse button the list takes the dialog's width and
// the up and down buttons keep their size.
TEST(ListDialogTest, TheListTakesTheWidthWithoutBrowseButton) {
    App();
    for (const bool browse : {true, false}) {
        for (const bool wide : {false, true}) {
            TSelectDialog dialog(nullptr, "a;b", "h", "c", "", browse, wide, false);
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            const QWidget* up = dialog.Button("Up");
            const QWidget* down = dialog.Button("Down");
            EXPECT_LE(up->width(), 40) << browse << wide;
            EXPECT_EQ(up->size(), down->size()) << browse << wide;
            EXPECT_GE(dialog.List()->width(), dialog.width() - 100) << browse << wide;
            EXPECT_EQ(dialog.List()->width(), dialog.Edit()->width()) << browse << wide;
        }
    }
}

}  // namespace
}  // namespace orl::test
