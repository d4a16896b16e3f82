// The windowed program as a newcomer meets it: a library folder documented
// from the command line or File > Document Folder, the keys that quit and
// stop, and failures shown with the error icon.

#include <gtest/gtest.h>

#include <QAction>
#include <QEventLoop>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/Virelan.ShellCommand.h"
#include "gui/DMainFrm.h"
#include "gui/GStatusPane.h"
#include "tests/gui/GuiTestSupport.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

void WriteText(const std::string& Path, const std::string& Text) {
    fs::create_directories(fs::path(Path).parent_path());
    std::ofstream(Path, std::ios::binary) << Text;
}

std::string Unit(const std::string& Name, const std::string& Uses = {}) {
    return "unit " + Name + ";\ninterface\n" + (Uses.empty() ? std::string() : "uses " + Uses + ";\n") +
           "type T" + Name + "Thing = class end;\nimplementation\nend.\n";
}

class LibraryFolderWindowTest : public ::testing::Test {
protected:
    LibraryFolderWindowTest() {
        std::ofstream(Home.Settings()) << "[AppGeneral]\nInformNewVersions=0\n";
        WriteText(Lib() + "/Core/Alpha.pas", Unit("Alpha"));
        WriteText(Lib() + "/Net/Beta.pas", Unit("Beta", "Alpha"));
    }
    std::string Lib() const { return Home.Root + "/src/MyLib"; }
    std::string Output() const { return Home.Root + "/Documents/Ortolane/Projects/Output/MyLib"; }
    std::unique_ptr<TMF> Start(const QStringList& Args) {
        TMainWindowStart start;
        start.Arguments = Args;
        start.SettingsPath = Home.Settings();
        auto window = std::make_unique<TMF>(start);
        window->show();
        QApplication::processEvents();
        return window;
    }
    // Builds and runs the window's project, and waits (a minute at most)
    // for the run to end; message boxes are closed as they come.
    static void BuildRun(TMF& Window) {
        TModalCloser closer;
        QEventLoop loop;
        QObject::connect(&Window, &TMF::RunFinished, &loop, &QEventLoop::quit);
        Window.Action("acBuildRun")->trigger();
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    TGuiHome Home;
};

// "ORL folder /AUTO" documents every unit of the folder, named after it, and
// writes nothing into the folder.
TEST_F(LibraryFolderWindowTest, AFolderOnTheCommandLineIsDocumentedUnattended) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    unsetenv("XDG_CACHE_HOME");
    int code = -1;
    ExecuteAndWait(ORTOLANE_ORL, Home.Root, {Lib(), "/AUTO"}, Home.Root + "/.stdout", code, 120000);
    ASSERT_EQ(code, 0) << FileText(Home.Root + "/.stdout");
    const std::string modules = FileText(Output() + "/ModuleIndex.htm");
    EXPECT_NE(modules.find("Alpha"), std::string::npos);
    EXPECT_NE(modules.find("Beta"), std::string::npos);
    std::vector<std::string> inLibrary;
    for (const auto& e : fs::recursive_directory_iterator(Lib())) inLibrary.push_back(e.path().string());
    std::sort(inLibrary.begin(), inLibrary.end());
    EXPECT_EQ(inLibrary, (std::vector<std::string>{Lib() + "/Core", Lib() + "/Core/Alpha.pas", Lib() + "/Net",
                                                   Lib() + "/Net/Beta.pas"}));
}

// The folder's project is made once, in the cache, and opened; opened again
// it keeps what was changed in it.
TEST_F(LibraryFolderWindowTest, AFolderOpensItsOwnProjectKeptInTheCache) {
    unsetenv("XDG_CACHE_HOME");
    std::string project;
    {
        auto window = Start({QString::fromStdString(Lib())});
        ASSERT_TRUE(window->AppHandler().GetActiveProject());
        project = window->AppHandler().ProjectHandler()->ProjectPath();
        EXPECT_EQ(project.rfind(Home.Root + "/.cache/Virelan/Ortolane/Libraries/MyLib-", 0), 0u) << project;
        EXPECT_EQ(fs::path(project).filename(), "MyLib.orp");
        EXPECT_EQ(window->windowTitle().toStdString(), "ORL - Ortolane - " + project);
        EXPECT_NE(window->AppHandler().ProjectHandler()->OptionsHandler().ParserOptions().SearchDirs.find(Lib() + "<+>"),
                  std::string::npos);
        ASSERT_NE(window->Action("acFileDocumentFolder"), nullptr);
        EXPECT_TRUE(window->Action("acFileDocumentFolder")->isEnabled());
    }
    std::string text = FileText(project);
    const std::size_t general = text.find("[General]");
    ASSERT_NE(general, std::string::npos) << text;
    text.insert(text.find('\n', general) + 1, "Description=Kept\n");
    std::ofstream(project, std::ios::binary) << text;
    auto again = Start({QString::fromStdString(Lib())});
    EXPECT_EQ(again->AppHandler().ProjectHandler()->ProjectPath(), project);
    EXPECT_EQ(again->AppHandler().ProjectHandler()->OptionsHandler().ProjectOptions().Description, "Kept");
}

