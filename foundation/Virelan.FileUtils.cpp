#include "foundation/Virelan.FileUtils.h"

#include "foundation/AsciiCase.h"
#include "foundation/MountPoint.h"
#include "foundation/OutOfMemory.h"
#include "foundation/StringList.h"
#include "foundation/Virelan.AutoStringList.h"
#include "foundation/WriteAll.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <random>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace fs = std::filesystem;

namespace orl {

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

namespace {

constexpr int LoadTries = 3;
constexpr auto RetryDelay = std::chrono::milliseconds(30);
constexpr std::size_t CopyChunk = 1048576;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::string Reason(int error) { return std::strerror(error); }

const char* const NotARegularFile = "It is not a regular file.";

// Only a regular file is read: a pipe would wait for a writer forever and a
// device may never end. The file is opened without blocking (a pipe with no
// writer would stop the open itself) and tested on what was opened, so it
// cannot be swapped between the test and the read.
FilePtr OpenForReading(const std::string& fileName, std::string& opened) {
    opened = ResolveExistingPath(fileName);
    const int fd = ::open(opened.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A socket cannot be opened at all: the system's "No such device or
        // address" would read as if nothing were there.
        const int error = errno;
        struct stat st {};
        if (error == ENXIO && ::stat(opened.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
            throw EFOpenError(fileName, NotARegularFile);
        throw EFOpenError(fileName, error);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        throw EFOpenError(fileName, error);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw EFOpenError(fileName, S_ISDIR(st.st_mode) ? Reason(EISDIR) : NotARegularFile);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FilePtr f(::fdopen(fd, "rb"));
    if (!f) {
        const int error = errno;
        ::close(fd);
        throw EFOpenError(fileName, error);
    }
    return f;
}

// A new file "." + name + ".part-XXXXXX" beside `target` (relative to the
// open folder dirFd, or AT_FDCWD), created there without following a link.
int CreatePartFileAt(int dirFd, const std::string& target, std::string& temp) {
    const fs::path path(target);
    const std::string prefix = (path.parent_path() / ("." + path.filename().string() + ".part-")).string();
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Seeded again in a forked process: the workers would draw the same names.
    static thread_local pid_t seededIn = 0;
    static thread_local std::minstd_rand random;
    if (seededIn != getpid()) {
        seededIn = getpid();
        random.seed(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count() ^
                                          (static_cast<unsigned>(seededIn) << 16)));
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = prefix;
        for (int i = 0; i < 6; ++i) temp += kLetters[random() % (sizeof kLetters - 1)];
        const int fd = openat(dirFd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// How a replacing file is made: the mode it gets (and the group, where
// the old file's is kept), and whether it is on the disk before it takes
// the old one's place.
struct TReplacement {
    const struct stat* Like = nullptr;  // the file replaced; none: the umask's mode
    bool Synced = false;
};

// A new file beside `target` (relative to dirFd, or AT_FDCWD), filled by
// `fill` (which returns 0 or an error number) and renamed into its place
// under exactly that name.
template <typename Fill>
void ReplaceFileAt(int dirFd, const std::string& target, const std::string& fileName, Fill fill,
                   TReplacement how = {}) {
    std::string temp;
    const int fd = CreatePartFileAt(dirFd, target, temp);
    if (fd < 0) throw EFCreateError(fileName, errno);
    const mode_t mode = how.Like != nullptr ? how.Like->st_mode & 07777 : 0666 & ~CurrentUmask();
    int error = fchmod(fd, mode) == 0 ? 0 : errno;
    // The group too where the owner may give it (a member of it); else the
    // folder's, as for any new file.
    if (error == 0 && how.Like != nullptr) (void)!fchown(fd, static_cast<uid_t>(-1), how.Like->st_gid);
    if (error == 0) error = fill(fd);
    // A full disk may tell only now, when the blocks are allocated.
    if (error == 0 && how.Synced && fsync(fd) != 0) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && renameat(dirFd, temp.c_str(), dirFd, target.c_str()) != 0) error = errno;
    if (error != 0) {
        unlinkat(dirFd, temp.c_str(), 0);
        throw EFileError("Cannot write file \"" + fileName + "\". " + Reason(error));
    }
}

// The same under the name an existing file has, letter case ignored.
template <typename Fill>
void ReplaceFile(const std::string& fileName, Fill fill) {
    ReplaceFileAt(AT_FDCWD, ResolvePathForWriting(fileName), fileName, fill);
}

// Copies source to target (relative to the current folder) as ReplaceFile does.
void CopyFileTo(const std::string& source, const std::string& target, const std::string& dest) {
    std::string opened;
    FilePtr in = OpenForReading(source, opened);
    bool readFailed = false;
    // A file smaller than a chunk (a site's style sheet, a script) takes a
    // buffer of its own size: each buffer is cleared, and a megabyte a
    // small file stayed in the heap after it.
    struct stat info {};
    const std::size_t size = ::fstat(::fileno(in.get()), &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0
                                 ? static_cast<std::size_t>(info.st_size)
                                 : CopyChunk;
    ReplaceFileAt(AT_FDCWD, target, dest, [&](int fd) {
        std::vector<char> buffer(std::clamp<std::size_t>(size + 1, 4096, CopyChunk));
        std::size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), in.get())) > 0)
            if (const int error = WriteAll(fd, std::string_view(buffer.data(), n))) return error;
        readFailed = std::ferror(in.get()) != 0;
        return readFailed ? EIO : 0;
    });
}

template <typename Load>
auto Retrying(Load load) -> decltype(load()) {
    for (int attempt = 1;; ++attempt) {
        try {
            return load();
        } catch (const Exception&) {
            if (attempt >= LoadTries) throw;
        }
        std::this_thread::sleep_for(RetryDelay);
    }
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

bool IsKept(const std::string& name, const std::string& keep1, const std::string& keep2) {
    const std::string ext = ExtractFileExt(name);
    return (!keep1.empty() && EqualsNoCase(ext, keep1)) || (!keep2.empty() && EqualsNoCase(ext, keep2));
}

void DeleteFilesIn(const fs::path& folder, const std::string& keep1, const std::string& keep2,
                   const std::function<bool()>& stopped) {
    std::error_code ec;
    std::vector<fs::path> subfolders;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (stopped && stopped()) return;
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code statError;
        // symlink_status: a link to a folder is deleted as a link, never entered.
        if (fs::is_directory(it->symlink_status(statError))) {
            // Where a file system is mounted, nothing is the folder's own.
            if (!IsMountedFolderAt(AT_FDCWD, it->path().c_str())) subfolders.push_back(it->path());
            continue;
        }
        if (!IsKept(name, keep1, keep2)) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
    for (const auto& sub : subfolders) {
        if (stopped && stopped()) return;
        DeleteFilesIn(sub, keep1, keep2, stopped);
        std::error_code ignored;
        fs::remove(sub, ignored);  // only succeeds when empty
    }
}

// Whether `inner` is `outer` or lies below it (both canonical).
bool IsSameOrBelow(const fs::path& inner, const fs::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // trailing "/" of outer
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

}  // namespace

void CheckNotASpecialFile(const std::string& fileName) {
    const std::string opened = ResolveExistingPath(fileName);
    struct stat st {};
    if (::stat(opened.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return;
    throw EFOpenError(fileName, NotARegularFile);
}

std::string TooLargeToRead(std::uint64_t Size) {
    return "File too large: " + std::to_string(Size) + " bytes, " + std::to_string(kLargestReadFile) + " at most";
}

std::string ReadFileBytes(const std::string& fileName) {
    std::string opened;
    FilePtr f = OpenForReading(fileName, opened);
    const auto tooLarge = [&](std::uint64_t size) {
        return EFileError("Cannot read file \"" + ControlCharsAsHex(fileName) + "\". " + TooLargeToRead(size), fileName,
                          EFBIG);
    };
    std::string bytes;
    // A regular file is read straight into a string of its size; whatever
    // it holds beyond that (it grew meanwhile), or a stream of unknown size,
    // comes in pieces.
    struct stat st {};
    if (::fstat(::fileno(f.get()), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        // Refused before a byte is read: read whole, it would only run the
        // process out of memory, or past what its readers take.
        if (static_cast<std::uint64_t>(st.st_size) > kLargestReadFile) throw tooLarge(static_cast<std::uint64_t>(st.st_size));
        bytes.resize(static_cast<std::size_t>(st.st_size));
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f.get()));
    }
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) {
        if (bytes.size() + n > kLargestReadFile) throw tooLarge(bytes.size() + n);
        bytes.append(buffer, n);
    }
    if (std::ferror(f.get())) throw EFileError("Cannot read file \"" + fileName + "\". " + Reason(errno));
    return bytes;
}

std::string UserFileWrittenAs(const std::string& fileName) {
    const std::string target = ResolvePathForWriting(fileName);
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
        if (errno == ENOENT) return target;
        throw EFCreateError(fileName, errno);
    }
    if (S_ISLNK(st.st_mode)) {
        // Every link of a chain followed: the file the name leads to at last.
        std::error_code ec;
        const fs::path leadsTo = fs::canonical(target, ec);
        const std::string ext = ExtractFileExt(target);
        if (ec)
            throw EFCreateError(fileName, "It is a symbolic link that leads to no file (" + ec.message() +
                                              "): nothing is written through it.");
        if (ext.empty() || !EqualsNoCase(ExtractFileExt(leadsTo.string()), ext))
            throw EFCreateError(fileName, "It is a symbolic link to \"" + ControlCharsAsHex(leadsTo.string()) +
                                              "\", which is not a \"" + ext +
                                              "\" file: nothing is written through it.");
        if (::stat(leadsTo.c_str(), &st) != 0) throw EFCreateError(fileName, errno);
        if (!S_ISREG(st.st_mode)) throw EFCreateError(fileName, S_ISDIR(st.st_mode) ? Reason(EISDIR) : NotARegularFile);
        return leadsTo.string();
    }
    if (!S_ISREG(st.st_mode)) throw EFCreateError(fileName, S_ISDIR(st.st_mode) ? Reason(EISDIR) : NotARegularFile);
    return target;
}

void WriteFileBytes(const std::string& fileName, std::string_view bytes) {
    const std::string target = UserFileWrittenAs(fileName);
    struct stat old {};
    const bool replaced = ::stat(target.c_str(), &old) == 0;
    // A file its user may not write stays so: renamed over, it would be
    // replaced all the same.
    if (replaced && ::access(target.c_str(), W_OK) != 0) throw EFCreateError(fileName, errno);
    ReplaceFileAt(AT_FDCWD, target, fileName, [bytes](int fd) { return WriteAll(fd, bytes); },
                  {replaced ? &old : nullptr, true});
}

void ReplaceFileBytes(const std::string& fileName, std::string_view bytes) {
    ReplaceFile(fileName, [bytes](int fd) { return WriteAll(fd, bytes); });
}

void ReplaceFileBytesExact(const std::string& fileName, std::string_view bytes) {
    ReplaceFileAt(AT_FDCWD, ToNativePath(fileName), fileName, [bytes](int fd) { return WriteAll(fd, bytes); });
}

void ReplaceFileBytesAt(int dirFd, const std::string& name, std::string_view bytes, const std::string& shownPath) {
    ReplaceFileAt(dirFd, name, shownPath, [bytes](int fd) { return WriteAll(fd, bytes); });
}

unsigned CurrentUmask() {
    // Read, not set and set back: another thread may create a file meanwhile.
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 022;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
        std::fclose(f);
        return mask & 0777;
    }
    return 022;
}

namespace {

// The first line of a file that is no UTF-8, 1-based; 0 when it cannot be
// told. Looked for only once decoding failed: read again.
std::size_t FirstInvalidUtf8Row(const std::string& fileName) {
    try {
        const std::string bytes = ReadFileBytes(fileName);
        std::size_t line = 1;
        for (std::size_t at = 0; at < bytes.size(); ++line) {
            const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
            if (!IsValidUtf8(std::string_view(bytes).substr(at, end - at))) return line;
            at = end + 1;
        }
    } catch (const std::exception&) {
    }
    return 0;
}

// " (line N)" for that line; empty when it cannot be told.
std::string FirstInvalidUtf8Line(const std::string& fileName) {
    const std::size_t row = FirstInvalidUtf8Row(fileName);
    return row == 0 ? std::string() : " (line " + std::to_string(row) + ")";
}

// The message of a file that cannot be decoded, with the row of its first
// bytes that are not UTF-8 where they can be told.
Exception EncodingErrorOf(const std::string& fileName) {
    const std::size_t row = FirstInvalidUtf8Row(fileName);
    return Exception("An encoding error occurred in " + fileName +
                     (row == 0 ? std::string() : " at row " + std::to_string(row)) +
                     ". Please check the file for any invalid characters.");
}

}  // namespace

std::vector<std::string> LoadStringsFromFile(const std::string& fileName, TTextEncoding* encoding) {
    TTextEncoding found;
    std::string text;
    try {
        text = DecodeText(ReadFileBytes(fileName), found);
    } catch (const EEncodingError& e) {
        // Said with the file's name: a project or settings file read so
        // would otherwise fail the run with the bare reason.
        throw EEncodingError("Cannot read file \"" + ControlCharsAsHex(fileName) + "\". " + e.Message() +
                             FirstInvalidUtf8Line(fileName));
    }
    std::vector<std::string> lines = SplitTextLines(std::move(text));
    if (encoding) *encoding = found;
    return lines;
}

std::vector<std::string> LoadStringsFromFileRetrying(const std::string& fileName, TTextEncoding* encoding) {
    try {
        return Retrying([&] { return LoadStringsFromFile(fileName, encoding); });
    } catch (const EEncodingError&) {
        throw EncodingErrorOf(fileName);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory("reading " + fileName);
    }
}

std::string LoadTextFromFileRetrying(const std::string& fileName, TTextEncoding* encoding) {
    try {
        return Retrying([&] {
            TTextEncoding found;
            std::string text = DecodeText(ReadFileBytes(fileName), found);
            if (encoding) *encoding = found;
            return text;
        });
    } catch (const EEncodingError&) {
        throw EncodingErrorOf(fileName);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory("reading " + fileName);
    }
}

void LoadStringsFromFileRetrying(const std::string& fileName, TStringList& list) {
    TTextEncoding encoding;
    std::vector<std::string> lines = LoadStringsFromFileRetrying(fileName, &encoding);
    list.Clear();
    for (auto& line : lines) list.Add(line);
    list.SetEncoding(encoding);
}

std::string LoadStreamFromFileRetrying(const std::string& fileName) {
    return SayingOutOfMemory([&] { return Retrying([&] { return ReadFileBytes(fileName); }); },
                             [&] { return "reading " + fileName; });
}

void SaveStringsToFile(const std::string& fileName, const std::vector<std::string>& lines,
                       TTextEncoding encoding, bool writeBom) {
    WriteFileBytes(fileName, EncodeText(JoinLinesCrLf(lines), encoding, writeBom));
}

void DeleteFileIfExists(const std::string& fileName) {
    const std::string found = FindExistingPath(fileName, TPathKind::File);
    if (found.empty()) return;
    std::error_code ignored;
    fs::remove(found, ignored);
}

void DeleteFolderFiles(const std::string& folder, const std::string& keepExt1, const std::string& keepExt2,
                       const std::function<bool()>& stopped) {
    if (folder.empty()) throw Exception("Refusing to delete files: no folder given");
    const std::string found = FindExistingPath(folder, TPathKind::Directory);
    if (found.empty()) return;
    std::error_code ec;
    const fs::path target = fs::weakly_canonical(found, ec);
    if (ec) return;
    const std::string home = HomeFolder();
    const fs::path homePath = home.empty() ? fs::path() : fs::weakly_canonical(home, ec);
    if (target == target.root_path() || (!homePath.empty() && IsSameOrBelow(homePath, target)))
        throw Exception("Refusing to delete the files of the folder \"" + folder + "\"");
    DeleteFilesIn(target, keepExt1, keepExt2, stopped);
}

void CopyFileByStream(const std::string& source, const std::string& dest) {
    CopyFileTo(source, ResolvePathForWriting(dest), dest);
}

void CopyFileExact(const std::string& source, const std::string& dest) {
    CopyFileTo(source, ToNativePath(dest), dest);
}

void DeleteFileExact(const std::string& fileName) { (void)::unlink(ToNativePath(fileName).c_str()); }

std::string ExtractFileNameWithoutExt(std::string_view path) {
    const std::string name = ExtractFileName(path);
    return name.substr(0, name.size() - ExtractFileExt(name).size());
}

bool HasPathDelimiter(std::string_view s) {
    for (const char c : s)
        if (IsPathDelimiter(c)) return true;
    return false;
}

std::string AddDriveToPath(std::string_view path) {
    if (HasDrive(path)) return std::string(path);
    std::error_code ec;
    const std::string drive = ExtractDrive(fs::current_path(ec).string());
    if (drive.empty()) return std::string(path);
    return drive + ((!path.empty() && IsPathDelimiter(path[0])) ? "" : "/") + std::string(path);
}

bool IsFileInFolder(std::string_view path, std::string_view folder, bool alsoSubFolders, bool pathIsFolder) {
    if (folder.empty()) return false;
    const std::string d = IncludeTrailingPathDelimiter(pathIsFolder ? std::string(path) : ExtractFilePath(path));
    const std::string f = IncludeTrailingPathDelimiter(folder);
    if (SameFileName(d, f)) return true;
    return alsoSubFolders && d.size() >= f.size() && SameFileName(std::string_view(d).substr(0, f.size()), f);
}

std::string ExpandRelativePaths(std::string_view base, std::string_view list) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find(';', start);
        if (end == std::string_view::npos) end = list.size();
        items.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    ExpandRelativePathList(base, items);
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ';';
        out += items[i];
    }
    return out;
}

