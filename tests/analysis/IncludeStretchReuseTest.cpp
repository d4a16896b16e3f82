// Units that include the same file, which itself includes another and holds
// a line with tabs: a unit that reaches the file in the state of an earlier
// one takes that unit's processed lines, and every unit's lines are exactly
// those it gets when it is the only unit of its project.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "analysis/PManager.h"
#include "analysis/PSrcMod.h"
#include "source/PIncludeFileCache.h"
#include "tests/analysis/DriverTestSupport.h"
#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

using testing::TempFolder;
using testing_driver::TDriverRun;

std::string DumpLines(const TSourceModule& M) {
    const TCodeLines& lines = M.CodeLines();
    std::ostringstream out;
    for (int i = 0; i < lines.Count(); ++i)
        out << i << " " << int(lines.StatusArray()[static_cast<std::size_t>(i)]) << " c"
            << lines.GetNumCommentChars(i, i) << " s" << lines.ScopedEnums(i) << " f" << lines.GetFileIndex(i) << ":"
            << lines.GetLineIndex(i) << " |" << lines.GetSourceLine(i) << "|\n";
    for (const TCodeComment& c : lines.Comments()) out << "comment " << c.Line << " |" << c.Text << "|\n";
    return out.str();
}

// The first line of M that came from the include file's line Row and was
// changed by the pass; -1 when none.
int LineOf(const TSourceModule& M, int FileIndex, int Row) {
    return M.CodeLines().IndexOf(FileIndex, Row);
}

TEST(IncludeStretchReuse, UnitsInTheSameStateShareTheOutcomeAndMatchTheirOwnRuns) {
    TempFolder dir;
    dir.Write("Defs.inc",
              "{ shared definitions }\n"
              "{$IFDEF EXTRA} {$DEFINE HAS_EXTRA} {$ENDIF}\n"
              "a1 = 1; {$IFDEF HAS_EXTRA} a2 = 2; {$ENDIF} a3 = 3;\n"
              "\t{$IFNDEF HAS_EXTRA}\t{$DEFINE PLAIN}\t{$ENDIF}\n"
              "{$I Nested.inc}\n"
              "{$IFDEF PLAIN} p = 1; {$ELSE} p = 2; {$ENDIF} // tail\n"
              "(* last *)\n");
    dir.Write("Nested.inc", "{$DEFINE NESTED}\n");
    const char* units[] = {"UOne", "UTwo", "UThree"};
    const char* before[] = {"", "{$DEFINE EXTRA}\n", ""};
    for (int u = 0; u < 3; ++u)
        dir.Write(std::string(units[u]) + ".pas",
                  std::string("unit ") + units[u] + ";\n" + before[u] +
                      "interface\nconst\n{$I Defs.inc}\n{$IFDEF NESTED} n = 1; {$ENDIF}\nimplementation\nend.\n");
    dir.Write("Main.dpr", "program Main;\nuses\n  UOne, UTwo, UThree;\nbegin\nend.\n");

    TDriverRun all((dir.Path() / "Main.dpr").string());
    ASSERT_TRUE(all.Run()) << all.Error;
    for (const char* unit : units) {
        SCOPED_TRACE(unit);
        dir.Write(std::string("Only") + unit + ".dpr",
                  std::string("program Only") + unit + ";\nuses\n  " + unit + ";\nbegin\nend.\n");
        TDriverRun alone((dir.Path() / (std::string("Only") + unit + ".dpr")).string());
        ASSERT_TRUE(alone.Run()) << alone.Error;
        ASSERT_NE(all.Module(unit), nullptr);
        ASSERT_NE(alone.Module(unit), nullptr);
        EXPECT_EQ(DumpLines(*all.Module(unit)), DumpLines(*alone.Module(unit)));
    }

    // The line the pass changed (a2 left out) is one text for UOne and
    // UThree, which reach the file alike, and UTwo's own.
    const TSourceModule& one = *all.Module("UOne");
    const TSourceModule& two = *all.Module("UTwo");
    const TSourceModule& three = *all.Module("UThree");
    const int inOne = LineOf(one, 1, 2), inTwo = LineOf(two, 1, 2), inThree = LineOf(three, 1, 2);
    ASSERT_GE(inOne, 0);
    ASSERT_GE(inTwo, 0);
    ASSERT_GE(inThree, 0);
    EXPECT_EQ(one.CodeLines().LineView(inOne).data(), three.CodeLines().LineView(inThree).data());
    EXPECT_NE(one.CodeLines().LineView(inOne).data(), two.CodeLines().LineView(inTwo).data());
    EXPECT_NE(one.CodeLines().GetSourceLine(inOne), two.CodeLines().GetSourceLine(inTwo));
    // So is the changed line after the nested file (the tab line before it is expanded alike).
    const int tailOne = LineOf(one, 1, 5), tailThree = LineOf(three, 1, 5);
    ASSERT_GE(tailOne, 0);
    EXPECT_EQ(one.CodeLines().LineView(tailOne).data(), three.CodeLines().LineView(tailThree).data());
}

