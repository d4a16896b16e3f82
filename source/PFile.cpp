#include "source/PFile.h"

#include <sys/stat.h>

#include "foundation/FileLookup.h"
#include "foundation/Virelan.FileUtils.h"
#include "source/AsciiText.h"
#include "source/NotUnitFiles.h"
#include "source/PIncludeFileCache.h"
#include "source/PSourceRun.h"

namespace orl {
namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Paths compared the way the file system of the sources does: delimiters
// unified, ASCII letter case ignored.
bool SamePath(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] == '\\' ? '/' : UpperAscii(a[i]);
        char y = b[i] == '\\' ? '/' : UpperAscii(b[i]);
        if (x != y) return false;
    }
    return true;
}

// Every module asks about the same paths (its include files, each search
// folder for each unit): within a run each path goes to the file system once.
bool SourceFileExists(TIncludeFileCache* Cache, const std::string& Path) {
    return Cache != nullptr ? Cache->SourceFileExists(Path) : FileExists(Path);
}

bool IsDelimiter(char c) { return c == '\\' || c == '/'; }
bool BeginsWithDelimiter(std::string_view p) { return !p.empty() && IsDelimiter(p[0]); }
// A file's name alone: no folder, drive, "." or "..".
bool IsPlainFileName(std::string_view p) {
    return !p.empty() && p != "." && p != ".." && p.find_first_of("\\/:") == std::string_view::npos;
}
bool HasColonDrive(std::string_view p) { return p.size() >= 2 && p[1] == ':'; }

// Relative: empty, or neither rooted nor with a drive letter.
bool IsRelative(std::string_view p) { return p.empty() || (!BeginsWithDelimiter(p) && !HasColonDrive(p)); }

std::string JoinFolder(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (!out.empty() && !IsDelimiter(out.back())) out.push_back('/');
    out.append(name);
    return out;
}

// The text after the first ':' (empty when there is none) / the whole text.
std::string_view AfterDrive(std::string_view p, bool wholeWhenNone) {
    const std::size_t colon = p.find(':');
    if (colon == std::string_view::npos) return wholeWhenNone ? p : std::string_view();
    return p.substr(colon + 1);
}

// Folders whose names differ only in letter case are two, as a unit is
// found in the one of its exact spelling first.
bool SameFolder(std::string_view a, std::string_view b) { return SameFoundPath(a, b); }

// BP7 knows file names of at most eight characters.
std::string CutToEightCharacters(const std::string& path) {
    const std::string folder = ExtractFilePath(path);
    const std::string ext = ExtractFileExt(path);
    std::string name = ExtractFileName(path);
    name = name.substr(0, name.size() - ext.size());
    if (name.size() <= 8) return path;
    return folder + name.substr(0, 8) + ext;
}

// Applies the run's excluded folders and files to a found file.
bool PassesExclusions(const std::string& found, const TStringList* excludedFiles,
                      const TExcludedFolders* excludedDirs, bool& inExcludedFolder) {
    if (excludedDirs != nullptr) {
        const TFolderExclusion e = FolderExclusion(ExtractFileDir(found), *excludedDirs);
        if (e == TFolderExclusion::Excluded) inExcludedFolder = true;
        if (e != TFolderExclusion::None) return false;
    }
    if (excludedFiles != nullptr) {
        const std::string name = ExtractFileName(found);
        for (int i = 0; i < excludedFiles->Count(); ++i)
            if (ascii::SameText(name, excludedFiles->Get(i))) return false;
    }
    return true;
}

}  // namespace

TFolderExclusion FolderExclusion(std::string_view Folder, const TExcludedFolders& Excluded) {
    for (const auto& [entry, withSubFolders] : Excluded)
        if (SameFolder(Folder, entry) || (withSubFolders && IsFoundInFolder(Folder, entry, true)))
            return TFolderExclusion::Excluded;
    const std::string_view folderNoDrive = AfterDrive(Folder, false);
    for (const auto& [entry, withSubFolders] : Excluded) {
        if (entry.size() <= 1) continue;
        const std::string_view entryNoDrive = AfterDrive(entry, true);
        if (SameFolder(folderNoDrive, entryNoDrive) ||
            (withSubFolders && IsFoundInFolder(folderNoDrive, entryNoDrive, true)))
            return TFolderExclusion::ExcludedWithoutDrive;
    }
    return TFolderExclusion::None;
}

