// A run never destroys what it did not make, and a run that fails, is
// stopped or is killed leaves the last good site as it was. Every case works
// in a home folder of its own, with the files a run must not touch beside it.

#include <gtest/gtest.h>

#include <ctime>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>

#include "foundation/Virelan.FileUtils.h"
#include "foundation/Virelan.ShellCommand.h"
#include "tests/console/ConsoleProgram.h"
#include "tests/console/SiteFolders.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

// What the file Path holds; empty when there is none.
std::string TextOrNothing(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class RunSafetyTest : public ::testing::Test {
public:
    // A copy of the sample's sources in Folder.
    void CopySample(const std::string& Folder) const {
        fs::create_directories(Folder);
        fs::copy(kSampleDir, Folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    // A project file for the sources in Sources; Extra lines go to [General].
    void WriteProject(const std::string& Path, const std::string& Sources, const std::string& OutputRoot,
                      const std::string& Extra = {}) const {
        WriteText(Path, "[General]\nOutputRootDir=" + OutputRoot + "\n" + Extra + "\n[Project]\nPath=" + Sources +
                            "/SampleApp.dpr\nSearchDirs=" + Sources + "/Lib\n");
    }
    // The default templates as a first run installs them, copied to Folder.
    void CopyDefaultTemplates(const std::string& Folder) {
        const std::string installed = Home.Documents() + "/Ortolane/Templates/Default";
        if (!fs::exists(installed + "/Home.xsl")) {
            CopySample(Home.Root + "/first");
            WriteProject(Home.Root + "/first/First.orp", Home.Root + "/first", Home.Root + "/firstOut");
            ASSERT_EQ(Home.Run({Home.Root + "/first/First.orp", "/Q"}).ExitCode, 0);
        }
        fs::create_directories(Folder);
        fs::copy(installed, Folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    TConsoleHome Home;
};

// An output folder that is, or holds, what the run reads, or a folder of the
// user's own, is refused before anything is made, written or erased there.
TEST_F(RunSafetyTest, FoldersThatAreNotTheRunsOwnAreRefused) {
    struct TCase {
        const char* Name;
        // Sets the case up below Root; returns the folder that must not change.
        std::function<std::string(RunSafetyTest&, const std::string& Root, std::string& Project)> Setup;
        const char* Why;
    };
    const std::vector<TCase> cases{
        {"the project's own folder",
         [](RunSafetyTest& t, const std::string& r, std::string& project) {
             // Docs/Docs.orp with the root above it: the output folder is Docs.
             t.CopySample(r + "/Docs");
             project = r + "/Docs/Docs.orp";
             t.WriteProject(project, r + "/Docs", r);
             return r + "/Docs";
         },
         "it holds the project file"},
        {"the folder of the main source",
         [](RunSafetyTest& t, const std::string& r, std::string& project) {
             t.CopySample(r + "/Out/Run");
             project = r + "/p/Run.orp";
             t.WriteProject(project, r + "/Out/Run", r + "/Out");
             return r + "/Out/Run";
         },
         "it holds the main source file"},
        {"a searched folder",
         [](RunSafetyTest& t, const std::string& r, std::string& project) {
             t.CopySample(r + "/src");
             project = r + "/p/Lib.orp";
             t.WriteProject(project, r + "/src", r + "/src");
             return r + "/src";
         },
         "it is the searched folder"},
        {"the templates folder",
         [](RunSafetyTest& t, const std::string& r, std::string& project) {
             t.CopyDefaultTemplates(r + "/Out/Run");
             project = r + "/p/Run.orp";
             t.WriteProject(project, kSampleDir, r + "/Out", "UseDefaultTemplates=0\nTemplatesDir=" + r + "/Out/Run");
             return r + "/Out/Run";
         },
         "it is the templates folder"},
        {"a folder holding the templates folder",
         [](RunSafetyTest& t, const std::string& r, std::string& project) {
             t.CopyDefaultTemplates(r + "/Out/Run/T");
             project = r + "/p/Run.orp";
             t.WriteProject(project, kSampleDir, r + "/Out", "UseDefaultTemplates=0\nTemplatesDir=" + r + "/Out/Run/T");
             return r + "/Out/Run";
         },
         "it holds the templates folder"},
        {"a folder in the templates folder",
         [](RunSafetyTest& t, const std::string& r, std::string& project) {
             t.CopyDefaultTemplates(r + "/T");
             project = r + "/p/Run.orp";
             t.WriteProject(project, kSampleDir, r + "/T",
                            "UseDefaultTemplates=0\nCopyFilesInSubDirs=1\nTemplatesDir=" + r + "/T");
             return r + "/T";
         },
         "it lies in the templates folder"},
        {"the documents folder",
         [](RunSafetyTest& t, const std::string&, std::string& project) {
             fs::create_directories(t.Home.Documents());
             WriteText(t.Home.Documents() + "/Letter.txt", "mine");
             project = t.Home.Root + "/p/Documents.orp";
             t.WriteProject(project, kSampleDir, t.Home.Root);
             return t.Home.Documents();
         },
         "it is the documents folder"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string root = Home.Root + "/case" + std::to_string(&c - cases.data());
        std::string project;
        const std::string watched = c.Setup(*this, root, project);
        WriteText(watched + "/Canary.txt", "canary");
        const auto before = Snapshot(watched);
        const TProgramResult r = Home.Run({project}, Home.Root);
        EXPECT_NE(r.ExitCode, 0) << r.Output;
        EXPECT_TRUE(Contains(r.Output, "Refusing the output folder ")) << r.Output;
        EXPECT_TRUE(Contains(r.Output, c.Why)) << r.Output;
        EXPECT_EQ(Snapshot(watched), before);
    }
}

// The help compiler's log and compiled file are new files too, in place.
TEST_F(RunSafetyTest, TheHelpFilesAreNotWrittenThroughLinks) {
    const std::string root = Home.Root + "/Out";
    const std::string site = root + "/Run";
    const std::string compiler = Home.Root + "/hhc.sh";
    WriteText(compiler, "#!/bin/sh\necho compiled > Run.chm\necho log >> Run.log\n");
    fs::permissions(compiler, fs::perms::owner_all);
    WriteText(Home.Settings(), "[AppGeneral]\nChmCompilerPath=" + compiler + "\n");
    WriteProject(Home.Root + "/Run.orp", kSampleDir, root,
                 "EraseExistingFiles=0\nCreateChmProjectFiles=1\nCompileChmProject=1\nJustKeepChmFile=0");
    ASSERT_EQ(Home.Run({Home.Root + "/Run.orp", "/Q"}).ExitCode, 0);
    for (const char* name : {"Run.chm", "Run.log", "Run.hhp"}) {
        WriteText(Home.Root + "/outside-" + name, "outside");
        fs::remove(site + "/" + name);
        fs::create_hard_link(Home.Root + "/outside-" + name, site + "/" + name);
    }
    const TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    for (const char* name : {"Run.chm", "Run.log", "Run.hhp"}) {
        EXPECT_EQ(ReadFileBytes(Home.Root + "/outside-" + name), "outside") << name;
        EXPECT_NE(ReadFileBytes(site + "/" + name), "outside") << name;
    }
}

// Keeping just the compiled help, in place, erases what the runs made and
// nothing else.
TEST_F(RunSafetyTest, KeepingJustTheHelpFileInPlaceSparesWhatTheRunDidNotMake) {
    const std::string root = Home.Root + "/Out";
    const std::string site = root + "/Run";
    const std::string compiler = Home.Root + "/hhc.sh";
    WriteText(compiler, "#!/bin/sh\necho compiled > Run.chm\n");
    fs::permissions(compiler, fs::perms::owner_all);
    WriteText(Home.Settings(), "[AppGeneral]\nChmCompilerPath=" + compiler + "\n");
    MarkAsSite(site, {});
    WriteText(site + "/Mine.txt", "mine");
    WriteText(site + "/notes/Note.htm", "note");
    WriteProject(Home.Root + "/Run.orp", kSampleDir, root,
                 "EraseExistingFiles=0\nCreateChmProjectFiles=1\nCompileChmProject=1\nJustKeepChmFile=1");
    const TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    std::vector<std::string> names;
    for (const auto& [name, content] : Snapshot(site)) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Mine.txt", "Run.chm", "Run.log", "_Ortolane.site", "_Status.txt",
                                               "notes", "notes/Note.htm"}));
}

// A folder that holds what no run of the program made is no site of its
// own: erasing on or off, the run refuses it and touches nothing there,
// whatever the folder is (the refusal list cannot foresee them all).
TEST_F(RunSafetyTest, AFolderWithoutTheProgramsMarkIsNeverTaken) {
    struct TCase {
        const char* Name;
        // Sets the case up; returns the output folder that must not change.
        std::function<std::string(RunSafetyTest&, const std::string& Root, std::string& Project)> Setup;
    };
    const auto main = [](const std::string& r, const std::string& text) {
        WriteText(r + "/src/Main.dpr", text);
        return r + "/src";
    };
    const auto project = [](const std::string& path, const std::string& src, const std::string& root,
                            const std::string& extra = {}) {
        WriteText(path, "[General]\nOutputRootDir=" + root + "\n[Project]\nPath=" + src + "/Main.dpr\n" + extra);
    };
    const std::vector<TCase> cases{
        {"the key folder in the home folder",
         [&](RunSafetyTest& t, const std::string& r, std::string& p) {
             WriteText(t.Home.Root + "/.ssh/id_ed25519", "private key");
             p = r + "/.ssh.orp";
             project(p, main(r, "program Main;\nbegin\nend.\n"), t.Home.Root);
             return t.Home.Root + "/.ssh";
         }},
        {"the desktop",
         [&](RunSafetyTest& t, const std::string& r, std::string& p) {
             WriteText(t.Home.Root + "/Desktop/Notes.txt", "notes");
             p = r + "/Desktop.orp";
             project(p, main(r, "program Main;\nbegin\nend.\n"), t.Home.Root);
             return t.Home.Root + "/Desktop";
         }},
        {"a folder of a unit used with its path",
         [&](RunSafetyTest&, const std::string& r, std::string& p) {
             WriteText(r + "/Out/Run/U.pas", "unit U;\ninterface\nimplementation\nend.\n");
             p = r + "/Run.orp";
             project(p, main(r, "program Main;\nuses U in '../Out/Run/U.pas';\nbegin\nend.\n"), r + "/Out");
             return r + "/Out/Run";
         }},
        {"a folder of an include file",
         [&](RunSafetyTest&, const std::string& r, std::string& p) {
             WriteText(r + "/Out/Run/common.inc", "{ shared }\n");
             p = r + "/Run.orp";
             project(p, main(r, "program Main;\n{$I ..\\Out\\Run\\common.inc}\nbegin\nend.\n"), r + "/Out");
             return r + "/Out/Run";
         }},
        {"a subfolder of a folder searched with its subfolders",
         [&](RunSafetyTest&, const std::string& r, std::string& p) {
             WriteText(r + "/lib/Run/Deep.pas", "unit Deep;\ninterface\nimplementation\nend.\n");
             p = r + "/Run.orp";
             project(p, main(r, "program Main;\nuses Deep;\nbegin\nend.\n"), r + "/lib",
                     "SearchDirs=" + r + "/lib<+>\n");
             return r + "/lib/Run";
         }},
        {"a site of an earlier version, without a mark",
         [&](RunSafetyTest&, const std::string& r, std::string& p) {
             WriteText(r + "/Out/Run/Home.htm", "old site");
             p = r + "/Run.orp";
             project(p, main(r, "program Main;\nbegin\nend.\n"), r + "/Out");
             return r + "/Out/Run";
         }},
    };
    for (const TCase& c : cases)
        for (const char* erase : {"1", "0"}) {
            SCOPED_TRACE(std::string(c.Name) + ", erasing " + erase);
            const std::string root = Home.Root + "/case" + std::to_string(&c - cases.data()) + erase;
            std::string project;
            const std::string watched = c.Setup(*this, root, project);
            std::ofstream(project, std::ios::app) << "[General]\nEraseExistingFiles=" << erase << "\n";
            const auto before = Snapshot(watched);
            const TProgramResult r = Home.Run({project}, Home.Root);
            EXPECT_EQ(r.ExitCode, 99) << r.Output;
            EXPECT_TRUE(Contains(r.Output, "Refusing the output folder " + watched +
                                               ": it is not empty and holds no _Ortolane.site"))
                << r.Output;
            EXPECT_TRUE(Contains(r.Output, "empty the folder")) << r.Output;
            EXPECT_EQ(Snapshot(watched), before);
            EXPECT_TRUE(StagingFolders(fs::path(watched).parent_path().string(), fs::path(watched).filename().string())
                            .empty());
        }
}

// The files a run writes replace what is there under their names: a link,
// symbolic or hard, is never written through, in place or for a failure.
TEST_F(RunSafetyTest, NoFileIsWrittenThroughALink) {
    const std::string templates = Home.Root + "/T";
    CopyDefaultTemplates(templates);
    const std::string root = Home.Root + "/Out";
    const std::string site = root + "/Run";
    const struct {
        const char* Name;
        bool Hard;
        bool BrokenTemplate;  // a failing run, which writes the error files
        std::vector<std::string> Files;
    } cases[] = {
        {"symbolic links to error files", false, true, {"_ErrorPars.txt", "_ErrorTemp.txt"}},
        {"hard links to error files", true, true, {"_ErrorPars.txt", "_ErrorTemp.txt"}},
        {"hard links to pages and the report", true, false, {"Home.htm", "site.css", "_Status.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::error_code ec;
        fs::remove_all(root, ec);
        CopyDefaultTemplates(templates);
        const std::string primary = "\nPrimaryTemplates1=Home.xsl\nPrimaryTemplates2=Index.xsl\n";
        WriteProject(Home.Root + "/Run.orp", kSampleDir, root,
                     "EraseExistingFiles=0\nUseDefaultTemplates=0\nTemplatesDir=" + templates + primary);
        ASSERT_EQ(Home.Run({Home.Root + "/Run.orp", "/Q"}).ExitCode, 0);
        for (const std::string& name : c.Files) {
            const std::string outside = Home.Root + "/outside-" + name;
            WriteText(outside, "outside");
            fs::remove(site + "/" + name, ec);
            if (c.Hard) fs::create_hard_link(outside, site + "/" + name);
            else fs::create_symlink(outside, site + "/" + name);
        }
        if (c.BrokenTemplate)
            WriteText(templates + "/Index.xsl", "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"nowhere\"><x");
        const TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
        EXPECT_EQ(r.ExitCode != 0, c.BrokenTemplate) << r.Output;
        for (const std::string& name : c.Files)
            EXPECT_EQ(ReadFileBytes(Home.Root + "/outside-" + name), "outside") << name;
    }
}

// The site is made beside the old one: a run that fails leaves the last good
// site as it was, with no half-made folder in its place or beside it; the
// error files go where the user looks, into the output folder.
TEST_F(RunSafetyTest, AFailedRunLeavesTheLastGoodSite) {
    const std::string src = Home.Root + "/src";
    const std::string templates = Home.Root + "/T";
    const std::string root = Home.Root + "/Out";
    const std::string site = root + "/Run";
    CopySample(src);
    CopyDefaultTemplates(templates);
    const std::string ownTemplates = "UseDefaultTemplates=0\nTemplatesDir=" + templates +
                                     "\nPrimaryTemplates1=Home.xsl\nPrimaryTemplates2=Index.xsl\n";
    struct TCase {
        const char* Name;
        std::function<void()> Break;
        std::string Extra;  // project options
        int ErrorFiles;     // the failure leaves "_Error*.txt" in the output folder (-1: may)
    };
    const std::string mainText = ReadFileBytes(src + "/SampleApp.dpr");
    const std::vector<TCase> cases{
        {"a syntax error", [&] { WriteText(src + "/Geometry.pas", "unit Geometry; interface type = ; end."); }, {},
         false},
        {"an empty main file", [&] { WriteText(src + "/SampleApp.dpr", ""); }, {}, false},
        // The error file holds the stylesheet of the last document finished by
        // the thread or worker process that failed, when it finished one.
        {"a missing template", [&] { fs::remove(templates + "/Class.xsl"); }, ownTemplates, -1},
        {"a broken template",
         [&] { WriteText(templates + "/Index.xsl", "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"nowhere\"><x"); },
         ownTemplates, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A good site first, with a file of the user's beside its pages.
        CopySample(src);
        CopyDefaultTemplates(templates);
        WriteProject(Home.Root + "/Run.orp", src, root, c.Extra);
        TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        WriteText(site + "/Canary.txt", "canary");
        const auto before = Snapshot(site);
        ASSERT_TRUE(before.count("Home.htm"));

        c.Break();
        r = Home.Run({Home.Root + "/Run.orp"});
        EXPECT_NE(r.ExitCode, 0) << r.Output;
        auto after = Snapshot(site);
        const bool errorFiles = after.erase("_ErrorPars.txt") + after.erase("_ErrorTemp.txt") > 0;
        // The mark lists the error files too: they are the run's to erase.
        const std::string mark = after["_Ortolane.site"];
        if (errorFiles) {
            EXPECT_TRUE(MarkListing(mark).count("_ErrorPars.txt") || MarkListing(mark).count("_ErrorTemp.txt")) << mark;
        }
        after.erase("_Ortolane.site");
        auto expected = before;
        expected.erase("_Ortolane.site");
        EXPECT_EQ(after, expected);
        if (c.ErrorFiles >= 0) {
            EXPECT_EQ(errorFiles, c.ErrorFiles == 1);
        }
        if (c.ErrorFiles == 1 || (c.ErrorFiles < 0 && errorFiles)) {
            EXPECT_TRUE(Contains(r.Output, "See the files " + site + "/_Error*.txt")) << r.Output;
        }
        EXPECT_FALSE(Contains(r.Output, ".new-")) << r.Output;
        EXPECT_TRUE(StagingFolders(root, "Run").empty());
        fs::remove(site + "/_ErrorPars.txt");
        fs::remove(site + "/_ErrorTemp.txt");
        WriteText(src + "/SampleApp.dpr", mainText);
    }
}

// A run killed before its site is complete (here by the help compiler)
// leaves the old site in place; the next run clears what it left.
TEST_F(RunSafetyTest, AKilledRunLeavesTheLastGoodSiteAndTheNextRunClearsUp) {
    const std::string root = Home.Root + "/Out";
    const std::string site = root + "/Run";
    WriteProject(Home.Root + "/Run.orp", kSampleDir, root);
    ASSERT_EQ(Home.Run({Home.Root + "/Run.orp", "/Q"}).ExitCode, 0);
    WriteText(site + "/Canary.txt", "canary");
    WriteText(site + "/Stale.htm", "stale");
    std::ofstream(site + "/_Ortolane.site", std::ios::app) << "Stale.htm\n";
    const auto before = Snapshot(site);

    const std::string killer = Home.Root + "/killer.sh";
    WriteText(killer, "#!/bin/sh\nkill -9 $PPID\nsleep 5\n");
    fs::permissions(killer, fs::perms::owner_all);
    WriteText(Home.Settings(), "[AppGeneral]\nChmCompilerPath=" + killer + "\n");
    WriteProject(Home.Root + "/Run.orp", kSampleDir, root, "CreateChmProjectFiles=1\nCompileChmProject=1");
    TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
    EXPECT_EQ(r.ExitCode, 128 + 9) << r.Output;
    EXPECT_EQ(Snapshot(site), before);
    ASSERT_EQ(StagingFolders(root, "Run").size(), 1u);

    WriteProject(Home.Root + "/Run.orp", kSampleDir, root);
    r = Home.Run({Home.Root + "/Run.orp", "/Q"});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_TRUE(StagingFolders(root, "Run").empty());
    EXPECT_TRUE(fs::exists(site + "/Home.htm"));
    EXPECT_FALSE(fs::exists(site + "/Stale.htm"));  // erased with the old site
    EXPECT_EQ(ReadFileBytes(site + "/Canary.txt"), "canary");  // not the program's: kept
}

// A folder that only has the name of one a run builds in, beside the site
// or in it, is someone else's: the next run leaves it as it is.
TEST_F(RunSafetyTest, AFolderNamedLikeALeftoverButNotARunsStays) {
    const std::string root = Home.Root + "/Out";
    const std::string site = root + "/Run";
    WriteProject(Home.Root + "/Run.orp", kSampleDir, root);
    ASSERT_EQ(Home.Run({Home.Root + "/Run.orp", "/Q"}).ExitCode, 0);
    WriteText(root + "/.Run.new-abc123/Precious.txt", "mine");
    WriteText(site + "/.Run.new-xyz789/Precious.txt", "mine");
    for (const char* erase : {"1", "0"}) {
        SCOPED_TRACE(erase);
        WriteProject(Home.Root + "/Run.orp", kSampleDir, root, std::string("EraseExistingFiles=") + erase);
        const TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        EXPECT_TRUE(Contains(r.Output, root + "/.Run.new-abc123 is left as it is")) << r.Output;
        EXPECT_EQ(ReadFileBytes(root + "/.Run.new-abc123/Precious.txt"), "mine");
        EXPECT_EQ(ReadFileBytes(site + "/.Run.new-xyz789/Precious.txt"), "mine");
    }
}

// A project may have the name of a folder another project's runs build in
// (".Run.new-abc123"): its site, with a file its user added, is its own, and
// the runs of project Run into the same root never take it for a leftover
// of theirs, writing in place or beside the old site. A leftover of an
// earlier version, whose mark names no site, is not taken either: it is
// reported.
TEST_F(RunSafetyTest, ASiteNamedLikeAnotherProjectsFolderIsNeverErasedByItsRuns) {
    const std::string root = Home.Root + "/Out";
    const std::string other = root + "/.Run.new-abc123";
    WriteProject(Home.Root + "/.Run.new-abc123.orp", kSampleDir, root);
    ASSERT_EQ(Home.Run({Home.Root + "/.Run.new-abc123.orp", "/Q"}).ExitCode, 0);
    ASSERT_TRUE(fs::exists(other + "/Home.htm"));
    WriteText(other + "/Mine.txt", "mine");
    const auto before = Snapshot(other);
    const std::string earlier = root + "/.Run.new-Old123";
    WriteText(earlier + "/Home.htm", "old");
    MarkAsSite(earlier, {"Home.htm"});
    for (const char* erase : {"1", "0", "1"}) {
        SCOPED_TRACE(erase);
        WriteProject(Home.Root + "/Run.orp", kSampleDir, root, std::string("EraseExistingFiles=") + erase);
        const TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        EXPECT_FALSE(Contains(r.Output, other)) << r.Output;
        EXPECT_TRUE(Contains(r.Output, earlier + " is left as it is: its mark, of an earlier version, does not say "
                                                 "whose site it is"))
            << r.Output;
        EXPECT_EQ(Snapshot(other), before);
        EXPECT_EQ(ReadFileBytes(earlier + "/Home.htm"), "old");
        EXPECT_FALSE(fs::exists(root + "/Run/Mine.txt"));
        EXPECT_TRUE(fs::exists(root + "/Run/Home.htm"));
    }
    // And its own runs go on as ever.
    const TProgramResult r = Home.Run({Home.Root + "/.Run.new-abc123.orp", "/Q"});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_EQ(ReadFileBytes(other + "/Mine.txt"), "mine");
}

// The output folder swapped for a link to a folder of the user's while the
// run goes on (here while the help compiler runs): nothing more is written
// through its name, neither the status report nor a mark listing the other
// folder's files, and the run says why it failed.
TEST_F(RunSafetyTest, AnOutputFolderSwappedForALinkMidRunIsNotWrittenThrough) {
    const std::string root = Home.Root + "/Out";
    const std::string site = root + "/Run";
    const std::string swapper = Home.Root + "/swap.sh";
    WriteText(swapper, "#!/bin/sh\nmv '" + site + "' '" + root + "/Moved' && ln -s '" + Home.Root + "/Mine' '" + site +
                           "'\n");
    fs::permissions(swapper, fs::perms::owner_all);
    for (const char* erase : {"0", "1"}) {
        SCOPED_TRACE(erase);
        fs::remove_all(root);
        fs::remove_all(Home.Root + "/Mine");
        WriteText(Home.Root + "/Mine/Notes.txt", "notes");
        WriteProject(Home.Root + "/Run.orp", kSampleDir, root);
        ASSERT_EQ(Home.Run({Home.Root + "/Run.orp", "/Q"}).ExitCode, 0);
        WriteText(Home.Settings(), "[AppGeneral]\nChmCompilerPath=" + swapper + "\n");
        WriteProject(Home.Root + "/Run.orp", kSampleDir, root,
                     std::string("CreateChmProjectFiles=1\nCompileChmProject=1\nEraseExistingFiles=") + erase);
        const auto before = Snapshot(Home.Root + "/Mine");
        const TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
        WriteText(Home.Settings(), "");
        EXPECT_NE(r.ExitCode, 0) << r.Output;
        EXPECT_TRUE(Contains(r.Output, "was moved or replaced during the run")) << r.Output;
        EXPECT_EQ(Snapshot(Home.Root + "/Mine"), before);
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(site)));
        EXPECT_TRUE(fs::exists(root + "/Moved/Home.htm"));
        EXPECT_TRUE(StagingFolders(root, "Run").empty());
    }
}

// A run killed while it replaced a file of the site leaves the new file
// beside the old one under a hidden name: the next run removes it, with
// erasing off or on, and leaves such a name beside a user's file alone.
TEST_F(RunSafetyTest, WhatAKilledWriteLeftIsRemovedByTheNextRun) {
    const std::string root = Home.Root + "/Out";
    const std::string site = root + "/Run";
    for (const char* erase : {"0", "1"}) {
        SCOPED_TRACE(erase);
        WriteProject(Home.Root + "/Run.orp", kSampleDir, root, std::string("EraseExistingFiles=") + erase);
        ASSERT_EQ(Home.Run({Home.Root + "/Run.orp", "/Q"}).ExitCode, 0);
        WriteText(site + "/.Home.htm.part-Ab12Cd", "half");
        WriteText(site + "/._Ortolane.site.part-QWErty", "half");
        WriteText(site + "/Mine.txt", "mine");
        WriteText(site + "/.Mine.txt.part-abcdef", "mine");
        const TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        EXPECT_FALSE(fs::exists(site + "/.Home.htm.part-Ab12Cd"));
        EXPECT_FALSE(fs::exists(site + "/._Ortolane.site.part-QWErty"));
        EXPECT_EQ(ReadFileBytes(site + "/.Mine.txt.part-abcdef"), "mine");
        EXPECT_TRUE(StagingFolders(root, "Run").empty());
        EXPECT_TRUE(fs::exists(site + "/Home.htm"));
    }
}

// Killed at any moment, a run leaves the old site or the new one whole,
// and the next run clears up what it left, and nothing else: a kill at
// random moments of many runs, with erasing on and off and the export kept.
// What a killed run leaves going on (its document workers, its eraser
// process) is waited for before anything is looked at, and so is the next
// run's eraser: the outcome depends on the moment of the kill alone, never
// on how fast those processes are.
TEST_F(RunSafetyTest, AKillAtAnyMomentLeavesASiteWholeAndTheNextRunClearsUp) {
    // The processes the runs leave behind become this one's children, to be
    // waited for.
    TChildReaper reaper;
    ASSERT_TRUE(reaper.Adopting);
    const std::string root = Home.Root + "/Out";
    const std::string site = root + "/Run";
    WriteProject(Home.Root + "/Run.orp", kSampleDir, root);
    ASSERT_EQ(Home.Run({Home.Root + "/Run.orp", "/Q"}).ExitCode, 0);
    TChildReaper::WaitForAll();
    WriteText(site + "/Canary.txt", "canary");
    WriteText(Home.Root + "/Beside.txt", "beside");
    const auto names = [](const std::string& Folder) {
        std::set<std::string> found;
        for (const auto& [name, content] : Snapshot(Folder))
            if (name != "Run.xml") found.insert(name);
        return found;
    };
    const std::set<std::string> whole = names(site);
    const auto leftovers = [&] {
        std::vector<std::string> found;
        for (const fs::directory_entry& e : fs::directory_iterator(root))
            if (Contains(e.path().filename().string(), ".new-") || Contains(e.path().filename().string(), ".kept-"))
                found.push_back(e.path().string());
        return found;
    };
    const char* options[] = {"", "EraseExistingFiles=0", "KeepXML=1"};
    std::minstd_rand random(20261228);
    for (int i = 0; i < 24; ++i) {
        const std::string extra = options[i % 3];
        SCOPED_TRACE("run " + std::to_string(i) + " " + extra);
        WriteProject(Home.Root + "/Run.orp", kSampleDir, root, extra);
        // As TConsoleHome::Run starts it, but not waited for.
        setenv("HOME", Home.Root.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DOCUMENTS_DIR");
        // Nothing is allocated between the fork and the exec.
        const std::string orp = Home.Root + "/Run.orp";
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(ORTOLANE_ORLCMD, ORTOLANE_ORLCMD, orp.c_str(), "/Q", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 250000));
        ::kill(pid, SIGKILL);
        ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
        TChildReaper::WaitForAll();
        // The user's file is in the site, or on its way back to it in the
        // old site's folder when the kill came between the swap of the sites
        // and its return: never lost.
        std::string canary = TextOrNothing(site + "/Canary.txt");
        for (const std::string& left : leftovers())
            if (canary.empty()) canary = TextOrNothing(left + "/Canary.txt");
        EXPECT_EQ(canary, "canary");
        // Written in place, a killed run's site is the old one partly
        // rewritten; built beside it, it is one site or the other.
        if (extra != options[1]) {
            std::set<std::string> pages = names(site), expected = whole;
            pages.erase("Canary.txt");
            expected.erase("Canary.txt");
            EXPECT_EQ(pages, expected);
        }

        WriteProject(Home.Root + "/Run.orp", kSampleDir, root);
        const TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        EXPECT_EQ(r.Output, "");
        // The old site is erased by the process the run left: gone once it
        // has ended.
        TChildReaper::WaitForAll();
        EXPECT_EQ(leftovers(), std::vector<std::string>());
        EXPECT_EQ(names(site), whole);
        EXPECT_EQ(ReadFileBytes(site + "/Canary.txt"), "canary");
        EXPECT_EQ(ReadFileBytes(Home.Root + "/Beside.txt"), "beside");
    }
}

// An output folder where a file system is mounted: the new site is built
// inside it (no rename reaches the folder itself), never copied over the
// old one, so a file system too full for the new site keeps the old.
TEST_F(RunSafetyTest, AMountedOutputFolderKeepsItsSiteWhenItFillsUp) {
    const std::string root = Home.Root + "/Out";
    const std::string site = root + "/Run";
    fs::create_directories(site);
    if (std::system(("mount -t tmpfs -o size=2m tmpfs " + site + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "cannot mount a file system here";
    struct TUnmount {
        std::string Folder;
        ~TUnmount() { (void)!std::system(("umount " + Folder).c_str()); }
    } unmount{site};
    WriteProject(Home.Root + "/Run.orp", kSampleDir, root);
    TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    ASSERT_TRUE(fs::exists(site + "/Home.htm"));
    WriteText(site + "/Canary.txt", "canary");
    WriteText(site + "/Stale.htm", "stale");
    std::ofstream(site + "/_Ortolane.site", std::ios::app) << "Stale.htm\n";
    r = Home.Run({Home.Root + "/Run.orp", "/Q"});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_TRUE(fs::exists(site + "/Home.htm"));
    EXPECT_FALSE(fs::exists(site + "/Stale.htm"));
    EXPECT_EQ(ReadFileBytes(site + "/Canary.txt"), "canary");
    EXPECT_TRUE(StagingFolders(site, "Run").empty());
    EXPECT_TRUE(StagingFolders(root, "Run").empty());

    // Room for the old site and a little more, not for a second one.
    std::uintmax_t siteBytes = 0;
    for (const auto& e : fs::recursive_directory_iterator(site))
        if (e.is_regular_file()) siteBytes += e.file_size();
    const std::uintmax_t room = fs::space(site).available;
    ASSERT_GT(room, siteBytes / 2);
    WriteText(site + "/Filler.bin", std::string(room - siteBytes / 2, 'x'));
    const auto before = Snapshot(site);
    r = Home.Run({Home.Root + "/Run.orp", "/Q"});
    EXPECT_NE(r.ExitCode, 0) << r.Output;
    // The file that could not be written is named in the output folder.
    EXPECT_TRUE(Contains(r.Output, " file \"" + site + "/")) << r.Output;
    EXPECT_EQ(Snapshot(site), before);
    EXPECT_TRUE(StagingFolders(site, "Run").empty());
}

// An old site that cannot be erased (a file of it made immutable) is
// reported, quiet or not; the run leaves no more behind than that one
// folder, which later runs try again, and erase once they can.
TEST_F(RunSafetyTest, AnOldSiteThatCannotBeErasedIsReportedAndNotLeftAgainAndAgain) {
    const std::string root = Home.Root + "/Out";
    const std::string site = root + "/Run";
    WriteProject(Home.Root + "/Run.orp", kSampleDir, root);
    ASSERT_EQ(Home.Run({Home.Root + "/Run.orp", "/Q"}).ExitCode, 0);
    if (std::system(("chattr +i " + site + "/Home.htm 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "cannot make a file immutable here";
    struct TMutable {
        std::string Root;
        ~TMutable() {
            (void)!std::system(("chattr -R -i " + Root + " 2>/dev/null").c_str());
        }
    } undo{root};
    std::string said;
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        const TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        said += r.Output;
        EXPECT_EQ(StagingFolders(root, "Run").size(), 1u);
        EXPECT_TRUE(fs::exists(site + "/Home.htm"));
    }
    EXPECT_TRUE(Contains(said, "Not all of the old site could be erased (the next run tries again):\n")) << said;
    EXPECT_TRUE(Contains(said, "/Home.htm: Operation not permitted\n")) << said;
    ASSERT_EQ(std::system(("chattr -R -i " + root).c_str()), 0);
    const TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    // Erased while the run went on, or at the latest by the next run.
    for (int i = 0; i < 100 && !StagingFolders(root, "Run").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(StagingFolders(root, "Run").empty());
}

// A read-only old site of the user's own is erased all the same (it is the
// program's), keeping the folder's mode: no run leaves a folder behind.
TEST_F(RunSafetyTest, AReadOnlySiteIsReplacedWithoutLeavingFoldersBehind) {
    if (geteuid() != 0 || !fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "needs root to run as another user";
    const std::string root = Home.Root + "/Out";
    const std::string site = root + "/Run";
    WriteProject(Home.Root + "/Run.orp", kSampleDir, root);
    fs::create_directories(root);
    ASSERT_EQ(std::system(("chown -R nobody " + Home.Root).c_str()), 0);
    // As a user for whom a folder's mode counts.
    const auto run = [&] {
        setenv("HOME", Home.Root.c_str(), 1);
        int code = -1;
        ExecuteAndWait("/usr/bin/setpriv", Home.Root,
                       {"--reuid=65534", "--regid=65534", "--clear-groups", ORTOLANE_ORLCMD, Home.Root + "/Run.orp",
                        "/Q"},
                       Home.Root + "/.stdout", code);
        return code;
    };
    ASSERT_EQ(run(), 0) << ReadFileBytes(Home.Root + "/.stdout");
    fs::permissions(site, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(run(), 0) << ReadFileBytes(Home.Root + "/.stdout");
        EXPECT_TRUE(fs::exists(site + "/Home.htm"));
        EXPECT_EQ(fs::status(site).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec);
    }
    for (int i = 0; i < 100 && !StagingFolders(root, "Run").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(StagingFolders(root, "Run").empty());
}

// Pages name the output folder as users know it: the folder the site is made
// in before it takes the old site's place never shows in a page.
TEST_F(RunSafetyTest, PagesNameTheOutputFolderNotTheFolderTheyAreMadeIn) {
    const std::string templates = Home.Root + "/T";
    const std::string root = Home.Root + "/Out";
    CopyDefaultTemplates(templates);
    std::string first = ReadFileBytes(templates + "/Index.xsl");
    const std::size_t cards = first.find("<div class=\"cards\">");
    ASSERT_NE(cards, std::string::npos);
    first.insert(cards, "<p id=\"where\">{#DocPath}</p>");
    WriteText(templates + "/Index.xsl", first);
    WriteProject(Home.Root + "/Run.orp", kSampleDir, root,
                 "UseDefaultTemplates=0\nTemplatesDir=" + templates + "\nPrimaryTemplates1=Index.xsl\n");
    for (int run = 0; run < 2; ++run) {  // the second replaces a site
        SCOPED_TRACE(run);
        ASSERT_EQ(Home.Run({Home.Root + "/Run.orp", "/Q"}).ExitCode, 0);
        const std::string page = ReadFileBytes(root + "/Run/Index.htm");
        EXPECT_TRUE(Contains(page, "<p id=\"where\">" + root + "/Run/Index.htm</p>")) << page;
        EXPECT_FALSE(Contains(page, ".new-"));
    }
}

// A second run into an output folder that a run is writing stops at once and
// names the other run; two projects of one name into one root count as one
// folder.
TEST_F(RunSafetyTest, ASecondRunIntoTheSameFolderStopsAndNamesTheFirst) {
    const std::string root = Home.Root + "/Out";
    WriteProject(Home.Root + "/a/Run.orp", kSampleDir, root, "CreateChmProjectFiles=1\nCompileChmProject=1");
    WriteProject(Home.Root + "/b/Run.orp", kSampleDir, root);
    // The first run's help compiler starts the second run.
    const std::string second = Home.Root + "/second.sh";
    WriteText(second, std::string("#!/bin/sh\n") + ORTOLANE_ORLCMD + " " + Home.Root + "/b/Run.orp /Q > " +
                          Home.Root + "/second.txt 2>&1\necho $? > " + Home.Root + "/second.code\n");
    fs::permissions(second, fs::perms::owner_all);
    WriteText(Home.Settings(), "[AppGeneral]\nChmCompilerPath=" + second + "\n");
    const TProgramResult r = Home.Run({Home.Root + "/a/Run.orp"});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_NE(ReadFileBytes(Home.Root + "/second.code"), "0\n");
    const std::string message = ReadFileBytes(Home.Root + "/second.txt");
    EXPECT_TRUE(Contains(message, "Another run is writing into the output folder " + root + "/Run (ORLCMD, process "))
        << message;
    EXPECT_TRUE(fs::exists(root + "/Run/Home.htm"));
    EXPECT_TRUE(fs::exists(root + "/Run/_Status.txt"));
    // Once the first run has ended, the folder is free.
    EXPECT_EQ(Home.Run({Home.Root + "/b/Run.orp", "/Q"}).ExitCode, 0);
}

// Links in the templates folder are copied only when they point to a file
// in it; a symbolic output root is not followed to erase.
TEST_F(RunSafetyTest, SymbolicLinksAreNotFollowedOutOfTheirFolders) {
    const std::string templates = Home.Root + "/T";
    CopyDefaultTemplates(templates);
    WriteText(Home.Root + "/Secret.txt", "secret");
    WriteText(templates + "/Style.css", "body {}");
    fs::create_symlink(Home.Root + "/Secret.txt", templates + "/Leak.txt");
    fs::create_symlink(templates + "/Style.css", templates + "/Same.css");
    fs::create_directory_symlink(templates, templates + "/Loop");
    fs::create_directory_symlink(Home.Root, templates + "/HomeLink");
    const std::string root = Home.Root + "/Out";
    WriteProject(Home.Root + "/Run.orp", kSampleDir, root,
                 "UseDefaultTemplates=0\nCopyFilesInSubDirs=1\nTemplatesDir=" + templates);
    TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    const auto site = Snapshot(root + "/Run");
    EXPECT_FALSE(site.count("Leak.txt"));
    EXPECT_FALSE(site.count("Loop"));
    EXPECT_FALSE(site.count("HomeLink"));
    ASSERT_TRUE(site.count("Same.css"));
    EXPECT_EQ(site.at("Same.css"), "body {}");

    // The output root is a link: erasing would reach below what it points to.
    WriteText(Home.Root + "/Target/Run/Keep.txt", "keep");
    fs::create_directory_symlink(Home.Root + "/Target", Home.Root + "/LinkedRoot");
    WriteProject(Home.Root + "/Run.orp", kSampleDir, Home.Root + "/LinkedRoot");
    const auto before = Snapshot(Home.Root + "/Target");
    r = Home.Run({Home.Root + "/Run.orp"});
    EXPECT_NE(r.ExitCode, 0) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "is a symbolic link")) << r.Output;
    EXPECT_EQ(Snapshot(Home.Root + "/Target"), before);
}

// A mark forged or damaged by hand: its entries never reach out of the
// site, and a mark that is no plain file, or too large for one this program
// writes, refuses the folder at once (not waited for, not read whole).
TEST_F(RunSafetyTest, AForgedOrDamagedMarkErasesNothingOutsideTheSite) {
    using namespace std::string_literals;
    const std::string root = Home.Root + "/Out";
    const std::string site = root + "/Run";
    WriteProject(Home.Root + "/Run.orp", kSampleDir, root);
    const std::string mark = site + "/_Ortolane.site";
    const auto forge = [&](const std::string& Entries) {
        std::ofstream(mark, std::ios::app | std::ios::binary) << Entries;
    };
    const struct {
        const char* Name;
        std::function<void()> Damage;
        int ExitCode;
        const char* Says;  // what the refusal says
    } cases[] = {
        {"entries leaving the folder",
         [&] { forge("../Victim.txt\n" + Home.Root + "/Victim.txt\n%2E%2E/Victim.txt\nsub/../../Victim.txt\n"); }, 0,
         ""},
        {"entries with a NUL", [&] { forge("..\0/..\0/Victim.txt\n..\0x/..\0/Victim.txt\n"s); }, 0, ""},
        {"a FIFO", [&] {
             fs::remove(mark);
             ASSERT_EQ(::mkfifo(mark.c_str(), 0600), 0);
         }, 99,
         "is not a plain file"},
        {"a folder", [&] {
             fs::remove(mark);
             fs::create_directory(mark);
         }, 99, "is not a plain file"},
        {"a link to a mark", [&] {
             MarkAsSite(Home.Root + "/Other", {"Victim.txt"});
             fs::remove(mark);
             fs::create_symlink(Home.Root + "/Other/_Ortolane.site", mark);
         }, 99, "is a symbolic link"},
        {"a huge mark", [&] { fs::resize_file(mark, 16ull << 30); }, 99, "is too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(root);
        ASSERT_EQ(Home.Run({Home.Root + "/Run.orp", "/Q"}).ExitCode, 0);
        WriteText(Home.Root + "/Victim.txt", "victim");
        WriteText(Home.Root + "/Other/Victim.txt", "victim");
        c.Damage();
        const TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
        EXPECT_EQ(r.ExitCode, c.ExitCode) << r.Output;
        EXPECT_TRUE(Contains(r.Output, c.Says)) << r.Output;
        EXPECT_EQ(ReadFileBytes(Home.Root + "/Victim.txt"), "victim");
        EXPECT_EQ(ReadFileBytes(Home.Root + "/Other/Victim.txt"), "victim");
        EXPECT_TRUE(fs::exists(site + "/Home.htm"));
    }
}

// With erasing off the run writes into its folder as it is; a link there
// named like a file of the site is replaced, not written through.
TEST_F(RunSafetyTest, WritingInPlaceReplacesLinksInsteadOfWritingThroughThem) {
    const std::string root = Home.Root + "/Out";
    const std::string site = root + "/Run";
    WriteText(Home.Root + "/Outside.txt", "outside");
    WriteText(site + "/Mine.txt", "mine");
    MarkAsSite(site, {});
    for (const char* name : {"Home.htm", "site.css", "Run.xml", "_Status.txt"})
        fs::create_symlink(Home.Root + "/Outside.txt", site + "/" + name);
    WriteProject(Home.Root + "/Run.orp", kSampleDir, root, "EraseExistingFiles=0\nKeepXML=1");
    const TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_EQ(ReadFileBytes(Home.Root + "/Outside.txt"), "outside");
    EXPECT_EQ(ReadFileBytes(site + "/Mine.txt"), "mine");
    for (const char* name : {"Home.htm", "site.css", "Run.xml", "_Status.txt"}) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(site + "/" + name))) << name;
        EXPECT_GT(fs::file_size(site + "/" + name), 10u) << name;
    }
}

// An output root with a drive letter is the folder the drive is mapped to,
// for the erasing and for every file the run writes.
TEST_F(RunSafetyTest, AnOutputRootWithADriveLetterIsOneFolder) {
    const std::string drive = Home.Root + "/drive_c";
    fs::create_directories(Home.Root + "/wine/dosdevices");
    fs::create_directories(drive);
    fs::create_directory_symlink(drive, Home.Root + "/wine/dosdevices/c:");
    WriteText(drive + "/Docs/Run/Old.htm", "old");
    MarkAsSite(drive + "/Docs/Run", {"Old.htm"});
    WriteText(drive + "/Docs/Neighbour.txt", "neighbour");
    WriteProject(Home.Root + "/Run.orp", kSampleDir, "C:\\Docs");
    setenv("WINEPREFIX", (Home.Root + "/wine").c_str(), 1);
    const TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"}, Home.Root);
    unsetenv("WINEPREFIX");
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_TRUE(fs::exists(drive + "/Docs/Run/Home.htm"));
    EXPECT_TRUE(fs::exists(drive + "/Docs/Run/_Status.txt"));
    EXPECT_FALSE(fs::exists(drive + "/Docs/Run/Old.htm"));
    EXPECT_EQ(ReadFileBytes(drive + "/Docs/Neighbour.txt"), "neighbour");
    EXPECT_FALSE(fs::exists(Home.Root + "/C:"));
}

// On Windows "C:\\..\\x" is "C:\\x": no path of a project that begins with a
// drive letter reaches above the folder the drive is mapped to, however
// many ".." follow it (the output root, the templates, the main file, the
// search folders and the includes).
TEST_F(RunSafetyTest, DotDotAfterADriveLetterStaysOnTheDrive) {
    const std::string drive = Home.Root + "/a/b/c/drive_c";
    fs::create_directories(Home.Root + "/wine/dosdevices");
    CopySample(drive + "/src");
    CopyDefaultTemplates(drive + "/T");
    fs::create_directory_symlink(drive, Home.Root + "/wine/dosdevices/c:");
    // The include named through the drive, as an old project may.
    const std::string dpr = drive + "/src/SampleApp.dpr";
    std::string text = ReadFileBytes(dpr);
    const size_t include = text.find("{$I Sample.inc}");
    ASSERT_NE(include, std::string::npos);
    text.replace(include, 15, "{$I C:\\..\\..\\src\\Sample.inc}");
    WriteText(dpr, text);
    WriteText(Home.Root + "/Run.orp",
              "[General]\nOutputRootDir=C:\\..\\..\\..\\esc\nUseDefaultTemplates=0\nTemplatesDir=C:\\..\\..\\T\n"
              "PrimaryTemplates1=Home.xsl\n"
              "[Project]\nPath=C:\\..\\..\\src\\SampleApp.dpr\nSearchDirs=C:\\..\\..\\..\\src\\Lib\n");
    setenv("WINEPREFIX", (Home.Root + "/wine").c_str(), 1);
    const TProgramResult r = Home.Run({Home.Root + "/Run.orp"}, Home.Root);
    unsetenv("WINEPREFIX");
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_TRUE(fs::exists(drive + "/esc/Run/Home.htm"));
    for (const char* above : {"/a/esc", "/a/b/esc", "/a/b/c/esc", "/esc", "/a/src", "/a/b/T"})
        EXPECT_FALSE(fs::exists(Home.Root + above)) << above;
    // The include and the search folder were found where the drive has them
    // (the sample's run-time units are missing all the same).
    for (const char* missed : {"Include file not found", "Search folder not found", "include file", "unit Shapes"})
        EXPECT_FALSE(Contains(r.Output, missed)) << missed << "\n" << r.Output;
}

// A project file that names no main file says which file and what is wrong.
TEST_F(RunSafetyTest, AProjectFileWithoutAMainFileIsNamed) {
    const struct {
        const char* Name;
        std::string Content;
        const char* Says;
    } cases[] = {
        {"Empty", "", "is empty"},
        {"Binary", std::string("\x7f" "ELF\x02\x01\x01\0\0\0[Project]\0\xff\xfe", 19), "holds binary data"},
        {"NoPath", "[General]\nKeepXML=1\n", "names no main source file (key Path in section [Project])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string project = Home.Root + "/" + c.Name + ".orp";
        WriteText(project, c.Content);
        const TProgramResult r = Home.Run({project, "/Q"});
        EXPECT_NE(r.ExitCode, 0) << r.Output;
        EXPECT_TRUE(Contains(r.Output, "The project file " + project + " ")) << r.Output;
        EXPECT_TRUE(Contains(r.Output, c.Says)) << r.Output;
    }
}

// The help project opens on the page every page's "Home" link leads to, and
// names it "Start Page"; the A-Z list (Home) is not the start page.
TEST_F(RunSafetyTest, TheHelpProjectStartsOnTheSitesFirstPage) {
    const std::string root = Home.Root + "/Out";
    WriteProject(Home.Root + "/Run.orp", kSampleDir, root, "CreateChmProjectFiles=1\nCompileChmProject=0");
    const TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    const std::string dir = root + "/Run/";
    EXPECT_TRUE(Contains(ReadFileBytes(dir + "Run.hhp"), "\r\nDefault topic=Index.htm\r\n"));
    EXPECT_TRUE(Contains(ReadFileBytes(dir + "Run.hhc"), "<param name=\"Name\" value=\"Start Page\">\r\n"
                                                          "<param name=\"Local\" value=\"Index.htm\">"));
    EXPECT_TRUE(Contains(ReadFileBytes(dir + "Index.htm"), "<a href=\"Index.htm\""));
}

// Own templates and no primary template listed: the project has no primary
// pages, none of the fixed ones is made; the elements' pages are.
TEST_F(RunSafetyTest, WithoutListedPrimaryTemplatesNoFixedPagesAreMade) {
    const std::string templates = Home.Root + "/T";
    CopyDefaultTemplates(templates);
    const std::string root = Home.Root + "/Out";
    WriteProject(Home.Root + "/Run.orp", kSampleDir, root,
                 "UseDefaultTemplates=0\nTemplatesDir=" + templates + "\nCreateChmProjectFiles=1\nCompileChmProject=0");
    const TProgramResult r = Home.Run({Home.Root + "/Run.orp"});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    for (const char* page : {"Home.htm", "Contents.htm", "Index.htm", "Overview.htm", "ClassIndex.htm",
                             "IdentifierIndex.htm", "ModuleIndex.htm", "SubprogIndex.htm", "Settings.htm"})
        EXPECT_FALSE(fs::exists(root + "/Run/" + page)) << page;
    int pages = 0;
    for (const auto& entry : fs::directory_iterator(root + "/Run"))
        if (entry.path().extension() == ".htm") ++pages;
    EXPECT_GT(pages, 0);
    EXPECT_FALSE(Contains(r.Output, "No primary templates are listed")) << r.Output;
    // Nor does the help project's contents name one.
    const std::string hhc = ReadFileBytes(root + "/Run/Run.hhc");
    EXPECT_FALSE(Contains(hhc, "Start Page")) << hhc;
    EXPECT_FALSE(Contains(hhc, "Home.htm")) << hhc;
}

// Relative folders of a project file are the project's, wherever the program
// is started: the templates folder and the output root both resolve against
// the project file, a leading ".." stepping out of its name (the folder
// beside it), as project files have always meant it.
TEST_F(RunSafetyTest, RelativeFoldersResolveAgainstTheProjectsFolder) {
    const std::string projectDir = Home.Root + "/work/proj";
    CopyDefaultTemplates(projectDir + "/tpl");
    WriteProject(projectDir + "/Run.orp", kSampleDir, "../out", "UseDefaultTemplates=0\nTemplatesDir=../tpl\nPrimaryTemplates1=Home.xsl");
    const std::string elsewhere = Home.Root + "/elsewhere";
    fs::create_directories(elsewhere);
    const TProgramResult r = Home.Run({projectDir + "/Run.orp", "/Q"}, elsewhere);
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_TRUE(fs::exists(projectDir + "/out/Run/Home.htm"));
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

// An output root of ".." alone (with or without a delimiter after it) is
// the project file's own folder, as a leading ".." always is: the site goes
// beside the project file, never into the folder above it.
TEST_F(RunSafetyTest, AParentStepAloneIsTheProjectsOwnFolder) {
    const char* const roots[] = {"..", "..\\", "../"};
    for (const char* const& root : roots) {
        const std::string projectDir = Home.Root + "/up" + std::to_string(&root - roots) + "/proj";
        WriteProject(projectDir + "/Run.orp", kSampleDir, root);
        const TProgramResult r = Home.Run({projectDir + "/Run.orp", "/Q"});
        ASSERT_EQ(r.ExitCode, 0) << root << "\n" << r.Output;
        EXPECT_TRUE(fs::exists(projectDir + "/Run/_Status.txt")) << root;
        EXPECT_FALSE(fs::exists(fs::path(projectDir).parent_path() / "Run")) << root << ": the site went one folder up";
    }
}

// A lock file's name of its holder is believed only while that process
// runs; and a run that ends clears its name from the file.
TEST_F(RunSafetyTest, TheLockNamesOnlyAHolderThatRuns) {
    const std::string root = Home.Root + "/Out";
    WriteProject(Home.Root + "/Run.orp", kSampleDir, root);
    ASSERT_EQ(Home.Run({Home.Root + "/Run.orp", "/Q"}).ExitCode, 0);
    const std::string lock = root + "/.Run.lock";
    EXPECT_FALSE(fs::exists(lock));  // the run that held it removed it
    // A process that has ended, named by the file; the lock held by this
    // test. So is a process that runs but started after the lock was taken:
    // it got the number of the run that ended (this test's own process).
    const pid_t ended = fork();
    if (ended == 0) _exit(0);
    ASSERT_GT(ended, 0);
    waitpid(ended, nullptr, 0);
    for (const pid_t named : {ended, getpid()}) {
        const std::string stale = "ORLCMD, process " + std::to_string(named) + ", started 2020-01-01 00:00:00 UTC";
        SCOPED_TRACE(stale);
        WriteText(lock, stale + "\n");
        const int fd = open(lock.c_str(), O_RDWR);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
        const TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
        close(fd);
        EXPECT_EQ(r.ExitCode, 99);
        EXPECT_EQ(r.Output, "Another run is writing into the output folder " + root +
                                "/Run (not known: the lock file names " + stale +
                                ", which has ended); this run stops. Run again when that one has ended.\n");
    }
}

// A lock held by a live run of another user is that run's: the system
// refuses to signal another user's process, which says nothing about whether
// it runs. The run stops at once naming the holder, never waiting for it as
// for one that has ended. As the superuser, the program runs as nobody to
// meet this test's own process as another user's.
TEST_F(RunSafetyTest, ALockOfAnotherUsersLiveRunNamesItsHolder) {
    const bool super = geteuid() == 0;
    const uid_t nobody = 65534;
    pid_t holder = getpid();
    if (!super) {
        // Process 1 is another user's where the test runs as one of its own.
        if (kill(1, 0) == 0 || errno != EPERM) GTEST_SKIP() << "no process of another user to name";
        holder = 1;
    }
    const std::string root = Home.Root + "/Out";
    WriteProject(Home.Root + "/Run.orp", kSampleDir, root);
    const std::string lock = root + "/.Run.lock";
    char when[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", &utc);
    const std::string text = "ORLCMD, process " + std::to_string(holder) + ", started " + when;
    WriteText(lock, text + "\n");
    if (super)
        for (const auto& entry : fs::recursive_directory_iterator(Home.Root))
            ASSERT_EQ(lchown(entry.path().c_str(), nobody, nobody), 0) << entry.path();
    if (super) ASSERT_EQ(chown(Home.Root.c_str(), nobody, nobody), 0);
    const int fd = open(lock.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    const std::string out = Home.Root + "/.stdout";
    std::vector<std::string> args{ORTOLANE_ORLCMD, Home.Root + "/Run.orp", "/Q"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(o, 1);
        ::dup2(o, 2);
        if (super && (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)) _exit(126);
        setenv("HOME", Home.Root.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DOCUMENTS_DIR");
        execv(argv[0], argv.data());
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    const int status = WaitForProgram(pid);
    close(fd);
    const std::string said = TextOrNothing(out);
    ASSERT_TRUE(WIFEXITED(status)) << said;
    EXPECT_EQ(WEXITSTATUS(status), 99) << said;
    EXPECT_EQ(said, "Another run is writing into the output folder " + root + "/Run (" + text +
                        "); this run stops. Run again when that one has ended.\n");
}

// When the program ends, so has everything of its run: its document
// workers and the process erasing the old site, and its lock file is gone,
// but never the file of a lock another run holds.
TEST_F(RunSafetyTest, NothingOfARunOutlivesTheProgramAndItsLockFileGoes) {
    // What the program leaves running becomes this process's child.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const std::string root = Home.Root + "/Out";
    const std::string lock = root + "/.Run.lock";
    auto nothingLeft = [] {
        errno = 0;
        const pid_t left = ::waitpid(-1, nullptr, WNOHANG);
        return left < 0 && errno == ECHILD;
    };
    for (const char* erase : {"1", "0", "1"}) {
        SCOPED_TRACE(erase);
        WriteProject(Home.Root + "/Run.orp", kSampleDir, root, std::string("EraseExistingFiles=") + erase);
        const TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        EXPECT_TRUE(nothingLeft());
        EXPECT_FALSE(fs::exists(lock));
        while (::waitpid(-1, nullptr, 0) > 0) {
        }
    }
    // A run that holds the lock (its help compiler waits to be let go), and
    // a second run that finds it taken: the second leaves the first one's
    // lock file, which still locks.
    const std::string held = Home.Root + "/held", go = Home.Root + "/go";
    const std::string waiter = Home.Root + "/wait.sh";
    WriteText(waiter, "#!/bin/sh\ntouch '" + held + "'\nwhile [ ! -e '" + go + "' ]; do sleep 0.01; done\n");
    fs::permissions(waiter, fs::perms::owner_all);
    WriteText(Home.Settings(), "[AppGeneral]\nChmCompilerPath=" + waiter + "\n");
    WriteProject(Home.Root + "/First.orp", kSampleDir, root, "CreateChmProjectFiles=1\nCompileChmProject=1");
    fs::copy_file(Home.Root + "/First.orp", Home.Root + "/Run.orp", fs::copy_options::overwrite_existing);
    TProgramResult first;
    std::atomic<bool> firstEnded{false};
    std::thread holder([&] {
        first = Home.Run({Home.Root + "/Run.orp", "/Q"}, {}, 120000);
        firstEnded = true;
    });
    while (!fs::exists(held) && !firstEnded) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(firstEnded) << first.Output;
    const TProgramResult second = Home.Run({Home.Root + "/Run.orp", "/Q"}, {}, 60000);
    EXPECT_EQ(second.ExitCode, 99) << second.Output;
    EXPECT_TRUE(Contains(second.Output, "Another run is writing into the output folder")) << second.Output;
    ASSERT_TRUE(fs::exists(lock));
    const int fd = ::open(lock.c_str(), O_RDWR);
    EXPECT_GE(fd, 0);
    EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);  // still the first run's
    ::close(fd);
    WriteText(go, "");
    holder.join();
    EXPECT_EQ(first.ExitCode, 0) << first.Output;
    EXPECT_FALSE(fs::exists(lock));
    (void)::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// A help compiler that fails is reported with its log where the log ends
// up: in the output folder, not in the folder the site was built in.
TEST_F(RunSafetyTest, AFailedHelpCompileNamesItsLogWhereItEndsUp) {
    const std::string root = Home.Root + "/Out";
    WriteProject(Home.Root + "/Run.orp", kSampleDir, root, "CreateChmProjectFiles=1\nCompileChmProject=1");
    WriteText(root + "/Run/Old.htm", "an earlier site");
    WriteText(root + "/Run/_Ortolane.site", "Ortolane site 1\nMade by Ortolane\nOld.htm\n");
    const std::string compiler = Home.Root + "/fails.sh";
    WriteText(compiler, "#!/bin/sh\necho cannot compile\nexit 3\n");
    fs::permissions(compiler, fs::perms::owner_all);
    WriteText(Home.Settings(), "[AppGeneral]\nChmCompilerPath=" + compiler + "\n");
    const TProgramResult r = Home.Run({Home.Root + "/Run.orp"});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    const std::string log = root + "/Run/Run.log";
    EXPECT_TRUE(Contains(r.Output, "The HTML Help compiler made no Run.chm (exit code 3; see " + log + ")\n"))
        << r.Output;
    EXPECT_EQ(ReadFileBytes(log), "cannot compile\n");
    EXPECT_FALSE(fs::exists(root + "/Run/Old.htm"));
}

// A file a user adds to the site while a run writes in place is not the
// run's: the mark does not list it, so a later run that erases the old site
// keeps it. (Here the help compiler adds it, as a user could at any moment.)
TEST_F(RunSafetyTest, AFileAddedWhileARunWritesInPlaceIsNotListedAndStays) {
    const std::string root = Home.Root + "/Out";
    const std::string site = root + "/Run";
    const std::string adder = Home.Root + "/adder.sh";
    WriteText(adder, "#!/bin/sh\nmkdir -p '" + site + "/Notes' && echo mine > '" + site +
                         "/Added.txt' && echo mine > '" + site + "/Notes/Added.txt'\nexit 3\n");
    fs::permissions(adder, fs::perms::owner_all);
    WriteProject(Home.Root + "/Run.orp", kSampleDir, root);
    ASSERT_EQ(Home.Run({Home.Root + "/Run.orp", "/Q"}).ExitCode, 0);
    WriteText(Home.Settings(), "[AppGeneral]\nChmCompilerPath=" + adder + "\n");
    WriteProject(Home.Root + "/Run.orp", kSampleDir, root,
                 "EraseExistingFiles=0\nCreateChmProjectFiles=1\nCompileChmProject=1");
    TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    const std::string mark = ReadFileBytes(site + "/_Ortolane.site");
    for (const char* added : {"Added.txt", "Notes/", "Notes/Added.txt"})
        EXPECT_FALSE(MarkListing(mark).count(added)) << added << mark;
    // What the run made is listed: its pages, its report, the help project
    // and the compiler's log.
    for (const char* made : {"Home.htm", "site.css", "_Status.txt", "Run.hhp", "Run.log"})
        EXPECT_TRUE(MarkListing(mark).count(made)) << made << mark;

    WriteText(Home.Settings(), "");
    WriteProject(Home.Root + "/Run.orp", kSampleDir, root);
    r = Home.Run({Home.Root + "/Run.orp", "/Q"});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_EQ(ReadFileBytes(site + "/Added.txt"), "mine\n");
    EXPECT_EQ(ReadFileBytes(site + "/Notes/Added.txt"), "mine\n");
    EXPECT_FALSE(fs::exists(site + "/Run.hhp"));  // the run's own: erased with the old site
}

// A file listed by the mark that is no longer as the run left it is not the
// run's to erase: a page the user rewrote, or a file of someone else's in a
// folder that holds a copy of another site's mark. The new site goes in
// and the user's file is kept apart beside it.
TEST_F(RunSafetyTest, AListedFileNoLongerAsTheRunLeftItIsKept) {
    const std::string root = Home.Root + "/Out";
    const std::string site = root + "/Run";
    WriteProject(Home.Root + "/Run.orp", kSampleDir, root);
    ASSERT_EQ(Home.Run({Home.Root + "/Run.orp", "/Q"}).ExitCode, 0);
    TChildReaper::WaitForAll();
    ASSERT_TRUE(Contains(ReadFileBytes(site + "/Home.htm"), "<title>A-Z - Run</title>"));
    const std::string mark = ReadFileBytes(site + "/_Ortolane.site");
    const struct {
        const char* Name;
        std::string Root;                 // the output root of the second run
        std::vector<const char*> Mine;    // the user's files there, with a copy of the mark when elsewhere
    } cases[] = {{"a page rewritten", root, {"Home.htm"}},
                 {"a copied mark", Home.Root + "/Other", {"Home.htm", "site.css", "Notes.txt"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string folder = c.Root + "/Run";
        for (const char* name : c.Mine) WriteText(folder + "/" + name, std::string("mine: ") + name);
        if (c.Root != root) WriteText(folder + "/_Ortolane.site", mark);
        WriteProject(Home.Root + "/Run.orp", kSampleDir, c.Root);
        const TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        TChildReaper::WaitForAll();
        // Each file of the user's is in the site or in the folder kept beside it.
        std::map<std::string, std::string> found = Snapshot(folder);
        for (const fs::directory_entry& e : fs::directory_iterator(c.Root))
            if (Contains(e.path().filename().string(), "Run.kept-"))
                for (const auto& [name, bytes] : Snapshot(e.path().string()))
                    if (Contains(bytes, "mine: ")) found["kept " + name] = bytes;
        for (const char* name : c.Mine) {
            const bool inSite = found[name] == std::string("mine: ") + name;
            const bool kept = found["kept " + std::string(name)] == std::string("mine: ") + name;
            EXPECT_TRUE(inSite || kept) << name << "\n" << r.Output;
        }
        EXPECT_TRUE(Contains(found["Home.htm"], "<title>A-Z - Run</title>"));  // the new site's
        EXPECT_FALSE(MarkListing(ReadFileBytes(folder + "/_Ortolane.site")).count("Notes.txt"));
    }
}

// A file of the user's whose name differs from one the run writes only in
// letter case is another file: the run writes its own beside it, and
// neither replaces nor lists the user's.
TEST_F(RunSafetyTest, AUsersFileNamedInAnotherLetterCaseIsNotReplaced) {
    const std::string root = Home.Root + "/Out";
    const std::string site = root + "/Run";
    const struct {
        const char* Mine;  // the user's file
        const char* Own;   // the run's, of that name in its own case
    } cases[] = {{"_status.txt", "_Status.txt"}, {"SITE.CSS", "site.css"}, {"run.XML", "Run.xml"}};
    for (const char* erase : {"0", "1"}) {
        SCOPED_TRACE(std::string("EraseExistingFiles=") + erase);
        std::error_code ec;
        fs::remove_all(root, ec);
        WriteProject(Home.Root + "/Run.orp", kSampleDir, root, std::string("KeepXML=1\nEraseExistingFiles=") + erase);
        ASSERT_EQ(Home.Run({Home.Root + "/Run.orp", "/Q"}).ExitCode, 0);
        for (const auto& c : cases) {
            fs::remove(site + "/" + c.Own);
            WriteText(site + "/" + c.Mine, "mine");
        }
        const TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        const std::string mark = ReadFileBytes(site + "/_Ortolane.site");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Mine);
            EXPECT_EQ(ReadFileBytes(site + "/" + c.Mine), "mine");
            EXPECT_TRUE(fs::exists(site + "/" + c.Own));
            EXPECT_FALSE(MarkListing(mark).count(c.Mine)) << mark;
            EXPECT_TRUE(MarkListing(mark).count(c.Own)) << mark;
        }
        EXPECT_TRUE(Contains(ReadFileBytes(site + "/_Status.txt"), "Status Report"));
        // An export no longer kept is removed under its own name only.
        fs::remove(site + "/Run.xml");
        WriteProject(Home.Root + "/Run.orp", kSampleDir, root, std::string("EraseExistingFiles=") + erase);
        ASSERT_EQ(Home.Run({Home.Root + "/Run.orp", "/Q"}).ExitCode, 0);
        EXPECT_EQ(ReadFileBytes(site + "/run.XML"), "mine");
    }
}

// A run that fails before it makes anything (its main file is missing)
// leaves its output folder one that a later run takes: the next run, once
// the file is back, writes its site there.
TEST_F(RunSafetyTest, AFailedRunBlocksNoLaterRun) {
    const std::string root = Home.Root + "/Out";
    CopySample(Home.Root + "/src");
    WriteProject(Home.Root + "/Run.orp", Home.Root + "/src", root);
    fs::rename(Home.Root + "/src/SampleApp.dpr", Home.Root + "/src/SampleApp.away");
    TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
    EXPECT_EQ(r.ExitCode, 99) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "Cannot find")) << r.Output;
    fs::rename(Home.Root + "/src/SampleApp.away", Home.Root + "/src/SampleApp.dpr");
    r = Home.Run({Home.Root + "/Run.orp", "/Q"});
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_TRUE(fs::exists(root + "/Run/Home.htm"));
}

// A leftover whose mark lists a name no file can have (longer than any
// name) is erased all the same: no run reports it, none keeps it.
TEST_F(RunSafetyTest, ALeftoverListingANameNoFileCanHaveIsErasedAtOnce) {
    const std::string root = Home.Root + "/Out";
    WriteProject(Home.Root + "/Run.orp", kSampleDir, root);
    ASSERT_EQ(Home.Run({Home.Root + "/Run.orp", "/Q"}).ExitCode, 0);
    WriteText(root + "/.Run.new-Ab12Cd/Home.htm", "old");
    MarkAsSite(root + "/.Run.new-Ab12Cd", {"Home.htm", std::string(5000, 'n')}, "Run");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        EXPECT_EQ(r.Output, "");
        EXPECT_TRUE(StagingFolders(root, "Run").empty());
    }
}

// A rerun makes its documents' files from its old site's numbers while it
// parses: a site that shrank or grew since is the one a first run makes,
// with no file left empty.
TEST_F(RunSafetyTest, ARerunAfterTheSourcesShrankOrGrewMakesTheSiteAFirstRunMakes) {
    const std::string big = Home.Root + "/big", small = Home.Root + "/small";
    CopySample(big);
    fs::create_directories(small + "/Lib");
    WriteText(small + "/SampleApp.dpr", "program SampleApp;\nprocedure One;\nbegin\nend;\nbegin\n  One;\nend.\n");
    // The names of a site's files; a file left empty is named as such.
    const auto names = [](const std::string& Folder) {
        std::set<std::string> found;
        for (const auto& [name, text] : Snapshot(Folder)) found.insert(text.empty() ? "empty: " + name : name);
        return found;
    };
    const std::vector<std::pair<std::string, std::string>> orders{{big, small}, {small, big}};
    for (std::size_t i = 0; i < orders.size(); ++i) {
        const auto& [first, second] = orders[i];
        SCOPED_TRACE(first + " then " + second);
        const std::string fresh = Home.Root + "/Fresh" + std::to_string(i), again = Home.Root + "/Again" + std::to_string(i);
        WriteProject(Home.Root + "/Run.orp", second, fresh);
        TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"});
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        WriteProject(Home.Root + "/Run.orp", first, again);
        r = Home.Run({Home.Root + "/Run.orp", "/Q"});
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        WriteProject(Home.Root + "/Run.orp", second, again);
        r = Home.Run({Home.Root + "/Run.orp", "/Q"});
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        EXPECT_EQ(names(again + "/Run"), names(fresh + "/Run"));
        EXPECT_TRUE(StagingFolders(again, "Run").empty());
    }
}

}  // namespace
}  // namespace orl::test
