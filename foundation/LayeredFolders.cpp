#include "foundation/LayeredFolders.h"

#include <stdexcept>
#include <utility>

namespace orl {

TLayeredFolders::TLayeredFolders(const TLayeredFolders& Other) : FStretches(Other.FStretches), FCount(Other.FCount) {}

TLayeredFolders& TLayeredFolders::operator=(const TLayeredFolders& Other) {
    if (this != &Other) {
        FStretches = Other.FStretches;
        FOwn.reset();
        FCount = Other.FCount;
    }
    return *this;
}

void TLayeredFolders::AddStretch(std::shared_ptr<const TFolders> Folders, std::size_t Begin, std::size_t End) {
    if (!Folders || End <= Begin) return;
    FCount += End - Begin;
    FStretches.push_back({std::move(Folders), Begin, End});
}

void TLayeredFolders::Add(const std::string& Folder) {
    // Appended to the list's own folders where the last stretch ends with
    // them, else begun anew: a copy that shares them never sees them grow.
    const bool onOwn = FOwn && !FStretches.empty() && FStretches.back().Folders == FOwn &&
                       FStretches.back().End == FOwn->size();
    if (!onOwn) {
        FOwn = std::make_shared<TFolders>();
        FStretches.push_back({FOwn, 0, 0});
    }
    FOwn->push_back(Folder);
    FStretches.back().End = FOwn->size();
    ++FCount;
}

void TLayeredFolders::Delete(int Index) {
    if (Index < 0 || static_cast<std::size_t>(Index) + 1 != FCount) throw std::out_of_range("TLayeredFolders::Delete");
    // The folder stays in the stretch's list, which a copy may still read.
    TStretch& last = FStretches.back();
    if (--last.End == last.Begin) FStretches.pop_back();
    --FCount;
}

const std::string& TLayeredFolders::Get(int Index) const {
    if (Index >= 0) {
        auto at = static_cast<std::size_t>(Index);
        for (const TStretch& s : FStretches) {
            if (at < s.End - s.Begin) return (*s.Folders)[s.Begin + at];
            at -= s.End - s.Begin;
        }
    }
    throw std::out_of_range("TLayeredFolders::Get");
}

}  // namespace orl
