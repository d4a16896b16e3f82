#include "foundation/FileLookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>

#include <filesystem>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "foundation/AsciiCase.h"
#include "foundation/UnicodeCase.h"
#include "foundation/WindowsPath.h"

namespace fs = std::filesystem;

namespace orl {
namespace {

// Names of files differ in the case of any letter, not only of ASCII ones.
std::string FoldKey(std::string_view name) { return UnicodeUpperCase(name); }

// What one status call (links followed) tells of a path.
struct TStatus {
    bool Exists = false;
    bool Directory = false;
    std::int64_t Stamp = 0;  // modification time in nanoseconds
};

TStatus StatusOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // A link that leads round in a loop is there, and no folder: the
        // file found so is named with the system's error when it is opened,
        // not called absent. A link to nothing is absent, and so is a path
        // through a folder that loops (lstat fails as well): no file is there.
        struct stat own {};
        return errno == ELOOP && ::lstat(path.c_str(), &own) == 0 ? TStatus{true, false, 0} : TStatus{};
    }
    return {true, S_ISDIR(st.st_mode),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool KindMatches(const TStatus& st, TPathKind kind) {
    if (!st.Exists) return false;
    switch (kind) {
        case TPathKind::File:
            return !st.Directory;
        case TPathKind::Directory:
            return st.Directory;
        case TPathKind::Any:
            break;
    }
    return true;
}

bool KindMatches(const fs::path& p, TPathKind kind) { return KindMatches(StatusOf(p.string()), kind); }

// Folded names of a folder's entries, refreshed when the folder's time stamp
// changes: source lookups probe the same few folders for many names, and a
// case mismatch would otherwise list the folder each time.
struct TFolderListing {
    std::int64_t Stamp = 0;
    std::unordered_map<std::string, std::string> ByFoldedName;  // first spelling in byte order
};

// Adds a folder's entry to its folded names: of several spellings that
// differ only in case, the first in byte order stands for them.
void AddSpelling(std::unordered_map<std::string, std::string>& ByFoldedName, const std::string& entry) {
    auto [slot, added] = ByFoldedName.emplace(FoldKey(entry), entry);
    if (!added && entry < slot->second) slot->second = entry;
}

std::mutex CacheMutex;
std::unordered_map<std::string, TFolderListing> Listings;

// Visit(name, type) for each entry of a folder but "." and "..", type as the
// listing gives it (DT_UNKNOWN where the file system tells none). False when
// the folder cannot be read to its end. Read directly: an output folder holds
// thousands of documents, and the entries need no path objects.
template <class F>
bool ListFolder(const std::string& folder, F&& Visit) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return false;
    bool complete = true;
    while (true) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (entry == nullptr) {
            complete = errno == 0;
            break;
        }
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") continue;
        Visit(name, entry->d_type);
    }
    ::closedir(dir);
    return complete;
}

// Stamp: the folder's modification time when the caller has it (an existing
// folder's, from StatusOf), else -1.
std::string MatchInFolder(const fs::path& folder, std::string_view name, std::int64_t stamp = -1) {
    std::error_code ec;
    const fs::path where = folder.empty() ? fs::path(".") : folder;
    // The current folder may change: a relative folder is keyed absolute.
    const std::string key = where.is_absolute() ? where.string() : fs::absolute(where, ec).string();
    if (ec) return {};
    if (stamp < 0) {
        const TStatus st = StatusOf(where.string());
        if (!st.Exists) return {};
        stamp = st.Stamp;
    }
    std::lock_guard lock(CacheMutex);
    auto it = Listings.find(key);
    if (it == Listings.end() || it->second.Stamp != stamp) {
        TFolderListing listing;
        listing.Stamp = stamp;
        const auto add = [&](std::string_view entry, unsigned char) {
            AddSpelling(listing.ByFoldedName, std::string(entry));
        };
        if (!ListFolder(where.string(), add)) return {};
        if (Listings.size() > 4096) Listings.clear();
        it = Listings.insert_or_assign(key, std::move(listing)).first;
    }
    const auto found = it->second.ByFoldedName.find(FoldKey(name));
    return found == it->second.ByFoldedName.end() ? std::string() : found->second;
}

// The folder and the last part of a plain absolute path (see below); false
// for any other form.
bool SplitPlainPath(const std::string& native, std::string& folder, std::string_view& name) {
    if (native.size() < 2 || native[0] != '/' || native.back() == '/') return false;
    // No "//", "/./" or "/../": each delimiter looked at once.
    std::size_t slash = 0;
    for (std::size_t at = 0; at != std::string::npos; at = native.find('/', at + 1)) {
        const std::string_view after = std::string_view(native).substr(at + 1);
        if (after.starts_with('/') || after.starts_with("./") || after.starts_with("../")) return false;
        slash = at;
    }
    name = std::string_view(native).substr(slash + 1);
    if (slash == 0 || name == "." || name == "..") return false;
    folder = native.substr(0, slash);
    return true;
}

