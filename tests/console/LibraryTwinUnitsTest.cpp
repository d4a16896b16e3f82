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

int Occurrences(const std::string& Text, const std::string& Part) {
    int n = 0;
    for (std::size_t at = Text.find(Part); at != std::string::npos; at = Text.find(Part, at + Part.size())) ++n;
    return n;
}

// A twin taken in the place of a unit left out is read by the one parse
// that follows the first, with every other twin and every unit that parse
// leaves out: a twin used to cost a parse of its own after the parse made
// again for a failure elsewhere.
TEST(LibraryTwinUnitsTest, TwinsAreReadInTheOneParseAfterTheFirst) {
    // Fails in its interface after declaring XValue: the parse is made again.
    const std::string lateFailure =
        "unit X;\ninterface\nconst\n  XValue = 1;\n{$I Nowhere.inc}\n{$IFNDEF NOWHERE_INC} type TAlert = record {$ENDIF}\n"
        "implementation\nend.\n";
    // Asks what the parse declared, then fails: whether it fails without X
    // is not known till a parse without X reads it.
    const auto askingTwin = [](const std::string& Name, const std::string& Constant) {
        return "unit " + Name + ";\ninterface\n{$IF Declared(XValue)}\n{$IFEND}\nconst\n  " + Constant +
               " = 1;\nimplementation\ntype\n  TInner = class\n";
    };
    const auto validTwin = [](const std::string& Name, const std::string& Constant) {
        return "unit " + Name + ";\ninterface\nconst\n  " + Constant + " = 1;\nimplementation\nend.\n";
    };
    const struct {
        const char* Name;
        std::vector<std::pair<std::string, std::string>> Files;  // path, text
        std::vector<std::string> Documented;
        std::vector<std::string> NotDocumented;
        std::vector<std::string> Lines;
    } cases[] = {
        {"a twin swap and an interface failure elsewhere",
         {{"a/X.pas", lateFailure},
          {"b/Dup.pas", askingTwin("Dup", "bConst")},
          {"c/Dup.pas", validTwin("Dup", "cConst")},
          {"d/User.pas", "unit User;\ninterface\nuses Dup;\nconst\n  UserValue = 3;\nimplementation\nend.\n"}},
         {"cConst", "UserValue"},
         {"bConst", "XValue"},
         {"Warning: 2 units left out", "\n  a/X.pas: Syntax error", "\n  b/Dup.pas: Syntax error"}},
        {"two twins whose first files both fail",
         {{"a/X.pas", lateFailure},
          {"b1/Dup1.pas", askingTwin("Dup1", "b1Const")},
          {"b2/Dup2.pas", askingTwin("Dup2", "b2Const")},
          {"c1/Dup1.pas", validTwin("Dup1", "c1Const")},
          {"c2/Dup2.pas", validTwin("Dup2", "c2Const")},
          {"d/User.pas", "unit User;\ninterface\nuses Dup1, Dup2;\nconst\n  UserValue = 3;\nimplementation\nend.\n"}},
         {"c1Const", "c2Const", "UserValue"},
         {"b1Const", "b2Const", "XValue"},
         {"Warning: 3 units left out", "\n  b1/Dup1.pas: Syntax error", "\n  b2/Dup2.pas: Syntax error"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TConsoleHome home;
        const std::string lib = home.Root + "/src/TwinLib";
        for (const auto& [path, text] : c.Files) WriteText(lib + "/" + path, text);
        std::string errors;
        const TProgramResult r = home.RunApart({lib, "/A-"}, errors);
        ASSERT_EQ(r.ExitCode, 3) << r.Output << errors;
        EXPECT_EQ(Occurrences(r.Output, "Loading TwinLib_Library.dpr\n"), 2) << r.Output;
        for (const std::string& line : c.Lines) EXPECT_TRUE(Contains(errors, line)) << line << "\n" << errors;
        EXPECT_FALSE(Contains(errors, "found twice")) << errors;
        EXPECT_FALSE(Contains(errors, ", used by")) << errors;
        const std::string pages = AllPages(home.OutputRoot() + "/TwinLib");
        for (const std::string& name : c.Documented) EXPECT_TRUE(Contains(pages, name)) << name;
        for (const std::string& name : c.NotDocumented) EXPECT_FALSE(Contains(pages, name)) << name;
    }
}

// A twin that fails before it declares anything (here, a settings file's
// guard breaking its uses clause) leaves nothing in the model: the next of
// its name is read in its place by the same parse. One that fails having
// declared makes that parse one to be made again, which from then on reads
// the next twin in the place of each that fails (one whose failure there
// is not certain gives its place all the same), so that the second parse
// reads the valid one. Twins behind two or three failing late used to cost
// a third parse, or to be passed over. A twin left out for a cycle is read
// by no parse in its place: its next is read by the second, and where that
// one fails having declared, the one after it by a third.
TEST(LibraryTwinUnitsTest, AValidTwinBehindBrokenOnesIsDocumented) {
    enum TKind { Undecodable, Early, Late, LateAsking, Cycle, Valid };
    const auto text = [](const std::string& Folder, TKind Kind) {
        const std::string constant = "const\n  " + Folder + "Const = 1;\n";
        switch (Kind) {
        case Undecodable:  // marked as UTF-32
            return std::string("\xFF\xFE\x00\x00", 4);
        case Early:
            return "unit Dup;\ninterface\nuses\n{$IFNDEF SETTINGS_INC} ALERT {$ENDIF}\n  SysUtils;\n" + constant +
                   "implementation\nend.\n";
        case Late:
            return "unit Dup;\ninterface\n" + constant + "implementation\ntype\n  TInner = class\n";
        case LateAsking:  // its failure after another's declarations is not certain
            return "unit Dup;\ninterface\n{$IF Declared(aConst)}{$IFEND}\n" + constant +
                   "implementation\ntype\n  TInner = class\n";
        case Cycle:  // with its user, read first
            return "unit Dup;\ninterface\nuses User;\n" + constant + "implementation\nend.\n";
        case Valid:
            break;
        }
        return "unit Dup;\ninterface\n" + constant + "implementation\nend.\n";
    };
    const struct {
        const char* Name;
        std::vector<std::pair<std::string, TKind>> Twins;  // folder, kind
        std::string UserFolder;
        std::string Documented;  // the folder of the twin documented, if any
        int Parses;
        std::vector<std::string> Lines;
        std::vector<std::string> NoLines;
    } cases[] = {
        {"three, two broken early", {{"a", Early}, {"b", Early}, {"c", Valid}}, "z", "c", 1,
         {"Warning: 2 units left out", "\n  a/Dup.pas: Syntax error", "\n  b/Dup.pas: Syntax error"},
         {"found twice", ", used by"}},
        {"three, the first undecodable, the second broken early", {{"a", Undecodable}, {"b", Early}, {"c", Valid}},
         "z", "c", 1,
         {"Warning: 2 units left out", "\n  a/Dup.pas: Error loading module Dup", "\n  b/Dup.pas: Syntax error"},
         {"found twice", ", used by"}},
        {"three, two broken late", {{"a", Late}, {"b", Late}, {"c", Valid}}, "z", "c", 2,
         {"Warning: 2 units left out", "\n  a/Dup.pas: Syntax error", "\n  b/Dup.pas: Syntax error"},
         {"found twice", ", used by"}},
        {"three, early then late", {{"a", Early}, {"b", Late}, {"c", Valid}}, "z", "c", 2,
         {"Warning: 2 units left out", "\n  a/Dup.pas: Syntax error", "\n  b/Dup.pas: Syntax error"},
         {"found twice", ", used by"}},
        {"three, late then early", {{"a", Late}, {"b", Early}, {"c", Valid}}, "z", "c", 2,
         {"Warning: 2 units left out", "\n  a/Dup.pas: Syntax error", "\n  b/Dup.pas: Syntax error"},
         {"found twice", ", used by"}},
        {"four, the first broken early, two valid after it", {{"a", Early}, {"b", Valid}, {"c", Valid}, {"d", Early}},
         "z", "b", 1,
         {"Warning: 1 unit left out", "\n  a/Dup.pas: Syntax error",
          "Warning: Unit Dup found twice, passed over: c/Dup.pas (documented: b/Dup.pas)\n",
          "Warning: Unit Dup found twice, passed over: d/Dup.pas (documented: b/Dup.pas)\n"},
         {"(documented: a/Dup.pas)", "d/Dup.pas: Syntax error", ", used by"}},
        {"four, late then two early", {{"a", Late}, {"b", Early}, {"c", Early}, {"d", Valid}}, "z", "d", 2,
         {"Warning: 3 units left out", "\n  a/Dup.pas: Syntax error", "\n  c/Dup.pas: Syntax error"},
         {"found twice", ", used by"}},
        {"four, early then two late", {{"a", Early}, {"b", Late}, {"c", Late}, {"d", Valid}}, "z", "d", 2,
         {"Warning: 3 units left out", "\n  a/Dup.pas: Syntax error", "\n  c/Dup.pas: Syntax error"},
         {"found twice", ", used by"}},
        {"four, the user first by path, two broken early", {{"b", Early}, {"c", Early}, {"d", Valid}}, "a", "d", 1,
         {"Warning: 2 units left out", "\n  b/Dup.pas: Syntax error", "\n  c/Dup.pas: Syntax error"},
         {"found twice", ", used by"}},
        {"four, all broken early", {{"a", Early}, {"b", Early}, {"c", Early}, {"d", Early}}, "z", "", 1,
         {"Warning: 4 units left out", "\n  a/Dup.pas: Syntax error", "\n  d/Dup.pas: Syntax error", "row 5; used by User\n"},
         {"found twice"}},
        {"four, three broken late", {{"a", Late}, {"b", Late}, {"c", Late}, {"d", Valid}}, "z", "d", 2,
         {"Warning: 3 units left out", "\n  a/Dup.pas: Syntax error", "\n  b/Dup.pas: Syntax error",
          "\n  c/Dup.pas: Syntax error"},
         {"found twice", ", used by"}},
        {"three, two broken late, the second asking what is declared", {{"a", Late}, {"b", LateAsking}, {"c", Valid}},
         "z", "c", 2, {"Warning: 2 units left out", "\n  a/Dup.pas: Syntax error", "\n  b/Dup.pas: Syntax error"},
         {"found twice", ", used by"}},
        {"five, late, early, late, late", {{"a", Late}, {"b", Early}, {"c", Late}, {"d", Late}, {"e", Valid}}, "z",
         "e", 2, {"Warning: 4 units left out", "\n  b/Dup.pas: Syntax error", "\n  d/Dup.pas: Syntax error"},
         {"found twice", ", used by"}},
        {"three, the first in a cycle, the second broken late", {{"b", Cycle}, {"c", Late}, {"d", Valid}}, "a", "d", 3,
         {"Warning: 2 units left out", "\n  b/Dup.pas: Circular reference", "\n  c/Dup.pas: Syntax error"},
         {"found twice", ", used by"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TConsoleHome home;
        const std::string lib = home.Root + "/src/TwinLib";
        for (const auto& [folder, kind] : c.Twins) WriteText(lib + "/" + folder + "/Dup.pas", text(folder, kind));
        WriteText(lib + "/" + c.UserFolder + "/User.pas",
                  "unit User;\ninterface\nuses Dup;\nconst\n  UserValue = 3;\nimplementation\nend.\n");
        std::string errors;
        const TProgramResult r = home.RunApart({lib, "/A-"}, errors);
        ASSERT_EQ(r.ExitCode, 3) << r.Output << errors;
        EXPECT_EQ(Occurrences(r.Output, "Loading TwinLib_Library.dpr\n"), c.Parses) << r.Output;
        for (const std::string& line : c.Lines) EXPECT_TRUE(Contains(errors, line)) << line << "\n" << errors;
        for (const std::string& line : c.NoLines) EXPECT_FALSE(Contains(errors, line)) << line << "\n" << errors;
        const std::string pages = AllPages(home.OutputRoot() + "/TwinLib");
        EXPECT_TRUE(Contains(pages, "UserValue"));
        for (const auto& [folder, kind] : c.Twins)
            EXPECT_EQ(Contains(pages, folder + "Const"), folder == c.Documented) << folder;
        // The user sees the twin read, or a unit outside the run: never one missed.
        EXPECT_FALSE(Contains(errors, "unit Dup, used by")) << errors;
    }
}

}  // namespace
}  // namespace orl::test
