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
        // An unknown compiler code is not repeated.
        {{"x.orp", "/CD15"}, "Invalid switch /C"},
        {{"x.orp", "/C"}, "Invalid switch /C"},
        {{"x.orp", "/Q", "/A?"}, "Invalid switch /A?"},
        {{"x.orp", "/PRIO=x"}, "Invalid switch /PRIO=x"},
        {{"-TESTERROR"}, "Exception to test error handled by app itself"},
        // A form-mode switch without its character is a mistyped switch.
        {{"x.orp", "/A"}, "Invalid switch /A"},
    };
    for (const auto& [args, message] : cases) {
        const TProgramResult r = home.Run(args);
        EXPECT_EQ(r.ExitCode, 99) << message;
        EXPECT_EQ(r.Output, message + "\n");
        // The message is an error: on standard error, nothing on standard output.
        std::string errors;
        const TProgramResult apart = home.RunApart(args, errors);
        EXPECT_EQ(apart.ExitCode, 99) << message;
        EXPECT_EQ(apart.Output, "") << message;
        EXPECT_EQ(errors, message + "\n");
    }
}

// Every argument beginning with /Q is quiet, and a /F of no letter or of
// another letter changes nothing: the run goes on, silent, to its own error.
TEST(ConsoleProgram, QuietFormsAndIdleFilesParsedSwitchesAreNoErrors) {
    TConsoleHome home;
    const std::string project = home.Root + "/Missing.orp";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{project, "/QUIET"}, {project, "/Qx"}, {project, "/FX", "/Q"}, {project, "/F", "/q"}}) {
        const TProgramResult r = home.Run(args);
        EXPECT_EQ(r.ExitCode, 99) << args[1];
        EXPECT_EQ(r.Output, "Cannot find " + project + "\n") << args[1];
    }
}

// Only the third character of /A counts, as only the first two of /Q do:
// /A+x reads the form files as /A+ does, /A-x leaves them out as /A- does.
TEST(ConsoleProgram, OnlyTheThirdCharacterOfTheFormSwitchCounts) {
    TConsoleHome home;
    const std::string dir = home.Root + "/src/app";
    WriteText(dir + "/App.dpr", "program App;\nuses Here;\nbegin\nend.\n");
    WriteText(dir + "/Here.pas", "unit Here;\ninterface\nimplementation\n{$R *.dfm}\nend.\n");
    const std::string formMissing = "  form file Here.dfm, for Here\n";
    const struct {
        const char* Switch;
        bool FormsRead;
    } cases[] = {{"/A+", true}, {"/A+x", true}, {"/a+-", true}, {"/A-", false}, {"/A-+", false}};
    for (const auto& c : cases) {
        const TProgramResult r = home.Run({dir + "/App.dpr", c.Switch});
        ASSERT_EQ(r.ExitCode, 0) << c.Switch << "\n" << r.Output;
        EXPECT_EQ(r.Output.find("Invalid switch"), std::string::npos) << c.Switch << "\n" << r.Output;
        EXPECT_EQ(r.Output.find(formMissing) != std::string::npos, c.FormsRead) << c.Switch << "\n" << r.Output;
    }
}

// The usual requests of a command line are answered, never taken for the
// name of a project: the usage or the version on standard output, exit 0.
TEST(ConsoleProgram, HelpAndVersionAreAnswered) {
    TConsoleHome home;
    std::string errors;
    const TProgramResult usage = home.RunApart({}, errors);
    ASSERT_EQ(usage.ExitCode, 0);
    EXPECT_EQ(errors, "");
    const std::string banner = usage.Output.substr(0, usage.Output.find('\n') + 1);
    EXPECT_EQ(banner.rfind("Ortolane (64-bits) version ", 0), 0u) << banner;
    const std::vector<std::vector<std::string>> asks{{"--help"}, {"-h"}, {"-?"}, {"App.orp", "--help"}};
    for (const std::vector<std::string>& args : asks) {
        const TProgramResult r = home.RunApart(args, errors);
        EXPECT_EQ(r.ExitCode, 0) << args.back();
        EXPECT_EQ(r.Output, usage.Output) << args.back();
        EXPECT_EQ(errors, "") << args.back();
    }
    const TProgramResult version = home.RunApart({"--version"}, errors);
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Output, banner);
    EXPECT_EQ(errors, "");
    EXPECT_FALSE(std::filesystem::exists(home.OutputRoot() + "/--help"));
}

// What matches no switch, and a priority that names none, is passed over and
// said so, after the banner, and quiet mode prints nothing of it.
TEST(ConsoleProgram, IgnoredArgumentsAreNamed) {
    TConsoleHome home;
    const std::string project = home.Root + "/Missing.orp";
    const TProgramResult r =
        home.Run({project, "/ZZZ", "/PRIO=-999", "extra", "/PRIO=12345", "/PRIO=$20", "/PRIO=-20"});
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
    // The banner is output; what was passed over and the error are not.
    std::string errors;
    const TProgramResult apart = home.RunApart({project, "/ZZZ"}, errors);
    EXPECT_EQ(apart.Output, r.Lines[0] + "\n\n");
    EXPECT_EQ(errors, "Ignored: /ZZZ (not a switch)\nCannot find " + project + "\n");
}

}  // namespace
}  // namespace orl::test
