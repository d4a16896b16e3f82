#include "project/RunFolder.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <set>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <random>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#include "foundation/Exceptions.h"
#include "foundation/GString.h"
#include "foundation/MountPoint.h"
#include "foundation/Virelan.FileUtils.h"
#include "foundation/Virelan.FolderUtils.h"
#include "foundation/WindowsPath.h"
#include "project/FolderAt.h"
#include "project/OutOfDescriptors.h"
#include "project/SiteMark.h"
#include "project/SwapJournal.h"
#include "project/RemovalThreads.h"

namespace orl {

namespace fs = std::filesystem;

namespace {

fs::path Canonical(const std::string& Path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::path(Path), ec);
    if (ec) p = fs::path(Path).lexically_normal();
    // "/a/b/" and "/a/b" are one folder.
    if (!p.empty() && !p.has_filename() && p != p.root_path()) p = p.parent_path();
    return p;
}

// Outer is Inner or one of the folders it lies in.
bool IsSameOrAbove(const fs::path& Outer, const fs::path& Inner) {
    auto o = Outer.begin();
    auto i = Inner.begin();
    for (; o != Outer.end(); ++o, ++i) {
        if (o->empty()) continue;
        if (i == Inner.end() || *o != *i) return false;
    }
    return true;
}

// Folders of the system's own, and the folders directly inside those (a
// project named "bin" with the root "/usr" must not reach "/usr/bin").
std::string SystemFolderOf(const fs::path& Folder) {
    std::vector<std::string> parts;
    for (const fs::path& part : Folder.relative_path()) parts.push_back(part.string());
    if (parts.empty()) return "/";
    if (parts.size() == 1) return Folder.string();
    static const std::array<const char*, 20> kTopFolders{"bin",  "boot",   "dev",  "etc",   "home", "lib",  "lib32",
                                                         "lib64", "libx32", "media", "mnt",  "opt",  "proc", "root",
                                                         "run",  "sbin",   "snap", "sys",   "usr",  "var"};
    if (parts.size() == 2)
        for (const char* top : kTopFolders)
            if (parts[0] == top) return Folder.string();
    if (parts.size() == 3 && parts[0] == "usr" && parts[1] == "local") return Folder.string();
    return {};
}

}  // namespace

std::string WhyNotAnOutputFolder(const std::string& Folder, const std::vector<TProtectedPath>& Protected,
                                 const std::string& TemplatesFolder) {
    std::error_code ec;
    const fs::path native(Folder);
    if (fs::is_symlink(fs::symlink_status(native, ec)))
        return "it is a symbolic link (the run never writes through one)";
    const fs::path folder = Canonical(Folder);
    if (folder == folder.root_path()) return "it is the root folder";
    if (const std::string system = SystemFolderOf(folder); !system.empty())
        return "it is a folder of the system (" + system + ")";
    for (const auto& [path, what] : {std::pair<std::string, const char*>{GetHomeFolder(), "the home folder"},
                                     {GetDocumentsFolder(), "the documents folder"}}) {
        if (path.empty()) continue;
        const fs::path p = Canonical(path);
        if (p == folder) return std::string("it is ") + what;
        if (IsSameOrAbove(folder, p)) return std::string("it holds ") + what + " " + p.string();
    }
    for (const TProtectedPath& item : Protected) {
        if (item.Path.empty()) continue;
        const fs::path p = Canonical(item.Path);
        if (p == folder) return "it is " + item.What;
        if (IsSameOrAbove(folder, p)) return "it holds " + item.What + " " + p.string();
    }
    if (!TemplatesFolder.empty()) {
        const fs::path t = Canonical(TemplatesFolder);
        if (IsSameOrAbove(t, folder) && t != folder)
            return "it lies in the templates folder " + t.string() + " (the templates would be copied into themselves)";
    }
    return {};
}

