// The installed IDE of a target: registry keys, rsvars.bat and the $(NAME) macros.
#include "source/Virelan.DelphiUtils.h"

#include <cstdlib>
#include <map>

#include "foundation/AsciiCase.h"
#include "foundation/Exceptions.h"
#include "foundation/FileLookup.h"
#include "foundation/Virelan.AutoStringList.h"
#include "foundation/Virelan.FolderUtils.h"
#include "foundation/Virelan.RegistryUtils.h"
#include "foundation/WinePrefix.h"
#include "foundation/WindowsPath.h"
#include "source/AsciiText.h"

// Replaces $(NAME) macros in text and finds the folders and variables behind them.
// ExpandEnvironmentMacros cuts out each name and passes it to GetMacroValue, which tries the IDE's
// own registry variables, the caller's NAME=VALUE list, the process environment and finally the
// built-in names of GetIdeMacroValue. The registry key derived from the compiler version leads to
// the install root, on which rsvars.bat and the root-based macros depend. An empty string stands
// for "unknown" between these steps, and nothing is cached from one call to the next.
extern char** environ;

namespace orl {

namespace {

using V = TCompilerVersion;

// A folder with one trailing delimiter, or empty when the folder is unknown.
std::string FolderWithDelimiter(const std::string& folder) {
    // Callers append relative names directly, so a known folder must end in a delimiter, while an
    // unknown one must stay empty for their empty() tests to catch it.
    return folder.empty() ? std::string() : IncludeTrailingPathDelimiter(folder);
}

std::string DocumentsFolder() { return FolderWithDelimiter(GetDocumentsFolder()); }

// The documents folder all users share: the Wine prefix's public documents.
std::string PublicDocumentsFolder() {
    const std::string prefix = GetWinePrefix();
    if (prefix.empty()) return {};
    return FolderWithDelimiter(FindExistingPath(prefix + "/drive_c/users/Public/Documents", TPathKind::Directory));
}

// The key whose "Globals" name the projects folder; Delphi 2 to 5 had one
// although they have no IDE key otherwise.
std::string ProjectsRegistryKey(TCompilerVersion version) {
    // The digit is the first character of the version label: a label starting with '5' gives
    // Software\Borland\Delphi\5.0. This relies on the labels in this range starting with a
    // one-digit version.
    if (version >= V::D2 && version <= V::D5)
        return "Software\\Borland\\Delphi\\" + std::to_string(TargetInfo(version).VersionLabel[0] - '0') + ".0";
    return GetIdeRegistryKey(version);
}

std::string ProcessEnvironmentVariable(std::string_view name) {
    if (name.empty()) return {};
    const std::string key(name);
    // An exact spelling wins over the scan below. A variable that is set but empty also returns
    // here, so no differently cased one is looked for.
    if (const char* value = std::getenv(key.c_str())) return value;
    // Windows projects name variables in any letter case.
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view line(*entry);
        const std::size_t eq = line.find('=');
        // The split is at the first '=', so a value may itself contain '='. Entries without one
        // are passed over.
        if (eq != std::string_view::npos && SameTextAscii(line.substr(0, eq), name))
            return std::string(line.substr(eq + 1));
    }
    return {};
}

// The value of Name in NAME=VALUE lines; the first line with the name decides.
std::string ListVariable(std::string_view name, const IAutoStringList& variables) {
    if (!variables) return {};
    for (const std::string& line : *variables) {
        const std::size_t eq = line.find('=');
        // Without '=' eq is npos and the whole line becomes the key, so a bare "FOO" line matches
        // FOO with an empty value. Only the key is trimmed: "FOO = bar" yields " bar" with its
        // leading space.
        const std::string_view key = ascii::Trim(std::string_view(line).substr(0, eq));
        if (!SameTextAscii(key, name)) continue;
        return eq == std::string::npos ? std::string() : line.substr(eq + 1);
    }
    return {};
}

}  // namespace

std::string GetIdeRegistryKey(TCompilerVersion version) {
    const std::string_view ide = IdeVersion(version);
    if (ide.empty()) return {};
    std::string base;
    // Each branch takes what the earlier upper bounds left over, so the tests must stay in
    // ascending order and depend on the order of the TCompilerVersion values.
    if (version <= V::D7) base = "Software\\Borland\\Delphi\\";
    else if (version <= V::D2007NET) base = "Software\\Borland\\BDS\\";
    else if (version <= V::D2010Win) base = "Software\\CodeGear\\BDS\\";
    else base = "Software\\Embarcadero\\BDS\\";
    return base + std::string(ide);
}

