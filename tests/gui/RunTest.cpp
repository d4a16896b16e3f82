// The run of a project from the window: the unattended "/AUTO" program end
// to end, and Stop.

#include <gtest/gtest.h>

#include <QAction>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

#include "analysis/PProgress.h"
#include "foundation/Exceptions.h"
#include "foundation/Virelan.ShellCommand.h"
#include "gui/DMainFrm.h"
#include "gui/GStatusPane.h"
#include "gui/PLineCounter.h"
#include "project/SiteMark.h"
#include "tests/StartedProgram.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/OwnDisplay.h"
#include "tests/gui/SampleHome.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

// The window's start with the settings of Settings, in the home of Home.
TMainWindowStart SampleStart(const TGuiHome& Settings, const TSampleHome& Home) {
    setenv("HOME", Home.Root.c_str(), 1);
    TMainWindowStart start;
    start.SettingsPath = Settings.Settings();
    return start;
}

// Runs the window's project and waits for the end of the run (a minute at
// most); Started is called once the run has begun.
void RunToEnd(TMF& Window, const std::function<void()>& Started = {}) {
    QEventLoop loop;
    QObject::connect(&Window, &TMF::RunFinished, &loop, &QEventLoop::quit);
    Window.acBuildRunExecute();
    if (Started) Started();
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
}

// What differs between two runs of the same project: the folder, the
// program's name and figures in the status report, element numbers, the
// times of the run and of the copied sources.
std::string Normalised(std::string text, const std::string& root) {
    // A path may break after each slash (<wbr>): the root is found without them.
    text = std::regex_replace(text, std::regex("<wbr>"), "");
    for (size_t p; (p = text.find(root)) != std::string::npos;) text.replace(p, root.size(), "<home>");
    text = std::regex_replace(text, std::regex("ID=\"I[0-9]+\""), "ID=\"I\"");
    // Dates in the C locale's short date and long time (the date alone at midnight).
    text = std::regex_replace(text, std::regex("[0-9]{2}/[0-9]{2}/[0-9]{2}( [0-9]{2}:[0-9]{2}:[0-9]{2})?"), "<time>");
    // A mark's sizes and times of its files (a status report's size varies with its times).
    text = std::regex_replace(text, std::regex("\n/ -?[0-9]+ -?[0-9]+\n"), "\n");
    return text;
}

TEST(AutoRunTest, RunsAndEndsByItselfWithTheConsoleProgramsFiles) {
    TSampleHome gui, console;
    ASSERT_EQ(gui.Run(ORTOLANE_ORL, {gui.Project(), "/AUTO"}), 0) << FileText(gui.Root + "/.stdout");
    ASSERT_EQ(console.Run(ORTOLANE_ORLCMD, {console.Project()}), 0);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(console.Output())) names.push_back(entry.path().filename());
    ASSERT_GT(names.size(), 10u);
    for (const std::string& name : names) {
        ASSERT_TRUE(fs::exists(gui.Output() + "/" + name)) << name;
        if (name == "_Status.txt") continue;  // figures and program name
        EXPECT_EQ(Normalised(FileText(gui.Output() + "/" + name), gui.Root),
                  Normalised(FileText(console.Output() + "/" + name), console.Root))
            << name;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(gui.Output()), fs::directory_iterator()),
              static_cast<long>(names.size()));
    EXPECT_NE(FileText(gui.Output() + "/_Status.txt").find("Processed by:             ORL version"), std::string::npos);
}

// "--help" and "--version" are answered as the console program answers
// them, on standard output, and no window opens (none could: no display).
TEST(AutoRunTest, HelpAndVersionAreAnsweredWithoutAWindow) {
    TSampleHome home;
    for (const char* ask : {"--help", "--version", "-h"}) {
        SCOPED_TRACE(ask);
        setenv("HOME", home.Root.c_str(), 1);
        unsetenv("QT_QPA_PLATFORM");
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        int gui = -1, console = -1;
        ExecuteAndWait(ORTOLANE_ORL, home.Root, {ask}, home.Root + "/.gui", gui, 60000);
        ExecuteAndWait(ORTOLANE_ORLCMD, home.Root, {ask}, home.Root + "/.console", console, 60000);
        EXPECT_EQ(gui, 0);
        EXPECT_EQ(console, 0);
        const std::string text = FileText(home.Root + "/.gui");
        EXPECT_EQ(text, FileText(home.Root + "/.console"));
        EXPECT_EQ(text.rfind("Ortolane (64-bits) version ", 0), 0u) << text;
        EXPECT_EQ(text.find("Syntax: ORLCMD") != std::string::npos, std::string(ask) != "--version") << text;
    }
}

