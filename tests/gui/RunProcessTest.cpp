// The window's runs made by a process of their own (the built ORL started
// again): the lines between them, the outcome, Stop, the erase question, the
// options the window has unsaved, and a process that ends without a word.

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/stat.h>

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <QAction>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <sstream>
#include <utility>

#include "analysis/PManager.h"
#include "analysis/PProgress.h"
#include "gui/DMainFrm.h"
#include "gui/DRunChild.h"
#include "gui/DRunProtocol.h"
#include "gui/GStatusPane.h"
#include "tests/EnvironmentProbe.h"
#include "tests/FolderWatch.h"
#include "tests/gui/GuiTestSupport.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

const std::string kSample = std::string(ORTOLANE_FIXTURES_DIR) + "/analysis/sample";

TEST(RunProtocolTest, AnyTextPassesAndBrokenLinesAreRefused) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {""},
        {"Parsing ", "Unit1.pas"},
        {"a\tb", "c\nd", "e\\f", "\\t", "g\r\nh"},
        {"Cannot find C:\\Src\\Main.dpr", "", "\xc3\xa4\xe2\x82\xac"},
    };
    for (const auto& fields : cases) {
        const std::string line = RunLine('C', fields);
        ASSERT_EQ(line.back(), '\n');
        EXPECT_EQ(line.find('\n'), line.size() - 1);  // one line, whatever the fields hold
        char kind = 0;
        std::vector<std::string> back;
        ASSERT_TRUE(ParseRunLine(line.substr(0, line.size() - 1), kind, back));
        EXPECT_EQ(kind, 'C');
        EXPECT_EQ(back, fields);
    }
    char kind = 0;
    std::vector<std::string> back;
    EXPECT_FALSE(ParseRunLine("", kind, back));
    EXPECT_FALSE(ParseRunLine("Cjunk", kind, back));
}

// A copy of the sample project in a home folder of its own, and a window
// whose runs are made by the built program.
class RunProcessTest : public ::testing::Test {
protected:
    explicit RunProcessTest(const std::string& GeneralKeys = "OpenInApp=0\nAskBeforeErase=0\n") {
        fs::copy(kSample, Home.Root + "/sample", fs::copy_options::recursive);
        std::string text = FileText(Project());
        text.replace(text.find("[General]\n"), 10, "[General]\n" + GeneralKeys);
        std::ofstream(Project(), std::ios::binary) << text;
        Start.SettingsPath = Home.Settings();
        Start.RunProgram = QStringLiteral(ORTOLANE_ORL);
    }
    std::string Project() const { return Home.Root + "/sample/SampleApp.orp"; }
    std::string Output() const { return Home.Root + "/Documents/Ortolane/Projects/Output/SampleApp"; }
    void Open(TMF& Window) {
        Window.AppHandler().OpenProject(Project());
        Window.UpdateActions();
    }
    static void RunToEnd(TMF& Window) {
        QEventLoop loop;
        QObject::connect(&Window, &TMF::RunFinished, &loop, &QEventLoop::quit);
        Window.Action("acBuildRun")->trigger();
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
        ASSERT_FALSE(Window.Building());
    }

    TGuiHome Home;
    TMainWindowStart Start;
};

