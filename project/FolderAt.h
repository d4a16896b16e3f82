#pragma once
// Folders reached through open descriptors, never through a path: a folder
// swapped for a link meanwhile is then never followed.

#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace orl {

// The folder Name below the open folder DirFd (AT_FDCWD for a path), opened
// without following a link; -1 (errno set) when it cannot be.
int OpenFolderAt(int DirFd, const char* Name);

// A folder by its device and inode, as it was when a run moved it or
// found it: the folder that has its name later may be another one. None
// when Ino is 0.
struct TFolderId {
    dev_t Dev = 0;
    ino_t Ino = 0;
};
// The folder open as Fd; none when it cannot be told.
TFolderId FolderIdOf(int Fd);
// Whether the open folder Fd is Id (always, when Id is none).
bool IsFolderId(int Fd, const TFolderId& Id);

struct TFolderEntry {
    std::string Name;
    bool IsFolder = false;  // a link is never one
};

// An open folder's descriptor, closed with the object.
class TOpenFolder {
public:
    TOpenFolder() = default;
    explicit TOpenFolder(int Fd) : FFd(Fd) {}
    ~TOpenFolder() { Reset(); }
    TOpenFolder(TOpenFolder&& Other) noexcept : FFd(std::exchange(Other.FFd, -1)) {}
    TOpenFolder& operator=(TOpenFolder&& Other) noexcept {
        if (this != &Other) Reset(std::exchange(Other.FFd, -1));
        return *this;
    }
    TOpenFolder(const TOpenFolder&) = delete;
    TOpenFolder& operator=(const TOpenFolder&) = delete;
    int Fd() const { return FFd; }
    // Closes the folder held and holds Fd instead.
    void Reset(int Fd = -1);

private:
    int FFd = -1;
};

// The path that reaches the open folder Fd itself, whatever its name is
// meanwhile ("/proc/self/fd/N"): a run writes through it, so that its folder
// moved away or swapped for a link is never followed. Empty when the
// system has no such path. A forked worker reaches the same folder through
// it, for it holds the same descriptor.
std::string PathThroughFolder(int Fd);

// Whether Name in the open folder DirFd (AT_FDCWD: a path) is the open file
// Fd itself (device and inode; a link there never is): a file removed or
// replaced meanwhile is not.
bool IsFileAt(int DirFd, const char* Name, int Fd);
// The same for the folder Fd.
bool IsFolderAt(int DirFd, const char* Name, int Fd);

// Renames From in the open folder FromFd to To in ToFd, never over what is
// there (a file system without that check renames all the same); 0 or -1
// with errno, as renameat.
int RenameNoReplace(int FromFd, const char* From, int ToFd, const char* To);

// What the open folder Fd holds, without "." and ".."; Fd stays open and
// its own. Empty when it cannot be read.
std::vector<TFolderEntry> ListFolderAt(int Fd);

// Calls Each(Name) for every name the open folder Fd holds, without "." and
// "..", making nothing of it: a look for a few names in a site of ten
// thousand files takes no string of the others. Nothing when Fd cannot be
// read; Fd stays open and its own.
void ForEachNameAt(int Fd, const std::function<void(const char* Name)>& Each);

// Whether Name is Prefix followed by six characters, as mkstemp and mkdtemp
// make a name of a template that ends in "XXXXXX".
inline bool IsTempNameOf(std::string_view Name, std::string_view Prefix) {
    return Name.size() == Prefix.size() + 6 && Name.starts_with(Prefix);
}

}  // namespace orl
