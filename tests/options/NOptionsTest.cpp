/*
 * Checks how TQsProjectOptionsHandler reads, defaults, saves and copies the options of a project
 * file. Most tests write a small ini text to a temporary folder, read it with the Read helper and
 * compare fields, or set fields, save, and look at the resulting file. A handler that is not read
 * first gets its starting values from SetDefaults. Saving merges into an existing file, so several
 * tests watch that unknown keys, comments and key order survive. A flag given at construction
 * marks a handler as holding template options, which keep away from the stored main source path.
 */
#include "options/NOptions.h"

#include <gtest/gtest.h>

#include "foundation/MemIniFile.h"
#include "foundation/Virelan.FolderUtils.h"
#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

using orl::testing::TempFolder;
using O = TQsProjectOptions;

// Ties a key of the [General] section to its option field and default. Through the pointer to
// member one loop can check, flip or compare the flags of different handlers.
struct TBoolCase {
    const char* Key;
    bool O::*Field;
    bool Default;
};

// Every Boolean key of the project file with its default.
const TBoolCase BoolKeys[] = {
    {"EraseExistingFiles", &O::EraseExistingFiles, true},
    {"AskBeforeErase", &O::AskBeforeErase, true},
    {"CopyFilesInSubDirs", &O::CopyFilesInSubDirs, true},
    {"IncludeSourceCode", &O::IncludeSourceCode, true},
    {"OpenInApp", &O::OpenInApp, true},
    {"SourceLineNumbers", &O::SourceLineNumbers, true},
    {"SourceHiLiUnusedID", &O::SourceHiLiUnusedID, false},
    {"SourceHiLiExposedID", &O::SourceHiLiExposedID, true},
    {"SourceHiLiExposedUnUsedID", &O::SourceHiLiExposedUnUsedID, true},
    {"ShowCommentsFromIncludes", &O::ShowCommentsFromIncludes, false},
    {"CommentsUpperFirst", &O::CommentsUpperFirst, true},
    {"CommentsAlsoOverModule", &O::CommentsAlsoOverModule, true},
    {"CommentsAlsoUnderModule", &O::CommentsAlsoUnderModule, true},
    {"CommentsAlsoOverElement", &O::CommentsAlsoOverElement, true},
    {"CommentsAlsoUnderElement", &O::CommentsAlsoUnderElement, false},
    {"TodosUpperFirst", &O::TodosUpperFirst, true},
    {"UseDefaultTemplates", &O::UseDefaultTemplates, true},
    {"HyperlinkConstants", &O::HyperlinkConstants, false},
    {"HyperlinkFields", &O::HyperlinkFields, false},
    {"HyperlinkOperators", &O::HyperlinkOperators, false},
    {"HyperlinkProperties", &O::HyperlinkProperties, false},
    {"HyperlinkSubprogs", &O::HyperlinkSubprogs, true},
    {"HyperlinkTypes", &O::HyperlinkTypes, true},
    {"HyperlinkVariables", &O::HyperlinkVariables, false},
    {"IncludeJS", &O::IncludeJS, true},
    {"HtmlEncode", &O::HtmlEncode, true},
    {"KeepXML", &O::KeepXML, false},
    {"CreateChmProjectFiles", &O::CreateChmProjectFiles, false},
    {"CompileChmProject", &O::CompileChmProject, false},
    {"JustKeepChmFile", &O::JustKeepChmFile, true},
};

// Constructs and reads in one step. The handler keeps the path, so a later WriteOptions on the
// result saves over the same file unless SetPath is called in between.
std::unique_ptr<TQsProjectOptionsHandler> Read(const std::string& path, bool asTemplate = false) {
    auto handler = std::make_unique<TQsProjectOptionsHandler>(path, asTemplate);
    handler->ReadOptions();
    return handler;
}

