// What a run may erase: only a folder of its own, never through a link.

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

// Everything in a folder, by name (links not followed).
std::vector<std::string> Listing(const std::string& Folder) {
    // The names come back relative to Folder, so a listing taken of one folder can be compared
    // with literal names such as "Precious.txt", whatever path the test's home has.
    std::vector<std::string> names;
    std::error_code ec;
    // Both the constructor and increment take the error code, so a folder that is missing or can't
    // be read ends the loop with the names found so far instead of throwing. A plain ++ would
    // throw there.
    for (fs::recursive_directory_iterator it(Folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(fs::relative(it->path(), Folder).string());
    // The file system gives entries in no set order. Sorting lets two listings be compared with
    // ==.
    std::sort(names.begin(), names.end());
    return names;
}

// Runs the built program on project files and looks at what is left on disk. Googletest makes a
// new fixture object for each test, so no two tests share a Home.
class OutputSafetyTest : public ::testing::Test {
protected:
    // A project file at Path for the sample sources, its output below OutputRoot.
    void WriteProject(const std::string& Path, const std::string& OutputRoot) const {
        // Only the output root is set here. The run's own folder below it takes the project file's
        // name without ".orp": Run.orp with the root Out writes to Out/Run, and the tests look for
        // their results there.
        WriteText(Path, "[General]\nOutputRootDir=" + OutputRoot + "\n[Project]\nPath=" + kSampleDir +
                            "/SampleApp.dpr\nSearchDirs=" + kSampleDir + "/Lib\n");
    }
    TConsoleHome Home;
};

// Sets up an earlier site holding a stale page and two links that lead out of it. The links
// themselves must go with the old site, while the file they lead to keeps its content.
TEST_F(OutputSafetyTest, TheRunErasesItsOwnFolderButNotWhatALinkPointsTo) {
    const std::string root = Home.Root + "/Out";
    WriteProject(Home.Root + "/Run.orp", root);
    WriteText(root + "/Run/old/Stale.htm", "stale");
    WriteText(Home.Root + "/Outside/Keep.txt", "keep");
    fs::create_directory_symlink(Home.Root + "/Outside", root + "/Run/LinkedFolder");
    fs::create_symlink(Home.Root + "/Outside/Keep.txt", root + "/Run/LinkedFile.txt");
    // Lists the planted entries as the site's own, so that the run may erase them. A folder's name
    // ends in a slash; a link's does not, even where it points to a folder.
    MarkAsSite(root + "/Run", {"old/", "old/Stale.htm", "LinkedFolder", "LinkedFile.txt"});
    const TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_FALSE(fs::exists(root + "/Run/old/Stale.htm"));
    // exists() on a path follows the link, so a link left behind with its target erased would look
    // gone. symlink_status asks about the link itself.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root + "/Run/LinkedFolder")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(root + "/Run/LinkedFile.txt")));
    EXPECT_EQ(ReadFileBytes(Home.Root + "/Outside/Keep.txt"), "keep");
    // The status file shows that the run went on to write its site after erasing the old one.
    EXPECT_TRUE(fs::exists(root + "/Run/_Status.txt"));
}

TEST_F(OutputSafetyTest, AnOutputFolderThatIsALinkIsRefused) {
    const std::string root = Home.Root + "/Out";
    WriteProject(Home.Root + "/Run.orp", root);
    WriteText(Home.Root + "/Elsewhere/Precious.txt", "precious");
    // Making a link does not make its parent folders, so the root has to be there first.
    fs::create_directories(root);
    fs::create_directory_symlink(Home.Root + "/Elsewhere", root + "/Run");
    // The refusal must hold with erasing on and off, since writing through the link would already
    // put files into Elsewhere.
    for (const char* erase : {"1", "0"}) {
        // Replaces the project file written above, as this one also needs the EraseExistingFiles
        // line.
        WriteText(Home.Root + "/Run.orp", "[General]\nEraseExistingFiles=" + std::string(erase) +
                                              "\nOutputRootDir=" + root + "\n[Project]\nPath=" + kSampleDir +
                                              "/SampleApp.dpr\n");
        const TProgramResult r = Home.Run({Home.Root + "/Run.orp"});
        EXPECT_NE(r.ExitCode, 0) << r.Output;
        EXPECT_NE(r.Output.find("Refusing the output folder " + root + "/Run: it is a symbolic link"),
                  std::string::npos)
            << r.Output;
        // Nothing was written through the link.
        EXPECT_EQ(Listing(Home.Root + "/Elsewhere"), std::vector<std::string>{"Precious.txt"}) << erase;
        // The listing shows that no file came or went; this shows that the one there was not
        // rewritten.
        EXPECT_EQ(ReadFileBytes(Home.Root + "/Elsewhere/Precious.txt"), "precious");
    }
}

// A file of the lock's name that the run cannot take (a folder, a link to a
// file of the user's or to nothing) is named with why; a link is said to be
// one, never followed, and what it points to is left as it was. Nothing of
// the run is made, and once the file is gone the next run makes the site.
TEST_F(OutputSafetyTest, ALockThatCannotBeTakenIsNamedWithWhy) {
    const std::string root = Home.Root + "/Out";
    // The lock lies beside the run's folder, not in it, and carries its name: the folder Run has
    // the lock .Run.lock in the root.
    const std::string lock = root + "/.Run.lock";
    WriteProject(Home.Root + "/Run.orp", root);
    const struct {
        const char* Name;
        const char* Target;  // a link to it, else a folder
        const char* Reason;
    } cases[] = {{"Folder", nullptr, "Is a directory"},
                 {"LinkToAFile", "Precious.txt", "it is a symbolic link, which is never followed"},
                 {"LinkToNothing", "Gone.txt", "it is a symbolic link, which is never followed"}};
    WriteText(Home.Root + "/Precious.txt", "precious");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The last step of each case makes a whole site. Without clearing it, the next case would
        // find Run already there and the check that no such folder was made would fail.
        fs::remove_all(root);
        fs::create_directories(root);
        if (c.Target != nullptr)
            fs::create_symlink(Home.Root + "/" + c.Target, lock);
        else
            fs::create_directory(lock);
        const TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
        EXPECT_EQ(r.ExitCode, 99) << r.Output;
        // Compares the whole output, not a part of it: with /Q the reason is the one line printed.
        EXPECT_EQ(r.Output, "Cannot lock the output folder " + root + "/Run: cannot open " + lock + ": " + c.Reason + "\n");
        EXPECT_EQ(ReadFileBytes(Home.Root + "/Precious.txt"), "precious");
        // Opening the lock for creation through the dangling link would have made this file.
        EXPECT_FALSE(fs::exists(Home.Root + "/Gone.txt"));
        EXPECT_FALSE(fs::exists(root + "/Run"));
        // Removes the link itself or the empty folder, not what a link points to, so Precious.txt
        // is still there for the next case.
        fs::remove(lock);
        // The same project now succeeds, which shows that the lock alone stood in the way and that
        // the refused run left nothing behind that blocks a later one.
        EXPECT_EQ(Home.Run({Home.Root + "/Run.orp", "/Q"}).ExitCode, 0);
    }
}

TEST_F(OutputSafetyTest, NoRunNameMeansTheOutputRootIsNotErased) {
    // A project file named ".orp" has no name: its output folder is the root.
    const std::string root = Home.Root + "/Out";
    WriteProject(Home.Root + "/.orp", root);
    // Stands for another project's site under the same root, which erasing the root would take
    // along.
    WriteText(root + "/OtherProject/Home.htm", "other");
    const TProgramResult r = Home.Run({Home.Root + "/.orp"});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_EQ(ReadFileBytes(root + "/OtherProject/Home.htm"), "other");
    EXPECT_NE(r.Output.find("not erased: the run has no name"), std::string::npos) << r.Output;
}

TEST_F(OutputSafetyTest, ARunNameThatLeavesTheOutputRootAndTheHomeFolderAreRefused) {
    // A run's name that is not one folder of the root's own: nothing is
    // written, in the root or above it.
    const std::string root = Home.Root + "/Out/Root";
    WriteText(Home.Root + "/Out/Sibling.txt", "sibling");
    WriteText(root + "/Other/Home.htm", "other");
    // The project files go to Home.Root/p, outside Out, so writing them does not change this
    // listing and any difference comes from the run.
    const auto outBefore = Listing(Home.Root + "/Out");
    // Taking ".orp" off "...orp" leaves "..", which from Out/Root leads to Out; taking it off
    // "..orp" leaves ".", which is Out/Root itself.
    const struct {
        const char* File;  // the project file's name
        const char* Why;
    } names[] = {
        {"...orp", "the run's name \"..\" names a folder that is not the run's own"},
        {"..orp", "the run's name \".\" names a folder that is not the run's own"},
    };
    TProgramResult r;
    for (const auto& name : names) {
        SCOPED_TRACE(name.File);
        WriteProject(Home.Root + "/p/" + name.File, root);
        r = Home.Run({Home.Root + "/p/" + name.File});
        EXPECT_EQ(r.ExitCode, 99) << r.Output;
        EXPECT_NE(r.Output.find("Refusing the output folder "), std::string::npos) << r.Output;
        EXPECT_NE(r.Output.find(name.Why), std::string::npos) << r.Output;
        EXPECT_EQ(Listing(Home.Root + "/Out"), outBefore);
    }

    // A run named like the home folder, its output root the folder above:
    // refused, and nothing is written there.
    const fs::path home(Home.Root);
    // With a home of /tmp/abc the project is /tmp/abc/p/abc.orp and its root /tmp, so the output
    // folder works out as /tmp/abc, the home itself.
    const std::string project = Home.Root + "/p/" + home.filename().string() + ".orp";
    WriteProject(project, home.parent_path().string());
    WriteText(Home.Root + "/Personal.txt", "mine");
    // Taken after the project and Personal.txt are written, so that neither counts as a change
    // made by the run.
    const auto before = Listing(Home.Root);
    r = Home.Run({project});
    EXPECT_NE(r.ExitCode, 0) << r.Output;
    EXPECT_EQ(ReadFileBytes(Home.Root + "/Personal.txt"), "mine");
    EXPECT_NE(r.Output.find("Refusing the output folder " + Home.Root + ": it is the home folder"), std::string::npos)
        << r.Output;
    auto after = Listing(Home.Root);
    // Dropped from both lists, so that it makes no difference whether ".stdout" was there before
    // or after the run.
    after.erase(std::remove(after.begin(), after.end(), ".stdout"), after.end());
    auto expected = before;
    expected.erase(std::remove(expected.begin(), expected.end(), ".stdout"), expected.end());
    EXPECT_EQ(after, expected);
}

TEST_F(OutputSafetyTest, HtmlHelpProjectIsWrittenAndCompiled) {
    if (!fs::exists("/usr/bin/chmcmd")) GTEST_SKIP() << "chmcmd (fp-utils) is not installed";
    const std::string root = Home.Root + "/Out";
    WriteText(Home.Root + "/Help.orp", "[General]\nOutputRootDir=" + root +
                                           "\nCreateChmProjectFiles=1\nCompileChmProject=1\nJustKeepChmFile=0\n"
                                           "[Project]\nPath=" + kSampleDir + "/SampleApp.dpr\nSearchDirs=" +
                                           kSampleDir + "/Lib\n");
    // The compiler's path goes into the settings file, while the project file only asks for the
    // help file to be made.
    WriteText(Home.Settings(), "[AppGeneral]\nChmCompilerPath=/usr/bin/chmcmd\n");
    const TProgramResult r = Home.Run({Home.Root + "/Help.orp"});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    const std::string dir = root + "/Help/";
    EXPECT_NE(r.Output.find("\nCreating CHM project files\nCompiling CHM project\n"), std::string::npos) << r.Output;
    const std::string hhp = ReadFileBytes(dir + "Help.hhp");
    // rfind with position 0 tries the start of the text only, so this checks that the file begins
    // with these lines, CRLF ends included.
    EXPECT_EQ(hhp.rfind("[OPTIONS]\r\nBinary TOC=Yes\r\n", 0), 0u);
    EXPECT_NE(hhp.find("Error log file=Help.log\r\n"), std::string::npos);
    const std::string hhc = ReadFileBytes(dir + "Help.hhc");
    EXPECT_NE(hhc.find("<param name=\"Name\" value=\"All Modules\">"), std::string::npos);
    EXPECT_NE(hhc.find("<param name=\"Local\" value=\"Index.htm\">"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir + "Help.hhk"));
    EXPECT_TRUE(fs::exists(dir + "Help.log"));
    EXPECT_GT(fs::file_size(dir + "Help.chm"), 0u) << ReadFileBytes(dir + "Help.log");
}

TEST_F(OutputSafetyTest, JustTheHelpFileIsKeptWhenAsked) {
    if (!fs::exists("/usr/bin/chmcmd")) GTEST_SKIP() << "chmcmd (fp-utils) is not installed";
    const std::string root = Home.Root + "/Out";
    WriteText(Home.Root + "/Help.orp", "[General]\nOutputRootDir=" + root +
                                           "\nCreateChmProjectFiles=1\nCompileChmProject=1\nJustKeepChmFile=1\n"
                                           "[Project]\nPath=" + kSampleDir + "/SampleApp.dpr\n");
    WriteText(Home.Settings(), "[AppGeneral]\nChmCompilerPath=/usr/bin/chmcmd\n");
    const TProgramResult r = Home.Run({Home.Root + "/Help.orp", "/Q"});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    std::vector<std::string> names;
    // Lists one level only, which is enough: a folder left over would show up by its own name and
    // break the exact comparison.
    for (const auto& entry : fs::directory_iterator(root + "/Help")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // The mark stays, listing what is left.
    EXPECT_EQ(names, (std::vector<std::string>{"Help.chm", "Help.log", "_Ortolane.site", "_Status.txt"}));
}

TEST_F(OutputSafetyTest, AMissingHelpCompilerIsReportedAndTheRunGoesOn) {
    const std::string root = Home.Root + "/Out";
    WriteText(Home.Root + "/Help.orp", "[General]\nOutputRootDir=" + root +
                                           "\nCreateChmProjectFiles=1\nCompileChmProject=1\n"
                                           "[Project]\nPath=" + kSampleDir + "/SampleApp.dpr\n");
    // Nothing creates the folder "no", so the path is sure to lead nowhere.
    WriteText(Home.Settings(), "[AppGeneral]\nChmCompilerPath=" + Home.Root + "/no/hhc\n");
    const TProgramResult r = Home.Run({Home.Root + "/Help.orp"});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_NE(r.Output.find("\nCannot find " + Home.Root + "/no/hhc\n"), std::string::npos) << r.Output;
    // The project files are still written and kept, although nothing could compile them.
    EXPECT_TRUE(fs::exists(root + "/Help/Help.hhp"));
    EXPECT_TRUE(fs::exists(root + "/Help/_Status.txt"));
}

// A leftover folder of a killed run is erased whole, but never what is
// mounted in it: that stays with all it holds, and the run says so.
TEST_F(OutputSafetyTest, ALeftoverIsErasedButNotWhatIsMountedInIt) {
    const std::string root = Home.Root + "/Out";
    const std::string leftover = root + "/.Run.new-abcdef";
    const std::string mounted = leftover + "/sub/mnt";
    WriteProject(Home.Root + "/Run.orp", root);
    WriteText(leftover + "/Home.htm", "half");
    WriteText(leftover + "/_Ortolane.building", "");
    fs::create_directories(mounted);
    // Mounting needs rights that an ordinary user or a container often lacks; the test is then
    // skipped with the system's reason.
    if (::mount("tmpfs", mounted.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "mounting is not allowed here (" << std::strerror(errno) << ")";
    // Unmounts when the test's scope ends, also when a failed ASSERT returns early. As a local it
    // goes before the fixture's Home does. MNT_DETACH detaches the mount even while something
    // still uses it.
    struct TUnmount {
        std::string Folder;
        ~TUnmount() { (void)::umount2(Folder.c_str(), MNT_DETACH); }
    } unmount{mounted};
    // Written after the mount, so the file is on the mounted file system and not in the folder
    // beneath it.
    WriteText(mounted + "/data.txt", "mounted");
    const TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_EQ(ReadFileBytes(mounted + "/data.txt"), "mounted");
    EXPECT_FALSE(fs::exists(leftover + "/Home.htm"));
    EXPECT_NE(r.Output.find(mounted + " is left as it is: a file system is mounted there"), std::string::npos)
        << r.Output;
    EXPECT_TRUE(fs::exists(root + "/Run/Home.htm"));
}

// A journal and a staging folder planted in the output folder, the folder's
// mark listing the user's file: the run neither moves that file nor erases it.
TEST_F(OutputSafetyTest, APlantedJournalMovesNoUsersFile) {
    const std::string root = Home.Root + "/Out";
    const std::string site = root + "/Run";
    WriteProject(Home.Root + "/Run.orp", root);
    // A first real run makes a site to plant things in; the user's files are added to it
    // afterwards.
    ASSERT_EQ(Home.Run({Home.Root + "/Run.orp", "/Q"}).ExitCode, 0);
    WriteText(site + "/mine.txt", "mine");
    WriteText(site + "/notes/n.txt", "my notes");
    for (const char* header : {"Ortolane swap 1\n", "Ortolane swap 2\n"}) {
        SCOPED_TRACE(header);
        // Planted again for each header, so that both start from the same staging folder whatever
        // the run before did with it. Its mark names files that lie in the site, not in the
        // staging folder.
        MarkAsSite(site + "/.Run.new-abcdef", {"mine.txt", "notes/", "notes/n.txt"});
        // The journal names the planted folder, after a number equal to that name's length of 15
        // characters.
        WriteText(site + "/_Ortolane.swap", std::string(header) + "15 .Run.new-abcdef\n");
        const TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        EXPECT_EQ(ReadFileBytes(site + "/mine.txt"), "mine");
        EXPECT_EQ(ReadFileBytes(site + "/notes/n.txt"), "my notes");
        // The run still leaves a site with its home page, so the planted files do not stop it
        // either.
        EXPECT_TRUE(fs::exists(site + "/Home.htm"));
    }
}

}  // namespace
}  // namespace orl::test
