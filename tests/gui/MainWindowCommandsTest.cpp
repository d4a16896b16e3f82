// The main window's commands: help contexts, Printer Setup, the viewer font
// with its colour, and the About box.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontDialog>
#include <QLabel>
#include <QListView>
#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <QPlainTextEdit>
#include <QTimer>
#include <fstream>
#include <iterator>
#include <tuple>

#include "foundation/Virelan.AppInfo.h"
#include "gui/DMainFrm.h"
#include "gui/GFont.h"
#include "gui/Virelan.AboutDialog.h"
#include "tests/gui/GuiTestSupport.h"

namespace orl::test {
namespace {

// gtest builds a new fixture object for each TEST_F, so a test has a window of its own and may
// change its options or destroy it early.
class MainWindowCommandsTest : public ::testing::Test {
protected:
    MainWindowCommandsTest() {
        TMainWindowStart start;
        start.SettingsPath = Home.Settings();
        Window = std::make_unique<TMF>(start);
    }
    // Home stands before Window because members are built in this order and destroyed in reverse:
    // the constructor needs the settings path, and the window must be gone before the home it
    // uses.
    TGuiHome Home;
    std::unique_ptr<TMF> Window;
};

TEST_F(MainWindowCommandsTest, EveryCommandCarriesItsHelpContext) {
    const std::pair<const char*, int> contexts[] = {
        {"acFileNewProject", 5},  {"acFileOpenProject", 5},          {"acFileSaveProject", 5},
        {"acFileDocumentFolder", 5},
        {"acFileSaveAs", 5},      {"acFileCloseProject", 5},         {"acFilePrint", 5},
        {"acFilePrinterSetup", 5}, {"acFileExit", 5},                {"acEditCopy", 44},
        {"acEditSelectAll", 44},  {"acViewShowToolbar", 51},         {"acBuildRun", 7},
        {"acBuildStop", 7},       {"acOpenMainDocument", 7},         {"acOptionsProjectProperties", 9},
        {"acOptionsSetAsDefault", 9}, {"acOptionsViewerFont", 9},    {"acOptionsViewerColor", 9},
        {"acOptionsPreferences", 9}, {"acHelpContents", 8},          {"acHelpBrowseVirelan", 8},
        {"acCheckNewerVersion", 0}, {"acHelpAbout", 8},              {"Action1", 5},
        {"Action10", 5}};
    for (const auto& [name, context] : contexts) {
        QAction* action = Window->Action(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        // A property that was never set also reads as 0 through toInt(), so the entry with context
        // 0 accepts a command without a help context as well as one set to 0.
        EXPECT_EQ(action->property("HelpContext").toInt(), context) << name;
    }
}

TEST_F(MainWindowCommandsTest, PrinterSetupAndAboutOpenTheirDialogs) {
    // The closer has to exist before the triggers: a modal dialog runs its own event loop inside
    // trigger(), so the next line is reached only once that dialog has been closed.
    TModalCloser closer;
    Window->Action("acFilePrinterSetup")->trigger();
    Window->Action("acHelpAbout")->trigger();
    // The names are class names in the order the dialogs came up, so this also checks that neither
    // trigger opened a second one.
    EXPECT_EQ(closer.Dialogs, (QStringList{"QPrintDialog", "orl::TAppAboutBox"}));
}

// The font dialog's colour is the viewer's text colour and is stored with
// the font's name, size and style.
TEST_F(MainWindowCommandsTest, ViewerFontStoresItsColourAndStyle) {
    QFont chosen = Window->ReportViewer()->font();
    chosen.setBold(true);
    chosen.setItalic(true);
    QTimer pick;
    bool seen = false;
    // The timer ticks inside the modal dialog's event loop, while trigger() further down is still
    // waiting. A tick that finds no font dialog returns and leaves the work to the next one.
    QObject::connect(&pick, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<TFontColorDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        seen = true;
        dialog->FontPart->setCurrentFont(chosen);
        dialog->SetSelectedColor(QColor(10, 20, 30));
        dialog->accept();
    });
    pick.start(5);
    Window->Action("acOptionsViewerFont")->trigger();
    ASSERT_TRUE(seen);
    const TQsAppOptions& o = Window->AppHandler().Options();
    // Red is in the lowest byte, then green, then blue: 10 + 20 * 256 + 30 * 65536 = 1971210. The
    // settings file is expected to hold the same decimal number.
    EXPECT_EQ(o.FontColor, 10 | (20 << 8) | (30 << 16));
    EXPECT_TRUE(o.FontBold);
    EXPECT_TRUE(o.FontItalic);
    EXPECT_FALSE(o.FontUnderline);
    EXPECT_EQ(Window->ReportViewer()->palette().color(QPalette::Text), QColor(10, 20, 30));
    EXPECT_TRUE(Window->ReportViewer()->font().bold());
    // Kept in the settings file.
    const std::string settings = Home.Settings();
    // The file is read after the window is destroyed, so that anything saved on closing is in it.
    // The checks on o and on the viewer have to come before this, as both are reached through the
    // window.
    Window.reset();
    std::ifstream in(settings);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("FontColor=" + std::to_string(10 | (20 << 8) | (30 << 16))), std::string::npos);
}

// On a fresh profile the dialog opens on the viewer's upright font, and OK
// without a change stores no style the user did not choose.
TEST_F(MainWindowCommandsTest, ViewerFontUnchangedKeepsTheUprightStyle) {
    // A copy, not a reference: the viewer's font may be set anew when the dialog is accepted, and
    // the comparison below needs the state from before.
    const QFont before = Window->ReportViewer()->font();
    ASSERT_FALSE(before.italic());
    QTimer pick;
    bool seen = false;
    QFont offered;
    QObject::connect(&pick, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<TFontColorDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        seen = true;
        // Taken before accept() and without touching the chooser, so it is the font the dialog
        // itself offers, not one picked by the test.
        offered = dialog->SelectedFont();
        dialog->accept();
    });
    pick.start(5);
    Window->Action("acOptionsViewerFont")->trigger();
    ASSERT_TRUE(seen);
    EXPECT_FALSE(offered.italic()) << offered.toString().toStdString();
    EXPECT_EQ(offered.bold(), before.bold());
    const TQsAppOptions& o = Window->AppHandler().Options();
    EXPECT_FALSE(o.FontItalic);
    EXPECT_FALSE(o.FontBold);
    EXPECT_FALSE(Window->ReportViewer()->font().italic());
}

