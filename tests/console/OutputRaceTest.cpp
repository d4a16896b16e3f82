// Nothing is written outside the site: not when a folder of the run is
// swapped for a link the moment it appears or while the run writes, not
// through a setting that names a file outside it, not at the root of the
// file system for an output root this system cannot reach. Each case has a
// victim folder beside the site, which must end as it began.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"
#include "tests/console/SiteFolders.h"
#include "tests/FolderWatch.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

class OutputRaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Root = Home.Root + "/Out";
        Site = Root + "/Run";
        Victim = Home.Root + "/Victim";
        // What a run would write, had it followed a link there.
        WriteText(Victim + "/Home.htm", "victim's home");
        WriteText(Victim + "/Run/Home.htm", "victim's run");
        WriteText(Victim + "/_Ortolane.site", "Ortolane site 1\nMade by Ortolane\nHome.htm\n");
    }
    void WriteProject(const std::string& Extra) const {
        WriteText(Home.Root + "/Run.orp", "[General]\nOutputRootDir=" + Root + "\n" + Extra + "\n[Project]\nPath=" +
                                              kSampleDir + "/SampleApp.dpr\nSearchDirs=" + kSampleDir + "/Lib\n");
    }
    TProgramResult RunProject() const { return Home.Run({Home.Root + "/Run.orp", "/Q"}, {}, 120000); }
    // The project lines that make a run wait, once its documents are made
    // and before its site goes in place, until the test has done what it
    // does (Let), so that it acts while the run is under way however
    // loaded the machine is: the run's help compiler waits for that.
    std::string HeldRun() const {
        const std::string waiter = Home.Root + "/wait.sh";
        WriteText(waiter, "#!/bin/sh\nwhile [ ! -e '" + Go() + "' ]; do sleep 0.01; done\n");
        fs::permissions(waiter, fs::perms::owner_all);
        WriteText(Home.Settings(), "[AppGeneral]\nChmCompilerPath=" + waiter + "\n");
        std::error_code ec;
        fs::remove(Go(), ec);
        return "CreateChmProjectFiles=1\nCompileChmProject=1\n";
    }
    std::string Go() const { return Home.Root + "/go"; }
    void Let() const { WriteText(Go(), ""); }

    TConsoleHome Home;
    std::string Root, Site, Victim;
};

// The folder a new site is built in, swapped for a link to another folder
// as soon as it appears: the run writes nothing there and puts nothing in
// place of the old site, which stays as it was.
TEST_F(OutputRaceTest, AStagingFolderSwappedForALinkIsNeitherWrittenThroughNorPutInPlace) {
    WriteProject("EraseExistingFiles=1");
    ASSERT_EQ(RunProject().ExitCode, 0);
    const auto victim = Snapshot(Victim);
    const auto site = Snapshot(Site);
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        WriteProject("EraseExistingFiles=1\n" + HeldRun());
        const std::string moved = Home.Root + "/Moved" + std::to_string(attempt);
        TOnEntryMade swap(
            Root, [](const std::string& Name) { return Name.rfind(".Run.new-", 0) == 0; },
            [this, moved](const std::string& Name) {
                if (std::rename((Root + "/" + Name).c_str(), moved.c_str()) == 0)
                    (void)!symlink(Victim.c_str(), (Root + "/" + Name).c_str());
                Let();
            });
        ASSERT_TRUE(swap.Watching());
        const TProgramResult r = RunProject();
        ASSERT_TRUE(swap.Acted());
        EXPECT_EQ(r.ExitCode, 99) << r.Output;
        EXPECT_EQ(Snapshot(Victim), victim);
        EXPECT_FALSE(fs::is_symlink(fs::symlink_status(Site)));
        EXPECT_EQ(Snapshot(Site), site);
        for (const std::string& left : StagingFolders(Root, "Run")) fs::remove(left);
    }
    // The next run, with nobody in the way, replaces the site.
    WriteProject("EraseExistingFiles=1");
    const TProgramResult r = RunProject();
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_TRUE(fs::exists(Site + "/Home.htm"));
    EXPECT_EQ(Snapshot(Victim), victim);
}

