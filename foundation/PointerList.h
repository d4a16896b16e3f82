#pragma once
// The engine's list of untyped pointers: what several helpers build on (the
// reference-counted list, the pointer stack, the list algorithms). Indexed
// access outside 0 .. Count-1 raises EListError.

#include <functional>
#include <vector>

#include "foundation/ListErrors.h"

namespace orl {

using TListSortCompare = std::function<int(void* Item1, void* Item2)>;

class TList {
public:
    TList() = default;
    virtual ~TList() = default;

    int Count() const noexcept { return static_cast<int>(FItems.size()); }
    // Lowering Count drops items; raising it adds nil items.
    void SetCount(int Value);
    int Capacity() const noexcept { return static_cast<int>(FItems.capacity()); }
    void SetCapacity(int Value);

    void* Get(int Index) const {
        CheckIndex(Index);
        return FItems[static_cast<std::size_t>(Index)];
    }
    void Put(int Index, void* Item) {
        CheckIndex(Index);
        FItems[static_cast<std::size_t>(Index)] = Item;
    }
    void* operator[](int Index) const { return Get(Index); }
    void* First() const { return Get(0); }
    void* Last() const { return Get(Count() - 1); }

    int Add(void* Item) {
        FItems.push_back(Item);
        return Count() - 1;
    }
    void Insert(int Index, void* Item);
    void Delete(int Index);
    void Clear() noexcept { FItems.clear(); }
    void Exchange(int Index1, int Index2);
    void Move(int CurIndex, int NewIndex);
    // First index of Item, -1 when absent.
    int IndexOf(const void* Item) const noexcept;
    // Removes the first occurrence of Item; its former index, -1 when absent.
    int Remove(const void* Item);
    // Drops the nil items, keeping the order of the others.
    void Pack();
    // Sorts with the comparison (stable).
    void Sort(const TListSortCompare& Compare);

    std::vector<void*>& Items() noexcept { return FItems; }
    const std::vector<void*>& Items() const noexcept { return FItems; }
    auto begin() const noexcept { return FItems.begin(); }
    auto end() const noexcept { return FItems.end(); }

protected:
    void CheckIndex(int Index) const {
        if (Index < 0 || Index >= Count()) ListIndexError(Index);
    }

private:
    std::vector<void*> FItems;
};

}  // namespace orl
