// The built console program started as a shell may start it: under a file
// size limit, with standard descriptors closed, on files that are there but
// cannot be opened, on names that hold line breaks. Each run ends by itself
// and tidy, and says what went wrong naming the file.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"
#include "tests/console/SocketFile.h"
#include "tests/console/SiteFolders.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

struct TStart {
    std::vector<std::string> Args;
    std::string Dir{};            // the current folder; the home folder when empty
    std::vector<int> Closed{};    // standard descriptors closed before the program starts
    rlim_t MaxFileSize = 0;       // bytes; no limit when 0
    uid_t User = 0;               // run as that user (and group) when not 0
    rlim_t MaxMemory = 0;         // bytes of address space; no limit when 0
    rlim_t SoftStack = 0, HardStack = 0;  // bytes of stack; as they are when 0
    rlim_t MaxProcesses = 0;      // processes and threads of the user; no limit when 0
};

struct TEnded {
    int ExitCode = -1;  // 128 + the signal when one ended it
    bool InTime = true;
    std::string Output;
};

// Starts ORLCMD in a process group of its own with HOME at Home, its output
// and errors in one file (unless closed), and waits a minute at most for it:
// one still running then is killed with all it started.
TEnded RunOrlcmd(const TConsoleHome& Home, const TStart& Start) {
    setenv("HOME", Home.Root.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
    const std::string out = Home.Root + "/.limits-out";
    const std::string program = ORTOLANE_ORLCMD;
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : Start.Args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string dir = Start.Dir.empty() ? Home.Root : Start.Dir;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        const int in = ::open("/dev/null", O_RDONLY);
        const int file = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(in, 0);
        ::dup2(file, 1);
        ::dup2(file, 2);
        ::close(in);
        ::close(file);
        for (int fd : Start.Closed) ::close(fd);
        if (Start.MaxProcesses != 0) {
            const rlimit limit{Start.MaxProcesses, Start.MaxProcesses};
            if (::setrlimit(RLIMIT_NPROC, &limit) != 0) ::_exit(124);
        }
        if (Start.User != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(Start.User) != 0 || ::setuid(Start.User) != 0))
            ::_exit(125);
        if (Start.MaxMemory != 0) {
            const rlimit limit{Start.MaxMemory, Start.MaxMemory};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        if (Start.MaxFileSize != 0) {
            const rlimit limit{Start.MaxFileSize, Start.MaxFileSize};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (Start.SoftStack != 0) {
            const rlimit limit{Start.SoftStack, Start.HardStack};
            if (::setrlimit(RLIMIT_STACK, &limit) != 0) ::_exit(124);
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    // Not started: no process to wait for or to signal (-1 would be every one).
    if (pid < 0) {
        TEnded failed;
        failed.Output = "the test could not start the program";
        return failed;
    }
    TEnded r;
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (::waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > until) {
            r.InTime = false;
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    r.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.Output = ReadFileBytes(out);
    return r;
}

class LimitsAndDescriptorsTest : public ::testing::Test {
protected:
    std::string Sources() const { return Home.Root + "/src"; }
    std::string Root() const { return Home.Root + "/Out"; }
    std::string Site() const { return Root() + "/Run"; }
    std::string Project() const { return Home.Root + "/Run.orp"; }
    // The sample project, a unit of it including a file that is not there
    // (a warning).
    void WriteProject() const {
        if (!fs::exists(Sources())) fs::copy(kSampleDir, Sources(), fs::copy_options::recursive);
        WriteText(Project(), "[General]\nOutputRootDir=" + Root() + "\n\n[Project]\nPath=" + Sources() +
                                 "/SampleApp.dpr\nSearchDirs=" + Sources() + "/Lib\n");
        std::string main = ReadFileBytes(Sources() + "/SampleApp.dpr");
        if (!Contains(main, "Missing.inc")) {
            main.replace(main.find("begin"), 5, "{$I Missing.inc}\nbegin");
            WriteText(Sources() + "/SampleApp.dpr", main);
        }
    }
    // Nothing of a run left beside the site: no lock, no staging folder.
    void ExpectNothingLeftBeside() const {
        EXPECT_FALSE(fs::exists(Root() + "/.Run.lock"));
        EXPECT_EQ(StagingFolders(Root(), "Run"), std::vector<std::string>());
    }
    TConsoleHome Home;
};

// A closed standard descriptor is no number for the run's own files and
// sockets to take: the run writes nothing of its output into them, ends by
// itself, and says on the descriptors still open what it has to say.
TEST_F(LimitsAndDescriptorsTest, ARunWithAStandardDescriptorClosedEndsAsAnyOther) {
    TChildReaper reaper;
    WriteProject();
    const struct {
        std::vector<int> Closed;
        bool Says;  // the warnings reach the file
    } cases[] = {{{0}, true}, {{1}, true}, {{2}, false}, {{1, 2}, false}, {{0, 1, 2}, false}};
    for (const auto& c : cases) {
        std::string closed;
        for (int fd : c.Closed) closed += std::to_string(fd) + " ";
        SCOPED_TRACE("closed: " + closed);
        fs::remove_all(Root());
        const TEnded r = RunOrlcmd(Home, {{Project()}, {}, c.Closed});
        TChildReaper::WaitForAll();
        EXPECT_TRUE(r.InTime) << r.Output;
        EXPECT_EQ(r.ExitCode, 0) << r.Output;
        EXPECT_TRUE(fs::exists(Site() + "/Home.htm"));
        EXPECT_EQ(Contains(r.Output, "Warning: Include file not found: Missing.inc"), c.Says) << r.Output;
        ExpectNothingLeftBeside();
    }
}

// A file size limit the run's writes exceed: the run fails naming the file
// and the system's reason, as on a full disk; it is not killed by the
// signal the limit sends. The old site stays as it was, nothing of the run
// is left beside it, and the next run without the limit succeeds.
TEST_F(LimitsAndDescriptorsTest, AFileSizeLimitIsAnErrorNamingTheFile) {
    TChildReaper reaper;
    WriteProject();
    ASSERT_EQ(RunOrlcmd(Home, {{Project(), "/Q"}}).ExitCode, 0);
    TChildReaper::WaitForAll();
    const auto before = Snapshot(Site());
    const TEnded r = RunOrlcmd(Home, {{Project(), "/Q"}, {}, {}, 4096});
    TChildReaper::WaitForAll();
    EXPECT_TRUE(r.InTime) << r.Output;
    EXPECT_NE(r.ExitCode, 128 + SIGXFSZ) << r.Output;
    EXPECT_NE(r.ExitCode, 0) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "File too large")) << r.Output;
    EXPECT_TRUE(Contains(r.Output, " file \"")) << r.Output;
    EXPECT_EQ(Snapshot(Site()), before);
    ExpectNothingLeftBeside();
    EXPECT_EQ(RunOrlcmd(Home, {{Project(), "/Q"}}).ExitCode, 0);
}

// A site rewritten in place under a file size limit names the file the
// limit stops in the site's folder as the user knows it: the mark of a site
// of many pages, listed again by name as the run starts writing, never
// through the folder the run opened; the kept export, never by the name it
// is written under until complete.
TEST_F(LimitsAndDescriptorsTest, AFileSizeLimitNamesTheSitesOwnFilesInItsFolder) {
    const struct {
        const char* Name;
        bool ManyPages;
        const char* Said;  // after the site's folder
    } cases[] = {{"Mark", true, "/_Ortolane.site\". File too large"},
                 {"Export", false, "/Run.xml\". File too large"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TChildReaper reaper;
        fs::remove_all(Sources());
        fs::remove_all(Root());
        WriteProject();
        if (c.ManyPages) {
            std::string unit = "unit Many;\ninterface\ntype\n";
            for (int i = 0; i < 300; ++i) unit += "  TMany" + std::to_string(i) + " = class\n  end;\n";
            WriteText(Sources() + "/Many.pas", unit + "implementation\nend.\n");
            std::string main = ReadFileBytes(Sources() + "/SampleApp.dpr");
            main.replace(main.find("MissingUnit;"), 12, "MissingUnit, Many;");
            WriteText(Sources() + "/SampleApp.dpr", main);
        }
        WriteText(Project(), ReadFileBytes(Project()) + "\n[General]\nEraseExistingFiles=0\nKeepXML=" +
                                 (c.ManyPages ? "0" : "1") + "\n");
        ASSERT_EQ(RunOrlcmd(Home, {{Project(), "/Q"}}).ExitCode, 0);
        TChildReaper::WaitForAll();
        const TEnded r = RunOrlcmd(Home, {{Project(), "/Q"}, {}, {}, 1024});
        TChildReaper::WaitForAll();
        EXPECT_TRUE(r.InTime) << r.Output;
        EXPECT_NE(r.ExitCode, 0) << r.Output;
        EXPECT_TRUE(Contains(r.Output, "file \"" + Site() + c.Said)) << r.Output;
        EXPECT_FALSE(Contains(r.Output, "/proc/")) << r.Output;
        EXPECT_FALSE(Contains(r.Output, ".part")) << r.Output;
        EXPECT_EQ(RunOrlcmd(Home, {{Project(), "/Q"}}).ExitCode, 0);
    }
}

// The default templates, written at a first run, are named under a file
// size limit in the folder they go to, not in the hidden one they are
// written in first; none is left half written for the next run to read.
TEST_F(LimitsAndDescriptorsTest, AFileSizeLimitNamesTheTemplateInItsFolder) {
    TChildReaper reaper;
    WriteProject();
    const TEnded r = RunOrlcmd(Home, {{Project(), "/Q"}, {}, {}, 2048});
    TChildReaper::WaitForAll();
    EXPECT_NE(r.ExitCode, 0) << r.Output;
    const std::string templates = Home.Documents() + "/Ortolane/Templates/Default/";
    EXPECT_TRUE(Contains(r.Output, "Cannot write file \"" + templates)) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "File too large")) << r.Output;
    EXPECT_FALSE(Contains(r.Output, ".Default.new-")) << r.Output;
    EXPECT_FALSE(fs::exists(templates + "Home.xsl"));
    EXPECT_EQ(RunOrlcmd(Home, {{Project(), "/Q"}}).ExitCode, 0);
    EXPECT_TRUE(fs::exists(templates + "Home.xsl"));
}

// An old site the user may not erase (another user's files): what is left
// of it, and the mark the run could not write there, are named by the
// folder's path, never by the descriptor the run reached it through.
TEST_F(LimitsAndDescriptorsTest, AnOldSiteTheUserCannotEraseIsNamedByItsPath) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs to run a program as another user";
    constexpr uid_t kNobody = 65534;
    TChildReaper reaper;
    WriteProject();
    for (const auto& e : fs::recursive_directory_iterator(Home.Root)) ::lchown(e.path().c_str(), kNobody, kNobody);
    ::chown(Home.Root.c_str(), kNobody, kNobody);
    ASSERT_EQ(RunOrlcmd(Home, {{Project(), "/Q"}, {}, {}, 0, kNobody}).ExitCode, 0);
    TChildReaper::WaitForAll();
    // The site becomes another user's; its folder stays the user's own.
    ::chown(Site().c_str(), 0, 0);
    for (const auto& e : fs::recursive_directory_iterator(Site())) ::lchown(e.path().c_str(), 0, 0);
    const TEnded r = RunOrlcmd(Home, {{Project(), "/Q"}, {}, {}, 0, kNobody});
    TChildReaper::WaitForAll();
    EXPECT_TRUE(r.InTime) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "Permission denied")) << r.Output;
    EXPECT_FALSE(Contains(r.Output, "/proc/self/fd/")) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "Cannot create file \"" + Root() + "/.Run.")) << r.Output;
}

