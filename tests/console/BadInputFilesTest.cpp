// Files a run meets that are not what their names promise: a pipe or a
// device named like a unit, an include file or the main file, include files
// that are missing or include themselves, and units with nothing in them.
// Each gets a clear answer naming the file; none makes the run wait.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <set>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"
#include "tests/console/SocketFile.h"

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
// never ends: both are refused by name, whichever file they stand for, and
// so is a socket (which was said to be "No such device or address", as if
// nothing were there).
TEST_F(BadInputFilesTest, FilesThatAreNotRegularFilesAreRefusedByName) {
    struct TCase {
        const char* Name;
        const char* Special;  // the file that is not a regular file
        char Kind;            // 'p' a pipe, 's' a socket, 'z' a link to /dev/zero
    };
    const TCase cases[] = {
        {"PipeUnit", "Used.pas", 'p'},   {"PipeInclude", "Defs.inc", 'p'},   {"PipeMain", "Main.dpr", 'p'},
        {"ZeroUnit", "Used.pas", 'z'},   {"ZeroInclude", "Defs.inc", 'z'},   {"ZeroMain", "Main.dpr", 'z'},
        {"SocketUnit", "Used.pas", 's'}, {"SocketInclude", "Defs.inc", 's'}, {"SocketMain", "Main.dpr", 's'},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string dir = Src() + "/" + c.Name;
        WriteText(dir + "/Main.dpr", "program Main;\nuses Used;\nbegin\nend.\n");
        WriteText(dir + "/Used.pas", "unit Used;\ninterface\n{$I Defs.inc}\nimplementation\nend.\n");
        WriteText(dir + "/Defs.inc", "const C = 1;\n");
        const std::string special = dir + "/" + c.Special;
        fs::remove(special);
        if (c.Kind == 'p') {
            ASSERT_EQ(mkfifo(special.c_str(), 0644), 0);
        } else if (c.Kind == 's') {
            ASSERT_TRUE(MakeSocketFile(special)) << special;
        } else {
            fs::create_symlink("/dev/zero", special);
        }
        const TProgramResult r = Home.Run({dir + "/Main.dpr", "/Q"}, {}, kTimeLimitMs);
        EXPECT_NE(r.ExitCode, 0) << r.Output;
        EXPECT_NE(r.ExitCode, 128 + 9) << "killed after waiting";
        EXPECT_TRUE(Contains(r.Output, special)) << r.Output;
        EXPECT_TRUE(Contains(r.Output, "not a regular file")) << r.Output;
    }
}

