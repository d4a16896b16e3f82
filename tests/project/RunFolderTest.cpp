// Which folders a run may write into, the lock of an output folder, and the
// folder beside it in which a new site is built.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>
#include <atomic>
#include <thread>

#include "foundation/Exceptions.h"
#include "project/RunFolder.h"
#include "project/SiteMark.h"
#include "tests/foundation/TempFolder.h"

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

// A killed run's document workers hold its lock for a moment after it has
// ended: the next run waits for them instead of stopping. A lock whose run
// is still there stops the next run at once.
TEST_F(RunFolderTest, TheLockOfARunThatHasEndedIsWaitedFor) {
    const std::string root = Dir + "/out";
    fs::create_directories(root);
    for (const bool ended : {true, false}) {
        SCOPED_TRACE(ended);
        int ready[2], release[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(release), 0);
        const pid_t gone = fork();
        if (gone == 0) ::_exit(0);
        ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
        // A worker of the run: holds the lock until it is told to end.
        const pid_t worker = fork();
        if (worker == 0) {
            const int fd = ::open((root + "/.Run.lock").c_str(), O_RDWR | O_CREAT, 0644);
            const std::string text = "ORLCMD, process " + std::to_string(ended ? gone : ::getpid()) + ", started\n";
            char go = 0;
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::ftruncate(fd, 0) != 0 ||
                ::pwrite(fd, text.data(), text.size(), 0) < 0 || ::write(ready[1], "R", 1) != 1 ||
                ::read(release[0], &go, 1) != 1)
                ::_exit(1);
            ::_exit(0);
        }
        char c = 0;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        if (ended) {
            // The worker ends while the next run is taking the lock.
            std::atomic<bool> taken{false};
            std::thread next([&] {
                try {
                    TOutputLock lock(root, "Run", root + "/Run");
                    taken = true;
                } catch (...) {
                }
            });
            ASSERT_EQ(::write(release[1], "G", 1), 1);
            next.join();
            EXPECT_TRUE(taken);
        } else {
            EXPECT_THROW(TOutputLock(root, "Run", root + "/Run"), EOwnHandledError);
            ASSERT_EQ(::write(release[1], "G", 1), 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(worker, &status, 0), worker);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        for (const int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
    }
}

TEST_F(RunFolderTest, TheLockDoesNotWriteIntoAFileLinkedElsewhere) {
    const std::string root = Dir + "/Out";
    fs::create_directories(root);
    std::ofstream(Dir + "/Precious.txt") << "precious";
    fs::create_hard_link(Dir + "/Precious.txt", root + "/.Run.lock");
    {
        TOutputLock lock(root, "Run", root + "/Run");
        EXPECT_THROW(TOutputLock(root, "Run", root + "/Run"), EOwnHandledError);
    }
    std::ifstream in(Dir + "/Precious.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
}

TEST_F(RunFolderTest, AStagingFolderGoesWithAllItHoldsButNothingItsLinksPointTo) {
    const std::string outside = Dir + "/Outside";
    fs::create_directories(outside + "/Folder");
    std::ofstream(outside + "/Keep.txt") << "keep";
    std::ofstream(outside + "/Folder/Keep.txt") << "keep";
    const std::string staging = Dir + "/Out/.Run.new-abcdef";
    // Enough files for the removal to go on several threads, in nested folders.
    for (int f = 0; f < 4; ++f) {
        const std::string folder = staging + "/F" + std::to_string(f) + "/Sub";
        fs::create_directories(folder);
        for (int i = 0; i < 300; ++i) std::ofstream(folder + "/" + std::to_string(i) + ".htm") << i;
    }
    fs::create_directory_symlink(outside + "/Folder", staging + "/F0/LinkedFolder");
    fs::create_symlink(outside + "/Keep.txt", staging + "/F1/Sub/Linked.txt");
    RemoveStagingFolder(staging);
    EXPECT_FALSE(fs::exists(fs::symlink_status(staging)));
    EXPECT_TRUE(fs::exists(outside + "/Keep.txt"));
    EXPECT_TRUE(fs::exists(outside + "/Folder/Keep.txt"));
    // A staging folder that is a link goes as the link alone.
    fs::create_directory_symlink(outside + "/Folder", staging);
    RemoveStagingFolder(staging);
    EXPECT_FALSE(fs::exists(fs::symlink_status(staging)));
    EXPECT_TRUE(fs::exists(outside + "/Folder/Keep.txt"));
    RemoveStagingFolder(staging);  // gone already: no error
}

// A stopped run erases its staging folder only until a deadline: what is
// left then stays with the mark of a folder being built, so that the next
// run takes it for a leftover of its own and erases it whole.
TEST_F(RunFolderTest, AStagingFolderLeftAtItsDeadlineIsTheNextRunsLeftover) {
    const std::string root = Dir + "/Out";
    fs::create_directories(root);
    const std::string staging = MakeStagingFolder(root, "Run");
    for (int f = 0; f < 3; ++f) {
        const std::string folder = staging + "/F" + std::to_string(f);
        fs::create_directories(folder);
        for (int i = 0; i < 300; ++i) std::ofstream(folder + "/" + std::to_string(i) + ".htm") << i;
    }
    ASSERT_TRUE(fs::exists(staging + "/_Ortolane.building"));
    const TRemovalDeadline past = std::chrono::steady_clock::now();
    RemoveStagingFolder(staging, &past);
    EXPECT_TRUE(fs::exists(staging + "/_Ortolane.building"));
    EXPECT_TRUE(fs::exists(staging + "/F2/299.htm"));
    RemoveStagingLeftovers(root, "Run");
    EXPECT_FALSE(fs::exists(fs::symlink_status(staging)));
    // A deadline not reached takes all of it, the mark last.
    const std::string again = MakeStagingFolder(root, "Run");
    std::ofstream(again + "/A.htm") << "a";
    const TRemovalDeadline later = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    RemoveStagingFolder(again, &later);
    EXPECT_FALSE(fs::exists(fs::symlink_status(again)));
}

// A run that ran out of memory still removes the staging folder it made:
// reading the folder's names takes no room the heap no longer has (the
// room left is in pieces too small for a listing's buffer).
TEST_F(RunFolderTest, AStagingFolderGoesWhenMemoryHasRunOut) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a sanitizer build's allocator does not run out as the plain one does";
#endif
    const std::string staging = Dir + "/Out/.Run.new-abcdef";
    fs::create_directories(staging + "/Sub");
    for (const char* name : {"_Ortolane.building", ".search.js.part-Ab12Cd", "1.htm", "Sub/2.htm"})
        std::ofstream(staging + "/" + name) << name;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The room the process has now and 4 MB more, all of it taken in
        // pieces of 4 KB; every other piece is then given back.
        struct rlimit limit {};
        std::ifstream statm("/proc/self/statm");
        unsigned long pages = 0;
        statm >> pages;
        limit.rlim_cur = limit.rlim_max = pages * static_cast<unsigned long>(sysconf(_SC_PAGESIZE)) + (4ul << 20);
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
        std::vector<void*> pieces;
        pieces.reserve(1 << 16);
        while (pieces.size() < pieces.capacity())
            if (void* p = std::malloc(4096)) pieces.push_back(p);
            else break;
        if (pieces.size() == pieces.capacity()) _exit(3);  // memory did not run out
        for (std::size_t i = 0; i < pieces.size(); i += 2) std::free(pieces[i]);
        RemoveStagingFolder(staging);
        _exit(access(staging.c_str(), F_OK) == 0 ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(staging)));
}

