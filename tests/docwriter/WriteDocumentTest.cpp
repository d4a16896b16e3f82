// A document's file holds the document and nothing else, whatever was there.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "docwriter/NDocFiles.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

ino_t Inode(const fs::path& Path) {
    struct stat info {};
    return ::lstat(Path.c_str(), &info) == 0 ? info.st_ino : 0;
}

class WriteDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/orl-writedoc-XXXXXX";
        Dir = mkdtemp(pattern);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(Dir, ec);
    }
    fs::path Dir;
};

TEST_F(WriteDocumentTest, TheFileHoldsExactlyTheDocumentWhateverItHeldBefore) {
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
        const fs::path path = Dir / "Page.htm";
        fs::remove(path);
        ino_t before = 0;
        if (c.Exists) {
            std::ofstream(path, std::ios::binary) << c.Old;
            before = Inode(path);
        }
        WriteDocument(path.string(), document);
        EXPECT_EQ(Read(path), document) << c.What;
        EXPECT_EQ(fs::file_size(path), document.size()) << c.What;
        // An existing file is written in place, as before: its links see it.
        if (c.Exists) {
            EXPECT_EQ(Inode(path), before) << c.What;
        }
    }
    // An empty document empties the file.
    WriteDocument((Dir / "Page.htm").string(), std::string());
    EXPECT_EQ(fs::file_size(Dir / "Page.htm"), 0u);
}

TEST_F(WriteDocumentTest, ALinkOfTheNameIsReplacedNeverWrittenThrough) {
    const fs::path target = Dir / "outside.txt";
    std::ofstream(target) << "keep me, a much longer text than the page";
    const fs::path path = Dir / "Page.htm";
    fs::create_symlink(target, path);
    WriteDocument(path.string(), "page");
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(path)));
    EXPECT_EQ(Read(path), "page");
    EXPECT_EQ(Read(target), "keep me, a much longer text than the page");
}

}  // namespace
}  // namespace orl::test
