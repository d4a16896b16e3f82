// The command line of the windowed program: which project it opens at
// start-up and when "/AUTO" counts.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "foundation/Exceptions.h"
#include "gui/DMainFrm.h"
#include "tests/gui/GuiTestSupport.h"

namespace orl::test {
namespace {

class CommandLineTest : public ::testing::Test {
protected:
    CommandLineTest() {
        Project = Home.Root + "/last.orp";
        std::ofstream(Project) << "[Project]\nPath=Main.pas\n";
        std::ofstream(Home.Settings()) << "[AppGeneral]\nLoadLastProject=1\nInformNewVersions=0\nCurrentProjectPath="
                                       << Project << "\n";
    }
    // Served: the events the window's start posts are served. An unattended
    // window with nothing to run asks the application to end: served, that
    // ends every event loop the test program runs after it, so a test of one
    // leaves the request to go with the window.
    std::unique_ptr<TMF> Start(const QStringList& args, bool Served = true) {
        TMainWindowStart start;
        start.Arguments = args;
        start.SettingsPath = Home.Settings();
        auto window = std::make_unique<TMF>(start);
        window->show();
        if (Served) QApplication::processEvents();
        return window;
    }
    TGuiHome Home;
    std::string Project;
};

TEST_F(CommandLineTest, WithoutArgumentsTheLastProjectOpens) {
    auto window = Start({});
    ASSERT_TRUE(window->AppHandler().GetActiveProject());
    EXPECT_EQ(window->AppHandler().ProjectHandler()->ProjectPath(), Project);
    EXPECT_EQ(window->windowTitle().toStdString(), "ORL - Ortolane - " + Project);
}

TEST_F(CommandLineTest, AMissingFileOpensNothingNotEvenTheLastProject) {
    auto window = Start({QString::fromStdString(Home.Root + "/none.orp")});
    EXPECT_FALSE(window->AppHandler().GetActiveProject());
    EXPECT_FALSE(window->AutoMode());
}

TEST_F(CommandLineTest, OnlyUpperCaseAutoRunsUnattended) {
    const QString p = QString::fromStdString(Project);
    EXPECT_TRUE(Start({p, "/AUTO"})->AutoMode());
    auto window = Start({p, "/auto"});
    EXPECT_FALSE(window->AutoMode());
    ASSERT_TRUE(window->AppHandler().GetActiveProject());
    EXPECT_FALSE(window->Building());
}

// A project file named with a "/" (or two) after it is that file, and
// opens: it was said not to be found.
TEST_F(CommandLineTest, AProjectNamedWithASlashAfterItOpens) {
    for (const char* slashes : {"/", "//"}) {
        SCOPED_TRACE(slashes);
        auto window = Start({QString::fromStdString(Project + slashes)});
        ASSERT_TRUE(window->AppHandler().GetActiveProject());
        EXPECT_EQ(window->AppHandler().ProjectHandler()->ProjectPath(), Project);
    }
}

// A project file whose own path holds a "\\" is refused naming it, as the
// console refuses it: the project would read the "\\" as a delimiter and
// open the decoy that the other reading names.
TEST_F(CommandLineTest, AProjectPathTheProjectWouldMisreadOpensNothing) {
    const std::string own = Home.Root + "/back\\slash";
    const std::string decoy = Home.Root + "/back/slash";
    std::filesystem::create_directories(own);
    std::filesystem::create_directories(decoy);
    std::ofstream(own + "/P.orp") << "[Project]\nPath=P.dpr\n";
    std::ofstream(decoy + "/P.orp") << "[Project]\nPath=Decoy.dpr\n";
    AutoModeMessages().clear();
    auto window = Start({QString::fromStdString(own + "/P.orp"), "/AUTO"});
    EXPECT_FALSE(window->AppHandler().GetActiveProject());
    ASSERT_EQ(AutoModeMessages().size(), 1);
    EXPECT_TRUE(AutoModeMessages()[0].startsWith(QString::fromStdString("Refusing the project file " + own + "/P.orp: ")))
        << AutoModeMessages()[0].toStdString();
}

// A project file that is there and cannot be opened (a pipe, a device, a
// link that leads round in a loop) is named as what it is, as the console
// names it: not as a file that cannot be found.
TEST_F(CommandLineTest, AProjectFileThatCannotBeOpenedIsNamedAsWhatItIs) {
    const std::string pipe = Home.Root + "/Pipe.orp", device = Home.Root + "/Zero.orp", loop = Home.Root + "/Loop.orp";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", device);
    std::filesystem::create_symlink(loop, loop);
    const struct {
        std::string Path, Said;
    } cases[] = {{pipe, "The project file " + pipe + " is not a regular file"},
                 {device, "The project file " + device + " is not a regular file"},
                 {loop, "Cannot open file \"" + loop + "\". Too many levels of symbolic links"},
                 // Not there, and named with a line break and an escape: each
                 // said as its code, the message one line.
                 {Home.Root + "/New\nLine\x1b[2J.orp", "Cannot find " + Home.Root + "/New\\x0ALine\\x1B[2J.orp"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        AutoModeMessages().clear();
        auto window = Start({QString::fromStdString(c.Path), "/AUTO"}, false);
        EXPECT_FALSE(window->AppHandler().GetActiveProject());
        ASSERT_EQ(AutoModeMessages().size(), 1);
        EXPECT_EQ(AutoModeMessages()[0].toStdString(), c.Said);
    }
}

// A file that is no project file (a Pascal source) is not read as one: it
// opens as a new project, never saved, whose main file it is, as the
// console program documents it. With options set and a run started,
// auto-save asks for a project file (cancelled here, so nothing runs), and
// the source is never written, however the project is saved.
TEST_F(CommandLineTest, ASourceFileOpensAsANewProjectWhoseMainFileItIs) {
    const std::string text = "unit MyUnit;\ninterface\nimplementation\nend.\n";
    std::ofstream(Home.Settings()) << "[AppGeneral]\nAutoSave=1\nInformNewVersions=0\n";
    for (const char* name : {"MyUnit.pas", "Main.dpr", "Notes.txt", "Lib.orp.pas"}) {
        SCOPED_TRACE(name);
        const std::string unit = Home.Root + "/" + name;
        std::ofstream(unit) << text;
        auto window = Start({QString::fromStdString(unit)});
        ASSERT_TRUE(window->AppHandler().GetActiveProject());
        TQsProjectHandler& project = *window->AppHandler().ProjectHandler();
        EXPECT_EQ(project.ProjectPath(), "");
        EXPECT_EQ(project.OptionsHandler().MainSourcePath(), unit);
        EXPECT_EQ(window->AppHandler().Options().CurrentProjectPath, "");
        EXPECT_EQ(window->windowTitle().toStdString(), "ORL - Ortolane - [noname]");
        // The output folder is named after the source, as the console names it.
        EXPECT_TRUE(project.GetOutputDir().ends_with("/" + std::filesystem::path(name).stem().string()))
            << project.GetOutputDir();
        project.SetDirty(true);  // as the options dialog leaves it
        {
            TModalCloser closer;
            window->acBuildRunExecute();
            QApplication::processEvents();
            EXPECT_EQ(closer.Dialogs, QStringList{QStringLiteral("QFileDialog")});
        }
        EXPECT_FALSE(window->Building());
        window->AppHandler().AutoSaveProject();
        EXPECT_THROW(project.Save(true), Exception);
        // Given a path that is not a project file, the project still refuses it.
        project.SetProjectPath(unit);
        EXPECT_THROW(project.Save(true), Exception);
        EXPECT_EQ(FileText(unit), text);
    }
    // A project file is one whatever the letter case of its extension.
    const std::string upper = Home.Root + "/LAST.ORP";
    std::filesystem::copy_file(Project, upper);
    auto window = Start({QString::fromStdString(upper)});
    ASSERT_TRUE(window->AppHandler().GetActiveProject());
    EXPECT_EQ(window->AppHandler().ProjectHandler()->ProjectPath(), upper);
}

}  // namespace
}  // namespace orl::test
