// What the pages of a site say about its modules, as a reader's browser
// shows them: a library documented from its folder is its folder's units
// (the program the run reads them through is on none of its pages), and a
// program or a package is described as one, not as a unit with an interface.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "foundation/Virelan.FileUtils.h"
#include "tests/HeadlessBrowser.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

constexpr long long kTimeLimitMs = 60000;

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

// A small library as libraries are written: a class with its methods, a
// routine, a unit that uses another in its interface and one in its
// implementation.
void WriteLibrary(const std::string& Folder) {
    WriteText(Folder + "/Zip.Core.pas",
              "unit Zip.Core;\n\ninterface\n\ntype\n  { A file of an archive. }\n  TZipItem = class\n  public\n"
              "    function Size: Integer;\n  end;\n\n{ The items of an archive. }\nfunction CountItems: Integer;\n\n"
              "implementation\n\nfunction TZipItem.Size: Integer;\nbegin\n  Result := 0;\nend;\n\n"
              "function CountItems: Integer;\nbegin\n  Result := 0;\nend;\n\nend.\n");
    WriteText(Folder + "/Zip.Files.pas",
              "unit Zip.Files;\n\ninterface\n\nuses\n  Zip.Core;\n\ntype\n  TZipFile = class(TZipItem)\n  end;\n\n"
              "implementation\n\nuses\n  Zip.Util;\n\nend.\n");
    WriteText(Folder + "/Zip.Util.pas",
              "unit Zip.Util;\n\ninterface\n\nprocedure Touch;\n\nimplementation\n\nprocedure Touch;\nbegin\nend;\n\nend.\n");
}

// Every page of the site as the browser leaves it, scripts run; skipped by
// the caller when no browser is installed.
std::string RenderedPage(const std::string& Chromium, const std::string& Page, const std::string& Work) {
    const TRendered R = Render(Chromium, Page, Work);
    EXPECT_EQ(R.Status, 0) << Page << "\n" << R.Log;
    return R.Dom;
}

// The page of the module named Name: the one whose heading it is.
std::string ModulePage(const std::string& Site, const std::string& Name) {
    for (const auto& e : fs::directory_iterator(Site)) {
        if (e.path().extension() != ".htm") continue;
        const std::string text = ReadFileBytes(e.path().string());
        if (Contains(text, "<p class=\"kind\">Module</p>") && Contains(text, "<h1>" + Name + "</h1>"))
            return e.path().string();
    }
    return {};
}

// The facts of a page's first list, "name=value" each, the value's text
// without its markup.
std::vector<std::string> Facts(const std::string& Dom) {
    std::vector<std::string> facts;
    const std::size_t begin = Dom.find("<dl class=\"facts");
    const std::size_t end = Dom.find("</dl>", begin);
    if (begin == std::string::npos || end == std::string::npos) return facts;
    const std::string list = Dom.substr(begin, end - begin);
    static const std::regex Row(R"(<dt>([^<]*)</dt>\s*<dd[^>]*>((?:.|\n)*?)</dd>)");
    static const std::regex Tag("<[^>]*>");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), Row); it != std::sregex_iterator(); ++it)
        facts.push_back((*it)[1].str() + "=" + std::regex_replace((*it)[2].str(), Tag, ""));
    return facts;
}

bool HasFact(const std::vector<std::string>& Facts, const std::string& Fact) {
    return std::find(Facts.begin(), Facts.end(), Fact) != Facts.end();
}

std::string Joined(const std::vector<std::string>& Facts) {
    std::string text;
    for (const std::string& f : Facts) text += f + "\n";
    return text;
}