// The output folder or the output root swapped for a link while the run
// writes (in place, or beside the old site): what the run still writes
// goes into the folder it took, never through the link, and the run fails.
TEST_F(OutputRaceTest, ARunNeverFollowsAFolderSwappedForALinkWhileItWrites) {
    const struct {
        const char* What;
        bool SwapRoot;
        const char* Erase;
    } cases[] = {{"the output folder, in place", false, "0"},
                 {"the output root, in place", true, "0"},
                 {"the output folder, beside", false, "1"},
                 {"the output root, beside", true, "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::error_code ec;
        fs::remove(Root, ec);
        fs::remove_all(Root, ec);
        fs::remove_all(Home.Root + "/Moved", ec);
        const std::string erase = std::string("EraseExistingFiles=") + c.Erase;
        WriteProject(erase);
        ASSERT_EQ(RunProject().ExitCode, 0);
        WriteProject(erase + "\n" + HeldRun());
        const auto victim = Snapshot(Victim);
        const std::string from = c.SwapRoot ? Root : Site;
        const std::string to = c.SwapRoot ? Victim : Victim + "/Run";
        // The first file the run makes in its folder (in place), or the
        // folder it builds the new site in (beside), sets the swap off.
        const bool beside = *c.Erase == '1';
        TOnEntryMade swap(
            beside ? Root : Site,
            [beside](const std::string& Name) { return !beside || Name.rfind(".Run.new-", 0) == 0; },
            [&](const std::string&) {
                if (std::rename(from.c_str(), (Home.Root + "/Moved").c_str()) == 0)
                    (void)!symlink(to.c_str(), from.c_str());
                Let();
            });
        ASSERT_TRUE(swap.Watching());
        const TProgramResult r = RunProject();
        ASSERT_TRUE(swap.Acted());
        EXPECT_EQ(r.ExitCode, 99) << r.Output;
        EXPECT_TRUE(Contains(r.Output, "was moved or replaced during the run")) << r.Output;
        EXPECT_EQ(Snapshot(Victim), victim);
        fs::remove(from, ec);
    }
}

// A setting that becomes part of a file's name and leaves the site is
// refused, naming the key, before anything is written.
TEST_F(OutputRaceTest, ASettingThatNamesAFileOutsideTheSiteIsRefused) {
    const auto victim = Snapshot(Victim);
    const struct {
        const char* Setting;
        const char* Shown;
    } cases[] = {
        {"FileExtension=/../../Victim/pwn", "FileExtension=/../../Victim/pwn holds \"/\""},
        {"FileExtension=htm\\..\\..\\Victim", "FileExtension=htm\\..\\..\\Victim holds \"\\\""},
        {"FileExtension=..htm", "FileExtension=..htm holds \"..\""},
        {"UseDefaultTemplates=0\nPrimaryTemplates1=Home.xsl\nPrimaryTemplates2=../../Victim/Home.xsl",
         "PrimaryTemplates2=../../Victim/Home.xsl holds \"/\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Setting);
        WriteProject(c.Setting);
        const TProgramResult r = RunProject();
        EXPECT_EQ(r.ExitCode, 99) << r.Output;
        EXPECT_TRUE(Contains(r.Output, std::string("The setting ") + c.Shown)) << r.Output;
        EXPECT_FALSE(fs::exists(Root));
        EXPECT_EQ(Snapshot(Victim), victim);
    }
}

// An output root with a drive letter that no drive maps, or a network
// path, is refused: never a folder at the root of the file system.
TEST_F(OutputRaceTest, AnOutputRootThisSystemCannotReachIsRefused) {
    const struct {
        const char* OutputRoot;
        const char* Why;
        const char* Top;  // the folder it would have made at the root
    } cases[] = {
        {"Q:\\OrtolaneTestOut", "begins with the drive Q:, which no drive of the Wine prefix maps", "/OrtolaneTestOut"},
        {"\\\\OrtolaneTestServer\\share\\out", "is a network (UNC) path", "/OrtolaneTestServer"},
    };
    unsetenv("WINEPREFIX");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.OutputRoot);
        ASSERT_FALSE(fs::exists(c.Top));
        WriteText(Home.Root + "/Run.orp", std::string("[General]\nOutputRootDir=") + c.OutputRoot +
                                              "\n[Project]\nPath=" + kSampleDir + "/SampleApp.dpr\n");
        const TProgramResult r = RunProject();
        EXPECT_EQ(r.ExitCode, 99) << r.Output;
        std::string shown = c.OutputRoot;  // as the settings read it: "/" between the parts
        std::replace(shown.begin(), shown.end(), '\\', '/');
        EXPECT_TRUE(Contains(r.Output, "The output root " + shown + " " + c.Why)) << r.Output;
        EXPECT_FALSE(fs::exists(c.Top));
    }
}

