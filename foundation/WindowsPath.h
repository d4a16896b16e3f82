#pragma once
// Windows path semantics on Linux. Projects carry Windows paths: both "\" and
// "/" separate folders, "C:" drive letters and "\\server\share" UNC names are
// understood, and letter case is not significant (ASCII folding). Paths this
// unit builds use "/" so that they can be handed to the file system; drive
// letters are mapped to Linux folders only by ToNativePath. There is no
// length limit.

#include <string>
#include <string_view>

namespace orl {

bool IsPathDelimiter(char c);  // "\" or "/"

// `path` with every "\" turned into "/".
std::string UnifyPathDelimiters(std::string_view path);

// A drive letter with its colon at the start ("C:").
bool HasDriveLetter(std::string_view path);
// Two delimiters followed by a server name ("\\server\share").
bool IsUncPath(std::string_view path);
// The drive part: "C:" or "//server/share"; empty when there is none.
std::string ExtractDrive(std::string_view path);
// Whether `path` has a drive part (a drive letter or a UNC server and share).
bool HasDrive(std::string_view path);

// False for an empty path, a path that begins with a delimiter and a path with
// a drive letter; true otherwise.
bool IsRelativePath(std::string_view path);

std::string IncludeTrailingPathDelimiter(std::string_view path);  // adds "/" when missing
std::string ExcludeTrailingPathDelimiter(std::string_view path);  // keeps a lone root

// `path` with "/" separators, doubled separators, "." segments and ".."
// segments resolved; ".." never climbs above a root or drive; leading ".." of
// a relative path stay. A trailing delimiter stays.
std::string CanonicalizePath(std::string_view path);

// `rel` joined to `base` and canonicalised. An empty `base` or an absolute
// `rel` gives `rel` canonicalised alone (never a path rooted by accident).
std::string CombinePath(std::string_view base, std::string_view rel);

// Parts of a path, split at the last "\", "/" or drive colon; the texts keep
// their own delimiters.
std::string ExtractFilePath(std::string_view path);  // folder with its trailing delimiter
std::string ExtractFileDir(std::string_view path);   // folder without it
std::string ExtractFileName(std::string_view path);
std::string ExtractFileExt(std::string_view path);   // with its full stop; empty when none
std::string ChangeFileExt(std::string_view path, std::string_view ext);

// Whether two paths name the same text, delimiters unified and ASCII letter
// case ignored (no file system access).
bool SameFileName(std::string_view a, std::string_view b);

// The Linux path of `path`: delimiters become "/" and a drive letter is
// replaced by the folder it is mapped to (SetDriveRoot, else the Wine
// prefix's dosdevices link of that drive, else the file system root). A
// path with a drive letter is canonicalised first: its ".." never climbs
// above the drive's folder.
std::string ToNativePath(std::string_view path);

// Whether `path` begins with a drive letter that is mapped to a Linux folder
// (SetDriveRoot or the Wine prefix's drives); an unmapped one reaches the
// file system root.
bool IsDriveMapped(std::string_view path);

// Maps drive `letter` to a Linux folder; an empty folder removes the mapping.
void SetDriveRoot(char letter, const std::string& folder);

}  // namespace orl