// What the export and the listings read of a module's lines.
std::string SiteView(const TSourceModule& M) {
    const TCodeLines& lines = M.CodeLines();
    std::ostringstream out;
    for (int i = -1; i <= lines.Count(); ++i)
        out << i << " f" << lines.GetFileIndex(i) << ":" << lines.GetLineIndex(i) << " size" << lines.LineSize(i)
            << " " << lines.GetComment(i) << " loc" << lines.GetLOC(i, i) << "\n";
    for (const TCodeComment& c : lines.Comments()) out << "comment " << c.Line << " |" << c.Text << "|\n";
    for (int file = 0; file <= 2; ++file)
        for (int row = 0; row <= 8; ++row) out << "at " << file << ":" << row << " " << lines.IndexOf(file, row) << "\n";
    out << "chars " << lines.TotalChars() << " comment chars " << lines.TotalCommentChars() << "\n";
    return out.str();
}

// Units that took a stretch from an earlier unit read its comments (and the
// lengths of its lines) from the shared pass once the parse data is
// released, and read the same.
TEST(IncludeStretchReuse, ReleasedUnitsReadTheSharedStretchAsBefore) {
    TempFolder dir;
    dir.Write("Defs.inc",
              "{ shared definitions }\n"
              "a1 = 1; {$IFDEF EXTRA} a2 = 2; {$ENDIF} a3 = 3; // after a3\n"
              "{$I Nested.inc}\n"
              "(* last\n"
              "   of two lines *) z = 0;\n");
    dir.Write("Nested.inc", "{ nested } n0 = 0;\n");
    const char* units[] = {"UOne", "UTwo", "UThree", "UFour"};
    const char* before[] = {"", "{$DEFINE EXTRA}\n", "", "{ own }\n"};
    for (int u = 0; u < 4; ++u)
        dir.Write(std::string(units[u]) + ".pas",
                  std::string("unit ") + units[u] + ";\n" + before[u] +
                      "interface\nconst\n{$I Defs.inc}\n{ between } b = 1;\n{$I Defs.inc}\n"
                      "implementation\n// own\nend.\n");
    dir.Write("Main.dpr", "program Main;\nuses\n  UOne, UTwo, UThree, UFour;\nbegin\nend.\n");

    TDriverRun all((dir.Path() / "Main.dpr").string());
    ASSERT_TRUE(all.Run()) << all.Error;
    std::vector<std::string> seen;
    for (const char* unit : units) {
        ASSERT_NE(all.Module(unit), nullptr) << unit;
        seen.push_back(SiteView(*all.Module(unit)));
    }
    const TSourceModule& three = *all.Module("UThree");
    const int shared = LineOf(three, 1, 1);
    ASSERT_GE(shared, 0);
    EXPECT_EQ(three.CodeLines().GetComment(shared), " after a3");

    // The stretch UThree took from UOne is UOne's text, not a copy.
    const TSourceModule& one = *all.Module("UOne");
    EXPECT_EQ(three.CodeLines().LineView(shared).data(), one.CodeLines().LineView(LineOf(one, 1, 1)).data());
    all.Handler->ReleaseParseData();
    for (int u = 0; u < 4; ++u) EXPECT_EQ(SiteView(*all.Module(units[u])), seen[static_cast<std::size_t>(u)]) << units[u];

    // Once the export has them, the comments go, the lines stay.
    all.Handler->ReleaseComments();
    EXPECT_TRUE(three.CodeLines().Comments().empty());
    EXPECT_EQ(three.CodeLines().GetComment(shared), "");
    EXPECT_EQ(three.CodeLines().LineSize(shared), one.CodeLines().LineSize(LineOf(one, 1, 1)));
    EXPECT_GT(three.CodeLines().LineSize(shared), 0);
}

