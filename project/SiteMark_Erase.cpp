// Erasing what a site's mark lists, and retiring an old site, every step from
// an open folder.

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
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "foundation/FileErrors.h"
#include "foundation/GString.h"
#include "foundation/MountPoint.h"
#include "foundation/Virelan.FileUtils.h"
#include "foundation/WriteAll.h"
#include "project/FolderAt.h"
#include "project/RunFolder.h"
#include "project/RemovalThreads.h"

namespace orl {

namespace fs = std::filesystem;
using namespace site_mark;

namespace {

// Folders an erase holds open at once: far below any limit of open files.
constexpr size_t kMostFoldersHeld = 64;

// A failure met through the path of an open folder (PathThroughFolder),
// named by the folder's own path, as the user knows it.
std::string NamedAsFolder(const std::exception& Failure, const std::string& Through, const std::string& Folder) {
    if (Through.empty()) return Failure.what();
    return ReplaceText(Failure.what(), Through + "/", Folder + "/");
}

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
    // A folder that cannot be removed for another reason (immutable, or in
    // a folder that may not be written) is named with why, as a file is:
    // it was kept apart as if a user had added it.
    for (const std::string& f : folders) {
        const std::vector<std::string> p = SafeParts(f);
        const int error = RemoveEntry(Root, p, true);
        if (error != 0 && error != ENOTEMPTY && error != EEXIST && error != ENOENT && error != EBUSY &&
            error != EXDEV)
            failedWith(f, p, error, 0);
    }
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
            report += NamedAsFolder(e, through, Folder) + "\n";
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
                return report + Folder + ": " + NamedAsFolder(e, through, Folder) + "\n";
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
        return Folder + ": " + NamedAsFolder(e, through, Folder) + "\n";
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
