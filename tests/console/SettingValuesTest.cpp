// Settings that hold what their key cannot mean get a clear answer: every
// number, Boolean and enumeration key of a project file and of the
// application settings that holds text, or a number out of its range, is a
// warning naming the key, the value and the file, on the console and in the
// status report; the run goes on with the key's default.

#include <gtest/gtest.h>

#include <string>

#include "foundation/Virelan.FileUtils.h"
#include "tests/console/ConsoleProgram.h"

namespace orl::test {
namespace {

constexpr long long kTimeLimitMs = 60000;

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

enum class TFile { Project, Settings };

struct TBadValue {
    TFile File;
    const char* Section;
    const char* Key;
    const char* Value;
};

// Every key read as a number. "yes" is no number; the numbers lie outside
// the values the key stands for.
constexpr TBadValue kBadValues[] = {
    {TFile::Project, "General", "EraseExistingFiles", "yes"},
    {TFile::Project, "General", "AskBeforeErase", "yes"},
    {TFile::Project, "General", "CopyFilesInSubDirs", "yes"},
    {TFile::Project, "General", "IncludeSourceCode", "yes"},
    {TFile::Project, "General", "OpenInApp", "yes"},
    {TFile::Project, "General", "SourceLineNumbers", "on"},
    {TFile::Project, "General", "SourceHiLiUnusedID", "on"},
    {TFile::Project, "General", "SourceHiLiExposedID", "on"},
    {TFile::Project, "General", "SourceHiLiExposedUnUsedID", "on"},
    {TFile::Project, "General", "ShowCommentsFromIncludes", "on"},
    {TFile::Project, "General", "CommentsUpperFirst", "true"},
    {TFile::Project, "General", "CommentsCollectMode", "2"},
    {TFile::Project, "General", "CommentsCollectMode", "XML"},
    {TFile::Project, "General", "CommentsSubprogMode", "3"},
    {TFile::Project, "General", "CommentsSubprogMode", "-1"},
    {TFile::Project, "General", "CommentsAlsoOverModule", "true"},
    {TFile::Project, "General", "CommentsAlsoUnderModule", "true"},
    {TFile::Project, "General", "CommentsAlsoOverElement", "true"},
    {TFile::Project, "General", "CommentsAlsoUnderElement", "true"},
    {TFile::Project, "General", "TodosUpperFirst", "true"},
    {TFile::Project, "General", "UseDefaultTemplates", "Y"},
    {TFile::Project, "General", "HyperlinkConstants", "Y"},
    {TFile::Project, "General", "HyperlinkFields", "Y"},
    {TFile::Project, "General", "HyperlinkOperators", "Y"},
    {TFile::Project, "General", "HyperlinkProperties", "Y"},
    {TFile::Project, "General", "HyperlinkSubprogs", "Y"},
    {TFile::Project, "General", "HyperlinkTypes", "Y"},
    {TFile::Project, "General", "HyperlinkVariables", "Y"},
    {TFile::Project, "General", "IncludeJS", "Y"},
    {TFile::Project, "General", "HtmlEncode", "Y"},
    {TFile::Project, "General", "KeepXML", "Y"},
    {TFile::Project, "General", "CreateChmProjectFiles", "no"},
    {TFile::Project, "General", "CompileChmProject", "no"},
    {TFile::Project, "General", "JustKeepChmFile", "no"},
    {TFile::Project, "General", "ProjSettingsMode", "no"},
    {TFile::Project, "Project", "AppendDelphiBrowsingPath", "no"},
    {TFile::Project, "Project", "AppendDelphiLibPath", "no"},
    {TFile::Project, "Parser", "Compiler", "D13W32"},
    {TFile::Project, "Parser", "Compiler", "127"},
    {TFile::Project, "Parser", "FilesParsedMode", "2"},
    {TFile::Project, "Parser", "AllowMultiByte", "no"},
    {TFile::Project, "Parser", "BreakOnMissingInc", "no"},
    {TFile::Project, "Parser", "FilesParsed", "3"},
    {TFile::Project, "Parser", "CompleteParsing", "no"},
    {TFile::Settings, "AppGeneral", "LoadLastProject", "yes"},
    {TFile::Settings, "AppGeneral", "InformNewVersions", "yes"},
    {TFile::Settings, "AppGeneral", "Left", "10px"},
    {TFile::Settings, "AppGeneral", "Top", "10px"},
    {TFile::Settings, "AppGeneral", "Height", "tall"},
    {TFile::Settings, "AppGeneral", "Width", "wide"},
    {TFile::Settings, "AppGeneral", "ShowToolbar", "yes"},
    {TFile::Settings, "AppGeneral", "AutoSave", "yes"},
    {TFile::Settings, "Viewer", "FontSize", "8pt"},
    {TFile::Settings, "Viewer", "FontBold", "yes"},
    {TFile::Settings, "Viewer", "FontItalic", "yes"},
    {TFile::Settings, "Viewer", "FontUnderline", "yes"},
    {TFile::Settings, "Viewer", "FontStrikeOut", "yes"},
    {TFile::Settings, "Viewer", "FontColor", "red"},
    {TFile::Settings, "Viewer", "ViewerColor", "white"},
    // The options new projects and source files start from live there too.
    {TFile::Settings, "Parser", "Compiler", "D12W64"},
    {TFile::Settings, "General", "CommentsCollectMode", "tags"},
};

TEST(SettingValues, EveryNumberKeyHoldingWhatItCannotMeanIsNamedWithItsValue) {
    for (const TBadValue& c : kBadValues) {
        const std::string key = std::string("[") + c.Section + "] " + c.Key + "=" + c.Value;
        SCOPED_TRACE(key);
        TConsoleHome home;
        const std::string dir = home.Root + "/src";
        WriteText(dir + "/App.dpr", "program App;\nbegin\nend.\n");
        std::string project = "[Project]\nPath=App.dpr\n";
        if (c.File == TFile::Project) project += std::string("[") + c.Section + "]\n" + c.Key + "=" + c.Value + "\n";
        WriteText(dir + "/App.orp", project);
        if (c.File == TFile::Settings)
            WriteText(home.Settings(), std::string("[") + c.Section + "]\n" + c.Key + "=" + c.Value + "\n");
        const std::string file = c.File == TFile::Project ? dir + "/App.orp" : home.Settings();
        // Through a project, and through a source file documented directly
        // (which starts from the application settings).
        for (const std::string& given : {dir + "/App.orp", dir + "/App.dpr"}) {
            if (c.File == TFile::Project && given != dir + "/App.orp") continue;
            const TProgramResult r = home.Run({given}, {}, kTimeLimitMs);
            ASSERT_EQ(r.ExitCode, 0) << r.Output;
            const std::string warning = "Value not understood: " + key + " in " + file + " (expected ";
            EXPECT_TRUE(Contains(r.Output, "\nWarning: " + warning)) << r.Output;
            const std::string status =
                ReadFileBytes(home.OutputRoot() + "/" + ExtractFileNameWithoutExt(given) + "/_Status.txt");
            EXPECT_TRUE(Contains(status, "Warnings:                 " + warning)) << status;
        }
    }
}

// What a key can mean is said with it, and what is used in its place; a
// value the key can hold is read without a word.
TEST(SettingValues, TheWarningSaysWhatTheKeyHoldsAndWhatIsUsed) {
    TConsoleHome home;
    const std::string dir = home.Root + "/src";
    WriteText(dir + "/App.dpr", "program App;\nbegin\nend.\n");
    WriteText(dir + "/App.orp", "[Project]\nPath=App.dpr\n[General]\nKeepXML=2\n[Parser]\nCompiler=D13W32\nFilesParsed=2\n");
    const TProgramResult r = home.Run({dir + "/App.orp"}, {}, kTimeLimitMs);
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_TRUE(Contains(r.Output, "\nWarning: Value not understood: [Parser] Compiler=D13W32 in " + dir +
                                       "/App.orp (expected 0 to 126: the number of a compiler target, not its "
                                       "code: 118 for Delphi 13 for Win32); the default 119 is used\n"))
        << r.Output;
    EXPECT_FALSE(Contains(r.Output, "KeepXML")) << r.Output;
    EXPECT_FALSE(Contains(r.Output, "FilesParsed=")) << r.Output;
    // The warning is on standard error, the progress on standard output.
    std::string errors;
    const TProgramResult apart = home.RunApart({dir + "/App.orp"}, errors);
    ASSERT_EQ(apart.ExitCode, 0) << errors;
    EXPECT_TRUE(Contains(errors, "Warning: Value not understood: [Parser] Compiler=D13W32")) << errors;
    EXPECT_FALSE(Contains(apart.Output, "Warning:")) << apart.Output;
    EXPECT_TRUE(Contains(apart.Output, "Output in ")) << apart.Output;
    // A number out of range is told the numbers of a few targets.
    WriteText(dir + "/App.orp", "[Project]\nPath=App.dpr\n[Parser]\nCompiler=999\n");
    const TProgramResult out = home.Run({dir + "/App.orp"}, {}, kTimeLimitMs);
    EXPECT_EQ(out.ExitCode, 0) << out.Output;
    EXPECT_TRUE(Contains(out.Output, "Compiler=999 in " + dir + "/App.orp (expected 0 to 126: the number of a "
                                     "compiler target, such as 7 for Delphi 7, 108 for Delphi 12 for Win64, 119 "
                                     "for Delphi 13 for Win64); the default 119 is used"))
        << out.Output;
}

}  // namespace
}  // namespace orl::test