// Each module's per-line parse data goes as soon as it is parsed, while
// later modules still load the same include file: every unit, whether the
// file's lines are active or excluded in it and with a comment that spans
// its conditional branches, ends as when all parse data stays to the end.
TEST(IncludeStretchReuse, ParseDataReleasedPerModuleLeavesWhatTheRunReads) {
    TempFolder dir;
    dir.Write("Flags.inc",
              "{$IFDEF WIDE} w = 1; { wide,\n"
              "{$ELSE} narrow } x = 2;\n"
              "{$ENDIF} w2 = 3; (* spans\n"
              "{$IFDEF WIDE} both *) w3 = 4;\n"
              "// tail\n");
    // UFirst's implementation uses USecond, which loads the file once
    // UFirst's interface is parsed; UThird comes last of all.
    const char* units[] = {"UFirst", "USecond", "UThird"};
    const char* defines[] = {"{$DEFINE WIDE}\n", "", "{$DEFINE WIDE}\n"};
    const char* implUses[] = {"uses USecond;\n", "", ""};
    for (int u = 0; u < 3; ++u)
        dir.Write(std::string(units[u]) + ".pas", std::string("unit ") + units[u] + ";\n" + defines[u] +
                                                      "interface\nconst\n{$I Flags.inc}\nimplementation\n" +
                                                      implUses[u] + "end.\n");
    dir.Write("Main.dpr", "program Main;\nuses\n  UFirst, UThird;\nbegin\nend.\n");

    TDriverRun kept((dir.Path() / "Main.dpr").string());
    ASSERT_TRUE(kept.Run()) << kept.Error;
    kept.Handler->ReleaseParseData();
    TDriverRun released((dir.Path() / "Main.dpr").string());
    released.KeepParseData = false;
    ASSERT_TRUE(released.Run()) << released.Error;
    for (const char* unit : units) {
        SCOPED_TRACE(unit);
        ASSERT_NE(kept.Module(unit), nullptr);
        ASSERT_NE(released.Module(unit), nullptr);
        const std::string view = SiteView(*released.Module(unit));
        EXPECT_EQ(view, SiteView(*kept.Module(unit)));
        EXPECT_NE(view.find("spans"), std::string::npos);
        // Released as it was parsed: no processed text is left.
        EXPECT_EQ(released.Module(unit)->CodeLines().LineView(3), std::string_view());
    }
    EXPECT_NE(SiteView(*released.Module("UFirst")), SiteView(*released.Module("USecond")));
    released.Handler->ReleaseParseData();
    for (const char* unit : units) EXPECT_EQ(SiteView(*released.Module(unit)), SiteView(*kept.Module(unit))) << unit;
}

