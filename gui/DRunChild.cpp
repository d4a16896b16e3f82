#include "gui/DRunChild.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

#include "analysis/PProgress.h"
#include "foundation/MemIniFile.h"
#include "foundation/OutOfMemory.h"
#include "foundation/StopState.h"
#include "foundation/WriteAll.h"
#include "gui/DAppHand.h"
#include "gui/DRunOptionsCopy.h"
#include "gui/DRunProtocol.h"
#include "options/DOptions.h"
#include "project/FolderEraser.h"

namespace orl {

namespace {

// Reports per parsed line and per document are gathered and written at most
// this often: the window shows no more, and the pipe stays quiet.
constexpr auto kReportInterval = std::chrono::milliseconds(40);

// Stop, as the signal said it. The engine clears its flag when a parse
// starts: a Stop that came before is set again at the next report.
std::atomic<bool> StopSeen{false};
// SIGINT, SIGTERM or SIGHUP (a Ctrl+C that reached the whole job, or the
// window gone): a Stop too, and the process ends with 128 + its number.
std::atomic<int> EndedBy{0};

// Any stop, after the point of no return too: the program then waits for
// nothing longer than a stop may take (the erase of the old site).
std::atomic<bool> AnyStop{false};

extern "C" void StopRequested(int Signal) {
    AnyStop = true;
    // Past the point of no return the run finishes: the new site is going in.
    if (!NoteStop(Signal)) return;
    if (Signal != SIGUSR1) {
        int none = 0;
        EndedBy.compare_exchange_strong(none, Signal);
    }
    StopSeen = true;
    CancelRequested = true;
}

void KeepStop() {
    if (StopSeen.load(std::memory_order_relaxed)) CancelRequested = true;
}

// The run's reports to the window. The site builder reports from several
// threads; the latest caption and document counts and the sum of the line
// deltas wait until the interval has passed.
class TReporter {
public:
    explicit TReporter(int Fd) : FFd(Fd) {}

    void Caption(const std::string& Header, const std::string& Module) {
        KeepStop();
        std::lock_guard lock(FLock);
        FCaption = {Header, Module};
        FCaptionPending = true;
        FlushIfDue();
    }
    void Counter(int Current, int Delta) {
        KeepStop();
        std::lock_guard lock(FLock);
        FCurrent = Current;
        FDelta += Delta;
        FCounterPending = true;
        FlushIfDue();
    }
    void Documents(int Done, int Queued, int MsLeft) {
        KeepStop();
        std::lock_guard lock(FLock);
        FDone = Done;
        FQueued = Queued;
        // The last estimate stands until a new one comes.
        if (MsLeft > 0) FMsLeft = MsLeft;
        FDocsPending = true;
        FlushIfDue();
    }
    // Everything waiting, then Line.
    void Send(const std::string& Line) {
        std::lock_guard lock(FLock);
        Flush();
        (void)WriteAll(FFd, Line);  // a failure: the window is gone, nothing to tell
    }

private:
    void FlushIfDue() {
        const auto now = std::chrono::steady_clock::now();
        if (now - FLast < kReportInterval) return;
        Flush();
    }
    void Flush() {
        FLast = std::chrono::steady_clock::now();
        std::string out;
        if (FCounterPending) out += RunLine('N', {std::to_string(FCurrent), std::to_string(FDelta)});
        if (FCaptionPending) out += RunLine('C', {FCaption.first, FCaption.second});
        if (FDocsPending)
            out += RunLine('D', {std::to_string(FDone), std::to_string(FQueued), std::to_string(FMsLeft)});
        FCounterPending = FCaptionPending = FDocsPending = false;
        FDelta = 0;
        FMsLeft = -1;
        if (!out.empty()) (void)WriteAll(FFd, out);
    }

