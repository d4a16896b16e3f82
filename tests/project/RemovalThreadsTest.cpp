// Removing many files: every entry goes as itself (a pipe is not opened, a
// link not followed), the errors are unlinkat's, and nothing stays open.

#include <gtest/gtest.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "project/FolderAt.h"
#include "project/RemovalThreads.h"
#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

namespace fs = std::filesystem;

using orl::testing::TempFolder;

// The iterator's own descriptor on /proc/self/fd is counted too, one extra in every call, so only
// the comparison of two results means anything.
size_t OpenDescriptors() {
    return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

TEST(FileReleasers, EveryEntryGoesAsItselfAndNothingStaysOpen) {
    for (const size_t count : {3, 3000}) {
        SCOPED_TRACE(count);
        const TempFolder dir;
        for (size_t i = 0; i < count; ++i) dir.Write("site/p" + std::to_string(i) + ".htm", std::string(4096, 'x'));
        dir.Write("outside/keep.txt", "keep");
        ASSERT_EQ(::mkfifo((dir / "site/pipe").c_str(), 0600), 0);
        fs::create_symlink(dir / "outside/keep.txt", dir / "site/link.txt");
        fs::create_directory_symlink(dir / "outside", dir / "site/linked");
        fs::create_directories(dir / "site/folder");
        // Counted before the site folder is opened, so the later count matches only once that
        // descriptor is closed as well.
        const size_t before = OpenDescriptors();
        const int site = OpenFolderAt(AT_FDCWD, (dir / "site").c_str());
        ASSERT_GE(site, 0);
        {
            // An index skipped would leave its page in the listing below; one given twice would
            // get ENOENT instead of 0.
            ForEachRemoval(count, [&](size_t i, TFileReleasers& r) {
                EXPECT_EQ(r.Unlink(site, ("p" + std::to_string(i) + ".htm").c_str()), 0);
            });
            TFileReleasers releasers(count);
            // A blocking open of a pipe with no other end would hang the test here.
            EXPECT_EQ(releasers.Unlink(site, "pipe"), 0);
            EXPECT_EQ(releasers.Unlink(site, "link.txt"), 0);
            EXPECT_EQ(releasers.Unlink(site, "linked"), 0);
            EXPECT_EQ(releasers.Unlink(site, "gone.htm"), ENOENT);
            // Unlink hands back the errno value itself; a real folder is refused, which is why it
            // alone is left in the listing.
            EXPECT_EQ(releasers.Unlink(site, "folder"), EISDIR);
        }
        ::close(site);
        EXPECT_EQ(OpenDescriptors(), before);
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(dir / "site")) left.push_back(e.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"folder"});
        // Both links lead to this file, one directly and one through its folder.
        EXPECT_EQ(TempFolder::Read(dir / "outside/keep.txt"), "keep");
    }
}

}  // namespace
}  // namespace orl
