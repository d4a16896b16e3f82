#include "gui/DRunParent.h"

#include <QProcess>
#include <QTimer>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "foundation/Exceptions.h"
#include "foundation/MemIniFile.h"
#include "gui/DRunChild.h"
#include "gui/DRunOptionsCopy.h"
#include "gui/DRunProtocol.h"
#include "project/NavHand.h"

namespace orl {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Sends SIGUSR1 to the run's process while it is the window's live child.
// An ended process's id reads 0, and kill(0, ...) would signal every
// process of the window's group (the shell that started it among them).
void SignalRun(const QProcess* Process) {
    if (Process == nullptr || Process->state() == QProcess::NotRunning) return;
    const qint64 pid = Process->processId();
    if (pid > 0) ::kill(static_cast<pid_t>(pid), SIGUSR1);
}

}  // namespace

TRunParent::TRunParent(QObject* Parent) : QObject(Parent) {}

TRunParent::~TRunParent() { CloseOptionsCopy(); }

void TRunParent::CloseOptionsCopy() {
    if (FOptionsFd >= 0) ::close(FOptionsFd);
    FOptionsFd = -1;
}

void TRunParent::Start(const QString& Program, TQsProjectHandler& Project, const TSettings& Settings) {
    FOutput.clear();
    FReported = false;
    FListening = false;
    FStopRequested = false;
    FProcess = new QProcess(this);
    try {
        // The options as they are in the window, saved or not, in a file of
        // the run's own that has no name (nothing to leave behind, whoever is
        // killed when). Named with the system's error: TMPDIR may name a
        // file, or a folder that is not there or not to be written.
        {
            TMemIniFile options(std::string{});
            Project.OptionsHandler().WriteOptions(options);
            CloseOptionsCopy();
            // As TMPDIR says it: a folder that is not there is named, not
            // taken for the file system's root.
            const char* temp = std::getenv("TMPDIR");
            FOptionsFd = MakeOptionsCopy(options.FileBytes(), temp != nullptr && *temp != 0 ? temp : "/tmp");
        }
        TRunChildArgs args;
        args.SettingsPath = Settings.SettingsPath;
        args.ProjectPath = Project.ProjectPath();
        if (args.ProjectPath.empty()) args.SourcePath = Project.DirectSourcePath();
        args.OptionsFd = FOptionsFd;
        args.ChmCompilerPath = Settings.ChmCompilerPath;
        args.AskBeforeErase = Settings.AskBeforeErase;
        QStringList arguments;
        for (const std::string& a : RunChildArguments(args)) arguments << Q(a);
        FProcess->setProgram(Program);
        FProcess->setArguments(arguments);
        // The run's process alone inherits the copy (it closes at exec in
        // anything else the window starts).
        // It ends with the window, even one killed while it was started.
        FProcess->setChildProcessModifier([Fd = FOptionsFd, Window = ::getpid()] {
            (void)::fcntl(Fd, F_SETFD, 0);
            EndWithWindow(Window);
        });
        FProcess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        connect(FProcess, &QProcess::readyReadStandardOutput, this, &TRunParent::Read);
        connect(FProcess, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
            ProcessEnded(code, status == QProcess::CrashExit);
        });
        connect(FProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) ProcessEnded(-1, false);
        });
        FProcess->start();
    } catch (const std::exception& e) {
        // Told as the run's outcome, once the caller is back in the event loop.
        const std::string error = e.what();
        FReported = true;
        QTimer::singleShot(0, this, [this, error] {
            emit Reported(error);
            ProcessEnded(0, false);
        });
    }
}

void TRunParent::Stop() {
    FStopRequested = true;
    // Before the process takes the signal it is sent once it says so.
    if (FListening) SignalRun(FProcess);
}