    int FFd;
    std::mutex FLock;
    std::chrono::steady_clock::time_point FLast{};
    std::pair<std::string, std::string> FCaption;
    bool FCaptionPending = false, FCounterPending = false, FDocsPending = false;
    int FCurrent = 0, FDelta = 0, FDone = 0, FQueued = 0, FMsLeft = -1;
};


// One answer line ("Y" or "N") from the window; No when it is gone.
bool ReadAnswer(int Fd) {
    std::string line;
    char c;
    for (;;) {
        const ssize_t n = ::read(Fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        if (c == '\n') break;
        line += c;
    }
    return line == "Y";
}

// The last words of a run's arguments: when its options are the window's
// copy, the descriptor it has them in; for a source file documented without
// a project file, that file.
constexpr std::string_view kOptionsFd = "--options-fd=";
constexpr std::string_view kSourcePath = "--source=";

bool ParseDescriptor(std::string_view Text, int& Fd) {
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), Fd);
    return error == std::errc() && end == Text.data() + Text.size() && Fd > 2;
}

}  // namespace

bool ParseRunChildArgs(int Argc, char** Argv, TRunChildArgs& Args) {
    if (Argc < 7 || Argc > 9 || std::string(Argv[1]) != RunChildSwitch) return false;
    int fd = -1;
    std::string source;
    bool sourceGiven = false;
    for (int i = 7; i < Argc; ++i) {
        const std::string_view word = Argv[i];
        if (word.rfind(kOptionsFd, 0) == 0 && fd < 0) {
            if (!ParseDescriptor(word.substr(kOptionsFd.size()), fd)) return false;
        } else if (word.rfind(kSourcePath, 0) == 0 && !sourceGiven) {
            source = std::string(word.substr(kSourcePath.size()));
            sourceGiven = true;
        } else {
            return false;
        }
    }
    Args.SourcePath = source;
    Args.SettingsPath = Argv[2];
    Args.ProjectPath = Argv[3];
    Args.OptionsPath = Argv[4];
    Args.ChmCompilerPath = Argv[5];
    Args.AskBeforeErase = std::string(Argv[6]) == "1";
    Args.OptionsFd = fd;
    return true;
}

std::vector<std::string> RunChildArguments(const TRunChildArgs& Args) {
    std::vector<std::string> Arguments = {RunChildSwitch,   Args.SettingsPath,        Args.ProjectPath,
                                          Args.OptionsPath, Args.ChmCompilerPath, Args.AskBeforeErase ? "1" : "0"};
    if (Args.OptionsFd >= 0) Arguments.push_back(std::string(kOptionsFd) + std::to_string(Args.OptionsFd));
    if (!Args.SourcePath.empty()) Arguments.push_back(std::string(kSourcePath) + Args.SourcePath);
    return Arguments;
}

void EndWithWindow(pid_t Window) noexcept {
    // Asked for first, then checked: a window that ends in between is seen
    // either way.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != Window) ::_exit(128 + SIGTERM);
}

