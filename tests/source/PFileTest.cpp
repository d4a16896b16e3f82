/*
 * Checks how an include directive is cut out of a source line, how a chain of open include files
 * is bounded, and how a name in a source turns into the path of a file on disk. The splitting and
 * chain tests work on strings alone, while the search tests build a small folder tree below the
 * temporary folder. Their fixture keeps the run, the search folders and the exclusions as members,
 * so what one Find call or an edit to those lists changes stays in force for the later calls of
 * the same test. Unit searches are held against plain file searches, and runs that keep their
 * lookups against runs that do not.
 */
#include "source/PFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/WindowsPath.h"
#include "source/PIncludeFileCache.h"
#include "source/PKeyword.h"

namespace orl {
namespace {


// With Found false the four expected strings are left empty and are not compared. With Found true,
// Before, Directive and After put together give Line again.
struct SplitCase {
    const char* Line;
    bool Found;
    const char* FileName;
    const char* Before;
    const char* After;
    const char* Directive;
};

class SplitInclude : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitInclude, CutsTheLine) {
    const auto& c = GetParam();
    std::string name, before, after, directive;
    // The module name passed here stands in for the asterisk of an include name: {$i *.inc} in
    // Unit1 names Unit1.inc.
    ASSERT_EQ(SplitIncludeDirective(TCompilerVersion::D7, "Unit1", c.Line, name, before, after, directive), c.Found)
        << c.Line;
    if (!c.Found) return;
    EXPECT_EQ(name, c.FileName);
    EXPECT_EQ(before, c.Before);
    EXPECT_EQ(after, c.After);
    EXPECT_EQ(directive, c.Directive);
}

// Quotes let a name hold a blank. Without them the name ends at the first blank, so "extra" stays
// in the directive but not in the name. The refused lines have the directive in a string, behind a
// line comment, in a comment already open or without its closing brace, or are other directives
// that merely contain an I.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitInclude,
    ::testing::Values(
        SplitCase{"{$I defs}", true, "defs", "", "", "{$I defs}"},
        SplitCase{"a; {$INCLUDE 'my defs.inc'} b;", true, "my defs.inc", "a; ", " b;",
                  "{$INCLUDE 'my defs.inc'}"},
        SplitCase{"{$i *.inc}", true, "Unit1.inc", "", "", "{$i *.inc}"},
        SplitCase{"(*$I sub\\x.inc extra*)z", true, "sub\\x.inc", "", "z", "(*$I sub\\x.inc extra*)"},
        SplitCase{"{$IFDEF X}{$I a.inc}{$ENDIF}", true, "a.inc", "{$IFDEF X}", "{$ENDIF}", "{$I a.inc}"},
        SplitCase{"x := '{$I a.inc}';", false, "", "", "", ""},
        SplitCase{"x; // {$I a.inc}", false, "", "", "", ""},
        SplitCase{"{ comment {$I a.inc}", false, "", "", "", ""},  // the comment ends at }
        SplitCase{"{$I a.inc", false, "", "", "", ""},
        SplitCase{"{$I+}", false, "", "", "", ""},
        SplitCase{"{$IFDEF I}", false, "", "", "", ""}));

// Under D1 two slashes are ordinary text, so a directive behind them still counts; the same line
// under D2 has none.
TEST(SplitIncludeDirective, LineCommentsCountFromD2) {
    std::string name, before, after, directive;
    EXPECT_TRUE(SplitIncludeDirective(TCompilerVersion::D1, "U", "x // {$I a.inc}", name, before, after, directive));
    EXPECT_EQ(name, "a.inc");
    EXPECT_FALSE(SplitIncludeDirective(TCompilerVersion::D2, "U", "x // {$I a.inc}", name, before, after, directive));
}

// Blanks after the word already make it an include directive, so a missing name is an error, not
// the plain "not found" that {$I+} gives.
TEST(SplitIncludeDirective, NamelessDirectiveIsBroken) {
    std::string name, before, after, directive;
    EXPECT_THROW(SplitIncludeDirective(TCompilerVersion::D7, "U", "{$I   }", name, before, after, directive),
                 EIncludeBroken);
    EXPECT_THROW(SplitIncludeDirective(TCompilerVersion::D7, "U", "{$INCLUDE  }", name, before, after, directive),
                 EIncludeBroken);
}