// The program a folder run writes to read the library is no part of the
// library: no page, index, listing or search entry of the site names it,
// and the first page names the folder and counts its units, not a main file.
TEST(LibrarySitePages, TheProgramAFolderIsReadThroughIsOnNoPageOfItsSite) {
    TConsoleHome Home;
    const std::string Lib = Home.Root + "/src/ZipLib";
    WriteLibrary(Lib);
    const TProgramResult R = Home.Run({Lib, "/Q"}, {}, kTimeLimitMs);
    ASSERT_EQ(R.ExitCode, 0) << R.Output;
    const std::string Site = Home.OutputRoot() + "/ZipLib";

    // Every file of the site, the status report aside, which says how the
    // folder was read.
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(Site)) {
        if (!e.is_regular_file() || e.path().filename() == "_Status.txt") continue;
        ++files;
        EXPECT_FALSE(Contains(ReadFileBytes(e.path().string()), "ZipLib_Library")) << e.path();
    }
    EXPECT_GT(files, 10);
    EXPECT_TRUE(Contains(ReadFileBytes(Site + "/_Status.txt"), "ZipLib_Library.dpr"));
    // The units keep their pages.
    for (const char* unit : {"Zip.Core", "Zip.Files", "Zip.Util"}) EXPECT_NE(ModulePage(Site, unit), "") << unit;

    const std::string Chromium = Browser();
    if (Chromium.empty()) GTEST_SKIP() << "Chromium is not installed (scripts/deps.sh installs it)";
    const std::string Work = Home.Root + "/render";
    fs::create_directories(Work);
    const std::vector<std::string> first = Facts(RenderedPage(Chromium, Site + "/Index.htm", Work));
    EXPECT_TRUE(HasFact(first, "Folder=" + Lib)) << Joined(first);
    EXPECT_TRUE(HasFact(first, "Units=3")) << Joined(first);
    for (const std::string& f : first) EXPECT_FALSE(f.starts_with("Main file=") || f.starts_with("Modules=")) << f;
    // The indexes a reader opens next list the units alone.
    const std::string modules = RenderedPage(Chromium, Site + "/ModuleIndex.htm", Work);
    const std::regex pathCell("<td class=\"path\">");
    EXPECT_EQ(std::distance(std::sregex_iterator(modules.begin(), modules.end(), pathCell), std::sregex_iterator()), 3)
        << modules;
    EXPECT_FALSE(Contains(modules, "Uses of the main file"));
    for (const char* page : {"Contents.htm", "Home.htm", "SubprogIndex.htm"}) {
        const std::string dom = RenderedPage(Chromium, Site + "/" + page, Work);
        EXPECT_TRUE(Contains(dom, "CountItems")) << page;
        EXPECT_FALSE(Contains(dom, "_Library")) << page;
    }
}

// A program uses its units and a package contains them: neither has an
// interface section, and their pages say which units they use or contain;
// a unit's page still tells its interface's uses from its implementation's.
TEST(LibrarySitePages, AProgramUsesItsUnitsAndAPackageContainsThem) {
    TConsoleHome Home;
    const std::string Src = Home.Root + "/src/Zip";
    WriteLibrary(Src);
    WriteText(Src + "/ZipTool.dpr", "program ZipTool;\n\nuses\n  Zip.Core in 'Zip.Core.pas',\n  Zip.Files;\n\n"
                                    "begin\n  CountItems;\nend.\n");
    WriteText(Src + "/ZipPack.dpk", "package ZipPack;\n\nrequires\n  rtl;\n\ncontains\n  Zip.Core in 'Zip.Core.pas',\n"
                                    "  Zip.Util in 'Zip.Util.pas';\n\nend.\n");
    const std::string Chromium = Browser();
    const std::string Work = Home.Root + "/render";
    fs::create_directories(Work);
    const struct {
        const char* File;
        const char* Module;
        const char* Fact;
        const char* Other;  // a module of the site the row names not
    } Cases[] = {
        {"ZipTool.dpr", "ZipTool", "Uses=Zip.Core, Zip.Files", "Zip.Util"},
        {"ZipPack.dpk", "ZipPack", "Contains=Zip.Core, Zip.Util", "Zip.Files"},
    };
    for (const auto& C : Cases) {
        const TProgramResult R = Home.Run({Src + "/" + C.File, "/Q"}, {}, kTimeLimitMs);
        ASSERT_EQ(R.ExitCode, 0) << C.File << "\n" << R.Output;
        const std::string Site = Home.OutputRoot() + "/" + C.Module;
        const std::string page = ModulePage(Site, C.Module);
        ASSERT_NE(page, "") << C.File;
        const std::string text = ReadFileBytes(page);
        EXPECT_FALSE(Contains(text, "Uses in interface")) << C.File;
        EXPECT_FALSE(Contains(text, "Uses in implementation")) << C.File;
        if (Chromium.empty()) continue;
        const std::vector<std::string> facts = Facts(RenderedPage(Chromium, page, Work));
        EXPECT_TRUE(HasFact(facts, C.Fact)) << C.File << "\n" << Joined(facts);
        for (const std::string& f : facts) EXPECT_FALSE(Contains(f, C.Other)) << C.File << ": " << f;
        // A unit of the program or package is a unit all the same.
        if (std::string(C.Module) == "ZipTool") {
            const std::string unit = ModulePage(Site, "Zip.Files");
            ASSERT_NE(unit, "");
            const std::vector<std::string> unitFacts = Facts(RenderedPage(Chromium, unit, Work));
            EXPECT_TRUE(HasFact(unitFacts, "Uses in interface=Zip.Core")) << Joined(unitFacts);
            EXPECT_TRUE(HasFact(unitFacts, "Uses in implementation=Zip.Util")) << Joined(unitFacts);
        }
    }
    if (Chromium.empty()) GTEST_SKIP() << "Chromium is not installed (scripts/deps.sh installs it)";
}

}  // namespace
}  // namespace orl::test
