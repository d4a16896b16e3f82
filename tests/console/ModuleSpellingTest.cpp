// A module is named as its heading spells it where its file's name differs
// in letter case only (unit CrcDefs in crcdefs.pas, program App in app.dpr,
// unit Foo.WinApi in foo.winapi.pas), in the search, the links' titles, the
// export and the messages, as its page and the Modules index name it; they
// followed the file. A heading naming another unit keeps the name it was
// looked for as, and its warning.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "foundation/Virelan.FileUtils.h"
#include "tests/SearchScript.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

constexpr long long kTimeLimitMs = 60000;

void WriteProject(const std::string& Folder, const std::string& CrcDefs) {
    WriteText(Folder + "/app.dpr",
              "program App;\n\nuses\n  CrcDefs, Foo.WinApi, Other;\n\nprocedure Local;\nbegin\nend;\n\n"
              "begin\n  Local;\n  Hello;\n  Shout;\nend.\n");
    WriteText(Folder + "/crcdefs.pas", CrcDefs);
    WriteText(Folder + "/foo.winapi.pas",
              "unit Foo.WinApi;\n\ninterface\n\nprocedure Hello;\n\nimplementation\n\nprocedure Hello;\nbegin\nend;\n\n"
              "end.\n");
    WriteText(Folder + "/other.pas",
              "unit Another;\n\ninterface\n\nprocedure Shout;\n\nimplementation\n\nprocedure Shout;\nbegin\nend;\n\n"
              "end.\n");
}

const char* const kCrcDefs =
    "unit CrcDefs;\n\ninterface\n\ntype\n  TX = (a1, a2);\n\nimplementation\n\ninitialization\nfinalization\nend.\n";

class ModuleSpelling : public ::testing::Test {
protected:
    // The site of the project, and what the run printed (its warnings too).
    TProgramResult Make(const std::string& CrcDefs) {
        WriteProject(Home.Root + "/Src", CrcDefs);
        WriteText(Home.Root + "/App.orp", "[General]\nOutputRootDir=" + Home.Root + "/Out\nKeepXML=1\n[Project]\nPath=" +
                                              Home.Root + "/Src/app.dpr\n");
        return Home.Run({Home.Root + "/App.orp"}, {}, kTimeLimitMs);
    }
    std::string Site() const { return Home.Root + "/Out/App/"; }
    TConsoleHome Home;
};

TEST_F(ModuleSpelling, AModuleIsNamedAsItsHeadingSpellsIt) {
    const TProgramResult R = Make(kCrcDefs);
    ASSERT_EQ(R.ExitCode, 0) << R.Output;
    // The search's modules.
    const TSearchScript S = ReadSearchScript(ReadFileBytes(Site() + "_search.js"));
    const std::set<std::string> Modules(S.Modules.begin(), S.Modules.end());
    EXPECT_EQ(Modules, (std::set<std::string>{"App", "CrcDefs", "Foo.WinApi", "other"}));
    // The titles of the links to the modules' elements: as the pages name
    // the modules, and the unit whose heading names another unit as before.
    std::set<std::string> Titles;
    static const std::regex Title(R"re(title="([^"/]*\.[^"]*)")re");
    for (const auto& E : fs::directory_iterator(Site())) {
        if (E.path().extension() != ".htm") continue;
        const std::string Page = ReadFileBytes(E.path().string());
        for (std::sregex_iterator It(Page.begin(), Page.end(), Title), End; It != End; ++It) Titles.insert((*It)[1]);
    }
    EXPECT_EQ(Titles, (std::set<std::string>{"App.Local", "App.main block", "CrcDefs.TX", "Foo.WinApi.Hello",
                                             "other.Shout"}));
    // The export's names of the modules' blocks.
    const std::string Xml = ReadFileBytes(Site() + "App.xml");
    for (const char* Name : {"App.main block", "CrcDefs.initialization", "CrcDefs.finalization"})
        EXPECT_NE(Xml.find("<Name>" + std::string(Name) + "</Name>"), std::string::npos) << Name;
    // The heading naming another unit is still told.
    EXPECT_NE(R.Output.find("other.pas(1): unit name Another does not match the file name"), std::string::npos)
        << R.Output;
}

// A message of the unit's parse names it as its heading does.
TEST_F(ModuleSpelling, AMessageOfTheParseNamesTheUnitAsItsHeadingDoes) {
    const TProgramResult R = Make("unit CrcDefs;\n\ninterface\n\ntype\n  TX = (a1, a2;\n\nimplementation\n\nend.\n");
    EXPECT_NE(R.ExitCode, 0);
    EXPECT_NE(R.Output.find(" in CrcDefs\n"), std::string::npos) << R.Output;
    EXPECT_EQ(R.Output.find(" in crcdefs"), std::string::npos) << R.Output;
}

}  // namespace
}  // namespace orl::test