TEST(IsIncludeDirectiveAt, ShortAndLongForms) {
    int pos = -1;
    EXPECT_TRUE(IsIncludeDirectiveAt("i ab", 0, pos));
    // The position returned is that of the first character after the word and its blank: in "i ab"
    // the word is at 0, the blank at 1 and the name at 2.
    EXPECT_EQ(pos, 2);
    EXPECT_FALSE(IsIncludeDirectiveAt("I a", 0, pos));  // the short form needs two characters
    EXPECT_TRUE(IsIncludeDirectiveAt("$Include x", 1, pos));
    // Counted from the start of the string, not from the position passed in: Include fills 1 to 7,
    // the blank is 8.
    EXPECT_EQ(pos, 9);
    // The long form needs something after its blank as well.
    EXPECT_FALSE(IsIncludeDirectiveAt("INCLUDE ", 0, pos));
    EXPECT_FALSE(IsIncludeDirectiveAt("IX ab", 0, pos));
}

TEST(IncludeChain, CycleAndDepthEndWithClearErrors) {
    TIncludeChain chain;
    chain.Enter("/src/a.inc");
    chain.Enter("/src/b.inc");
    try {
        // The first file again, in other letter case and with Windows delimiters: the chain has to
        // see through both to notice the cycle.
        chain.Enter("\\SRC\\A.inc");
        FAIL() << "a cycle must raise";
    } catch (const EOwnHandledError& e) {
        // The message lists the chain in order of entry, each name as it was passed in.
        EXPECT_NE(e.Message().find("/src/a.inc -> /src/b.inc -> \\SRC\\A.inc"), std::string::npos)
            << e.Message();
    }
    // This closes b.inc. The refused Enter left nothing on the chain, or the depth below would be
    // 3 and not 2.
    chain.Leave();
    chain.Enter("/src/c.inc");  // a file may be included again once it is closed
    EXPECT_EQ(chain.Depth(), 2);

    TIncludeChain deep;
    // Fills the chain exactly to its limit with names that all differ, so the error after it can
    // only come from the depth.
    for (int i = 0; i < TIncludeChain::kMaxDepth; ++i) deep.Enter("f" + std::to_string(i));
    EXPECT_THROW(deep.Enter("last"), EOwnHandledError);
}

}  // namespace
}  // namespace orl

namespace orl {
namespace {

namespace fs = std::filesystem;

// Every test gets a new tree and new members. File names on disk mix their letter case on purpose,
// as the searches ask for them in another.
class FindSourceFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's tree.
        root_ = fs::temp_directory_path() / ("orl_find_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        for (const char* f : {"Main/Unit1.pas", "Lib/Defs.INC", "Lib/Sub/Deep.pas", "Main/LongUnit.pas"}) {
            const fs::path p = root_ / f;
            fs::create_directories(p.parent_path());
            std::ofstream(p) << "unit x;\n";
        }
        main_ = (root_ / "Main").string();
        lib_ = (root_ / "Lib").string();
        // Only Main is searched at first; a test that wants Lib found by a bare name has to add
        // it.
        dirs_.Add(main_);
        run_.Compiler = TCompilerVersion::D7;
    }
    void TearDown() override { fs::remove_all(root_); }

    // An empty base means Main. The search folders are passed as they are, not as a copy, so a
    // folder that a search adds to them is there for the next call.
    bool Find(const std::string& name, bool pathGiven, bool addPas, const std::string& base = "") {
        return FindSourceFile(run_, name, base.empty() ? main_ : base, dirs_, &excludedFiles_, found_, pathGiven,
                              addPas, inExcluded_, &excludedDirs_);
    }

    TSourceRun run_;
    fs::path root_;
    std::string main_, lib_, found_;
    bool inExcluded_ = false;
    TStringList dirs_, excludedFiles_;
    TExcludedFolders excludedDirs_;
};

