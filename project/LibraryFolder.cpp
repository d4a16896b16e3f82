#include "project/LibraryFolder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "docwriter/comments/NComment.h"
#include "foundation/AsciiCase.h"
#include "foundation/Exceptions.h"
#include "foundation/GString.h"
#include "foundation/MemIniFile.h"
#include "foundation/TextEncoding.h"
#include "foundation/UnicodeCase.h"
#include "foundation/Virelan.FileUtils.h"
#include "foundation/Virelan.FolderUtils.h"
#include "foundation/Virelan.IniFile.h"
#include "options/NOptions.h"
#include "project/UnitHeading.h"
#include "source/PFile.h"
#include "source/PKeyword.h"
#include "source/PSearchFolders.h"
#include "source/UnitTwins.h"

namespace orl {

namespace fs = std::filesystem;

namespace {

bool IdentStart(unsigned char C) { return C == '_' || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C >= 0x80; }
bool IdentPart(unsigned char C) { return IdentStart(C) || (C >= '0' && C <= '9'); }

// A unit name: identifiers joined by ".", none a reserved word (the
// program that uses the units could not name "unit.fmt").
bool IsUnitName(const std::string& Name) {
    bool start = true;
    std::size_t part = 0;
    const auto reserved = [&](std::size_t End) {
        TCodeKind kind{};
        return IsReservedWordD3AndLater(std::string_view(Name).substr(part, End - part), kind);
    };
    for (std::size_t i = 0; i < Name.size(); ++i) {
        const auto c = static_cast<unsigned char>(Name[i]);
        if (c == '.') {
            if (start || reserved(i)) return false;
            start = true;
            part = i + 1;
        } else if (start ? IdentStart(c) : IdentPart(c)) {
            start = false;
        } else {
            return false;
        }
    }
    return !start && !reserved(Name.size());
}

// The folder's name as a program's identifier.
std::string ProgramIdent(const std::string& Name) {
    std::string id;
    for (const char ch : Name) id += IdentPart(static_cast<unsigned char>(ch)) ? ch : '_';
    if (id.empty() || !IdentStart(static_cast<unsigned char>(id[0]))) id.insert(0, "_");
    return id;
}

std::string Hex64(std::uint64_t V) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(V));
    return text;
}

std::uint64_t Fnv1a(const std::string& Text) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const char c : Text) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    return h;
}

// Why the path of a library folder, or of a unit in it, cannot stand in the
// lines of the library's project and program; empty when it can. Macros
// ("$(") are expanded, and lists parted, only in the project's folders, so
// AsFolder is for the library's folder.
std::string WhyNotInProject(const std::string& Path, bool AsFolder) {
    if (HasControlChar(Path))
        return "its path holds a control character, which the lines of its project cannot hold";
    if (!IsValidUtf8(Path))
        return "its path holds bytes that are not UTF-8, and its project and program are UTF-8 text";
    if (Path.find('\\') != std::string::npos)
        return "its path holds a \"\\\", which the paths of a project read as a folder delimiter";
    if (AsFolder && Path.find("$(") != std::string::npos)
        return "its path holds \"$(\", which the folders of a project read as the start of a variable";
    // The library's folder stands in its project's list of search folders
    // (and names the folder of its program): a list of folders parted by
    // ";", each trimmed, "<+>" after one taking its subfolders too.
    if (AsFolder && Path.find(';') != std::string::npos)
        return "its path holds \";\", which the folders of a project read as the end of one folder";
    if (AsFolder && Path.find("<+>") != std::string::npos)
        return "its path holds \"<+>\", which the folders of a project read as the mark of a folder taken with its "
               "subfolders";
    if (AsFolder && !Path.empty() && (Path.back() == ' ' || Path.front() == ' '))
        return "its path begins or ends with a blank, which the folders of a project drop";
    return {};
}