// Options that differ from every default.
void FillNonDefaults(TQsProjectOptionsHandler& h) {
    O& o = h.ProjectOptions();
    // Flipping the table's defaults keeps this loop right when a default changes, as long as the
    // table follows.
    for (const TBoolCase& c : BoolKeys) o.*c.Field = !c.Default;
    o.Description = "Docs of the sample";
    // A relative folder with backslashes and a closing separator, to show that saving and reading
    // do not rewrite the text.
    o.OutputRootDir = "..\\Out\\";
    o.TemplatesDir = "C:\\Templates\\Mine";
    o.CommentsCollectMode = TCommentCollectMode::cmTags;
    o.CommentsSubprogMode = TCommentSubProgMode::spImplementation;
    o.CommentsTrimChars = "/*-";
    o.CommentsSkipWords = "TODO;DONE";
    o.FileExtension = "html";
    o.PrimaryTemplates = {"Index.xsl", "Units.xsl", "Classes.xsl"};
    // These entries contain an equals sign themselves, so a stored line reads UserTags1=Author=Me
    // and only the first sign may split key from value.
    o.UserTags = {"Author=Me", "Year=2026"};
    h.ParserOptions().SearchDirs = "Lib<+>;Extra";
    h.ParserOptions().GlobDefines = "DEBUG;TRACE";
    h.SetMainSourcePath("Sample.dpr");
    h.SetCompiler(TCompilerVersion::D7);
    h.SetFilesParsed(TFilesParsed::fpOnlyMainFile);
}

// Compares the options of two handlers and reports each difference, since the checks do not stop
// at the first. The file path, the template mark, the main source path and CommentsAsWritten are
// not compared, so a test that cares about one of them has to check it itself.
void ExpectSameOptions(const TQsProjectOptionsHandler& a, const TQsProjectOptionsHandler& b) {
    const O& x = a.ProjectOptions();
    const O& y = b.ProjectOptions();
    for (const TBoolCase& c : BoolKeys) EXPECT_EQ(x.*c.Field, y.*c.Field) << c.Key;
    EXPECT_EQ(x.Description, y.Description);
    EXPECT_EQ(x.OutputRootDir, y.OutputRootDir);
    EXPECT_EQ(x.TemplatesDir, y.TemplatesDir);
    EXPECT_EQ(x.CommentsCollectMode, y.CommentsCollectMode);
    EXPECT_EQ(x.CommentsSubprogMode, y.CommentsSubprogMode);
    EXPECT_EQ(x.CommentsTrimChars, y.CommentsTrimChars);
    EXPECT_EQ(x.CommentsSkipWords, y.CommentsSkipWords);
    EXPECT_EQ(x.FileExtension, y.FileExtension);
    EXPECT_EQ(x.PrimaryTemplates, y.PrimaryTemplates);
    EXPECT_EQ(x.UserTags, y.UserTags);
    EXPECT_EQ(a.ParserOptions().SearchDirs, b.ParserOptions().SearchDirs);
    EXPECT_EQ(a.ParserOptions().GlobDefines, b.ParserOptions().GlobDefines);
    EXPECT_EQ(a.Compiler(), b.Compiler());
    EXPECT_EQ(a.FilesParsed(), b.FilesParsed());
}

TEST(ProjectFile, MissingFileGivesEveryDefault) {
    TempFolder tmp;
    const auto h = Read(tmp / "none.orp");
    const O& o = h->ProjectOptions();
    for (const TBoolCase& c : BoolKeys) EXPECT_EQ(o.*c.Field, c.Default) << c.Key;
    EXPECT_EQ(o.Description, "");
    // Compared with the function and not a literal, because the folder depends on the user's
    // documents folder.
    EXPECT_EQ(o.OutputRootDir, DefaultOutputRootDir());
    EXPECT_EQ(o.TemplatesDir, "");
    EXPECT_EQ(o.CommentsCollectMode, TCommentCollectMode::cmNormal);
    EXPECT_EQ(o.CommentsSubprogMode, TCommentSubProgMode::spBoth);
    EXPECT_EQ(o.CommentsTrimChars, "/@*");
    EXPECT_EQ(o.CommentsSkipWords, "");
    EXPECT_EQ(o.FileExtension, "htm");
    EXPECT_TRUE(o.PrimaryTemplates.empty());
    EXPECT_TRUE(o.UserTags.empty());
    EXPECT_EQ(h->Compiler(), kDefaultCompiler);
    EXPECT_EQ(h->MainSourcePath(), "");
    // Reading alone must not leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(tmp / "none.orp"));
}

