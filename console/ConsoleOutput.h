#pragma once
// Standard output and standard error of the console program, written so that
// a stop is never held up by them: a terminal paused (Ctrl+S) or a pipe that
// nobody reads would block a plain write for as long as it lasts, and a run
// stopped by a signal would wait there with its lock and half-built folder.
// A pipe or a terminal is written through a descriptor of the program's own
// that does not block (the shell's stays as it was); while it cannot take
// more, the program waits for it, and once a stop was asked for, what it
// cannot take at once is dropped.

#include <atomic>
#include <streambuf>
#include <string>

namespace orl {

class TConsoleOutputBuf : public std::streambuf {
public:
    // Fd: 1 or 2, left open. Stopped: true once a stop was asked for.
    TConsoleOutputBuf(int Fd, const std::atomic<bool>& Stopped);
    ~TConsoleOutputBuf() override;
    TConsoleOutputBuf(const TConsoleOutputBuf&) = delete;
    TConsoleOutputBuf& operator=(const TConsoleOutputBuf&) = delete;

protected:
    int_type overflow(int_type C) override;
    std::streamsize xsputn(const char* S, std::streamsize N) override;
    int sync() override;

private:
    void WriteOut(const char* S, size_t N);

    int FFd;
    int FOwnFd = -1;        // the program's own, not blocking; -1 when Fd is written
    bool FWaitFirst = false;  // Fd may block: each write waits until it can go
    const std::atomic<bool>& FStopped;
    bool FDropping = false;
    bool FLineBuffered = false;  // a terminal: each line as it is printed
    std::string FBuffer;
};

}  // namespace orl