TEST_F(RunProcessTest, ARunReportsItsProgressAndOutcome) {
    TMF window(Start);
    Open(window);
    // The window's options, changed and not saved, are the run's.
    window.AppHandler().ProjectHandler()->OptionsHandler().ProjectOptions().Description = "Changed in the window";
    window.AppHandler().Options().AutoSave = false;
    QStringList captions;
    // The run's model lives in the run's process, never in the window's:
    // the window has nothing of it to give back afterwards.
    bool modelInWindow = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (window.AppHandler().ProjectHandler()->CodeHandler() != nullptr) modelInWindow = true;
        const QString c = window.StatusPane()->Caption();
        if (captions.isEmpty() || captions.back() != c) captions << c;
    });
    watch.start(1);
    TModalCloser closer;
    RunToEnd(window);
    EXPECT_EQ(window.AppHandler().LastError(), "");
    EXPECT_TRUE(closer.Texts.isEmpty()) << closer.Texts.join(';').toStdString();
    const std::string report = FileText(Output() + "/_Status.txt");
    EXPECT_NE(report.find("Changed in the window"), std::string::npos);
    EXPECT_NE(report.find("239 lines in"), std::string::npos);
    EXPECT_EQ(FileText(Project()).find("Changed in the window"), std::string::npos);  // not saved by the run
    EXPECT_TRUE(window.ReportViewer()->toPlainText().contains("Status Report"));
    EXPECT_TRUE(fs::exists(Output() + "/Home.htm"));
    EXPECT_EQ(window.StatusPane()->Caption(), "-");
    EXPECT_GT(captions.size(), 1) << captions.join('|').toStdString();
    EXPECT_FALSE(modelInWindow);
    EXPECT_TRUE(window.Action("acBuildRun")->isEnabled());
    EXPECT_FALSE(window.Action("acBuildStop")->isEnabled());
}

class RunProcessEraseTest : public RunProcessTest {
protected:
    RunProcessEraseTest() : RunProcessTest("OpenInApp=0\nAskBeforeErase=1\nEraseExistingFiles=1\n") {}
};

// The run's process asks the window, which asks the user; No keeps the files.
TEST_F(RunProcessEraseTest, TheEraseQuestionIsTheWindows) {
    fs::create_directories(Output());
    std::ofstream(Output() + "/old.txt") << "old";
    std::ofstream(Output() + "/_Ortolane.site") << "Ortolane site 1\nMade by Ortolane\nold.txt\n";
    TMF window(Start);
    Open(window);
    TModalCloser closer;  // answers No
    RunToEnd(window);
    EXPECT_EQ(window.AppHandler().LastError(), "");
    ASSERT_EQ(closer.Texts.size(), 1) << closer.Texts.join(';').toStdString();
    // It says what goes: the files the earlier run's mark lists, no more.
    EXPECT_EQ(closer.Texts[0].toStdString(), "Erase the files of the earlier run in " + Output() +
                                                 "?\n\nThe list of that run (_Ortolane.site) names 1 file: only those "
                                                 "are erased, when the new site is complete. Anything else in the "
                                                 "folder stays.");
    EXPECT_TRUE(fs::exists(Output() + "/old.txt"));
    EXPECT_TRUE(fs::exists(Output() + "/Home.htm"));
}

// A run that fails before it makes anything (its main file is missing)
// still reports into the output folder, and that folder stays the
// program's: the next run, once the file is back, takes it.
TEST_F(RunProcessTest, AFailedRunBlocksNoLaterRun) {
    const std::string main = Home.Root + "/sample/SampleApp.dpr";
    fs::rename(main, main + ".away");
    TMF window(Start);
    Open(window);
    TModalCloser closer;
    RunToEnd(window);
    EXPECT_NE(window.AppHandler().LastError().find("Cannot find"), std::string::npos)
        << window.AppHandler().LastError();
    EXPECT_NE(FileText(Output() + "/_Status.txt").find("Cannot find"), std::string::npos);
    fs::rename(main + ".away", main);
    RunToEnd(window);
    EXPECT_EQ(window.AppHandler().LastError(), "");
    EXPECT_TRUE(fs::exists(Output() + "/Home.htm"));
    // The run's lock file went with the run.
    EXPECT_FALSE(fs::exists(fs::path(Output()).parent_path() / ".SampleApp.lock"));
}

