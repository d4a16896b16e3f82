// A library folder whose units fail in numbers is documented in one parse,
// or two where what a unit left before it failed may have changed the
// reading of others: a unit whose reading fails is left out where it
// fails, and the units that use it go on without it. Each parse used to
// leave out only the units it met, so that a chain of failing units, each
// using the one before, cost a parse a link.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <utility>
#include <string>
#include <vector>

#include "console/ConsoleRun.h"
#include "console/ConsoleSwitches.h"
#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

constexpr int kUnitsLeftOut = 3;

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

int Occurrences(const std::string& Text, const std::string& Part) {
    int n = 0;
    for (std::size_t at = Text.find(Part); at != std::string::npos; at = Text.find(Part, at + Part.size())) ++n;
    return n;
}

std::string AllPages(const std::string& Site) {
    std::string pages;
    for (const auto& e : fs::directory_iterator(Site))
        if (e.path().extension() == ".htm") pages += ReadFileBytes(e.path().string());
    return pages;
}

// The settings of such libraries need another library's include file and
// stop the compiler without it.
const char* const kEarlyGuard = "{$I Nowhere.inc}\n{$IFNDEF NOWHERE_INC} ALERT {$ENDIF}\n";
// The same guard met inside the interface, after the unit's uses.
const char* const kLateGuard = "{$I Nowhere.inc}\n{$IFNDEF NOWHERE_INC} type TAlert = record {$ENDIF}\n";

std::string UnitText(const std::string& Name, const std::string& Uses, const std::string& Guard, bool GuardFirst) {
    std::string text = GuardFirst ? Guard : std::string();
    text += "unit " + Name + ";\ninterface\n";
    if (!Uses.empty()) text += "uses " + Uses + ";\n";
    if (!GuardFirst) text += Guard;
    text += "const\n  " + Name + "Value = 1;\nimplementation\nend.\n";
    return text;
}

struct TCase {
    const char* Name;
    // Each unit's folder/name, the units its interface uses, and whether it fails.
    struct TUnit {
        const char* Path;
        const char* Uses;
        bool Fails;
    };
    std::vector<TUnit> Units;
    bool GuardFirst;   // the unit fails before its uses are read
    int Parses;        // the parses the run makes
};

