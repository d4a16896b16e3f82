#include "project/FolderAt.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace orl {

namespace {

constexpr const char kThroughPrefix[] = "/proc/self/fd/";

// Whether Path is one PathThroughFolder gives: the link that stands for an
// open folder, which is followed to that folder, not to a name.
bool IsPathThroughFolder(const char* Path) {
    if (std::strncmp(Path, kThroughPrefix, sizeof kThroughPrefix - 1) != 0) return false;
    const char* digits = Path + sizeof kThroughPrefix - 1;
    if (*digits == '\0') return false;
    for (; *digits != '\0'; ++digits)
        if (*digits < '0' || *digits > '9') return false;
    return true;
}

}  // namespace

int OpenFolderAt(int DirFd, const char* Name) {
    const int follow = DirFd == AT_FDCWD && IsPathThroughFolder(Name) ? 0 : O_NOFOLLOW;
    return ::openat(DirFd, Name, O_RDONLY | O_DIRECTORY | follow | O_CLOEXEC);
}

namespace {

bool SameFile(const struct stat& A, const struct stat& B) { return A.st_dev == B.st_dev && A.st_ino == B.st_ino; }

}  // namespace

std::string PathThroughFolder(int Fd) {
    if (Fd < 0) return {};
    const std::string path = kThroughPrefix + std::to_string(Fd);
    struct stat open {}, reached {};
    if (::fstat(Fd, &open) != 0 || ::stat(path.c_str(), &reached) != 0 || !SameFile(open, reached)) return {};
    return path;
}

bool IsFileAt(int DirFd, const char* Name, int Fd) {
    struct stat there {}, open {};
    return Fd >= 0 && ::fstatat(DirFd, Name, &there, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(Fd, &open) == 0 &&
           SameFile(there, open);
}

bool IsFolderAt(int DirFd, const char* Name, int Fd) {
    struct stat open {};
    return IsFileAt(DirFd, Name, Fd) && ::fstat(Fd, &open) == 0 && S_ISDIR(open.st_mode);
}

int RenameNoReplace(int FromFd, const char* From, int ToFd, const char* To) {
    const int done = ::renameat2(FromFd, From, ToFd, To, RENAME_NOREPLACE);
    return done != 0 && errno == EINVAL ? ::renameat(FromFd, From, ToFd, To) : done;
}

TFolderId FolderIdOf(int Fd) {
    struct stat st {};
    if (Fd < 0 || ::fstat(Fd, &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    return {st.st_dev, st.st_ino};
}

bool IsFolderId(int Fd, const TFolderId& Id) {
    if (Id.Ino == 0) return true;
    const TFolderId now = FolderIdOf(Fd);
    return now.Dev == Id.Dev && now.Ino == Id.Ino;
}

void TOpenFolder::Reset(int Fd) {
    if (FFd >= 0) ::close(FFd);
    FFd = Fd;
}

namespace {

bool IsDotOrDotDot(const char* Name) { return std::strcmp(Name, ".") == 0 || std::strcmp(Name, "..") == 0; }

// Calls Each(entry) for every entry of the open folder Fd from its start
// (the reading position of Fd moves), "." and ".." left out. The names are
// read into a buffer on the stack, not a listing's from the heap: a run out
// of memory still lists, and so removes, the folders it made.
template <class TEach>
void ForEachEntry(int Fd, TEach&& Each) {
    if (::lseek(Fd, 0, SEEK_SET) < 0) return;
    alignas(dirent64) char buffer[8192];
    for (;;) {
        const long n = ::syscall(SYS_getdents64, Fd, buffer, sizeof buffer);
        if (n <= 0) return;
        for (long at = 0; at < n;) {
            const auto* e = reinterpret_cast<const dirent64*>(buffer + at);
            at += e->d_reclen;
            if (!IsDotOrDotDot(e->d_name)) Each(*e);
        }
    }
}

}  // namespace

std::vector<TFolderEntry> ListFolderAt(int Fd) {
    std::vector<TFolderEntry> entries;
    ForEachEntry(Fd, [&](const dirent64& e) {
        bool folder = e.d_type == DT_DIR;
        if (e.d_type == DT_UNKNOWN) {
            struct stat st {};
            folder = ::fstatat(Fd, e.d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        entries.push_back({e.d_name, folder});
    });
    return entries;
}

void ForEachNameAt(int Fd, const std::function<void(const char* Name)>& Each) {
    ForEachEntry(Fd, [&](const dirent64& e) { Each(e.d_name); });
}

}  // namespace orl