std::string RemoveDuplicatePaths(std::string_view base, std::string_view list) {
    const auto absolute = [base](const std::string& item) {
        return IsRelativePath(item) ? CombinePath(base, item) : item;
    };
    std::vector<std::string> kept;
    // The items kept by their text with ASCII letter case ignored: only
    // those can name one folder.
    std::unordered_map<std::string, std::vector<std::size_t>> byFolded;
    for (const std::string& raw : SplitDelimitedItems(list, ';')) {
        std::string item = Trim(raw);
        std::vector<std::size_t>& alike = byFolded[AsciiLowerCase(item)];
        const bool repeated = std::any_of(alike.begin(), alike.end(), [&](std::size_t i) {
            return kept[i] == item || SameFoundPath(absolute(kept[i]), absolute(item));
        });
        if (repeated) continue;
        alike.push_back(kept.size());
        kept.push_back(std::move(item));
    }
    std::string out;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) out += ';';
        out += kept[i];
    }
    return out;
}

void ExpandRelativePathList(std::string_view base, std::vector<std::string>& list) {
    for (auto& item : list)
        if (IsRelativePath(item)) item = CombinePath(base, item);
}

void ExpandRelativePathList(std::string_view base, TStringList& list) {
    if (!list.Sorted()) {
        for (int i = 0; i < list.Count(); ++i)
            if (IsRelativePath(list[i])) list.Put(i, CombinePath(base, list[i]));
        return;
    }
    // A sorted list takes no Put: its lines are added again at their new places.
    const std::vector<TStringList::TItem> items = list.Items();
    list.Clear();
    for (const auto& item : items)
        list.AddObject(IsRelativePath(item.Str) ? CombinePath(base, item.Str) : item.Str, item.Obj);
}

void ExpandRelativePathList(std::string_view base, const std::shared_ptr<TAutoStringList>& list) {
    if (list) ExpandRelativePathList(base, list->SL());
}

}  // namespace orl