TEST_F(RunFolderTest, TheSwappedInSiteLeavesTheOldOneToErase) {
    const std::string root = Dir + "/Out";
    const std::string output = root + "/Run";
    fs::create_directories(root);
    // No old site: the new one is renamed into place, nothing is left.
    std::string staging = MakeStagingFolder(root, "Run");
    std::ofstream(staging + "/New.htm") << "1";
    EXPECT_EQ(SwapStagedSiteIntoPlace(staging, output), "");
    EXPECT_TRUE(fs::exists(output + "/New.htm"));
    EXPECT_FALSE(fs::exists(staging));
    // Over an old site: the old site is what is left, under a leftover's name.
    staging = MakeStagingFolder(root, "Run");
    std::ofstream(staging + "/Newer.htm") << "2";
    const std::string old = SwapStagedSiteIntoPlace(staging, output);
    ASSERT_FALSE(old.empty());
    EXPECT_EQ(fs::path(old).parent_path(), fs::path(root));
    EXPECT_EQ(fs::path(old).filename().string().rfind(".Run.new-", 0), 0u) << old;
    EXPECT_TRUE(fs::exists(old + "/New.htm"));
    EXPECT_TRUE(fs::exists(output + "/Newer.htm"));
    EXPECT_FALSE(fs::exists(output + "/New.htm"));
    RemoveStagingFolder(old);
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1);
}

