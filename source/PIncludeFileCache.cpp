#include "source/PIncludeFileCache.h"

#include "foundation/FileLookup.h"
#include "source/AsciiText.h"

namespace orl {

int TIncludeFileCache::SlotOf(const std::string& Path) const {
    for (int i = 0; i < kSlots; ++i)
        if (!FPaths[i].empty() && ascii::SameText(FPaths[i], Path)) return i;
    return -1;
}

bool TIncludeFileCache::IsCached(const std::string& Path) const { return SlotOf(Path) >= 0; }

const TStringList* TIncludeFileCache::GetList(const std::string& Path, TEncoding& Encoding) const {
    const int slot = SlotOf(Path);
    if (slot < 0) return nullptr;
    Encoding = FEncodings[slot];
    return &FLists[slot];
}

void TIncludeFileCache::AddToCache(const std::string& Path, const TStringList& SL) {
    if (Path.empty()) return;
    for (int i = 0; i < kSlots; ++i) {
        if (FPaths[i].empty()) {
            FPaths[i] = Path;
            FEncodings[i] = SL.Encoding();
            FLists[i].Assign(SL);
            FLists[i].SetEncoding(SL.Encoding());
            return;
        }
        if (ascii::SameText(FPaths[i], Path)) return;
    }
}

bool TIncludeFileCache::SourceFileExists(const std::string& Path) {
    auto it = FExists.find(Path);
    if (it == FExists.end()) it = FExists.emplace(Path, FileExists(Path)).first;
    return it->second;
}

}  // namespace orl
