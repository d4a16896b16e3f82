#include "project/SiteMark.h"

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

namespace orl {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMarkHeader = "Ortolane site 1";
// A path of the system's longest, every byte escaped.
constexpr size_t kMaxMarkLine = 3 * PATH_MAX;

std::string Escape(const std::string& Path) {
    std::string out;
    for (const char c : Path) {
        if (c == '%') out += "%25";
        else if (c == '\n') out += "%0A";
        else if (c == '\r') out += "%0D";
        else out += c;
    }
    return out;
}

std::string Unescape(const std::string& Line) {
    std::string out;
    for (size_t i = 0; i < Line.size(); ++i) {
        if (Line[i] == '%' && i + 2 < Line.size()) {
            const std::string code = Line.substr(i + 1, 2);
            if (code == "25") out += '%';
            else if (code == "0A") out += '\n';
            else if (code == "0D") out += '\r';
            else {
                out += Line[i];
                continue;
            }
            i += 2;
        } else {
            out += Line[i];
        }
    }
    return out;
}

// What a mark tells of each file it lists: its size and when it was last
// written, as the run left it, on a line of its own after the file's: "/",
// a space, the size, a space and the time in nanoseconds. A file of that
// name with another size or time is not the run's any more (someone wrote it
// since, or the mark was copied into a folder of someone else's files), and
// no run erases it. A path never starts with "/", so an earlier version,
// which reads every line as a path and drops those that leave the folder,
// reads such a mark as the paths it lists. A file listed without that line
// (by an earlier version) is taken as it stands.
struct TMarkStamp {
    long long Size = 0;
    long long MtimeNs = 0;
    bool operator==(const TMarkStamp&) const = default;
};

TMarkStamp MarkStampOf(const struct stat& St) {
    return {static_cast<long long>(St.st_size),
            static_cast<long long>(St.st_mtim.tv_sec) * 1000000000LL + St.st_mtim.tv_nsec};
}

struct TMarkLine {
    std::string Path;
    bool Stamped = false;
    TMarkStamp Stamp;
};

bool ParseNumber(std::string_view Text, long long& Value) {
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    return error == std::errc() && end == Text.data() + Text.size() && !Text.empty();
}

// The stamp of a line "/ <size> <time>"; false for any other line.
bool ParseStampLine(std::string_view Line, TMarkStamp& Stamp) {
    if (Line.size() < 5 || Line[0] != '/' || Line[1] != ' ') return false;
    const size_t space = Line.find(' ', 2);
    return space != std::string_view::npos && ParseNumber(Line.substr(2, space - 2), Stamp.Size) &&
           ParseNumber(Line.substr(space + 1), Stamp.MtimeNs);
}

// lstat of each of Rels below Folder: Errors[i] is 0 or the call's error.
// False when Folder cannot be opened (and Rels are not empty). A site has
// tens of thousands of files and each call takes a microsecond or two, so
// a large one is looked at on several threads.
bool StatEach(const std::string& Folder, const std::vector<const std::string*>& Rels, std::vector<struct stat>& Stats,
              std::vector<int>& Errors) {
    Stats.assign(Rels.size(), {});
    Errors.assign(Rels.size(), 0);
    if (Rels.empty()) return true;
    const TOpenFolder dir(::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Fd() < 0) return false;
    constexpr size_t kPerThread = 2048, kChunk = 256;
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t from; (from = next.fetch_add(kChunk)) < Rels.size();)
            for (size_t i = from; i < std::min(from + kChunk, Rels.size()); ++i)
                if (::fstatat(dir.Fd(), Rels[i]->c_str(), &Stats[i], AT_SYMLINK_NOFOLLOW) != 0) Errors[i] = errno;
    };
    const size_t wanted = std::min<size_t>({Rels.size() / kPerThread, 7, std::thread::hardware_concurrency()});
    std::vector<std::thread> threads;
    for (size_t t = 0; t < wanted; ++t) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer threads then; this one does the rest
        }
    }
    work();
    for (std::thread& t : threads) t.join();
    return true;
}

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

}  // namespace

bool IsStagingName(const std::string& Name) {
    const size_t p = Name.rfind(".new-");
    return Name.size() > 1 && Name.front() == '.' && p != std::string::npos && p > 0 && Name.size() == p + 11;
}

