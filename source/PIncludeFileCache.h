#pragma once
// Keeps the lines of the first ten include files a run loads, so that later
// modules take them from memory instead of reading the file again. Entries
// are only added, never replaced or refreshed during the run. It also
// remembers which source paths exist: every module asks the same questions
// (its include files, each search folder for each unit), and the sources do
// not change while a run reads them.

#include <array>
#include <string>
#include <unordered_map>

#include "foundation/StringList.h"

namespace orl {

class TIncludeFileCache {
public:
    static constexpr int kSlots = 10;

    // Whether a slot holds Path (letter case ignored).
    bool IsCached(const std::string& Path) const;
    // The cached lines of Path and their encoding; nullptr when not cached.
    // The list stays the cache's; callers copy its lines.
    const TStringList* GetList(const std::string& Path, TEncoding& Encoding) const;
    // Stores a copy of SL's lines and its encoding in the first free slot,
    // unless Path is cached already; with all slots taken nothing is stored.
    void AddToCache(const std::string& Path, const TStringList& SL);

    // FileExists(Path), asked of the file system once per path and run.
    bool SourceFileExists(const std::string& Path);

private:
    int SlotOf(const std::string& Path) const;

    std::array<TEncoding, kSlots> FEncodings{};
    std::array<TStringList, kSlots> FLists;
    std::array<std::string, kSlots> FPaths;  // empty = free slot
    std::unordered_map<std::string, bool> FExists;
};

}  // namespace orl
