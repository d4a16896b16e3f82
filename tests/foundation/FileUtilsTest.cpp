/*
 * Tests the file helpers on real folders made by TempFolder: loading text by its byte order mark,
 * saving, copying, emptying a folder, and calculating with paths. Paths may be spelled the Windows
 * way, with backslashes and other letter case, and must still reach the file that is there. Most
 * care goes to what DeleteFolderFiles has to spare: kept extensions, dot names, mounted file
 * systems, the targets of links, and folders it must refuse. One test changes HOME for the whole
 * process and puts it back at its end.
 */
#include "foundation/Virelan.FileUtils.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/mount.h>
#include <filesystem>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "foundation/StringList.h"
#include "foundation/Virelan.AutoStringList.h"

namespace orl {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

TEST(FileUtils, LoadsTextInTheEncodingOfItsByteOrderMark) {
    testing::TempFolder tmp;
    struct Case {
        const char* file;
        std::string bytes;
        TTextEncoding encoding;
    };
    // CR LF, LF and CR alone each end a line, and a line end at the end of the file adds no empty
    // line. The UTF-16 texts hold zero bytes, so their length is given: 2 for the mark plus 7 * 2
    // makes 16. Literals are split after a hex escape because a following c or a would be read as
    // another hex digit.
    const Case cases[] = {
        {"ansi.pas", "caf\xE9\r\nx", TTextEncoding::Ansi},
        {"utf8.pas", "\xEF\xBB\xBF" "caf\xC3\xA9\nx\n", TTextEncoding::Utf8},
        {"le.pas", std::string("\xFF\xFE" "c\0a\0f\0\xE9\0\r\0\n\0x\0", 16), TTextEncoding::Utf16LE},
        {"be.pas", std::string("\xFE\xFF\0c\0a\0f\0\xE9\0\r\0x", 14), TTextEncoding::Utf16BE},
    };
    for (const auto& c : cases) {
        TTextEncoding enc;
        EXPECT_EQ(LoadStringsFromFileRetrying(tmp.Write(c.file, c.bytes), &enc), (Lines{"caf\xC3\xA9", "x"}))
            << c.file;
        EXPECT_EQ(enc, c.encoding) << c.file;
    }
}

TEST(FileUtils, LoadsIntoAStringListWithItsEncoding) {
    testing::TempFolder tmp;
    TStringList list;
    list.Add("old line");
    // Loading replaces what the list held. Text() ends the last line with CR LF too, though the
    // file does not.
    LoadStringsFromFileRetrying(tmp.Write("u.pas", "\xEF\xBB\xBF" "a\r\nb"), list);
    EXPECT_EQ(list.Text(), "a\r\nb\r\n");
    EXPECT_EQ(list.Encoding(), TEncoding::Utf8);
}

TEST(FileUtils, LoadFailuresNameTheFile) {
    testing::TempFolder tmp;
    // The mark promises UTF-8, but \xE9 opens a three-byte sequence and the file ends right after
    // it.
    const std::string broken = tmp.Write("broken.pas", "\xEF\xBB\xBF" "caf\xE9");
    try {
        LoadStringsFromFileRetrying(broken);
        FAIL() << "no error";
    } catch (const EEncodingError&) {
        FAIL() << "the encoding error must become the user message";
    } catch (const Exception& e) {
        // With the row of the bytes that are not UTF-8.
        EXPECT_EQ(e.Message(), "An encoding error occurred in " + broken +
                                   " at row 1. Please check the file for any invalid characters.");
    }

    const std::string missing = tmp / "missing.pas";
    // The unary plus turns both lambdas into function pointers of one type, which the braced list
    // needs to loop over them.
    for (auto load : {+[](const std::string& f) { LoadStringsFromFileRetrying(f); },
                      +[](const std::string& f) { LoadStreamFromFileRetrying(f); }}) {
        try {
            load(missing);
            FAIL() << "no error";
        } catch (const EFileError& e) {
            EXPECT_NE(e.Message().find(missing), std::string::npos) << e.Message();
        }
    }
    EXPECT_THROW(LoadStringsFromFile(tmp.Path().string()), EFileError);  // a folder
}

TEST(FileUtils, LoadsAndSavesThroughWindowsSpelledPaths) {
    testing::TempFolder tmp;
    tmp.Write("Src/Unit1.PAS", "unit Unit1;");
    const std::string windowsSpelled = tmp.Path().string() + "\\SRC\\unit1.pas";
    EXPECT_EQ(LoadStringsFromFile(windowsSpelled), Lines{"unit Unit1;"});

    // The folder is found as "Src", while the new file keeps the spelling it was given. Saving as
    // UTF-8 writes the mark first and ends each line with CR LF.
    SaveStringsToFile(tmp.Path().string() + "\\src\\Out.txt", {"a", "\xC3\xA9"}, TTextEncoding::Utf8);
    EXPECT_EQ(testing::TempFolder::Read(tmp / "Src/Out.txt"), "\xEF\xBB\xBF" "a\r\n\xC3\xA9\r\n");
    // Ansi writes no mark and one byte for the letter, and nothing of the longer old content may
    // remain.
    SaveStringsToFile(tmp / "Src/Out.txt", {"\xC3\xA9"}, TTextEncoding::Ansi);
    EXPECT_EQ(testing::TempFolder::Read(tmp / "Src/Out.txt"), "\xE9\r\n");
    EXPECT_THROW(SaveStringsToFile(tmp / "nofolder/x.txt", {"a"}, TTextEncoding::Ansi), EFileError);
}

TEST(FileUtils, DeleteFolderFilesKeepsExtensionsAndDotNames) {
    testing::TempFolder tmp;
    tmp.Write("out/a.chm", "");
    tmp.Write("out/A.LOG", "");
    tmp.Write("out/b.htm", "");
    tmp.Write("out/.keep", "");
    tmp.Write("out/sub/c.htm", "");
    tmp.Write("out/sub2/deep/d.chm", "");
    tmp.Write("out/.git/config", "");

    // Extensions to keep match in any letter case, so ".log" spares A.LOG. A subfolder goes only
    // when nothing in it is kept: sub is removed, but sub2 stays because of deep/d.chm.
    DeleteFolderFiles(tmp / "OUT", ".chm", ".log");

    EXPECT_TRUE(fs::exists(tmp.Path() / "out/a.chm"));
    EXPECT_TRUE(fs::exists(tmp.Path() / "out/A.LOG"));
    EXPECT_FALSE(fs::exists(tmp.Path() / "out/b.htm"));
    EXPECT_TRUE(fs::exists(tmp.Path() / "out/.keep"));
    EXPECT_FALSE(fs::exists(tmp.Path() / "out/sub"));
    EXPECT_TRUE(fs::exists(tmp.Path() / "out/sub2/deep/d.chm"));
    EXPECT_TRUE(fs::exists(tmp.Path() / "out/.git/config"));

    // With no extension to keep, the .chm files go and sub2 with them, but the folder itself
    // stays.
    DeleteFolderFiles(tmp / "out", "", "");
    EXPECT_FALSE(fs::exists(tmp.Path() / "out/a.chm"));
    EXPECT_FALSE(fs::exists(tmp.Path() / "out/sub2"));
    EXPECT_TRUE(fs::exists(tmp.Path() / "out"));
}

// What is mounted in the folder (a file system of its own, or a folder
// bound there) is not the folder's: none of it is deleted.
TEST(FileUtils, DeleteFolderFilesNeverGoesIntoAMountedFileSystem) {
    testing::TempFolder tmp;
    tmp.Write("out/b.htm", "");
    tmp.Write("elsewhere/mine.htm", "mine");
    for (const bool bind : {false, true}) {
        SCOPED_TRACE(bind ? "bound" : "tmpfs");
        const std::string mounted = tmp / "out/sub/mnt";
        fs::create_directories(mounted);
        const std::string elsewhere = tmp / "elsewhere";
        // Mounting needs rights that an ordinary user lacks, so a refusal skips the test instead
        // of failing it.
        if ((bind ? ::mount(elsewhere.c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr)
                  : ::mount("tmpfs", mounted.c_str(), "tmpfs", 0, "size=1m")) != 0)
            GTEST_SKIP() << "mounting is not allowed here (" << std::strerror(errno) << ")";
        // Unmounts at the end of each round, also when the round is left early. It is declared
        // after tmp and so destroyed before it. MNT_DETACH takes the mount out of the tree even
        // while it is in use.
        struct TUnmount {
            std::string Folder;
            ~TUnmount() { (void)::umount2(Folder.c_str(), MNT_DETACH); }
        } unmount{mounted};
        // This must come after mounting, since a file written before would be hidden under the
        // tmpfs. The bound folder already brings its own mine.htm.
        if (!bind) tmp.Write("out/sub/mnt/mine.htm", "mine");
        DeleteFolderFiles(tmp / "out", "", "");
        EXPECT_EQ(testing::TempFolder::Read(mounted + "/mine.htm"), "mine");
        EXPECT_FALSE(fs::exists(tmp.Path() / "out/b.htm"));
    }
}

// A stop ends the deleting within one file, in subfolders too.
TEST(FileUtils, DeleteFolderFilesStopsWhenAsked) {
    testing::TempFolder tmp;
    for (int i = 0; i < 20; ++i) tmp.Write("out/f" + std::to_string(i) + ".htm", "");
    for (int i = 0; i < 20; ++i) tmp.Write("out/sub/g" + std::to_string(i) + ".htm", "");
    auto remaining = [&tmp] {
        int n = 0;
        for (const auto& e : fs::recursive_directory_iterator(tmp.Path() / "out")) n += e.is_regular_file();
        return n;
    };
    // The rounds work on what the earlier ones left: of 40 files at least 40, then 35, then 10
    // remain, so there is still something to delete after the loop.
    for (const int allowed : {0, 5, 25}) {
        const int before = remaining();
        int asked = 0;
        DeleteFolderFiles(tmp / "out", "", "", [&asked, allowed] { return ++asked > allowed; });
        // Each question is followed by at most one file deleted.
        EXPECT_GE(remaining(), before - allowed) << allowed;
        // The first true is final. Asking again after it, for instance in the parent folder after
        // a stop in sub, would take asked past allowed + 1.
        EXPECT_LE(asked, allowed + 1) << allowed;
    }
    EXPECT_GT(remaining(), 0);
    DeleteFolderFiles(tmp / "out", "", "", [] { return false; });
    EXPECT_EQ(remaining(), 0);
}

TEST(FileUtils, DeleteFolderFilesNeverFollowsLinksOutOfTheFolder) {
    testing::TempFolder tmp;
    tmp.Write("precious/keep.pas", "data");
    tmp.Write("out/x.htm", "");
    fs::create_directory_symlink(tmp.Path() / "precious", tmp.Path() / "out/linkdir");
    fs::create_symlink(tmp.Path() / "precious/keep.pas", tmp.Path() / "out/linkfile.pas");

    DeleteFolderFiles(tmp / "out", "", "");

    EXPECT_EQ(testing::TempFolder::Read(tmp / "precious/keep.pas"), "data");
    // symlink_status looks at the link itself. A plain exists would follow it and tell about the
    // target instead.
    EXPECT_FALSE(fs::exists(fs::symlink_status(tmp.Path() / "out/linkdir")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(tmp.Path() / "out/linkfile.pas")));
}

TEST(FileUtils, DeleteFolderFilesRefusesDangerousFolders) {
    testing::TempFolder tmp;
    tmp.Write("home/user/notes.txt", "mine");
    const char* oldHome = std::getenv("HOME");
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", (tmp / "home/user").c_str(), 1);

    // Refused are the empty name, the root in both spellings, the home folder in any letter case,
    // and the folder above it, since emptying that would take the home folder along.
    for (const std::string& folder : {std::string(), std::string("/"), std::string("\\"), tmp / "home/user",
                                      tmp / "HOME/USER/", tmp / "home"}) {
        EXPECT_THROW(DeleteFolderFiles(folder, "", ""), Exception) << folder;
    }
    // An unset HOME differs from an empty one, so it is unset again rather than set to the empty
    // copy.
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
    EXPECT_EQ(testing::TempFolder::Read(tmp / "home/user/notes.txt"), "mine");
}

// The buffer of a copy follows the file's size up to a chunk: sizes at and
// around its bounds come out whole.
TEST(FileUtils, CopiesFilesOfEverySizeAroundTheBuffersBounds) {
    testing::TempFolder tmp;
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4095}, std::size_t{4096},
                                   std::size_t{4097}, std::size_t{1048575}, std::size_t{1048576}, std::size_t{1048577}}) {
        std::string text(size, '\0');
        // 13 is odd, so 256 bytes in a row take every byte value once, zero and line ends
        // included, and a changed byte would show.
        for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>(i * 13 + 1);
        const std::string source = tmp.Write("source.bin", text);
        // The target starts 100 bytes longer than the source, so a copy that failed to cut it
        // would leave x bytes at the end.
        tmp.Write("copy.bin", std::string(size + 100, 'x'));
        CopyFileExact(source, tmp / "copy.bin");
        EXPECT_EQ(testing::TempFolder::Read(tmp / "copy.bin"), text) << size;
    }
}