// A device named as it is, not through a link of the sources' own: an
// include directive's name without extension is no missing "zero.pas", and
// every way of naming it gets the one answer a device gets.
TEST_F(BadInputFilesTest, ADeviceIsRefusedAsSuchHoweverItIsNamed) {
    const struct {
        const char* Name;
        const char* Main;     // the main file's text
        const char* Special;  // the path the answer names
    } cases[] = {
        {"IncludeZero", "program Main;\n{$I /dev/zero}\nbegin\nend.\n", "/dev/zero"},
        {"IncludeNull", "program Main;\n{$I /dev/null}\nbegin\nend.\n", "/dev/null"},
        {"IncludeLinkWithoutExtension", "program Main;\n{$I Zero}\nbegin\nend.\n", "/Zero"},
        {"UsesIn", "program Main;\nuses Z in '/dev/zero';\nbegin\nend.\n", "/dev/zero"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string dir = Src() + "/" + c.Name;
        WriteText(dir + "/Main.dpr", c.Main);
        fs::create_symlink("/dev/zero", dir + "/Zero");
        const TProgramResult r = Home.Run({dir + "/Main.dpr", "/Q"}, {}, kTimeLimitMs);
        EXPECT_NE(r.ExitCode, 0) << r.Output;
        EXPECT_NE(r.ExitCode, 128 + 9) << "killed after waiting";
        EXPECT_TRUE(Contains(r.Output, c.Special)) << r.Output;
        EXPECT_TRUE(Contains(r.Output, "It is not a regular file.")) << r.Output;
        EXPECT_FALSE(Contains(r.Output, "not found")) << r.Output;
    }
}

// The IDE's option file beside the main file (".dproj" for the newer
// targets, ".dof" for the older), there and not to be opened or not to be
// read (no XML), is named among the warnings with the reason: the run goes
// on with the project's own settings, and says why they are not the option
// file's.
TEST_F(BadInputFilesTest, AnOptionFileThatCannotBeOpenedIsWarnedAbout) {
    const struct {
        const char* Name;
        const char* Target;
        const char* File;
        char Kind;  // 'p' a pipe, 'l' a link that leads round in a loop, 'd' a folder, 't' the text
                    // below, 'h' that text made a sparse file of 3 GiB, more than a run reads
        const char* Text;
        const char* Said;  // the warning after "Option file passed over: ", the file's path for %
    } cases[] = {{"PipeDproj", "/CD12W64", "Main.dproj", 'p', "", "Cannot open file \"%\". It is not a regular file."},
                 {"LoopDof", "/CD7", "Main.dof", 'l', "", "Cannot open file \"%\". Too many levels of symbolic links"},
                 {"FolderDproj", "/CD12W64", "Main.dproj", 'd', "", "Cannot open file \"%\". Is a directory"},
                 {"TextDproj", "/CD12W64", "Main.dproj", 't', "[Directories]\nSearchPath=Lib\n",
                  "Cannot read project file \"%\": Start tag expected, '<' not found (line 1)"},
                 {"CutDproj", "/CD11W32", "Main.dproj", 't', "<Project>\n  <PropertyGroup>\n    <DCC_Define>DEBUG",
                  "Cannot read project file \"%\": "},
                 {"HugeDproj", "/CD12W64", "Main.dproj", 'h', "<Project>\n",
                  "Cannot read file \"%\". File too large: 3221225472 bytes, 2147483647 at most"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string dir = Src() + "/" + c.Name;
        WriteText(dir + "/Main.dpr", "program Main;\nbegin\nend.\n");
        const std::string file = dir + "/" + c.File;
        if (c.Kind == 'p')
            ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
        else if (c.Kind == 'l')
            fs::create_symlink(file, file);
        else if (c.Kind == 'd')
            fs::create_directories(file);
        else
            WriteText(file, c.Text);
        if (c.Kind == 'h') fs::resize_file(file, 3ull << 30);
        const TProgramResult r = Home.Run({dir + "/Main.dpr", c.Target}, {}, kTimeLimitMs);
        EXPECT_EQ(r.ExitCode, 0) << r.Output;
        std::string said = c.Said;
        said.replace(said.find('%'), 1, file);
        const std::string warning = "Option file passed over: " + said;
        EXPECT_TRUE(Contains(r.Output, "\nWarning: " + warning)) << r.Output;
        EXPECT_TRUE(Contains(ReadFileBytes(Home.OutputRoot() + "/Main/_Status.txt"), warning));
    }
}

// A missing include file and a file that includes itself are warnings: the
// run goes on, the console names each with the file and line of its
// directive, and so does the status report. An empty used unit is no error.
TEST_F(BadInputFilesTest, PassedOverFilesAreWarnedAboutAndTheRunGoesOn) {
    const std::string dir = Src() + "/warned";
    WriteText(dir + "/Main.dpr", "program Main;\nuses Used, Empty;\n{$I Self.inc}\nbegin\nend.\n");
    WriteText(dir + "/Used.pas", "unit Used;\ninterface\n{$I nothere.inc}\nimplementation\nend.\n");
    WriteText(dir + "/Empty.pas", "");
    WriteText(dir + "/Self.inc", "const A = 1;\n{$I Self.inc}\n");
    const TProgramResult r = Home.Run({dir + "/Main.dpr"}, {}, kTimeLimitMs);
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    const std::string missing = "Include file not found: nothere.inc (line 3 of " + dir + "/Used.pas)";
    const std::string self = "Include file includes itself, nothing inserted: Self.inc (line 2 of " + dir + "/Self.inc)";
    EXPECT_TRUE(Contains(r.Output, "\nWarning: " + missing + "\n")) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "\nWarning: " + self + "\n")) << r.Output;
    const std::string status = ReadFileBytes(Home.OutputRoot() + "/Main/_Status.txt");
    EXPECT_TRUE(Contains(status, "\r\nWarnings:                 " + self + "\r\n" + std::string(26, ' ') + missing +
                                     "\r\n\r\n"))
        << status;
    // Quiet: nothing printed, the report still names them.
    const TProgramResult q = Home.Run({dir + "/Main.dpr", "/Q"}, {}, kTimeLimitMs);
    EXPECT_EQ(q.Output, "");
    EXPECT_TRUE(Contains(ReadFileBytes(Home.OutputRoot() + "/Main/_Status.txt"), missing));
}

