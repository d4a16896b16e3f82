#pragma once
// The paths a site's mark lists, and the steps that remove or move what they
// name, each from an open folder without following a link on the way. For
// the files of the site mark only.

#include <cstddef>
#include <string>
#include <vector>

#include "project/SiteMark.h"

namespace orl {

class TFileReleasers;

namespace site_mark {

// The parts of a relative path that stays inside its folder; empty when it
// would leave it or names nothing.
std::vector<std::string> SafeParts(const std::string& Path);
// The folder of Parts (all but the last) below RootFd, opened without
// following a link on the way; -1 when it cannot be. A folder on the way
// where a file system is mounted is never gone into: -1 with EXDEV, and
// Mounted, when given, the number of parts up to it.
int OpenParent(int RootFd, const std::vector<std::string>& Parts, size_t* Mounted = nullptr);
// Parts' first Count joined with "/".
std::string JoinParts(const std::vector<std::string>& Parts, size_t Count);
// The owner may write into the folder Fd.
void LetOwnerWrite(int Fd);
std::string Reason(int Error);
// Removes Name of the open folder Dir (a folder only when empty); 0 or the
// error. A file goes through Releasers when given.
int RemoveEntryIn(int Dir, const char* Name, bool Folder, TFileReleasers* Releasers = nullptr);
// What OpenParent's failure means for removing an entry below it.
int ParentError(int Error);
// Removes the entry Parts below RootFd (a folder only when empty); 0 or
// the error (EXDEV: a file system is mounted on the way, at the first
// Mounted parts).
int RemoveEntry(int RootFd, const std::vector<std::string>& Parts, bool Folder, size_t* Mounted = nullptr);
std::string Basename(const std::string& Path);
// Rel is the file a write of the program left beside one of its own files
// when it was killed before renaming it into place.
bool IsLeftoverOfAWrite(const std::string& Rel, const TSitePaths& Listed);
// Moves what the folder OldFd (Old/Rel) holds that the mark does not list
// into NewFd (New/Rel); mounted folders stay, named in Mounts.
void MoveBackAt(int OldFd, int NewFd, const std::string& Rel, const TSitePaths& Listed, const TSitePaths& Made,
                std::vector<std::string>& Mounts);

}  // namespace site_mark
}  // namespace orl
