#pragma once
// A list of folders read in order, made of stretches of lists that many
// lists hold: a run's search folders, which every module starts with, and
// the folders of the units a program names with their files, a list that
// grows at its end and of which each unit the program names holds the
// beginning named before it. A copy holds the same stretches, not copies of
// their folders, and folders added to a list are its own alone.

#include <algorithm>
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace orl {

class TLayeredFolders {
public:
    // Grows at its end only, so that a stretch of it stays as it was. It
    // keeps, for each name FindAlong was asked about, how many of its first
    // folders lack it, as the one who asked (Asker) answered: a name many
    // units look for in vain (an include file of none of their folders) is
    // not asked about again in the folders known to lack it.
    struct TFolders : std::deque<std::string> {
        using std::deque<std::string>::deque;
        mutable std::unordered_map<std::string, std::size_t> Lacking;
        mutable const void* LackingOf = nullptr;
    };

    TLayeredFolders() = default;
    TLayeredFolders(const TLayeredFolders& Other);
    TLayeredFolders& operator=(const TLayeredFolders& Other);
    TLayeredFolders(TLayeredFolders&&) noexcept = default;
    TLayeredFolders& operator=(TLayeredFolders&&) noexcept = default;

    // Folders[Begin, End) after the folders held; Folders may grow later.
    void AddStretch(std::shared_ptr<const TFolders> Folders, std::size_t Begin, std::size_t End);
    void Add(const std::string& Folder);
    // Only the last folder can be taken away.
    void Delete(int Index);

    int Count() const { return static_cast<int>(FCount); }
    const std::string& Get(int Index) const;

    // Calls Look with each folder in order until it answers true (then
    // true), passing over the folders Lacks answers true for, and those a
    // search of the same Asker and Key found lacking before: Lacks must give
    // the same answer for a folder each time the same Asker asks it of Key.
    template <class TLacks, class TLook>
    bool FindAlong(const void* Asker, const std::string& Key, const TLacks& Lacks, const TLook& Look) const {
        for (const TStretch& s : FStretches) {
            const TFolders& folders = *s.Folders;
            if (folders.LackingOf != Asker) {
                folders.Lacking.clear();
                folders.LackingOf = Asker;
            }
            const auto known = folders.Lacking.find(Key);
            std::size_t lacking = known != folders.Lacking.end() ? known->second : 0;
            std::size_t at = s.Begin < lacking ? std::min(lacking, s.End) : s.Begin;
            // Only a run of lacking folders from the first one is noted.
            bool fromFirst = at == lacking;
            bool found = false;
            for (; at < s.End && !found; ++at) {
                if (Lacks(folders[at])) {
                    if (fromFirst) lacking = at + 1;
                    continue;
                }
                fromFirst = false;
                found = Look(folders[at]);
            }
            if (lacking > 0) folders.Lacking[Key] = lacking;
            if (found) return true;
        }
        return false;
    }

private:
    struct TStretch {
        std::shared_ptr<const TFolders> Folders;
        std::size_t Begin = 0, End = 0;
    };
    std::vector<TStretch> FStretches;
    // The folders Add appended, while the last stretch ends with them: no
    // other list ever appends to them.
    std::shared_ptr<TFolders> FOwn;
    std::size_t FCount = 0;
};

}  // namespace orl
