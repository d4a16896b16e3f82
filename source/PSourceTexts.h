#pragma once
// The text of every source file a run read, kept for the rest of the run:
// the listings and source excerpts of the documents take their lines from
// here instead of reading and splitting each file again, and the document
// worker processes, forked after the parse, share these lines with the
// run. Each file is kept once (the first text read under its path), and
// the documents show that text even when the file changed since: one text
// of each file, the one parsed, not a listing of another beside the
// declarations of the first.

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "source/PIncludeFileCache.h"

namespace orl {

// A file's identity on disk: device, inode, size and modification time.
struct TSourceFileIdentity {
    std::uint64_t Device = 0, Inode = 0;
    std::int64_t Size = -1, ModifiedNs = 0;
    bool operator==(const TSourceFileIdentity&) const = default;
};
// False (Identity left as it is) when Path cannot be asked about.
bool SourceFileIdentity(const std::string& Path, TSourceFileIdentity& Identity);

class TSourceTexts {
public:
    // Keeps Text as Path's; a path kept already stays as it is. Safe on any
    // thread.
    void Keep(const std::string& Path, TSharedText Text);
    // Whether Path is kept (its text then need not be asked for again).
    bool Holds(const std::string& Path) const;
    // The text kept for Path; nil when none is. Only read once the parse is
    // over: the document workers call it without a lock (they never keep
    // texts).
    const TLoadedText* Find(const std::string& Path) const;
    // The text kept for Path, shared; nil when none is. Safe on any thread.
    TSharedText Text(const std::string& Path) const;
    std::size_t Count() const { return FTexts.size(); }

private:
    mutable std::mutex FLock;
    std::unordered_map<std::string, TSharedText> FTexts;
};

}  // namespace orl
