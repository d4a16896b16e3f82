// The windowed program: documents a project with a window, progress and Stop.
// "ORL <project.orp> /AUTO" runs the project at once and ends afterwards.
// Each run is made by a process of its own, this program started again with
// the switch of DRunChild.h.

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include <QApplication>
#include <QGuiApplication>
#include <QStringList>

#include "console/ConsoleUsage.h"
#include "foundation/OutOfMemory.h"
#include "foundation/ProcessHeap.h"
#include "foundation/StackLimit.h"
#include "foundation/StandardDescriptors.h"
#include "foundation/Virelan.FolderUtils.h"
#include "gui/DMainFrm.h"
#include "gui/DRunChild.h"
#include "gui/GPlainMessageBox.h"
#include "gui/GStartLimits.h"
#include "gui/GStopSignals.h"
#include "gui/Virelan.AboutDialog.h"
#include "options/DOptions.h"

namespace {

void InitializeFolders() {
    orl::InitializeAppFolders("Virelan", "Ortolane", "Projects");
    orl::ForceDocumentsSubFolder("Virelan", "Ortolane", "Templates\\Default\\");
    orl::ForceDocumentsSubFolder("Virelan", "Ortolane", "Projects\\Output\\");
}

// The folders made, or false with the reason said on standard error: a home
// folder that is a file, or one the user may not write in, leaves the
// program no settings (it ended by std::terminate).
bool FoldersReady() {
    try {
        InitializeFolders();
        return true;
    } catch (const std::exception& e) {
        std::cerr << "Error: " << e.what() << std::endl;
        return false;
    }
}

// The settings file read as the window reads it, or false with the reason
// said on standard error: one that is there and cannot be read (a pipe, a
// link that leads round in a loop) leaves the window no settings (it ended
// by std::terminate), as it ends a console run.
bool SettingsReadable() {
    try {
        orl::TQsAppOptionsHandler(orl::DefaultAppOptionsPath()).ReadOptions();
        return true;
    } catch (const std::exception& e) {
        std::cerr << "Error: " << e.what() << std::endl;
        return false;
    }
}

// "--help" (or "-h", "-?") and "--version" are answered on standard output
// as the console program answers them, without a window; -1 for any other
// command line.
int AnswerInfoRequest(int argc, char** argv) {
    bool help = false, version = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        help = help || arg == "--help" || arg == "-h" || arg == "-?";
        version = version || arg == "--version";
    }
    if (!help && !version) return -1;
    std::cout << orl::ConsoleBanner() << '\n';
    if (help) orl::WriteConsoleUsage(std::cout);
    std::cout.flush();
    return std::cout ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    orl::OpenClosedStandardDescriptors();
    orl::SayOutOfMemoryAtTermination(orl::ExitOtherError);
    orl::MakeHomeAbsolute();
    if (const std::string said = orl::RaiseStackLimit(); !said.empty()) {
        std::cerr << said << std::endl;
        return orl::ExitOtherError;
    }
    // A file-size limit makes a write fail with EFBIG, named and ended as
    // on a full disk, not the process killed with its lock left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    if (const int answered = AnswerInfoRequest(argc, argv); answered >= 0) return answered;
    orl::TRunChildArgs run;
    if (orl::ParseRunChildArgs(argc, argv, run)) {
        // A run for the window: its reports go out on what was standard
        // output; anything else written there goes to standard error.
        orl::ShareOneHeapAcrossThreads();
        // A window that ends without stopping its run (killed) stops it all
        // the same: the window tied the run to itself before it started it
        // (EndWithWindow), and the tie holds across the start.
        const int reports = ::dup(1);
        ::dup2(2, 1);
        if (!FoldersReady()) return orl::ExitOtherError;
        return orl::RunProjectForWindow(run, 0, reports);
    }
    // The window's own threads (the version check) take the one heap too.
    orl::ShareOneHeapAcrossThreads();
    if (const std::string said = orl::PrepareWindowProcess(); !said.empty()) {
        std::cerr << said << std::endl;
        std::_Exit(1);
    }
    // No eraser process here: each run's own process forks its own.
    if (!FoldersReady() || !SettingsReadable()) std::_Exit(orl::ExitOtherError);
    std::optional<orl::TFatalStartErrorsEnd> fatalStartErrorsEnd(std::in_place);
    QApplication app(argc, argv);
    fatalStartErrorsEnd.reset();
    QApplication::setApplicationName(QStringLiteral("ORL"));
    // The desktop entry, by which the desktop shows the program's name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("ortolane"));
    QApplication::setWindowIcon(orl::ProgramIcon());
    orl::TMainWindowStart start;
    start.Arguments = QApplication::arguments().mid(1);
    start.RunProgram = QApplication::applicationFilePath();
    int code = 0;
    bool finishedAnyway = false;
    // A stop signal closes the window, which stops the run under way and
    // waits for its process (~TMF) before the program ends.
    orl::TStopSignals stops([] { QApplication::exit(0); });
    {
        orl::TMF window(start);
        window.show();
        code = QApplication::exec();
        if (window.AutoMode()) code = window.ExitCode();
        // A run past its point of no return finishes whatever the signal,
        // and one may have ended before the signal was taken: the program
        // then says how the run ended.
        if (stops.Signal() != 0)
            finishedAnyway = (window.AutoMode() && window.RunEnded()) || window.AbandonRun();
        // A settings file that could not be written is said, and the program
        // ends with 1: the old one is as it was.
        if (const std::string unsaved = window.SaveSettings(); !unsaved.empty()) {
            std::cerr << "Error: " << unsaved << std::endl;
            if (!window.AutoMode() && stops.Signal() == 0)
                orl::PlainCritical(nullptr, QStringLiteral("ORL"), QString::fromStdString(unsaved));
            if (code == 0) code = 1;
        }
    }
    if (stops.Signal() != 0 && !finishedAnyway) code = 128 + stops.Signal();
    return code;
}