// Folders that hold the sources of a library under a name of no library:
// such a library is named after the folder above.
bool IsSourcesFolderName(const std::string& Name) {
    for (const char* generic : {"Source", "Sources", "src", "lib"})
        if (SameTextAscii(Name, generic)) return true;
    return false;
}

// The name of the library in Folder (full, normal, no trailing delimiter).
std::string LibraryNameOf(const fs::path& Folder) {
    std::string name = Folder.filename().string();
    if (IsSourcesFolderName(name) && Folder.has_parent_path() && Folder.parent_path() != Folder) {
        const std::string above = Folder.parent_path().filename().string();
        if (!above.empty() && !IsSourcesFolderName(above)) name = above;
    }
    return name;
}

std::string CacheFolder() {
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && cache[0] == '/') return cache;
    const std::string home = GetHomeFolder();
    return home.empty() ? std::string() : home + "/.cache";
}

// A path as a message shows it: a line break or another control character
// in a name Linux allows is escaped, so the message stays one line and no
// line of the name's own making follows it.
std::string Shown(const std::string& Path) { return ControlCharsAsHex(Path); }

// A unit file that is a pipe, a socket or a device: reading it would wait
// for a writer or never end, so it is passed over, and named.
std::string NoRegularFileWarning(const std::string& Relative, const fs::file_status& Status) {
    const fs::file_type type = Status.type();
    const char* what = type == fs::file_type::fifo     ? "a pipe"
                       : type == fs::file_type::socket ? "a socket"
                       : type == fs::file_type::character || type == fs::file_type::block ? "a device"
                                                                                           : "a special file";
    return "Cannot be read, passed over: " + Shown(Relative) + " (" + what + ", not a regular file)";
}

}  // namespace

