#include "project/SiteMark_Paths.h"

#include <errno.h>
#include <limits.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "foundation/FileErrors.h"
#include "foundation/MountPoint.h"
#include "foundation/Virelan.FileUtils.h"
#include "foundation/WriteAll.h"
#include "project/FolderAt.h"
#include "project/RunFolder.h"
#include "project/RemovalThreads.h"

namespace orl::site_mark {

namespace fs = std::filesystem;

// The parts of a relative path that stays inside its folder; empty when it
// would leave it or names nothing.
std::vector<std::string> SafeParts(const std::string& Path) {
    std::vector<std::string> parts;
    if (Path.empty() || Path.front() == '/') return {};
    size_t start = 0;
    const size_t end = Path.back() == '/' ? Path.size() - 1 : Path.size();
    while (start <= end) {
        size_t slash = Path.find('/', start);
        if (slash == std::string::npos || slash > end) slash = end;
        const std::string part = Path.substr(start, slash - start);
        // A NUL ends the name the system is given: "..\0x" is "..".
        if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string::npos) return {};
        // A part longer than a name can be names no file: nothing to erase,
        // and nothing that could ever fail to be erased.
        if (part.size() > NAME_MAX) return {};
        parts.push_back(part);
        start = slash + 1;
        if (slash == end) break;
    }
    return parts;
}

// The folder of Parts (all but the last) below RootFd, opened without
// following a link on the way; -1 when it cannot be. A folder on the way
// where a file system is mounted is never gone into: -1 with EXDEV, and
// Mounted, when given, the number of parts up to it.
int OpenParent(int RootFd, const std::vector<std::string>& Parts, size_t* Mounted) {
    int fd = ::dup(RootFd);
    for (size_t i = 0; fd >= 0 && i + 1 < Parts.size(); ++i) {
        int next = OpenFolderAt(fd, Parts[i].c_str());
        int error = errno;
        if (next >= 0 && IsMountedFolder(fd, next)) {
            ::close(next);
            next = -1;
            error = EXDEV;
            if (Mounted != nullptr) *Mounted = i + 1;
        }
        ::close(fd);
        fd = next;
        errno = error;
    }
    return fd;
}

// Parts' first Count joined with "/".
std::string JoinParts(const std::vector<std::string>& Parts, size_t Count) {
    std::string path;
    for (size_t i = 0; i < Count && i < Parts.size(); ++i) path += (i ? "/" : "") + Parts[i];
    return path;
}

// The owner may write into the folder Fd (a read-only old site is erased
// all the same: it is the run's own).
void LetOwnerWrite(int Fd) {
    struct stat st {};
    if (::fstat(Fd, &st) == 0 && (st.st_mode & S_IRWXU) != S_IRWXU) (void)::fchmod(Fd, (st.st_mode & 07777) | S_IRWXU);
}

std::string Reason(int Error) { return std::error_code(Error, std::generic_category()).message(); }

// Removes Name of the open folder Dir (a folder only when empty); 0 or the
// error. A file goes through Releasers when given.
int RemoveEntryIn(int Dir, const char* Name, bool Folder, TFileReleasers* Releasers) {
    const auto remove = [&] {
        if (Releasers != nullptr && !Folder) return Releasers->Unlink(Dir, Name);
        return ::unlinkat(Dir, Name, Folder ? AT_REMOVEDIR : 0) == 0 ? 0 : errno;
    };
    int error = remove();
    if (error == EACCES || error == EPERM) {
        LetOwnerWrite(Dir);
        error = remove();
    }
    if (error == ENOENT || (Folder && (error == ENOTEMPTY || error == EEXIST || error == ENOTDIR))) error = 0;
    return error;
}

// What OpenParent's failure means for removing an entry below it: 0 when
// it is gone, or a link now stands on the way (nothing of the run's is
// there), else the error.
int ParentError(int Error) { return Error == ENOENT || Error == ENOTDIR || Error == ELOOP ? 0 : Error; }