// A site folder that may not be moved or written (made immutable): the run
// fails naming it with the system's error, the old site stays as it was and
// nothing of the run is left beside it.
TEST_F(LimitsAndDescriptorsTest, AnImmutableSiteFolderIsNamedWithTheSystemsError) {
    TChildReaper reaper;
    WriteProject();
    ASSERT_EQ(RunOrlcmd(Home, {{Project(), "/Q"}}).ExitCode, 0);
    TChildReaper::WaitForAll();
    const auto before = Snapshot(Site());
    if (std::system(("chattr +i '" + Site() + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "cannot make a folder immutable here";
    const TEnded r = RunOrlcmd(Home, {{Project(), "/Q"}});
    TChildReaper::WaitForAll();
    (void)!std::system(("chattr -i '" + Site() + "'").c_str());
    EXPECT_TRUE(r.InTime) << r.Output;
    EXPECT_NE(r.ExitCode, 0) << r.Output;
    EXPECT_TRUE(r.Output.starts_with("Cannot put the new site in place of " + Site() + ": Operation not permitted"))
        << r.Output;
    EXPECT_FALSE(Contains(r.Output, "filesystem error")) << r.Output;
    EXPECT_EQ(Snapshot(Site()), before);
    ExpectNothingLeftBeside();
}

// A folder of an old site that cannot be erased (made immutable) is named
// with the system's error, as a file that cannot be is, and left for the
// next run to try again: it was kept apart in silence, said to be files a
// user had added.
TEST_F(LimitsAndDescriptorsTest, AFolderOfAnOldSiteThatCannotBeErasedIsNamedWithTheSystemsError) {
    TChildReaper reaper;
    WriteProject();
    ASSERT_EQ(RunOrlcmd(Home, {{Project(), "/Q"}}).ExitCode, 0);
    TChildReaper::WaitForAll();
    const std::string templates = Home.Root + "/T";
    fs::copy(Home.Documents() + "/Ortolane/Templates/Default", templates, fs::copy_options::recursive);
    WriteText(templates + "/img/logo.png", "PNG");
    WriteText(Project(), ReadFileBytes(Project()) + "\n[General]\nUseDefaultTemplates=0\nTemplatesDir=" + templates +
                             "\nCopyFilesInSubDirs=1\n");
    fs::remove_all(Root());
    ASSERT_EQ(RunOrlcmd(Home, {{Project(), "/Q"}}).ExitCode, 0);
    TChildReaper::WaitForAll();
    ASSERT_TRUE(fs::exists(Site() + "/img/logo.png"));
    fs::remove_all(Site() + "/img");
    fs::create_directory(Site() + "/img");
    if (std::system(("chattr +i '" + Site() + "/img' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "cannot make a folder immutable here";
    const TEnded r = RunOrlcmd(Home, {{Project(), "/Q"}});
    TChildReaper::WaitForAll();
    (void)!std::system(("chattr -R -i '" + Root() + "' 2>/dev/null").c_str());
    EXPECT_TRUE(r.InTime) << r.Output;
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "Not all of the old site could be erased (the next run tries again):\n"))
        << r.Output;
    EXPECT_TRUE(Contains(r.Output, "/img/: Operation not permitted\n")) << r.Output;
    EXPECT_FALSE(Contains(r.Output, "kept in")) << r.Output;
    EXPECT_FALSE(Contains(r.Output, "/proc/")) << r.Output;
    EXPECT_TRUE(fs::exists(Site() + "/img/logo.png"));
}

// A sanitizer build's program maps its shadow memory at start, far more
// address space than any limit a run short of memory is tested under: it
// cannot start there, so those runs are the plain build's to test.
bool SanitizersNeedAddressSpace() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

// A run that memory runs out for says so, naming the file it was reading,
// and ends tidy: no site folder made for nothing, no lock, no staging
// folder. The file is a unit of 1 GiB (sparse, less than a run reads), the
// limit half of that.
TEST_F(LimitsAndDescriptorsTest, OutOfMemorySaysSoAndNamesTheFileBeingRead) {
    if (SanitizersNeedAddressSpace()) GTEST_SKIP() << "a sanitizer build cannot start under an address space limit";
    TChildReaper reaper;
    WriteProject();
    const std::string big = Sources() + "/Big.pas";
    {
        const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, off_t{1} << 30), 0);
        ::close(fd);
    }
    std::string main = ReadFileBytes(Sources() + "/SampleApp.dpr");
    main.replace(main.find("uses"), 4, "uses\n  Big,");
    WriteText(Sources() + "/SampleApp.dpr", main);
    const TEnded r = RunOrlcmd(Home, {{Project(), "/Q"}, {}, {}, 0, 0, rlim_t{512} << 20});
    TChildReaper::WaitForAll();
    EXPECT_TRUE(r.InTime) << r.Output;
    EXPECT_LT(r.ExitCode, 128) << r.Output;
    EXPECT_NE(r.ExitCode, 0) << r.Output;
    EXPECT_TRUE(r.Output.starts_with("Out of memory: the run ran out of memory while reading " + big +
                                     " and stops; nothing of the site was changed (this process may use 512 MiB"))
        << r.Output;
    EXPECT_FALSE(Contains(r.Output, "bad_alloc")) << r.Output;
    EXPECT_FALSE(fs::exists(Site()));
    ExpectNothingLeftBeside();
}

// However little memory a run has, it succeeds or says that memory ran out
// (never the allocator's or the thread library's own words), and leaves no
// site folder made for nothing, no lock and no staging folder.
TEST_F(LimitsAndDescriptorsTest, ARunShortOfMemorySaysSoAtAnyLimit) {
    if (SanitizersNeedAddressSpace()) GTEST_SKIP() << "a sanitizer build cannot start under an address space limit";
    TChildReaper reaper;
    WriteProject();
    bool failed = false;
    // Every MiB where the run first gets going: a few MiB above what maps
    // the program's libraries, not even an exception could be made.
    for (rlim_t mib = 40; mib <= 160; mib += mib < 100 ? 1 : 8) {
        SCOPED_TRACE(std::to_string(mib) + " MiB");
        fs::remove_all(Root());
        const TEnded r = RunOrlcmd(Home, {{Project(), "/Q"}, {}, {}, 0, 0, mib << 20});
        TChildReaper::WaitForAll();
        EXPECT_TRUE(r.InTime) << r.Output;
        // Too little to load the program's libraries at all.
        if (r.ExitCode == 127 || r.ExitCode == 0) continue;
        failed = true;
        EXPECT_LT(r.ExitCode, 128) << r.Output;
        EXPECT_TRUE(r.Output.starts_with("Out of memory: the run ran out of memory")) << r.Output;
        EXPECT_FALSE(Contains(r.Output, "bad_alloc")) << r.Output;
        EXPECT_FALSE(Contains(r.Output, "Resource temporarily unavailable")) << r.Output;
        EXPECT_FALSE(fs::exists(Site())) << r.Output;
        ExpectNothingLeftBeside();
    }
    EXPECT_TRUE(failed);
}

// Under a limit of processes and threads (ulimit -u), which the system holds
// every user but root to, a run succeeds or names that limit, never memory
// (it said memory had run out and to raise ulimit -v). Run as a user of the
// case's own, whose processes are the run's alone.
TEST_F(LimitsAndDescriptorsTest, AProcessLimitIsNamedAsSuch) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
#if defined(__SANITIZE_ADDRESS__)
    // Under the address sanitizer the run is not held to the limit at every
    // start (it then ends well at every limit tried): the optimised suite
    // checks the refusal.
    GTEST_SKIP() << "the process limit is not met the same way under the address sanitizer";
#endif
    TChildReaper reaper;
    WriteProject();
    const uid_t user = 61000 + static_cast<uid_t>(::getpid() % 1000);
    ASSERT_EQ(std::system(("chown -R " + std::to_string(user) + ":" + std::to_string(user) + " " + Home.Root).c_str()),
              0);
    bool made = false, refused = false;
    for (const rlim_t processes : {2, 3, 4, 5, 6, 8, 16}) {
        SCOPED_TRACE(std::to_string(processes) + " processes and threads");
        fs::remove_all(Root());
        TStart start{{Project(), "/Q"}};
        start.User = user;
        start.MaxProcesses = processes;
        const TEnded r = RunOrlcmd(Home, start);
        TChildReaper::WaitForAll();
        ASSERT_TRUE(r.InTime) << r.Output;
        if (r.ExitCode == 0) {
            made = true;
            EXPECT_TRUE(fs::exists(Site() + "/Home.htm")) << r.Output;
            continue;
        }
        refused = true;
        EXPECT_EQ(r.ExitCode, 2) << r.Output;
        EXPECT_TRUE(r.Output.starts_with("Too many processes: the run could not start a thread (this user may run " +
                                         std::to_string(processes) +
                                         " processes and threads at once: raise the limit, with ulimit -u"))
            << r.Output;
        for (const char* wrong : {"Out of memory", "ulimit -v", "Resource temporarily unavailable"})
            EXPECT_FALSE(Contains(r.Output, wrong)) << r.Output;
        EXPECT_FALSE(fs::exists(Site())) << r.Output;
        ExpectNothingLeftBeside();
    }
    EXPECT_TRUE(made);
    EXPECT_TRUE(refused);
}

// Once the run reads its sources, the sentence says what it was doing when
// memory ran out, however little is left by then for what comes before it:
// the sentence itself, the block of units not found, the message named
// anew through the folders the run opened. It was the bare "ran out of
// memory" when any of them could not be made. Five units of 600 classes
// each, each unit using one that is not there; the limits are swept in
// small steps, as where memory runs out differs from run to run.
TEST_F(LimitsAndDescriptorsTest, ARunShortOfMemoryWhileReadingSaysWhatItWasDoing) {
    if (SanitizersNeedAddressSpace()) GTEST_SKIP() << "a sanitizer build cannot start under an address space limit";
    TChildReaper reaper;
    std::string uses;
    for (int u = 0; u < 5; ++u) {
        const std::string name = "Part" + std::to_string(u);
        std::string text = "unit " + name + ";\ninterface\nuses " + (u ? "Part" + std::to_string(u - 1) + ", " : "") +
                           "Gone" + std::to_string(u) + ";\ntype\n";
        std::string body;
        for (int c = 0; c < 600; ++c) {
            const std::string type = "T" + name + "C" + std::to_string(c), method = "M" + std::to_string(c);
            text += "  " + type + " = class\n    F: Integer;\n    procedure " + method + "(A: Integer);\n  end;\n";
            body += "procedure " + type + "." + method + "(A: Integer);\nbegin\n  F := A;\nend;\n";
        }
        WriteText(Sources() + "/Many/" + name + ".pas", text + "implementation\n" + body + "end.\n");
        uses += (u ? ", " : "") + name;
    }
    WriteText(Sources() + "/Many/Many.dpr", "program Many;\nuses " + uses + ";\nbegin\nend.\n");
    WriteText(Project(), "[General]\nOutputRootDir=" + Root() + "\n\n[Project]\nPath=" + Sources() + "/Many/Many.dpr\n");
    rlim_t least = 40;
    for (; least < 200; ++least) {
        const TEnded r = RunOrlcmd(Home, {{}, {}, {}, 0, 0, least << 20});
        if (r.ExitCode < 128 && r.ExitCode != 127) break;
    }
    int reading = 0;
    for (rlim_t kib = least << 10; kib < (least + 56) << 10; kib += 128) {
        SCOPED_TRACE(std::to_string(kib) + " KiB");
        fs::remove_all(Root());
        const TEnded r = RunOrlcmd(Home, {{Project()}, {}, {}, 0, 0, kib << 10});
        TChildReaper::WaitForAll();
        EXPECT_TRUE(r.InTime) << r.Output;
        const std::size_t said = r.Output.find("Out of memory: the run ran out of memory");
        if (said == std::string::npos || !Contains(r.Output, "\nLoading Many.dpr\n")) continue;
        ++reading;
        EXPECT_EQ(r.Output.compare(said, 47, "Out of memory: the run ran out of memory while "), 0) << r.Output;
        EXPECT_LT(r.ExitCode, 128) << r.Output;
        ExpectNothingLeftBeside();
    }
    EXPECT_GT(reading, 10);
}

// Memory may run out at any step of a larger run: while its export is
// loaded, while the documents are made (in a worker, or while the search
// index is made beside them). Each such run says that memory ran out, as a
// run short of memory does earlier, and leaves nothing beside the site:
// never that the export is not well-formed, never a worker's exit code,
// never the allocator's exception.
TEST_F(LimitsAndDescriptorsTest, ARunShortOfMemoryLaterOnSaysSoToo) {
    if (SanitizersNeedAddressSpace()) GTEST_SKIP() << "a sanitizer build cannot start under an address space limit";
    TChildReaper reaper;
    // Three units of many variables, each read and written by many routines.
    std::string uses;
    for (int u = 0; u < 3; ++u) {
        const std::string name = "Part" + std::to_string(u);
        uses += (u ? ", " : "") + name;
        std::string text = "unit " + name + ";\ninterface\nvar\n";
        for (int v = 0; v < 300; ++v) text += "  V" + std::to_string(u) + "_" + std::to_string(v) + ": Integer;\n";
        for (int r = 0; r < 300; ++r) text += "procedure P" + std::to_string(u) + "_" + std::to_string(r) + ";\n";
        text += "implementation\n";
        for (int r = 0; r < 300; ++r) {
            text += "procedure P" + std::to_string(u) + "_" + std::to_string(r) + ";\nbegin\n";
            for (int k = 0; k < 10; ++k) {
                const std::string v = "V" + std::to_string(u) + "_" + std::to_string((r * 7 + k * 31) % 300);
                text += "  " + v + " := " + v + " + 1;\n";
            }
            if (r > 0) text += "  P" + std::to_string(u) + "_" + std::to_string(r - 1) + ";\n";
            text += "end;\n";
        }
        text += "end.\n";
        WriteText(Sources() + "/Big/" + name + ".pas", text);
    }
    WriteText(Sources() + "/Big/Big.dpr", "program Big;\nuses " + uses + ";\nbegin\n  P0_299;\nend.\n");
    WriteText(Project(), "[General]\nOutputRootDir=" + Root() + "\n\n[Project]\nPath=" + Sources() + "/Big/Big.dpr\n");
    // From a little above the least memory the program starts in at all
    // (its usage said): at the edge not even the run time's own room for
    // the report of a failure can be had.
    rlim_t least = 40;
    for (; least < 200; ++least) {
        const TEnded r = RunOrlcmd(Home, {{}, {}, {}, 0, 0, least << 20});
        if (r.ExitCode < 128 && r.ExitCode != 127) break;
    }
    bool failed = false, succeeded = false;
    for (rlim_t mib = least + 4; mib <= 400 && !succeeded; mib += 2) {
        SCOPED_TRACE(std::to_string(mib) + " MiB");
        fs::remove_all(Root());
        const TEnded r = RunOrlcmd(Home, {{Project(), "/Q"}, {}, {}, 0, 0, mib << 20});
        TChildReaper::WaitForAll();
        EXPECT_TRUE(r.InTime) << r.Output;
        if (r.ExitCode == 127) continue;  // too little to load the program's libraries
        if (r.ExitCode == 0) {
            succeeded = true;
            continue;
        }
        failed = true;
        EXPECT_LT(r.ExitCode, 128) << r.Output;
        EXPECT_TRUE(r.Output.starts_with("Out of memory: the run ran out of memory")) << r.Output;
        for (const char* wrong : {"bad_alloc", "not well-formed", "Cannot load", "exit code", "/proc/self/fd",
                                  "terminate called", "Resource temporarily unavailable"})
            EXPECT_FALSE(Contains(r.Output, wrong)) << r.Output;
        // No page of a site: at most the report of the failure.
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(Site(), ec))
            EXPECT_TRUE(e.path().filename().string().starts_with("_")) << e.path() << "\n" << r.Output;
        ExpectNothingLeftBeside();
    }
    EXPECT_TRUE(failed);
    EXPECT_TRUE(succeeded);
}