TLibraryFolder ScanLibraryFolder(const std::string& Folder, std::size_t MaxEntries,
                                 const std::function<void(const std::string&)>& BeforeReading) {
    TLibraryFolder lib;
    std::error_code ec;
    fs::path root = fs::absolute(fs::path(Folder), ec).lexically_normal();
    if (!root.has_filename() && root.has_parent_path() && root != root.root_path()) root = root.parent_path();
    lib.Folder = root.string();
    lib.Name = LibraryNameOf(root);
    if (lib.Name.empty()) lib.Name = "Library";
    if (!fs::is_directory(root, ec))
        throw EOwnHandledError("Cannot read the folder " + Shown(lib.Folder) + (ec ? ": " + ec.message() : std::string()));
    // Its units would all be passed over (their paths stand in the lines of
    // the run's program and project), and the run would say it found none;
    // a path the project reads otherwise would be another folder's.
    if (const std::string why = WhyNotInProject(lib.Folder, true); !why.empty())
        throw EOwnHandledError("Cannot document the folder " + Shown(lib.Folder) + ": " + why);

    std::vector<TLibraryUnit> found;
    // Folder by folder, each read whole and closed before the next is
    // opened: a deep tree holds no more descriptors than a flat one. A
    // folder or an entry that cannot be read is passed over and named, or
    // the scan fails naming it: what is documented is never a part of the
    // library taken for all of it.
    std::vector<fs::path> pending{root};
    std::size_t entries = 0;
    while (!pending.empty()) {
        const fs::path dir = std::move(pending.back());
        pending.pop_back();
        const bool top = dir == root;
        const std::string shown = top ? lib.Folder : dir.lexically_relative(root).generic_string();
        if (BeforeReading) BeforeReading(dir.string());
        std::vector<fs::directory_entry> listed;
        fs::directory_iterator it(dir, ec);
        for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) listed.push_back(*it);
        if (ec) {
            const std::error_condition why = ec.default_error_condition();
            if (top) throw EOwnHandledError("Cannot read the folder " + Shown(lib.Folder) + ": " + ec.message());
            if (why == std::errc::no_such_file_or_directory || why == std::errc::not_a_directory)
                lib.Warnings.push_back("Folder gone while the library was read, passed over: " + Shown(shown));
            else if (why == std::errc::permission_denied || why == std::errc::operation_not_permitted)
                lib.Warnings.push_back("Folder that cannot be read, passed over: " + Shown(shown) + " (" + ec.message() + ")");
            else
                // Out of descriptors or memory, an error of the disk: nothing
                // tells what the rest of the library holds.
                throw EOwnHandledError("Cannot read the folder " + Shown(dir.string()) + " of the library " + Shown(lib.Folder) +
                                       ": " + ec.message());
            ec.clear();
            continue;
        }
        for (const fs::directory_entry& e : listed) {
            if (++entries > MaxEntries)
                throw EOwnHandledError("The folder " + Shown(lib.Folder) + " holds more than " + std::to_string(MaxEntries) +
                                       " files and folders: give the folder of the library");
            const std::string name = e.path().filename().string();
            const std::string relative = e.path().lexically_relative(root).generic_string();
            std::error_code typeEc;
            const fs::file_status status = e.symlink_status(typeEc);
            if (typeEc) {
                const std::error_condition why = typeEc.default_error_condition();
                if (why != std::errc::no_such_file_or_directory)
                    lib.Warnings.push_back("Cannot be read, passed over: " + Shown(relative) + " (" + typeEc.message() + ")");
                else if (SameTextAscii(e.path().extension().string(), ".pas"))
                    lib.Warnings.push_back("File gone while the library was read, passed over: " + Shown(relative));
                continue;
            }
            // As the search folders below a folder: hidden ones are passed
            // over; a link to a folder is not followed.
            if (fs::is_directory(status)) {
                if (!name.starts_with(".")) pending.push_back(e.path());
                continue;
            }
            if (!SameTextAscii(e.path().extension().string(), ".pas")) continue;
            if (fs::is_symlink(status)) {
                // A link that cannot be followed (one that leads round in a
                // loop) is a unit the library holds and cannot be read:
                // named, with the system's error. A link to nothing is no file.
                std::error_code targetEc;
                const fs::file_status target = e.status(targetEc);
                if (targetEc && targetEc.default_error_condition() != std::errc::no_such_file_or_directory) {
                    lib.Warnings.push_back("Cannot be read, passed over: " + Shown(relative) + " (" + targetEc.message() +
                                           ")");
                    continue;
                }
                if (fs::is_directory(target) || !fs::exists(target)) continue;
                if (!fs::is_regular_file(target)) {
                    lib.Warnings.push_back(NoRegularFileWarning(relative, target));
                    continue;
                }
            } else if (!fs::is_regular_file(status)) {
                lib.Warnings.push_back(NoRegularFileWarning(relative, status));
                continue;
            }
            // Larger than a run reads: the run would refuse it and document
            // nothing, where the library's other units can be.
            std::error_code sizeEc;
            if (const std::uintmax_t size = fs::file_size(e.path(), sizeEc); !sizeEc && size > kLargestReadFile) {
                lib.Warnings.push_back("Cannot be read, passed over: " + Shown(relative) + " (" + TooLargeToRead(size) + ")");
                continue;
            }
            found.push_back({e.path().stem().string(), e.path().string(), relative});
        }
    }
    std::sort(found.begin(), found.end(), [](const TLibraryUnit& a, const TLibraryUnit& b) {
        const std::string la = AsciiLowerCase(a.RelativePath), lb = AsciiLowerCase(b.RelativePath);
        return la != lb ? la < lb : a.RelativePath < b.RelativePath;
    });
    std::unordered_map<std::string, std::size_t> byName;  // upper-cased unit name to its unit
    for (TLibraryUnit& u : found) {
        if (!IsUnitName(u.Name) || HasControlChar(u.Path)) {
            lib.Warnings.push_back("No unit name, passed over: " + Shown(u.RelativePath));
            // A file in a folder whose name holds a control character may be
            // a unit still, for a search by its name to take: only one that
            // is none is held from the run's search.
            if (!IsUnitName(u.Name) || !WhyNoUnit(u.Path).empty()) lib.NotUnits.push_back(u.Path);
            continue;
        }
        if (const std::string why = WhyNotInProject(u.Path, false); !why.empty()) {
            lib.Warnings.push_back("Passed over: " + Shown(u.RelativePath) + ": " + why);
            continue;
        }
        // An include file kept as ".pas" is no module of the library (a unit
        // that includes it still finds it); used as one it would fail the
        // whole run.
        if (const std::string why = WhyNoUnit(u.Path); !why.empty()) {
            lib.Warnings.push_back("Not a unit, passed over: " + Shown(u.RelativePath) + " (" + why + ")");
            lib.NotUnits.push_back(u.Path);
            continue;
        }
        const auto [at, first] = byName.try_emplace(UnicodeUpperCase(u.Name), lib.Units.size());
        if (!first) {
            lib.Twins.push_back({at->second, std::move(u)});
            continue;
        }
        lib.Units.push_back(std::move(u));
    }
    if (lib.Units.empty())
        throw EOwnHandledError("No unit (.pas file) found in the folder " + Shown(lib.Folder) + " or its subfolders");
    return lib;
}

