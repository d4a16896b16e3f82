/*
 * Works out the user's configuration and documents folders from the environment, the password
 * database and the XDG user-dirs file, and two Windows folders from the Wine prefix. GetHomeFolder
 * feeds GetAppDataFolder, which in turn tells GetDocumentsFolder where to look for user-dirs.dirs;
 * an empty string travels up this chain as "unknown". The getters cache nothing, while
 * InitializeAppFolders keeps its two results in the global variables until FinalizeAppFolders
 * clears them. MakeHomeAbsolute changes HOME itself, so it has to run before the getters for them
 * to see the absolute path.
 */
#include "foundation/Virelan.FolderUtils.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "foundation/TextEncoding.h"
#include "foundation/Virelan.FileUtils.h"
#include "foundation/WinePrefix.h"

namespace fs = std::filesystem;

namespace orl {

std::string AppDataFolder;
std::string AppDocumentsFolder;

namespace {

// A lone "/" survives because the loop stops at one character: "/home/u//" gives "/home/u", "///"
// gives "/", and an empty string stays empty.
std::string WithoutTrailingSlash(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

void CreateFolder(const std::string& folder) {
    std::error_code ec;
    // Makes missing parents too, and reports no error for a folder that exists already, so
    // repeated calls are harmless.
    fs::create_directories(folder, ec);
    // A file where the folder goes is said as a file anywhere on the path
    // is, not as the folder that is already there.
    if (ec == std::errc::file_exists) ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) throw EFileError("Cannot create folder \"" + folder + "\". " + ec.message());
}

// The documents folder named in the XDG user-dirs file: a line
// XDG_DOCUMENTS_DIR="$HOME/Documents" or ="/absolute/path".
std::string XdgDocumentsDir(const std::string& config, const std::string& home) {
    const std::string path = config + "/user-dirs.dirs";
    // A machine without a desktop mostly has none, and a run asks a dozen
    // times: no failure to open it is thrown then, whose unwinding alone
    // mapped some 400 KB (the program's unwind tables, the C++ library's
    // and the unwinder's code) that an empty program's run uses nowhere else.
    if (struct stat st {}; ::stat(path.c_str(), &st) != 0) return {};
    std::string bytes;
    try {
        // The file can be present and still not be readable, or vanish after the stat; both count
        // as no setting.
        bytes = ReadFileBytes(path);
    } catch (const Exception&) {
        return {};
    }
    for (const auto& raw : SplitTextLines(bytes)) {
        std::string_view line(raw);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        // The first line with this name decides: if its value is malformed the search ends with an
        // empty result, and later lines are not consulted. A line commented out with "#" does not
        // match.
        if (!line.starts_with("XDG_DOCUMENTS_DIR=")) continue;
        // 18 is the length of "XDG_DOCUMENTS_DIR=", so the line now begins at the opening quote.
        line.remove_prefix(18);
        if (line.size() < 2 || line.front() != '"') return {};
        // The search starts at 1 to pass over the opening quote. For "$HOME/Docs" in quotes the
        // closing one is at 11, and the 10 characters between them are taken.
        const std::size_t close = line.find('"', 1);
        if (close == std::string_view::npos) return {};
        std::string value(line.substr(1, close - 1));
        // With home "/home/u", "$HOME/Documents" becomes "/home/u/Documents". Other values must be
        // absolute, since there is no folder to resolve a relative one against.
        if (value.starts_with("$HOME")) value = home + value.substr(5);
        else if (value.empty() || value[0] != '/') return {};
        value = WithoutTrailingSlash(value);
        // Both sides are stripped so that "$HOME/" is recognised as the home folder too. The empty
        // result sends GetDocumentsFolder to its "/Documents" default.
        return value == WithoutTrailingSlash(home) ? std::string() : value;  // $HOME means "not set"
    }
    return {};
}

}  // namespace

void MakeHomeAbsolute() {
    const char* home = std::getenv("HOME");
    // An unset or empty HOME stays as it is, so that GetHomeFolder still turns to the password
    // database.
    if (home == nullptr || *home == 0 || *home == '/') return;
    std::error_code ec;
    // From the working folder "/work", "relhome" becomes "/work/relhome". If the working folder
    // cannot be determined, HOME is left unchanged.
    const fs::path absolute = fs::absolute(home, ec);
    if (ec) return;
    ::setenv("HOME", WithoutTrailingSlash(absolute.lexically_normal().string()).c_str(), 1);
}

std::string GetHomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return WithoutTrailingSlash(home);
    // getpwuid returns static storage that a later call may overwrite, so the path is copied into
    // a string before returning.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return WithoutTrailingSlash(pw->pw_dir);
    return {};
}