// Memory that runs out while the pages are made, at whatever point of a
// worker's document, never ends a process by the C library's abort (its
// "failed to register TLS destructor"): the worker's failure is reported,
// the run ends by itself, and nothing is left beside the site. The window of
// limits in which the pages fail is swept in small steps, several times, as
// where exactly memory runs out differs from run to run.
TEST_F(LimitsAndDescriptorsTest, MemoryRunningOutWhileThePagesAreMadeAbortsNoProcess) {
    if (SanitizersNeedAddressSpace()) GTEST_SKIP() << "a sanitizer build cannot start under an address space limit";
    TChildReaper reaper;
    WriteProject();
    // The least memory a run of the project succeeds in, to the MiB.
    rlim_t enough = 40;
    for (; enough < 400; ++enough) {
        fs::remove_all(Root());
        if (RunOrlcmd(Home, {{Project(), "/Q"}, {}, {}, 0, 0, enough << 20}).ExitCode == 0) break;
        TChildReaper::WaitForAll();
    }
    ASSERT_LT(enough, 400u);
    int runs = 0;
    for (int round = 0; round < 4; ++round) {
        for (rlim_t kib = (enough - 12) << 10; kib < (enough + 4) << 10; kib += 256) {
            SCOPED_TRACE(std::to_string(kib) + " KiB");
            fs::remove_all(Root());
            const TEnded r = RunOrlcmd(Home, {{Project(), "/Q"}, {}, {}, 0, 0, kib << 10});
            TChildReaper::WaitForAll();
            ++runs;
            SCOPED_TRACE("exit " + std::to_string(r.ExitCode) + ": " + r.Output);
            EXPECT_TRUE(r.InTime) << r.Output;
            EXPECT_NE(r.ExitCode, 128 + SIGABRT) << r.Output;
            EXPECT_FALSE(Contains(r.Output, "TLS destructor")) << r.Output;
            EXPECT_FALSE(Contains(r.Output, "signal 6")) << r.Output;
            // A first run that memory runs out for makes no site: not even
            // one holding a template's error file, which no template earned.
            if (r.ExitCode != 0 && r.Output.starts_with("Out of memory")) {
                EXPECT_FALSE(fs::exists(Site())) << r.Output;
                EXPECT_FALSE(Contains(r.Output, "_Error")) << r.Output;
            }
            ExpectNothingLeftBeside();
        }
    }
    EXPECT_GT(runs, 100);
}

