/*
 * Runs the project reader over fixture files and over small documents written to a temporary
 * folder, and compares what it took from them. Most tests go through Read, which hands the reader
 * a compiler, an optional preset configuration and a list of default switches, parses one file and
 * copies the results out for comparison. The configuration chain is the common thread: values are
 * looked up from the chosen configuration towards Base, with the platform's group ahead of the
 * general one at each step. The last test covers GetDprojMainSource, a separate function that
 * looks at lines of text.
 */
#include "analysis/PDelphiProjectReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/FileErrors.h"
#include "foundation/WindowsPath.h"
#include "tests/foundation/TempFolder.h"

namespace orl {
namespace {

using testing::TempFolder;
using V = TCompilerVersion;

const std::string kFixtures = std::string(ORTOLANE_FIXTURES_DIR) + "/analysis/";
// The reader marks a switch entry it set by storing this value as the entry's object. It is only
// compared, never followed as a pointer.
void* const kFlagged = reinterpret_cast<void*>(1);

// "text" for a default the project may replace, "text*" for an entry it set.
std::vector<std::string> SwitchEntries(const TStringList& list) {
    std::vector<std::string> entries;
    for (int i = 0; i < list.Count(); ++i)
        entries.push_back(list.Get(i) + (list.GetObject(i) == kFlagged ? "*" : ""));
    return entries;
}

// Read fills this by position, so the order of the members must match its return statement.
// Swapping two of the strings would still compile and would mix up the results.
struct ReadResult {
    std::string config, defines, searchPath, namespaces, aliases, defaultNamespace;
    std::vector<std::string> configurations, switches;
};

// The preset and the switch list must be given before ParseFile, which uses both. An empty preset
// leaves the choice of configuration to the file. Defaults are added without an object, so any
// that survive show up without the "*".
ReadResult Read(const std::string& file, V compiler, const std::string& preset = "",
                const std::vector<std::string>& defaults = {}) {
    TStringList switches;
    for (const auto& d : defaults) switches.Add(d);
    TDelphiProjectReader reader(compiler);
    reader.SetConfigNewType(preset);
    reader.SetSwitches(&switches);
    reader.ParseFile(file);
    // Everything is copied into the result, as the reader and the switch list end with this call.
    return {reader.ConfigNewType(), reader.Defines(),    reader.SearchPath(),     reader.Namespaces(),
            reader.UnitAliases(),   reader.DefaultNamespace(), reader.Configurations(), SwitchEntries(switches)};
}

TEST(DelphiProjectReader, DefaultConfigurationFollowsItsChainToBase) {
    const ReadResult r = Read(kFixtures + "Sample.dproj", V::D12Win32);
    EXPECT_EQ(r.config, "Debug");
    // Debug stands for Cfg_1, whose parent is Base. Each of the two contributes its Win32 group
    // and then its general group, which makes four names.
    EXPECT_EQ(r.configurations, (std::vector<std::string>{"Cfg_1_Win32", "Cfg_1", "Base_Win32", "Base"}));
    // Own values first; the group of Cfg_10 and the second group of Cfg_1 are not read.
    EXPECT_EQ(r.defines, "DEBUG32;DEBUG;WIN32ONLY;VCL");
    EXPECT_EQ(r.searchPath, "..\\lib;..\\common");
    EXPECT_EQ(r.namespaces, "Winapi;Vcl;System;Xml;Data");
    EXPECT_EQ(r.aliases, "WinTypes=Winapi.Windows");
    EXPECT_EQ(r.defaultNamespace, "Base.Ns");
    // Switches are listed in the order in which the chain sets them, and all carry the mark since
    // no defaults were passed.
    EXPECT_EQ(r.switches, (std::vector<std::string>{"D2*", "O-*", "R-*", "HINTS-*"}));
}

TEST(DelphiProjectReader, PresetConfigurationWinsOverTheFileDefault) {
    const ReadResult r = Read(kFixtures + "Sample.dproj", V::D12Win32, "Release");
    EXPECT_EQ(r.config, "Release");
    // The same file read with the preset leads to Cfg_2, and nothing of Cfg_1 appears in the
    // chain.
    EXPECT_EQ(r.configurations, (std::vector<std::string>{"Cfg_2_Win32", "Cfg_2", "Base_Win32", "Base"}));
    EXPECT_EQ(r.defines, "RELEASE");  // complete without a reference: Base adds nothing
    EXPECT_EQ(r.searchPath, "..\\common");
    EXPECT_EQ(r.switches, (std::vector<std::string>{"O+*", "D-*", "HINTS-*", "R+*"}));
}

TEST(DelphiProjectReader, DerivedConfigurationKeepsItsOwnSwitchOverBase) {
    const ReadResult r = Read(kFixtures + "Sample.dproj", V::D12Win32, "SubDebug");
    // SubDebug derives from Debug, so the chain has three steps of two groups each, and Base still
    // comes last.
    EXPECT_EQ(r.configurations, (std::vector<std::string>{"Cfg_3_Win32", "Cfg_3", "Cfg_1_Win32", "Cfg_1",
                                                          "Base_Win32", "Base"}));
    EXPECT_EQ(r.defines, "SUB;DEBUG32;DEBUG;WIN32ONLY;VCL");
    // HINTS+ comes from the derived configuration. The Debug run above ends with HINTS-, which
    // must not replace it here: the first value met along the chain stays.
    EXPECT_EQ(r.switches, (std::vector<std::string>{"HINTS+*", "D2*", "O-*", "R-*"}));
}

TEST(DelphiProjectReader, SixtyFourBitTargetReadsItsPlatformGroups) {
    const ReadResult r = Read(kFixtures + "Sample.dproj", V::D12Win64);
    EXPECT_EQ(r.configurations, (std::vector<std::string>{"Cfg_1_Win64", "Cfg_1", "Base_Win64", "Base"}));
    // Against the Win32 run, DEBUG32 and WIN32ONLY are gone and WIN64ONLY has come in, while DEBUG
    // and VCL from the general groups remain.
    EXPECT_EQ(r.defines, "DEBUG;WIN64ONLY;VCL");
    EXPECT_EQ(r.namespaces, "System;Xml;Data");
}

TEST(DelphiProjectReader, DefaultsAreReplacedOnceAndOthersKept) {
    const ReadResult r = Read(kFixtures + "Sample.dproj", V::D12Win32, "", {"R+", "HINTS+", "X+", "A8"});
    // R and HINTS take over the places of their defaults, so the list keeps its order. X+ and A8
    // are not set by the project and stay unmarked; D2 and O- had no default and are appended.
    EXPECT_EQ(r.switches, (std::vector<std::string>{"R-*", "HINTS-*", "X+", "A8", "D2*", "O-*"}));
}

TEST(DelphiProjectReader, OldFormatReadsExactlyOneGroup) {
    const ReadResult r = Read(kFixtures + "OldFormat.dproj", V::D2007Win);
    EXPECT_EQ(r.config, "");
    EXPECT_EQ(r.defines, "DEBUG;OLD");
    EXPECT_EQ(r.searchPath, "..\\old");
    EXPECT_EQ(r.switches, (std::vector<std::string>{"R+*"}));

    // ReadResult has no field for the old format's configuration, so a second reader is asked
    // directly.
    TDelphiProjectReader reader(V::D2007Win);
    reader.ParseFile(kFixtures + "OldFormat.dproj");
    EXPECT_EQ(reader.ConfigOldType(), "Debug");

    // A preset configuration forces the current format, which this file lacks.
    const ReadResult preset = Read(kFixtures + "OldFormat.dproj", V::D2007Win, "Debug");
    // Both results are empty: with a preset the reader does not fall back to the old group, which
    // would have given "DEBUG;OLD".
    EXPECT_EQ(preset.defines, "");
    EXPECT_TRUE(preset.switches.empty());
}

TEST(DelphiProjectReader, ListValuesAndSwitchValues) {
    TempFolder dir;
    struct Case {
        const char* name;
        std::string baseOptions, cfgOptions;
        std::string defines;
        std::vector<std::string> switches;
    };
    // A reference to the same element at the end of a value continues the chain: A followed by the
    // reference, then B followed by the reference, gives "A;B", and the last reference, with
    // nothing left to take, disappears. Written first, the reference stays as plain text and Base
    // is not consulted. An empty define counts as a value and ends the search, but an empty switch
    // does not, so Base's true still gives "O+".
    const std::vector<Case> cases = {
        {"reference at the end of both", "<DCC_Define>B;$(DCC_Define)</DCC_Define>",
         "<DCC_Define>A;$(DCC_Define)</DCC_Define>", "A;B", {}},
        {"reference written first is not one", "<DCC_Define>B</DCC_Define>",
         "<DCC_Define>$(DCC_Define);A</DCC_Define>", "$(DCC_Define);A", {}},
        {"empty own value stops the chain", "<DCC_Define>B</DCC_Define>", "<DCC_Define></DCC_Define>", "", {}},
        {"element names ignore case", "", "<dcc_define>A</dcc_define><DCC_HINTS>False</DCC_HINTS>", "A",
         {"HINTS-*"}},
        {"non-boolean switch values as written", "",
         "<DCC_DebugInformation>2</DCC_DebugInformation><DCC_Warnings>TRUE</DCC_Warnings>", "", {"D2*", "WARNINGS+*"}},
        {"empty switch element passed over", "<DCC_Optimize>true</DCC_Optimize>",
         "<DCC_Optimize></DCC_Optimize>", "", {"O+*"}},
    };
    for (const auto& c : cases) {
        // The frame around each case makes Debug select Cfg_1 with Base as its parent. baseOptions
        // and cfgOptions then land in the groups of those two, so each row tests one step of the
        // chain.
        const std::string file = dir.Write(
            "Case.dproj",
            "<Project><PropertyGroup><Config>Debug</Config></PropertyGroup>"
            "<PropertyGroup Condition=\"'$(Config)'=='Debug' or '$(Cfg_1)'!=''\">"
            "<Cfg_1>true</Cfg_1><CfgParent>Base</CfgParent><Base>true</Base></PropertyGroup>"
            "<PropertyGroup Condition=\"'$(Base)'!=''\">" + c.baseOptions + "</PropertyGroup>"
            "<PropertyGroup Condition=\"'$(Cfg_1)'!=''\">" + c.cfgOptions + "</PropertyGroup></Project>");
        const ReadResult r = Read(file, V::D11Win32);
        EXPECT_EQ(r.defines, c.defines) << c.name;
        EXPECT_EQ(r.switches, c.switches) << c.name;
    }
}

TEST(DelphiProjectReader, FileWithoutConfigurationReadsNothing) {
    TempFolder dir;
    const std::string file = dir.Write(
        "NoConfig.dproj",
        "<Project><PropertyGroup Condition=\"'$(Base)'!=''\"><DCC_Define>X</DCC_Define>"
        "<DCC_Hints>false</DCC_Hints></PropertyGroup></Project>");
    // Without a Config element no chain is built, so even the Base group is skipped and the
    // default HINTS+ stays unmarked.
    const ReadResult r = Read(file, V::D11Win32, "", {"HINTS+"});
    EXPECT_EQ(r.defines, "");
    EXPECT_EQ(r.switches, (std::vector<std::string>{"HINTS+"}));
}

TEST(DelphiProjectReader, FileFoundInAnyLetterCaseWithWindowsDelimiters) {
    TempFolder dir;
    dir.Write("Proj/App.dproj", "<Project><PropertyGroup><Config>Debug</Config></PropertyGroup></Project>");
    TDelphiProjectReader reader(V::D11Win32);
    // The folder, the name and the extension all differ in case from what was written, and the
    // delimiter is a backslash. ParseFile has to find the file on file systems that tell letter
    // case apart, too.
    reader.ParseFile(dir / "PROJ\\app.DPROJ");
    EXPECT_EQ(reader.ConfigNewType(), "Debug");
}

TEST(DelphiProjectReader, BrokenFilesRaiseErrorsNamingThem) {
    TempFolder dir;
    // The rows are a tag closed in the wrong order, an empty file, and elements inside a
    // configuration name or an option value, where only text is accepted.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<Project><PropertyGroup><Config>Debug</Config></Project>", "line 1"},
        {"", "Cannot read project file"},
        {"<Project><PropertyGroup><Config><X/></Config></PropertyGroup></Project>",
         "<Config> at line 1 holds elements"},
        {"<Project><PropertyGroup><Config>Debug</Config></PropertyGroup>"
         "<PropertyGroup Condition=\"'$(Base)'!=''\"><DCC_Define>A<B/></DCC_Define></PropertyGroup></Project>",
         "<DCC_Define>"},
    };
    for (const auto& [content, fragment] : cases) {
        const std::string file = dir.Write("Broken.dproj", content);
        TStringList switches;
        TDelphiProjectReader reader(V::D11Win32);
        reader.SetSwitches(&switches);
        try {
            reader.ParseFile(file);
            // Without this a file that parses without an exception would pass the test unnoticed.
            ADD_FAILURE() << content << ": no error";
        } catch (const EProjectFileError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(file), std::string::npos) << message;
            EXPECT_NE(message.find(fragment), std::string::npos) << message;
        }
    }
    TDelphiProjectReader reader(V::D11Win32);
    // A missing file is expected as EFileError, while the unreadable contents above raise
    // EProjectFileError.
    EXPECT_THROW(reader.ParseFile(dir / "Missing.dproj"), EFileError);
}