TEST(LibraryOneParseTest, UnitsThatFailInAChainCostOneParseOrTwo) {
    const std::vector<TCase> cases = {
        // Each fails before it reads what it uses: nothing of it is in the
        // model, and the one parse is the site's.
        {"early chain",
         {{"A/U1", "", true}, {"B/U2", "U1", true}, {"C/U3", "U2", true}, {"D/U4", "U3", false}, {"E/U5", "U4", false}},
         true,
         1},
        // Each fails in its interface, after reading the one before: the
        // second parse reads them all without the units left out.
        {"late chain",
         {{"A/U1", "", true},
          {"B/U2", "U1", true},
          {"C/U3", "U2", true},
          {"D/U4", "U3", true},
          {"E/U5", "U4", false},
          {"F/U6", "U5, U1", false}},
         false,
         2},
        // Units that fail among many that read well, in both orders.
        {"scattered",
         {{"A/U1", "", false},
          {"A/U2", "U1", true},
          {"B/U3", "U1", false},
          {"B/U4", "U3, U2", true},
          {"C/U5", "U4, U3", false},
          {"C/U6", "U5", true}},
         false,
         2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TConsoleHome home;
        const std::string lib = home.Root + "/src/ChainLib";
        int failing = 0;
        for (const TCase::TUnit& u : c.Units) {
            const std::string name = fs::path(u.Path).filename().string();
            WriteText(lib + "/" + u.Path + ".pas", UnitText(name, u.Uses, u.Fails ? (c.GuardFirst ? kEarlyGuard : kLateGuard) : "", c.GuardFirst));
            failing += u.Fails ? 1 : 0;
        }
        std::string errors;
        const TProgramResult r = home.RunApart({lib, "/A-"}, errors);
        ASSERT_EQ(r.ExitCode, kUnitsLeftOut) << r.Output << errors;
        EXPECT_EQ(Occurrences(r.Output, "Loading ChainLib_Library.dpr\n"), c.Parses) << r.Output;
        EXPECT_TRUE(Contains(errors, "Warning: " + std::to_string(failing) + " units left out")) << errors;
        const std::string pages = AllPages(home.OutputRoot() + "/ChainLib");
        for (const TCase::TUnit& u : c.Units) {
            const std::string name = fs::path(u.Path).filename().string();
            EXPECT_EQ(Contains(errors, "\n  " + std::string(u.Path) + ".pas: "), u.Fails) << name << "\n" << errors;
            EXPECT_EQ(Contains(pages, name + "Value"), !u.Fails) << name;
            // A unit left out is outside the run for its users, never missed.
            EXPECT_FALSE(Contains(errors, "unit " + name + ", used by")) << errors;
        }
        // Nothing a failing unit read before it failed stays.
        EXPECT_FALSE(Contains(pages, "TAlert"));
    }
}

// Two units whose interfaces use each other, one of which fails on its own:
// without it there is no cycle, and the other is read and documented. Both
// were left out before, the other "for a circular reference".
TEST(LibraryOneParseTest, AUnitIsNotLeftOutForACycleWithAUnitLeftOut) {
    const struct {
        const char* Name;
        std::string CycA;     // uses CycB
        bool AFails;
    } cases[] = {
        {"fails in its interface",
         "unit CycA;\ninterface\nuses CycB;\n" + std::string(kLateGuard) + "const\n  CycAValue = 1;\nimplementation\nend.\n",
         true},
        {"fails in its implementation",
         "unit CycA;\ninterface\nuses CycB;\nconst\n  CycAValue = 1;\nimplementation\ntype\n  TInner = class\n", true},
        // A cycle of two units that read well still leaves one out.
        {"reads well", "unit CycA;\ninterface\nuses CycB;\nconst\n  CycAValue = 1;\nimplementation\nend.\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TConsoleHome home;
        const std::string lib = home.Root + "/src/CycleLib";
        WriteText(lib + "/A/CycA.pas", c.CycA);
        WriteText(lib + "/B/CycB.pas", "unit CycB;\ninterface\nuses CycA;\nconst\n  CycBValue = 2;\nimplementation\nend.\n");
        WriteText(lib + "/C/Other.pas", "unit Other;\ninterface\nconst\n  OtherValue = 3;\nimplementation\nend.\n");
        std::string errors;
        const TProgramResult r = home.RunApart({lib, "/A-"}, errors);
        ASSERT_EQ(r.ExitCode, kUnitsLeftOut) << r.Output << errors;
        EXPECT_TRUE(Contains(errors, "Warning: 1 unit left out")) << errors;
        const std::string pages = AllPages(home.OutputRoot() + "/CycleLib");
        EXPECT_TRUE(Contains(pages, "OtherValue"));
        if (c.AFails) {
            EXPECT_TRUE(Contains(errors, "\n  A/CycA.pas: Syntax error")) << errors;
            EXPECT_FALSE(Contains(errors, "Circular reference")) << errors;
            EXPECT_TRUE(Contains(pages, "CycBValue"));
            EXPECT_FALSE(Contains(pages, "CycAValue"));
        } else {
            EXPECT_TRUE(Contains(errors, ": Circular reference between ")) << errors;
            EXPECT_NE(Contains(pages, "CycAValue"), Contains(pages, "CycBValue"));
        }
    }
}

// A unit that fails while a unit it was read for waits further up for its
// interface (M uses F, F uses H, and H's implementation uses M, which then
// reads F's interface): the failure ends in that unit's own step, which goes
// on without them, and the next parse reads it again without F. Such a
// failure used to end the parse, and each parse to find only those it did
// not meet through a unit half-read, so that two such chains, the second
// using the first, cost three parses.
TEST(LibraryOneParseTest, AFailureThatUnwindsIntoAUnitBeingReadCostsTwoParses) {
    const auto chain = [](const std::string& N, const std::string& MUses, std::vector<std::pair<std::string, std::string>>& Files) {
        Files.push_back({"A" + N + "/M" + N + ".pas",
                         "unit M" + N + ";\ninterface\nuses " + MUses + "F" + N + ";\nconst\n  M" + N +
                             "Value = 1;\nimplementation\nend.\n"});
        Files.push_back({"B" + N + "/F" + N + ".pas",
                         "unit F" + N + ";\ninterface\nuses H" + N + ";\ntype TBad = record\nconst\n  F" + N +
                             "Value = 1;\nimplementation\nend.\n"});
        Files.push_back({"C" + N + "/H" + N + ".pas",
                         "unit H" + N + ";\ninterface\nconst\n  H" + N + "Value = 1;\nimplementation\nuses M" + N + ";\nend.\n"});
    };
    const struct {
        const char* Name;
        int Chains;
    } cases[] = {{"one chain", 1}, {"a chain using a chain", 2}, {"three chains", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::pair<std::string, std::string>> files;
        for (int i = 1; i <= c.Chains; ++i) chain(std::to_string(i), i == 1 ? "" : "H" + std::to_string(i - 1) + ", ", files);
        TConsoleHome home;
        const std::string lib = home.Root + "/src/ChainLib";
        for (const auto& [path, text] : files) WriteText(lib + "/" + path, text);
        std::string errors;
        const TProgramResult r = home.RunApart({lib, "/A-"}, errors);
        ASSERT_EQ(r.ExitCode, kUnitsLeftOut) << r.Output << errors;
        EXPECT_EQ(Occurrences(r.Output, "Loading ChainLib_Library.dpr\n"), 2) << r.Output;
        EXPECT_TRUE(Contains(errors, "Warning: " + std::to_string(c.Chains) + (c.Chains == 1 ? " unit" : " units") +
                                         " left out")) << errors;
        const std::string pages = AllPages(home.OutputRoot() + "/ChainLib");
        for (int i = 1; i <= c.Chains; ++i) {
            const std::string n = std::to_string(i);
            EXPECT_TRUE(Contains(errors, "\n  B" + n + "/F" + n + ".pas: Syntax error")) << errors;
            EXPECT_TRUE(Contains(pages, "M" + n + "Value")) << n;
            EXPECT_TRUE(Contains(pages, "H" + n + "Value")) << n;
            EXPECT_FALSE(Contains(pages, "F" + n + "Value")) << n;
        }
        EXPECT_FALSE(Contains(errors, "cut short")) << errors;
    }
}

// The warnings of a run in this process, and an action taken once, when the
// first of them that holds Cue is written: between the two parses of a
// library folder, which name each unit left out as the second begins.
class TCuedWarnings : public std::streambuf {
public:
    TCuedWarnings(std::string Cue, std::function<void()> Action) : FCue(std::move(Cue)), FAction(std::move(Action)) {}
    const std::string& Text() const { return FText; }

protected:
    int overflow(int C) override {
        if (C != traits_type::eof()) Take(std::string(1, static_cast<char>(C)));
        return C;
    }
    std::streamsize xsputn(const char* S, std::streamsize N) override {
        Take(std::string(S, static_cast<std::size_t>(N)));
        return N;
    }

private:
    void Take(const std::string& Part) {
        FText += Part;
        if (FAction && FText.find(FCue) != std::string::npos) std::exchange(FAction, nullptr)();
    }
    std::string FCue;
    std::function<void()> FAction;
    std::string FText;
};

// A run of two parses reads each file once: a file the first parse read that
// changes before the second is documented as the first read it, as the
// listings show the text parsed whatever the file holds by then; so is the
// twin the first read in the place of a unit that failed, which the second
// reads through a program written again. The second parse used to read
// every file again.
TEST(LibraryOneParseTest, TheSecondParseReadsTheFilesAsTheFirstReadThem) {
    const struct {
        const char* Name;
        const char* Path;  // the file changed between the parses
        const char* Before;
        const char* After;
    } cases[] = {
        {"a unit", "B/Good.pas", "unit Good;\ninterface\nconst\n  GoodBefore = 1;\nimplementation\nend.\n",
         "unit Good;\ninterface\nconst\n  GoodAfter = 1;\nimplementation\nend.\n"},
        {"an include file", "B/Part.inc", "const\n  PartBefore = 1;\n", "const\n  PartAfter = 1;\n"},
        {"a twin read in a unit's place", "D/Dup.pas", "unit Dup;\ninterface\nconst\n  DupBefore = 1;\nimplementation\nend.\n",
         "unit Dup;\ninterface\nconst\n  DupAfter = 1;\nimplementation\nend.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TConsoleHome home;
        const std::string lib = home.Root + "/src/ReadLib";
        // Bad fails in its interface: the parse is made again without it.
        WriteText(lib + "/A/Bad.pas", UnitText("Bad", "", kLateGuard, false));
        WriteText(lib + "/B/Good.pas", "unit Good;\ninterface\nconst\n  GoodBefore = 1;\nimplementation\nend.\n");
        WriteText(lib + "/B/Part.inc", "const\n  PartBefore = 1;\n");
        WriteText(lib + "/B/Whole.pas", "unit Whole;\ninterface\nuses Good;\n{$I Part.inc}\nimplementation\nend.\n");
        WriteText(lib + "/C/Dup.pas", UnitText("Dup", "Good", kLateGuard, false));
        WriteText(lib + "/D/Dup.pas", "unit Dup;\ninterface\nconst\n  DupBefore = 1;\nimplementation\nend.\n");
        WriteText(lib + "/" + c.Path, c.Before);
        TCuedWarnings warnings("Left out, the run could not read it", [&] { WriteText(lib + "/" + c.Path, c.After); });
        std::ostream err(&warnings);
        std::ostringstream out;
        setenv("HOME", home.Root.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DOCUMENTS_DIR");
        InitializeConsoleFolders();
        const int exit = RunConsoleProject(lib, TConsoleSwitches{}, out, {}, false, nullptr, &err);
        ASSERT_EQ(exit, kUnitsLeftOut) << out.str() << warnings.Text();
        EXPECT_EQ(Occurrences(out.str(), "Loading ReadLib_Library.dpr\n"), 2) << out.str();
        EXPECT_TRUE(Contains(warnings.Text(), "Warning: 2 units left out")) << warnings.Text();
        const std::string pages = AllPages(home.OutputRoot() + "/ReadLib");
        const std::string name = fs::path(c.Path).stem().string();
        EXPECT_TRUE(Contains(pages, name + "Before"));
        EXPECT_FALSE(Contains(pages, name + "After"));
        EXPECT_FALSE(Contains(pages, "TAlert"));
    }
}

}  // namespace
}  // namespace orl::test