// A stack limit far below the usual one (ulimit -s 64) is raised where
// the hard limit allows, and the run makes its site; where it does not, the
// program says so at once. It ended by SIGSEGV without a word.
TEST_F(LimitsAndDescriptorsTest, ASmallStackLimitIsRaisedOrSaid) {
    TChildReaper reaper;
    WriteProject();
    const rlim_t small = rlim_t{64} << 10;
    TEnded r = RunOrlcmd(Home, {{Project(), "/Q"}, {}, {}, 0, 0, 0, small, RLIM_INFINITY});
    TChildReaper::WaitForAll();
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_TRUE(fs::exists(Site() + "/Home.htm")) << r.Output;
    fs::remove_all(Root());
    r = RunOrlcmd(Home, {{Project(), "/Q"}, {}, {}, 0, 0, 0, small, small});
    TChildReaper::WaitForAll();
    EXPECT_EQ(r.ExitCode, 2) << r.Output;
    EXPECT_EQ(r.Output, "The stack limit is 64 KiB: this program needs 1024 KiB at least (raise the limit, with "
                        "ulimit -s, and run again)\n");
    EXPECT_FALSE(fs::exists(Root()));
}

// A file that is there and cannot be opened (a link that leads round in a
// loop) is named with the system's error, not called absent, whichever
// file of the run it is; and so is one larger than a run reads (a sparse
// file of 3 GiB that starts as its kind does), refused before it is read:
// the run has less memory than the file would take.
TEST_F(LimitsAndDescriptorsTest, AFileThatCannotBeOpenedIsNamedWithTheSystemsError) {
    const struct {
        const char* Name;
        const char* Looped;  // the file made a link to itself, or made huge
        bool Given;          // the file given to the program, else the main file
        bool Huge;
    } cases[] = {
        {"Unit", "Used.pas", false, false},      {"Include", "Defs.inc", false, false},
        {"Form", "Used.dfm", false, false},      {"Main", "Main.dpr", false, false},
        {"Project", "Main.orp", true, false},    {"HugeUnit", "Used.pas", false, true},
        {"HugeInclude", "Defs.inc", false, true}, {"HugeForm", "Used.dfm", false, true},
        {"HugeMain", "Main.dpr", false, true},   {"HugeProject", "Main.orp", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string dir = Sources() + "/" + c.Name;
        WriteText(dir + "/Main.dpr", "program Main;\nuses Used;\nbegin\nend.\n");
        WriteText(dir + "/Used.pas", "unit Used;\ninterface\n{$I Defs.inc}\ntype\n  TForm1 = class\n  end;\n"
                                     "implementation\n{$R *.dfm}\nend.\n");
        WriteText(dir + "/Used.dfm", "object Form1: TForm1\nend\n");
        WriteText(dir + "/Defs.inc", "const C = 1;\n");
        WriteText(dir + "/Main.orp", "[General]\nOutputRootDir=" + Root() + "\n\n[Project]\nPath=" + dir + "/Main.dpr\n");
        const std::string looped = dir + "/" + c.Looped;
        TStart start{{c.Given ? looped : dir + "/Main.orp", "/Q"}};
        if (c.Huge) {
            fs::resize_file(looped, off_t{3} << 30);  // sparse: no disk taken
            // Less memory than the file: it is refused without being read.
            // (A sanitizer build cannot start under such a limit.)
            if (!SanitizersNeedAddressSpace()) start.MaxMemory = rlim_t{1} << 30;
        } else {
            fs::remove(looped);
            fs::create_symlink(looped, looped);
        }
        const TEnded r = RunOrlcmd(Home, start);
        EXPECT_TRUE(r.InTime) << r.Output;
        EXPECT_NE(r.ExitCode, 0) << r.Output;
        EXPECT_TRUE(Contains(r.Output, looped)) << r.Output;
        EXPECT_TRUE(Contains(r.Output, c.Huge ? "\". File too large: 3221225472 bytes, 2147483647 at most"
                                              : "Too many levels of symbolic links"))
            << r.Output;
        EXPECT_FALSE(Contains(r.Output, "Out of memory")) << r.Output;
        EXPECT_FALSE(Contains(r.Output, "not found")) << r.Output;
        EXPECT_FALSE(Contains(r.Output, "Cannot find")) << r.Output;
    }
}

// A folder the run makes for itself (the default templates' folder, the
// folder of the projects' sites) that is a file is named with it: the run
// ends tidy, saying it is no folder, never that the folder is already there.
TEST_F(LimitsAndDescriptorsTest, AFileWhereTheRunMakesAFolderIsNamedAsNoFolder) {
    for (const char* folder : {"/Ortolane/Templates/Default", "/Ortolane/Projects"}) {
        SCOPED_TRACE(folder);
        const std::string file = Home.Documents() + folder;
        fs::remove_all(Home.Documents());
        WriteText(file, "a file of the user's\n");
        if (!fs::exists(Sources())) fs::copy(kSampleDir, Sources(), fs::copy_options::recursive);
        const TEnded r = RunOrlcmd(Home, {{Sources() + "/SampleApp.dpr", "/Q"}});
        EXPECT_TRUE(r.InTime) << r.Output;
        EXPECT_EQ(r.ExitCode, 2) << r.Output;
        EXPECT_TRUE(Contains(r.Output, "Cannot create folder \"" + file + "/\". Not a directory")) << r.Output;
        EXPECT_EQ(ReadFileBytes(file), "a file of the user's\n");
    }
}

// The settings a source file's run takes its options from, there and not to
// be read (a pipe, a link that leads round in a loop, a folder), end the run
// at once naming the file with the system's error: never a run with other
// options than the user's in silence.
TEST_F(LimitsAndDescriptorsTest, ASettingsFileThatCannotBeReadEndsTheRunNamingIt) {
    const struct {
        const char* Name;
        char Kind;  // 'p' a pipe, 'l' a link to itself, 'd' a folder
        const char* Reason;
    } cases[] = {{"Pipe", 'p', "It is not a regular file."},
                 {"Loop", 'l', "Too many levels of symbolic links"},
                 {"Folder", 'd', "Is a directory"}};
    if (!fs::exists(Sources())) fs::copy(kSampleDir, Sources(), fs::copy_options::recursive);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string settings = Home.Settings();
        fs::create_directories(fs::path(settings).parent_path());
        fs::remove_all(settings);
        if (c.Kind == 'p')
            ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
        else if (c.Kind == 'l')
            fs::create_symlink(settings, settings);
        else
            fs::create_directory(settings);
        const TEnded r = RunOrlcmd(Home, {{Sources() + "/SampleApp.dpr", "/Q"}});
        EXPECT_TRUE(r.InTime) << r.Output;
        EXPECT_EQ(r.ExitCode, 2) << r.Output;
        EXPECT_TRUE(Contains(r.Output, "Cannot open file \"" + settings + "\". " + c.Reason)) << r.Output;
        EXPECT_FALSE(fs::exists(Home.OutputRoot() + "/SampleApp"));
    }
}

