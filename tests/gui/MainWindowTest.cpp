// The main window: enabling of its commands, the recent-projects menu, the
// title and the status panes.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "foundation/Virelan.AppInfo.h"
#include "gui/DMainFrm.h"
#include "gui/GStatusPane.h"
#include "gui/PLineCounter.h"
#include "tests/gui/GuiTestSupport.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() {
        TMainWindowStart start;
        start.SettingsPath = Home.Settings();
        Window = std::make_unique<TMF>(start);
    }
    // A project file with a main source file, in the home folder.
    std::string WriteProject(const std::string& extra = std::string()) {
        const std::string path = Home.Root + "/p.orp";
        std::ofstream(path) << "[Project]\nPath=Main.pas\n" << extra;
        return path;
    }
    bool Enabled(const char* name) const { return Window->Action(name)->isEnabled(); }

    TGuiHome Home;
    std::unique_ptr<TMF> Window;
};

// Which commands are enabled, by state: no project, a project, a run.
TEST_F(MainWindowTest, EnablingFollowsProjectAndRun) {
    struct Row {
        const char* Action;
        bool NoProject, Idle, Running;
    };
    const Row table[] = {
        {"acFileExit", true, true, false},
        {"acFileNewProject", true, true, false},
        {"acFileOpenProject", true, true, false},
        {"acFilePrinterSetup", true, true, false},
        {"acOptionsViewerFont", true, true, false},
        {"acOptionsViewerColor", true, true, false},
        {"acViewShowToolbar", true, true, false},
        {"acOptionsPreferences", true, true, false},
        {"acHelpContents", true, true, false},
        {"acHelpBrowseVirelan", true, true, false},
        {"acHelpAbout", true, true, false},
        {"acFileCloseProject", false, true, false},
        {"acFileSaveAs", false, true, false},
        {"acOptionsProjectProperties", false, true, false},
        {"acOptionsSetAsDefault", false, true, false},
        {"acFileSaveProject", false, false, false},  // the project is unchanged
        {"acFilePrint", false, false, false},        // no report open
        {"acBuildRun", false, true, false},
        {"acBuildStop", false, false, true},
        {"acOpenMainDocument", false, false, false},  // nothing generated yet
        {"acCheckNewerVersion", true, true, true},
    };
    Window->UpdateActions();
    for (const Row& r : table) EXPECT_EQ(Enabled(r.Action), r.NoProject) << "no project: " << r.Action;

    Window->AppHandler().OpenProject(WriteProject());
    Window->UpdateActions();
    for (const Row& r : table) EXPECT_EQ(Enabled(r.Action), r.Idle) << "idle: " << r.Action;

    Window->SetBuildingForTest(true);
    Window->UpdateActions();
    for (const Row& r : table) EXPECT_EQ(Enabled(r.Action), r.Running) << "running: " << r.Action;
    Window->SetBuildingForTest(false);

    // The reopen items follow the idle commands.
    Window->AddToReopenMenu("/p/1.orp");
    Window->UpdateActions();
    EXPECT_TRUE(Enabled("Action1"));
    Window->SetBuildingForTest(true);
    Window->UpdateActions();
    EXPECT_FALSE(Enabled("Action1"));
    Window->SetBuildingForTest(false);

    // A changed project can be saved; one without a main file cannot run.
    Window->AppHandler().ProjectHandler()->SetDirty(true);
    Window->AppHandler().ProjectHandler()->OptionsHandler().SetMainSourcePath(std::string());
    Window->UpdateActions();
    EXPECT_TRUE(Enabled("acFileSaveProject"));
    EXPECT_FALSE(Enabled("acBuildRun"));
    Window->AppHandler().ProjectHandler()->SetDirty(false);
}

// A project that names no main document (no default templates, no primary
// template) only leaves "Open main document" disabled.
TEST_F(MainWindowTest, EnablingNeverFailsWithoutPrimaryTemplates) {
    Window->AppHandler().OpenProject(WriteProject("[General]\nUseDefaultTemplates=0\n"));
    EXPECT_THROW(Window->AppHandler().GetMainDocumentPath(), std::exception);
    EXPECT_NO_THROW(Window->UpdateActions());
    EXPECT_FALSE(Enabled("acOpenMainDocument"));
    EXPECT_TRUE(Enabled("acBuildRun"));
}