// The usual miss: a file looked for in a folder that exists as spelled. The
// walk below would pass every folder of the path unchanged (one or two file
// system calls each) and then match the last part in the folder, which is
// done here directly. False when the path is not of that plain form (relative,
// "." or ".." parts, doubled or trailing delimiters) or its folder does not
// exist as spelled; then the walk decides.
// Status: the path's own, already asked for.
bool FindInExistingFolder(const std::string& native, const TStatus& status, TPathKind kind, std::string& found) {
    std::string folder;
    std::string_view name;
    if (!SplitPlainPath(native, folder, name)) return false;
    const TStatus folderStatus = StatusOf(folder);
    if (!folderStatus.Exists || !folderStatus.Directory) return false;
    // Found as spelled, but of the other kind: no other spelling is looked for.
    if (status.Exists) return true;
    const std::string spelled = MatchInFolder(folder, name, folderStatus.Stamp);
    if (spelled.empty()) return true;  // found stays empty: no such entry
    const std::string candidate = folder + "/" + spelled;
    if (KindMatches(StatusOf(candidate), kind)) found = candidate;
    return true;
}

}  // namespace

std::string FindExistingPath(std::string_view path, TPathKind kind) {
    const std::string native = ToNativePath(path);
    if (native.empty()) return {};
    const TStatus status = StatusOf(native);
    if (KindMatches(status, kind)) return native;
    if (std::string found; FindInExistingFolder(native, status, kind, found)) return found;

    fs::path current;
    std::size_t pos = 0;
    if (native[0] == '/') {
        current = "/";
        pos = 1;
    }
    std::vector<std::string_view> parts;
    const std::string_view view(native);
    while (pos <= view.size()) {
        std::size_t end = view.find('/', pos);
        if (end == std::string_view::npos) end = view.size();
        if (end > pos) parts.push_back(view.substr(pos, end - pos));
        pos = end + 1;
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string_view part = parts[i];
        const bool last = i + 1 == parts.size();
        if (part == "." || part == "..") {
            current /= std::string(part);
            continue;
        }
        fs::path candidate = current / std::string(part);
        std::error_code ec;
        // One status call answers both questions about a part.
        fs::file_status status = fs::status(candidate, ec);
        if (!fs::exists(status)) {
            const std::string spelled = MatchInFolder(current, part);
            if (spelled.empty()) return {};
            candidate = current / spelled;
            status = fs::status(candidate, ec);
        }
        if (!last && !fs::is_directory(status)) return {};
        current = std::move(candidate);
    }
    if (!KindMatches(current, kind)) return {};
    return current.string();
}

bool FileExists(std::string_view path) { return !FindExistingPath(path, TPathKind::File).empty(); }

const TListedFolders::TFolder& TListedFolders::FolderOf(const std::string& folder) {
    auto [it, added] = FFolders.try_emplace(folder);
    TFolder& f = it->second;
    if (!added) return f;
    // A folder spelled in another case is the one the lookup would walk to:
    // every part of its path is matched as a file's folder would be.
    const TStatus st = StatusOf(folder);
    const std::string listed = st.Exists && st.Directory ? folder : FindExistingPath(folder, TPathKind::Directory);
    if (listed.empty()) {
        // No folder there in any spelling: nothing below it exists either,
        // so it is listed as empty. A run given thousands of missing search
        // folders then walks each one's path once, not once per name.
        f.Listed = true;
        return f;
    }
    const bool complete = ListFolder(listed, [&](std::string_view name, unsigned char type) {
        std::string entry(name);
        // Links followed, as a status call follows them; a broken one is
        // there by name only. Any other entry that is no folder counts as a
        // file, as it does for a status call.
        TEntryKind kind = type == DT_DIR ? TEntryKind::Directory : TEntryKind::File;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            const TStatus target = StatusOf(listed + "/" + entry);
            kind = !target.Exists ? TEntryKind::None : target.Directory ? TEntryKind::Directory : TEntryKind::File;
        }
        f.Entries.emplace(entry, kind);
        AddSpelling(f.Folded, entry);
    });
    if (!complete) {
        f.Entries.clear();
        f.Folded.clear();
        return f;
    }
    f.Listed = true;
    return f;
}

bool TListedFolders::FileExists(std::string_view path) { return !FileSpelling(path).empty(); }