// A library folder with such a unit documents the others and names it among
// its warnings; a unit larger than a run reads too, without reading it.
TEST_F(LimitsAndDescriptorsTest, AFolderRunNamesAUnitThatCannotBeOpened) {
    const std::string lib = Home.Root + "/Lib";
    WriteText(lib + "/Good.pas", "unit Good;\ninterface\nimplementation\nend.\n");
    fs::create_symlink(lib + "/Loop.pas", lib + "/Loop.pas");
    WriteText(lib + "/Huge.pas", "unit Huge;\ninterface\n");
    fs::resize_file(lib + "/Huge.pas", off_t{3} << 30);
    TStart start{{lib}};
    if (!SanitizersNeedAddressSpace()) start.MaxMemory = rlim_t{1} << 30;
    const TEnded r = RunOrlcmd(Home, start);
    EXPECT_TRUE(r.InTime) << r.Output;
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "Warning: Cannot be read, passed over: Loop.pas (Too many levels of symbolic links)"))
        << r.Output;
    EXPECT_TRUE(Contains(r.Output, "Warning: Cannot be read, passed over: Huge.pas (File too large: 3221225472 bytes, "
                                   "2147483647 at most)"))
        << r.Output;
    EXPECT_TRUE(Contains(r.Output, " (1 unit)")) << r.Output;
}

