#pragma once
// The window's side of a run made in a process of its own (DRunChild): it
// starts the process with the project's options as the window holds them,
// reads the lines the process writes and tells what they say through its
// signals, passes the erase question on and the answer back, and stops the
// run. The window only shows what it is told.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>

class QProcess;

namespace orl {

class TQsProjectHandler;

class TRunParent : public QObject {
    Q_OBJECT
public:
    explicit TRunParent(QObject* Parent = nullptr);
    ~TRunParent() override;

    // What the process needs beside the project: the settings file, the
    // help compiler and whether it asks before it erases.
    struct TSettings {
        std::string SettingsPath;
        std::string ChmCompilerPath;
        bool AskBeforeErase = true;
    };
    // Starts the program as the run's process. A run that cannot be started
    // ends at once (Ended, with why).
    void Start(const QString& Program, TQsProjectHandler& Project, const TSettings& Settings);
    // Stop: the process is told as soon as it takes it.
    void Stop();
    bool Running() const { return FProcess != nullptr; }
    // For a window that closes: stops the run as Stop does and waits for its
    // process to end, telling nothing more. True when the run finished all
    // the same (the Stop came once its new site was going in place).
    bool Abandon();

    // Answers the run's question whether the old site may be erased; no
    // answer is no.
    std::function<bool(const std::string& OutputDir)> AskErase;

signals:
    void Caption(const QString& Header, const QString& ModuleName);
    void Counter(int Current, int Delta);
    void DocCounter(int Done, int Queued, int TimeLeftMs);
    void CaptionsSwitched(bool DocWriting);
    void EraseWarnings(const std::string& Report);
    // The run's outcome: its error, empty when it succeeded.
    void Reported(const std::string& Error);
    // The process has ended and is gone. Failure: how it ended when it did
    // not tell its outcome (or could not be started), else empty.
    void Ended(const QString& Failure);

private:
    void Read();
    void HandleLine(const std::string& Line);
    void ProcessEnded(int ExitCode, bool Crashed);
    // Whether its lines not read yet say it takes a Stop.
    bool SaidListening();
    void Fail(const QString& Why);
    void CloseOptionsCopy();

    QProcess* FProcess = nullptr;
    QByteArray FOutput;  // what it wrote that is not a whole line yet
    int FOptionsFd = -1;  // its copy of the project's options (DRunOptionsCopy.h)
    bool FReported = false;  // it told the outcome
    bool FFinished = false;  // the outcome it told: finished, no error
    bool FListening = false;  // it takes Stop (SIGUSR1) yet
    bool FStopRequested = false;
    bool FReading = false;
};

}  // namespace orl
