#pragma once
// The folders a run's search-folder text stands for.

#include <string>
#include <vector>

#include "source/PFile.h"

namespace orl {

// An item of a search-folder text: the folder as written, and whether it was
// marked "<+>" (searched with its subfolders).
struct TSearchFolderItem {
    std::string Folder;
    bool WithSubfolders = false;
};
// The items of MarkedText (";"-separated, the mark taken off, trimmed, empty
// ones dropped), in order.
std::vector<TSearchFolderItem> SearchFolderItems(const std::string& MarkedText);

// The items of MarkedText (";"-separated, trimmed, empty ones dropped) in
// order; an item marked "<+>" stands for its folder followed by every folder
// below it, depth first, the subfolders of each folder in the byte order of
// their names. Below a marked folder, hidden folders (a name beginning with
// ".") and excluded ones are passed over with all they hold. A folder
// reached a second time (listed twice, or again through a link) is left
// out, so that every folder is searched once and no link loop is followed;
// marked the second time, its subfolders still come in there.
std::vector<std::string> ExpandSearchFolders(const std::string& MarkedText, const TExcludedFolders& Excluded);

}  // namespace orl