std::vector<std::string> LibraryNotUnits(const std::string& Folder) {
    try {
        return ScanLibraryFolder(Folder).NotUnits;
    } catch (const EOwnHandledError&) {
        return {};
    }
}

namespace {

// The program's name: no unit of the library's.
std::string ProgramName(const TLibraryFolder& Library) {
    const std::string base = ProgramIdent(Library.Name) + "_Library";
    std::string name = base;
    for (int n = 2;; ++n) {
        const bool taken = std::any_of(Library.Units.begin(), Library.Units.end(),
                                       [&name](const TLibraryUnit& u) { return SameTextUnicode(u.Name, name); });
        if (!taken) return name;
        name = base + std::to_string(n);
    }
}

std::string LibraryFolderInCache(const TLibraryFolder& Library) {
    const std::string cache = CacheFolder();
    if (cache.empty()) return {};
    return cache + "/Virelan/Ortolane/Libraries/" + Library.Name + "-" + Hex64(Fnv1a(Library.Folder)) + "/";
}

}  // namespace

std::string LibraryMainText(const TLibraryFolder& Library) {
    std::string text = "program " + ProgramName(Library) + ";\r\n\r\n";
    text += "{ Every unit of the library folder, documented together. }\r\n\r\nuses\r\n";
    for (std::size_t i = 0; i < Library.Units.size(); ++i) {
        const TLibraryUnit& u = Library.Units[i];
        std::string quoted;
        for (const char c : u.Path) {
            quoted += c;
            if (c == '\'') quoted += c;
        }
        text += "  " + u.Name + " in '" + quoted + "'" + (i + 1 < Library.Units.size() ? "," : ";") + "\r\n";
    }
    text += "\r\nbegin\r\nend.\r\n";
    // Paths in any script: the program is read as UTF-8.
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii ? text : "\xEF\xBB\xBF" + text;
}

std::vector<std::string> TwinWarnings(const TLibraryFolder& Library) {
    std::vector<std::string> warnings;
    for (const TLibraryFolder::TTwin& twin : Library.Twins)
        warnings.push_back("Unit " + twin.File.Name + " found twice, passed over: " + Shown(twin.File.RelativePath) +
                           " (documented: " + Shown(Library.Units[twin.Unit].RelativePath) + ")");
    return warnings;
}

bool TakeTwinOf(TLibraryFolder& Library, const std::string& Path) {
    for (auto twin = Library.Twins.begin(); twin != Library.Twins.end(); ++twin) {
        TLibraryUnit& unit = Library.Units[twin->Unit];
        if (unit.Path != Path) continue;
        unit = std::move(twin->File);
        Library.Twins.erase(twin);
        return true;
    }
    return false;
}