TEST(FileUtils, CopiesFilesLargerThanOneChunk) {
    testing::TempFolder tmp;
    std::string big(2500000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    const std::string source = tmp.Write("big.bin", big);
    tmp.Write("dest.bin", "old content that is replaced");
    // The other spelling must replace the existing dest.bin, not create a second file beside it.
    CopyFileByStream(source, tmp / "DEST.BIN");
    EXPECT_EQ(testing::TempFolder::Read(tmp / "dest.bin"), big);
    // A missing source must fail without leaving an empty target behind.
    EXPECT_THROW(CopyFileByStream(tmp / "none.bin", tmp / "d.bin"), EFileError);
    EXPECT_FALSE(fs::exists(tmp.Path() / "d.bin"));

    DeleteFileIfExists(tmp / "DEST.bin");
    EXPECT_FALSE(fs::exists(tmp.Path() / "dest.bin"));
    DeleteFileIfExists(tmp / "dest.bin");  // no error when absent
}

TEST(FileUtils, PathTests) {
    // Only the last dot starts the extension, so "b.c.pas" gives "b.c". In ".profile" the first
    // character is that dot, which leaves an empty name.
    const std::pair<const char*, const char*> names[] = {
        {"C:\\a\\b.c.pas", "b.c"}, {"C:\\a\\readme", "readme"}, {"/x/.profile", ""}, {"", ""}};
    for (const auto& [path, name] : names) EXPECT_EQ(ExtractFileNameWithoutExt(path), name) << path;

    struct InFolder {
        const char* path;
        const char* folder;
        bool sub;
        bool isFolder;
        bool result;
    };
    // Letter case and the kind of slash do not matter, but the folder name must end at a
    // delimiter: "C:\Srcx" is not in "C:\src". With isFolder set the path is itself a folder and
    // counts as lying in itself. An empty folder name contains nothing.
    const InFolder inFolder[] = {
        {"C:\\Src\\Sub\\u.pas", "C:\\src", true, false, true},
        {"C:\\Src\\Sub\\u.pas", "C:\\src", false, false, false},
        {"C:\\Src\\u.pas", "C:\\src", false, false, true},
        {"C:\\Src\\u.pas", "C:/SRC/", false, false, true},
        {"C:\\Srcx\\u.pas", "C:\\src", true, false, false},
        {"/home/p/src", "/home/p", true, true, true},
        {"/home/p", "/home/p/", false, true, true},
        {"C:\\Src\\u.pas", "", true, false, false},
    };
    for (const auto& c : inFolder)
        EXPECT_EQ(IsFileInFolder(c.path, c.folder, c.sub, c.isFolder), c.result) << c.path << " in " << c.folder;

    // Relative entries are joined to the base, with ".." resolved and forward slashes, while
    // "D:\x" comes back as it was. Empty and repeated entries keep their places.
    EXPECT_EQ(ExpandRelativePaths("C:\\p", "..\\lib;D:\\x;sub"), "C:/lib;D:\\x;C:/p/sub");
    EXPECT_EQ(ExpandRelativePaths("/p", "a;;/b;a"), "/p/a;;/b;/p/a");
    EXPECT_EQ(ExpandRelativePaths("/p", ""), "");
    TStringList sorted(TDuplicates::dupAccept, true);
    int marker = 1;
    sorted.AddObject("z", &marker);
    sorted.AddObject("/abs", nullptr);
    // The list is sorted and must stay so while its lines change. The object added with "z" has to
    // follow that line to "/p/z".
    ExpandRelativePathList("/p", sorted);
    EXPECT_EQ(sorted.Text(), "/abs\r\n/p/z\r\n");
    EXPECT_EQ(sorted.GetObject(1), &marker);
    auto autoList = TAutoStringList::Create();
    autoList->Add("..\\lib");
    ExpandRelativePathList("C:\\p", autoList);
    EXPECT_EQ(autoList->Get(0), "C:/lib");

    EXPECT_TRUE(HasPathDelimiter("a/b"));
    EXPECT_TRUE(HasPathDelimiter("a\\b"));
    // The colon after a drive letter is no path delimiter.
    EXPECT_FALSE(HasPathDelimiter("C:ab"));
    // Both paths come back unchanged, with or without a drive.
    EXPECT_EQ(AddDriveToPath("\\x"), "\\x");
    EXPECT_EQ(AddDriveToPath("D:\\x"), "D:\\x");
}

}  // namespace
}  // namespace orl