// An unattended run that fails still shows its message box, and the
// program ends with a failure code once the box is confirmed; the status
// report tells the failure, also when the main file is missing and no
// output folder was there before.
TEST(AutoRunTest, FailureShowsItsBoxAndEndsOnceItIsConfirmed) {
    TOwnDisplay display;
    if (!display.Ready()) GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/deps.sh installs them)";
    TSampleHome home;
    std::ofstream(home.Project()) << "[Project]\nPath=Missing.dpr\n";
    ASSERT_FALSE(fs::exists(home.Output()));
    const auto run = home.RunOnDisplay(display, {home.Project(), "/AUTO"}, "auto-run-failed");
    EXPECT_TRUE(run.BoxShown) << FileText(home.Root + "/.stdout");
    EXPECT_TRUE(run.WaitedForBox);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(FileText(home.Root + "/.stdout").find("Cannot find"), std::string::npos);
    const std::string report = FileText(home.Output() + "/_Status.txt");
    EXPECT_NE(report.find("Status Report"), std::string::npos);
    const size_t error = report.find("Error:");
    ASSERT_NE(error, std::string::npos) << report;
    EXPECT_NE(report.find("Cannot find " + home.Root + "/sample/Missing.dpr", error), std::string::npos) << report;
    EXPECT_EQ(home.Run(ORTOLANE_ORL, {home.Root + "/none.orp", "/AUTO"}), 1);
}

// A project value holding a NUL is refused naming its key and the file, as
// the console program refuses it; nothing is made at the path cut at it.
TEST(AutoRunTest, AValueHoldingANulIsRefused) {
    TOwnDisplay display;
    if (!display.Ready()) GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/deps.sh installs them)";
    TSampleHome home;
    std::ofstream(home.Project(), std::ios::binary)
        << "[General]\nOutputRootDir=" << home.Root << "/ou" << '\0' << "t\n[Project]\nPath=SampleApp.dpr\n";
    const auto run = home.RunOnDisplay(display, {home.Project(), "/AUTO"}, "auto-run-nul");
    EXPECT_TRUE(run.BoxShown);
    EXPECT_EQ(run.ExitCode, 1);
    const std::string said = FileText(home.Root + "/.stdout");
    EXPECT_NE(said.find("The setting OutputRootDir=" + home.Root + "/ou\\x00t in section [General] of " + home.Project() +
                        " holds a NUL; the run stops"),
              std::string::npos)
        << said;
    EXPECT_FALSE(fs::exists(home.Root + "/ou"));
}

// A run refused for its output folder (here the project's own folder)
// writes nothing there, not even the report of its failure.
TEST(AutoRunTest, ARefusedOutputFolderGetsNoStatusReport) {
    TOwnDisplay display;
    if (!display.Ready()) GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/deps.sh installs them)";
    TSampleHome home;
    const std::string project = home.Root + "/sample/sample.orp";
    std::ofstream(project) << "[General]\nOutputRootDir=" << home.Root
                           << "\n[Project]\nPath=SampleApp.dpr\nSearchDirs=Lib\n";
    std::vector<std::string> before;
    for (const auto& entry : fs::recursive_directory_iterator(home.Root + "/sample")) before.push_back(entry.path());
    std::sort(before.begin(), before.end());
    const auto run = home.RunOnDisplay(display, {project, "/AUTO"}, "auto-run-refused-output");
    EXPECT_TRUE(run.BoxShown);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(FileText(home.Root + "/.stdout").find("Refusing the output folder " + home.Root + "/sample: it holds"),
              std::string::npos)
        << FileText(home.Root + "/.stdout");
    std::vector<std::string> after;
    for (const auto& entry : fs::recursive_directory_iterator(home.Root + "/sample")) after.push_back(entry.path());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