std::string WhyNotARunName(const std::string& Name) {
    if (Name == "." || Name == "..") return "the run's name \"" + Name + "\" names a folder that is not the run's own";
    if (Name.find_first_of("/\\") != std::string::npos)
        return "the run's name \"" + Name + "\" holds a path delimiter";
    if (Name.size() >= 2 && Name[1] == ':' && std::isalpha(static_cast<unsigned char>(Name[0])))
        return "the run's name \"" + Name + "\" begins with a drive letter";
    // No Windows file name holds one, and the name stands in line-based
    // files of the run (the HTML Help project's keys, the status report): a
    // line break there would add lines of the name's own making.
    if (HasControlChar(Name)) return "the run's name \"" + ControlCharsAsHex(Name) + "\" holds a control character";
    // The folder a new site is built in beside the old one is named
    // "." + Name + ".new-XXXXXX"; a file system's names have 255 bytes at most.
    constexpr std::size_t kLongest = 255 - std::char_traits<char>::length("..new-XXXXXX");
    if (Name.size() > kLongest)
        return "the run's name is " + std::to_string(Name.size()) + " bytes long, and the folders beside its site (\"." +
               "<name>.new-XXXXXX\") would have names longer than a file system allows: a run's name has " +
               std::to_string(kLongest) + " bytes at most";
    return {};
}

std::string WhyNotASiteName(const std::string& Key, const std::string& Value) {
    const char* what = nullptr;
    if (Value.find('\0') != std::string::npos) what = "a NUL";
    else if (Value.find('/') != std::string::npos) what = "\"/\"";
    else if (Value.find('\\') != std::string::npos) what = "\"\\\"";
    else if (Value.find("..") != std::string::npos) what = "\"..\"";
    if (what == nullptr) {
        // A tab, an escape, a line break or DEL: a file's name may hold one,
        // but no link can name it (an address reads it as another
        // character) and every line that names the file is broken by it.
        const auto control = std::find_if(Value.begin(), Value.end(),
                                          [](char c) { return HasControlChar(std::string_view(&c, 1)); });
        if (control == Value.end()) return {};
        char code[8];
        std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned char>(*control));
        return "The setting " + Key + "=" + ControlCharsAsHex(Value) + " holds the control character " + code +
               ", which no name of a file of the site may hold; the run stops";
    }
    std::string shown = Value;
    std::replace(shown.begin(), shown.end(), '\0', '?');
    return "The setting " + Key + "=" + shown + " holds " + what +
           ", and the files named with it would be written outside the site; the run stops";
}

std::string WhyNotAnOutputRoot(const std::string& Root) {
    // No path the system takes is as long (a huge line of a project file):
    // said with its start, and before its normal form is made, which took
    // a time of the square of its length.
    if (Root.size() >= PATH_MAX)
        return "The output root " + Root.substr(0, 120) + "... (" + std::to_string(Root.size()) +
               " bytes) is longer than any path the system takes (" + std::to_string(PATH_MAX - 1) +
               " bytes at most); the run stops";
    if (IsUncPath(Root))
        return "The output root " + Root + " is a network (UNC) path, which names no folder here; the run stops";
    if (HasDriveLetter(Root) && !IsDriveMapped(Root))
        return "The output root " + Root + " begins with the drive " + Root.substr(0, 2) +
               ", which no drive of the Wine prefix maps to a folder here; the run stops";
    return {};
}

