// What loading passes over and the run goes on without: an include file
// that is not found, a file that includes itself, a used unit with nothing
// in it. Each is named with the file and line of its directive, in the
// module's warnings and in the captions the run shows; directives inside
// comments or inactive branches and excluded files are passed over in silence.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/PSrcMod.h"
#include "tests/analysis/DriverTestSupport.h"
#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

using testing::TempFolder;
using testing_driver::TDriverRun;

std::string Program(const std::string& Uses, const std::string& Body) {
    return "program Main;\n" + (Uses.empty() ? std::string() : "uses " + Uses + ";\n") + Body + "begin\nend.\n";
}

std::string Replace(std::string Text, const std::string& Dir) {
    for (std::size_t at; (at = Text.find("<dir>")) != std::string::npos;) Text.replace(at, 5, Dir);
    return Text;
}

std::vector<std::string> AllWarnings(TDriverRun& Run) {
    std::vector<std::string> all;
    for (int i = 0; i < Run.Modules().Count(); ++i)
        if (const TSourceModule* m = Run.Modules().GetSrcModule(i))
            all.insert(all.end(), m->Warnings().begin(), m->Warnings().end());
    return all;
}

struct TWarningCase {
    const char* Name;
    void (*Write)(const TempFolder&);
    const char* Excluded;  // excluded search folder below the case's folder, or empty
    // The warnings, in order; "<dir>" stands for the folder.
    std::vector<std::string> Expected;
    // Files read for the main module (own file and inclusions).
    std::size_t MainFiles;
};

TEST(LoadWarnings, NameTheDirectivesFileAndLineAndTheRunGoesOn) {
    const TWarningCase cases[] = {
        {"MissingIncludeInMain",
         [](const TempFolder& d) { d.Write("Main.dpr", Program("", "const A = 1;\n{$I nothere.inc}\n")); },
         "",
         {"Include file not found: nothere.inc (line 3 of <dir>/Main.dpr)"},
         1},
        {"MissingIncludeInAnInclude",
         [](const TempFolder& d) {
             d.Write("Main.dpr", Program("", "{$I a.inc}\n"));
             d.Write("a.inc", "const A = 1;\n\n{$INCLUDE sub/gone.inc}\n");
         },
         "",
         {"Include file not found: sub/gone.inc (line 3 of <dir>/a.inc)"},
         2},
        {"MissingIncludeOfAUsedUnit",
         [](const TempFolder& d) {
             d.Write("Main.dpr", Program("Used", ""));
             d.Write("Used.pas", "unit Used;\ninterface\n{$I nothere.inc}\nimplementation\nend.\n");
         },
         "",
         {"Include file not found: nothere.inc (line 3 of <dir>/Used.pas)"},
         1},
        {"InsideACommentIsNotWarned",
         [](const TempFolder& d) {
             d.Write("Main.dpr", Program("", "(* old:\n{$I nothere.inc}\n*)\n// {$I gone.inc}\n"));
         },
         "",
         {},
         1},
        {"InAnInactiveBranchIsNotWarned",
         [](const TempFolder& d) {
             d.Write("Main.dpr", Program("", "{$IFDEF NEVER}\n{$I nothere.inc}\n{$ELSE}\n{$I gone.inc}\n{$ENDIF}\n"));
         },
         "",
         {"Include file not found: gone.inc (line 5 of <dir>/Main.dpr)"},
         1},
        {"InAnExcludedFolderIsNotWarned",
         [](const TempFolder& d) {
             d.Write("Main.dpr", Program("", "{$I lib\\skip.inc}\n"));
             d.Write("lib/skip.inc", "const A = 1;\n");
         },
         "lib",
         {},
         1},
        {"ModuleIncludesItself",
         [](const TempFolder& d) { d.Write("Main.dpr", Program("", "{$I Main.dpr}\n")); },
         "",
         {"Include file includes itself, nothing inserted: Main.dpr (line 2 of <dir>/Main.dpr)"},
         1},
        {"IncludeFileIncludesItself",
         [](const TempFolder& d) {
             d.Write("Main.dpr", Program("", "{$I a.inc}\n"));
             d.Write("a.inc", "const A = 1;\n{$I a.inc}\n");
         },
         "",
         {"Include file includes itself, nothing inserted: a.inc (line 2 of <dir>/a.inc)"},
         2},
    };
    for (const TWarningCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TempFolder dir;
        c.Write(dir);
        TDriverRun run(dir / "Main.dpr");
        if (*c.Excluded) run.Options.ExcludedSearchDirs = dir / c.Excluded;
        ASSERT_TRUE(run.Run()) << run.Error;
        std::vector<std::string> expected;
        for (const std::string& e : c.Expected) expected.push_back(Replace(e, dir.Path().string()));
        EXPECT_EQ(AllWarnings(run), expected);
        for (const std::string& e : expected)
            EXPECT_NE(std::find(run.Captions.begin(), run.Captions.end(), "Warning: " + e), run.Captions.end()) << e;
        EXPECT_EQ(run.Modules().GetSrcModule(0)->SourcePaths().size(), c.MainFiles);
    }
}

// An empty used unit is loaded and holds nothing: no error, nothing
// declared. An empty main file is no program and ends the run, its message
// one line naming the file.
TEST(EmptyFiles, AnEmptyUsedUnitParsesNothingAnEmptyMainFileIsAnError) {
    {
        TempFolder dir;
        dir.Write("Main.dpr", Program("Empty", ""));
        dir.Write("Empty.pas", "");
        TDriverRun run(dir / "Main.dpr");
        ASSERT_TRUE(run.Run()) << run.Error;
        const TSourceModule* empty = run.Module("Empty");
        ASSERT_NE(empty, nullptr);
        EXPECT_TRUE(empty->CodeLoaded());
        EXPECT_FALSE(empty->IntfDone());
        EXPECT_TRUE(run.Module("Main")->IntfDone());
    }
    {
        TempFolder dir;
        dir.Write("Main.dpr", "");
        TDriverRun run(dir / "Main.dpr");
        ASSERT_FALSE(run.Run());
        EXPECT_EQ(run.Error, "Error loading module Main from " + (dir / "Main.dpr") + ": the file is empty.");
    }
}

}  // namespace
}  // namespace orl