TEST_F(FindSourceFileTest, AlongSearchFoldersWithAnyLetterCase) {
    EXPECT_TRUE(Find("UNIT1", false, true));
    EXPECT_TRUE(SameFileName(found_, main_ + "/UNIT1.pas")) << found_;
    // Defs.INC is in Lib, which is not among the search folders until the next line.
    EXPECT_FALSE(Find("defs.inc", false, false));
    dirs_.Add(lib_);
    EXPECT_TRUE(Find("defs.inc", false, false));
    EXPECT_TRUE(SameFileName(found_, lib_ + "/defs.inc")) << found_;
    EXPECT_TRUE(Find("sub\\deep", false, true, lib_));  // Windows delimiters in the name
    EXPECT_FALSE(Find("Missing", false, true));
}

// A run that keeps its file lookups, as a parse's does: a name is first
// looked for in the search folders' listings.
struct TCachingRun : TSourceRun {
    TIncludeFileCache* IncludeFiles() const override { return &Cache; }
    // Mutable because IncludeFiles is const and yet hands out a pointer through which the cache is
    // filled.
    mutable TIncludeFileCache Cache;
};

// Along many search folders, a run that keeps its lookups finds what one
// that asks the file system each time finds, spelled as it spells it.
TEST_F(FindSourceFileTest, KeptLookupsFindWhatTheFileSystemFinds) {
    // Two folders hold the same name in different letter case, so the order of the folders has to
    // decide, not the closer spelling.
    for (const char* f : {"Other/Target.PAS", "Other/both.pas", "Third/BOTH.pas", "Third/Deep.pas"}) {
        const fs::path p = root_ / f;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "unit x;\n";
    }
    // Linked comes before Third in the list below, so files of Third are found under the link's
    // path.
    fs::create_symlink(root_ / "Third", root_ / "Linked");
    TStringList dirs;
    // Besides plain folders the list has a path with a parent step, an empty entry, a missing
    // folder, a link, a closing slash and a Windows delimiter. The two kinds of lookup must treat
    // each of them alike.
    for (const std::string& d :
         {main_, lib_ + "/Sub/..", std::string(), (root_ / "NoSuchFolder").string(), (root_ / "Other").string(),
          (root_ / "Linked").string(), (root_ / "Third").string() + "/", lib_ + "\\Sub"})
        dirs.Add(d);
    TCachingRun cached;
    cached.Compiler = TCompilerVersion::D7;
    for (const char* name : {"UNIT1", "target", "Target", "BOTH", "deep", "Deep", "defs", "Missing", "LongUnit"}) {
        for (const bool addPas : {true, false}) {
            SCOPED_TRACE(std::string(name) + (addPas ? " .pas" : ""));
            std::string plainFound, keptFound;
            bool plainExcluded = false, keptExcluded = false;
            // A search may add a folder to the list it is given, so each side works on a copy and
            // neither sees the other's additions.
            TStringList plainDirs = dirs, keptDirs = dirs;
            const bool plain = FindSourceFile(run_, name, main_, plainDirs, nullptr, plainFound, false, addPas,
                                              plainExcluded);
            // Twice: the second time from what the first kept.
            for (int pass = 0; pass < 2; ++pass) {
                const bool kept = FindSourceFile(cached, name, main_, keptDirs, nullptr, keptFound, false, addPas,
                                                 keptExcluded);
                EXPECT_EQ(kept, plain);
                EXPECT_EQ(keptFound, plainFound);
            }
        }
    }
    // The loop only shows that both lookups agree. These fixed answers show that what they agree
    // on is the first match in folder order, spelled as on disk.
    std::string found;
    bool excluded = false;
    TStringList keptDirs = dirs;
    ASSERT_TRUE(FindSourceFile(cached, "target", main_, keptDirs, nullptr, found, false, true, excluded));
    EXPECT_EQ(found, (root_ / "Other/Target.PAS").string());
    ASSERT_TRUE(FindSourceFile(cached, "deep", main_, keptDirs, nullptr, found, false, true, excluded));
    EXPECT_EQ(found, (root_ / "Linked/Deep.pas").string());
}

