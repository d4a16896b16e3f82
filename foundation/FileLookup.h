#pragma once
// Finding existing files and folders the way Windows does on a case-sensitive
// file system: every path component is matched with letter case ignored
// (letters beyond ASCII too), Windows delimiters and drive letters are accepted (see
// WindowsPath.h). An exact match always wins; among several spellings that
// differ only in case, the first in byte order is taken.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orl {

enum class TPathKind { Any, File, Directory };

// The Linux path under which `path` exists, spelled as on disk; empty when
// nothing of the asked kind exists there. A relative path is taken from the
// current folder and stays relative.
std::string FindExistingPath(std::string_view path, TPathKind kind = TPathKind::Any);

// Whether a file (anything but a folder) / a folder exists at `path`, letter
// case ignored.
bool FileExists(std::string_view path);
bool DirectoryExists(std::string_view path);

// FileExists for many names looked for in a few folders, as one run looks
// for units and include files in its search folders: each folder is listed
// once, on the first question about it, and the answers are those of
// FileExists at that moment. A name missing from every folder then costs no
// call to the file system. For one run or one thread at a time; a folder
// that changes afterwards is not seen changed.
class TListedFolders {
public:
    enum class TEntryKind : unsigned char { None, File, Directory };
    struct TFolder {
        bool Listed = false;  // listed; else the full lookup answers
        std::unordered_map<std::string, TEntryKind> Entries;  // the names as on disk
        std::unordered_map<std::string, std::string> Folded;  // first spelling in byte order
    };

    bool FileExists(std::string_view path);
    // The name of the file at `path` as spelled on disk (the file FileExists
    // finds); empty when there is none.
    std::string FileSpelling(std::string_view path);

    // The listed folder FileSpelling looks in for `path` (listing it when
    // first asked); nullptr when it asks the file system instead. Stays valid
    // as long as this object.
    const TFolder* ListedFolderOf(std::string_view path);
    // The key of a name in a folder's Folded names.
    static std::string FoldedName(std::string_view name);
    // Whether FileSpelling of a name with that key in the listed folder is
    // empty for certain: the folder has no entry of that name in any case.
    static bool Lacks(const TFolder& folder, const std::string& foldedName) {
        return folder.Folded.find(foldedName) == folder.Folded.end();
    }

private:
    const TFolder& FolderOf(const std::string& folder);

    std::unordered_map<std::string, TFolder> FFolders;
};

// The path to hand to the file system: the existing spelling when one is
// found, else the native form of `path` (so that an error names it).
std::string ResolveExistingPath(std::string_view path);

// Whether two paths name one file or folder as the lookups above find it:
// the same text (delimiters unified, a trailing one aside), or texts that
// differ only in ASCII letter case and lead to the same entry, an exact
// spelling first. Folders "lib" and "Lib" that are both there are two; a
// path that leads nowhere is only its own text. Nothing is resolved for
// texts that differ otherwise (a link is not followed to compare).
bool SameFoundPath(std::string_view a, std::string_view b);
// Whether the folder `path` is `folder` or, with alsoSubFolders, lies below
// it, the folders compared as SameFoundPath compares them.
bool IsFoundInFolder(std::string_view path, std::string_view folder, bool alsoSubFolders);

// Folders held as SameFoundPath compares them, found by a lookup of their
// text with ASCII letter case folded rather than by a comparison with each
// (a list of thousands of search folders, asked for each unit).
class TFoundFolderSet {
public:
    void Add(std::string_view folder);
    // Whether SameFoundPath holds between folder and one of those added.
    bool Holds(std::string_view folder) const;
    // The places of the folders added that SameFoundPath holds between
    // folder and, in the order of Add (a text added again keeps its first
    // place), lowest first.
    std::vector<std::size_t> Places(std::string_view folder) const;

private:
    struct THeld {
        std::string Folder;  // as given
        std::size_t Place;
    };
    // The folders added by their folded text.
    std::unordered_map<std::string, std::vector<THeld>> FByFolded;
    std::size_t FAdded = 0;
};

}  // namespace orl

namespace orl {

// The path under which a file is to be created or replaced: an existing file
// of any spelling, else the file's name inside its existing folder of any
// spelling, else the native form of `path`.
std::string ResolvePathForWriting(std::string_view path);

}  // namespace orl
