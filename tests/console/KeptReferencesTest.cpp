// The built-in templates are given an export tree that keeps most references
// and calls apart from its nodes; any other templates get the whole tree.
// Either way the pages of a site are the same, and a user's template reads
// every reference and call the export file holds.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"
#include "tests/console/SiteFolders.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

constexpr long long kTimeLimitMs = 120000;

// A variable read and written from routines of two units and the program,
// twice on some lines, on over a thousand lines of one routine (the table
// ends in rows of the references past its bound); routines with several
// callers and callees; a class whose methods are called from another unit.
void WriteProject(const std::string& Dir) {
    WriteText(Dir + "/Store.pas",
              "unit Store;\n\ninterface\n\ntype\n  TCounter = class\n  private\n    FValue: Integer;\n  public\n"
              "    procedure Bump;\n    function Value: Integer;\n  end;\n\nvar\n  Total: Integer;\n\n"
              "procedure AddOne;\nprocedure AddTwo;\n\nimplementation\n\nprocedure TCounter.Bump;\nbegin\n"
              "  FValue := FValue + 1;\n  Total := Total + FValue;\nend;\n\nfunction TCounter.Value: Integer;\n"
              "begin\n  Result := FValue;\nend;\n\nprocedure AddTwo;\nbegin\n  Total := Total + 2;\nend;\n\n"
              "procedure AddOne;\nbegin\n  Total := Total + 1; Total := Total + 1;\n  AddTwo;\nend;\n\nend.\n");
    std::string many;
    for (int i = 0; i < 1100; ++i) many += "  Total := Total + I; AddTwo;\n";
    WriteText(Dir + "/Users.pas",
              "unit Users;\n\ninterface\n\nuses\n  Store;\n\nprocedure Some(C: TCounter);\nprocedure Many;\n\n"
              "implementation\n\nprocedure Some(C: TCounter);\nbegin\n  C.Bump; C.Bump;\n  AddOne;\n"
              "  Total := C.Value;\nend;\n\nprocedure Many;\nvar\n  I: Integer;\nbegin\n  I := 1;\n" +
                  many + "  Some(nil);\nend;\n\nend.\n");
    WriteText(Dir + "/App.dpr",
              "program App;\n\nuses\n  Store, Users;\n\nvar\n  C: TCounter;\n\nbegin\n  C := TCounter.Create;\n"
              "  Some(C);\n  Many;\n  Total := 0;\n  AddOne;\nend.\n");
}

