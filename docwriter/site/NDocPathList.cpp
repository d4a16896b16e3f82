/*
 * Appends each path's bytes to the current block and records a view of them.
 */
#include "docwriter/site/NDocPathList.h"

#include <algorithm>

namespace orl {

void TDocPathList::Add(std::string_view Path) {
    if (Path.size() > FLeft) {
        // A path longer than kBlockBytes gets a block of its own size.
        FLeft = std::max(kBlockBytes, Path.size());
        FBlocks.emplace_back(new char[FLeft]);
        FNext = FBlocks.back().get();
    }
    std::copy(Path.begin(), Path.end(), FNext);
    FPaths.emplace_back(FNext, Path.size());
    FNext += Path.size();
    FLeft -= Path.size();
}

}  // namespace orl