// A source file named on the command line is documented as the console
// program documents it, by a project of its own that is never saved: the
// unattended run makes the console's pages, and the source stays as it was.
TEST(AutoRunTest, ASourceFileIsDocumentedAsTheConsoleDocumentsItAndNeverWritten) {
    TSampleHome gui, console;
    const auto main = [](const TSampleHome& Home) { return Home.Root + "/sample/SampleApp.dpr"; };
    const std::string before = FileText(main(gui));
    const int code = gui.Run(ORTOLANE_ORL, {main(gui), "/AUTO"}, 120000);
    EXPECT_EQ(FileText(main(gui)), before);
    ASSERT_EQ(code, 0) << FileText(gui.Root + "/.stdout");
    ASSERT_EQ(console.Run(ORTOLANE_ORLCMD, {main(console)}), 0) << FileText(console.Root + "/.stdout");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(console.Output())) names.push_back(entry.path().filename());
    ASSERT_GT(names.size(), 10u);
    for (const std::string& name : names) {
        ASSERT_TRUE(fs::exists(gui.Output() + "/" + name)) << name;
        if (name == "_Status.txt") continue;  // figures and program name
        EXPECT_EQ(Normalised(FileText(gui.Output() + "/" + name), gui.Root),
                  Normalised(FileText(console.Output() + "/" + name), console.Root))
            << name;
    }
    EXPECT_NE(FileText(gui.Output() + "/_Status.txt").find("Source path:              " + main(gui)),
              std::string::npos);
    // No project file was made for it, beside it or in its place.
    for (const auto& entry : fs::directory_iterator(gui.Root + "/sample"))
        EXPECT_TRUE(entry.path().extension() != ".orp" || entry.path().filename() == "SampleApp.orp") << entry.path();
}