// Removes the entry Parts below RootFd (a folder only when empty); 0 or
// the error (EXDEV: a file system is mounted on the way, at the first
// Mounted parts).
int RemoveEntry(int RootFd, const std::vector<std::string>& Parts, bool Folder, size_t* Mounted) {
    if (Parts.empty()) return 0;
    const int dir = OpenParent(RootFd, Parts, Mounted);
    if (dir < 0) return ParentError(errno);
    const int error = RemoveEntryIn(dir, Parts.back().c_str(), Folder);
    ::close(dir);
    return error;
}

std::string Basename(const std::string& Path) { return fs::path(Path).filename().string(); }

// Rel is the file a write of the program left beside one of its own files
// ("dir/.name.part-XXXXXX" beside "dir/name", or beside the mark) when it
// was killed before renaming it into place: the run's own, never a user's.
bool IsLeftoverOfAWrite(const std::string& Rel, const TSitePaths& Listed) {
    const size_t slash = Rel.rfind('/');
    const size_t dir = slash == std::string::npos ? 0 : slash + 1;
    const std::string_view name = std::string_view(Rel).substr(dir);
    constexpr size_t kSuffix = 6 + 6;  // ".part-" and mkstemp's six characters
    // (Most names fail here, with no allocation: a site has thousands.)
    if (name.size() < 2 + kSuffix || name.front() != '.' || name.substr(name.size() - kSuffix, 6) != ".part-")
        return false;
    for (size_t i = name.size() - 6; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    const std::string_view of = name.substr(1, name.size() - 1 - kSuffix);
    return (dir == 0 && of == kSiteMarkName) || Listed.count(Rel.substr(0, dir) + std::string(of)) != 0;
}

// Moves what the folder OldFd (Old/Rel) holds that the mark does not list
// into NewFd (New/Rel). Listed files that are still there (they could not
// be erased) stay, and so do the folders that hold them, and what New has
// the name of. Every step goes from an open folder: a folder swapped for a
// link meanwhile is moved as the link or left, never followed. A folder
// where a file system is mounted stays as it is, named in Mounts (by its
// path below the old site).
void MoveBackAt(int OldFd, int NewFd, const std::string& Rel, const TSitePaths& Listed, const TSitePaths& Made,
                std::vector<std::string>& Mounts) {
    for (const TFolderEntry& entry : ListFolderAt(OldFd)) {
        const std::string& name = entry.Name;
        const std::string rel = Rel.empty() ? name : Rel + "/" + name;
        if (rel == kSiteMarkName || rel == kBuildingMarkName || Listed.count(rel)) continue;
        if (IsLeftoverOfAWrite(rel, Made)) {
            (void)::unlinkat(OldFd, name.c_str(), 0);
            continue;
        }
        bool holdsListed = false;
        for (auto it = Listed.lower_bound(rel + "/");
             !holdsListed && it != Listed.end() && it->compare(0, rel.size() + 1, rel + "/") == 0; ++it)
            holdsListed = it->back() != '/';
        struct stat here {}, there {};
        if (::fstatat(OldFd, name.c_str(), &here, AT_SYMLINK_NOFOLLOW) != 0) continue;
        const bool thereExists = ::fstatat(NewFd, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0;
        const bool thereFolder = thereExists && S_ISDIR(there.st_mode);
        if (S_ISDIR(here.st_mode) && IsMountedFolderAt(OldFd, name.c_str())) {
            Mounts.push_back(rel);
            continue;
        }
        if (S_ISDIR(here.st_mode) && (thereFolder || holdsListed)) {
            if (thereFolder) {
                const int oldSub = OpenFolderAt(OldFd, name.c_str());
                const int newSub = OpenFolderAt(NewFd, name.c_str());
                if (oldSub >= 0 && IsMountedFolder(OldFd, oldSub)) {
                    Mounts.push_back(rel);  // mounted on since the look above
                } else if (oldSub >= 0 && newSub >= 0) {
                    MoveBackAt(oldSub, newSub, rel, Listed, Made, Mounts);
                }
                if (oldSub >= 0) ::close(oldSub);
                if (newSub >= 0) ::close(newSub);
                (void)::unlinkat(OldFd, name.c_str(), AT_REMOVEDIR);
            }
            continue;
        }
        // Never over what has come into the new site meanwhile.
        if (!thereExists) (void)RenameNoReplace(OldFd, name.c_str(), NewFd, name.c_str());
    }
}

}  // namespace orl::site_mark
