#pragma once
// The output folder of a run: which folders a run may write into, the lock
// that keeps two runs out of one output folder, and the folder beside the
// old site in which a new site is built and then put in its place, so that a
// run that fails, is stopped or is killed leaves the last good site as it was.
// Every path here is a native path.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "project/FolderAt.h"

namespace orl {

// A file or folder that an output folder must neither be nor hold.
struct TProtectedPath {
    std::string Path;
    std::string What;  // "the project file", "the templates folder" …
};

// Why a run must not write into Folder (no trailing delimiter), as the end of
// a sentence ("it holds the project file /p/A.orp"); empty when it may. A
// folder of the system's own ("/", "/etc", "/usr" …), the home folder, the
// documents folder, a symbolic link, a folder that is or holds one of
// Protected, and a folder inside TemplatesFolder (when not empty) are refused.
std::string WhyNotAnOutputFolder(const std::string& Folder, const std::vector<TProtectedPath>& Protected,
                                 const std::string& TemplatesFolder);

// Why Name cannot name a run's output folder ("." and "..", a name with a
// path delimiter or a drive letter reach another folder than one of the
// output root's own; a name longer than 243 bytes leaves no room for the
// staging folder's), as the end of a sentence; empty when it can.
std::string WhyNotARunName(const std::string& Name);

// Why the setting Key, whose Value becomes part of the name of a file the
// run writes (the file extension, a primary template's name), could write
// outside the site: it holds "/", "\\", ".." or a NUL; or could name no file
// that a link or a line reaches: it holds another control character (a
// code below 32, or 127). A whole sentence naming the key and the
// character; empty when it cannot.
std::string WhyNotASiteName(const std::string& Key, const std::string& Value);

// Why the output root Root, as the project gives it, names no folder here:
// a drive letter that no drive mapping (the Wine prefix's drives) maps, a
// network (UNC) path, or more bytes than any path the system takes. A whole
// sentence; empty when it names one.
std::string WhyNotAnOutputRoot(const std::string& Root);

// Whether Folder is where a file system is mounted: no rename reaches it,
// so a new site is built inside it instead of beside it.
bool IsMountPoint(const std::string& Folder);

// The lock of one output folder for the whole run: an exclusive lock on the
// file "." + Name + ".lock" in Root, which names the run that holds it. It
// goes with the process, so a killed run leaves no lock behind; a run that
// ends removes the file too.
class TOutputLock {
public:
    // Raises EOwnHandledError naming the run that holds the lock, with
    // OutputDir, when another run has it.
    TOutputLock(const std::string& Root, const std::string& Name, const std::string& OutputDir);
    ~TOutputLock();
    TOutputLock(const TOutputLock&) = delete;
    TOutputLock& operator=(const TOutputLock&) = delete;

private:
    int FFd = -1;
    std::string FPath;
    bool FWroteName = false;  // the holder's name went into the file
};

// The run that holds the lock of the output folder Root/Name now, as its
// lock file names it; empty when no run that lives does. The file is only
// read: a lock tried here would make a run that takes it meanwhile fail.
std::string RunHoldingOutputLock(const std::string& Root, const std::string& Name);

// The message of a run that finds the output folder OutputDir taken by the
// run Holder.
std::string AnotherRunWritingMessage(const std::string& OutputDir, const std::string& Holder);

// Takes an old site's folder (or a folder a run was building) to erase, with
// the output folder it belongs to and the folder as the run moved or found
// it (RetireOldSite); false when it cannot.
using TOldSiteHandOver =
    std::function<bool(const std::string& Folder, const std::string& OutputDir, const TFolderId& Moved)>;

// The folders "." + Name + ".new-XXXXXX" in Root and in the output folder
// Root/Name: new sites being built, or old ones not yet erased, left by runs
// that were killed. Only to be called while holding the lock. Only the
// run's own are taken (StagingFolderOwner): another site that has such a
// name is left as it is, and one that cannot be told is reported. A folder
// that HandOver, when given, takes (true) is left to it to erase; the
// others are erased here (RetireOldSite). Returns what could not be erased.
std::string RemoveStagingLeftovers(const std::string& Root, const std::string& Name,
                                   const TOldSiteHandOver& HandOver = {});

// Whose the folder Folder (found as Found) with a staging folder's name of
// the run Name is, as its files tell: Run when it is being built for that
// site (or for none named, by an earlier version) or its mark names that
// site; Other when they name another site (a project whose name has that
// form has its site there); Unknown when only a mark of an earlier version,
// which names no site, is there. A folder holding neither is Run: erased
// only as far as it is empty (RetireOldSite).
enum class TStagingOwner { Run, Other, Unknown };
TStagingOwner StagingFolderOwner(const std::string& Folder, const std::string& Name, const TFolderId& Found);
// A new, empty staging folder in Folder: the output root, or the output
// folder itself when that is a mount point (the same file system as the
// old site either way, so that the new one never has to be copied).
// Raises EOwnHandledError when it cannot be made.
// With Opened, the folder is also opened there (and refused when what has
// its name is not the folder just made).
// FolderFd, when given, is Folder opened: the folder is made in it, not
// through its path.
std::string MakeStagingFolder(const std::string& Folder, const std::string& Name, TOpenFolder* Opened = nullptr,
                              int FolderFd = -1);
// Puts the site built in Staging in the place of OutputDir and erases the
// old site as its mark lists (RetireOldSite).
void PutStagedSiteInPlace(const std::string& Staging, const std::string& OutputDir);
// The same, but the old site is left to the caller, who erases it with
// RetireOldSite while doing other work: returns its folder, named as a
// leftover that the next run erases if this one is killed first; empty
// when there is none. A staging folder in the root swaps places with the
// output folder in one step; one inside the output folder (a mount point)
// has its entries swapped in one by one. Never copies: raises
// EOwnHandledError, leaving the old site as it was, when it cannot.
// StagingFd, when given, is the staging folder as it was made: a folder
// that has its name but is not that one (a link put there meanwhile) is
// never put in place, and nothing more is done through the output folder's
// name then.
// ParentFd, when given, is the folder that holds Staging, opened: the swap
// is made in it, not through its path. Moved, when given, gets the old
// site's folder as it was moved (for RetireOldSite).
std::string SwapStagedSiteIntoPlace(const std::string& Staging, const std::string& OutputDir, int StagingFd = -1,
                                    int ParentFd = -1, TFolderId* Moved = nullptr);
// The mode and group of Folder (0777 less the umask when it is not there)
// for the new site Staging, which mkdtemp made the owner's alone.
void TakeOverFolderMode(const std::string& Staging, const std::string& Folder, int StagingFd = -1);
// The time past which a removal removes nothing more.
using TRemovalDeadline = std::chrono::steady_clock::time_point;
// Removes a staging folder and everything in it (links are removed, never
// followed). No error when it is gone. A folder in it where a file system
// is mounted stays with all it holds, and so does the staging folder when
// it is one itself: returns their report (MountPointKept), empty when none.
// Past Until, when given, nothing more goes: what is left stays with its
// mark of a folder being built (removed last), a leftover that the next run
// takes for its own and erases.
std::string RemoveStagingFolder(const std::string& Staging, const TRemovalDeadline* Until = nullptr);
// The same for the open folder Fd, the entry Name of the open folder
// ParentFd (removed only while Name is still that folder), shown as Shown.
std::string RemoveFolderWhole(int ParentFd, const char* Name, int Fd, const std::string& Shown,
                              const TRemovalDeadline* Until = nullptr);
// The report of a folder where a file system is mounted, found in a folder
// being erased, kept with all it holds: a line.
std::string MountPointKept(const std::string& Folder);

}  // namespace orl
