/*
 * Checks how TQsAppOptionsHandler loads and saves the application's settings in an ini file, using
 * a temporary folder and a fixed screen size. The usual path is to write a file or leave it
 * missing, read it through the Read helper, and compare fields, or to change fields, save, and
 * inspect the bytes. The handler also carries a set of template project options that are stored in
 * the same file. Window bounds and recent projects are passed to WriteOptions as arguments instead
 * of being taken from the options object.
 */
#include "options/DOptions.h"

#include <gtest/gtest.h>

#include "foundation/MemIniFile.h"
#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

using orl::testing::TempFolder;
using A = TQsAppOptions;

// Width, then height. The default window is 90 percent of it: 1728 of 1920 wide and 972 of 1080
// high, so changing this constant changes the expected bounds in several tests.
constexpr TScreenSize Screen{1920, 1080};

// Ties an ini section and key to the option field it must fill. The pointer to member lets a loop
// read or set the field on whichever options object it is applied to.
struct TBoolCase {
    const char* Section;
    const char* Key;
    bool A::*Field;
    bool Default;
};

const TBoolCase BoolKeys[] = {
    {"AppGeneral", "LoadLastProject", &A::LoadLastProject, true},
    {"AppGeneral", "InformNewVersions", &A::InformNewVersions, true},
    {"AppGeneral", "ShowToolbar", &A::ShowToolbar, true},
    {"AppGeneral", "AutoSave", &A::AutoSave, true},
    {"Viewer", "FontBold", &A::FontBold, false},
    {"Viewer", "FontItalic", &A::FontItalic, false},
    {"Viewer", "FontUnderline", &A::FontUnderline, false},
    {"Viewer", "FontStrikeOut", &A::FontStrikeOut, false},
};

// Returns the handler after reading, so a test can go on to save with it to the same path. With a
// null mru the recent projects are not asked for.
std::unique_ptr<TQsAppOptionsHandler> Read(const std::string& path, std::vector<std::string>* mru = nullptr) {
    auto h = std::make_unique<TQsAppOptionsHandler>(path, Screen);
    h->ReadOptions(mru);
    return h;
}

TEST(AppSettings, MissingFileGivesEveryDefault) {
    TempFolder tmp;
    // Filled beforehand to show that a missing file leaves the caller's list as it was instead of
    // emptying it.
    std::vector<std::string> mru{"kept.orp"};
    const auto h = Read(tmp / "orl.ini", &mru);
    const A& o = h->AppOptions();
    EXPECT_EQ(o.CurrentProjectDir, DefaultProjectsDir());
    EXPECT_EQ(o.CurrentProjectPath, "");
    EXPECT_EQ(o.CurrentMainFileDir, "");
    EXPECT_EQ(o.LastInformedVersion, "");
    EXPECT_EQ(o.ChmCompilerPath, "/usr/bin/chmcmd");
    EXPECT_EQ(o.Left, -1);
    EXPECT_EQ(o.Top, -1);
    EXPECT_EQ(o.Height, 972);
    EXPECT_EQ(o.Width, 1728);
    EXPECT_EQ(o.FontName, "Courier New");
    EXPECT_EQ(o.FontSize, 8);
    EXPECT_EQ(o.FontColor, 0);
    EXPECT_EQ(o.ViewerColor, -16777192);
    for (const TBoolCase& c : BoolKeys) EXPECT_EQ(o.*c.Field, c.Default) << c.Key;
    EXPECT_EQ(mru, std::vector<std::string>{"kept.orp"});
    EXPECT_EQ(h->TemplateHandler().ProjectOptions().FileExtension, "htm");
    EXPECT_TRUE(h->TemplateHandler().UsedAsTemplate());
    // Reading must not create the file; only a save does.
    EXPECT_FALSE(std::filesystem::exists(tmp / "orl.ini"));
}