TEST_F(FindSourceFileTest, GivenPathBelowBaseFolderAddsItsFolder) {
    // The path is taken from the base folder Main, and the file's own folder, Lib/Sub, becomes the
    // second search folder.
    EXPECT_TRUE(Find("..\\Lib\\Sub\\Deep.pas", true, false));
    ASSERT_EQ(dirs_.Count(), 2);
    EXPECT_TRUE(Find("deep", false, true));  // now found next to it
    EXPECT_TRUE(Find((root_ / "Lib/Defs.inc").string(), true, false));  // an absolute path as it is
    // The absolute path added no folder, although Lib itself is not in the list.
    EXPECT_EQ(dirs_.Count(), 2);
}

TEST_F(FindSourceFileTest, ExcludedFoldersAndFiles) {
    dirs_.Add(lib_);
    excludedDirs_.push_back({lib_, true});  // with subfolders
    EXPECT_FALSE(Find("Sub\\Deep", false, true, lib_));
    // The flag tells a file refused because of its folder from one that is not there.
    EXPECT_TRUE(inExcluded_);
    excludedDirs_ = {{lib_, false}};  // this folder alone
    // Deep.pas is in Lib/Sub, which an entry without subfolders does not cover; Defs.INC below is
    // in Lib itself and is refused.
    EXPECT_TRUE(Find("Sub\\Deep", false, true, lib_));
    EXPECT_FALSE(Find("defs.inc", false, false));
    EXPECT_TRUE(inExcluded_);
    excludedDirs_.clear();
    // A file is excluded by its bare name, whatever its letter case or folder.
    excludedFiles_.Add("DEEP.PAS");
    EXPECT_FALSE(Find("Sub\\Deep", false, true, lib_));
    // An excluded file does not count as an excluded folder. The flag was true after the search
    // before, so this also shows that each search sets it anew.
    EXPECT_FALSE(inExcluded_);
}

// A file the run holds as no unit is passed over by the search for a unit
// (the next folder's file of that name is the unit; none, and the unit is
// not found), however the search reaches it: by name, by a name with a
// folder, by a path given, through a linked folder. An include directive
// still finds it.
TEST_F(FindSourceFileTest, AUnitsSearchPassesOverFilesThatAreNoUnits) {
    for (const char* f : {"Scripts/Shadowed.pas", "Units/Shadowed.pas", "Scripts/Variants.pas"}) {
        const fs::path p = root_ / f;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "x";
    }
    // The link gives the same files a second path, so comparing path text with NotUnitFiles is not
    // enough to recognise them.
    fs::create_symlink(root_ / "Scripts", root_ / "Linked");
    const std::string scripts = (root_ / "Scripts").string(), units = (root_ / "Units").string();
    run_.NotUnitFiles.Add(scripts + "/Shadowed.pas");
    run_.NotUnitFiles.Add(scripts + "/Variants.pas");
    TCachingRun cached;
    cached.Compiler = TCompilerVersion::D7;
    // Added in the reverse order of the first run: the order must not matter.
    cached.NotUnitFiles.Add(scripts + "/Variants.pas");
    cached.NotUnitFiles.Add(scripts + "/Shadowed.pas");
    const struct {
        const char* Name;
        std::vector<std::string> Dirs;
        std::string FileName;
        bool PathGiven, AddPas;
        std::string Unit;  // found as a unit; empty: not found
    } cases[] = {
        {"shadowed: the next folder's", {scripts, units}, "shadowed", false, true, units + "/Shadowed.pas"},
        {"nowhere else", {scripts, units}, "VARIANTS", false, true, ""},
        {"through a linked folder", {(root_ / "Linked").string()}, "Variants", false, true, ""},
        {"a name with its folder", {main_}, "..\\Scripts\\Variants", false, true, ""},
        {"a path given", {main_}, scripts + "/Variants.pas", true, false, ""},
    };
    for (const auto& c : cases)
        for (TSourceRun* run : {&run_, static_cast<TSourceRun*>(&cached)}) {
            SCOPED_TRACE(std::string(c.Name) + (run == &cached ? ", lookups kept" : ""));
            TStringList dirs;
            for (const std::string& d : c.Dirs) dirs.Add(d);
            std::string found;
            bool excluded = false;
            // Both searches start from the same folders, as a path given may add one to the list.
            TStringList asUnit = dirs;
            EXPECT_EQ(FindUnitSourceFile(*run, c.FileName, main_, asUnit, nullptr, found, c.PathGiven, c.AddPas, excluded),
                      !c.Unit.empty());
            if (!c.Unit.empty()) { EXPECT_EQ(found, c.Unit); }
            // Passing over a file that is no unit is not reported as an exclusion.
            EXPECT_FALSE(excluded);
            // As any other file (an include directive's), it is there.
            TStringList asInclude = dirs;
            // The same arguments succeed here, so a unit search that failed did so because of
            // NotUnitFiles and not because the file is missing.
            EXPECT_TRUE(FindSourceFile(*run, c.FileName, main_, asInclude, nullptr, found, c.PathGiven, c.AddPas, excluded));
        }
    // A run that holds none finds the first file of the name, as it always did.
    TSourceRun plain;
    TStringList dirs;
    dirs.Add(scripts);
    dirs.Add(units);
    std::string found;
    bool excluded = false;
    ASSERT_TRUE(FindUnitSourceFile(plain, "Shadowed", main_, dirs, nullptr, found, false, true, excluded));
    EXPECT_EQ(found, scripts + "/Shadowed.pas");
}

