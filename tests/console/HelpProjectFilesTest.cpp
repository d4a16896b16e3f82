// The HTML Help project a run writes beside its site: the project file opens
// the help on a start page the run made, and the contents begin with the
// site's fixed pages or, for a project's own templates, with its primary
// templates.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

// The lines of one contents entry.
std::string Entry(const std::string& Caption, const std::string& File) {
    // An entry without a file gets no "Local" parameter and so is a plain heading, such as
    // "General". The CRLF line ends count, since the results are compared byte for byte.
    return "<li> <object type=\"text/sitemap\">\r\n<param name=\"Name\" value=\"" + Caption + "\">\r\n" +
           (File.empty() ? std::string() : "<param name=\"Local\" value=\"" + File + "\">\r\n") + "</object>\r\n";
}

// Runs one small program through two setups, the default templates and a project's own list, and
// compares the written Help.hhp and Help.hhc with text built from the case. In the second, the
// contents follow the order of the PrimaryTemplates numbers, ModuleIndex before Home, yet the help
// opens on Home.htm: the start page need not be the first entry.
TEST(HelpProjectFiles, TheHelpOpensOnAStartPageTheRunMade) {
    TConsoleHome home;
    const std::string src = home.Root + "/src";
    WriteText(src + "/Draw.dpr", "program Draw;\n\nuses\n  Shapes;\n\nvar\n  C: TCircle;\n\nbegin\n  C := TCircle.Create;\nend.\n");
    WriteText(src + "/Shapes.pas",
              "unit Shapes;\n\ninterface\n\ntype\n  TShape = class\n  end;\n\n  TCircle = class(TShape)\n  end;\n\n"
              "implementation\n\nend.\n");
    fs::copy(std::string(ORTOLANE_SOURCE_DIR) + "/templates", home.Root + "/Templates", fs::copy_options::recursive);
    const struct {
        const char* Name;
        std::string Options;  // of the section General
        std::string StartPage;
        std::vector<std::pair<std::string, std::string>> General;  // the entries under "General"
    } cases[] = {
        {"default templates",
         "",
         "Index.htm",
         {{"Start Page", "Index.htm"},
          {"Overview", "Overview.htm"},
          {"Settings", "Settings.htm"},
          {"Module Index", "ModuleIndex.htm"},
          {"Class Index", "ClassIndex.htm"},
          {"Subprogram Index", "SubprogIndex.htm"},
          {"Identifier Index", "IdentifierIndex.htm"}}},
        {"own templates",
         "UseDefaultTemplates=0\nTemplatesDir=" + home.Root + "/Templates\nPrimaryTemplates1=ModuleIndex.xsl\n"
         "PrimaryTemplates2=Home.xsl\n",
         "Home.htm",
         {{"ModuleIndex", "ModuleIndex.htm"}, {"Home", "Home.htm"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The options land in the General section because they come before "[Project]". They must
        // be empty or end with a line break, or that header would run on from the last option.
        WriteText(home.Root + "/Help.orp", "[General]\nOutputRootDir=" + home.Root + "/Out\nCreateChmProjectFiles=1\n" +
                                               c.Options + "[Project]\nPath=" + src + "/Draw.dpr\n");
        const TProgramResult r = home.Run({home.Root + "/Help.orp", "/Q"});
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        const std::string dir = home.Root + "/Out/Help/";
        EXPECT_TRUE(fs::is_regular_file(dir + c.StartPage));

        const std::string hhp = ReadFileBytes(dir + "Help.hhp");
        const std::string options = "[OPTIONS]\r\nBinary TOC=Yes\r\nCompatibility=1.1 or later\r\n"
                                    "Compiled file=Help.chm\r\nContents file=Help.hhc\r\nDefault topic=" +
                                    c.StartPage +
                                    "\r\nDisplay compile progress=Yes\r\nFull-text search=Yes\r\nIndex file=Help.hhk\r\n"
                                    "Error log file=Help.log\r\nLanguage=0x409 English (United States)\r\nTitle=Help\r\n"
                                    "\r\n[FILES]\r\n";
        // Only the beginning is compared, up to the "[FILES]" header; the file list after it is
        // left unchecked.
        EXPECT_EQ(hhp.substr(0, options.size()), options);

        std::string general = "<ul>\r\n" + Entry("General", "") + "<ul>\r\n";
        for (const auto& [caption, file] : c.General) general += Entry(caption, file);
        general += "</ul>\r\n";
        const std::string hhc = ReadFileBytes(dir + "Help.hhc");
        const std::size_t at = hhc.find("<ul>\r\n");
        // Stops here when there is no list at all, as substr with npos would throw.
        ASSERT_NE(at, std::string::npos) << hhc;
        // The expected text includes the closing tag of the inner list, so an extra, absent or
        // reordered entry under "General" fails.
        EXPECT_EQ(hhc.substr(at, general.size()), general);
        // Then the main module, and the modules and classes each in a block.
        const std::size_t main = at + general.size();
        const std::string mainModule = Entry("Main Module: Draw", "");
        // The last 11 characters, "</object>" and its CRLF, are left out of the comparison: the
        // main module's entry may carry further parameters, such as a file, before it closes.
        EXPECT_EQ(hhc.compare(main, mainModule.size() - 11, mainModule, 0, mainModule.size() - 11), 0)
            << hhc.substr(main);
        // Both searches start after the "General" block, and each heading must be followed at once
        // by a nested list. Their order is not checked.
        for (const char* heading : {"All Modules", "All Classes"})
            EXPECT_NE(hhc.find(Entry(heading, "") + "<ul>\r\n", main), std::string::npos) << heading;
        // The first closing tag ends the last nested block, the second the outer list opened
        // before "General".
        EXPECT_TRUE(hhc.ends_with("</ul>\r\n</ul>\r\n</body>\r\n</html>\r\n"));
    }
}

}  // namespace
}  // namespace orl::test
