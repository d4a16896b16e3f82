// Lists every unit of a library as a module's page would (line numbers,
// ids, links) and compares each listing line with its source line: number
// and text with tags removed and entities decoded. Prints per library the
// lines listed and the lines whose number or text differs (the aim is 0),
// and the first differences of the modules that have any.
//
//   check_listing_lines NAME FOLDER [FOLDER ...] [-- NAME FOLDER ...]
//
// A folder ending in "/..." is searched with its subfolders; "!Unit" leaves
// that unit out; "@FOLDER" is searched for units used, its own units not
// listed. The units of
// the folders are used from one generated program, parsed for Delphi 13
// Win32 with RELEASE defined.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "analysis/PManager.h"
#include "analysis/PSrcMod.h"
#include "docwriter/NElementIds.h"
#include "docwriter/NSiteBui_Source.h"
#include "foundation/Exceptions.h"
#include "foundation/Virelan.FileUtils.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "tests/docwriter/ListingLineCheck.h"

namespace {

using namespace orl;
namespace fs = std::filesystem;

struct TLibrary {
    std::string Name;
    std::vector<std::string> Folders;
    std::set<std::string> Left;  // units left out (lower case)
};

// 0 when every line matched, 1 when some differed, 2 when the library could
// not be parsed.
int CheckLibrary(const TLibrary& Lib) {
    std::set<std::string> seen;
    std::vector<std::string> units;
    std::string searchDirs;
    auto addFolder = [&](const fs::path& Folder, bool SearchOnly) {
        searchDirs += Folder.string() + ";";
        if (SearchOnly) return;
        for (const auto& entry : fs::directory_iterator(Folder)) {
            if (entry.path().extension() != ".pas") continue;
            std::string stem = entry.path().stem().string();
            std::string lower = stem;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char C) { return std::tolower(C); });
            if (!Lib.Left.contains(lower) && seen.insert(lower).second) units.push_back(stem);
        }
    };
    for (std::string folder : Lib.Folders) {
        const bool searchOnly = folder.starts_with("@");
        if (searchOnly) folder.erase(0, 1);
        const bool deep = folder.size() > 4 && folder.ends_with("/...");
        if (deep) folder.resize(folder.size() - 4);
        if (!fs::is_directory(folder)) {
            std::printf("%s: %s not found\n", Lib.Name.c_str(), folder.c_str());
            return 2;
        }
        addFolder(folder, searchOnly);
        if (deep)
            for (const auto& entry : fs::recursive_directory_iterator(folder))
                if (entry.is_directory()) addFolder(entry.path(), searchOnly);
    }
    std::sort(units.begin(), units.end());
    const fs::path dir = fs::temp_directory_path() / ("ortolane_listing_check_" + Lib.Name);
    fs::create_directories(dir);
    const fs::path main = dir / "CheckListing.dpr";
    {
        std::ofstream out(main, std::ios::binary | std::ios::trunc);
        out << "program CheckListing;\r\n\r\nuses\r\n";
        for (std::size_t i = 0; i < units.size(); ++i)
            out << "  " << units[i] << (i + 1 < units.size() ? ",\r\n" : ";\r\n");
        out << "\r\nbegin\r\nend.\r\n";
    }
    TParserOptions options;
    options.SetDefaults(true);
    options.MainSourcePath = main.string();
    options.SearchDirs = searchDirs;
    options.Compiler = TCompilerVersion::D13Win32;
    options.GlobDefines = "RELEASE";
    options.ExcludedReportDirs.clear();
    TCodeHandler handler(nullptr, false, nullptr, nullptr, nullptr, false);
    std::string config;
    handler.BeforeWork(std::string(), config, options, true, false, std::string());
    try {
        handler.Parse();
    } catch (const Exception& e) {
        std::printf("%s: parse failed: %s\n", Lib.Name.c_str(), e.Message().c_str());
        return 2;
    }
    handler.ReleaseParseData();

    TSourceExcerptOptions excerptOptions;
    excerptOptions.SourceHiLiUnusedID = excerptOptions.SourceHiLiExposedID = true;
    TElementIds ids;
    TSiteSourceExcerpts excerpts(
        handler, excerptOptions,
        [&ids](TAbsElement* E) { return "<a href=\"" + ids.IdOf(E) + ".html\">" + E->Name() + "</a>"; }, &ids);
    std::size_t modules = 0, listed = 0, differing = 0, modulesDiffering = 0;
    std::vector<std::string> report;
    for (TAbsElement* m : handler.Globals().AllIds().ModulesList->Items()) {
        if (m == nullptr || m->GetModuleIndex() < 0) continue;
        const TSourceModule* src = handler.SrcModules().GetSrcModule(m->GetModuleIndex());
        if (src == nullptr || !src->CodeLoaded() || src->SourcePaths().empty() || m->GetModuleIndex() == 0) continue;
        std::string lower = m->Name();
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char C) { return std::tolower(C); });
        if (!seen.contains(lower)) continue;
        const std::string html =
            excerpts.GetSourceExcerpt(m, m->DeclarationBeginsLoc(), m->DeclarationBeginsLoc(), true, false);
        const auto check =
            testing_listing::CheckListing(html, testing_listing::SourceLinesOf(ReadFileBytes(src->SourcePaths()[0])));
        ++modules;
        listed += check.Listed;
        differing += check.Differing;
        if (check.Differing == 0) continue;
        ++modulesDiffering;
        report.push_back("  " + m->Name() + ": " + std::to_string(check.Differing) + " lines differ");
        for (const std::string& s : check.Samples) report.push_back("    " + s);
    }
    std::printf("%s: %zu modules, %zu lines listed, %zu lines differ (in %zu modules)\n", Lib.Name.c_str(), modules,
                listed, differing, modulesDiffering);
    for (std::size_t i = 0; i < report.size() && i < 60; ++i) std::printf("%s\n", report[i].c_str());
    return differing == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<TLibrary> libs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--" || libs.empty()) {
            libs.emplace_back();
            if (arg == "--") continue;
        }
        if (libs.back().Name.empty()) {
            libs.back().Name = arg;
        } else if (arg.starts_with("!")) {
            std::string lower = arg.substr(1);
            std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char C) { return std::tolower(C); });
            libs.back().Left.insert(lower);
        }
        else
            libs.back().Folders.push_back(arg);
    }
    if (libs.empty() || libs.front().Folders.empty()) {
        std::fprintf(stderr, "usage: check_listing_lines NAME FOLDER [FOLDER ...] [-- NAME FOLDER ...]\n");
        return 2;
    }
    int worst = 0;
    for (const TLibrary& lib : libs) worst = std::max(worst, CheckLibrary(lib));
    return worst;
}
