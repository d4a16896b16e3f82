// What a run says when it cannot go on, or passes something over, is said
// once, names what the user knows (the output folder given, the file of
// the templates folder), and says what to do.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"
#include "tests/console/SocketFile.h"
#include "tests/console/SiteFolders.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

constexpr long long kTimeLimitMs = 60000;

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

class RunMessagesTest : public ::testing::Test {
protected:
    void SetUp() override { Root = Home.Root + "/Out"; }
    // The project Name.orp of the sample; Extra lines go to [General].
    std::string WriteProject(const std::string& Name, const std::string& Extra = {}) const {
        const std::string path = Home.Root + "/" + Name + ".orp";
        WriteText(path, "[General]\nOutputRootDir=" + Root + "\n" + Extra + "\n[Project]\nPath=" + kSampleDir +
                            "/SampleApp.dpr\nSearchDirs=" + kSampleDir + "/Lib\n");
        return path;
    }
    // The default templates, copied to Folder, for a project of its own.
    std::string Templates(const std::string& Folder) {
        const std::string installed = Home.Documents() + "/Ortolane/Templates/Default";
        if (!fs::exists(installed + "/Home.xsl")) {
            EXPECT_EQ(Home.Run({WriteProject("First"), "/Q"}, {}, kTimeLimitMs).ExitCode, 0);
        }
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        fs::copy(installed, Folder, fs::copy_options::recursive);
        return "UseDefaultTemplates=0\nTemplatesDir=" + Folder + "\nCopyFilesInSubDirs=1\n";
    }
    TProgramResult Run(const std::string& Project) const { return Home.Run({Project, "/Q"}, {}, kTimeLimitMs); }

    TConsoleHome Home;
    std::string Root;
};

// A file of the run's that cannot be written (here: a folder of the
// templates has its name and is copied into the site first) is named in the
// output folder, built beside the old site or in place, never by the path
// the run writes through.
TEST_F(RunMessagesTest, AFileThatCannotBeWrittenIsNamedInTheOutputFolder) {
    for (const char* erase : {"1", "0"}) {
        for (const char* file : {"_Status.txt", "_Ortolane.site"}) {
            SCOPED_TRACE(std::string(file) + " EraseExistingFiles=" + erase);
            const std::string extra = Templates(Home.Root + "/T") + "EraseExistingFiles=" + erase + "\n";
            const std::string project = WriteProject("Run", extra);
            fs::remove_all(Root + "/Run");
            ASSERT_EQ(Run(project).ExitCode, 0);
            WriteText(Home.Root + "/T/" + file + "/a.css", "a");
            const TProgramResult r = Run(project);
            EXPECT_NE(r.ExitCode, 0);
            EXPECT_TRUE(Contains(r.Output, "\"" + Root + "/Run/" + file)) << r.Output;
            EXPECT_FALSE(Contains(r.Output, "/proc/")) << r.Output;
        }
    }
}

// A file named as the journal of a swap that this program did not write is
// the user's: a warning that says so and what to do, on every run that
// meets it, once, and the file stays; it is no erase that failed.
TEST_F(RunMessagesTest, AForeignSwapFileIsAWarningOnceAndStays) {
    const std::string project = WriteProject("Run");
    ASSERT_EQ(Run(project).ExitCode, 0);
    WriteText(Root + "/Run/_Ortolane.swap", "not a journal\n");
    const std::string warning = "Warning: " + Root +
                                "/Run/_Ortolane.swap is not a journal this program wrote and is left as it is; "
                                "remove it if it is not yours\n";
    for (int run = 0; run < 2; ++run) {
        std::string errors;
        const TProgramResult r = Home.RunApart({project}, errors);
        EXPECT_EQ(r.ExitCode, 0) << errors;
        // Once, before the block of what the run did not find.
        EXPECT_EQ(errors.substr(0, warning.size()), warning);
        EXPECT_EQ(errors.find("_Ortolane.swap", warning.size()), std::string::npos) << errors;
        EXPECT_FALSE(Contains(r.Output, "_Ortolane.swap")) << r.Output;
        EXPECT_EQ(ReadFileBytes(Root + "/Run/_Ortolane.swap"), "not a journal\n");
        EXPECT_TRUE(Contains(ReadFileBytes(Root + "/Run/_Status.txt"), "/Run/_Ortolane.swap is not a journal"));
    }
    // Quiet, nothing is printed.
    EXPECT_EQ(Run(project).Output, "");
}

