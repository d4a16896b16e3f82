#pragma once
// A process of the program's own that erases the folders it is handed, so
// that the run can go on (its report, the release of its model) before they
// are gone. Erasing an old site of ten thousand files that are on the disk
// takes seconds on a file system that tells the disk of every freed block.
// The program waits for it before it ends: nothing of a run outlives it.
//
// The process is forked while the program is small and has one thread, and
// it holds none of the program's open files (its output lock, its output),
// so a pipe reading the program's output ends when the program does. It
// erases only what its parent hands it through a socket pair of their own,
// and ends when the parent's end closes and what it was handed is erased.

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <sys/types.h>

#include "project/FolderAt.h"

namespace orl {

class TFolderEraserProcess {
public:
    // Forks the process and waits until it holds none of this process's
    // descriptors; without a process, Hand refuses every folder. StopAsked,
    // when given, tells whether the program was asked to stop (a signal, a
    // Stop): no wait for the process then goes on for longer than a stop
    // may take (see End).
    explicit TFolderEraserProcess(std::function<bool()> StopAsked = {});
    // Hands nothing more over: the process ends once it has erased what it
    // has, and is waited for (nothing of the program outlives it).
    ~TFolderEraserProcess();
    // The same before the object goes (for a program that ends without
    // its destructors). Once a stop is asked, a process that has not ended
    // a few tenths of a second later (stopped, or on a disk that does not
    // answer) is killed: what it had not erased stays, a leftover that the
    // next run erases, and the failures say so.
    void End();
    TFolderEraserProcess(const TFolderEraserProcess&) = delete;
    TFolderEraserProcess& operator=(const TFolderEraserProcess&) = delete;

    bool Running() const { return FPid > 0; }
    pid_t Pid() const { return FPid; }
    // Hands Folder, an old site of OutputDir or a folder a run was building,
    // over to be erased as RetireOldSite erases it (Moved: the folder as the
    // run moved or found it); false when it could not be (the caller erases
    // it then).
    bool Hand(const std::string& Folder, const std::string& OutputDir = {}, const TFolderId& Moved = {});
    // Hand as a function for a run to hand its old sites to; none when
    // there is no process.
    std::function<bool(const std::string&, const std::string&, const TFolderId&)> HandOver() {
        if (!Running()) return {};
        return [this](const std::string& Folder, const std::string& OutputDir, const TFolderId& Moved) {
            return Hand(Folder, OutputDir, Moved);
        };
    }
    // Waits up to Ms milliseconds (less than 0: as long as it takes) for
    // every folder handed over to be gone; true when they are. A stop asked
    // meanwhile ends the process as End does.
    bool WaitErased(int Ms);
    // What the erases that ended so far could not erase, one line each;
    // cleared by the call.
    std::string TakeFailures();
    // When the process ended by itself (killed, say) before it had erased
    // all it was handed: a sentence saying so and naming what is left, for
    // the run's failure; else empty.
    const std::string& EndedEarly() const { return FEndedEarly; }

private:
    bool Stopping() const { return FStopAsked && FStopAsked(); }
    // Reads the answers until every folder handed is erased (UntilEnd:
    // until the process ends), for Ms milliseconds at most (less than 0: as
    // long as it takes); a stop ends the process.
    bool Await(int Ms, bool UntilEnd);
    // Waits for the process's end for Bound at most (less than 0: as long
    // as it takes, unless a stop is asked); false when it has not ended.
    bool ReapWithin(std::chrono::milliseconds Bound);
    // The process gone, its end told when it ended before it was done.
    void Reaped(int Status);
    // Kills it and gives it up: what it was handed and did not erase stays.
    void Kill(const char* Why);
    void Answered(const char* Data, size_t Size);

    std::function<bool()> FStopAsked;
    pid_t FPid = -1;
    int FSocket = -1;  // the folders' paths out, a byte back for each one erased
    int FHanded = 0;
    int FErased = 0;
    std::deque<std::string> FPending;  // handed, not yet answered, in order
    std::string FReplies;  // the answers read, not yet whole
    std::string FFailures;
    std::string FEndedEarly;
};

}  // namespace orl