// Esc and Enter inside the embedded font chooser end the whole dialog (as
// Cancel and OK) and never hide the chooser inside it.
TEST_F(MainWindowCommandsTest, KeysInTheFontChooserEndTheDialog) {
    // Both keys are tried with the focus in different lists, since the list with the focus gets
    // the key first and could swallow it or let the embedded chooser act on it.
    const struct {
        Qt::Key Key;
        int ListIndex;  // the chooser's list that has the focus: 0 family, 1 style
        QDialog::DialogCode Result;
    } cases[] = {{Qt::Key_Escape, 0, QDialog::Rejected},
                 {Qt::Key_Escape, 1, QDialog::Rejected},
                 {Qt::Key_Return, 0, QDialog::Accepted},
                 {Qt::Key_Enter, 1, QDialog::Accepted}};
    for (const auto& c : cases) {
        // A new dialog for each case, opened with show() instead of exec(): the key click is
        // delivered at once, so the outcome can be checked on the next lines without a timer.
        TFontColorDialog dialog(Window.get(), Window->ReportViewer()->font(), Qt::black);
        dialog.show();
        const QList<QListView*> lists = dialog.FontPart->findChildren<QListView*>();
        // The cases index the lists with 0 and 1, so fewer than two must end the test here.
        ASSERT_GE(lists.size(), 2);
        QListView* list = lists[c.ListIndex];
        list->setFocus();
        QTest::keyClick(list, c.Key);
        // For Esc this is the check that counts: Rejected is 0, which is also the result of a
        // dialog that nobody has ended.
        EXPECT_FALSE(dialog.isVisible()) << c.Key;
        EXPECT_EQ(dialog.result(), c.Result) << c.Key;
        // isHidden() and not isVisible(): a child of a closed dialog is never visible, but it is
        // hidden only if it was hidden itself, which is what a key handled by the chooser would
        // do.
        EXPECT_FALSE(dialog.FontPart->isHidden()) << c.Key;
    }
}

