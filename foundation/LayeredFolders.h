#pragma once
// A list of folders read in order, made of stretches of lists that many
// lists hold: a run's search folders, which every module starts with, and
// the folders of the units a program names with their files, a list that
// grows at its end and of which each unit the program names holds the
// beginning named before it. A copy holds the same stretches, not copies of
// their folders, and folders added to a list are its own alone.

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace orl {

class TLayeredFolders {
public:
    // Grows at its end only, so that a stretch of it stays as it was.
    using TFolders = std::deque<std::string>;

    TLayeredFolders() = default;
    TLayeredFolders(const TLayeredFolders& Other);
    TLayeredFolders& operator=(const TLayeredFolders& Other);
    TLayeredFolders(TLayeredFolders&&) noexcept = default;
    TLayeredFolders& operator=(TLayeredFolders&&) noexcept = default;

    // Folders[Begin, End) after the folders held; Folders may grow later.
    void AddStretch(std::shared_ptr<const TFolders> Folders, std::size_t Begin, std::size_t End);
    // The stretches of Other after the folders held.
    void AddAll(const TLayeredFolders& Other);
    void Add(const std::string& Folder);
    // Only the last folder can be taken away.
    void Delete(int Index);

    int Count() const { return static_cast<int>(FCount); }
    const std::string& Get(int Index) const;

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
