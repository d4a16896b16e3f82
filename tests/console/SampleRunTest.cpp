// The console program on the shipped sample project, end to end.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "foundation/Virelan.FileUtils.h"
#include "tests/GoldenFile.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

const std::string kSample = kSampleDir + "/SampleApp.orp";

// The status report with what changes from run to run and machine to
// machine (figures, version, folders) replaced by markers.
std::string Normalised(std::string Text, const TConsoleHome& Home) {
    for (const auto& [from, to] : {std::pair{Home.Root, std::string("<home>")}, {kSampleDir, std::string("<sample>")}})
        for (size_t p; (p = Text.find(from)) != std::string::npos;) Text.replace(p, from.size(), to);
    Text = std::regex_replace(Text, std::regex("version [0-9.]+"), "version <version>");
    Text = std::regex_replace(Text, std::regex("[0-9]+ lines in [0-9.]+ seconds  \\([0-9]+ lines/sec\\)"),
                              "<lines> lines in <time> seconds  (<speed> lines/sec)");
    Text = std::regex_replace(Text, std::regex("[0-9]+ documents in"), "<documents> documents in");
    Text = std::regex_replace(Text, std::regex("documents in [0-9a-z ]*?(?= \\(|\\.)"), "documents in <time>");
    Text = std::regex_replace(Text, std::regex("\\([0-9.]+ secs/document\\)"), "(<secs> secs/document)");
    return Text;
}

void ExpectGolden(const std::string& Actual, const std::string& GoldenName) {
    const std::string path = std::string(ORTOLANE_FIXTURES_DIR) + "/console/" + GoldenName;
    EXPECT_TRUE(testing_golden::MatchesGoldenFile(path, Actual));
}

class SampleRunTest : public ::testing::Test {
protected:
    std::string OutputDir() const { return Home.OutputRoot() + "/SampleApp"; }
    TConsoleHome Home;
};

TEST_F(SampleRunTest, RunsTheProjectAndReportsTrueFigures) {
    const TProgramResult r = Home.Run({kSample});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    const std::vector<std::string> head{"", "Loading ORL project: " + kSample, "Analyzing: SampleApp.dpr", "",
                                        "Loading SampleApp.dpr", "Loading Sample.inc", "Loading SampleApp.dpr",
                                        "Loading Shapes.pas", "Loading Sample.inc", "Loading Shapes.pas",
                                        "Loading Geometry.pas", "Parsing unit interface: Geometry",
                                        "Parsing unit interface: Shapes", "Loading Utils.pas", "Loading Extra.pas",
                                        "Parsing unit interface: Extra", "Parsing unit implementation: Extra",
                                        "Parsing unit interface: Utils", "Parsing unit implementation: Utils",
                                        "Parsing unit implementation: Shapes", "Parsing unit implementation: Geometry",
                                        "Loading MainForm.pas", "Parsing unit interface: MainForm",
                                        "Parsing unit implementation: MainForm", "Parsing form file: MainForm.dfm",
                                        "Loading AboutBox.pas", "Parsing unit interface: AboutBox",
                                        "Parsing unit implementation: AboutBox", "Parsing form file: AboutBox.dfm",
                                        "Parsing main module: SampleApp"};
    ASSERT_GT(r.Lines.size(), head.size() + 1);
    EXPECT_EQ(r.Lines[0].rfind("Ortolane (64-bits) version ", 0), 0u);
    for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(r.Lines[i + 1], head[i]) << "line " << i + 1;
    // The rest: the writer's captions, then the speed lines and the folder.
    const size_t n = r.Lines.size();
    ASSERT_GE(n, head.size() + 4);
    // The true line count: every line of the sources read, include files once per inclusion.
    EXPECT_TRUE(std::regex_match(r.Lines[n - 3],
                                 std::regex("Parse speed: " + std::to_string(kSampleLines) +
                                            " lines in [0-9]+\\.[0-9]+ seconds  \\([0-9]+ lines/sec\\)")))
        << r.Lines[n - 3];
    EXPECT_TRUE(std::regex_match(
        r.Lines[n - 2], std::regex("Build speed: [0-9]+ documents in [0-9a-z ]+( \\([0-9]+\\.[0-9]{3} secs/document\\)|\\.)")))
        << r.Lines[n - 2];
    EXPECT_EQ(r.Lines[n - 1], "Output in " + OutputDir());

    const std::string status = ReadFileBytes(OutputDir() + "/_Status.txt");
    EXPECT_NE(status.find("Parse speed:              " + std::to_string(kSampleLines) + " lines in "),
              std::string::npos);
    ExpectGolden(Normalised(status, Home), "SampleApp_Status.txt");
    // The XML export is not kept unless asked for.
    EXPECT_FALSE(fs::exists(OutputDir() + "/SampleApp.xml"));

    // The documents: the primary ones and one per documented element, as many
    // as the build speed line says.
    for (const char* primary : {"Home.htm", "Overview.htm", "Settings.htm", "ModuleIndex.htm", "ClassIndex.htm",
                                "SubprogIndex.htm", "IdentifierIndex.htm"})
        EXPECT_TRUE(fs::exists(OutputDir() + "/" + primary)) << primary;
    int documents = 0;
    for (const auto& entry : fs::directory_iterator(OutputDir()))
        if (entry.path().extension() == ".htm") ++documents;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.Lines[n - 2], m, std::regex("Build speed: ([0-9]+) documents")));
    EXPECT_EQ(std::stoi(m[1]), documents);
    EXPECT_GT(documents, 20);
    const std::string home = ReadFileBytes(OutputDir() + "/Home.htm");
    EXPECT_NE(home.find("SampleApp"), std::string::npos);
}

