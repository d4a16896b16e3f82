// The main window's commands: help contexts, Printer Setup, the viewer font
// with its colour, and the About box.

#include <gtest/gtest.h>

#include <QAction>
#include <QFontDialog>
#include <QLabel>
#include <QListView>
#include <QPrinter>
#include <QTest>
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

class MainWindowCommandsTest : public ::testing::Test {
protected:
    MainWindowCommandsTest() {
        TMainWindowStart start;
        start.SettingsPath = Home.Settings();
        Window = std::make_unique<TMF>(start);
    }
    TGuiHome Home;
    std::unique_ptr<TMF> Window;
};

TEST_F(MainWindowCommandsTest, EveryCommandCarriesItsHelpContext) {
    const std::pair<const char*, int> contexts[] = {
        {"acFileNewProject", 5},  {"acFileOpenProject", 5},          {"acFileSaveProject", 5},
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
        EXPECT_EQ(action->property("HelpContext").toInt(), context) << name;
    }
}

TEST_F(MainWindowCommandsTest, PrinterSetupAndAboutOpenTheirDialogs) {
    TModalCloser closer;
    Window->Action("acFilePrinterSetup")->trigger();
    Window->Action("acHelpAbout")->trigger();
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
    EXPECT_EQ(o.FontColor, 10 | (20 << 8) | (30 << 16));
    EXPECT_TRUE(o.FontBold);
    EXPECT_TRUE(o.FontItalic);
    EXPECT_FALSE(o.FontUnderline);
    EXPECT_EQ(Window->ReportViewer()->palette().color(QPalette::Text), QColor(10, 20, 30));
    EXPECT_TRUE(Window->ReportViewer()->font().bold());
    // Kept in the settings file.
    const std::string settings = Home.Settings();
    Window.reset();
    std::ifstream in(settings);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("FontColor=" + std::to_string(10 | (20 << 8) | (30 << 16))), std::string::npos);
}

// On a fresh profile the dialog opens on the viewer's upright font, and OK
// without a change stores no style the user did not choose.
TEST_F(MainWindowCommandsTest, ViewerFontUnchangedKeepsTheUprightStyle) {
    const QFont before = Window->ReportViewer()->font();
    ASSERT_FALSE(before.italic());
    QTimer pick;
    bool seen = false;
    QFont offered;
    QObject::connect(&pick, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<TFontColorDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        seen = true;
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
    const struct {
        Qt::Key Key;
        int ListIndex;  // the chooser's list that has the focus: 0 family, 1 style
        QDialog::DialogCode Result;
    } cases[] = {{Qt::Key_Escape, 0, QDialog::Rejected},
                 {Qt::Key_Escape, 1, QDialog::Rejected},
                 {Qt::Key_Return, 0, QDialog::Accepted},
                 {Qt::Key_Enter, 1, QDialog::Accepted}};
    for (const auto& c : cases) {
        TFontColorDialog dialog(Window.get(), Window->ReportViewer()->font(), Qt::black);
        dialog.show();
        const QList<QListView*> lists = dialog.FontPart->findChildren<QListView*>();
        ASSERT_GE(lists.size(), 2);
        QListView* list = lists[c.ListIndex];
        list->setFocus();
        QTest::keyClick(list, c.Key);
        EXPECT_FALSE(dialog.isVisible()) << c.Key;
        EXPECT_EQ(dialog.result(), c.Result) << c.Key;
        EXPECT_FALSE(dialog.FontPart->isHidden()) << c.Key;
    }
}

// Print asks for the printer and prints the report shown in the viewer.
TEST_F(MainWindowCommandsTest, PrintPrintsTheShownReport) {
    const std::string out = Home.Root + "/out";
    std::filesystem::create_directories(out + "/p");
    std::ofstream(out + "/p/_Status.txt") << "Status Report\nline two\n";
    std::ofstream(Home.Root + "/p.orp") << "[General]\nOutputRootDir=" << out << "\n[Project]\nPath=Main.pas\n";
    Window->AppHandler().OpenProject(Home.Root + "/p.orp");
    Window->LoadStatusReport();
    Window->UpdateActions();
    ASSERT_TRUE(Window->Action("acFilePrint")->isEnabled());
    {
        TModalCloser closer;
        Window->Action("acFilePrint")->trigger();
        EXPECT_EQ(closer.Dialogs, QStringList{"QPrintDialog"});
    }
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    const std::string pdf = Home.Root + "/report.pdf";
    printer.setOutputFileName(QString::fromStdString(pdf));
    Window->PrintReport(printer);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_GT(std::filesystem::file_size(pdf), 500u);
}

TEST(FontStyleTest, FlagsAndStylesConvertBothWays) {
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
    EXPECT_EQ(box.LblWebLink->text(), "Virelan Web Site");
    EXPECT_TRUE(box.LblWebLink->font().underline());
    EXPECT_EQ(box.LblMailLink->text(), "mail@example.invalid");
    EXPECT_TRUE(box.lblExtraInfo->text().isEmpty());
    EXPECT_FALSE(box.imgProgram->pixmap().isNull());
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
        box.show();
        QStringList shown;
        for (const QLabel* l : box.findChildren<QLabel*>())
            if (l->isVisible()) shown << l->text();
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