bool TRunParent::Abandon() {
    if (FProcess == nullptr) return false;
    disconnect();
    FProcess->disconnect(this);
    // A window closed at once (a stop signal) may not have read yet that
    // the process takes a Stop: killed, it would leave its lock and the files
    // it was writing behind.
    if (!FListening) FListening = SaidListening();
    // One that has ended already (its outcome box still open) is not
    // stopped or waited for: what it wrote tells how it ended.
    const bool running = FProcess->state() != QProcess::NotRunning;
    if (running && FListening)
        SignalRun(FProcess);
    else if (running)
        FProcess->kill();
    if (running && !FProcess->waitForFinished(30000)) {
        FProcess->kill();
        FProcess->waitForFinished(5000);
        return false;
    }
    // Its outcome, the last line it wrote: finished, or not.
    FOutput += FProcess->readAllStandardOutput();
    for (qsizetype from = 0, end; (end = FOutput.indexOf('\n', from)) >= 0; from = end + 1) {
        char kind = 0;
        std::vector<std::string> fields;
        if (ParseRunLine(FOutput.mid(from, end - from).toStdString(), kind, fields) && kind == 'R')
            FFinished = !fields.empty() && fields[0].empty();
    }
    return FFinished;
}

bool TRunParent::SaidListening() {
    FProcess->waitForReadyRead(0);  // what the pipe holds now
    FOutput += FProcess->readAllStandardOutput();
    for (qsizetype from = 0, end; (end = FOutput.indexOf('\n', from)) >= 0; from = end + 1) {
        char kind = 0;
        std::vector<std::string> fields;
        if (ParseRunLine(FOutput.mid(from, end - from).toStdString(), kind, fields) && kind == 'P') return true;
    }
    return false;
}

void TRunParent::Read() {
    // A box the lines open (the erase question, the outcome) runs events of
    // its own: the lines after it wait for it to close, in order.
    if (FReading || FProcess == nullptr) return;
    FReading = true;
    struct Done {
        bool& Flag;
        ~Done() { Flag = false; }
    } done{FReading};
    while (FProcess != nullptr && (FProcess->bytesAvailable() > 0 || FOutput.contains('\n'))) {
        FOutput += FProcess->readAllStandardOutput();
        qsizetype end;
        while (FProcess != nullptr && (end = FOutput.indexOf('\n')) >= 0) {
            const std::string line = FOutput.left(end).toStdString();
            FOutput.remove(0, end + 1);
            HandleLine(line);
        }
    }
}

void TRunParent::HandleLine(const std::string& Line) {
    char kind = 0;
    std::vector<std::string> f;
    if (!ParseRunLine(Line, kind, f)) return;
    auto number = [&f](std::size_t i) {
        try {
            return i < f.size() ? std::stoi(f[i]) : 0;
        } catch (...) {
            return 0;
        }
    };
    auto text = [&f](std::size_t i) { return i < f.size() ? Q(f[i]) : QString(); };
    const std::string first = f.empty() ? std::string() : f[0];
    switch (kind) {
        case 'P':
            FListening = true;
            // A Stop pressed before the process could take it.
            if (FStopRequested) SignalRun(FProcess);
            break;
        case 'C': emit Caption(text(0), text(1)); break;
        case 'N': emit Counter(number(0), number(1)); break;
        case 'D': emit DocCounter(number(0), number(1), number(2)); break;
        case 'S': emit CaptionsSwitched(number(0) == 1); break;
        case 'W': emit EraseWarnings(first); break;
        case 'Q': {
            const bool yes = AskErase && AskErase(first);
            if (FProcess) FProcess->write(yes ? "Y\n" : "N\n");
            break;
        }
        case 'R':
            FReported = true;
            FFinished = first.empty();
            emit Reported(first);
            break;
        default: break;
    }
}

void TRunParent::ProcessEnded(int ExitCode, bool Crashed) {
    if (FProcess == nullptr) return;
    Read();
    if (FReading) {
        // A box of the run's lines is still open: the end waits for it.
        QTimer::singleShot(50, this, [this, ExitCode, Crashed] { ProcessEnded(ExitCode, Crashed); });
        return;
    }
    QString failure;
    if (!FReported) {
        // Ended without telling its outcome: how it ended.
        if (FProcess->error() == QProcess::FailedToStart)
            failure = QStringLiteral("could not be started: ") + FProcess->errorString();
        else if (Crashed)
            failure = QStringLiteral("ended abnormally");
        else
            failure = QStringLiteral("ended with exit code %1").arg(ExitCode);
        failure = QStringLiteral("The run's process ") + failure;
        FReported = true;
    }
    FProcess->disconnect(this);
    FProcess->deleteLater();
    FProcess = nullptr;
    CloseOptionsCopy();
    emit Ended(failure);
}

}  // namespace orl
