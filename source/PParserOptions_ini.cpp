// Reading and writing the parser options in a project's ini file.
#include "source/PParserOptions.h"

#include "foundation/MemIniFile.h"
#include "source/AsciiText.h"

namespace orl {

namespace {

const std::string General = "General";
const std::string Project = "Project";
const std::string Parser = "Parser";
// Prefix of the numbered keys Switches1, Switches2 and so on, shared by reading and writing so
// that both agree.
const std::string SwitchesKey = "Switches";

// Targets no longer offered read as their successors.
TCompilerVersion ReplaceWithdrawnTarget(TCompilerVersion v) {
    using V = TCompilerVersion;
    switch (v) {
    case V::D104OSX: return V::D104OSX64;
    case V::D104iOSDev: return V::D104iOSDev64;
    case V::D11OSX: return V::D11OSX64;
    case V::D11iOSDev: return V::D11iOSDev64;
    default: return v;
    }
}

// What the key Compiler holds, for the warning about a value it cannot: a
// target's number, and which number a console code (the likeliest mistake)
// stands for, so that the message alone mends the file.
std::string CompilerKeyMeaning(const std::string& Value) {
    const auto numbered = [](TCompilerVersion v) {
        return std::to_string(Ordinal(v)) + " for " + TargetInfo(v).CodeDescription;
    };
    // Trimmed and upper-cased, so a code typed in small letters or with surrounding blanks is
    // still recognised, with or without a leading /C.
    const std::string code = ascii::Upper(Trim(Value));
    for (const TCompilerTargetInfo& info : CompilerTargets)
        if (code == info.SwitchCode || code == "/C" + std::string(info.SwitchCode))
            return "the number of a compiler target, not its code: " + numbered(info.Version);
    return "the number of a compiler target, such as " + numbered(TCompilerVersion::D7) + ", " +
           numbered(TCompilerVersion::D12Win64) + ", " + numbered(kDefaultCompiler);
}

}  // namespace

// The order of the steps matters: the target has to be known before the defaults for unit scopes
// and unit aliases can be chosen.
void TParserOptions::ReadFromIni(const TMemIniFile& ini, bool readMainSourcePath) {
    ExcludedReportDirs = ini.ReadString(General, "IdExcludeDirs", "$(BDS)<+>");
    ProjSettingsMode = ini.ReadBool(General, "ProjSettingsMode", true);

    if (readMainSourcePath) MainSourcePath = ini.ReadString(Project, "Path", "");
    SearchDirs = ini.ReadString(Project, "SearchDirs", "");
    ExcludedSearchDirs = ini.ReadString(Project, "ExcludedSearchDirs", "");
    ExcludedFiles = ini.ReadString(Project, "ExcludedFiles", "System.pas");
    AppendDelphiBrowsingPath = ini.ReadBool(Project, "AppendDelphiBrowsingPath", false);
    AppendDelphiLibPath = ini.ReadBool(Project, "AppendDelphiLibPath", false);

    // A value outside the enumeration (a damaged or newer file, or a target
    // written as the console's code) reads as the default target, and the
    // ini notes it.
    Compiler = CompilerVersionFromOrdinal(ini.ReadInteger(Parser, "Compiler", Ordinal(kDefaultCompiler), 0,
                                                          CompilerVersionCount - 1,
                                                          CompilerKeyMeaning(ini.ReadString(Parser, "Compiler", ""))))
                   .value_or(kDefaultCompiler);

    Namespaces = ini.ReadString(General, "Namespaces", "");
    // An empty value counts like an absent key, so a target after DXE2Win32 gets the default
    // scopes in both cases. The comparison relies on the order of the enumeration.
    if (Namespaces.empty() && Compiler > TCompilerVersion::DXE2Win32) Namespaces = DefaultNamespaces;

    // Done after the scope default is chosen, so the test above sees the target as stored, while
    // the alias default below sees the successor.
    Compiler = ReplaceWithdrawnTarget(Compiler);

    BuildConfig = ini.ReadString(Parser, "BuildConfig", "");
    const int dfmMode = ini.ReadInteger(Parser, "FilesParsedMode", 0, 0, 1, "0 source and form files, 1 source files only");
    FilesParsedMode = dfmMode == 1 ? TSourceDfmMode::fpOnlyCode : TSourceDfmMode::fpFormAndCode;
    // The fallback depends on the target: for a .NET one WinTypes stands for Borland.Vcl.Windows,
    // otherwise for Windows.
    GlobUnitAliases =
        ini.ReadString(Parser, "UnitAliases", IsDotNetTarget(Compiler) ? DefaultDotNetUnitAliases : DefaultUnitAliases);
    GlobDefines = ini.ReadString(Parser, "Defines", "");

    // An existing list is changed in place, so records sharing it see the switches read here.
    if (!GlobSwitches) CreateSwitchList();
    // Numbering starts at 1 and the first absent or empty key ends the loop: with Switches1,
    // Switches2 and Switches4 present, the last is not read.
    for (int n = 1;; ++n) {
        const std::string line = ini.ReadString(Parser, SwitchesKey + std::to_string(n), "");
        if (line.empty()) break;
        SetSwitchFromLine(*GlobSwitches, line);
    }

    IFExpressions = ini.ReadString(Parser, "IFExpressions", "");
    AllowMultiByte = ini.ReadBool(Parser, "AllowMultiByte", false);
    BreakOnMissingInc = ini.ReadBool(Parser, "BreakOnMissingInc", false);
    DefaultNamespace = ini.ReadString(Parser, "DefaultNamespace", "");
    const int filesParsed = ini.ReadInteger(Parser, "FilesParsed", 0, 0, 2,
                                            "0 all files, 1 the main file and the units it names, 2 the main file");
    // The stored number is the enumerator's position, so reordering TFilesParsed would change the
    // meaning of existing files. The range test keeps the cast within the three enumerators.
    FilesParsed = filesParsed >= 0 && filesParsed <= 2 ? static_cast<TFilesParsed>(filesParsed) : TFilesParsed::fpAllFiles;
    CompleteParsing = ini.ReadBool(Parser, "CompleteParsing", false);
}

void TParserOptions::WriteToIni(TMemIniFile& ini, bool writeMainSourcePath) const {
    ini.WriteString(General, "IdExcludeDirs", ExcludedReportDirs);
    ini.WriteString(General, "Namespaces", Namespaces);
    ini.WriteBool(General, "ProjSettingsMode", ProjSettingsMode);

    // When not asked for, the Path key is left as it stands in the ini rather than cleared.
    if (writeMainSourcePath) ini.WriteString(Project, "Path", MainSourcePath);
    ini.WriteString(Project, "SearchDirs", Trim(SearchDirs));
    ini.WriteString(Project, "ExcludedSearchDirs", Trim(ExcludedSearchDirs));
    ini.WriteString(Project, "ExcludedFiles", Trim(ExcludedFiles));
    ini.WriteBool(Project, "AppendDelphiBrowsingPath", AppendDelphiBrowsingPath);
    ini.WriteBool(Project, "AppendDelphiLibPath", AppendDelphiLibPath);

    // Stored as an ordinal, which ReadFromIni turns back into a target; renumbering the targets
    // would make saved projects read as different ones.
    ini.WriteInteger(Parser, "Compiler", Ordinal(Compiler));
    ini.WriteString(Parser, "BuildConfig", Trim(BuildConfig));
    ini.WriteInteger(Parser, "FilesParsedMode", static_cast<int>(FilesParsedMode));
    ini.WriteString(Parser, "UnitAliases", Trim(GlobUnitAliases));
    // Counts the switch keys written and then serves as the limit for the clean-up below. If 100
    // lines are written where 120 stood before, Switches101 to Switches120 are deleted; without a
    // switch list it stays 0 and all numbered keys go.
    int written = 0;
    if (GlobSwitches) {
        for (const std::string& line : GlobSwitches->Lines())
            ini.WriteString(Parser, SwitchesKey + std::to_string(++written), Trim(line));
    }
    // Keys of an earlier, longer list would otherwise come back on reading.
    for (const std::string& key : ini.ReadSection(Parser))
        if (NumberedKeyIndex(key, SwitchesKey) > written) ini.DeleteKey(Parser, key);
    ini.WriteString(Parser, "Defines", Trim(GlobDefines));
    ini.WriteString(Parser, "IFExpressions", Trim(IFExpressions));
    ini.WriteBool(Parser, "AllowMultiByte", AllowMultiByte);
    ini.WriteBool(Parser, "BreakOnMissingInc", BreakOnMissingInc);
    ini.WriteString(Parser, "DefaultNamespace", DefaultNamespace);
    ini.WriteInteger(Parser, "FilesParsed", static_cast<int>(FilesParsed));
    ini.WriteBool(Parser, "CompleteParsing", CompleteParsing);
}

}  // namespace orl