std::string GetAppDataFolder() {
    // A relative XDG_CONFIG_HOME is ignored as if it were unset, in line with the XDG rule that
    // these paths are absolute.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return WithoutTrailingSlash(config);
    const std::string home = GetHomeFolder();
    return home.empty() ? std::string() : home + "/.config";
}

std::string GetDocumentsFolder() {
    const std::string home = GetHomeFolder();
    if (home.empty()) return {};
    const std::string config = GetAppDataFolder();
    if (std::string xdg = XdgDocumentsDir(config, home); !xdg.empty()) return xdg;
    return home + "/Documents";
}

std::string GetProgramFilesFolder() {
    const std::string prefix = GetWinePrefix();
    if (prefix.empty()) return {};
    const std::string folder = prefix + "/drive_c/Program Files";
    std::error_code ec;
    // With the error_code overload a missing or unreachable folder yields false instead of an
    // exception.
    return fs::is_directory(folder, ec) ? folder + "/" : std::string();
}

std::string GetPublicDocumentsFolder() {
    const std::string prefix = GetWinePrefix();
    if (prefix.empty()) return {};
    const std::string folder = prefix + "/drive_c/users/Public/Documents";
    std::error_code ec;
    return fs::is_directory(folder, ec) ? folder : std::string();
}

std::string GetSpecialFolderPath(int csidl) {
    switch (csidl) {
        case CSIDL_PERSONAL:
            return GetDocumentsFolder();
        case CSIDL_APPDATA:
            return GetAppDataFolder();
        case CSIDL_PROGRAM_FILES:
            // This getter is the one whose result ends in "/", so the slash is removed here; an
            // empty result passes through unchanged.
            return WithoutTrailingSlash(GetProgramFilesFolder());
        case CSIDL_COMMON_DOCUMENTS:
            return GetPublicDocumentsFolder();
        default:
            return {};
    }
}

void InitializeAppFolders(const std::string& companyFolder, const std::string& productFolder,
                          const std::string& subFolder) {
    // One filled variable is enough to make the call do nothing, so other folder names take effect
    // only after FinalizeAppFolders.
    if (!AppDataFolder.empty() || !AppDocumentsFolder.empty()) return;
    if (const std::string data = GetAppDataFolder(); !data.empty()) {
        AppDataFolder = data + "/" + companyFolder + "/" + productFolder + "/";
        CreateFolder(AppDataFolder);
    }
    if (const std::string docs = GetDocumentsFolder(); !docs.empty()) {
        // The company is left out here, unlike in the settings path: product "P" and subfolder
        // "a\b" give "<documents>/P/a/b/".
        AppDocumentsFolder = docs + "/" + productFolder + "/";
        if (!subFolder.empty()) AppDocumentsFolder += UnifyPathDelimiters(subFolder) + "/";
        CreateFolder(AppDocumentsFolder);
    }
}

void FinalizeAppFolders() {
    AppDataFolder.clear();
    AppDocumentsFolder.clear();
}

std::string GetDocumentsSubFolder(const std::string&, const std::string& productFolder, const std::string& subPath) {
    const std::string docs = GetDocumentsFolder();
    if (docs.empty()) return {};
    // No slash is added at the end: subPath "Out" gives "<documents>/<product>/Out", while an
    // empty one leaves "<documents>/<product>/".
    return docs + "/" + productFolder + "/" + UnifyPathDelimiters(subPath);
}

std::string ForceDocumentsSubFolder(const std::string& companyFolder, const std::string& productFolder,
                                    const std::string& subPath) {
    std::string folder = GetDocumentsSubFolder(companyFolder, productFolder, subPath);
    if (!folder.empty()) CreateFolder(folder);
    return folder;
}

}  // namespace orl
