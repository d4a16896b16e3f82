// The order in which a module's folders are searched for the files it
// names: an include file is looked for first in the folder of the file that
// holds it, then in the program's folder, the search folders, the module's
// own folder and, for a unit the program (or another unit) names, the
// folders of the units that one named with their files before it, in the
// order they were named. Each case puts a file of the name looked for into
// several of those folders, so that the file taken shows which comes first.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "analysis/PManager.h"
#include "foundation/WindowsPath.h"
#include "tests/analysis/DriverTestSupport.h"
#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

using testing::TempFolder;
using testing_driver::TDriverRun;

struct TOrderCase {
    const char* Title;
    // Files below the case's folder: a ".pas" file is a unit named as the
    // file whose interface holds the text given; any other file is written
    // as given.
    std::vector<std::pair<std::string, std::string>> Files;
    std::string Program;     // proj/App.dpr
    std::string SearchDirs;  // folders below the case's folder, ';' between
    // Per module: the files it read, its own first, below the case's folder,
    // and "-name" for each file it did not find, with the folder found in
    // its place in brackets.
    std::vector<std::pair<std::string, std::string>> Expected;
};

std::string UnitText(const std::string& Path, const std::string& Interface) {
    std::string name = ExtractFileName(Path);
    name = name.substr(0, name.size() - 4);
    return "unit " + name + ";\ninterface\n" + Interface + "\nimplementation\nend.\n";
}

// Each include file a case's units read holds only a comment.
std::string Inc(const std::string& Path) { return "{ " + Path + " }\n"; }

