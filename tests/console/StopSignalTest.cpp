// Ctrl+C, SIGTERM and SIGHUP stop a run as Stop does: its workers end, the
// folder its new site was built in and its lock go, the old site stays as it
// was, and the program ends with 128 + the signal. Each case sends the
// signal at a moment the run tells of (its staging folder appearing, its
// help compiler starting), never after a pause, and the run is held before
// its site could go in place by a help compiler that never ends by itself.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "foundation/Virelan.FileUtils.h"
#include "tests/FolderWatch.h"
#include "tests/StartedProgram.h"
#include "tests/console/ConsoleProgram.h"
#include "tests/console/SiteFolders.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

class StopSignalTest : public ::testing::Test {
protected:
    void SetUp() override {
        Root = Home.Root + "/Out";
        Site = Root + "/Run";
    }
    // The project; Held makes the run's help compiler (once the documents
    // are made, before the site goes in place) say it started, by the file
    // Started(), and wait for the file Go().
    void WriteProject(bool Held) const {
        std::string extra;
        if (Held) {
            const std::string waiter = Home.Root + "/wait.sh";
            WriteText(waiter, "#!/bin/sh\n: > '" + Home.Root + "/started'\nwhile [ ! -e '" + Go() +
                                  "' ]; do sleep 0.01; done\n");
            fs::permissions(waiter, fs::perms::owner_all);
            WriteText(Home.Settings(), "[AppGeneral]\nChmCompilerPath=" + waiter + "\n");
            extra = "CreateChmProjectFiles=1\nCompileChmProject=1\n";
        }
        WriteText(Home.Root + "/Run.orp", "[General]\nOutputRootDir=" + Root + "\nEraseExistingFiles=1\n" + extra +
                                              "[Project]\nPath=" + kSampleDir + "/SampleApp.dpr\nSearchDirs=" +
                                              kSampleDir + "/Lib\n");
    }
    std::string Go() const { return Home.Root + "/go"; }
    // The program started in a process group of its own, as a shell starts
    // a job; its standard output and error go to Home.Root/.out.
    pid_t Start() const {
        setenv("HOME", Home.Root.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DOCUMENTS_DIR");
        return StartProgram(ORTOLANE_ORLCMD, {Home.Root + "/Run.orp", "/Q"}, Home.Root + "/.out", {}, true);
    }

    TConsoleHome Home;
    std::string Root, Site;
};

TEST_F(StopSignalTest, ASignalledRunLeavesTheOldSiteAndNothingOfItsOwn) {
    TChildReaper reaper;
    ASSERT_TRUE(reaper.Adopting);
    WriteProject(false);
    ASSERT_EQ(Home.Run({Home.Root + "/Run.orp", "/Q"}).ExitCode, 0);
    TChildReaper::WaitForAll();
    const auto site = Snapshot(Site);
    ASSERT_TRUE(site.count("Home.htm"));
    const struct {
        int Signal;
        bool Group;   // to the whole job, as Ctrl+C in a terminal sends it
        bool Late;    // once the documents are made, else as the staging folder appears
    } cases[] = {{SIGTERM, false, false}, {SIGINT, true, false},  {SIGHUP, false, false},
                 {SIGINT, false, true},   {SIGTERM, true, true},  {SIGHUP, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.Signal)) + (c.Group ? " to the job" : " to the program") +
                     (c.Late ? ", documents made" : ", staging folder made"));
        WriteProject(true);
        std::error_code ec;
        fs::remove(Go(), ec);
        fs::remove(Home.Root + "/started", ec);
        pid_t pid = -1;
        // The help compiler is never let go on: the stop ends it.
        const auto send = [&] { ::kill(c.Group ? -pid : pid, c.Signal); };
        const std::string watched = c.Late ? Home.Root : Root;
        const std::string wanted = c.Late ? "started" : ".Run.new-";
        TOnEntryMade stop(
            watched, [wanted](const std::string& Name) { return Name.rfind(wanted, 0) == 0; },
            [&](const std::string&) { send(); });
        ASSERT_TRUE(stop.Watching());
        pid = Start();
        ASSERT_GT(pid, 0);
        const int status = WaitForProgram(pid);
        TChildReaper::WaitForAll();
        const std::string output = ReadFileBytes(Home.Root + "/.out");
        ASSERT_TRUE(stop.Acted()) << output;
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ": " << output;
        EXPECT_EQ(WEXITSTATUS(status), 128 + c.Signal) << output;
        EXPECT_TRUE(Contains(output, std::string("Stopped by SIG"))) << output;
        EXPECT_EQ(StagingFolders(Root, "Run"), std::vector<std::string>());
        EXPECT_FALSE(fs::exists(Root + "/.Run.lock"));
        EXPECT_EQ(Snapshot(Site), site);
    }
    // The next run is not in the way of anything.
    WriteProject(false);
    const TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_EQ(r.Output, "");
}

// A reader of the output that is gone before the run writes (ORLCMD … |
// head) ends no run half-way: the output is lost, the site is made whole,
// and nothing of the run is left beside it.
TEST_F(StopSignalTest, AReaderThatGoesAwayEndsNoRunHalfWay) {
    TChildReaper reaper;
    // Enough progress lines to fill the output's buffer many times over.
    const std::string src = Home.Root + "/src";
    std::string unit = "unit Many;\ninterface\n";
    for (int i = 0; i < 300; ++i) unit += "procedure P" + std::to_string(i) + ";\n";
    unit += "implementation\n";
    for (int i = 0; i < 300; ++i) unit += "procedure P" + std::to_string(i) + ";\nbegin\nend;\n";
    WriteText(src + "/Many.pas", unit + "end.\n");
    WriteText(src + "/Main.dpr", "program Main;\nuses Many;\nbegin\nend.\n");
    WriteText(Home.Root + "/Run.orp", "[General]\nOutputRootDir=" + Root + "\nEraseExistingFiles=1\n[Project]\nPath=" +
                                          src + "/Main.dpr\n");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // Its output a pipe whose reader has gone.
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        ::close(ends[0]);
        setenv("HOME", Home.Root.c_str(), 1);
        const std::string orp = Home.Root + "/Run.orp";
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(ends[1], 1);
            ::dup2(ends[1], 2);
            ::execl(ORTOLANE_ORLCMD, ORTOLANE_ORLCMD, orp.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(ends[1]);
        ASSERT_GT(pid, 0);
        const int status = WaitForProgram(pid);
        TChildReaper::WaitForAll();
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(StagingFolders(Root, "Run"), std::vector<std::string>());
        EXPECT_FALSE(fs::exists(Root + "/.Run.lock"));
        EXPECT_TRUE(fs::exists(Site + "/Home.htm"));
        EXPECT_TRUE(fs::exists(Site + "/_Status.txt"));
    }
}

}  // namespace
}  // namespace orl::test
