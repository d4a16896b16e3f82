#pragma once
// Folders reached through open descriptors, never through a path: a folder
// swapped for a link meanwhile is then never followed.

#include <string>
#include <vector>

namespace orl {

// The folder Name below the open folder DirFd (AT_FDCWD for a path), opened
// without following a link; -1 (errno set) when it cannot be.
int OpenFolderAt(int DirFd, const char* Name);

struct TFolderEntry {
    std::string Name;
    bool IsFolder = false;  // a link is never one
};

// What the open folder Fd holds, without "." and ".."; Fd stays open and
// its own. Empty when it cannot be read.
std::vector<TFolderEntry> ListFolderAt(int Fd);

}  // namespace orl