class KeptReferences : public ::testing::Test {
protected:
    void SetUp() override {
        WriteProject(Home.Root + "/Src");
        fs::create_directories(Templates());
        fs::copy(std::string(ORTOLANE_SOURCE_DIR) + "/templates", Templates(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        WriteText(Home.Root + "/App.orp", "[General]\nOutputRootDir=" + Home.Root + "/Out\nKeepXML=1\n"
                                          "HyperlinkVariables=1\nHyperlinkSubprogs=1\n[Project]\nPath=" +
                                              Home.Root + "/Src/App.dpr\n");
    }
    // The default templates folder: the program uses it as it finds it.
    std::string Templates() const { return Home.Documents() + "/Ortolane/Templates/Default"; }
    std::string Site() const { return Home.Root + "/Out/App"; }

    // A run of the project; its site moved to Keep.
    void RunInto(const std::string& Keep) const {
        const TProgramResult r = Home.Run({Home.Root + "/App.orp", "/Q"}, {}, kTimeLimitMs);
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        fs::rename(Site(), Keep);
    }
    // Text replaced in a template of the folder.
    void Edit(const std::string& Name, const std::string& From, const std::string& To) const {
        std::string text = ReadFileBytes(Templates() + "/" + Name);
        const std::size_t at = text.find(From);
        ASSERT_NE(at, std::string::npos) << From;
        WriteText(Templates() + "/" + Name, text.replace(at, From.size(), To));
    }

    TConsoleHome Home;
};

// The site's files but the run's report and mark, the run's dates masked.
std::map<std::string, std::string> Pages(const std::string& Site) {
    static const std::regex Date(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d|\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)");
    std::map<std::string, std::string> pages = Snapshot(Site);
    pages.erase("_Status.txt");
    pages.erase("_Ortolane.site");  // the mark names the run
    for (auto& [name, text] : pages) text = std::regex_replace(text, Date, "DATE");
    return pages;
}

TEST_F(KeptReferences, TheBuiltInTemplatesMakeTheSamePagesAsACopyOfThem) {
    RunInto(Home.Root + "/Kept");
    Edit("Common.xsl", "<!-- Where the record is referred to. -->", "<!-- Where it is referred to. -->");
    RunInto(Home.Root + "/Whole");
    const auto kept = Pages(Home.Root + "/Kept");
    const auto whole = Pages(Home.Root + "/Whole");
    ASSERT_GT(kept.size(), 20u);
    EXPECT_EQ(kept.size(), whole.size());
    for (const auto& [name, text] : whole) {
        const auto it = kept.find(name);
        ASSERT_NE(it, kept.end()) << name;
        EXPECT_TRUE(it->second == text) << name;
    }
    // The pages show what is kept apart: a table of over a thousand
    // references ends in rows of those past its bound.
    bool more = false;
    for (const auto& [name, text] : kept) more = more || text.find("more references in the module") != std::string::npos;
    EXPECT_TRUE(more);
}

// A template of the user's reads the last reference of a list and counts a
// routine's callers and callees: what the export file holds.
TEST_F(KeptReferences, AUsersTemplateReadsEveryReferenceAndCall) {
    Edit("Variable.xsl", "<xsl:template match=\"/\">",
         "<xsl:template match=\"/\"><xsl:comment>probe <xsl:value-of select=\"$self/Name\"/> last=<xsl:value-of "
         "select=\"$self/RefBy/Loc[last()]/@line\"/></xsl:comment>");
    Edit("Subprog.xsl", "<xsl:template match=\"/\">",
         "<xsl:template match=\"/\"><xsl:comment>probe <xsl:value-of select=\"$self/Name\"/> calls=<xsl:value-of "
         "select=\"count($self/Calls/Item)\"/> callers=<xsl:value-of select=\"count($self/CalledBy/Item)\"/>"
         "</xsl:comment>");
    RunInto(Home.Root + "/Mine");
    const std::string xml = ReadFileBytes(Home.Root + "/Mine/App.xml");
    // The record named Name in the export, and a count of Part in its list.
    const auto Record = [&](const std::string& Name) {
        const std::size_t at = xml.find("<Name>" + Name + "</Name>");
        EXPECT_NE(at, std::string::npos) << Name;
        return xml.substr(at, xml.find("\n  </Item>", at) - at);
    };
    const auto ItemsOf = [](const std::string& Record, const std::string& List) {
        const std::size_t from = Record.find("<" + List + ">");
        if (from == std::string::npos) return 0;
        const std::string items = Record.substr(from, Record.find("</" + List + ">") - from);
        int n = 0;
        for (std::size_t at = items.find("<Item "); at != std::string::npos; at = items.find("<Item ", at + 1)) ++n;
        return n;
    };
    std::string probes;
    for (const auto& [name, text] : Snapshot(Home.Root + "/Mine"))
        for (std::size_t at = text.find("<!--probe "); at != std::string::npos; at = text.find("<!--probe ", at + 1))
            probes += text.substr(at + 10, text.find("-->", at) - at - 10) + "\n";
    const std::string total = Record("Total");
    const std::size_t at = total.rfind("line=\"");
    ASSERT_NE(at, std::string::npos);
    const std::string last = total.substr(at + 6, total.find('"', at + 6) - at - 6);
    EXPECT_NE(probes.find("Total last=" + last + "\n"), std::string::npos) << probes;
    for (const std::string routine : {"AddTwo", "AddOne", "Some"}) {
        const std::string r = Record(routine);
        const std::string expected = routine + " calls=" + std::to_string(ItemsOf(r, "Calls")) +
                                     " callers=" + std::to_string(ItemsOf(r, "CalledBy")) + "\n";
        EXPECT_NE(probes.find(expected), std::string::npos) << expected << probes;
    }
    // Several callers and callees, as the project has them.
    EXPECT_GE(ItemsOf(Record("AddTwo"), "CalledBy"), 2);
    EXPECT_GE(ItemsOf(Record("Some"), "Calls"), 3);
}

}  // namespace
}  // namespace orl::test