bool ResolveSourcePath(std::string& Path, const std::string& BaseFolder, TIncludeFileCache* Cache) {
    const bool fromBase = IsRelative(Path);
    if (fromBase) Path = CombinePath(BaseFolder, Path);
    // A relative name placed in a rooted base folder is that one file: it is
    // not looked for again below the base folder or on its drive, which would
    // only repeat the folder's own path inside itself.
    if (fromBase && BeginsWithDelimiter(Path)) {
        if (!SourceFileExists(Cache, Path)) return false;
        Path = AddDriveToPath(Path);
        return true;
    }
    if (Path.find(':') != std::string::npos || BeginsWithDelimiter(Path)) {
        if (BeginsWithDelimiter(Path)) {
            const bool unc = Path.size() >= 2 && IsDelimiter(Path[1]);
            const std::string candidate =
                (Path.size() < 2 || unc) ? Path : JoinFolder(BaseFolder, std::string_view(Path).substr(1));
            if (SourceFileExists(Cache, candidate)) {
                Path = AddDriveToPath(candidate);
                return true;
            }
            const std::string onDrive = ExtractDrive(BaseFolder) + Path;
            if (SourceFileExists(Cache, onDrive)) {
                Path = onDrive;
                return true;
            }
        }
        if (SourceFileExists(Cache, Path)) {
            Path = AddDriveToPath(Path);
            return true;
        }
    }
    if (!HasDrive(Path) && !Path.empty() && !BeginsWithDelimiter(Path)) {
        const std::string candidate = JoinFolder(BaseFolder, Path);
        if (SourceFileExists(Cache, candidate)) {
            Path = AddDriveToPath(candidate);
            return true;
        }
    }
    return false;
}

namespace {

// Calls Look with each of Dirs in order until it answers true, passing over
// the folders Lacks answers true for: the folders of the run's listings
// (Cache) that lack the file of the folded name Folded.
template <class TLacks, class TLook>
void AlongFolders(const TStringList& Dirs, const TIncludeFileCache*, const std::string&, const TLacks& Lacks,
                  const TLook& Look) {
    for (int i = 0; i < Dirs.Count(); ++i)
        if (!Lacks(Dirs.Get(i)) && Look(Dirs.Get(i))) return;
}

// Along a module's lists the folders that lack a name are noted for the
// lists that share them: a name the units of a program look for in vain is
// not asked about again in each folder named before (N units each in a
// folder of its own, each including a file of none of them).
template <class TLacks, class TLook>
void AlongFolders(const TLayeredFolders& Dirs, const TIncludeFileCache* Cache, const std::string& Folded,
                  const TLacks& Lacks, const TLook& Look) {
    if (Cache != nullptr) {
        Dirs.FindAlong(Cache, Folded, Lacks, Look);
        return;
    }
    for (int i = 0; i < Dirs.Count(); ++i)
        if (!Lacks(Dirs.Get(i)) && Look(Dirs.Get(i))) return;
}

// Along a module's layered lists or a list of its own.
template <class TFolderList>
bool FindFileAlongFolders(const TSourceRun& Run, const std::string& FileName, const std::string& BaseFolder,
                          TFolderList& SearchDirs, const TStringList* ExcludedFiles, std::string& FoundPath,
                          bool PathGiven, bool AddPasExt, bool& InExcludedFolder,
                          const TExcludedFolders* ExcludedSearchDirs, const TNotUnitFiles* NotUnits,
                          const std::string* FirstFolder = nullptr) {
    // A file that is no unit is not there for a unit's search: it looks on.
    const auto taken = [NotUnits](const std::string& Path) { return NotUnits == nullptr || !NotUnits->Holds(Path); };
    FoundPath = FileName;
    InExcludedFolder = false;
    // The run keeps its excluded folders as a string list whose object 1
    // marks "with subfolders".
    TExcludedFolders runExcluded;
    if (ExcludedSearchDirs == nullptr && Run.ExcludedSearchDirs) {
        const TStringList& dirs = Run.ExcludedSearchDirs->SL();
        for (int i = 0; i < dirs.Count(); ++i)
            runExcluded.emplace_back(dirs.Get(i), dirs.GetObject(i) != nullptr);
        ExcludedSearchDirs = &runExcluded;
    }
    TIncludeFileCache* cache = Run.IncludeFiles();
    if (Run.Compiler == TCompilerVersion::BP7) FoundPath = CutToEightCharacters(FoundPath);

    bool found = false;
    if (PathGiven) {
        found = SourceFileExists(cache, FoundPath) && taken(FoundPath);
        if (!found) {
            const std::string below = JoinFolder(BaseFolder, FoundPath);
            if (SourceFileExists(cache, below) && taken(below)) {
                found = true;
                FoundPath = below;
                const std::string folder = ExtractFileDir(below);
                bool listed = false;
                for (int i = 0; i < SearchDirs.Count() && !listed; ++i)
                    listed = SameFolder(SearchDirs.Get(i), folder);
                if (!listed) SearchDirs.Add(folder);
            }
        }
    } else {
        std::string name = FoundPath;
        if (AddPasExt) name += ".pas";
        FoundPath = name;
        if (HasPathDelimiter(name)) {
            std::string p = name;
            if (ResolveSourcePath(p, BaseFolder, cache) && taken(p)) {
                FoundPath = p;
                found = true;
            }
        }
        if (!found && IsRelative(name)) {
            // A plain name is first looked for in the folders' listings.
            const bool plain = cache != nullptr && IsPlainFileName(name);
            const std::string folded = plain ? TListedFolders::FoldedName(name) : std::string();
            const auto lacks = [&](const std::string& Folder) { return plain && cache->FolderLacks(Folder, folded); };
            const auto lookIn = [&](const std::string& Folder) {
                std::string p = name;
                if (ResolveSourcePath(p, Folder, cache) && taken(p)) {
                    FoundPath = p;
                    found = true;
                }
                return found;
            };
            if (FirstFolder != nullptr && !FirstFolder->empty() && !HasPathDelimiter(name) && !lacks(*FirstFolder))
                lookIn(*FirstFolder);
            if (!found) AlongFolders(SearchDirs, plain ? cache : nullptr, folded, lacks, lookIn);
        } else if (!found) {
            std::string p = JoinFolder(BaseFolder, name);
            found = ResolveSourcePath(p, BaseFolder, cache) && taken(p);
            for (int i = 0; i < SearchDirs.Count() && !found; ++i) {
                p = JoinFolder(SearchDirs.Get(i), name);
                found = ResolveSourcePath(p, BaseFolder, cache) && taken(p);
            }
            if (found) FoundPath = p;
        }
    }
    if (!found) return false;
    // The file is named as on disk, not as the name that found it (a unit
    // Foo.WinAPI found as Foo.WinApi.pas): its path and what is named after
    // it follow the file.
    const std::string spelled = cache != nullptr ? cache->SourceFileSpelling(FoundPath)
                                                 : ExtractFileName(FindExistingPath(FoundPath, TPathKind::File));
    if (!spelled.empty() && spelled != ExtractFileName(FoundPath)) FoundPath = ExtractFilePath(FoundPath) + spelled;
    return PassesExclusions(FoundPath, ExcludedFiles, ExcludedSearchDirs, InExcludedFolder);
}

}  // namespace

