#pragma once
// File and path routines of the engine: loading text files with retries,
// deleting and copying files, and the path tests and arithmetic used to
// resolve search folders, include paths and project paths. Every routine that
// touches the file system accepts Windows paths and finds files with letter
// case ignored (FileLookup.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Exceptions.h"
#include "foundation/FileErrors.h"
#include "foundation/FileLookup.h"
#include "foundation/TextEncoding.h"
#include "foundation/WindowsPath.h"

namespace orl {

class TStringList;
class TAutoStringList;

// Loading -----------------------------------------------------------------

// The largest file read whole: the run's readers hold a text's length in an
// int (the XML reader, the counts of lines), so a larger unit, include,
// form or project file is more than a run can take.
constexpr std::uint64_t kLargestReadFile = 2147483647;
// Why a file of Size bytes is not read: "File too large: N bytes, M at most".
std::string TooLargeToRead(std::uint64_t Size);

// The whole content of a file. Raises EFOpenError (or EFileError when it
// cannot be read to its end), and EFileError with the error EFBIG, before
// anything is read, when the file is larger than kLargestReadFile.
std::string ReadFileBytes(const std::string& fileName);
// Raises the EFOpenError a read of fileName would (the same words) when it
// names an existing entry, links followed, that is neither a regular file
// nor a folder: a device, a pipe or a socket. Nothing for any other path.
void CheckNotASpecialFile(const std::string& fileName);

// Creates or replaces a file of the user's (a project, the settings) with
// `bytes` as a site's files are written: into a new file beside it, on the
// disk before it is renamed over the old one, so that a write that fails (a
// full disk) leaves the old file whole and raises EFileError. The file
// keeps its mode (and its group where its owner may give it); one its user
// may not write, a folder, a pipe or a device is refused (EFCreateError),
// as is a symbolic link, unless it leads to a file of the same extension
// (a project's link to another project), which is then the file replaced:
// nothing is written through a link to a file of another kind. A file
// linked under other names too (a hard link) is replaced under this one.
void WriteFileBytes(const std::string& fileName, std::string_view bytes);
// The path WriteFileBytes writes for fileName: the name found as files are
// found (an exact spelling first, letter case ignored where none is), or
// the file its link leads to. Raises the EFCreateError WriteFileBytes
// would for a name it refuses.
std::string UserFileWrittenAs(const std::string& fileName);

// Writes `bytes` into a new file beside fileName and puts it in that name's
// place in one step: a symbolic link of that name is replaced, never written
// through, a file linked to others (a hard link) is not written over, and a
// reader never sees half a file. The file gets the mode the umask gives.
// Raises EFCreateError (or EFileError when it cannot be written).
void ReplaceFileBytes(const std::string& fileName, std::string_view bytes);

// ReplaceFileBytes under exactly the name given: a file whose name differs
// only in letter case is another file, and stays as it is.
void ReplaceFileBytesExact(const std::string& fileName, std::string_view bytes);
// The same for the file `name` (no folder part) of the open folder dirFd:
// the folder it lands in is the one opened, whatever its path is meanwhile
// (moved, or swapped for a link). shownPath names it in errors.
void ReplaceFileBytesAt(int dirFd, const std::string& name, std::string_view bytes, const std::string& shownPath);

// The process's file mode creation mask.
unsigned CurrentUmask();

// The lines of a text file as UTF-8, the encoding taken from its byte-order
// mark (Windows-1252 when there is none) and stored in `encoding` when given.
// One try; raises EFileError or EEncodingError.
std::vector<std::string> LoadStringsFromFile(const std::string& fileName, TTextEncoding* encoding = nullptr);

// LoadStringsFromFile with up to three tries 30 ms apart (a file another
// program still holds). After the third failure an encoding error becomes an
// Exception "An encoding error occurred in <file> at row <n>. Please check
// the file for any invalid characters." (the row of the first bytes that are
// not UTF-8, left out when it cannot be told); any other error is raised
// again unchanged.
std::vector<std::string> LoadStringsFromFileRetrying(const std::string& fileName,
                                                     TTextEncoding* encoding = nullptr);

// The same into a string list: its lines and its encoding.
void LoadStringsFromFileRetrying(const std::string& fileName, TStringList& list);
// The whole text of a file as UTF-8 (decoded as LoadStringsFromFile does), with
// the same tries and the same message for an encoding error.
std::string LoadTextFromFileRetrying(const std::string& fileName, TTextEncoding* encoding = nullptr);

// ReadFileBytes with the same three tries; the last error is raised again.
std::string LoadStreamFromFileRetrying(const std::string& fileName);

// Writes the lines, each followed by CR LF, in `encoding` (with its byte-order
// mark when `writeBom`), creating or replacing the file as WriteFileBytes
// does. Raises EFileError.
void SaveStringsToFile(const std::string& fileName, const std::vector<std::string>& lines,
                       TTextEncoding encoding, bool writeBom = true);

// Deleting and copying -----------------------------------------------------

// Deletes the file when it exists; a failing delete is ignored.
void DeleteFileIfExists(const std::string& fileName);

// Deletes every file of `folder` and its subfolders except those whose
// extension (".chm") equals a non-empty keepExt1 or keepExt2 (letter case
// ignored), and removes each subfolder that has become empty. Names beginning
// with "." are left alone; symbolic links are deleted as links and never
// followed. Refuses (Exception) an empty path, the root, the home folder and
// any folder that holds the home folder. Failing deletes are ignored.
// `stopped`, when given, is asked before each file and ends the deleting
// early (what is left stays) once it answers true.
void DeleteFolderFiles(const std::string& folder, const std::string& keepExt1, const std::string& keepExt2,
                       const std::function<bool()>& stopped = {});

// Copies `source` to `dest` in chunks of 1 MB, replacing `dest` as
// ReplaceFileBytes does. Raises EFileError; `dest` then stays as it was.
void CopyFileByStream(const std::string& source, const std::string& dest);

// CopyFileByStream under exactly the name `dest` (ReplaceFileBytesExact).
void CopyFileExact(const std::string& source, const std::string& dest);
// Deletes the file of exactly that name when it is there; a failing delete
// is ignored.
void DeleteFileExact(const std::string& fileName);

// Path tests and arithmetic -----------------------------------------------

// The file name without folder and without its last extension; "" for a name
// that begins with its only full stop.
std::string ExtractFileNameWithoutExt(std::string_view path);

// Whether `s` contains a folder delimiter ("\" or "/").
bool HasPathDelimiter(std::string_view s);

// `path` with the current folder's drive in front when it has none (Linux
// folders have no drive, so a path without one stays as it is).
std::string AddDriveToPath(std::string_view path);

// Whether `path` (its folder, or itself when `pathIsFolder`) is `folder` or,
// with `alsoSubFolders`, lies below it; texts compared with ASCII letter case
// ignored and delimiters unified. False for an empty folder.
bool IsFileInFolder(std::string_view path, std::string_view folder, bool alsoSubFolders, bool pathIsFolder);

// The ";"-separated list with every non-empty relative item replaced by
// CombinePath(base, item); order, absolute items and empty items stay.
std::string ExpandRelativePaths(std::string_view base, std::string_view list);
void ExpandRelativePathList(std::string_view base, std::vector<std::string>& list);
// The ";"-separated list of folders with its items trimmed and repeats
// dropped, order kept: an item is a repeat of one before of the same text,
// or of one that differs only in letter case and is the same folder as
// found (SameFoundPath; relative items taken from base). "lib;Lib" with
// both folders there stays as it is.
std::string RemoveDuplicatePaths(std::string_view base, std::string_view list);
void ExpandRelativePathList(std::string_view base, TStringList& list);
void ExpandRelativePathList(std::string_view base, const std::shared_ptr<TAutoStringList>& list);

}  // namespace orl