TEST_F(MainWindowTest, ReopenListKeepsTenMostRecentFirst) {
    for (int i = 1; i <= 11; ++i) Window->AddToReopenMenu(QStringLiteral("/p/%1.orp").arg(i));
    QStringList paths = Window->ReopenPaths();
    ASSERT_EQ(paths.size(), 10);
    EXPECT_EQ(paths.front(), "/p/11.orp");
    EXPECT_EQ(paths.back(), "/p/2.orp");  // the oldest dropped
    EXPECT_TRUE(Window->Action("Action10")->text().startsWith("1&0 "));

    // Re-adding the fifth moves it to the top as number 1.
    Window->AddToReopenMenu("/p/7.orp");
    paths = Window->ReopenPaths();
    ASSERT_EQ(paths.size(), 10);
    EXPECT_EQ(paths.front(), "/p/7.orp");
    EXPECT_EQ(Window->Action("Action1")->text(), "&1 /p/7.orp");
    EXPECT_EQ(Window->Action("Action2")->text(), "&2 /p/11.orp");
    EXPECT_EQ(Window->Action("Action5")->text(), "&5 /p/8.orp");
    // A path spelled in other letters is another project: it comes on top
    // and the one it resembles stays.
    Window->AddToReopenMenu("/P/7.ORP");
    paths = Window->ReopenPaths();
    ASSERT_EQ(paths.size(), 10);
    EXPECT_EQ(paths.mid(0, 2), (QStringList{"/P/7.ORP", "/p/7.orp"}));
    EXPECT_EQ(TMF::PathFromReopenCaption("1&0 /p/x.orp"), "/p/x.orp");
}

// A path holding "&" shows in the menu as it is, and is the path reopened
// and kept.
TEST_F(MainWindowTest, ReopenItemsShowAnAmpersandOfThePath) {
    fs::create_directories(Home.Root + "/R&D");
    const std::string path = Home.Root + "/R&D/p.orp";
    std::ofstream(path) << "[Project]\nPath=Main.pas\n";
    Window->AddToReopenMenu(QString::fromStdString(path));
    Window->AddToReopenMenu("/p/other.orp");
    QAction* item = Window->Action("Action2");
    EXPECT_EQ(item->iconText().toStdString(), "2 " + path);  // the text shown, its key mark aside
    EXPECT_EQ(Window->ReopenPaths().value(1).toStdString(), path);
    item->trigger();
    ASSERT_TRUE(Window->AppHandler().GetActiveProject());
    EXPECT_EQ(Window->AppHandler().ProjectHandler()->ProjectPath(), path);
    Window.reset();
    TMainWindowStart start;
    start.SettingsPath = Home.Settings();
    Window = std::make_unique<TMF>(start);
    EXPECT_EQ(Window->ReopenPaths().value(1).toStdString(), path);
    EXPECT_EQ(Window->Action("Action2")->iconText().toStdString(), "2 " + path);
}

// The list comes back from the settings in the same order.
// Pointing at the Reopen submenu while it is empty does not keep it from
// showing the projects added later in the session.
TEST_F(MainWindowTest, ReopenSubmenuShowsProjectsAddedAfterItWasEmpty) {
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    QMenu* file = Window->menuBar()->actions().front()->menu();
    QMenu* reopen = Window->ReopenMenu();
    // Opens File and steps into Reopen; true when Reopen then shows. The
    // key is handled at once: a submenu that would open is visible when
    // the events it posted are through.
    auto pointAtReopen = [&] {
        file->popup(Window->mapToGlobal(QPoint(10, 10)));
        if (!QTest::qWaitForWindowExposed(file)) return false;
        file->setActiveAction(reopen->menuAction());
        QTest::keyClick(file, Qt::Key_Right);
        QCoreApplication::processEvents();
        const bool shown = reopen->isVisible();
        reopen->close();
        file->close();
        if (!QTest::qWaitFor([&] { return !file->isVisible() && !reopen->isVisible(); })) return false;
        return shown;
    };
    // Empty, it cannot be pointed at at all.
    EXPECT_FALSE(reopen->menuAction()->isEnabled());
    EXPECT_FALSE(pointAtReopen());
    Window->AddToReopenMenu("/p/1.orp");
    EXPECT_TRUE(reopen->menuAction()->isEnabled());
    Window->UpdateActions();
    EXPECT_TRUE(pointAtReopen());
    EXPECT_TRUE(reopen->actionGeometry(Window->Action("Action1")).isValid());
}

