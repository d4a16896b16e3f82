// Text from sources and paths shown in the window's boxes is data: a box
// shows it as it is, never as rich text (where a link in it would be live).

#include <gtest/gtest.h>

#include <QAction>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "gui/DMainFrm.h"
#include "gui/GPlainMessageBox.h"
#include "project/SiteMark.h"
#include "tests/gui/GuiTestSupport.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

const std::string kLink = "<a href=\"https://example.com/\">click me</a>";

struct TTagHome {
    TTagHome() {
        char pattern[] = "/tmp/orl-plain-XXXXXX";
        Root = mkdtemp(pattern);
    }
    ~TTagHome() {
        std::error_code ec;
        fs::remove_all(Root, ec);
    }
    std::string Root;
};

void RunToEnd(TMF& Window) {
    QEventLoop loop;
    QObject::connect(&Window, &TMF::RunFinished, &loop, &QEventLoop::quit);
    Window.acBuildRunExecute();
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
}

// A project in Folder whose run asks before it erases the old site it
// finds in Root: a file old.txt that an earlier run made.
void WriteProjectOverAnOldSite(const std::string& Folder, const std::string& Root) {
    std::ofstream(Folder + "/P.dpr") << "program P;\nbegin\nend.\n";
    std::ofstream(Folder + "/P.orp") << "[General]\nOpenInApp=0\nAskBeforeErase=1\nEraseExistingFiles=1\n"
                                     << "OutputRootDir=" << Root << "\n[Project]\nPath=P.dpr\n";
    fs::create_directories(Root + "/P");
    std::ofstream(Root + "/P/old.txt") << "old";
    WriteSiteMark(Root + "/P", {"old.txt"});
}

TMainWindowStart StartIn(const TGuiHome& Settings, const std::string& Home) {
    setenv("HOME", Home.c_str(), 1);
    TMainWindowStart start;
    start.SettingsPath = Settings.Settings();
    return start;
}

// A syntax error on a line with a string constant that holds a link: the
// error box, which quotes the line, shows its characters, tags and all.
TEST(PlainTextBoxTest, ASyntaxErrorsTokenIsShownAsItIs) {
    TGuiHome settings;
    TTagHome home;
    std::ofstream(home.Root + "/P.dpr") << "program P;\nbegin\n  if then := '" << kLink << "';\nend.\n";
    std::ofstream(home.Root + "/P.orp") << "[General]\nOpenInApp=0\nAskBeforeErase=0\nOutputRootDir=" << home.Root
                                        << "/out\n[Project]\nPath=P.dpr\n";
    TMF window(StartIn(settings, home.Root));
    window.AppHandler().OpenProject(home.Root + "/P.orp");
    TModalCloser closer;
    RunToEnd(window);
    ASSERT_NE(window.AppHandler().LastError(), "");
    ASSERT_EQ(closer.Texts.size(), 1);
    EXPECT_TRUE(closer.Texts[0].contains(QString::fromStdString(kLink))) << closer.Texts[0].toStdString();
    EXPECT_EQ(closer.Formats, QList<Qt::TextFormat>{Qt::PlainText});
}

// The erase question names the output folder, whose name may hold tags.
TEST(PlainTextBoxTest, TheEraseQuestionShowsAFolderNameAsItIs) {
    TGuiHome settings;
    TTagHome home;
    const std::string root = home.Root + "/<b>out<i>";
    WriteProjectOverAnOldSite(home.Root, root);
    TMF window(StartIn(settings, home.Root));
    window.AppHandler().OpenProject(home.Root + "/P.orp");
    TModalCloser closer;  // answers No
    RunToEnd(window);
    ASSERT_EQ(closer.Texts.size(), 1) << closer.Texts.join(';').toStdString();
    EXPECT_TRUE(closer.Texts[0].contains("<b>out<i>")) << closer.Texts[0].toStdString();
    EXPECT_EQ(closer.Formats, QList<Qt::TextFormat>{Qt::PlainText});
}

// A window that goes while its run is about to ask whether to erase the old
// site (the program told to quit) waits for the run, and the run for no
// answer the window would never give: the window goes, the run is told No.
TEST(PlainTextBoxTest, AWindowThatGoesBeforeItsRunAsksEndsWithTheRun) {
    TGuiHome settings;
    TTagHome home;
    const std::string root = home.Root + "/out";
    WriteProjectOverAnOldSite(home.Root, root);
    std::atomic<bool> gone = false;
    std::thread watchdog([&gone] {
        for (int i = 0; i < 1200 && !gone; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (gone) return;
        std::fprintf(stderr, "the window waited for its run, the run for the window\n");
        std::_Exit(1);
    });
    {
        TMF window(StartIn(settings, home.Root));
        window.AppHandler().OpenProject(home.Root + "/P.orp");
        window.acBuildRunExecute();
        // No events are served: the run gets as far as its question.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
    gone = true;
    watchdog.join();
    EXPECT_TRUE(fs::exists(root + "/P/old.txt"));
}

// Every kind of box the window opens.
TEST(PlainTextBoxTest, EveryKindOfBoxIsPlainText) {
    TGuiHome settings;
    TModalCloser closer;
    const QString text = QString::fromStdString(kLink);
    PlainInformation(nullptr, "t", text);
    PlainCritical(nullptr, "t", text);
    PlainWarning(nullptr, "t", text);
    // Closed without an answer: not Yes.
    EXPECT_NE(PlainQuestion(nullptr, "t", text, QMessageBox::Yes | QMessageBox::No), QMessageBox::Yes);
    EXPECT_EQ(closer.Texts, QStringList(4, text));
    EXPECT_EQ(closer.Formats, QList<Qt::TextFormat>(4, Qt::PlainText));
}

}  // namespace
}  // namespace orl::test