bool IsMountPoint(const std::string& Folder) {
    struct statx sx {};
    if (statx(AT_FDCWD, Folder.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &sx) == 0 &&
        (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0)
        return (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    struct stat self {}, parent {};
    const std::string above = fs::path(Folder).parent_path().string();
    return lstat(Folder.c_str(), &self) == 0 && stat(above.empty() ? "." : above.c_str(), &parent) == 0 &&
           self.st_dev != parent.st_dev;
}

namespace {

// The text a lock's holder wrote into the lock file, without its line break.
std::string LockText(int Fd) {
    std::string text;
    char buffer[512];
    const ssize_t n = pread(Fd, buffer, sizeof buffer - 1, 0);
    if (n > 0) text.assign(buffer, static_cast<size_t>(n));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// The process a lock text names ("ORLCMD, process 123, started …"); 0 when
// it names none.
pid_t NamedProcess(const std::string& Text) {
    const size_t at = Text.find(", process ");
    if (at == std::string::npos) return 0;
    const long pid = std::strtol(Text.c_str() + at + 10, nullptr, 10);
    return pid > 0 ? static_cast<pid_t>(pid) : 0;
}

// A file of the system's (under /proc); empty when it cannot be read.
std::string SystemFileText(const std::string& Path) {
    try {
        return ReadFileBytes(Path);
    } catch (const std::exception&) {
        return {};
    }
}

// When the lock a text tells of was taken ("… started 2024-05-01 10:00:00
// UTC"); -1 when it says no time.
std::time_t LockTakenAt(const std::string& Text) {
    const size_t at = Text.find(", started ");
    std::tm utc{};
    if (at == std::string::npos ||
        std::sscanf(Text.c_str() + at + 10, "%d-%d-%d %d:%d:%d UTC", &utc.tm_year, &utc.tm_mon, &utc.tm_mday,
                    &utc.tm_hour, &utc.tm_min, &utc.tm_sec) != 6)
        return -1;
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    return timegm(&utc);
}

// When the process Pid started, in seconds since the epoch; -1 when the
// system does not tell.
std::time_t ProcessStartedAt(pid_t Pid) {
    const std::string stat = SystemFileText("/proc/" + std::to_string(Pid) + "/stat");
    const std::string all = SystemFileText("/proc/stat");
    // The fields after the command's name, which may hold blanks and
    // parentheses: the start is the 20th of them (the 22nd of the line).
    const size_t close = stat.rfind(')');
    const size_t boot = all.find("\nbtime ");
    const long ticks = sysconf(_SC_CLK_TCK);
    if (close == std::string::npos || boot == std::string::npos || ticks <= 0) return -1;
    const char* p = stat.c_str() + close + 1;
    for (int field = 0; field < 19 && *p != 0; ++field) {
        while (*p == ' ') ++p;
        while (*p != ' ' && *p != 0) ++p;
    }
    char* end = nullptr;
    const unsigned long long since = std::strtoull(p, &end, 10);
    const long long booted = std::strtoll(all.c_str() + boot + 7, nullptr, 10);
    if (end == p || booted <= 0) return -1;
    return static_cast<std::time_t>(booted + static_cast<long long>(since / static_cast<unsigned long long>(ticks)));
}

// Whether the process a lock text names still runs. A process of that
// number started after the lock was taken is another one, which got the
// number of the run that ended (two seconds allowed for the rounding of
// either time).
bool NamedProcessLives(const std::string& Text) {
    const pid_t pid = NamedProcess(Text);
    if (pid <= 0 || (kill(pid, 0) != 0 && errno != EPERM)) return false;
    const std::time_t taken = LockTakenAt(Text);
    const std::time_t started = ProcessStartedAt(pid);
    return taken < 0 || started < 0 || started <= taken + 2;
}

// Who holds a taken lock, as the message says it. A run writes its name
// just after taking the lock: a text that is missing or names a process
// that has ended is read again for a moment before it is believed.
std::string LockHolder(int Fd) {
    std::string text = LockText(Fd);
    for (int i = 0; i < 25 && (text.empty() || !NamedProcessLives(text)); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        text = LockText(Fd);
    }
    if (text.empty()) return "unknown run";
    if (!NamedProcessLives(text)) return "not known: the lock file names " + text + ", which has ended";
    return text;
}

// Whether the run a lock file names has ended; false when it names none.
bool HolderHasEnded(const std::string& Text) { return NamedProcess(Text) > 0 && !NamedProcessLives(Text); }

}  // namespace

std::string AnotherRunWritingMessage(const std::string& OutputDir, const std::string& Holder) {
    return "Another run is writing into the output folder " + OutputDir + " (" + Holder +
           "); this run stops. Run again when that one has ended.";
}

std::string RunHoldingOutputLock(const std::string& Root, const std::string& Name) {
    const std::string path = (fs::path(Root) / ("." + Name + ".lock")).string();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return {};
    struct stat st {};
    std::string text;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // A run writes its name just after it took the lock.
        text = LockText(fd);
        for (int i = 0; i < 25 && text.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            text = LockText(fd);
        }
    }
    close(fd);
    return !text.empty() && NamedProcessLives(text) ? text : std::string();
}

TOutputLock::TOutputLock(const std::string& Root, const std::string& Name, const std::string& OutputDir) {
    const std::string path = (fs::path(Root) / ("." + Name + ".lock")).string();
    int e = 0;
    // The run that holds the lock removes its file when it ends, while it
    // still holds it: a file locked here that no longer has the name was
    // that run's, and the lock is taken again on the file the name has now.
    for (int attempt = 0;; ++attempt) {
        FFd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (FFd < 0) {
            const std::error_code error(errno, std::generic_category());
            // A link of the lock's name is never followed: said as a link,
            // not as one that leads round in a loop.
            struct stat own {};
            const bool link = errno == ELOOP && ::lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
            throw EOwnHandledError("Cannot lock the output folder " + OutputDir + ": cannot open " + path + ": " +
                                   (link ? "it is a symbolic link, which is never followed" : error.message()));
        }
        e = flock(FFd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
        // A run that was killed leaves its document workers for a moment, and
        // they hold the lock until they are gone: waited for (five seconds at
        // most) when the run the lock names has ended.
        for (int wait = 0; e == EWOULDBLOCK && wait < 250 && HolderHasEnded(LockText(FFd)); ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            e = flock(FFd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
        }
        if (e != 0 || IsFileAt(AT_FDCWD, path.c_str(), FFd) || attempt == 100) break;
        close(FFd);
        FFd = -1;
    }
    FPath = path;
    if (e != 0) {
        const std::string other = e == EWOULDBLOCK ? LockHolder(FFd) : std::string();
        close(FFd);
        FFd = -1;
        if (e == EWOULDBLOCK) throw EOwnHandledError(AnotherRunWritingMessage(OutputDir, other));
        throw EOwnHandledError("Cannot lock the output folder " + OutputDir + ": " +
                               std::error_code(e, std::generic_category()).message());
    }
    // Who holds the lock, for the message of a run that finds it taken.
    char when[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    if (gmtime_r(&now, &utc) != nullptr) std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", &utc);
    const std::string text = std::string(program_invocation_short_name) + ", process " + std::to_string(getpid()) +
                             ", started " + when + "\n";
    // Never into a file that is linked elsewhere too (a hard link): the lock
    // holds all the same, only the other run's message names nobody.
    struct stat st {};
    if (fstat(FFd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && ftruncate(FFd, 0) == 0) {
        (void)!pwrite(FFd, text.data(), text.size(), 0);
        FWroteName = true;
    }
}

TOutputLock::~TOutputLock() {
    if (FFd < 0) return;
    // An ended run leaves no lock file behind: removed while it is still
    // locked, and only when the name is still this run's file (a run that
    // locks that file meanwhile finds it gone and locks the next one).
    // A file it wrote no name into is left as it was.
    if (FWroteName) {
        (void)!ftruncate(FFd, 0);
        if (IsFileAt(AT_FDCWD, FPath.c_str(), FFd)) (void)unlink(FPath.c_str());
    }
    close(FFd);
}

std::string RemoveStagingLeftovers(const std::string& Root, const std::string& Name,
                                   const TOldSiteHandOver& HandOver) {
    if (Name.empty()) return {};
    const std::string prefix = "." + Name + ".new-";
    const std::string outputDir = (fs::path(Root) / Name).string();
    // Each as it was found: another folder put in its name meanwhile is not
    // taken for it.
    std::vector<std::pair<fs::path, TFolderId>> found;
    for (const std::string& folder : {Root, outputDir}) {
        // Each folder as its name leads, as it is written into.
        const TOpenFolder opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (opened.Fd() < 0) continue;
        // Only the names are looked at: a site's folder holds thousands.
        ForEachNameAt(opened.Fd(), [&](const char* Name) {
            struct stat st {};
            if (IsTempNameOf(Name, prefix) && ::fstatat(opened.Fd(), Name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISDIR(st.st_mode))
                found.push_back({fs::path(folder) / Name, {st.st_dev, st.st_ino}});
        });
    }
    std::string report;
    for (const auto& [p, id] : found) {
        const TStagingOwner owner = StagingFolderOwner(p.string(), Name, id);
        // Another run's site that only has the name of one of this run's
        // folders (a project named ".P.new-abc123") is no leftover of it.
        if (owner == TStagingOwner::Other) continue;
        if (owner == TStagingOwner::Unknown) {
            report += p.string() +
                      " is left as it is: its mark, of an earlier version, does not say whose site it is; remove it "
                      "if it is not another project's\n";
            continue;
        }
        if (!HandOver || !HandOver(p.string(), outputDir, id)) report += RetireOldSite(p.string(), outputDir, id);
    }
    return report;
}

TStagingOwner StagingFolderOwner(const std::string& Folder, const std::string& Name, const TFolderId& Found) {
    const TOpenFolder folder(OpenFolderAt(AT_FDCWD, Folder.c_str()));
    // Gone, or not the folder found: the erase that follows finds the same.
    if (folder.Fd() < 0 || !IsFolderId(folder.Fd(), Found)) return TStagingOwner::Run;
    const auto owner = [&Name](const TNamedSite& Named) {
        if (!Named.Named) return TStagingOwner::Unknown;
        return Named.Site == Name ? TStagingOwner::Run : TStagingOwner::Other;
    };
    // A folder being built holds nothing of anyone else's: one of an
    // earlier version (naming no site) has the run's name and is the run's.
    if (const std::optional<TNamedSite> building = BuildingSiteAt(folder.Fd()))
        return building->Named ? owner(*building) : TStagingOwner::Run;
    if (const std::optional<TNamedSite> marked = MarkedSiteAt(folder.Fd())) return owner(*marked);
    return TStagingOwner::Run;
}

std::string MakeStagingFolder(const std::string& Folder, const std::string& Name, TOpenFolder* Opened,
                              int FolderFd) {
    std::string pattern = (fs::path(Folder) / ("." + Name + ".new-XXXXXX")).string();
    const int parent = FolderFd >= 0 ? FolderFd : AT_FDCWD;
    // As mkdtemp makes it, but in the folder opened.
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    int made = -1;
    for (int attempt = 0; attempt < 100 && made != 0; ++attempt) {
        for (size_t i = pattern.size() - 6; i < pattern.size(); ++i) pattern[i] = kChars[random() % (sizeof kChars - 1)];
        const std::string name = fs::path(pattern).filename().string();
        made = mkdirat(parent, (parent == AT_FDCWD ? pattern : name).c_str(), 0700);
        if (made != 0 && errno != EEXIST) break;
    }
    if (made != 0) {
        const int error = errno;
        if (IsOutOfDescriptors(error))
            throw EOwnHandledError(OutOfDescriptorsMessage(error, "a folder for the new site in " + Folder));
        throw EOwnHandledError("Cannot create a folder for the new site in " + Folder + ": " +
                               std::error_code(error, std::generic_category()).message());
    }
    std::string through = pattern;
    if (Opened != nullptr) {
        // Opened at once, never through a link: the folder made is then the
        // one written into, whatever takes its name afterwards. A folder of
        // someone else's put there meanwhile is not the one just made: the
        // owner's alone and empty.
        const std::string name = fs::path(pattern).filename().string();
        const int openedFd = OpenFolderAt(parent, (parent == AT_FDCWD ? pattern : name).c_str());
        const int error = errno;
        Opened->Reset(openedFd);
        if (openedFd < 0 && IsOutOfDescriptors(error)) {
            // Not replaced: the system would not open it (out of descriptors).
            (void)unlinkat(parent, (parent == AT_FDCWD ? pattern : name).c_str(), AT_REMOVEDIR);
            throw EOwnHandledError(OutOfDescriptorsMessage(error, "the folder it made for the new site in " + Folder));
        }
        struct stat st {};
        if (Opened->Fd() < 0 || ::fstat(Opened->Fd(), &st) != 0 || st.st_uid != geteuid() ||
            (st.st_mode & 077) != 0 || !ListFolderAt(Opened->Fd()).empty()) {
            Opened->Reset();
            throw EOwnHandledError("Cannot create a folder for the new site in " + Folder + ": " + pattern +
                                   " was replaced as soon as it was made");
        }
        if (const std::string p = PathThroughFolder(Opened->Fd()); !p.empty()) through = p;
    }
    if (!MarkAsBuilding(through, Name)) {
        const int error = errno;
        const std::error_code e(error, std::generic_category());
        RemoveStagingFolder(pattern);
        // Still empty, it goes without a descriptor (there may be none to have).
        (void)unlinkat(parent, (parent == AT_FDCWD ? pattern : fs::path(pattern).filename().string()).c_str(),
                       AT_REMOVEDIR);
        if (IsOutOfDescriptors(error))
            throw EOwnHandledError(OutOfDescriptorsMessage(error, "the folder it made for the new site in " + Folder));
        throw EOwnHandledError("Cannot create a folder for the new site in " + Folder + ": " + e.message());
    }
    return pattern;
}

void TakeOverFolderMode(const std::string& Staging, const std::string& Folder, int StagingFd) {
    const int fd = StagingFd >= 0 ? StagingFd : OpenFolderAt(AT_FDCWD, Staging.c_str());
    if (fd < 0) return;
    struct stat old {};
    if (lstat(Folder.c_str(), &old) == 0 && S_ISDIR(old.st_mode)) {
        (void)fchmod(fd, old.st_mode & 07777);
        struct stat now {};
        if (fstat(fd, &now) == 0 && now.st_gid != old.st_gid) (void)fchown(fd, -1, old.st_gid);
    } else {
        (void)fchmod(fd, 0777 & ~CurrentUmask());
    }
    if (fd != StagingFd) close(fd);
}

namespace {

[[noreturn]] void ThrowStagingReplaced(const std::string& Staging, const std::string& OutputDir) {
    throw EOwnHandledError("The folder the new site was built in, " + Staging +
                           ", was moved or replaced during the run; the new site is not put in place of " + OutputDir);
}

}  // namespace

std::string SwapStagedSiteIntoPlace(const std::string& Staging, const std::string& OutputDir, int StagingFd,
                                    int ParentFd, TFolderId* Moved) {
    std::error_code ec;
    TOpenFolder own;
    if (StagingFd < 0) {
        own.Reset(OpenFolderAt(AT_FDCWD, Staging.c_str()));
        StagingFd = own.Fd();
        if (StagingFd < 0) ThrowStagingReplaced(Staging, OutputDir);
    }
    // Both names are taken from their folder opened once: the folder the
    // new site was built in, and no link or other folder put in its name,
    // goes in place.
    const fs::path staging(Staging), out(OutputDir);
    const TOpenFolder opened(ParentFd >= 0 ? -1 : OpenFolderAt(AT_FDCWD, staging.parent_path().c_str()));
    const int pfd = ParentFd >= 0 ? ParentFd : opened.Fd();
    const std::string stagingName = staging.filename().string();
    if (pfd < 0 || !IsFolderAt(pfd, stagingName.c_str(), StagingFd)) ThrowStagingReplaced(Staging, OutputDir);
    // Inside the output folder (a mount point): entry by entry, journaled.
    if (staging.parent_path() == out) {
        SwapEntriesJournaled(pfd, StagingFd, stagingName, OutputDir);
        if (Moved != nullptr) *Moved = FolderIdOf(StagingFd);
        return Staging;
    }
    if (out.parent_path() != staging.parent_path())
        throw EOwnHandledError("Cannot put the new site in place of " + OutputDir + ": it is not beside " + Staging);
    const std::string outName = out.filename().string();
    struct stat st {};
    if (fstatat(pfd, outName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (RenameNoReplace(pfd, stagingName.c_str(), pfd, outName.c_str()) != 0)
            throw EOwnHandledError("Cannot put the new site in place of " + OutputDir + ": " +
                                   std::error_code(errno, std::generic_category()).message());
        if (IsFolderAt(pfd, outName.c_str(), StagingFd)) return std::string();
        (void)RenameNoReplace(pfd, outName.c_str(), pfd, stagingName.c_str());
        ThrowStagingReplaced(Staging, OutputDir);
    }
    // One step: the output folder never lacks a complete site. What went in
    // place is looked at once more: a folder swapped in between the look
    // and the swap goes back, and the old site with it.
    // The old site as it is moved: a folder put in its name afterwards is
    // never taken for it.
    if (Moved != nullptr && S_ISDIR(st.st_mode)) *Moved = {st.st_dev, st.st_ino};
    if (renameat2(pfd, stagingName.c_str(), pfd, outName.c_str(), RENAME_EXCHANGE) == 0) {
        if (IsFolderAt(pfd, outName.c_str(), StagingFd)) return Staging;
        (void)renameat2(pfd, stagingName.c_str(), pfd, outName.c_str(), RENAME_EXCHANGE);
        ThrowStagingReplaced(Staging, OutputDir);
    }
    if (errno == EXDEV || errno == EBUSY)
        // It became a mount point during the run: never copied over.
        throw EOwnHandledError("Cannot put the new site in place of " + OutputDir +
                               ": it is a mount point; run again to build the site inside it");
    // Refused (an immutable folder, one the user may not move): said so. Only
    // a file system without the swap is left to the steps below.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        throw EOwnHandledError("Cannot put the new site in place of " + OutputDir + ": " +
                               std::error_code(errno, std::generic_category()).message());
    // File systems without the swap: the old site steps aside under a
    // leftover's name (erased by the next run if this one is killed now).
    std::string aside = Staging;
    aside.replace(aside.size() - 6, 6, "XXXXXX");
    if (mkdtemp(aside.data()) == nullptr || rmdir(aside.c_str()) != 0)
        throw EOwnHandledError("Cannot put the new site in place of " + OutputDir);
    fs::rename(OutputDir, aside);
    try {
        fs::rename(Staging, OutputDir);
    } catch (...) {
        fs::rename(aside, OutputDir, ec);
        throw;
    }
    return aside;
}

void PutStagedSiteInPlace(const std::string& Staging, const std::string& OutputDir) {
    TFolderId moved;
    const std::string old = SwapStagedSiteIntoPlace(Staging, OutputDir, -1, -1, &moved);
    if (!old.empty()) RetireOldSite(old, OutputDir, moved);
}

namespace {

// Removes what the folder Fd (Path) holds; Fd stays open. Every step goes
// from an open folder, never through a path: a folder in it that is swapped
// for a link meanwhile is removed as the link, never followed. A folder
// where a file system is mounted is never gone into: it stays, named in
// Kept.
// Last, a file of Fd that goes when all else has: the mark that makes the
// folder a run's, so that a kill midway leaves one a later run still erases.
// Past Until (when given) nothing more is removed: the rest stays, and with
// it the Last file.
void RemoveFolderContent(int Fd, const std::string& Path, std::string& Kept, const char* Last = nullptr,
                         const TRemovalDeadline* Until = nullptr) {
    std::vector<std::string> files, folders;
    bool last = false;
    for (TFolderEntry& e : ListFolderAt(Fd)) {
        if (Last != nullptr && !e.IsFolder && e.Name == Last) last = true;
        else (e.IsFolder ? folders : files).push_back(std::move(e.Name));
    }
    const auto late = [Until] { return Until != nullptr && std::chrono::steady_clock::now() >= *Until; };
    // Links are files here: removed, never followed.
    ForEachRemoval(files.size(), [&files, Fd, &late](size_t i, TFileReleasers& r) {
        if (!late()) (void)r.Unlink(Fd, files[i].c_str());
    });
    for (const std::string& name : folders) {
        if (late()) return;
        const int sub = OpenFolderAt(Fd, name.c_str());
        if (sub >= 0 && IsMountedFolder(Fd, sub)) {
            close(sub);
            Kept += MountPointKept(Path + "/" + name);
            continue;
        }
        if (sub >= 0) {
            RemoveFolderContent(sub, Path + "/" + name, Kept, nullptr, Until);
            close(sub);
        }
        // A link now in its place is removed as a file.
        if (unlinkat(Fd, name.c_str(), AT_REMOVEDIR) != 0 && errno == ENOTDIR) (void)unlinkat(Fd, name.c_str(), 0);
    }
    if (last && !late()) (void)unlinkat(Fd, Last, 0);
}

}  // namespace

std::string MountPointKept(const std::string& Folder) {
    return Folder + " is left as it is: a file system is mounted there, and nothing of it is erased\n";
}

std::string RemoveFolderWhole(int ParentFd, const char* Name, int Fd, const std::string& Shown,
                              const TRemovalDeadline* Until) {
    if (IsMountedFolder(ParentFd, Fd)) return MountPointKept(Shown);  // not a folder a run made
    // Twice, for whatever came in meanwhile. Through Fd itself, with no
    // copy of it: a run that failed for want of descriptors may have no
    // other to remove the folder with.
    std::string kept;
    for (int pass = 0; pass < 2; ++pass) {
        kept.clear();
        RemoveFolderContent(Fd, Shown, kept, kBuildingMarkName, Until);
        // Removed only while the name is still that folder's.
        if (!IsFolderAt(ParentFd, Name, Fd) || unlinkat(ParentFd, Name, AT_REMOVEDIR) == 0 || errno != ENOTEMPTY)
            return kept;
    }
    return kept;
}

std::string RemoveStagingFolder(const std::string& Staging, const TRemovalDeadline* Until) {
    const fs::path staging(Staging);
    const std::string name = staging.filename().string();
    const TOpenFolder parent(OpenFolderAt(AT_FDCWD, staging.has_parent_path() ? staging.parent_path().c_str() : "."));
    struct stat st {};
    if (parent.Fd() < 0 || fstatat(parent.Fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
    if (!S_ISDIR(st.st_mode)) {
        (void)unlinkat(parent.Fd(), name.c_str(), 0);  // a link in its place: never followed
        return {};
    }
    const TOpenFolder folder(OpenFolderAt(parent.Fd(), name.c_str()));
    return folder.Fd() < 0 ? std::string() : RemoveFolderWhole(parent.Fd(), name.c_str(), folder.Fd(), Staging, Until);
}

}  // namespace orl