template <class TFolderList>
bool FindSourceFile(const TSourceRun& Run, const std::string& FileName, const std::string& BaseFolder,
                    TFolderList& SearchDirs, const TStringList* ExcludedFiles, std::string& FoundPath,
                    bool PathGiven, bool AddPasExt, bool& InExcludedFolder,
                    const TExcludedFolders* ExcludedSearchDirs) {
    return FindFileAlongFolders(Run, FileName, BaseFolder, SearchDirs, ExcludedFiles, FoundPath, PathGiven, AddPasExt,
                                InExcludedFolder, ExcludedSearchDirs, nullptr);
}

template <class TFolderList>
bool FindUnitSourceFile(const TSourceRun& Run, const std::string& FileName, const std::string& BaseFolder,
                        TFolderList& SearchDirs, const TStringList* ExcludedFiles, std::string& FoundPath,
                        bool PathGiven, bool AddPasExt, bool& InExcludedFolder) {
    return FindFileAlongFolders(Run, FileName, BaseFolder, SearchDirs, ExcludedFiles, FoundPath, PathGiven, AddPasExt,
                                InExcludedFolder, nullptr, Run.NotUnitFiles.Empty() ? nullptr : &Run.NotUnitFiles);
}

template <class TFolderList>
bool FindIncludeSourceFile(const TSourceRun& Run, const std::string& FileName, const std::string& BaseFolder,
                           const std::string& ModuleFolder, TFolderList& SearchDirs, const TStringList* ExcludedFiles,
                           std::string& FoundPath, bool AddPasExt, bool& InExcludedFolder) {
    return FindFileAlongFolders(Run, FileName, BaseFolder, SearchDirs, ExcludedFiles, FoundPath, false, AddPasExt,
                                InExcludedFolder, nullptr, nullptr, &ModuleFolder);
}

template bool FindSourceFile(const TSourceRun&, const std::string&, const std::string&, TStringList&,
                             const TStringList*, std::string&, bool, bool, bool&, const TExcludedFolders*);
template bool FindSourceFile(const TSourceRun&, const std::string&, const std::string&, TLayeredFolders&,
                             const TStringList*, std::string&, bool, bool, bool&, const TExcludedFolders*);
template bool FindUnitSourceFile(const TSourceRun&, const std::string&, const std::string&, TStringList&,
                                 const TStringList*, std::string&, bool, bool, bool&);
template bool FindUnitSourceFile(const TSourceRun&, const std::string&, const std::string&, TLayeredFolders&,
                                 const TStringList*, std::string&, bool, bool, bool&);
template bool FindIncludeSourceFile(const TSourceRun&, const std::string&, const std::string&, const std::string&,
                                    TStringList&, const TStringList*, std::string&, bool, bool&);
