// A unit name met twice in a library folder documents the first by path,
// and the next where the first cannot be read: a valid unit is never lost
// behind a broken twin. The twin used to be passed over before the parse,
// naming the broken one as documented, which was then left out too.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

std::string AllPages(const std::string& Site) {
    std::string pages;
    for (const auto& e : fs::directory_iterator(Site))
        if (e.path().extension() == ".htm") pages += ReadFileBytes(e.path().string());
    return pages;
}

std::string DupText(const std::string& Constant, bool Broken) {
    return "unit Dup;\ninterface\nconst\n  " + Constant + " = 1;\nimplementation\n" +
           (Broken ? "type\n  TInner = class\n" : "end.\n");
}

TEST(LibraryTwinUnitsTest, TheNextTwinByPathIsDocumentedWhereTheFirstCannotBeRead) {
    const struct {
        const char* Name;
        std::vector<std::pair<std::string, bool>> Twins;  // folder, broken
        int ExitCode;
        std::string Documented;  // the constant of the twin documented, if any
        std::vector<std::string> Lines;
        std::vector<std::string> NoLines;
    } cases[] = {
        {"first broken", {{"a", true}, {"b", false}}, 3, "bConst",
         {"\n  a/Dup.pas: Syntax error"}, {"found twice", "b/Dup.pas:"}},
        {"first broken, two more", {{"a", true}, {"b", false}, {"d", false}}, 3, "bConst",
         {"\n  a/Dup.pas: Syntax error", "Warning: Unit Dup found twice, passed over: d/Dup.pas (documented: b/Dup.pas)\n"},
         {"passed over: b/Dup.pas", "(documented: a/Dup.pas)"}},
        {"both broken", {{"a", true}, {"b", true}}, 3, "",
         {"Warning: 2 units left out", "\n  a/Dup.pas: Syntax error", "\n  b/Dup.pas: Syntax error"}, {"found twice"}},
        {"both valid", {{"a", false}, {"b", false}}, 0, "aConst",
         {"Warning: Unit Dup found twice, passed over: b/Dup.pas (documented: a/Dup.pas)\n"}, {"left out"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TConsoleHome home;
        const std::string lib = home.Root + "/src/TwinLib";
        for (const auto& [folder, broken] : c.Twins) WriteText(lib + "/" + folder + "/Dup.pas", DupText(folder + "Const", broken));
        WriteText(lib + "/c/User.pas", "unit User;\ninterface\nuses Dup;\nconst\n  UserValue = 3;\nimplementation\nend.\n");
        std::string errors;
        const TProgramResult r = home.RunApart({lib, "/A-"}, errors);
        ASSERT_EQ(r.ExitCode, c.ExitCode) << r.Output << errors;
        for (const std::string& line : c.Lines) EXPECT_TRUE(Contains(errors, line)) << line << "\n" << errors;
        for (const std::string& line : c.NoLines) EXPECT_FALSE(Contains(errors, line)) << line << "\n" << errors;
        const std::string pages = AllPages(home.OutputRoot() + "/TwinLib");
        EXPECT_TRUE(Contains(pages, "UserValue"));
        for (const auto& [folder, broken] : c.Twins)
            EXPECT_EQ(Contains(pages, folder + "Const"), folder + "Const" == c.Documented) << folder;
        // The user sees the twin read, or a unit outside the run: never one missed.
        EXPECT_FALSE(Contains(errors, "unit Dup, used by")) << errors;
    }
}

}  // namespace
}  // namespace orl::test
