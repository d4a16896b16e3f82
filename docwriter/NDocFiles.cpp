#include "docwriter/NDocFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "foundation/FileErrors.h"

namespace orl {

namespace {

constexpr int kNewFileFlags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

void WriteDocument(const std::string& Path, const std::string& Bytes) {
    // A file that is there already is opened without asking to create it:
    // that takes no lock of the folder. It is written over in place and cut
    // to the document's length only after, never to nothing first: the file
    // system writes a file cut to nothing out to disk as soon as it is
    // closed (to keep it when the power fails), and gives back its blocks at
    // once. On a disk told of every freed block, a site of ten thousand
    // pages written over an old one on the disk took twice as long.
    int Fd = open(Path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    off_t OldSize = 0;
    if (Fd >= 0) {
        struct stat Info {};
        if (fstat(Fd, &Info) != 0) {
            const int Error = errno;
            close(Fd);
            throw EFCreateError(Path, std::strerror(Error));
        }
        OldSize = Info.st_size;
        // A file linked to others (a hard link), or one that is no plain
        // file, is replaced by a file of its own, never written over.
        if (!S_ISREG(Info.st_mode) || Info.st_nlink > 1) {
            close(Fd);
            OldSize = 0;
            Fd = unlink(Path.c_str()) == 0 ? open(Path.c_str(), kNewFileFlags | O_EXCL, 0644) : -1;
        }
    } else if (errno == ENXIO || errno == EWOULDBLOCK) {
        // A pipe of that name: replaced.
        if (unlink(Path.c_str()) == 0) Fd = open(Path.c_str(), kNewFileFlags | O_EXCL, 0644);
    } else if (errno == ENOENT) {
        Fd = open(Path.c_str(), kNewFileFlags, 0644);
    }
    // A link of that name in the output folder is replaced, never written
    // through.
    if (Fd < 0 && errno == ELOOP && unlink(Path.c_str()) == 0) Fd = open(Path.c_str(), kNewFileFlags, 0644);
    if (Fd < 0) throw EFCreateError(Path, std::strerror(errno));
    // The whole document in one call as a rule: no stream buffer between.
    std::size_t Done = 0;
    int Error = 0;
    while (Done < Bytes.size()) {
        const ssize_t N = write(Fd, Bytes.data() + Done, Bytes.size() - Done);
        if (N < 0 && errno == EINTR) continue;
        if (N <= 0) {
            Error = N < 0 ? errno : EIO;
            break;
        }
        Done += static_cast<std::size_t>(N);
    }
    // What is left of a longer file goes.
    if (Error == 0 && OldSize > static_cast<off_t>(Bytes.size()) && ftruncate(Fd, static_cast<off_t>(Bytes.size())) != 0)
        Error = errno;
    if (close(Fd) != 0 && Error == 0) Error = errno;
    if (Error != 0) throw EFileError("Cannot write file \"" + Path + "\". " + std::strerror(Error));
}

TDocumentFilesAhead::TDocumentFilesAhead(TDocumentPaths Paths)
    : FPaths(std::move(Paths)), FMade(FPaths.Count(), 0) {
    try {
        FThread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        return;  // the documents create their files themselves
    }
    FStarted.wait(0);
}

TDocumentFilesAhead::~TDocumentFilesAhead() { Finish(); }

void TDocumentFilesAhead::Finish() {
    FStop = 1;
    FStop.notify_one();
    if (FThread.joinable()) FThread.join();
}

// Between its start and Finish the thread only makes system calls on the
// list it was given: it holds no lock that a process forked meanwhile could
// find taken.
void TDocumentFilesAhead::Run() {
    FStarted = 1;
    FStarted.notify_one();
    for (std::size_t I = 0; I < FPaths.Count() && FStop.load(std::memory_order_relaxed) == 0; ++I) {
        // Never through a link, never over a file that is there.
        const int Fd = open(FPaths.CStr(I), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (Fd < 0) continue;  // the document reports what is wrong, if anything
        close(Fd);
        FMade[I] = 1;
    }
    FStop.wait(0);  // ending now could meet a fork
}

void TDocumentFilesAhead::RemoveUnwritten(const std::vector<std::string>& Written) {
    for (std::size_t I = 0; I < FPaths.Count(); ++I)
        if (FMade[I] && !std::binary_search(Written.begin(), Written.end(), FPaths.View(I))) unlink(FPaths.CStr(I));
}

}  // namespace orl