// A run of the folder's project reads the folder as it is then: a unit
// added since it was opened is documented, and what the run passes over is
// in its report.
TEST_F(LibraryFolderWindowTest, ARunDocumentsTheFolderAsItIsThen) {
    unsetenv("XDG_CACHE_HOME");
    auto window = Start({QString::fromStdString(Lib())});
    ASSERT_TRUE(window->AppHandler().GetActiveProject());
    WriteText(Lib() + "/Later/Gamma.pas", Unit("Gamma", "Beta"));
    WriteText(Lib() + "/Later/Alpha.pas", Unit("Alpha"));
    BuildRun(*window);
    ASSERT_FALSE(window->Building());
    EXPECT_EQ(window->AppHandler().LastError(), "");
    EXPECT_NE(FileText(Output() + "/ModuleIndex.htm").find("Gamma"), std::string::npos);
    const std::string report = FileText(Output() + "/_Status.txt");
    EXPECT_NE(report.find("Unit Alpha found twice, passed over: Later/Alpha.pas (documented: Core/Alpha.pas)"),
              std::string::npos)
        << report;
}

// A script of the folder named as a run-time unit that a unit of the library
// uses is never taken for that unit: the run goes on without it, and makes
// the site. Taken, it failed the run as a module that could not be loaded.
TEST_F(LibraryFolderWindowTest, AScriptNamedAsAUsedUnitIsNotTakenForIt) {
    unsetenv("XDG_CACHE_HOME");
    WriteText(Lib() + "/Core/Gamma.pas", Unit("Gamma", "Variants, Alpha"));
    WriteText(Lib() + "/Core/Scripts/Variants.pas", "function Twice(X: Integer): Integer;\nbegin\n  Result := 2 * X;\nend;\n");
    auto window = Start({QString::fromStdString(Lib())});
    ASSERT_TRUE(window->AppHandler().GetActiveProject());
    BuildRun(*window);
    ASSERT_FALSE(window->Building());
    EXPECT_EQ(window->AppHandler().LastError(), "");
    EXPECT_NE(FileText(Output() + "/ModuleIndex.htm").find("Gamma"), std::string::npos);
    const std::string report = FileText(Output() + "/_Status.txt");
    EXPECT_NE(report.find("Not a unit, passed over: Core/Scripts/Variants.pas"), std::string::npos) << report;
}

// A failure is shown with the error icon: a folder without units, and a run
// whose main file is missing.
TEST_F(LibraryFolderWindowTest, FailuresAreShownWithTheErrorIcon) {
    fs::create_directories(Home.Root + "/empty");
    TModalCloser closer;
    QList<int> icons;
    closer.BeforeClose = [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) icons << box->icon();
    };
    auto window = Start({QString::fromStdString(Home.Root + "/empty")});
    EXPECT_FALSE(window->AppHandler().GetActiveProject());
    ASSERT_EQ(closer.Texts.size(), 1);
    EXPECT_TRUE(closer.Texts[0].startsWith("No unit (.pas file) found in the folder")) << closer.Texts[0].toStdString();

    WriteText(Home.Root + "/broken.orp", "[Project]\nPath=Missing.dpr\n[General]\nOpenInApp=0\n");
    window->AppHandler().OpenProject(Home.Root + "/broken.orp");
    window->UpdateActions();
    QEventLoop loop;
    QObject::connect(window.get(), &TMF::RunFinished, &loop, &QEventLoop::quit);
    window->Action("acBuildRun")->trigger();
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(closer.Texts.size(), 2);
    EXPECT_TRUE(closer.Texts[1].startsWith("Cannot find")) << closer.Texts[1].toStdString();
    EXPECT_EQ(icons, (QList<int>{QMessageBox::Critical, QMessageBox::Critical}));
}

// Ctrl+Q quits, through the question about unsaved changes.
TEST_F(LibraryFolderWindowTest, CtrlQQuitsAfterAskingAboutChanges) {
    auto window = Start({});
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->AppHandler().NewProject();
    window->AppHandler().ProjectHandler()->SetDirty(true);
    {
        TModalCloser closer;  // Cancel: the window stays
        QTest::keyClick(window->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(closer.Texts.size(), 1);
        EXPECT_TRUE(window->isVisible());
    }
    window->AppHandler().ProjectHandler()->SetDirty(false);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible());
}

// Esc and Ctrl+. stop a run.
TEST_F(LibraryFolderWindowTest, EscapeAndCtrlDotStopARun) {
    // Units long enough that the parse still runs when the key is pressed.
    for (const char* name : {"Gamma", "Delta"}) {
        std::ofstream bulk(Lib() + "/" + name + ".pas", std::ios::binary);
        bulk << "unit " << name << ";\ninterface\n";
        for (int i = 0; i < 60000; ++i) bulk << "procedure P" << i << ";\n";
        bulk << "implementation\n";
        for (int i = 0; i < 60000; ++i) bulk << "procedure P" << i << "; begin end;\n";
        bulk << "end.\n";
    }
    for (const QKeyCombination key :
         {QKeyCombination(Qt::ControlModifier, Qt::Key_Period), QKeyCombination(Qt::Key_Escape)}) {
        // Each run starts without an earlier one's folder (nothing to ask about).
        fs::remove_all(fs::path(Output()).parent_path());
        auto window = Start({QString::fromStdString(Lib())});
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        ASSERT_TRUE(window->AppHandler().GetActiveProject());
        TModalCloser closer;
        QEventLoop loop;
        QObject::connect(window.get(), &TMF::RunFinished, &loop, &QEventLoop::quit);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (window->StatusPane()->Caption() != "-" && window->Action("acBuildStop")->isEnabled()) {
                QTest::keyClick(window->windowHandle(), key.key(), key.keyboardModifiers());
                poll.stop();
            }
        });
        poll.start(0);
        window->Action("acBuildRun")->trigger();
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        ASSERT_FALSE(window->Building());
        EXPECT_EQ(window->AppHandler().LastError().rfind("Cancelled by user", 0), 0u)
            << QKeySequence(key).toString().toStdString() << ": " << window->AppHandler().LastError();
    }
}

}  // namespace
}  // namespace orl::test