// A file of the templates folder that is a pipe or a device is an error
// naming it (the run ends before it puts anything in place); not a file
// passed over in silence, nor a read that waits.
TEST_F(RunMessagesTest, ATemplateFileThatIsAPipeOrADeviceIsAnErrorNamingIt) {
    const struct {
        const char* File;
        char Kind;  // 'p' a pipe, 'd' a link to a device, 's' a socket
        const char* What;
    } cases[] = {{"Home.xsl", 'p', "a pipe"},
                 {"Module.xsl", 'd', "a device"},
                 {"Class.xsl", 's', "a socket"},
                 {"site.css", 'p', "a pipe"},
                 {"sub/x.css", 'p', "a pipe"},
                 {"site.js", 's', "a socket"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const std::string project = WriteProject("Run", Templates(Home.Root + "/T"));
        fs::remove_all(Root + "/Run");
        ASSERT_EQ(Run(project).ExitCode, 0);
        const auto site = Snapshot(Root + "/Run");
        const std::string path = Home.Root + "/T/" + c.File;
        fs::create_directories(fs::path(path).parent_path());
        fs::remove(path);
        if (c.Kind == 'p') {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        } else if (c.Kind == 'd') {
            fs::create_symlink("/dev/null", path);
        } else {
            ASSERT_TRUE(MakeSocketFile(path)) << path;
        }
        const TProgramResult r = Run(project);
        EXPECT_EQ(r.ExitCode, 99) << r.Output;
        EXPECT_EQ(r.Output, "The template file " + path + " is " + c.What +
                                ", not a regular file: only regular files are read\n");
        EXPECT_EQ(Snapshot(Root + "/Run"), site);
    }
}

// A templates folder that is not there, or that is no folder to be read (a
// file, a pipe, a link that leads round in a loop), is named with the
// system's error: never said to hold no templates. Nothing is made.
TEST_F(RunMessagesTest, ATemplatesFolderThatCannotBeReadIsNamedWithTheSystemsError) {
    const struct {
        const char* Name;
        const char* Reason;
    } cases[] = {{"Missing", "No such file or directory"},
                 {"File", "Not a directory"},
                 {"Pipe", "Not a directory"},
                 {"Loop", "Too many levels of symbolic links"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string folder = Home.Root + "/T" + c.Name;
        const std::string kind = c.Name;
        if (kind == "File")
            WriteText(folder, "not a folder\n");
        else if (kind == "Pipe")
            ASSERT_EQ(::mkfifo(folder.c_str(), 0600), 0);
        else if (kind == "Loop")
            fs::create_directory_symlink(folder, folder);
        const std::string project = WriteProject("Run", "UseDefaultTemplates=0\nTemplatesDir=" + folder + "\n");
        fs::remove_all(Root + "/Run");
        const TProgramResult r = Run(project);
        EXPECT_EQ(r.ExitCode, 99) << r.Output;
        EXPECT_EQ(r.Output, "The templates folder " + folder + "/ cannot be read: " + c.Reason + "\n");
        EXPECT_FALSE(fs::exists(Root + "/Run"));
    }
}

// A DTD or an external entity that a template, or a document it reads with
// document(), names is read only from a regular file as the template
// itself is: one that names a pipe (the run waited for a writer forever), a
// device or a folder (of which nothing was read, without a word) is an error
// naming that file and why, the old pages left as they were.
TEST_F(RunMessagesTest, AnEntityOrDtdOfATemplateThatIsAPipeOrADeviceIsAnErrorNamingIt) {
    const std::string pipe = Home.Root + "/p.fifo";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string folder = Home.Root + "/f.dtd";
    fs::create_directories(folder);
    const std::string notRegular = "It is not a regular file.";
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const struct {
        const char* Name;
        const char* File;      // the template that names the file, or e.xml read by Index.xsl
        std::string Doctype;   // put after its XML declaration
        std::string Use;       // put before its first template
        std::string Refused;   // the file the message names
        std::string Reason;    // and why
    } cases[] = {
        {"IncludedStylesheetDtd", "Common.xsl", "<!DOCTYPE xsl:stylesheet SYSTEM \"" + pipe + "\">", "", pipe, notRegular},
        {"IncludedStylesheetEntity", "Common.xsl", "<!DOCTYPE xsl:stylesheet [<!ENTITY e SYSTEM \"../p.fifo\">]>",
         "<xsl:variable name=\"e\">&e;</xsl:variable>", pipe, notRegular},
        {"DocumentEntity", "e.xml", "<!DOCTYPE l [<!ENTITY e SYSTEM \"" + pipe + "\">]>", "", pipe, notRegular},
        {"DocumentDtd", "e.xml", "<!DOCTYPE l SYSTEM \"/dev/zero\">", "", "/dev/zero", notRegular},
        // A folder gave nothing, without a word.
        {"DocumentEntityFolder", "e.xml", "<!DOCTYPE l [<!ENTITY e SYSTEM \"" + folder + "\">]>", "", folder,
         "Is a directory"},
        {"DocumentDtdFolder", "e.xml", "<!DOCTYPE l SYSTEM \"" + folder + "\">", "", folder, "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string folder = Home.Root + "/T";
        const std::string project =
            WriteProject("Run", Templates(folder) + "PrimaryTemplates1=Index.xsl\nEraseExistingFiles=1\n");
        fs::remove_all(Root + "/Run");
        ASSERT_EQ(Run(project).ExitCode, 0);
        const auto site = Snapshot(Root + "/Run");
        const std::string file = folder + "/" + c.File;
        if (std::string(c.File) == "e.xml") {
            WriteText(file, declaration + "\n" + c.Doctype + "\n<l>" + (c.Doctype.find("ENTITY") != std::string::npos ? "&e;" : "x") +
                                "</l>\n");
            std::string index = ReadFileBytes(folder + "/Index.xsl");
            const std::string root = "<xsl:template match=\"/\">";
            ASSERT_NE(index.find(root), std::string::npos);
            index.insert(index.find(root) + root.size(), "<p><xsl:value-of select=\"document('e.xml')\"/></p>");
            WriteText(folder + "/Index.xsl", index);
        } else {
            std::string text = ReadFileBytes(file);
            ASSERT_TRUE(text.starts_with(declaration));
            text.insert(text.find("<xsl:template "), c.Use);
            text.insert(declaration.size(), "\n" + c.Doctype);
            WriteText(file, text);
        }
        const TProgramResult r = Run(project);
        EXPECT_NE(r.ExitCode, 0) << r.Output;
        EXPECT_NE(r.ExitCode, 128 + 9) << "killed after waiting";
        EXPECT_TRUE(Contains(r.Output, "Cannot open file \"" + c.Refused + "\". " + c.Reason)) << r.Output;
        // The old pages stay; the error files join them.
        const auto after = Snapshot(Root + "/Run");
        for (const auto& [name, text] : site)
            if (name.ends_with(".htm")) {
                EXPECT_TRUE(after.count(name) && after.at(name) == text) << name;
            }
    }
}

// A file of the templates folder that is there and cannot be opened (a link
// that leads round in a loop) is named with the system's error, the old site
// left as it was: never a template said to be missing, nor a file skipped as
// a link out of the folder.
TEST_F(RunMessagesTest, ATemplateFileThatCannotBeOpenedIsNamedWithTheSystemsError) {
    for (const char* file : {"Class.xsl", "Home.xsl", "site.css", "sub/x.css"}) {
        SCOPED_TRACE(file);
        const std::string project = WriteProject("Run", Templates(Home.Root + "/T"));
        fs::remove_all(Root + "/Run");
        ASSERT_EQ(Run(project).ExitCode, 0);
        const auto site = Snapshot(Root + "/Run");
        const std::string path = Home.Root + "/T/" + file;
        fs::create_directories(fs::path(path).parent_path());
        fs::remove(path);
        fs::create_symlink(path, path);
        const TProgramResult r = Run(project);
        EXPECT_EQ(r.ExitCode, 99) << r.Output;
        EXPECT_EQ(r.Output, "The template file " + path + " cannot be read: Too many levels of symbolic links\n");
        EXPECT_EQ(Snapshot(Root + "/Run"), site);
    }
}

// A run's name leaves room for the folders made beside its site
// (".<name>.new-XXXXXX", 12 bytes more): a longer one is refused before
// anything is made, naming the limit; one at the limit runs, again and again.
TEST_F(RunMessagesTest, ARunNameTooLongForItsFoldersIsRefusedAtTheStart) {
    for (const std::size_t length : {244u, 249u, 251u}) {
        SCOPED_TRACE(length);
        const std::string name(length, 'N');
        const TProgramResult r = Run(WriteProject(name));
        EXPECT_EQ(r.ExitCode, 99) << r.Output;
        EXPECT_EQ(r.Output, "Refusing the output folder " + Root + "/" + name + ": the run's name is " +
                                std::to_string(length) +
                                " bytes long, and the folders beside its site (\".<name>.new-XXXXXX\") would have "
                                "names longer than a file system allows: a run's name has 243 bytes at most\n");
        EXPECT_FALSE(fs::exists(Root + "/" + name));
        fs::remove(Home.Root + "/" + name + ".orp");
    }
    const std::string name(243, 'N');
    const std::string project = WriteProject(name);
    for (int run = 0; run < 2; ++run) {
        const TProgramResult r = Run(project);
        EXPECT_EQ(r.ExitCode, 0) << r.Output;
        EXPECT_EQ(r.Output, "");
    }
    EXPECT_TRUE(fs::exists(Root + "/" + name + "/Home.htm"));
}

}  // namespace
}  // namespace orl::test
