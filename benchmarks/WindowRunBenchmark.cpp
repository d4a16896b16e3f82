// The windowed program's run against the console program's on one project:
// the whole run's wall time (from the command Run to the window's end of the
// run; the console program from its start to its end), the peak memory of
// the run (the largest process that made it) and the window's resident
// memory before the first run and after each.
//
//   bench_window_run [--runs N] [--threads] Project.orp
//
// --threads runs the window's projects on a thread of its own process, as
// without a run process, for comparison. Output and settings go to a home
// folder of its own under $TMPDIR.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "benchmarks/ProcessFigures.h"
#include "gui/DMainFrm.h"

namespace fs = std::filesystem;

namespace {

using orl::bench::Now;
using orl::bench::StatusKB;

long ChildrenPeakKB() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

// The console program on Project, to its end; its wall time.
double RunConsole(const std::string& Project) {
    const double start = Now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        execl(ORTOLANE_ORLCMD, ORTOLANE_ORLCMD, Project.c_str(), "/Q", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return Now() - start;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int runs = 3;
    bool threads = false;
    std::string project;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--threads")
            threads = true;
        else
            project = fs::absolute(a).string();
    }
    if (project.empty() || !fs::is_regular_file(project)) {
        std::fprintf(stderr, "usage: bench_window_run [--runs N] [--threads] Project.orp\n");
        return 2;
    }
    const fs::path home = fs::temp_directory_path() / "ortolane_bench_window";
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);

    std::vector<double> console;
    for (int run = 0; run < runs; ++run) console.push_back(RunConsole(project));
    const long consolePeak = ChildrenPeakKB();

    QApplication app(argc, argv);
    orl::TMainWindowStart start;
    start.SettingsPath = (home / "orl.ini").string();
    if (!threads) start.RunProgram = QStringLiteral(ORTOLANE_ORL);
    std::vector<double> window;
    std::vector<long> after;
    long before = 0, windowPeak = 0;
    {
        std::ofstream(start.SettingsPath) << "[AppGeneral]\nInformNewVersions=0\nAutoSave=0\n";
        orl::TMF w(start);
        w.AppHandler().OpenProject(project);
        auto& po = w.AppHandler().ProjectHandler()->OptionsHandler().ProjectOptions();
        po.OpenInApp = false;
        po.AskBeforeErase = false;
        // A box (a failed run's message) is told and closed: no one is there.
        QTimer boxes;
        QObject::connect(&boxes, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // The question to save the options the run marked changed: No.
                if (QAbstractButton* no = box->button(QMessageBox::No)) {
                    no->click();
                    return;
                }
                std::printf("box: %s\n", box->text().toLocal8Bit().constData());
                box->reject();
            }
        });
        boxes.start(50);
        QApplication::processEvents();
        before = StatusKB("VmRSS:");
        for (int run = 0; run < runs; ++run) {
            QEventLoop loop;
            QObject::connect(&w, &orl::TMF::RunFinished, &loop, &QEventLoop::quit);
            const double t0 = Now();
            w.acBuildRunExecute();
            loop.exec();
            window.push_back(Now() - t0);
            if (!w.AppHandler().LastError().empty())
                std::printf("run %d failed: %s\n", run + 1, w.AppHandler().LastError().c_str());
            QApplication::processEvents();
            after.push_back(StatusKB("VmRSS:"));
        }
        windowPeak = threads ? StatusKB("VmHWM:") : ChildrenPeakKB();
        w.AppHandler().WriteSettingsOnExit = false;
    }
    std::printf("console: median %.2f s over %d runs, peak %ld MB\n", Median(console), runs, consolePeak / 1024);
    std::printf("window (%s): median %.2f s, ratio %.2f, run peak %ld MB\n", threads ? "threads" : "run process",
                Median(window), Median(window) / Median(console), windowPeak / 1024);
    std::printf("window resident: %ld MB before the first run, after each:", before / 1024);
    for (long kb : after) std::printf(" %ld", kb / 1024);
    std::printf(" MB\n");
    return 0;
}
