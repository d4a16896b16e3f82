#pragma once
// A growable list of locations shared through a counted reference (ILocList).

#include <memory>
#include <vector>

#include "model/PSrcLoc.h"

namespace orl {

class TAnalysisGlobals;
class TLocList;
using ILocList = std::shared_ptr<TLocList>;

class TLocList {
public:
    // Delta must be at least 1.
    TLocList(int initialSize, int delta);
    static ILocList Create(int initialSize, int delta) { return std::make_shared<TLocList>(initialSize, delta); }

    int Count() const { return FCount; }
    int GetCount() const { return FCount; }
    bool AnyItems() const { return FCount > 0; }
    // Current capacity (length of the underlying array).
    int Capacity() const { return static_cast<int>(FList.size()); }
    // The raw array including the capacity not in use.
    const std::vector<TLoc>& List() const { return FList; }
    const TLoc& GetItem(int index) const { return FList[static_cast<size_t>(index)]; }
    const TLoc& GetLocation(int index) const { return FList[static_cast<size_t>(index)]; }
    void SetLocation(int index, const TLoc& loc) { FList[static_cast<size_t>(index)] = loc; }

    void AddLocation(const TLoc& loc);
    void Clear();
    void Delete(int index);
    void DeleteLast();
    void Exchange(int index1, int index2);
    bool ExistsLocation(const TLoc& loc) const;
    int IndexOf(const TLoc& loc) const;
    void RemoveUndefined();
    // Unit name (letter case ignored, as Run's source modules give them),
    // then line. Every location must be defined.
    void SortForDisplay(const TAnalysisGlobals* Run);

    const TLoc* begin() const { return FList.data(); }
    const TLoc* end() const { return FList.data() + FCount; }

private:
    int FCount = 0;
    int FDelta;
    int FInitialSize;
    std::vector<TLoc> FList;
};

}  // namespace orl
