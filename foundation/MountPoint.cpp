#include "foundation/MountPoint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orl {

bool IsMountedFolder(int ParentFd, int Fd) {
    struct statx self {}, parent {};
    constexpr int kFlags = AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW;
    if (::statx(Fd, "", kFlags, STATX_BASIC_STATS, &self) != 0 ||
        ::statx(ParentFd, "", kFlags, STATX_BASIC_STATS, &parent) != 0) {
        // A system without statx: the devices alone.
        struct stat a {}, b {};
        return ::fstat(Fd, &a) == 0 && ::fstat(ParentFd, &b) == 0 && a.st_dev != b.st_dev;
    }
    if (self.stx_dev_major != parent.stx_dev_major || self.stx_dev_minor != parent.stx_dev_minor) return true;
    // A bind mount of the same file system has its device: the system
    // tells the root of a mount.
    return (self.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
           (self.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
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