TEST(ProjectFile, DefaultOutputRootLiesInTheDocumentsFolder) {
    const std::string folder = DefaultOutputRootDir();
    // Without a documents folder the expected path cannot be built, so the test is skipped and
    // does not fail.
    if (GetDocumentsFolder().empty()) GTEST_SKIP() << "no documents folder";
    EXPECT_EQ(folder, GetDocumentsFolder() + "/Ortolane/Projects/Output/");
}

// Stores one key per round and then checks the other fields for their defaults as well, which
// catches a key that fills the wrong field.
TEST(ProjectFile, EveryBooleanKeyIsReadBack) {
    TempFolder tmp;
    for (const TBoolCase& c : BoolKeys) {
        // Any value other than 0 is true.
        const std::string text = std::string("[General]\r\n") + c.Key + "=" + (c.Default ? "0" : "7") + "\r\n";
        const auto h = Read(tmp.Write("bool.orp", text));
        EXPECT_EQ(h->ProjectOptions().*c.Field, !c.Default) << c.Key;
        for (const TBoolCase& other : BoolKeys)
            if (other.Field != c.Field) {
                EXPECT_EQ(h->ProjectOptions().*other.Field, other.Default) << other.Key;
            }
    }
}

// Paths come back exactly as written: backslashes and a leading ".." stay, because resolving is
// left to OutputRootDir. The modes are stored as numbers, where collect mode 1 is cmTags and
// subprogram mode 0 is spDeclaration.
TEST(ProjectFile, ValuesReadAsTheyAreStored) {
    TempFolder tmp;
    const auto h = Read(tmp.Write("p.orp",
                                  "[General]\r\nDescription=Sample docs\r\nOutputRootDir=D:\\Docs\\Out\r\n"
                                  "TemplatesDir=..\\Tmpl\r\nCommentsCollectMode=1\r\nCommentsSubprogMode=0\r\n"
                                  "CommentsTrimChars=#\r\nCommentsSkipWords=Hidden;Internal\r\nFileExtension=html\r\n"
                                  "[Project]\r\nPath=src\\App.dpr\r\n[Parser]\r\nDefines=X;Y\r\n"));
    const O& o = h->ProjectOptions();
    EXPECT_EQ(o.Description, "Sample docs");
    EXPECT_EQ(o.OutputRootDir, "D:\\Docs\\Out");
    EXPECT_EQ(o.TemplatesDir, "..\\Tmpl");
    EXPECT_EQ(o.CommentsCollectMode, TCommentCollectMode::cmTags);
    EXPECT_EQ(o.CommentsSubprogMode, TCommentSubProgMode::spDeclaration);
    EXPECT_EQ(o.CommentsTrimChars, "#");
    EXPECT_EQ(o.CommentsSkipWords, "Hidden;Internal");
    EXPECT_EQ(o.FileExtension, "html");
    EXPECT_EQ(h->MainSourcePath(), "src\\App.dpr");
    EXPECT_EQ(h->ParserOptions().GlobDefines, "X;Y");
}

// Covers four kinds of damage: a word in place of a mode, a mode number outside the range (9), a
// word in place of a flag, and an empty value. KeepXML=yes therefore gives its default, false, and
// the empty JustKeepChmFile gives its default, true.
TEST(ProjectFile, DamagedNumbersFallBackToTheDefaults) {
    TempFolder tmp;
    const auto h = Read(tmp.Write("p.orp",
                                  "[General]\r\nCommentsCollectMode=tags\r\nCommentsSubprogMode=9\r\n"
                                  "KeepXML=yes\r\nJustKeepChmFile=\r\n"));
    EXPECT_EQ(h->ProjectOptions().CommentsCollectMode, TCommentCollectMode::cmNormal);
    EXPECT_EQ(h->ProjectOptions().CommentsSubprogMode, TCommentSubProgMode::spBoth);
    EXPECT_FALSE(h->ProjectOptions().KeepXML);
    EXPECT_TRUE(h->ProjectOptions().JustKeepChmFile);
}