// What a run left is removed at the next run's start, or handed to whoever
// erases old sites for that run; other folders of the root stay.
TEST_F(RunFolderTest, LeftoversAreRemovedOrHandedOver) {
    const std::string root = Dir + "/Out";
    fs::create_directories(root + "/Run");
    fs::create_directories(root + "/.Other.new-abcdef");
    fs::create_directories(root + "/.Run.new-short");
    const std::string taken = MakeStagingFolder(root, "Run");
    const std::string refused = MakeStagingFolder(root, "Run");
    std::ofstream(taken + "/A.htm") << "a";
    std::ofstream(refused + "/B.htm") << "b";
    std::vector<std::string> handed;
    RemoveStagingLeftovers(root, "Run", [&](const std::string& folder, const std::string&, const TFolderId&) {
        handed.push_back(folder);
        return folder == taken;
    });
    EXPECT_EQ(handed.size(), 2u);
    EXPECT_TRUE(fs::exists(taken + "/A.htm"));  // the taker's to erase
    EXPECT_FALSE(fs::exists(refused));
    EXPECT_TRUE(fs::exists(root + "/Run"));
    EXPECT_TRUE(fs::exists(root + "/.Other.new-abcdef"));
    EXPECT_TRUE(fs::exists(root + "/.Run.new-short"));  // not a name a run makes

    RemoveStagingLeftovers(root, "Run");
    EXPECT_FALSE(fs::exists(taken));
}

// A folder with the name of one of run Run's staging folders is Run's only
// as its files tell: being built for Run (or for no site named, by an
// earlier version), or marked as a site of Run. A site of another run (a
// project named ".Run.new-abc123") is another's, and a mark of an earlier
// version, which names no site, tells nobody; a folder with neither is left
// to the erase, which takes it only when empty.
TEST_F(RunFolderTest, AStagingFolderIsTheRunsOnlyAsItsFilesTell) {
    const std::string made = "Made by Ortolane (ORLCMD or ORL)";
    const std::string promise = ": its runs erase the files listed below, and nothing else.\n";
    struct TCase {
        const char* Name;
        std::string Building;  // the text of its building file; none when empty
        std::string Mark;      // the second line of its mark; none when empty
        TStagingOwner Owner;
    };
    const TCase cases[] = {
        {"being built for the run", "A site is being built here by Ortolane (ORLCMD or ORL) for the site Run.\n", "",
         TStagingOwner::Run},
        {"being built by an earlier version", "A site is being built here by Ortolane (ORLCMD or ORL).\n", "",
         TStagingOwner::Run},
        {"being built for another", "A site is being built here by Ortolane (ORLCMD or ORL) for the site Other.\n",
         "", TStagingOwner::Other},
        {"the run's site", "", made + " for the site Run" + promise, TStagingOwner::Run},
        {"another run's site", "", made + " for the site .Run.new-abc123" + promise, TStagingOwner::Other},
        {"a site spelled otherwise", "", made + " for the site run" + promise, TStagingOwner::Other},
        {"an earlier version's site", "", made + promise, TStagingOwner::Unknown},
        {"a mark's second line of another hand", "", "Made by Ortolane\n", TStagingOwner::Unknown},
        {"neither", "", "", TStagingOwner::Run},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string folder = Dir + "/Out/.Run.new-abcdef";
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (!c.Building.empty()) std::ofstream(folder + "/_Ortolane.building") << c.Building;
        if (!c.Mark.empty()) std::ofstream(folder + "/_Ortolane.site") << "Ortolane site 1\n" << c.Mark << "Home.htm\n";
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_EQ(StagingFolderOwner(folder, "Run", {st.st_dev, st.st_ino}), c.Owner);
    }
    // What a run marks as being built, and the mark it writes there, name it.
    const std::string staging = MakeStagingFolder(Dir + "/Out", "Run");
    struct stat st {};
    ASSERT_EQ(::stat(staging.c_str(), &st), 0);
    EXPECT_EQ(StagingFolderOwner(staging, "Run", {st.st_dev, st.st_ino}), TStagingOwner::Run);
    EXPECT_EQ(StagingFolderOwner(staging, "Other", {st.st_dev, st.st_ino}), TStagingOwner::Other);
    fs::remove(staging + "/_Ortolane.building");
    WriteSiteMark(staging, {}, true, "Run");
    EXPECT_EQ(StagingFolderOwner(staging, "Run", {st.st_dev, st.st_ino}), TStagingOwner::Run);
    EXPECT_EQ(StagingFolderOwner(staging, ".Run.new-abc123", {st.st_dev, st.st_ino}), TStagingOwner::Other);
    // Written again without a name given, the mark keeps the one it has.
    WriteSiteMark(staging, {"Home.htm"});
    EXPECT_EQ(StagingFolderOwner(staging, "Run", {st.st_dev, st.st_ino}), TStagingOwner::Run);
}

}  // namespace
}  // namespace orl

