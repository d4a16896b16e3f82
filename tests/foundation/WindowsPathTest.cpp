/*
 * Pins down, through tables of inputs and expected results, how paths written with either
 * delimiter and with drive letters or share names are classified, tidied, joined, split, compared
 * and turned into native paths. The first four tests call functions on strings and touch no disk.
 * The last two first set drive mappings that live outside the test body, by a prefix folder or
 * drive by drive, then compare what ToNativePath makes of them. Those two end by setting the same
 * mappings to empty, so that tests run later in the same process don't meet them.
 */
#include "foundation/WindowsPath.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "foundation/WinePrefix.h"

namespace orl {
namespace {

// Relative and having a drive are not opposites: "\\root" and "1:x" are neither, and "d:rel" has a
// drive, so it does not count as relative. The empty path is neither too.
TEST(WindowsPath, ClassifiesRelativeAndDrivePaths) {
    struct Case {
        const char* path;
        bool relative;
        bool hasDrive;
        const char* drive;
    };
    // The drive of a share is its server and share name with forward slashes, while a drive letter
    // comes back in the case it was given.
    const Case cases[] = {
        {"", false, false, ""},
        {"unit.pas", true, false, ""},
        {"..\\lib", true, false, ""},
        {"sub/dir", true, false, ""},
        {"\\root", false, false, ""},
        {"/usr/src", false, false, ""},
        {"C:\\x", false, true, "C:"},
        {"d:rel", false, true, "d:"},
        {"\\\\server\\share\\x", false, true, "//server/share"},
        {"//server/share", false, true, "//server/share"},
        {"1:x", false, false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsRelativePath(c.path), c.relative) << c.path;
        EXPECT_EQ(HasDrive(c.path), c.hasDrive) << c.path;
        EXPECT_EQ(ExtractDrive(c.path), c.drive) << c.path;
    }
}

TEST(WindowsPath, CanonicalizesAndCombines) {
    // A ".." takes away the name before it. At a root (drive, share or "/") a surplus one is
    // dropped; in a relative path it stays: in "a/../../b" the first cancels "a" and the second is
    // left, giving "../b". A closing delimiter is kept, and a relative path that cancels out
    // entirely becomes ".".
    const std::pair<const char*, const char*> canonical[] = {
        {"C:\\p\\..\\lib", "C:/lib"},
        {"C:\\p\\.\\sub\\", "C:/p/sub/"},
        {"C:\\..\\..\\x", "C:/x"},
        {"C:\\", "C:/"},
        {"/a//b/./c/..", "/a/b"},
        {"/..", "/"},
        {"a/../../b", "../b"},
        {"..\\..\\x", "../../x"},
        {"a/..", "."},
        {"\\\\srv\\share\\a\\..\\..\\b", "//srv/share/b"},
        {"\\\\srv\\share", "//srv/share"},
        // Paths that are canonical as they stand, and the nearest ones that
        // are not.
        {"unit.pas", "unit.pas"},
        {"sub\\dir\\", "sub/dir/"},
        {"/a/b/", "/a/b/"},
        {"/", "/"},
        {"C:", "C:"},
        {"C:a\\b", "C:a/b"},
        {".a/b..c/a.", ".a/b..c/a."},
        {"a/...", "a/..."},
        {"//", "/"},
        {"///a", "/a"},
        {"C://x", "C:/x"},
        {"a//", "a/"},
        {"./a", "a"},
        {"a/.", "a"},
        {"a/./", "a/"},
        {"a/b/..", "a"},
        {"..", ".."},
        {".", "."},
    };
    for (const auto& [in, out] : canonical) EXPECT_EQ(CanonicalizePath(in), out) << in;

    struct Combine {
        const char* base;
        const char* rel;
        const char* result;
    };
    // A right-hand path that has a drive or a root replaces the base. Otherwise the two are joined
    // and made canonical, so an empty right-hand side leaves the base with a closing slash.
    const Combine combined[] = {
        {"C:\\p", "..\\lib", "C:/lib"},
        {"C:\\p\\", "sub", "C:/p/sub"},
        {"/home/u/proj", "../lib/x.pas", "/home/u/lib/x.pas"},
        {"/home/u", "D:\\x", "D:/x"},
        {"", "sub\\x", "sub/x"},  // never rooted by an empty base
        {"/src", "/abs", "/abs"},
        {"/src/", "a\\b.pas", "/src/a/b.pas"},
        {"C:\\src", "..", "C:/"},
        {"/src", "", "/src/"},
        {"rel", "x", "rel/x"},
    };
    for (const auto& c : combined) EXPECT_EQ(CombinePath(c.base, c.rel), c.result) << c.base << " + " << c.rel;

    // The base has 2 + 10 * 8 + 30 * 9 = 352 characters, and "/file.pas" brings the result to 361,
    // so a fixed buffer of 260 could not hold it.
    std::string longBase = "/r";
    for (int i = 0; i < 40; ++i) longBase += "/folder" + std::to_string(i);
    const std::string longPath = CombinePath(longBase, "a/../file.pas");
    EXPECT_GT(longPath.size(), 260u);
    EXPECT_EQ(longPath, longBase + "/file.pas");
}

TEST(WindowsPath, SplitsNamesAtEitherDelimiter) {
    struct Case {
        const char* path;
        const char* dir;
        const char* name;
        const char* ext;
    };
    // The folder loses its closing delimiter unless that is the root itself, as for "/u.pas". The
    // extension starts at the last dot, so ".hidden" is all extension.
    const Case cases[] = {
        {"C:\\a\\b.c.pas", "C:\\a", "b.c.pas", ".pas"},
        {"C:\\a/readme", "C:\\a", "readme", ""},
        {"C:x.pas", "C:", "x.pas", ".pas"},
        {"/u.pas", "/", "u.pas", ".pas"},
        {"dir\\.hidden", "dir", ".hidden", ".hidden"},
        {"plain", "", "plain", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFileDir(c.path), c.dir) << c.path;
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
    }
    // Unlike ExtractFileDir, this keeps the closing delimiter.
    EXPECT_EQ(ExtractFilePath("C:\\a\\b.pas"), "C:\\a\\");
    EXPECT_EQ(ChangeFileExt("dir.x\\unit.pas", ".dfm"), "dir.x\\unit.dfm");
    // The dot in the folder name must not be taken for the start of an extension.
    EXPECT_EQ(ChangeFileExt("dir.x\\unit", ".dfm"), "dir.x\\unit.dfm");
    EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\a\\"), "C:\\a\\");
    // The slash of a drive root stays, since "C:" alone would be a drive-relative path; elsewhere
    // repeated closing slashes all go.
    EXPECT_EQ(ExcludeTrailingPathDelimiter("C:/"), "C:/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/a//"), "/a");
}

TEST(WindowsPath, ComparesNamesWithAsciiCaseFolding) {
    EXPECT_TRUE(SameFileName("C:\\Src\\Unit.PAS", "c:/src/unit.pas"));
    EXPECT_FALSE(SameFileName("\xC3\x89.pas", "\xC3\xA9.pas"));  // only A-Z fold
    EXPECT_FALSE(SameFileName("a.pas", "a.pa"));
}

TEST(WindowsPath, MapsDrivesToLinuxFolders) {
    testing::TempFolder prefix;
    std::filesystem::create_directories(prefix.Path() / "drive_c" / "Program Files");
    std::filesystem::create_directories(prefix.Path() / "dosdevices");
    // The link's target is resolved from the folder holding the link, so "../drive_c" leads to the
    // drive_c beside dosdevices.
    std::filesystem::create_directory_symlink("../drive_c", prefix.Path() / "dosdevices" / "c:");

    SetWinePrefix(prefix.Path().string());
    // The expected path is resolved as well, or the test would fail where the temporary folder is
    // itself reached through a link.
    const std::string driveC = std::filesystem::canonical(prefix.Path() / "drive_c").string();
    EXPECT_EQ(ToNativePath("C:\\Program Files\\x.pas"), driveC + "/Program Files/x.pas");
    EXPECT_EQ(ToNativePath("c:"), driveC + "/");
    EXPECT_EQ(ToNativePath("Q:\\x"), "/x");  // unmapped drive: the file system root

    // Set in lower case and looked up in upper case: the letter's case must not matter, nor may
    // the root's closing slash be doubled.
    SetDriveRoot('q', "/mnt/q/");
    EXPECT_EQ(ToNativePath("Q:\\x\\y"), "/mnt/q/x/y");
    SetDriveRoot('Q', "");
    SetWinePrefix("");
    EXPECT_EQ(ToNativePath("rel\\x"), "rel/x");
}

// On Windows "C:\..\x" is "C:\x": ".." after a drive letter never climbs
// above the folder the drive is mapped to, whatever its spelling.
TEST(WindowsPath, DotDotAfterADriveLetterStaysOnTheDrive) {
    // Neither folder is created here; the expected results follow from the text alone.
    SetDriveRoot('e', "/srv/drive_e");
    SetDriveRoot('c', "/tmp/wine/drive_c");
    const struct {
        const char* Path;
        const char* Native;
    } cases[] = {
        {"E:\\..\\x", "/srv/drive_e/x"},
        {"e:/../../../../x/y", "/srv/drive_e/x/y"},
        {"C:\\..\\..\\..\\esc", "/tmp/wine/drive_c/esc"},
        {"C:\\a\\..\\..\\b\\", "/tmp/wine/drive_c/b/"},
        {"C:\\a\\.\\.\\..\\b", "/tmp/wine/drive_c/b"},
        {"C:..\\x", "/tmp/wine/drive_c/x"},  // drive-relative
        {"C:\\..", "/tmp/wine/drive_c/"},
        {"C:\\a\\..", "/tmp/wine/drive_c/"},
        {"C:/a//b/../c", "/tmp/wine/drive_c/a/c"},
    };
    for (const auto& c : cases) EXPECT_EQ(ToNativePath(c.Path), c.Native) << c.Path;
    // Both roots are cleared ahead of the last check, which has no drive letter and keeps its ".."
    // where CanonicalizePath would drop it.
    SetDriveRoot('e', "");
    SetDriveRoot('c', "");
    // Without a drive letter the path is the file system's own.
    EXPECT_EQ(ToNativePath("/a/../b"), "/a/../b");
}

}  // namespace
}  // namespace orl
