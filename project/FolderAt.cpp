#include "project/FolderAt.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace orl {

int OpenFolderAt(int DirFd, const char* Name) {
    return ::openat(DirFd, Name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

void TOpenFolder::Reset(int Fd) {
    if (FFd >= 0) ::close(FFd);
    FFd = Fd;
}

std::vector<TFolderEntry> ListFolderAt(int Fd) {
    std::vector<TFolderEntry> entries;
    // A descriptor of its own: closedir closes it, and Fd stays the caller's.
    const int listFd = ::dup(Fd);
    DIR* dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (dir == nullptr) {
        if (listFd >= 0) ::close(listFd);
        return entries;
    }
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        bool folder = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN) {
            struct stat st {};
            folder = ::fstatat(Fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        entries.push_back({e->d_name, folder});
    }
    ::closedir(dir);
    return entries;
}

}  // namespace orl
