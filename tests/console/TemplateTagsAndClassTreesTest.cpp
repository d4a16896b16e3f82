// What a site's templates and trees give a reader: a tree tag of a template
// whose depth is no digit, or a declaration tag whose id is no hexadecimal
// number, fails the run (the same text in a comment stays text), and a
// class tree names a generic class with its parameters, titled as every
// link is.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <string>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

// Every page of a site by file name.
std::map<std::string, std::string> Pages(const std::string& Site) {
    std::map<std::string, std::string> pages;
    for (const auto& e : fs::directory_iterator(Site))
        if (e.path().extension() == ".htm") pages[e.path().filename()] = ReadFileBytes(e.path());
    return pages;
}

class TemplateTags : public ::testing::Test {
protected:
    void SetUp() override {
        WriteText(Src() + "/App.dpr", "program App;\nuses Shapes;\nbegin\nend.\n");
        WriteText(Src() + "/Shapes.pas",
                  "unit Shapes;\n\ninterface\n\n// Shapes; see {#ModCallsHier} and {#ModCalledByHierX}; {#DeclByIDzz}.\n"
                  "type\n  TShape = class\n  end;\n\nimplementation\n\nend.\n");
        fs::copy(std::string(ORTOLANE_SOURCE_DIR) + "/templates", Templates(), fs::copy_options::recursive);
    }
    std::string Src() const { return Home.Root + "/src"; }
    std::string Templates() const { return Home.Root + "/Templates"; }
    std::string Site() const { return Home.Root + "/Out/App"; }
    // Module.xsl with From replaced by To.
    void EditModuleTemplate(const std::string& From, const std::string& To) const {
        std::string text = ReadFileBytes(Templates() + "/Module.xsl");
        const std::size_t at = text.find(From);
        ASSERT_NE(at, std::string::npos) << From;
        text.replace(at, From.size(), To);
        WriteText(Templates() + "/Module.xsl", text);
    }
    TProgramResult RunWithTemplates() const {
        WriteText(Home.Root + "/App.orp", "[General]\nOutputRootDir=" + Home.Root + "/Out\nUseDefaultTemplates=0\n"
                                          "TemplatesDir=" + Templates() + "\nPrimaryTemplates1=Home.xsl\n"
                                          "PrimaryTemplates2=ModuleIndex.xsl\n[Project]\nPath=" + Src() + "/App.dpr\n");
        return Home.Run({Home.Root + "/App.orp", "/Q"});
    }
    // The run with Module.xsl's tag Current replaced by Written fails its
    // document with the number reading's message (given Reading), naming
    // the tag Tag; no error the program handles. The tag now written.
    void ExpectTheRunStopped(std::string& Current, const char* Written, const char* Reading,
                             const std::string& Tag) const {
        SCOPED_TRACE(Written);
        EditModuleTemplate(Current, Written);
        Current = Written;
        const TProgramResult r = RunWithTemplates();
        EXPECT_EQ(r.ExitCode, 2) << r.Output;
        EXPECT_NE(r.Output.find(std::string(Reading) + " is not a valid integer value. Current document is " + Site() +
                                "/"),
                  std::string::npos)
            << r.Output;
        EXPECT_NE(r.Output.find(" A " + Tag + " tag was processed for "), std::string::npos) << r.Output;
    }
    TConsoleHome Home;
};

// The comment's tags are text of the page, written as they stand.
TEST_F(TemplateTags, ATreeTagWithoutItsDepthInACommentIsText) {
    const TProgramResult r = RunWithTemplates();
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    bool shown = false;
    for (const auto& [name, page] : Pages(Site()))
        shown = shown || page.find("see &#123;#ModCallsHier} and &#123;#ModCalledByHierX}; &#123;#DeclByIDzz}.") !=
                             std::string::npos;
    EXPECT_TRUE(shown);
}