namespace {

// The folder of Parts (all but the last) below RootFd, opened without
// following a link on the way; -1 when it cannot be. A folder on the way
// where a file system is mounted is never gone into: -1 with EXDEV, and
// Mounted, when given, the number of parts up to it.
int OpenParent(int RootFd, const std::vector<std::string>& Parts, size_t* Mounted = nullptr) {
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
int RemoveEntryIn(int Dir, const char* Name, bool Folder, TFileReleasers* Releasers = nullptr) {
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
int RemoveEntry(int RootFd, const std::vector<std::string>& Parts, bool Folder, size_t* Mounted = nullptr) {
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


}  // namespace

namespace {

// The lines of the mark of Folder, unlooked at.
TSiteMarkState ReadMarkLines(const std::string& Folder, std::vector<TMarkLine>& Lines, std::string* Why) {
    Lines.clear();
    const auto damaged = [Why](const std::string& Reason) {
        if (Why != nullptr) *Why = Reason;
        return TSiteMarkState::Damaged;
    };
    const std::string path = (fs::path(Folder) / kSiteMarkName).string();
    // Not blocking: a FIFO of that name would wait for a writer for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return TSiteMarkState::None;
        if (errno == ELOOP) return damaged("is a symbolic link");
        // Out of descriptors, say: the system's error, not the mark's.
        return damaged("cannot be read (" + std::error_code(errno, std::generic_category()).message() + ")");
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return damaged("is not a plain file");
    }
    if (st.st_size > static_cast<off_t>(kMaxSiteMarkBytes)) {
        ::close(fd);
        return damaged("is too large for a mark this program wrote");
    }
    // Read no further than a mark can be, should the file grow meanwhile.
    std::string text;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return damaged("cannot be read (" + std::error_code(error, std::generic_category()).message() + ")");
        }
        text.append(buffer, static_cast<size_t>(n));
        if (text.size() > kMaxSiteMarkBytes) {
            ::close(fd);
            return damaged("is too large for a mark this program wrote");
        }
    }
    ::close(fd);
    size_t start = 0;
    int line = 0;
    bool lastPath = false;  // the line before named a file
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view item(text.data() + start, end - start);
        start = end + 1;
        ++line;
        if (line == 1) {
            if (item != kMarkHeader) return damaged("is not a mark this program wrote");
            continue;
        }
        // A stamp belongs to the path on the line just before.
        const bool after = lastPath;
        lastPath = false;
        if (TMarkStamp stamp; ParseStampLine(item, stamp)) {
            if (after) {
                Lines.back().Stamped = true;
                Lines.back().Stamp = stamp;
            }
            continue;
        }
        // The program that made it; and no path of a file is that long.
        if (line == 2 || item.empty() || item.size() > kMaxMarkLine) continue;
        std::string rel = Unescape(std::string(item));
        if (SafeParts(rel).empty() || rel == kSiteMarkName) continue;
        Lines.push_back({std::move(rel), false, {}});
        lastPath = Lines.back().Path.back() != '/';
    }
    return line >= 1 ? TSiteMarkState::Valid : damaged("is empty");
}

}  // namespace

TSiteMarkState ReadSiteMark(const std::string& Folder, TSitePaths& Paths, std::string* Why) {
    Paths.clear();
    std::vector<TMarkLine> lines;
    const TSiteMarkState state = ReadMarkLines(Folder, lines, Why);
    if (state != TSiteMarkState::Valid) return state;
    // A file listed with its stamp is the run's only while it is as the run
    // left it, or not there at all (nothing of it to erase then).
    std::vector<const std::string*> stamped;
    for (const TMarkLine& l : lines)
        if (l.Stamped && l.Path.back() != '/') stamped.push_back(&l.Path);
    std::vector<struct stat> stats;
    std::vector<int> errors;
    const bool looked = StatEach(Folder, stamped, stats, errors);
    size_t k = 0;
    for (TMarkLine& l : lines) {
        if (l.Stamped && l.Path.back() != '/') {
            const size_t i = k++;
            // What cannot be looked at is not known for the run's.
            if (!looked) continue;
            if (errors[i] != 0 && errors[i] != ENOENT && errors[i] != ENOTDIR) continue;
            if (errors[i] == 0 && (S_ISDIR(stats[i].st_mode) || MarkStampOf(stats[i]) != l.Stamp)) continue;
        }
        Paths.insert(Paths.end(), std::move(l.Path));
    }
    return TSiteMarkState::Valid;
}