TEST_F(FindSourceFileTest, Bp7CutsFileNamesToEightCharacters) {
    // D7 looks for the full LongUnitName.pas, which does not exist. BP7 keeps the first eight
    // letters, LongUnit, and finds LongUnit.pas.
    EXPECT_FALSE(Find("LongUnitName", false, true));
    run_.Compiler = TCompilerVersion::BP7;
    EXPECT_TRUE(Find("LongUnitName", false, true));
    EXPECT_TRUE(SameFileName(ExtractFileName(found_), "LongUnit.pas")) << found_;
}

TEST(ResolveSourcePath, RelativeAndRootedPaths) {
    const fs::path root = fs::temp_directory_path() / ("orl_resolve_" + std::to_string(::getpid()));
    fs::create_directories(root / "a");
    std::ofstream(root / "a" / "f.inc") << "x";
    // The path is passed by reference and rewritten when found, so it is set again before each
    // call.
    std::string p = "A\\F.INC";
    EXPECT_TRUE(ResolveSourcePath(p, root.string()));
    p = "\\a\\f.inc";  // rooted: first tried below the base folder
    EXPECT_TRUE(ResolveSourcePath(p, root.string()));
    p = (root / "a/f.inc").string();
    // A full path that exists needs no base folder, so one that does not exist does no harm.
    EXPECT_TRUE(ResolveSourcePath(p, "/nowhere"));
    p = "g.inc";
    EXPECT_FALSE(ResolveSourcePath(p, root.string()));
    fs::remove_all(root);
}

// A relative name in a rooted folder means the file in that folder, never a
// copy of the folder's own path nested inside it.
TEST(ResolveSourcePath, RelativeNameIsNotLookedForInsideTheFolderPathRepeated) {
    const fs::path root = fs::temp_directory_path() / ("orl_repeat_" + std::to_string(::getpid()));
    const std::string base = (root / "lib").string();
    // Dropping the leading slash lets the base path be repeated below itself: for /tmp/r/lib the
    // file is /tmp/r/lib/tmp/r/lib/f.inc.
    const fs::path nested = fs::path(base + "/" + base.substr(1)) / "f.inc";
    fs::create_directories(nested.parent_path());
    std::ofstream(nested) << "x";
    std::string p = "f.inc";
    // Only the nested copy exists so far, so finding anything here would mean the folder was put
    // in front twice.
    EXPECT_FALSE(ResolveSourcePath(p, base));
    std::ofstream(root / "lib" / "f.inc") << "x";
    p = "F.INC";
    ASSERT_TRUE(ResolveSourcePath(p, base));
    EXPECT_TRUE(SameFileName(p, base + "/f.inc")) << p;
    fs::remove_all(root);
}

}  // namespace
}  // namespace orl
