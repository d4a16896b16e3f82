#pragma once
// The listing check over a whole library: every unit of some folders,
// parsed from one generated program and listed as a module's page lists it
// (line numbers, ids, links), each listing checked line by line against its
// file (ListingLineCheck.h). Used by the check_listing_lines tool and by the
// tests over the public libraries that are present.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "analysis/PManager.h"
#include "analysis/PSrcMod.h"
#include "benchmarks/LibraryProgram.h"
#include "docwriter/base/NElementIds.h"
#include "docwriter/listings/NSiteBui_Source.h"
#include "foundation/Virelan.FileUtils.h"
#include "model/PAnalysisGlobals.h"
#include "model/PCodElem.h"
#include "tests/docwriter/ListingLineCheck.h"

namespace orl::testing_listing {

namespace fs = std::filesystem;

// Folders: a folder ending in "/..." is searched with its subfolders, one
// starting with "@" only for the units used (its own are not listed).
struct TLibrary {
    std::string Name;
    std::vector<std::string> Folders;
    std::set<std::string> Left;  // units left out (lower case)
};

struct TLibraryCheck {
    std::string Error;  // the library could not be parsed
    std::size_t Modules = 0, Listed = 0, Differing = 0, ModulesDiffering = 0;
    std::vector<std::string> Report;  // per module that differs: its count and first differences
};

// Parses the library's units, used from one generated program (in a folder
// of the temporary folder), and checks the listing of each.
inline TLibraryCheck CheckLibraryListings(const TLibrary& Lib) {
    TLibraryCheck result;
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
            result.Error = folder + " not found";
            return result;
        }
        addFolder(folder, searchOnly);
        if (deep)
            for (const auto& entry : fs::recursive_directory_iterator(folder))
                if (entry.is_directory()) addFolder(entry.path(), searchOnly);
    }
    std::sort(units.begin(), units.end());
    TCodeHandler handler(nullptr, false, nullptr, nullptr, nullptr, false);
    const std::string error = library::ParseUnitsProgram(
        handler, fs::temp_directory_path() / ("ortolane_listing_check_" + Lib.Name), "CheckListing", units, searchDirs);
    if (!error.empty()) {
        result.Error = "parse failed: " + error;
        return result;
    }
    handler.ReleaseParseData();

    TSourceExcerptOptions excerptOptions;
    excerptOptions.SourceHiLiUnusedID = excerptOptions.SourceHiLiExposedID = true;
    TElementIds ids;
    TSiteSourceExcerpts excerpts(
        handler, excerptOptions,
        [&ids](TAbsElement* E, TModIndex) { return "<a href=\"" + ids.IdOf(E) + ".html\">" + E->Name() + "</a>"; }, &ids);
    for (TAbsElement* m : handler.Globals().AllIds().ModulesList->Items()) {
        if (m == nullptr || m->GetModuleIndex() < 0) continue;
        const TSourceModule* src = handler.SrcModules().GetSrcModule(m->GetModuleIndex());
        if (src == nullptr || !src->CodeLoaded() || src->SourcePaths().empty() || m->GetModuleIndex() == 0) continue;
        std::string lower = m->Name();
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char C) { return std::tolower(C); });
        if (!seen.contains(lower)) continue;
        const std::string html =
            excerpts.GetSourceExcerpt(m, m->DeclarationBeginsLoc(), m->DeclarationBeginsLoc(), true, false);
        const auto check = CheckListing(html, SourceLinesOf(ReadFileBytes(src->SourcePaths()[0])));
        ++result.Modules;
        result.Listed += check.Listed;
        result.Differing += check.Differing;
        if (check.Differing == 0) continue;
        ++result.ModulesDiffering;
        result.Report.push_back(m->Name() + ": " + std::to_string(check.Differing) + " lines differ");
        for (const std::string& s : check.Samples) result.Report.push_back("  " + s);
    }
    return result;
}


}  // namespace orl::testing_listing