// The settings file made a pipe or a folder after the window started: the
// run's process, which reads it, fails naming it, as the window's start
// does (the process ended by std::terminate); the next run, the file a file
// again, makes the site.
TEST_F(RunProcessTest, ASettingsFileNoLongerToBeReadFailsTheRunNamingIt) {
    const struct {
        const char* Name;
        bool Pipe;  // else a folder
        const char* Reason;
    } cases[] = {{"Pipe", true, "It is not a regular file."}, {"Folder", false, "Is a directory"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TMF window(Start);
        Open(window);
        const std::string settings = Home.Settings();
        const std::string kept = FileText(settings);
        fs::remove(settings);
        if (c.Pipe)
            ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
        else
            fs::create_directory(settings);
        TModalCloser closer;
        RunToEnd(window);
        EXPECT_NE(window.AppHandler().LastError().find("Cannot open file \"" + settings + "\". " + c.Reason),
                  std::string::npos)
            << window.AppHandler().LastError();
        EXPECT_FALSE(fs::exists(fs::path(Output()).parent_path() / ".SampleApp.lock"));
        fs::remove(settings);
        std::ofstream(settings, std::ios::binary) << kept;
        RunToEnd(window);
        EXPECT_EQ(window.AppHandler().LastError(), "");
        EXPECT_TRUE(fs::exists(Output() + "/Home.htm"));
    }
}

// The folder the new site is built in, swapped for a link to another
// folder the moment it appears: the run in its own process fails, writes
// nothing there, and the last site stays in place.
TEST_F(RunProcessTest, AStagingFolderSwappedForALinkIsNeitherWrittenThroughNorPutInPlace) {
    // The run's help compiler waits, once the documents are made, until the
    // test has swapped the folder: the swap comes while the run is under
    // way however loaded the machine is.
    const std::string go = Home.Root + "/go", waiter = Home.Root + "/wait.sh";
    std::ofstream(waiter) << "#!/bin/sh\nwhile [ ! -e '" << go << "' ]; do sleep 0.01; done\n";
    fs::permissions(waiter, fs::perms::owner_all);
    std::ofstream(Home.Settings()) << "[AppGeneral]\nInformNewVersions=0\nChmCompilerPath=" << waiter << "\n";
    std::string text = FileText(Project());
    text.replace(text.find("[General]\n"), 10, "[General]\nCreateChmProjectFiles=1\nCompileChmProject=1\n");
    std::ofstream(Project(), std::ios::binary) << text;
    std::ofstream(go) << "";
    TMF window(Start);
    Open(window);
    TModalCloser closer;
    RunToEnd(window);
    ASSERT_EQ(window.AppHandler().LastError(), "");
    fs::remove(go);
    const std::string root = fs::path(Output()).parent_path().string();
    const std::string victim = Home.Root + "/Victim";
    fs::create_directories(victim);
    std::ofstream(victim + "/Home.htm") << "victim's";
    const std::string home = FileText(Output() + "/Home.htm");
    TOnEntryMade swap(
        root, [](const std::string& Name) { return Name.rfind(".SampleApp.new-", 0) == 0; },
        [&](const std::string& Name) {
            if (std::rename((root + "/" + Name).c_str(), (Home.Root + "/Moved").c_str()) == 0)
                (void)!::symlink(victim.c_str(), (root + "/" + Name).c_str());
            std::ofstream(go) << "";
        });
    ASSERT_TRUE(swap.Watching());
    RunToEnd(window);
    ASSERT_TRUE(swap.Acted());
    EXPECT_NE(window.AppHandler().LastError(), "");
    EXPECT_EQ(FileText(victim + "/Home.htm"), "victim's");
    EXPECT_EQ(std::distance(fs::directory_iterator(victim), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(Output())));
    EXPECT_EQ(FileText(Output() + "/Home.htm"), home);
}

// What the window's run starts sees the user's environment.
TEST_F(RunProcessTest, TheHelpCompilerOfAWindowsRunSeesTheUsersOwnTunables) {
    const std::string compiler = Home.Root + "/hhc.sh", seen = Home.Root + "/seen.txt";
    WriteEnvironmentProbe(compiler, seen);
    std::ofstream(Home.Settings()) << "[AppGeneral]\nInformNewVersions=0\nChmCompilerPath=" << compiler << "\n";
    std::string text = FileText(Project());
    text.replace(text.find("[General]\n"), 10, "[General]\nCreateChmProjectFiles=1\nCompileChmProject=1\n");
    std::ofstream(Project(), std::ios::binary) << text;
    for (const std::optional<std::string>& Own : kUsersTunables) {
        SCOPED_TRACE(Own ? "\"" + *Own + "\"" : std::string("none"));
        const TEnvironmentValue Tunables("GLIBC_TUNABLES", Own);
        fs::remove(seen);
        TMF window(Start);
        Open(window);
        TModalCloser closer;
        RunToEnd(window);
        ASSERT_EQ(window.AppHandler().LastError(), "");
        EXPECT_EQ(FileText(seen), ProbedAsTheUsers(Own));
    }
}

TEST_F(RunProcessTest, StopEndsTheRunsProcessAsCancelled) {
    // A unit long enough that the parse still runs when Stop comes.
    {
        std::ofstream bulk(Home.Root + "/sample/Bulk.pas", std::ios::binary);
        bulk << "unit Bulk;\ninterface\n";
        for (int i = 0; i < 200000; ++i) bulk << "procedure P" << i << ";\n";
        bulk << "implementation\n";
        for (int i = 0; i < 200000; ++i) bulk << "procedure P" << i << "; begin end;\n";
        bulk << "end.\n";
        std::string main = FileText(Home.Root + "/sample/SampleApp.dpr");
        main.replace(main.find("uses\n"), 5, "uses\n  Bulk,\n");
        std::ofstream(Home.Root + "/sample/SampleApp.dpr", std::ios::binary) << main;
    }
    fs::create_directories(Output());
    std::ofstream(Output() + "/Home.htm") << "old site";
    std::ofstream(Output() + "/_Status.txt") << "old report";
    std::ofstream(Output() + "/_Ortolane.site") << "Ortolane site 1\nMade by Ortolane\nHome.htm\n_Status.txt\n";
    TMF window(Start);
    Open(window);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (window.StatusPane()->Caption() != "-" && window.Action("acBuildStop")->isEnabled()) {
            window.Action("acBuildStop")->trigger();
            poll.stop();
        }
    });
    poll.start(0);
    TModalCloser closer;
    RunToEnd(window);
    EXPECT_EQ(window.AppHandler().LastError().rfind("Cancelled by user", 0), 0u) << window.AppHandler().LastError();
    const std::string report = FileText(Output() + "/_Status.txt");
    EXPECT_NE(report.find("Cancelled by user"), std::string::npos);
    EXPECT_EQ(FileText(Output() + "/Home.htm"), "old site");
    // Only the report's line of the old site's mark is made again, stamped
    // as the report now is: no other file of the site is looked at.
    EXPECT_NE(FileText(Output() + "/_Ortolane.site").find("\nHome.htm\n_Status.txt\n/ " + std::to_string(report.size()) + " "),
              std::string::npos)
        << FileText(Output() + "/_Ortolane.site");
    EXPECT_TRUE(closer.Texts.contains(QString::fromStdString(window.AppHandler().LastError())));
}