// A settings file that includes a file per compiler version, more files than
// the include cache keeps: each past the cache is read again at each
// inclusion, and the units that read it alike point into one text, its lines
// and its comments, not into a reading of their own; each unit's lines are
// those it gets alone.
TEST(IncludeStretchReuse, FilesPastTheCacheAreOneTextForEveryUnit) {
    TempFolder dir;
    constexpr int kFiles = TIncludeFileCache::kSlots + 4;
    std::string top = "{$I Base.inc}\n";
    for (int k = 0; k < kFiles; ++k) {
        top += "{$IFDEF VER" + std::to_string(k) + "} {$I V" + std::to_string(k) + ".inc} {$ENDIF}\n";
        dir.Write("V" + std::to_string(k) + ".inc", "{ version " + std::to_string(k) +
                                                        " settings\n  over two lines }\n  v" + std::to_string(k) +
                                                        " = 0;\n{$DEFINE HAS_V" + std::to_string(k) + "}\n");
    }
    dir.Write("Top.inc", top);
    // The settings of the last two versions are taken, those of the others
    // left out (their files are read all the same).
    dir.Write("Base.inc", "{$DEFINE VER" + std::to_string(kFiles - 2) + "} {$DEFINE VER" +
                              std::to_string(kFiles - 1) + "}\n");
    const char* units[] = {"UOne", "UTwo", "UThree"};
    for (const char* unit : units)
        dir.Write(std::string(unit) + ".pas", std::string("unit ") + unit +
                                                  ";\ninterface\nconst\n{$I Top.inc}\n  c0 = 0;\nimplementation\nend.\n");
    dir.Write("Main.dpr", "program Main;\nuses\n  UOne, UTwo, UThree;\nbegin\nend.\n");

    TDriverRun all((dir.Path() / "Main.dpr").string());
    ASSERT_TRUE(all.Run()) << all.Error;
    for (const char* unit : units) {
        SCOPED_TRACE(unit);
        dir.Write(std::string("Only") + unit + ".dpr",
                  std::string("program Only") + unit + ";\nuses\n  " + unit + ";\nbegin\nend.\n");
        TDriverRun alone((dir.Path() / (std::string("Only") + unit + ".dpr")).string());
        ASSERT_TRUE(alone.Run()) << alone.Error;
        ASSERT_NE(all.Module(unit), nullptr);
        EXPECT_EQ(DumpLines(*all.Module(unit)), DumpLines(*alone.Module(unit)));
    }
    // The last version file is past the cache. Its files are counted as the
    // unit loads them: the unit's own, Top.inc, Base.inc, then V0, V1 ...
    const int last = 3 + kFiles - 1;
    const TSourceModule& one = *all.Module("UOne");
    const TSourceModule& two = *all.Module("UTwo");
    const TSourceModule& three = *all.Module("UThree");
    const int inOne = LineOf(one, last, 2), inTwo = LineOf(two, last, 2), inThree = LineOf(three, last, 2);
    ASSERT_GE(inOne, 0);
    ASSERT_GE(inTwo, 0);
    ASSERT_GE(inThree, 0);
    EXPECT_EQ(one.CodeLines().LineView(inOne), "  v" + std::to_string(kFiles - 1) + " = 0;");
    EXPECT_EQ(one.CodeLines().LineView(inOne).data(), two.CodeLines().LineView(inTwo).data());
    EXPECT_EQ(one.CodeLines().LineView(inOne).data(), three.CodeLines().LineView(inThree).data());
    // The comment over two lines is one text too.
    auto headerOf = [&](const TSourceModule& M) {
        const int first = LineOf(M, last, 0);
        for (const TCodeComment& c : M.CodeLines().Comments())
            if (c.Line == first) return c.Text;
        return std::string_view();
    };
    ASSERT_FALSE(headerOf(one).empty());
    EXPECT_EQ(headerOf(one).data(), headerOf(two).data());
    EXPECT_EQ(headerOf(one).data(), headerOf(three).data());
}

}  // namespace
}  // namespace orl