std::string GetIdeRootDir(TCompilerVersion version) {
    const std::string key = GetIdeRegistryKey(version);
    if (key.empty()) return {};
    std::string root = ReadRegistryString(HKEY_CURRENT_USER, key, "RootDir");
    // Callers add their own backslash, as in root + "\\bin\\rsvars.bat", so "C:\X\" has to become
    // "C:\X".
    if (!root.empty() && root.back() == '\\') root.pop_back();
    return root;
}

void GetIdeEnvironmentVariables(TCompilerVersion version, const IAutoStringList& list) {
    if (!list) return;
    // Without an installed IDE there is no file to read (and no path to build).
    const std::string root = GetIdeRootDir(version);
    if (root.empty()) return;
    const std::string file = FindExistingPath(root + "\\bin\\rsvars.bat", TPathKind::File);
    if (file.empty()) return;
    TStringList lines;
    try {
        lines.LoadFromFile(file);
    } catch (const Exception&) {
        return;  // an unreadable file is a missing file
    }
    // The list is cleared only once the file has loaded; every earlier return leaves the caller's
    // entries untouched.
    list->Clear();
    for (const std::string& line : lines) {
        if (line.find("@SET PATH=") != std::string::npos || line.find("@ECHO ") != std::string::npos) continue;
        // The upper-cased copy serves only the search. ASCII case changes keep the length, so the
        // position also fits the original line, from which name and value are taken with their
        // case intact: "@set Foo=C:\X" gives "Foo=C:\X".
        const std::size_t set = AsciiUpperCase(line).find("@SET");
        if (set == std::string::npos) continue;
        const std::string_view variable = ascii::Trim(std::string_view(line).substr(set + 4));
        if (!variable.empty()) list->Add(variable);
    }
}

std::string GetIdeEnvironmentVariable(std::string_view name, TCompilerVersion version) {
    const std::string key = GetIdeRegistryKey(version);
    if (key.empty() || name.empty()) return {};
    return ReadRegistryString(HKEY_CURRENT_USER, key + "\\Environment Variables", std::string(name));
}

std::string GetBdsUserDir(TCompilerVersion version) {
    const std::string documents = DocumentsFolder();
    if (documents.empty()) return {};
    const std::string ide(IdeVersion(version));
    if (version < V::D6) return documents;
    if (version == V::D6) return documents + "BDS/2.0";
    if (version == V::D7) return documents + "RAD Studio";
    // The documents folder already ends in a delimiter, so names follow directly. These paths use
    // '/', unlike those below the IDE root, which use '\'.
    if (version <= V::DXE5Android) return documents + "RAD Studio/" + ide;
    // From XE6 on the IDE keeps its user files below Embarcadero\Studio.
    return documents + "Embarcadero/Studio/" + ide;
}