// The window a user meets: "ORL MyUnit.pas" shows a new project, never saved,
// and Run (Ctrl+R) documents the unit without asking for anything and without
// writing over it; the window then shows the run's report.
TEST(WindowRunTest, ASourceFileOpensAsANewProjectAndRunsWithoutWritingOverIt) {
    TOwnDisplay display;
    if (!display.Ready()) GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/deps.sh installs them)";
    TSampleHome home;
    const std::string unit = home.Root + "/sample/SampleApp.dpr";
    const std::string before = FileText(unit);
    // Auto-save on (the default); no browser opened after the run.
    fs::create_directories(home.Root + "/.config/Virelan/Ortolane");
    std::ofstream(home.Root + "/.config/Virelan/Ortolane/orl.ini")
        << "[AppGeneral]\nAutoSave=1\nInformNewVersions=0\n[General]\nOpenInApp=0\n";
    setenv("HOME", home.Root.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("DISPLAY", display.Name.c_str(), 1);
    setenv("LC_TIME", "C", 1);
    const pid_t pid = StartProgram(ORTOLANE_ORL, {unit}, home.Root + "/.stdout");
    const auto waitFor = [&](const std::function<bool()>& Done) {
        for (int i = 0; i < 1200; ++i) {
            if (Done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    };
    std::string window;
    EXPECT_TRUE(waitFor([&] { return !(window = display.FindWindow("ORL - Ortolane - \\[noname\\]")).empty(); }))
        << FileText(home.Root + "/.stdout");
    const char* shots = std::getenv("ORTOLANE_SCREENSHOT_DIR");
    if (!window.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (shots != nullptr) display.Photograph(std::string(shots) + "/source-opened.png");
        EXPECT_TRUE(display.PressKey(window, "ctrl+r"));
        EXPECT_TRUE(waitFor([&] { return fs::exists(home.Output() + "/_Status.txt"); }));
        // The report shown, and no box asking anything.
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        if (shots != nullptr) display.Photograph(std::string(shots) + "/source-run.png");
        EXPECT_EQ(display.FindWindow("Save As"), "");
        EXPECT_EQ(display.FindWindow("ORL"), "");
    }
    ::kill(pid, SIGTERM);
    WaitForProgram(pid);
    EXPECT_EQ(FileText(unit), before);
    EXPECT_TRUE(fs::exists(home.Output() + "/Index.htm"));
    EXPECT_NE(FileText(home.Output() + "/_Status.txt").find("Source path:              " + unit), std::string::npos);
}

TEST(RunTest, StopEndsTheRunAsCancelled) {
    TGuiHome settings;
    TSampleHome home("OpenInApp=0\nAskBeforeErase=0\n");
    // A unit long enough that the parse is still running when Stop is
    // pressed, however busy the machine.
    {
        std::ofstream bulk(home.Root + "/sample/Bulk.pas", std::ios::binary);
        bulk << "unit Bulk;\ninterface\n";
        for (int i = 0; i < 200000; ++i) bulk << "procedure P" << i << ";\n";
        bulk << "implementation\n";
        for (int i = 0; i < 200000; ++i) bulk << "procedure P" << i << "; begin end;\n";
        bulk << "end.\n";
        std::string main = FileText(home.Root + "/sample/SampleApp.dpr");
        main.replace(main.find("uses\n"), 5, "uses\n  Bulk,\n");
        std::ofstream(home.Root + "/sample/SampleApp.dpr", std::ios::binary) << main;
    }
    // The last good site: a stopped run leaves it as it was.
    fs::create_directories(home.Output());
    std::ofstream(home.Output() + "/Home.htm") << "old site";
    std::ofstream(home.Output() + "/Canary.txt") << "canary";
    WriteSiteMark(home.Output(), {"Home.htm"});
    TMF window(SampleStart(settings, home));
    window.AppHandler().OpenProject(home.Project());
    window.UpdateActions();
    ASSERT_TRUE(window.Action("acBuildRun")->isEnabled());
    TModalCloser closer;
    // While the box says "Cancelled by user", no step is shown and there is
    // nothing to stop.
    QStringList whileBoxUp;
    closer.BeforeClose = [&] {
        whileBoxUp << window.StatusPane()->Caption()
                   << (window.Action("acBuildStop")->isEnabled() ? "Stop on" : "Stop off");
    };
    QEventLoop loop;
    QObject::connect(&window, &TMF::RunFinished, &loop, &QEventLoop::quit);
    // Stop as soon as the run reports its first step.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (window.StatusPane()->Caption() != "-" && window.Action("acBuildStop")->isEnabled()) {
            window.Action("acBuildStop")->trigger();
            EXPECT_FALSE(window.Action("acBuildStop")->isEnabled());  // asked once
            poll.stop();
        }
    });
    poll.start(0);
    window.Action("acBuildRun")->trigger();
    EXPECT_TRUE(window.Building());
    EXPECT_FALSE(window.close());  // refused during the run
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_FALSE(window.Building());
    // Stopped in the parse, or (on a busy machine) among the documents,
    // which adds their count.
    EXPECT_EQ(window.AppHandler().LastError().rfind("Cancelled by user", 0), 0u) << window.AppHandler().LastError();
    EXPECT_NE(FileText(home.Output() + "/_Status.txt").find("Cancelled by user"), std::string::npos);
    EXPECT_EQ(FileText(home.Output() + "/Home.htm"), "old site");
    EXPECT_EQ(FileText(home.Output() + "/Canary.txt"), "canary");
    EXPECT_TRUE(closer.Texts.contains(QString::fromStdString(window.AppHandler().LastError())));
    EXPECT_EQ(whileBoxUp, (QStringList{"-", "Stop off"}));
    EXPECT_TRUE(window.Action("acBuildRun")->isEnabled());
}

TEST(RunTest, FinishedRunShowsTheReport) {
    TGuiHome settings;
    TSampleHome home("OpenInApp=0\nAskBeforeErase=0\n");
    TMF window(SampleStart(settings, home));
    window.AppHandler().OpenProject(home.Project());
    TModalCloser closer;
    RunToEnd(window);
    EXPECT_EQ(window.AppHandler().LastError(), "");
    EXPECT_TRUE(closer.Texts.isEmpty()) << closer.Texts.join(';').toStdString();
    EXPECT_TRUE(window.ReportViewer()->toPlainText().contains("Status Report"));
    EXPECT_EQ(window.StatusPane()->Caption(), "-");
    EXPECT_TRUE(window.Action("acFilePrint")->isEnabled());
    EXPECT_TRUE(window.Action("acOpenMainDocument")->isEnabled());

    // A second run counts the same lines again, and can be stopped as the
    // first could.
    RunToEnd(window, [&] { EXPECT_TRUE(window.Action("acBuildStop")->isEnabled()); });
    EXPECT_EQ(window.AppHandler().LastError(), "");
    EXPECT_TRUE(window.ReportViewer()->toPlainText().contains("239 lines in"));
}

}  // namespace
}  // namespace orl::test

