#pragma once
// The window's process under the limits a shell may set (ulimit -n, -v): it
// takes what its libraries need at start, while it can, and one that cannot
// have it ends at once, saying why on standard error. Short of them later,
// GLib ended the program by a trap when it had no descriptors for its
// pipes, and Qt's drawing waited for ever for a thread it had failed to
// start.

#include <string>

namespace orl {

// The descriptors the window's process needs open at once: its display's,
// GLib's and Qt's own, a run's pipes and the files it reads and writes
// itself; some 26 were seen, with room above.
inline constexpr unsigned kWindowDescriptors = 64;

// The address space the window's process takes beyond what it has when it
// starts (its libraries mapped): the display's buffers, fonts, images, the
// drawing threads' stacks. The window took some 20 MiB more; with less than
// 48 beyond its start Qt returned null images and then crashed, failed to
// load its display's plugin and aborted, or drew nothing and waited.
inline constexpr unsigned long long kWindowHeadroomMiB = 48;

// The threads and processes the window's process starts after the
// drawing threads, under a limit of processes and threads (ulimit -u): Qt
// starts two of its own (its display's reader, its desktop bus), which it
// waited for for ever when they could not start, before any window showed
// and deaf to a stop signal, and a run starts a process.
inline constexpr int kWindowTasksAfterStart = 3;

// Before the application object: refuses a limit of address space the
// window cannot run in (kWindowHeadroomMiB beyond what it has), raises the limit of open files to
// kWindowDescriptors where it is lower and may be raised, and starts the
// threads Qt draws with, which are kept for the process's life (none is
// started later, when memory may have run out); under a limit of processes
// and threads, refuses one that leaves no room for kWindowTasksAfterStart
// more. An empty text when the
// window may start; else the reason it cannot, one line, and the process
// is to end by std::_Exit: a drawing thread refused counts as busy, and a
// normal end would wait for it for ever.
std::string PrepareWindowProcess();

// While it lives, a fatal error of Qt (no display to connect to, no platform
// plugin: the application object cannot be made) is said on standard error
// and ends the process with exit code 1, where Qt aborted it (a core dump,
// exit by SIGABRT). For the application object's making only.
class TFatalStartErrorsEnd {
public:
    TFatalStartErrorsEnd();
    ~TFatalStartErrorsEnd();
    TFatalStartErrorsEnd(const TFatalStartErrorsEnd&) = delete;
    TFatalStartErrorsEnd& operator=(const TFatalStartErrorsEnd&) = delete;
};

}  // namespace orl