bool GetIdeMacroValue(std::string_view name, std::string& value, TCompilerVersion version) {
    // Cleared first so that a false result leaves value empty rather than holding the caller's old
    // text.
    value.clear();
    const std::string ide(IdeVersion(version));
    auto is = [&](std::string_view macro) { return SameTextAscii(name, macro); };

    // Folders below the IDE root: unknown while no IDE is installed, so that
    // no path is ever built on an empty root.
    auto fromRoot = [&](const char* sub) {
        const std::string root = GetIdeRootDir(version);
        if (root.empty()) return false;
        // An empty sub yields the root itself, without a trailing backslash.
        value = *sub ? root + "\\" + sub : root;
        return true;
    };
    auto fromDocuments = [&](const std::string& base, const std::string& sub) {
        if (base.empty()) return false;
        value = base + sub;
        return true;
    };

    if (is("DELPHI") || is("BDS")) return fromRoot("");
    // The version test comes first, so for an older compiler the macro is simply not found and the
    // registry is not read.
    if (is("BDSBIN")) return version >= V::DXEWin && fromRoot("bin");
    if (is("BDSINCLUDE")) return version >= V::DXEWin && fromRoot("include");
    if (is("BDSLIB")) return version >= V::DXEWin && fromRoot("lib");
    if (is("BDSCOMMONDIR")) {
        std::string versionText;
        if (version == V::D5) versionText = "5.0";
        else if (version >= V::D6) versionText = ide;
        return fromDocuments(PublicDocumentsFolder(), "Embarcadero/Studio/" + versionText);
    }
    if (is("BDSCatalogRepository"))
        return version >= V::DXE8Win32 &&
               fromDocuments(DocumentsFolder(), "Embarcadero/Studio/" + ide + "/CatalogRepository");
    if (is("BDSCatalogRepositoryAllUsers"))
        return version >= V::DXE8Win32 &&
               fromDocuments(PublicDocumentsFolder(), "Embarcadero/Studio/" + ide + "/CatalogRepository");
    if (is("BDSPLATFORMSDKSDIR"))
        return version >= V::DXE4Win32 && fromDocuments(DocumentsFolder(), "Embarcadero/Studio/SDKs");
    if (is("BDSPROFILESDIR"))
        return version >= V::DXE2Win32 && fromDocuments(DocumentsFolder(), "Embarcadero/Studio/Profiles");
    if (is("BDSPROJECTSDIR")) {
        const std::string key = ProjectsRegistryKey(version);
        if (!key.empty() && RegistryKeyExists(HKEY_CURRENT_USER, key + "\\Globals")) {
            value = ReadRegistryString(HKEY_CURRENT_USER, key + "\\Globals", "DefaultProjectsDirectory");
            // A missing key or an empty entry falls through to the default folder below the
            // documents.
            if (!value.empty()) return true;
        }
        return fromDocuments(DocumentsFolder(), "Embarcadero/Studio/Projects");
    }
    if (is("BDSUSERDIR")) {
        value = GetBdsUserDir(version);
        return !value.empty();
    }
    if (is("PLATFORM")) {
        value = std::string(PlatformNamesOf(version).Macro);
        return true;
    }
    return false;
}

bool GetMacroValue(std::string_view name, std::string& value, TCompilerVersion version,
                   const IAutoStringList& variables) {
    // An empty result counts as not set, so a variable defined as empty cannot hide a later
    // source. The name must not point into value, which is overwritten while name is still needed.
    value = GetIdeEnvironmentVariable(name, version);
    if (value.empty()) value = ListVariable(name, variables);
    if (value.empty()) value = ProcessEnvironmentVariable(name);
    if (!value.empty()) return true;
    return GetIdeMacroValue(name, value, version);
}

std::string ExpandEnvironmentMacros(std::string_view text, TCompilerVersion version,
                                    const IAutoStringList& variables, const IAutoStringList& log) {
    struct Lookup {
        bool found;
        std::string value;
    };
    // Remembers hits and misses for this call, so a repeated macro is not looked up in the
    // registry and environment again.
    std::map<std::string, Lookup, ascii::LessText> seen;
    std::string result;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find("$(", pos);
        if (open == std::string_view::npos) break;
        // The first ')' ends the name, so macros do not nest: "$(A$(B))" looks up "A$(B". An
        // unclosed "$(" ends the loop and is copied unchanged with the rest.
        const std::size_t close = text.find(')', open + 2);
        if (close == std::string_view::npos) break;
        result.append(text.substr(pos, open - pos));
        // Scanning resumes after the ')' in the source text. Inserted values are never rescanned,
        // so a value containing "$(X)" keeps it literally and cannot cause endless expansion.
        pos = close + 1;
        // In "a$(B)c" open is 1 and close is 4, giving a length of 4 - 1 - 2 = 1, the name "B".
        const std::string name(text.substr(open + 2, close - open - 2));
        if (name.empty()) {
            result.append("$()");
            continue;
        }
        // A macro found is logged once (its value replaces every occurrence);
        // one not found stays in the text, and each occurrence is logged.
        auto it = seen.find(name);
        const bool first = it == seen.end();
        if (first) {
            Lookup lookup{false, {}};
            lookup.found = GetMacroValue(name, lookup.value, version, variables);
            it = seen.emplace(name, std::move(lookup)).first;
        }
        if (log && (first || !it->second.found))
            log->Add(it->second.found ? "$(" + name + ")=" + it->second.value : "Not found: $(" + name + ")");
        if (it->second.found) result.append(it->second.value);
        else result.append(text.substr(open, close + 1 - open));
    }
    // Appends what follows the last macro. When the text ends in one, pos equals its size and
    // substr gives an empty view.
    result.append(text.substr(pos));
    return result;
}

}  // namespace orl