namespace orl::test {
namespace {

// With AskBeforeErase the window asks before the output folder is erased;
// No keeps the old files and the run goes on.
TEST(RunTest, EraseQuestionNoKeepsOldFiles) {
    TGuiHome settings;
    TSampleHome home("OpenInApp=0\nAskBeforeErase=1\nEraseExistingFiles=1\n");
    fs::create_directories(home.Output());
    std::ofstream(home.Output() + "/old.txt") << "old";
    WriteSiteMark(home.Output(), {"old.txt"});
    TMF window(SampleStart(settings, home));
    window.AppHandler().OpenProject(home.Project());
    TModalCloser closer;  // answers No
    RunToEnd(window);
    EXPECT_EQ(window.AppHandler().LastError(), "");
    ASSERT_EQ(closer.Texts.size(), 1);
    EXPECT_TRUE(closer.Texts[0].startsWith("Erase the files of the earlier run in "));
    EXPECT_TRUE(closer.Texts[0].contains("names 1 file: only those are erased")) << closer.Texts[0].toStdString();
    EXPECT_TRUE(closer.Texts[0].contains("SampleApp"));
    EXPECT_TRUE(fs::exists(home.Output() + "/old.txt"));
    EXPECT_TRUE(fs::exists(home.Output() + "/Home.htm"));
}

// The worker's reports reach the window as one waiting call per kind, each
// showing the latest values: thousands of captions and document counts do
// not queue thousands of calls ahead of the user's Stop.
TEST(RunTest, ProgressReportsDoNotPileUpInTheWindow) {
    TGuiHome settings;
    TMainWindowStart start;
    start.SettingsPath = settings.Settings();
    TMF window(start);
    window.SwitchCaptions(true);
    QApplication::processEvents();
    struct TCounter : QObject {
        int Calls = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            Calls += e->type() == QEvent::MetaCall;
            return false;
        }
    } counter;
    const TUpdateCaptionProc caption = window.AppHandler().UpdateCaptionProc();
    const TUpdateExtCounterProc documents = window.AppHandler().UpdateExtCounterProc();
    std::thread worker([&] {
        for (int i = 1; i <= 20000; ++i) {
            caption("Creating ", std::to_string(i) + ".htm");
            documents(i, 20000 - i, 5000);
        }
    });
    worker.join();
    window.installEventFilter(&counter);
    QApplication::processEvents();
    window.removeEventFilter(&counter);
    EXPECT_LE(counter.Calls, 2);
    EXPECT_EQ(window.StatusPane()->Caption(), "Creating 20000.htm");
    EXPECT_EQ(window.ParserPosPane()->Value(), 20000);
    EXPECT_EQ(window.ElapsedTimePane()->Caption(), " Estimated time left: 00:00:05");
    window.SwitchCaptions(false);
    QApplication::processEvents();
}

// The parse counter is written on the window's thread alone: the worker's
// reports arrive as one waiting call that sets the latest line and adds every
// delta reported since the last one, so the total is the run's whole count.
TEST(RunTest, ParseReportsReachTheWindowWithEveryDelta) {
    TGuiHome settings;
    TMainWindowStart start;
    start.SettingsPath = settings.Settings();
    TMF window(start);
    window.SwitchCaptions(false);
    QApplication::processEvents();
    const TUpdateCounterProc counter = window.AppHandler().UpdateCounterProc();
    for (const int round : {1, 2}) {
        SCOPED_TRACE(round);
        std::thread worker([&] {
            for (int i = 1; i <= 20000; ++i) counter(i, 3);
        });
        worker.join();
        // Nothing reaches the display values until the window handles the call.
        EXPECT_EQ(window.ParserPosPane()->Total(), round == 1 ? 0 : 60000);
        QApplication::processEvents();
        EXPECT_EQ(window.ParserPosPane()->Value(), 20000);
        EXPECT_EQ(window.ParserPosPane()->Total(), round * 60000);
    }
    const auto texts = window.ParserPosPane()->CounterTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text.toStdString(), LineCounterStatusText(20000, 120000));
    window.SwitchCaptions(false);
    QApplication::processEvents();
    EXPECT_EQ(window.ParserPosPane()->Total(), 0);
}