const TListedFolders::TFolder* TListedFolders::ListedFolderOf(std::string_view path) {
    const std::string native = ToNativePath(path);
    std::string folder;
    std::string_view name;
    if (!SplitPlainPath(native, folder, name)) return nullptr;
    const TFolder& f = FolderOf(folder);
    return f.Listed ? &f : nullptr;
}

std::string TListedFolders::FoldedName(std::string_view name) { return FoldKey(name); }

std::string TListedFolders::FileSpelling(std::string_view path) {
    const std::string native = ToNativePath(path);
    std::string folder;
    std::string_view name;
    const auto onDisk = [&] {
        const std::string found = FindExistingPath(path, TPathKind::File);
        return found.empty() ? found : fs::path(found).filename().string();
    };
    if (!SplitPlainPath(native, folder, name)) return onDisk();
    const TFolder& f = FolderOf(folder);
    if (!f.Listed) return onDisk();
    // As the lookup of a file in a folder spelled exactly: the name as
    // spelled decides when it is there, else its first spelling in byte
    // order.
    const std::string spelled(name);
    if (const auto exact = f.Entries.find(spelled); exact != f.Entries.end() && exact->second != TEntryKind::None)
        return exact->second == TEntryKind::File ? spelled : std::string();
    const auto folded = f.Folded.find(FoldKey(spelled));
    if (folded == f.Folded.end() || f.Entries.at(folded->second) != TEntryKind::File) return {};
    return folded->second;
}

bool DirectoryExists(std::string_view path) { return !FindExistingPath(path, TPathKind::Directory).empty(); }

std::string ResolveExistingPath(std::string_view path) {
    std::string found = FindExistingPath(path);
    return found.empty() ? ToNativePath(path) : found;
}

}  // namespace orl

namespace orl {

namespace {

// The text of a folder or file path compared: "/" between its parts and no
// trailing one (a lone root stays).
std::string ComparedPath(std::string_view path) { return ExcludeTrailingPathDelimiter(UnifyPathDelimiters(path)); }

bool SameComparedPath(const std::string& a, const std::string& b) {
    if (a == b) return true;
    // Only another spelling of a name can be the same entry.
    if (!SameFileName(a, b)) return false;
    const std::string found = FindExistingPath(a);
    return !found.empty() && found == FindExistingPath(b);
}

}  // namespace

bool SameFoundPath(std::string_view a, std::string_view b) { return SameComparedPath(ComparedPath(a), ComparedPath(b)); }

bool IsFoundInFolder(std::string_view path, std::string_view folder, bool alsoSubFolders) {
    if (folder.empty()) return false;
    const std::string d = ComparedPath(path), f = ComparedPath(folder);
    if (SameComparedPath(d, f)) return true;
    if (!alsoSubFolders) return false;
    // Only a root keeps its trailing delimiter ("/", "C:/").
    const std::string prefix = f.back() == '/' ? f : f + '/';
    if (d.size() <= prefix.size()) return false;
    const std::string head = d.substr(0, prefix.size());
    return head == prefix || (SameFileName(head, prefix) && SameComparedPath(ComparedPath(head), f));
}

void TFoundFolderSet::Add(std::string_view folder) {
    std::vector<THeld>& same = FByFolded[AsciiLowerCase(ComparedPath(folder))];
    for (const THeld& held : same)
        if (held.Folder == folder) return;
    same.push_back({std::string(folder), FAdded++});
}

bool TFoundFolderSet::Holds(std::string_view folder) const {
    // SameFoundPath calls only texts equal but for ASCII letter case one.
    const auto it = FByFolded.find(AsciiLowerCase(ComparedPath(folder)));
    if (it == FByFolded.end()) return false;
    for (const THeld& held : it->second)
        if (SameFoundPath(held.Folder, folder)) return true;
    return false;
}

std::vector<std::size_t> TFoundFolderSet::Places(std::string_view folder) const {
    std::vector<std::size_t> places;
    const auto it = FByFolded.find(AsciiLowerCase(ComparedPath(folder)));
    if (it == FByFolded.end()) return places;
    // Held in the order added.
    for (const THeld& held : it->second)
        if (SameFoundPath(held.Folder, folder)) places.push_back(held.Place);
    return places;
}

std::string ResolvePathForWriting(std::string_view path) {
    if (std::string found = FindExistingPath(path); !found.empty()) return found;
    const std::string native = ToNativePath(path);
    const std::string dir = ExtractFileDir(native);
    if (dir.empty() || dir == native) return native;
    const std::string folder = FindExistingPath(dir, TPathKind::Directory);
    if (folder.empty()) return native;
    return IncludeTrailingPathDelimiter(folder) + ExtractFileName(native);
}

}  // namespace orl
