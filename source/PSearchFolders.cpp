#include "source/PSearchFolders.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "foundation/AsciiCase.h"
#include "foundation/FileLookup.h"
#include "foundation/GString.h"

namespace orl {

namespace {

namespace fs = std::filesystem;

class TFolderCollector {
public:
    TFolderCollector(const TExcludedFolders& Excluded, std::vector<std::string>& Out)
        : FExcluded(Excluded), FOut(Out) {}

    // Adds Item as written; with its subfolders when WithSubfolders.
    void Add(const std::string& Item, bool WithSubfolders) {
        const std::string onDisk = FindExistingPath(Item, TPathKind::Directory);
        if (onDisk.empty()) {
            // Not there: kept as written (the run says so), once.
            if (FMissing.insert(AsciiLowerCase(Item)).second) FOut.push_back(Item);
            return;
        }
        const std::string key = KeyOf(onDisk);
        if (FSeen.insert(key).second) FOut.push_back(Item);
        // A folder met before without its subfolders (the project's own
        // folder, one listed before it is marked) still brings them in.
        if (WithSubfolders && FExpanded.insert(key).second) AddBelow(onDisk);
    }

private:
    static std::string KeyOf(const std::string& Folder) {
        std::error_code ec;
        const fs::path key = fs::canonical(Folder, ec);
        return ec ? fs::absolute(Folder, ec).lexically_normal().string() : key.string();
    }

    void AddBelow(const std::string& Folder) {
        std::vector<std::string> names;
        std::error_code ec;
        for (fs::directory_iterator it(Folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code kindError;
            if (!it->is_directory(kindError)) continue;
            const std::string name = it->path().filename().string();
            if (name.empty() || name[0] == '.') continue;
            names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            const std::string sub = Folder + "/" + name;
            if (FolderExclusion(sub, FExcluded) != TFolderExclusion::None) continue;
            // Each folder is searched once and expanded once: a link back up
            // leads to a folder expanded already, and ends there.
            const std::string key = KeyOf(sub);
            if (FSeen.insert(key).second) FOut.push_back(sub);
            if (FExpanded.insert(key).second) AddBelow(sub);
        }
    }

    const TExcludedFolders& FExcluded;
    std::vector<std::string>& FOut;
    std::unordered_set<std::string> FSeen, FExpanded, FMissing;
};

}  // namespace

std::vector<TSearchFolderItem> SearchFolderItems(const std::string& MarkedText) {
    std::vector<TSearchFolderItem> items;
    for (std::string item : SplitDelimitedItems(MarkedText, ';')) {
        const std::size_t mark = item.find("<+>");
        const bool withSubfolders = mark != std::string::npos;
        if (withSubfolders) item.erase(mark);
        item = Trim(item);
        if (!item.empty()) items.push_back({std::move(item), withSubfolders});
    }
    return items;
}

std::vector<std::string> ExpandSearchFolders(const std::string& MarkedText, const TExcludedFolders& Excluded) {
    std::vector<std::string> out;
    TFolderCollector collector(Excluded, out);
    for (const TSearchFolderItem& item : SearchFolderItems(MarkedText)) collector.Add(item.Folder, item.WithSubfolders);
    return out;
}

}  // namespace orl
