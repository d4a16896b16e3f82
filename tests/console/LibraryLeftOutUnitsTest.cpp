// A library folder whose run cannot read some of its units (a demo that does
// not compile, a unit of another platform, a file in another encoding) is
// documented without them: each is named, with its file, row and reason, on
// the console and in the status report, the site is made of the others, and
// the exit code says that units were left out. A unit that failed half-way
// through its parse leaves nothing of itself in the site. Such a unit ended
// the whole run before, with no site at all.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

namespace fs = std::filesystem;

constexpr long long kTimeLimitMs = 60000;
constexpr int kUnitsLeftOut = 3;

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

// Every page of the site, one after the other.
std::string AllPages(const std::string& Site) {
    std::string pages;
    for (const auto& e : fs::directory_iterator(Site))
        if (e.path().extension() == ".htm") pages += ReadFileBytes(e.path().string());
    return pages;
}

class LibraryLeftOutUnitsTest : public ::testing::Test {
protected:
    std::string Lib() const { return Home.Root + "/src/PartLib"; }
    std::string Site() const { return Home.OutputRoot() + "/PartLib"; }
    void WriteLibrary() const {
        // Good units: one derives from a class of a unit left out, one names
        // a unit that fails only in its implementation.
        WriteText(Lib() + "/Core/Lib.Base.pas",
                  "unit Lib.Base;\ninterface\nuses Lib.Broken, Lib.Late;\ntype\n  TBaseThing = class(TBrokenThing)\n"
                  "    procedure Run;\n  end;\nimplementation\nprocedure TBaseThing.Run;\nbegin\nend;\nend.\n");
        WriteText(Lib() + "/Core/Lib.Tools.pas",
                  "unit Lib.Tools;\ninterface\nconst\n  ToolCount = 3;\nimplementation\nend.\n");
        // A class never ended: its interface fails at the end of the file.
        WriteText(Lib() + "/Demo/Lib.Broken.pas",
                  "unit Lib.Broken;\ninterface\ntype\n  TBrokenThing = class\n    procedure Go;\n");
        // Its interface is read into the model before its implementation
        // fails: none of it may stay.
        WriteText(Lib() + "/Platform/Lib.Late.pas",
                  "unit Lib.Late;\ninterface\ntype\n  TLateThing = class\n  end;\nprocedure LateRoutine;\n"
                  "implementation\nprocedure LateRoutine;\nbegin\nend;\ntype\n  TInner = class\n");
        // UTF-8 with one Windows-1252 byte: it cannot be read at all.
        WriteText(Lib() + "/Other/Lib.Encoded.pas",
                  "\xEF\xBB\xBFunit Lib.Encoded;\ninterface\nconst\n  Name = 'caf\xE9';\nimplementation\nend.\n");
        // A unit whose name the program that uses the units cannot write:
        // passed over, never left out of that program's parse.
        WriteText(Lib() + "/Other/unit.fmt.pas", "unit unit.fmt;\ninterface\nimplementation\nend.\n");
        // A comment never closed.
        WriteText(Lib() + "/Other/Lib.Open.pas", "unit Lib.Open;\ninterface\n{ never closed\nimplementation\nend.\n");
    }
    TConsoleHome Home;
};

TEST_F(LibraryLeftOutUnitsTest, TheSiteIsMadeOfTheUnitsTheRunCanRead) {
    WriteLibrary();
    std::string errors;
    const TProgramResult r = Home.RunApart({Lib(), "/A-"}, errors);
    ASSERT_EQ(r.ExitCode, kUnitsLeftOut) << r.Output << errors;
    ASSERT_TRUE(fs::exists(Site() + "/Index.htm")) << errors;
    // Each unit left out, with its file, row and reason; the one that others
    // use, with them.
    const struct {
        const char* Shown;
        std::string Reason;
    } leftOut[] = {
        {"Demo/Lib.Broken.pas", "Syntax error type #94 () at " + Lib() + "/Demo/Lib.Broken.pas row 5"},
        {"Platform/Lib.Late.pas", "Syntax error type #104 () at " + Lib() + "/Platform/Lib.Late.pas row 12"},
        {"Other/Lib.Encoded.pas",
         "An encoding error occurred in " + Lib() + "/Other/Lib.Encoded.pas at row 4. Please check the file"},
        {"Other/Lib.Open.pas", "Syntax error at row 3 in " + Lib() + "/Other/Lib.Open.pas"},
    };
    const std::string report = ReadFileBytes(Site() + "/_Status.txt");
    EXPECT_TRUE(Contains(errors, "Warning: 4 units left out: the run could not read them, and the site is made of "
                                 "the others\n"))
        << errors;
    EXPECT_TRUE(Contains(report, "Left out:                 4 units left out")) << report;
    for (const auto& unit : leftOut) {
        const std::string line = std::string(unit.Shown) + ": " + unit.Reason;
        EXPECT_TRUE(Contains(errors, "\n  " + line)) << line << "\n" << errors;
        EXPECT_TRUE(Contains(report, line)) << line << "\n" << report;
    }
    EXPECT_TRUE(Contains(errors, "Demo/Lib.Broken.pas: Syntax error type #94 () at " + Lib() +
                                     "/Demo/Lib.Broken.pas row 5; used by Lib.Base\n"))
        << errors;
    EXPECT_TRUE(Contains(errors, "Warning: No unit name, passed over: Other/unit.fmt.pas\n")) << errors;
    // Named neither as missing nor as the run's failure.
    EXPECT_FALSE(Contains(errors, "unit Lib.Broken, used by")) << errors;
    EXPECT_FALSE(Contains(report, "Missing:")) << report;
    EXPECT_FALSE(Contains(report, "Error:")) << report;
    // The units read are documented whole; nothing of a unit left out
    // stays, not even what its parse had read before it failed.
    const std::string pages = AllPages(Site());
    for (const char* kept : {"TBaseThing", "ToolCount", "Lib.Tools"})
        EXPECT_TRUE(Contains(pages, kept)) << kept;
    for (const char* gone : {"TLateThing", "LateRoutine", "TInner", "TBrokenThing\">", "Lib.Encoded", "Lib.Open"})
        EXPECT_FALSE(Contains(pages, gone)) << gone;
    // The next run meets the same units and says the same.
    std::string again;
    const TProgramResult second = Home.RunApart({Lib(), "/A-", "/Q"}, again);
    EXPECT_EQ(second.ExitCode, kUnitsLeftOut) << again;
    EXPECT_TRUE(Contains(again, "Warning: 4 units left out")) << again;
}