TSiteMarkState SiteMarkState(const std::string& Folder) {
    std::vector<TMarkLine> lines;
    return ReadMarkLines(Folder, lines, nullptr);
}

bool MarkAsBuilding(const std::string& Folder) {
    const std::string path = (fs::path(Folder) / kBuildingMarkName).string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, "A site is being built here by Ortolane (ORLCMD or ORL).\n") == 0;
    return ::close(fd) == 0 && written;
}

void ListByNameWhileRewritten(const std::string& Folder) {
    TSitePaths paths;
    if (ReadSiteMark(Folder, paths) == TSiteMarkState::Valid) WriteSiteMark(Folder, paths, false);
}

void WriteSiteMark(const std::string& Folder, const TSitePaths& Paths, bool Stamped) {
    std::string text = std::string(kMarkHeader) +
                       "\nMade by Ortolane (ORLCMD or ORL): its runs erase the files listed below, and nothing else.\n";
    // Each file with its stamp as it is now: the caller lists only what is
    // the run's. One not there (or not to be looked at) is listed alone.
    std::vector<const std::string*> files;
    for (const std::string& p : Paths)
        if (p.back() != '/') files.push_back(&p);
    std::vector<struct stat> stats;
    std::vector<int> errors;
    const bool looked = Stamped && StatEach(Folder, files, stats, errors);
    size_t k = 0;
    for (const std::string& p : Paths) {
        text += Escape(p);
        if (p.back() != '/') {
            const size_t i = k++;
            if (looked && errors[i] == 0) {
                const TMarkStamp stamp = MarkStampOf(stats[i]);
                text += "\n/ " + std::to_string(stamp.Size) + ' ' + std::to_string(stamp.MtimeNs);
            }
        }
        text += '\n';
    }
    ReplaceFileBytesExact((fs::path(Folder) / kSiteMarkName).string(), text);
}

std::string WhyNotASiteFolder(const std::string& Folder) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(Folder, ec);
    if (!fs::exists(status)) return {};
    if (!fs::is_directory(status)) return "it is not a folder";
    std::vector<TMarkLine> lines;
    std::string damage;
    switch (ReadMarkLines(Folder, lines, &damage)) {
        case TSiteMarkState::Valid: return {};
        case TSiteMarkState::Damaged:
            // One the system would not let be read may well be a good mark.
            if (damage.starts_with("cannot be read ("))
                return std::string("its ") + kSiteMarkName + " " + damage;
            return std::string("its ") + kSiteMarkName + " " + damage +
                   (damage == "is not a mark this program wrote" ? "" : ": it is not a mark this program wrote") +
                   ", so the files in it may not be this program's";
        case TSiteMarkState::None: break;
    }
    fs::directory_iterator it(Folder, ec);
    if (ec) return "it cannot be read: " + ec.message();
    if (it == fs::directory_iterator()) return {};
    return std::string("it is not empty and holds no ") + kSiteMarkName +
           ", the mark of a site this program made, so its files may be someone else's (a site made by an "
           "earlier version has no mark: empty the folder, or delete it, and run again)";
}