namespace orl {
namespace {

// A run's name is one folder of the output root's own.
TEST(RunNameTest, NamesThatReachAnotherFolderAreRefused) {
    const struct {
        const char* Name;
        const char* Why;  // empty: taken
    } cases[] = {
        {"Run", ""},
        {"My Project.1", ""},
        {"..Run", ""},
        {".", "names a folder that is not the run's own"},
        {"..", "names a folder that is not the run's own"},
        {"a/b", "holds a path delimiter"},
        {"a\\b", "holds a path delimiter"},
        {"../Run", "holds a path delimiter"},
        {"C:", "begins with a drive letter"},
        {"c:Run", "begins with a drive letter"},
        {"Evil\nDefault topic=x", "the run's name \"Evil\\x0ADefault topic=x\" holds a control character"},
        {"Tab\tRun", "holds a control character"},
        {"Del\x7F", "\"Del\\x7F\" holds a control character"},
        {"Caf\xC3\xA9 \xE2\x82\xAC", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string why = WhyNotARunName(c.Name);
        if (*c.Why == 0) EXPECT_EQ(why, "");
        else EXPECT_NE(why.find(c.Why), std::string::npos) << why;
    }
}

}  // namespace
}  // namespace orl

namespace orl {
namespace {

// A folder of the staging folder swapped for a link to the user's files,
// again and again while it is being removed: the removal goes from open
// folders, so it never reaches through the link.
TEST(RemoveStagingFolderTest, AFolderSwappedForALinkMeanwhileIsNotFollowed) {
    const orl::testing::TempFolder dir;
    const std::string staging = dir / ".Run.new-abcdef";
    constexpr int kFiles = 3000;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "f" + std::to_string(i) + ".htm";
        dir.Write(".Run.new-abcdef/sub/" + name, "page");
        dir.Write("outside/" + name, "mine");
    }
    std::atomic<bool> done{false};
    std::thread swapper([&] {
        const std::string sub = staging + "/sub", aside = staging + "/sub.aside";
        while (!done) {
            if (::rename(sub.c_str(), aside.c_str()) != 0) continue;
            (void)::symlink((dir / "outside").c_str(), sub.c_str());
            std::this_thread::yield();
            (void)::unlink(sub.c_str());
            (void)::rename(aside.c_str(), sub.c_str());
        }
    });
    RemoveStagingFolder(staging);
    done = true;
    swapper.join();
    int left = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir / "outside")) left += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(left, kFiles);
}

}  // namespace
}  // namespace orl