// Operators and punctuation of the listings carry their class, so that a
// style sheet can give them a look: none stands bare after a token's span
// or link.
TEST_F(SampleRunTest, ListingsMarkOperatorsAndPunctuation) {
    const TProgramResult r = Home.Run({kSample, "/Q"});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    int marked = 0;
    const std::regex bare(R"((</span>|</a>)[;:=()\[\],.+\-*^@]+)");
    for (const auto& entry : fs::directory_iterator(OutputDir())) {
        if (entry.path().extension() != ".htm") continue;
        const std::string page = ReadFileBytes(entry.path().string());
        // Listings only: the trees are <pre> blocks of their own markup.
        for (std::size_t at = page.find("<pre class=\"Code"); at != std::string::npos;
             at = page.find("<pre class=\"Code", at + 1)) {
            const std::string listing = page.substr(at, page.find("</pre>", at) - at);
            for (const char* op : {"<span class=\"Uh\">:=</span>", "<span class=\"Uh\">;</span>"})
                for (std::size_t k = listing.find(op); k != std::string::npos; k = listing.find(op, k + 1)) ++marked;
            std::smatch m;
            EXPECT_FALSE(std::regex_search(listing, m, bare)) << entry.path() << ": " << m.str();
        }
    }
    EXPECT_GT(marked, 100);
}

TEST_F(SampleRunTest, QuietRunPrintsNothingAndCountsTheSame) {
    const TProgramResult r = Home.Run({kSample, "/Q"});
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Output, "");
    EXPECT_NE(ReadFileBytes(OutputDir() + "/_Status.txt").find("Parse speed:              " + std::to_string(kSampleLines) +
                                                                    " lines in "),
              std::string::npos);
}

