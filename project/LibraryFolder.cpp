#include "project/LibraryFolder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "foundation/AsciiCase.h"
#include "foundation/Exceptions.h"
#include "foundation/GString.h"
#include "foundation/UnicodeCase.h"
#include "foundation/Virelan.FileUtils.h"
#include "foundation/Virelan.FolderUtils.h"
#include "options/NOptions.h"

namespace orl {

namespace fs = std::filesystem;

namespace {

bool IdentStart(unsigned char C) { return C == '_' || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C >= 0x80; }
bool IdentPart(unsigned char C) { return IdentStart(C) || (C >= '0' && C <= '9'); }

// A unit name: identifiers joined by ".".
bool IsUnitName(const std::string& Name) {
    bool start = true;
    for (const char ch : Name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '.') {
            if (start) return false;
            start = true;
        } else if (start ? IdentStart(c) : IdentPart(c)) {
            start = false;
        } else {
            return false;
        }
    }
    return !start;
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

std::string CacheFolder() {
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && cache[0] == '/') return cache;
    const std::string home = GetHomeFolder();
    return home.empty() ? std::string() : home + "/.cache";
}

}  // namespace

TLibraryFolder ScanLibraryFolder(const std::string& Folder, std::size_t MaxEntries) {
    TLibraryFolder lib;
    std::error_code ec;
    fs::path root = fs::absolute(fs::path(Folder), ec).lexically_normal();
    if (!root.has_filename() && root.has_parent_path() && root != root.root_path()) root = root.parent_path();
    lib.Folder = root.string();
    lib.Name = root.filename().string();
    if (lib.Name.empty()) lib.Name = "Library";
    if (!fs::is_directory(root, ec)) throw EOwnHandledError("Cannot read the folder " + lib.Folder);
    // Its units would all be passed over (their paths stand in the lines of
    // the run's program and project), and the run would say it found none.
    if (HasControlChar(lib.Folder))
        throw EOwnHandledError("Cannot document the folder " + lib.Folder +
                               ": its path holds a control character, which the lines of its project cannot hold");

    std::vector<TLibraryUnit> found;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    if (ec) throw EOwnHandledError("Cannot read the folder " + lib.Folder + ": " + ec.message());
    std::size_t entries = 0;
    for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        if (++entries > MaxEntries)
            throw EOwnHandledError("The folder " + lib.Folder + " holds more than " + std::to_string(MaxEntries) +
                                   " files and folders: give the folder of the library");
        const fs::directory_entry& e = *it;
        const std::string name = e.path().filename().string();
        std::error_code ignored;
        if (e.is_directory(ignored)) {
            // As the search folders below a folder: hidden ones are passed
            // over; a link to a folder is not followed.
            if (name.starts_with(".") || e.is_symlink(ignored)) it.disable_recursion_pending();
            continue;
        }
        if (!e.is_regular_file(ignored) || !SameTextAscii(e.path().extension().string(), ".pas")) continue;
        const std::string relative = e.path().lexically_relative(root).generic_string();
        found.push_back({e.path().stem().string(), e.path().string(), relative});
    }
    std::sort(found.begin(), found.end(), [](const TLibraryUnit& a, const TLibraryUnit& b) {
        const std::string la = AsciiLowerCase(a.RelativePath), lb = AsciiLowerCase(b.RelativePath);
        return la != lb ? la < lb : a.RelativePath < b.RelativePath;
    });
    std::unordered_map<std::string, std::size_t> byName;  // upper-cased unit name to its unit
    for (TLibraryUnit& u : found) {
        if (!IsUnitName(u.Name) || HasControlChar(u.Path)) {
            lib.Warnings.push_back("No unit name, passed over: " + u.RelativePath);
            continue;
        }
        const auto [at, first] = byName.try_emplace(UnicodeUpperCase(u.Name), lib.Units.size());
        if (!first) {
            lib.Warnings.push_back("Unit " + u.Name + " found twice, passed over: " + u.RelativePath +
                                   " (documented: " + lib.Units[at->second].RelativePath + ")");
            continue;
        }
        lib.Units.push_back(std::move(u));
    }
    if (lib.Units.empty())
        throw EOwnHandledError("No unit (.pas file) found in the folder " + lib.Folder + " or its subfolders");
    return lib;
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
    library.Name = fs::path(library.Folder).filename().string();
    if (library.Name.empty()) return {};
    return LibraryProjectPath(library) == ProjectPath ? library.Folder : std::string();
}

namespace {

// Whether a unit's text holds an XML documentation comment: "///" and then
// one of the tags such comments are made of.
bool HoldsXmlDocComment(const std::string& Text) {
    for (std::size_t at = Text.find("///"); at != std::string::npos; at = Text.find("///", at + 3)) {
        std::size_t tag = at + 3;
        while (tag < Text.size() && (Text[tag] == ' ' || Text[tag] == '\t')) ++tag;
        for (const std::string_view name : {"<summary", "<param ", "<returns", "<remarks"})
            if (SameTextAscii(std::string_view(Text).substr(tag, name.size()), name)) return true;
    }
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

std::string WriteLibraryProject(const TLibraryFolder& Library, const TQsProjectOptionsHandler& Template) {
    const std::string main = WriteLibraryMain(Library);
    const std::string path = LibraryProjectPath(Library);
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) return path;
    TQsProjectOptionsHandler options(path, false);
    Template.AssignTo(options);
    options.SetPath(path);
    options.SetMainSourcePath(main);
    std::string& dirs = options.ParserOptions().SearchDirs;
    dirs = dirs.empty() ? LibrarySearchDirs(Library) : LibrarySearchDirs(Library) + ";" + dirs;
    // The comments are read as the library writes them.
    if (LibraryUsesXmlComments(Library)) options.ProjectOptions().CommentsCollectMode = TCommentCollectMode::cmTags;
    try {
        options.WriteOptions();
    } catch (const Exception& e) {
        throw EOwnHandledError("Cannot write " + path + ": " + e.Message());
    }
    return path;
}

}  // namespace orl
