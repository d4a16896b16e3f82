#pragma once
// Where a file system is mounted inside a folder that is being erased: an
// erase never goes into it (what it holds is another file system's, not
// the folder's), whichever file system it is, the same one again (a bind
// mount) included.

namespace orl {

// Whether the open folder Fd, an entry of the open folder ParentFd, is
// where a file system is mounted: its device differs from its parent's,
// or the system says it is the root of a mount.
bool IsMountedFolder(int ParentFd, int Fd);

// The same for the folder Name of the open folder DirFd (AT_FDCWD: a
// path), opened without following a link; false when it cannot be opened.
bool IsMountedFolderAt(int DirFd, const char* Name);

}  // namespace orl