// The figures of the speed lines take the decimal separator of the user's
// locale: a German one of the test's own making writes commas.
TEST_F(SampleRunTest, SpeedFiguresTakeTheLocalesDecimalSeparator) {
    const std::string locales = Home.Root + "/locales";
    fs::create_directories(locales);
    int made = -1;
    ExecuteAndWait("/usr/bin/localedef", "", {"-i", "de_DE", "-f", "UTF-8", locales + "/de_DE.UTF-8"}, "", made);
    if (made != 0 || !fs::exists(locales + "/de_DE.UTF-8")) GTEST_SKIP() << "localedef cannot make de_DE.UTF-8";
    setenv("LOCPATH", locales.c_str(), 1);
    setenv("LC_NUMERIC", "de_DE.UTF-8", 1);
    // The C library keeps the folders of LOCPATH it read for a locale
    // without freeing them: no leak of the program's, not to be reported.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanBefore = asan ? asan : "";
    setenv("ASAN_OPTIONS", (asanBefore + (asanBefore.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
    const TProgramResult r = Home.Run({kSample});
    if (asan)
        setenv("ASAN_OPTIONS", asanBefore.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
    unsetenv("LC_NUMERIC");
    unsetenv("LOCPATH");
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    const size_t n = r.Lines.size();
    ASSERT_GE(n, 3u);
    EXPECT_TRUE(std::regex_match(r.Lines[n - 3], std::regex("Parse speed: [0-9]+ lines in [0-9]+,[0-9]{2} seconds "
                                                            "( \\([0-9]+ lines/sec\\))?")))
        << r.Lines[n - 3];
    EXPECT_TRUE(std::regex_match(r.Lines[n - 2],
                                 std::regex("Build speed: [0-9]+ documents in [0-9a-z ]+ \\([0-9]+,[0-9]{3} secs/document\\)")))
        << r.Lines[n - 2];
}

TEST_F(SampleRunTest, MissingMainFileLeavesTheLastOutput) {
    ASSERT_EQ(Home.Run({kSample, "/Q"}).ExitCode, 0);
    const std::string marker = OutputDir() + "/Earlier.htm";
    WriteText(marker, "earlier run");
    const std::string project = Home.Root + "/SampleApp.orp";
    WriteText(project, "[Project]\nPath=" + kSampleDir + "/Missing.dpr\n");
    const TProgramResult r = Home.Run({project});
    EXPECT_EQ(r.ExitCode, 99);
    EXPECT_EQ(r.Lines.back(), "Cannot find " + kSampleDir + "/Missing.dpr");
    EXPECT_TRUE(fs::exists(marker));
    EXPECT_TRUE(fs::exists(OutputDir() + "/_Status.txt"));
    // Quiet: the message alone.
    const TProgramResult q = Home.Run({project, "/Q"});
    EXPECT_EQ(q.Output, "Cannot find " + kSampleDir + "/Missing.dpr\n");
}

TEST_F(SampleRunTest, AMissingProjectFileIsNamed) {
    const TProgramResult r = Home.Run({Home.Root + "/Nowhere.ORP", "/Q"});
    EXPECT_EQ(r.ExitCode, 99);
    EXPECT_EQ(r.Output, "Cannot find " + Home.Root + "/Nowhere.ORP\n");
}

// A syntax error is one of the program's handled errors: its message names
// file and row and the exit code is that of every handled error.
TEST_F(SampleRunTest, ASyntaxErrorInASourceOrFormFileIsAHandledError) {
    struct TCase {
        const char* File;  // the file that is broken
        std::string Text;
        const char* MessageStart;
    };
    const std::string form = "unit Dlg;\ninterface\nuses Forms;\ntype\n  TDlg = class(TForm)\n  end;\n"
                             "implementation\n{$R *.dfm}\nend.\n";
    const TCase cases[] = {
        {"Broken.dpr", "program Broken;\nbegin\n  if then := ;\nend.\n", "Syntax error type #"},
        {"Dlg.dfm", "object Dlg: TDlg\n  Columns = <\n    foo\nend\n", "DFM Syntax error #"},
    };
    for (const TCase& c : cases) {
        const std::string dir = Home.Root + "/src/" + c.File + ".d";
        WriteText(dir + "/Broken.dpr", "program Broken;\nuses Dlg;\nbegin\nend.\n");
        WriteText(dir + "/Dlg.pas", form);
        WriteText(dir + "/Dlg.dfm", "object Dlg: TDlg\n  Caption = 'x'\nend\n");
        WriteText(dir + "/" + c.File, c.Text);
        const TProgramResult r = Home.Run({dir + "/Broken.dpr", "/Q", "/A+", "/FA"});
        EXPECT_EQ(r.ExitCode, 99) << c.File;
        EXPECT_EQ(r.Output.rfind(c.MessageStart, 0), 0u) << r.Output;
        EXPECT_NE(r.Output.find(std::string(c.File) + " row 3"), std::string::npos) << r.Output;
    }
}

TEST_F(SampleRunTest, ASourceFileIsDocumentedWithTheTemplateOptions) {
    WriteText(Home.Settings(), "[Parser]\nCompiler=96\nFilesParsed=2\n");
    const TProgramResult r = Home.Run({kSampleDir + "/Geometry.pas"});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_EQ(r.Lines[2], "Analyzing: " + kSampleDir + "/Geometry.pas");
    EXPECT_EQ(r.Lines[3], "Compiler: Delphi 11 (Win32)");
    EXPECT_EQ(r.Lines[4], "Files parsed: Only main file");
    EXPECT_EQ(r.Lines.back(), "Output in " + Home.OutputRoot() + "/Geometry");
    const std::string status = ReadFileBytes(Home.OutputRoot() + "/Geometry/_Status.txt");
    EXPECT_NE(status.find("Source path:              " + kSampleDir + "/Geometry.pas"), std::string::npos);
    // The settings file is read, never written.
    EXPECT_EQ(ReadFileBytes(Home.Settings()), "[Parser]\nCompiler=96\nFilesParsed=2\n");
}

}  // namespace
}  // namespace orl::test

namespace orl::test {
namespace {

TEST(SampleSiteInBrowser, HomePageOfTheRunCommandsSiteRenders) {
    std::string browser;
    for (const char* candidate : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
        if (fs::exists(candidate)) browser = candidate;
    if (browser.empty()) GTEST_SKIP() << "Chromium is not installed (scripts/deps.sh installs it)";
    TConsoleHome home;
    ASSERT_EQ(home.Run({kSample, "/Q"}).ExitCode, 0);
    const std::string page = home.OutputRoot() + "/SampleApp/Home.htm";
    const std::string dom = home.Root + "/home.dom";
    int code = -1;
    ExecuteAndWait(browser, home.Root,
                   {"--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
                    "--disable-component-update", "--disable-sync", "--no-first-run",
                    "--user-data-dir=" + home.Root + "/browser-profile", "--dump-dom", "file://" + page},
                   dom, code);
    ASSERT_EQ(code, 0) << ReadFileBytes(dom).substr(0, 2000);
    const std::string text = ReadFileBytes(dom);
    EXPECT_NE(text.find("<h1>"), std::string::npos) << text.substr(0, 2000);
    EXPECT_NE(text.find("SampleApp"), std::string::npos);
}

// Two runs of one project give the same documents byte for byte: ids, links
// and listings do not depend on the order in which the threads made them.
TEST_F(SampleRunTest, TwoRunsGiveTheSameDocuments) {
    TConsoleHome other;
    ASSERT_EQ(Home.Run({kSample, "/Q"}).ExitCode, 0);
    ASSERT_EQ(other.Run({kSample, "/Q"}).ExitCode, 0);
    const std::string second = other.OutputRoot() + "/SampleApp";
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(OutputDir())) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".htm") continue;
        ++compared;
        // The settings page names the output folder and the run's time.
        const auto masked = [](std::string text, const std::string& root) {
            for (size_t at = text.find(root); at != std::string::npos; at = text.find(root, at))
                text.replace(at, root.size(), "<home>");
            return std::regex_replace(text, std::regex(R"(\d\d/\d\d/\d\d( \d\d:\d\d:\d\d)?)"), "<date>");
        };
        EXPECT_EQ(masked(ReadFileBytes(entry.path().string()), Home.Root),
                  masked(ReadFileBytes(second + "/" + name), other.Root))
            << name;
    }
    EXPECT_GT(compared, 30);
}

// The files of the documents are made ahead of them, some as the export
// gives out ids: the site holds a page for each document made and no other,
// nor an empty one.
TEST_F(SampleRunTest, TheSiteHoldsAPageForEachDocumentMadeAndNoOther) {
    const TProgramResult r = Home.Run({kSample});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.Output, m, std::regex("Build speed: ([0-9]+) documents"))) << r.Output;
    int pages = 0;
    for (const auto& entry : fs::directory_iterator(OutputDir())) {
        if (entry.path().extension() != ".htm") continue;
        ++pages;
        EXPECT_GT(fs::file_size(entry.path()), 0u) << entry.path().filename();
    }
    EXPECT_EQ(pages, std::stoi(m[1].str()));
}

}  // namespace
}  // namespace orl::test
