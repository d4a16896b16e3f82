// Project set-up: the parser options, the documented program's own project
// files and the installed IDE turned into the run's settings.

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unordered_set>

#include "analysis/PDelphiProjectReader.h"
#include "analysis/PManager.h"
#include "analysis/PProjectOptionFiles.h"
#include "foundation/AsciiCase.h"
#include "foundation/FileLookup.h"
#include "foundation/GSList.h"
#include "foundation/GString.h"
#include "foundation/Virelan.FileUtils.h"
#include "foundation/Virelan.RegistryUtils.h"
#include "foundation/WindowsPath.h"
#include "model/PCodElem.h"
#include "model/PIdList.h"
#include "parser/PParserServices.h"
#include "source/PKeyword.h"
#include "source/PNamspac.h"
#include "source/PSearchFolders.h"

namespace orl {

namespace {

using V = TCompilerVersion;

std::string ReadLibraryValue(TCompilerVersion Compiler, const std::string& Name) {
    const std::string key = GetLibraryRegistryKey(Compiler);
    if (key.empty()) return {};
    try {
        return ReadRegistryString(HKEY_CURRENT_USER, key, Name);
    } catch (const std::exception&) {
        return {};
    }
}

std::string WithoutLeadingSemicolon(std::string S) {
    if (!S.empty() && S[0] == ';') S.erase(0, 1);
    return S;
}

// Whether a name is declared so far, for $IF Declared(...).
bool NameIsDeclared(const TAnalysisGlobals& Run, std::string_view Name) {
    const TIdentifierLists& ids = Run.AllIds();
    const std::string name(Name);
    for (TIdList* list : {ids.ConstsList.get(), ids.TypesList.get(), ids.VarsList.get(), ids.FuncsList.get(),
                          ids.ProcsList.get()})
        if (list != nullptr && list->FindByNameKey(Run.StringTable(), name) != nullptr) return true;
    return false;
}

// Why a search folder that is there is none to search (a file, a pipe, a
// link that leads round in a loop); empty when nothing is there at all.
std::string WhyNoFolder(const std::string& Folder) {
    struct stat st {};
    const std::string path = ToNativePath(Folder);
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? std::string() : std::string(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return {};
    return S_ISREG(st.st_mode) ? "it is a file" : "it is not a folder";
}

// A warning for each of the project's search folders (Text, macros
// expanded) that exists neither below the project's folder nor below the
// main file's, naming where it was looked for, and why it is none when
// something of its name is there.
std::vector<std::string> MissingSearchFolders(const std::string& Text, const std::string& ProjDir,
                                              const std::string& MainDir) {
    std::vector<std::string> warnings;
    // Each warning once: a set, not a search of those so far, for a line of
    // many thousand folders.
    std::unordered_set<std::string> warned;
    for (const TSearchFolderItem& item : SearchFolderItems(Text)) {
        const std::string fromProject = ExpandRelativePaths(ProjDir, item.Folder);
        const std::string fromMain = ExpandRelativePaths(MainDir, item.Folder);
        if (DirectoryExists(fromProject) || DirectoryExists(fromMain)) continue;
        std::string text = "Search folder not found: " + ControlCharsAsHex(fromProject);
        if (const std::string why = WhyNoFolder(fromProject); !why.empty()) text += " (" + why + ")";
        if (fromMain != fromProject) text += " (nor " + ControlCharsAsHex(fromMain) + ")";
        if (warned.insert(text).second) warnings.push_back(std::move(text));
    }
    return warnings;
}

}  // namespace

std::string GetLibraryRegistryKey(TCompilerVersion Compiler) {
    if (Compiler <= V::D1) return {};
    if (Compiler <= V::D7) return "Software\\Borland\\Delphi\\" + std::to_string(Ordinal(Compiler)) + ".0\\Library";
    const std::string root = GetIdeRegistryKey(Compiler);
    if (root.empty()) return {};
    if (Compiler <= V::DXEWin) {
        const bool net = Compiler == V::D2005NET || Compiler == V::D2006NET || Compiler == V::D2007NET;
        return root + "\\Library" + (net ? " .NET" : "");
    }
    const std::string platform(PlatformNamesOf(Compiler).LibraryFolder);
    return platform.empty() ? std::string() : root + "\\Library\\" + platform;
}

std::string TCodeHandler::AppendLibraryPath(const std::string& SearchDirs) const {
    const TCompilerVersion c = FGlobals->Compiler;
    const std::string value = ReadLibraryValue(c, c <= V::D3 ? "SearchPath" : "Search Path");
    return value.empty() ? SearchDirs : SearchDirs + ";" + value;
}

std::string TCodeHandler::AppendBrowsingPath(const std::string& SearchDirs) const {
    const std::string value = ReadLibraryValue(FGlobals->Compiler, "Browsing Path");
    return value.empty() ? SearchDirs : SearchDirs + ";" + value;
}

void TCodeHandler::BeforeWork(const std::string& ProjectPath, std::string& BuildConfig,
                              const TParserOptions& AParserOptions, bool ShowLocalIds, bool SuppressedLines,
                              const std::string& SuppressedLineMarker) {
    const TParserOptions& O = AParserOptions;
    TAnalysisGlobals& G = *FGlobals;
    std::string projDir = ProjectPath.empty() ? std::string() : ExtractFileDir(ProjectPath);
    auto expand = [&](const std::string& Text) {
        return ExpandEnvironmentMacros(Text, G.Compiler, FEnvVarsFromBat, FEnvVarResults);
    };

    G.BreakOnMissingInc = O.BreakOnMissingInc;
    G.Compiler = O.Compiler;
    G.CompleteParsing = O.CompleteParsing;
    G.FilesParsed = O.FilesParsed;
    G.FilesParsedMode = O.FilesParsedMode;
    G.SuppressedLines = SuppressedLines;
    G.SuppressedLineMarker = Trim(SuppressedLineMarker);

    FShowLocalIds = ShowLocalIds;
    FExcludedReportDirs = O.ExcludedReportDirs;
    FGlobUnitAliases = O.GlobUnitAliases;
    FGlobDefines = O.GlobDefines;
    G.ExcludedFiles = O.ExcludedFiles;
    std::string namespaces = O.Namespaces;
    std::string defaultNamespace = O.DefaultNamespace;
    FIFExpressions = O.IFExpressions;

    G.ExcludedReportDirs->Clear();
    G.ExcludedSearchDirs->Clear();
    MarkedSemicolonTextToStrings(FExcludedReportDirs, G.ExcludedReportDirs->SL(), true);
    MarkedSemicolonTextToStrings(O.ExcludedSearchDirs, G.ExcludedSearchDirs->SL(), true);

    // The installed IDE's variables (nothing without an installed IDE).
    FEnvVarsFromBat->Clear();
    GetIdeEnvironmentVariables(G.Compiler, FEnvVarsFromBat);

    // Main file, resolved from a ".dproj" when that is what the project names.
    FMainPath = expand(O.MainSourcePath);
    if (!FMainPath.empty() && IsRelativePath(FMainPath))
        FMainPath = CombinePath(ProjectPath.empty() ? std::filesystem::current_path().string() : projDir, FMainPath);
    const std::string projFile = FMainPath;
    if (FMainPath.size() >= 6 && FMainPath.compare(FMainPath.size() - 6, 6, ".dproj") == 0) {
        try {
            FMainPath = GetDprojMainSource(FMainPath);
        } catch (const Exception&) {
            // An unreadable project file leaves its own path: Parse reports it as not found.
        }
    }

    // Documenting a source file directly: its folder stands for the project's.
    if (projDir.empty()) projDir = ExtractFileDir(FMainPath);
    std::string searchDirs = ExtractFileDir(FMainPath);
    FSetupWarnings.clear();
    if (!O.SearchDirs.empty()) {
        const std::string E = expand(O.SearchDirs);
        searchDirs += ";" + ExpandRelativePaths(projDir, E) + ";" + ExpandRelativePaths(ExtractFileDir(FMainPath), E);
        FSetupWarnings = MissingSearchFolders(E, projDir, ExtractFileDir(FMainPath));
    }

    FUsedSwitches.Clear();
    if (O.GlobSwitches) FUsedSwitches = *O.GlobSwitches;

    const std::string mainExt = AsciiLowerCase(ExtractFileExt(FMainPath));
    if ((mainExt == ".dpr" || mainExt == ".dpk") && G.Compiler != V::BP7 && O.ProjSettingsMode) {
        TStringList S;
        if (G.Compiler >= V::D2007Win)
            for (const std::string& line : FUsedSwitches.Lines()) S.Add(line);
        std::string P, A, D, N, DN, notRead;
        const bool read = ReadProjectOptionFile(G.Compiler, projFile, BuildConfig, S, P, A, D, N, DN, &notRead);
        // The run goes on with the project's own settings, and says why.
        if (!notRead.empty()) FSetupWarnings.push_back("Option file passed over: " + notRead);
        if (read) {
            P = ExpandRelativePaths(ExtractFileDir(FMainPath), expand(P));
            // The option file's list takes the place of the project's: for
            // the targets before 2007 it holds only what that file sets.
            FUsedSwitches.Clear();
            for (int i = 0; i < S.Count(); ++i) FUsedSwitches.Add(S.Get(i));
            if (!D.empty() && D.back() != ';') D += ";";
            if (!A.empty() && A.back() != ';') A += ";";
            FGlobDefines = D + FGlobDefines;
            if (!P.empty()) searchDirs += ";" + P;
            FGlobUnitAliases = A + FGlobUnitAliases;
            if (!N.empty()) namespaces = WithoutLeadingSemicolon(namespaces + ";" + N);
            if (!DN.empty()) defaultNamespace = WithoutLeadingSemicolon(defaultNamespace + ";" + DN);
        }
    }
    if (O.AppendDelphiLibPath) searchDirs = AppendLibraryPath(searchDirs);
    if (O.AppendDelphiBrowsingPath) searchDirs = AppendBrowsingPath(searchDirs);
    // Folders whose names differ only in letter case are two (lib and Lib).
    G.SearchDirs = ExpandRelativePaths(projDir, RemoveDuplicatePaths(projDir, expand(searchDirs)));
    G.ExcludedFiles = RemoveDuplicateItems(expand(G.ExcludedFiles));
    FGlobDefines = RemoveDuplicateItems(FGlobDefines);
    FGlobUnitAliases = RemoveDuplicateItems(FGlobUnitAliases);
    namespaces = RemoveDuplicateItems(namespaces);
    defaultNamespace = RemoveDuplicateItems(defaultNamespace);
    ParseUnitAliases(FGlobUnitAliases, G.OldUnitAliases, G.NewUnitAliases);

    for (const IAutoStringList* dirs : {&G.ExcludedReportDirs, &G.ExcludedSearchDirs}) {
        TStringList& list = (*dirs)->SL();
        for (int i = 0; i < list.Count(); ++i) {
            std::string dir = expand(list.Get(i));
            if (!dir.empty() && IsRelativePath(dir) && !projDir.empty()) dir = CombinePath(projDir, dir);
            list.Put(i, dir);
        }
    }

    TDirectiveSettings settings;
    settings.Compiler = G.Compiler;
    settings.Defines = FGlobDefines;
    settings.Switches = FUsedSwitches;
    settings.IFExpressions = FIFExpressions;
    settings.IsDeclared = [&G](std::string_view Name) { return NameIsDeclared(G, Name); };
    FDirReports->Clear();
    FDirHandler = std::make_unique<TDirectiveHandler>(std::move(settings), FDirReports);

    TNamespaceHandler* ns = G.NamespaceHandler.Get();
    ns->OptionsNamespaces().Clear();
    ns->ProjectDefaultNamespaces().Clear();
    SemicolonTextToStrings(namespaces, ns->OptionsNamespaces(), true);
    SemicolonTextToStrings(defaultNamespace, ns->ProjectDefaultNamespaces(), true);

    FStructures.Initialize();
    InitializeKeywords(G);
}

}  // namespace orl
