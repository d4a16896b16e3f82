// The windowed program started with an environment that leaves it no
// folder for its settings (a home or configuration folder that is a file),
// or no display: it ends at once, saying why on standard error, with an
// exit code of its own; never by std::terminate or Qt's abort.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "foundation/Virelan.FileUtils.h"
#include "foundation/Virelan.ShellCommand.h"
#include "tests/gui/KeptEnvironment.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

struct TCase {
    const char* Name;
    const char* Variable;  // set to a regular file
    const char* Folder;    // the folder the message names, below that file
};

void PrintTo(const TCase& Case, std::ostream* Out) { *Out << Case.Name; }

class StartEnvironmentTest : public ::testing::TestWithParam<TCase> {};

TEST_P(StartEnvironmentTest, NoFolderForTheSettingsIsSaidAndEndsTheProgram) {
    char pattern[] = "/tmp/orl-start-env-XXXXXX";
    const std::string root = mkdtemp(pattern);
    const TKeptEnvironment kept{"HOME", "TMPDIR", "XDG_CONFIG_HOME", "QT_QPA_PLATFORM", "DISPLAY"};
    const std::string file = root + "/plain-file";
    WriteFileBytes(file, "not a folder\n");
    fs::create_directories(root + "/home");
    setenv("HOME", (root + "/home").c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    setenv("TMPDIR", root.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv(GetParam().Variable, file.c_str(), 1);
    WriteFileBytes(root + "/Run.orp", "[General]\nOutputRootDir=" + root + "/Out\n");
    int code = -1;
    const bool inTime = ExecuteAndWait(ORTOLANE_ORL, root, {root + "/Run.orp", "/AUTO"}, root + "/.out", code, 60000);
    const std::string said = ReadFileBytes(root + "/.out");
    unsetenv(GetParam().Variable);
    EXPECT_TRUE(inTime) << said;
    EXPECT_EQ(code, 2) << said;
    EXPECT_NE(said.find("Error: Cannot create folder \"" + file + GetParam().Folder + "\". Not a directory"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("terminate called"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(root + "/Out"));
    std::error_code ec;
    fs::remove_all(root, ec);
}

INSTANTIATE_TEST_SUITE_P(Variables, StartEnvironmentTest,
                         ::testing::Values(TCase{"HomeIsAFile", "HOME", "/.config/Virelan/Ortolane/"},
                                           TCase{"ConfigHomeIsAFile", "XDG_CONFIG_HOME", "/Virelan/Ortolane/"}),
                         [](const ::testing::TestParamInfo<TCase>& Info) { return std::string(Info.param.Name); });

// A settings file that is there and cannot be read (a pipe, a link that
// leads round in a loop, a folder) ends the window at once, naming the file with the
// system's error, with exit code 2, as it ends a console run; it ended by
// std::terminate. The file stays as it was.
TEST(StartEnvironment, ASettingsFileThatCannotBeReadIsSaidAndEndsTheProgram) {
    char pattern[] = "/tmp/orl-start-env-XXXXXX";
    const std::string root = mkdtemp(pattern);
    const TKeptEnvironment kept{"HOME", "TMPDIR", "XDG_CONFIG_HOME", "QT_QPA_PLATFORM", "DISPLAY"};
    setenv("HOME", root.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    setenv("TMPDIR", root.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    WriteFileBytes(root + "/Run.orp", "[General]\nOutputRootDir=" + root + "/Out\n");
    const std::string settings = root + "/.config/Virelan/Ortolane/orl.ini";
    const struct {
        const char* Name;
        char Kind;  // 'p' a pipe, 'l' a link to itself, 'd' a folder
        const char* Reason;
    } cases[] = {{"Pipe", 'p', "It is not a regular file."},
                 {"Loop", 'l', "Too many levels of symbolic links"},
                 {"Folder", 'd', "Is a directory"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::create_directories(fs::path(settings).parent_path());
        fs::remove_all(settings);
        if (c.Kind == 'p')
            ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
        else if (c.Kind == 'l')
            fs::create_symlink(settings, settings);
        else
            fs::create_directory(settings);
        int code = -1;
        const bool inTime = ExecuteAndWait(ORTOLANE_ORL, root, {root + "/Run.orp", "/AUTO"}, root + "/.out", code, 60000);
        const std::string said = ReadFileBytes(root + "/.out");
        EXPECT_TRUE(inTime) << said;
        EXPECT_EQ(code, 2) << said;
        EXPECT_NE(said.find("Error: Cannot open file \"" + settings + "\". " + c.Reason), std::string::npos) << said;
        EXPECT_EQ(said.find("terminate called"), std::string::npos) << said;
        EXPECT_FALSE(fs::exists(root + "/Out"));
        EXPECT_TRUE(fs::is_symlink(settings) || fs::is_fifo(settings) || fs::is_empty(settings));
    }
    std::error_code ec;
    fs::remove_all(root, ec);
}

// No display to show the window on, or no platform plugin for the one asked
// for: Qt's reason is said and the program ends with exit code 1, where Qt
// aborted it.
TEST(StartEnvironment, NoDisplayForTheWindowEndsTheProgramWithItsReason) {
    char pattern[] = "/tmp/orl-start-env-XXXXXX";
    const std::string root = mkdtemp(pattern);
    const TKeptEnvironment kept{"HOME", "TMPDIR", "XDG_CONFIG_HOME", "QT_QPA_PLATFORM", "DISPLAY"};
    setenv("HOME", root.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    setenv("TMPDIR", root.c_str(), 1);
    WriteFileBytes(root + "/Run.orp", "[General]\nOutputRootDir=" + root + "/Out\n");
    const struct {
        const char *Platform, *Display, *Said;
    } cases[] = {{"xcb", ":987", "could not connect to display :987"},
                 {"no-such-platform", ":987", "Could not find the Qt platform plugin \"no-such-platform\""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Platform);
        setenv("QT_QPA_PLATFORM", c.Platform, 1);
        setenv("DISPLAY", c.Display, 1);
        int code = -1;
        const bool inTime = ExecuteAndWait(ORTOLANE_ORL, root, {root + "/Run.orp", "/AUTO"}, root + "/.out", code, 60000);
        const std::string said = ReadFileBytes(root + "/.out");
        EXPECT_TRUE(inTime) << said;
        EXPECT_EQ(code, 1) << said;
        EXPECT_NE(said.find(c.Said), std::string::npos) << said;
        EXPECT_NE(said.find("The window cannot start and ends"), std::string::npos) << said;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    unsetenv("DISPLAY");
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace
}  // namespace orl::test
