// The console program's start: usage text, banner, switch errors and exit codes.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

TEST(ConsoleProgram, WithoutArgumentsPrintsTheUsageAndEndsWithZero) {
    TConsoleHome home;
    const TProgramResult r = home.Run({});
    EXPECT_EQ(r.ExitCode, 0);
    ASSERT_GE(r.Lines.size(), 15u + 121u);
    EXPECT_EQ(r.Lines[0].rfind("Ortolane (64-bits) version ", 0), 0u) << r.Lines[0];
    EXPECT_EQ(r.Lines[1], "Options are read from ORL.INI.");
    EXPECT_EQ(r.Lines[3], "Syntax: ORLCMD projectpath|sourcepath [options]");
    EXPECT_EQ(r.Lines[5], "        /A+        Parse both source/form files");
    EXPECT_EQ(r.Lines[11], "        /Q         Quiet mode");
    EXPECT_EQ(r.Lines[12], "");
    int rows = 0;
    for (size_t i = 13; i < r.Lines.size() && r.Lines[i].rfind("        /C", 0) == 0; ++i) ++rows;
    EXPECT_EQ(rows, 121);
    EXPECT_EQ(r.Lines[13], "        /CBP           Borland Pascal 7 (or earlier)");
    EXPECT_EQ(r.Lines[13 + 121], "");
    EXPECT_EQ(r.Lines[14 + 121], "        /BUILD=x   Build configuration");
    // That line ends the text.
    EXPECT_EQ(r.Lines.size(), 15u + 121u);
    // The application folders are made; nothing else.
    EXPECT_TRUE(std::filesystem::is_directory(home.Root + "/.config/Virelan/Ortolane"));
    EXPECT_TRUE(std::filesystem::is_directory(home.Documents() + "/Ortolane/Templates/Default"));
    EXPECT_TRUE(std::filesystem::is_directory(home.OutputRoot()));
    EXPECT_FALSE(std::filesystem::exists(home.Settings()));
}

TEST(ConsoleProgram, BadSwitchesPrintOnlyTheirMessageAndEndWith99) {
    TConsoleHome home;
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"x.orp", "/CD15"}, "Invalid switch /C"},
        {{"x.orp", "/Q", "/A?"}, "Invalid switch /A?"},
        {{"x.orp", "/PRIO=x"}, "Invalid switch /PRIO=x"},
        {{"-TESTERROR"}, "Exception to test error handled by app itself"},
    };
    for (const auto& [args, message] : cases) {
        const TProgramResult r = home.Run(args);
        EXPECT_EQ(r.ExitCode, 99) << message;
        EXPECT_EQ(r.Output, message + "\n");
    }
}

// What matches no switch, and a priority that names none, is passed over and
// said so, after the banner; a /F with another letter stays silent, and quiet
// mode prints nothing of it.
TEST(ConsoleProgram, IgnoredArgumentsAreNamed) {
    TConsoleHome home;
    const std::string project = home.Root + "/Missing.orp";
    const TProgramResult r =
        home.Run({project, "/ZZZ", "/PRIO=-999", "/FX", "extra", "/PRIO=12345", "/PRIO=$20", "/PRIO=-20"});
    EXPECT_EQ(r.ExitCode, 99);
    const std::vector<std::string> expected{
        "",
        "Ignored: /ZZZ (not a switch)",
        "Ignored: /PRIO=-999 (neither a priority class nor a nice value from -20 to 19)",
        "Ignored: extra (not a switch)",
        "Ignored: /PRIO=12345 (neither a priority class nor a nice value from -20 to 19)",
        "Cannot find " + project,
    };
    ASSERT_EQ(r.Lines.size(), expected.size() + 1) << r.Output;
    EXPECT_EQ(r.Lines[0].rfind("Ortolane (64-bits) version ", 0), 0u) << r.Lines[0];
    EXPECT_EQ(std::vector<std::string>(r.Lines.begin() + 1, r.Lines.end()), expected);
    EXPECT_EQ(home.Run({project, "/Q", "/ZZZ"}).Output, "Cannot find " + project + "\n");
}

}  // namespace
}  // namespace orl::test