// Print asks for the printer and prints the report shown in the viewer.
TEST_F(MainWindowCommandsTest, PrintPrintsTheShownReport) {
    // The report has to lie in the folder named after the project file (p.orp, so out/p) before
    // the project is opened and the report loaded.
    const std::string out = Home.Root + "/out";
    std::filesystem::create_directories(out + "/p");
    std::ofstream(out + "/p/_Status.txt") << "Status Report\nline two\n";
    std::ofstream(Home.Root + "/p.orp") << "[General]\nOutputRootDir=" << out << "\n[Project]\nPath=Main.pas\n";
    Window->AppHandler().OpenProject(Home.Root + "/p.orp");
    Window->LoadStatusReport();
    Window->UpdateActions();
    // Triggering a disabled action does nothing, so without this check a disabled Print would show
    // up only as a missing dialog.
    ASSERT_TRUE(Window->Action("acFilePrint")->isEnabled());
    {
        TModalCloser closer;
        Window->Action("acFilePrint")->trigger();
        EXPECT_EQ(closer.Dialogs, QStringList{"QPrintDialog"});
    }
    // The command is followed only as far as its dialog. The printing itself goes through
    // PrintReport with a PDF printer, which needs no device and leaves a file to look at.
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    const std::string pdf = Home.Root + "/report.pdf";
    printer.setOutputFileName(QString::fromStdString(pdf));
    Window->PrintReport(printer);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_GT(std::filesystem::file_size(pdf), 500u);
}

// A line longer than the page is wrapped at the page's edge in print, not
// cut off there: every character of a long description and of a path
// without blanks is printed, no printed line wider than the page.
TEST_F(MainWindowCommandsTest, PrintWrapsLongLinesAtThePageEdge) {
    const std::string out = Home.Root + "/out";
    std::filesystem::create_directories(out + "/p");
    const std::string description(103, 'd');
    const std::string description2 = "A sample program with a form, a class hierarchy and documented routines, "
                                     "and a description that runs long";
    // 11 + 180 + 9 = 200 characters without a blank: wrapping at word boundaries alone finds no
    // place to break it.
    const std::string path = "/home/user/" + std::string(180, 'x') + "/Main.pas";
    std::ofstream(out + "/p/_Status.txt") << "Status Report\nDescription:              " << description2
                                          << "\nMain source file:         " << path << "\nwords " << description
                                          << "\n";
    std::ofstream(Home.Root + "/p.orp") << "[General]\nOutputRootDir=" << out << "\n[Project]\nPath=Main.pas\n";
    Window->AppHandler().OpenProject(Home.Root + "/p.orp");
    Window->LoadStatusReport();
    const std::unique_ptr<QTextDocument> printed = Window->PrintedReport();
    // The width of a printed A4 page's text in the document's units, as
    // QTextDocument::print lays it out.
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The page size must be set before this, as the printable width follows from it. The width is
    // in points and serves below both as the layout's width and as the limit for each line.
    const qreal pageWidth = printer.pageLayout().paintRectPoints().width();
    printed->setPageSize(QSizeF(pageWidth, printer.pageLayout().paintRectPoints().height()));
    // Asking for the page count makes the document lay itself out at the new page size; until then
    // the blocks may have no lines to walk through.
    ASSERT_GE(printed->pageCount(), 1);  // laid out
    int wrapped = 0;
    for (QTextBlock block = printed->begin(); block.isValid(); block = block.next()) {
        QTextLayout* layout = block.layout();
        ASSERT_NE(layout, nullptr);
        int chars = 0;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // The half unit allows for rounding in the text measurement.
            EXPECT_LE(line.naturalTextWidth(), pageWidth + 0.5) << block.text().toStdString();
            chars += line.textLength();
        }
        // A block's length counts its separator too, hence the 1: a block of 109 characters has
        // length 110, and its lines must add up to 109. A smaller sum would mean that wrapping
        // dropped text.
        EXPECT_EQ(chars, block.length() - 1) << block.text().toStdString();
        if (layout->lineCount() > 1) ++wrapped;
    }
    // Without this the checks above would also pass for a report whose lines all fit the page.
    EXPECT_GE(wrapped, 2);
    // The path is still in one piece in the text, so the wrapping comes from the layout and not
    // from line breaks put into the report.
    EXPECT_NE(printed->toPlainText().toStdString().find(path), std::string::npos);
    // What the page looks like, for a look where one is asked for.
    if (const char* shots = std::getenv("ORTOLANE_SCREENSHOT_DIR")) {
        QImage page(printed->pageSize().toSize(), QImage::Format_RGB32);
        // A new QImage has undefined pixels, and drawing the document does not have to cover them
        // all.
        page.fill(Qt::white);
        QPainter painter(&page);
        printed->drawContents(&painter);
        // The painter must let go of the image before it is saved.
        painter.end();
        page.save(QString::fromStdString(std::string(shots) + "/printed-report.png"));
    }
    // And it prints.
    const std::string pdf = Home.Root + "/report.pdf";
    printer.setOutputFileName(QString::fromStdString(pdf));
    Window->PrintReport(printer);
    EXPECT_GT(std::filesystem::file_size(pdf), 500u);
}

