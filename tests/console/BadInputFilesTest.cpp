// Files a run meets that are not what their names promise: a pipe or a
// device named like a unit, an include file or the main file, include files
// that are missing or include themselves, and units with nothing in them.
// Each gets a clear answer naming the file; none makes the run wait.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

constexpr long long kTimeLimitMs = 60000;

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

class BadInputFilesTest : public ::testing::Test {
public:
    std::string Src() const { return Home.Root + "/src"; }
    TConsoleHome Home;
};

// A pipe would wait for a writer that never comes and a device of zeros
// never ends: both are refused by name, whichever file they stand for.
TEST_F(BadInputFilesTest, FilesThatAreNotRegularFilesAreRefusedByName) {
    struct TCase {
        const char* Name;
        const char* Special;  // the file that is not a regular file
        bool Pipe;            // a pipe, else a link to /dev/zero
    };
    const TCase cases[] = {
        {"PipeUnit", "Used.pas", true},
        {"PipeInclude", "Defs.inc", true},
        {"PipeMain", "Main.dpr", true},
        {"ZeroUnit", "Used.pas", false},
        {"ZeroInclude", "Defs.inc", false},
        {"ZeroMain", "Main.dpr", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string dir = Src() + "/" + c.Name;
        WriteText(dir + "/Main.dpr", "program Main;\nuses Used;\nbegin\nend.\n");
        WriteText(dir + "/Used.pas", "unit Used;\ninterface\n{$I Defs.inc}\nimplementation\nend.\n");
        WriteText(dir + "/Defs.inc", "const C = 1;\n");
        const std::string special = dir + "/" + c.Special;
        fs::remove(special);
        if (c.Pipe)
            ASSERT_EQ(mkfifo(special.c_str(), 0644), 0);
        else
            fs::create_symlink("/dev/zero", special);
        const TProgramResult r = Home.Run({dir + "/Main.dpr", "/Q"}, {}, kTimeLimitMs);
        EXPECT_NE(r.ExitCode, 0) << r.Output;
        EXPECT_NE(r.ExitCode, 128 + 9) << "killed after waiting";
        EXPECT_TRUE(Contains(r.Output, special)) << r.Output;
        EXPECT_TRUE(Contains(r.Output, "not a regular file")) << r.Output;
    }
}

}  // namespace
}  // namespace orl::test
