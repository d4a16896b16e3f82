// The HTML Help compiler the settings name is not one that can be started:
// the run makes its site all the same and says why there is no compiled
// help, naming the setting or the compiler as it is (a control character
// as its code); a compiler named relative to the current folder is started
// from there, though it runs in the site's folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

TEST(HelpCompilerSetting, ACompilerThatCannotBeStartedIsNamedForWhatItIs) {
    TConsoleHome Home;
    fs::create_directories(Home.Root + "/bin/folder");
    WriteText(Home.Root + "/bin/hhc.sh", "#!/bin/sh\necho compiled > Run.chm\n");
    fs::permissions(Home.Root + "/bin/hhc.sh", fs::perms::owner_all);
    const struct {
        std::string Setting, Said;
        bool Compiled;
    } cases[] = {
        {"", "No HTML Help compiler is set (ChmCompilerPath of the settings): no Run.chm was made", false},
        {Home.Root + "/bin/folder", "The HTML Help compiler " + Home.Root + "/bin/folder is a folder, not a program", false},
        {Home.Root + "/bin/no\x1b[2Jsuch", "Cannot find " + Home.Root + "/bin/no\\x1B[2Jsuch", false},
        {"bin/hhc.sh", "", true},
    };
    const std::string root = Home.Root + "/Out";
    WriteText(Home.Root + "/Run.orp", "[General]\nOutputRootDir=" + root +
                                          "\nCreateChmProjectFiles=1\nCompileChmProject=1\nJustKeepChmFile=0\n"
                                          "[Project]\nPath=" + kSampleDir + "/SampleApp.dpr\nSearchDirs=" +
                                          kSampleDir + "/Lib\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Setting);
        fs::remove_all(root);
        WriteText(Home.Settings(), "[AppGeneral]\nChmCompilerPath=" + c.Setting + "\n");
        const TProgramResult r = Home.Run({Home.Root + "/Run.orp"}, Home.Root, 60000);
        EXPECT_EQ(r.ExitCode, 0) << r.Output;
        EXPECT_TRUE(fs::exists(root + "/Run/Home.htm")) << r.Output;
        EXPECT_EQ(fs::exists(root + "/Run/Run.chm"), c.Compiled) << r.Output;
        if (!c.Said.empty()) {
            bool found = false;
            for (const std::string& line : r.Lines) found = found || line.starts_with(c.Said);
            EXPECT_TRUE(found) << r.Output;
        }
        EXPECT_EQ(r.Output.find("Error executing"), std::string::npos) << r.Output;
    }
}

}  // namespace
}  // namespace orl::test