// Stop pressed the moment the run starts, before its process could take
// the signal: the run still ends as cancelled.
TEST_F(RunProcessTest, StopAtOnceIsCancelledToo) {
    TMF window(Start);
    Open(window);
    TModalCloser closer;
    QEventLoop loop;
    QObject::connect(&window, &TMF::RunFinished, &loop, &QEventLoop::quit);
    window.Action("acBuildRun")->trigger();
    window.Action("acBuildStop")->trigger();
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_FALSE(window.Building());
    EXPECT_EQ(window.AppHandler().LastError().rfind("Cancelled by user", 0), 0u) << window.AppHandler().LastError();
}

// A process that ends without telling its outcome, or never starts: the
// window says so and writes the status report of that failure, and holds
// the output folder's lock no longer than that.
TEST_F(RunProcessTest, AProcessEndingWithoutItsOutcomeIsAFailedRun) {
    const std::pair<QString, std::string> cases[] = {
        {QStringLiteral("/bin/false"), "ended with exit code 1"},
        {QString::fromStdString(Home.Root + "/no-such-program"), "could not be started"},
    };
    for (const auto& [program, how] : cases) {
        const std::string said = "The run's process " + how;
        Start.RunProgram = program;
        TMF window(Start);
        Open(window);
        TModalCloser closer;
        RunToEnd(window);
        EXPECT_EQ(window.AppHandler().LastError().rfind(said, 0), 0u) << window.AppHandler().LastError();
        // (The report wraps the message at 60 characters.)
        EXPECT_NE(FileText(Output() + "/_Status.txt").find(how), std::string::npos) << how;
        EXPECT_TRUE(closer.Texts.contains(QString::fromStdString(window.AppHandler().LastError())));
        EXPECT_TRUE(window.Action("acBuildRun")->isEnabled());
        // The report taken by the window lets the folder's lock go: held, it
        // stopped every later run as another run writing there.
        EXPECT_FALSE(fs::exists(fs::path(Output()).parent_path() / ".SampleApp.lock")) << how;
    }
}