// Open main document hands the site to the desktop's opener. One that starts
// and then fails (an exit status other than 0, or an error on its standard
// error) is reported as one that cannot be started is; one that runs on
// without a word, or ends well, has opened it.
TEST_F(MainWindowCommandsTest, ABrowserThatFailsIsReportedLikeOneThatCannotStart) {
    const std::string out = Home.Root + "/out";
    std::filesystem::create_directories(out + "/p");
    std::ofstream(out + "/p/Index.htm") << "<html></html>\n";
    std::ofstream(Home.Root + "/p.orp") << "[General]\nOutputRootDir=" << out << "\n[Project]\nPath=Main.pas\n";
    const std::string bin = Home.Root + "/bin";
    std::filesystem::create_directories(bin);
    const char* const oldPath = std::getenv("PATH");
    // Copied into a string because setenv() below may invalidate the pointer that getenv()
    // returned.
    const std::string keptPath = oldPath != nullptr ? oldPath : "/usr/bin:/bin";
    struct TCase {
        const char* Name;
        const char* Script;  // the opener's body; none: no opener at all
        const char* Said;    // in the message; none: it opened
    };
    // The sleeps are set against the limit of 5000 ms below. SaysAnError runs for 10 seconds, so
    // its message has to come from the error output and not from waiting for the end;
    // RunsOnSilently must count as opened.
    const TCase cases[] = {
        {"EndsWell", "exit 0", nullptr},
        {"RunsOnSilently", "sleep 3", nullptr},
        {"EndsWithAnError", "exit 4", "the opener ended with exit status 4"},
        {"SaysAnError", "echo 'Error: cannot open display' >&2; sleep 10", "Error: cannot open display"},
        {"NoOpener", nullptr, "cannot be started"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Clears the script of the case before, so that NoOpener really finds none; a file that is
        // not there is no error for remove().
        std::filesystem::remove(bin + "/xdg-open");
        if (c.Script != nullptr) {
            std::ofstream(bin + "/xdg-open") << "#!/bin/sh\n" << c.Script << "\n";
            std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
        }
        // The test's folder comes first, so its opener wins over an installed one, and the system
        // folders stay for the script's sleep. Without a script they are left out too, or an
        // installed xdg-open would be found.
        setenv("PATH", (c.Script != nullptr ? bin + ":/usr/bin:/bin" : bin).c_str(), 1);
        Window->AppHandler().OpenProject(Home.Root + "/p.orp");
        Window->UpdateActions();
        ASSERT_TRUE(Window->Action("acOpenMainDocument")->isEnabled());
        TModalCloser closer;
        // Runs while the message is still open, which is why the active modal widget can be used
        // without a null check.
        closer.BeforeClose = [&c] {
            if (const char* shots = std::getenv("ORTOLANE_SCREENSHOT_DIR"))
                QApplication::activeModalWidget()->grab().save(QString::fromStdString(std::string(shots) + "/open-" +
                                                                                      c.Name + ".png"));
        };
        QElapsedTimer took;
        took.start();
        Window->Action("acOpenMainDocument")->trigger();
        // Gives a message still waiting in the event queue the chance to appear before the texts
        // are examined.
        QApplication::processEvents();
        // PATH is put back before the checks, because a failing ASSERT_EQ leaves the test at once
        // and the changed value would reach the tests that follow.
        setenv("PATH", keptPath.c_str(), 1);
        EXPECT_LT(took.elapsed(), 5000);
        if (c.Said == nullptr) {
            EXPECT_TRUE(closer.Texts.isEmpty()) << closer.Texts.join(';').toStdString();
            continue;
        }
        ASSERT_EQ(closer.Texts.size(), 1);
        const std::string text = closer.Texts[0].toStdString();
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means that the text begins with this sentence.
        EXPECT_EQ(text.rfind("Could not open " + out + "/p/Index.htm in the desktop's application for it: ", 0), 0u)
            << text;
        EXPECT_NE(text.find(c.Said), std::string::npos) << text;
    }
}

TEST(FontStyleTest, FlagsAndStylesConvertBothWays) {
    // Four bits give all 16 combinations of the styles; 5, for instance, is bold (1) with
    // strike-out (4). Trying them all shows that no flag is mixed up with another.
    for (unsigned bits = 0; bits < 16; ++bits) {
        const bool bold = bits & 1, italic = bits & 2, strike = bits & 4, under = bits & 8;
        const TFontStyles style = FontStyleFromFlags(bold, italic, strike, under);
        EXPECT_EQ(bool(style & fsBold), bold);
        EXPECT_EQ(bool(style & fsItalic), italic);
        EXPECT_EQ(bool(style & fsStrikeOut), strike);
        EXPECT_EQ(bool(style & fsUnderline), under);
        bool b, i, s, u;
        FontStyleToFlags(style, b, i, s, u);
        EXPECT_EQ(std::make_tuple(b, i, s, u), std::make_tuple(bold, italic, strike, under)) << bits;
        // A new font in each round, so that no style is left over from the combination before.
        QFont f;
        ApplyFontStyle(f, style);
        EXPECT_EQ(FontStyleOf(f), style);
    }
}

TEST(AboutBoxTest, ShowsNameVersionCopyrightPictureAndLinks) {
    App();
    TAppAboutBox box(nullptr, QStringLiteral("Copyright (c) X"), QStringLiteral("ORL - Ortolane"), QStringLiteral("1.2.3.0"),
                     QStringLiteral("https://example.invalid"), QStringLiteral("mail@example.invalid"));
    EXPECT_EQ(box.windowTitle(), "About ORL - Ortolane");
    EXPECT_EQ(box.size(), QSize(384, 311));
    EXPECT_EQ(box.lblAppName->text(), "ORL - Ortolane");
    EXPECT_TRUE(box.lblAppName->font().bold());
    EXPECT_EQ(box.lblAppName->font().pixelSize(), 15);
    EXPECT_EQ(box.lblAppName->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_EQ(box.lblVer->text(), "Version 1.2.3.0");
    EXPECT_EQ(box.lblCopyright->text(), "Copyright (c) X");
    // The web link shows a fixed caption in place of its address, whereas the mail link shows the
    // address itself.
    EXPECT_EQ(box.LblWebLink->text(), "Virelan Web Site");
    EXPECT_TRUE(box.LblWebLink->font().underline());
    EXPECT_EQ(box.LblMailLink->text(), "mail@example.invalid");
    EXPECT_TRUE(box.lblExtraInfo->text().isEmpty());
    EXPECT_FALSE(box.imgProgram->pixmap().isNull());
    // The two caption lines are not reached through members of the box here, so they are looked up
    // by their text among all its labels.
    QStringList labels;
    for (const QLabel* l : box.findChildren<QLabel*>()) labels << l->text();
    EXPECT_TRUE(labels.contains("Visit Virelan on the Internet:"));
    EXPECT_TRUE(labels.contains("Send a mail to Virelan:"));
}

// The window carries the program's own icon, not the platform's generic one.
TEST_F(MainWindowCommandsTest, TheWindowHasTheProgramsIcon) {
    const QIcon icon = Window->windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_FALSE(icon.availableSizes().isEmpty());
    const QImage shown = icon.pixmap(64, 64).toImage();
    // Compares two channels at a point near the middle of the top edge instead of asking for an
    // exact colour, so scaling or a slightly different shade does not matter.
    EXPECT_EQ(shown.pixelColor(32, 4).blue() > shown.pixelColor(32, 4).red(), true);  // the blue tile
}

// A link whose address is not set is hidden with its line above it.
TEST(AboutBoxTest, UnsetLinksAreHidden) {
    App();
    const struct {
        const char* Web;
        const char* Mail;
    } cases[] = {{"", ""}, {"https://example.invalid", ""}, {"", "mail@example.invalid"}};
    for (const auto& c : cases) {
        TAppAboutBox box(nullptr, "(c)", "ORL", "1", c.Web, c.Mail);
        // Needed for the checks: the children of a window that has not been shown all report that
        // they are not visible.
        box.show();
        QStringList shown;
        for (const QLabel* l : box.findChildren<QLabel*>())
            if (l->isVisible()) shown << l->text();
        // An address counts as set when its first character is not the terminating zero.
        const bool web = *c.Web, mail = *c.Mail;
        EXPECT_EQ(box.LblWebLink->isVisible(), web) << c.Web;
        EXPECT_EQ(shown.contains("Visit Virelan on the Internet:"), web) << c.Web;
        EXPECT_EQ(box.LblMailLink->isVisible(), mail) << c.Mail;
        EXPECT_EQ(shown.contains("Send a mail to Virelan:"), mail) << c.Mail;
        EXPECT_TRUE(box.lblVer->isVisible());
    }
}

}  // namespace
}  // namespace orl::test
