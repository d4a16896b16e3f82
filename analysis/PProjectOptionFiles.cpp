#include "analysis/PProjectOptionFiles.h"

#include <sys/stat.h>

#include <cerrno>
#include <exception>

#include "analysis/PDelphiProjectReader.h"
#include "foundation/AsciiCase.h"
#include "foundation/FileErrors.h"
#include "foundation/FileLookup.h"
#include "foundation/GString.h"
#include "foundation/GXmlFile.h"
#include "foundation/MemIniFile.h"
#include "foundation/WindowsPath.h"

namespace orl {

namespace {

struct TOptionResults {
    std::string& SearchPath;
    std::string& UnitAliases;
    std::string& Defines;
    std::string& Namespaces;
    std::string& DefaultNamespace;
};

bool IsBdsprojTarget(TCompilerVersion compiler) {
    return compiler >= TCompilerVersion::D8NET && compiler <= TCompilerVersion::D2006NET;
}

// ".dof" and ".opt" keep "0" and "1" for switches; any other text is kept as written.
void ReadDofSwitch(const TMemIniFile& ini, const std::string& key, const std::string& name, TStringList& switches) {
    std::string value = ini.ReadString("Compiler", key, "");
    if (value.empty()) return;
    if (value == "0")
        value = "-";
    else if (value == "1")
        value = "+";
    switches.Add(name + value);
}

void ReadDofFile(TCompilerVersion compiler, const std::string& path, TStringList& switches, TOptionResults& out) {
    const TMemIniFile ini(path);
    // Delphi 1 had no such switches; its option files may still carry the keys.
    const std::string skippedInD1 = "CHJMNO";
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (compiler == TCompilerVersion::D1 && skippedInD1.find(letter) != std::string::npos) continue;
        ReadDofSwitch(ini, std::string(1, letter), std::string(1, letter), switches);
    }
    out.Defines = ini.ReadString("Directories", "Conditionals", "");
    out.SearchPath = ini.ReadString("Directories", "SearchPath", "");
    if (compiler == TCompilerVersion::D1) return;
    ReadDofSwitch(ini, "ShowHints", "HINTS", switches);
    ReadDofSwitch(ini, "ShowWarnings", "WARNINGS", switches);
    out.UnitAliases = ini.ReadString("Compiler", "UnitAliases", "");
}

void ReadBdsprojSwitch(const TXmlFileSimpleReader& file, const std::string& option, const std::string& name,
                       TStringList& switches) {
    std::string value = file.GetTagValue("Compiler Name=\"" + option + "\"", "");
    if (value.empty()) return;
    if (value == "0" || SameTextAscii(value, "False"))
        value = "-";
    else if (value == "1" || SameTextAscii(value, "True"))
        value = "+";
    switches.Add(name + value);
}

void ReadBdsprojFile(const std::string& path, TStringList& switches, TOptionResults& out) {
    const TXmlFileSimpleReader file(path);
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        ReadBdsprojSwitch(file, std::string(1, letter), std::string(1, letter), switches);
    ReadBdsprojSwitch(file, "ShowHints", "HINTS", switches);
    ReadBdsprojSwitch(file, "ShowWarnings", "WARNINGS", switches);
    out.Defines = file.GetTagValue("Directories Name=\"Conditionals\"", "");
    out.SearchPath = file.GetTagValue("Directories Name=\"SearchPath\"", "");
    out.UnitAliases = file.GetTagValue("Compiler Name=\"UnitAliases\"", "");
    out.Namespaces = file.GetTagValue("Compiler Name=\"NamespacePrefix\"", "");
    out.DefaultNamespace = file.GetTagValue("Compiler Name=\"DefaultNamespace\"", "");
}

void ReadDprojFile(TCompilerVersion compiler, const std::string& path, std::string& buildConfig,
                   TStringList& switches, TOptionResults& out) {
    TDelphiProjectReader reader(compiler);
    reader.SetConfigNewType(buildConfig);
    reader.SetSwitches(&switches);
    reader.ParseFile(path);
    out.Defines = reader.Defines();
    out.SearchPath = reader.SearchPath();
    out.UnitAliases = reader.UnitAliases();
    out.Namespaces = reader.Namespaces();
    out.DefaultNamespace = reader.DefaultNamespace();
    buildConfig = reader.ConfigNewType();
}

}  // namespace

std::string ProjectOptionFileExt(TCompilerVersion compiler) {
    if (compiler == TCompilerVersion::BP7) return {};
    if (compiler == TCompilerVersion::D1) return ".opt";
    if (compiler <= TCompilerVersion::D7) return ".dof";
    if (IsBdsprojTarget(compiler)) return ".bdsproj";
    return ".dproj";
}

bool ReadProjectOptionFile(TCompilerVersion compiler, const std::string& mainPath, std::string& buildConfig,
                           TStringList& switches, std::string& searchPath, std::string& unitAliases,
                           std::string& defines, std::string& namespaces, std::string& defaultNamespace,
                           std::string* notRead) {
    searchPath.clear();
    unitAliases.clear();
    defines.clear();
    namespaces.clear();
    defaultNamespace.clear();
    const std::string ext = ProjectOptionFileExt(compiler);
    if (ext.empty() || mainPath.empty()) return false;
    const std::string optionFile = ChangeFileExt(mainPath, ext);
    if (!FileExists(optionFile)) {
        // Its name is there, and nothing it leads to can be had, or a
        // folder has it.
        struct stat st {};
        if (notRead != nullptr && ::lstat(optionFile.c_str(), &st) == 0) {
            if (::stat(optionFile.c_str(), &st) != 0 && errno != ENOENT && errno != ENOTDIR)
                *notRead = EFOpenError(optionFile, errno).Message();
            else if (S_ISDIR(st.st_mode))
                *notRead = EFOpenError(optionFile, EISDIR).Message();
        }
        return false;
    }

    TOptionResults out{searchPath, unitAliases, defines, namespaces, defaultNamespace};
    try {
        if (IsBdsprojTarget(compiler))
            ReadBdsprojFile(optionFile, switches, out);
        else if (compiler <= TCompilerVersion::D7)
            ReadDofFile(compiler, optionFile, switches, out);
        else
            ReadDprojFile(compiler, optionFile, buildConfig, switches, out);
    } catch (const Exception& e) {
        // A broken option file leaves the project's own settings in force,
        // and the caller says why: the file is there and gave nothing.
        if (notRead != nullptr) *notRead = e.Message();
        return false;
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void ParseUnitAliases(const std::string& text, const IAutoStringList& oldNames, const IAutoStringList& newNames) {
    const std::string trimmed = Trim(text);
    if (trimmed.empty()) return;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = trimmed.find(';', start);
        const std::string item = trimmed.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::size_t eq = item.find('=');
        oldNames->Add(AsciiLowerCase(item.substr(0, eq)));
        newNames->Add(AsciiLowerCase(eq == std::string::npos ? std::string() : item.substr(eq + 1)));
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

}  // namespace orl
