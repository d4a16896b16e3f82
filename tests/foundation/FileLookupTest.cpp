#include "foundation/FileLookup.h"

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

}  // namespace
}  // namespace orl
