// A document's file holds the document and nothing else, whatever was there.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "docwriter/NDocFiles.h"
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
    for (const TCase& c : cases) {
        const std::string path = dir / "Page.htm";
        fs::remove(path);
        ino_t before = 0;
        if (c.Exists) before = Inode(dir.Write("Page.htm", c.Old));
        WriteDocument(path, document);
        EXPECT_EQ(TempFolder::Read(path), document) << c.What;
        EXPECT_EQ(fs::file_size(path), document.size()) << c.What;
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

}  // namespace
}  // namespace orl::test