TEST(DelphiProjectReader, EntitiesAreNeitherFetchedNorExpanded) {
    TempFolder dir;
    // Each entity refers to the previous one ten times: fully expanded it would be 10^9 characters.
    std::string doc = "<?xml version=\"1.0\"?><!DOCTYPE Project [<!ENTITY e0 \"lol\">";
    // Builds e1 to e9, each made of ten references to the one before, so the document stays small
    // while its expansion would not.
    for (int i = 1; i < 10; ++i) {
        doc += "<!ENTITY e" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) doc += "&e" + std::to_string(i - 1) + ";";
        doc += "\">";
    }
    // The define refers to the nested entities and to an external file, and then has the plain
    // text X. X is all that may be left when both references are ignored.
    doc += "<!ENTITY ext SYSTEM \"file:///etc/passwd\">]>"
           "<Project><PropertyGroup><Config>Debug</Config></PropertyGroup>"
           "<PropertyGroup Condition=\"'$(Base)'!=''\"><DCC_Define>&e9;&ext;X</DCC_Define></PropertyGroup></Project>";
    const std::string file = dir.Write("Entities.dproj", doc);
    TDelphiProjectReader reader(V::D11Win32);
    // Two outcomes are accepted: the defines come out as "X", or the reader rejects the document
    // with EProjectFileError. Any other exception fails the test.
    try {
        reader.ParseFile(file);
        EXPECT_EQ(reader.Defines(), "X");
    } catch (const EProjectFileError&) {
        // Refusing the document is as good as ignoring the entities.
    }
}