TEST_F(TemplateTags, ATemplatesTreeTagWhoseDepthIsNoDigitStopsTheRun) {
    const struct {
        const char* Written;  // in place of the template's {#ModCallsHier2}
        const char* Reading;  // what the number reading was given
        const char* Tag;
    } cases[] = {
        {"{#ModCallsHier}", "''", "ModCallsHier"},
        {"{#ModCallsHierX}", "'X'", "ModCallsHierX"},
        {"{#ModCalledByHier}", "''", "ModCalledByHier"},
    };
    std::string current = "{#ModCallsHier2}";
    for (const auto& c : cases) ExpectTheRunStopped(current, c.Written, c.Reading, c.Tag);
    // With its digit the tag is the tree.
    EditModuleTemplate(current, "{#ModCallsHier2}");
    EXPECT_EQ(RunWithTemplates().ExitCode, 0);
}

TEST_F(TemplateTags, ATemplatesDeclarationTagWhoseIdIsNoHexadecimalNumberStopsTheRun) {
    const struct {
        const char* Written;  // in place of the template's {#ModCalledByHier2}
        const char* Reading;  // what the number reading was given
    } cases[] = {
        {"{#DeclByIDzz}", "'$zz'"},
        {"{#DeclByID}", "'$'"},
        {"{#DeclByID1g}", "'$1g'"},
        {"{#DeclByID123456789}", "'$123456789'"},  // more than 32 bits
    };
    std::string current = "{#ModCalledByHier2}";
    for (const auto& c : cases)
        ExpectTheRunStopped(current, c.Written, c.Reading, std::string(c.Written + 2, std::strlen(c.Written) - 3));
    // A number, leading zeros and all, is an id; one of no element gives nothing.
    EditModuleTemplate(current, "[{#DeclByID000000000}]");
    const TProgramResult r = RunWithTemplates();
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    bool shown = false;
    for (const auto& [name, page] : Pages(Site()))
        shown = shown || page.find("<h2>Used by</h2><div class=\"uptree\">[]</div>") != std::string::npos;
    EXPECT_TRUE(shown);
}

// A generic class in a class tree: the link's text is its name with its
// parameters, as declared and as every other page names it (TPair<K,V>,
// never TPair<2>), its title the class's title, as every link's; the
// class's own line is the same name, emphasized.
TEST(ClassTrees, AGenericClassIsNamedWithItsParameters) {
    TConsoleHome home;
    const std::string dir = home.Root + "/src/boxes";
    WriteText(dir + "/App.dpr", "program App;\nuses Boxes;\nbegin\nend.\n");
    WriteText(dir + "/Boxes.pas",
              "unit Boxes;\n\ninterface\n\ntype\n  TBase = class\n  end;\n\n  TBox<T> = class(TBase)\n"
              "    Value: T;\n  end;\n\n  TPair<K, V> = class(TBox<K>)\n  end;\n\nimplementation\n\nend.\n");
    const TProgramResult r = home.Run({dir + "/App.dpr", "/Q"});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    const auto pages = Pages(home.OutputRoot() + "/App");
    auto treeOf = [&](const std::string& Heading, const std::string& Tree) {
        for (const auto& [name, page] : pages) {
            if (page.find("<h1>" + Heading + "</h1>") == std::string::npos) continue;
            const std::size_t at = page.find("<h2>" + Tree + "</h2>");
            if (at == std::string::npos) return std::string();
            return page.substr(at, page.find("</pre>", at) - at);
        }
        return std::string();
    };
    const std::string descendants = treeOf("TBase", "Descendants");
    EXPECT_TRUE(std::regex_search(
        descendants, std::regex("<a href=\"[0-9A-F]+\\.htm\" title=\"Boxes\\.TBox&lt;T&gt;\">TBox&lt;T&gt;</a>\r\n")))
        << descendants;
    EXPECT_TRUE(std::regex_search(descendants, std::regex("<a href=\"[0-9A-F]+\\.htm\" title=\"Boxes\\.TPair&lt;K,V&gt;\">TPair&lt;K,V&gt;</a>\r\n")))
        << descendants;
    const std::string ancestors = treeOf("TBox&lt;T&gt;", "Ancestors");
    EXPECT_NE(ancestors.find(">TBox&lt;T&gt;</font>"), std::string::npos) << ancestors;
    // No tree of the site counts a generic's parameters.
    for (const auto& [name, page] : pages)
        EXPECT_FALSE(std::regex_search(page, std::regex("&lt;[0-9]+&gt;"))) << name;
}

}  // namespace
}  // namespace orl::test
