// Values of a project file are data wherever they go: one that holds a NUL
// is refused naming its key and the file (a system call would read it as
// cut there), and one that the templates would read as XPath code (a quote
// that ends the string literal a tag stands in) is refused naming its key,
// before anything is made.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

constexpr long long kTimeLimitMs = 60000;

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

class ProjectValuesAsDataTest : public ::testing::Test {
public:
    ProjectValuesAsDataTest() { WriteText(Home.Root + "/src/P.dpr", "program P;\nbegin\nend.\n"); }
    std::string Project() const { return Home.Root + "/src/P.orp"; }
    std::string Out() const { return Home.Root + "/out"; }
    // General holds the [General] keys (the output root is Out() unless
    // they give one), ProjectKeys the [Project] keys.
    TProgramResult RunWith(const std::string& General, const std::string& ProjectKeys = "Path=P.dpr\n") {
        const std::string root = General.find("OutputRootDir=") == std::string::npos ? "OutputRootDir=" + Out() + "\n" : "";
        WriteText(Project(), "[General]\n" + root + General + "[Project]\n" + ProjectKeys);
        return Home.Run({Project(), "/Q"}, {}, kTimeLimitMs);
    }
    TConsoleHome Home;
};

TEST_F(ProjectValuesAsDataTest, AValueHoldingANulIsRefusedNamingItsKeyAndTheFile) {
    const struct {
        std::string General;
        std::string ProjectKeys;
        std::string Shown;  // the key and value as the message shows them
    } cases[] = {
        {"OutputRootDir=" + Home.Root + "/ou\0t\n"s, "Path=P.dpr\n", "OutputRootDir=" + Home.Root + "/ou\\x00t"},
        {"FileExtension=h\0tm\n"s, "Path=P.dpr\n", "FileExtension=h\\x00tm"},
        {"Description=a\0b\n"s, "Path=P.dpr\n", "Description=a\\x00b"},
        {"TemplatesDir=" + Home.Root + "/T\0x\n"s, "Path=P.dpr\n", "TemplatesDir=" + Home.Root + "/T\\x00x"},
        {"", "Path=P.dpr\0.x\n"s, "Path=P.dpr\\x00.x"},
        {"", "Path=P.dpr\nSearchDirs=" + Home.Root + "/s\0rc\n"s, "SearchDirs=" + Home.Root + "/s\\x00rc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shown);
        const TProgramResult r = RunWith(c.General, c.ProjectKeys);
        EXPECT_EQ(r.ExitCode, 99) << r.Output;
        EXPECT_TRUE(Contains(r.Output, "The setting " + c.Shown + " in section [")) << r.Output;
        EXPECT_TRUE(Contains(r.Output, "of " + Project() + " holds a NUL; the run stops")) << r.Output;
        // Nothing made: not the folder named up to the NUL, nor the output root.
        EXPECT_FALSE(fs::exists(Home.Root + "/ou"));
        EXPECT_FALSE(fs::exists(Out()));
    }
}

TEST_F(ProjectValuesAsDataTest, AFileExtensionTheTemplatesWouldReadAsCodeIsRefused) {
    const struct {
        const char* Extension;
        const char* Holds;
    } cases[] = {
        {"htm' or 'x", "\"'\""},
        {"htm'><svg onload=alert(1)>", "\"'\""},
        {"htm\"x", "\"\"\""},
        {"h{name(.)}", "\"{\" and \"}\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Extension);
        const TProgramResult r = RunWith("FileExtension="s + c.Extension + "\n");
        EXPECT_EQ(r.ExitCode, 99) << r.Output;
        EXPECT_TRUE(Contains(r.Output, "The setting FileExtension="s + c.Extension + " holds " + c.Holds +
                                           ", which the templates would read as part of their code; the run stops"))
            << r.Output;
        EXPECT_FALSE(fs::exists(Out()));
    }
    // Characters that the address of a link reads as other than a file's
    // name would leave every link of the site dead.
    for (const char* extension : {"h#tm", "h?tm", "h%41tm"}) {
        SCOPED_TRACE(extension);
        const TProgramResult r = RunWith("FileExtension="s + extension + "\n");
        EXPECT_EQ(r.ExitCode, 99) << r.Output;
        EXPECT_TRUE(Contains(r.Output, "The setting FileExtension="s + extension + " holds \"")) << r.Output;
        EXPECT_TRUE(Contains(r.Output, "which the address of a link reads as other than a file name")) << r.Output;
        EXPECT_FALSE(fs::exists(Out()));
    }
    // An extension of other characters is written into the templates as the
    // text it is: every link of the site ends with it.
    ASSERT_EQ(RunWith("FileExtension=h&tm\n").ExitCode, 0);
    EXPECT_TRUE(fs::exists(Out() + "/P/Index.h&tm"));
}

// A setting that becomes part of a file's name holding a control character
// (a tab, an escape, DEL) would make a file that no link of the site reaches
// (an address reads a tab as a space) and break the status report's line
// that names it: refused naming the key and the character, nothing made.
TEST_F(ProjectValuesAsDataTest, AFileNameSettingHoldingAControlCharacterIsRefused) {
    const std::string templates = Home.Root + "/Templates";
    fs::copy(std::string(ORTOLANE_SOURCE_DIR) + "/templates", templates, fs::copy_options::recursive);
    fs::copy_file(templates + "/Home.xsl", templates + "/In\tdex.xsl");
    const std::string own = "UseDefaultTemplates=0\nTemplatesDir=" + templates + "\n";
    const struct {
        std::string General;
        std::string Shown;  // the key and value as the message shows them
        std::string Char;
    } cases[] = {
        {"FileExtension=h\ttm\n", "FileExtension=h\\x09tm", "\\x09"},
        {"FileExtension=h\x1Btm\n", "FileExtension=h\\x1Btm", "\\x1B"},
        {"FileExtension=htm\x7F\n", "FileExtension=htm\\x7F", "\\x7F"},
        {"FileExtension=h\x01tm\n", "FileExtension=h\\x01tm", "\\x01"},
        {own + "PrimaryTemplates1=In\tdex.xsl\n", "PrimaryTemplates1=In\\x09dex.xsl", "\\x09"},
        {own + "PrimaryTemplates1=Home.xsl\nPrimaryTemplates2=Ho\x1Bme.xsl\n", "PrimaryTemplates2=Ho\\x1Bme.xsl",
         "\\x1B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shown);
        fs::remove_all(Out());
        const TProgramResult r = RunWith(c.General);
        EXPECT_EQ(r.ExitCode, 99) << r.Output;
        EXPECT_TRUE(Contains(r.Output, "The setting " + c.Shown + " holds the control character " + c.Char +
                                           ", which no name of a file of the site may hold; the run stops"))
            << r.Output;
        EXPECT_FALSE(fs::exists(Out()));
    }
    // The same template under a name of printable characters makes its page.
    fs::copy_file(templates + "/Home.xsl", templates + "/In dex.xsl");
    const TProgramResult r = RunWith(own + "PrimaryTemplates1=In dex.xsl\nFileExtension=h tm\n");
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_TRUE(fs::exists(Out() + "/P/In dex.h tm"));
}

// A source file documented on its own takes the options new projects start
// from: a NUL there is refused as in a project file, naming the settings
// file, and nothing is made at the path cut at it.
TEST_F(ProjectValuesAsDataTest, ASettingsValueHoldingANulIsRefusedForASourceFileRun) {
    WriteText(Home.Settings(), "[General]\nOutputRootDir=" + Home.Root + "/ou\0t/\n"s);
    const TProgramResult r = Home.Run({Home.Root + "/src/P.dpr", "/Q"}, {}, kTimeLimitMs);
    EXPECT_EQ(r.ExitCode, 99) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "The setting OutputRootDir=" + Home.Root + "/ou\\x00t/ in section [General] of " +
                                       Home.Settings() + " holds a NUL; the run stops"))
        << r.Output;
    EXPECT_FALSE(fs::exists(Home.Root + "/ou"));
}

// A project or settings file marked as UTF-8 that holds bytes of no UTF-8
// (a value typed in another code page) is refused naming the file and its
// line, where the run said only "Invalid UTF-8 byte sequence"; an option
// file so written is passed over with the same words.
TEST_F(ProjectValuesAsDataTest, AFileMarkedUtf8ThatIsNotIsRefusedNamingItAndItsLine) {
    const std::string bom = "\xEF\xBB\xBF", notUtf8 = "Description=caf\xE9\n";
    WriteText(Project(), bom + "[General]\nOutputRootDir=" + Out() + "\n" + notUtf8 + "[Project]\nPath=P.dpr\n");
    TProgramResult r = Home.Run({Project(), "/Q"}, {}, kTimeLimitMs);
    EXPECT_NE(r.ExitCode, 0) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "Cannot read file \"" + Project() + "\". Invalid UTF-8 byte sequence (line 3)"))
        << r.Output;
    EXPECT_FALSE(fs::exists(Out()));

    WriteText(Home.Settings(), bom + "[General]\n" + notUtf8);
    r = Home.Run({Home.Root + "/src/P.dpr", "/Q"}, {}, kTimeLimitMs);
    EXPECT_NE(r.ExitCode, 0) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "Cannot read file \"" + Home.Settings() + "\". Invalid UTF-8 byte sequence (line 2)"))
        << r.Output;
    fs::remove(Home.Settings());

    const std::string dof = Home.Root + "/src/P.dof";
    WriteText(dof, bom + "[Compiler]\nA=1\n[Directories]\nSearchPath=caf\xE9\n");
    r = Home.Run({Home.Root + "/src/P.dpr", "/CD7"}, {}, kTimeLimitMs);
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "Warning: Option file passed over: Cannot read file \"" + dof +
                                       "\". Invalid UTF-8 byte sequence (line 4)"))
        << r.Output;
}

// The template's own file name, which its tag {#Template} gives, is refused
// the same way when a template that holds the tag has a quote in its name.
TEST_F(ProjectValuesAsDataTest, ATemplateNameTheTemplateWouldReadAsCodeIsRefused) {
    const std::string templates = Home.Root + "/Templates";
    fs::copy(std::string(ORTOLANE_SOURCE_DIR) + "/templates", templates, fs::copy_options::recursive);
    WriteText(templates + "/It's.xsl",
              "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n"
              "  <xsl:variable name=\"self\" select=\"'{#Template}'\"/>\n</xsl:stylesheet>\n");
    const TProgramResult r = RunWith("UseDefaultTemplates=0\nTemplatesDir=" + templates + "\nPrimaryTemplates1=Home.xsl\n");
    EXPECT_EQ(r.ExitCode, 99) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "The template It's.xsl has the tag {#Template}, and its value (the template's file "
                                   "name) \"It's.xsl\" holds \"'\", which the template would read as part of its code"))
        << r.Output;
}

}  // namespace
}  // namespace orl::test
