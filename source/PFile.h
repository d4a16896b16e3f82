#pragma once
// Locating source, include, resource and form files along a module's search
// folders, and recognising and cutting out include directives.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/LayeredFolders.h"
#include "foundation/StringList.h"
#include "source/PGlobals.h"
#include "source/Virelan.DelphiUtils.h"

namespace orl {

class TIncludeFileCache;
class TSourceRun;

// Completes Path against BaseFolder (a relative path is joined to it; a path
// rooted without drive is tried below BaseFolder first) and tells whether
// the file exists (asking the run's Cache when given). Windows delimiters and
// any letter case are accepted.
bool ResolveSourcePath(std::string& Path, const std::string& BaseFolder, TIncludeFileCache* Cache = nullptr);

// Locates a unit, include, resource or form file for Run (its target, include
// cache and excluded search folders). SearchDirs is the module's
// search-folder list (its first entry the main file's folder) and may grow:
// with PathGiven, a file found below BaseFolder adds its folder. AddPasExt
// appends ".pas". For BP7 a file name is cut to eight characters.
// A found file is refused when its folder is one of the excluded search
// folders (each with a flag for its subfolders; by default the run's
// ExcludedSearchDirs; folders compared as SameFoundPath compares them, so
// that "test" never stands for "Test" beside it): then InExcludedFolder is true, unless the folders
// matched only with drives set aside. A file named in ExcludedFiles is
// refused with InExcludedFolder false. FoundPath is the path found, or the
// last form of the name.
using TExcludedFolders = std::vector<std::pair<std::string, bool>>;

// Whether Folder is one of Excluded (or lies below one whose subfolders
// count too): with its drive, or only with drives set aside.
enum class TFolderExclusion { None, Excluded, ExcludedWithoutDrive };
TFolderExclusion FolderExclusion(std::string_view Folder, const TExcludedFolders& Excluded);

// Each search goes along a list of its own (TStringList) or a module's
// layered lists (TLayeredFolders).
template <class TFolderList>
bool FindSourceFile(const TSourceRun& Run, const std::string& FileName, const std::string& BaseFolder,
                    TFolderList& SearchDirs, const TStringList* ExcludedFiles, std::string& FoundPath,
                    bool PathGiven, bool AddPasExt, bool& InExcludedFolder,
                    const TExcludedFolders* ExcludedSearchDirs = nullptr);
// FindSourceFile for the source of a used unit: a file the run holds as no
// unit (Run.NotUnitFiles) is passed over as if it were not there, and the
// search goes on.
template <class TFolderList>
bool FindUnitSourceFile(const TSourceRun& Run, const std::string& FileName, const std::string& BaseFolder,
                        TFolderList& SearchDirs, const TStringList* ExcludedFiles, std::string& FoundPath,
                        bool PathGiven, bool AddPasExt, bool& InExcludedFolder);
// FindSourceFile for an include file: a name without a folder is looked for
// in ModuleFolder (the folder of the unit or program being read) before the
// search folders, as the compiler looks for it, so that a unit's own
// Defs.inc is not taken from another folder of the search that holds one.
template <class TFolderList>
bool FindIncludeSourceFile(const TSourceRun& Run, const std::string& FileName, const std::string& BaseFolder,
                           const std::string& ModuleFolder, TFolderList& SearchDirs, const TStringList* ExcludedFiles,
                           std::string& FoundPath, bool AddPasExt, bool& InExcludedFolder);

// Whether Text holds an include directive's text at Index (0-based): "I" and
// a blank followed by at least two characters (NamePos = Index + 2), or
// "INCLUDE" and a blank followed by at least one (NamePos = Index + 8);
// letters in any case.
bool IsIncludeDirectiveAt(std::string_view Text, int Index, int& NamePos);

// Finds the first include directive of a line outside string literals (and,
// for Compiler D2 and later, outside a line comment). FileName has its quotes
// removed or is cut at its first blank; a leading '*' stands for ModuleName.
// TextBefore and TextAfter are the line around the directive, Directive its
// own text.
// Raises EIncludeBroken when the directive names no file.
bool SplitIncludeDirective(TCompilerVersion Compiler, std::string_view ModuleName, std::string_view Line,
                           std::string& FileName, std::string& TextBefore, std::string& TextAfter,
                           std::string& Directive);

// Whether two paths name one file on disk (a link to it, a hard link, a name
// in another case): the same device and inode. False when either is not there.
bool SameFileOnDisk(const std::string& A, const std::string& B);

// The chain of include files being expanded for one module. Entering a file
// that is already open further up the chain (A includes A, or A includes B
// includes A), nesting deeper than kMaxDepth, or reading more than kMaxFiles
// files for the module raises EOwnHandledError naming the files, so that no
// input makes the expansion exhaust the stack or run without end (a file
// including the next one twice, 30 deep, is a billion inclusions).
class TIncludeChain {
public:
    // Files open at once: the module's own and 15 include files inside one
    // another (real code nests fewer than 8).
    static constexpr int kMaxDepth = 16;
    // Files read for one module, each inclusion counted.
    static constexpr int kMaxFiles = 10000;

    // Where, put before the message, says where Path is included ("$I-directive
    // broken at line 3 in /src/a.inc"); empty for the module's own file.
    void Enter(const std::string& Path, const std::string& Where = std::string());
    void Leave();
    int Depth() const { return static_cast<int>(FPaths.size()); }

private:
    std::vector<std::string> FPaths;
    // Device and inode of each (0, 0 when it could not be asked): a file
    // entered again through a link is the file open already.
    std::vector<std::pair<unsigned long long, unsigned long long>> FFiles;
    int FFilesRead = 0;
};

}  // namespace orl
