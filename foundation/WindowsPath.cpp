#include "foundation/WindowsPath.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

#include "foundation/WinePrefix.h"

namespace orl {
namespace {

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::mutex DriveMutex;
std::map<char, std::string> DriveRoots;

// Linux folder of a drive letter, without trailing "/" ("" for the root);
// Mapped, when given, tells whether the letter is mapped at all.
std::string DriveRootFor(char letter, bool* Mapped = nullptr) {
    const char upper = FoldAscii(letter);
    if (Mapped != nullptr) *Mapped = true;
    {
        std::lock_guard lock(DriveMutex);
        if (auto it = DriveRoots.find(upper); it != DriveRoots.end()) return it->second;
    }
    const std::string prefix = GetWinePrefix();
    if (!prefix.empty()) {
        const char lower = static_cast<char>(upper - 'A' + 'a');
        std::error_code ec;
        const auto device = std::filesystem::path(prefix) / "dosdevices" / (std::string(1, lower) + ":");
        if (std::filesystem::is_directory(device, ec)) {
            std::string root = std::filesystem::weakly_canonical(device, ec).string();
            if (!ec) {
                while (!root.empty() && root.back() == '/') root.pop_back();
                return root;
            }
        }
    }
    if (Mapped != nullptr) *Mapped = false;
    return {};
}

// Length of the drive part at the start of a '/'-unified path.
std::size_t DriveLength(std::string_view p) {
    if (HasDriveLetter(p)) return 2;
    if (!IsUncPath(p)) return 0;
    std::size_t i = 2;
    while (i < p.size() && !IsPathDelimiter(p[i])) ++i;  // server
    if (i < p.size()) {
        ++i;
        while (i < p.size() && !IsPathDelimiter(p[i])) ++i;  // share
    }
    return i;
}

std::size_t LastDelimiterOrColon(std::string_view path) {
    for (std::size_t i = path.size(); i > 0; --i) {
        const char c = path[i - 1];
        if (IsPathDelimiter(c) || c == ':') return i - 1;
    }
    return std::string_view::npos;
}

}  // namespace

bool IsPathDelimiter(char c) { return c == '\\' || c == '/'; }

std::string UnifyPathDelimiters(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

bool HasDriveLetter(std::string_view path) {
    return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':';
}

bool IsUncPath(std::string_view path) {
    return path.size() >= 3 && IsPathDelimiter(path[0]) && IsPathDelimiter(path[1]) &&
           !IsPathDelimiter(path[2]);
}

std::string ExtractDrive(std::string_view path) {
    return UnifyPathDelimiters(path.substr(0, DriveLength(path)));
}

bool HasDrive(std::string_view path) { return DriveLength(path) > 0; }

bool IsRelativePath(std::string_view path) {
    if (path.empty()) return false;
    if (IsPathDelimiter(path[0])) return false;
    return !(path.size() >= 2 && path[1] == ':');
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
    std::string out(path);
    if (out.empty() || !IsPathDelimiter(out.back())) out += '/';
    return out;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
    std::string out(path);
    while (out.size() > 1 && IsPathDelimiter(out.back())) {
        if (out.size() == 3 && HasDriveLetter(out)) break;  // "C:/" stays a root
        out.pop_back();
    }
    return out;
}

namespace {

// True when a '/'-unified path is canonical as it stands: no doubled
// delimiter, no "." or ".." part, no UNC root. Most paths a run makes (a
// search folder and a file name) are, and take no rebuilding.
bool IsPlainCanonical(std::string_view p) {
    if (p.empty() || IsUncPath(p)) return false;
    std::string_view rest = p.substr(HasDriveLetter(p) ? 2 : 0);
    if (rest.empty()) return false;
    if (rest[0] == '/') {  // the root
        rest.remove_prefix(1);
        if (rest.empty()) return true;
    }
    if (rest.back() == '/') rest.remove_suffix(1);  // kept as it is
    if (rest.empty()) return false;
    std::size_t start = 0;
    while (true) {
        std::size_t end = rest.find('/', start);
        if (end == std::string_view::npos) end = rest.size();
        const std::string_view seg = rest.substr(start, end - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        if (end == rest.size()) return true;
        start = end + 1;
    }
}

// The canonical form of p, its delimiters unified here.
std::string Canonicalize(std::string p) {
    if (p.empty()) return {};
    std::replace(p.begin(), p.end(), '\\', '/');
    if (IsPlainCanonical(p)) return p;
    const std::size_t driveLen = DriveLength(p);
    std::string root = p.substr(0, driveLen);
    std::string_view rest = std::string_view(p).substr(driveLen);
    const bool unc = IsUncPath(p);
    bool rooted = unc;
    if (!rest.empty() && rest[0] == '/') {
        rooted = true;
        if (!unc) root += '/';
    }
    std::vector<std::string_view> segments;
    std::size_t start = 0;
    while (start <= rest.size()) {
        std::size_t end = rest.find('/', start);
        if (end == std::string_view::npos) end = rest.size();
        const std::string_view seg = rest.substr(start, end - start);
        start = end + 1;
        if (seg.empty() || seg == ".") continue;
        if (seg == "..") {
            if (!segments.empty() && segments.back() != "..")
                segments.pop_back();
            else if (!rooted && driveLen == 0)
                segments.push_back(seg);
            continue;
        }
        segments.push_back(seg);
    }
    std::string out = root;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (i > 0 || unc) out += '/';
        out += segments[i];
    }
    if (!segments.empty() && IsPathDelimiter(p.back())) out += '/';
    if (unc && segments.empty() && IsPathDelimiter(p.back()) && p.size() > driveLen) out += '/';
    if (out.empty()) out = ".";
    return out;
}

}  // namespace

std::string CanonicalizePath(std::string_view path) { return Canonicalize(std::string(path)); }

std::string CombinePath(std::string_view base, std::string_view rel) {
    if (base.empty() || (!rel.empty() && !IsRelativePath(rel))) return CanonicalizePath(rel);
    std::string joined;
    joined.reserve(base.size() + 1 + rel.size());
    joined.append(base);
    if (!IsPathDelimiter(joined.back())) joined += '/';
    joined.append(rel);
    return Canonicalize(std::move(joined));
}

std::string ExtractFilePath(std::string_view path) {
    const std::size_t i = LastDelimiterOrColon(path);
    return i == std::string_view::npos ? std::string() : std::string(path.substr(0, i + 1));
}

std::string ExtractFileDir(std::string_view path) {
    std::string dir = ExtractFilePath(path);
    if (dir.size() > 1 && IsPathDelimiter(dir.back()) && !(dir.size() == 3 && HasDriveLetter(dir)) &&
        !IsPathDelimiter(dir[dir.size() - 2]))
        dir.pop_back();
    return dir;
}

std::string ExtractFileName(std::string_view path) {
    const std::size_t i = LastDelimiterOrColon(path);
    return std::string(i == std::string_view::npos ? path : path.substr(i + 1));
}

std::string ExtractFileExt(std::string_view path) {
    const std::string name = ExtractFileName(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
    const std::size_t extLen = ExtractFileExt(path).size();
    return std::string(path.substr(0, path.size() - extLen)) + std::string(ext);
}

bool SameFileName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (IsPathDelimiter(a[i]) && IsPathDelimiter(b[i])) continue;
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

std::string ToNativePath(std::string_view path) {
    std::string p = UnifyPathDelimiters(path);
    if (!HasDriveLetter(p)) return p;
    // "." and ".." are resolved within the drive, as Windows does ("C:\..\x"
    // is "C:\x"), before its folder goes in front: never above that folder.
    p = Canonicalize(std::move(p));
    std::string rest = p.substr(2);
    if (rest.empty() || rest[0] != '/') rest.insert(rest.begin(), '/');
    return DriveRootFor(p[0]) + rest;
}

bool IsDriveMapped(std::string_view path) {
    const std::string p = UnifyPathDelimiters(path);
    if (!HasDriveLetter(p)) return false;
    bool mapped = false;
    (void)DriveRootFor(p[0], &mapped);
    return mapped;
}

void SetDriveRoot(char letter, const std::string& folder) {
    std::lock_guard lock(DriveMutex);
    const char upper = FoldAscii(letter);
    if (folder.empty()) {
        DriveRoots.erase(upper);
        return;
    }
    std::string root = UnifyPathDelimiters(folder);
    while (!root.empty() && root.back() == '/') root.pop_back();
    DriveRoots[upper] = root;
}

}  // namespace orl
