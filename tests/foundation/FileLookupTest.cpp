#include "foundation/FileLookup.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "foundation/WindowsPath.h"

namespace orl {
namespace {

namespace fs = std::filesystem;

class FileLookup : public ::testing::Test {
protected:
    void SetUp() override {
        tmp.Write("Src/Sub Dir/Unit1.pas", "unit Unit1;");
        tmp.Write("Src/Defs.INC", "{}");
        SetDriveRoot('X', tmp.Path().string());
    }
    void TearDown() override { SetDriveRoot('X', ""); }

    testing::TempFolder tmp;
};

TEST_F(FileLookup, FindsEveryComponentWithCaseIgnored) {
    const std::string unit = (tmp.Path() / "Src/Sub Dir/Unit1.pas").string();
    const std::pair<std::string, std::string> cases[] = {
        {tmp / "Src/Sub Dir/Unit1.pas", unit},
        {tmp / "src/sub dir/UNIT1.PAS", unit},
        {tmp.Path().string() + "\\SRC\\SUB DIR\\unit1.pas", unit},
        {"x:\\src\\SUB DIR\\unit1.pas", unit},
        {tmp / "src/./sub dir/../defs.inc", (tmp.Path() / "Src/./Sub Dir/../Defs.INC").string()},
        {tmp / "src/missing.pas", ""},
        {tmp / "src/defs.inc/x", ""},  // a file is no folder
    };
    for (const auto& [query, expected] : cases) EXPECT_EQ(FindExistingPath(query), expected) << query;
}

// Paths whose folder exists exactly as spelled take a shorter way; the
// answers must be those of the full walk.
TEST_F(FileLookup, AFolderSpelledExactlyNeedsOnlyItsLastPartMatched) {
    const std::string unit = (tmp.Path() / "Src/Sub Dir/Unit1.pas").string();
    const std::pair<std::string, std::string> files[] = {
        {tmp / "Src/Sub Dir/unit1.PAS", unit},
        {tmp / "Src/defs.inc", (tmp.Path() / "Src/Defs.INC").string()},
        {tmp / "Src/missing.pas", ""},
        {tmp / "Src/sub dir", ""},   // a folder is no file
        {tmp / "Src/Sub Dir/", ""},  // nor with a trailing delimiter
        {tmp / "Src//defs.inc", (tmp.Path() / "Src/Defs.INC").string()},
    };
    for (const auto& [query, expected] : files)
        EXPECT_EQ(FindExistingPath(query, TPathKind::File), expected) << query;
    EXPECT_TRUE(DirectoryExists(tmp / "Src/SUB DIR"));
    EXPECT_FALSE(DirectoryExists(tmp / "Src/DEFS.inc"));
    EXPECT_EQ(FindExistingPath(tmp / "Src/sub dir", TPathKind::Directory), tmp / "Src/Sub Dir");
}

TEST_F(FileLookup, TellsFilesFromFolders) {
    EXPECT_TRUE(FileExists(tmp / "SRC/DEFS.inc"));
    EXPECT_FALSE(FileExists(tmp / "SRC"));
    EXPECT_TRUE(DirectoryExists(tmp / "SRC"));
    EXPECT_TRUE(DirectoryExists("x:\\SRC\\sub dir\\"));
    EXPECT_FALSE(DirectoryExists(tmp / "SRC/DEFS.inc"));
    EXPECT_FALSE(FileExists(""));
}

TEST_F(FileLookup, PrefersTheExactSpellingThenTheFirstInByteOrder) {
    tmp.Write("Case/abc.pas", "lower");
    tmp.Write("Case/ABC.pas", "upper");
    tmp.Write("Case/Abc.pas", "mixed");
    EXPECT_EQ(FindExistingPath(tmp / "Case/Abc.pas"), tmp / "Case/Abc.pas");
    EXPECT_EQ(FindExistingPath(tmp / "Case/aBC.pas"), tmp / "Case/ABC.pas");
}

TEST_F(FileLookup, SeesFilesAddedAfterAnEarlierMiss) {
    EXPECT_EQ(FindExistingPath(tmp / "SRC/NEW.PAS"), "");
    tmp.Write("Src/new.pas", "");
    EXPECT_EQ(FindExistingPath(tmp / "SRC/NEW.PAS"), tmp / "Src/new.pas");
    fs::remove(tmp.Path() / "Src/new.pas");
    tmp.Write("Src/New.pas", "");
    EXPECT_EQ(FindExistingPath(tmp / "SRC/NEW.PAS"), tmp / "Src/New.pas");
}

TEST_F(FileLookup, ResolvesPathsForWritingInsideExistingFolders) {
    EXPECT_EQ(ResolvePathForWriting(tmp / "src/sub dir/Out.txt"), tmp / "Src/Sub Dir/Out.txt");
    EXPECT_EQ(ResolvePathForWriting(tmp / "src/defs.inc"), tmp / "Src/Defs.INC");
    EXPECT_EQ(ResolvePathForWriting(tmp / "nofolder/a.txt"), tmp / "nofolder/a.txt");
}

// A run asks whether each unit exists in each search folder; the listed
// folders must answer every such question as FileExists does.
TEST_F(FileLookup, ListedFoldersAnswerAsFileExists) {
    tmp.Write("Case/abc.pas", "");
    tmp.Write("Case/ABC.pas", "");
    tmp.Write("Case/Target.pas", "");
    tmp.Write("Case/\xC3\x84rger.pas", "");  // a letter beyond ASCII
    fs::create_directories(tmp.Path() / "Case/Folder.pas");
    fs::create_directories(tmp.Path() / "Case/dir");
    fs::create_symlink(tmp.Path() / "Case/Target.pas", tmp.Path() / "Case/Link.pas");
    fs::create_symlink(tmp.Path() / "Case/dir", tmp.Path() / "Case/LinkDir.pas");
    fs::create_symlink(tmp.Path() / "Case/gone.pas", tmp.Path() / "Case/Broken.pas");
    // A broken link as spelled, and a file of another spelling first in
    // byte order; and the other way round.
    fs::create_symlink(tmp.Path() / "Case/gone.pas", tmp.Path() / "Case/mix.pas");
    tmp.Write("Case/MIX.pas", "");
    fs::create_symlink(tmp.Path() / "Case/gone.pas", tmp.Path() / "Case/DUO.pas");
    tmp.Write("Case/duo.pas", "");
    // Two spellings of one folder: the lookup walks to the first in byte
    // order, which has no such file.
    tmp.Write("Twin/dup/only.pas", "");
    tmp.Write("Twin/DUP/both.pas", "");
    tmp.Write("Twin/dup/both.pas", "");
    tmp.Write("Twin/File/x.pas", "");
    tmp.Write("Twin/FILE", "a file before the folder in byte order");
    // An entry that is neither file nor folder counts as a file.
    ASSERT_EQ(::mkfifo((tmp.Path() / "Case/Pipe.pas").c_str(), 0600), 0);
    const std::string queries[] = {
        tmp / "Case/abc.pas",          tmp / "Case/Abc.pas",       tmp / "Case/ABC.PAS",
        tmp / "Case/target.PAS",       tmp / "Case/folder.pas",    tmp / "Case/Folder.pas",
        tmp / "Case/link.pas",         tmp / "Case/LINKDIR.pas",   tmp / "Case/Broken.pas",
        tmp / "Case/broken.pas",       tmp / "Case/Mix.pas",       tmp / "Case/mix.pas",
        tmp / "Case/DUO.pas",          tmp / "Case/duo.pas",       tmp / "Case/Duo.pas",
        tmp / "Case/missing.pas",      tmp / "case/abc.pas",       tmp / "Case/./abc.pas",
        tmp / "Case/dir/../abc.pas",   tmp / "Case/",              tmp / "Case",
        tmp / "Nowhere/abc.pas",       tmp / "Case/abc.pas/x",     tmp.Path().string() + "\\Case\\ABC.pas",
        "x:\\Case\\target.pas",      "x:\\src\\defs.inc",        "relative/abc.pas",
        tmp / "CASE/Abc.pas",          tmp / "cAsE/folder.pas",    tmp / "CASE/MIX.PAS",
        tmp / "twin/Dup/only.pas",     tmp / "twin/dup/only.pas",  tmp / "TWIN/dup/BOTH.pas",
        tmp / "twin/file/x.pas",       tmp / "Twin/File/x.pas",    tmp / "TWIN/SUB/x.pas",
        tmp / "Case/Pipe.pas",         tmp / "Case/pipe.PAS",      "",
        tmp.Path().string() + "//Case/abc.pas", tmp / "Case/abc.pas/.", tmp / "Case/dir/..",
        tmp / "Case/../Case/ABC.pas",  tmp / "Case/\xC3\xA4rger.PAS", tmp / "Case/\xC3\x84RGER.pas",
        tmp / "Case/arger.pas",
    };
    TListedFolders listed;
    for (int round = 0; round < 2; ++round)
        for (const std::string& query : queries) {
            EXPECT_EQ(listed.FileExists(query), FileExists(query)) << query << (round ? " (asked again)" : "");
            // The spelling is that of the file the full lookup finds.
            const std::string found = FindExistingPath(query, TPathKind::File);
            EXPECT_EQ(listed.FileSpelling(query), found.empty() ? "" : fs::path(found).filename().string())
                << query << (round ? " (asked again)" : "");
        }
}

// What a folder holds is read once: a run sees its folders as they were
// when it first looked into them, and the next run sees them anew.
TEST_F(FileLookup, ListedFoldersAreReadOncePerObject) {
    TListedFolders listed;
    EXPECT_FALSE(listed.FileExists(tmp / "Src/New.pas"));
    tmp.Write("Src/new.pas", "");
    EXPECT_FALSE(listed.FileExists(tmp / "Src/New.pas"));
    EXPECT_TRUE(TListedFolders().FileExists(tmp / "Src/New.pas"));
}

// A folder that is not there (in any spelling, or a file in its place) is
// listed too, as empty: a run of thousands of missing search folders asks
// the file system about each once, not once for every name it looks for.
TEST_F(FileLookup, AMissingFolderIsListedAsEmpty) {
    for (const char* missing : {"Gone/x.pas", "src/gone/x.pas", "Src/Defs.INC/x.pas"}) {
        SCOPED_TRACE(missing);
        TListedFolders listed;
        const TListedFolders::TFolder* folder = listed.ListedFolderOf(tmp / missing);
        ASSERT_NE(folder, nullptr);
        EXPECT_TRUE(TListedFolders::Lacks(*folder, TListedFolders::FoldedName("x.pas")));
        EXPECT_FALSE(listed.FileExists(tmp / missing));
    }
    // An existing folder whose own path is no plain one is still asked.
    EXPECT_EQ(TListedFolders().ListedFolderOf(tmp / "Src/../Gone/x.pas"), nullptr);
}

// Two paths are one folder when they are the same text, or differ only in
// letter case and lead to the same folder as it is found: "lib" and "Lib"
// both there are two, "LIB" for the only "Lib" is that one, and a folder
// below is below only the one of its own spelling.
TEST_F(FileLookup, PathsOfOtherLettersAreOneFolderOnlyWhereFoundSo) {
    fs::create_directories(tmp.Path() / "both/lib");
    fs::create_directories(tmp.Path() / "both/Lib/sub");
    fs::create_directories(tmp.Path() / "one/Lib/sub");
    const std::string root = tmp.Path().string();
    struct TCase {
        std::string A, B;
        bool Same, Below;  // Below: A lies in B with its subfolders
    };
    const TCase cases[] = {
        {root + "/both/lib", root + "/both/lib/", true, true},
        {root + "\\both\\lib", root + "/both/lib", true, true},
        {root + "/both/lib", root + "/both/Lib", false, false},
        {root + "/both/Lib/sub", root + "/both/lib", false, false},
        {root + "/both/Lib/sub", root + "/both/Lib", false, true},
        {root + "/one/LIB", root + "/one/Lib", true, true},
        {root + "/one/Lib/SUB", root + "/one/lib", false, true},
        {root + "/gone/x", root + "/GONE/X", false, false},
        {root + "/gone/x", root + "/gone/x", true, true},
        {root + "/both/library", root + "/both/lib", false, false},
        {root + "/both/lib", "/", false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.A + " | " + c.B);
        EXPECT_EQ(SameFoundPath(c.A, c.B), c.Same);
        EXPECT_EQ(SameFoundPath(c.B, c.A), c.Same);
        EXPECT_EQ(IsFoundInFolder(c.A, c.B, false), c.Same);
        EXPECT_EQ(IsFoundInFolder(c.A, c.B, true), c.Below);
    }
}

}  // namespace
}  // namespace orl