std::vector<TOrderCase> Cases() {
    std::vector<TOrderCase> cases;
    // A unit in a folder of its own: its include files are its folder's
    // first, then the program's, then the folders of the units the program
    // named before it (not after it).
    cases.push_back({"OwnFolderThenProgramThenUnitsNamedBefore",
                     {{"one/A.pas", "{$I x.inc} {$I w.inc}"},
                      {"two/B.pas", "{$I x.inc} {$I y.inc} {$I z.inc}"},
                      {"one/x.inc", ""}, {"two/x.inc", ""}, {"proj/x.inc", ""},
                      {"proj/y.inc", ""}, {"one/y.inc", ""},
                      {"one/z.inc", ""}, {"two/w.inc", ""}},
                     "program App;\nuses A in '..\\one\\A.pas', B in '..\\two\\B.pas';\nbegin\nend.\n",
                     "",
                     {{"A", "one/A.pas one/x.inc -w.inc"},
                      {"B", "two/B.pas two/x.inc proj/y.inc one/z.inc"}}});
    // The search folders come before a unit's own folder and the folders of
    // units named before it; a unit named with a file in a search folder
    // adds nothing after its place in them.
    cases.push_back({"SearchFoldersBeforeOwnAndNamedFolders",
                     {{"two/A.pas", ""},
                      {"lib/L.pas", ""},
                      {"three/B.pas", "{$I n.inc} {$I m.inc} {$I k.inc}"},
                      {"lib/n.inc", ""}, {"two/n.inc", ""},
                      {"two/m.inc", ""}, {"far/m.inc", ""},
                      {"three/k.inc", ""}, {"far/k.inc", ""},
                      {"lib/Q.pas", ""}, {"two/Q.pas", ""},
                      {"two/R.pas", ""}, {"three/R.pas", ""}},
                     "program App;\nuses A in '..\\two\\A.pas', L in '..\\lib\\L.pas', B in '..\\three\\B.pas', Q, R;\n"
                     "begin\nend.\n",
                     "lib;far",
                     {{"B", "three/B.pas lib/n.inc far/m.inc three/k.inc"},
                      {"Q", "lib/Q.pas"},
                      {"R", "two/R.pas"}}});
    // Units named by name after units named with their files: found in the
    // first of those files' folders that holds them, in the order named.
    cases.push_back({"SameUnitNameInTwoFolders",
                     {{"one/A.pas", ""},
                      {"two/B.pas", ""},
                      {"one/C.pas", "{$I k.inc} {$I m.inc}"},
                      {"two/k.inc", ""}, {"one/k.inc", ""}, {"two/m.inc", ""},
                      {"one/Q.pas", ""}, {"two/Q.pas", ""},
                      {"two/R.pas", ""}, {"proj/S.pas", ""}, {"one/S.pas", ""}},
                     "program App;\nuses A in '..\\one\\A.pas', B in '..\\two\\B.pas', C in '..\\one\\C.pas', Q, R, S;\n"
                     "begin\nend.\n",
                     "",
                     {{"C", "one/C.pas one/k.inc two/m.inc"},
                      {"Q", "one/Q.pas"},
                      {"R", "two/R.pas"},
                      {"S", "proj/S.pas"}}});
    // Include files that include others: the inner ones are looked for as
    // the unit's own are, first in the unit's folder (not beside the file
    // that names them), then along the unit's folders, the folders of the
    // units named before it among them.
    cases.push_back({"NestedIncludes",
                     {{"one/A.pas", "{$I inc\\outer.inc} {$I plain.inc}"},
                      {"one/inc/outer.inc", "{$I inner.inc} {$I deep.inc} {$I far.inc}"},
                      {"one/inc/inner.inc", ""}, {"one/inner.inc", ""}, {"proj/inner.inc", ""},
                      {"two/deep.inc", ""},
                      {"two/far.inc", ""}, {"far/far.inc", ""},
                      {"one/plain.inc", ""},
                      {"two/B.pas", ""}},
                     "program App;\nuses B in '..\\two\\B.pas', A in '..\\one\\A.pas';\nbegin\nend.\n",
                     "far",
                     {{"A", "one/A.pas one/inc/outer.inc one/inner.inc two/deep.inc far/far.inc one/plain.inc"}}});
    // Paths named in other letter case than the folders on disk (a unit's
    // folder is as its path spells it), and two folders whose names differ
    // in letter case only, which are two.
    cases.push_back({"LetterCase",
                     {{"One/A.pas", ""},
                      {"One/B.pas", "{$I t.inc}"},
                      {"lib/L.pas", ""}, {"Lib/M.pas", "{$I t.inc} {$I u.inc}"},
                      {"lib/t.inc", ""}, {"Lib/u.inc", ""}, {"One/u.inc", ""},
                      {"One/Q.pas", ""}, {"lib/S.pas", ""}, {"Lib/S.pas", ""}},
                     "program App;\nuses A in '..\\one\\a.pas', B in '..\\ONE\\B.pas', L in '..\\lib\\L.pas',\n"
                     "  M in '..\\Lib\\M.pas', Q, S;\nbegin\nend.\n",
                     "",
                     {{"A", "one/A.pas"},
                      {"B", "ONE/B.pas -t.inc"},
                      {"M", "Lib/M.pas lib/t.inc Lib/u.inc"},
                      {"Q", "one/Q.pas"},
                      {"S", "lib/S.pas"}}});
    // Windows and Linux separators name the same folders.
    cases.push_back({"Separators",
                     {{"sub/A.pas", ""},
                      {"sub/B.pas", "{$I i.inc}"},
                      {"other/deep/C.pas", "{$I i.inc} {$I j.inc}"},
                      {"sub/i.inc", ""}, {"other/deep/i.inc", ""}, {"sub/j.inc", ""},
                      {"sub/Q.pas", ""}, {"other/deep/Q.pas", ""}, {"other/deep/R.pas", ""}},
                     "program App;\nuses A in '..\\sub\\A.pas', B in '../sub/B.pas', C in '..\\other/deep\\C.pas', Q, R;\n"
                     "begin\nend.\n",
                     "",
                     {{"B", "sub/B.pas sub/i.inc"},
                      {"C", "other/deep/C.pas other/deep/i.inc sub/j.inc"},
                      {"Q", "sub/Q.pas"},
                      {"R", "other/deep/R.pas"}}});
    // A unit another unit names is searched along the folders that unit
    // named, not the program's: B and C, which A names after D, find D's
    // folder, and B not A's, which the program named before B.
    cases.push_back({"NamedByAUnit",
                     {{"one/A.pas", "uses D in '..\\four\\D.pas', C in '..\\three\\C.pas', B;"},
                      {"two/B.pas", "{$I z.inc} {$I y.inc}"},
                      {"three/C.pas", "{$I z.inc}"},
                      {"four/D.pas", ""},
                      {"one/z.inc", ""}, {"four/z.inc", ""}, {"one/y.inc", ""}},
                     "program App;\nuses A in '..\\one\\A.pas', B in '..\\two\\B.pas';\nbegin\nend.\n",
                     "",
                     {{"B", "two/B.pas four/z.inc -y.inc"},
                      {"C", "three/C.pas four/z.inc"}}});
    // Include files most units look for in vain, and one a unit's folder
    // holds as a folder: each unit still finds what the folders named
    // before it hold, and says which folder stands where its file is not.
    cases.push_back({"IncludesLookedForInVain",
                     {{"one/A.pas", "{$I x.inc} {$I conf.inc}"},
                      {"two/B.pas", "{$I x.inc} {$I conf.inc}"},
                      {"three/C.pas", "{$I x.inc} {$I conf.inc}"},
                      {"four/D.pas", "{$I x.inc} {$I conf.inc}"},
                      {"five/E.pas", "{$I x.inc}"},
                      {"three/x.inc", ""}, {"two/conf.inc/keep.txt", ""}, {"five/x.inc", ""}},
                     "program App;\nuses A in '..\\one\\A.pas', B in '..\\two\\B.pas', C in '..\\three\\C.pas',\n"
                     "  D in '..\\four\\D.pas', E in '..\\five\\E.pas';\nbegin\nend.\n",
                     "",
                     {{"A", "one/A.pas -x.inc -conf.inc"},
                      {"B", "two/B.pas -x.inc -conf.inc(two/conf.inc)"},
                      {"C", "three/C.pas three/x.inc -conf.inc(two/conf.inc)"},
                      {"D", "four/D.pas three/x.inc -conf.inc(two/conf.inc)"},
                      {"E", "five/E.pas five/x.inc"}}});
    return cases;
}