// A stray end that closes a routine early leaves its tail at section level
// of the unit: the run warns of it by file and line, on the console and in
// the status report, and no initialization page or index row comes of the
// tail's begin ... end. The unit's own begin ... end. is its initialization.
TEST_F(BadInputFilesTest, StatementsOutsideRoutinesAreWarnedAndMakeNoInitialization) {
    struct TCase {
        const char* Name;
        const char* Body;  // the implementation of Stray after its routine's heading
        bool Warned;       // at line 10, the first statement after the stray end
        bool Initialization;
    };
    const TCase cases[] = {
        {"StrayEnd", "var X: Integer;\nbegin\n  X := 1;\n  end;\n  if X = 1 then begin\n    X := 2;\n  end;\nend;\nend.\n",
         true, false},
        {"OwnInitialization", "var X: Integer;\nbegin\n  X := 1;\nend;\n\nbegin\n  A;\nend.\n", false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string dir = Src() + "/" + c.Name;
        WriteText(dir + "/P.dpr", "program P;\nuses Stray;\nbegin\nend.\n");
        WriteText(dir + "/Stray.pas", std::string("unit Stray;\ninterface\nprocedure A;\nimplementation\nprocedure A;\n") +
                                          c.Body);
        const TProgramResult r = Home.Run({dir + "/P.dpr"}, {}, kTimeLimitMs);
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        const std::string warning = dir + "/Stray.pas(10): statements outside any routine";
        EXPECT_EQ(Contains(r.Output, "\nWarning: " + warning + "\n"), c.Warned) << r.Output;
        const std::string site = Home.OutputRoot() + "/P/";
        EXPECT_EQ(Contains(ReadFileBytes(site + "_Status.txt"), "Warnings:                 " + warning + "\r\n"),
                  c.Warned);
        for (const char* page : {"Home.htm", "SubprogIndex.htm"})
            EXPECT_EQ(Contains(ReadFileBytes(site + page), "Stray.<wbr>initialization</a>"), c.Initialization) << page;
        EXPECT_TRUE(Contains(ReadFileBytes(site + "SubprogIndex.htm"), ">A</a><td>Procedure"));
    }
}

// Text of a damaged form file reaches the console as text: the escape
// sequences of its caption (retitle the window, clear the screen) are shown,
// not obeyed.
TEST_F(BadInputFilesTest, ControlCharactersOfSourcesAreShownEscaped) {
    const std::string dir = Src() + "/hostile";
    WriteText(dir + "/P.dpr", "program P;\nuses Dlg;\n{$I gone\x1B[2J.inc}\nbegin\nend.\n");
    WriteText(dir + "/Dlg.pas", "unit Dlg;\ninterface\nuses Forms;\ntype\n  TDlg = class(TForm)\n  end;\n"
                                "implementation\n{$R *.dfm}\nend.\n");
    WriteText(dir + "/Dlg.dfm", "object Dlg: TDlg\n  Caption = 'x\x1B]0;pwned\x07\x1B[2J'\n  Columns = <\n foo\nend\n");
    const TProgramResult r = Home.Run({dir + "/P.dpr", "/A+", "/Z\x1B[31m"}, {}, kTimeLimitMs);
    EXPECT_EQ(r.ExitCode, 99) << r.Output;
    for (const char c : r.Output)
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << static_cast<int>(c) << " in " << r.Output;
    EXPECT_TRUE(Contains(r.Output, "Caption = 'x\\x1B]0;pwned\\x07\\x1B[2J'")) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "Include file not found: gone\\x1B[2J.inc")) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "Ignored: /Z\\x1B[31m (not a switch)")) << r.Output;
}

