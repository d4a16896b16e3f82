#pragma once
// The mark of a site: the file "_Ortolane.site" in a site's folder, which
// names the program and the site and lists, one relative path a line, every file and
// folder that its runs made there (each file followed by a line of its size
// and time, see ReadSiteMark). A run erases only what the mark lists,
// and writes only into a folder that holds a mark or is empty: a folder of
// someone else's (the desktop, sources, a site of an earlier version) is
// never taken for a site. Every path here is a native path.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>
#include <sys/types.h>

#include "project/FolderAt.h"
#include "project/FolderState.h"

namespace orl {

inline constexpr const char* kSiteMarkName = "_Ortolane.site";

// The file in a folder that a run is building a new site in: only such a
// folder is erased whole after a kill, never one that merely has the name
// of one, nor one whose file someone else made.
inline constexpr const char* kBuildingMarkName = "_Ortolane.building";
// Puts that file into Folder, naming the site it is built for (Site, the
// output folder's name); false when it cannot.
bool MarkAsBuilding(const std::string& Folder, const std::string& Site = {});

// The journal of a new site going in place entry by entry (SwapJournal.h):
// in the output folder only while that lasts, never one of the site's files.
inline constexpr const char* kSwapJournalName = "_Ortolane.swap";

// Whether Name has the form of a staging folder's name (".<name>.new-XXXXXX").
bool IsStagingName(const std::string& Name);

// The site a mark, or the file of a folder being built, names: the output
// folder's name of the runs that made it. Named is false for a file of an
// earlier version, which names none.
struct TNamedSite {
    bool Named = false;
    std::string Site;
};
// The site the mark of the open folder Fd names; nothing when Fd holds no
// mark of this program's (none, or none that is a plain file).
std::optional<TNamedSite> MarkedSiteAt(int Fd);
// The same for the file that marks Fd as being built (kBuildingMarkName);
// nothing when there is none of its user's.
std::optional<TNamedSite> BuildingSiteAt(int Fd);

// Relative paths with "/" between the parts; a folder's ends with "/".
using TSitePaths = std::set<std::string>;

enum class TSiteMarkState { None, Valid, Damaged };

// The largest mark read: a site of a million files has one of some ten
// megabytes, and a forged one must not take the memory or the time of a run.
inline constexpr size_t kMaxSiteMarkBytes = 16u << 20;

// Reads the mark of Folder into Paths (only paths that stay inside the
// folder are taken). The mark holds each file's size and time as the run
// left it: a file there with another is not the run's any more (written
// since by someone else, or the mark is a copy of another site's), and is
// left out of Paths. A mark that is no plain file (a link, a FIFO, a
// folder), or larger than kMaxSiteMarkBytes, is Damaged, and Why, when
// given, then says what it is ("is a symbolic link").
TSiteMarkState ReadSiteMark(const std::string& Folder, TSitePaths& Paths, std::string* Why = nullptr);
// Whether Folder holds a mark, and whether it is readable, without looking
// at the files it lists.
TSiteMarkState SiteMarkState(const std::string& Folder);
// Writes the mark of Folder, replacing the last one in one step (never
// through a link), with each file's size and time as they are now: Paths
// are the run's own. Without Stamped, the paths alone (see below). The mark
// names Site, the site's name (its output folder's), or without one the
// site the mark there names. Raises EFileError.
void WriteSiteMark(const std::string& Folder, const TSitePaths& Paths, bool Stamped = true,
                   const std::string& Site = {});
// Before a run rewrites the files of the site in Folder in place: what the
// mark lists that is the run's stays listed by its path alone until the run
// records its files, so that a run killed meanwhile, which leaves files of
// the program's no longer as the mark says, leaves them the program's.
// Raises EFileError. Site as for WriteSiteMark.
void ListByNameWhileRewritten(const std::string& Folder, const std::string& Site = {});
// The same for the one file Rel the mark lists, and, once it is rewritten,
// its stamp as it is then, every other line of the mark as it was: for a
// run that rewrites only that file (a stopped run's status report in the
// old site), which so looks at no other file of the site. False, and
// nothing changed, when the mark is not valid or does not list Rel.
bool ListFileByNameWhileRewritten(const std::string& Folder, const std::string& Rel, const std::string& Site = {});
bool RestampSiteFile(const std::string& Folder, const std::string& Rel, const std::string& Site = {});

// Why a run must not write into the existing folder Folder, as the end of a
// sentence; empty when it may (it is empty or holds a valid mark). Raises
// EOwnHandledError when the system has no descriptor to open its mark with.
std::string WhyNotASiteFolder(const std::string& Folder);

// What a folder holds, to tell afterwards what a run made there.
TFolderState TakeFolderState(const std::string& Folder);
// The same with the stamps of the files Stamped names at Folder's top only:
// every other entry says only whether it is a folder, as the listing gives
// it (no call to the file system for each of a site's files). Enough for
// RecordSiteFiles with Written, and for ChangedSince of the files named.
TFolderState TakeFolderState(const std::string& Folder, const std::vector<std::string>& Stamped);

// Whether the file Rel of Folder is there and new or changed since Before
// was taken.
bool ChangedSince(const TFolderState& Before, const std::string& Folder, const std::string& Rel);

// Adds to the mark of Folder what the run made or rewrote there, and drops
// what is no longer there. Without Written, all that is new or changed since
// Before was taken (new folders, new or changed files) is the run's: for a
// folder only the run writes into. With it, only the files it lists that are
// there now, and the new folders that hold them: a file that someone else
// adds meanwhile is never taken for the run's. Raises EFileError when the
// mark cannot be written. Site as for WriteSiteMark.
void RecordSiteFiles(const std::string& Folder, const TFolderState& Before, const TSitePaths* Written = nullptr,
                     const std::string& Site = {});

// Erases what the mark of Folder lists, and the mark, never following a
// link; a listed folder is removed once empty. Files that Keep, when given,
// keeps stay, and so does the mark then, listing what is left. Returns what
// could not be erased, one "path: reason" a line (empty when all went). A
// folder without a valid mark is left as it is.
std::string EraseMarkedFiles(const std::string& Folder, const std::function<bool(const std::string&)>& Keep = {});

// An old site that a new one replaced, Folder (in the output root or in
// the output folder OutputDir), is erased as its mark lists; what it holds
// besides (files a user added to the site) goes back into OutputDir. A
// folder that a run was building (MarkAsBuilding) is erased whole; one
// with neither mark is left as it is (only removed when empty). Whatever
// cannot be erased stays, with its mark, for the next run to try again;
// what cannot go back (the new site has that name) stays in a folder
// "<name>.kept-XXXXXX" of the output root. Returns what went wrong, for
// the user (empty when nothing did). Moved, when given, is the folder as
// the run moved it there: another folder of that name is left as it is.
std::string RetireOldSite(const std::string& Folder, const std::string& OutputDir, const TFolderId& Moved = {});

// What the erases of old sites could not do (the reports of RetireOldSite,
// EraseMarkedFiles …), for the user in one block: the line "Not all of the
// old site could be erased (the next run tries again):" and under it each
// distinct line of Reports once, in their order, Indent before each, every
// line ended by a line break. Empty when Reports hold no line: the header
// never stands alone.
std::string OldSiteEraseReport(const std::vector<std::string>& Reports, const std::string& Indent);

}  // namespace orl
