#pragma once
// A library documented from its folder: every unit found in the folder and
// its subfolders, as if one program used them all. That program is written
// into the user's cache, never into the library's folder, and the project
// is named after the folder.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace orl {

class TUnitTwins;

struct TLibraryUnit {
    std::string Name;          // as the file names it
    std::string Path;          // full
    std::string RelativePath;  // from the library folder, with "/"
};

struct TLibraryFolder {
    std::string Folder;  // full, without a trailing delimiter
    // The project's: the folder's own name, or the name of the folder above
    // for a folder named "Source", "Sources", "src" or "lib" (letter case
    // aside), so that libraries documented through their sources' folders
    // keep apart.
    std::string Name;
    // By relative path (letter case aside, then as spelled): the first of
    // two units of one name is the one documented.
    std::vector<TLibraryUnit> Units;
    // The ".pas" files passed over: a file whose name is no unit name, one
    // that is no unit. Each names the file.
    std::vector<std::string> Warnings;
    // The units of a name met again after the first by path, each with the
    // unit of Units it stands behind (by its index), in path order: the one
    // documented where that unit is left out (TwinWarnings names the others).
    struct TTwin {
        std::size_t Unit;
        TLibraryUnit File;
    };
    std::vector<TTwin> Twins;
    // The full paths of the ".pas" files passed over as no units (not a
    // unit, no unit name): the run of the library never takes one for the
    // source of a unit it uses, and looks further (the run's NotUnitFiles).
    std::vector<std::string> NotUnits;
};

// The units of Folder (".pas" in any letter case) and of its subfolders;
// folders whose names begin with "." and links to folders are passed over,
// and so are programs and packages (".dpr", ".dpk") and ".pas" files whose
// first word is not "unit" (include files: named in Warnings). Raises
// EOwnHandledError when the folder cannot be read or holds no unit, and
// when it holds more than MaxEntries files and folders (a home folder or the
// root given by mistake is not read to its end). A subfolder that is gone
// by the time it is read, or that may not be read, is passed over and named
// in Warnings; any other failure to read one (out of descriptors, an error
// of the disk) raises EOwnHandledError naming it and why. BeforeReading,
// for tests, is called with each folder's path just before it is read.
constexpr std::size_t kLibraryFolderMaxEntries = 200000;
TLibraryFolder ScanLibraryFolder(const std::string& Folder, std::size_t MaxEntries = kLibraryFolderMaxEntries,
                                 const std::function<void(const std::string&)>& BeforeReading = {});

// The program that uses every unit, each with its file.
std::string LibraryMainText(const TLibraryFolder& Library);
// "Unit Dup found twice, passed over: b/Dup.pas (documented: a/Dup.pas)":
// one line for each twin, naming the unit documented in its place.
std::vector<std::string> TwinWarnings(const TLibraryFolder& Library);
// Where the unit of Library whose file is Path has a twin, the first takes
// its place (its file read in the unit's stead) and true; else false.
bool TakeTwinOf(TLibraryFolder& Library, const std::string& Path);
// Each file of a unit name met more than once (the one the program names,
// then its twins by path) with the next of that name.
void AddUnitTwins(const TLibraryFolder& Library, TUnitTwins& Twins);

// Where that program is kept: in "<cache>/Virelan/Ortolane/Libraries/
// <name>-<hash of the folder>/", the cache being $XDG_CACHE_HOME or
// ~/.cache; the program is "<name>_Library.dpr" (the name made an
// identifier, and numbered when a unit of the library has that name: a
// program cannot use a unit of its own name). Empty when there is no home
// folder.
std::string LibraryMainPath(const TLibraryFolder& Library);
// The library's project beside it, "<name>.orp": the run is named after the
// folder.
std::string LibraryProjectPath(const TLibraryFolder& Library);

// Writes the program there (when it differs from what is there) and returns
// its path. Raises EOwnHandledError when it cannot.
std::string WriteLibraryMain(const TLibraryFolder& Library);

// Whether the library documents its API with XML comments ("/// <summary>",
// "/// <param ...>"): a tenth of its units, or ten of them, hold one.
bool LibraryUsesXmlComments(const TLibraryFolder& Library);

// The project's search folders: the library folder with its subfolders.
std::string LibrarySearchDirs(const TLibraryFolder& Library);

// Writes the program, and the project when there is none yet (made from
// Template, the options new projects start from, with the program as its
// main file and the library's search folders first): a project made before
// keeps the options it was given. Returns the project's path. Raises
// EOwnHandledError when it cannot.
// The folder of the library whose project is ProjectPath: the first of
// SearchDirs, with its subfolders, when its project is kept at that path;
// empty for any other project.
std::string LibraryFolderOfProject(const std::string& ProjectPath, const std::string& SearchDirs);
// Whether MainPath is the program a folder run wrote for the library whose
// project is ProjectPath: that program is no part of the library, and its
// site never shows it.
bool IsLibraryMainOfProject(const std::string& ProjectPath, const std::string& SearchDirs, const std::string& MainPath);

// Why a run of the library whose project is ProjectPath must not write its
// site into OutputDir: the site there documents another library folder (of
// the same name), which its status report names. Empty when it is this
// library's site, a site of any other project, or no site; and when the
// other library's folder is no longer there, Notice (when given) then says
// that its site is replaced.
std::string WhyNotThisLibrarysSite(const std::string& OutputDir, const std::string& ProjectPath,
                                   std::string* Notice = nullptr);

// The NotUnits of a scan of Folder, for a run of the library's project that
// was handed none: empty when the folder cannot be scanned (the run then
// says what it cannot find).
std::vector<std::string> LibraryNotUnits(const std::string& Folder);

class TQsProjectOptionsHandler;
// The project made for a library whose units document their API with XML
// comments (LibraryUsesXmlComments) reads its comments as XML tags. Its
// program uses the units the search of the library's folder reaches: none
// in a folder of the project's excluded search folders or below one. Raises
// EOwnHandledError when that leaves no unit.
std::string WriteLibraryProject(const TLibraryFolder& Library, const TQsProjectOptionsHandler& Template);

}  // namespace orl
