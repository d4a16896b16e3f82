/*
 * Keeps paths under their lower-cased file names, so that a lookup calls SameFileOnDisk only for
 * entries of the same name whose normalized path differs.
 */
#include "source/NotUnitFiles.h"

#include <algorithm>
#include <filesystem>

#include "foundation/AsciiCase.h"
#include "source/PFile.h"

namespace orl {

namespace {

namespace fs = std::filesystem;

std::string NameKey(const std::string& Path) { return AsciiLowerCase(fs::path(Path).filename().string()); }

// Works on the text alone: "lib/./a/../B.pas" becomes "lib/B.pas", while links are not followed
// and letter case stays.
std::string Normal(const std::string& Path) { return fs::path(Path).lexically_normal().string(); }

}  // namespace

void TNotUnitFiles::Add(const std::string& Path) { FByName[NameKey(Path)].push_back(Normal(Path)); }

bool TNotUnitFiles::Holds(const std::string& Found) const {
    if (FByName.empty()) return false;
    const auto it = FByName.find(NameKey(Found));
    if (it == FByName.end()) return false;
    const std::string found = Normal(Found);
    return std::any_of(it->second.begin(), it->second.end(),
                       [&found](const std::string& Path) { return Path == found || SameFileOnDisk(Path, found); });
}

}  // namespace orl
