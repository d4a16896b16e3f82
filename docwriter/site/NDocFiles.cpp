#include "docwriter/site/NDocFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <system_error>
#include <vector>

#include "docwriter/base/NElementIds.h"
#include "foundation/FileErrors.h"

namespace orl {

namespace {

constexpr int kNewFileFlags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC;

// A document's file in a folder the run holds open is named through the
// folder's descriptor ("/proc/self/fd/N/name"): the file is then opened
// relative to the descriptor itself, which is the same folder, without
// walking the process's table of descriptors in /proc for every document.
struct TDocumentPlace {
    int Folder = AT_FDCWD;
    const char* Name;
};

TDocumentPlace PlaceOf(const char* CPath) {
    static constexpr std::string_view Through = "/proc/self/fd/";
    const std::string_view Path(CPath);
    TDocumentPlace Place{AT_FDCWD, CPath};
    if (!Path.starts_with(Through)) return Place;
    std::size_t I = Through.size();
    int Fd = 0;
    for (; I < Path.size() && Path[I] >= '0' && Path[I] <= '9' && Fd < (1 << 24); ++I) Fd = Fd * 10 + (Path[I] - '0');
    if (I == Through.size() || I >= Path.size() || Path[I] != '/' || I + 1 == Path.size() ||
        Path.find('/', I + 1) != std::string_view::npos)
        return Place;
    return {Fd, CPath + I + 1};
}

}  // namespace

void WriteDocument(const std::string& Path, const std::string& Bytes) {
    const std::string_view Whole(Bytes);
    WriteDocument(Path, std::span<const std::string_view>(&Whole, 1));
}

void WriteDocument(const std::string& Path, const std::vector<std::string>& Parts, std::string_view Last) {
    std::vector<std::string_view> Texts(Parts.begin(), Parts.end());
    Texts.push_back(Last);
    WriteDocument(Path, std::span<const std::string_view>(Texts));
}

void WriteDocument(const std::string& Path, std::span<const std::string_view> Parts) {
    TDocumentFile File(Path);
    for (const std::string_view Bytes : Parts) File.Write(Bytes);
    File.Finish();
}

TDocumentFile::TDocumentFile(const std::string& Path) : FPath(Path) {
    const TDocumentPlace At = PlaceOf(Path.c_str());
    // A file that is there already is opened without asking to create it:
    // that takes no lock of the folder. It is written over in place and cut
    // to the document's length only after, never to nothing first: the file
    // system writes a file cut to nothing out to disk as soon as it is
    // closed (to keep it when the power fails), and gives back its blocks at
    // once. On a disk told of every freed block, a site of ten thousand
    // pages written over an old one on the disk took twice as long.
    int& Fd = FFd;
    Fd = openat(At.Folder, At.Name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (Fd >= 0) {
        struct stat Info {};
        if (fstat(Fd, &Info) != 0) {
            const int Error = errno;
            close(Fd);
            throw EFCreateError(Path, Error);
        }
        FOldSize = Info.st_size;
        // A file linked to others (a hard link), or one that is no plain
        // file, is replaced by a file of its own, never written over.
        if (!S_ISREG(Info.st_mode) || Info.st_nlink > 1) {
            close(Fd);
            FOldSize = 0;
            Fd = unlinkat(At.Folder, At.Name, 0) == 0 ? openat(At.Folder, At.Name, kNewFileFlags | O_EXCL, 0644) : -1;
        }
    } else if (errno == ENXIO || errno == EWOULDBLOCK) {
        // A pipe of that name: replaced.
        if (unlinkat(At.Folder, At.Name, 0) == 0) Fd = openat(At.Folder, At.Name, kNewFileFlags | O_EXCL, 0644);
    } else if (errno == ENOENT) {
        Fd = openat(At.Folder, At.Name, kNewFileFlags, 0644);
    }
    // A link of that name in the output folder is replaced, never written
    // through.
    if (Fd < 0 && errno == ELOOP && unlinkat(At.Folder, At.Name, 0) == 0)
        Fd = openat(At.Folder, At.Name, kNewFileFlags, 0644);
    if (Fd < 0) throw EFCreateError(Path, errno);
}

TDocumentFile::~TDocumentFile() {
    if (FFd >= 0) close(FFd);
}

// The whole document in one call a part as a rule: no stream buffer between.
void TDocumentFile::Write(std::string_view Bytes) {
    std::size_t Done = 0;
    while (FError == 0 && Done < Bytes.size()) {
        const ssize_t N = write(FFd, Bytes.data() + Done, Bytes.size() - Done);
        if (N < 0 && errno == EINTR) continue;
        if (N <= 0) {
            FError = N < 0 ? errno : EIO;
            break;
        }
        Done += static_cast<std::size_t>(N);
    }
    FSize += Bytes.size();
}

void TDocumentFile::Finish() {
    int Error = FError;
    // What is left of a longer file goes.
    if (Error == 0 && FOldSize > static_cast<off_t>(FSize) && ftruncate(FFd, static_cast<off_t>(FSize)) != 0)
        Error = errno;
    const int Fd = FFd;
    FFd = -1;
    if (close(Fd) != 0 && Error == 0) Error = errno;
    if (Error != 0) throw EFileError("Cannot write file \"" + FPath + "\". " + std::strerror(Error));
}

TDocumentFilesAhead::TDocumentFilesAhead(TDocumentPaths Paths)
    : FPaths(std::move(Paths)), FMade(FPaths.Count(), 0), FJobsGiven(true) {
    FJobsReady = 1;
    try {
        FThread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        FPassed = SIZE_MAX;
        return;  // the documents create their files themselves
    }
    FStarted.wait(0);
}

TDocumentFilesAhead::TDocumentFilesAhead(const std::string& Folder, std::string Extension, const TElementIds& Ids)
    : FFolderPath(Folder.ends_with('/') ? Folder : Folder + '/'), FExtension(std::move(Extension)), FIds(&Ids) {
    FIdsOrStop = 1;
    Start(Folder);
}

TDocumentFilesAhead::TDocumentFilesAhead(const std::string& Folder, std::string Extension, int OldSite)
    : FFolderPath(Folder.ends_with('/') ? Folder : Folder + '/'), FExtension(std::move(Extension)) {
    if (OldSite >= 0) FOldSite = fcntl(OldSite, F_DUPFD_CLOEXEC, 0);
    Start(Folder);
}

void TDocumentFilesAhead::Start(const std::string& Folder) {
    FFolder = open(Folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    try {
        FThread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        FPassed = SIZE_MAX;
        return;
    }
    FStarted.wait(0);
}

void TDocumentFilesAhead::TakeIds(const TElementIds& Ids) {
    const TElementIds* None = nullptr;
    if (!FIds.compare_exchange_strong(None, &Ids, std::memory_order_release)) return;
    FIdsOrStop.store(1, std::memory_order_release);
    FIdsOrStop.notify_one();
}

TDocumentFilesAhead::~TDocumentFilesAhead() {
    Finish();
    // Not told which were written: only those still empty go.
    if (!FRemoved) RemoveUnwritten({}, true);
    if (FFolder >= 0) close(FFolder);
    if (FOldSite >= 0) close(FOldSite);
}

void TDocumentFilesAhead::StopTakingIds() {
    if (const TElementIds* Ids = FIds.load(std::memory_order_acquire))
        FNumberLimit.store(Ids->GivenCount(), std::memory_order_release);
}

void TDocumentFilesAhead::MakeJobFiles(TDocumentPaths Paths, std::vector<std::uint32_t> Numbers) {
    if (FJobsGiven) return;
    FJobsGiven = true;
    FMade.assign(Paths.Count(), 0);
    FPaths = std::move(Paths);
    FNumbers = std::move(Numbers);
    if (!FThread.joinable() || FStop.load() != 0) {
        FPassed = SIZE_MAX;
        return;
    }
    FJobsReady.store(1, std::memory_order_release);
    FIdsOrStop.store(1, std::memory_order_release);
    FIdsOrStop.notify_one();
    // Out of the part that may take the heap's locks before anything forks.
    FOnJobs.wait(0);
}

void TDocumentFilesAhead::Finish() {
    FStop = 1;
    FStop.notify_one();
    FIdsOrStop.store(1, std::memory_order_release);
    FIdsOrStop.notify_one();
    if (FThread.joinable()) FThread.join();
}

void TDocumentFilesAhead::NameByNumber(std::uint32_t Number, std::string& Out) const {
    Out.clear();
    AppendIdText(Number, Out);
    Out += '.';
    Out += FExtension;
}

std::uint32_t TDocumentFilesAhead::OldSiteLastNumber(std::uint32_t GapEndingGuess, std::uint32_t MostGuessed) const {
    // One listing of the old site, not a look-up of each number: a call for
    // every file of a site of sixteen thousand pages, each a tenth of the
    // time this thread takes to make a file.
    const int ListFd = openat(FOldSite, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* Dir = ListFd < 0 ? nullptr : fdopendir(ListFd);
    if (Dir == nullptr) {
        if (ListFd >= 0) close(ListFd);
        return 0;
    }
    // A folder of many more entries than guesses (files planted there) is
    // read no further than this.
    const std::size_t MostRead = std::size_t{4} * MostGuessed;
    std::vector<std::uint32_t> Numbers;
    std::string Name;
    const std::string Suffix = "." + FExtension;
    std::size_t Read = 0;
    while (const dirent* E = readdir(Dir)) {
        if (++Read > MostRead || (Read % 4096 == 0 && FStop.load(std::memory_order_relaxed) != 0)) break;
        const std::string_view Entry(E->d_name);
        if (!Entry.ends_with(Suffix) || Entry.size() == Suffix.size() || Entry.size() > Suffix.size() + 8) continue;
        std::uint32_t Number = 0;
        const std::string_view Stem = Entry.substr(0, Entry.size() - Suffix.size());
        const auto [End, Error] = std::from_chars(Stem.data(), Stem.data() + Stem.size(), Number, 16);
        if (Error != std::errc() || End != Stem.data() + Stem.size() || Number == 0 || Number > MostGuessed) continue;
        // Only the name the number's file has: no other spelling of it.
        NameByNumber(Number, Name);
        if (Name != Entry) continue;
        // A plain file, not a folder or a link of that name.
        bool Plain = E->d_type == DT_REG;
        if (E->d_type == DT_UNKNOWN) {
            struct stat Info {};
            Plain = fstatat(FOldSite, E->d_name, &Info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(Info.st_mode);
        }
        if (Plain) Numbers.push_back(Number);
    }
    closedir(Dir);
    std::sort(Numbers.begin(), Numbers.end());
    // The numbers from 1 on, until GapEndingGuess numbers in a row have no
    // file.
    std::uint32_t Last = 0;
    for (const std::uint32_t Number : Numbers) {
        if (Number - Last > GapEndingGuess) break;
        Last = Number;
    }
    return Last;
}

// Before the ids, the numbers of the old site's files; while the export
// runs, the file of every id as it is given, until the queue is handed over.
void TDocumentFilesAhead::MakeFilesByNumber() {
    if (FFolder < 0) return;
    // A run of numbers the old site has no file of that ends the guess: ids
    // that got no document leave gaps of a few.
    constexpr std::uint32_t kGapEndingGuess = 64;
    // Files planted in the old site make no more than this many here (each
    // made and removed again); the largest sites measured have 35,000.
    constexpr std::uint32_t kMostGuessed = 1u << 20;
    std::string Name;
    Name.reserve(16 + FExtension.size());
    FMadeByNumber.reserve(1u << 15);
    std::uint32_t Number = 0;
    // The old site's last number before a long gap.
    const std::uint32_t Had = FOldSite >= 0 ? OldSiteLastNumber(kGapEndingGuess, kMostGuessed) : 0;
    while (FStop.load(std::memory_order_relaxed) == 0 && FJobsReady.load(std::memory_order_acquire) == 0) {
        if (const TElementIds* Ids = FIds.load(std::memory_order_acquire)) {
            const std::uint32_t Given = std::min(Ids->GivenCount(), FNumberLimit.load(std::memory_order_acquire));
            if (Number >= Given) {
                // The export gives ids faster than files are made: this
                // waits only at its start and once the ids are all taken.
                std::this_thread::sleep_for(std::chrono::microseconds(100));
                continue;
            }
        } else {
            // Made up to the old site's last number before a long gap.
            if (Number >= Had) {
                FGuessDone.store(1, std::memory_order_release);
                FIdsOrStop.wait(0, std::memory_order_acquire);
                continue;
            }
        }
        // Room for its mark before the file is made: a file made and not
        // marked would be taken by no document and removed by nothing.
        if (FMadeByNumber.size() == FMadeByNumber.capacity()) FMadeByNumber.reserve(2 * FMadeByNumber.capacity());
        NameByNumber(++Number, Name);
        const int Fd = openat(FFolder, Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        FMadeByNumber.push_back(Fd >= 0 ? 1 : 0);
        if (Fd >= 0) close(Fd);
        FNumbersDone.store(Number, std::memory_order_release);
    }
}

// Between its start and Finish the thread only makes system calls on the
// list it was given (but while it makes files by id, which ends before any
// fork): it holds no lock that a process forked meanwhile could find taken.
void TDocumentFilesAhead::Run() {
    FStarted = 1;
    FStarted.notify_one();
    // Memory that runs out here ends the making ahead: the documents make
    // the files left themselves (a thread's own failure would end the
    // program). No file is made before its mark has room.
    try {
        MakeFilesByNumber();
    } catch (const std::bad_alloc&) {
    }
    FOnJobs = 1;
    FOnJobs.notify_one();
    try {
        MakeJobFiles();
    } catch (const std::bad_alloc&) {
    }
    // Stopped early: the documents left make their own files.
    FPassed.store(SIZE_MAX, std::memory_order_release);
    FStop.wait(0);  // ending now could meet a fork
}

void TDocumentFilesAhead::MakeJobFiles() {
    if (FJobsReady.load(std::memory_order_acquire) != 0) {
        const std::uint32_t ByNumber = FNumbersDone.load(std::memory_order_acquire);
        for (std::size_t I = 0; I < FPaths.Count() && FStop.load(std::memory_order_relaxed) == 0; ++I) {
            const std::uint32_t Number = I < FNumbers.size() ? FNumbers[I] : 0;
            // Made by its id already (or found there), or no document.
            if ((Number == 0 || Number > ByNumber) && *FPaths.CStr(I) != '\0') {
                // Never through a link, never over a file that is there;
                // relative to the folder a path through a descriptor names
                // (the walk through /proc was a sixth of each file's making).
                const TDocumentPlace At = PlaceOf(FPaths.CStr(I));
                const int Fd = openat(At.Folder, At.Name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
                // Otherwise the document reports what is wrong, if anything.
                if (Fd >= 0) {
                    close(Fd);
                    FMade[I] = 1;
                }
            }
            FPassed.store(I + 1, std::memory_order_release);
        }
    }
}

void TDocumentFilesAhead::WaitPassed(std::size_t I, std::chrono::microseconds Timeout) const {
    // The thread makes a file in some tens of microseconds: a short sleep
    // rather than a wake-up from it per file.
    const auto Until = std::chrono::steady_clock::now() + Timeout;
    while (!Passed(I) && std::chrono::steady_clock::now() < Until)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
}

namespace {

bool IsEmptyFile(int Folder, const char* Name) {
    struct stat Info {};
    return fstatat(Folder, Name, &Info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(Info.st_mode) && Info.st_size == 0;
}

}  // namespace

void TDocumentFilesAhead::RemoveUnwritten(const std::vector<std::string_view>& Written) {
    RemoveUnwritten(Written, false);
}

void TDocumentFilesAhead::RemoveUntaken(const std::vector<std::string_view>& Written) {
    FRemoved = true;
    std::vector<char> Taken(FMadeByNumber.size(), 0);
    for (const std::uint32_t Number : FNumbers)
        if (Number != 0 && Number <= Taken.size()) Taken[Number - 1] = 1;
    std::string Name;
    for (std::size_t N = 0; N < FMadeByNumber.size(); ++N) {
        if (!FMadeByNumber[N] || Taken[N]) continue;
        NameByNumber(static_cast<std::uint32_t>(N + 1), Name);
        // A document queued later by a link, or a template's file copied
        // over it, took it.
        if (IsEmptyFile(FFolder, Name.c_str()) &&
            !std::binary_search(Written.begin(), Written.end(), std::string_view(FFolderPath + Name)))
            unlinkat(FFolder, Name.c_str(), 0);
    }
}

void TDocumentFilesAhead::RemoveUnwritten(const std::vector<std::string_view>& Written, bool OnlyEmpty) {
    FRemoved = true;
    for (std::size_t I = 0; I < FPaths.Count(); ++I)
        if (FMade[I] && !std::binary_search(Written.begin(), Written.end(), FPaths.View(I)) &&
            (!OnlyEmpty || IsEmptyFile(AT_FDCWD, FPaths.CStr(I))))
            unlink(FPaths.CStr(I));
    if (std::find(FMadeByNumber.begin(), FMadeByNumber.end(), 1) == FMadeByNumber.end()) return;
    // The documents are in the one folder: their names tell them.
    std::vector<std::string_view> Names;
    Names.reserve(Written.size());
    for (const std::string_view Path : Written) {
        const std::size_t Slash = Path.find_last_of('/');
        Names.push_back(Path.substr(Slash == std::string_view::npos ? 0 : Slash + 1));
    }
    std::sort(Names.begin(), Names.end());
    std::string Name;
    for (std::size_t N = 0; N < FMadeByNumber.size(); ++N) {
        if (!FMadeByNumber[N]) continue;
        NameByNumber(static_cast<std::uint32_t>(N + 1), Name);
        if (std::binary_search(Names.begin(), Names.end(), std::string_view(Name))) continue;
        // A file something else wrote into since (a template's file copied
        // into the site) is no longer this one's.
        if (IsEmptyFile(FFolder, Name.c_str())) unlinkat(FFolder, Name.c_str(), 0);
    }
}

}  // namespace orl