TEST(AppSettings, EveryBooleanKeyIsReadBack) {
    TempFolder tmp;
    // One key at a time is stored with the opposite of its default and the other fields are
    // checked too, so two keys wired to each other's fields cannot go unnoticed.
    for (const TBoolCase& c : BoolKeys) {
        const std::string text =
            std::string("[") + c.Section + "]\r\n" + c.Key + "=" + (c.Default ? "0" : "1") + "\r\n";
        const auto h = Read(tmp.Write("orl.ini", text));
        for (const TBoolCase& other : BoolKeys)
            EXPECT_EQ(h->AppOptions().*other.Field, other.Field == c.Field ? !c.Default : other.Default)
                << c.Key << " / " << other.Key;
    }
}

// Sizes below the minimum of 480 high or 600 wide fall back to the default and are not raised to
// the minimum: 479 gives 972. A position beyond the screen edge becomes 100, yet the edge itself
// (1920 or 1080) and a negative position are kept. Text that is no number gives the default, so
// Top=x is -1.
TEST(AppSettings, WindowBoundsAreFittedToTheScreen) {
    struct Case {
        const char* Key;
        const char* Stored;
        int A::*Field;
        int Expected;
    };
    const Case cases[] = {
        {"Height", "479", &A::Height, 972}, {"Height", "480", &A::Height, 480},
        {"Width", "599", &A::Width, 1728},  {"Width", "600", &A::Width, 600},
        {"Width", "wide", &A::Width, 1728}, {"Left", "1920", &A::Left, 1920},
        {"Left", "1921", &A::Left, 100},    {"Left", "-5", &A::Left, -5},
        {"Top", "1080", &A::Top, 1080},     {"Top", "1081", &A::Top, 100},
        {"Top", "x", &A::Top, -1},
    };
    TempFolder tmp;
    for (const Case& c : cases) {
        const auto h = Read(tmp.Write("orl.ini", std::string("[AppGeneral]\r\n") + c.Key + "=" + c.Stored + "\r\n"));
        EXPECT_EQ(h->AppOptions().*c.Field, c.Expected) << c.Key << "=" << c.Stored;
    }
}

// Path3 is missing, so reading ends after Path2 and Path4 is never reached. The paths come back as
// stored, with their own kind of separators.
TEST(AppSettings, RecentProjectsStopAtTheFirstGap) {
    TempFolder tmp;
    const std::string path =
        tmp.Write("orl.ini", "[MRU]\r\nPath1=C:\\P\\One.orp\r\nPath2=/home/u/Two.orp\r\nPath4=Lost.orp\r\n");
    std::vector<std::string> mru;
    Read(path, &mru);
    EXPECT_EQ(mru, (std::vector<std::string>{"C:\\P\\One.orp", "/home/u/Two.orp"}));
}

