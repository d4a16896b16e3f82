#include "model/PLocList.h"

#include <algorithm>
#include <utility>

namespace orl {

TLocList::TLocList(int initialSize, int delta)
    : FDelta(delta < 1 ? 1 : delta), FInitialSize(initialSize < 0 ? 0 : initialSize) {
    FList.assign(static_cast<size_t>(FInitialSize), UndefinedLoc);
}

void TLocList::AddLocation(const TLoc& loc) {
    if (static_cast<size_t>(FCount) == FList.size()) FList.resize(FList.size() + static_cast<size_t>(FDelta), UndefinedLoc);
    FList[static_cast<size_t>(FCount++)] = loc;
}

void TLocList::Clear() {
    FCount = 0;
    FList.assign(static_cast<size_t>(FInitialSize), UndefinedLoc);
}

void TLocList::Delete(int index) {
    std::copy(FList.begin() + index + 1, FList.begin() + FCount, FList.begin() + index);
    --FCount;
    FList[static_cast<size_t>(FCount)] = UndefinedLoc;
}

void TLocList::DeleteLast() {
    if (FCount == 0) return;
    --FCount;
    FList[static_cast<size_t>(FCount)] = UndefinedLoc;
}

void TLocList::Exchange(int index1, int index2) {
    std::swap(FList[static_cast<size_t>(index1)], FList[static_cast<size_t>(index2)]);
}

bool TLocList::ExistsLocation(const TLoc& loc) const {
    for (int i = FCount - 1; i >= 0; --i)
        if (FList[static_cast<size_t>(i)] == loc) return true;
    return false;
}

int TLocList::IndexOf(const TLoc& loc) const {
    for (int i = 0; i < FCount; ++i)
        if (FList[static_cast<size_t>(i)] == loc) return i;
    return -1;
}

void TLocList::RemoveUndefined() {
    for (int i = FCount - 1; i >= 0; --i)
        if (FList[static_cast<size_t>(i)].Module == -1) Delete(i);
}

void TLocList::SortForDisplay(const TAnalysisGlobals* Run) {
    FList.resize(static_cast<size_t>(FCount));
    TLocComparer cmp{Run};
    std::sort(FList.begin(), FList.end(), [&](const TLoc& a, const TLoc& b) { return cmp.Compare(a, b) < 0; });
}

}  // namespace orl
