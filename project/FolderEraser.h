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

#include <functional>
#include <string>
#include <sys/types.h>

#include "project/FolderAt.h"

namespace orl {

class TFolderEraserProcess {
public:
    // Forks the process and waits until it holds none of this process's
    // descriptors; without a process, Hand refuses every folder.
    TFolderEraserProcess();
    // Hands nothing more over: the process ends once it has erased what it
    // has, and is waited for (nothing of the program outlives it).
    ~TFolderEraserProcess();
    // The same before the object goes (for a program that ends without
    // its destructors).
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
    // every folder handed over to be gone; true when they are.
    bool WaitErased(int Ms);
    // What the erases that ended so far could not erase, one line each;
    // cleared by the call.
    std::string TakeFailures();

private:
    pid_t FPid = -1;
    int FSocket = -1;  // the folders' paths out, a byte back for each one erased
    int FHanded = 0;
    int FErased = 0;
    std::string FReplies;  // the answers read, not yet whole
    std::string FFailures;
};

}  // namespace orl