template bool FindIncludeSourceFile(const TSourceRun&, const std::string&, const std::string&, const std::string&,
                                    TLayeredFolders&, const TStringList*, std::string&, bool, bool&);

bool IsIncludeDirectiveAt(std::string_view Text, int Index, int& NamePos) {
    if (Index < 0) return false;
    const auto at = static_cast<std::size_t>(Index);
    if (at <= Text.size() && StartsWithNoCase(Text.substr(at), "I ") && Text.size() >= at + 4) {
        NamePos = Index + 2;
        return true;
    }
    if (at <= Text.size() && StartsWithNoCase(Text.substr(at), "INCLUDE ") && Text.size() >= at + 9) {
        NamePos = Index + 8;
        return true;
    }
    return false;
}

bool SplitIncludeDirective(TCompilerVersion Compiler, std::string_view ModuleName, std::string_view Line,
                           std::string& FileName, std::string& TextBefore, std::string& TextAfter,
                           std::string& Directive) {
    const bool slashComments = Compiler >= TCompilerVersion::D2;
    const std::size_t n = Line.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = Line[i];
        if (c == '\'') {
            const std::size_t close = Line.find('\'', i + 1);
            if (close == std::string_view::npos) return false;
            i = close + 1;
            continue;
        }
        if (c == '/' && i + 1 < n && Line[i + 1] == '/' && slashComments) return false;
        const bool brace = c == '{';
        const bool parenStar = c == '(' && i + 1 < n && Line[i + 1] == '*';
        if (!brace && !parenStar) {
            ++i;
            continue;
        }
        const std::string_view closer = brace ? "}" : "*)";
        const std::size_t bodyStart = i + (brace ? 1 : 2);
        int namePos = 0;
        const bool isInclude = bodyStart < n && Line[bodyStart] == '$' &&
                               IsIncludeDirectiveAt(Line, static_cast<int>(bodyStart + 1), namePos);
        if (!isInclude) {
            const std::size_t close = Line.find(closer, bodyStart);
            if (close == std::string_view::npos) return false;
            i = close + closer.size();
            continue;
        }
        const std::size_t close = Line.find(closer, static_cast<std::size_t>(namePos));
        if (close == std::string_view::npos) return false;
        std::string_view name = TrimView(Line.substr(namePos, close - namePos));
        if (name.empty()) throw EIncludeBroken("$I-directive broken");
        if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') {
            name = name.substr(1, name.size() - 2);
        } else {
            const std::size_t blank = name.find(' ');
            if (blank != std::string_view::npos) name = name.substr(0, blank);
        }
        if (!name.empty() && name.front() == '*')
            FileName = std::string(ModuleName) + std::string(name.substr(1));
        else
            FileName = std::string(name);
        const std::size_t end = close + closer.size();
        TextBefore = std::string(Line.substr(0, i));
        TextAfter = std::string(Line.substr(end));
        Directive = std::string(Line.substr(i, end - i));
        return true;
    }
    return false;
}

namespace {

std::pair<unsigned long long, unsigned long long> FileOnDisk(const std::string& Path) {
    struct stat st {};
    if (::stat(ResolveExistingPath(Path).c_str(), &st) != 0) return {0, 0};
    return {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

}  // namespace

bool SameFileOnDisk(const std::string& A, const std::string& B) {
    const auto a = FileOnDisk(A);
    return a.second != 0 && a == FileOnDisk(B);
}

void TIncludeChain::Enter(const std::string& Path, const std::string& Where) {
    const std::string at = Where.empty() ? std::string() : Where + ": ";
    const auto file = FileOnDisk(Path);
    for (std::size_t i = 0; i < FPaths.size(); ++i) {
        // The file itself when both are known on disk (a.inc and A.INC may
        // be two files); the path otherwise.
        const bool known = file.second != 0 && FFiles[i].second != 0;
        if (known ? FFiles[i] != file : !SamePath(FPaths[i], Path)) continue;
        std::string chain;
        for (const std::string& p : FPaths) chain += p + " -> ";
        throw EOwnHandledError(at + "Include file " + Path + " includes itself: " + chain + Path);
    }
    if (Depth() >= kMaxDepth)
        throw EOwnHandledError(at + "Include files nested more than " + std::to_string(kMaxDepth - 1) +
                               " deep: " + Path);
    if (FFilesRead >= kMaxFiles)
        throw EOwnHandledError(at + "More than " + std::to_string(kMaxFiles) + " include files read for " +
                               FPaths.front() + ": " + Path);
    ++FFilesRead;
    FPaths.push_back(Path);
    FFiles.push_back(file);
}

void TIncludeChain::Leave() {
    if (FPaths.empty()) return;
    FPaths.pop_back();
    FFiles.pop_back();
}

}  // namespace orl