// A project file whose own name the Windows reading of a path would take
// apart, or that is no file at all, is named for what it is.
TEST_F(OutputRaceTest, AProjectFileIsRefusedForWhatItIs) {
    WriteProject("");
    const std::string dir = Home.Root + "/p";
    fs::create_directories(dir);
    fs::copy_file(Home.Root + "/Run.orp", dir + "/A\\B.orp");
    fs::copy_file(Home.Root + "/Run.orp", dir + "/C:Proj.orp");
    // A line break in the name would add lines to the run's line-based files.
    fs::copy_file(Home.Root + "/Run.orp", dir + "/Evil\nDefault topic=x.orp");
    ASSERT_EQ(mkfifo((dir + "/Pipe.orp").c_str(), 0600), 0);
    const struct {
        std::string Given;
        std::string Said;
    } cases[] = {
        {"A\\B.orp", "Refusing the project file " + dir + "/A\\B.orp: the run's name \"A\\B\" holds a path delimiter"},
        {"C:Proj.orp",
         "Refusing the project file " + dir + "/C:Proj.orp: the run's name \"C:Proj\" begins with a drive letter"},
        {dir + "/C:Proj.orp",
         "Refusing the project file " + dir + "/C:Proj.orp: the run's name \"C:Proj\" begins with a drive letter"},
        {"Evil\nDefault topic=x.orp", "the run's name \"Evil\\x0ADefault topic=x\" holds a control character"},
        {"Pipe.orp", "The project file " + dir + "/Pipe.orp is not a regular file"},
        {"Missing.orp", "Cannot find " + dir + "/Missing.orp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Given);
        // A time limit: a project file read as a pipe would wait forever.
        const TProgramResult r = Home.Run({c.Given, "/Q"}, dir, 60000);
        EXPECT_EQ(r.ExitCode, 99) << r.Output;
        EXPECT_TRUE(Contains(r.Output, c.Said)) << r.Output;
    }
}

// The pages of a site, by name (its report, written by every run, aside).
std::set<std::string> PageNames(const std::string& Folder) {
    std::set<std::string> names;
    for (const auto& [name, content] : Snapshot(Folder))
        if (name != "_Status.txt") names.insert(name);
    return names;
}

// A site built inside its output folder (a mount point) goes in place entry
// by entry. Killed at any moment of that, the run leaves what the next run
// completes first: the next site is whole, with nothing of a half-placed
// one in it and no folder left over. The killed run's pages end in ".html",
// the others' in ".htm", so a mixed site shows.
TEST_F(OutputRaceTest, AKillWhileAMountedSiteGoesInPlaceLeavesNothingMixed) {
    fs::create_directories(Site);
    if (std::system(("mount -t tmpfs tmpfs '" + Site + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "cannot mount a file system here (needs root)";
    struct TUnmount {
        std::string Folder;
        ~TUnmount() { (void)!std::system(("umount '" + Folder + "'").c_str()); }
    } unmount{Site};
    // What the killed runs leave running (the eraser) becomes this one's.
    TChildReaper reaper;
    ASSERT_TRUE(reaper.Adopting);
    WriteProject("FileExtension=html");
    ASSERT_EQ(RunProject().ExitCode, 0);
    const std::set<std::string> html = PageNames(Site);
    WriteProject("FileExtension=htm");
    ASSERT_EQ(RunProject().ExitCode, 0);
    const std::set<std::string> htm = PageNames(Site);
    ASSERT_NE(htm, html);
    for (const int k : {1, 2, 5, 10, 20, 30, 40, 50}) {
        SCOPED_TRACE("killed at the new entry " + std::to_string(k));
        WriteProject("FileExtension=html");
        setenv("HOME", Home.Root.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DOCUMENTS_DIR");
        std::atomic<pid_t> pid{0};
        int seen = 0;
        {
            // The k-th page of the new site that arrives in the output folder
            // sets the kill off.
            TOnEntryMade kill(
                Site,
                [&seen, k](const std::string& Name) {
                    return Name.size() > 5 && Name.compare(Name.size() - 5, 5, ".html") == 0 && ++seen == k;
                },
                [&pid](const std::string&) { ::kill(pid, SIGKILL); });
            ASSERT_TRUE(kill.Watching());
            // Made before the fork: the watcher's thread may hold the
            // allocator's lock at that moment, and the child would wait for
            // it forever.
            const std::string orp = Home.Root + "/Run.orp";
            const pid_t child = fork();
            if (child == 0) {
                const int null = ::open("/dev/null", O_WRONLY);
                ::dup2(null, 1);
                ::dup2(null, 2);
                ::execl(ORTOLANE_ORLCMD, ORTOLANE_ORLCMD, orp.c_str(), "/Q", static_cast<char*>(nullptr));
                ::_exit(127);
            }
            ASSERT_GT(child, 0);
            pid = child;
            ASSERT_EQ(::waitpid(child, nullptr, 0), child);
        }
        TChildReaper::WaitForAll();
        // The next run completes what the killed one left, then makes its own.
        WriteProject("FileExtension=htm");
        const TProgramResult r = RunProject();
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        TChildReaper::WaitForAll();
        EXPECT_EQ(PageNames(Site), htm);
        EXPECT_TRUE(StagingFolders(Site, "Run").empty());
        EXPECT_TRUE(StagingFolders(Root, "Run").empty());
    }
}

}  // namespace
}  // namespace orl::test