int RunProjectForWindow(const TRunChildArgs& Args, int InFd, int OutFd) {
    // Stop: the flag is a lock-free atomic, safe to set from the handler; a
    // read of the answer goes on after it.
    struct sigaction stop {};
    stop.sa_handler = &StopRequested;
    stop.sa_flags = SA_RESTART;
    sigemptyset(&stop.sa_mask);
    // The workers forked later inherit the handler: the run ends them.
    for (int s : {SIGUSR1, SIGINT, SIGTERM, SIGHUP}) ::sigaction(s, &stop, nullptr);
    // A window gone (killed) is no reader of the reports any more: they go
    // nowhere, and the run stops as told, not half-way by the pipe's signal.
    ::signal(SIGPIPE, SIG_IGN);
    // From now on a Stop is heard (before, the signal would end the process).
    (void)WriteAll(OutFd, RunLine('P', {}));
    // The window's copy of the options, taken before the eraser is forked:
    // nothing after holds its descriptor. Its name in what the run says is
    // the project's.
    const std::string optionsName = Args.OptionsFd < 0          ? Args.OptionsPath
                                    : Args.ProjectPath.empty() ? std::string("the options in the window")
                                                               : Args.ProjectPath;
    std::string optionsBytes;
    std::exception_ptr optionsError;
    if (Args.OptionsFd >= 0) try {
            optionsBytes = TakeOptionsCopy(Args.OptionsFd, optionsName);
        } catch (...) {
            optionsError = std::current_exception();
        }

    // Forked first, while this process is small and has one thread.
    TFolderEraserProcess eraser([] { return AnyStop.load(); });
    auto reporter = std::make_shared<TReporter>(OutFd);
    // Settings that cannot be read (made a pipe or a folder since the window
    // started) are the run's failure, told to the window: reading them
    // below would end this process by std::terminate.
    try {
        TQsAppOptionsHandler(Args.SettingsPath.empty() ? DefaultAppOptionsPath() : Args.SettingsPath).ReadOptions();
    } catch (const std::exception& e) {
        reporter->Send(RunLine('R', {e.what()}));
        std::fflush(nullptr);
        eraser.End();
        std::_Exit(0);
    }
    TQsAppHandler app([reporter](const std::string& h, const std::string& m) { reporter->Caption(h, m); },
                      [reporter](int current, int delta) { reporter->Counter(current, delta); },
                      [reporter](int done, int queued, int ms) { reporter->Documents(done, queued, ms); },
                      Args.SettingsPath);
    app.WriteSettingsOnExit = false;
    if (Args.AskBeforeErase)
        app.EraseQuestion = [reporter, InFd](const std::string& folder) {
            reporter->Send(RunLine('Q', {folder}));
            return ReadAnswer(InFd);
        };
    app.OldSiteHandOver = eraser.HandOver();
    app.SwitchCaptions = [reporter](bool docWriting) { reporter->Send(RunLine('S', {docWriting ? "1" : "0"})); };
    std::string error;
    bool reported = false;
    app.RunResultReady = [&] {
        reported = true;
        reporter->Send(RunLine('R', {app.LastError()}));
    };
    try {
        // The options as the window has them, saved or not.
        if (optionsError) std::rethrow_exception(optionsError);
        const auto options = Args.OptionsFd < 0 ? std::make_unique<TMemIniFile>(Args.OptionsPath)
                                                : std::make_unique<TMemIniFile>(optionsName, optionsBytes);
        if (!Args.ProjectPath.empty())
            app.OpenProject(Args.ProjectPath);
        else if (!Args.SourcePath.empty())
            app.OpenSourceFile(Args.SourcePath);
        else
            app.NewProject();
        TQsProjectHandler& project = *app.ProjectHandler();
        project.OptionsHandler().ReadOptions(*options);
        project.SetChmCompilerPath(Args.ChmCompilerPath);
        // The window saves the project; nothing here writes it.
        app.Options().AutoSave = false;
        // This process has one thread: the documents are made by worker
        // processes (see DefaultDocumentProcesses), and the run's memory goes
        // with the process.
        project.SetDocumentProcesses(DefaultDocumentProcesses());
        project.SetLeaveRunToExit(true);
        // The tables of which element is named on which line serve readers
        // of the model after the run; here nothing reads it but the site
        // writer, and it goes with the process.
        project.SetKeepSourceReferences(false);
        app.BuildProject();
        // The old site is gone before this process ends: nothing of the
        // run outlives it.
        eraser.WaitErased(-1);
    } catch (const std::bad_alloc&) {
        error = OutOfMemoryMessage({});
    } catch (const std::system_error& e) {
        // A thread the system would not start (ulimit -v or ulimit -u).
        error = e.code() == std::errc::resource_unavailable_try_again ? ThreadNotStartedMessage()
                                                                      : std::string(e.what());
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "Unknown error";
    }
    // What could not be erased of an old site, by the run (a leftover of an
    // earlier one) or by the eraser: the window shows it with the report,
    // and the next run tries again.
    std::string left;
    try {
        if (TQsProjectHandler* project = app.ProjectHandler()) left = project->TakeOldSiteEraseReport();
    } catch (...) {
    }
    left += eraser.TakeFailures();
    // The process that erases it ended before it was done (killed): said
    // with what it left, which the next run erases.
    if (!eraser.EndedEarly().empty()) left += eraser.EndedEarly() + "\n";
    if (!left.empty()) reporter->Send(RunLine('W', {left}));
    if (!reported) reporter->Send(RunLine('R', {error.empty() ? std::string("Unknown error") : error}));
    std::fflush(nullptr);
    eraser.End();
    // The model and the site's parts are left to the process's end.
    std::_Exit(EndedBy.load() != 0 ? 128 + EndedBy.load() : 0);
}

}  // namespace orl