class SearchListOrder : public ::testing::TestWithParam<TOrderCase> {};

// The files a module read, below Root, and the files it missed.
std::string ReadFiles(const TSourceModule& Module, const std::string& Root) {
    std::string out;
    const auto below = [&](const std::string& Path) {
        std::string p = UnifyPathDelimiters(Path);
        return p.starts_with(Root + "/") ? p.substr(Root.size() + 1) : p;
    };
    for (const std::string& path : Module.SourcePaths()) out += (out.empty() ? "" : " ") + below(path);
    for (const TFileNotFound& missing : Module.FilesNotFound())
        out += (out.empty() ? "-" : " -") + missing.Name + (missing.Folder.empty() ? "" : "(" + below(missing.Folder) + ")");
    return out;
}

TEST_P(SearchListOrder, TakesTheFirstFolderThatHoldsTheFile) {
    const TOrderCase& c = GetParam();
    TempFolder dir;
    for (const auto& [path, text] : c.Files)
        dir.Write(path, path.ends_with(".pas") ? UnitText(path, text) : text.empty() ? Inc(path) : text);
    dir.Write("proj/App.dpr", c.Program);
    TDriverRun run(dir / "proj/App.dpr");
    std::string search;
    for (std::size_t at = 0; !c.SearchDirs.empty() && at <= c.SearchDirs.size();) {
        const std::size_t end = std::min(c.SearchDirs.find(';', at), c.SearchDirs.size());
        search += (search.empty() ? "" : ";") + dir / c.SearchDirs.substr(at, end - at);
        at = end + 1;
    }
    run.Options.SearchDirs = search;
    ASSERT_TRUE(run.Run()) << run.Error;
    const std::string root = UnifyPathDelimiters(dir.Path().string());
    for (const auto& [name, expected] : c.Expected) {
        const TSourceModule* m = run.Module(name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_EQ(ReadFiles(*m, root), expected) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchListOrder, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.Title); });

}  // namespace
}  // namespace orl
