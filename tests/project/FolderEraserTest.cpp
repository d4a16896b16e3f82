// The process that erases old sites after the console program has ended.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "project/FolderEraser.h"
#include "project/SiteMark.h"
#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

namespace fs = std::filesystem;

using orl::testing::TempFolder;

class FolderEraserTest : public ::testing::Test {
protected:
    // Whether the process Pid ends (or has ended and been reaped) within
    // five seconds.
    static bool Ends(pid_t Pid) {
        for (int i = 0; i < 500; ++i) {
            const pid_t r = ::waitpid(Pid, nullptr, WNOHANG);
            if (r == Pid || (r < 0 && errno == ECHILD)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    const TempFolder Dir;
};

TEST_F(FolderEraserTest, ErasesWhatItIsHandedWithoutFollowingLinksAndEndsWithItsParentsEnd) {
    const fs::path outside = Dir / "outside";
    Dir.Write("outside/keep.txt", "keep");
    const fs::path old = Dir / ".Run.new-abcdef";
    for (int i = 0; i < 300; ++i) Dir.Write(".Run.new-abcdef/f" + std::to_string(i) + ".htm", "page");
    Dir.Write(".Run.new-abcdef/sub/deep.css", "css");
    fs::create_directory_symlink(outside, old / "link-to-folder");
    fs::create_symlink(outside / "keep.txt", old / "link-to-file");
    ASSERT_TRUE(MarkAsBuilding(old.string()));
    // Named like a folder a run builds in, but no run made it.
    const fs::path foreign = Dir / ".Run.new-ghijkl";
    Dir.Write(".Run.new-ghijkl/mine.txt", "mine");

    pid_t pid = -1;
    {
        TFolderEraserProcess eraser;
        ASSERT_TRUE(eraser.Running());
        pid = eraser.Pid();
        EXPECT_TRUE(eraser.WaitErased(0));  // nothing handed yet
        ASSERT_TRUE(eraser.Hand(old.string()));
        ASSERT_TRUE(eraser.WaitErased(10000));
        EXPECT_FALSE(fs::exists(fs::symlink_status(old)));
        EXPECT_TRUE(fs::exists(outside / "keep.txt"));
        // A folder already gone is no error.
        ASSERT_TRUE(eraser.Hand(old.string()));
        EXPECT_TRUE(eraser.WaitErased(10000));
        EXPECT_EQ(eraser.TakeFailures(), "");
        // What is not a run's is left, and said to be.
        ASSERT_TRUE(eraser.Hand(outside.string()));
        ASSERT_TRUE(eraser.Hand(foreign.string(), Dir / "Run"));
        ASSERT_TRUE(eraser.WaitErased(10000));
        EXPECT_NE(eraser.TakeFailures().find("left as it is"), std::string::npos);
        EXPECT_EQ(TempFolder::Read(outside / "keep.txt"), "keep");
        EXPECT_EQ(TempFolder::Read(foreign / "mine.txt"), "mine");
    }
    EXPECT_TRUE(Ends(pid));
}

// A pipe reading the program's output ends when the program does, and the
// output folder's lock goes with the program, however long the erase takes.
TEST_F(FolderEraserTest, HoldsNoneOfTheParentsDescriptors) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);  // inherited by a fork, as the program's output is
    const std::string lockPath = Dir / ".Run.lock";
    const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);

    TFolderEraserProcess eraser;
    ASSERT_TRUE(eraser.Running());
    ::close(ends[1]);
    ::close(lock);

    pollfd p{ends[0], POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 5000), 1) << "the eraser holds the pipe's writing end";
    char c;
    EXPECT_EQ(::read(ends[0], &c, 1), 0);
    ::close(ends[0]);

    const int again = ::open(lockPath.c_str(), O_RDWR);
    ASSERT_GE(again, 0);
    EXPECT_EQ(::flock(again, LOCK_EX | LOCK_NB), 0) << "the eraser holds the output lock";
    ::close(again);
}

}  // namespace
}  // namespace orl