void AddUnitTwins(const TLibraryFolder& Library, TUnitTwins& Twins) {
    std::vector<const std::string*> last(Library.Units.size());
    for (std::size_t i = 0; i < Library.Units.size(); ++i) last[i] = &Library.Units[i].Path;
    for (const TLibraryFolder::TTwin& twin : Library.Twins) {
        Twins.Add(*last[twin.Unit], twin.File.Path);
        last[twin.Unit] = &twin.File.Path;
    }
}

std::string LibraryMainPath(const TLibraryFolder& Library) {
    const std::string folder = LibraryFolderInCache(Library);
    return folder.empty() ? folder : folder + ProgramName(Library) + ".dpr";
}

std::string LibraryProjectPath(const TLibraryFolder& Library) {
    const std::string folder = LibraryFolderInCache(Library);
    return folder.empty() ? folder : folder + Library.Name + ".orp";
}

std::string WriteLibraryMain(const TLibraryFolder& Library) {
    const std::string path = LibraryMainPath(Library);
    if (path.empty()) throw EOwnHandledError("No home folder to keep the program of the library " + Library.Folder);
    const std::string text = LibraryMainText(Library);
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (ec) throw EOwnHandledError("Cannot make the folder " + fs::path(path).parent_path().string() + ": " + ec.message());
    try {
        if (!fs::is_regular_file(path, ec) || ReadFileBytes(path) != text) ReplaceFileBytesExact(path, text);
    } catch (const Exception& e) {
        throw EOwnHandledError("Cannot write " + path + ": " + e.Message());
    }
    return path;
}

std::string LibrarySearchDirs(const TLibraryFolder& Library) { return Library.Folder + "<+>"; }

std::string LibraryFolderOfProject(const std::string& ProjectPath, const std::string& SearchDirs) {
    const std::string first = SearchDirs.substr(0, SearchDirs.find(';'));
    constexpr std::string_view subfolders = "<+>";
    if (ProjectPath.empty() || !first.ends_with(subfolders)) return {};
    TLibraryFolder library;
    library.Folder = first.substr(0, first.size() - subfolders.size());
    library.Name = LibraryNameOf(fs::path(library.Folder));
    if (library.Name.empty()) return {};
    return LibraryProjectPath(library) == ProjectPath ? library.Folder : std::string();
}

bool IsLibraryMainOfProject(const std::string& ProjectPath, const std::string& SearchDirs, const std::string& MainPath) {
    TLibraryFolder library;
    library.Folder = LibraryFolderOfProject(ProjectPath, SearchDirs);
    if (library.Folder.empty()) return false;
    library.Name = LibraryNameOf(fs::path(library.Folder));
    const fs::path main(MainPath);
    if (main.parent_path() != fs::path(LibraryFolderInCache(library)).parent_path()) return false;
    if (!SameTextAscii(main.extension().string(), ".dpr")) return false;
    // Numbered when a unit of the library has the program's name.
    const std::string base = ProgramIdent(library.Name) + "_Library";
    const std::string stem = main.stem().string();
    return stem.starts_with(base) && std::all_of(stem.begin() + static_cast<std::ptrdiff_t>(base.size()), stem.end(),
                                                 [](char c) { return c >= '0' && c <= '9'; });
}