// A unit whose heading names another unit than its file is one the compiler
// refuses: the run warns of it by file and line, documents it all the same,
// and its declarations in the XML export belong to its module, whose id is
// one the export gives. Headings that differ from the file name in letter
// case only are the file's own, and so is the name a uses clause gives
// with the file's path.
TEST_F(BadInputFilesTest, UnitHeadingNotNamingItsFileIsWarnedAndExportedUnderItsModule) {
    const std::string dir = Src() + "/heading";
    WriteText(dir + "/Main.dpr",
              "program Main;\nuses\n  FxName, FxCase, Fx.Core, Fx.Compiler, FxIn in 'FxOther.pas';\nbegin\n"
              "  TFxVersions.Create.Show;\n  TFxCase.Create.Show;\n  TFxCore.Create.Show;\n"
              "  TFxCompiler.Create.Show;\n  TFxIn.Create.Show;\nend.\n");
    const auto unitText = [](const std::string& Heading, const std::string& Class) {
        return "{ Versions of the compilers. }\nunit " + Heading + ";\n\ninterface\n\ntype\n  " + Class +
               " = class\n  public\n    procedure Show;\n  end;\n\nimplementation\n\nprocedure " + Class +
               ".Show;\nbegin\nend;\n\ninitialization\n  " + Class + ".Create.Free;\nend.\n";
    };
    const struct {
        const char* File;
        const char* Heading;
        const char* Class;
        bool Warned;
    } cases[] = {
        {"FxName.pas", "FxNameVersions", "TFxVersions", true},
        {"FxCase.pas", "FXCASE", "TFxCase", false},
        {"Fx.Core.pas", "Fx.Core", "TFxCore", false},
        {"Fx.Compiler.pas", "Fx.CompilerVersions", "TFxCompiler", true},
        {"FxOther.pas", "FxIn", "TFxIn", false},  // named by the uses clause that gives its file
    };
    for (const auto& c : cases) WriteText(dir + "/" + c.File, unitText(c.Heading, c.Class));
    WriteText(Home.Root + "/Run.orp", "[General]\nOutputRootDir=" + Home.Root + "/Out\nKeepXML=1\n[Project]\nPath=" +
                                          dir + "/Main.dpr\n");
    const TProgramResult r = Home.Run({Home.Root + "/Run.orp"}, {}, kTimeLimitMs);
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    const std::string site = Home.Root + "/Out/Run/";
    const std::string status = ReadFileBytes(site + "_Status.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const std::string warning = dir + "/" + c.File + "(2): unit name " + c.Heading + " does not match the file name";
        EXPECT_EQ(Contains(r.Output, "\nWarning: " + warning + "\n"), c.Warned) << r.Output;
        EXPECT_EQ(Contains(status, warning + "\r\n"), c.Warned) << status;
    }
    const std::string xml = ReadFileBytes(site + "Run.xml");
    ASSERT_FALSE(xml.empty());
    std::set<std::string> modules;
    const std::regex module(R"re(<Item kind="Module" id="([0-9A-F]+)")re");
    for (std::sregex_iterator it(xml.begin(), xml.end(), module), end; it != end; ++it) modules.insert((*it)[1]);
    int modids = 0;
    const std::regex modid(R"re(modid="([^"]*)")re");
    for (std::sregex_iterator it(xml.begin(), xml.end(), modid), end; it != end; ++it, ++modids)
        EXPECT_EQ(modules.count((*it)[1]), 1u) << "modid=\"" << (*it)[1] << "\" names no module";
    EXPECT_GT(modids, static_cast<int>(modules.size()));
    // The class of the mismatched unit belongs to the module of its heading.
    const std::smatch unitItem = [&] {
        std::smatch m;
        std::regex_search(xml, m, std::regex(R"re(<Item kind="Module" id="([0-9A-F]+)"[^>]*>\s*<Name>FxNameVersions</Name>)re"));
        return m;
    }();
    ASSERT_FALSE(unitItem.empty()) << xml;
    std::smatch classItem;
    ASSERT_TRUE(std::regex_search(xml, classItem, std::regex(R"re(modid="([0-9A-F]+)"[^>]*>\s*<Name>TFxVersions</Name>)re")))
        << xml;
    EXPECT_EQ(classItem[1], unitItem[1]);
}

// A project file whose output root is one huge line (some 40 MB of
// folders) is answered at once, with the start of the line and its length:
// no path the system takes is that long.
TEST_F(BadInputFilesTest, AnOutputRootOfAHugeLineIsRefusedAtOnce) {
    std::string root = Home.Root + "/";
    for (int i = 0; i < 20'000'000; ++i) root += "a/";
    WriteText(Home.Root + "/Run.orp", "[General]\nOutputRootDir=" + root + "\n\n[Project]\nPath=" + kSampleDir +
                                          "/SampleApp.dpr\nSearchDirs=" + kSampleDir + "/Lib\n");
    const TProgramResult r = Home.Run({Home.Root + "/Run.orp", "/Q"}, {}, kTimeLimitMs);
    EXPECT_EQ(r.ExitCode, 99) << r.Output.substr(0, 1000);
    EXPECT_TRUE(r.Output.starts_with("The output root " + root.substr(0, 120) + "... (" +
                                     std::to_string(root.size()) + " bytes) is longer than any path the system takes"))
        << r.Output.substr(0, 1000);
    EXPECT_LT(r.Output.size(), 1000u);
    EXPECT_FALSE(fs::exists(Home.Root + "/a"));
}

}  // namespace
}  // namespace orl::test