// A gap is a missing number or an empty value. PrimaryTemplates2 is missing, so Lost.xsl is not
// reached; UserTags2 is there but empty, so C=3 is not reached either.
TEST(ProjectFile, NumberedListsStopAtTheFirstGap) {
    TempFolder tmp;
    const auto h = Read(tmp.Write("p.orp",
                                  "[General]\r\nPrimaryTemplates1=Index.xsl\r\nPrimaryTemplates3=Lost.xsl\r\n"
                                  "UserTags1=A=1\r\nUserTags2=\r\nUserTags3=C=3\r\n"));
    EXPECT_EQ(h->ProjectOptions().PrimaryTemplates, std::vector<std::string>{"Index.xsl"});
    EXPECT_EQ(h->ProjectOptions().UserTags, std::vector<std::string>{"A=1"});
}

TEST(ProjectFile, WriteAndReadGiveTheSameOptionsAndTheSameBytes) {
    TempFolder tmp;
    TQsProjectOptionsHandler written(tmp / "a.orp", false);
    // Needed because this handler never reads; without it the options not set by FillNonDefaults
    // would have no agreed starting value.
    written.SetDefaults();
    FillNonDefaults(written);
    written.WriteOptions();

    const auto read = Read(tmp / "a.orp");
    ExpectSameOptions(written, *read);
    // Checked separately, since ExpectSameOptions leaves the main source path out.
    EXPECT_EQ(read->MainSourcePath(), "Sample.dpr");

    // The options read, saved elsewhere and saved over themselves, give the same file.
    read->SetPath(tmp / "b.orp");
    read->WriteOptions();
    EXPECT_EQ(TempFolder::Read(tmp / "a.orp"), TempFolder::Read(tmp / "b.orp"));
    const auto again = Read(tmp / "a.orp");
    // This save merges into a file that already has the keys, whereas b.orp was written from
    // nothing. Both ways must end in the same bytes, and b.orp serves as the record of what a.orp
    // held before.
    again->WriteOptions();
    EXPECT_EQ(TempFolder::Read(tmp / "a.orp"), TempFolder::Read(tmp / "b.orp"));
}

// Defaults are written out like other values and not left away, so the saved file shows them:
// flags as 1 or 0, and the subprogram mode spBoth as 2.
TEST(ProjectFile, DefaultsWrittenReadBackAsDefaults) {
    TempFolder tmp;
    TQsProjectOptionsHandler h(tmp / "d.orp", false);
    h.SetDefaults();
    h.WriteOptions();
    const auto read = Read(tmp / "d.orp");
    ExpectSameOptions(h, *read);
    const std::string text = TempFolder::Read(tmp / "d.orp");
    EXPECT_NE(text.find("[General]\r\nEraseExistingFiles=1\r\nAskBeforeErase=1\r\n"), std::string::npos);
    EXPECT_NE(text.find("CommentsSubprogMode=2\r\n"), std::string::npos);
}

// Reading each unit as it is written is a library project's: only a project
// that reads so holds the key, and one that stops reading so keeps it as 0
// (a library's project without the key is one made before, which the next
// folder run sets to read so).
TEST(ProjectFile, EachUnitAsWrittenIsStoredOnlyWhereItIsSet) {
    TempFolder tmp;
    // Goes through three states on one file: never set, so no key; set, so 1; and switched off
    // again, so 0. The option has no row in BoolKeys, whose keys are written even when they hold
    // their default.
    TQsProjectOptionsHandler h(tmp / "lib.orp", false);
    h.SetDefaults();
    h.WriteOptions();
    EXPECT_EQ(TempFolder::Read(tmp / "lib.orp").find("CommentsAsWritten"), std::string::npos);
    // A missing key reads as false, the same as a stored 0; the difference shows only in the file.
    EXPECT_FALSE(Read(tmp / "lib.orp")->ProjectOptions().CommentsAsWritten);

    h.ProjectOptions().CommentsAsWritten = true;
    h.WriteOptions();
    // Also fixes the place of the key, directly after CommentsCollectMode.
    EXPECT_NE(TempFolder::Read(tmp / "lib.orp").find("CommentsCollectMode=0\r\nCommentsAsWritten=1\r\n"),
              std::string::npos);
    const auto read = Read(tmp / "lib.orp");
    EXPECT_TRUE(read->ProjectOptions().CommentsAsWritten);

    // Done on a handler that has read the 1 from the file. The value is now the same as at the
    // first save, but this time the key has to stay and say 0.
    read->ProjectOptions().CommentsAsWritten = false;
    read->WriteOptions();
    EXPECT_NE(TempFolder::Read(tmp / "lib.orp").find("CommentsAsWritten=0\r\n"), std::string::npos);
    EXPECT_FALSE(Read(tmp / "lib.orp")->ProjectOptions().CommentsAsWritten);
}