TEST(AppSettings, WriteAndReadGiveTheSameSettingsAndTheSameBytes) {
    TempFolder tmp;
    TQsAppOptionsHandler h(tmp / "a.ini", Screen);
    // The file does not exist yet; this call supplies the defaults that the test then changes.
    h.ReadOptions();
    A& o = h.AppOptions();
    // With each flag turned away from its default, a key missing from the saved file would read
    // back as the default and fail below.
    for (const TBoolCase& c : BoolKeys) o.*c.Field = !c.Default;
    o.CurrentProjectDir = "C:\\Projects\\";
    o.CurrentProjectPath = "/home/u/Docs.orp";
    o.CurrentMainFileDir = "/src";
    o.LastInformedVersion = "1.2.3.4";
    o.ChmCompilerPath = "/opt/chm/chmcmd";
    o.FontName = "DejaVu Sans Mono";
    o.FontSize = 11;
    o.FontColor = 255;
    o.ViewerColor = 16777215;
    h.TemplateHandler().ProjectOptions().KeepXML = true;
    h.TemplateHandler().ProjectOptions().PrimaryTemplates = {"T.xsl"};
    const std::vector<std::string> mru{"One.orp", "Two.orp"};
    // The numbers are left, top, height and width, with height before width. 700 and 900 lie above
    // the minimum sizes, so reading them back does not replace them.
    h.WriteOptions(mru, 10, 20, 700, 900);

    std::vector<std::string> mruRead;
    const auto read = Read(tmp / "a.ini", &mruRead);
    const A& r = read->AppOptions();
    for (const TBoolCase& c : BoolKeys) EXPECT_EQ(r.*c.Field, !c.Default) << c.Key;
    EXPECT_EQ(r.CurrentProjectDir, "C:\\Projects\\");
    EXPECT_EQ(r.CurrentProjectPath, "/home/u/Docs.orp");
    EXPECT_EQ(r.CurrentMainFileDir, "/src");
    EXPECT_EQ(r.LastInformedVersion, "1.2.3.4");
    EXPECT_EQ(r.ChmCompilerPath, "/opt/chm/chmcmd");
    EXPECT_EQ(r.Left, 10);
    EXPECT_EQ(r.Top, 20);
    EXPECT_EQ(r.Height, 700);
    EXPECT_EQ(r.Width, 900);
    EXPECT_EQ(r.FontName, "DejaVu Sans Mono");
    EXPECT_EQ(r.FontSize, 11);
    EXPECT_EQ(r.FontColor, 255);
    EXPECT_EQ(r.ViewerColor, 16777215);
    EXPECT_EQ(mruRead, mru);
    EXPECT_TRUE(read->TemplateHandler().ProjectOptions().KeepXML);
    EXPECT_EQ(read->TemplateHandler().ProjectOptions().PrimaryTemplates, std::vector<std::string>{"T.xsl"});

    // Read and saved again, the file keeps every byte.
    const std::string first = TempFolder::Read(tmp / "a.ini");
    // Passes back the bounds and paths just read, because WriteOptions takes them from the caller;
    // other values would change the file.
    read->WriteOptions(mruRead, r.Left, r.Top, r.Height, r.Width);
    EXPECT_EQ(TempFolder::Read(tmp / "a.ini"), first);
}

TEST(AppSettings, DefaultsAreWrittenInTheirSections) {
    TempFolder tmp;
    TQsAppOptionsHandler h(tmp / "orl.ini", Screen);
    h.ReadOptions();
    h.WriteOptions({}, -1, -1, 972, 1728);
    const std::string text = TempFolder::Read(tmp / "orl.ini");
    // A search limited to position 0, that is, the file must begin with this section.
    EXPECT_EQ(text.rfind("[AppGeneral]\r\n", 0), 0u);
    EXPECT_NE(text.find("[Viewer]\r\nFontName=Courier New\r\nFontSize=8\r\n"), std::string::npos);
    EXPECT_NE(text.find("ViewerColor=-16777192\r\n"), std::string::npos);
    // This section comes from the template options, which are saved along with the application's
    // own.
    EXPECT_NE(text.find("[General]\r\n"), std::string::npos);
    // Template options carry no main source path.
    EXPECT_FALSE(TMemIniFile(tmp / "orl.ini").ValueExists("Project", "Path"));
}

