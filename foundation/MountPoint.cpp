#include "foundation/MountPoint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orl {

bool IsMountedFolder(int ParentFd, int Fd) {
    struct stat parent {}, self {};
    if (::fstat(ParentFd, &parent) != 0 || ::fstat(Fd, &self) != 0) return false;
    if (parent.st_dev != self.st_dev) return true;
    // A bind mount of the same file system has its device: the system
    // tells the root of a mount.
    struct statx sx {};
    return ::statx(Fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &sx) == 0 &&
           (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 && (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

bool IsMountedFolderAt(int DirFd, const char* Name) {
    const int fd = ::openat(DirFd, Name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const int parent = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool mounted = parent >= 0 && IsMountedFolder(parent, fd);
    if (parent >= 0) ::close(parent);
    ::close(fd);
    return mounted;
}

}  // namespace orl