// One unknown key sits in a section the handler writes and one in a section of its own, because
// both must outlast a save. Application settings are the opposite case, where unknown entries are
// dropped.
TEST(ProjectFile, SavingKeepsKeysThisVersionDoesNotKnow) {
    TempFolder tmp;
    const std::string path = tmp.Write("p.orp",
                                       "[General]\r\nFutureOption=42\r\nPrimaryTemplates1=A.xsl\r\n"
                                       "[Plugins]\r\nSpell=on\r\n");
    const auto h = Read(path);
    h->ProjectOptions().Description = "changed";
    h->WriteOptions();
    // Opened afresh from disk, so these are the values really saved.
    const TMemIniFile ini(path);
    EXPECT_EQ(ini.ReadString("General", "FutureOption", ""), "42");
    EXPECT_EQ(ini.ReadString("Plugins", "Spell", ""), "on");
    EXPECT_EQ(ini.ReadString("General", "Description", ""), "changed");
    EXPECT_EQ(ini.ReadString("General", "PrimaryTemplates1", ""), "A.xsl");
}

// A hand-edited project file saved again: its comments stay above the keys
// they speak of, unknown keys and sections stay, and the keys it lacked are
// written in their sections in the order a new file has them.
TEST(ProjectFile, SavingKeepsCommentsAndPutsMissingKeysInTheirPlace) {
    TempFolder tmp;
    // The file is out of shape on purpose: most [General] keys are missing, comments stand above
    // some keys, a blank line separates two groups, and an unknown key lies between known ones.
    // Saving has to fit the missing keys in around all this.
    const std::string path = tmp.Write("p.orp",
                                       "; Documentation of the sample\r\n"
                                       "[General]\r\n"
                                       "; the site goes beside the project\r\n"
                                       "OutputRootDir=..\\Out\\\r\n"
                                       "FutureOption=42\r\n"
                                       "\r\n"
                                       "; links for types only\r\n"
                                       "HyperlinkSubprogs=0\r\n"
                                       "HyperlinkTypes=1\r\n"
                                       "UserTags1=Author=Me\r\n"
                                       "[Project]\r\n"
                                       "; the program\r\n"
                                       "Path=Sample.dpr\r\n"
                                       "[Plugins]\r\n"
                                       "; spelling\r\n"
                                       "Spell=on\r\n");
    const auto h = Read(path);
    EXPECT_FALSE(h->ProjectOptions().HyperlinkSubprogs);
    h->ProjectOptions().Description = "changed";
    // Adds a key to a numbered list that exists in the file, so UserTags2 has to be placed behind
    // UserTags1 and not at the end of the section.
    h->ProjectOptions().UserTags.push_back("Year=2026");
    h->WriteOptions();
    const std::string text = TempFolder::Read(path);

    // Comments, each still right above its key; unknown keys and sections.
    for (const char* kept : {"; Documentation of the sample\r\n[General]\r\n",
                             "; the site goes beside the project\r\nOutputRootDir=..\\Out\\\r\n",
                             "\r\n; links for types only\r\nHyperlinkSubprogs=0\r\nHyperlinkTypes=1\r\n",
                             "; the program\r\nPath=Sample.dpr\r\n", "[Plugins]\r\n; spelling\r\nSpell=on\r\n"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept << "\n" << text;
    // Parsed separately from the text above, to ask for values and key order without depending on
    // the layout.
    const TMemIniFile saved(path);
    EXPECT_EQ(saved.ReadString("General", "FutureOption", ""), "42");

    // The keys of every section in the order of a file written anew.
    TQsProjectOptionsHandler fresh(tmp / "fresh.orp", false);
    fresh.SetDefaults();
    // Two tags, as in the edited file after the change. The comparison below is by key name, so
    // with another number of tags the UserTags keys of the two files would differ.
    fresh.ProjectOptions().UserTags = {"Author=Me", "Year=2026"};
    fresh.WriteOptions();
    const TMemIniFile freshIni(tmp / "fresh.orp");
    // Goes by the sections of the new file, which leaves [Plugins] out of the comparison; its
    // survival is covered by the texts searched above. FutureOption is taken out of the saved keys
    // because a new file does not have it.
    for (const std::string& section : freshIni.ReadSections()) {
        std::vector<std::string> known;
        for (const std::string& key : saved.ReadSection(section))
            if (key != "FutureOption") known.push_back(key);
        EXPECT_EQ(known, freshIni.ReadSection(section)) << section;
    }
    // Missing keys above the first key written that the file had, and above
    // its comment: the file starts as a new one would.
    EXPECT_EQ(text.find("[General]\r\nEraseExistingFiles=1\r\n"), text.find("[General]"));

    // Saved again unchanged: the same bytes.
    Read(path)->WriteOptions();
    // A save that adds nothing must change nothing, or blank lines and comments would shift a
    // little with each save.
    EXPECT_EQ(TempFolder::Read(path), text);
}

// Reading takes numbered keys until the first gap. If PrimaryTemplates2 were left in the file
// after the list shrank to one entry, B.xsl and C.xsl would come back at the next read. An emptied
// list must lose even its first key, as UserTags1 shows.
TEST(ProjectFile, AShortenedListLeavesNoKeysBehind) {
    TempFolder tmp;
    TQsProjectOptionsHandler h(tmp / "p.orp", false);
    h.SetDefaults();
    h.ProjectOptions().PrimaryTemplates = {"A.xsl", "B.xsl", "C.xsl"};
    h.ProjectOptions().UserTags = {"X", "Y"};
    h.WriteOptions();
    // The blanks around the name are dropped when it is written.
    h.ProjectOptions().PrimaryTemplates = {"  A.xsl  "};
    h.ProjectOptions().UserTags = {};
    h.WriteOptions();
    const TMemIniFile ini(tmp / "p.orp");
    EXPECT_EQ(ini.ReadString("General", "PrimaryTemplates1", ""), "A.xsl");
    EXPECT_FALSE(ini.ValueExists("General", "PrimaryTemplates2"));
    EXPECT_FALSE(ini.ValueExists("General", "PrimaryTemplates3"));
    EXPECT_FALSE(ini.ValueExists("General", "UserTags1"));
}

// An empty PrimaryTemplates2 would end the list on reading and lose C.xsl. The save therefore
// skips the blank entry and numbers the rest without a hole: A.xsl and C.xsl come back as a list
// of two.
TEST(ProjectFile, ABlankListEntryDoesNotCutTheListShort) {
    TempFolder tmp;
    TQsProjectOptionsHandler h(tmp / "p.orp", false);
    h.SetDefaults();
    h.ProjectOptions().PrimaryTemplates = {"A.xsl", "   ", "C.xsl"};
    h.WriteOptions();
    EXPECT_EQ(Read(tmp / "p.orp")->ProjectOptions().PrimaryTemplates, (std::vector<std::string>{"A.xsl", "C.xsl"}));
}

// For template options the main source path is neither read nor written. The first half shows that
// a path already in the file is not taken over and is not replaced by Other.dpr; the second half
// shows that a new file does not get the key.
TEST(ProjectFile, TemplateOptionsLeaveTheMainSourcePathAlone) {
    TempFolder tmp;
    const std::string path = tmp.Write("t.ini", "[Project]\r\nPath=Keep.dpr\r\n");
    const auto h = Read(path, true);
    EXPECT_EQ(h->MainSourcePath(), "");
    h->SetMainSourcePath("Other.dpr");
    h->WriteOptions();
    EXPECT_EQ(TMemIniFile(path).ReadString("Project", "Path", ""), "Keep.dpr");

    TQsProjectOptionsHandler fresh(tmp / "fresh.ini", true);
    fresh.SetDefaults();
    fresh.SetMainSourcePath("Other.dpr");
    fresh.WriteOptions();
    EXPECT_FALSE(TMemIniFile(tmp / "fresh.ini").ValueExists("Project", "Path"));
}

// Each row gives the stored text and the folder it stands for, seen from /work/docs/Sample.orp. A
// text without a leading ".." is joined to the folder /work/docs. One with it starts from the
// file's own path: "..\Output" removes Sample.orp and gives /work/docs/Output, and "..\..\Output"
// goes one folder higher to /work/Output. Absolute paths, including those with a drive letter,
// only get forward slashes, and a closing separator is kept.
TEST(ProjectFile, OutputRootResolvesAgainstTheProjectFolder) {
    struct Case {
        const char* Stored;
        const char* Expected;
    };
    const Case cases[] = {
        {"Output", "/work/docs/Output"},
        {"Output\\", "/work/docs/Output/"},
        {".\\Site\\Out", "/work/docs/Site/Out"},
        {"", "/work/docs/"},
        // A leading ".." climbs out of the project file's name first: stored
        // projects name the folder beside themselves so.
        {"..\\Output", "/work/docs/Output"},
        {"../out", "/work/docs/out"},
        // ".." alone is the project file's own folder.
        {"..", "/work/docs"},
        {"..\\", "/work/docs/"},
        {"..\\..\\Output", "/work/Output"},
        {"/srv/out/", "/srv/out/"},
        {"\\srv\\out", "/srv/out"},
        {"C:\\Out\\Docs", "C:/Out/Docs"},
    };
    for (const Case& c : cases) {
        // The path is only text for the calculation; nothing is read or saved, so the folder need
        // not exist.
        TQsProjectOptionsHandler h("/work/docs/Sample.orp", false);
        h.SetDefaults();
        h.SetOutputRootDir(c.Stored);
        EXPECT_EQ(h.OutputRootDir(), c.Expected) << c.Stored;
        // Resolving must not alter the stored text, since that is what goes back into the project
        // file.
        EXPECT_EQ(h.StoredOutputRootDir(), c.Stored);
    }
    // Without a project path there is nothing to resolve against, so the text stays relative and
    // only the separators change.
    EXPECT_EQ(ResolveOutputRootDir("", "Out\\Docs"), "Out/Docs");
}

TEST(ProjectFile, AssignToCopiesEveryOptionWithTheOutputRootResolved) {
    TempFolder tmp;
    // The two handlers differ in path and template mark, so the checks below can tell what is
    // copied from what stays with the target.
    TQsProjectOptionsHandler source("/work/docs/Sample.orp", false);
    source.SetDefaults();
    FillNonDefaults(source);
    source.SetOutputRootDir("Out");
    TQsProjectOptionsHandler target(tmp / "t.orp", true);
    target.SetDefaults();
    source.AssignTo(target);

    // The target's file lies elsewhere, where the relative "Out" would mean another folder; the
    // copy therefore receives the full path worked out from the source.
    EXPECT_EQ(target.StoredOutputRootDir(), "/work/docs/Out");
    EXPECT_EQ(target.Path(), tmp / "t.orp");
    EXPECT_TRUE(target.UsedAsTemplate());
    // The main source path is copied even into a handler that holds template options; that mark
    // affects only reading and saving it.
    EXPECT_EQ(target.MainSourcePath(), "Sample.dpr");
    // Puts the unresolved text back, because ExpectSameOptions compares the stored roots and would
    // otherwise find "Out" against /work/docs/Out.
    target.SetOutputRootDir(source.StoredOutputRootDir());
    ExpectSameOptions(source, target);
    // The switch lists are copies, not shared.
    EXPECT_NE(source.ParserOptions().GlobSwitches, target.ParserOptions().GlobSwitches);
}

}  // namespace
}  // namespace orl