// How many times Text holds Part.
int Occurrences(const std::string& Text, const std::string& Part) {
    int n = 0;
    for (std::size_t at = Text.find(Part); at != std::string::npos; at = Text.find(Part, at + Part.size())) ++n;
    return n;
}

// Units the run cannot read, each on its own: one parse finds them all, and
// the next is the one the site is made of, however many there are.
TEST_F(LibraryLeftOutUnitsTest, OneParseFindsTheUnitsThatFailOnTheirOwn) {
    for (int i = 1; i <= 4; ++i) {
        const std::string name = "Lib.Open" + std::to_string(i);
        WriteText(Lib() + "/Z/" + name + ".pas", "unit " + name + ";\ninterface\n{ never closed\nend.\n");
    }
    // Read first, in each parse.
    WriteText(Lib() + "/A/Lib.Tools.pas", "unit Lib.Tools;\ninterface\nconst\n  ToolCount = 3;\nimplementation\nend.\n");
    std::string errors;
    const TProgramResult r = Home.RunApart({Lib(), "/A-"}, errors);
    ASSERT_EQ(r.ExitCode, kUnitsLeftOut) << r.Output << errors;
    EXPECT_TRUE(Contains(errors, "Warning: 4 units left out")) << errors;
    EXPECT_LE(Occurrences(r.Output, "Parsing unit interface: Lib.Tools\n"), 2) << r.Output;
    EXPECT_TRUE(Contains(AllPages(Site()), "ToolCount"));
}

// A unit that fails only beside another unit read half-way (a directive asks
// whether a name that unit declared is declared) is read again without it,
// and documented: only what fails in a parse without the units left out is
// left out.
TEST_F(LibraryLeftOutUnitsTest, AUnitFailingBesideAHalfReadUnitIsReadAgainWithoutIt) {
    WriteText(Lib() + "/A/Lib.Alpha.pas",
              "unit Lib.Alpha;\ninterface\nconst\n  HalfThing = 1;\nimplementation\ntype\n  TInner = class\n");
    WriteText(Lib() + "/B/Lib.Beta.pas",
              "unit Lib.Beta;\ninterface\n{$IF Declared(HalfThing)}\nthis is no unit at all\n{$ENDIF}\n"
              "const\n  BetaValue = 2;\nimplementation\nend.\n");
    WriteText(Lib() + "/C/Lib.Open.pas", "unit Lib.Open;\ninterface\n{ never closed\nend.\n");
    std::string errors;
    const TProgramResult r = Home.RunApart({Lib(), "/A-"}, errors);
    ASSERT_EQ(r.ExitCode, kUnitsLeftOut) << r.Output << errors;
    EXPECT_TRUE(Contains(errors, "Warning: 2 units left out")) << errors;
    EXPECT_TRUE(Contains(errors, "\n  A/Lib.Alpha.pas: Syntax error")) << errors;
    EXPECT_TRUE(Contains(errors, "\n  C/Lib.Open.pas: Syntax error")) << errors;
    EXPECT_FALSE(Contains(errors, "B/Lib.Beta.pas")) << errors;
    EXPECT_TRUE(Contains(AllPages(Site()), "BetaValue"));
}

// A project that is no library folder's keeps the ending of every run: the
// first unit it cannot read ends it, naming the file and row.
TEST_F(LibraryLeftOutUnitsTest, AProjectRunStillEndsAtTheFirstUnitItCannotRead) {
    WriteLibrary();
    WriteText(Home.Root + "/Main.dpr", "program Main;\nuses Lib.Tools, Lib.Broken;\nbegin\nend.\n");
    WriteText(Home.Root + "/Main.orp", "[Project]\nPath=Main.dpr\nSearchDirs=" + Lib() + "<+>\n[General]\nOutputRootDir=" +
                                           Home.Root + "/Out\n");
    const TProgramResult r = Home.Run({Home.Root + "/Main.orp", "/Q"}, {}, kTimeLimitMs);
    EXPECT_EQ(r.ExitCode, 99) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "Syntax error type #94 () at " + Lib() + "/Demo/Lib.Broken.pas row 5"))
        << r.Output;
    EXPECT_FALSE(Contains(r.Output, "left out")) << r.Output;
    EXPECT_FALSE(fs::exists(Home.Root + "/Out/Main/Index.htm"));
}

}  // namespace
}  // namespace orl::test
