// Writing a file of the user's (a project, the settings) in its place: a
// write that fails leaves the old file whole and says so, and nothing is
// written through a link to a file of another kind.

#include "foundation/Virelan.FileUtils.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "foundation/MemIniFile.h"
#include "tests/SmallDisk.h"

namespace orl {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Project-like text larger than a page, so that a full disk cuts it.
std::string ProjectText(char Filler) {
    return "[Project]\r\nPath=Main.dpr\r\n[Parser]\r\nDefines=" + std::string(9000, Filler) + "\r\n";
}

// The names beside Path that a write left (its part files).
std::vector<std::string> OthersBeside(const std::string& Path) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(Path).parent_path()))
        if (e.path() != Path) names.push_back(e.path().filename().string());
    return names;
}

// Runs Write in a child process whose writes fail past 4096 bytes (a file
// size limit, as a full disk fails them), and returns what it said: the
// message of the EFileError raised, or why it did not raise one.
std::string SaidWithFileSizeLimit(const std::function<void()>& Write) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string said = "no error raised";
        try {
            Write();
        } catch (const EFileError& e) {
            said = e.what();
        } catch (const std::exception& e) {
            said = std::string("another error: ") + e.what();
        }
        (void)!::write(fds[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return said;
}

// The old project stays whole when the new one cannot be written to its
// end, the failure names the file and the system's reason, and nothing is
// left beside it: on a file system that is full (a small tmpfs, where it
// can be mounted) and under a file size limit.
TEST(UserFileWrite, AWriteThatFailsLeavesTheOldFileWholeAndSaysSo) {
    TempFolder tmp;
    {
        SCOPED_TRACE("file size limit");
        const std::string path = tmp.Write("limit/Q.orp", "[Project]\r\nPath=Old.dpr\r\n");
        const std::string said = SaidWithFileSizeLimit([&] { WriteFileBytes(path, ProjectText('x')); });
        EXPECT_EQ(said, "Cannot write file \"" + path + "\". " + std::strerror(EFBIG));
        EXPECT_EQ(TempFolder::Read(path), "[Project]\r\nPath=Old.dpr\r\n");
        EXPECT_TRUE(OthersBeside(path).empty());
    }
    const std::string folder = tmp / "disk";
    fs::create_directories(folder);
    const test::TSmallDisk disk(folder);
    if (!disk.Mounted()) GTEST_SKIP() << "mounting is not allowed here (" << disk.Why << "): the full disk is not tried";
    SCOPED_TRACE("full disk");
    const std::string path = folder + "/Q.orp";
    const std::string old = "[Project]\r\nPath=Old.dpr\r\n[Parser]\r\nDefines=KEEP\r\n";
    WriteFileBytes(path, old);
    disk.Fill();
    TMemIniFile ini(path);
    ini.WriteString("Parser", "Defines", std::string(9000, 'y'));
    try {
        ini.UpdateFile();
        ADD_FAILURE() << "a full disk was taken for a written file";
    } catch (const EFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot write file \"" + path + "\". " + std::strerror(ENOSPC));
    }
    EXPECT_EQ(TempFolder::Read(path), old);
    const std::vector<std::string> beside = OthersBeside(path);
    EXPECT_EQ(beside, std::vector<std::string>{"filler"});
}

// A link of the project's name is written through only to a project: to
// any other file (a unit) it is refused, naming where it leads, and that
// file and the link stay as they were; to another project, that project is
// replaced and the link stays.
TEST(UserFileWrite, ALinkIsWrittenThroughOnlyToAFileOfItsKind) {
    struct TCase {
        const char* Name;
        const char* LeadsTo;  // relative to the folder; "" for nothing there
        bool Written;
    };
    const TCase cases[] = {
        {"to a unit", "U1.pas", false},
        {"to another project", "Real.orp", true},
        {"to a project spelled in capitals", "REAL.ORP", true},
        {"to a link to a unit", "Hop.orp", false},
        {"to nothing", "Gone.orp", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TempFolder tmp;
        const std::string unit = tmp.Write("U1.pas", "unit U1;\r\ninterface\r\nimplementation\r\nend.\r\n");
        tmp.Write("Real.orp", "[Project]\r\nPath=Old.dpr\r\n");
        tmp.Write("REAL.ORP", "[Project]\r\nPath=Old.dpr\r\n");
        fs::create_symlink("U1.pas", tmp / "Hop.orp");
        const std::string link = tmp / "P.orp";
        fs::create_symlink(c.LeadsTo, link);
        const std::string target = tmp / c.LeadsTo;
        const std::string before = fs::exists(target) ? TempFolder::Read(target) : std::string();
        const std::string text = ProjectText('n');
        bool raised = false;
        try {
            WriteFileBytes(link, text);
        } catch (const EFCreateError& e) {
            raised = true;
            const std::string said = e.what();
            EXPECT_EQ(said.rfind("Cannot create file \"" + link + "\". It is a symbolic link ", 0), 0u) << said;
            if (fs::exists(target)) {
                EXPECT_NE(said.find("\"" + fs::canonical(target).string() + "\", which is not a \".orp\" file"),
                          std::string::npos)
                    << said;
            }
        }
        EXPECT_EQ(raised, !c.Written);
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link).string(), c.LeadsTo);
        if (fs::exists(target)) { EXPECT_EQ(TempFolder::Read(target), c.Written ? text : before); }
        EXPECT_EQ(TempFolder::Read(unit), "unit U1;\r\ninterface\r\nimplementation\r\nend.\r\n");
        EXPECT_FALSE(fs::exists(tmp / "Gone.orp"));
    }
}

// The file replaced keeps its mode; one its user may not write, a folder
// and a pipe of its name are refused and stay (a pipe never holds the
// write up), and a new file gets the mode the umask gives.
TEST(UserFileWrite, TheOldFilesModeIsKeptAndWhatCannotBeWrittenStays) {
    TempFolder tmp;
    const std::string own = tmp.Write("Own.orp", "old");
    ::chmod(own.c_str(), 0640);
    WriteFileBytes(own, "new");
    struct stat st {};
    ASSERT_EQ(::stat(own.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(TempFolder::Read(own), "new");

    const mode_t mask = ::umask(027);
    WriteFileBytes(tmp / "New.orp", "new");
    ::umask(mask);
    ASSERT_EQ(::stat((tmp / "New.orp").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    fs::create_directories(tmp / "Folder.orp");
    ASSERT_EQ(::mkfifo((tmp / "Pipe.orp").c_str(), 0600), 0);
    EXPECT_THROW(WriteFileBytes(tmp / "Folder.orp", "x"), EFCreateError);
    EXPECT_THROW(WriteFileBytes(tmp / "Pipe.orp", "x"), EFCreateError);
    EXPECT_TRUE(fs::is_directory(tmp / "Folder.orp"));
    EXPECT_TRUE(fs::is_fifo(tmp / "Pipe.orp"));
    if (::geteuid() == 0) return;  // every file is the superuser's to write
    const std::string readOnly = tmp.Write("ReadOnly.orp", "old");
    ::chmod(readOnly.c_str(), 0444);
    EXPECT_THROW(WriteFileBytes(readOnly, "new"), EFCreateError);
    EXPECT_EQ(TempFolder::Read(readOnly), "old");
}

}  // namespace
}  // namespace orl
