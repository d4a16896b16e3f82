#include "gui/GDesktopOpen.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <cstdlib>
#include <string>
#include <thread>

extern char** environ;

namespace orl {

namespace {

// What the opener wrote to its standard error so far (a file of its own,
// unlinked, so that it never blocks on a full pipe and never sees one closed).
std::string ReadAll(int Fd) {
    std::string text;
    char buffer[4096];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(Fd, buffer, sizeof buffer, at);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
        if (text.size() > 64 * 1024) break;
    }
    return text;
}

QString FirstLine(const std::string& Text) {
    QString s = QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())).trimmed();
    if (const qsizetype end = s.indexOf(QLatin1Char('\n')); end >= 0) s.truncate(end);
    return s.trimmed();
}

}  // namespace

bool OpenWithDesktop(const QString& Target, QString* Error, int WaitMs) {
    auto fail = [Error](const QString& Why) {
        if (Error != nullptr) *Error = Why;
        return false;
    };
    // A leading "-" would be read as an option of the opener.
    if (Target.isEmpty() || Target.startsWith(QLatin1Char('-'))) return fail(QStringLiteral("no document named"));
    char errName[] = "/tmp/orl-opener-XXXXXX";
    const int errFd = ::mkstemp(errName);
    if (errFd < 0) return fail(QStringLiteral("no room for the opener's messages"));
    ::unlink(errName);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    std::string program = "xdg-open";
    const QByteArray target = Target.toUtf8();
    char* argv[] = {program.data(), const_cast<char*>(target.constData()), nullptr};
    // The opener, and the browser it starts, meet a file size limit as a
    // shell would start them: the limit's signal is ignored by this program
    // only, whose writes take it as an error.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ::close(errFd);
        return fail(QStringLiteral("the desktop's opener (xdg-open) cannot be started"));
    }
    QElapsedTimer waited;
    waited.start();
    int status = 0;
    bool ended = false;
    std::string said;
    while (waited.elapsed() < WaitMs) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid || r < 0) {
            ended = r == pid;
            break;
        }
        said = ReadAll(errFd);
        if (!FirstLine(said).isEmpty()) break;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        ::usleep(10000);
    }
    said = ReadAll(errFd);
    ::close(errFd);
    if (!ended) {
        // Still running (a browser in the foreground): its end is waited
        // for on a thread of its own, so that it leaves no zombie.
        std::thread([pid] {
            int s = 0;
            ::waitpid(pid, &s, 0);
        }).detach();
    }
    if (const QString line = FirstLine(said); !line.isEmpty()) return fail(line);
    if (ended && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        return fail(WIFEXITED(status) ? QStringLiteral("the opener ended with exit status %1").arg(WEXITSTATUS(status))
                                      : QStringLiteral("the opener was ended by signal %1").arg(WTERMSIG(status)));
    return true;
}

}  // namespace orl