TEST_F(MainWindowTest, ReopenListSurvivesRestart) {
    for (int i = 1; i <= 3; ++i) Window->AddToReopenMenu(QStringLiteral("/p/%1.orp").arg(i));
    Window.reset();
    TMainWindowStart start;
    start.SettingsPath = Home.Settings();
    Window = std::make_unique<TMF>(start);
    EXPECT_EQ(Window->ReopenPaths(), (QStringList{"/p/3.orp", "/p/2.orp", "/p/1.orp"}));
}

TEST_F(MainWindowTest, ReopenOpensTheProjectOrSaysItIsMissing) {
    const std::string path = WriteProject();
    Window->AddToReopenMenu(QString::fromStdString(path));
    Window->AddToReopenMenu(QString::fromStdString(Home.Root + "/gone.orp"));
    TModalCloser closer;
    Window->Action("Action1")->trigger();
    EXPECT_EQ(closer.Texts, QStringList{QString::fromStdString("Cannot find " + Home.Root + "/gone.orp")});
    EXPECT_EQ(Window->ReopenPaths().size(), 2);  // the item stays
    Window->Action("Action2")->trigger();
    ASSERT_TRUE(Window->AppHandler().GetActiveProject());
    EXPECT_EQ(Window->AppHandler().ProjectHandler()->ProjectPath(), path);
    EXPECT_EQ(Window->ReopenPaths().front().toStdString(), Home.Root + "/gone.orp");  // order unchanged
}

TEST_F(MainWindowTest, TitleNamesTheProject) {
    EXPECT_EQ(Window->windowTitle(), "ORL - Ortolane");
    Window->AppHandler().NewProject();
    Window->UpdateCaption();
    EXPECT_EQ(Window->windowTitle(), "ORL - Ortolane - [noname]");
    const std::string path = WriteProject();
    Window->AppHandler().OpenProject(path);
    Window->UpdateCaption();
    EXPECT_EQ(Window->windowTitle().toStdString(), "ORL - Ortolane - " + path);
}

TEST_F(MainWindowTest, StatusPanesSwitchBetweenParsingAndWriting) {
    EXPECT_EQ(Window->ElapsedTimePane()->Caption().toStdString(), GetLegalCopyright());
    EXPECT_EQ(Window->StatusPane()->Caption(), "-");
    EXPECT_EQ(Window->ParserPosPane()->Caption(), "Line:" + QString(23, ' '));
    Window->SwitchCaptions(true);
    EXPECT_EQ(Window->ElapsedTimePane()->Caption(), " Estimated time left: -");
    EXPECT_EQ(Window->ParserPosPane()->Caption(), QString(29, ' '));
    EXPECT_TRUE(Window->ParserPosPane()->NormalMode());
    Window->WMUpdateTimeLeft(0);
    EXPECT_EQ(Window->ElapsedTimePane()->Caption(), " Estimated time left: -");
    Window->WMUpdateTimeLeft(61999);
    EXPECT_EQ(Window->ElapsedTimePane()->Caption(), " Estimated time left: 00:01:01");
    Window->SwitchCaptions(false);
    EXPECT_EQ(Window->ParserPosPane()->Caption(), "Line:          Total:");
    EXPECT_EQ(Window->ElapsedTimePane()->Caption().toStdString(), GetLegalCopyright());
    Window->WMUpdateCaption("Loading ", "Main.pas");
    EXPECT_EQ(Window->StatusPane()->Caption(), "Loading Main.pas");
}

TEST(LineCounterTest, TextsHaveFixedWidth) {
    EXPECT_EQ(LineCounterStatusText(0, 0), "0 (0)" + std::string(25, ' '));
    EXPECT_EQ(LineCounterStatusText(5, 0), "5 (1)" + std::string(25, ' '));
    const std::string big = LineCounterStatusText(2147483647, 2147483646);
    EXPECT_EQ(big, "2147483647 (2147483647)" + std::string(7, ' '));
    EXPECT_EQ(LineCounterStatusText(-12, 3).substr(0, 6), "12 (4)");
    EXPECT_EQ(LineCounterDoneText(3), " Done: 3 ");
    EXPECT_EQ(LineCounterQueueText(9), "Queue: 9      ");
    EXPECT_EQ(LineCounterQueueText(0), "Queue: 0      ");  // nothing left
    char buffer[10];
    EXPECT_EQ(IntToDigits(-2147483647 - 1, buffer), 10);
    EXPECT_EQ(std::string(buffer, 10), "2147483648");
    EXPECT_EQ(IntToDigits(7, buffer), 1);
}

}  // namespace
}  // namespace orl::test
