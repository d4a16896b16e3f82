// A home folder given relative to the working folder (HOME=relhome): every
// folder made from it is the one it names from where the program started.
// A folder run wrote its project into the cache and then looked for it with
// the home joined twice ("relhome/.cache/…/relhome/.cache/…"), ending 99.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/Virelan.FileUtils.h"
#include "foundation/Virelan.ShellCommand.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

TEST(RelativeHomeTest, AFolderRunUnderARelativeHomeWritesIntoTheFolderItNames) {
    // Each spelling names Root/relhome from Root.
    for (const char* home : {"relhome", "./relhome/", "relhome/../relhome"}) {
        SCOPED_TRACE(home);
        TConsoleHome Root;
        WriteText(Root.Root + "/src/MyLib/A.pas", "unit A;\ninterface\nprocedure P;\nimplementation\n"
                                                  "procedure P;\nbegin\nend;\nend.\n");
        setenv("HOME", home, 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DOCUMENTS_DIR");
        unsetenv("XDG_CACHE_HOME");
        const std::string out = Root.Root + "/.stdout";
        int exitCode = -1;
        ExecuteAndWait(ORTOLANE_ORLCMD, Root.Root, {"src/MyLib"}, out, exitCode, 60000);
        const std::string output = ReadFileBytes(out);
        EXPECT_EQ(exitCode, 0) << output;
        EXPECT_EQ(output.find("Cannot find"), std::string::npos) << output;
        const std::string absolute = Root.Root + "/relhome";
        const std::string site = absolute + "/Documents/Ortolane/Projects/Output/MyLib";
        EXPECT_NE(output.find("Output in " + site + "\n"), std::string::npos) << output;
        EXPECT_TRUE(fs::exists(site + "/ModuleIndex.htm"));
        EXPECT_TRUE(fs::is_directory(absolute + "/.cache/Virelan/Ortolane/Libraries"));
        // Nothing went under a folder named after the home below another.
        EXPECT_FALSE(fs::exists(absolute + "/relhome"));
    }
}

}  // namespace
}  // namespace orl::test
