#include "gui/DRunOptionsCopy.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "foundation/Exceptions.h"
#include "foundation/FileErrors.h"
#include "foundation/WriteAll.h"

namespace orl {

int MakeOptionsCopy(std::string_view Bytes, const std::string& TempFolder) {
    std::string where = TempFolder;
    int fd = ::open(TempFolder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // A file system without unnamed files (EISDIR from older kernels): the
    // copy is held in memory instead. Any other error is TMPDIR's, said.
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR)) {
        where = "memory";
        fd = ::memfd_create("ORL options", MFD_CLOEXEC);
    }
    const int error = fd < 0 ? errno : WriteAll(fd, Bytes);
    if (error == 0) return fd;
    if (fd >= 0) ::close(fd);
    throw EOwnHandledError("Cannot create a temporary file for the run in " + where + ": " + std::strerror(error));
}

std::string TakeOptionsCopy(int Fd, const std::string& ShownName) {
    std::string bytes;
    char buffer[65536];
    int error = 0;
    // From the start whatever the offset: the window shares it.
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(Fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    ::close(Fd);
    if (error != 0)
        throw EFileError("Cannot read the options the window has for " + ShownName + ". " + std::strerror(error),
                         ShownName, error);
    return bytes;
}

}  // namespace orl