std::string WhyNotThisLibrarysSite(const std::string& OutputDir, const std::string& ProjectPath, std::string* Notice) {
    // The status report names the project that made the site.
    std::string report;
    try {
        std::error_code ec;
        const std::string path = (fs::path(OutputDir) / "_Status.txt").string();
        if (!fs::is_regular_file(fs::symlink_status(path, ec))) return {};
        report = ReadFileBytes(path);
    } catch (const std::exception&) {
        return {};
    }
    constexpr std::string_view label = "Project:";
    std::string other;
    for (size_t start = 0; start < report.size();) {
        size_t end = report.find('\n', start);
        if (end == std::string::npos) end = report.size();
        const std::string_view line(report.data() + start, end - start);
        start = end + 1;
        if (!line.starts_with(label)) continue;
        other = Trim(std::string(line.substr(label.size())));
        break;
    }
    if (other.empty() || other == ProjectPath) return {};
    // Only another library's: a site of a project of the same name is
    // that project's to replace, as it always was.
    std::string folder;
    try {
        const TMemIniFile project(other);
        folder = LibraryFolderOfProject(other, project.ReadString("Project", "SearchDirs", ""));
    } catch (const std::exception&) {
        return {};
    }
    if (folder.empty()) return {};
    // A library moved elsewhere (or gone) has no site to keep apart: its
    // site is this one's now, and the run says so.
    if (std::error_code ec; !fs::is_directory(folder, ec)) {
        if (Notice != nullptr)
            *Notice = "The site " + OutputDir + " documented the folder " + folder +
                      ", which is no longer there: it is replaced by the site of " + ProjectPath;
        return {};
    }
    return "it holds the site of the folder " + folder +
           ", another library of the same name, which this run would replace: delete that site, or give one of "
           "the two libraries another OutputRootDir in its project (" + ProjectPath + " or " + other + ")";
}

namespace {

// Whether a unit's text holds an XML documentation comment: "///" and then
// one of the tags such comments are made of.
bool HoldsXmlDocComment(const std::string& Text) {
    for (std::size_t at = Text.find("///"); at != std::string::npos; at = Text.find("///", at + 3))
        if (BeginsWithXmlDocTag(std::string_view(Text).substr(at + 3))) return true;
    return false;
}

}  // namespace

bool LibraryUsesXmlComments(const TLibraryFolder& Library) {
    // A tenth of the units, or ten of them, written so: the library's API is
    // documented in XML, whatever its other units say.
    std::size_t holding = 0;
    for (const TLibraryUnit& u : Library.Units) {
        try {
            if (HoldsXmlDocComment(ReadFileBytes(u.Path))) ++holding;
        } catch (const Exception&) {
            continue;  // the parse says what it cannot read
        }
        if (holding >= 10) return true;
    }
    return holding > 0 && holding * 10 >= Library.Units.size();
}

namespace {

// Whether a library's project kept in the cache is whole: it names its main
// file and holds the key a project is written with last. One that is empty,
// or was cut short (a run ended while writing it, the disk was full), would
// fail every run of the library.
bool HoldsWholeProject(const TMemIniFile& Ini) {
    return !Ini.ReadString("Project", "Path", "").empty() && Ini.ValueExists("Parser", "CompleteParsing");
}

}  // namespace

namespace {

// The excluded search folders the library's project holds (the new
// project's, from Template, until it is made), each as the run takes it: a
// relative one from the project's folder.
TExcludedFolders ExcludedFoldersOfProject(const std::string& ProjectPath, bool There,
                                          const TQsProjectOptionsHandler& Template) {
    std::string text = Template.ParserOptions().ExcludedSearchDirs;
    if (There) {
        try {
            TExtendedIniFile ini(ProjectPath);
            if (ini.ValueExists("Project", "ExcludedSearchDirs")) text = ini.ReadString("Project", "ExcludedSearchDirs", "");
        } catch (const Exception&) {
            // Unreadable: the project is made again below, and says why.
        }
    }
    TExcludedFolders excluded;
    const fs::path base = fs::path(ProjectPath).parent_path();
    for (TSearchFolderItem& item : SearchFolderItems(text)) {
        std::string folder = item.Folder;
        std::replace(folder.begin(), folder.end(), '\\', '/');
        // A folder of the Windows installation ($(BDS)) is none of a
        // library's folders.
        if (folder.empty() || folder.find("$(") != std::string::npos) continue;
        if (fs::path(folder).is_relative()) folder = (base / folder).lexically_normal().string();
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        excluded.emplace_back(folder, item.WithSubfolders);
    }
    return excluded;
}

// The library without the units that the search of its folder and the
// folders below passes over: one in an excluded folder, or below one, as the
// search does not go below a folder it passes over.
TLibraryFolder WithoutExcludedFolders(const TLibraryFolder& Library, const TExcludedFolders& Excluded) {
    if (Excluded.empty()) return Library;
    TLibraryFolder kept = Library;
    kept.Units.clear();
    const fs::path root(Library.Folder);
    for (const TLibraryUnit& u : Library.Units) {
        bool passedOver = false;
        for (fs::path dir = fs::path(u.Path).parent_path(); !passedOver; dir = dir.parent_path()) {
            passedOver = FolderExclusion(dir.string(), Excluded) != TFolderExclusion::None;
            if (dir == root || !dir.has_relative_path() || dir == dir.parent_path()) break;
        }
        if (!passedOver) kept.Units.push_back(u);
    }
    if (kept.Units.empty())
        throw EOwnHandledError("No unit (.pas file) found in the folder " + Shown(Library.Folder) +
                               " or its subfolders outside the project's excluded search folders");
    return kept;
}

}  // namespace