// A window closed at once, before it read the run's first line (a stop
// signal while the run starts): the run's process, which said it takes a
// Stop, is stopped so and ends by itself, never killed half-way.
TEST_F(RunProcessTest, AWindowClosedBeforeReadingTheRunsLinesStillStopsIt) {
    const std::string program = Home.Root + "/listening.sh", said = Home.Root + "/said",
                      stopped = Home.Root + "/stopped";
    {
        std::ofstream script(program, std::ios::binary);
        script << "#!/bin/sh\ntrap ': > \"" << stopped << "\"; exit 0' USR1\nprintf 'P\\n'\n: > \"" << said
               << "\"\nwhile :; do sleep 0.01; done\n";
    }
    fs::permissions(program, fs::perms::owner_all);
    Start.RunProgram = QString::fromStdString(program);
    {
        TMF window(Start);
        Open(window);
        window.Action("acBuildRun")->trigger();
        // No event is handled meanwhile: the window has not read the line.
        for (int i = 0; i < 30000 && !fs::exists(said); ++i) ::usleep(1000);
        ASSERT_TRUE(fs::exists(said));
    }
    EXPECT_TRUE(fs::exists(stopped));
    // Nor is the run's busy cursor left to the windows after it.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

namespace {

volatile sig_atomic_t UsrSignalsHere = 0;
extern "C" void CountUsrSignal(int) { UsrSignalsHere = UsrSignalsHere + 1; }

// The processes whose parent is this one, zombies included: a child the
// window's process object has reaped is none of them.
std::vector<pid_t> ChildrenOfThisProcess() {
    std::vector<pid_t> children;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return children;
    while (const dirent* e = ::readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
        if (pid <= 0) continue;
        const std::string stat = FileText("/proc/" + std::string(e->d_name) + "/stat");
        const size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(stat.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        fields >> state >> parent;
        if (parent == ::getpid()) children.push_back(pid);
    }
    ::closedir(proc);
    return children;
}

}  // namespace

// A stop signal while the box of a cancelled run is open, the run's process
// ended meanwhile: the window ends without signalling anything, neither
// itself nor a bystander of its process group (the shell that started it).
TEST_F(RunProcessTest, AWindowClosedAfterItsRunEndedSignalsNoOtherProcess) {
    struct sigaction count {}, old {};
    count.sa_handler = &CountUsrSignal;
    sigemptyset(&count.sa_mask);
    ASSERT_EQ(::sigaction(SIGUSR1, &count, &old), 0);
    UsrSignalsHere = 0;
    const pid_t bystander = ::fork();
    if (bystander == 0) {
        ::signal(SIGUSR1, SIG_DFL);
        for (;;) ::pause();
    }
    ASSERT_GT(bystander, 0);
    struct TEndBystander {
        pid_t Pid;
        struct sigaction Old;
        ~TEndBystander() {
            ::kill(Pid, SIGKILL);
            ::waitpid(Pid, nullptr, 0);
            ::sigaction(SIGUSR1, &Old, nullptr);
        }
    } endBystander{bystander, old};
    bool ended = false, finished = true;
    {
        TMF window(Start);
        Open(window);
        TModalCloser closer;
        closer.BeforeClose = [&] {
            if (ended) return;
            // The box of the outcome stays open until the run's process has
            // ended and been reaped; then a stop signal comes, which ends
            // every event loop, as the program's signal handler does.
            for (int i = 0; i < 3000; ++i) {
                const std::vector<pid_t> left = ChildrenOfThisProcess();
                if (left.size() == 1 && left[0] == bystander) break;
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            }
            ended = true;
            QApplication::exit(0);
        };
        QEventLoop loop;
        window.Action("acBuildRun")->trigger();
        window.Action("acBuildStop")->trigger();
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
        ASSERT_TRUE(ended);
        finished = window.AbandonRun();
        ::usleep(200000);
    }
    // The stop ended every event loop of this thread for good, as it ends
    // the program's; an application loop run once gives the tests after
    // this one, in the same process, loops that run again.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    EXPECT_EQ(UsrSignalsHere, 0);
    EXPECT_FALSE(finished);
    EXPECT_EQ(::waitpid(bystander, nullptr, WNOHANG), 0) << "the bystander was killed";
}

namespace {

// This process as a subreaper while it lives: the children of a process it
// forks that ends are its own to wait for.
struct TSubreaper {
    int Was = 0;
    TSubreaper() {
        ::prctl(PR_GET_CHILD_SUBREAPER, &Was);
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    }
    ~TSubreaper() { ::prctl(PR_SET_CHILD_SUBREAPER, Was); }
};

// The status of Run, a child of this process, once it ends within ten
// seconds, or -1. Waited for by its id alone: a wait for any child would
// take the window's own processes from it.
int StatusWhenEnded(pid_t Run) {
    int status = 0;
    for (int i = 0; i < 10000; ++i) {
        const pid_t ended = ::waitpid(Run, &status, WNOHANG);
        if (ended == Run) return status;
        if (ended < 0 && errno != ECHILD) return -1;
        ::usleep(1000);
    }
    return -1;
}

// The id a forked window writes of its run.
pid_t ReadRunId(int Fd) {
    pid_t run = -1;
    return ::read(Fd, &run, sizeof run) == static_cast<ssize_t>(sizeof run) ? run : -1;
}

// Forks a window that forks its run, which does Run (given the window's id)
// and ends; the window tells the run's id, then does Window and ends.
template <typename TRunBody, typename TWindowBody>
std::pair<pid_t, pid_t> ForkWindowAndRun(TRunBody Run, TWindowBody Window) {
    int ids[2];
    if (::pipe(ids) != 0) return {-1, -1};
    const pid_t window = ::fork();
    if (window == 0) {
        const pid_t me = ::getpid();
        const pid_t run = ::fork();
        if (run == 0) {
            Run(me);
            ::_exit(0);
        }
        (void)!::write(ids[1], &run, sizeof run);
        Window();
        ::_exit(0);
    }
    ::close(ids[1]);
    const pid_t run = window > 0 ? ReadRunId(ids[0]) : -1;
    ::close(ids[0]);
    return {window, run};
}

}  // namespace

// A window killed as it starts its run, before the run is tied to it: the
// run, taken over by a subreaper (a session manager, a container's first
// process) rather than by init, ends all the same instead of making its site
// for nobody. Here this process is the subreaper, a child the window.
TEST(RunLifetimeTest, ARunWhoseWindowEndedBeforeItWasTiedToItEndsUnderASubreaperToo) {
    const TSubreaper subreaper;
    const auto [window, run] = ForkWindowAndRun(
        [](pid_t Window) {
            // The run, its window gone before it ties itself to it.
            while (::getppid() == Window) ::usleep(1000);
            EndWithWindow(Window);
            ::_exit(0);  // carried on
        },
        [] {});
    ASSERT_GT(window, 0);
    ASSERT_EQ(::waitpid(window, nullptr, 0), window);
    ASSERT_GT(run, 0);
    // The run is this process's child now.
    const int status = StatusWhenEnded(run);
    ASSERT_NE(status, -1) << "the run never ended";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM) << "the run carried on without its window";
}

// A run tied to a window that is there carries on until the window ends,
// killed, which stops the run with SIGTERM.
TEST(RunLifetimeTest, ARunTiedToItsWindowIsStoppedWhenTheWindowIsKilled) {
    const TSubreaper subreaper;
    int tied[2];
    ASSERT_EQ(::pipe(tied), 0);
    const auto [window, run] = ForkWindowAndRun(
        [&tied](pid_t Window) {
            ::signal(SIGTERM, SIG_DFL);
            EndWithWindow(Window);
            ::close(tied[1]);
            for (;;) ::pause();
        },
        [&tied] {
            ::close(tied[1]);
            for (;;) ::pause();
        });
    ASSERT_GT(window, 0);
    ::close(tied[1]);
    char c;
    while (::read(tied[0], &c, 1) > 0) {
    }
    ::close(tied[0]);
    ASSERT_GT(run, 0);
    // Tied, and still running while its window is.
    EXPECT_EQ(::kill(run, 0), 0);
    ::kill(window, SIGKILL);
    ASSERT_EQ(::waitpid(window, nullptr, 0), window);
    const int status = StatusWhenEnded(run);
    ASSERT_NE(status, -1) << "the run outlived its window";
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

// What the run's process says it could not erase of an old site is shown
// below the status report, whether it comes before the outcome (a failed
// run) or after it (the eraser's report, once the report is shown).
TEST_F(RunProcessTest, WhatAnOldSiteEraseLeftIsShownWithTheReport) {
    fs::create_directories(Output());
    std::ofstream(Output() + "/_Status.txt") << "Status Report of the run";
    const std::string left = "/out/.SampleApp.new-Ab12Cd/Home.htm: Operation not permitted\n"
                             "/out/.SampleApp.new-Ab12Cd/site.css: Operation not permitted\n";
    const struct {
        const char* Name;
        std::string Lines;
    } cases[] = {
        {"after the outcome", RunLine('P', {}) + RunLine('R', {""}) + RunLine('W', {left})},
        {"before the outcome", RunLine('P', {}) + RunLine('W', {left}) + RunLine('R', {""})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string program = Home.Root + "/run.sh";
        {
            std::ofstream script(program, std::ios::binary);
            script << "#!/bin/sh\ncat <<'EOF'\n" << c.Lines << "EOF\n";
        }
        fs::permissions(program, fs::perms::owner_all);
        Start.RunProgram = QString::fromStdString(program);
        TMF window(Start);
        Open(window);
        TModalCloser closer;
        RunToEnd(window);
        EXPECT_EQ(window.AppHandler().LastError(), "");
        EXPECT_TRUE(closer.Texts.isEmpty()) << closer.Texts.join(';').toStdString();
        const QString shown = window.ReportViewer()->toPlainText();
        EXPECT_TRUE(shown.startsWith(QStringLiteral("Status Report of the run"))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QStringLiteral(
            "\n\nNot all of the old site could be erased (the next run tries again):\n"
            "  /out/.SampleApp.new-Ab12Cd/Home.htm: Operation not permitted\n"
            "  /out/.SampleApp.new-Ab12Cd/site.css: Operation not permitted")))
            << shown.toStdString();
        // The next run starts with a report of its own.
        std::ofstream(program, std::ios::binary) << "#!/bin/sh\ncat <<'EOF'\n" << RunLine('P', {}) << RunLine('R', {""})
                                                 << "EOF\n";
        RunToEnd(window);
        EXPECT_FALSE(window.ReportViewer()->toPlainText().contains(QStringLiteral("Not all"))) << c.Name;
    }
}

}  // namespace
}  // namespace orl::test