// When the desktop cannot open the main document after a run, the status
// report shown says so; when it can, the report is left as the run wrote it.
TEST(RunTest, AMainDocumentThatCannotBeOpenedIsReported) {
    for (const bool opens : {true, false}) {
        TGuiHome settings;
        TSampleHome home("OpenInApp=1\nAskBeforeErase=0\n");
        TMF window(SampleStart(settings, home));
        QStringList asked;
        window.OpenDocument = [&](const QString& path) {
            asked << path;
            return opens;
        };
        window.AppHandler().OpenProject(home.Project());
        TModalCloser closer;
        RunToEnd(window);
        ASSERT_EQ(window.AppHandler().LastError(), "");
        ASSERT_EQ(asked.size(), 1) << opens;
        const QString said = "Could not open " + asked[0];
        EXPECT_EQ(window.ReportViewer()->toPlainText().contains(said), !opens) << opens;
        // The report stays as the site's mark recorded it.
        EXPECT_FALSE(QString::fromStdString(FileText(home.Output() + "/_Status.txt")).contains(said));
        TSitePaths listed;
        ASSERT_EQ(ReadSiteMark(home.Output(), listed), TSiteMarkState::Valid);
        EXPECT_EQ(listed.count("_Status.txt"), 1u) << opens;
        EXPECT_TRUE(closer.Texts.isEmpty()) << closer.Texts.join(';').toStdString();
    }
}

// The outcome of a stopped run is known (and its report written) while the
// run's model still exists: the window shows it before the memory is freed.
TEST(RunTest, TheOutcomeIsReadyBeforeTheRunIsFreed) {
    TGuiHome settings;
    TSampleHome home("OpenInApp=0\nAskBeforeErase=0\n");
    setenv("HOME", home.Root.c_str(), 1);
    bool stopped = false;
    TQsAppHandler app(
        [&stopped](const std::string& header, const std::string&) {
            if (!stopped && header.rfind("Parsing", 0) == 0) stopped = CancelRequested = true;
        },
        nullptr, nullptr, settings.Settings());
    app.WriteSettingsOnExit = false;
    app.OpenProject(home.Project());
    bool ready = false;
    app.RunResultReady = [&] {
        ready = true;
        EXPECT_EQ(app.LastError(), "Cancelled by user");
        EXPECT_NE(app.ProjectHandler()->CodeHandler(), nullptr);
        EXPECT_NE(FileText(home.Output() + "/_Status.txt").find("Cancelled by user"), std::string::npos);
    };
    EXPECT_THROW(app.BuildProject(), ECancelled);
    EXPECT_TRUE(ready);
    EXPECT_EQ(app.ProjectHandler()->CodeHandler(), nullptr);
}

// An old site the run cannot erase (a file of it made immutable) is said in
// the window with the report, as the console program says it.
TEST(RunTest, WhatTheOldSitesEraseCouldNotDoIsShownWithTheReport) {
    TGuiHome settings;
    TSampleHome home("OpenInApp=0\nAskBeforeErase=0\n");
    TMF window(SampleStart(settings, home));
    window.AppHandler().OpenProject(home.Project());
    TModalCloser closer;
    RunToEnd(window);
    ASSERT_EQ(window.AppHandler().LastError(), "");
    if (std::system(("chattr +i " + home.Output() + "/Home.htm 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "cannot make a file immutable here";
    struct TMutable {
        std::string Root;
        ~TMutable() { (void)!std::system(("chattr -R -i " + Root + " 2>/dev/null").c_str()); }
    } undo{home.Root};
    RunToEnd(window);
    EXPECT_EQ(window.AppHandler().LastError(), "");
    EXPECT_TRUE(closer.Texts.isEmpty()) << closer.Texts.join(';').toStdString();
    const QString shown = window.ReportViewer()->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("Status Report"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("\nNot all of the old site could be erased (the next run tries again):\n  ")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("/Home.htm: Operation not permitted"))) << shown.toStdString();
}

}  // namespace
}  // namespace orl::test