namespace {

TEntryStamp StampOf(const struct stat& St) {
    TEntryStamp s;
    s.Dev = St.st_dev;
    s.Ino = St.st_ino;
    s.MtimeNs = static_cast<long long>(St.st_mtim.tv_sec) * 1000000000LL + St.st_mtim.tv_nsec;
    s.Size = St.st_size;
    s.IsFolder = S_ISDIR(St.st_mode);
    return s;
}

// Whether the file Rel, stamped Now, is new or changed since Before.
bool FileChanged(const TFolderState& Before, const std::string& Rel, const TEntryStamp& Now) {
    const auto before = Before.find(Rel);
    return before == Before.end() || before->second.IsFolder || before->second.Ino != Now.Ino ||
           before->second.Dev != Now.Dev || before->second.MtimeNs != Now.MtimeNs || before->second.Size != Now.Size;
}

// Adds what the open folder Fd holds to Entries, by path below Prefix;
// folders are gone into from Fd, never through a link.
void ListFolderInto(int Fd, const std::string& Prefix, bool Stamps, bool Top,
                    std::vector<std::pair<std::string, TEntryStamp>>& Entries,
                    const std::vector<std::string>* StampedOnly = nullptr) {
    for (TFolderEntry& e : ListFolderAt(Fd)) {
        if (Top && (e.Name == kSiteMarkName || e.Name == kBuildingMarkName || e.Name == kSwapJournalName ||
                    IsStagingName(e.Name)))
            continue;
        TEntryStamp s;
        const bool stamped = Stamps && (StampedOnly == nullptr ||
                                        (Top && std::find(StampedOnly->begin(), StampedOnly->end(), e.Name) !=
                                                    StampedOnly->end()));
        if (stamped) {
            struct stat st {};
            if (::fstatat(Fd, e.Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            s = StampOf(st);
        } else {
            // The type the listing gave (a link is none of a folder's): no
            // call for an entry.
            s.IsFolder = e.IsFolder;
        }
        std::string rel = Prefix + e.Name;
        if (s.IsFolder) {
            const TOpenFolder sub(OpenFolderAt(Fd, e.Name.c_str()));
            Entries.emplace_back(rel, s);
            if (sub.Fd() >= 0) ListFolderInto(sub.Fd(), rel + "/", Stamps, false, Entries, StampedOnly);
        } else {
            Entries.emplace_back(std::move(rel), s);
        }
    }
}

// What Folder holds, by relative path; without Stamps only whether each is
// a folder (no call to the file system per entry: a site of ten thousand
// files is listed in a few milliseconds). A folder that cannot be read adds
// nothing.
TFolderState ListFolder(const std::string& Folder, bool Stamps, const std::vector<std::string>* StampedOnly = nullptr) {
    std::vector<std::pair<std::string, TEntryStamp>> entries;
    // The folder itself as its name leads, a link followed, as the folder
    // the run writes into is found.
    const TOpenFolder root(::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.Fd() >= 0) ListFolderInto(root.Fd(), std::string(), Stamps, true, entries, StampedOnly);
    // In order, for a map made in one pass.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return TFolderState(std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
}

}  // namespace

TFolderState TakeFolderState(const std::string& Folder) { return ListFolder(Folder, true); }

TFolderState TakeFolderState(const std::string& Folder, const std::vector<std::string>& Stamped) {
    return ListFolder(Folder, true, &Stamped);
}

bool ChangedSince(const TFolderState& Before, const std::string& Folder, const std::string& Rel) {
    struct stat st {};
    if (::lstat((fs::path(Folder) / Rel).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return FileChanged(Before, Rel, StampOf(st));
}

void RecordSiteFiles(const std::string& Folder, const TFolderState& Before, const TSitePaths* Written) {
    TSitePaths paths;
    TSitePaths kept;
    if (ReadSiteMark(Folder, paths) == TSiteMarkState::Valid) {
        for (const std::string& p : paths) {
            struct stat st {};
            const bool folder = p.back() == '/';
            const std::string full = (fs::path(Folder) / (folder ? p.substr(0, p.size() - 1) : p)).string();
            if (::lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode) == folder) kept.insert(p);
        }
    }
    // With nothing before, all there is is new: no stamps needed.
    const TFolderState now = ListFolder(Folder, Written == nullptr && !Before.empty());
    for (const auto& [path, stamp] : now) {
        if (Written != nullptr) {
            if (stamp.IsFolder) {
                // A new folder that holds a file the run wrote is the run's.
                const auto below = Written->lower_bound(path + "/");
                if (below != Written->end() && below->compare(0, path.size() + 1, path + "/") == 0 &&
                    Before.count(path) == 0)
                    kept.insert(path + "/");
            } else if (Written->count(path) != 0) {
                kept.insert(kept.end(), path);
            }
            continue;
        }
        // In the listing's order, each at the end as a rule (a hint: the "/"
        // of a folder's path can sort it elsewhere).
        if (stamp.IsFolder) {
            if (Before.count(path) == 0) kept.insert(kept.end(), path + "/");
        } else if (FileChanged(Before, path, stamp)) {
            kept.insert(kept.end(), path);
        }
    }
    // What a write of a killed run left beside a file of the site's goes.
    if (const int root = OpenFolderAt(AT_FDCWD, Folder.c_str()); root >= 0) {
        std::vector<std::string> removed;
        for (const auto& [path, stamp] : now)
            if (!stamp.IsFolder && IsLeftoverOfAWrite(path, kept) && RemoveEntry(root, SafeParts(path), false) == 0)
                removed.push_back(path);
        for (const std::string& path : removed) kept.erase(path);
        ::close(root);
    }
    WriteSiteMark(Folder, kept);
}

namespace {

// Folders an erase holds open at once: far below any limit of open files.
constexpr size_t kMostFoldersHeld = 64;

// EraseMarkedFiles for the open folder Root, named Folder in the report.
// With KeepMark the mark stays as it was when everything it lists is gone:
// the caller has more to do before the folder may look like no site's.
// Listed, when given, is what the caller read of the mark just before.
std::string EraseMarkedFilesAt(int Root, const std::string& Folder,
                               const std::function<bool(const std::string&)>& Keep, bool KeepMark = false,
                               const TSitePaths* Listed = nullptr) {
    // The mark is read and written in the folder opened, whatever its name
    // is meanwhile.
    const std::string through = PathThroughFolder(Root);
    const std::string at = through.empty() ? Folder : through;
    TSitePaths paths;
    if (Listed != nullptr) paths = *Listed;
    else if (ReadSiteMark(at, paths) != TSiteMarkState::Valid) return {};
    LetOwnerWrite(Root);
    std::vector<std::string> files, folders;
    TSitePaths failed;
    for (const std::string& p : paths) {
        if (p.back() != '/' && Keep && Keep(p)) failed.insert(p);
        else (p.back() == '/' ? folders : files).push_back(p);
    }
    std::string report;
    std::set<std::string> mounts;
    const auto failedWith = [&](const std::string& File, const std::vector<std::string>& Parts, int Error,
                                size_t Mounted) {
        failed.insert(File);
        if (Error == EXDEV && Mounted > 0) {
            if (mounts.insert(JoinParts(Parts, Mounted)).second)
                report += MountPointKept((fs::path(Folder) / JoinParts(Parts, Mounted)).string());
        } else {
            report += (fs::path(Folder) / File).string() + ": " + Reason(Error) + "\n";
        }
    };
    // Each folder of the files is opened once, from Root without following
    // a link on the way, and its files are unlinked from it. Past
    // kMostFoldersHeld folders, a file's folder is opened for it alone.
    struct TInFolder {
        int Dir = -1;
        int Error = 0;
        size_t Mounted = 0;
        bool Held = true;
    };
    std::map<std::string, TInFolder> opened;
    std::vector<std::vector<std::string>> parts(files.size());
    std::vector<const TInFolder*> in(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        parts[i] = SafeParts(files[i]);
        if (parts[i].empty()) continue;
        const auto [at, added] = opened.try_emplace(JoinParts(parts[i], parts[i].size() - 1));
        if (added && opened.size() > kMostFoldersHeld) {
            at->second.Held = false;
        } else if (added) {
            at->second.Dir = OpenParent(Root, parts[i], &at->second.Mounted);
            if (at->second.Dir < 0) at->second.Error = ParentError(errno);
        }
        in[i] = &at->second;
    }
    std::mutex lock;
    ForEachRemoval(files.size(), [&](size_t i, TFileReleasers& releasers) {
        if (in[i] == nullptr) return;
        const TInFolder& folder = *in[i];
        size_t mounted = folder.Mounted;
        const int error = !folder.Held ? RemoveEntry(Root, parts[i], false, &mounted)
                          : folder.Dir < 0 ? folder.Error
                                           : RemoveEntryIn(folder.Dir, parts[i].back().c_str(), false, &releasers);
        if (error == 0) return;
        const std::lock_guard<std::mutex> guard(lock);
        failedWith(files[i], parts[i], error, mounted);
    });
    for (const auto& [name, folder] : opened)
        if (folder.Dir >= 0) ::close(folder.Dir);
    // The deepest folders first; one that holds what is not listed stays.
    std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
        const auto depth = [](const std::string& s) { return std::count(s.begin(), s.end(), '/'); };
        return depth(a) != depth(b) ? depth(a) > depth(b) : a > b;
    });
    for (const std::string& f : folders) (void)RemoveEntry(Root, SafeParts(f), true);
    if (failed.empty() && !Keep) {
        if (!KeepMark) (void)::unlinkat(Root, kSiteMarkName, 0);
    } else {
        // What is left stays listed, for the next run to try again.
        for (const std::string& f : folders) {
            struct stat st {};
            if (::fstatat(Root, f.substr(0, f.size() - 1).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) failed.insert(f);
        }
        try {
            WriteSiteMark(at, failed);
        } catch (const std::exception& e) {
            report += e.what() + std::string("\n");
        }
    }
    return report;
}

std::string KeptReport(const std::string& Folder) {
    return "Files added to the old site that the new one has names of are kept in " + Folder + "\n";
}

}  // namespace

std::string EraseMarkedFiles(const std::string& Folder, const std::function<bool(const std::string&)>& Keep) {
    const TOpenFolder root(OpenFolderAt(AT_FDCWD, Folder.c_str()));
    if (root.Fd() < 0)
        return errno == ENOENT || errno == ENOTDIR ? std::string() : Folder + ": " + Reason(errno) + "\n";
    return EraseMarkedFilesAt(root.Fd(), Folder, Keep);
}

std::string RetireOldSite(const std::string& Folder, const std::string& OutputDir, const TFolderId& Moved) {
    const fs::path path(Folder);
    const std::string name = Basename(Folder);
    if (!IsStagingName(name)) {
        struct stat st {};
        if (::lstat(Folder.c_str(), &st) != 0) return {};
        return Folder + " is left as it is: it is not a folder this program made\n";
    }
    // Every step below goes from the folder opened here, and from the
    // folder that holds it: nothing is done through its name, which may
    // be another folder's or a link's meanwhile.
    const TOpenFolder parent(OpenFolderAt(AT_FDCWD, path.has_parent_path() ? path.parent_path().c_str() : "."));
    if (parent.Fd() < 0) return errno == ENOENT ? std::string() : Folder + ": " + Reason(errno) + "\n";
    const TOpenFolder self(OpenFolderAt(parent.Fd(), name.c_str()));
    if (self.Fd() < 0) {
        if (errno == ENOENT) return {};
        // A link in its place leads to someone else's folder: nothing below
        // it is erased or taken back.
        if (errno == ELOOP || errno == ENOTDIR) return Folder + " is left as it is: it is a symbolic link\n";
        return Folder + ": " + Reason(errno) + "\n";
    }
    if (!IsFolderId(self.Fd(), Moved))
        return Folder + " is left as it is: it is not the folder the run moved there\n";
    if (IsMountedFolder(parent.Fd(), self.Fd())) return MountPointKept(Folder);
    const std::string through = PathThroughFolder(self.Fd());
    const std::string at = through.empty() ? Folder : through;
    struct stat building {};
    // A mark that someone else put into an old site (which may hold a user's
    // files) makes no folder the run's whole.
    if (::fstatat(self.Fd(), kBuildingMarkName, &building, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(building.st_mode) &&
        building.st_uid == ::geteuid()) {
        // A site that a run was building: all of it is the run's own.
        return RemoveFolderWhole(parent.Fd(), name.c_str(), self.Fd(), Folder);
    }
    // Removed only while the name is still the folder opened.
    const auto removeEmpty = [&] {
        if (!IsFolderAt(parent.Fd(), name.c_str(), self.Fd())) return false;
        return ::unlinkat(parent.Fd(), name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT;
    };
    TSitePaths paths;
    const TSiteMarkState state = ReadSiteMark(at, paths);
    if (state == TSiteMarkState::None) {
        // Only its name is a staging folder's: someone else's, unless empty.
        if (removeEmpty()) return {};
        return Folder + " is left as it is: it is not a folder this program made\n";
    }
    if (state == TSiteMarkState::Damaged) return Folder + " is left as it is: its mark cannot be read\n";
    // The mark stays until the user's files are back in the new site: a
    // kill before leaves a folder a later run knows for this program's and
    // completes, never one it must leave with the user's files in it.
    std::string report = EraseMarkedFilesAt(self.Fd(), Folder, {}, true, &paths);
    const bool allErased = report.empty();
    TSitePaths left;  // what the mark still lists that is there
    if (!allErased && ReadSiteMark(at, left) != TSiteMarkState::Valid) left.clear();
    std::vector<std::string> mounts;
    if (!OutputDir.empty()) {
        const TOpenFolder out(OpenFolderAt(AT_FDCWD, OutputDir.c_str()));
        if (out.Fd() >= 0) MoveBackAt(self.Fd(), out.Fd(), std::string(), left, paths, mounts);
    }
    for (const std::string& m : mounts) report += MountPointKept((path / m).string());
    if (allErased) {
        // Only what the new site has names of may be left: listed as nothing
        // until it is kept apart.
        if (ListFolderAt(self.Fd()).size() > 1) {
            try {
                WriteSiteMark(at, TSitePaths());
            } catch (const std::exception& e) {
                return report + Folder + ": " + e.what() + "\n";
            }
        } else {
            (void)::unlinkat(self.Fd(), kSiteMarkName, 0);
        }
    }
    if (removeEmpty()) return report;
    // Left with its mark (or with a file system mounted in it): the next
    // run tries again.
    if (!report.empty()) return report;
    // Only what a user added and the new site has names of is left: kept
    // apart, never taken for a folder a run was building. What is moved
    // there, and told to be kept there, is the folder opened, never what
    // has its name meanwhile (a link to someone else's folder).
    const fs::path out(OutputDir);
    if (!OutputDir.empty()) {
        const TOpenFolder keptIn(OpenFolderAt(AT_FDCWD, out.has_parent_path() ? out.parent_path().c_str() : "."));
        std::string kept = (out.parent_path() / (out.filename().string() + ".kept-XXXXXX")).string();
        if (keptIn.Fd() >= 0 && ::mkdtemp(kept.data()) != nullptr) {
            const std::string madeName = fs::path(kept).filename().string();
            (void)::unlinkat(keptIn.Fd(), madeName.c_str(), AT_REMOVEDIR);
            if (IsFolderAt(parent.Fd(), name.c_str(), self.Fd()) &&
                RenameNoReplace(parent.Fd(), name.c_str(), keptIn.Fd(), madeName.c_str()) == 0) {
                if (IsFolderAt(keptIn.Fd(), madeName.c_str(), self.Fd())) {
                    (void)::unlinkat(self.Fd(), kSiteMarkName, 0);  // the user's now
                    return KeptReport(kept);
                }
                // Swapped between the look and the move: what was moved goes back.
                if (RenameNoReplace(keptIn.Fd(), madeName.c_str(), parent.Fd(), name.c_str()) != 0) {
                    // Its name was taken again meanwhile. A link is never left
                    // under a name that tells of kept files (emptying it would
                    // empty the folder it leads to); removing it follows nothing.
                    struct stat moved {};
                    if (::fstatat(keptIn.Fd(), madeName.c_str(), &moved, AT_SYMLINK_NOFOLLOW) == 0 &&
                        S_ISLNK(moved.st_mode))
                        (void)::unlinkat(keptIn.Fd(), madeName.c_str(), 0);
                    else
                        return Folder + " is left as it is: it was replaced while it was erased; what took its "
                                        "place is now " + kept + "\n";
                }
                return Folder + " is left as it is: it was replaced while it was erased\n";
            }
        }
    }
    if (!IsFolderAt(parent.Fd(), name.c_str(), self.Fd()))
        return Folder + " is left as it is: it was replaced while it was erased\n";
    try {
        WriteSiteMark(at, TSitePaths());
    } catch (const std::exception& e) {
        return Folder + ": " + e.what() + "\n";
    }
    return KeptReport(Folder);
}

std::string OldSiteEraseReport(const std::vector<std::string>& Reports, const std::string& Indent) {
    std::set<std::string> told;
    std::string lines;
    for (const std::string& report : Reports)
        for (size_t start = 0; start < report.size();) {
            size_t end = report.find('\n', start);
            if (end == std::string::npos) end = report.size();
            std::string line = report.substr(start, end - start);
            start = end + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.find_first_not_of(" \t") == std::string::npos || !told.insert(line).second) continue;
            lines += Indent + line + "\n";
        }
    if (lines.empty()) return {};
    return "Not all of the old site could be erased (the next run tries again):\n" + lines;
}

}  // namespace orl
