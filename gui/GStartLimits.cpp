#include "gui/GStartLimits.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "foundation/OutOfMemory.h"

#include <QSemaphore>
#include <QString>
#include <QThread>
#include <QThreadPool>
#include <QtGlobal>

namespace orl {

namespace {

// The stack of each of Qt's drawing threads: the default, the shell's stack
// limit (8 MiB), made sixteen of them take 128 MiB of address space.
constexpr std::size_t kThreadStack = std::size_t{1} << 20;

// Qt's drawing threads: they split large fills of the window, where a few
// do as well as one a core.
constexpr int kDrawingThreads = 4;

// Set while the drawing threads are started: Qt says so when it cannot
// start one, and the thread's task is then never run.
std::atomic<bool> Refused{false};
QtMessageHandler Previous = nullptr;

void NoteRefusedThread(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
    if (Message.startsWith(QStringLiteral("QThread::start: Thread creation error"))) {
        Refused = true;
        return;
    }
    if (Previous) Previous(Type, Context, Message);
}

// The address space this process has mapped, in bytes; 0 when unknown.
unsigned long long MappedBytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "re");
    if (statm == nullptr) return 0;
    unsigned long long pages = 0;
    const bool read = std::fscanf(statm, "%llu", &pages) == 1;
    std::fclose(statm);
    return read ? pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE)) : 0;
}

std::string MemoryLimitSaid(const rlimit& Limit, unsigned long long NeedsMiB) {
    return "Out of memory: the window cannot start and ends (this process may use " +
           std::to_string(Limit.rlim_cur >> 20) + " MiB of memory at most, the window needs " +
           std::to_string(NeedsMiB) + ": raise the limit, with ulimit -v, and start it again)";
}

std::string CheckMemoryLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return {};
    const unsigned long long needs = (MappedBytes() >> 20) + kWindowHeadroomMiB;
    if ((static_cast<unsigned long long>(limit.rlim_cur) >> 20) >= needs) return {};
    return MemoryLimitSaid(limit, needs);
}

std::string RaiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= kWindowDescriptors)
        return {};
    const rlim_t had = limit.rlim_cur;
    if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= kWindowDescriptors) {
        limit.rlim_cur = kWindowDescriptors;
        if (::setrlimit(RLIMIT_NOFILE, &limit) == 0) return {};
    }
    return "Too many open files: the window cannot start and ends (this process may have " + std::to_string(had) +
           " open files at most, the window needs " + std::to_string(kWindowDescriptors) +
           ": raise the limit, with ulimit -n, and start it again)";
}

// Starts every drawing thread of Qt's pool now, each held by a task until
// all are, and keeps them: the pool starts a thread only while fewer than
// its most are busy, and never again once each one made waits for work.
// Whether every one started: a thread refused leaves its task unrun and
// counts as busy for the pool's life, which the application's end waits
// for.
bool StartDrawingThreads() {
    QThreadPool& pool = *QThreadPool::globalInstance();
    pool.setStackSize(static_cast<uint>(kThreadStack));
    pool.setExpiryTimeout(-1);
    pool.setMaxThreadCount(std::min(kDrawingThreads, std::max(QThread::idealThreadCount(), 1)));
    QSemaphore running, go, done;
    int live = 0;
    bool all = true;
    Previous = qInstallMessageHandler(NoteRefusedThread);
    for (int i = 0; i < pool.maxThreadCount(); ++i) {
        Refused = false;
        pool.start([&running, &go, &done] {
            running.release();
            go.acquire();
            done.release();
        });
        if (Refused)
            all = false;
        else
            ++live;
    }
    qInstallMessageHandler(Previous);
    running.acquire(live);
    go.release(live);
    done.acquire(live);
    return all;
}

extern "C" void* AwaitGo(void* Go) {
    char c;
    while (::read(*static_cast<int*>(Go), &c, 1) < 0 && errno == EINTR) {
    }
    return nullptr;
}

// Whether Count more threads of this user can run at once now: each is
// started and held until all are, then let go.
bool RoomForTasks(int Count) {
    int go[2];
    if (::pipe(go) != 0) return true;  // nothing to tell by
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 64 << 10);
    std::vector<pthread_t> held;
    for (int i = 0; i < Count; ++i) {
        pthread_t thread;
        if (pthread_create(&thread, &attributes, &AwaitGo, &go[0]) != 0) break;
        held.push_back(thread);
    }
    pthread_attr_destroy(&attributes);
    ::close(go[1]);  // every one reads the end
    for (pthread_t thread : held) pthread_join(thread, nullptr);
    ::close(go[0]);
    return static_cast<int>(held.size()) == Count;
}

std::string ProcessLimitSaid(unsigned long long Most) {
    return "Too many processes: the window cannot start a thread and ends (this user may run " + std::to_string(Most) +
           " processes and threads at once: raise the limit, with ulimit -u, or end some of them, and start it "
           "again)";
}

QtMessageHandler BeforeStart = nullptr;

void EndOnFatal(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
    if (Type != QtFatalMsg) {
        if (BeforeStart)
            BeforeStart(Type, Context, Message);
        else
            std::fprintf(stderr, "%s\n", Message.toLocal8Bit().constData());
        return;
    }
    std::fprintf(stderr, "%s\nThe window cannot start and ends\n", Message.toLocal8Bit().constData());
    std::fflush(stderr);
    // A drawing thread may wait for work: no normal end waits for it.
    std::_Exit(1);
}

}  // namespace

TFatalStartErrorsEnd::TFatalStartErrorsEnd() { BeforeStart = qInstallMessageHandler(EndOnFatal); }

TFatalStartErrorsEnd::~TFatalStartErrorsEnd() { qInstallMessageHandler(BeforeStart); }

std::string PrepareWindowProcess() {
    if (std::string said = CheckMemoryLimit(); !said.empty()) return said;
    if (std::string said = RaiseDescriptorLimit(); !said.empty()) return said;
    unsigned long long most = 0;
    const bool processLimit = ProcessLimitApplies(most);
    if (!StartDrawingThreads()) {
        if (processLimit && ThreadStackRoomFree()) return ProcessLimitSaid(most);
        rlimit limit{};
        std::string said = "Out of memory: the window cannot start a thread and ends";
        if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            said += " (this process may use " + std::to_string(limit.rlim_cur >> 20) +
                    " MiB of memory at most: raise the limit, with ulimit -v, and start it again)";
        return said;
    }
    if (processLimit && !RoomForTasks(kWindowTasksAfterStart)) return ProcessLimitSaid(most);
    return {};
}

}  // namespace orl
