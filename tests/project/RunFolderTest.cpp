// Which folders a run may write into, and the lock of an output folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "foundation/Exceptions.h"
#include "project/RunFolder.h"

namespace orl {
namespace {

namespace fs = std::filesystem;

class RunFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/orl-runfolder-XXXXXX";
        Dir = mkdtemp(pattern);
        if (const char* home = std::getenv("HOME")) OldHome = home;
        // The home and documents folders of the checks are this test's.
        setenv("HOME", (Dir + "/home").c_str(), 1);
        fs::create_directories(Dir + "/home/Documents");
    }
    void TearDown() override {
        if (OldHome.empty()) unsetenv("HOME");
        else setenv("HOME", OldHome.c_str(), 1);
        std::error_code ec;
        fs::remove_all(Dir, ec);
    }
    std::string Dir;
    std::string OldHome;
};

// Nothing is written or made here: the checks only look at the paths.
TEST_F(RunFolderTest, FoldersOfTheSystemAndTheUserAreRefused) {
    const struct {
        std::string Folder;
        std::string Why;  // empty: allowed
    } cases[] = {
        {"/", "it is the root folder"},
        {"/etc", "it is a folder of the system (/etc)"},
        {"/usr/", "it is a folder of the system (/usr)"},
        {"/usr/share", "it is a folder of the system (/usr/share)"},
        {"/usr/local/bin", "it is a folder of the system (/usr/local/bin)"},
        {"/var/lib", "it is a folder of the system (/var/lib)"},
        {"/home/someone", "it is a folder of the system (/home/someone)"},
        {"/opt/x/../etc", "it is a folder of the system (/opt/etc)"},
        {"/srv", "it is a folder of the system (/srv)"},
        {Dir + "/home", "it is the home folder"},
        {Dir + "/home/Documents", "it is the documents folder"},
        {Dir, "it holds the home folder " + Dir + "/home"},
        {Dir + "/home/Documents/Ortolane/Projects/Output/Run", ""},
        {Dir + "/Out/Run", ""},
        {"/srv/www/site", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(WhyNotAnOutputFolder(c.Folder, {}, {}), c.Why) << c.Folder;
}

TEST_F(RunFolderTest, FoldersHoldingWhatTheRunReadsAreRefused) {
    const std::vector<TProtectedPath> items{{Dir + "/p/Run.orp", "the project file"},
                                            {Dir + "/src/Lib", "the searched folder"}};
    const std::string templates = Dir + "/T";
    const struct {
        std::string Folder;
        std::string Why;
    } cases[] = {
        {Dir + "/p", "it holds the project file " + Dir + "/p/Run.orp"},
        {Dir + "/src/Lib/", "it is the searched folder"},
        {Dir + "/src", "it holds the searched folder " + Dir + "/src/Lib"},
        {Dir + "/T/Run",
         "it lies in the templates folder " + Dir + "/T (the templates would be copied into themselves)"},
        {Dir + "/src/Lib2", ""},
        {Dir + "/p/Run", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(WhyNotAnOutputFolder(c.Folder, items, templates), c.Why) << c.Folder;
    // A link is refused whatever it points to.
    fs::create_directories(Dir + "/Out/Real");
    fs::create_directory_symlink(Dir + "/Out/Real", Dir + "/Out/Run");
    EXPECT_EQ(WhyNotAnOutputFolder(Dir + "/Out/Run", items, templates),
              "it is a symbolic link (the run never writes through one)");
}

TEST_F(RunFolderTest, TheLockIsHeldUntilItIsReleased) {
    const std::string root = Dir + "/Out";
    fs::create_directories(root);
    {
        TOutputLock first(root, "Run", root + "/Run");
        try {
            TOutputLock second(root, "Run", root + "/Run");
            ADD_FAILURE() << "taken twice";
        } catch (const EOwnHandledError& e) {
            const std::string expected = "Another run is writing into the output folder " + root + "/Run (" +
                                         program_invocation_short_name + ", process " + std::to_string(getpid()) +
                                         ", started ";
            EXPECT_EQ(e.Message().rfind(expected, 0), 0u) << e.Message();
        }
        // Another name is another folder.
        TOutputLock other(root, "Other", root + "/Other");
    }
    TOutputLock again(root, "Run", root + "/Run");
}

}  // namespace
}  // namespace orl
