#include "project/SiteMark.h"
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
#include <optional>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "foundation/Exceptions.h"
#include "foundation/FileErrors.h"
#include "foundation/MountPoint.h"
#include "foundation/Virelan.FileUtils.h"
#include "foundation/WriteAll.h"
#include "project/FolderAt.h"
#include "project/OutOfDescriptors.h"
#include "project/RunFolder.h"
#include "project/RemovalThreads.h"

namespace orl {

namespace fs = std::filesystem;

using namespace site_mark;

namespace {

constexpr const char* kMarkHeader = "Ortolane site 1";
// The mark's second line says which program made it and, after " for the
// site ", the name of the site: an earlier version's names none.
constexpr std::string_view kMadeBy = "Made by Ortolane (ORLCMD or ORL)";
constexpr std::string_view kForSite = " for the site ";
constexpr std::string_view kMarkPromise = ": its runs erase the files listed below, and nothing else.";
constexpr std::string_view kBuildingText = "A site is being built here by Ortolane (ORLCMD or ORL)";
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

// Lead, then " for the site " and Site (escaped) when Site is given, then Tail.
std::string NamingSite(std::string_view Lead, const std::string& Site, std::string_view Tail) {
    std::string line(Lead);
    if (!Site.empty()) line += std::string(kForSite) + Escape(Site);
    return line + std::string(Tail);
}

// The site a line made by NamingSite names; nothing when it is no such line.
std::optional<TNamedSite> SiteNamedIn(std::string_view Line, std::string_view Lead, std::string_view Tail) {
    if (!Line.starts_with(Lead) || !Line.ends_with(Tail) || Line.size() < Lead.size() + Tail.size()) return {};
    const std::string_view middle = Line.substr(Lead.size(), Line.size() - Lead.size() - Tail.size());
    if (middle.empty()) return TNamedSite{};
    if (!middle.starts_with(kForSite) || middle.size() == kForSite.size()) return {};
    return TNamedSite{true, Unescape(std::string(middle.substr(kForSite.size())))};
}

// The first bytes of the file Name of the open folder Fd when it is a plain
// file (never a link, a FIFO or a device), as far as Room; nothing else.
std::optional<std::string> HeadOfFileAt(int Fd, const char* Name, size_t Room, uid_t* Owner = nullptr) {
    const int fd = ::openat(Fd, Name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return {};
    struct stat st {};
    std::string text(Room, '\0');
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        while ((n = ::pread(fd, text.data(), Room, 0)) < 0 && errno == EINTR) {
        }
    ::close(fd);
    if (n < 0) return {};
    if (Owner != nullptr) *Owner = st.st_uid;
    text.resize(static_cast<size_t>(n));
    return text;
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

// What a mark keeps of an lstat: Error is 0 or the call's error. (A whole
// struct stat per file of a large site took megabytes, made at the run's
// end while the loaded export is still held.)
struct TLooked {
    TMarkStamp Stamp;
    int Error = 0;
    bool IsFolder = false;
};

// lstat of each of Rels below Folder. False when Folder cannot be opened
// (and Rels are not empty). A site has tens of thousands of files and each
// call takes a microsecond or two, so a large one is looked at on several
// threads.
bool StatEach(const std::string& Folder, const std::vector<const std::string*>& Rels, std::vector<TLooked>& Looked) {
    Looked.assign(Rels.size(), {});
    if (Rels.empty()) return true;
    const TOpenFolder dir(::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Fd() < 0) return false;
    constexpr size_t kPerThread = 2048, kChunk = 256;
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t from; (from = next.fetch_add(kChunk)) < Rels.size();)
            for (size_t i = from; i < std::min(from + kChunk, Rels.size()); ++i)
                if (struct stat St {}; ::fstatat(dir.Fd(), Rels[i]->c_str(), &St, AT_SYMLINK_NOFOLLOW) != 0)
                    Looked[i].Error = errno;
                else
                    Looked[i] = {MarkStampOf(St), 0, S_ISDIR(St.st_mode)};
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

}  // namespace

bool IsStagingName(const std::string& Name) {
    const size_t p = Name.rfind(".new-");
    return Name.size() > 1 && Name.front() == '.' && p != std::string::npos && p > 0 && Name.size() == p + 11;
}

namespace {

// The lines of the mark of Folder, unlooked at.
// ReadError, when given, gets the system's error of a mark that could not
// be opened or read (0 for any other outcome).
TSiteMarkState ReadMarkLines(const std::string& Folder, std::vector<TMarkLine>& Lines, std::string* Why,
                             int* ReadError = nullptr) {
    Lines.clear();
    if (ReadError != nullptr) *ReadError = 0;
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
        const int error = errno;
        if (ReadError != nullptr) *ReadError = error;
        return damaged("cannot be read (" + std::error_code(error, std::generic_category()).message() + ")");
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
            if (ReadError != nullptr) *ReadError = error;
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
    std::vector<TLooked> stats;
    const bool looked = StatEach(Folder, stamped, stats);
    size_t k = 0;
    for (TMarkLine& l : lines) {
        if (l.Stamped && l.Path.back() != '/') {
            const TLooked& st = stats[k++];
            // What cannot be looked at is not known for the run's.
            if (!looked) continue;
            if (st.Error != 0 && st.Error != ENOENT && st.Error != ENOTDIR) continue;
            if (st.Error == 0 && (st.IsFolder || st.Stamp != l.Stamp)) continue;
        }
        Paths.insert(Paths.end(), std::move(l.Path));
    }
    return TSiteMarkState::Valid;
}

TSiteMarkState SiteMarkState(const std::string& Folder) {
    std::vector<TMarkLine> lines;
    return ReadMarkLines(Folder, lines, nullptr);
}

bool MarkAsBuilding(const std::string& Folder, const std::string& Site) {
    const std::string path = (fs::path(Folder) / kBuildingMarkName).string();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = WriteAll(fd, NamingSite(kBuildingText, Site, ".\n")) == 0;
    return ::close(fd) == 0 && written;
}

std::optional<TNamedSite> MarkedSiteAt(int Fd) {
    const std::optional<std::string> head = HeadOfFileAt(Fd, kSiteMarkName, 2 * kMaxMarkLine);
    if (!head) return {};
    const std::string_view text(*head);
    const size_t first = text.find('\n');
    if (first == std::string_view::npos || text.substr(0, first) != kMarkHeader) return {};
    const size_t second = text.find('\n', first + 1);
    const std::string_view line =
        text.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
    // Any other second line is an earlier version's, which names no site.
    if (std::optional<TNamedSite> named = SiteNamedIn(line, kMadeBy, kMarkPromise)) return named;
    return TNamedSite{};
}

std::optional<TNamedSite> BuildingSiteAt(int Fd) {
    uid_t owner = 0;
    const std::optional<std::string> head = HeadOfFileAt(Fd, kBuildingMarkName, kMaxMarkLine, &owner);
    // Only a file its user made: one that someone else put into a folder
    // of that name makes nothing the run's.
    if (!head || owner != ::geteuid()) return {};
    std::string_view text(*head);
    if (text.ends_with('\n')) text.remove_suffix(1);
    if (std::optional<TNamedSite> named = SiteNamedIn(text, kBuildingText, ".")) return named;
    return TNamedSite{};
}

void ListByNameWhileRewritten(const std::string& Folder, const std::string& Site) {
    TSitePaths paths;
    if (ReadSiteMark(Folder, paths) == TSiteMarkState::Valid) WriteSiteMark(Folder, paths, false, Site);
}

namespace {

// The mark of Folder again, Rel's line stamped as Rel is now (Stamp) or
// listed by its path alone, the others as they were read.
bool RewriteMarkLine(const std::string& Folder, const std::string& Rel, bool Stamp, const std::string& Site) {
    std::vector<TMarkLine> lines;
    if (ReadMarkLines(Folder, lines, nullptr) != TSiteMarkState::Valid) return false;
    const auto it = std::find_if(lines.begin(), lines.end(), [&Rel](const TMarkLine& l) { return l.Path == Rel; });
    if (it == lines.end()) return false;
    struct stat st {};
    it->Stamped = Stamp && ::lstat((fs::path(Folder) / Rel).c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (it->Stamped) it->Stamp = MarkStampOf(st);
    std::string named = Site;
    if (named.empty())
        if (const TOpenFolder folder(OpenFolderAt(AT_FDCWD, Folder.c_str())); folder.Fd() >= 0)
            if (const std::optional<TNamedSite> marked = MarkedSiteAt(folder.Fd())) named = marked->Site;
    std::string text = std::string(kMarkHeader) + "\n" + NamingSite(kMadeBy, named, kMarkPromise) + "\n";
    for (const TMarkLine& line : lines) {
        text += Escape(line.Path);
        if (line.Stamped)
            text += "\n/ " + std::to_string(line.Stamp.Size) + ' ' + std::to_string(line.Stamp.MtimeNs);
        text += '\n';
    }
    ReplaceFileBytesExact((fs::path(Folder) / kSiteMarkName).string(), text);
    return true;
}

}  // namespace

bool ListFileByNameWhileRewritten(const std::string& Folder, const std::string& Rel, const std::string& Site) {
    return RewriteMarkLine(Folder, Rel, false, Site);
}

bool RestampSiteFile(const std::string& Folder, const std::string& Rel, const std::string& Site) {
    return RewriteMarkLine(Folder, Rel, true, Site);
}

void WriteSiteMark(const std::string& Folder, const TSitePaths& Paths, bool Stamped, const std::string& Site) {
    std::string named = Site;
    if (named.empty())
        if (const TOpenFolder folder(OpenFolderAt(AT_FDCWD, Folder.c_str())); folder.Fd() >= 0)
            if (const std::optional<TNamedSite> marked = MarkedSiteAt(folder.Fd())) named = marked->Site;
    std::string text = std::string(kMarkHeader) + "\n" + NamingSite(kMadeBy, named, kMarkPromise) + "\n";
    // Each file with its stamp as it is now: the caller lists only what is
    // the run's. One not there (or not to be looked at) is listed alone.
    std::vector<const std::string*> files;
    for (const std::string& p : Paths)
        if (p.back() != '/') files.push_back(&p);
    std::vector<TLooked> stats;
    const bool looked = Stamped && StatEach(Folder, files, stats);
    std::vector<const std::string*>().swap(files);
    // Room for it all at once: grown by doubling, the text of a large site
    // was held up to twice.
    size_t room = text.size();
    for (const std::string& p : Paths) room += p.size() + 1 + (p.back() != '/' && looked ? 44 : 0);
    text.reserve(room);
    size_t k = 0;
    for (const std::string& p : Paths) {
        text += Escape(p);
        if (p.back() != '/') {
            const size_t i = k++;
            if (looked && stats[i].Error == 0)
                text += "\n/ " + std::to_string(stats[i].Stamp.Size) + ' ' + std::to_string(stats[i].Stamp.MtimeNs);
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
    int readError = 0;
    switch (ReadMarkLines(Folder, lines, &damage, &readError)) {
        case TSiteMarkState::Valid: return {};
        case TSiteMarkState::Damaged:
            // Nothing is known of a mark the system would not open for want
            // of descriptors: no reason to refuse the folder, none to go on.
            if (IsOutOfDescriptors(readError))
                throw EOwnHandledError(OutOfDescriptorsMessage(readError, "the mark of the site " + Folder));
            // One the system would not let be read may well be a good mark.
            if (damage.starts_with("cannot be read ("))
                return std::string("its ") + kSiteMarkName + " " + damage;
            return std::string("its ") + kSiteMarkName + " " + damage +
                   (damage == "is not a mark this program wrote" ? "" : ": it is not a mark this program wrote") +
                   ", so the files in it may not be this program's";
        case TSiteMarkState::None: break;
    }
    fs::directory_iterator it(Folder, ec);
    // As for the mark: a shortage says nothing of the folder.
    if (ec && IsOutOfDescriptors(ec.value())) throw EOwnHandledError(OutOfDescriptorsMessage(ec.value(), "the folder " + Folder));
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
bool FileChanged(const TFolderState& Before, std::string_view Rel, const TEntryStamp& Now) {
    const TEntryStamp* before = Before.Find(Rel);
    return before == nullptr || before->IsFolder || before->Ino != Now.Ino || before->Dev != Now.Dev ||
           before->MtimeNs != Now.MtimeNs || before->Size != Now.Size;
}

// Adds what the open folder Fd holds to Entries, by path below Prefix;
// folders are gone into from Fd, never through a link.
void ListFolderInto(int Fd, const std::string& Prefix, bool Stamps, bool Top, TFolderState& Entries,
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
        Entries.Add(rel, s, stamped);
        if (s.IsFolder) {
            const TOpenFolder sub(OpenFolderAt(Fd, e.Name.c_str()));
            if (sub.Fd() >= 0) ListFolderInto(sub.Fd(), rel + "/", Stamps, false, Entries, StampedOnly);
        }
    }
}

// What Folder holds, by relative path; without Stamps only whether each is
// a folder (no call to the file system per entry: a site of ten thousand
// files is listed in a few milliseconds). A folder that cannot be read adds
// nothing.
TFolderState ListFolder(const std::string& Folder, bool Stamps, const std::vector<std::string>* StampedOnly = nullptr) {
    TFolderState entries;
    // The folder itself as its name leads, a link followed, as the folder
    // the run writes into is found.
    const TOpenFolder root(::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.Fd() >= 0) ListFolderInto(root.Fd(), std::string(), Stamps, true, entries, StampedOnly);
    entries.Seal();
    return entries;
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

void RecordSiteFiles(const std::string& Folder, const TFolderState& Before, const TSitePaths* Written,
                     const std::string& Site) {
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
    for (std::size_t i = 0; i < now.size(); ++i) {
        const std::string path(now.PathAt(i));
        const TEntryStamp stamp = now.StampAt(i);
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
        for (std::size_t i = 0; i < now.size(); ++i)
            if (const std::string path(now.PathAt(i));
                !now.StampAt(i).IsFolder && IsLeftoverOfAWrite(path, kept) && RemoveEntry(root, SafeParts(path), false) == 0)
                removed.push_back(path);
        for (const std::string& path : removed) kept.erase(path);
        ::close(root);
    }
    WriteSiteMark(Folder, kept, true, Site);
}

}  // namespace orl