TEST(DelphiProjectReader, PlatformNames) {
    // The name depends on the version as well as the target: the iOS device is "iOSDevice" for
    // DXE7 but "iOSDevice32" for DXE8. Compilers from before the platform split, the .NET one
    // included, answer "Win32".
    const std::vector<std::pair<V, std::string>> cases = {
        {V::D2007Win, "Win32"},      {V::D2007NET, "Win32"},        {V::DXEWin, "Win32"},
        {V::DXE2Win32, "Win32"},     {V::DXE2Win64, "Win64"},       {V::D13Win64, "Win64"},
        {V::DXE2OSX, "OSX32"},       {V::DXE7iOSDev, "iOSDevice"},  {V::DXE8iOSDev, "iOSDevice32"},
        {V::D10iOSDev64, "iOSDevice64"}, {V::D10iOSSim, "iOSSimulator"}, {V::D12Android, "Android"},
        {V::D12Android64, "Android64"}, {V::D12Linux64, "Linux64"},  {V::D13OSXARM64, "OSXARM64"},
    };
    for (const auto& [compiler, name] : cases) EXPECT_EQ(TDelphiProjectReader(compiler).Platform(), name) << name;
}

TEST(DprojMainSource, ValueOfTheFirstMainSourceLine) {
    TempFolder dir;
    const std::string folder = IncludeTrailingPathDelimiter(dir.Path().string());
    struct Case {
        const char* line;
        std::string expected;
    };
    // A relative path is joined to the project's folder and its backslashes are turned, while a
    // path with a drive letter is returned untouched. The closing tag may be in another case or
    // absent. An empty element counts as found and gives an empty result, not the next line's
    // value.
    const std::vector<Case> cases = {
        {"        <MainSource>Proj.dpr</MainSource>", folder + "Proj.dpr"},
        {"<MainSource>src\\Proj.dpr</MainSource>", folder + "src/Proj.dpr"},
        {"<MainSource>..\\Proj.dpr</mainsource>", CombinePath(folder, "../Proj.dpr")},
        {"<MainSource>C:\\work\\Proj.dpr</MainSource>", "C:\\work\\Proj.dpr"},
        {"<MainSource>Open.dpr", folder + "Open.dpr"},
        {"<MainSource></MainSource>", ""},
        // The opening tag is matched exactly, at the start of the line: the later line counts.
        {"<mainsource>Lower.dpr</mainsource>", folder + "Second.dpr"},
        {"<X><MainSource>Inner.dpr</MainSource></X>", folder + "Second.dpr"},
    };
    for (const auto& c : cases) {
        // Each document has a second MainSource line, so a tag that is not recognised shows up as
        // Second.dpr. The Project element is never closed, which the function has to accept.
        const std::string file = dir.Write("Proj.dproj", std::string("<Project>\r\n") + c.line +
                                                             "\r\n<MainSource>Second.dpr</MainSource>\r\n");
        EXPECT_EQ(GetDprojMainSource(file), c.expected) << c.line;
    }
    EXPECT_EQ(GetDprojMainSource(kFixtures + "Sample.dproj"), kFixtures + "Sample.dpr");
    EXPECT_THROW(GetDprojMainSource(dir / "Missing.dproj"), EFileError);
}

}  // namespace
}  // namespace orl
