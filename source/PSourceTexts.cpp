/*
 * Reads a file's identity from stat and keeps loaded texts in a map by path, where the first text
 * kept for a path wins.
 */
#include "source/PSourceTexts.h"

#include <sys/stat.h>

namespace orl {

bool SourceFileIdentity(const std::string& Path, TSourceFileIdentity& Identity) {
    struct stat st {};
    if (::stat(Path.c_str(), &st) != 0) return false;
    Identity.Device = static_cast<std::uint64_t>(st.st_dev);
    Identity.Inode = static_cast<std::uint64_t>(st.st_ino);
    Identity.Size = static_cast<std::int64_t>(st.st_size);
    // Seconds and nanoseconds join in one number: 2 s and 5 ns give 2000000005.
    Identity.ModifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

void TSourceTexts::Keep(const std::string& Path, TSharedText Text) {
    // A null text is never stored, so a null result from a lookup means the path is not kept.
    if (Path.empty() || !Text) return;
    const std::lock_guard<std::mutex> lock(FLock);
    FTexts.try_emplace(Path, std::move(Text));
}

bool TSourceTexts::Holds(const std::string& Path) const {
    const std::lock_guard<std::mutex> lock(FLock);
    return FTexts.find(Path) != FTexts.end();
}

const TLoadedText* TSourceTexts::Find(const std::string& Path) const {
    const auto it = FTexts.find(Path);
    return it == FTexts.end() ? nullptr : it->second.get();
}

TSharedText TSourceTexts::Text(const std::string& Path) const {
    const std::lock_guard<std::mutex> lock(FLock);
    const auto it = FTexts.find(Path);
    // The copied pointer keeps the text alive after the lock is released.
    return it == FTexts.end() ? TSharedText() : it->second;
}

}  // namespace orl