// A unit file of a library folder that is a pipe, a socket or a device
// (itself or through a link) would make the run wait or read forever: it is
// passed over and named among the warnings, on the console and in the status
// report, and the other units are documented.
TEST_F(LimitsAndDescriptorsTest, AFolderRunNamesAUnitThatIsNoRegularFile) {
    const struct {
        const char* Name;
        const char* What;  // as the warning says it
    } cases[] = {{"Pipe", "a pipe"}, {"Socket", "a socket"}, {"Device", "a device"}, {"LinkToPipe", "a pipe"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string lib = Home.Root + "/" + c.Name + "Lib";
        WriteText(lib + "/Good.pas", "unit Good;\ninterface\nimplementation\nend.\n");
        const std::string bad = lib + "/sub/Bad.pas";
        fs::create_directories(lib + "/sub");
        if (std::string(c.Name) == "Pipe") {
            ASSERT_EQ(::mkfifo(bad.c_str(), 0600), 0);
        } else if (std::string(c.Name) == "LinkToPipe") {
            ASSERT_EQ(::mkfifo((Home.Root + "/fifo").c_str(), 0600), 0);
            fs::create_symlink(Home.Root + "/fifo", bad);
        } else if (std::string(c.Name) == "Device") {
            fs::create_symlink("/dev/zero", bad);
        } else {
            ASSERT_TRUE(MakeSocketFile(bad)) << bad;
        }
        const TEnded r = RunOrlcmd(Home, {{lib}});
        EXPECT_TRUE(r.InTime) << r.Output;
        EXPECT_EQ(r.ExitCode, 0) << r.Output;
        const std::string warning = std::string("Cannot be read, passed over: sub/Bad.pas (") + c.What +
                                    ", not a regular file)";
        EXPECT_TRUE(Contains(r.Output, "Warning: " + warning + "\n")) << r.Output;
        EXPECT_TRUE(Contains(r.Output, " (1 unit)")) << r.Output;
        const std::string site = Home.OutputRoot() + "/" + c.Name + "Lib";
        EXPECT_TRUE(Contains(ReadFileBytes(site + "/_Status.txt"), warning + "\r\n")) << ReadFileBytes(site + "/_Status.txt");
        fs::remove(Home.Root + "/fifo");
    }
}

// A file or folder given by a name that is short, in a folder whose path is
// longer than the system takes (PATH_MAX), is there and cannot be reached by
// that path: it is named with the system's error, not as a file not found.
TEST_F(LimitsAndDescriptorsTest, APathLongerThanTheSystemTakesIsNamedWithItsError) {
    const std::string part(250, 'd');
    constexpr int kDepth = 18;  // some 4,500 bytes
    // Made and removed folder by folder, each from the one above it: no path
    // of it may be used whole.
    const auto descend = [&](bool make) {
        int fd = ::open(Home.Root.c_str(), O_RDONLY | O_DIRECTORY);
        for (int i = 0; i < kDepth && fd >= 0; ++i) {
            if (make) ::mkdirat(fd, part.c_str(), 0700);
            const int next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY);
            ::close(fd);
            fd = next;
        }
        return fd;
    };
    const int deepest = descend(true);
    ASSERT_GE(deepest, 0);
    for (const char* name : {"Main.dpr", "U.pas"}) {
        const int f = ::openat(deepest, name, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const std::string text = std::string(name) == "U.pas" ? "unit U;\ninterface\nimplementation\nend.\n"
                                                              : "program Main;\nuses U;\nbegin\nend.\n";
        ASSERT_EQ(::write(f, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(f);
    }
    std::string path = Home.Root;
    for (int i = 0; i < kDepth; ++i) path += "/" + part;
    for (const std::string arg : {"Main.dpr", "."}) {
        SCOPED_TRACE(arg);
        setenv("HOME", Home.Root.c_str(), 1);
        const std::string out = Home.Root + "/.long-out";
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int file = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(file, 1);
            ::dup2(file, 2);
            if (::fchdir(deepest) != 0) ::_exit(126);
            ::execl(ORTOLANE_ORLCMD, ORTOLANE_ORLCMD, arg.c_str(), "/Q", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        const std::string output = ReadFileBytes(out);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 99) << output;
        EXPECT_TRUE(Contains(output, path)) << output;
        EXPECT_TRUE(Contains(output, "File name too long")) << output;
        EXPECT_FALSE(Contains(output, "Cannot find")) << output;
    }
    ::close(deepest);
    // Removed from the deepest folder up.
    for (int depth = kDepth; depth > 0; --depth) {
        int fd = ::open(Home.Root.c_str(), O_RDONLY | O_DIRECTORY);
        for (int i = 0; i < depth - 1 && fd >= 0; ++i) {
            const int next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY);
            ::close(fd);
            fd = next;
        }
        if (depth == kDepth) {
            const int last = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY);
            for (const char* name : {"Main.dpr", "U.pas"}) ::unlinkat(last, name, 0);
            ::close(last);
        }
        ::unlinkat(fd, part.c_str(), AT_REMOVEDIR);
        ::close(fd);
    }
}

// A file given with a "/" after it is that file, of its kind: a project
// named so is run as the project (it was read as a source file and failed),
// a main file as the main file.
TEST_F(LimitsAndDescriptorsTest, AFileGivenWithASlashAfterItIsThatFile) {
    WriteProject();
    for (const std::string& given : {Project() + "/", Project() + "//", Sources() + "/SampleApp.dpr/"}) {
        SCOPED_TRACE(given);
        const TEnded r = RunOrlcmd(Home, {{given, "/Q"}});
        EXPECT_TRUE(r.InTime) << r.Output;
        EXPECT_EQ(r.ExitCode, 0) << r.Output;
        EXPECT_EQ(r.Output, "");
    }
    EXPECT_TRUE(fs::exists(Site() + "/Index.htm"));
}

// A line break or a tab in the name of a file given to the program is shown
// escaped: the message it gets stays one line.
TEST_F(LimitsAndDescriptorsTest, AControlCharacterInAGivenNameKeepsItsMessageOneLine) {
    WriteProject();
    const struct {
        const char* Name;
        const char* Shown;
    } cases[] = {{"a\nb.orp", "/a\\x0Ab"}, {"a\tb.orp", "/a\\x09b"}, {"c\nd.dpr", "/c\\x0Ad"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shown);
        fs::copy_file(std::string(c.Name).ends_with(".orp") ? Project() : Sources() + "/SampleApp.dpr",
                      Home.Root + "/" + c.Name, fs::copy_options::overwrite_existing);
        const TEnded r = RunOrlcmd(Home, {{c.Name, "/Q"}});
        EXPECT_NE(r.ExitCode, 0) << r.Output;
        ASSERT_FALSE(r.Output.empty());
        EXPECT_EQ(r.Output.find('\n'), r.Output.size() - 1) << r.Output;
        EXPECT_EQ(r.Output.find('\t'), std::string::npos) << r.Output;
        EXPECT_TRUE(Contains(r.Output, c.Shown)) << r.Output;
    }
}

}  // namespace
}  // namespace orl::test
