// The windowed program's writes of the user's files end to end: the project
// AutoSave writes after an unattended run, and the settings written as the
// program ends. A write that fails leaves the old file whole and is told
// (a box, standard error, exit status 1), and nothing is written through a
// link to a file of another kind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/SmallDisk.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/OwnDisplay.h"
#include "tests/gui/SampleHome.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

bool Holds(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

// "ORL P.orp /AUTO" where P.orp is a link to a unit whose first comment
// reads as a project: the run finishes, but AutoSave does not write the
// project's keys over the unit; it says why in its box and on standard
// error, and the program ends with 1.
TEST(UserFilesWriteTest, AnUnattendedRunOfALinkToAUnitLeavesTheUnitAndSaysWhy) {
    TOwnDisplay display;
    if (!display.Ready()) GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/deps.sh installs them)";
    TSampleHome home;
    const std::string unit = home.Root + "/sample/Linked.pas";
    const std::string unitText =
        "{\n[Project]\nPath=SampleApp.dpr\n[General]\nOpenInApp=0\n}\nunit Linked;\n\ninterface\n\nimplementation\n\nend.\n";
    std::ofstream(unit, std::ios::binary) << unitText;
    const std::string link = home.Root + "/sample/P.orp";
    fs::create_symlink("Linked.pas", link);
    const auto run = home.RunOnDisplay(display, {link, "/AUTO"}, "autosave-link-to-unit");
    const std::string said = FileText(home.Root + "/.stdout");
    EXPECT_TRUE(run.BoxShown) << said;
    EXPECT_TRUE(run.WaitedForBox);
    EXPECT_EQ(run.ExitCode, 1) << said;
    EXPECT_TRUE(Holds(said, "The project was not saved: Cannot create file \"" + link + "\". It is a symbolic link to \"" +
                                unit + "\", which is not a \".orp\" file: nothing is written through it."))
        << said;
    EXPECT_EQ(FileText(unit), unitText);
    EXPECT_TRUE(fs::is_symlink(link));
    // The run itself finished: its site is there.
    EXPECT_TRUE(fs::exists(home.Root + "/Documents/Ortolane/Projects/Output/P/_Status.txt"));
}

// The same run with its project on a file system that is full: the project
// file stays as it was, byte for byte, with no part file beside it, and the
// failure names the file and the full disk.
TEST(UserFilesWriteTest, AnUnattendedRunOnAFullDiskKeepsItsProjectWhole) {
    TOwnDisplay display;
    if (!display.Ready()) GTEST_SKIP() << "Xvfb and xdotool are needed (scripts/deps.sh installs them)";
    TSampleHome home;
    const std::string folder = home.Root + "/disk";
    fs::create_directories(folder);
    const TSmallDisk disk(folder);
    if (!disk.Mounted()) GTEST_SKIP() << "mounting is not allowed here (" << disk.Why << ")";
    const std::string project = folder + "/Q.orp";
    // Less than AutoSave writes: every key.
    const std::string projectText = "[Project]\nPath=" + home.Root + "/sample/SampleApp.dpr\n[Parser]\nDefines=KEEP\n" +
                                    "[General]\nOpenInApp=0\n" + std::string(3000, ';') + "\n";
    std::ofstream(project, std::ios::binary) << projectText;
    disk.Fill();
    const auto run = home.RunOnDisplay(display, {project, "/AUTO"}, "autosave-full-disk");
    const std::string said = FileText(home.Root + "/.stdout");
    EXPECT_TRUE(run.BoxShown) << said;
    EXPECT_EQ(run.ExitCode, 1) << said;
    EXPECT_TRUE(Holds(said, "The project was not saved: Cannot write file \"" + project + "\". " + std::strerror(ENOSPC)))
        << said;
    EXPECT_EQ(FileText(project), projectText);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Q.orp", "filler"}));
}

// Settings that cannot be written as the program ends (here a link to a
// file of the user's that is no settings file) are said on standard error,
// the program ends with 1, and the file the link leads to stays as it was.
TEST(UserFilesWriteTest, SettingsThatCannotBeWrittenAreSaidAndTheFileStays) {
    TSampleHome home("OpenInApp=0\n");
    const std::string folder = home.Root + "/.config/Virelan/Ortolane";
    fs::create_directories(folder);
    const std::string notes = home.Root + "/notes.txt";
    std::ofstream(notes) << "[AppGeneral]\nAutoSave=0\n";
    fs::create_symlink(notes, folder + "/orl.ini");
    EXPECT_EQ(home.Run(ORTOLANE_ORL, {home.Project(), "/AUTO"}, 120000), 1);
    const std::string said = FileText(home.Root + "/.stdout");
    EXPECT_TRUE(Holds(said, "Error: The settings were not saved: Cannot create file \"" + folder +
                                "/orl.ini\". It is a symbolic link to \"" + notes +
                                "\", which is not a \".ini\" file: nothing is written through it."))
        << said;
    EXPECT_EQ(FileText(notes), "[AppGeneral]\nAutoSave=0\n");
    EXPECT_TRUE(fs::exists(home.Output() + "/_Status.txt"));
}

}  // namespace
}  // namespace orl::test
