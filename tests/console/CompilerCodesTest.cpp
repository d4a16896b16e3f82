// The compiler codes: one per target, the printed table, the switch parsing.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <fstream>
#include <set>
#include <sstream>

#include "console/CompilerCodes.h"
#include "console/ConsoleSwitches.h"
#include "foundation/Exceptions.h"
#include "foundation/MemIniFile.h"
#include "source/PParserOptions.h"
#include "tests/GoldenFile.h"

namespace orl {
namespace {

// Checks the table of compiler codes and the console switches that read it. The first tests take
// the table row by row: its counts, the document written from it, the lookup of a code and the
// printed list. The later ones hand argument lists to ParseConsoleSwitches and compare the values,
// the flags that tell a given switch from a default, and the text of the exceptions. The last
// applies priorities in child processes, since a change of priority acts on the process that makes
// it.
TEST(CompilerCodes, OneCodePerTargetAndSixUnlisted) {
    std::set<int> targets;
    std::set<std::string_view> codes;
    int listed = 0;
    for (const TCompilerCode& row : CompilerCodes()) {
        targets.insert(Ordinal(row.Target));
        codes.insert(row.Code);
        listed += row.Listed ? 1 : 0;
    }
    // Sets drop duplicates, so 127 rows with 127 targets and 127 codes mean that no target and no
    // code occurs twice. A new target changes these counts and perhaps the 121 listed rows, which
    // are the 127 less the six below.
    EXPECT_EQ(CompilerCodes().size(), 127u);
    EXPECT_EQ(targets.size(), 127u);
    EXPECT_EQ(codes.size(), 127u);
    EXPECT_EQ(listed, 121);
    for (const char* hidden : {"D104OSX", "D104IOSDEV", "D11OSX", "D11IOSDEV", "D12OSX", "D12IOSDEV"})
        for (const TCompilerCode& row : CompilerCodes())
            if (row.Code == hidden) {
                EXPECT_FALSE(row.Listed) << hidden;
            }
}

// The list of compiler numbers the README points to: every target with the
// number the key Compiler holds for it and the code ORLCMD takes for it,
// written from the table the programs use.
TEST(CompilerCodes, TheDocumentedListOfNumbersIsTheProgramsOwn) {
    std::ostringstream doc;
    doc << "# Compiler targets\n\n"
           "The key `Compiler` of a project file (section `[Parser]`) and of `orl.ini`\n"
           "holds the number of the compiler target below; `ORLCMD` takes its code after\n"
           "`/C` (`ORLCMD Main.dpr /CD13W64`). A value that is no number from 0 to "
        << CompilerVersionCount - 1
        << "\nis a warning (on the console and in `_Status.txt`), and the default target,\n"
        << Ordinal(kDefaultCompiler) << " (" << GetCompilerVersionName(kDefaultCompiler)
        << "), is used. The targets marked \"unlisted\" are not in the list that\n"
           "`ORLCMD` prints without arguments; their codes are taken all the same.\n\n"
           "This file is written by the test `CompilerCodes.TheDocumentedListOfNumbersIsTheProgramsOwn`\n"
           "(`ORTOLANE_UPDATE_GOLDEN=1` rewrites it).\n\n"
           "| number | code | target |\n|---:|---|---|\n";
    // These are pointers into the table, so the rows must outlive the loop that collects them.
    // Sorting them leaves the table in its own order.
    std::vector<const TCompilerCode*> rows;
    for (const TCompilerCode& row : CompilerCodes()) rows.push_back(&row);
    std::sort(rows.begin(), rows.end(),
              [](const TCompilerCode* a, const TCompilerCode* b) { return Ordinal(a->Target) < Ordinal(b->Target); });
    // The number as a project file holds it reads as the target it names,
    // or, for a target withdrawn, as the one that replaced it.
    const std::string ini = ::testing::TempDir() + "/compiler-number.orp";
    // Each call starts from fresh options, so no number read for an earlier target can show
    // through.
    auto readAs = [&ini](TCompilerVersion Target) {
        // The stream is a temporary: it closes at the end of this statement, so the number is in
        // the file before TMemIniFile reads it.
        std::ofstream(ini, std::ios::trunc) << "[Parser]\nCompiler=" << Ordinal(Target) << "\n";
        TParserOptions options;
        options.ReadFromIni(TMemIniFile(ini), false);
        return options.Compiler;
    };
    for (const TCompilerCode* row : rows) {
        doc << "| " << Ordinal(row->Target) << " | `/C" << row->Code << "` | " << GetCompilerVersionName(row->Target);
        if (!row->Listed) doc << " (unlisted)";
        // Writing a number and reading it back shows a replaced target: when the two differ, the
        // row also names the target that the project file will really get.
        if (const TCompilerVersion read = readAs(row->Target); read != row->Target)
            doc << " (read as " << Ordinal(read) << ", " << GetCompilerVersionName(read) << ")";
        doc << " |\n";
    }
    // A changed number, code, name, default target or replacement changes this text, so the
    // document must be rewritten along with such a change.
    EXPECT_TRUE(testing_golden::MatchesGoldenFile(std::string(ORTOLANE_SOURCE_DIR) + "/docs/compiler-targets.md",
                                                  doc.str()));
}

// The code cannot be derived from the enumerator's name: D11W selects D2007Win, while D11W32
// selects D11Win32. D104OSX is here as well, so a code left out of the printed list still selects
// its target.
TEST(CompilerCodes, CodesSelectTheirTargetInAnyLetterCase) {
    const std::pair<const char*, TCompilerVersion> cases[] = {
        {"d7", TCompilerVersion::D7},
        {"D7", TCompilerVersion::D7},
        {"Bp", TCompilerVersion::BP7},
        {"D8", TCompilerVersion::D8NET},
        {"D9W", TCompilerVersion::D2005Win},
        {"D10W", TCompilerVersion::D2006Win},
        {"D10W32", TCompilerVersion::D10Win32},
        {"D11W", TCompilerVersion::D2007Win},
        {"D11W32", TCompilerVersion::D11Win32},
        {"D12W", TCompilerVersion::D2009Win},
        {"D12W32", TCompilerVersion::D12Win32},
        {"D14W", TCompilerVersion::D2010Win},
        {"D11iossim", TCompilerVersion::D11iOSSim64},
        {"D104iOSSim", TCompilerVersion::D104iOSSim},
        {"D104OSX", TCompilerVersion::D104OSX},
        {"DXE8IOSDEV64", TCompilerVersion::DXE8iOSDev64},
        {"D13OSXARM64", TCompilerVersion::D13OSXARM64},
        {"D13W64", TCompilerVersion::D13Win64},
    };
    for (const auto& [code, target] : cases) EXPECT_EQ(CompilerFromSwitchCode(code), target) << code;
}

// The whole code has to match. D9 is refused although D9W exists, "D7 " is refused for its
// trailing blank, and an empty code does not fall back to the default target.
TEST(CompilerCodes, UnknownCodesAreInvalidSwitches) {
    for (const char* code : {"", "D15", "D13OSX", "D9", "XE2W32", "D7 "}) {
        try {
            CompilerFromSwitchCode(code);
            ADD_FAILURE() << code;
        } catch (const EOwnHandledError& e) {
            // The code is not repeated: the usage text lists the valid ones.
            EXPECT_STREQ(e.what(), "Invalid switch /C") << code;
        }
    }
}

TEST(CompilerCodes, TableRowsLineUpAtTheColumn) {
    std::ostringstream out;
    // The indent is 8 and the switch is padded to 15 characters: "/CBP" has 4, so 11 blanks follow
    // before the name.
    WriteCompilerCodeTable(out, 8, 15);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Only the listed rows are printed. The test stops here on a wrong count, because the fixed
    // indexes below rely on the lines being there.
    ASSERT_EQ(lines.size(), 121u);
    EXPECT_EQ(lines[0], "        /CBP           Borland Pascal 7 (or earlier)");
    EXPECT_EQ(lines[9], "        /CD9W          Delphi 2005 for Win32");
    // Compares whole lines, so a wrong indent or padding fails as much as a wrong name.
    const auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
    EXPECT_TRUE(has("        /CDXE8IOSDEV   Delphi XE8 for iOS Device 32-bits"));
    EXPECT_TRUE(has("        /CD11OSXARM64  Delphi 11 for OSX ARM 64-bits"));
    EXPECT_TRUE(has("        /CD13LINUX64   Delphi 13 for Linux64"));
    // "/CD103ANDROID64" is exactly 15 characters long, so it fills the column and the name follows
    // with no blank between.
    EXPECT_TRUE(has("        /CD103ANDROID64Delphi 10.3 for Android 64-bits"));
    EXPECT_TRUE(has("        /CD104ANDROID64Delphi 10.4 for Android 64-bits"));
    EXPECT_TRUE(has("        /CD103OSX      Delphi 10.3 for OSX 32-bits"));
    EXPECT_TRUE(has("        /CDXE7IOSDEV   Delphi XE7 for iOS Device"));
    EXPECT_TRUE(has("        /CD12IOSSIM    Delphi 12 for iOS Simulator 64-bits"));
    EXPECT_TRUE(has("        /CD102ANDROID  Delphi 10.2 for Android"));
    EXPECT_TRUE(has("        /CD103ANDROID  Delphi 10.3 for Android 32-bits"));
    EXPECT_FALSE(has("        /CD104OSX      Delphi 10.4 for OSX 32-bits"));
    EXPECT_EQ(lines.back(), "        /CD13LINUX64   Delphi 13 for Linux64");
}

// Puts a project file before the switches, as on a command line.
std::vector<std::string> Args(std::initializer_list<const char*> switches) {
    std::vector<std::string> a{"Project.orp"};
    a.insert(a.end(), switches.begin(), switches.end());
    return a;
}

TEST(ConsoleSwitches, ValuesAndLetterCase) {
    // The switch letters are read in either case, but the value of /build keeps its own. The bare
    // word at the end raises no error.
    const TConsoleSwitches s = ParseConsoleSwitches(Args({"/a+", "/cd7", "/fr", "/build=Release", "/q", "other"}));
    EXPECT_EQ(s.FormMode, 2);
    EXPECT_TRUE(s.FormModeGiven);
    EXPECT_EQ(s.Compiler, TCompilerVersion::D7);
    EXPECT_TRUE(s.CompilerGiven);
    EXPECT_EQ(s.FilesParsed, 1);
    EXPECT_EQ(s.BuildConfig, "Release");
    EXPECT_TRUE(s.BuildConfigGiven);
    EXPECT_TRUE(s.Quiet);

    const TConsoleSwitches d = ParseConsoleSwitches(Args({}));
    EXPECT_EQ(d.Compiler, TCompilerVersion::D13Win64);
    // The Given flags are what tells a default from a choice: with /CD13W64 the Compiler would be
    // the same as here, but CompilerGiven would be true.
    EXPECT_FALSE(d.CompilerGiven || d.FormModeGiven || d.FilesParsedGiven || d.Quiet || d.BuildConfigGiven);
    EXPECT_EQ(d.FilesParsed, -1);
}

TEST(ConsoleSwitches, LaterValuesWin) {
    // An empty /BUILD= still counts as given, so an empty BuildConfig alone does not mean that the
    // switch was absent.
    const TConsoleSwitches s = ParseConsoleSwitches(Args({"/A+", "/A-", "/FA", "/FM", "/BUILD=", "/CD7", "/CBP"}));
    EXPECT_EQ(s.FormMode, 1);
    EXPECT_EQ(s.FilesParsed, 2);
    EXPECT_TRUE(s.FilesParsedGiven);
    EXPECT_EQ(s.BuildConfig, "");
    EXPECT_TRUE(s.BuildConfigGiven);
    EXPECT_EQ(s.Compiler, TCompilerVersion::BP7);
}

// Any argument beginning with /Q is quiet; /F with no letter, or a letter
// other than A, R or M, keeps the value it had, and neither is an error.
TEST(ConsoleSwitches, QuietAndFilesParsedForms) {
    for (const char* quiet : {"/Q", "/QUIET", "/Qx", "/q-", "/QQ"})
        EXPECT_TRUE(ParseConsoleSwitches(Args({quiet})).Quiet) << quiet;
    // A sets 0, R sets 1 and M sets 2, while -1 is the value before any choice. Only the first
    // letter after /F counts: "/frm" gives 1 and "/FAM" gives 0.
    const std::pair<std::vector<const char*>, std::int32_t> cases[] = {
        {{"/FX"}, -1}, {{"/F"}, -1}, {{"/FR", "/FX"}, 1}, {{"/FM", "/f"}, 2}, {{"/frm"}, 1}, {{"/FAM"}, 0},
    };
    for (const auto& [switches, value] : cases) {
        std::vector<std::string> a{"Project.orp"};
        a.insert(a.end(), switches.begin(), switches.end());
        const TConsoleSwitches s = ParseConsoleSwitches(a);
        EXPECT_EQ(s.FilesParsed, value) << switches.back();
        // The flag is set even where the value stays -1, so code that relies on it must still
        // expect -1.
        EXPECT_TRUE(s.FilesParsedGiven) << switches.back();
        EXPECT_TRUE(s.Ignored.empty()) << switches.back();
    }
}

// Only the third character of /A chooses: what follows it changes nothing.
TEST(ConsoleSwitches, TheFormSwitchReadsItsThirdCharacterOnly) {
    const std::pair<const char*, int> cases[] = {{"/A+x", 2}, {"/A--", 1}, {"/a-+", 1}, {"/A++", 2}};
    for (const auto& [arg, mode] : cases) {
        const TConsoleSwitches s = ParseConsoleSwitches(Args({arg}));
        EXPECT_EQ(s.FormMode, mode) << arg;
        EXPECT_TRUE(s.FormModeGiven) << arg;
    }
}

TEST(ConsoleSwitches, BadSwitchesNameThemselves) {
    // The message repeats the argument in the letter case it was typed in, except for /C, whose
    // code is dropped. After /PRIO= the whole value must be a number: G is no hexadecimal digit,
    // and 99999999999 does not fit in 32 bits and is refused rather than cut.
    const std::pair<const char*, const char*> cases[] = {
        {"/A", "Invalid switch /A"},       {"/A?", "Invalid switch /A?"},
        {"/PRIO=x", "Invalid switch /PRIO=x"}, {"/PRIO=", "Invalid switch /PRIO="},
        {"/prio=$G1", "Invalid switch /prio=$G1"}, {"/PRIO=99999999999", "Invalid switch /PRIO=99999999999"},
        {"/CD15", "Invalid switch /C"},   {"/C", "Invalid switch /C"},
        {"/cxe9", "Invalid switch /C"},   {"/A?-", "Invalid switch /A?-"},
    };
    for (const auto& [arg, message] : cases) {
        try {
            ParseConsoleSwitches(Args({arg}));
            ADD_FAILURE() << arg;
        } catch (const EOwnHandledError& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

// RecordPriority is a plain function with no state of its own, so the values go here, and the test
// clears them before it parses.
std::vector<std::int32_t> AppliedPriorities;
void RecordPriority(std::int32_t Value) { AppliedPriorities.push_back(Value); }

TEST(ConsoleSwitches, PriorityIsAppliedAtOnceInDecimalOrHex) {
    AppliedPriorities.clear();
    // The callback gets each value in the order of the arguments, while Priority keeps only the
    // last. The $ marks hexadecimal, and a negative number is accepted.
    const TConsoleSwitches s = ParseConsoleSwitches(Args({"/PRIO=64", "/PRIO=$4000", "/PRIO=-3"}), &RecordPriority);
    EXPECT_EQ(AppliedPriorities, (std::vector<std::int32_t>{64, 0x4000, -3}));
    EXPECT_EQ(s.Priority, -3);
}

}  // namespace
}  // namespace orl

namespace orl {
namespace {

// In a child process, so that the test program keeps its own priority.
int NiceAfter(std::int32_t Value) {
    const pid_t pid = fork();
    if (pid == 0) {
        SetProcessPriority(Value);
        // getpriority can return -1 as a true nice value, so only errno, cleared beforehand, tells
        // a failure.
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, 0);
        // An exit status holds 0 to 255, so the nice values from -20 to 19 travel as 80 to 119,
        // and 255 is left for a failure, which the caller sees as 155. _exit leaves without
        // running the exit handlers or flushing the buffers the child copied from the test
        // program.
        _exit(errno != 0 ? 255 : nice + 100);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child that did not exit normally gives 999, which equals no nice value.
    return WIFEXITED(status) ? WEXITSTATUS(status) - 100 : 999;
}

TEST(ConsoleSwitches, PriorityClassesLowerTheProcessPriority) {
    const int start = getpriority(PRIO_PROCESS, 0);
    // 19 is the highest nice value, so it can be reached from any start.
    EXPECT_EQ(NiceAfter(0x40), 19);                      // idle
    // Lowering needs no privileges.
    if (start <= 10) {
        // From a start above 10 this would raise the priority, which an ordinary process may not
        // do, hence the condition; the check for 12 has the same limit.
        EXPECT_EQ(NiceAfter(0x4000), 10);  // below normal
    }
    if (start <= 12) {
        EXPECT_EQ(NiceAfter(12), 12);  // a nice value itself
    }
    // The child inherits the priority of the test program, so a value that is not applied leaves
    // it at start.
    EXPECT_EQ(NiceAfter(12345), start);                  // no class, no nice value: unchanged
}

}  // namespace
}  // namespace orl
