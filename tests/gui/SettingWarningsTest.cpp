// A project file holding a value its key cannot hold (a console code where
// the compiler's number belongs): the window says so as it opens the
// project, each warning whole and readable in the window, and AutoSave does
// not rewrite the user's value to the default unasked.

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "gui/DMainFrm.h"
#include "gui/GStatusPane.h"
#include "tests/gui/GuiTestSupport.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

class SettingWarningsTest : public ::testing::Test {
protected:
    SettingWarningsTest() {
        fs::copy(std::string(ORTOLANE_FIXTURES_DIR) + "/analysis/sample", Home.Root + "/sample",
                 fs::copy_options::recursive);
        Project = Home.Root + "/sample/Bad.orp";
        std::ofstream(Project) << "[General]\nOpenInApp=0\nAskBeforeErase=0\n[Project]\nPath=SampleApp.dpr\n"
                                  "SearchDirs=Lib\n[Parser]\nCompiler=D13W32\n";
        std::ofstream(Home.Settings()) << "[AppGeneral]\nInformNewVersions=0\nAutoSave=1\n";
    }
    std::unique_ptr<TMF> Start() {
        TMainWindowStart start;
        start.Arguments = {QString::fromStdString(Project)};
        start.SettingsPath = Home.Settings();
        auto window = std::make_unique<TMF>(start);
        window->resize(800, 600);
        window->show();
        QApplication::processEvents();
        return window;
    }
    TGuiHome Home;
    std::string Project;
};

TEST_F(SettingWarningsTest, OpeningTheProjectShowsEachWarningWhole) {
    auto window = Start();
    ASSERT_TRUE(window->AppHandler().GetActiveProject());
    QPlainTextEdit& viewer = *window->ReportViewer();
    const QString text = viewer.toPlainText();
    // The whole sentence, its lines joined again.
    QString joined = text;
    joined.replace(QStringLiteral("\n         "), QStringLiteral(" "));
    EXPECT_TRUE(joined.contains(QString::fromStdString(
        "Warning: Value not understood: [Parser] Compiler=D13W32 in " + Project +
        " (expected 0 to 126: the number of a compiler target, not its code: 118 for Delphi 13 for Win32); the "
        "default 119 is used")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("AutoSave leaves the project file as it is"))) << text.toStdString();
    // Nothing of it lies beyond the window's edge.
    QApplication::processEvents();
    const QFontMetrics metrics(viewer.font());
    for (const QString& line : text.split('\n')) {
        if (!line.isEmpty() && line.startsWith(QStringLiteral("Warning"))) {
            EXPECT_LE(metrics.horizontalAdvance(line), viewer.viewport()->width()) << line.toStdString();
        }
    }
    EXPECT_EQ(viewer.horizontalScrollBar()->maximum(), 0);
    EXPECT_TRUE(window->StatusPane()->Caption().contains(QStringLiteral("see the warnings")));
}

TEST_F(SettingWarningsTest, AutoSaveKeepsTheUsersValueUntilTheProjectIsSaved) {
    auto window = Start();
    ASSERT_TRUE(window->AppHandler().GetActiveProject());
    TModalCloser closer;
    QEventLoop loop;
    QObject::connect(window.get(), &TMF::RunFinished, &loop, &QEventLoop::quit);
    window->acBuildRunExecute();
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_FALSE(window->Building());
    EXPECT_EQ(window->AppHandler().LastError(), "");
    EXPECT_NE(FileText(Project).find("Compiler=D13W32"), std::string::npos) << FileText(Project);
    // Saved by the user, the file holds the value used, and warns no more.
    window->AppHandler().SaveProject();
    EXPECT_NE(FileText(Project).find("Compiler=119"), std::string::npos) << FileText(Project);
    EXPECT_TRUE(window->AppHandler().ProjectHandler()->OptionsHandler().SettingWarnings().empty());
}

}  // namespace
}  // namespace orl::test
