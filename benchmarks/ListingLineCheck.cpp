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
// listed. The units of the folders are used from one generated program,
// parsed for Delphi 13 Win32 with RELEASE defined.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/docwriter/LibraryListingCheck.h"

using orl::testing_listing::TLibrary;

// Exit code 0 when every line matched, 1 when some differed, 2 when a
// library could not be parsed.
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
        } else {
            libs.back().Folders.push_back(arg);
        }
    }
    if (libs.empty() || libs.front().Folders.empty()) {
        std::fprintf(stderr, "usage: check_listing_lines NAME FOLDER [FOLDER ...] [-- NAME FOLDER ...]\n");
        return 2;
    }
    int worst = 0;
    for (const TLibrary& lib : libs) {
        const auto check = orl::testing_listing::CheckLibraryListings(lib);
        if (!check.Error.empty()) {
            std::printf("%s: %s\n", lib.Name.c_str(), check.Error.c_str());
            worst = 2;
            continue;
        }
        std::printf("%s: %zu modules, %zu lines listed, %zu lines differ (in %zu modules)\n", lib.Name.c_str(),
                    check.Modules, check.Listed, check.Differing, check.ModulesDiffering);
        for (std::size_t i = 0; i < check.Report.size() && i < 60; ++i) std::printf("  %s\n", check.Report[i].c_str());
        if (check.Differing != 0) worst = std::max(worst, 1);
    }
    return worst;
}
