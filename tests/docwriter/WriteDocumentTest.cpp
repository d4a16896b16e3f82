// A document's file holds the document and nothing else, whatever was there.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "docwriter/site/NDocFiles.h"
#include "tests/foundation/TempFolder.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

ino_t Inode(const std::string& Path) {
    struct stat info {};
    return ::lstat(Path.c_str(), &info) == 0 ? info.st_ino : 0;
}

using orl::testing::TempFolder;

TEST(WriteDocument, TheFileHoldsExactlyTheDocumentWhateverItHeldBefore) {
    const TempFolder dir;
    const std::string document = "<html><body>new page</body></html>";
    struct TCase {
        const char* What;
        bool Exists;
        std::string Old;
    };
    const TCase cases[] = {
        {"no file", false, ""},
        {"an empty file (made ahead)", true, ""},
        {"a shorter file", true, "<html>old</html>"},
        {"a file of the same length", true, std::string(document.size(), 'x')},
        {"a longer file", true, std::string(3 * document.size(), 'y') + "\nold tail"},
        {"a much longer file", true, std::string(1 << 20, 'z')},
    };
    // Whole, and in parts (a large listing is a part of its own; empty
    // parts write nothing).
    const std::vector<std::string> parts = {"<html><body>", "", "new page"};
    for (const bool inParts : {false, true})
        for (const TCase& c : cases) {
            const std::string path = dir / "Page.htm";
            fs::remove(path);
            ino_t before = 0;
            if (c.Exists) before = Inode(dir.Write("Page.htm", c.Old));
            if (inParts) WriteDocument(path, parts, "</body></html>");
            else WriteDocument(path, document);
            EXPECT_EQ(TempFolder::Read(path), document) << c.What << (inParts ? ", in parts" : "");
            EXPECT_EQ(fs::file_size(path), document.size()) << c.What << (inParts ? ", in parts" : "");
            // An existing file is written in place, as before: its links see it.
            if (c.Exists) {
                EXPECT_EQ(Inode(path), before) << c.What;
            }
        }
    // An empty document empties the file.
    WriteDocument(dir / "Page.htm", std::string());
    EXPECT_EQ(fs::file_size(dir / "Page.htm"), 0u);
}

TEST(WriteDocument, ALinkOfTheNameIsReplacedNeverWrittenThrough) {
    const TempFolder dir;
    const std::string target = dir.Write("outside.txt", "keep me, a much longer text than the page");
    const std::string path = dir / "Page.htm";
    fs::create_symlink(target, path);
    WriteDocument(path, "page");
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(path)));
    EXPECT_EQ(TempFolder::Read(path), "page");
    EXPECT_EQ(TempFolder::Read(target), "keep me, a much longer text than the page");
}

// The run names the documents through the open folder it builds the site in
// ("/proc/self/fd/N/"): written there as by the folder's own path, links
// replaced as there, and a path below the folder still reached.
TEST(WriteDocument, ThroughTheOpenFolderAsByItsPath) {
    const TempFolder dir;
    fs::create_directories(dir / "site/sub");
    const int folder = ::open((dir / "site").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    const std::string through = "/proc/self/fd/" + std::to_string(folder) + "/";
    const std::string target = dir.Write("outside.txt", "keep me");
    fs::create_symlink(target, dir / "site/Link.htm");
    const ino_t kept = Inode(dir.Write("site/Old.htm", "an older and longer page"));
    ::mkfifo((dir / "site/Pipe.htm").c_str(), 0600);
    for (const char* name : {"New.htm", "Old.htm", "Link.htm", "Pipe.htm", "sub/Below.htm"}) {
        WriteDocument(through + name, std::string("page ") + name);
        EXPECT_EQ(TempFolder::Read(dir / (std::string("site/") + name)), std::string("page ") + name) << name;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / (std::string("site/") + name)))) << name;
    }
    EXPECT_EQ(Inode(dir / "site/Old.htm"), kept);
    EXPECT_EQ(TempFolder::Read(target), "keep me");
    // A descriptor that is no folder of this process: the error names the path.
    try {
        WriteDocument("/proc/self/fd/999999/Page.htm", "page");
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("/proc/self/fd/999999/Page.htm"), std::string::npos) << e.what();
    }
    ::close(folder);
}

}  // namespace
}  // namespace orl::test