std::string WriteLibraryProject(const TLibraryFolder& Library, const TQsProjectOptionsHandler& Template) {
    const std::string path = LibraryProjectPath(Library);
    std::error_code ec;
    const bool there = fs::is_regular_file(path, ec);
    const std::string main = WriteLibraryMain(WithoutExcludedFolders(Library, ExcludedFoldersOfProject(path, there, Template)));
    if (there) {
        // A project made before units were read as they are written reads
        // them so from now on; one whose comment type the user chose holds
        // the key already (as 0). Only that key is added: the rest of the
        // file stays as it is.
        try {
            TExtendedIniFile ini(path);
            if (HoldsWholeProject(ini)) {
                if (!ini.ValueExists("General", "CommentsAsWritten")) {
                    ini.WriteBool("General", "CommentsAsWritten", true);
                    ini.UpdateFile();
                }
                return path;
            }
        } catch (const Exception& e) {
            throw EOwnHandledError("Cannot write " + path + ": " + e.Message());
        }
    }
    TQsProjectOptionsHandler options(path, false);
    Template.AssignTo(options);
    options.SetPath(path);
    options.SetMainSourcePath(main);
    std::string& dirs = options.ParserOptions().SearchDirs;
    dirs = dirs.empty() ? LibrarySearchDirs(Library) : LibrarySearchDirs(Library) + ";" + dirs;
    // The comments are read as the library writes them: the comment type is
    // the one most of its API is documented in, and each unit is read as it
    // is written, so that the few units of a library that write the other
    // kind are read as they mean it.
    if (LibraryUsesXmlComments(Library)) options.ProjectOptions().CommentsCollectMode = TCommentCollectMode::cmTags;
    options.ProjectOptions().CommentsAsWritten = true;
    try {
        if (!there) {
            options.WriteOptions();
            return path;
        }
        // Ours, and cut short: made again as a new project is, with every
        // value the file still holds (the user's, where they set any) laid
        // over it; a line it ends in the middle of is dropped first.
        if (const std::string text = ReadFileBytes(path); !text.empty() && text.back() != '\n')
            ReplaceFileBytesExact(path, text.substr(0, text.rfind('\n') + 1));
        TExtendedIniFile ini(path);
        std::vector<std::array<std::string, 3>> kept;
        for (const std::string& section : ini.ReadSections())
            for (const std::string& key : ini.ReadSection(section))
                kept.push_back({section, key, ini.ReadString(section, key, "")});
        options.WriteOptions(ini);
        for (const auto& [section, key, value] : kept) ini.WriteString(section, key, value);
        ini.UpdateFile();
    } catch (const Exception& e) {
        throw EOwnHandledError("Cannot write " + path + ": " + e.Message());
    }
    return path;
}

}  // namespace orl
