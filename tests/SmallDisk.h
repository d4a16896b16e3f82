#pragma once
// A small file system of a test's own (a tmpfs mounted on a folder of the
// test's), that can be filled to its last block: a full disk as a user
// meets one. Mounting needs the right to; Mounted says whether it was had.

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace orl::test {

class TSmallDisk {
public:
    explicit TSmallDisk(std::string Folder, const char* Size = "size=64k") : FFolder(std::move(Folder)) {
        FMounted = ::mount("tmpfs", FFolder.c_str(), "tmpfs", 0, Size) == 0;
        if (!FMounted) Why = std::strerror(errno);
    }
    ~TSmallDisk() {
        if (FMounted) (void)::umount2(FFolder.c_str(), MNT_DETACH);
    }
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;

    bool Mounted() const { return FMounted; }
    // Why it could not be mounted.
    std::string Why;

    // Takes every block left with the file Name in it.
    void Fill(const std::string& Name = "filler") const {
        const int fd = ::open((FFolder + "/" + Name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return;
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    }

private:
    std::string FFolder;
    bool FMounted = false;
};

}  // namespace orl::test