TEST(AppSettings, AFreshFileHoldsEveryKeyInItsPlace) {
    TempFolder tmp;
    TQsAppOptionsHandler h(tmp / "orl.ini", Screen);
    h.ReadOptions();
    A& o = h.AppOptions();
    o.CurrentProjectDir = "/p/";
    o.CurrentProjectPath = "/p/Doc.orp";
    o.CurrentMainFileDir = "/src/";
    o.LoadLastProject = false;
    o.LastInformedVersion = "2.0";
    o.ChmCompilerPath = "chmcmd";
    o.Left = 1;  // the bounds written are the window's, not these
    o.ShowToolbar = false;
    o.FontName = "Mono";
    o.FontSize = 12;
    o.FontItalic = true;
    o.FontColor = 7;
    h.WriteOptions({"a.orp", "b.orp"}, 3, 4, 500, 640);
    const std::string text = TempFolder::Read(tmp / "orl.ini");
    const std::string expected =
        "[AppGeneral]\r\nCurrentProjectDir=/p/\r\nCurrentProjectPath=/p/Doc.orp\r\nCurrentMainFileDir=/src/\r\n"
        "LoadLastProject=0\r\nLastInformedVersion=2.0\r\nInformNewVersions=1\r\nChmCompilerPath=chmcmd\r\n"
        "Left=3\r\nTop=4\r\nHeight=500\r\nWidth=640\r\nShowToolbar=0\r\nAutoSave=1\r\n\r\n"
        "[Viewer]\r\nFontName=Mono\r\nFontSize=12\r\nFontBold=0\r\nFontItalic=1\r\nFontUnderline=0\r\n"
        "FontStrikeOut=0\r\nFontColor=7\r\nViewerColor=-16777192\r\n\r\n"
        "[MRU]\r\nPath1=a.orp\r\nPath2=b.orp\r\n\r\n";
    // Only the beginning is compared, because the template options follow after the recent
    // projects.
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    // Saving wrote Left=3 to the file but must leave the value in memory alone.
    EXPECT_EQ(h.AppOptions().Left, 1);
}

// Settings are saved as a whole new file: unknown keys and sections vanish, even an unknown key in
// a known section. Project files behave differently and keep what they do not know.
TEST(AppSettings, SavingWritesOnlyKnownKeysAndTheCurrentRecentProjects) {
    TempFolder tmp;
    const std::string path = tmp.Write("orl.ini",
                                       "[AppGeneral]\r\nStrayKey=abc\r\nLeft=5\r\n[MRU]\r\nPath1=a.orp\r\nPath2=b.orp\r\n"
                                       "Path3=c.orp\r\n[Junk]\r\nIcons=large\r\n[General]\r\nOldOption=1\r\n");
    std::vector<std::string> mru;
    const auto h = Read(path, &mru);
    // Stops the test unless three paths were read, since otherwise the missing Path2 and Path3
    // below would prove nothing about the save.
    ASSERT_EQ(mru.size(), 3u);
    h->WriteOptions({"z.orp"}, 1, 2, 600, 800);
    // Loaded from disk after the save, so the checks see the file and not the handler's memory.
    const TMemIniFile ini(path);
    EXPECT_FALSE(ini.ValueExists("AppGeneral", "StrayKey"));
    EXPECT_FALSE(ini.SectionExists("Junk"));
    EXPECT_FALSE(ini.ValueExists("General", "OldOption"));
    EXPECT_EQ(ini.ReadInteger("AppGeneral", "Left", 0), 1);
    EXPECT_EQ(ini.ReadString("MRU", "Path1", ""), "z.orp");
    EXPECT_FALSE(ini.ValueExists("MRU", "Path2"));
    EXPECT_FALSE(ini.ValueExists("MRU", "Path3"));
    // The same bytes as a file written from nothing.
    TQsAppOptionsHandler fresh(tmp / "fresh.ini", Screen);
    fresh.ReadOptions();
    // Copies the application options only. The template options need no copy: the file held
    // nothing for them but the unknown OldOption, so both handlers have the defaults.
    fresh.AppOptions() = h->AppOptions();
    fresh.WriteOptions({"z.orp"}, 1, 2, 600, 800);
    EXPECT_EQ(TempFolder::Read(path), TempFolder::Read(tmp / "fresh.ini"));
}

// The comment line and the single key would both be at risk if reading normalised or completed the
// file.
TEST(AppSettings, ReadingNeverTouchesTheFile) {
    TempFolder tmp;
    const std::string text = "; a comment\r\n[AppGeneral]\r\nLeft=5\r\n";
    const std::string path = tmp.Write("orl.ini", text);
    Read(path);
    EXPECT_EQ(TempFolder::Read(path), text);
}

}  // namespace
}  // namespace orl
