#pragma once
// Locating source, include, resource and form files along a module's search
// folders, and recognising and cutting out include directives.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/StringList.h"
#include "source/PGlobals.h"

namespace orl {

// Completes Path against BaseFolder (a relative path is joined to it; a path
// rooted without drive is tried below BaseFolder first) and tells whether
// the file exists. Windows delimiters and any letter case are accepted.
bool ResolveSourcePath(std::string& Path, const std::string& BaseFolder);

// Locates a unit, include, resource or form file. SearchDirs is the module's
// search-folder list (its first entry the main file's folder) and may grow:
// with PathGiven, a file found below BaseFolder adds its folder. AddPasExt
// appends ".pas". For BP7 a file name is cut to eight characters.
// A found file is refused when its folder is one of the excluded search
// folders (each with a flag for its subfolders; by default the run's
// ExcludedSearchDirs): then InExcludedFolder is true, unless the folders
// matched only with drives set aside. A file named in ExcludedFiles is
// refused with InExcludedFolder false. FoundPath is the path found, or the
// last form of the name.
using TExcludedFolders = std::vector<std::pair<std::string, bool>>;
bool FindSourceFile(const std::string& FileName, const std::string& BaseFolder, TStringList& SearchDirs,
                    const TStringList* ExcludedFiles, std::string& FoundPath, bool PathGiven,
                    bool AddPasExt, bool& InExcludedFolder,
                    const TExcludedFolders* ExcludedSearchDirs = nullptr);

// Whether Text holds an include directive's text at Index (0-based): "I" and
// a blank followed by at least two characters (NamePos = Index + 2), or
// "INCLUDE" and a blank followed by at least one (NamePos = Index + 8);
// letters in any case.
bool IsIncludeDirectiveAt(std::string_view Text, int Index, int& NamePos);

// Finds the first include directive of a line outside string literals (and,
// from D2 on, outside a line comment). FileName has its quotes removed or is
// cut at its first blank; a leading '*' stands for ModuleName. TextBefore and
// TextAfter are the line around the directive, Directive its own text.
// Raises EIncludeBroken when the directive names no file.
bool SplitIncludeDirective(std::string_view ModuleName, std::string_view Line, std::string& FileName,
                           std::string& TextBefore, std::string& TextAfter, std::string& Directive);

// The chain of include files being expanded for one module. Entering a file
// that is already open further up the chain (A includes B includes A) or
// nesting deeper than kMaxDepth raises EOwnHandledError naming the chain, so
// an include cycle ends with a clear error instead of exhausting the stack.
class TIncludeChain {
public:
    static constexpr int kMaxDepth = 64;

    void Enter(const std::string& Path);
    void Leave();
    int Depth() const { return static_cast<int>(FPaths.size()); }

private:
    std::vector<std::string> FPaths;
};

}  // namespace orl
